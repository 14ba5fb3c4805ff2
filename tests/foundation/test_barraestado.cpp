// The status bar of a window and the window dressing.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <QCoreApplication>
#include <QMainWindow>
#include <QToolButton>

#include "BarraEstado.h"
#include "BaseContable.h"
#include "IconoDelSistema.h"
#include "UtilKor.h"

using namespace KXStuffContable;

namespace {

// Windows of the suite, told apart by their type name.
class FrmMDI : public QMainWindow {
    Q_OBJECT
};
// Tests ActualizaBarraEstado and the window-dressing helpers: the icon name read from the settings
// file, the suite icon, toolbar pictures and ConfiguraFormulario. The Barra fixture sets a fixed
// application version and adds six panels by key. Each test calls ActualizaBarraEstado, reads
// panels back by key, and uses the row count of V_TA_Cajas to show when a cash register is
// created. Ventana writes KX000p.INI through escribeIni to steer the icon lookup. Most tests end
// by checking that op recorded no message.
class FrmPrueba : public QMainWindow {
    Q_OBJECT
};

class Barra : public kx::test::BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        // The application version is global, so it is saved here and put back in TearDown.
        versionAnterior_ = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("2.1.15");
        // The panels are added by key in this order; TextoPanel later finds them by the same keys.
        for (const char* clave : {"MENSAJE", "SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION"})
            barra.AgregaPanel(clave);
    }
    void TearDown() override {
        QCoreApplication::setApplicationVersion(versionAnterior_);
        BaseContable::TearDown();
    }
    BarraEstado barra;

  private:
    QString versionAnterior_;
};

TEST_F(Barra, FillsTheConnectionPanelsOnceAndTheMessageEachTime) {
    gDB().gServidor = "srv";
    ActualizaBarraEstado(barra, "Listo");
    EXPECT_EQ(barra.TextoPanel("MENSAJE"), "Listo");
    // Each connection panel is its field from gDB behind a short label: "Srv: ", "Uid: ", "Db: ",
    // and "V." for the version.
    EXPECT_EQ(barra.TextoPanel("SERVER"), "Srv: srv");
    EXPECT_EQ(barra.TextoPanel("USUARIO"), "Uid: demo");
    EXPECT_EQ(barra.TextoPanel("BASEDEDATOS"), "Db: " + rutaBase);
    EXPECT_EQ(gCaja, "1");  // started without "@Caja"
    EXPECT_EQ(barra.TextoPanel("CAJA"), "1 CAJA PRINCIPAL");
    EXPECT_EQ(barra.TextoPanel("VERSION"), "V.2.1.15");
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);

    // Changing the user and the register after the first fill leaves those panels unchanged; only
    // MENSAJE follows later calls.
    gDB().gUsuario = "otro";
    gCaja = "5";
    ActualizaBarraEstado(barra, "Grabando");
    EXPECT_EQ(barra.TextoPanel("MENSAJE"), "Grabando");
    EXPECT_EQ(barra.TextoPanel("USUARIO"), "Uid: demo");
    EXPECT_EQ(barra.TextoPanel("CAJA"), "1 CAJA PRINCIPAL");
    // The second call creates no register row, so the count stays at one.
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Barra, AnUnknownCashRegisterIsCreated) {
    struct Caso {
        const char* caja;
        const char* codigo;
        const char* panel;
    } casos[] = {
        {"7", "   7", "7 CAJA 7"},
        {" 12", "  12", " 12 CAJA  12"},
        {"9'", "  9'", "9' CAJA 9'"},  // a quote is a value, not SQL
    };
    for (const auto& c : casos) {
        BarraEstado nueva;
        nueva.AgregaPanel("SERVER");
        nueva.AgregaPanel("CAJA");
        gCaja = c.caja;
        ActualizaBarraEstado(nueva, "");
        EXPECT_EQ(nueva.TextoPanel("CAJA"), c.panel) << c.caja;
        // The lookup doubles quotes in the code so that the code "  9'" is read back as a value.
        EXPECT_EQ(escalar(QString("SELECT DESCRIPCION FROM V_TA_Cajas WHERE IDCAJAS = '%1'")
                              .arg(QString(c.codigo).replace("'", "''")))
                      .toString(),
                  QString("CAJA ") + c.caja);
    }
    // One row was in the base before this test, and each of the three cases adds one.
    EXPECT_EQ(cuenta("V_TA_Cajas"), 4);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Barra, TheStatusBarNeverShowsThePassword) {
    gDB().gUserPassWord = "secreto";
    ActualizaBarraEstado(barra, "Listo");
    for (const char* clave : {"MENSAJE", "SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION"})
        EXPECT_FALSE(barra.TextoPanel(clave).contains("secreto")) << clave;
}

// Panels missing from a bar are skipped without a message; the panels present are still filled.
TEST_F(Barra, ABarWithoutSomePanelsShowsWhatItHas) {
    BarraEstado corta;
    corta.AgregaPanel("MENSAJE");
    corta.AgregaPanel("VERSION");
    ActualizaBarraEstado(corta, "Hola");
    EXPECT_EQ(corta.TextoPanel("MENSAJE"), "Hola");
    EXPECT_EQ(corta.TextoPanel("VERSION"), "V.2.1.15");
    EXPECT_TRUE(op->mensajes.empty());
}

class Ventana : public kx::test::BaseContable {};

