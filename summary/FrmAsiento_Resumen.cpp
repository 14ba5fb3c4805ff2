#include "FrmAsiento_Resumen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "PuenteEventos.h"
#include "BarraEstado.h"
#include "DB_Dll.h"
#include "GrillaFlex.h"
#include "KXStuffContable.h"
#include "LBM_Common1.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "UtilKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using kx::vb::Trim;

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");
const QColor kCian(0x00, 0xFF, 0xFF);
const QColor kBlanco(0xFF, 0xFF, 0xFF);
const QColor kAmarilloClaro(0xFF, 0xFF, 0xC0);

void fondo(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

bool es(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Twips of the form design at 15 to a pixel.
int px(int twips) { return twips / 15; }

}  // namespace

FrmAsiento_Resumen::FrmAsiento_Resumen(QWidget* parent) : QWidget(parent) {
    terminaPrograma = [] { QCoreApplication::quit(); };
    LineasResumen.resize(1);
    construye();
}

FrmAsiento_Resumen::~FrmAsiento_Resumen() = default;

Lbc_Asiento& FrmAsiento_Resumen::ReglasAsiento() {
    if (!reglas_) reglas_ = std::make_unique<Lbc_Asiento>();
    return *reglas_;
}

QLineEdit* FrmAsiento_Resumen::campo(const QString& dataField) const {
    // Asked many times a day by an automatic run: the search reads every field's binding.
    QLineEdit*& c = campos_[dataField];
    if (!c) c = txtFields[controlesKor().IndiceCampo(dataField, txtFields)];
    return c;
}

// ---------------------------------------------------------------- layout

void FrmAsiento_Resumen::construye() {
    setObjectName(QStringLiteral("FrmAsiento_Resumen"));
    auto* raiz = new QVBoxLayout(this);

    UtilKor1 = new UtilKor(this);
    UtilKor1->setObjectName(QStringLiteral("UtilKor1"));
    raiz->addWidget(UtilKor1);

    auto* medio = new QHBoxLayout();
    raiz->addLayout(medio);

    FrmCabecera = new QGroupBox(this);
    FrmCabecera->setObjectName(QStringLiteral("FrmCabecera"));
    auto* cab = new QGridLayout(FrmCabecera);
    medio->addWidget(FrmCabecera, 1);

    struct Diseno {
        int index;
        const char* dataField;
        const char* etiqueta;
        const char* tag;
        int maxLength;  // 0: none
        int fila, columna;
    };
    const Diseno disenos[] = {
        {6, "PERIODO", "Periodo (mm/aaaa)", "MV_EJERCICIOS", 7, 0, 0},
        {0, "FECHA_DESDE", "Fecha Desde:", "FECHA", 10, 1, 0},
        {1, "FECHA_Hasta", "Fecha Hasta:", "FECHA", 10, 1, 2},
        {2, "SUBDIARIO", "Resumen:", "MA_SUBDIARIOS", 50, 2, 0},
        {3, "ID", "Número:", "MV_CONTROL_AS_RES", 50, 3, 0},
        {4, "RESPONSABLE", "Responsable:", "", 200, 4, 0},
        {5, "CABIMPORTE", "Importe:", "", 0, 3, 2},
    };
    // Widgets are created in tab order, so the focus chain follows the design.
    for (const Diseno& d : disenos) {
        auto* etiqueta = new QLabel(QString::fromUtf8(d.etiqueta), FrmCabecera);
        auto* e = new QLineEdit(FrmCabecera);
        e->setObjectName(QStringLiteral("txtFields_%1").arg(d.index));
        etiqueta->setBuddy(e);
        if (d.maxLength > 0) e->setMaxLength(d.maxLength);
        e->setContextMenuPolicy(Qt::NoContextMenu);
        txtFields.agregar(d.index, e, QString::fromLatin1(d.dataField), QString::fromLatin1(d.tag));
        cab->addWidget(etiqueta, d.fila, d.columna);
        cab->addWidget(e, d.fila, d.columna + 1);
    }
    // The mask writes the month's "/" itself: a second one typed by habit is dropped.
    txtFields[6]->setProperty("Filtro", QStringLiteral("periodo"));
    txtFields[0]->setAlignment(Qt::AlignRight);
    txtFields[0]->setEnabled(false);
    txtFields[1]->setEnabled(false);
    txtFields[3]->setReadOnly(true);
    txtFields[4]->setToolTip(QStringLiteral("Responsable del Asiento Resumen"));
    txtFields[5]->setEnabled(false);
    txtFields[5]->setAlignment(Qt::AlignRight);
    fondo(txtFields[5], kAmarilloClaro);
    cab->removeWidget(txtFields[4]);
    cab->addWidget(txtFields[4], 4, 1, 1, 3);
    lblDescModelo = new QLabel(QStringLiteral("..."), FrmCabecera);
    QFont chica = lblDescModelo->font();
    chica.setPointSizeF(chica.pointSizeF() * 0.85);
    lblDescModelo->setFont(chica);
    cab->addWidget(lblDescModelo, 2, 2, 1, 2);
    cab->setRowStretch(5, 1);
    for (int i : {0, 1, 2, 3}) QWidget::setTabOrder(txtFields[i], txtFields[i + 1]);
    QWidget::setTabOrder(txtFields[6], txtFields[0]);
    QWidget::setTabOrder(txtFields[4], txtFields[5]);

    // Commands and the mode frames beside the header.
    auto* lado = new QVBoxLayout();
    medio->addLayout(lado);
    CmdGenerar = new QPushButton(QStringLiteral("&Ver Asiento Resumen"), this);
    lado->addWidget(CmdGenerar);

    FrmDiario = new QGroupBox(this);
    FrmDiario->setObjectName(QStringLiteral("FrmDiario"));
    auto* diario = new QGridLayout(FrmDiario);
    diario->addWidget(new QLabel(QStringLiteral("Asiento Resumen Diario"), FrmDiario), 0, 0, 1, 3);
    cmdAnterior = new QPushButton(QStringLiteral("<"), FrmDiario);
    cmdAnterior->setToolTip(QStringLiteral("Día Anterior"));
    lblDia = new QLabel(QStringLiteral("20/12/2006"), FrmDiario);
    lblDia->setAlignment(Qt::AlignCenter);
    cmdSiguiente = new QPushButton(QStringLiteral(">"), FrmDiario);
    cmdSiguiente->setToolTip(QStringLiteral("Día Siguiente"));
    cmdAutomatico = new QPushButton(QStringLiteral("Automático"), FrmDiario);
    cmdAutomatico->setToolTip(
        QStringLiteral("Realizará los asientos diarios automáticamente sin confirmación"));
    diario->addWidget(cmdAnterior, 1, 0);
    diario->addWidget(lblDia, 1, 1);
    diario->addWidget(cmdSiguiente, 1, 2);
    diario->addWidget(cmdAutomatico, 2, 0, 1, 3);
    FrmDiario->hide();
    lado->addWidget(FrmDiario);

    FrmPorCptes = new QGroupBox(this);
    FrmPorCptes->setObjectName(QStringLiteral("FrmPorCptes"));
    auto* porCptes = new QVBoxLayout(FrmPorCptes);
    porCptes->addWidget(new QLabel(QStringLiteral("Asientos x Comprobantes:"), FrmPorCptes));
    cmbTCs = new QComboBox(FrmPorCptes);
    porCptes->addWidget(cmbTCs);
    FrmPorCptes->hide();
    lado->addWidget(FrmPorCptes);

    auto* progreso = new QHBoxLayout();
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    picProgress = new QLabel(this);
    picProgress->setFixedSize(px(3270), px(240));
    picProgress->setFrameShape(QFrame::StyledPanel);
    progreso->addWidget(CmdCancelar);
    progreso->addWidget(picProgress);
    lado->addLayout(progreso);
    cmdEliminacion = new QPushButton(QStringLiteral("Eliminación Física"), this);
    cmdEliminacion->setToolTip(QStringLiteral("Eliminación física de subdiarios"));
    lado->addWidget(cmdEliminacion);
    CmdCerrar = new QPushButton(QStringLiteral("&CERRAR"), this);
    lado->addWidget(CmdCerrar);
    lado->addStretch(1);

    FgResumen = new GrillaFlex(this);
    FgResumen->setObjectName(QStringLiteral("FgResumen"));
    raiz->addWidget(FgResumen, 1);

    auto* totales = new QHBoxLayout();
    totales->addStretch(1);
    totales->addWidget(new QLabel(QStringLiteral("Totales:"), this));
    for (int i = 0; i < 2; ++i) {
        txtTotal[static_cast<size_t>(i)] = new QLineEdit(this);
        QLineEdit* t = txtTotal[static_cast<size_t>(i)];
        t->setObjectName(QStringLiteral("txtTotal_%1").arg(i));
        t->setEnabled(false);
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        t->setFixedWidth(px(1120) + 2);
        fondo(t, kAmarilloClaro);
        totales->addWidget(t);
    }
    raiz->addLayout(totales);

    sbStatusBar = new BarraEstado(this);
    sbStatusBar->AgregaPanel(QStringLiteral("MENSAJE"), true);
    for (const char* panel : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION"})
        sbStatusBar->AgregaPanel(QString::fromLatin1(panel));
    raiz->addWidget(sbStatusBar);

    // Every control's keys pass the window first.
    auto* puente = new kx::PuenteEventos(this, kx::PuenteEventos::Codigos::Qt);
    puente->formulario([this](int& KeyCode, int Shift) {
        Form_KeyDown(KeyCode, Shift);
        return false;
    });
    puente->arreglo(
        txtFields,
        {.KeyDown =
             [this](int Index, int& KeyCode, int Shift) {
                 txtFields_KeyDown(Index, KeyCode, Shift);
                 return false;
             },
         .KeyPress = [this](int Index, int& KeyAscii) { txtFields_KeyPress(Index, KeyAscii); },
         .GotFocus = [this](int Index) { txtFields_GotFocus(Index); },
         // The application's focus widget is already the one taking the focus.
         .LostFocus = [this](int Index) { txtFields_LostFocus(Index, QApplication::focusWidget()); },
         .MouseDown =
             [this](int Index, int Button, int, float, float) {
                 txtFields_MouseDown(Index, Button);
                 return false;
             }});
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) puente->observa(w);
    // After the bridge, so that it sees nothing of what a run keeps out of its header.
    for (QLineEdit* e : txtFields.elementos()) e->installEventFilter(this);
    cmbTCs->installEventFilter(this);
    // The description is of the sub-journal confirmed; a code being typed has none yet.
    connect(campo(QStringLiteral("SUBDIARIO")), &QLineEdit::textEdited, this,
            [this] { lblDescModelo->clear(); });

    connect(CmdGenerar, &QPushButton::clicked, this,
            [this] { unoPorVez([this] { if (subdiarioConfirmado()) CmdGenerar_Click(); }); });
    connect(CmdCerrar, &QPushButton::clicked, this,
            [this] { unoPorVez([this] { CmdCerrar_Click(); }); });
    connect(cmdEliminacion, &QPushButton::clicked, this,
            [this] { unoPorVez([this] { cmdEliminacion_Click(); }); });
    // A loaded summary is one day shown whole: the day commands have nothing to move.
    connect(cmdAnterior, &QPushButton::clicked, this, [this] {
        unoPorVez([this] { if (!Consulta && subdiarioConfirmado()) cmdAnterior_Click(); });
    });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] {
        unoPorVez([this] { if (!Consulta && subdiarioConfirmado()) cmdSiguiente_Click(); });
    });
    connect(cmdAutomatico, &QPushButton::clicked, this,
            [this] { unoPorVez([this] { cmdAutomatico_Click(); }); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    // Only a type the user picks: the window's own changes of the list raise nothing.
    connect(cmbTCs, &QComboBox::activated, this, [this] { unoPorVez([this] { cmbTCs_Click(); }); });
    connect(FgResumen, &GrillaFlex::Click, this, [this] { FgResumen_Click(); });
    connect(UtilKor1, &UtilKor::ButtonClick, this, [this](const QString& clave) {
        unoPorVez([this, clave] {
            QString k = clave;
            UtilKor1_ButtonClick(k);
        });
    });
    fijaTamanoMinimo();
    resize(px(11500), px(8000));
}

void FrmAsiento_Resumen::fijaTamanoMinimo() {
    const ControlesKor& c = controlesKor();
    const struct {
        const char* columna;
        const char* muestra;
    } muestras[] = {
        {"PERIODO", "00/0000"},
        {"FECHA_DESDE", "00/00/0000"},
        {"FECHA_HASTA", "00/00/0000"},
        {"SUBDIARIO", "WWWWWW"},
        {"ID", "00-00000000"},  // as a lookup writes it, a digit longer than a drawn number
        {"RESPONSABLE", "CONTADOR GENERAL"},
        {"CABIMPORTE", "000000000.00"},
    };
    for (const auto& m : muestras)
        c.AnchoMinimo(*campo(QString::fromLatin1(m.columna)), QString::fromLatin1(m.muestra));
    for (QLineEdit* t : txtTotal) {
        c.AnchoMinimo(*t, QStringLiteral("000000000.00"));
        t->setFixedWidth(std::max(px(1120) + 2, t->minimumWidth()));
    }

    // The grid: its designed columns and the header of the one that stretches, beside the
    // scroll bar; its header and five whole rows under it.
    FormateaGrilla();
    QHeaderView* cabecera = FgResumen->horizontalHeader();
    const QStyle* estilo = FgResumen->style();
    int ancho = 0;
    for (int col = 0; col < FgResumen->Cols(); ++col)
        ancho += cabecera->sectionResizeMode(col) == QHeaderView::Stretch
                     ? cabecera->sectionSizeHint(col)
                     : FgResumen->columnWidth(col);
    const int marco = 2 * FgResumen->frameWidth();
    FgResumen->setMinimumSize(
        marco + ancho + estilo->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FgResumen),
        marco + cabecera->sizeHint().height() +
            5 * FgResumen->verticalHeader()->defaultSectionSize());
}

