// A summary written while another program holds the company file locked: the window's
// own message comes within the wait with the Spanish notice, nothing is written, and the
// write made again once the lock is gone writes the summary once.

#include <QElapsedTimer>
#include <gtest/gtest.h>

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
};

TEST_F(ResumenEnUso, AWriteOnAFileInUseIsToldInSpanishAndWritesOnceWhenMadeAgain) {
    marzo();
    cabecera("VTAS");
    w->CmdGenerar_Click();
    mensajes();
    gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
    {
        OtroEscritor otro(rutaBase);
        QElapsedTimer reloj;
        reloj.start();
        w->GrabaAsientoResumen();
        EXPECT_LT(reloj.elapsed(), 4000);
        EXPECT_TRUE(w->HayError);
        EXPECT_EQ(mensajes(),
                  QStringList{ado::conDetalle(ado::kAvisoArchivoEnUso, "database is locked") +
                              " Grabación abortada! "});
        EXPECT_FALSE(gDB().gCnn().inTransaction());
    }
    EXPECT_EQ(escritas(), 0);
    EXPECT_EQ(sellados(), 0);

    w->GrabaAsientoResumen();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(escritas(), 4);  // three lines and the control record
    EXPECT_EQ(sellados(), 6);
}

}  // namespace
