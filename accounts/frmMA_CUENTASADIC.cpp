// The account additional-data window: layout, loading and unloading, the toolbar,
// the field events, showing a row and clearing the window.

#include "frmMA_CUENTASADIC.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "Ado.h"
#include "BarraEstado.h"
#include "ConsultaLista.h"
#include "SalidaDeCampo.h"
#include "DB_Dll.h"
#include "CamposPersonalizados.h"
#include "FinPrograma.h"
#include "GrillaFlex.h"
#include "KXStuffContable.h"
#include "LBM_Common1.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "ModGruposEmp.h"
#include "Operador.h"
#include "PlanillaKor.h"
#include "PuenteEventos.h"
#include "UtilKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using kx::vb::Trim;

namespace {

// The one shared window. frmMA_CUENTASADICInstancia creates it on first use, and
// liberaFrmMA_CUENTASADIC or the destructor sets it back to null, so the next request builds a
// fresh window.
frmMA_CUENTASADIC* instancia = nullptr;

// The focused field's background. txtFields_GotFocus sets it and txtFields_LostFocus puts kBlanco
// back.
const QColor kCian(0x00, 0xFF, 0xFF);
const QColor kBlanco(0xFF, 0xFF, 0xFF);

// A disabled field keeps the style's grey, as it has before any field took the focus.
void fondo(QWidget* w, const QColor& color) {
    // Both the Active and Inactive groups are set, so the colour stays when the window loses
    // activation. The Disabled group is left as it was.
    QPalette p = w->palette();
    p.setColor(QPalette::Active, QPalette::Base, color);
    p.setColor(QPalette::Inactive, QPalette::Base, color);
    w->setPalette(p);
}

using kx::reportaSiFalla;

// The fields in the order they are typed.
constexpr int kOrdenTab[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 11, 12, 13, 14,
                             17, 18, 19, 20, 21, 22, 23};

// An amount shows two decimals and every stored one beyond them.
const QString kFormatoImporte = QStringLiteral("0.00##");

// Runs `despues` each time its object has acted on a shortcut (a tab's Alt key).
class TrasAtajo : public QObject {
  public:
    // The filter is parented to the object it watches, so it is destroyed with that object.
    TrasAtajo(QObject* objeto, std::function<void()> despues)
        : QObject(objeto), despues_(std::move(despues)) {
        objeto->installEventFilter(this);
    }

  protected:
    // The filter delivers the shortcut to the object itself, so the tab change has already
    // happened when despues_ runs. Returning the object's own result stops a second delivery.
    // dentro_ keeps a shortcut that arrives during that handling from being wrapped again.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Shortcut || dentro_) return false;
        dentro_ = true;
        const bool hecho = objeto->event(evento);
        dentro_ = false;
        despues_();
        return hecho;
    }

  private:
    std::function<void()> despues_;
    bool dentro_ = false;
};

}  // namespace

// Creates the window lazily; every caller gets the same one until it is released.
frmMA_CUENTASADIC& frmMA_CUENTASADICInstancia() {
    if (!instancia) instancia = new frmMA_CUENTASADIC;
    return *instancia;
}

// deleteLater waits for the event loop, so Form_Unload can call this from inside the window's own
// code without destroying the object under it. The pointer is cleared at once.
void liberaFrmMA_CUENTASADIC() {
    if (instancia) instancia->deleteLater();
    instancia = nullptr;
}

frmMA_CUENTASADIC::frmMA_CUENTASADIC(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMA_CUENTASADIC"));
    setWindowTitle(QStringLiteral("Plan General de Cuentas - Datos Adicionales -"));
    construye();
}

// The pointer is cleared only if it still names this window, since a newer instance may already be
// registered.
frmMA_CUENTASADIC::~frmMA_CUENTASADIC() {
    if (instancia == this) instancia = nullptr;
}

// Finds the field by its column name through IndiceCampo and uses the returned index directly.
QLineEdit* frmMA_CUENTASADIC::campo(const QString& dataField) const {
    return txtFields[controlesKor().IndiceCampo(dataField, txtFields)];
}

// ---------------------------------------------------------------- layout

QLineEdit* frmMA_CUENTASADIC::agregaCampo(int index, QWidget* padre, const char* dataField,
                                          const char* tag, int maxLength,
                                          const QString& toolTip) {
    // The field is registered in txtFields under its index with its column (dataField) and its
    // tag. The tag names the lookup table that txtFields_GotFocus checks before enabling Consulta.
    // A maxLength of 0 leaves Qt's default limit.
    auto* e = new QLineEdit(padre);
    e->setObjectName(QStringLiteral("txtFields_%1").arg(index));
    txtFields.agregar(index, e, QString::fromLatin1(dataField), QString::fromLatin1(tag));
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (!toolTip.isEmpty()) e->setToolTip(toolTip);
    e->setContextMenuPolicy(Qt::NoContextMenu);  // the right button opens the lookup
    return e;
}

