#include "ControlesKor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVariant>
#include <algorithm>

#include "ErrorVB.h"
#include "UtilidadesKor.h"

namespace kx {

namespace {
const char* const kArrayName = "ArrayName";
const char* const kIndex = "Index";
const char* const kDataField = "DataField";
const char* const kTag = "Tag";
}  // namespace

QLineEdit* ArregloControles::agregar(int index, QLineEdit* control, const QString& dataField,
                                     const QString& tag) {
    control->setProperty(kArrayName, nombre_);
    control->setProperty(kIndex, index);
    setDataField(control, dataField);
    setTag(control, tag);
    elementos_.append(control);
    return control;
}

QLineEdit* ArregloControles::operator[](int index) const {
    for (QLineEdit* c : elementos_)
        if (c->property(kIndex).toInt() == index) return c;
    throw ErrorVB(340, QStringLiteral("El elemento %1 de la matriz de controles %2 no existe")
                           .arg(index)
                           .arg(nombre_));
}

bool ArregloControles::existe(int index) const {
    for (QLineEdit* c : elementos_)
        if (c->property(kIndex).toInt() == index) return true;
    return false;
}

int ArregloControles::indiceDe(const QWidget* control) const {
    for (QLineEdit* c : elementos_)
        if (c == control) return c->property(kIndex).toInt();
    return -1;
}

QList<int> ArregloControles::indices() const {
    QList<int> r;
    for (QLineEdit* c : elementos_) r.append(c->property(kIndex).toInt());
    return r;
}

QString DataField(const QWidget* control) {
    return control ? control->property(kDataField).toString() : QString();
}
QString Tag(const QWidget* control) {
    return control ? control->property(kTag).toString() : QString();
}
void setDataField(QWidget* control, const QString& dataField) {
    control->setProperty(kDataField, dataField);
}
void setTag(QWidget* control, const QString& tag) { control->setProperty(kTag, tag); }

}  // namespace kx

int ControlesKor::IndiceCampo(const QString& campo, const kx::ArregloControles& arreglo,
                              int /*opcion*/) const {
    for (QLineEdit* c : arreglo.elementos())
        if (kx::DataField(c).compare(campo, Qt::CaseInsensitive) == 0)
            return c->property("Index").toInt();
    throw kx::ErrorVB(9, QStringLiteral("Ningún control está enlazado al campo %1").arg(campo));
}

void ControlesKor::CargaControles(const kx::ArregloControles& arreglo,
                                  ado::Recordset& rs) const {
    if (rs.State() != ado::adStateOpen || rs.Bof() || rs.Eof()) return;
    for (QLineEdit* c : arreglo.elementos()) {
        const QString campo = kx::DataField(c);
        if (campo.isEmpty()) continue;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            if (rs.Fields(i).Name().compare(campo, Qt::CaseInsensitive) == 0) {
                c->setText(utilidadesKor().ValorATexto(rs.Fields(i).Value()));
                break;
            }
        }
    }
}

void ControlesKor::LimpiaControles(QWidget& ventana, int, int,
                                   const QString& nombreArreglo) const {
    for (QLineEdit* c : ventana.findChildren<QLineEdit*>()) {
        const QVariant arreglo = c->property("ArrayName");
        if (!arreglo.isValid()) continue;
        if (!nombreArreglo.isEmpty() &&
            arreglo.toString().compare(nombreArreglo, Qt::CaseInsensitive) != 0)
            continue;
        c->clear();
    }
}

void ControlesKor::PreparaControles(const kx::ArregloControles&, const QString&,
                                    const QString&) const {}

bool ControlesKor::EsTeclaAvance(int keyCode) const {
    return keyCode == 13 || keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter;
}

