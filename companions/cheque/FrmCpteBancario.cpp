#include "FrmCpteBancario.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include "ConsultasCheque.h"
#include "DB_Dll.h"
#include "Def_QConsulta.h"
#include "KXStuffContable.h"
#include "Lib_ClsCons3.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "PuenteEventos.h"
#include "SalidaDeCampo.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

constexpr int kTeclaF5 = 116;

// Fixed indexes of the array, where the dialog does not look a field up by DataField.
constexpr int kNumero = 0;
constexpr int kVencimiento = 1;
constexpr int kImporte = 2;
constexpr int kBanco = 3;
constexpr int kClearing = 4;
constexpr int kSerie = 5;
constexpr int kCuit = 6;

// The amount as the dialog shows it.
constexpr char16_t kFormatoImporte[] = u"#########0.00";

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Runs an event handler; a run-time error no step traps goes to the error dialog
// naming the handler, and never further (the program keeps running).
template <typename F>
void manejador(const char* rutina, F&& f) {
    kx::ManejoErrores::conDialogo(QString::fromLatin1(rutina)).paso(std::forward<F>(f));
}

}  // namespace

FrmCpteBancario::FrmCpteBancario(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Carga de Comprobantes"));
    setModal(true);

    Frame1 = new QGroupBox(this);
    auto* grid = new QGridLayout(Frame1);
    auto* titulo = new QLabel(QStringLiteral("Datos del Comprobante Bancario"), Frame1);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    grid->addWidget(titulo, 0, 0, 1, 4);

    struct Def {
        int index;
        const char* dataField;
        const char* etiqueta;
        int largo;  // 0: no limit
        const char* tag;
        const char* filtro;  // character rule of FiltraTecla
        int fila;
        int columna;
    };
    const Def defs[] = {
        {kSerie, "Serie", "Serie.......................:", 1, "", "", 1, 0},
        {kNumero, "CpteBancario", "Numero", 20, "", "", 1, 2},
        {kVencimiento, "Vencimiento", "Fecha de Vencimiento:", 10, "fecha", "fecha", 2, 0},
        {kImporte, "Importe", "Importe:", 10, "", "numero", 3, 0},
        {kBanco, "IdBanco", "Codigo de Banco", 4, "V_TA_Bancos", "", 4, 0},
        {kClearing, "Clearing", "Clearing", 0, "", "numero", 5, 0},
        {kCuit, "CuitLibrador", "CUIT Librador", 15, "", "", 6, 0},
    };
    auto* puente = new kx::PuenteEventos(this);
    for (const Def& d : defs) {
        auto* etiqueta = new QLabel(QString::fromUtf8(d.etiqueta), Frame1);
        auto* caja = new QLineEdit(Frame1);
        if (d.largo > 0) caja->setMaxLength(d.largo);
        caja->setProperty("Filtro", QString::fromLatin1(d.filtro));
        caja->setObjectName(QStringLiteral("txtFields_%1").arg(d.index));
        etiqueta->setBuddy(caja);
        txtFields.agregar(d.index, caja, QString::fromLatin1(d.dataField),
                          QString::fromLatin1(d.tag));
        grid->addWidget(etiqueta, d.fila, d.columna);
        grid->addWidget(caja, d.fila, d.columna + 1);
        puente->observa(caja);
        caja->installEventFilter(this);  // checked when left
        if (d.index == kCuit) LblCuitLibrador = etiqueta;
    }
    LblDescBco = new QLabel(QStringLiteral("..."), Frame1);
    LblDescBco->setMinimumWidth(220);
    grid->addWidget(LblDescBco, 4, 2, 1, 2);
    grid->setColumnStretch(3, 1);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdConsultar = new QPushButton(QStringLiteral("F5:C&onsultar"), this);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdConsultar);
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdConsultar}) puente->observa(b);
    controlesKor().CampoImporte(*txtFields[kImporte], QString::fromUtf16(kFormatoImporte));
    // The window sees every key before its controls.
    puente->formulario([this](int& KeyCode, int Shift) { return Form_KeyDown(KeyCode, Shift); });
    puente->arreglo(txtFields,
                    {.KeyDown =
                         [this](int Index, int& KeyCode, int Shift) {
                             txtFields_KeyDown(Index, KeyCode, Shift);
                             // Enter never reaches the box, so it never presses a default button.
                             return controlesKor().EsTeclaAvance(KeyCode);
                         },
                     .KeyPress = [this](int Index, int& KeyAscii) { txtFields_KeyPress(Index, KeyAscii); },
                     .GotFocus = [this](int Index) { txtFields_GotFocus(Index); }});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(botones);

    // Series first, then number, due date, amount, bank, clearing and CUIT.
    const int orden[] = {kSerie, kNumero, kVencimiento, kImporte, kBanco, kClearing, kCuit};
    QWidget* anterior = nullptr;
    for (int i : orden) {
        if (anterior) setTabOrder(anterior, txtFields[i]);
        anterior = txtFields[i];
    }
    setTabOrder(anterior, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    setTabOrder(CmdCancelar, CmdConsultar);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
}