TEST_F(Ventana, TheIconNameComesFromTheSettingsFile) {
    // With no settings file, or with the key only in another section, the name is ICONKOR; only
    // [Iconos] IconoDelSistema changes it.
    EXPECT_EQ(NombreIconoSistema(), "ICONKOR");
    escribeIni("[Otra]\nIconoDelSistema=NO\n");
    EXPECT_EQ(NombreIconoSistema(), "ICONKOR");
    escribeIni("[Iconos]\nIconoDelSistema=MIICONO\n");
    EXPECT_EQ(NombreIconoSistema(), "MIICONO");
}

// The suite's own icon, drawn at any size; a settings file naming an icon the program
// does not carry leaves the window's icon alone.
TEST_F(Ventana, TheSuitesIconDressesTheWindow) {
    const QIcon icono = IconoDelSistema();
    ASSERT_FALSE(icono.isNull());
    // The icon is drawn at every size asked for, so each pixmap has exactly the requested width.
    for (int lado : {16, 32, 64}) {
        const QImage imagen = icono.pixmap(lado, lado).toImage();
        ASSERT_EQ(imagen.width(), lado);
        // Drawn, not blank: the corner is see-through, the middle is the sheet.
        EXPECT_EQ(qAlpha(imagen.pixel(0, 0)), 0) << lado;
        EXPECT_EQ(qAlpha(imagen.pixel(lado / 2, lado / 2)), 255) << lado;
    }
    FrmPrueba ventana;
    ConfiguraFormulario(ventana);
    // Icons are compared through their 32-pixel images, because QIcon has no equality.
    EXPECT_EQ(ventana.windowIcon().pixmap(32, 32).toImage(), icono.pixmap(32, 32).toImage());

    escribeIni("[Iconos]\nIconoDelSistema=NOEXISTE\n");
    // A name the program does not carry gives a null icon, and ConfiguraFormulario then leaves the
    // window's own icon unchanged.
    EXPECT_TRUE(IconoDelSistema().isNull());
    FrmPrueba otra;
    ConfiguraFormulario(otra);
    EXPECT_NE(otra.windowIcon().pixmap(32, 32).toImage(), icono.pixmap(32, 32).toImage());
    EXPECT_TRUE(op->mensajes.empty());
}

// Each toolbar button shows a picture of the icon theme beside its caption, each its own.
TEST_F(Ventana, ToolbarPicturesBesideTheCaptions) {
    UtilKor barra;
    QList<QImage> vistas;
    const char* const claves[] = {"NUEVO",     "BORRAR",  "GRABAR", "PLANILLA",
                                  "CONSULTAR", "REPORTE", "CERRAR", "CANCELAR"};
    const char* const titulos[] = {"Nuevo",     "Borrar",  "Grabar", "Planilla",
                                   "Consultar", "Reporte", "Cerrar", "Cancelar"};
    // Both arrays hold eight entries in matching order: each key's button must carry the caption
    // at the same index.
    for (int i = 0; i < 8; ++i) {
        QToolButton* boton = barra.Boton(claves[i]);
        ASSERT_NE(boton, nullptr);
        EXPECT_EQ(boton->text(), titulos[i]);
        EXPECT_EQ(boton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        const QImage imagen = boton->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(imagen.isNull()) << claves[i] << ": is tango-icon-theme installed?";
        // Each picture is compared with all earlier ones, so two keys sharing one theme picture
        // fail here.
        EXPECT_FALSE(vistas.contains(imagen)) << claves[i];
        vistas << imagen;
    }
}

// Only the toolbars named UtilKor1 and Util0011 turn flat when gBarrasPlanas is on; a toolbar with
// any other name keeps its style.
TEST_F(Ventana, FlatToolbarsAndWindowSetUpExceptOnTheMdiWindow) {
    const QString nombreAnterior = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Asiento Resumen");
    gBarrasPlanas = true;

    FrmPrueba ventana;
    auto* barra1 = new UtilKor(&ventana);
    barra1->setObjectName("UtilKor1");
    auto* barra2 = new UtilKor(&ventana);
    barra2->setObjectName("Util0011");
    auto* otra = new UtilKor(&ventana);
    otra->setObjectName("OtraBarra");
    ConfiguraFormulario(ventana);
    EXPECT_TRUE(barra1->StyleBar());
    EXPECT_TRUE(barra2->StyleBar());
    EXPECT_FALSE(otra->StyleBar());
    // The window title is taken from the application name, which is saved first and put back at
    // the end.
    EXPECT_EQ(ventana.windowTitle(), "Asiento Resumen");

    gBarrasPlanas = false;
    // A second call with gBarrasPlanas off makes the toolbar flat no more, so the setting is
    // applied on each call.
    ConfiguraFormulario(ventana);
    EXPECT_FALSE(barra1->StyleBar());

    gBarrasPlanas = true;
    // FrmMDI is recognised by its type name: its toolbar is left alone and its title is not set,
    // even with gBarrasPlanas on.
    FrmMDI mdi;
    auto* barraMdi = new UtilKor(&mdi);
    barraMdi->setObjectName("UtilKor1");
    ConfiguraFormulario(mdi);
    EXPECT_FALSE(barraMdi->StyleBar());
    EXPECT_EQ(mdi.windowTitle(), "");

    // A window without any toolbar is left alone.
    QWidget sola;
    // A plain QWidget with no toolbar is passed to check that it raises no message.
    ConfiguraFormulario(sola);
    EXPECT_TRUE(op->mensajes.empty());
    QCoreApplication::setApplicationName(nombreAnterior);
}

}  // namespace

#include "test_barraestado.moc"
