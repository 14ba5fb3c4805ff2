// The register window: layout, loading and unloading, modes, commands and keys.

#include "FrmMA_BienesUso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Ado.h"
#include "DB_Dll.h"
#include "FinPrograma.h"
#include "FormatoBienes.h"
#include "KXStuffContable.h"
#include "LBM_Common1.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "RegistrosBienDeUso.h"
#include "SalidaDeCampo.h"
#include "Twips.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

// Heights of the frames stacked on the asset tab, and of a field row (twips).
constexpr double kAltoCabecera = 1250;
constexpr double kAltoCompra = 1560;
constexpr double kAltoAdic = 1250;
constexpr double kAltoNovedades = 860;
constexpr double kAltoCalculo = 1500;
constexpr double kAltoFila = 285;
constexpr double kAnchoVentana = 11400;
constexpr double kArribaMarcos = 360;  // below the tab strip
// What the window holds besides the header, purchase, additional and sheet frames.
constexpr double kAltoResto = 1760;

FrmMA_BienesUso* instancia = nullptr;

using kx::reportaSiFalla;

}  // namespace

FrmMA_BienesUso& frmMA_BienesUso() {
    if (!instancia) instancia = new FrmMA_BienesUso;
    return *instancia;
}

void liberaFrmMA_BienesUso() {
    if (instancia) instancia->deleteLater();
    instancia = nullptr;
}

FrmMA_BienesUso::FrmMA_BienesUso(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Actualización de Bienes de Uso"));
    // Both arrays: Enter and F5 go no further than the field's KeyDown.
    using Bien = FrmMA_BienesUso;
    const auto manejadores = [this](void (Bien::*keyDown)(int, int&, int),
                                    void (Bien::*keyPress)(int, int&), void (Bien::*gotFocus)(int)) {
        return kx::PuenteEventos::Manejadores{
            .KeyDown =
                [this, keyDown](int Index, int& KeyCode, int Shift) {
                    const int tecla = KeyCode;
                    (this->*keyDown)(Index, KeyCode, Shift);
                    // A Tab the field's rule refused is spent: the focus stays.
                    return KeyCode == 13 || KeyCode == 116 || (tecla != 0 && KeyCode == 0);
                },
            .KeyPress = [this, keyPress](int Index, int& KeyAscii) { (this->*keyPress)(Index, KeyAscii); },
            .GotFocus = [this, gotFocus](int Index) { (this->*gotFocus)(Index); }};
    };
    auto buso = manejadores(&Bien::txtbuso_KeyDown, &Bien::txtbuso_KeyPress, &Bien::txtbuso_GotFocus);
    buso.MouseDown = [this](int Index, int Button, int Shift, float X, float Y) {
        if (Button != 2) return false;
        txtbuso_MouseDown(Index, Button, Shift, X, Y);
        return true;
    };
    puente_->arreglo(txtbuso, std::move(buso));
    puente_->arreglo(txtCalculo, manejadores(&Bien::txtCalculo_KeyDown, &Bien::txtCalculo_KeyPress,
                                             &Bien::txtCalculo_GotFocus));
    construye();
}

FrmMA_BienesUso::~FrmMA_BienesUso() {
    if (instancia == this) instancia = nullptr;
}

// ---------------------------------------------------------------- layout

void FrmMA_BienesUso::ubica(QWidget* w, double izq, double arriba, double ancho, double alto,
                            bool enVentana) {
    geo_[w] = Rect{izq, arriba, ancho, alto, enVentana};
    aplicaGeometria(w);
}

void FrmMA_BienesUso::aplicaGeometria(QWidget* w) {
    const Rect& r = geo_.at(w);
    QPoint origen;
    if (r.enVentana && w->parentWidget()) origen = w->parentWidget()->mapTo(this, QPoint(0, 0));
    w->setGeometry(kx::twips::aPixeles(r.Left, this) - origen.x(),
                   kx::twips::aPixeles(r.Top, this) - origen.y(),
                   kx::twips::aPixeles(r.Width, this), kx::twips::aPixeles(r.Height, this));
}

QWidget* FrmMA_BienesUso::nuevaPagina(const QString& titulo) {
    SSTab1->addTab(new QWidget, titulo);
    // The controls of a tab lie on a layer of the window's own below the tab strip, so
    // their twips are window coordinates whatever the tab control's inner layout.
    auto* capa = new QWidget(this);
    paginas_.push_back(capa);
    return capa;
}

void FrmMA_BienesUso::muestraPagina() {
    for (int i = 0; i < static_cast<int>(paginas_.size()); ++i)
        paginas_[i]->setVisible(i == SSTab1->currentIndex());
}

void FrmMA_BienesUso::aplicaGeometria() {
    SSTab1->setGeometry(0, 0, width(), height());
    const int tira = SSTab1->tabBar()->sizeHint().height();
    for (QWidget* capa : paginas_) capa->setGeometry(0, tira, width(), height() - tira);
    for (const auto& [w, r] : geo_)
        if (!r.enVentana) aplicaGeometria(const_cast<QWidget*>(w));
    // Controls placed in window coordinates need the tab pages where they are.
    for (const auto& [w, r] : geo_)
        if (r.enVentana) aplicaGeometria(const_cast<QWidget*>(w));
}

