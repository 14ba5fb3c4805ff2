#pragma once
// The summary window: the header of one summary entry of a sub-journal (month,
// dates, sub-journal, number, responsible person, amount), the grid of its
// account lines with their totals, the toolbar and the controls of the daily and
// per-voucher-type modes. The header rules and the sums live in ReglasResumen;
// the window gathers the texts, calls them and shows their answers.

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "Ado.h"
#include "ControlesKor.h"
#include "LineaResumen.h"
#include "ReglasResumen.h"
#include "RegistroAutomatico.h"
#include "ResumenGrabacion.h"
#include "ResumenPreview.h"

class BarraEstado;
class GrillaFlex;
class Lbc_Asiento;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UtilKor;

// One column of the lines grid.
struct ColumnaGrilla {
    QString Encabezado;
    QString TablaConsulta;
    QString Campo;
    qint16 Ancho = 0;
    qint16 Indicador = 0;
};

// The modes of the last validated sub-journal; both may hold.
struct ModoSubdiario {
    bool diario = false;           // one summary per day
    bool porComprobantes = false;  // one summary per voucher type chosen in cmbTCs
};

namespace kx::resumen {
// The bar's text: the caption, a blank, the rounded percentage (no digit for 0) and "%".
QString TextoProgreso(double porcentaje, const QString& leyenda);
QColor ColorDePlataforma(quint32 color);
}  // namespace kx::resumen

class FrmAsiento_Resumen : public QWidget {
    Q_OBJECT

  public:
    explicit FrmAsiento_Resumen(QWidget* parent = nullptr);
    ~FrmAsiento_Resumen() override;

    // ---- state fields (read and written by the window's operations)
    QString Tabla;
    std::unique_ptr<ado::Recordset> rsTabla;
    bool Grabar = false;
    bool Anular = false;
    bool Consulta = false;
    bool ContraAsiento = false;
    bool ValidandoDatos = false;
    bool HayError = false;
    bool CargaEnCurso = false;
    bool CancelarProceso = false;
    qint16 CampoActual = 0;
    QString ConceptoAnulacion;
    QString FechaDesde;
    QString FechaHasta;
    QString Subdiario;
    QString SentenciaSQL;
    QString UltimoAsiento;
    std::array<ColumnaGrilla, 5> ColumnasGrilla;
    LineasResumenArray LineasResumen;
    ModoSubdiario Modo;

    // The entry rules, created on first use.
    Lbc_Asiento& ReglasAsiento();

    // ---- controls
    kx::ArregloControles txtFields{QStringLiteral("txtFields")};
    std::array<QLineEdit*, 2> txtTotal{};
    QGroupBox* FrmCabecera = nullptr;
    GrillaFlex* FgResumen = nullptr;
    QLabel* lblDescModelo = nullptr;
    QPushButton* CmdGenerar = nullptr;
    QGroupBox* FrmDiario = nullptr;
    QLabel* lblDia = nullptr;
    QPushButton* cmdAnterior = nullptr;
    QPushButton* cmdSiguiente = nullptr;
    QPushButton* cmdAutomatico = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QLabel* picProgress = nullptr;
    QGroupBox* FrmPorCptes = nullptr;
    QComboBox* cmbTCs = nullptr;
    QPushButton* CmdCerrar = nullptr;
    QPushButton* cmdEliminacion = nullptr;
    UtilKor* UtilKor1 = nullptr;
    BarraEstado* sbStatusBar = nullptr;

    // The header field bound to a column.
    QLineEdit* campo(const QString& dataField) const;

    // ---- start and end
    // Runs the program start (`inicio`; false ends the program) and prepares the
    // window. False when the program must end.
    bool Form_Load(const std::function<bool()>& inicio);
    void Form_Unload(int& cancel);
    // Ends the program; tests put their own in its place.
    std::function<void()> terminaPrograma;

