#pragma once
// The event bridge: turns Qt's events on a window's controls into the VB-style
// handlers the windows are written in (Form_KeyDown with the window seeing every
// key first, then the control's KeyDown and KeyPress, GotFocus, LostFocus,
// MouseDown). The routing, the guard that lets a re-sent character pass and the
// reporting of an error that escapes a handler live here once for every window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <Qt>
#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace kx {

class ArregloControles;

// VB key code of a Qt key: letters 65-90, digits 48-57, keypad digits 96-105, keypad
// operators 106-111, F1.. 112.., editing and navigation keys as on Windows; 0 for a key
// with no code that the window uses. Shifted digit symbols read as their digit key.
int codigoTecla(int teclaQt, Qt::KeyboardModifiers modificadores);
// The same for a key as the platform reports it. A key of the digit row held with Shift
// reads as its digit in any layout, told by its position (`codigoNativo`, the X11 or
// Wayland key code; `teclaVirtual`, the Windows virtual key); with the position known, a
// symbol typed elsewhere (AltGr+2, a layout's own parenthesis) is no digit.
int codigoTecla(int teclaQt, Qt::KeyboardModifiers modificadores, quint32 codigoNativo,
                quint32 teclaVirtual);
int codigoTecla(const QKeyEvent& tecla);
// VB's Shift argument: 1 Shift, 2 Ctrl, 4 Alt.
int estadoShift(Qt::KeyboardModifiers modificadores);

class PuenteEventos : public QObject {
public:
    // What the handlers receive as KeyCode and Shift: VB's codes (estadoShift, and
    // codigoTecla of the key, or of the key's place on the keyboard) or Qt's own key
    // and modifiers, for windows written against those.
    enum class Codigos { VB, VBPorPosicion, Qt };

    // The handlers of one control or of every element of a control array; Index is
    // the element's (0 for a lone control). Any may be left empty.
    struct Manejadores {
        // True when it took the key: the key then goes no further.
        std::function<bool(int Index, int& KeyCode, int Shift)> KeyDown{};
        // Gets a typed character as KeyAscii; may change it or drop it (0).
        std::function<void(int Index, int& KeyAscii)> KeyPress{};
        std::function<void(int Index)> GotFocus{};
        std::function<void(int Index)> LostFocus{};
        // Button 2 for the right one, 1 for any other. True when it took the press.
        std::function<bool(int Index, int Button, int Shift, float X, float Y)> MouseDown{};
        // While it answers true the control takes no key and no mouse button.
        std::function<bool()> Bloqueado{};
    };

    explicit PuenteEventos(QObject* ventana, Codigos codigos = Codigos::VB);

    // The window's own key handler (KeyPreview): it sees every key of every watched
    // control before the control's handlers; true when it took the key.
    void formulario(std::function<bool(int& KeyCode, int Shift)> keyDown);
    // False once the window has unloaded (a handler closed it): the event that did it
    // goes no further.
    void mientras(std::function<bool()> cargada);

    // Names the handlers of a control array, of a lone control, or of the controls
    // `indice` answers an Index for (-1 for none). An error that escapes a handler
    // is reported under `nombre`_Event ("txtFields_KeyDown").
    void arreglo(const ArregloControles& arreglo, Manejadores m);
    void control(QObject* control, const QString& nombre, Manejadores m);
    void controles(std::function<int(QObject*)> indice, const QString& nombre, Manejadores m);

    // Routes the events of `control` (the window installs the bridge on every control
    // whose keys it sees, named or not).
    void observa(QObject* control);

    // The control whose event is being routed, and the key, while a handler runs.
    QObject* origen() const { return origen_; }
    const QKeyEvent* tecla() const { return tecla_; }

    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Registro {
        std::function<int(QObject*)> indice;
        QString nombre;
        Manejadores m;
    };
    // The registration that names `objeto`, with the element's Index.
    const Registro* busca(QObject* objeto, int& index) const;
    bool teclaAbajo(QObject* objeto, QKeyEvent& k);

    const QMetaObject* clase_;  // the window's class
    Codigos codigos_;
    std::function<bool(int&, int)> formulario_;
    std::function<bool()> cargada_;
    std::vector<Registro> registros_;
    QObject* origen_ = nullptr;
    const QKeyEvent* tecla_ = nullptr;
    bool reenviando_ = false;  // a character changed by KeyPress on its way to the control
};

}  // namespace kx
