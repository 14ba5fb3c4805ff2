#pragma once
// The fixed-asset register ("Actualización de Bienes de Uso"): a new asset, an
// improvement or the disposal of an asset, with the opening depreciation sheet.
//
// Two modes. Initial load (a program of its own): accepting saves and starts the
// next asset; unloading ends the program. Journal entry (pDesdeAsientos set by the
// host): the list of the account's live assets, or the asset held in the shared
// records (RegistrosBienDeUso.h); accepting copies the fields into the records and
// unloads the window, and the host reads them, with pAceptado, afterwards.
//
// The host (or a test) sets the public variables and the records, calls Form_Load()
// or Mostrar(), drives the window and reads back. Mode, flags and frame states are
// explicit state; sizes and offsets are twips, turned into pixels only for display.

#include <QDialog>
#include <QSet>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "ControlesKor.h"
#include "PuenteEventos.h"

class QFocusEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class Lbc_Asiento;

namespace ado {
class Recordset;
}

class FrmMA_BienesUso : public QDialog {
    Q_OBJECT

  public:
    enum class Estado { SinCargar, Cargada, Descargada };

    explicit FrmMA_BienesUso(QWidget* parent = nullptr);
    ~FrmMA_BienesUso() override;

    // ---- public variables
    bool EsCargaInicial = false;  // Form_Load sets it to not pDesdeAsientos
    bool pDesdeAsientos = false;  // set by the journal-entry program before loading
    // False when the window loads; True only once an acceptance in journal-entry mode
    // passed validation and unloaded the window. The host tells by it an accepted
    // asset from a window closed after a rejected acceptance, whose texts are already
    // in the records.
    bool pAceptado = false;

    // ---- public methods
    void Datos_CargaInicial();
    bool CargaFlexGrid();
    void Habilita_BienDeUso(bool Nuevo);
    void Asignar_Datos() {}  // nothing to do: the host has the records
    void Inicializa();

    // ---- life
    void Form_Load();
    void Form_Unload(int& Cancel);
    // Unloads the window: its unload handler runs, then the window is unloaded (the
    // host deletes it or loads it again).
    void Descargar();
    // Loads the window when it was never loaded and shows it modally through the
    // operator seam; returns when it is hidden or unloaded. An unloaded window is not
    // shown again: as a VB form, the next reference is a new window.
    int Mostrar();
    Estado estado() const { return estado_; }

    // ---- events, callable as the window and tests drive them
    void CmdAlta_Click();
    void CmdModificar_Click();
    void FG_Bienes_DblClick();
    void CmdCancelar_Click();
    void CmdBusoCancelar_Click();
    void CmdConsulta_Click();
    void CmdBusoAceptar_Click();
    void txtbuso_GotFocus(int Index);
    void txtCalculo_GotFocus(int Index);
    void txtbuso_KeyDown(int Index, int& KeyCode, int Shift);
    void txtCalculo_KeyDown(int Index, int& KeyCode, int Shift);
    void txtbuso_KeyPress(int Index, int& KeyAscii);
    void txtCalculo_KeyPress(int Index, int& KeyAscii);
    void txtbuso_MouseDown(int Index, int Button, int Shift, float X, float Y);

    // ---- controls
    QTabWidget* SSTab1 = nullptr;
    QTableWidget* FG_Bienes = nullptr;
    QPushButton* CmdAlta = nullptr;
    QPushButton* CmdModificar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QLabel* LblAclaracion = nullptr;
    QGroupBox* FrmBienes = nullptr;
    QGroupBox* frmBusoCabecera = nullptr;
    QGroupBox* FrmBusoDatosCompra = nullptr;
    QGroupBox* FrmBusoDatosAdic = nullptr;
    QGroupBox* frmBusoNovedades = nullptr;
    QGroupBox* FrmCalculo = nullptr;
    QLabel* LblMensajeNovedad = nullptr;
    QLabel* LblMensajeDepreciable = nullptr;
    QLabel* lblDescPeriodo = nullptr;
    QLabel* LBLvALORrESIDUAL = nullptr;
    QPushButton* CmdBusoAceptar = nullptr;
    QPushButton* CmdConsulta = nullptr;
    QPushButton* CmdBusoCancelar = nullptr;
    kx::ArregloControles txtbuso{QStringLiteral("txtbuso")};
    kx::ArregloControles txtCalculo{QStringLiteral("txtCalculo")};

