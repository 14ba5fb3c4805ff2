// A summary written while another program holds the company file locked: the window's
// own message comes within the wait with the Spanish notice and offers to write again;
// Reintentar once the lock is gone writes the summary once, Cancelar writes nothing.

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

#include "BaseGeneracion.h"
#include "OtroEscritor.h"

using namespace kx::test;

namespace {

class ResumenEnUso : public VentanaGeneracion {
  protected:
    void TearDown() override {
        QCoreApplication::processEvents();
        VentanaGeneracion::TearDown();
    }
    int escritas() {
        return escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG <> 'VTAS'").toInt() +
               escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE SUBDIARIO <> 'OTRO'").toInt();
    }
    int sellados() {
        return escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG = 'VTAS' AND CONTABILIZADO = 1")
            .toInt();
    }
    // March's summary written while another program holds the file; the other program
    // lets go while the window's message shows, and the user answers `respuesta`.
    void grabaConElArchivoEnUso(int respuesta) {
        marzo();
        cabecera("VTAS");
        w->CmdGenerar_Click();
        mensajes();
        gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
        auto otro = std::make_unique<OtroEscritor>(rutaBase);
        op->respuestas = {respuesta};
        qint64 espera = -1;
        QElapsedTimer reloj;
        op->alMostrar = [&](const QString&) {
            if (espera >= 0) return;
            espera = reloj.elapsed();
            otro.reset();
        };
        reloj.start();
        w->GrabaAsientoResumen();
        op->alMostrar = nullptr;

        ASSERT_EQ(op->mensajes.size(), 1u) << mensajes().join('\n').toStdString();
        EXPECT_EQ(op->mensajes[0].texto,
                  ado::conDetalle(ado::kAvisoArchivoEnUso, "database is locked"));
        EXPECT_EQ(op->mensajes[0].botones & kx::mb::ButtonsMask, kx::mb::RetryCancel);
        EXPECT_LT(espera, 4000);
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        mensajes();
    }
};

TEST_F(ResumenEnUso, AWriteOnAFileInUseRetriedOnceReleasedWritesOnce) {
    grabaConElArchivoEnUso(kx::resp::Retry);
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(escritas(), 4);  // three lines and the control record
    EXPECT_EQ(sellados(), 6);
}

TEST_F(ResumenEnUso, AWriteOnAFileInUseCancelledWritesNothing) {
    grabaConElArchivoEnUso(kx::resp::Cancel);
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(escritas(), 0);
    EXPECT_EQ(sellados(), 0);
    // Nothing was left half-done: the same write made again goes through once.
    w->GrabaAsientoResumen();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(escritas(), 4);
    EXPECT_EQ(sellados(), 6);
}

}  // namespace
