// The status bar of a window and the window dressing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>

#include "BarraEstado.h"
#include "BaseContable.h"
#include "UtilKor.h"

using namespace KXStuffContable;

namespace {

// Windows of the suite, told apart by their type name.
class FrmMDI : public QMainWindow {
    Q_OBJECT
};
class FrmPrueba : public QMainWindow {
    Q_OBJECT
};

class Barra : public kx::test::BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        versionAnterior_ = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("2.1.15");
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
    EXPECT_EQ(barra.TextoPanel("SERVER"), "Srv: srv");
    EXPECT_EQ(barra.TextoPanel("USUARIO"), "Uid: demo");
    EXPECT_EQ(barra.TextoPanel("BASEDEDATOS"), "Db: " + rutaBase);
    EXPECT_EQ(gCaja, "1");  // started without "@Caja"
    EXPECT_EQ(barra.TextoPanel("CAJA"), "1 CAJA PRINCIPAL");
    EXPECT_EQ(barra.TextoPanel("VERSION"), "V.2.1.15");
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);

    gDB().gUsuario = "otro";
    gCaja = "5";
    ActualizaBarraEstado(barra, "Grabando");
    EXPECT_EQ(barra.TextoPanel("MENSAJE"), "Grabando");
    EXPECT_EQ(barra.TextoPanel("USUARIO"), "Uid: demo");
    EXPECT_EQ(barra.TextoPanel("CAJA"), "1 CAJA PRINCIPAL");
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
        EXPECT_EQ(escalar(QString("SELECT DESCRIPCION FROM V_TA_Cajas WHERE IDCAJAS = '%1'")
                              .arg(QString(c.codigo).replace("'", "''")))
                      .toString(),
                  QString("CAJA ") + c.caja);
    }
    EXPECT_EQ(cuenta("V_TA_Cajas"), 4);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Barra, TheStatusBarNeverShowsThePassword) {
    gDB().gUserPassWord = "secreto";
    ActualizaBarraEstado(barra, "Listo");
    for (const char* clave : {"MENSAJE", "SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION"})
        EXPECT_FALSE(barra.TextoPanel(clave).contains("secreto")) << clave;
}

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
    EXPECT_EQ(NombreIconoSistema(), "ICONKOR");
    escribeIni("[Otra]\nIconoDelSistema=NO\n");
    EXPECT_EQ(NombreIconoSistema(), "ICONKOR");
    escribeIni("[Iconos]\nIconoDelSistema=MIICONO\n");
    EXPECT_EQ(NombreIconoSistema(), "MIICONO");
}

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
    EXPECT_EQ(ventana.windowTitle(), "Asiento Resumen");

    gBarrasPlanas = false;
    ConfiguraFormulario(ventana);
    EXPECT_FALSE(barra1->StyleBar());

    gBarrasPlanas = true;
    FrmMDI mdi;
    auto* barraMdi = new UtilKor(&mdi);
    barraMdi->setObjectName("UtilKor1");
    ConfiguraFormulario(mdi);
    EXPECT_FALSE(barraMdi->StyleBar());
    EXPECT_EQ(mdi.windowTitle(), "");

    // A window without any toolbar is left alone.
    QWidget sola;
    ConfiguraFormulario(sola);
    EXPECT_TRUE(op->mensajes.empty());
    QCoreApplication::setApplicationName(nombreAnterior);
}

}  // namespace

#include "test_barraestado.moc"