namespace {
// A description label starts as "..."; its Tag property names the table its text comes from.
QLabel* detalle(QWidget* padre, int index, const char* tag) {
    auto* l = new QLabel(QStringLiteral("..."), padre);
    l->setObjectName(QStringLiteral("lblDetalle_%1").arg(index));
    l->setProperty("Tag", QString::fromLatin1(tag));
    l->setMinimumWidth(120);
    return l;
}
}  // namespace

// Page 1 holds the account code (field 0) with the account's name in LblTitulo, then the address,
// document and VAT fields in a grid.
QWidget* frmMA_CUENTASADIC::construyeCarga() {
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* cabeza = new QHBoxLayout();
    cabeza->addWidget(new QLabel(QStringLiteral("Cuenta:"), pagina));
    QLineEdit* codigo = agregaCampo(0, pagina, "CODIGO", "MA_CUENTAS", 30, {});
    codigo->setFixedWidth(150);
    cabeza->addWidget(codigo);
    LblTitulo = new QLabel(QStringLiteral("..."), pagina);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont negrita = LblTitulo->font();
    negrita.setBold(true);
    LblTitulo->setFont(negrita);
    cabeza->addWidget(LblTitulo, 1);
    raiz->addLayout(cabeza);

    Frame1 = new QGroupBox(pagina);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    // Each row of the table places a caption at (fila, columna) and its field at columna + 1.
    struct Diseno {
        int index;
        const char* dataField;
        const char* caption;
        const char* tag;
        int maxLength;
        const char* toolTip;
        int fila, columna, ancho;  // ancho: grid columns the field spans
    };
    const Diseno disenos[] = {
        {1, "CONTACTO", "Contacto:", "", 30, "", 0, 0, 3},
        {2, "CALLE", "Calle", "", 30, "Calle", 1, 0, 3},
        {3, "NUMERO", "Número", "", 6, "Número", 1, 4, 1},
        {4, "PISO", "Piso", "", 2, "", 2, 0, 1},
        {5, "DEPARTAMENTO", "Departamento", "", 2, "", 2, 2, 1},
        {6, "CPOSTAL", "Cod.Postal", "", 10, "Código Postal", 2, 4, 1},
        {7, "LOCALIDAD", "Localidad", "", 30, "Localidad", 3, 0, 3},
        {8, "PROVINCIA", "Provincia", "TA_ESTADOS", 4, "Provincia", 4, 0, 1},
        {9, "PAIS", "Pais:", "TA_PAISES", 4, "Pais", 4, 4, 1},
        {10, "TELEFONO", "Teléfono", "", 20, "", 5, 0, 1},
        {15, "FAX", "Fax", "", 20, "", 5, 2, 1},
        {16, "MAIL", "E-Mail", "", 20, "", 5, 4, 2},
        {11, "DOCUMENTO_TIPO", "Tipo de Documento:", "TA_TIPODOCUMENTO", 50, "Tipo de Documento",
         6, 0, 1},
        {12, "NUMERO_DOCUMENTO", "Número:", "", 13, "Número de Documento", 6, 4, 1},
        {13, "IVA", "Cond. de IVA:", "TA_CONDIVA", 4, "Condición de I.V.A.", 7, 0, 1},
        {14, "OBSERVACIONES", "Observaciones", "", 50, "", 8, 0, 6},
    };
    // lblLabels is indexed by index - 1, so FAX (15) goes to lblLabels[14]. The caption becomes
    // the field's buddy, which gives it the Alt shortcut and lets rotulo() find it.
    for (const Diseno& d : disenos) {
        auto* rotulo = new QLabel(QString::fromUtf8(d.caption), Frame1);
        lblLabels[static_cast<size_t>(d.index - 1)] = rotulo;
        QLineEdit* e = agregaCampo(d.index, Frame1, d.dataField, d.tag, d.maxLength,
                                   QString::fromUtf8(d.toolTip));
        rotulo->setBuddy(e);
        g->addWidget(rotulo, d.fila, d.columna);
        g->addWidget(e, d.fila, d.columna + 1, 1, d.ancho);
    }
    // Short fields as wide as their longest text; the long ones take the row.
    const int cifra = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Fields limited to 20 characters or fewer get a fixed width of max(4, maxLength + 1) digit
    // widths plus 10. NUMERO (6) gets 7 digits and PISO (2) gets 4. Fields with longer limits, or
    // with none, keep their stretch.
    for (QLineEdit* e : txtFields.elementos())
        if (e->maxLength() <= 20)
            e->setFixedWidth(std::max(4, e->maxLength() + 1) * cifra + 10);
    // DOCUMENTO_TIPO has a limit of 50, so the loop left it alone; here it is given a fixed narrow
    // width.
    txtFields[11]->setFixedWidth(8 * cifra + 8);  // a four-place code
    // Each description label sits to the right of its code field in the same grid row: provinces
    // on row 4, countries on row 4 further right, document types on row 6 and VAT conditions on
    // row 7.
    lblDetalle[0] = detalle(Frame1, 0, "TA_ESTADOS");
    g->addWidget(lblDetalle[0], 4, 2, 1, 2);
    lblDetalle[1] = detalle(Frame1, 1, "TA_PAISES");
    g->addWidget(lblDetalle[1], 4, 6, 1, 2);
    lblDetalle[2] = detalle(Frame1, 2, "TA_TIPODOCUMENTO");
    g->addWidget(lblDetalle[2], 6, 2, 1, 2);
    lblDetalle[3] = detalle(Frame1, 3, "TA_CONDIVA");
    g->addWidget(lblDetalle[3], 7, 2, 1, 4);
    // Column 7 takes any extra width and the empty row 9 takes the extra height, so the fields
    // stay packed at the top left.
    g->setColumnStretch(7, 1);
    g->setRowStretch(9, 1);
    raiz->addWidget(Frame1, 1);
    return pagina;
}