void ControlesKor::AvanzaFoco(int, QWidget* desde) const {
    QWidget* actual = desde ? desde : QApplication::focusWidget();
    if (!actual) return;
    QWidget* siguiente = actual->nextInFocusChain();
    while (siguiente && siguiente != actual) {
        const bool tomaFoco = (siguiente->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (tomaFoco && siguiente->isEnabled() && !siguiente->isHidden() &&
            siguiente->window() == actual->window()) {
            bool visible = true;  // an ancestor hidden (a closed frame) hides it too
            for (QWidget* p = siguiente->parentWidget(); p && p != actual->window();
                 p = p->parentWidget())
                if (p->isHidden() || !p->isEnabled()) visible = false;
            if (visible) {
                DaFoco(*siguiente);
                return;
            }
        }
        siguiente = siguiente->nextInFocusChain();
    }
}

namespace {

// Showing a window clears its keyboard-move mark; this sets it again once the window
// is shown, then goes.
class MarcaAlMostrar : public QObject {
  public:
    static constexpr const char* kNombre = "MarcaAlMostrar";
    explicit MarcaAlMostrar(QWidget* ventana) : QObject(ventana) {
        setObjectName(QLatin1String(kNombre));
        ventana->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == parent() && evento->type() == QEvent::Show) {
            static_cast<QWidget*>(objeto)->setAttribute(Qt::WA_KeyboardFocusChange);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void ControlesKor::DaFoco(QWidget& control) const {
    // Moved as by a key: styles draw the focus frame only after a keyboard move.
    QWidget* ventana = control.window();
    ventana->setAttribute(Qt::WA_KeyboardFocusChange);
    if (!ventana->isVisible() &&
        !ventana->findChild<QObject*>(QLatin1String(MarcaAlMostrar::kNombre), Qt::FindDirectChildrenOnly))
        new MarcaAlMostrar(ventana);
    control.setFocus(Qt::TabFocusReason);
}

bool ControlesKor::PulsaConEnter(QObject* control, int keyCode) const {
    auto* boton = qobject_cast<QAbstractButton*>(control);
    if (!boton || !EsTeclaAvance(keyCode) || !boton->isEnabled()) return false;
    boton->click();
    return true;
}

namespace {

// Enter on a focused button (a push button, or a picture button that takes the focus)
// presses it, as Space does, in every window and dialog of the program: the windows turn
// off their buttons' default role, so that Enter in a field stays the field's, and Qt then
// leaves Enter on the button itself unanswered. A held key presses once.
class EnterPulsaBotones : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (e->type() != QEvent::KeyPress ||
            !(qobject_cast<QPushButton*>(objeto) || qobject_cast<QToolButton*>(objeto)))
            return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        if (k->isAutoRepeat()) return controlesKor().EsTeclaAvance(k->key());
        return controlesKor().PulsaConEnter(objeto, k->key());
    }
};

void instalaEnterPulsaBotones() {
    QCoreApplication::instance()->installEventFilter(
        new EnterPulsaBotones(QCoreApplication::instance()));
}

}  // namespace

// Installed as the application object is made, before any window exists.
Q_COREAPP_STARTUP_FUNCTION(instalaEnterPulsaBotones)

void ControlesKor::AnchoMinimo(QLineEdit& campo, const QString& muestra) const {
    QStyleOptionFrame opcion;
    opcion.initFrom(&campo);
    opcion.rect = campo.rect();
    opcion.lineWidth =
        campo.hasFrame() ? campo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, &campo)
                         : 0;
    const QMargins m = campo.textMargins();
    // A text box keeps two pixels each side of its text and one for the caret.
    const QSize texto(campo.fontMetrics().horizontalAdvance(muestra) + m.left() + m.right() + 6,
                      campo.fontMetrics().height());
    const QSize ancho =
        campo.style()->sizeFromContents(QStyle::CT_LineEdit, &opcion, texto, &campo);
    campo.setMinimumWidth(std::max(campo.minimumWidth(), ancho.width()));
}

void ControlesKor::FiltraTecla(QWidget& control, int& keyAscii) const {
    if (keyAscii < 32) return;
    const QString filtro = control.property("Filtro").toString().toLower();
    const QChar c(keyAscii);
    if (filtro == QLatin1String("numero")) {
        if (!(c.isDigit() || c == u'-' || c == u'+' || c == u'.' || c == u',')) keyAscii = 0;
    } else if (filtro == QLatin1String("fecha")) {
        if (!(c.isDigit() || c == u'/')) keyAscii = 0;
    } else if (filtro == QLatin1String("periodo")) {
        // Month and year hold one "/" (a selection is replaced by the key).
        QString resto;
        if (auto* e = qobject_cast<QLineEdit*>(&control)) {
            resto = e->text();
            if (e->hasSelectedText()) resto.remove(e->selectionStart(), e->selectedText().size());
        }
        if (c == u'/' && resto.contains(u'/')) keyAscii = 0;
    }
}

void ControlesKor::MarcaTexto(QWidget& control, const QString&) const {
    if (auto* e = qobject_cast<QLineEdit*>(&control)) {
        // Selecting at once is undone by the mouse press that gave the focus.
        e->selectAll();
        QTimer::singleShot(0, e, [e] {
            if (e->hasFocus()) e->selectAll();
        });
    }
}

namespace {

// The key filter of a number or amount field (see CampoImporte and CampoNumero).
class FiltroNumero : public QObject {
  public:
    FiltroNumero(QLineEdit& campo, QString patron)
        : QObject(&campo), campo_(campo), patron_(std::move(patron)) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto != &campo_) return false;
        if (evento->type() == QEvent::FocusOut) {
            // Only the user leaving the field shows the amount read: a window or menu
            // taking the focus for a moment leaves the text being typed as it is.
            switch (static_cast<QFocusEvent*>(evento)->reason()) {
                case Qt::ActiveWindowFocusReason:
                case Qt::PopupFocusReason:
                case Qt::MenuBarFocusReason:
                    break;
                default:
                    muestraLeido();
            }
        } else if (evento->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(evento);
            const int tecla = k->key();
            if (controlesKor().TeclaDecimal(campo_, *k)) return true;
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab ||
                tecla == Qt::Key_Backtab || (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F35))
                muestraLeido();
        }
        return false;
    }

  private:
    void muestraLeido() {
        if (patron_.isEmpty() || campo_.isReadOnly()) return;
        const QString leido = utilidadesKor().ImporteLeido(campo_.text(), patron_);
        if (leido == campo_.text()) return;
        // The amount read shows whole, though its pattern be longer than what is typed.
        if (leido.size() > campo_.maxLength()) campo_.setMaxLength(static_cast<int>(leido.size()));
        campo_.setText(leido);
    }

    QLineEdit& campo_;
    QString patron_;  // empty for a number field
};

}  // namespace

