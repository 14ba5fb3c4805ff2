// An asset saved while another program holds the company file locked: the save's error
// report comes within the wait with the Spanish notice and Reintentar; a retry once the
// lock is gone writes the asset once, and any other answer leaves nothing of it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>
#include <memory>

#include "BaseBienes.h"
#include "OtroEscritor.h"

namespace kx::test {
namespace {

class BienesEnUso : public BaseBienes {
  protected:
    // A new asset bought in 2004, typed in full as validation lets it through.
    std::unique_ptr<VentanaBienes> nuevo() {
        auto v = cargaInicial();
        // The active period is set to 2005, so the 2004 purchase comes before it.
        KXStuffContable::gPeriodoActual = QStringLiteral("2005");
        const std::map<QString, QString> campos{
            {"CODIGO", "3"},
            {"Cuenta_Contable", "12010101001"},
            {"Cuenta_Ejercicio", "52030101001"},
            {"Cuenta_Acumulada", "12020101001"},
            {"UNEGOCIO", "1"},
            {"Fecha_Compra", "15/03/2004"},
            {"Costo", "1200.00"},
            {"vida_util", "5"},
            {"porcentaje", "20.00"},
            {"descripcion", "TORNO"},
            {"Periodo", "2004"},
            {"Valor_Recupero", "200.00"}};
        for (const auto& [f, t] : campos) v->campo(f)->setText(t);
        const std::map<QString, QString> planilla{{"PERIODO_CALCULO", "6"},
                                                   {"COEFICIENTE", "1.5"},
                                                   {"COSTO_INICIO", "1000.00"},
                                                   {"FECHA_CIERRE", "31/12/2004"},
                                                   {"DEP_EJERCICIO", "100.00"},
                                                   {"dep_acumulada", "300.00"}};
        for (const auto& [f, t] : planilla) v->campoCalculo(f)->setText(t);
        // As a new asset with its sheet, the save writes both MA_BIENES and MV_CALCULO_BIENES,
        // which filas counts afterwards.
        v->EsAlta = true;
        v->SinPlanilla = false;
        return v;
    }
    // Counts the rows of asset 3 in the given table.
    int filas(const char* tabla) {
        return escalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = 3").arg(tabla)).toInt();
    }
};

TEST_F(BienesEnUso, ASaveOnAFileInUseIsToldInSpanishAndRetriedOnceReleased) {
    // Retry must write the asset once, and Abort must leave no row of it.
    for (const int respuesta : {resp::Retry, resp::Abort}) {
        SCOPED_TRACE(respuesta);
        auto v = nuevo();
        // With a one-second command timeout, the error report is expected between 900 and 4000 ms.
        gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
        auto otro = std::make_unique<OtroEscritor>(rutaBase);
        op->mensajes.clear();
        op->respuestas = {respuesta};
        qint64 espera = -1;
        QElapsedTimer reloj;
        // On the first message shown, this records the elapsed time and releases the other
        // writer's lock, so a Retry can succeed. Later calls return at once because espera is
        // already set.
        op->alMostrar = [&](const QString&) {
            if (espera >= 0) return;
            espera = reloj.elapsed();
            otro.reset();
        };
        reloj.start();
        const bool grabado = v->Actualizar_Datos();
        op->alMostrar = nullptr;
        // Releases the lock even if no message was shown.
        otro.reset();

        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].titulo, "Error en Actualizar_Datos");
        EXPECT_EQ(op->mensajes[0].texto,
                  ado::kAvisoArchivoEnUso +
                      "\n\nDetalle: Error -2147467259: database is locked\nOrigen: ADODB");
        EXPECT_EQ(op->mensajes[0].botones,
                  mb::AbortRetryIgnore | mb::Critical | mb::DefaultButton2);
        EXPECT_GE(espera, 900);
        EXPECT_LT(espera, 4000);
        // Whatever the answer, no transaction is left open.
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        const bool reintento = respuesta == resp::Retry;
        EXPECT_EQ(grabado, reintento);
        EXPECT_EQ(filas("MA_BIENES"), reintento ? 1 : 0);
        EXPECT_EQ(filas("MV_CALCULO_BIENES"), reintento ? 1 : 0);
        if (!reintento) {
            // After Abort the typed fields are kept.
            EXPECT_EQ(v->campo(QStringLiteral("descripcion"))->text(), "TORNO");
        }
        // Removes asset 3 so the next answer starts from the same empty state.
        ejecuta("DELETE FROM MV_CALCULO_BIENES WHERE CODIGO = 3");
        ejecuta("DELETE FROM MA_BIENES WHERE CODIGO = 3");
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace kx::test
