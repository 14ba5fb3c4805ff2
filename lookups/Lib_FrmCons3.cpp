/*
 * Runs one lookup statement and shows its rows in a list with a search box over each column, then
 * hands back the chosen values. Form_Load opens the statement, Encolumnar builds columns and boxes
 * from the fields, Leer moves every row into the model in one batch, and the load ends sorted,
 * with the first row selected, saved widths applied and the window fitted. Typing in a box selects
 * the matching row, F5 reruns the statement filtered on the server, Aceptar fills ValorDevuelto,
 * Valores and Cantidades, and Cancelar clears them. Sizes are kept in twips in geo_ and converted
 * to pixels when applied.
 */
#include "Lib_FrmCons3.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "Ado.h"
#include "ArchivoAnchos.h"
#include "ConsultaLista.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "Twips.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "VistaLista.h"

namespace {

using kx::twips::aPixeles;
using kx::twips::desdePixeles;

// Designed sizes, in twips.
constexpr double kAnchoVentana = 8000;
constexpr double kAltoVentana = 6000;
constexpr double kAltoPanel = 600;
constexpr double kAltoBarra = 255;
constexpr double kAnchoBoton = 1335;
constexpr double kAltoBoton = 375;
constexpr double kTopBoton = 120;
constexpr double kTopCaja = 45;
constexpr double kTopLista = 480;
constexpr double kIzquierdaLista = 60;
constexpr double kIzquierdaBarra = 60;

const QColor kColorFoco(0, 255, 255);  // &HFFFF00
const QColor kColorSinFoco(255, 255, 255);

const QString kColumnaCantidad = QStringLiteral("**Cantidad**");

// VB's "Invalid property value", raised for a column the row does not have.
constexpr long kErrValorPropiedad = 380;

// Writing and reading a quantity both use this separator, so the two agree; a locale that gives
// none falls back to the point.
QChar separadorDecimal() {
    const QString punto = QLocale().decimalPoint();
    return punto.isEmpty() ? QChar(u'.') : punto.front();
}

}  // namespace