int FrmCpteBancario::Mostrar() {
    if (estado_ == Estado::SinCargar) Form_Load();
    estado_ = Estado::Abierta;
    return kx::operador().MostrarModal(*this);
}

void FrmCpteBancario::oculta() {
    estado_ = Estado::Oculta;
    QDialog::done(PCancelar ? QDialog::Rejected : QDialog::Accepted);
}

QLineEdit* FrmCpteBancario::campo(const QString& dataField) const {
    return txtFields[controlesKor().IndiceCampo(dataField, txtFields)];
}

// ---------------------------------------------------------------- loading

void FrmCpteBancario::Form_Load() {
    manejador("Form_Load", [&] {
        adjustSize();  // the size it opens with, so that it is centred by that size
        utilidadesKor().PreparaFormulario(*this, false);
        KXStuffContable::ConfiguraFormulario(*this);
        campo(QStringLiteral("CpteBancario"))->setText(PNroComprobanteBancario);
        campo(QStringLiteral("Vencimiento"))->setText(PVencimiento);
        const QString punto = QLocale().decimalPoint();
        QLineEdit* importe = campo(QStringLiteral("Importe"));
        const QString texto =
            PImporte.esCero()
                ? QString()
                : PImporte.formatea(kFormatoImporte, punto.isEmpty() ? QChar(u'.') : punto.front());
        // The amount shows whole, though longer than what may be typed.
        if (texto.size() > importe->maxLength()) importe->setMaxLength(static_cast<int>(texto.size()));
        importe->setText(texto);
        campo(QStringLiteral("Clearing"))->setText(PClearing);
        campo(QStringLiteral("IdBanco"))->setText(PIdBanco);
        campo(QStringLiteral("Serie"))->setText(PSerie);
        campo(QStringLiteral("CuitLibrador"))->setText(PCuitLibrador);
        // What the caller passed is not checked until the user changes it.
        for (int i : txtFields.indices()) vistos_[i] = txtFields[i]->text();
    });
    if (estado_ == Estado::SinCargar) estado_ = Estado::Cargada;
}

// ---------------------------------------------------------------- buttons

