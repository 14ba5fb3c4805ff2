/*
 * Routes a window's mouse, key and focus events to handlers registered per control or per control
 * array. The bridge is a child of the window, and observa installs it as the event filter of each
 * control. Each event is matched against the registrations in the order they were added. Key
 * events become codes by codigoTecla, as chosen by the Codigos given at construction, and pass
 * first to the form's KeyDown, then to the control's KeyDown, then to its KeyPress. Each handler
 * runs inside reportaSiFalla under a name such as "Form_KeyDown".
 */
#include "PuenteEventos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "ControlesKor.h"
#include "ManejoErrores.h"

namespace kx {

// Maps a key by the character Qt reports, not by its place. Digits give 48 to 57, keypad digits 96
// to 105 (keypad 7 gives 103), letters 65 to 90 in either case, and F1 to F24 give 112 to 135; a
// key with no code gives 0.
int codigoTecla(int teclaQt, Qt::KeyboardModifiers modificadores) {
    const bool teclado = modificadores.testFlag(Qt::KeypadModifier);
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
        return (teclado ? 96 : 48) + (teclaQt - Qt::Key_0);
    if (teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z) return 65 + (teclaQt - Qt::Key_A);
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F24) return 112 + (teclaQt - Qt::Key_F1);
    // Keypad operators are checked before the general switch, so the keypad's minus gives 109
    // while the main row's gives 189, and keypad comma and period both give 110.
    if (teclado) {
        switch (teclaQt) {
            case Qt::Key_Asterisk:
                return 106;
            case Qt::Key_Plus:
                return 107;
            case Qt::Key_Minus:
                return 109;
            case Qt::Key_Period:
            case Qt::Key_Comma:
                return 110;
            case Qt::Key_Slash:
                return 111;
            default:
                break;
        }
    }
    switch (teclaQt) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Help:
            return 47;
        case Qt::Key_Meta:
            return 91;
        case Qt::Key_Menu:
            return 93;
        // A digit key held with Shift reports its symbol.
        case Qt::Key_ParenRight:
            return 48;
        case Qt::Key_Exclam:
            return 49;
        case Qt::Key_At:
            return 50;
        case Qt::Key_NumberSign:
            return 51;
        case Qt::Key_Dollar:
            return 52;
        case Qt::Key_Percent:
            return 53;
        case Qt::Key_AsciiCircum:
            return 54;
        case Qt::Key_Ampersand:
            return 55;
        // Reached only off the keypad, since the keypad asterisk already returned 106.
        case Qt::Key_Asterisk:
            return 56;
        case Qt::Key_ParenLeft:
            return 57;
        // Punctuation keys: codes above the range the window uses.
        case Qt::Key_Semicolon:
            return 186;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Minus:
            return 189;
        case Qt::Key_Period:
            return 190;
        case Qt::Key_Slash:
            return 191;
        default:
            return 0;
    }
}

// Prefers the key's place in the digit row over the reported character. fila is 0 to 9 for those
// keys and -1 for any other.
int codigoTecla(int teclaQt, Qt::KeyboardModifiers modificadores, quint32 codigoNativo,
                quint32 teclaVirtual) {
    const bool esDigito = teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9;
    const int codigo = codigoTecla(teclaQt, modificadores);
    int fila = -1;  // the digit of the key's place in the digit row
#if defined(Q_OS_WIN)
    Q_UNUSED(codigoNativo);
    // Virtual keys 0x30 to 0x39 are the digit row in order: 0x35 gives fila 5.
    if (teclaVirtual >= 0x30 && teclaVirtual <= 0x39) fila = static_cast<int>(teclaVirtual - 0x30);
    const bool conPosicion = teclaVirtual != 0;
#else
    Q_UNUSED(teclaVirtual);
    // Key codes 10 to 18 are the keys 1 to 9, 19 the 0 (evdev's order, plus 8).
    if (codigoNativo >= 10 && codigoNativo <= 19) fila = static_cast<int>(codigoNativo - 9) % 10;
    const bool conPosicion = codigoNativo != 0;
#endif
    // Keypad keys, and events that carry no native code, keep the code chosen by character.
    if (modificadores.testFlag(Qt::KeypadModifier) || !conPosicion) return codigo;
    // A digit-row key gives its place's digit when it reports a digit or Shift is held: Shift on
    // the key in place 9 gives 57, whatever symbol it types.
    if (fila >= 0 && (esDigito || modificadores.testFlag(Qt::ShiftModifier))) return 48 + fila;
    // A symbol that the first overload maps to a digit, such as an asterisk giving 56, gives 0
    // when typed off the digit row.
    if (!esDigito && codigo >= 48 && codigo <= 57) return 0;
    return codigo;
}

