#include "FrmCotiz.h"

#include <QComboBox>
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
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");
constexpr int kFlechaArriba = 38;
constexpr int kFlechaAbajo = 40;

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

    auto* grid = new QGridLayout;
    auto* etiquetaMoneda = new QLabel(QStringLiteral("Moneda:"), this);
    auto* etiquetaCotiz = new QLabel(QStringLiteral("Cotización:"), this);
    etiquetaMoneda->setBuddy(CmbMoneda);
    etiquetaCotiz->setBuddy(TxtCotiz);
    grid->addWidget(etiquetaMoneda, 0, 0);
    grid->addWidget(CmbMoneda, 0, 1);
    grid->addWidget(etiquetaCotiz, 1, 0);
    grid->addWidget(TxtCotiz, 1, 1);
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
    estado_ = Estado::Oculta;
    QDialog::done(QDialog::Rejected);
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
        const QVariant valor =
            rs_.Fields(QStringLiteral("MONEDA") + QString::number(Indice)).Value();
        if (valor.isNull()) kx::vb::lanzaError(kx::errInvalidUseOfNull);
        TxtCotiz->setText(u.ValorATexto(valor));
    });
    h.paso([&] { ID = rs_.Fields(QStringLiteral("ID")).Value(); });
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
    // The arrows choose the currency; any other key leaves the selection alone.
    if (KeyCode == kFlechaArriba || KeyCode == kFlechaAbajo) return false;
    KeyCode = 0;
    return true;
}

bool FrmCotiz::TxtCotiz_KeyDown(int& KeyCode, int /*Shift*/) {
    if (!controlesKor().EsTeclaAvance(KeyCode)) return false;
    controlesKor().AvanzaFoco(13, TxtCotiz);
    return true;
}

void FrmCotiz::CmdOK_Click() {
    kx::ManejoErrores::conDialogo(QStringLiteral("CmdOK_Click")).paso([&] {
        UtilidadesKor& u = utilidadesKor();
        const QString texto = kx::vb::Trim(TxtCotiz->text());
        if (!u.EsNumerico(texto)) return critico(QStringLiteral("El campo cotización debe ser numérico"));
        const kx::Moneda cotizacion = u.TextoAMoneda(texto);
        if (cotizacion.esCero()) return critico(QStringLiteral("La cotización no puede ser un Cero (0)"));
        Moneda = QString::number(CmbMoneda->currentIndex() + 1);
        Cotizacion = cotizacion;
        // A dialog shown again after a cancel must not report this rate as cancelled.
        Cancelar = false;
        oculta();
    });
}

void FrmCotiz::CmdCancelar_Click() {
    Cancelar = true;
    oculta();
}