// ---------------------------------------------------------------- start and end

bool FrmAsiento_Resumen::Form_Load(const std::function<bool()>& inicio) {
    if (!inicio()) return false;
    utilidadesKor().PreparaFormulario(*this, false);
    Tabla = QStringLiteral("MV_ASIENTOS");
    KXStuffContable::CargaDigitosCuenta();
    AbreTabla(Tabla);
    LimpiaPantalla();
    setWindowTitle(QStringLiteral("Asiento Resumen de Subdiarios"));
    KXStuffContable::ConfiguraFormulario(*this);
    KXStuffContable::ActualizaBarraEstado(*sbStatusBar, QString());
    return true;
}

void FrmAsiento_Resumen::Form_Unload(int&) {
    olvidaDescripciones();
    try {
        hide();
        if (terminaPrograma) terminaPrograma();
    } catch (const std::exception& e) {
        kx::operador().MsgBox(QString::fromUtf8(e.what()), kx::mb::OK, QString());
    }
}

void FrmAsiento_Resumen::closeEvent(QCloseEvent* evento) {
    // Closing during an automatic run asks it to stop, as "Cancelar" does.
    if (enAutomatico_) {
        CmdCancelar_Click();
        evento->ignore();
        return;
    }
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel) evento->ignore();
    else evento->accept();
}