// Builds the controls with search box 0 already in place, wires keys and signals, then applies the
// designed size; tamanoAplicado_ is set before resize so resizeEvent takes it as the window's own
// size, and Form_Resize lays it out explicitly.
Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Consulta..."));

    // Stacking order: the strip lies under the list, the scroll bar and the panel.
    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    ListView1 = new kx::lista::VistaLista(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsClickable(true);
    // One sideways scroll bar for the columns and their search boxes: the window's own.
    ListView1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list's own horizontal bar stays hidden; HScroll1 mirrors its range in twips through
    // sigueLista and drives it back through HScroll1_Change.
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(0, 0);
    HScroll1->hide();
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), Frame1);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), Frame1);
    lblSinCoincidencia = new QLabel(this);
    lblSinCoincidencia->setObjectName(QStringLiteral("lblSinCoincidencia"));
    lblSinCoincidencia->hide();
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdNueva}) {
        // No default button: Enter accepts from the list and the search boxes, and only
        // there (a focused button answers its own Space).
        b->setAutoDefault(false);
        b->setDefault(false);
        puente_->observa(b);
    }
    // Box 0 exists from here on, so CmbSearch(0) finds a box in Form_Load and CmdNueva_Click even
    // before any query has built columns.
    creaCaja();

    puente_->observa(ListView1);
    // The window sees every key before its controls.
    puente_->formulario([this](int& KeyCode, int Shift) { return Form_KeyDown(KeyCode, Shift); });
    puente_->control(ListView1, QStringLiteral("ListView1"),
                     {.KeyDown = [this](int, int& KeyCode, int Shift) {
                         return ListView1_KeyDown(KeyCode, Shift, puente_->tecla()->text());
                     }});
    // The bridge tells the boxes apart through indiceDeCaja, so each handler gets the index of the
    // box whose combo or line edit had the event.
    puente_->controles([this](QObject* o) { return indiceDeCaja(o); }, QStringLiteral("CmbSearch"),
                       {.KeyDown = [this](int Index, int& KeyCode,
                                          int Shift) { return CmbSearch_KeyDown(Index, KeyCode, Shift); },
                        .GotFocus = [this](int Index) { CmbSearch_GotFocus(Index); },
                        .LostFocus = [this](int Index) { CmbSearch_LostFocus(Index); }});
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    // Beside the rows a double click takes nothing; after a search that found nothing it
    // says so, as Aceptar does.
    kx::lista::alDobleClicSinFila(*ListView1, [this] {
        if (sinFilaQueTomar()) avisaSinCoincidencia(cajaSinCoincidencia_);
    });
    // Rows set by muestraFila, quitaFila and ordena raise poniendoFila_; any other change of row
    // is the user's pick, so filaDeLaBusqueda_ drops and aceptaDesdeCaja respects that row.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!poniendoFila_) filaDeLaBusqueda_ = false;
    });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int i) { ListView1_ColumnClick(i); });
    connect(ListView1->header(), &QHeaderView::sectionResized, this, [this](int i, int, int nuevo) {
        // A width the user drags is kept in twips for the width file.
        if (ajustandoColumnas_ || i < 0 || i >= static_cast<int>(anchosColumnas_.size())) return;
        anchosColumnas_[static_cast<size_t>(i)] = desdePixeles(nuevo, this);
        double izquierda = 0;
        const std::vector<double> anchos = anchosReales();
        // Each box is laid again over its column, 50 twips narrower: columns 1000 and 2000 wide
        // give boxes at 0 and 1000, 950 and 1950 wide.
        for (size_t c = 0; c < anchos.size() && c < cajas_.size(); ++c) {
            cajas_[c].izquierda = izquierda;
            cajas_[c].ancho = anchos[c] - 50;
            izquierda += anchos[c];
        }
        aplicaCajas();
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    QScrollBar* barraLista = ListView1->horizontalScrollBar();
    // A change of the list's range or scroll position, from resizing, new columns or the keyboard,
    // moves HScroll1 and the boxes along.
    connect(barraLista, &QScrollBar::rangeChanged, this, [this] { sigueLista(); });
    connect(barraLista, &QScrollBar::valueChanged, this, [this] { sigueLista(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });

    geo_.ventanaAncho = kAnchoVentana;
    geo_.ventanaAlto = kAltoVentana;
    geo_.panelAlto = kAltoPanel;
    geo_.barraAlto = kAltoBarra;
    geo_.aceptarAncho = kAnchoBoton;
    geo_.cancelarAncho = kAnchoBoton;
    tamanoAplicado_ = QSize(aPixeles(kAnchoVentana, this), aPixeles(kAltoVentana, this));
    resize(tamanoAplicado_);
    Form_Resize();
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// ---------------------------------------------------------------- controls

QComboBox* Lib_FrmCons3::CmbSearch(int i) const {
    // An index outside the boxes gives nullptr; the key and focus handlers check for it.
    if (i < 0 || i >= CantidadCajas()) return nullptr;
    return cajas_[static_cast<size_t>(i)].combo;
}

void Lib_FrmCons3::creaCaja() {
    // The new box's index is the count before it is added; the lambdas keep that index, so its
    // change events name it.
    const int indice = CantidadCajas();
    auto* combo = new QComboBox(picFields);
    combo->setObjectName(QStringLiteral("CmbSearch%1").arg(indice));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QPalette paleta = combo->palette();
    paleta.setColor(QPalette::Base, kColorSinFoco);
    combo->setPalette(paleta);
    puente_->observa(combo);
    puente_->observa(combo->lineEdit());
    connect(combo, &QComboBox::editTextChanged, this, [this, indice] { CmbSearch_Change(indice); });
    connect(combo, &QComboBox::activated, this, [this, indice] { CmbSearch_Change(indice); });
    // Tab moves from box to box in the order they were created.
    if (indice > 0) setTabOrder(cajas_.back().combo, combo);
    // Until columns are known a box goes right after the previous one, 1200 twips wide;
    // aplicaCajas moves it over its column once there is one.
    const double izquierda = cajas_.empty() ? 0 : cajas_.back().izquierda + cajas_.back().ancho;
    cajas_.push_back({combo, izquierda, 1200});
    aplicaCajas();
    combo->show();
}

// Key and focus events may come from the combo or from its line edit, so both count; any other
// object gives -1.
int Lib_FrmCons3::indiceDeCaja(const QObject* objeto) const {
    for (size_t i = 0; i < cajas_.size(); ++i)
        if (objeto == cajas_[i].combo || objeto == cajas_[i].combo->lineEdit())
            return static_cast<int>(i);
    return -1;
}

std::pair<double, double> Lib_FrmCons3::CajaTwips(int i) const {
    // An index outside the boxes gives a zero position and width.
    if (i < 0 || i >= CantidadCajas()) return {0, 0};
    return {cajas_[static_cast<size_t>(i)].izquierda, cajas_[static_cast<size_t>(i)].ancho};
}

void Lib_FrmCons3::aplicaCajas() {
    // A box over a column takes the place its header section has on screen, scrolled
    // as the columns are, and ends where the list's columns go out of sight, so that
    // none runs past the window; a box left from an earlier load keeps its own.
    const QHeaderView* cabecera = ListView1->header();
    // origen is the x of column 0's left edge in picFields' coordinates, moved left by the list's
    // scroll: a list at x 4 with a 1-pixel frame, scrolled 30 pixels, gives -25, so a section at
    // 200 puts its box at 175.
    const int origen = ListView1->x() + ListView1->contentsRect().left() -
                       ListView1->horizontalScrollBar()->value() - picFields->x();
    const int finVisible =
        ListView1->x() + ListView1->viewport()->geometry().right() + 1 - picFields->x();
    const int margen = aPixeles(50, this);
    for (size_t i = 0; i < cajas_.size(); ++i) {
        const Caja& c = cajas_[i];
        const int seccion = static_cast<int>(i);
        const int alto = c.combo->sizeHint().height();
        if (seccion < ListView1->columnCount()) {
            const int izquierda = origen + cabecera->sectionPosition(seccion);
            // The width is the section less the 50-twip margin, cut at the viewport's right edge;
            // a box wholly out of sight gets width 0 through std::max.
            const int ancho =
                std::min(cabecera->sectionSize(seccion) - margen, finVisible - izquierda);
            c.combo->setGeometry(izquierda, aPixeles(kTopCaja, this), std::max(0, ancho), alto);
        } else {
            c.combo->setGeometry(aPixeles(c.izquierda, this), aPixeles(kTopCaja, this),
                                 std::max(0, aPixeles(c.ancho, this)), alto);
        }
    }
}

// Copies the list's pixel scroll range into HScroll1 in twips with HScroll1's signals blocked, so
// HScroll1_Change does not push the value back; the value is set only when HScroll1's twips no
// longer convert to the list's pixels, which keeps rounding from moving the bar. The bar shows
// only when there is something to scroll.
void Lib_FrmCons3::sigueLista() {
    const QScrollBar* barra = ListView1->horizontalScrollBar();
    {
        const QSignalBlocker bloqueo(HScroll1);
        const auto twips = [this](int pixeles) {
            return static_cast<int>(std::lround(desdePixeles(pixeles, this)));
        };
        HScroll1->setRange(0, twips(barra->maximum()));
        HScroll1->setPageStep(twips(barra->pageStep()));
        HScroll1->setSingleStep(twips(barra->singleStep()));
        if (aPixeles(HScroll1->value(), this) != barra->value())
            HScroll1->setValue(twips(barra->value()));
    }
    HScroll1->setVisible(barra->maximum() > 0);
    aplicaCajas();
}

void Lib_FrmCons3::aplicaAnchosColumnas() {
    // The flag keeps the sectionResized handler from taking these widths back, rounded, as if the
    // user had dragged them.
    ajustandoColumnas_ = true;
    for (size_t i = 0; i < anchosColumnas_.size(); ++i)
        ListView1->header()->resizeSection(static_cast<int>(i), aPixeles(anchosColumnas_[i], this));
    ajustandoColumnas_ = false;
}

// Converts geo_ to pixels for each control and ends by placing the boxes again, since the list
// they follow may have moved.
void Lib_FrmCons3::aplicaGeometria() {
    const auto px = [this](double t) { return aPixeles(t, this); };
    picFields->setGeometry(0, 0, px(geo_.tiraAncho), px(geo_.tiraAlto));
    ListView1->setGeometry(px(kIzquierdaLista), px(kTopLista), px(geo_.listaAncho),
                           px(geo_.listaAlto));
    // The scroll bar sits right below the list it scrolls; the note takes the band
    // between the bar and the panel.
    const int bajoLista = ListView1->geometry().bottom() + 1;
    HScroll1->setGeometry(px(kIzquierdaBarra), bajoLista, px(geo_.barraAncho), px(geo_.barraAlto));
    const int bajoBarra = HScroll1->geometry().bottom() + 1;
    lblSinCoincidencia->setGeometry(px(kIzquierdaLista), bajoBarra, px(geo_.listaAncho),
                                    std::max(0, px(geo_.barraTop + geo_.barraAlto) - bajoBarra));
    Frame1->setGeometry(px(geo_.panelIzquierda), px(geo_.panelTop), px(geo_.panelAncho),
                        px(geo_.panelAlto));
    // A button is never narrower than its caption; the right-hand one keeps its right edge.
    const auto ancho = [](QPushButton* b, int pixeles) {
        return std::max(pixeles, b->sizeHint().width());
    };
    CmdAceptar->setGeometry(px(geo_.aceptarIzquierda), px(kTopBoton),
                            ancho(CmdAceptar, px(geo_.aceptarAncho)), px(kAltoBoton));
    CmdCancelar->setGeometry(px(geo_.cancelarIzquierda), px(kTopBoton),
                             ancho(CmdCancelar, px(geo_.cancelarAncho)), px(kAltoBoton));
    // Nueva's left moves by what its caption adds beyond the designed width: a caption needing 110
    // pixels where the design gives 89 moves it 21 pixels left, so its right edge stays.
    const int nueva = ancho(CmdNueva, px(kAnchoBoton));
    CmdNueva->setGeometry(px(geo_.nuevaIzquierda) + px(kAnchoBoton) - nueva, px(kTopBoton), nueva,
                          px(kAltoBoton));
    aplicaCajas();
}

// Without any screen the width is a fixed 15360 twips.
double Lib_FrmCons3::AnchoPantallaTwips() const {
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    // What the desktop leaves to windows, not the whole screen.
    return pantalla ? desdePixeles(pantalla->availableGeometry().width(), this) : 15360;
}

// ---------------------------------------------------------------- load and unload

void Lib_FrmCons3::Form_Load() {
    // A reload from F5 or Nueva Busqueda while the window is open keeps the state Abierta; only a
    // window not yet loaded or already unloaded becomes Cargada, which Mostrar then turns into
    // Abierta.
    if (estado_ == Estado::SinCargar || estado_ == Estado::Descargada) estado_ = Estado::Cargada;
    UtilidadesKor& u = utilidadesKor();
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("FORM_LOAD"));
    h.paso([&] {
        // Any statement that mentions articulos, in any case, counts as an articles lookup: it
        // turns on the stock colours in Leer and F12 in Form_KeyDown.
        esConsultaArticulos_ = SQL.contains(QLatin1String("articulos"), Qt::CaseInsensitive);
    });
    h.paso([&] {
        // A reload drops the results of the load before it.
        Valores.clear();
        Cantidades.clear();
    });
    h.paso([&] {
        ListView1->modelo()->quitaFilas();
        ListView1->modelo()->setCasillas(CheckBoxes);
        // The bold 10-point font is set before Encolumnar, which measures column widths in it.
        QFont fuente = ListView1->font();
        fuente.setBold(true);
        fuente.setPointSize(10);
        ListView1->setFont(fuente);
    });
    // Without a statement nothing is opened or built: the option lists add their own columns and
    // rows after this.
    if (kx::vb::Trim(SQL).isEmpty()) {
        h.paso([&] { u.PreparaFormulario(*this, false); });
        return;
    }
    h.paso([&] { SQL += u' '; });
    h.paso([&] { nombreTabla_ = kx::lista::nombreTabla(SQL); });
    h.paso([&] {
        // Only the first statement is kept here; F5 replaces SQL, and CmdNueva_Click goes back to
        // this one.
        if (sqlInicial_.isEmpty()) sqlInicial_ = SQL;
    });
    // Each load's statement becomes the base that F5's next server filter is built from.
    h.paso([&] { sqlBase_ = SQL; });
    h.paso([&] {
        rs_ = std::make_unique<ado::Recordset>();
        QString sentencia = SQL;
        gDB().AbrirRecordset(sentencia, *rs_, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                             -1, true);
        // AbrirRecordset takes the statement by reference, so what it left there is what was
        // opened.
        sentenciaAbierta_ = sentencia;
    });
    h.paso([&] { Encolumnar(); });
    h.paso([&] { Leer(1, 0); });
    // OrdenarPorLwv sorts the first load; after a column click ordenada_ stays set, so later loads
    // keep the chosen column and direction.
    h.paso([&] {
        if (OrdenarPorLwv) ordenada_ = true;
        ordena();
    });
    // As the list control does: Enter, F12 and the arrows act on a row from the start.
    h.paso([&] {
        // No box has failed a search in the new rows yet, so Aceptar and Mostrar treat the
        // selected first row as one to take.
        cajaSinCoincidencia_ = -1;
        seleccionaPrimera();
    });
    h.paso([&] {
        // Setting the text raises editTextChanged, so CmbSearch_Change selects the row the initial
        // filter names in place of the first row, or leaves none selected when no row matches.
        if (!kx::vb::Trim(FiltroInicial).isEmpty()) CmbSearch(0)->setEditText(FiltroInicial);
    });
    h.paso([&] {
        // Every row is in the model by now, so the result set is closed before the window is
        // shown.
        if (rs_ && rs_->State() != ado::adStateClosed) gDB().CierraRecordset(*rs_);
        rs_.reset();
    });
    // Saved widths come before CalcularAncho, so the window is fitted to them.
    h.paso([&] { CargarAnchosColumnas(); });
    h.paso([&] { CalcularAncho(); });
    h.paso([&] { u.PreparaFormulario(*this, false); });
    // A load that was left keeps no result set open.
    rs_.reset();
}

// Builds one column and one search box per field; each box keeps its field's name in the Tag
// property for F5's filter, and numericas_ records which columns hold numbers for the search. A
// field that throws ends the loop with a message, and the columns built up to it are kept.
void Lib_FrmCons3::Encolumnar() {
    ListView1->modelo()->ponColumnas({});
    anchosColumnas_.clear();
    numericas_.clear();
    // A statement that did not open leaves the list with no columns, and CalcularAncho then keeps
    // the designed width.
    if (!rs_ || rs_->State() == ado::adStateClosed) return;
    const int columnas = rs_->FieldCount();
    const bool precios = kx::lista::esConsultaDePrecios(SQL);
    QStringList titulos;
    std::vector<int> letras;
    try {
        for (int i = 0; i < columnas; ++i) {
            ado::Field& campo = rs_->Fields(i);
            const long tamano = kx::lista::tamanoDefinido(campo.Type(), campo.DefinedSize());
            letras.push_back(
                kx::lista::letrasColumna(campo.Type(), tamano, precios, ValoresDefault));
            // An element that exists from an earlier load stays in use.
            if (i >= CantidadCajas()) creaCaja();
            QComboBox* caja = CmbSearch(i);
            caja->setProperty("Tag", campo.Name());
            caja->setVisible(true);
            titulos << kx::lista::tituloColumna(campo.Name(), precios, [](int n) {
                return KXStuffContable::Cfg(QStringLiteral("NOM_PCLASE%1").arg(n));
            });
            numericas_.push_back(ado::esTipoNumero(campo.Type()));
        }
    } catch (const kx::ErrorVB& e) {
        kx::operador().MsgBox(e.Description(), kx::mb::OK, QString());
    }
    ListView1->modelo()->ponColumnas(titulos);
    // Each column holds its whole caption (the sort mark included) and a value of its
    // declared size, measured in the list's own bold font with the cell margins: a
    // bare count of letters cut short codes and captions.
    QHeaderView* cabecera = ListView1->header();
    cabecera->setSortIndicatorShown(OrdenarPorLwv || ordenada_);
    for (int i = 0; i < titulos.size(); ++i) {
        // Example: a field sized at 6 letters is measured as XXXXXX; when its caption is wider,
        // the header's hint for the caption wins.
        const int ancho = std::max({AnchoCeldaPixeles(QString(letras[static_cast<size_t>(i)], u'X'), i),
                                    cabecera->sectionSizeHint(i), cabecera->minimumSectionSize()});
        anchosColumnas_.push_back(desdePixeles(ancho, this));
    }
    aplicaAnchosColumnas();
}

// Reads every remaining row at once; the two arguments are not used. The handler skips a missing
// stock column and otherwise asks ReportaError whether to retry, go on, or stop reading.
void Lib_FrmCons3::Leer(int /*Cdesde*/, int /*Cuantas*/) {
    if (!rs_ || rs_->State() == ado::adStateClosed || rs_->Bof()) return;
    UtilidadesKor& u = utilidadesKor();
    auto h = kx::ManejoErrores::con([&u](const kx::ErrorVB& e) {
        // A row without the stock columns simply gets no colour.
        if (e.Number() == ado::adErrItemNotFound) return kx::Accion::Siguiente;
        switch (u.ReportaError(e, QStringLiteral("FORM_LOAD"))) {
            case kx::resp::Retry:
                return kx::Accion::Reintentar;
            case kx::resp::Ignore:
                return kx::Accion::Siguiente;
            default:
                return kx::Accion::Salir;
        }
    });
    ado::Recordset& rs = *rs_;
    // The columns the list was given (a failed caption leaves fewer than the fields).
    const int columnas = std::min(rs.FieldCount(), ListView1->columnCount());
    if (columnas == 0) return;
    // Looks a field up by name, case-insensitively; -1 when the result set has none.
    const auto indice = [&rs](const QString& nombre) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (rs.Fields(i).Name().compare(nombre, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    const int iPuntoPedido = indice(QStringLiteral("PUNTOPEDIDO"));
    const int iStock = indice(QStringLiteral("Stock"));
    const int iDevuelto = CampoDevuelto.isEmpty() ? -1 : indice(CampoDevuelto);
    // Colouring needs an articles lookup with both PUNTOPEDIDO and Stock; otherwise the colour
    // step does nothing.
    const bool colorea = esConsultaArticulos_ && iPuntoPedido >= 0 && iStock >= 0;
    const bool muestraStock = MuestraStock.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    const QVariant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};

    kx::lista::ModeloLista& modelo = *ListView1->modelo();
    QFont negrita = ListView1->font();
    negrita.setBold(true);
    modelo.setFuenteColor(negrita);
    // Every cell's text goes into one flat vector, handed to the list in one piece: a
    // list of 100,000 rows then costs no object per row.
    kx::lista::ModeloLista::Filas filas;
    while (!h.debeSalir() && !rs.Eof()) {
        QVariant colorFila;
        h.paso([&] {
            if (!colorea) return;
            const kx::Moneda pp = u.TextoAMoneda(u.ValorATexto(rs.Fields(iPuntoPedido).Value()));
            const kx::Moneda stock = u.TextoAMoneda(u.ValorATexto(rs.Fields(iStock).Value()));
            // The level nivelStock gives picks one of StkNivel1 to StkNivel4, level 1 being
            // StkNivel1.
            colorFila = *niveles[kx::lista::nivelStock(pp, stock) - 1];
        });
        // Cells go in row by row, columnas to a row; the first cell is only trimmed, the others
        // pass through FormateaCodigo.
        filas.celdas.emplace_back();
        QString& primera = filas.celdas.back();
        h.paso([&] { primera = kx::vb::Trim(kx::lista::textoCelda(rs.Fields(0).Value())); });
        for (int i = 1; i < columnas; ++i) {
            filas.celdas.emplace_back();
            QString& celda = filas.celdas.back();
            h.paso([&] { celda = u.FormateaCodigo(kx::lista::textoCelda(rs.Fields(i).Value())); });
        }
        bool marcada = false;
        h.paso([&] {
            if (!CheckBoxes) return;
            marcada = iDevuelto >= 0 &&
                      kx::lista::empiezaMarcada(ValoresDefault, rs.Fields(iDevuelto).Value());
        });
        // marcas holds one entry per row, and only in check-box mode.
        if (CheckBoxes) filas.marcas.push_back(marcada ? 1 : 0);
        // A colour that is no colour value is left aside, as the list refuses it; a row
        // of one column takes none.
        const bool conColor = columnas > 1 && muestraStock && esConsultaArticulos_ &&
                              !kx::vb::Trim(colorFila.toString()).isEmpty();
        const std::optional<QColor> color = conColor ? kx::lista::colorVB(colorFila) : std::nullopt;
        if (color) {
            // colores is indexed by row, so earlier rows without colour are padded with -1 first:
            // on the third row the cells hold 3 × columnas texts, colores grows to 2 and this
            // row's colour lands at index 2. Rows after the last coloured one get no entry.
            filas.colores.resize(filas.celdas.size() / static_cast<size_t>(columnas) - 1, -1);
            filas.colores.push_back(modelo.agregaColor(*color));
        }
        h.paso([&] { rs.MoveNext(); });
    }
    // All rows reach the model in this one call.
    modelo.agregaFilas(std::move(filas));
}

// Does nothing until a sort was asked for; clamping keeps a key column from a wider earlier load
// inside the current columns.
void Lib_FrmCons3::ordena() {
    if (!ordenada_ || ListView1->columnCount() == 0) return;
    const Qt::SortOrder orden = descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    const int clave = std::clamp(claveOrden_, 0, ListView1->columnCount() - 1);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(clave, orden);
    // The current row moves with its row: who chose it stays as it was.
    const QScopedValueRollback poniendo(poniendoFila_, true);
    ListView1->modelo()->sort(clave, orden);
}

void Lib_FrmCons3::ListView1_ColumnClick(int columna) {
    if (columna < 0 || columna >= ListView1->columnCount()) return;
    claveOrden_ = columna;
    // Each click flips the direction, even on another column: the first click after a load sorts
    // descending.
    descendente_ = !descendente_;
    ordenada_ = true;
    ordena();
    // The first row that the search text names is another one in the new order.
    if (filaDeLaBusqueda_) CmbSearch_Change(cajaDeLaBusqueda_);
}

// Saving the widths may fail; the error is shown and the unload still empties the list and marks
// the window Descargada, so the next Mostrar loads again.
void Lib_FrmCons3::Form_Unload() {
    try {
        GrabarAnchosColumnas();
    } catch (const std::exception& ex) {
        const kx::ErrorVB e = kx::comoErrorVB(ex);
        kx::operador().MsgBox(e.Description(), kx::mb::Critical | kx::mb::OK,
                              QStringLiteral("Aviso al Operador"));
    }
    ListView1->modelo()->quitaFilas();
    estado_ = Estado::Descargada;
}

// Loads first only when the window is not loaded, so a caller that loaded it and added rows keeps
// them.
int Lib_FrmCons3::Mostrar() {
    if (estado_ == Estado::SinCargar || estado_ == Estado::Descargada) Form_Load();
    // Rows added after the load (the option lists) start with the first one chosen too,
    // unless the first search box names none of them.
    if (ListView1->filaActual() < 0 && cajaSinCoincidencia_ < 0) seleccionaPrimera();
    estado_ = Estado::Abierta;
    return kx::operador().MostrarModal(*this);
}

// estado_ is set before closing, so a reject that comes afterwards finds the window finished and
// does nothing.
void Lib_FrmCons3::termina(Estado estado) {
    estado_ = estado;
    QDialog::done(estado == Estado::Aceptada ? QDialog::Accepted : QDialog::Rejected);
}

// ---------------------------------------------------------------- column widths

void Lib_FrmCons3::CargarAnchosColumnas() {
    // Reads the widths file and applies every line for this table, compared case-insensitively, in
    // file order, so a later full line overrides an earlier one.
    const QString ruta = kx::lista::rutaLecturaAnchos();
    if (!QFile::exists(ruta)) return;
    // Stk_ma_articulos reads, and since nombreTabla_ itself changes also saves, under
    // VT_MA_ARTICULOS.
    if (nombreTabla_.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        nombreTabla_ = QStringLiteral("VT_MA_ARTICULOS");
    const int columnas = static_cast<int>(anchosColumnas_.size());
    for (const kx::lista::LineaAnchos& linea : kx::lista::leeArchivoAnchos(ruta)) {
        if (linea.tabla.compare(nombreTabla_, Qt::CaseInsensitive) != 0) continue;
        const kx::lista::AnchosDeLinea anchos = kx::lista::anchosDeLinea(linea.anchos, columnas);
        double izquierda = 0;
        for (size_t i = 0; i < anchos.anchos.size(); ++i) {
            // A width the line lacks keeps the one Encolumnar measured; the boxes take the full
            // column width here, and CalcularAncho later trims 50 twips.
            if (anchos.anchos[i]) anchosColumnas_[i] = *anchos.anchos[i];
            if (i < cajas_.size()) {
                cajas_[i].izquierda = izquierda;
                cajas_[i].ancho = anchosColumnas_[i];
            }
            izquierda += anchosColumnas_[i];
        }
        aplicaAnchosColumnas();
        aplicaCajas();
        // A short line ends the reading; the widths taken so far stay.
        if (!anchos.completa) return;
    }
}

void Lib_FrmCons3::GrabarAnchosColumnas() {
    // With GrabarCfg off nothing is written.
    if (!GrabarCfg) return;
    // The other tables' lines come from the file the window reads, which is the
    // program folder's until a first save in the user's data folder.
    kx::lista::grabaArchivoAnchos(kx::lista::carpetaEscrituraAnchos(), nombreTabla_,
                                  kx::lista::textoAnchos(anchosColumnas_),
                                  kx::lista::rutaLecturaAnchos());
}

// ---------------------------------------------------------------- layout

void Lib_FrmCons3::CalcularAncho() {
    // A load that built no column (a failed query) leaves the window as designed.
    if (ListView1->columnCount() == 0) {
        setAnchoVentanaTwips(kAnchoVentana);
        return;
    }
    // The header enlarges a section below its minimum: the layout follows what it shows.
    const std::vector<double> anchos = anchosReales();
    std::vector<double> izquierdas;
    double izquierda = 0;
    for (double w : anchos) {
        izquierdas.push_back(izquierda);
        izquierda += w;
    }
    // calcularAncho gets the screen width so that a wide list is capped; setAnchoVentanaTwips
    // still enforces the buttons' minimum.
    const kx::lista::AnchoCalculado r =
        kx::lista::calcularAncho(izquierdas, anchos, AnchoPantallaTwips());
    for (size_t i = 0; i < r.cajaAncho.size() && i < cajas_.size(); ++i) {
        cajas_[i].izquierda = r.cajaIzquierda[i];
        cajas_[i].ancho = r.cajaAncho[i];
    }
    aplicaCajas();
    geo_.listaAncho = r.anchoLista;
    geo_.tiraAncho = r.anchoTira;
    geo_.barraAncho = r.anchoBarra;
    setAnchoVentanaTwips(r.anchoVentana);
}

// Gives each column's width in twips as the header shows it: a saved 1005 twips that shows as the
// section's 67 pixels stays 1005, while a section the header widened to 80 pixels gives 80 pixels
// in twips.
std::vector<double> Lib_FrmCons3::anchosReales() const {
    std::vector<double> anchos;
    for (int i = 0; i < ListView1->columnCount(); ++i) {
        const int real = ListView1->header()->sectionSize(i);
        // A width the header took as given keeps its exact twips (a saved width).
        const double pedido = i < static_cast<int>(anchosColumnas_.size())
                                  ? anchosColumnas_[static_cast<size_t>(i)]
                                  : desdePixeles(real, this);
        anchos.push_back(aPixeles(pedido, this) == real ? pedido : desdePixeles(real, this));
    }
    return anchos;
}

// 360 is what calcularAncho adds to the columns for the list, and 280 what it adds to the list for
// the window.
double Lib_FrmCons3::MargenVentanaTwips() { return 360 + 280; }

// The pixels a text needs in the given column, in the list's font; column 0 in check-box mode also
// fits the indicator.
int Lib_FrmCons3::AnchoCeldaPixeles(const QString& texto, int columna) const {
    const QStyle* estilo = ListView1->style();
    // The item delegate keeps this margin on each side of a cell's text.
    const int margen = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1;
    int ancho = QFontMetrics(ListView1->font()).horizontalAdvance(texto) + 2 * margen;
    if (columna == 0 && CheckBoxes)
        ancho += estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, ListView1) + 2 * margen;
    return ancho + 1;  // the twips of a width may round a pixel down
}

// Example: with buttons whose captions fit in 1335 twips, the minimum without Nueva Busqueda is
// max(3070, 3020) = 3070, and with it 2 × max(1495, 1545) + 1335 = 4425.
double Lib_FrmCons3::AnchoMinimoTwips() const {
    const auto ancho = [this](const QPushButton* b) {
        return std::max(kAnchoBoton, desdePixeles(b->sizeHint().width(), this));
    };
    const double aceptar = ancho(CmdAceptar);
    const double cancelar = ancho(CmdCancelar);
    // Without &Nueva Busqueda: &Aceptar at the left, &Cancelar at the right edge, and no
    // halving of the buttons by the resize layout.
    if (CmdNueva->isHidden()) return std::max(2 * kAnchoBoton + 400, 350 + aceptar + cancelar);
    // &Cancelar centred between &Aceptar and &Nueva Busqueda, with room on both sides.
    return 2 * std::max(160 + aceptar, 210 + ancho(CmdNueva)) + cancelar;
}

// Keeps the height; tamanoAplicado_ is set before resize so resizeEvent skips it, and Form_Resize
// lays out at once.
void Lib_FrmCons3::setAnchoVentanaTwips(double anchoTwips) {
    anchoTwips = std::max(anchoTwips, AnchoMinimoTwips());
    geo_.ventanaAncho = anchoTwips;
    tamanoAplicado_ = QSize(aPixeles(anchoTwips, this), height());
    resize(tamanoAplicado_);
    Form_Resize();
}

void Lib_FrmCons3::Form_Resize() {
    // disponer keeps the buttons at full width when Nueva Busqueda shows, so it must know whether
    // it does.
    geo_.nuevaVisible = !CmdNueva->isHidden();
    kx::lista::disponer(geo_, kAnchoBoton);
    aplicaGeometria();
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    // Sizes the window set itself were laid out already.
    if (evento->size() == tamanoAplicado_) return;
    tamanoAplicado_ = evento->size();
    // A size the user gave is taken in twips before the layout runs.
    geo_.ventanaAncho = desdePixeles(evento->size().width(), this);
    geo_.ventanaAlto = desdePixeles(evento->size().height(), this);
    Form_Resize();
}

void Lib_FrmCons3::HScroll1_Change() {
    // The columns scroll, and the search boxes with them (sigueLista).
    ListView1->horizontalScrollBar()->setValue(aPixeles(HScroll1->value(), this));
}

// ---------------------------------------------------------------- option lists

void Lib_FrmCons3::QuitaColumnas() {
    // Option lists start from no columns; anchosColumnas_ and numericas_ go with them.
    ListView1->modelo()->ponColumnas({});
    anchosColumnas_.clear();
    numericas_.clear();
}

void Lib_FrmCons3::AgregaColumna(const QString& titulo, double anchoTwips) {
    ListView1->modelo()->agregaColumna(titulo);
    anchosColumnas_.push_back(anchoTwips);
    aplicaAnchosColumnas();
}

void Lib_FrmCons3::AgregaFila(const QString& texto, bool marcada) {
    kx::lista::ModeloLista& modelo = *ListView1->modelo();
    const int columnas = modelo.columnCount();
    // Without a column there is nowhere to put the text. Only the first cell is filled, and
    // check-box mode is reapplied on each row, as CheckBoxes may be set after the load.
    if (columnas == 0) return;
    modelo.setCasillas(CheckBoxes);
    kx::lista::ModeloLista::Filas fila;
    fila.celdas.resize(static_cast<size_t>(columnas));
    fila.celdas[0] = texto;
    if (CheckBoxes) fila.marcas.push_back(marcada ? 1 : 0);
    modelo.agregaFilas(std::move(fila));
}

void Lib_FrmCons3::setAnchoCajaTwips(int i, double anchoTwips) {
    // An index outside the boxes is ignored.
    if (i < 0 || i >= CantidadCajas()) return;
    cajas_[static_cast<size_t>(i)].ancho = anchoTwips;
    aplicaCajas();
}

// ---------------------------------------------------------------- search

int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) const {
    // Clave is a 0-based column, a negative one meaning the first; the result is the 1-based row
    // of the first match, or 0 for none or for a column past the last.
    const int columna = Clave <= 0 ? 0 : Clave;
    if (columna >= ListView1->columnCount()) return 0;
    const kx::lista::ModeloLista& modelo = *ListView1->modelo();
    const int filas = modelo.filas();
    for (int i = 0; i < filas; ++i)
        if (kx::lista::coincideBusqueda(modelo.texto(i, columna), QueValor)) return i + 1;
    return 0;
}

// Returns the 1-based column whose trimmed caption matches, case-insensitively, or 0; valorColumna
// turns 0 into the empty text.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) const {
    const QString buscada = kx::vb::Trim(Columna);
    for (int i = 0; i < ListView1->columnCount(); ++i)
        if (kx::vb::Trim(ListView1->titulo(i)).compare(buscada, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// elegida is the user's own row, or -1; eleccionBusqueda weighs rows holding the text whole,
// compared as a number in numeric columns, against rows that only start with it. A box past the
// columns chooses nothing.
kx::lista::EleccionBusqueda Lib_FrmCons3::eleccion(int Index, const QString& texto,
                                                   int elegida) const {
    const int columna = std::max(Index, 0);
    if (columna >= ListView1->columnCount()) return {};
    const kx::lista::ModeloLista& modelo = *ListView1->modelo();
    const kx::lista::TextoBuscado buscado(texto);
    const bool numerica = columna < static_cast<int>(numericas_.size()) &&
                          numericas_[static_cast<size_t>(columna)];
    return kx::lista::eleccionBusqueda(
        modelo.filas(), elegida,
        [&](int i) { return buscado.entera(modelo.texto(i, columna), numerica); },
        [&](int i) { return buscado.empieza(modelo.texto(i, columna)); });
}

// Only the row change is marked as set by the window; then the row is recorded as the search's,
// found by box Index, which also clears an earlier failed search.
void Lib_FrmCons3::muestraFila(int fila, int Index) {
    {
        const QScopedValueRollback poniendo(poniendoFila_, true);
        ListView1->setFilaActual(fila);
    }
    filaDeLaBusqueda_ = true;
    cajaDeLaBusqueda_ = Index;
    cajaSinCoincidencia_ = -1;
    // The row comes into sight by its searched cell, so that the columns do not scroll the
    // box the user types in away.
    ListView1->scrollTo(ListView1->model()->index(fila, std::max(Index, 0)));
}

void Lib_FrmCons3::CmbSearch_Change(int Index) {
    QComboBox* caja = CmbSearch(Index);
    if (!caja) return;
    // A new keystroke clears the note of the previous search.
    lblSinCoincidencia->hide();
    // The row Enter would take: the one that holds the text whole before one that only
    // starts with it.
    const QString texto = caja->currentText();
    const kx::lista::EleccionBusqueda e = eleccion(Index, texto, -1);
    if (e.tipo != kx::lista::EleccionBusqueda::Tipo::Ninguna)
        muestraFila(e.fila, Index);
    else if (!kx::vb::Trim(texto).isEmpty())
        quitaFila(Index);
    else
        cajaSinCoincidencia_ = -1;  // an empty list: nothing to search
}

// Leaves no row selected and remembers the box, so sinFilaQueTomar blocks Aceptar, Enter and
// double clicks while no row is selected.
void Lib_FrmCons3::quitaFila(int Index) {
    {
        const QScopedValueRollback poniendo(poniendoFila_, true);
        ListView1->quitaFilaActual();
    }
    filaDeLaBusqueda_ = true;
    cajaDeLaBusqueda_ = Index;
    cajaSinCoincidencia_ = Index;
}

bool Lib_FrmCons3::sinFilaQueTomar() const {
    // In check-box mode the ticked rows are the answer, so a failed search never blocks it.
    return !CheckBoxes && cajaSinCoincidencia_ >= 0 && ListView1->filaSeleccionada() < 0;
}

void Lib_FrmCons3::avisaSinCoincidencia(int Index) {
    lblSinCoincidencia->setText(QStringLiteral("Ninguna fila coincide con la búsqueda."));
    lblSinCoincidencia->show();
    if (QComboBox* caja = CmbSearch(Index)) caja->setFocus();
}

void Lib_FrmCons3::CmbSearch_GotFocus(int Index) {
    QComboBox* caja = CmbSearch(Index);
    if (!caja) return;
    // The letters typed in the list go to the last box that had focus.
    indiceBusqueda_ = Index;
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, kColorFoco);
    caja->setPalette(paleta);
}

void Lib_FrmCons3::CmbSearch_LostFocus(int Index) {
    QComboBox* caja = CmbSearch(Index);
    if (!caja) return;
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, kColorSinFoco);
    caja->setPalette(paleta);
}

// ---------------------------------------------------------------- keys

bool Lib_FrmCons3::CmbSearch_KeyDown(int Index, int KeyCode, int /*Shift*/) {
    QComboBox* caja = CmbSearch(Index);
    if (!caja) return false;
    auto h = kx::ManejoErrores::seguirSiempre();
    switch (KeyCode) {
        case kx::lista::kTeclaF5: {
            kx::lista::FiltroServidor filtro;
            h.paso([&] {
                // filtroServidor builds the filtered statement from sqlBase_ on the box's field
                // name; an empty statement means no filter, and the key is taken without doing
                // anything.
                filtro = kx::lista::filtroServidor(SQL, sqlBase_, caja->property("Tag").toString(),
                                                   caja->currentText(), CfgUsaConsultaLIKE);
            });
            if (filtro.sql.isEmpty()) return true;
            h.paso([&] {
                if (!CfgUsaConsultaLIKE) caja->setEditText(filtro.textoCaja);
            });
            h.paso([&] {
                SQL = filtro.sql;
                caja->setEditText(QString());
                // The filtered statement becomes the base, so a second F5 narrows the rows
                // further; Form_Load then runs it.
                sqlBase_ = SQL;
            });
            h.paso([&] { Form_Load(); });
            return true;
        }
        case kx::lista::kTeclaAbajo:
        case kx::lista::kTeclaArriba:
        case kx::lista::kTeclaAvPag:
        case kx::lista::kTeclaRePag:
            // The list moves by the key as if it were pressed there, with no Shift, and takes the
            // focus.
            h.paso([&] { ListView1_KeyDown(KeyCode, 0); });
            h.paso([&] { ListView1->setFocus(); });
            return true;
        default:
            // Any other key is offered to aceptaOCancela with the accept and cancel actions; its
            // answer says whether the key was handled.
            return kx::lista::aceptaOCancela(KeyCode, [this, Index] { aceptaDesdeCaja(Index); },
                                             [this] { CmdCancelar_Click(); });
    }
}

void Lib_FrmCons3::aceptaDesdeCaja(int Index) {
    // With check boxes the ticked rows are the answer, whatever the search selected.
    const QString texto = kx::vb::Trim(CmbSearch(Index)->currentText());
    if (CheckBoxes || texto.isEmpty()) {
        CmdAceptar_Click();
        return;
    }
    // The rule the search as you type applied, so Enter takes the row it selected, or
    // the user's own pick when the text leads to it.
    const int fila = ListView1->filaSeleccionada();
    // The selected row counts as the user's pick only when the user moved to it; a row the search
    // set is passed as -1 and chosen afresh.
    const kx::lista::EleccionBusqueda e = eleccion(Index, texto, filaDeLaBusqueda_ ? -1 : fila);
    using Tipo = kx::lista::EleccionBusqueda::Tipo;
    switch (e.tipo) {
        case Tipo::Toma:
            // Toma: the row is selected first when the rule chose another, so Aceptar takes it.
            if (e.fila != fila) muestraFila(e.fila, Index);
            CmdAceptar_Click();
            return;
        case Tipo::Varias:
            muestraFila(e.fila, Index);
            // From here the row selected is the user's pick, even if it stays this one.
            filaDeLaBusqueda_ = false;
            lblSinCoincidencia->setText(
                QStringLiteral("Varias filas coinciden con la búsqueda: elija una en la lista."));
            lblSinCoincidencia->show();
            ListView1->setFocus();
            return;
        case Tipo::OtraElegida:
            // OtraElegida: only the note shows, and nothing is accepted.
            lblSinCoincidencia->setText(QStringLiteral("La fila elegida no coincide con la búsqueda."));
            break;
        case Tipo::Ninguna:
            avisaSinCoincidencia(Index);
            return;
    }
    lblSinCoincidencia->show();
}

bool Lib_FrmCons3::ListView1_KeyDown(int KeyCode, int Shift, const QString& Texto) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ListView1_KeyDown"));
    // Space in check-box mode is left to the list, so it ticks the row.
    if (KeyCode == kx::lista::kTeclaEspacio && CheckBoxes) return false;
    if (KeyCode == kx::lista::kTeclaEnter) {
        CmdAceptar_Click();
        return true;
    }
    // Shift 1 with Insert asks for a quantity, Insert alone adds one and Supr alone takes one
    // away; all three need UsaCantidades.
    if (KeyCode == kx::lista::kTeclaInsert && Shift == 1 && UsaCantidades) {
        h.paso([&] { pideCantidad(); });
        return true;
    }
    if (KeyCode == kx::lista::kTeclaInsert && Shift == 0 && UsaCantidades) {
        h.paso([&] { cambiaCantidad(true); });
        return true;
    }
    if (KeyCode == kx::lista::kTeclaSupr && Shift == 0 && UsaCantidades) {
        h.paso([&] { cambiaCantidad(false); });
        return true;
    }
    // Any other key may be a letter to type or a deletion; it is applied to the last focused box,
    // which raises CmbSearch_Change, and the focus moves there so typing goes on in the box.
    const kx::lista::Tecleo tecleo = kx::lista::tecleoEnLista(KeyCode, Texto, CheckBoxes);
    if (tecleo.tipo == kx::lista::Tecleo::Tipo::Nada) return false;
    QComboBox* caja = CmbSearch(indiceBusqueda_);
    if (!caja) return false;
    h.paso([&] {
        QString texto = caja->currentText();
        if (tecleo.tipo == kx::lista::Tecleo::Tipo::Borra)
            texto.chop(1);
        else
            texto += tecleo.texto;
        caja->setEditText(texto);
    });
    h.paso([&] { caja->setFocus(); });
    return true;
}

bool Lib_FrmCons3::Form_KeyDown(int KeyCode, int /*Shift*/) {
    // F12 reports a missing article only in an articles lookup; any other key goes on to the
    // controls.
    if (KeyCode != kx::lista::kTeclaF12 || !esConsultaArticulos_) return false;
    informaFaltante();
    return true;
}

void Lib_FrmCons3::informaFaltante() {
    // A report needs an article: without a selected row there is nothing to report.
    const int fila = ListView1->filaSeleccionada();
    if (fila < 0) return;
    // The row's values are read by column caption; a caption the lookup lacks gives the empty
    // text.
    const QString codigo = valorColumna(fila, IndiceColumna(QStringLiteral("idarticulo")));
    const QString descripcion = valorColumna(fila, IndiceColumna(QStringLiteral("Descripcion")));
    const int respuesta = kx::operador().MsgBox(
        QStringLiteral("Desea informar el articulo ") + kx::vb::Trim(codigo) + u' ' +
            kx::vb::Trim(descripcion) + QStringLiteral("\r\ncomo un faltante de stock?"),
        kx::mb::YesNo | kx::mb::Question, QStringLiteral("Atención!"));
    if (respuesta != kx::resp::Yes) return;

    DB_Dll& db = gDB();
    ado::Connection& cnn = db.gCnn();
    QString sentencia = kx::lista::sentenciaFaltante(QDateTime::currentDateTime(), cnn.kind(),
                                                     codigo, descripcion, db.gUsuario);
    // Only errors the connection gains during this statement count: its error generation is
    // compared with the one before.
    const long antes = cnn.errors().Generation();
    long afectados = 0;
    QString fallo;
    try {
        db.EjecutaConsultaSQL(sentencia, afectados);
        if (cnn.errors().Generation() != antes && cnn.errors().Count() > 0)
            fallo = cnn.errors().Item(0).Description;
    } catch (const std::exception& ex) {
        fallo = kx::comoErrorVB(ex).Description();
    }
    // Success says nothing; a failure is shown with its text passed through ado::maskPassword.
    if (fallo.isEmpty()) return;
    kx::operador().MsgBox(
        QStringLiteral("No se pudo informar el faltante de stock.\r\n") + ado::maskPassword(fallo),
        kx::mb::Critical | kx::mb::OK, QStringLiteral("Aviso al Operador"));
}

// ---------------------------------------------------------------- quantities

QString Lib_FrmCons3::valorColumna(int fila, int columna) const {
    // columna is 1-based, as IndiceColumna returns; a negative row or column 0 gives the empty
    // text.
    if (fila < 0 || columna < 1) return {};
    return ListView1->texto(fila, columna - 1);
}

void Lib_FrmCons3::seleccionaPrimera() {
    // The first row is at the top already: no scrolling, which would lay out every row.
    ListView1->setFilaActual(0);
}

void Lib_FrmCons3::pideCantidad() {
    const int fila = ListView1->filaSeleccionada();
    if (fila < 0) return;
    const int columna = IndiceColumna(kColumnaCantidad);
    // Without a quantity column the error is raised for the caller's handler, as for a missing
    // property.
    if (columna < 1)
        throw kx::ErrorVB(kErrValorPropiedad, QStringLiteral("Valor de propiedad no válido"));
    const std::optional<QString> respuesta =
        kx::operador().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                QStringLiteral("Carga de Datos"), valorColumna(fila, columna));
    // A cancelled box leaves the row as it was.
    if (!respuesta) return;
    // cantidadIngresada gives the text to show and, when it sets one, whether the row is ticked.
    const kx::lista::Cantidad c = kx::lista::cantidadIngresada(*respuesta, separadorDecimal());
    ListView1->modelo()->setTexto(fila, columna - 1, c.texto);
    if (c.marcada) ListView1->setMarcada(fila, *c.marcada);
}