// Page 2 has one row per field: the caption, the field and, where there is one, a description
// label. Label1 and lblDetalle slots are given explicitly, because they do not follow the field
// index.
QWidget* frmMA_CUENTASADIC::construyeMasDatos() {
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    FrmMasDatos = new QGroupBox(pagina);
    FrmMasDatos->setObjectName(QStringLiteral("FrmMasDatos"));
    auto* g = new QGridLayout(FrmMasDatos);
    struct Diseno {
        int index;
        const char* dataField;
        const char* tag;
        int maxLength;
        int label1;  // index of the caption in Label1
        const char* caption;
        int detalle;  // description label, -1 none
        const char* tagDetalle;
    };
    const Diseno disenos[] = {
        {17, "IDCOND_Cpra_Vta", "V_TA_Cpra_Vta", 4, 0, "Condición de Compra/Venta:", 4,
         "V_TA_CPRA_VTA"},
        {18, "LIMITE_CREDITO", "", 0, 3, "Límite de Crédito", -1, ""},
        {19, "idcategoria", "V_TA_CATEGORIA", 0, 1, "Categoría", 5, "V_TA_CATEGORIA"},
        {20, "IdMotivoVta", "V_TA_MotivoVta", 0, 2, "Motivo de Venta", 6, "V_TA_MotivoVta"},
        {21, "IdMotivoCpra", "V_TA_MotivoCpra", 0, 4, "Motivo de Compra", 7, "V_TA_MotivoCpra"},
        {22, "IdVendedor", "V_TA_Vendedores", 0, 5, "Vendedor habitual", 8, "V_TA_Vendedores"},
        {23, "IdLista", "V_MA_PreciosCab", 0, 6, "Lista de precios habitual", 9,
         "V_MA_PreciosCab"},
    };
    int fila = 0;
    for (const Diseno& d : disenos) {
        auto* rotulo = new QLabel(QString::fromUtf8(d.caption), FrmMasDatos);
        rotulo->setObjectName(QStringLiteral("Label1_%1").arg(d.label1));
        Label1[static_cast<size_t>(d.label1)] = rotulo;
        QLineEdit* e = agregaCampo(d.index, FrmMasDatos, d.dataField, d.tag, d.maxLength, {});
        // LIMITE_CREDITO is an amount, so it gets a wider, right-aligned field; the code fields
        // are held to 90.
        e->setMaximumWidth(d.index == 18 ? 140 : 90);
        if (d.index == 18) e->setAlignment(Qt::AlignRight);
        rotulo->setBuddy(e);
        g->addWidget(rotulo, fila, 0);
        g->addWidget(e, fila, 1);
        if (d.detalle >= 0) {
            lblDetalle[static_cast<size_t>(d.detalle)] = detalle(FrmMasDatos, d.detalle, d.tagDetalle);
            g->addWidget(lblDetalle[static_cast<size_t>(d.detalle)], fila, 2);
        }
        ++fila;
    }
    g->setColumnStretch(2, 1);
    // The row after the last field stretches, keeping the rows at the top.
    g->setRowStretch(fila, 1);
    raiz->addWidget(FrmMasDatos, 1);
    return pagina;
}

// Page 3 is a two-column grid with a fixed first column holding "Campo" (the name) and a "Valor"
// column for the custom fields' values.
QWidget* frmMA_CUENTASADIC::construyeGrilla() {
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    MSFlexGrid1 = new GrillaFlex(pagina);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setCols(2);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setTextMatrix(0, 0, QStringLiteral("Campo"));
    MSFlexGrid1->setTextMatrix(0, 1, QStringLiteral("Valor"));
    MSFlexGrid1->setColWidth(0, 2000);
    MSFlexGrid1->setColWidth(1, 4000);
    raiz->addWidget(MSFlexGrid1, 1);
    // The floating cell editor lies over the grid's current cell while it edits.
    TxtEdit = new QLineEdit(pagina);
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->hide();
    // Makes TxtEdit the grid's cell editor, hidden until a cell is edited.
    CamposPersonalizados::ConectaGrilla(*MSFlexGrid1, *TxtEdit);
    return pagina;
}