void FrmMA_BienesUso::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    aplicaGeometria();
}

void FrmMA_BienesUso::setHeight(double twips) {
    alto_ = twips;
    resize(kx::twips::aPixeles(ancho_, this), kx::twips::aPixeles(alto_, this));
    aplicaGeometria();
}

double FrmMA_BienesUso::Top(const QWidget* control) const { return geo_.at(control).Top; }

void FrmMA_BienesUso::setTop(QWidget* control, double twips) {
    geo_.at(control).Top = twips;
    aplicaGeometria(control);
}

double FrmMA_BienesUso::HeightDe(const QWidget* control) const {
    return geo_.at(control).Height;
}

QLabel* FrmMA_BienesUso::rotulo(QWidget* padre, const QString& texto, double izq, double arriba,
                                double ancho, double alto) {
    auto* l = new QLabel(texto, padre);
    ubica(l, izq, arriba, ancho, alto);
    return l;
}

QLineEdit* FrmMA_BienesUso::agregaCampo(kx::ArregloControles& arreglo, int index,
                                        QGroupBox* marco, const QString& dataField,
                                        const QString& tag, int largo, const QString& texto,
                                        double izqRotulo, double anchoRotulo, double izq,
                                        double arriba, double ancho) {
    auto* e = new QLineEdit(marco);
    arreglo.agregar(index, e, dataField, tag);
    if (largo > 0) e->setMaxLength(largo);
    e->setContextMenuPolicy(Qt::NoContextMenu);  // the right button opens the lookup
    puente_->observa(e);
    e->installEventFilter(this);  // leaving the field runs its rule
    connect(e, &QLineEdit::textEdited, this, [this, e] { cambiados_.insert(e); });
    ubica(e, izq, arriba, ancho, kAltoFila);
    // The caption knows its field, so a field hidden by the mode takes its caption along.
    if (!texto.isEmpty()) rotulo(marco, texto, izqRotulo, arriba, anchoRotulo)->setBuddy(e);
    return e;
}

void FrmMA_BienesUso::construye() {
    QFont letra = font();
    letra.setPointSizeF(8);
    setFont(letra);
    ancho_ = kAnchoVentana;
    alto_ = altoCompleto();
    SSTab1 = new QTabWidget(this);
    construyeLista();
    construyeBien();
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { muestraPagina(); });
    muestraPagina();
    resize(kx::twips::aPixeles(ancho_, this), kx::twips::aPixeles(alto_, this));
    aplicaGeometria();
}

void FrmMA_BienesUso::construyeLista() {
    QWidget* pagina = nuevaPagina(QStringLiteral("Tab 0"));
    FG_Bienes = new QTableWidget(1, 5, pagina);
    FG_Bienes->verticalHeader()->hide();
    FG_Bienes->horizontalHeader()->setHighlightSections(false);
    FG_Bienes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG_Bienes->setSelectionBehavior(QAbstractItemView::SelectRows);
    FG_Bienes->setSelectionMode(QAbstractItemView::SingleSelection);
    FG_Bienes->setTabKeyNavigation(false);  // Tab leaves the list
    ubica(FG_Bienes, 120, 480, 11100, 5000, true);
    formateaLista();
    CmdAlta = new QPushButton(QStringLiteral("Dar de &Alta un Nuevo Bien de Uso"), pagina);
    ubica(CmdAlta, 120, 5650, 3600, 400, true);
    CmdModificar = new QPushButton(QStringLiteral("&Modificar  uno existente"), pagina);
    ubica(CmdModificar, 3900, 5650, 2800, 400, true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), pagina);
    ubica(CmdCancelar, 9720, 5650, 1500, 400, true);
    LblAclaracion = new QLabel(
        QStringLiteral(
            "Para modificar uno de los Bienes de Uso Existentes, debe seleccionarlo de la lista."),
        pagina);
    ubica(LblAclaracion, 120, 6200, 11100, 300, true);

    connect(CmdAlta, &QPushButton::clicked, this,
            [this] { reportaSiFalla("CmdAlta_Click", [this] { CmdAlta_Click(); }); });
    connect(CmdModificar, &QPushButton::clicked, this,
            [this] { reportaSiFalla("CmdModificar_Click", [this] { CmdModificar_Click(); }); });
    connect(CmdCancelar, &QPushButton::clicked, this,
            [this] { reportaSiFalla("CmdCancelar_Click", [this] { CmdCancelar_Click(); }); });
    connect(FG_Bienes, &QTableWidget::cellDoubleClicked, this,
            [this] { reportaSiFalla("FG_Bienes_DblClick", [this] { FG_Bienes_DblClick(); }); });
}