void Lib_FrmCons3::cambiaCantidad(bool suma) {
    const int fila = ListView1->filaSeleccionada();
    if (fila < 0) return;
    const int columna = IndiceColumna(kColumnaCantidad);
    if (columna < 1)
        throw kx::ErrorVB(kErrValorPropiedad, QStringLiteral("Valor de propiedad no válido"));
    const QString actual = valorColumna(fila, columna);
    // The shown quantity is read with the same separator the window writes it with, one added or
    // taken away.
    const kx::lista::Cantidad c = suma ? kx::lista::sumaUno(actual, separadorDecimal())
                                       : kx::lista::restaUno(actual, separadorDecimal());
    ListView1->modelo()->setTexto(fila, columna - 1, c.texto);
    if (c.marcada) ListView1->setMarcada(fila, *c.marcada);
}

// ---------------------------------------------------------------- commands

void Lib_FrmCons3::CmdAceptar_Click() {
    // A search that found nothing left no row to take, not the row it was on before.
    if (sinFilaQueTomar()) {
        avisaSinCoincidencia(cajaSinCoincidencia_);
        return;
    }
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("CmdAceptar_Click"));
    if (CheckBoxes) {
        h.paso([&] {
            // Without a return field the first column's values are returned.
            if (CampoDevuelto.isEmpty() && ListView1->columnCount() > 0)
                CampoDevuelto = ListView1->titulo(0);
        });
        const int columna = IndiceColumna(CampoDevuelto);
        // Form_Load emptied Valores, so only this load's ticked rows are appended; the loop stops
        // when the handler says to.
        for (int fila = 0; fila < ListView1->cantidadFilas() && !h.debeSalir(); ++fila) {
            // A name that matches no column gives the empty value, never another row's.
            h.paso([&] {
                if (!ListView1->marcada(fila)) return;
                Valores.append(valorColumna(fila, columna));
                agregaCantidad(fila);
            });
        }
    } else if (const int fila = ListView1->filaSeleccionada(); fila >= 0) {
        QString valor;
        // Each field in CmpsDevueltos adds its value in order, and valor ends as the last of them
        // unless CampoDevuelto replaces it: with CmpsDevueltos {Codigo, Precio} and no
        // CampoDevuelto, ValorDevuelto is the Precio cell.
        if (CmpsDevueltos) {
            for (const QString& nombre : *CmpsDevueltos) {
                h.paso([&] {
                    valor = valorColumna(fila, IndiceColumna(nombre));
                    Valores.append(valor);
                });
            }
        }
        h.paso([&] {
            if (!kx::vb::Trim(CampoDevuelto).isEmpty())
                valor = valorColumna(fila, IndiceColumna(CampoDevuelto));
            ValorDevuelto = valor;
        });
        h.paso([&] { agregaCantidad(fila); });
    }
    // With no check boxes and no selected row the window still closes as accepted, having set
    // nothing.
    termina(Estado::Aceptada);
}