void frmMA_CUENTASADIC::construye() {
    auto* raiz = new QVBoxLayout(this);
    UtilKor1 = new UtilKor(this);
    UtilKor1->setObjectName(QStringLiteral("UtilKor1"));
    raiz->addWidget(UtilKor1);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The "&" in each tab title gives it an Alt shortcut, which the TrasAtajo below acts on.
    SSTab1->addTab(construyeCarga(), QStringLiteral("&Carga de Datos"));
    SSTab1->addTab(construyeMasDatos(), QStringLiteral("&Más Datos"));
    SSTab1->addTab(construyeGrilla(), QStringLiteral("Campos &Personalizados"));
    raiz->addWidget(SSTab1, 1);
    // A page opened from its key starts at its first field the user can change, or the
    // grid at its first custom field, not at the one last used there, perhaps for another
    // account.
    new TrasAtajo(SSTab1->tabBar(), [this] {
        // Acts only when the shortcut left the focus inside the page just shown. On the grid page
        // it goes to row 1, column 1 (the first custom field's value) when the grid has rows
        // beyond its header.
        QWidget* pagina = SSTab1->currentWidget();
        const QWidget* foco = QApplication::focusWidget();
        if (!pagina || !foco || !pagina->isAncestorOf(foco)) return;
        if (pagina->isAncestorOf(MSFlexGrid1)) {
            MSFlexGrid1->setFocus(Qt::ShortcutFocusReason);
            if (MSFlexGrid1->Rows() > 1) {
                MSFlexGrid1->setRow(1);
                MSFlexGrid1->setCol(1);
            }
            return;
        }
        for (int i : kOrdenTab)
            if (pagina->isAncestorOf(txtFields[i]) && editable(txtFields[i])) {
                txtFields[i]->setFocus(Qt::ShortcutFocusReason);
                return;
            }
    });
    barraEstado = new BarraEstado(this);
    barraEstado->setObjectName(QStringLiteral("barraEstado"));
    barraEstado->AgregaPanel(QStringLiteral("MENSAJE"), true);
    raiz->addWidget(barraEstado);

    // Chains the fields in kOrdenTab order, so TELEFONO goes to FAX and MAIL (15, 16) before
    // DOCUMENTO_TIPO (11), following the layout rows rather than the indexes.
    for (size_t i = 1; i < std::size(kOrdenTab); ++i)
        QWidget::setTabOrder(txtFields[kOrdenTab[i - 1]], txtFields[kOrdenTab[i]]);

    // Every control's keys pass the window first.
    auto* puente = new kx::PuenteEventos(this, kx::PuenteEventos::Codigos::Qt);
    // The bridge passes events on only while the window is loaded.
    puente->mientras([this] { return cargada_; });
    puente->formulario([this, puente](int& KeyCode, int Shift) {
        // Reset before each key, so a value left by an earlier key is never returned.
        teclaDeBarra_ = false;
        // Esc in the cell editor drops the edit; it does not clear the window.
        if (!(puente->origen() == TxtEdit && KeyCode == Qt::Key_Escape)) Form_KeyDown(KeyCode, Shift);
        // Taken by the toolbar, the key goes no further: passed on to the field's
        // parents it would reach the bridge again and run the command twice.
        return teclaDeBarra_;
    });
    puente->arreglo(
        txtFields,
        {.KeyDown =
             [this](int Index, int& KeyCode, int Shift) {
                 // The key and its modifiers are combined by codigoTecla for txtFields_KeyDown,
                 // which validates and advances. Return and Enter are then reported as taken.
                 const int tecla = KeyCode;
                 txtFields_KeyDown(Index, kx::codigoTecla(tecla, Qt::KeyboardModifiers(Shift)),
                                   Shift);
                 return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
             },
         .KeyPress = [this](int Index, int& KeyAscii) { txtFields_KeyPress(Index, KeyAscii); },
         .GotFocus = [this](int Index) { txtFields_GotFocus(Index); },
         .LostFocus = [this](int Index) { txtFields_LostFocus(Index); },
         .MouseDown =
             [this](int Index, int Button, int, float, float) {
                 // The right button opens the lookup (agregaCampo turned off the context menu) and
                 // is reported as taken.
                 txtFields_MouseDown(Index, Button);
                 return Button == 2;
             }});
    // Only the focusable children that exist at this point are observed.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) puente->observa(w);
    // Every field's focus-out goes through this window's eventFilter. textEdited fires only on
    // user edits, not on setText, so loading a row marks nothing in cambiados_.
    for (QLineEdit* e : txtFields.elementos()) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, e] { cambiados_.insert(e); });
    }
    // LIMITE_CREDITO shows and accepts amounts in kFormatoImporte.
    controlesKor().CampoImporte(*campo(QStringLiteral("LIMITE_CREDITO")), kFormatoImporte);
    // Toolbar clicks go through comando, which drops presses that arrive during a command or a
    // replication.
    connect(UtilKor1, &UtilKor::ButtonClick, this,
            [this](const QString& clave) { comando(clave); });
    resize(760, 520);
}

// ---------------------------------------------------------------- life

