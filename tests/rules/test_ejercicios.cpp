// Fiscal-year state checks of the entry rules, on real databases.

#include <gtest/gtest.h>

#include "BaseReglas.h"
#include "ErrorVB.h"

namespace {

using Mov = Lbc_Asiento::MovimientosFuera;

// Message expected when MV_EJERCICIOS has no rows.
const QString kNoCreados = QStringLiteral(
    "No se han creado Ejercicios!!!\nPara crear un Ejercicio debe hacerlo desde la "
    "configuración del sistema");

// Fiscal years 2025 and 2026 (calendar years) of the empty schema; 2026 is current.
class Ejercicios : public kx::test::BaseReglas {
  protected:
    // `cerrado` and `cancelacion` are SQL literals: 1, 0 or NULL.
    void estado(int periodo, const char* cerrado, const char* cancelacion,
                const char* cierre = "0") {
        // The first .arg fills %1, the lowest marker, though it appears last in the text. The
        // three strings then fill %2, %3 and %4 in order.
        ejecuta(QStringLiteral("UPDATE MV_EJERCICIOS SET CERRADO = %2, CANCELACION = %3, CIERRE = "
                               "%4 WHERE PERIODO = %1")
                    .arg(periodo)
                    .arg(cerrado, cancelacion, cierre));
    }
};

// Each case sets CERRADO for 2025 and CERRADO and CANCELACION for 2026. A NULL 2025 state passes
// here, although EjercicioAnteriorCerrado throws on it. In "ambos" 2025 is open too, yet the
// message is about 2026, so the current year's state takes precedence.
TEST_F(Ejercicios, StateOfTheCurrentFiscalYear) {
    struct Caso {
        const char* nombre;
        const char* cerrado2025;
        const char* cerrado2026;
        const char* cancelacion2026;
        bool abierto;
        const char* mensaje;
    } casos[] = {
        {"anterior abierto", "0", "0", "0", false,
         "El Periodo anterior (2025) no tiene realizado el cierre"},
        {"anterior cerrado", "1", "0", "0", true, "previo"},
        {"anterior sin estado", "NULL", "0", "NULL", true, "previo"},
        {"cerrado", "1", "1", "0", false,
         "El Periodo tiene realizado el Cierre de libros contables "},
        {"cancelado", "1", "0", "1", false,
         "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados"},
        {"ambos", "0", "1", "1", false,
         "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de "
         "resultados"},
    };
    for (const auto& c : casos) {
        estado(2025, c.cerrado2025, "0");
        estado(2026, c.cerrado2026, c.cancelacion2026);
        QString mensaje = "previo";
        // Start as non-null values, so the checks show both are overwritten with the 2026 columns,
        // NULL included.
        QVariant cierre = "x", cancelacion = "y";
        EXPECT_EQ(reglas().ValidaEstadoPeriodoActual(mensaje, &cierre, &cancelacion), c.abierto)
            << c.nombre;
        EXPECT_EQ(mensaje, c.mensaje) << c.nombre;
        // Turns the variant back into the SQL literal it was set from, for comparison.
        EXPECT_EQ(cierre.isNull()   ? "NULL"
                  : cierre.toBool() ? "1"
                                    : "0",
                  QString(c.cerrado2026))
            << c.nombre;
        EXPECT_EQ(cancelacion.isNull()   ? "NULL"
                  : cancelacion.toBool() ? "1"
                                         : "0",
                  QString(c.cancelacion2026))
            << c.nombre;
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Ejercicios, FiscalYearGivenBecomesTheCurrentOne) {
    QString mensaje = "previo";
    // The first fiscal year has no predecessor.
    EXPECT_TRUE(reglas().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, "2025"));
    QString actual = "-1";
    // "-1" is replaced by the year given above, 2025, and 2025 has no predecessor to be open.
    EXPECT_TRUE(reglas().EjercicioAnteriorCerrado(actual));
    EXPECT_EQ(actual, "2025");

    // A fiscal year without a row is not judged and nothing is written.
    QVariant cierre = "x";
    // " 2030 " has no row: the answer is true, and neither mensaje nor cierre is written.
    EXPECT_TRUE(reglas().ValidaEstadoPeriodoActual(mensaje, &cierre, nullptr, nullptr, " 2030 "));
    EXPECT_EQ(mensaje, "previo");
    EXPECT_EQ(cierre, "x");

    // A fiscal year that is no whole number is reported; passed over, the year stays
    // 2026, whose predecessor is open (2025 would have none).
    EXPECT_FALSE(reglas().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, "2026"));
    mensaje = "previo";
    op->respuestas = {kx::resp::Ignore};
    EXPECT_FALSE(reglas().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, "2025 x"));
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Error en ValidaEstadoPeriodoActual");
    EXPECT_EQ(mensaje, "El Periodo anterior (2025) no tiene realizado el cierre");
}