    // ---- operations
    void AbreTabla(const QString& tabla);
    void LimpiaPantalla();
    void HabilitaCampos(bool habilitar);
    bool FormateaPeriodoAnio(QString& palabra, QLineEdit* control);

    void ValidaCampo(QLineEdit* Campo, int Indice, bool MostrarMensaje);
    int ObtienePeriodo(const QString& fecha) const { return kx::resumen::ObtienePeriodo(fecha); }
    // Fills cmbTCs and chooses a type; gives rechazoDeFechas' answer for that type when it
    // asked it.
    std::optional<QString> CargaComprobantes();
    int DiasDelMes(const QString& mes, const QString& anio) const {
        return kx::resumen::DiasDelMes(mes, anio);
    }

    void FormateaGrilla();
    void CargaGrilla();
    // Sorts the lines by account and numbers the rows from the top again.
    void OrdenaGrilla();
    void NumeraGrilla();
    // The exact amount of an amount cell: the one kept with it, else its text's.
    kx::Moneda ImporteCelda(int fila, int columna) const;
    // CABIMPORTE shows `texto`; the write takes `exacto` while the field shows that text.
    void MuestraCabImporte(const QString& texto, std::optional<kx::Moneda> exacto = std::nullopt);
    kx::Moneda ImporteCabecera() const;
    void SumaTotales(kx::Moneda& debe, kx::Moneda& haber);
    void ActualizaTotales();
    bool ValidaDatos();
    void ValidaTotales(QString& mensaje);

    // ---- events
    void Form_KeyDown(int KeyCode, int Shift);
    void CmdCerrar_Click();
    void cmdEliminacion_Click();
    void FgResumen_Click();
    void txtFields_GotFocus(int Index);
    // `destino` is the widget taking the focus: only a control of this window counts
    // as leaving the field, not a dialog.
    void txtFields_LostFocus(int Index, QWidget* destino);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_KeyUp(int, int, int) {}
    void txtFields_MouseDown(int Index, int Button);

    // Operations whose bodies belong to the preview, the toolbar commands, the
    // loading of a summary and the daily run.
    void CmdGenerar_Click();
    // Writes the summary on screen, or with ContraAsiento its counter-entry.
    void GrabaAsientoResumen();
    bool EjercicioCerrado(const QString& Periodo) const;
    void ConsultaAsientoResumen();
    void CargaAsientoResumen(QLineEdit* numero);
    void ConsultaCampo();
    void UtilKor1_ButtonClick(QString& clave);
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdAutomatico_Click();
    void CmdCancelar_Click();
    // A voucher type picked in cmbTCs: the lines of the one before leave the screen.
    void cmbTCs_Click();

    // Draws a percentage bar with its text on `caja`, anew at every call; `color` is
    // the platform's 00BBGGRR value. Public: the deletion window draws with it too.
    // True while an automatic run goes.
    bool EnAutomatico() const { return enAutomatico_; }

    static void ProgressBar(QLabel& caja, double porcentaje, const quint32& color,
                            const QString& leyenda);