void FrmMA_BienesUso::construyeBien() {
    QWidget* pagina = nuevaPagina(QStringLiteral("Tab 1"));
    FrmBienes = new QGroupBox(pagina);
    const double altoPila =
        kAltoCabecera + kAltoCompra + kAltoAdic + kAltoNovedades + kAltoCalculo;
    ubica(FrmBienes, 60, kArribaMarcos, kAnchoVentana - 120, altoPila, true);
    const double anchoMarco = kAnchoVentana - 180;
    double arriba = 0;
    auto marco = [&](const QString& titulo, double alto) {
        auto* g = new QGroupBox(titulo, FrmBienes);
        ubica(g, 30, arriba, anchoMarco, alto);
        arriba += alto;
        return g;
    };
    frmBusoCabecera = marco({}, kAltoCabecera);
    FrmBusoDatosCompra = marco({}, kAltoCompra);
    FrmBusoDatosAdic = marco({}, kAltoAdic);
    frmBusoNovedades = marco(QStringLiteral("Mejoras sobre el Bien de Uso"), kAltoNovedades);
    FrmCalculo =
        marco(QStringLiteral("Planilla de Cálculo: Depreciación Bienes de Uso"), kAltoCalculo);
    marcos_ = {frmBusoCabecera, FrmBusoDatosCompra, FrmBusoDatosAdic, frmBusoNovedades,
               FrmCalculo};
    // A caption sits on its frame's top line, as the suite's frames show it, not above
    // the frame as some platform styles draw it; the fields keep the window's style.
    QStyle* estiloMarcos = QStyleFactory::create(QStringLiteral("Windows"));
    if (estiloMarcos) estiloMarcos->setParent(this);
    for (QGroupBox* g : marcos_) {
        if (estiloMarcos) g->setStyle(estiloMarcos);
        g->installEventFilter(this);
    }

    // Header: two columns of three rows.
    QGroupBox* m = frmBusoCabecera;
    const double f0 = 240, f1 = 560, f2 = 880, f3 = 1200;
    agregaCampo(txtbuso, 2, m, "Cuenta_Contable", "ma_cuentas", 0, "Nº Cta. Bien de Uso", 120,
                2700, 2850, f0, 1800);
    agregaCampo(txtbuso, 0, m, "CODIGO", "ma_bienes", 0, "Nº Control Interno", 5000, 2500, 7550,
                f0, 1800);
    agregaCampo(txtbuso, 1, m, "Cuenta_Ejercicio", "ma_cuentas", 0,
                "Nº Cta. Depreciación Ejercicio", 120, 2700, 2850, f1, 1800);
    agregaCampo(txtbuso, 23, m, "serie", {}, 20, "Identificación", 5000, 2500, 7550, f1, 1800);
    agregaCampo(txtbuso, 3, m, "Cuenta_Acumulada", "ma_cuentas", 0,
                "Nº Cta. Depreciación Acumulada", 120, 2700, 2850, f2, 1800);
    agregaCampo(txtbuso, 26, m, "UNEGOCIO", "V_TA_UNIDADNEGOCIO", 4, "Unidad de Negocio", 5000,
                2500, 7550, f2, 700);

    // Purchase data: three columns; the unlabelled fields on a row of their own.
    m = FrmBusoDatosCompra;
    agregaCampo(txtbuso, 4, m, "Fecha_Compra", "fecha", 10, "Fecha de Compra/ Revaluación", 120,
                3150, 3300, f0, 1300);
    agregaCampo(txtbuso, 5, m, "Costo", {}, 0, "Costo", 4800, 1500, 6350, f0, 1500);
    QLineEdit* residual =
        agregaCampo(txtbuso, 6, m, "Valor_Residual", {}, 0, {}, 0, 0, 9500, f0, 1500);
    LBLvALORrESIDUAL = rotulo(m, QStringLiteral("Valor Residual"), 8050, f0, 1400);
    LBLvALORrESIDUAL->setBuddy(residual);
    agregaCampo(txtbuso, 21, m, "Periodo", {}, 0, "Ejercicio de Compra/ Revaluación Nº", 120,
                3150, 3300, f1, 800);
    agregaCampo(txtbuso, 7, m, "Fecha_revaluAcion", "fecha", 10, {}, 0, 0, 3300, f2, 1300);
    agregaCampo(txtbuso, 8, m, "importe", {}, 0, {}, 0, 0, 6350, f2, 1500);
    agregaCampo(txtbuso, 25, m, "Periodo_revaluacion", {}, 0, {}, 0, 0, 9500, f2, 800);
    agregaCampo(txtbuso, 9, m, "vida_util", {}, 0, "Vida Util ", 120, 3150, 3300, f3, 500);
    rotulo(m, QStringLiteral("(en Años)"), 3850, f3, 900);
    agregaCampo(txtbuso, 10, m, "porcentaje", {}, 0, "% Depreciación", 4800, 1500, 6350, f3, 900);
    // The recovery value follows the life it depends on (a life of 0 closes it).
    agregaCampo(txtbuso, 22, m, "Valor_Recupero", {}, 0, "Valor de Recupero", 7500, 1950, 9500,
                f3, 1500);

    // Additional data.
    m = FrmBusoDatosAdic;
    agregaCampo(txtbuso, 11, m, "ubicacion", {}, 250, "Ubicación ", 120, 1300, 1450, f0, 4000);
    agregaCampo(txtbuso, 12, m, "afecta", {}, 250, "Afectado a", 5600, 1100, 6750, f0, 4200);
    agregaCampo(txtbuso, 13, m, "descripcion", {}, 250, "Descripción ", 120, 1300, 1450, f1,
                9500);
    agregaCampo(txtbuso, 14, m, "fecha_baja", "fecha", 10, "Fecha de Baja", 120, 1300, 1450, f2,
                1300);
    agregaCampo(txtbuso, 15, m, "motivo", {}, 250, "Motivo", 3000, 800, 3850, f2, 7100);

    // Improvement: two rows on the left, the two-line description on the right.
    m = frmBusoNovedades;
    const double n0 = 210, n1 = 500;
    agregaCampo(txtbuso, 16, m, "Novedad_iD", "ma_bienes_novedades", 0, "Nº Id. Mejoras", 120,
                1200, 1350, n0, 700);
    agregaCampo(txtbuso, 17, m, "Novedad_Fecha", "fecha", 10, "Fecha", 2150, 550, 2700, n0, 1200);
    agregaCampo(txtbuso, 18, m, "Novedad_Importe", {}, 0, "Importe", 4000, 700, 4700, n0, 1400);
    QLineEdit* detalle = agregaCampo(txtbuso, 19, m, "Novedad_Detalle", {}, 250, "Descripción",
                                     6300, 1000, 7300, n0, 3700);
    geo_.at(detalle).Height = 360;
    aplicaGeometria(detalle);
    agregaCampo(txtbuso, 20, m, "Novedad_Vida_Util", {}, 0, "Vida Util ", 120, 1200, 1350, n1,
                500);
    rotulo(m, QStringLiteral("(en Años)"), 1900, n1, 900);
    agregaCampo(txtbuso, 24, m, "Novedad_porcentaje", {}, 0, "% Depreciación", 3000, 1450, 4450,
                n1, 900);
    LblMensajeNovedad = rotulo(m,
                               QStringLiteral("Este cuadro sólo se habilitará cuando se esté "
                                              "cargando una modificación a un Bien de Uso."),
                               6300, n0 + 365, 4700, kAltoNovedades - n0 - 370);

    // Opening depreciation sheet, with its note on the right.
    m = FrmCalculo;
    const double c0 = 240, c1 = 540, c2 = 840, c3 = 1140;
    agregaCampo(txtCalculo, 0, m, "PERIODO_CALCULO", {}, 0, "Cantidad de Meses ", 120, 2200, 2350,
                c0, 500);
    lblDescPeriodo = rotulo(m, QStringLiteral("..."), 2900, c0, 800);
    agregaCampo(txtCalculo, 2, m, "COEFICIENTE", {}, 0, "Coeficiente", 3800, 2000, 5800, c0, 1300);
    agregaCampo(txtCalculo, 1, m, "COSTO_INICIO", {}, 0, "Costo Incio Ejercicio:", 120, 2200, 2350,
                c1, 1300);
    agregaCampo(txtCalculo, 5, m, "FECHA_CIERRE", "FECHA", 10, "Fecha Cierre (Ult.Ejerc)", 3800,
                2000, 5800, c1, 1300);
    agregaCampo(txtCalculo, 3, m, "DEP_EJERCICIO", {}, 0, "Depreciación Ejercicio:", 120, 2200,
                2350, c2, 1300);
    agregaCampo(txtCalculo, 4, m, "dep_acumulada", {}, 0, "Depreciación Acumulada:", 120, 2200,
                2350, c3, 1300);
    // The typed amounts show as read when left; the rates, lives and coefficient take
    // the users' separator from the keypad.
    for (const char* c : {"Costo", "Valor_Recupero", "importe", "Novedad_Importe"})
        controlesKor().CampoImporte(*campo(QString::fromLatin1(c)),
                                    QString::fromLatin1(kx::bienes::kFormatoImporte));
    for (const char* c : {"COSTO_INICIO", "DEP_EJERCICIO", "dep_acumulada"})
        controlesKor().CampoImporte(*campoCalculo(QString::fromLatin1(c)),
                                    QString::fromLatin1(kx::bienes::kFormatoImporte));
    for (const char* c : {"vida_util", "porcentaje", "Novedad_Vida_Util", "Novedad_porcentaje"})
        controlesKor().CampoNumero(*campo(QString::fromLatin1(c)));
    controlesKor().CampoNumero(*campoCalculo(QStringLiteral("COEFICIENTE")));
    LblMensajeDepreciable = rotulo(
        m,
        QStringLiteral("Este cuadro sólo se habilitará cuando el ejercicio de compra sea menor al "
                       "ejercicio activo, y el Bien de Uso sea un bien depreciable, es decir: la "
                       "vida útil es mayor a cero (0)"),
        7200, c0, 3700, 1100);
    for (QLabel* nota : {LblMensajeNovedad, LblMensajeDepreciable}) {
        nota->setWordWrap(true);
        nota->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont f = nota->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        nota->setFont(f);
    }

    // The buttons below the frames, left to right, clear of the lowest one.
    const double arribaBotones = kArribaMarcos + altoPila + 140;
    CmdBusoAceptar = new QPushButton(QStringLiteral("&Aceptar"), pagina);
    ubica(CmdBusoAceptar, 2000, arribaBotones, 1500, 360, true);
    CmdConsulta = new QPushButton(QStringLiteral("[F5] C&onsultar"), pagina);
    ubica(CmdConsulta, 4950, arribaBotones, 1500, 360, true);
    CmdBusoCancelar = new QPushButton(QStringLiteral("&Cancelar"), pagina);
    ubica(CmdBusoCancelar, 7900, arribaBotones, 1500, 360, true);
    for (QPushButton* b : {CmdBusoAceptar, CmdConsulta, CmdBusoCancelar, CmdAlta, CmdModificar,
                           CmdCancelar})
        b->setAutoDefault(false);  // Enter belongs to the fields

    connect(CmdBusoAceptar, &QPushButton::clicked, this,
            [this] { reportaSiFalla("CmdBusoAceptar_Click", [this] { CmdBusoAceptar_Click(); }); });
    connect(CmdConsulta, &QPushButton::clicked, this,
            [this] { reportaSiFalla("CmdConsulta_Click", [this] { CmdConsulta_Click(); }); });
    connect(CmdBusoCancelar, &QPushButton::clicked, this,
            [this] { reportaSiFalla("CmdBusoCancelar_Click", [this] { CmdBusoCancelar_Click(); }); });

    // Focus order of both arrays as they are laid out: frame by frame, row by row, left
    // to right.
    static const int ordenBuso[] = {2, 0, 1, 23, 3, 26, 4, 5, 6, 21, 7, 8, 25, 9, 10,
                                    22, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24};
    static const int ordenCalculo[] = {0, 2, 1, 5, 3, 4};
    for (int i : ordenBuso) ordenCampos_.push_back(txtbuso[i]);
    for (int i : ordenCalculo) ordenCampos_.push_back(txtCalculo[i]);
    for (size_t i = 1; i < ordenCampos_.size(); ++i)
        QWidget::setTabOrder(ordenCampos_[i - 1], ordenCampos_[i]);
    // A new asset's recovery value opens and closes with the life as it is typed, as the
    // life's rule will leave it, so a click reaches it straight from the life.
    connect(campo(QStringLiteral("vida_util")), &QLineEdit::textEdited, this,
            [this](const QString& texto) {
                if (!EsAlta) return;
                campo(QStringLiteral("Valor_Recupero"))
                    ->setEnabled(kx::bienes::esNumeroNoNulo(texto));
            });
}

