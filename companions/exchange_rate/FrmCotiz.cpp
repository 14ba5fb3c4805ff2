#include "FrmCotiz.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ControlesKor.h"
#include "DB_Dll.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "PuenteEventos.h"
#include "SalidaDeCampo.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");
constexpr int kFlechaArriba = 38;
constexpr int kFlechaAbajo = 40;
constexpr int kEscape = 27;

void critico(const QString& mensaje) {
    kx::operador().MsgBox(mensaje, kx::mb::Critical | kx::mb::OK, kAviso);
}

}  // namespace

FrmCotiz::FrmCotiz(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ingrese Moneda y Cotización"));
    setModal(true);

    CmbMoneda = new QComboBox(this);
    CmbMoneda->setMinimumWidth(200);
    TxtCotiz = new QLineEdit(this);
    CmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    LblSinCotizacion = new QLabel(this);

    auto* grid = new QGridLayout;
    auto* etiquetaMoneda = new QLabel(QStringLiteral("Moneda:"), this);
    auto* etiquetaCotiz = new QLabel(QStringLiteral("Cotización:"), this);
    etiquetaMoneda->setBuddy(CmbMoneda);
    etiquetaCotiz->setBuddy(TxtCotiz);
    grid->addWidget(etiquetaMoneda, 0, 0);
    grid->addWidget(CmbMoneda, 0, 1);
    grid->addWidget(etiquetaCotiz, 1, 0);
    grid->addWidget(TxtCotiz, 1, 1);
    grid->addWidget(LblSinCotizacion, 2, 0, 1, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdOK);
    botones->addWidget(CmdCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(botones);

    setTabOrder(CmbMoneda, TxtCotiz);
    setTabOrder(TxtCotiz, CmdOK);
    setTabOrder(CmdOK, CmdCancelar);

    // Tab moves between controls before any key-down handler sees it.
    auto* puente = new kx::PuenteEventos(this);
    puente->control(CmbMoneda, QStringLiteral("CmbMoneda"),
                    {.KeyDown = [this](int, int& KeyCode, int Shift) {
                        return KeyCode != 9 && CmbMoneda_KeyDown(KeyCode, Shift);
                    }});
    puente->control(TxtCotiz, QStringLiteral("TxtCotiz"),
                    {.KeyDown = [this](int, int& KeyCode, int Shift) {
                        return KeyCode != 9 && TxtCotiz_KeyDown(KeyCode, Shift);
                    }});
    puente->observa(CmbMoneda);
    puente->observa(TxtCotiz);
    TxtCotiz->installEventFilter(this);  // checked when left, as it shows once read
    CmbMoneda->installEventFilter(this);
    // The rate shows as read when left: two decimals and any stored beyond them.
    controlesKor().CampoImporte(*TxtCotiz, QStringLiteral("0.00##"));
    connect(CmbMoneda, &QComboBox::currentIndexChanged, this, [this] { CmbMoneda_Click(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
}

int FrmCotiz::Mostrar() {
    if (estado_ == Estado::SinCargar) Form_Load();
    estado_ = Estado::Abierta;
    return kx::operador().MostrarModal(*this);
}

void FrmCotiz::oculta() {
    estado_ = Estado::Oculta;
    QDialog::done(Cancelar ? QDialog::Rejected : QDialog::Accepted);
}

void FrmCotiz::reject() {
    // Closing an already hidden dialog changes nothing.
    if (estado_ == Estado::Oculta) return;
    CmdCancelar_Click();
}

void FrmCotiz::Form_Load() {
    kx::ManejoErrores::conDialogo(QStringLiteral("Form_Load")).paso([&] {
        adjustSize();  // the size it opens with, so that it is centred by that size
        utilidadesKor().PreparaFormulario(*this, false);
    });
    CargarMonedas();
    Cancelar = false;
    estado_ = Estado::Cargada;
    // The currency is chosen first, and the user sees where.
    controlesKor().DaFoco(*CmbMoneda);
}

void FrmCotiz::CargarMonedas() {
    // Leaves quietly at the first error: the database object has reported its own.
    auto h = kx::ManejoErrores::con([](const kx::ErrorVB&) { return kx::Accion::Salir; });
    h.paso([&] {
        QString sql = QStringLiteral("SELECT * FROM TA_MONEDAS ORDER BY CODIGO");
        gDB().AbrirRecordset(sql, rs_, &gDB().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly,
                             -1, true);
    });
    h.paso([&] {
        {
            // Filling the list selects nothing: the one rate proposed is the first
            // currency's, below.
            const QSignalBlocker bloqueo(CmbMoneda);
            CmbMoneda->clear();
            for (; rs_.State() == ado::adStateOpen && !rs_.Eof(); rs_.MoveNext())
                CmbMoneda->addItem(kx::vb::Trim(
                    utilidadesKor().ValorATexto(rs_.Fields(QStringLiteral("Descripcion")))));
            CmbMoneda->setCurrentIndex(-1);
        }
        if (CmbMoneda->count() == 0) return;
        CmbMoneda->setCurrentIndex(0);
    });
}

void FrmCotiz::CargarCotizacionMoneda(int Indice) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("CargarCotizacionMoneda"));
    UtilidadesKor& u = utilidadesKor();
    h.paso([&] {
        QString sql = QStringLiteral("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA = ") +
                      u.FechaSQL(FechaAsiento);
        gDB().AbrirRecordset(sql, rs_, &gDB().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly,
                             -1, true);
    });
    h.paso([&] {
        // A date without its row, a currency without its column or an empty rate is no
        // error: the user is told, and types the rate.
        const QString columna = QStringLiteral("MONEDA") + QString::number(Indice);
        const bool hayFila = rs_.State() == ado::adStateOpen && !rs_.Eof();
        const QVariant valor =
            hayFila && rs_.hasField(columna) ? rs_.Fields(columna).Value() : QVariant();
        ID = hayFila ? rs_.Fields(QStringLiteral("ID")).Value() : QVariant();
        if (valor.isNull()) {
            TxtCotiz->clear();
            LblSinCotizacion->setText(
                QStringLiteral("No hay cotización de %1 para el %2:\npuede escribirla en Cotización.")
                    .arg(CmbMoneda->itemText(Indice - 1),
                         FechaAsiento.date().toString(QStringLiteral("dd/MM/yyyy"))));
        } else {
            TxtCotiz->setText(u.ValorATexto(valor));
            LblSinCotizacion->clear();
        }
        vista_ = TxtCotiz->text();
    });
}

void FrmCotiz::CmbMoneda_Click() {
    if (CmbMoneda->currentIndex() < 0) return;
    CargarCotizacionMoneda(CmbMoneda->currentIndex() + 1);
}

bool FrmCotiz::CmbMoneda_KeyDown(int& KeyCode, int /*Shift*/) {
    if (controlesKor().EsTeclaAvance(KeyCode)) {
        controlesKor().AvanzaFoco(13, CmbMoneda);
        return true;
    }
    // The arrows choose the currency; Esc is the window's Cancelar; any other key leaves
    // the selection alone.
    if (KeyCode == kFlechaArriba || KeyCode == kFlechaAbajo || KeyCode == kEscape) return false;
    KeyCode = 0;
    return true;
}

bool FrmCotiz::TxtCotiz_KeyDown(int& KeyCode, int /*Shift*/) {
    if (!controlesKor().EsTeclaAvance(KeyCode)) return false;
    if (validaAlSalir()) controlesKor().AvanzaFoco(13, TxtCotiz);
    return true;
}

bool FrmCotiz::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == TxtCotiz && evento->type() == QEvent::FocusOut && estado_ != Estado::Oculta &&
        kx::dejaElCampo(*static_cast<QFocusEvent*>(evento), *this) && !validaAlSalir()) {
        // The click that left the refused rate does not open the list as well.
        clicRechazado_ = static_cast<QFocusEvent*>(evento)->reason() == Qt::MouseFocusReason;
        return true;  // back in the field: the box keeps its selection
    }
    if (objeto == CmbMoneda && clicRechazado_) {
        switch (evento->type()) {
            case QEvent::MouseButtonRelease:
                clicRechazado_ = false;
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

bool FrmCotiz::validaAlSalir() {
    // An empty rate may still be typed: Aceptar asks for it.
    if (TxtCotiz->text() == vista_ || kx::vb::Trim(TxtCotiz->text()).isEmpty()) return true;
    if (!leeCotizacion()) return false;
    vista_ = TxtCotiz->text();
    return true;
}

std::optional<kx::Moneda> FrmCotiz::leeCotizacion() {
    UtilidadesKor& u = utilidadesKor();
    const QString texto = kx::vb::Trim(TxtCotiz->text());
    QString error;
    std::optional<kx::Moneda> cotizacion;
    if (!u.EsNumerico(texto)) {
        error = QStringLiteral("El campo cotización debe ser numérico");
    } else {
        try {
            cotizacion = u.TextoAMoneda(texto);
        } catch (const kx::ErrorVB&) {
            error = QStringLiteral("El campo cotización excede el máximo admitido");
        }
        if (cotizacion && cotizacion->esCero())
            error = QStringLiteral("La cotización no puede ser un Cero (0)");
        else if (cotizacion && *cotizacion < kx::Moneda())
            error = QStringLiteral("El campo cotización debe ser mayor que cero");
    }
    if (error.isEmpty()) return cotizacion;
    critico(error);
    TxtCotiz->setFocus();
    TxtCotiz->selectAll();
    return std::nullopt;
}

void FrmCotiz::CmdOK_Click() {
    kx::ManejoErrores::conDialogo(QStringLiteral("CmdOK_Click")).paso([&] {
        const std::optional<kx::Moneda> cotizacion = leeCotizacion();
        if (!cotizacion) return;
        Moneda = QString::number(CmbMoneda->currentIndex() + 1);
        Cotizacion = *cotizacion;
        // A dialog shown again after a cancel must not report this rate as cancelled.
        Cancelar = false;
        oculta();
    });
}

void FrmCotiz::CmdCancelar_Click() {
    Cancelar = true;
    oculta();
}