void Lib_FrmCons3::agregaCantidad(int fila) {
    // Quantities are kept only with UsaCantidades and a quantity column, one per row taken.
    if (!UsaCantidades) return;
    const int columna = IndiceColumna(kColumnaCantidad);
    if (columna < 1) return;
    // Read with the separator the window wrote it with.
    Cantidades.append(kx::lista::leeCantidad(valorColumna(fila, columna), separadorDecimal()));
}

void Lib_FrmCons3::CmdCancelar_Click() {
    // Cancel leaves the caller no value, no field list and no ticked rows.
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.clear();
    termina(Estado::Cancelada);
}

void Lib_FrmCons3::CmdNueva_Click() {
    auto h = kx::ManejoErrores::seguirSiempre();
    // Goes back to the first statement of the load, dropping every F5 filter, and reloads.
    h.paso([&] { SQL = sqlInicial_; });
    h.paso([&] { Form_Load(); });
    h.paso([&] { CmbSearch(0)->setFocus(); });
}

// Esc and the close button end here; a window still open is cancelled as Cancelar would do.
void Lib_FrmCons3::reject() {
    // Closing a window that was accepted or cancelled already changes nothing.
    if (estado_ == Estado::Aceptada || estado_ == Estado::Cancelada) return;
    CmdCancelar_Click();
}

// ---------------------------------------------------------------- events

void Lib_FrmCons3::keyPressEvent(QKeyEvent* evento) {
    // F12 is handled at the window level; every other key goes to QDialog, whose Escape ends in
    // reject.
    const int codigo = kx::lista::codigoTecla(*evento);
    if (Form_KeyDown(codigo, kx::lista::estadoShift(evento->modifiers()))) return;
    QDialog::keyPressEvent(evento);
}