void FrmAsiento_Resumen::AbreTabla(const QString& tabla) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("Generar"));
    h.paso([&] {
        if (!rsTabla) rsTabla = std::make_unique<ado::Recordset>();
        QString sentencia = QStringLiteral("SELECT top 1 * FROM ") + tabla;
        DB_Dll& db = gDB();
        db.AbrirRecordset(sentencia, *rsTabla, &db.gCnn(), ado::adOpenDynamic,
                          ado::adLockOptimistic, -1, true);
    });
}

void FrmAsiento_Resumen::LimpiaPantalla() {
    // Clearing goes on past any failing step.
    auto h = kx::ManejoErrores::seguirSiempre();
    h.paso([&] { Grabar = Anular = Consulta = false; });
    cabImporte_.reset();
    periodoRechazado_.clear();
    if (!enAutomatico_) olvidaDescripciones();
    if (!enAutomatico_) {
        confirmado_.reset();
        diasAvisados_.clear();
        avisadosDe_.reset();
    }
    h.paso([&] {
        controlesKor().LimpiaControles(*this, 0, 0, QStringLiteral("TXTFIELDS"));
    });
    h.paso([&] {
        for (QLineEdit* t : txtTotal) t->setText(kx::resumen::TextoTotal({}));
    });
    h.paso([&] { HabilitaCampos(false); });
    // A cleared window has no sub-journal, so no mode; a run restores its own header.
    h.paso([&] {
        if (!enAutomatico_) ocultaModos();
    });
    h.paso([&] { lblDescModelo->setText(QString()); });
    h.paso([&] { LineasResumen.assign(1, LineaResumen{}); });
    h.paso([&] { FormateaGrilla(); });
    h.paso([&] {
        for (QLineEdit* t : txtTotal) t->setEnabled(false);
    });
    h.paso([&] { ContraAsiento = false; });
    h.paso([&] {
        if (!enAutomatico_) campo(QStringLiteral("PERIODO"))->setFocus(Qt::OtherFocusReason);
    });
}

void FrmAsiento_Resumen::olvidaDescripciones() {
    descripciones_.clear();
    descripcionesDe_.clear();
}

void FrmAsiento_Resumen::HabilitaCampos(bool habilitar) {
    if (!habilitar) {
        UtilKor1->setNuevoenabled(true);
        UtilKor1->setReporteenabled(false);
        UtilKor1->setGrabarenabled(false);
        UtilKor1->setCancelarenabled(true);
        UtilKor1->setBorrarenabled(true);
        FrmCabecera->setEnabled(true);
        cmbTCs->setEnabled(true);
        for (QLineEdit* e : txtFields.elementos()) e->setEnabled(true);
        campo(QStringLiteral("ID"))->setReadOnly(true);
        campo(QStringLiteral("CABIMPORTE"))->setEnabled(false);
        CmdGenerar->setEnabled(false);
    } else {
        UtilKor1->setNuevoenabled(false);
        UtilKor1->setReporteenabled(false);
        // A loaded summary's type is its own, as its header is.
        cmbTCs->setEnabled(!Consulta);
        if (Consulta) {
            UtilKor1->setGrabarenabled(false);
            UtilKor1->setBorrarenabled(true);
            CmdGenerar->setEnabled(false);
        } else {
            CmdGenerar->setEnabled(true);
        }
    }
    // The dates come from the month, never typed.
    campo(QStringLiteral("FECHA_DESDE"))->setEnabled(false);
    campo(QStringLiteral("FECHA_HASTA"))->setEnabled(false);
}

