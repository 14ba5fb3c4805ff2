#pragma once
// The list lookup window ("Consulta..."): the rows of any query in a list, one search
// box per column above it, incremental search in the loaded rows, a server-side filter
// (F5), quantities, a missing-stock report (F12) and the choice handed back.
//
// The lookup service fills the public members, calls Mostrar() (the load, then the modal
// show through the operator seam), reads ValorDevuelto, Valores and Cantidades, and calls
// Form_Unload(). The window's state is explicit (estado()), never read from its
// visibility. The rules it applies live in ConsultaLista.h, DisposicionLista.h and
// ArchivoAnchos.h; all its sizes are twips, turned into pixels by Twips.h.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "DisposicionLista.h"
#include "PuenteEventos.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace kx::lista {
class VistaLista;
struct EleccionBusqueda;
}

namespace ado {
class Recordset;
}

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT

  public:
    enum class Estado { SinCargar, Cargada, Abierta, Aceptada, Cancelada, Descargada };

    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- public members, set by the lookup service before the window is shown
    QVariant StkNivel1;  // text colour of article rows by stock level (a colour value)
    QVariant StkNivel2;
    QVariant StkNivel3;
    QVariant StkNivel4;
    QString MuestraStock;                      // "SI" colours article rows by stock
    QString SQL;                               // the query; each load appends a blank
    QString CampoDevuelto;                     // caption of the returned column
    std::optional<QStringList> CmpsDevueltos;  // captions a single choice returns
    bool CheckBoxes = false;
    QString gConnString;  // handed over by the service; not used by the window
    QVariant ValorDevuelto;
    QString FiltroInicial;       // put into the first search box after loading
    QString CampoBusqueda;       // the column the query is ordered by; not used by the window
    bool OrdenarPorLwv = false;  // the list sorts itself
    QVariantList Valores;
    QVariantList Cantidades;  // made empty at each load; accept hands the chosen rows' quantities
    bool UsaCantidades = false;
    QString ValoresDefault;           // values whose rows start checked; "@10" widens the columns
    bool CfgUsaConsultaLIKE = false;  // F5 matches anywhere in the column
    bool GrabarCfg = false;           // save the column widths at unload

    // ---- controls
    QWidget* picFields = nullptr;  // the strip that carries the search boxes
    kx::lista::VistaLista* ListView1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;
    // Says why Enter in a search box handed nothing back; hidden until then.
    QLabel* lblSinCoincidencia = nullptr;
    QComboBox* CmbSearch(int i) const;
    int CantidadCajas() const { return static_cast<int>(cajas_.size()); }

    // ---- public methods
    void CalcularAncho();
    // Builds the columns and search boxes from the open result set.
    void Encolumnar();
    // Every record of the open result set becomes a row (the arguments have no effect).
    void Leer(int Cdesde, int Cuantas);
    // Position (from 1, in list order) of the first row whose column Clave + 1 starts
    // with QueValor; 0 when none.
    int Busqueda(int Clave, const QString& QueValor) const;
    // Number (from 1) of the first column captioned Columna; 0 when none.
    int IndiceColumna(const QString& Columna) const;

    // ---- life
    void Form_Load();
    void Form_Unload();
    // Loads the window when it was not loaded yet and shows it modally through the
    // operator seam; returns the dialog's result code.
    int Mostrar();
    Estado estado() const { return estado_; }

    // ---- events, also callable as the lookup service and tests drive them
    void CmbSearch_Change(int Index);
    void CmbSearch_GotFocus(int Index);
    void CmbSearch_LostFocus(int Index);
    // The key handlers return true when they took the key.
    bool CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    // `Texto` is what the key produces (QKeyEvent::text()).
    bool ListView1_KeyDown(int KeyCode, int Shift, const QString& Texto = {});
    bool Form_KeyDown(int KeyCode, int Shift);
    void ListView1_ColumnClick(int columna);  // header index from 0
    void HScroll1_Change();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void Form_Resize();

    // ---- list building for the option lists of the lookup service
    void QuitaColumnas();
    void AgregaColumna(const QString& titulo, double anchoTwips);
    // A row of one text; ticked when `marcada` (with check boxes on).
    void AgregaFila(const QString& texto, bool marcada = false);
    void setAnchoCajaTwips(int i, double anchoTwips);
    // The window's width, never below what its buttons need (AnchoMinimoTwips()).
    void setAnchoVentanaTwips(double anchoTwips);
    double AnchoMinimoTwips() const;
    // Pixels column `columna` (from 0) needs to show `texto` whole: the text in the
    // list's font, the style's cell margins and, in column 0, the check box.
    int AnchoCeldaPixeles(const QString& texto, int columna) const;
    // Twips the window needs around its columns' widths (list frame, scroll bar, margins).
    static double MargenVentanaTwips();
    double AnchoListaTwips() const { return geo_.listaAncho; }
    double AnchoPantallaTwips() const;

    // ---- private state, readable for the service and tests
    QString NombreTabla() const { return nombreTabla_; }
    QString SQLInicial() const { return sqlInicial_; }
    QString SQLBase() const { return sqlBase_; }
    // The statement last opened, as the database object rewrote it.
    QString SentenciaAbierta() const { return sentenciaAbierta_; }
    int IndiceBusqueda() const { return indiceBusqueda_; }
    bool EsConsultaArticulos() const { return esConsultaArticulos_; }
    const std::vector<double>& AnchosColumnasTwips() const { return anchosColumnas_; }
    std::pair<double, double> CajaTwips(int i) const;  // left and width of search box i
    const kx::lista::Geometria& geometria() const { return geo_; }

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    // Closing the window or Esc is the same as &Cancelar.
    void reject() override;

  private:
    struct Caja {
        QComboBox* combo;
        double izquierda;  // twips
        double ancho;
    };

    void creaCaja();
    // Enter in search box `Index`: with check boxes, accept the ticked rows; else accept
    // the row the box's text names (kx::lista::eleccionBusqueda), which the search as you
    // type selected, or the user's pick when the text leads to it; otherwise the window
    // stays open and says why.
    void aceptaDesdeCaja(int Index);
    // The row the text of search box `Index` names; `elegida` the user's pick or -1.
    kx::lista::EleccionBusqueda eleccion(int Index, const QString& texto, int elegida) const;
    // Selects the row the search of box `Index` named and brings it into sight.
    void muestraFila(int fila, int Index);
    // The search of box `Index` named no row: none is shown selected.
    void quitaFila(int Index);
    // Nothing was taken: the note says why and the focus goes back to the box.
    void avisaSinCoincidencia(int Index);
    // A single choice finds no row to take, because the last search named none.
    bool sinFilaQueTomar() const;
    // The scroll bar and the search boxes follow the list's columns as they scroll.
    void sigueLista();
    kx::PuenteEventos* puente_ =
        new kx::PuenteEventos(this, kx::PuenteEventos::Codigos::VBPorPosicion);
    int indiceDeCaja(const QObject* objeto) const;
    void aplicaGeometria();
    void aplicaCajas();
    void aplicaAnchosColumnas();
    void ordena();
    void CargarAnchosColumnas();
    void GrabarAnchosColumnas();
    void informaFaltante();
    void pideCantidad();
    void cambiaCantidad(bool suma);
    // The row's quantity appended to Cantidades, when the list has quantities.
    void agregaCantidad(int fila);
    void seleccionaPrimera();
    // The widths, in twips, the header really gives the columns.
    std::vector<double> anchosReales() const;
    // Column n (from 1) of a row (from 0): 1 the main text, n > 1 sub-item n - 1; empty
    // for 0.
    QString valorColumna(int fila, int columna) const;
    void termina(Estado estado);

    Estado estado_ = Estado::SinCargar;
    std::vector<Caja> cajas_;
    std::vector<double> anchosColumnas_;  // twips, kept exactly so that a saved width reads back
    kx::lista::Geometria geo_;
    QSize tamanoAplicado_;
    bool ajustandoColumnas_ = false;

    bool esConsultaArticulos_ = false;
    QString sqlInicial_;
    QString sqlBase_;
    QString nombreTabla_;
    QString sentenciaAbierta_;
    int indiceBusqueda_ = 0;
    // The current row is where the incremental search put it, not one the user picked;
    // `poniendoFila_` while the window itself moves it.
    bool filaDeLaBusqueda_ = false;
    bool poniendoFila_ = false;
    int cajaDeLaBusqueda_ = 0;       // the box whose search put the current row
    // The box whose text no row holds, when its search was the last one; -1 otherwise.
    int cajaSinCoincidencia_ = -1;
    std::vector<bool> numericas_;  // per column: it holds numbers
    std::unique_ptr<ado::Recordset> rs_;  // open only during a load
    bool ordenada_ = false;
    int claveOrden_ = 0;
    bool descendente_ = false;
};