void frmMA_CUENTASADIC::Form_Load() {
    // A second call while the window is loaded does nothing; Form_Unload clears the flag.
    if (cargada_) return;
    cargada_ = true;
    using KXStuffContable::gCuentaDatosAdicionales;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("Form_Load"));
    h.paso([&] { utilidadesKor().PreparaFormulario(*this, false); });
    h.paso([&] { KXStuffContable::ConfiguraFormulario(*this); });
    h.paso([&] {
        Tabla = QStringLiteral("MA_CUENTASADIC");
        AbrirTabla(Tabla);
    });
    h.paso([&] { LimpiarFormulario(); });
    // A standalone window stops here, cleared and waiting for a code to be typed. Otherwise it
    // also stops when the error handler says to leave.
    if (FormaIndependiente || h.debeSalir()) return;

    // An existing row for gCuentaDatosAdicionales means Modificacion. Otherwise the controls are
    // cleared with mode 1 and the row is treated as new (Alta).
    h.paso([&] {
        if (!clsAsiento) clsAsiento = std::make_unique<Lbc_Asiento>();
        if (clsAsiento->ExisteDatosAdicionales(gCuentaDatosAdicionales, *rsDatos)) {
            Alta = false;
            Modificacion = true;
        } else {
            controlesKor().LimpiaControles(*this, 1);
            Alta = true;
            Modificacion = false;
        }
    });
    // The title shows the account's trimmed name, or stays empty when the account is not found.
    h.paso([&] {
        QVariant nombre;
        LblTitulo->setText(clsAsiento->ExisteCuentas(gCuentaDatosAdicionales, nullptr, &nombre)
                               ? Trim(utilidadesKor().ValorATexto(nombre))
                               : QString());
    });
    // rsDatos is reopened on the account's own row by CODIGO, with an optimistic lock and a
    // dynamic cursor. An open recordset is closed first.
    h.paso([&] {
        if (rsDatos->State() != ado::adStateClosed) gDB().CierraRecordset(*rsDatos);
        rsDatos->setLockType(ado::adLockOptimistic);
        rsDatos->setCursorType(ado::adOpenDynamic);
        gDB().ExisteEnTabla(QStringLiteral("MA_CUENTASADIC"), gCuentaDatosAdicionales,
                            QStringLiteral("CODIGO"), rsDatos.get(), 8, QString(), false);
    });
    h.paso([&] { DetalleOn(true); });
    h.paso([&] { MostrarRegistro(); });
    h.paso([&] {
        // Set after MostrarRegistro, so the code shows and cannot be edited even when the account
        // has no stored row yet.
        txtFields[0]->setEnabled(false);
        txtFields[0]->setText(gCuentaDatosAdicionales);
    });
    // The account's view holds from the start, so no field it hides can be typed.
    h.paso([&] { DeterminaVista(gCuentaDatosAdicionales); });
    // Taken after every field has been filled and the view applied: hayCambios compares against
    // this baseline, and a later snapshot would hide changes while an earlier one would report the
    // loading itself as changes.
    h.paso([&] { recuerdaMostrado(); });
    h.paso([&] {
        if (QLineEdit* e = primerCampo()) e->setFocus(Qt::OtherFocusReason);
    });
}

// Pending edits on rsDatos are cancelled before it is closed and released. cargada_ is cleared so
// the bridge stops and closeEvent does not unload again. The standalone program ends here.
void frmMA_CUENTASADIC::Form_Unload(int&) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("Form_Unload"));
    h.paso([&] {
        if (rsDatos && rsDatos->State() != ado::adStateClosed) {
            rsDatos->CancelUpdate();
            gDB().CierraRecordset(*rsDatos);
        }
        rsDatos.reset();
    });
    h.paso([&] { hide(); });
    cargada_ = false;
    if (instancia == this) liberaFrmMA_CUENTASADIC();
    emit descargada();
    if (FormaIndependiente) kx::terminaPrograma(0);
}

// The close is always accepted, and the window is unloaded only if it is still loaded. A failure
// is reported rather than thrown.
void frmMA_CUENTASADIC::closeEvent(QCloseEvent* evento) {
    evento->accept();
    if (!cargada_) return;
    reportaSiFalla("Form_Unload", [this] {
        int cancel = 0;
        Form_Unload(cancel);
    });
}

// Left empty, so QDialog's Esc does not close the window; closing goes through CERRAR, CANCELAR or
// the close button.
void frmMA_CUENTASADIC::reject() {}

// ---------------------------------------------------------------- table, row, clearing

void frmMA_CUENTASADIC::AbrirTabla(const QString& NombreTabla) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("Generar"));
    h.paso([&] {
        // The recordset is created on first use, and pending edits are cancelled before it is
        // reopened.
        if (!rsDatos) rsDatos = std::make_unique<ado::Recordset>();
        if (rsDatos->State() != ado::adStateClosed) rsDatos->CancelUpdate();
        // One row is enough: limitaLongitudes reads the column definitions from this recordset.
        QString sentencia = QStringLiteral("SELECT top 1 * FROM ") + NombreTabla;
        gDB().AbrirRecordset(sentencia, *rsDatos, &gDB().gCnn(), ado::adOpenDynamic,
                             ado::adLockOptimistic, -1, true);
    });
}