bool FrmMA_BienesUso::seValida(const QLineEdit* e) const {
    if (!e->isVisibleTo(this)) return false;
    // The code is never typed (locked, or disabled in journal entry), and its rule
    // checks nothing: it settles from the code whether the asset is new or existing.
    if (kx::DataField(e).compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0) return true;
    // An improvement is its amount, typed here or brought from the journal line: one that
    // came empty still makes no improvement.
    if (EsModificacion &&
        kx::DataField(e).compare(QLatin1String("Novedad_Importe"), Qt::CaseInsensitive) == 0)
        return true;
    return e->isEnabledTo(this);
}

void FrmMA_BienesUso::enfocaPrimerCampo() {
    for (QLineEdit* e : ordenCampos_)
        if (e->isEnabledTo(this) && e->isVisibleTo(this)) return controlesKor().DaFoco(*e);
}

double FrmMA_BienesUso::altoCompleto() const {
    if (!FrmCalculo) return kAltoAdic + kAltoCabecera + kAltoCompra + kAltoCalculo + kAltoResto;
    return std::round(HeightDe(FrmBusoDatosAdic) +
                      std::trunc(HeightDe(frmBusoCabecera) + HeightDe(FrmBusoDatosCompra)) +
                      HeightDe(FrmCalculo)) +
           kAltoResto;
}