void FrmCpteBancario::CmdAceptar_Click() {
    manejador("CmdAceptar_Click", [&] {
        // Only this click's checks decide: a mark left by an earlier failed Enter would
        // block a dialog the user has since blanked, without a word.
        ErrorCampo = false;
        bool hayDatos = false;
        for (int i = 0; i <= kSerie; ++i)
            if (!kx::vb::Trim(txtFields[i]->text()).isEmpty()) hayDatos = true;
        if (hayDatos) {
            for (int i = 0; i <= kSerie; ++i) {
                CampoValida(txtFields[i]);
                if (ErrorCampo) return enfocaError();
            }
        }
        if (igual(PDH, QStringLiteral("H"))) {
            // The amount must be the one with which the same cheque was received.
            UtilidadesKor& u = utilidadesKor();
            const QString banco = u.FormateaCodigo(kx::vb::Trim(campo("IdBanco")->text()), 4);
            ado::Recordset rs;
            cheque::abreLectura(
                QStringLiteral("Select Importe from mv_asientos where NroComprobanteBancario = '") +
                    kx::sql::escapa(cheque::numeroCheque(campo(QStringLiteral("Serie"))->text(),
                                                         campo(QStringLiteral("CpteBancario"))->text())) +
                    QStringLiteral("' and idbanco = '") + kx::sql::escapa(banco) +
                    QStringLiteral("' and [debe-haber] = 'D'"),
                rs);
            if (cheque::hayFila(rs)) {
                const kx::Moneda tecleado = u.TextoAMoneda(campo(QStringLiteral("Importe"))->text());
                const kx::Moneda recibido = u.TextoAMoneda(u.ValorATexto(rs.Fields(QStringLiteral("Importe"))));
                if (KXStuffContable::FmtMoneda(QVariant::fromValue(tecleado), -1) !=
                    KXStuffContable::FmtMoneda(QVariant::fromValue(recibido), -1)) {
                    kx::operador().MsgBox(QStringLiteral("El importe informado para el cheque es incorrecto!!!"),
                                          kx::mb::Information | kx::mb::OK,
                                          QStringLiteral("Aviso al Usuario"));
                    ErrorCampo = true;
                    campoError_ = campo(QStringLiteral("Importe"));
                }
            }
            gDB().CierraRecordset(rs);
        }
        if (ErrorCampo) return enfocaError();
        PNroComprobanteBancario = campo(QStringLiteral("CpteBancario"))->text();
        PVencimiento = campo(QStringLiteral("Vencimiento"))->text();
        PImporte = utilidadesKor().TextoAMoneda(campo(QStringLiteral("Importe"))->text());
        PSerie = campo(QStringLiteral("Serie"))->text();
        PIdBanco = campo(QStringLiteral("IdBanco"))->text();
        PClearing = campo(QStringLiteral("Clearing"))->text();
        PCuitLibrador = campo(QStringLiteral("CuitLibrador"))->text();
        oculta();
    });
}

void FrmCpteBancario::CmdCancelar_Click() {
    PCancelar = true;
    oculta();
}

void FrmCpteBancario::reject() {
    // Closing an already hidden dialog changes nothing.
    if (estado_ == Estado::Oculta) return;
    CmdCancelar_Click();
}

void FrmCpteBancario::CmdConsultar_Click() {
    manejador("CmdConsultar_Click", [&] {
        if (UltimoCampo == kNumero || UltimoCampo == kSerie) {
            consultaCartera();
        } else if (UltimoCampo == kBanco) {
            QString tabla = QStringLiteral("V_Ta_Bancos");
            QString descripcion;
            QString codigo;
            QString extra;
            Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, QString());
            campo(QStringLiteral("IdBanco"))->setText(codigo);
        }
    });
}

