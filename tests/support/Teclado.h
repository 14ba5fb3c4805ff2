#pragma once
// Keys as a user presses them on a shown, active window.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace kx::test {

// Tab from the focused widget on until `destino` has the focus, at most `veces` times;
// true when it got there.
inline bool tabulaHasta(const QWidget* destino, int veces = 40) {
    for (int i = 0; i < veces && QApplication::focusWidget() &&
                    QApplication::focusWidget() != destino;
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == destino;
}

}  // namespace kx::test