void FrmMA_BienesUso::acorta(double alto, std::initializer_list<QPushButton*> botones) {
    setHeight(alto);
    for (QPushButton* b : botones) setTop(b, Height() - 500);
}

QLineEdit* FrmMA_BienesUso::campo(const QString& dataField) const {
    return txtbuso[controlesKor().IndiceCampo(dataField, txtbuso)];
}

QLineEdit* FrmMA_BienesUso::campoCalculo(const QString& dataField) const {
    return txtCalculo[controlesKor().IndiceCampo(dataField, txtCalculo)];
}

QLabel* FrmMA_BienesUso::etiquetaDe(const QLineEdit* e) {
    // The caption lies in the field's frame and knows its field.
    for (QLabel* l : e->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == e) return l;
    return nullptr;
}

QString FrmMA_BienesUso::rotuloDe(const QLineEdit* e) {
    const QLabel* l = etiquetaDe(e);
    QString texto = l ? kx::vb::Trim(l->text()) : QString();
    while (texto.endsWith(u':')) texto.chop(1);
    return kx::vb::Trim(texto);
}

Lbc_Asiento& FrmMA_BienesUso::Asiento() {
    if (!asiento_) asiento_ = std::make_unique<Lbc_Asiento>();
    return *asiento_;
}

QString FrmMA_BienesUso::lado() const {
    gBienDeUsoMov.DebeHaber = kx::vb::Trim(gBienDeUsoMov.DebeHaber.texto());
    return kx::vb::Trim(gBienDeUsoMov.DebeHaber.texto());
}

// ---------------------------------------------------------------- life