// The cheques held in portfolio; the chosen one fills the cheque's fields.
void FrmCpteBancario::consultaCartera() {
    Lib_ClsCons3& consultas = gConsultas();
    consultas.CampoDevuelto = QStringLiteral("NROCOMPROBANTEBANCARIO");
    // Only a lookup that showed its window empties the list: start from an empty one,
    // so that the bank code is the first value handed back.
    consultas.CmpsDevueltos.clear();
    consultas.CmpsDevueltos << QStringLiteral("Banco") << QStringLiteral("ChPropio")
                            << QStringLiteral("Cuenta") << QStringLiteral("Importe")
                            << QStringLiteral("Fecha");
    QString campoBusqueda;
    QString where;
    consultas.ConsultaSearch(
        QStringLiteral("SELECT V_ChequesEnCartera.VENCIMIENTO, ") +
            QStringLiteral("V_ChequesEnCartera.NroComprobanteBancario, ") +
            QStringLiteral("V_ChequesEnCartera.IMPORTE, ") +
            QStringLiteral("V_ChequesEnCartera.IdBanco AS Banco, ") +
            QStringLiteral("V_TA_Bancos.Descripcion, V_ChequesEnCartera.ChPropio, ") +
            QStringLiteral("V_ChequesEnCartera.Cuenta ") +
            QStringLiteral("FROM V_ChequesEnCartera INNER JOIN ") + QStringLiteral("V_TA_Bancos ON ") +
            QStringLiteral("V_ChequesEnCartera.IdBanco = V_TA_Bancos.IdBanco ") +
            QStringLiteral("ORDER BY VENCIMIENTO"),
        &consultas.CmpsDevueltos, QString(), &campoBusqueda, &where, QString(), false, QString());
    const QString elegido = consultas.ValorDevuelto.toString();
    if (kx::vb::Trim(elegido).isEmpty()) return;
    UtilidadesKor& u = utilidadesKor();
    const qsizetype guion = elegido.indexOf(u'-');
    const QString banco =
        u.FormateaCodigo(consultas.Valores.isEmpty() ? QString() : consultas.Valores.front().toString(), 4);
    ado::Recordset rs;
    cheque::abreLectura(QStringLiteral("SELECT * FROM V_ChequesEnCartera Where IdBanco = '") +
                            kx::sql::escapa(banco) + QStringLiteral("' and NroComprobanteBancario = '") +
                            kx::sql::escapa(kx::vb::Trim(elegido)) + u'\'',
                        rs);
    if (cheque::hayFila(rs)) {
        // A number stored without its "-" has no series: the whole text is the number.
        txtFields[kSerie]->setText(guion < 0 ? QString() : elegido.left(guion));
        txtFields[kNumero]->setText(guion < 0 ? elegido : elegido.mid(guion + 1));
        txtFields[kVencimiento]->setText(u.ValorATexto(rs.Fields(QStringLiteral("Vencimiento"))));
        txtFields[kImporte]->setText(u.ValorATexto(rs.Fields(QStringLiteral("Importe"))));
        txtFields[kBanco]->setText(u.ValorATexto(rs.Fields(QStringLiteral("IdBanco"))));
        txtFields[kClearing]->setText(u.ValorATexto(rs.Fields(QStringLiteral("Clearing"))));
    }
    gDB().CierraRecordset(rs);
}

// ---------------------------------------------------------------- keys and focus

bool FrmCpteBancario::Form_KeyDown(int KeyCode, int /*Shift*/) {
    if (KeyCode != kTeclaF5) return false;
    CmdConsultar_Click();
    return true;
}

namespace {
// Selects the field's text from its start over its length without blanks at either end.
void marca(QLineEdit* caja) {
    const int largo = static_cast<int>(kx::vb::Trim(caja->text()).size());
    caja->setSelection(0, largo);
    // The line edit's own focus handling selects after this; select again after it.
    QTimer::singleShot(0, caja, [caja, largo] { caja->setSelection(0, largo); });
}
}  // namespace

void FrmCpteBancario::txtFields_GotFocus(int Index) {
    marca(txtFields[Index]);
    UltimoCampo = Index;
}

void FrmCpteBancario::enfocaError() {
    if (!campoError_) return;
    campoError_->setFocus();
    marca(campoError_);
}

void FrmCpteBancario::txtFields_KeyDown(int Index, int KeyCode, int /*Shift*/) {
    if (!controlesKor().EsTeclaAvance(KeyCode)) return;
    manejador("txtFields_KeyDown", [&] {
        const QWidget* antes = focusWidget();
        CampoValida(txtFields[Index]);
        if (ErrorCampo) return enfocaError();
        // On from where the rule put the focus (a blank number sends it past the cheque's
        // fields), else from the field. The window's own focus, not the application's: a
        // warning that let the value pass is a window of its own and may still hold that.
        QWidget* desde = focusWidget();
        if (desde == antes || txtFields.indiceDe(desde) < 0) desde = txtFields[Index];
        controlesKor().AvanzaFoco(13, desde);
    });
}