// With every fiscal year deleted, the state check fails, sets the not-created flag and fills
// kNoCreados. The other checks answer without a dialog.
TEST_F(Ejercicios, NoFiscalYears) {
    ejecuta("DELETE FROM MV_EJERCICIOS");
    QString mensaje;
    bool noCreado = false;
    EXPECT_FALSE(reglas().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, &noCreado));
    EXPECT_EQ(mensaje, kNoCreados);
    EXPECT_TRUE(noCreado);
    // No fiscal year gives a null date.
    EXPECT_TRUE(reglas().FechaHastaUltimoPeriodo().isNull());
    // Nothing exists to overlap, so any range is valid.
    EXPECT_TRUE(reglas().ValidaRangoFechaEjercicio("01/01/2026", "31/12/2026"));
    QString anterior = "2026";
    EXPECT_TRUE(reglas().EjercicioAnteriorCerrado(anterior));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Ejercicios, EndOfTheLastFiscalYear) {
    EXPECT_EQ(reglas().FechaHastaUltimoPeriodo(), QDate(2026, 12, 31));
    ejecuta(
        "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta]) VALUES "
        "(2024, '2024-01-01', '2024-12-31')");
    // The latest end date wins: a 2024 row added later does not replace 2026-12-31.
    EXPECT_EQ(reglas().FechaHastaUltimoPeriodo(), QDate(2026, 12, 31));
}