bool FrmAsiento_Resumen::FormateaPeriodoAnio(QString& palabra, QLineEdit* control) {
    const QString s = Trim(control->text());
    if (s.size() != 2) return false;
    const double mes = kx::vb::Val(s);
    if (!(mes > 0) || mes >= 13) {
        kx::operador().MsgBox(QStringLiteral("Debe ingresar un mes"), kx::mb::OK, QString());
        control->setSelection(0, static_cast<int>(s.size()));
        return false;
    }
    palabra = s + u'/';
    control->setText(palabra);
    control->setCursorPosition(static_cast<int>(palabra.size()));
    return true;
}

// ---------------------------------------------------------------- header validation

kx::resumen::FiltroTipo FrmAsiento_Resumen::filtroTipo() const {
    return {Modo.porComprobantes, cmbTCs->currentText()};
}

QString FrmAsiento_Resumen::huellaSubdiario() const {
    const QChar sep(0x1F);
    QStringList partes;
    for (const char* columna : {"SUBDIARIO", "FECHA_DESDE", "FECHA_HASTA", "PERIODO", "ID"})
        partes << campo(QString::fromLatin1(columna))->text();
    partes << KXStuffContable::gPeriodoActual.toString() << cmbTCs->currentText()
           << QString::number(Modo.diario) + QString::number(Modo.porComprobantes)
           << lblDescModelo->text();
    return partes.join(sep);
}

void FrmAsiento_Resumen::muestraModosDelCargado(bool diario, const QString& tc) {
    Modo = {diario, !tc.isEmpty()};
    FrmDiario->setVisible(diario);
    // One day shown whole: the day commands have nothing to move.
    cmdAnterior->setEnabled(false);
    cmdSiguiente->setEnabled(false);
    FrmPorCptes->setVisible(Modo.porComprobantes);
    if (!Modo.porComprobantes) return;
    // The list holds the summary's sub-journal's types, on the summary's own.
    const QString codigo = cargado_ ? cargado_->subdiario : QString();
    if (codigo.compare(tiposDe_, Qt::CaseInsensitive) != 0 || cmbTCs->count() == 0) {
        tiposDe_ = codigo;
        cmbTCs->clear();
        auto h = kx::ManejoErrores::seguirSiempre();
        h.paso([&] { cmbTCs->addItems(kx::resumen::TiposDelSubdiario(codigo)); });
    }
    int indice = -1;
    for (int i = 0; i < cmbTCs->count() && indice < 0; ++i)
        if (Trim(cmbTCs->itemText(i)).compare(tc, Qt::CaseInsensitive) == 0) indice = i;
    // A type its sub-journal no longer takes is still the summary's.
    if (indice < 0) {
        cmbTCs->addItem(tc);
        indice = cmbTCs->count() - 1;
    }
    cmbTCs->setCurrentIndex(indice);
}

void FrmAsiento_Resumen::ocultaModos() {
    Modo = {};
    FrmDiario->hide();
    FrmPorCptes->hide();
}

void FrmAsiento_Resumen::ValidaCampo(QLineEdit* Campo, int, bool MostrarMensaje) {
    HayError = false;
    const QString columna = Trim(kx::DataField(Campo));
    QString mensaje;
    bool saltaCierre = false;
    try {
        if (es(columna, "ID")) {
            reglaNumero(Campo, mensaje);
        } else if (es(columna, "Subdiario")) {
            if (!enValidaDatos_ || subdiarioValidado_ != huellaSubdiario()) {
                reglaSubdiario(Campo, mensaje);
                if (enValidaDatos_ && !HayError) subdiarioValidado_ = huellaSubdiario();
            }
        } else if (es(columna, "PERIODO")) {
            reglaPeriodo(Campo, mensaje);
        } else if (es(columna, "FECHA_DESDE")) {
        } else if (es(columna, "FECHA_HASTA")) {
            mensaje = kx::resumen::ValidaRangoFechas(campo(QStringLiteral("FECHA_DESDE"))->text(),
                                                     Campo->text());
            HayError = !mensaje.isEmpty();
        } else if (es(columna, "RESPONSABLE")) {
            reglaResponsable(mensaje, saltaCierre);
        }
        if (saltaCierre) return;

        // Closing step, reached only by a rule that passed: the totals check for the
        // fields without a rule of dates, sub-journal, responsible person or month;
        // only its refusal can be passed over.
        if (!HayError && !es(columna, "FECHA_DESDE") && !es(columna, "FECHA_HASTA") &&
            !es(columna, "SUBDIARIO") && !es(columna, "RESPONSABLE") && !es(columna, "PERIODO")) {
            ValidaTotales(mensaje);
            if (ValidandoDatos && HayError) {
                const int r = kx::operador().MsgBox(
                QStringLiteral("Desea pasar por alto el error para corregirlo luego, y permitir "
                               "generar el asiento.."),
                kx::mb::Question | kx::mb::YesNo, QStringLiteral("aviso al operador"));
                if (r == kx::resp::Yes) {
                    HayError = false;
                    return;
                }
                // The totals are no field to mend: the focus goes back where the write was
                // asked, or to the lines when that was a field that takes no typing.
                QWidget* origen = origenValidaDatos_;
                const auto* texto = qobject_cast<const QLineEdit*>(origen);
                focoDelRechazo_ = origen && !(texto && texto->isReadOnly()) ? origen : FgResumen;
            }
        }
    } catch (const kx::ErrorVB& e) {
        // An error that escapes a rule: reported, and the field counts as refused.
        utilidadesKor().ReportaError(e, QStringLiteral("ValidaCampo"));
        HayError = true;
        return;
    } catch (const std::exception& e) {
        utilidadesKor().ReportaError(kx::comoErrorVB(e), QStringLiteral("ValidaCampo"));
        HayError = true;
        return;
    }
    if (HayError && MostrarMensaje && !Trim(mensaje).isEmpty())
        kx::operador().MsgBox(mensaje, kx::mb::Exclamation | kx::mb::OK, kAviso);
}