void frmMA_CUENTASADIC::MostrarRegistro() {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("MostrarRegistro"));
    // Set even when there is no row; Alta, set by the caller, is what keeps Delete off for a new
    // row (habilitaBorrar).
    h.paso([&] { Modificacion = true; });
    h.paso([&] { controlesKor().CargaControles(txtFields, *rsDatos); });
    // A row stored padded by earlier saves shows, and is saved again, as typed; an amount
    // shows two decimals and every stored one beyond them, so that saved untouched it
    // stays as it was.
    h.paso([&] {
        const bool conFila = !rsDatos->Bof() && !rsDatos->Eof();
        for (QLineEdit* e : txtFields.elementos()) {
            e->setText(Trim(e->text()));
            const QString columna = kx::DataField(e);
            // Fields are left alone when there is no current row, when they are empty, or when
            // their column is not in the recordset. For a currency column, a stored 1500.5 shows
            // as "1500.50" and 12.3456 as "12.3456".
            if (!conFila || e->text().isEmpty() || !rsDatos->hasField(columna)) continue;
            if (gDB().ADOCurrency(rsDatos->Fields(columna).Type()))
                e->setText(utilidadesKor().TextoAMoneda(e->text()).formatea(
                    kFormatoImporte, controlesKor().SeparadorDecimal().at(0)));
        }
    });
    // Fills the description labels in ascending index order; the messages are not shown.
    h.paso([&] {
        QList<int> indices = txtFields.indices();
        std::sort(indices.begin(), indices.end());
        for (int i : indices) {
            QString mensaje;
            MostrarDetalle(kx::DataField(txtFields[i]), mensaje);
        }
    });
    h.paso([&] { asignaGrilla(); });
    h.paso([&] { habilitaBorrar(); });
}

void frmMA_CUENTASADIC::LimpiarFormulario() {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("LimpiarFormulario"));
    // What was typed is dropped with the account: a field closed under the focus is no
    // field the user left.
    cambiados_.clear();
    h.paso([&] { Alta = Baja = Modificacion = false; });
    h.paso([&] { controlesKor().LimpiaControles(*this); });
    h.paso([&] {
        for (QLabel* l : lblDetalle) l->setText(QStringLiteral("..."));
    });
    // Prepares the fields against Tabla on the current connection; the table is reopened
    // afterwards.
    h.paso([&] { controlesKor().PreparaControles(txtFields, Tabla, gDB().gConnString); });
    h.paso([&] { LblTitulo->setText(QStringLiteral("...")); });
    h.paso([&] { campo(QStringLiteral("numero_documento"))->setMaxLength(13); });
    h.paso([&] { AbrirTabla(Tabla); });
    // Must follow AbrirTabla, because it reads the column sizes from the reopened rsDatos.
    h.paso([&] { limitaLongitudes(); });
    h.paso([&] { SSTab1->setCurrentIndex(0); });
    // The next account starts from the whole page 1: its own view applies when its code
    // is validated.
    h.paso([&] { restauraVista(); });
    h.paso([&] { DetalleOn(false); });
    h.paso([&] { habilitaBorrar(); });
    h.paso([&] {
        if (FormaIndependiente) txtFields[0]->setFocus(Qt::OtherFocusReason);
    });
}

// Shows again the page-2 fields that an account's view can hide: condition, credit limit and
// category. It also shows their captions (Label1 0, 3 and 1) and the condition and category
// descriptions (lblDetalle 4 and 5).
void frmMA_CUENTASADIC::restauraVista() {
    FrmMasDatos->setEnabled(true);
    for (const char* columna : {"IDCOND_Cpra_Vta", "LIMITE_CREDITO", "IDCATEGORIA"})
        campo(QString::fromLatin1(columna))->setHidden(false);
    for (int i : {0, 3, 1}) Label1[static_cast<size_t>(i)]->setHidden(false);
    for (int i : {4, 5}) lblDetalle[static_cast<size_t>(i)]->setHidden(false);
}

// Clears the MENSAJE status panel.
void frmMA_CUENTASADIC::limpiaMensaje() { barraEstado->setTextoPanel(QStringLiteral("MENSAJE"), QString()); }

// Returns the first enabled, not hidden field in typing order, or null when there is none.
// isHidden checks only the field's own flag, so a field on a page that is not shown still counts.
// Standalone, it is always the code field.
QLineEdit* frmMA_CUENTASADIC::primerCampo() const {
    if (FormaIndependiente) return txtFields[0];
    for (int i : kOrdenTab)
        if (txtFields[i]->isEnabled() && !txtFields[i]->isHidden()) return txtFields[i];
    return nullptr;
}

// The caption comes from the field's buddy label with "&" and trailing colons removed: "Tipo de
// Documento:" gives "Tipo de Documento". A field without a caption falls back to its tooltip.
QString frmMA_CUENTASADIC::rotulo(const QLineEdit* e) const {
    for (const QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == e) {
            QString texto = l->text().remove(u'&').trimmed();
            while (texto.endsWith(u':')) texto.chop(1);
            return texto.trimmed();
        }
    return e->toolTip();
}

void frmMA_CUENTASADIC::enfocaCampo(QLineEdit* e) {
    // A disabled field is ignored; otherwise its page is shown through MuestraPagina before it
    // takes the focus.
    if (!e->isEnabled()) return;
    CamposPersonalizados::MuestraPagina(*e);
    e->setFocus(Qt::OtherFocusReason);
    // What the user types next replaces the refused text.
    e->selectAll();
}