void FrmMA_BienesUso::Form_Load() {
    if (estado_ == Estado::Cargada) return;
    estado_ = Estado::Cargada;
    pAceptado = false;
    if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        move(r.left() + r.width() / 2 - width() / 2, r.top() + r.height() / 2 - height() / 2);
    }
    if (!KXStuffContable::InicioPrograma()) {
        // Without a connection (or a finished start-up) there is nothing to work on.
        kx::terminaPrograma(1);
        return;
    }
    TablaBienes = QStringLiteral("MA_BIENES");
    AbrirRecordset(TablaBienes);
    EsCargaInicial = !pDesdeAsientos;
    setWindowTitle(kx::vb::Trim(windowTitle()) +
                   (EsCargaInicial ? QStringLiteral(" - Carga Inicial de Datos")
                                   : QStringLiteral(" - Kardex -")));
    KXStuffContable::ConfiguraFormulario(*this);
    Configura_Modo(EsCargaInicial);
    Inicializa();
}

void FrmMA_BienesUso::AbrirRecordset(const QString& Tabla) {
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo(QStringLiteral("AbrirRecordset"));
    h.paso([&] {
        if (!rsBienes) rsBienes = std::make_unique<ado::Recordset>();
    });
    h.paso([&] {
        QString sentencia = Tabla;
        gDB().AbrirRecordset(sentencia, *rsBienes, &gDB().gCnn(), ado::adOpenDynamic,
                             ado::adLockOptimistic, -1, true);
    });
}

void FrmMA_BienesUso::Form_Unload(int& /*Cancel*/) {
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo(QStringLiteral("Unload"));
    if (!h.paso([&] { hide(); })) return;
    if (pDesdeAsientos) return;  // the journal-entry program takes over
    if (!h.paso([&] {
            if (instancia == this) liberaFrmMA_BienesUso();
        }))
        return;
    h.paso([&] { kx::terminaPrograma(0); });
}

void FrmMA_BienesUso::Descargar() {
    if (estado_ != Estado::Cargada) return;
    int cancel = 0;
    Form_Unload(cancel);
    estado_ = Estado::Descargada;
    if (rsBienes && rsBienes->State() != ado::adStateClosed) gDB().CierraRecordset(*rsBienes);
}

int FrmMA_BienesUso::Mostrar() {
    if (estado_ == Estado::SinCargar) Form_Load();
    if (estado_ != Estado::Cargada) return QDialog::Rejected;
    return kx::operador().MostrarModal(*this);
}

void FrmMA_BienesUso::closeEvent(QCloseEvent* evento) {
    // Closing the window unloads it; the unload handler decides what follows.
    evento->accept();
    reportaSiFalla("Form_Unload", [this] { Descargar(); });
}

void FrmMA_BienesUso::reject() {
    // Esc presses the Cancelar of the tab shown: on the asset tab it asks before
    // leaving typed data (initial load) or goes back to the list (journal entry).
    if (estado_ != Estado::Cargada) return;
    if (SSTab1->currentIndex() == 1)
        reportaSiFalla("CmdBusoCancelar_Click", [this] { CmdBusoCancelar_Click(); });
    else
        reportaSiFalla("CmdCancelar_Click", [this] { CmdCancelar_Click(); });
}

// ---------------------------------------------------------------- modes

void FrmMA_BienesUso::Configura_Modo(bool& Modo) {
    if (Modo) {
        FrmCalculo->setVisible(true);
        SSTab1->setCurrentIndex(1);
        Datos_CargaInicial();
        frmBusoNovedades->setEnabled(true);
        return;
    }
    if (!gBienDeUsoCargado) {
        if (!CargaFlexGrid()) {
            SSTab1->setTabEnabled(1, true);
            SSTab1->setTabEnabled(0, false);
            SSTab1->setCurrentIndex(1);
            Habilita_BienDeUso(true);
            Muestra_DatosBien(true);
        } else {
            SSTab1->setTabEnabled(0, true);
            SSTab1->setTabEnabled(1, false);
            SSTab1->setCurrentIndex(0);
            // The arrows move the row "Modificar" opens from the start.
            controlesKor().DaFoco(*FG_Bienes);
        }
    } else {
        CargaFlexGrid();  // the grid is filled for a return to the list
        SSTab1->setTabEnabled(1, true);
        SSTab1->setTabEnabled(0, false);
        SSTab1->setCurrentIndex(1);
        const double n = kx::vb::Val(gNovedadBienDeUso.NOVEDAD_ID.texto());
        if (n <= 0) {
            kx::bienes::muestraTexto(*campo(QStringLiteral("CODIGO")), gBienDeUso.CODIGO.texto());
            AsignarDatosBien();
            Habilita_BienDeUso(true);
        } else {
            EsAlta = false;
            EsModificacion = true;
            Habilita_BienDeUso(false);
            Muestra_DatosBien(false);
            kx::bienes::muestraTexto(*campo(QStringLiteral("CODIGO")), gBienDeUso.CODIGO.texto());
            AsignarDatosBien();
            acorta(Height() - HeightDe(FrmCalculo) + 50, {CmdBusoAceptar, CmdBusoCancelar});
        }
        Muestra_DatosBien(n == 0);
        Habilita_SegunDebeHaber(lado(), n == 0, false, n > 0);
    }
    FrmCalculo->setVisible(false);
    Habilita_SegunDebeHaber(lado(), false, false, false);
}