void FrmAsiento_Resumen::reglaNumero(QLineEdit* Campo, QString& mensaje) {
    const QString texto = Trim(Campo->text());
    // A day of a daily sub-journal shown after the first has no number until it is written.
    if (texto.isEmpty() && Modo.diario && !Consulta) {
        Grabar = true;
        Anular = false;
        return;
    }
    const auto numero = kx::resumen::LeeNumeroResumen(texto);
    if (!numero) {
        mensaje = kx::resumen::kMsgNumero;
        HayError = true;
        return;
    }
    const int periodo = ObtienePeriodo(campo(QStringLiteral("FECHA_HASTA"))->text());
    if (periodo == 0) {
        mensaje = kx::resumen::kMsgSinEjercicio;
        HayError = true;
        return;
    }
    ado::Recordset rs;
    const bool existe = gDB().ExisteEnTabla(
        QStringLiteral("MV_CONTROL_AS_RES"), QString(), QString(), &rs, 8,
        QStringLiteral(" WHERE  MES_OPERATIVO = %1 AND ID = %2 AND PERIODO=%3")
            .arg(numero->mes)
            .arg(numero->numero)
            .arg(periodo),
        true);
    gDB().CierraRecordset(rs);
    Anular = false;
    if (existe) {
        Grabar = false;
        Consulta = true;
        ConsultaAsientoResumen();
    } else {
        Grabar = true;
        Consulta = false;
    }
}

void FrmAsiento_Resumen::reglaSubdiario(QLineEdit* Campo, QString& mensaje) {
    Modo = {};
    // The frames are set once the sub-journal is known: hiding the one that holds the
    // focus only to show it again would send the focus away. Refused before, both hide.
    struct Oculta {
        FrmAsiento_Resumen* w;
        bool listo = false;
        ~Oculta() {
            if (!listo) w->ocultaModos();
        }
    } oculta{this};
    const QString codigo = Trim(Campo->text());
    if (!ValidandoDatos) {
        const SubdiarioConfirmado cabecera{codigo, Trim(campo(QStringLiteral("PERIODO"))->text())};
        const bool mismaCabecera =
            avisadosDe_ && avisadosDe_->subdiario.compare(codigo, Qt::CaseInsensitive) == 0 &&
            avisadosDe_->periodo == cabecera.periodo;
        if (!reconfirmando_ || !mismaCabecera) diasAvisados_.clear();
        avisadosDe_ = cabecera;
        confirmado_ = cabecera;
        // Lines previewed for another sub-journal or month are not this one's to write, and
        // without lines there is nothing to write until a preview.
        const auto primero = primeroDelPeriodo();
        if (!vistaDe_ || Trim(vistaDe_->subdiario).compare(codigo, Qt::CaseInsensitive) != 0 ||
            !primero || vistaDe_->desde.year() != primero->year() ||
            vistaDe_->desde.month() != primero->month())
            olvidaVistaPrevia();
    }
    const auto rechaza = [&](const QString& m) {
        mensaje = m;
        HayError = true;
    };
    if (codigo.isEmpty()) return rechaza({});

    ado::Recordset rs;
    DB_Dll& db = gDB();
    if (!db.ExisteEnTabla(QStringLiteral("MA_SUBDIARIOS"), codigo, QStringLiteral("CODIGO"), &rs, 8,
                          QString(), true)) {
        db.CierraRecordset(rs);
        return rechaza(QStringLiteral("El Subdiario informado no existe"));
    }
    const QString periodicidad = utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("PERIODICIDAD")));
    const QVariant porCptes = rs.Fields(QStringLiteral("PORCPTES")).Value();
    db.CierraRecordset(rs);
    Modo.diario = periodicidad.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
    Modo.porComprobantes = !utilidadesKor().ValorATexto(porCptes).isEmpty() && porCptes.toBool();
    FrmDiario->setVisible(Modo.diario);
    FrmPorCptes->setVisible(Modo.porComprobantes);
    oculta.listo = true;

    QLineEdit* desde = campo(QStringLiteral("FECHA_DESDE"));
    QLineEdit* hasta = campo(QStringLiteral("FECHA_HASTA"));
    QLineEdit* id = campo(QStringLiteral("ID"));
    // A month's summary is of the whole month, whatever day a daily sub-journal showed.
    if (!Modo.diario && !ValidandoDatos)
        if (const auto rango = kx::resumen::RangoDelPeriodo(campo(QStringLiteral("PERIODO"))->text())) {
            desde->setText(rango->desde);
            hasta->setText(rango->hasta);
        }
    if (Modo.diario && !ValidandoDatos) {
        // Without a month there is no day: nothing shows as one.
        const auto dia = primeroDelPeriodo();
        const QString primero = dia ? dia->toString(QStringLiteral("dd/MM/yyyy")) : QString();
        desde->setText(primero);
        hasta->setText(primero);
        lblDia->setText(desde->text());
        cmdAnterior->setEnabled(false);
        cmdSiguiente->setEnabled(dia.has_value());
    }
    // The chosen type's answer, when loading the types has asked it already.
    std::optional<QString> rechazoDelTipo;
    if (Modo.porComprobantes && !ValidandoDatos) rechazoDelTipo = CargaComprobantes();
    // The first day is previewed once its type is chosen: the write condenses that type
    // alone, so a preview of every type would never match it. The month goes on after its
    // last written day.
    // Without a month there is no day to preview: the refusal below tells it once.
    if (Modo.diario && !ValidandoDatos && primeroDelPeriodo()) {
        ponPrimerDiaAbierto(true);
        CmdGenerar_Click();
    }
    if (Trim(desde->text()).isEmpty() || !kx::vb::IsDate(desde->text()))
        return rechaza(kx::resumen::kMsgFechaDesdeHasta);
    lblDescModelo->setText(db.DatosTabla(QStringLiteral("MA_SUBDIARIOS"), codigo,
                                         QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"),
                                         8, QString(), true, false));
    const auto fechaHasta = kx::vb::LeeFecha(Trim(hasta->text()));
    if (!fechaHasta) return rechaza(QStringLiteral("La fecha hasta no es válida"));
    const QDate fechaDesde = *kx::vb::LeeFecha(desde->text());

    // The number is drawn before the checks, so a day refused for its order shows it too.
    id->clear();
    const int periodo = KXStuffContable::gPeriodoActual.toInt();
    if (periodo == 0) return rechaza(kx::resumen::kMsgSinEjercicio);
    const auto n = ReglasAsiento().UltimoNumeroAsiento(fechaHasta->month(), QVariant(), periodo);
    if (!n) return rechaza({});  // the drawing has reported its failure
    id->setText(ReglasAsiento().FormatDisplayNroAsiento(*n, *fechaHasta));

    // A month written already may have gone past movements dated in it since: they are told
    // where the month is shown, every type's whatever type the list shows.
    auto dias = Modo.diario || ValidandoDatos
                    ? std::vector<kx::resumen::DiaFueraDeResumen>{}
                    : diasFuera(fechaDesde, *fechaHasta, true);
    const QString fuera = textoDiasFuera(sinAvisar(dias), codigo, false);
    if (const QString m = rechazoDelTipo
                              ? *rechazoDelTipo
                              : rechazoDeFechas(codigo, filtroTipo(), fechaDesde, *fechaHasta);
        !m.isEmpty()) {
        // A summary of one voucher type is refused for its type: the list is where to mend it.
        if (Modo.porComprobantes) focoDelRechazo_ = cmbTCs;
        // Dates a month's summary holds already take no number: nothing can be written there.
        if (!Modo.diario) id->clear();
        return rechaza(fuera.isEmpty() ? m : m + QStringLiteral("\r\n\r\n") + fuera);
    }
    if (!fuera.isEmpty()) kx::operador().MsgBox(fuera, kx::mb::Exclamation | kx::mb::OK, kAviso);
    HabilitaCampos(true);
    CargaEnCurso = true;
}

