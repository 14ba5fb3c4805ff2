// The status bar with keyed panels and the toolbar control.

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "BarraEstado.h"
#include "UtilKor.h"

namespace {

// Panel keys match in any letter case; setting text on a key the bar lacks creates no panel, and
// reading it gives empty text.
TEST(BarraEstado, PanelsAreAddressedByKeyAndAMissingKeyIsNotShown) {
    BarraEstado barra;
    barra.AgregaPanel("MENSAJE", true);
    barra.AgregaPanel("SERVER");
    barra.setTextoPanel("mensaje", "Listo");
    barra.setTextoPanel("SERVER", "Srv: x");
    barra.setTextoPanel("CAJA", "1 CAJA");  // the bar has no such panel

    EXPECT_EQ(barra.TextoPanel("MENSAJE"), "Listo");
    EXPECT_EQ(barra.TextoPanel("server"), "Srv: x");
    EXPECT_FALSE(barra.TienePanel("CAJA"));
    EXPECT_EQ(barra.TextoPanel("CAJA"), "");
    // One QLabel per panel: the CAJA call added none.
    EXPECT_EQ(barra.findChildren<QLabel*>().size(), 2);
    // Adding a key that already exists in another case hands back the existing panel, so the label
    // count stays at two.
    EXPECT_EQ(barra.AgregaPanel("Server"), barra.Panel("SERVER"));
    EXPECT_EQ(barra.findChildren<QLabel*>().size(), 2);
}

TEST(BarraEstado, PanelTextIsShownAsPlainText) {
    BarraEstado barra;
    barra.AgregaPanel("USUARIO");
    barra.setTextoPanel("USUARIO", "<b>x</b>");
    // With plain text, the markup is shown as typed instead of being rendered.
    EXPECT_EQ(barra.Panel("USUARIO")->textFormat(), Qt::PlainText);
}

// The order matters: the click test compares the i-th signal with the i-th key, and the enabling
// test expects seven of these eight to stay enabled.
const char* const kClaves[] = {"NUEVO",     "BORRAR",  "GRABAR", "PLANILLA",
                               "CONSULTAR", "REPORTE", "CERRAR", "CANCELAR"};

TEST(UtilKor, EachButtonRaisesButtonClickWithItsKey) {
    UtilKor barra;
    QSignalSpy clics(&barra, &UtilKor::ButtonClick);
    for (const char* clave : kClaves) {
        QToolButton* boton = barra.Boton(clave);
        ASSERT_NE(boton, nullptr) << clave;
        QTest::mouseClick(boton, Qt::LeftButton);
    }
    // One signal per click, in click order, with the key as its first argument.
    ASSERT_EQ(clics.size(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(clics[i][0].toString(), kClaves[i]);
}

TEST(UtilKor, EnablingPropertiesGovernTheirButtonsAndTheKeys) {
    struct Caso {
        const char* propiedad;
        const char* clave;
        int tecla;
    } casos[] = {
        {"nuevoenabled", "NUEVO", Qt::Key_F2},     {"consultaenabled", "CONSULTAR", Qt::Key_F3},
        {"borrarenabled", "BORRAR", Qt::Key_F4},   {"planillaenabled", "PLANILLA", Qt::Key_F6},
        {"reporteenabled", "REPORTE", Qt::Key_F7}, {"grabarenabled", "GRABAR", Qt::Key_F9},
        {"cerrarenabled", "CERRAR", Qt::Key_F12},  {"cancelarenabled", "CANCELAR", Qt::Key_Escape},
    };
    for (const auto& c : casos) {
        // A fresh bar on each pass, so the button disabled on the previous pass is enabled again
        // and the count of seven holds.
        UtilKor barra;
        QSignalSpy clics(&barra, &UtilKor::ButtonClick);
        EXPECT_TRUE(barra.property(c.propiedad).toBool()) << c.propiedad;
        // ProcesaTecla returns true when the bar takes the key, emitting ButtonClick once.
        EXPECT_TRUE(barra.ProcesaTecla(c.tecla)) << c.clave;
        ASSERT_EQ(clics.size(), 1) << c.clave;
        EXPECT_EQ(clics[0][0].toString(), c.clave);

        // Qt's setProperty returns true only for a declared property, so this also checks that the
        // name exists.
        ASSERT_TRUE(barra.setProperty(c.propiedad, false));
        EXPECT_FALSE(barra.Boton(c.clave)->isEnabled()) << c.clave;
        EXPECT_FALSE(barra.property(c.propiedad).toBool());
        EXPECT_FALSE(barra.ProcesaTecla(c.tecla)) << c.clave;
        // A click on the disabled button emits nothing, so the count stays at one.
        QTest::mouseClick(barra.Boton(c.clave), Qt::LeftButton);
        EXPECT_EQ(clics.size(), 1) << c.clave;
        // Only that button changed.
        int habilitados = 0;
        // Each bool adds as 0 or 1.
        for (const char* clave : kClaves) habilitados += barra.Boton(clave)->isEnabled();
        EXPECT_EQ(habilitados, 7) << c.clave;
    }
}

TEST(UtilKor, OtherKeysAreLeftToTheWindow) {
    UtilKor barra;
    QSignalSpy clics(&barra, &UtilKor::ButtonClick);
    // None of these keys has a button; F5 falls between F4 and F6 and is still refused.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_A), int(Qt::Key_F5), int(Qt::Key_Backspace)})
        EXPECT_FALSE(barra.ProcesaTecla(tecla));
    EXPECT_EQ(clics.size(), 0);
}

TEST(UtilKor, StyleBarGivesTheFlatLook) {
    UtilKor barra;
    EXPECT_FALSE(barra.StyleBar());
    EXPECT_FALSE(barra.Boton("GRABAR")->autoRaise());
    // The flat look is set through the property system, and autoRaise follows on every button.
    ASSERT_TRUE(barra.setProperty("StyleBar", true));
    EXPECT_TRUE(barra.StyleBar());
    for (const char* clave : kClaves) EXPECT_TRUE(barra.Boton(clave)->autoRaise()) << clave;
}

}  // namespace