    // The txtbuso / txtCalculo element bound to a column (without regard to case).
    QLineEdit* campo(const QString& dataField) const;
    QLineEdit* campoCalculo(const QString& dataField) const;
    // The label that captions a field (none for an unlabelled one), and its text as a
    // message names the field: blanks and a closing colon dropped.
    static QString rotuloDe(const QLineEdit* e);
    static QLabel* etiquetaDe(const QLineEdit* e);

    // ---- sizes in twips (the window's Height is its client height)
    double Height() const { return alto_; }
    void setHeight(double twips);
    double Width() const { return ancho_; }
    double Top(const QWidget* control) const;
    void setTop(QWidget* control, double twips);
    double HeightDe(const QWidget* control) const;

    // ---- private state, readable for the host's tests
    bool esAlta() const { return EsAlta; }
    bool esBaja() const { return EsBaja; }
    bool esModificacion() const { return EsModificacion; }
    bool validandoTodo() const { return ValidandoTodo; }
    bool hayError() const { return HayError; }
    bool sinPlanilla() const { return SinPlanilla; }
    bool hayDatos() const { return HayDatos; }
    int indiceBuso() const { return IndiceBuso; }
    int indiceCalculo() const { return IndiceCalculo; }
    const QString& tablaBienes() const { return TablaBienes; }
    ado::Recordset* recordsetBienes() const { return rsBienes.get(); }

  protected:
    // ---- private members, in the order the window keeps them
    bool EsAlta = false;
    bool EsBaja = false;
    bool EsModificacion = false;
    bool ValidandoTodo = false;
    bool HayError = false;
    std::unique_ptr<ado::Recordset> rsBienes;
    QString TablaBienes;
    int IndiceBuso = 0;
    int IndiceCalculo = 0;
    bool SinPlanilla = false;
    bool HayDatos = false;
    Lbc_Asiento& Asiento();

    // ---- private procedures
    void Configura_Modo(bool& Modo);
    void AbrirRecordset(const QString& Tabla);
    bool Valida_Campos();
    void Habilita_SegunDebeHaber(const QString& DebeHaber, bool Alta, bool Baja,
                                 bool Modificacion);
    void Muestra_DatosBien(bool Nuevo);
    void Consulta_Campo();
    // The window's fields into the shared records, as the acceptance copies them.
    void copiaRegistros();
    virtual void Campo_Valida(QLineEdit* Campo, int Index);
    // The field rules and the routines they run (FrmMA_BienesUsoValida.cpp); a failed
    // rule or an error left from the error dialog ends the whole validation.
    class PasosValida;
    void ReglaBuso(PasosValida& pasos, QLineEdit* Campo, const QString& texto,
                   const QString& nombre);
    void ReglaCodigo(PasosValida& pasos, const QString& texto);
    void ReglaCuenta(PasosValida& pasos, QLineEdit* Campo, const QString& texto,
                     const QString& nombre);
    void ReglaCalculo(PasosValida& pasos, QLineEdit* Campo, const QString& texto,
                      const QString& nombre);
    void EvaluaPlanilla(PasosValida& pasos);
    void VerificaEjercicioCompra(PasosValida& pasos);
    void CalculaDepreciacion(PasosValida& pasos);
    // The year's depreciation as the closing date settles it: none once the life is spent.
    void DepreciacionDelEjercicio(PasosValida& pasos);
    void AsignarDatosBien();
    // The save of initial-load mode, all or nothing: True only when it committed.
    bool Actualizar_Datos();
    // The disposal another user stored on the open asset `codigo` since the window
    // opened it, told as a refusal begins; empty when there is none.
    QString bajaDeOtroUsuario(const QString& codigo);
    // The journal-entry acceptance's counterpart of the save's checks: a code or
    // improvement number taken meanwhile is replaced by the next free one and told; an
    // asset disposed of meanwhile is refused, told. True when the acceptance goes on.
    bool aceptaFrenteAOtros();
    // Whether an asset's depreciation may still be calculated after the last closed year.
    bool PermiteCalcularDep(qint32& VidaUtil, qint32& Codigo);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void reject() override;  // Esc: the Cancelar of the tab shown