// A text column's defined size can only lower a field's limit. A 30-character field on a
// 25-character column becomes 25, and one on a 40-character column stays 30.
void frmMA_CUENTASADIC::limitaLongitudes() {
    if (!rsDatos || rsDatos->State() == ado::adStateClosed) return;
    for (QLineEdit* e : txtFields.elementos()) {
        const QString columna = kx::DataField(e);
        if (!rsDatos->hasField(columna)) continue;
        const ado::Field& f = rsDatos->Fields(columna);
        if (gDB().ADOText(f.Type()) && f.DefinedSize() > 0 && f.DefinedSize() < e->maxLength())
            e->setMaxLength(static_cast<int>(f.DefinedSize()));
    }
}

void frmMA_CUENTASADIC::habilitaBorrar() {
    // Delete is offered only while an existing row is being changed: Modificacion without Alta,
    // with the recordset open on a row.
    const bool filaGuardada = Modificacion && !Alta && rsDatos &&
                              rsDatos->State() != ado::adStateClosed && !rsDatos->Bof() &&
                              !rsDatos->Eof();
    UtilKor1->setBorrarenabled(filaGuardada);
}

// Fields are checked in index order, not typing order, and the check stops at the first one
// Campo_valida flags in HayError.
bool frmMA_CUENTASADIC::ValidarCampos() {
    HayError = false;
    QList<int> indices = txtFields.indices();
    std::sort(indices.begin(), indices.end());
    for (int i : indices) {
        Campo_valida(i, txtFields[i]);
        if (HayError) break;
    }
    return !HayError;
}

// ---------------------------------------------------------------- toolbar

void frmMA_CUENTASADIC::comando(const QString& clave) {
    // A press arriving while a command shows a dialog or replicates is dropped.
    if (enComando_ || ModGruposEmp::ReplicacionEnCurso()) return;
    // yo tracks the window because the command can unload it and schedule its deletion while a
    // dialog runs. The flag is cleared only if the window still exists.
    enComando_ = true;
    QPointer<frmMA_CUENTASADIC> yo(this);
    reportaSiFalla("UtilKor1_ButtonClick", [&] {
        QString k = clave;
        UtilKor1_ButtonClick(k);
    });
    if (yo) enComando_ = false;
}

void frmMA_CUENTASADIC::UtilKor1_ButtonClick(QString& Clave) {
    // Keys are compared in upper case, so the button keys match in any letter case.
    const QString k = Clave.toUpper();
    int cancel = 0;
    if (k == u"NUEVO") {
        limpiaMensaje();
        LimpiarFormulario();
        Alta = true;
        Baja = false;
        Modificacion = false;
        txtFields[0]->setFocus(Qt::OtherFocusReason);
    } else if (k == u"BORRAR") {
        // Only the account's own stored row is ever deleted.
        if (!UtilKor1->borrarenabled()) return;
        // No is the default button, so Enter alone does not delete.
        const int r = kx::operador().MsgBox(
            QStringLiteral("Confirma la baja de este registro?"),
            kx::mb::YesNo | kx::mb::DefaultButton2 | kx::mb::Exclamation, QStringLiteral("Atención!"));
        if (r != kx::resp::Yes) return;
        Alta = false;
        Baja = true;
        Modificacion = false;
        ActualizarDatos();
        // As after a save: the window is cleared (standalone) or returns to its caller;
        // after a failed deletion it stays as it was.
        if (!HayError && !FormaIndependiente) Form_Unload(cancel);
    } else if (k == u"GRABAR") {
        // Grabando is set only while fields are validated and saved. A failed validation leaves
        // HayError set, so the window neither unloads nor clears.
        Grabando = true;
        if (ValidarCampos()) ActualizarDatos();
        Grabando = false;
        if (!HayError) {
            if (!FormaIndependiente) Form_Unload(cancel);
            else LimpiarFormulario();
        }
    } else if (k == u"PLANILLA") {
        // Exports the whole table, not just this account's row.
        planillaKor().ExportaConsulta(QStringLiteral("SELECT * FROM ") + Tabla,
                                      QStringLiteral("Plan General de Cuentas, Datos Adicionales"),
                                      QString());
    } else if (k == u"CONSULTAR") {
        ConsultarCampo();
    } else if (k == u"REPORTE") {
        KXStuffContable::LlamaMenu(QStringLiteral("Rp_PlanCtas"));
    } else if (k == u"CERRAR") {
        // Closes without asking about unsaved changes, unlike CANCELAR.
        Form_Unload(cancel);
    } else if (k == u"CANCELAR") {
        if (!abandonaCambios()) return;
        limpiaMensaje();
        if (!FormaIndependiente) Form_Unload(cancel);
        else LimpiarFormulario();
    }
}

bool frmMA_CUENTASADIC::hayCambios() const {
    // A field whose index is missing from the recorded texts compares against an empty text.
    // Custom grid edits count as changes too.
    for (int i : txtFields.indices())
        if (txtFields[i]->text() != mostrado_.textos.value(i)) return true;
    return CamposPersonalizados::HayCambios(*MSFlexGrid1);
}