QString FrmAsiento_Resumen::rechazoDeFechas(const QString& codigo,
                                            const kx::resumen::FiltroTipo& filtro,
                                            const QDate& desde, const QDate& hasta) {
    if (Modo.diario) {
        const auto ultimo = kx::resumen::UltimoHastaDelMes(hasta, codigo, filtro);
        if (ultimo && desde <= *ultimo)
            return QStringLiteral("La fecha desde debe ser mayor a ") +
                   ultimo->toString(QStringLiteral("dd/MM/yy"));
        return {};
    }
    if (!kx::resumen::VerificaAsientoResumen(desde, hasta, codigo, filtro))
        return kx::resumen::kMsgSolapa;
    return {};
}

std::optional<QDate> FrmAsiento_Resumen::primeroDelPeriodo() const {
    const auto rango = kx::resumen::RangoDelPeriodo(campo(QStringLiteral("PERIODO"))->text());
    return rango ? kx::vb::LeeFecha(rango->desde) : std::nullopt;
}

void FrmAsiento_Resumen::ponPrimerDiaAbierto(bool avisa) {
    const auto primero = primeroDelPeriodo();
    if (!primero) return;
    const QDate dia =
        kx::resumen::PrimerDiaAbierto(*primero, Trim(campo(QStringLiteral("SUBDIARIO"))->text()),
                                      filtroTipo());
    const QString texto = dia.toString(QStringLiteral("dd/MM/yyyy"));
    campo(QStringLiteral("FECHA_DESDE"))->setText(texto);
    campo(QStringLiteral("FECHA_HASTA"))->setText(texto);
    lblDia->setText(texto);
    cmdAnterior->setEnabled(dia.day() > 1);
    cmdSiguiente->setEnabled(dia.day() < dia.daysInMonth());
    if (!avisa) return;
    // Per type, every type's days are told, to the month's end; the day shown, of the type
    // shown, is told by its own preview.
    const QDate hastaAviso =
        Modo.porComprobantes ? primero->addMonths(1).addDays(-1) : dia.addDays(-1);
    if (hastaAviso < *primero) return;
    auto dias = diasFuera(*primero, hastaAviso, true);
    const QString tc = Trim(cmbTCs->currentText());
    std::erase_if(dias, [&](const kx::resumen::DiaFueraDeResumen& d) {
        return d.dia >= dia && (d.tc.isEmpty() || d.tc.compare(tc, Qt::CaseInsensitive) == 0);
    });
    avisaDiasFuera(dias);
}

bool FrmAsiento_Resumen::subdiarioConfirmado() {
    const QString subdiario = Trim(campo(QStringLiteral("SUBDIARIO"))->text());
    const QString periodo = Trim(campo(QStringLiteral("PERIODO"))->text());
    const bool vigente = confirmado_ ? confirmado_->subdiario.compare(subdiario, Qt::CaseInsensitive) == 0 &&
                                           confirmado_->periodo == periodo
                                     : subdiario.isEmpty();
    if (vigente && !Consulta) return true;
    // With a summary loaded, "Resumen" takes no typing: the way out is to clear it.
    if (Consulta) {
        kx::operador().MsgBox(QStringLiteral("El Asiento Resumen ") +
                                  Trim(campo(QStringLiteral("ID"))->text()) +
                                  QStringLiteral(" está en pantalla. Presione Cancelar (Esc) para "
                                                 "comenzar uno nuevo."),
                              kx::mb::Exclamation | kx::mb::OK, kAviso);
        return false;
    }
    kx::operador().MsgBox(QStringLiteral("El Resumen o el período cambiaron: confirme el Resumen "
                                         "con Enter antes de continuar."),
                          kx::mb::Exclamation | kx::mb::OK, kAviso);
    QLineEdit* resumen = campo(QStringLiteral("SUBDIARIO"));
    if (resumen->isEnabled()) resumen->setFocus(Qt::OtherFocusReason);
    return false;
}