void FrmMA_BienesUso::Inicializa() {
    EsAlta = false;
    EsBaja = false;
    EsModificacion = false;
    ValidandoTodo = false;
    cambiados_.clear();
    habilitaMarcos(true);
    QLineEdit* codigo = campo(QStringLiteral("CODIGO"));
    codigo->setEnabled(EsCargaInicial);
    codigo->setReadOnly(true);
    if (!EsCargaInicial) return;
    for (int i : txtCalculo.indices()) txtCalculo[i]->clear();
    QList<int> indices = txtbuso.indices();
    std::sort(indices.begin(), indices.end());
    for (int i : indices) txtbuso[i]->clear();
    campo(QStringLiteral("Valor_Recupero"))->setText(kx::bienes::ceroMoneda());
    QLineEdit* costo = campo(QStringLiteral("Costo"));
    costo->setText(kx::bienes::ceroMoneda());
    costo->setEnabled(true);
    campo(QStringLiteral("importe"))->setText(kx::bienes::ceroMoneda());
    campoCalculo(QStringLiteral("COSTO_INICIO"))->setText(kx::bienes::ceroMoneda());
    campoCalculo(QStringLiteral("DEP_EJERCICIO"))->setText(kx::bienes::ceroMoneda());
    campoCalculo(QStringLiteral("dep_acumulada"))->setText(kx::bienes::ceroMoneda());
    campoCalculo(QStringLiteral("COEFICIENTE"))->setText(QStringLiteral("1"));
    FrmCalculo->setVisible(false);
}

bool FrmMA_BienesUso::Valida_Campos() {
    // ValidandoTodo holds only while the fields are validated together: left set, a
    // later Enter on an existing code would no longer load the asset.
    ValidandoTodo = true;
    HayError = false;
    auto valida = [this](const kx::ArregloControles& arreglo) {
        QList<int> indices = arreglo.indices();
        std::sort(indices.begin(), indices.end());
        for (int i : indices) {
            QLineEdit* e = arreglo[i];
            // A field the user cannot see or change (the business unit in journal-entry
            // mode, an asset's stored data under an improvement) cannot be corrected,
            // so it is never what makes an acceptance fail.
            if (!seValida(e)) continue;
            Campo_Valida(e, i);
            if (HayError) return;
        }
    };
    if (!EsAlta && !campo(QStringLiteral("fecha_baja"))->text().isEmpty()) {
        // A disposal is its date and its reason.
        for (int i : {14, 15}) {
            if (!seValida(txtbuso[i])) continue;
            Campo_Valida(txtbuso[i], i);
            if (HayError) break;
        }
    } else {
        // The asset fields first: they decide whether the opening sheet applies (for
        // an improvement, from its date and life), and a sheet shown is part of the
        // asset or improvement.
        valida(txtbuso);
        if (!HayError && !FrmCalculo->isHidden()) valida(txtCalculo);
    }
    ValidandoTodo = false;
    return !HayError;
}

// ---------------------------------------------------------------- commands

void FrmMA_BienesUso::CmdAlta_Click() {
    gBienDeUso.CODIGO = Asiento().UltimoIDBienDeUso();
    cambiados_.clear();
    SSTab1->setTabEnabled(1, true);
    SSTab1->setTabEnabled(0, false);
    SSTab1->setCurrentIndex(1);
    EsAlta = true;
    EsModificacion = false;
    Habilita_BienDeUso(true);
    Muestra_DatosBien(true);
    campo(QStringLiteral("serie"))->setFocus();
    Habilita_SegunDebeHaber(lado(), true, false, false);
}

void FrmMA_BienesUso::CmdModificar_Click() {
    const int fila = FG_Bienes->currentRow() < 0 ? 0 : FG_Bienes->currentRow();
    const QTableWidgetItem* celda = FG_Bienes->item(fila, 1);
    const double codigo = kx::vb::Val(celda ? celda->text() : QString());
    if (codigo == 0) {
        kx::operador().MsgBox(QStringLiteral("Debe seleccionar el Bien de Uso a Modificar"),
                              kx::mb::Exclamation | kx::mb::OK, QStringLiteral("Error de Carga!"));
    } else {
        EsModificacion = true;
        EsAlta = false;
        cambiados_.clear();
        SSTab1->setTabEnabled(1, true);
        SSTab1->setTabEnabled(0, false);
        SSTab1->setCurrentIndex(1);
        Habilita_BienDeUso(false);
        QLineEdit* campoCodigo = campo(QStringLiteral("CODIGO"));
        const QString texto = kx::vb::Trim(QString::number(codigo, 'g', 15));
        campoCodigo->setText(texto);
        gBienDeUso.CODIGO = campoCodigo->text();
        Muestra_DatosBien(false);
        campoCodigo->setText(texto);
        AsignarDatosBien();
        acorta(Height() - HeightDe(FrmCalculo) + 50,
               {CmdBusoAceptar, CmdBusoCancelar, CmdConsulta});
    }
    Habilita_SegunDebeHaber(lado(), false, false, true);
    // What is typed goes to the asset opened: its first field the side leaves open (the
    // improvement's description, or the disposal's reason).
    if (codigo != 0) enfocaPrimerCampo();
}

void FrmMA_BienesUso::FG_Bienes_DblClick() { CmdModificar_Click(); }

void FrmMA_BienesUso::CmdCancelar_Click() {
    int cancel = 0;
    Form_Unload(cancel);
}