int codigoTecla(const QKeyEvent& tecla) {
    return codigoTecla(tecla.key(), tecla.modifiers(), tecla.nativeScanCode(),
                       tecla.nativeVirtualKey());
}

// Shift adds 1, Control 2 and Alt 4, so Control with Shift gives 3.
int estadoShift(Qt::KeyboardModifiers modificadores) {
    int estado = 0;
    if (modificadores.testFlag(Qt::ShiftModifier)) estado |= 1;
    if (modificadores.testFlag(Qt::ControlModifier)) estado |= 2;
    if (modificadores.testFlag(Qt::AltModifier)) estado |= 4;
    return estado;
}

// The window's class is recorded now so eventFilter can tell when the window's destructor has
// begun.
PuenteEventos::PuenteEventos(QObject* ventana, Codigos codigos)
    : QObject(ventana), clase_(ventana->metaObject()), codigos_(codigos) {}

void PuenteEventos::formulario(std::function<bool(int&, int)> keyDown) {
    formulario_ = std::move(keyDown);
}

void PuenteEventos::mientras(std::function<bool()> cargada) { cargada_ = std::move(cargada); }

// The array is captured by reference, so it must outlive the bridge.
void PuenteEventos::arreglo(const ArregloControles& arreglo, Manejadores m) {
    // By the array, not its elements of now: a window may add elements later.
    controles([&arreglo](QObject* o) { return arreglo.indiceDe(qobject_cast<QWidget*>(o)); },
              arreglo.nombre(), std::move(m));
}

void PuenteEventos::control(QObject* control, const QString& nombre, Manejadores m) {
    // A single control always reports index 0.
    controles([control](QObject* o) { return o == control ? 0 : -1; }, nombre, std::move(m));
}

void PuenteEventos::controles(std::function<int(QObject*)> indice, const QString& nombre,
                              Manejadores m) {
    // Registrations are kept in order, and busca returns the first that claims an object, so the
    // earlier one wins when two match.
    registros_.push_back({std::move(indice), nombre, std::move(m)});
}

// Only objects passed here reach eventFilter; a registration alone routes nothing.
void PuenteEventos::observa(QObject* control) { control->installEventFilter(this); }

const PuenteEventos::Registro* PuenteEventos::busca(QObject* objeto, int& index) const {
    for (const Registro& r : registros_) {
        index = r.indice(objeto);
        if (index >= 0) return &r;
    }
    return nullptr;
}