  protected:
    void closeEvent(QCloseEvent* evento) override;
    // While a run goes, its header fields and the type list take no key, click, wheel or drop.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void construye();
    void ocultaModos();
    void reglaSubdiario(QLineEdit* Campo, QString& mensaje);
    void reglaPeriodo(QLineEdit* Campo, QString& mensaje);
    void reglaNumero(QLineEdit* Campo, QString& mensaje);
    void reglaResponsable(QString& mensaje, bool& saltaCierre);
    kx::resumen::FiltroTipo filtroTipo() const;
    // No lines, zero totals and amount, nothing read: what a preview starts from.
    void vaciaVistaPrevia();
    // The same, and nothing to write until a preview.
    void olvidaVistaPrevia();
    // Why the dates cannot take a summary of the sub-journal (and type): the message, or
    // empty when they can. A failed query raises (the daily check) or is reported.
    QString rechazoDeFechas(const QString& codigo, const kx::resumen::FiltroTipo& filtro,
                            const QDate& desde, const QDate& hasta);
    QString tiposDe_;  // the sub-journal whose voucher types cmbTCs holds
    // The daily frame on the day its month goes on from (PrimerDiaAbierto), not previewed;
    // with `avisa`, the days before it with movements no summary holds are told.
    void ponPrimerDiaAbierto(bool avisa);
    // Tells the days from `desde` to `hasta` with movements the month's live summaries have
    // gone past (of the type shown), each with its summary and what to do; false when there
    // is none.
    bool avisaDiasSinResumir(const QDate& desde, const QDate& hasta);
    std::vector<kx::resumen::DiaFueraDeResumen> diasFuera(const QDate& desde, const QDate& hasta,
                                                          bool todosLosTipos);
    // Tells those of `dias` not told yet; false when `dias` is empty.
    bool avisaDiasFuera(std::vector<kx::resumen::DiaFueraDeResumen> dias);
    // A left-out day is told once per confirmed header (sub-journal and month, by day and
    // type): Enter in "Resumen" starts afresh, and so does a header of another sub-journal or
    // month confirmed from any field; the responsible's rule on the same header, a preview, the
    // day commands and the run tell only the days not told since (nor those a question named
    // and the user wrote past).
    QSet<QString> diasAvisados_;
    // Leaves in `dias` the days not told yet, which count as told from here.
    std::vector<kx::resumen::DiaFueraDeResumen>& sinAvisar(
        std::vector<kx::resumen::DiaFueraDeResumen>& dias);
    bool reconfirmando_ = false;  // the responsible's rule runs the sub-journal's again
    // On a load: the left-out days of the summary's month (of its type), whatever was told.
    void avisaFueraDelCargado(const QString& subdiario, const QString& tc, const QDate& desde,
                              int periodo, bool diario);
    // The mode frames of a loaded summary's sub-journal, the list on the summary's type.
    void muestraModosDelCargado(bool diario, const QString& tc);
    // The message on those days, for a daily sub-journal or a month's; empty when none.
    QString textoDiasFuera(const std::vector<kx::resumen::DiaFueraDeResumen>& dias,
                           const QString& codigo, bool diario);
    // Those days, one line each ("El día ... tiene ..."), with their summary.
    QString lineasDiasFuera(const std::vector<kx::resumen::DiaFueraDeResumen>& dias,
                            const QString& codigo);
    // Before a write of `dia` that would leave behind it the days from `desde` with movements
    // no summary holds (of the type shown): they are named with `siSigue` and `pregunta`, and
    // true only on "Sí". True when there are none.
    bool dejaDiasAfuera(const QDate& desde, const QDate& dia, const QString& siSigue,
                        const QString& pregunta);
    // The sub-journal and month the sub-journal rule last set the window up for (its mode,
    // types, dates, day and number): commands run only while the header shows those.
    struct SubdiarioConfirmado {
        QString subdiario;
        QString periodo;
    };
    std::optional<SubdiarioConfirmado> confirmado_;
    // The header diasAvisados_ was told for.
    std::optional<SubdiarioConfirmado> avisadosDe_;
    // False, telling the user and sending the focus to "Resumen", when the header's
    // sub-journal or month is not the one the rule last set the window up for.
    bool subdiarioConfirmado();
    // The first day of the month the header's period names; nullopt when it names none.
    std::optional<QDate> primeroDelPeriodo() const;
    // True when `dia` lies in the month the header's period names.
    bool enMesDeCabecera(const QDate& dia) const;
    // What the sub-journal rule reads and leaves, joined: while it is unchanged within one
    // ValidaDatos, a second pass of the rule (from the responsible field) would find the same.
    QString huellaSubdiario() const;
    // The month text whose refusal the user was last told of; leaving the field with it
    // unchanged tells nothing again.
    QString periodoRechazado_;
    void recuerdaRechazo(QLineEdit* periodo);
    // The window's smallest size shows every caption and field whole, the grid's header
    // and whole rows of it.
    void fijaTamanoMinimo();
    bool enValidaDatos_ = false;
    // Where a refusal sends the focus when it is not the refused field itself.
    QWidget* focoDelRechazo_ = nullptr;
    // Where the focus was when ValidaDatos began: where the write was asked.
    QPointer<QWidget> origenValidaDatos_;
    QString subdiarioValidado_;  // the print of the rule's last pass in this ValidaDatos

