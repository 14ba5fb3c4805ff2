#pragma once
// When a field's rule runs on leaving it: shared by the windows whose fields are
// checked as the user leaves them, not only on Enter.

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace kx {

// Whether losing the focus is the user leaving a field for another control of `ventana`
// (Tab, Shift+Tab, a click or a shortcut) that is no command button: not a window or
// menu taking the focus for a while, nor the program moving it, nor a button, which
// serves itself (Aceptar checks every field, Cancelar drops them).
inline bool dejaElCampo(const QFocusEvent& salida, const QWidget& ventana) {
    switch (salida.reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            break;
        default:
            return false;
    }
    const QWidget* destino = QApplication::focusWidget();
    return destino && destino->window() == &ventana &&
           !qobject_cast<const QAbstractButton*>(destino);
}

// A field the user left (as dejaElCampo tells) runs `regla`, which returns whether it
// passed. A rule that passed but moved the focus itself (a field it closed gives the
// focus up) hands it back to where the user went, when that control still takes it: the
// rule's own move belongs to Enter. A refusal keeps the focus where the rule put it.
// False when losing the focus was no leaving, and `regla` did not run.
template <typename Regla>
bool alDejarElCampo(const QFocusEvent& salida, const QWidget& ventana, Regla&& regla) {
    if (!dejaElCampo(salida, ventana)) return false;
    const QPointer<QWidget> destino = QApplication::focusWidget();
    if (regla() && destino && QApplication::focusWidget() != destino.data() &&
        destino->isEnabled() && destino->isVisible() && destino->window() == &ventana)
        destino->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace kx