// A shared boundary day counts as an overlap. The optional year, as an int or as text, leaves that
// year out of the comparison.
TEST_F(Ejercicios, RangeOverlappingAnotherFiscalYear) {
    struct Caso {
        const char* desde;
        const char* hasta;
        QVariant periodo;
        bool valido;
    } casos[] = {
        {"01/01/2027", "31/12/2027", {}, true},
        {"31/12/2026", "30/12/2027", {}, false},  // starts on the last day of 2026
        {"31/12/2026", "30/12/2027", 2026, true},
        {"31/12/2026", "30/12/2027", QStringLiteral("2025"), false},
        {"01/07/2024", "01/01/2025", {}, false},    // ends on the first day of 2025
        {"01/01/2024", "31/12/2027", {}, false},    // encloses both years
        {"01/01/2024", "31/12/2027", 2026, false},  // still encloses 2025
        {"01/01/2026", "31/12/2026", 2026, true},
        {"01/01/2024", "31/12/2024", {}, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(reglas().ValidaRangoFechaEjercicio(c.desde, c.hasta, c.periodo), c.valido)
            << c.desde << "-" << c.hasta << " " << c.periodo.toString().toStdString();
    // An impossible date throws ErrorVB.
    EXPECT_THROW(reglas().ValidaRangoFechaEjercicio("31/02/2027", "31/12/2027"), kx::ErrorVB);
}

TEST_F(Ejercicios, PreviousFiscalYearClosed) {
    struct Caso {
        const char* cerrado;
        const char* cierre;
        bool resultado;
    } casos[] = {{"0", "0", false}, {"1", "0", true}, {"0", "1", true}, {"NULL", "1", true}};
    for (const auto& c : casos) {
        estado(2025, c.cerrado, "0", c.cierre);
        QString ejercicio = "-1";
        // "-1" becomes the configured 2026, and the answer is about 2025.
        EXPECT_EQ(reglas().EjercicioAnteriorCerrado(ejercicio), c.resultado)
            << c.cerrado << c.cierre;
        EXPECT_EQ(ejercicio, "2026");
    }
    QString ejercicio = "2025";
    // 2025 has no predecessor, so the answer is true.
    EXPECT_TRUE(reglas().EjercicioAnteriorCerrado(ejercicio));

    // Neither closed and one state unknown: no answer; nor for what is no year.
    estado(2025, "NULL", "0", "0");
    ejercicio = "2026";
    // CERRADO NULL with CIERRE 0 cannot be decided, so the call throws.
    EXPECT_THROW(reglas().EjercicioAnteriorCerrado(ejercicio), kx::ErrorVB);
    // Text that is not a whole year, empty text included, throws errTypeMismatch.
    for (const char* texto : {"2026 OR 1=1", "", "x"}) {
        ejercicio = texto;
        try {
            reglas().EjercicioAnteriorCerrado(ejercicio);
            ADD_FAILURE() << "answered for " << texto;
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), kx::errTypeMismatch);
        }
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Ejercicios, MovementsOutsideARange) {
    ejecuta(
        "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], FECHA) VALUES "
        "('2026', 3, 1, '2026-03-10'), ('2026', 6, 1, '2026-06-30'), "
        "('2025', 1, 1, '2025-01-05')");
    struct Caso {
        const char* periodo;
        const char* desde;
        const char* hasta;
        Mov resultado;
    } casos[] = {
        {"2026", "01/03/2026", "01/07/2026", Mov::No},
        {"2026", "10/03/2026", "01/07/2026", Mov::Si},  // on the first day counts
        {"2026", "01/03/2026", "30/06/2026", Mov::Si},  // so does the last
        {" 2026 ", "01/01/2026", "31/12/2026", Mov::No},
        {"2025", "01/02/2025", "31/12/2025", Mov::Si},
        {"2024", "01/02/2024", "31/12/2024", Mov::No},
    };
    for (const auto& c : casos)
        EXPECT_EQ(reglas().ExistenMovFueraPeriodo(c.periodo, c.desde, c.hasta), c.resultado)
            << c.periodo << " " << c.desde << " " << c.hasta;
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Ejercicios, FailedMovementCheckIsNotVerified) {
    // A period that is not a number and an impossible date each give NoVerificado with one error
    // message.
    for (const auto& [periodo, desde] :
         {std::pair<const char*, const char*>{"2026 OR 1=1", "01/01/2026"},
          {"2026", "31/02/2026"}}) {
        op->mensajes.clear();
        EXPECT_EQ(reglas().ExistenMovFueraPeriodo(periodo, desde, "31/12/2026"), Mov::NoVerificado);
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].titulo, "Error en ExistenMovFueraPeriodo");
    }
    // With the table gone the query fails; even when every error is passed over, the result stays
    // NoVerificado.
    ejecuta("DROP TABLE MV_ASIENTOS");
    op->mensajes.clear();
    EXPECT_EQ(reglas().ExistenMovFueraPeriodo("2026", "01/01/2026", "31/12/2026"),
              Mov::NoVerificado);
    EXPECT_FALSE(op->mensajes.empty());
    op->respuestas = {kx::resp::Ignore, kx::resp::Ignore, kx::resp::Ignore, kx::resp::Ignore};
    EXPECT_EQ(reglas().ExistenMovFueraPeriodo("2026", "01/01/2026", "31/12/2026"),
              Mov::NoVerificado);
}

}  // namespace