    std::unique_ptr<Lbc_Asiento> reglas_;

    // ---- the automatic run
    void AbreRegistro();
    // False when the user chose not to write past a day the pass left out: the run ends.
    bool PasoAutomatico();
    void RegistraPaso(RegistroAutomatico::Resultado resultado, const QString& subdiario,
                      const QString& tc, const QString& dia);
    // False when the user confirmed a cancel request.
    bool AvanceAutomatico();
    // What a run reads of its header once, when it starts, and works from alone.
    struct CabeceraDelRun {
        QString periodo;
        QString subdiario;
        QString responsable;
        QStringList tipos;  // the voucher types, one pass each; empty unless per type
        int tipo = 0;       // the pass's entry of `tipos`
        // The month's last day with a live summary of the pass's type: read when the pass
        // starts, then the day each of its writes wrote. The write's own check reads it anew.
        std::optional<QDate> ultimoEscrito;
    };
    std::optional<CabeceraDelRun> cabeceraRun_;
    // The header and the type list hold the run's own values again.
    void ponCabeceraDelRun();
    int diasSinResumir_ = 0;  // days with movements the run logged unwritten
    // The pass met a day with movements it did not write since the day the user last let it
    // write past such days (none: the month's 1st).
    bool dejadosEnPasada_ = false;
    std::optional<QDate> aceptadosHasta_;
    // Set by a run's step while it has the day written: logs the day as soon as the write
    // is in, before the window moves on.
    std::function<void()> alGrabarDelRun_;
    // The latest preview found nothing of its days to summarise: no movements, no types,
    // or a summary of them already.
    bool nadaQueResumir_ = false;
    std::unique_ptr<RegistroAutomatico> registro_;
    qint32 pasos_ = 0;
    int diasDelRun_ = 0;
    QElapsedTimer barraPintada_;  // since the run's bar was last drawn
    // The header fields found by campo(), by the name asked: the bindings never change.
    mutable QHash<QString, QLineEdit*> campos_;
    bool enAutomatico_ = false;
    // Account descriptions read by the previews, by cut account: the grid shows them only.
    // Kept for the sub-journal of `descripcionesDe_` until the window is cleared or closed,
    // or a run ends; a run clears the window as it goes, so it keeps them to its end.
    QHash<QString, QString> descripciones_;
    QString descripcionesDe_;
    // What the latest preview's movements added up to, and where the data stood then.
    std::optional<kx::resumen::MovimientosLeidos> leidos_;
    // What the lines on screen were previewed from.
    std::optional<kx::resumen::OrigenVistaPrevia> vistaDe_;
    void olvidaDescripciones();
    // The account-code structure is read once for the previews of a run.
    bool estructuraDelRun_ = false;

    // Toolbar keys and window buttons run one at a time: a press arriving while a
    // command shows a dialog or its progress is dropped.
    void unoPorVez(const std::function<void()>& comando);
    bool enComando_ = false;
    // The summary whose control record and lines the last load found; only that one
    // may be cancelled.
    struct ResumenCargado {
        QString subdiario;
        QString numero;
        int periodo = 0;
        bool conLineas = false;
    };
    std::optional<ResumenCargado> cargado_;
    struct CabImporte {
        QString texto;
        kx::Moneda exacto;
    };
    std::optional<CabImporte> cabImporte_;
    void anulaResumen();
    void grabaResumen();
};