  private:
    struct Rect {
        double Left, Top, Width, Height;
        bool enVentana;  // Top and Left in window coordinates (controls on a tab page)
    };

    void construye();
    QWidget* nuevaPagina(const QString& titulo);
    void muestraPagina();
    void construyeLista();
    // The list's columns: widths, and headings in row 0 and in the header.
    void formateaLista();
    void construyeBien();
    QLineEdit* agregaCampo(kx::ArregloControles& arreglo, int index, QGroupBox* marco,
                           const QString& dataField, const QString& tag, int largo,
                           const QString& rotulo, double izqRotulo, double anchoRotulo,
                           double izq, double arriba, double ancho);
    QLabel* rotulo(QWidget* padre, const QString& texto, double izq, double arriba,
                   double ancho, double alto = 285);
    void ubica(QWidget* w, double izq, double arriba, double ancho, double alto,
               bool enVentana = false);
    void aplicaGeometria();
    void aplicaGeometria(QWidget* w);
    // The focus to the first field, in the order they are typed, that takes typing now.
    void enfocaPrimerCampo();
    // Whether acceptance validates the field: one the user cannot see or edit (hidden,
    // disabled, or in a disabled frame) never blocks it, but for an improvement's amount,
    // without which there is no improvement.
    bool seValida(const QLineEdit* e) const;
    // A field left by Tab or a click with a text its rule has not checked yet runs the
    // rule then, as Enter runs it; true when it passed (or there was nothing to run).
    bool validaAlDejar(QLineEdit* e);
    void dejaCampo(QLineEdit* e, const QFocusEvent& salida);
    // Enter runs the field's rule and moves on past a field that passed; Tab moves on
    // past one whose typed text passed its rule.
    void teclaDeSalida(QLineEdit* e, int& KeyCode);
    void validaCampo(QLineEdit* e);
    // The whole height, as the return to the list and the acceptance give it back.
    double altoCompleto() const;
    // The window shortened: `alto` twips high, the given buttons 500 above its bottom.
    void acorta(double alto, std::initializer_list<QPushButton*> botones);
    // A side text as the callers pass it: trimmed, stored back unchanged.
    QString lado() const;
    // The improvement and sheet frames: closed while a disposal is entered, open again
    // for another asset, a new one or a cleared disposal date.
    void habilitaMarcos(bool habilitados);
    // The frames of the asset tab stacked top down, hidden ones left out.
    void apilaMarcos();

    Estado estado_ = Estado::SinCargar;
    double alto_ = 0;
    double ancho_ = 0;
    std::map<const QWidget*, Rect> geo_;
    std::vector<QWidget*> paginas_;
    std::vector<QGroupBox*> marcos_;  // the asset tab's frames, top down
    std::vector<QLineEdit*> ordenCampos_;  // both arrays in the order they are typed
    QSet<const QLineEdit*> cambiados_;     // typed into since their rule last passed
    QVariant bajaAlAbrir_;                 // the open asset's disposal date as loaded
    QString codigoPropuesto_;              // a new asset's code, until an asset is opened
    bool enRegla_ = false;                 // a field's rule is running
    std::unique_ptr<Lbc_Asiento> asiento_;
    kx::PuenteEventos* puente_ = new kx::PuenteEventos(this);
};

// The program's one instance of the window, loaded on first reference.
FrmMA_BienesUso& frmMA_BienesUso();
// Releases the program's reference: the next frmMA_BienesUso() is a new window.
void liberaFrmMA_BienesUso();
