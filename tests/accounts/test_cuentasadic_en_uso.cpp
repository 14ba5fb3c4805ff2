// An account saved while another program holds the company file or a point of sale's
// file locked: the user hears it in Spanish within a few seconds, a retry once the lock
// is gone writes the row once (or, when another user wrote the account meanwhile, is
// refused as any save would be), and the end notice names the destination left without it.

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <memory>

#include "BaseCuentasAdic.h"
#include "OtroEscritor.h"

namespace {

using kx::test::BaseCuentasAdic;
using kx::test::OtroEscritor;

class CuentasEnUso : public BaseCuentasAdic {
  protected:
    void TearDown() override {
        QCoreApplication::processEvents();  // the busy pointer of a wait goes with its events
        BaseCuentasAdic::TearDown();
    }
    // A new account's additional data in the given-account mode, ready to save.
    void nuevaCuenta() {
        abre(kCuenta);
        llenaObligatorios();
        campo("CONTACTO")->setText("Luis");
    }
    long filas(const QString& ruta) {
        ado::Connection c;
        c.Open(kx::test::textoConexion(ruta));
        auto rs = c.Execute(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTASADIC WHERE CODIGO = '") +
                            kCuenta + u'\'');
        const long n = rs->Fields(0).Value().toLongLong();
        rs->Close();
        c.Close();
        return n;
    }
    static bool punteroEspera() {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    }
    const QString kCuenta = QStringLiteral("11020101002");
    const QString kPV02 = QStringLiteral(
        "No recibieron los datos los puntos de venta marcados como no conectados: PUNTO DE VENTA 02");
};

// The company file locked by another program while an account is saved: the window's own
// error report comes within the wait, over the busy pointer, with the Spanish notice first.
// Reintentar after the other program lets go stores the row once and replicates it;
// Anular stores nothing anywhere and keeps what was typed.
TEST_F(CuentasEnUso, ASaveOnAFileInUseIsToldInSpanishAndRetriedOnceReleased) {
    for (const int respuesta : {kx::resp::Retry, kx::resp::Abort}) {
        SCOPED_TRACE(respuesta);
        op->mensajes.clear();
        nuevaCuenta();
        gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
        auto otro = std::make_unique<OtroEscritor>(rutaBase);
        op->respuestas = {respuesta};
        qint64 espera = -1;
        bool puntero = false;
        QElapsedTimer reloj;
        op->alMostrar = [&](const QString&) {
            if (espera >= 0) return;
            espera = reloj.elapsed();
            puntero = punteroEspera();
            otro.reset();  // the other program lets go while the message shows
        };
        reloj.start();
        boton("GRABAR");
        op->alMostrar = nullptr;

        ASSERT_FALSE(op->mensajes.empty());
        const kx::test::Mensaje& m = op->mensajes[0];
        EXPECT_EQ(m.titulo, "Error en ActualizarDatos");
        EXPECT_EQ(m.texto, ado::kAvisoArchivoEnUso +
                               "\n\nDetalle: Error -2147467259: database is locked\nOrigen: ADODB");
        EXPECT_EQ(m.botones, kx::mb::AbortRetryIgnore | kx::mb::Critical | kx::mb::DefaultButton2);
        EXPECT_GE(espera, 900);
        EXPECT_LT(espera, 4000);
        EXPECT_TRUE(puntero);
        if (respuesta == kx::resp::Retry) {
            EXPECT_EQ(textos(), (QStringList{m.texto, kPV02}));
            EXPECT_FALSE(ventana->hayError());
            for (const QString& ruta : {rutaBase, pv01(), carpeta.filePath("grupo.db")})
                EXPECT_EQ(filas(ruta), 1) << ruta.toStdString();
            EXPECT_EQ(columna(kCuenta, "CONTACTO"), "Luis");
        } else {
            EXPECT_EQ(op->mensajes.size(), 1u);
            EXPECT_TRUE(ventana->hayError());
            for (const QString& ruta : {rutaBase, pv01(), carpeta.filePath("grupo.db")})
                EXPECT_EQ(filas(ruta), 0) << ruta.toStdString();
            EXPECT_EQ(campo("CONTACTO")->text(), "Luis");
            EXPECT_FALSE(gDB().gCnn().inTransaction());
        }
        for (const QString& ruta : {rutaBase, pv01(), carpeta.filePath("grupo.db")}) {
            ado::Connection c;
            c.Open(kx::test::textoConexion(ruta));
            c.Execute(QStringLiteral("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '") + kCuenta + u'\'');
            c.Close();
        }
    }
}

// A new account's row that another user created while the "in use" message was up:
// Reintentar's check finds it and refuses the field both filled, as a save refuses
// another user's change; the other user's row stays whole, nothing reaches the other
// files, and the database's own refusal of a second row never shows.
TEST_F(CuentasEnUso, ARowAnotherUserCreatedWhileTheMessageWasUpIsNotWrittenOver) {
    for (const bool independiente : {false, true}) {
        SCOPED_TRACE(independiente);
        op->mensajes.clear();
        if (independiente) {
            abreCuenta(kCuenta);
            llenaObligatorios();
            campo("CONTACTO")->setText("Luis");
        } else {
            nuevaCuenta();
        }
        ASSERT_TRUE(ventana->alta());
        gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
        auto otro = std::make_unique<OtroEscritor>(rutaBase);
        op->respuestas = {kx::resp::Retry};
        op->alMostrar = [&](const QString&) {
            if (!otro) return;
            otro.reset();
            ado::Connection c;
            c.Open(kx::test::textoConexion(rutaBase));
            c.Execute(
                QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE) VALUES ('") +
                kCuenta + QStringLiteral("', 'OTRO Z', 'CALLE Z')"));
            c.Close();
        };
        boton("GRABAR");
        op->alMostrar = nullptr;

        ASSERT_EQ(textos().size(), 2) << textos().join('\n').toStdString();
        EXPECT_EQ(op->mensajes[0].titulo, "Error en ActualizarDatos");
        EXPECT_EQ(op->mensajes[1].texto,
                  "Otro usuario modificó el campo Contacto desde que se mostró esta cuenta. No se "
                  "grabó nada: vuelva a cargar la cuenta para ver lo que grabó.");
        EXPECT_TRUE(ventana->hayError());
        EXPECT_EQ(columna(kCuenta, "CONTACTO"), "OTRO Z");
        EXPECT_EQ(columna(kCuenta, "CALLE"), "CALLE Z");
        EXPECT_EQ(columna(kCuenta, "NUMERO"), "<null>");
        EXPECT_EQ(filas(rutaBase), 1);
        for (const QString& ruta : {pv01(), carpeta.filePath("grupo.db")})
            EXPECT_EQ(filas(ruta), 0) << ruta.toStdString();
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        ado::Connection c;
        c.Open(kx::test::textoConexion(rutaBase));
        c.Execute(QStringLiteral("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '") + kCuenta + u'\'');
        c.Close();
    }
}

// PV01 locked by another program while the account is replicated: its message says in
// Spanish that the file is in use and offers Reintentar; after Cancelar the end notice
// names PUNTO DE VENTA 01 beside the point of sale marked not connected. The master and
// the group have the row; PV01 has nothing of it.
TEST_F(CuentasEnUso, APointOfSaleInUseAndLeftIsNamedInTheEndNotice) {
    nuevaCuenta();
    OtroEscritor otro(pv01());
    op->respuestas = {kx::resp::Cancel};
    boton("GRABAR");
    otro.suelta();

    ASSERT_EQ(op->mensajes.size(), 2u) << textos().join('\n').toStdString();
    EXPECT_EQ(op->mensajes[0].texto,
              "Error en base de datos " +
                  ado::conDetalle(ado::kAvisoArchivoEnUso, "database is locked") +
                  "\nPunto de ventas PUNTO DE VENTA 01");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::RetryCancel | kx::mb::Information);
    EXPECT_EQ(op->mensajes[1].texto,
              kPV02 + "; por estar en uso por otro usuario: PUNTO DE VENTA 01");
    EXPECT_EQ(filas(rutaBase), 1);
    EXPECT_EQ(filas(carpeta.filePath("grupo.db")), 1);
    EXPECT_EQ(filas(pv01()), 0);
}

}  // namespace