bool FrmAsiento_Resumen::enMesDeCabecera(const QDate& dia) const {
    const auto primero = primeroDelPeriodo();
    return primero && dia.year() == primero->year() && dia.month() == primero->month();
}

void FrmAsiento_Resumen::cmbTCs_Click() {
    if (!Modo.porComprobantes || Consulta || enAutomatico_) return;
    // The lines on screen, if any, are another type's: they go, and with them the amount
    // the write would take. Whether this type is still free is told when it is previewed
    // or written, never while the user moves through the list.
    vaciaVistaPrevia();
}

void FrmAsiento_Resumen::reglaPeriodo(QLineEdit* Campo, QString& mensaje) {
    const auto rango = kx::resumen::RangoDelPeriodo(Campo->text());
    if (!rango) {
        mensaje = kx::resumen::kMsgPeriodo;
        HayError = true;
        return;
    }
    if (ValidandoDatos) return;
    QLineEdit* desde = campo(QStringLiteral("FECHA_DESDE"));
    QLineEdit* hasta = campo(QStringLiteral("FECHA_HASTA"));
    // A month typed, or another month than the header's days, starts the header afresh;
    // passing through the field keeps the days (the daily mode's day, a loaded summary's).
    const auto mesDe = [](const QString& fecha) {
        const auto d = kx::vb::LeeFecha(Trim(fecha));
        return d ? d->toString(QStringLiteral("MM/yyyy")) : QString();
    };
    const QString mes = mesDe(rango->desde);
    if (Campo->isModified() || mes.isEmpty() || mesDe(desde->text()) != mes ||
        mesDe(hasta->text()) != mes) {
        desde->setText(rango->desde);
        hasta->setText(rango->hasta);
        // The sub-journal's number, types and days were of the month before: it is
        // confirmed again, and the daily frame starts again on the month typed.
        confirmado_.reset();
        // Nor are the lines previewed, nor the number drawn, for the month before.
        vaciaVistaPrevia();
        campo(QStringLiteral("ID"))->clear();
        if (Modo.diario) {
            hasta->setText(rango->desde);
            lblDia->setText(rango->desde);
            cmdAnterior->setEnabled(false);
            cmdSiguiente->setEnabled(true);
        }
    }
    Campo->setModified(false);
    const int periodo = ObtienePeriodo(desde->text());
    if (periodo == 0) {
        // No fiscal year holds the month: nothing may be numbered in it.
        desde->clear();
        hasta->clear();
        mensaje = kx::resumen::kMsgSinEjercicio;
        HayError = true;
        return;
    }
    KXStuffContable::gPeriodoActual = periodo;
}

void FrmAsiento_Resumen::reglaResponsable(QString& mensaje, bool& saltaCierre) {
    // Blanks name nobody.
    if (Trim(campo(QStringLiteral("RESPONSABLE"))->text()).isEmpty()) {
        mensaje = QStringLiteral("Debe ingresar un responsable");
        HayError = true;
        return;
    }
    // The sub-journal passed again is the header confirmed, not a new confirmation.
    const bool antes = reconfirmando_;
    reconfirmando_ = true;
    struct Vuelve {
        bool& b;
        bool antes;
        ~Vuelve() { b = antes; }
    } vuelve{reconfirmando_, antes};
    for (const char* columna : {"FECHA_DESDE", "FECHA_HASTA", "SUBDIARIO"}) {
        const int i = controlesKor().IndiceCampo(QString::fromLatin1(columna), txtFields);
        ValidaCampo(txtFields[i], i, true);
        if (HayError) {
            saltaCierre = true;  // that validation has shown its own warning
            return;
        }
    }
    HabilitaCampos(true);
}

std::optional<QString> FrmAsiento_Resumen::CargaComprobantes() {
    const QString codigo = Trim(campo(QStringLiteral("SUBDIARIO"))->text());
    // A type chosen for this sub-journal before stays; a new sub-journal starts afresh.
    const QString elegido =
        codigo.compare(tiposDe_, Qt::CaseInsensitive) == 0 ? Trim(cmbTCs->currentText()) : QString();
    tiposDe_ = codigo;
    cmbTCs->clear();
    QStringList tipos;
    // Loading the list passes over every failure: the list then stays empty.
    auto h = kx::ManejoErrores::seguirSiempre();
    h.paso([&] { tipos = kx::resumen::TiposDelSubdiario(codigo); });
    cmbTCs->addItems(tipos);
    // A type already summarised for the period is passed over: the first still free is
    // offered, or the one chosen while it is still free. None free: the first, which the
    // sub-journal rule then refuses.
    const auto desde = kx::vb::LeeFecha(Trim(campo(QStringLiteral("FECHA_DESDE"))->text()));
    const auto hasta = kx::vb::LeeFecha(Trim(campo(QStringLiteral("FECHA_HASTA"))->text()));
    // The answer for each type asked; a type whose asking failed counts as free.
    std::vector<std::optional<QString>> rechazos(static_cast<size_t>(tipos.size()));
    const auto libre = [&](int i) {
        if (!desde || !hasta) return true;
        std::optional<QString>& rechazo = rechazos[static_cast<size_t>(i)];
        h.paso([&] {
            const kx::resumen::FiltroTipo tipo{true, tipos[i]};
            // A daily type is free while its month has a day after the last one written.
            const QDate dia = Modo.diario ? kx::resumen::PrimerDiaAbierto(*desde, codigo, tipo) : *desde;
            rechazo = rechazoDeFechas(codigo, tipo, dia, Modo.diario ? dia : *hasta);
        });
        return !rechazo || rechazo->isEmpty();
    };
    // Each type is asked once at most: a chosen type found taken is not asked again.
    int elegida = -1;
    for (int i = 0; i < tipos.size() && !elegido.isEmpty() && elegida < 0; ++i)
        if (Trim(tipos[i]).compare(elegido, Qt::CaseInsensitive) == 0) elegida = i;
    int indice = elegida >= 0 && libre(elegida) ? elegida : -1;
    for (int i = 0; i < tipos.size() && indice < 0; ++i)
        if (i != elegida && libre(i)) indice = i;
    if (indice < 0 && !tipos.isEmpty()) indice = 0;
    cmbTCs->setCurrentIndex(indice);
    return indice < 0 ? std::nullopt : rechazos[static_cast<size_t>(indice)];
}