bool frmMA_CUENTASADIC::abandonaCambios() {
    if (!hayCambios()) return true;
    // The focus is remembered through a QPointer, since the question moves it and the widget may
    // disappear. If the user keeps the changes, the focus goes back to it.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    if (kx::abandonaCarga(QStringLiteral("Atención!"))) return true;
    if (foco && foco->isVisible() && foco->isEnabled()) foco->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---------------------------------------------------------------- field events

void frmMA_CUENTASADIC::Form_KeyDown(int KeyCode, int) {
    // Records whether the toolbar took the key; the bridge's form handler returns this value.
    teclaDeBarra_ = UtilKor1->ProcesaTecla(KeyCode);
}

void frmMA_CUENTASADIC::txtFields_GotFocus(int Index) {
    // CampoActivo tells ConsultarCampo which field to look up. Consulta is enabled only for fields
    // whose tag names a lookup table.
    CampoActivo = static_cast<qint16>(Index);
    QLineEdit* e = txtFields[Index];
    UtilKor1->setConsultaenabled(!Trim(kx::Tag(e)).isEmpty());
    fondo(e, kCian);
}

void frmMA_CUENTASADIC::txtFields_LostFocus(int Index) { fondo(txtFields[Index], kBlanco); }

void frmMA_CUENTASADIC::txtFields_KeyDown(int Index, int KeyCode, int) {
    // Only keys that advance the focus validate. A field that passes is no longer counted as
    // changed, so leaving it does not validate it again.
    if (!controlesKor().EsTeclaAvance(KeyCode)) return;
    QLineEdit* e = txtFields[Index];
    Campo_valida(Index, e);
    if (!HayError) cambiados_.remove(e);
    // The code field loads the account; it has no field to advance to before that.
    if (Index == 0 && FormaIndependiente) return;
    if (!HayError) controlesKor().AvanzaFoco(KeyCode, e);
}

bool frmMA_CUENTASADIC::eventFilter(QObject* objeto, QEvent* evento) {
    // dejando_ stops the FocusOut that is re-sent to the field from entering this branch again.
    // Returning true keeps the original event from being delivered a second time.
    if (evento->type() == QEvent::FocusOut && cargada_ && !dejando_) {
        const int i = txtFields.indiceDe(qobject_cast<QWidget*>(objeto));
        if (i >= 0) {
            // The field first takes its leave (it drops its selection), so that a refusal
            // leaves the refused text selected, to be typed over.
            dejando_ = true;
            QCoreApplication::sendEvent(objeto, evento);
            dejando_ = false;
            const auto& salida = *static_cast<QFocusEvent*>(evento);
            if (i == 0)
                reportaSiFalla("txtFields_LostFocus", [&] { dejaCodigo(salida); });
            else
                reportaSiFalla("txtFields_LostFocus", [&] { dejaCampo(i, salida); });
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmMA_CUENTASADIC::dejaCampo(int index, const QFocusEvent& salida) {
    QLineEdit* e = txtFields[index];
    // Only fields the user has edited since their last check are validated, and not while a
    // command runs.
    if (!cambiados_.contains(e) || enComando_) return;
    kx::alDejarElCampo(salida, *this, [&] {
        // A field closed under the focus is not left by the user.
        if (!editable(e)) return true;
        Campo_valida(index, e);
        if (!HayError) cambiados_.remove(e);
        return !HayError;
    });
}

void frmMA_CUENTASADIC::dejaCodigo(const QFocusEvent& salida) {
    QLineEdit* codigo = txtFields[0];
    // Left by Tab or a click as by Enter, a typed code loads its account.
    if (!FormaIndependiente || !codigo->isEnabled() || Trim(codigo->text()).isEmpty() ||
        enComando_ || !kx::dejaElCampo(salida, *this))
        return;
    // A typed code is validated here, and that validation loads the account when the code is
    // accepted.
    Campo_valida(0, codigo);
    // Refused, the message left the focus on the code. Loaded, a click leaves it where the
    // user clicked; Tab, which found no other field open, goes on to the account's first.
    if (HayError || salida.reason() != Qt::TabFocusReason) return;
    // Tab goes on to the first editable field after the code, in typing order.
    for (int i : kOrdenTab)
        if (i != 0 && editable(txtFields[i])) {
            txtFields[i]->setFocus(Qt::TabFocusReason);
            return;
        }
}

void frmMA_CUENTASADIC::txtFields_KeyPress(int, int& KeyAscii) {
    // Each typed character is replaced by its upper-case form before the field receives it.
    KeyAscii = LBM_Common1::ConvierteMayuscula(static_cast<quint16>(KeyAscii));
}

void frmMA_CUENTASADIC::txtFields_MouseDown(int Index, int Button) {
    // Records the field as active before the lookup, so a right click looks up that field even
    // when the focus is elsewhere.
    CampoActivo = static_cast<qint16>(Index);
    if (Button == 2) ConsultarCampo();
}