void FrmMA_BienesUso::CmdBusoCancelar_Click() {
    if (EsCargaInicial) {
        if (HayDatos && !kx::abandonaCarga(QStringLiteral("Atención!!!"))) return;
        int cancel = 0;
        Form_Unload(cancel);
        return;
    }
    SSTab1->setTabEnabled(0, true);
    SSTab1->setTabEnabled(1, false);
    SSTab1->setCurrentIndex(0);
    controlesKor().DaFoco(*FG_Bienes);
    setHeight(altoCompleto());
}

void FrmMA_BienesUso::CmdConsulta_Click() { Consulta_Campo(); }

// ---------------------------------------------------------------- keys and focus

void FrmMA_BienesUso::txtbuso_GotFocus(int Index) {
    IndiceBuso = Index;
    IndiceCalculo = -2;
    QLineEdit* e = txtbuso[Index];
    CmdConsulta->setEnabled(!kx::vb::Trim(kx::Tag(e)).isEmpty());
    if (kx::DataField(e).compare(QLatin1String("Novedad_Detalle"), Qt::CaseInsensitive) != 0)
        controlesKor().MarcaTexto(*e, QStringLiteral("True"));
}

void FrmMA_BienesUso::txtCalculo_GotFocus(int Index) {
    IndiceBuso = -2;
    IndiceCalculo = Index;
    controlesKor().MarcaTexto(*txtCalculo[Index], QStringLiteral("True"));
}

void FrmMA_BienesUso::txtbuso_KeyDown(int Index, int& KeyCode, int /*Shift*/) {
    if (KeyCode == 116) Consulta_Campo();
    teclaDeSalida(txtbuso[Index], KeyCode);
}

void FrmMA_BienesUso::txtCalculo_KeyDown(int Index, int& KeyCode, int /*Shift*/) {
    teclaDeSalida(txtCalculo[Index], KeyCode);
}

void FrmMA_BienesUso::teclaDeSalida(QLineEdit* e, int& KeyCode) {
    if (controlesKor().EsTeclaAvance(KeyCode)) {
        validaCampo(e);
        if (!HayError) controlesKor().AvanzaFoco(KeyCode, e);
    } else if (KeyCode == 9) {
        // Tab (or Shift+Tab) leaves the field once its rule passed on what was typed, to
        // the next field as the rule left them; a field the rule closed has lost the
        // focus already. A refusal keeps the focus, as after Enter.
        const bool cambiado = cambiados_.contains(e);
        if (!validaAlDejar(e) || (cambiado && !e->isEnabledTo(this))) KeyCode = 0;
    }
}

void FrmMA_BienesUso::validaCampo(QLineEdit* e) {
    // The rule may move the focus (a field it disables gives it up): that is no leaving.
    const bool antes = enRegla_;
    enRegla_ = true;
    Campo_Valida(e, e->property("Index").toInt());
    enRegla_ = antes;
    if (!HayError) cambiados_.remove(e);
}

bool FrmMA_BienesUso::validaAlDejar(QLineEdit* e) {
    if (!cambiados_.contains(e) || enRegla_ || ValidandoTodo) return true;
    validaCampo(e);
    return !HayError;
}

void FrmMA_BienesUso::dejaCampo(QLineEdit* e, const QFocusEvent& salida) {
    if (estado_ != Estado::Cargada) return;
    // The account's rule turns the window to a new asset and its frames give the focus
    // away as they reopen: the user's click still decides where it lands.
    kx::alDejarElCampo(salida, *this,
                       [&] { return QApplication::focusWidget() == e || validaAlDejar(e); });
}

void FrmMA_BienesUso::txtbuso_KeyPress(int Index, int& KeyAscii) {
    controlesKor().FiltraTecla(*txtbuso[Index], KeyAscii);
    KeyAscii = LBM_Common1::ConvierteMayuscula(static_cast<quint16>(KeyAscii));
}

void FrmMA_BienesUso::txtCalculo_KeyPress(int Index, int& KeyAscii) {
    KeyAscii = LBM_Common1::ConvierteMayuscula(static_cast<quint16>(KeyAscii));
    controlesKor().FiltraTecla(*txtCalculo[Index], KeyAscii);
}

void FrmMA_BienesUso::txtbuso_MouseDown(int /*Index*/, int Button, int, float, float) {
    if (Button == 2) Consulta_Campo();
}

void FrmMA_BienesUso::apilaMarcos() {
    // A hidden frame leaves no band between the others: those below it move up, and
    // the room it leaves stays at the bottom, above the buttons. The box around them
    // ends with the lowest, so its sides never run down beside the buttons.
    double arriba = 0;
    for (QGroupBox* g : marcos_) {
        if (g->isHidden()) continue;
        geo_.at(g).Top = arriba;
        aplicaGeometria(g);
        arriba += geo_.at(g).Height;
    }
    geo_.at(FrmBienes).Height = arriba;
    aplicaGeometria(FrmBienes);
}

bool FrmMA_BienesUso::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut)
        if (auto* e = qobject_cast<QLineEdit*>(objeto))
            dejaCampo(e, *static_cast<QFocusEvent*>(evento));
    if ((evento->type() == QEvent::ShowToParent || evento->type() == QEvent::HideToParent) &&
        std::find(marcos_.begin(), marcos_.end(), objeto) != marcos_.end())
        apilaMarcos();
    return QDialog::eventFilter(objeto, evento);
}
