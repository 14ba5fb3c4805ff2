#pragma once
// When a field's rule runs on leaving it: shared by the windows whose fields are
// checked as the user leaves them, not only on Enter.

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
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

}  // namespace kx
