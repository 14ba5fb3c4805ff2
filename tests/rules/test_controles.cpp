// Summary-entry control checks, operative dates and fiscal-year range of the
// entry rules, on real databases.

#include <gtest/gtest.h>

#include "BaseReglas.h"
#include "ErrorVB.h"

namespace {

using Anulacion = Lbc_Asiento::Anulacion;

// The text shown, as a critical message with OK, when a summary entry is already cancelled.
const QString kContrasentado = QStringLiteral("Este Asiento Resumen ya fue Contrasentado!!!");

// Runs on the schema BaseReglas prepares: configured period 2026 and fiscal years 2025 and 2026.
class Controles : public kx::test::BaseReglas {
  protected:
    // `anulado` is an SQL literal: 1, 0 or NULL.
    void control(const QString& subdiario, int periodo, int id, const QString& desde,
                 const QString& hasta, const QString& anulado) {
        // The month is characters 5 and 6 of the ISO start date: "2026-03-01" gives 3. A NULL
        // start stores month 0. Dates are quoted unless they are the literal NULL; anulado goes in
        // as given.
        ejecuta(QStringLiteral(
                    "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, "
                    "FECHA_DESDE, FECHA_HASTA, ANULADO) VALUES ('%1', %2, %3, %4, %5, %6, %7)")
                    .arg(subdiario)
                    .arg(desde == "NULL" ? 0 : desde.mid(5, 2).toInt())
                    .arg(periodo)
                    .arg(id)
                    .arg(desde == "NULL" ? desde : "'" + desde + "'")
                    .arg(hasta == "NULL" ? hasta : "'" + hasta + "'")
                    .arg(anulado));
    }
};

TEST_F(Controles, CancelledSummaryIsToldOnce) {
    // Row 123 is month 3 of 2026 and cancelled. Row 124 is live, and row 125 has ANULADO NULL.
    control("VTAS", 2026, 123, "2026-03-01", "2026-03-15", "1");
    control("VTAS", 2026, 124, "2026-03-16", "2026-03-31", "0");
    control("VTAS", 2026, 125, "2026-03-16", "2026-03-31", "NULL");
    control("VTAS", 2025, 126, "2025-03-01", "2025-03-31", "1");  // another fiscal year

    struct Caso {
        const char* subdiario;
        const char* numero;
        Anulacion esperado;
    } casos[] = {
        {"VTAS", "03-0000123", Anulacion::Anulado},
        {"  vtas ", "03-123", Anulacion::Anulado},
        {"VTAS", "03-0000124", Anulacion::NoAnulado},
        {"VTAS", "03-0000125", Anulacion::NoAnulado},  // ANULADO empty
        {"VTAS", "03-0000999", Anulacion::NoAnulado},  // no control row
        {"VTAS", "04-0000123", Anulacion::NoAnulado},  // the month is the range start's
        {"CPRA", "03-0000123", Anulacion::NoAnulado},
        {"VTAS", "03-0000126", Anulacion::NoAnulado},
        {"VT'AS", "03-0000123", Anulacion::NoAnulado},  // a quote is part of the value
    };
    // The number text is month, dash, control ID: "03-0000123" gives month 3 and ID 123, which
    // matches the cancelled row. The unpadded "03-123" reaches the same row.
    for (const auto& c : casos) {
        // Cleared so each case is judged only by its own messages.
        op->mensajes.clear();
        EXPECT_EQ(reglas().AsientoResumenAnulado(c.subdiario, c.numero), c.esperado)
            << c.subdiario << " " << c.numero;
        // Only a cancelled summary shows a message, and it shows exactly one.
        if (c.esperado == Anulacion::Anulado) {
            ASSERT_EQ(op->mensajes.size(), 1u) << c.numero;
            EXPECT_EQ(op->mensajes[0].texto, kContrasentado);
            EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
            EXPECT_EQ(op->mensajes[0].titulo, QString());
        } else {
            EXPECT_TRUE(op->mensajes.empty()) << c.numero;
        }
    }
}

// Every text is either not month-dash-number, has month 13, has ID 0, or has a part missing. Each
// gives NoVerificado and one error message.
TEST_F(Controles, NumberTextThatIsNoNumberIsNeverChecked) {
    control("VTAS", 2026, 1, "2026-03-01", "2026-03-15", "1");
    // Ten characters are the padded form the summary lines use; these texts fail to parse in other
    // ways.
    for (const char* texto : {"03-1 OR 1=1", "03-1) OR (1=1", "3 OR 1=1-1", "0000001", "03-",
                              "13-0000001", "03-0000000", "-1"}) {
        op->mensajes.clear();
        EXPECT_EQ(reglas().AsientoResumenAnulado("VTAS", texto), Anulacion::NoVerificado) << texto;
        ASSERT_EQ(op->mensajes.size(), 1u) << texto;
        EXPECT_EQ(op->mensajes[0].titulo, "Error en AsientoResumenAnulado") << texto;
    }
    // Passing the error over runs no statement and checks nothing.
    op->mensajes.clear();
    op->respuestas = {kx::resp::Ignore};
    // The result stays NoVerificado after the error is passed over, and no second message follows.
    EXPECT_EQ(reglas().AsientoResumenAnulado("VTAS", "03-1 OR 1=1"), Anulacion::NoVerificado);
    EXPECT_EQ(op->mensajes.size(), 1u);
}

// With the control table gone, the answer is NoVerificado, never NoAnulado.
TEST_F(Controles, FailedCheckIsNotNotCancelled) {
    ejecuta("DROP TABLE MV_CONTROL_AS_RES");
    EXPECT_EQ(reglas().AsientoResumenAnulado("VTAS", "03-0000123"), Anulacion::NoVerificado);
    ASSERT_FALSE(op->mensajes.empty());
    EXPECT_EQ(op->mensajes.back().titulo, "Error en AsientoResumenAnulado");
    // The cancelled-summary text is never shown for a failed lookup.
    for (const auto& m : op->mensajes) EXPECT_NE(m.texto, kContrasentado);

    // Passing over every error still is no answer.
    op->mensajes.clear();
    // Four Ignores queued, so every error is passed over; the answer still stays NoVerificado.
    op->respuestas = {kx::resp::Ignore, kx::resp::Ignore, kx::resp::Ignore, kx::resp::Ignore};
    EXPECT_EQ(reglas().AsientoResumenAnulado("VTAS", "03-0000123"), Anulacion::NoVerificado);
}

TEST_F(Controles, DateIsFreeUnlessALiveSummaryCoversIt) {
    // Rows 1 and 2 are live CAJA ranges, 03/01–03/15 and 03/17–03/20. The rows below them do not
    // block, as the cases show.
    control("CAJA", 2026, 1, "2026-03-01", "2026-03-15", "0");
    control("CAJA", 2026, 2, "2026-03-17", "2026-03-20", "0");
    control("CAJA", 2026, 3, "2026-04-01", "2026-04-30", "1");     // cancelled
    control("CAJA", 2026, 4, "2026-05-01", "2026-05-31", "NULL");  // ANULADO empty
    control("CAJA", 2026, 5, "2026-06-01", "NULL", "0");           // no end date
    control("CAJA", 2025, 6, "2026-07-01", "2026-07-31", "0");     // another fiscal year
    control("BANC", 2026, 7, "2026-08-01", "2026-08-31", "0");

    // Both range ends block: 01/03 and 15/03 are taken while 16/03 is free. A NULL ANULADO (May)
    // does not block here, though AsientoResumenAnulado reads NULL as NoAnulado. The BANC range
    // blocks only BANC, and " caja " is trimmed.
    struct Caso {
        const char* fecha;
        const char* subdiario;
        bool libre;
    } casos[] = {
        {"28/02/2026", "CAJA", true},    {"01/03/2026", "CAJA", false},
        {"15/03/2026", "CAJA", false},   {"16/03/2026", "CAJA", true},
        {"17/03/2026", "CAJA", false},   {"21/03/2026", "CAJA", true},
        {"15/04/2026", "CAJA", true},    {"15/05/2026", "CAJA", true},
        {"15/06/2026", "CAJA", true},    {"15/07/2026", "CAJA", true},
        {"15/08/2026", "CAJA", true},    {"15/08/2026", "BANC", false},
        {"01/03/2026", " caja ", false}, {"01/03/2026", "CA'JA", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(reglas().ValidaFechaSubdiario(c.fecha, c.subdiario), c.libre)
            << c.fecha << " " << c.subdiario;

    // Dates that are not real raise ErrorVB with errTypeMismatch instead of an answer.
    for (const char* noFecha : {"31/02/2026", "", "mañana"}) {
        try {
            reglas().ValidaFechaSubdiario(noFecha, "CAJA");
            // Reached only if the call returned instead of throwing.
            ADD_FAILURE() << "answered for " << noFecha;
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), kx::errTypeMismatch) << noFecha;
        }
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Controles, FailedDateCheckReachesTheCaller) {
    ejecuta("DROP TABLE MV_CONTROL_AS_RES");
    // With the table gone, the failure reaches the caller as ErrorVB and does not become a free
    // date.
    EXPECT_THROW(reglas().ValidaFechaSubdiario("01/03/2026", "CAJA"), kx::ErrorVB);
}

TEST_F(Controles, OperativeDates) {
    // The operative range is the configured 01/01/2025–31/12/2026, and both ends are valid. A
    // blank field and a non-date get their own messages, and a valid date leaves mensaje as it
    // was.
    struct Caso {
        const char* campo;
        bool error;
        const char* mensaje;
    } casos[] = {
        {"", true, "Debe ingresar una fecha"},
        {"   ", true, "Debe ingresar una fecha"},
        {"31/02/2004", true, "La fecha ingresada no es correcta!!"},
        {"hoy", true, "La fecha ingresada no es correcta!!"},
        {"01/01/2025", false, "previo"},
        {"31/12/2026", false, "previo"},
        {"15/06/2025", false, "previo"},
        {"31/12/2024", true, "La fecha ingresada No es una Fecha Operativa posible!"},
        {"01/01/2027", true, "La fecha ingresada No es una Fecha Operativa posible!"},
    };
    for (const auto& c : casos) {
        QString mensaje = "previo";
        bool error = false;
        reglas().FechaValidada(c.campo, mensaje, error);
        EXPECT_EQ(error, c.error) << c.campo;
        EXPECT_EQ(mensaje, c.mensaje) << c.campo;
    }

    // A flag already set skips the range check and is never cleared.
    QString mensaje = "previo";
    bool error = true;
    reglas().FechaValidada("01/01/2027", mensaje, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(mensaje, "previo");
    // An in-range date does not clear the flag either.
    reglas().FechaValidada("01/01/2026", mensaje, error);
    EXPECT_TRUE(error);

    // Without the configured range no date can be judged.
    ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'FECHAOPERHASTA'");
    error = false;
    // Throws rather than treat the range as open, and shows no message.
    EXPECT_THROW(reglas().FechaValidada("01/01/2026", mensaje, error), kx::ErrorVB);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Controles, FiscalYearRange) {
    QString desde = "x", hasta = "y";
    // Without a year the configured period 2026 is used; dates come back as dd/MM/yyyy.
    reglas().EjercicioRango(desde, hasta);
    EXPECT_EQ(desde, "01/01/2026");
    EXPECT_EQ(hasta, "31/12/2026");
    reglas().EjercicioRango(desde, hasta, 2025);
    EXPECT_EQ(desde, "01/01/2025");
    EXPECT_EQ(hasta, "31/12/2025");
    EXPECT_TRUE(op->mensajes.empty());

    // A year without a row clears both dates and shows the no-fiscal-years message with OK.
    reglas().EjercicioRango(desde, hasta, QStringLiteral("2004"));
    EXPECT_EQ(desde, "");
    EXPECT_EQ(hasta, "");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto,
              "No se han creado Ejercicios!!!\nPara crear un Ejercicio debe hacerlo desde la "
              "configuración del sistema");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::OK);
    EXPECT_EQ(op->mensajes[0].titulo, QString());

    // The fiscal year goes into SQL as a number or not at all.
    op->mensajes.clear();
    // Text that is not a whole year throws before any message.
    EXPECT_THROW(reglas().EjercicioRango(desde, hasta, QStringLiteral("2026 OR 1=1")), kx::ErrorVB);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Controles, FirstAdjustingEntryOfTheFiscalYear) {
    QString fecha = "x", hasta = "y";
    QVariant numero = 99;
    // Without adjusting entries, both dates are cleared and the number becomes 0.
    reglas().UltimoAjuste(fecha, hasta, numero);
    EXPECT_EQ(fecha, "");
    EXPECT_EQ(hasta, "");
    EXPECT_EQ(numero.toInt(), 0);

    // An adjusting entry of 2025. Only the 2026 entry below belongs to the configured period.
    ejecuta(
        "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], FECHA, ESAJUSTE, "
        "AJUSTE_HASTA) VALUES ('2025', 12, 55, '2025-12-31', 1, '2025-11-30')");
    ejecuta(
        "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], FECHA, ESAJUSTE, "
        "AJUSTE_HASTA) VALUES ('2026', 6, 77, '2026-06-30', 1, '2026-05-31')");
    // Date, AJUSTE_HASTA and entry number of the 2026 entry come back: 30/06, 31/05, 77.
    reglas().UltimoAjuste(fecha, hasta, numero);
    EXPECT_EQ(fecha, "30/06/2026");
    EXPECT_EQ(hasta, "31/05/2026");
    EXPECT_EQ(numero.toInt(), 77);
}

// The same rules, run against the demo's January summaries.
class ControlesDemo : public kx::test::BaseReglas {
  protected:
    bool conDemo() const override { return true; }
};

TEST_F(ControlesDemo, JanuarySummaries) {
    EXPECT_EQ(reglas().AsientoResumenAnulado("BANC", "01-0000004"), Anulacion::Anulado);
    EXPECT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(reglas().AsientoResumenAnulado("VTAS", "01-0000001"), Anulacion::NoAnulado);
    EXPECT_FALSE(reglas().ValidaFechaSubdiario("31/01/2026", "VTAS"));
    EXPECT_TRUE(reglas().ValidaFechaSubdiario("31/01/2026", "BANC"));  // its summary was cancelled
    // A CAJA summary covers 02/01 but not 03/01.
    EXPECT_FALSE(reglas().ValidaFechaSubdiario("02/01/2026", "CAJA"));
    EXPECT_TRUE(reglas().ValidaFechaSubdiario("03/01/2026", "CAJA"));
    EXPECT_TRUE(reglas().ValidaFechaSubdiario("01/02/2026", "VTAS"));
    EXPECT_EQ(op->mensajes.size(), 1u);
}

}  // namespace