// ---------------------------------------------------------------- checks before a write

bool FrmAsiento_Resumen::ValidaDatos() {
    HayError = false;
    ValidandoDatos = true;
    enValidaDatos_ = true;
    subdiarioValidado_.clear();
    focoDelRechazo_ = nullptr;
    origenValidaDatos_ = window()->focusWidget();
    struct Olvida {
        FrmAsiento_Resumen* w;
        ~Olvida() {
            w->enValidaDatos_ = false;
            w->subdiarioValidado_.clear();
            w->focoDelRechazo_ = nullptr;
        }
    } olvida{this};
    QList<int> indices = txtFields.indices();
    std::sort(indices.begin(), indices.end());
    for (int i : indices) {
        QLineEdit* e = txtFields[i];
        if (e->isEnabled()) ValidaCampo(e, i, true);
        if (HayError) {
            ValidandoDatos = false;
            // The user mends the field the refusal names, wherever the key was pressed
            // and wherever the validation left the focus.
            // A run takes no typing into its header: its refusals leave the focus where it is.
            QWidget* foco = focoDelRechazo_ ? focoDelRechazo_ : e;
            if (!enAutomatico_ && foco->isEnabled() && foco->isVisibleTo(this))
                foco->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    ValidandoDatos = false;
    if (kx::resumen::LineasBalancean(LineasResumen)) return true;
    kx::operador().MsgBox(QStringLiteral("Totales Incorrectos!!"), kx::mb::OK,
                          QStringLiteral("Aviso al operador"));
    HayError = true;
    return false;
}

void FrmAsiento_Resumen::ValidaTotales(QString& mensaje) {
    kx::Moneda debe, haber;
    SumaTotales(debe, haber);
    const kx::Moneda cab = utilidadesKor().TextoAMoneda(campo(QStringLiteral("CABIMPORTE"))->text());
    mensaje = kx::resumen::ValidaTotales({debe, haber}, cab, ValidandoDatos, HayError);
}

// ---------------------------------------------------------------- events

void FrmAsiento_Resumen::Form_KeyDown(int KeyCode, int) { UtilKor1->ProcesaTecla(KeyCode); }

void FrmAsiento_Resumen::CmdCerrar_Click() {
    if (terminaPrograma) terminaPrograma();
}

void FrmAsiento_Resumen::FgResumen_Click() {
    if (FgResumen->Row() == 1 && FgResumen->Rows() == FgResumen->RowSel() + 1) {
        FgResumen->setSort(GrillaFlex::OrdenTextoAscendente);
        NumeraGrilla();
    }
}

void FrmAsiento_Resumen::txtFields_GotFocus(int Index) {
    CampoActual = static_cast<qint16>(Index);
    QLineEdit* e = txtFields[Index];
    UtilKor1->setConsultaenabled(!Trim(kx::Tag(e)).isEmpty());
    controlesKor().MarcaTexto(*e, QString());
    fondo(e, kCian);
}

void FrmAsiento_Resumen::txtFields_LostFocus(int Index, QWidget* destino) {
    QLineEdit* e = txtFields[Index];
    const bool enLaVentana = destino && destino->window() == window();
    if (enLaVentana && es(kx::DataField(e), "periodo") && !e->text().isEmpty() &&
        e->text() != periodoRechazado_) {
        // A refusal is told on the way to another header field, once per text. A command
        // taking the focus (Cancelar, Nuevo, Cerrar) keeps its click: no message comes
        // between its press and its release.
        const bool alEncabezado = txtFields.indiceDe(destino) >= 0;
        ValidaCampo(e, Index, alEncabezado);
        if (alEncabezado) recuerdaRechazo(e);
    }
    fondo(e, kBlanco);
}

void FrmAsiento_Resumen::recuerdaRechazo(QLineEdit* periodo) {
    if (es(kx::DataField(periodo), "periodo"))
        periodoRechazado_ = HayError ? periodo->text() : QString();
}

void FrmAsiento_Resumen::txtFields_KeyDown(int Index, int KeyCode, int) {
    QLineEdit* e = txtFields[Index];
    const bool avance = controlesKor().EsTeclaAvance(KeyCode);
    if (avance) {
        ValidaCampo(e, Index, true);
        recuerdaRechazo(e);
    }
    UtilKor1->setConsultaenabled(!Trim(kx::Tag(e)).isEmpty());
    CampoActual = static_cast<qint16>(Index);
    // A summary loaded by its number is read, and cancelled, from its lines; every control
    // after the number is disabled by then but the run's "Cancelar".
    if (avance && !HayError && Consulta && es(kx::DataField(e), "ID")) {
        if (cargado_ && cargado_->conLineas) controlesKor().DaFoco(*FgResumen);
        return;
    }
    // The focus moves last, so the next field's own focus handling has the last word.
    if (avance && !HayError) controlesKor().AvanzaFoco(KeyCode, e);
}

void FrmAsiento_Resumen::txtFields_KeyPress(int Index, int& KeyAscii) {
    QLineEdit* e = txtFields[Index];
    if (es(kx::DataField(e), "PERIODO")) {
        QString palabra = e->text();
        (void)FormateaPeriodoAnio(palabra, e);
    }
    controlesKor().FiltraTecla(*e, KeyAscii);
    if (KeyAscii == 0) return;
    if (Index == 3 || Index == 6) KeyAscii = QChar(KeyAscii).toUpper().unicode();
    else KeyAscii = LBM_Common1::ConvierteMayuscula(static_cast<quint16>(KeyAscii));
}

void FrmAsiento_Resumen::txtFields_MouseDown(int Index, int Button) {
    CampoActual = static_cast<qint16>(Index);
    if (Button == 2) ConsultaCampo();
}

// ---------------------------------------------------------------- later commands

void FrmAsiento_Resumen::CmdCancelar_Click() { CancelarProceso = true; }