void ControlesKor::CampoImporte(QLineEdit& campo, const QString& patron) const {
    campo.installEventFilter(new FiltroNumero(campo, patron));
}

void ControlesKor::CampoNumero(QLineEdit& campo) const {
    campo.installEventFilter(new FiltroNumero(campo, QString()));
}

bool ControlesKor::TeclaDecimal(QObject& destino, const QKeyEvent& k) const {
    const int tecla = k.key();
    if (!k.modifiers().testFlag(Qt::KeypadModifier) ||
        (tecla != Qt::Key_Period && tecla != Qt::Key_Comma))
        return false;
    const QString separador = SeparadorDecimal().left(1);
    if (k.text() == separador) return false;
    // The copy, with the users' separator, takes the road the key would have.
    QKeyEvent copia(QEvent::KeyPress, tecla, k.modifiers(), separador, k.isAutoRepeat(),
                    static_cast<quint16>(k.count()));
    QCoreApplication::sendEvent(&destino, &copia);
    return true;
}

QString ControlesKor::SeparadorDecimal() const { return QLocale().decimalPoint(); }

ControlesKor& controlesKor() {
    static ControlesKor instancia;
    return instancia;
}

namespace kx {
namespace {

// What a text box never holds: control characters (C0, DEL and C1).
bool esCaracterDeControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// Takes out of what a text box is given (typed, pasted, dropped or set) the characters
// it cannot hold: a NUL ends an SQLite statement that carries it.
class SinControles : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicion) const override {
        if (std::none_of(texto.cbegin(), texto.cend(), esCaracterDeControl)) return Acceptable;
        posicion -= static_cast<int>(std::count_if(texto.cbegin(), texto.cbegin() + std::min<qsizetype>(posicion, texto.size()),
                                                   esCaracterDeControl));
        texto.removeIf(esCaracterDeControl);
        return Acceptable;
    }
};

// Every text box of the program takes the guard when it is first polished, whichever
// window made it: a grid's editor and a combo box's text as much as a window's fields.
class GuardaTextos : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (e->type() == QEvent::Polish)
            if (auto* caja = qobject_cast<QLineEdit*>(objeto); caja && !caja->validator())
                caja->setValidator(&validador_);
        return false;
    }

  private:
    SinControles validador_;
};

}  // namespace
}  // namespace kx

namespace {
void instalaGuardaTextos() {
    QCoreApplication::instance()->installEventFilter(new kx::GuardaTextos(QCoreApplication::instance()));
}
}  // namespace

// Installed as the application object is made, before any window exists.
Q_COREAPP_STARTUP_FUNCTION(instalaGuardaTextos)

bool ControlesKor::PasaKeyPress(QObject* destino, const QKeyEvent& k,
                                const std::function<void(int&)>& filtro, bool& reenviando) const {
    const QString texto = k.text();
    if (texto.size() != 1 || texto[0].unicode() < 32) return false;
    // A locked field takes no typing: a key the filter changed would otherwise be
    // inserted past the lock.
    if (const auto* e = qobject_cast<const QLineEdit*>(destino); e && e->isReadOnly())
        return true;
    int ascii = texto[0].unicode();
    filtro(ascii);
    if (ascii == 0) return true;
    if (ascii == texto[0].unicode()) return false;
    QKeyEvent cambiada(QEvent::KeyPress, k.key(), k.modifiers(), QString(QChar(ascii)));
    reenviando = true;
    QCoreApplication::sendEvent(destino, &cambiada);
    reenviando = false;
    return true;
}
