// The purchase-order dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Operador.h"
#include "OperadorGuionado.h"
#include "purchase_order/FrmOrdenCompra.h"

namespace {

// Checks that the purchase-order dialog hands back pOrdenCompra trimmed on Aceptar and empty on
// Cancelar, Esc, or Enter on Cancelar, and that it ends hidden. Each case builds a fresh
// FrmOrdenCompra, sets pOrdenCompra before Form_Load, acts on it, then reads pOrdenCompra and
// estado(). The modal test queues a lambda in op->modales. That lambda receives the dialog while
// Mostrar runs, so keys are typed during the modal run, and its return value is what Mostrar
// returns.
TEST(DialogoOrdenCompra, ReturnsTheTrimmedNumberOrNothing) {
    struct Caso {
        const char* inicial;
        const char* tecleado;  // nullptr: left as loaded
        bool acepta;
        const char* resultado;
    } casos[] = {
        {"", "  OC-123  ", true, "OC-123"},
        {"  OC-9 ", nullptr, true, "OC-9"},  // shown trimmed
        {"OC-9", "", true, ""},               // an empty box, as Cancelar
        {"OC-9", "OC-10", false, ""},         // Cancelar whatever was passed or typed
    };
    for (const Caso& c : casos) {
        FrmOrdenCompra w;
        // pOrdenCompra has to be set before Form_Load, which copies it trimmed into the first box:
        // "  OC-9 " shows as "OC-9".
        w.pOrdenCompra = c.inicial;
        w.Form_Load();
        EXPECT_EQ(w.txtFields[0]->text(), QString(c.inicial).trimmed());
        // A nullptr leaves the loaded text. The empty-string case checks that accepting an empty
        // box returns the same empty number Cancelar gives.
        if (c.tecleado) w.txtFields[0]->setText(c.tecleado);
        if (c.acepta)
            w.CmdAceptar_Click();
        else
            w.CmdCancelar_Click();
        EXPECT_EQ(w.pOrdenCompra, c.resultado) << c.inicial;
        EXPECT_EQ(w.estado(), FrmOrdenCompra::Estado::Oculta);
    }
}

TEST(DialogoOrdenCompra, EnterMovesToAceptarAndTheSeamShowsIt) {
    kx::test::OperadorDePrueba op;
    FrmOrdenCompra w;
    w.pOrdenCompra = "7";
    // The queued lambda shows and activates the window itself, because the keyboard only reaches
    // an active window.
    op->modales.push_back([&w](QDialog&) {
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtFields[0]->setFocus();
        QTest::keyClicks(w.txtFields[0], "1");
        // Enter in the text box only moves focus to CmdAceptar: the dialog stays Abierta until
        // Space presses the button.
        QTest::keyClick(w.txtFields[0], Qt::Key_Return);
        EXPECT_TRUE(w.CmdAceptar->hasFocus());
        EXPECT_EQ(w.estado(), FrmOrdenCompra::Estado::Abierta);
        QTest::keyClick(w.CmdAceptar, Qt::Key_Space);
        return w.result();
    });
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    // The typed "1" is appended to the loaded "7", giving "71".
    EXPECT_EQ(w.pOrdenCompra, "71");
    // Closed by other means: the number stays as it was.
    w.close();
    EXPECT_EQ(w.pOrdenCompra, "71");
}

// Esc wherever the focus is, and Enter on the focused Cancelar, are Cancelar: the number
// comes back empty.
TEST(DialogoOrdenCompra, EscAnywhereAndEnterOnCancelarCancel) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        FrmOrdenCompra w;
        w.pOrdenCompra = "OC-9";
        w.Form_Load();
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Cancelar appears twice: index 2 gets Esc and index 3 gets Enter, so all four controls
        // and keys are covered by one loop.
        QWidget* controles[] = {w.txtFields[0], w.CmdAceptar, w.CmdCancelar, w.CmdCancelar};
        controles[i]->setFocus();
        QTest::keyClick(controles[i], i == 3 ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_EQ(w.pOrdenCompra, "");
        EXPECT_EQ(w.estado(), FrmOrdenCompra::Estado::Oculta);
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
}

}  // namespace
