// The connection prompt driven headless.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "frmAcceso.h"

namespace {

// The widget that Tab moves to from `w`.
QWidget* siguienteConTab(QWidget* w) {
    // The do-while always moves at least one step, so `w` itself is never returned, and it passes
    // over widgets whose focus policy lacks the Tab bit.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

TEST(frmAcceso, EnterInAnyBoxAcceptsAndHandsBackWhatWasTyped) {
    // Each pass builds a new dialog, so the Aceptar flag and visibility left by one box's Enter
    // cannot carry into the next; `box` indexes the four line edits of the array below.
    for (int box = 0; box < 4; ++box) {
        frmAcceso f;
        f.TxtUserId->setText("sa");
        // The password holds a ";", so the check at the end shows that accepting hands back the
        // typed text uncut.
        f.TxtUserPassword->setText("x;y");
        f.TxtDbName->setText("CONTA");
        f.TxtServidor->setText("SRV");
        f.CboPlataformaDB->setCurrentIndex(0);
        f.show();
        QLineEdit* boxes[] = {f.TxtUserId, f.TxtUserPassword, f.TxtDbName, f.TxtServidor};
        boxes[box]->setFocus();
        QTest::keyClick(boxes[box], Qt::Key_Return);
        EXPECT_TRUE(f.Aceptar) << box;
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.TxtUserPassword->text(), "x;y");
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), 0);
    }
}

TEST(frmAcceso, EscAndCancelarAnswerNo) {
    frmAcceso f;
    f.show();
    f.TxtUserId->setFocus();
    QTest::keyClick(f.TxtUserId, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());

    // A second dialog tests the buttons: the same object's Aceptar is set by bcAceptar, then
    // cleared by bcCancelar once the dialog is shown again.
    frmAcceso g;
    g.show();
    QTest::mouseClick(g.bcAceptar, Qt::LeftButton);
    EXPECT_TRUE(g.Aceptar);
    // The accept hid the dialog, so it is shown again, as a reopened prompt would be, before the
    // Cancelar click.
    g.show();
    QTest::mouseClick(g.bcCancelar, Qt::LeftButton);
    EXPECT_FALSE(g.Aceptar);
}

TEST(frmAcceso, EnterOnAFocusedButtonPressesThatButton) {
    frmAcceso f;
    f.show();
    f.bcCancelar->setFocus();
    // With a button focused, Enter presses that button and not the default bcAceptar, so the
    // dialog ends Rejected.
    QTest::keyClick(f.bcCancelar, Qt::Key_Return);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);

    // Back in a box, Enter is Aceptar again.
    frmAcceso g;
    g.show();
    // Focus passes through bcCancelar before the box, so only the current focus, not an earlier
    // one, decides what Enter does.
    g.bcCancelar->setFocus();
    g.TxtServidor->setFocus();
    QTest::keyClick(g.TxtServidor, Qt::Key_Return);
    EXPECT_TRUE(g.Aceptar);
}

TEST(frmAcceso, LooksAsTheSuiteExpects) {
    frmAcceso f;
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
    // ASSERT stops the test here, so itemText(1) is never read from a shorter list.
    ASSERT_EQ(f.CboPlataformaDB->count(), 2);
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), "SQL Server");
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), "ORACLE");
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.bcAceptar->isDefault());
    // Tab walks the boxes, the platform list and the two buttons in this order.
    QWidget* const orden[] = {f.TxtUserId,       f.TxtUserPassword, f.TxtDbName, f.TxtServidor,
                              f.CboPlataformaDB, f.bcAceptar,       f.bcCancelar};
    // Each step checks one Tab move from orden[i] to orden[i + 1]; the wrap from bcCancelar back
    // to the first box is not checked.
    for (size_t i = 0; i + 1 < std::size(orden); ++i)
        EXPECT_EQ(siguienteConTab(orden[i]), orden[i + 1]) << i;
}

}  // namespace