bool PuenteEventos::eventFilter(QObject* objeto, QEvent* evento) {
    // Once the window's own destructor has run (it reads as its base class then) its
    // members are gone: the controls it deletes last are no longer routed.
    if (!parent() || parent()->metaObject() != clase_) return false;
    const QEvent::Type t = evento->type();
    const bool entrada = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                         t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress;
    // Paints, moves and the rest pass without looking the control up.
    if (!entrada && t != QEvent::FocusIn && t != QEvent::FocusOut) return false;
    int index = -1;
    const Registro* r = busca(objeto, index);
    // A blocked control loses clicks and keys (returning true stops them reaching it) but still
    // reports focus changes.
    if (entrada && r && r->m.Bloqueado && r->m.Bloqueado()) return true;
    origen_ = objeto;
    switch (t) {
        case QEvent::KeyPress: {
            // A handler may close the window and delete the bridge with it, and the guard keeps
            // tecla_ from being written then; otherwise tecla_ points at the event only while the
            // key is handled.
            QPointer<PuenteEventos> yo(this);
            tecla_ = static_cast<QKeyEvent*>(evento);
            const bool tomada = teclaAbajo(objeto, *static_cast<QKeyEvent*>(evento));
            if (yo) tecla_ = nullptr;
            return tomada;
        }
        case QEvent::FocusIn:
            if (r && r->m.GotFocus) reportaSiFalla(r->nombre + "_GotFocus", [&] { r->m.GotFocus(index); });
            return false;
        case QEvent::FocusOut:
            if (r && r->m.LostFocus)
                reportaSiFalla(r->nombre + "_LostFocus", [&] { r->m.LostFocus(index); });
            return false;
        case QEvent::MouseButtonPress: {
            if (!r || !r->m.MouseDown) return false;
            const auto* m = static_cast<QMouseEvent*>(evento);
            // Any button but the right one reports 1.
            const int boton = m->button() == Qt::RightButton ? 2 : 1;
            // Modifiers pass as estadoShift's 1, 2 and 4 bits, or as Qt's own flags when the
            // bridge uses Qt codes.
            const int shift = codigos_ != Codigos::Qt ? estadoShift(m->modifiers())
                                                      : static_cast<int>(m->modifiers());
            bool tomado = false;
            reportaSiFalla(r->nombre + "_MouseDown", [&] {
                tomado = r->m.MouseDown(index, boton, shift, float(m->position().x()),
                                        float(m->position().y()));
            });
            // True consumes the press, so the control does not see it.
            return tomado;
        }
        default:
            return false;
    }
}

bool PuenteEventos::teclaAbajo(QObject* objeto, QKeyEvent& k) {
    // The copy of a changed character goes to the control untouched.
    if (reenviando_) return false;
    QPointer<PuenteEventos> yo(this);
    // The window counts as gone when the bridge was deleted or cargada_ says it is no longer
    // loaded; the key is then consumed and nothing of the window is touched.
    const auto descargada = [&] { return !yo || (cargada_ && !cargada_()); };
    const bool vb = codigos_ != Codigos::Qt;
    // codigo is passed by reference to the form's handler, so a code it changes is the one the
    // control's KeyDown receives.
    int codigo = codigos_ == Codigos::VB              ? codigoTecla(k.key(), k.modifiers())
                 : codigos_ == Codigos::VBPorPosicion ? codigoTecla(k)
                                                      : k.key();
    const int shift = vb ? estadoShift(k.modifiers()) : static_cast<int>(k.modifiers());
    bool tomada = false;
    // The form sees every key first, and taking it keeps the control's handlers from running.
    if (formulario_) {
        reportaSiFalla(QStringLiteral("Form_KeyDown"), [&] { tomada = formulario_(codigo, shift); });
        if (descargada()) return true;
        if (tomada) return true;
    }
    int index = -1;
    const Registro* r = busca(objeto, index);
    if (!r) return false;
    if (r->m.KeyDown) {
        reportaSiFalla(r->nombre + "_KeyDown", [&] { tomada = r->m.KeyDown(index, codigo, shift); });
        if (descargada()) return true;
        if (tomada) return true;
    }
    if (!r->m.KeyPress) return false;
    // KeyPress runs only through PasaKeyPress, which calls the lambda with the character's code by
    // reference and is handed reenviando_.
    return controlesKor().PasaKeyPress(
        objeto, k,
        [&](int& ascii) { reportaSiFalla(r->nombre + "_KeyPress", [&] { r->m.KeyPress(index, ascii); }); },
        reenviando_);
}

}  // namespace kx