void FrmCpteBancario::txtFields_KeyPress(int Index, int& KeyAscii) {
    controlesKor().FiltraTecla(*txtFields[Index], KeyAscii);
}

bool FrmCpteBancario::eventFilter(QObject* objeto, QEvent* evento) {
    const int index =
        evento->type() == QEvent::FocusOut ? txtFields.indiceDe(qobject_cast<QWidget*>(objeto)) : -1;
    if (index < 0) return QDialog::eventFilter(objeto, evento);
    // A field left for another field, by Tab or a click, is checked then, as on Enter:
    // what is computed from it (the bank's description) shows before anything is accepted.
    if (estado_ == Estado::Oculta || !kx::dejaElCampo(*static_cast<QFocusEvent*>(evento), *this))
        return false;
    validaAlSalir(index);
    // Refused and back in the field: the box keeps its selection and caret.
    return txtFields[index]->hasFocus();
}

void FrmCpteBancario::validaAlSalir(int Index) {
    QLineEdit* caja = txtFields[Index];
    if (caja->text() == vistos_[Index]) return;
    manejador("txtFields_LostFocus", [&] {
        const QScopedValueRollback<bool> alSalir(alSalir_, true);
        CampoValida(caja);
    });
    if (ErrorCampo) enfocaError();
}

void FrmCpteBancario::keyPressEvent(QKeyEvent* evento) {
    if (Form_KeyDown(kx::codigoTecla(evento->key(), evento->modifiers()),
                     kx::estadoShift(evento->modifiers())))
        return;
    QDialog::keyPressEvent(evento);
}

// ---------------------------------------------------------------- account and cheque questions

QString FrmCpteBancario::MP_PosiblesValores(QString& CodigosDescripcion, QString& CodigosCuentasMP) {
    return cheque::MP_PosiblesValores(CodigosDescripcion, CodigosCuentasMP);
}
bool FrmCpteBancario::EsMP_EF(const QString& CodigoOpcional, QString& Descripcion,
                              const QString& CodigoCta) {
    return cheque::EsMP_EF(CodigoOpcional, Descripcion, CodigoCta);
}
bool FrmCpteBancario::EsMP_CHPropio(const QString& CodigoOpcional, QString& Cuenta,
                                    const QString& CodigoCta, QString& Descripcion) {
    return cheque::EsMP_CHPropio(CodigoOpcional, Cuenta, CodigoCta, Descripcion);
}
bool FrmCpteBancario::EsMP_CH(const QString& CodigoOpcional, QString& Descripcion,
                              const QString& CodigoCta) {
    return cheque::EsMP_CH(CodigoOpcional, Descripcion, CodigoCta);
}
bool FrmCpteBancario::EsMP_TJ(const QString& CodigoOpcional, QString& Descripcion,
                              const QString& CodigoCta) {
    return cheque::EsMP_TJ(CodigoOpcional, Descripcion, CodigoCta);
}
bool FrmCpteBancario::RangoChequeValido(const QString& IdBanco, const QString& Serie,
                                        double Numero, bool Mostrar) {
    return cheque::RangoChequeValido(IdBanco, Serie, Numero, Mostrar);
}
bool FrmCpteBancario::ExisteChFirmado(const QString& Cuenta, const QString& NroCheque) {
    return cheque::ExisteChFirmado(Cuenta, NroCheque);
}
bool FrmCpteBancario::ExisteChCartera(const QString& CodBanco, const QString& NroCheque,
                                      ado::Recordset& LrcsTmp) {
    return cheque::ExisteChCartera(CodBanco, NroCheque, LrcsTmp);
}
