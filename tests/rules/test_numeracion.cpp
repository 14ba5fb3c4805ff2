// Entry numbering and entry-number texts of the entry rules, on real databases.

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

#include "BaseReglas.h"
#include "ErrorVB.h"

namespace {

using kx::test::marcaResumen;

// Fixture with no additions. Tests use reglas(), linea(), ejecuta() and op from BaseReglas.
class Numeracion : public kx::test::BaseReglas {};

// FormatDisplayNroAsiento writes "MM-" and then the number padded to at least seven digits;
// 12345678 keeps all eight. Number text such as "42" is accepted, and non-numeric text throws
// ErrorVB.
TEST_F(Numeracion, NumberTextsBothWays) {
    Lbc_Asiento& r = reglas();
    const QDate marzo(2026, 3, 17), diciembre(2025, 12, 1);
    EXPECT_EQ(r.FormatDisplayNroAsiento(123, marzo), "03-0000123");
    EXPECT_EQ(r.FormatDisplayNroAsiento(5, diciembre), "12-0000005");
    EXPECT_EQ(r.FormatDisplayNroAsiento(12345678, marzo), "03-12345678");
    EXPECT_EQ(r.FormatDisplayNroAsiento(QStringLiteral("42"), marzo), "03-0000042");
    EXPECT_THROW(r.FormatDisplayNroAsiento(QStringLiteral("x"), marzo), kx::ErrorVB);

    // The writer reads its number back with FormatNroAsiento: 0 is never a number.
    struct Lectura {
        const char* texto;
        std::optional<QString> numero;
    } lecturas[] = {
        {"03-0000123", "123"},    {"0000123", "123"},       {"03-12A", "12"},
        {"03-", std::nullopt},    {"", std::nullopt},       {"03-0000000", std::nullopt},
        {"03--5", std::nullopt},  {"03-1.5", std::nullopt}, {"03-99999999999", std::nullopt},
        {"03-ABC", std::nullopt}, {"03-1e400", std::nullopt}, {"01/02/2007", std::nullopt},
        {"13-0000123", std::nullopt}, {"x3-0000123", std::nullopt}, {"123abc", std::nullopt},
        {" 12-0000005 ", "5"},
    };
    for (const auto& c : lecturas) EXPECT_EQ(r.FormatNroAsiento(c.texto), c.numero) << c.texto;
    // A number formatted for display reads back unchanged, even with eight digits.
    EXPECT_EQ(r.FormatNroAsiento(r.FormatDisplayNroAsiento(12345678, marzo)), "12345678");

    // As the cases show, FMTNroAsiento works on the digits typed, whatever separator is used. The
    // first two digits are the month and the rest is padded to seven. "3-123" becomes 3123, giving
    // month 31 and number 0000023. Two digits or fewer come back as typed.
    struct Tecleo {
        const char* texto;
        const char* resultado;
    } tecleos[] = {
        {"03123", "03-0000123"},
        {"03-123", "03-0000123"},
        {"3-123", "31-0000023"},  // the month must be typed with two digits
        {"12", "12"},             // too short: as typed
        {"03-", "03-"},
        {"", ""},
    };
    for (const auto& c : tecleos) EXPECT_EQ(r.FMTNroAsiento(c.texto), c.resultado) << c.texto;

    // EliminaCarNroAsiento removes the separator and each part's leading zeros and joins the
    // parts, so "03-0000123" gives 3123. A tipo of 2 or 3 returns a qint32, while no tipo or 8
    // returns a QString. A separator argument such as "/" names the character to remove.
    struct Despojo {
        const char* texto;
        QVariant tipo, separador;
        QVariant resultado;
    } despojos[] = {
        {"03-0000123", {}, {}, QStringLiteral("3123")},
        {"03-0000123", 3, {}, qint32(3123)},
        {"03-0000123", 2, {}, qint32(3123)},
        {"03-0000123", 8, {}, QStringLiteral("3123")},
        {"3123", {}, {}, QStringLiteral("3123")},
        {"03/0000123", {}, QStringLiteral("/"), QStringLiteral("3123")},
        {"1-23", {}, {}, QStringLiteral("123")},
        {"12-3", {}, {}, QStringLiteral("123")},  // not unique, not the display form's inverse
        {"", {}, {}, QStringLiteral("")},
    };
    for (const auto& c : despojos) {
        const QVariant v = r.EliminaCarNroAsiento(c.texto, c.tipo, c.separador);
        // The type is checked apart from the value so that a string result cannot pass where a
        // qint32 is expected.
        EXPECT_EQ(v.typeId(), c.resultado.typeId()) << c.texto;
        EXPECT_EQ(v, c.resultado) << c.texto;
    }
    // With a numeric tipo the empty text has no number and throws errTypeMismatch. Without tipo it
    // gave "".
    for (int tipo : {2, 3}) {
        try {
            r.EliminaCarNroAsiento(QString(), tipo);
            ADD_FAILURE() << "the empty text has no number";
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), kx::errTypeMismatch);
        }
    }
    EXPECT_TRUE(op->mensajes.empty());
}

// Constructing Lbc_Asiento reads PERIODO from TA_CONFIGURACION. Empty or non-numeric text throws
// errTypeMismatch, "70000" throws errOverflow, and a missing row throws as well.
TEST_F(Numeracion, CreationNeedsANumericFiscalYear) {
    EXPECT_NO_THROW(Lbc_Asiento());
    for (const char* valor : {"", "dos mil", "70000"}) {
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'PERIODO'")
                    .arg(valor));
        try {
            Lbc_Asiento sinPeriodo;
            ADD_FAILURE() << "created with PERIODO " << valor;
        } catch (const kx::ErrorVB& e) {
            // The expected error is picked by the first character; only "70000" starts with '7'.
            EXPECT_EQ(e.Number(), *valor == '7' ? kx::errOverflow : kx::errTypeMismatch) << valor;
        }
    }
    ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO'");
    EXPECT_THROW(Lbc_Asiento(), kx::ErrorVB);
}

// UltimoNumeroAsiento gives the highest entry number for the month, fiscal year and register type
// plus one, or 1 when there is none.
TEST_F(Numeracion, NextNumberPerMonthFiscalYearAndRegisterType) {
    Lbc_Asiento& r = reglas();
    EXPECT_EQ(r.UltimoNumeroAsiento(3), 1);
    EXPECT_EQ(r.UltimoNumeroAsiento(3, QStringLiteral("VTAS")), 1);

    linea("2026", 3, 41, "'VTAS'");
    linea("2026", 3, 40, "'VTAS'", 2);
    // VTAS has 41 and 40 in March: 41 + 1 = 42.
    EXPECT_EQ(r.UltimoNumeroAsiento(3, QStringLiteral("VTAS")), 42);
    // Month "03" as text and register type " vtas ", in lower case with blanks, reach the same
    // sequence.
    EXPECT_EQ(r.UltimoNumeroAsiento(QStringLiteral("03"), QStringLiteral(" vtas ")), 42);
    EXPECT_EQ(r.UltimoNumeroAsiento(3, QStringLiteral("CPRA")), 1);
    EXPECT_EQ(r.UltimoNumeroAsiento(3), 1);  // another register type is not the summaries'

    // Entries without register type and summaries share one sequence.
    linea("2026", 3, 7, "''");
    linea("2026", 3, 9, marcaResumen());
    linea("2026", 4, 30, marcaResumen());
    linea("2026", 3, 50, "NULL");
    // Null, empty and blank register types all read the shared sequence. The highest of the ''
    // entry (7) and the summary (9) gives 10, and the line stored with a NULL TIPO_REG at 50 is
    // not counted.
    for (const QVariant& sinTipo :
         {QVariant(), QVariant(QString()), QVariant(QStringLiteral("   "))})
        EXPECT_EQ(r.UltimoNumeroAsiento(3, sinTipo), 10);
    // April's summary 30 gives 31; May, with no entries, gives 1.
    EXPECT_EQ(r.UltimoNumeroAsiento(4), 31);
    EXPECT_EQ(r.UltimoNumeroAsiento(5), 1);

    // An explicit fiscal year against the configured one.
    linea("2025", 3, 20, marcaResumen());
    // The fiscal year can be given as text or as an integer. March 2025's summary 20 gives 21,
    // while 2026 still gives 10.
    EXPECT_EQ(r.UltimoNumeroAsiento(3, {}, QStringLiteral("2025")), 21);
    EXPECT_EQ(r.UltimoNumeroAsiento(3, {}, 2025), 21);
    EXPECT_EQ(r.UltimoNumeroAsiento(3, {}, 2026), 10);
    EXPECT_EQ(r.UltimoNumeroAsiento(3), 10);
    ejecuta("UPDATE TA_CONFIGURACION SET VALOR = '2025' WHERE CLAVE = 'PERIODO'");
    EXPECT_EQ(r.UltimoNumeroAsiento(3), 10);  // the instance keeps the year it was made with
    // A new instance reads the updated PERIODO, so it numbers in 2025.
    EXPECT_EQ(Lbc_Asiento().UltimoNumeroAsiento(3), 21);

    // A register type is a value, never SQL.
    EXPECT_EQ(r.UltimoNumeroAsiento(3, QStringLiteral("X' OR '1'='1")), 1);
    EXPECT_TRUE(op->mensajes.empty());
}

// A month that is not a whole number from 1 to 12 gives std::nullopt and exactly one dialog titled
// "Error en UltimoNumeroAsiento". The summary at 9 is there so that a valid month would have given
// 10.
TEST_F(Numeracion, MonthThatIsNoMonthIsRefused) {
    linea("2026", 3, 9, marcaResumen());
    Lbc_Asiento& r = reglas();
    for (const QVariant& mes :
         {QVariant(QStringLiteral("3 OR 1=1")), QVariant(QStringLiteral("03-1")),
          QVariant(QString()), QVariant(0), QVariant(13), QVariant(2.5)}) {
        // Cleared for each month so the count of one belongs to that month.
        op->mensajes.clear();
        EXPECT_EQ(r.UltimoNumeroAsiento(mes), std::nullopt) << mes.toString().toStdString();
        ASSERT_EQ(op->mensajes.size(), 1u) << mes.toString().toStdString();
        EXPECT_EQ(op->mensajes[0].titulo, "Error en UltimoNumeroAsiento");
    }
    // Ignore goes on with the next step, which has no statement to run: still no number.
    op->mensajes.clear();
    op->respuestas = {kx::resp::Ignore};
    EXPECT_EQ(r.UltimoNumeroAsiento(QStringLiteral("3 OR 1=1")), std::nullopt);
    EXPECT_EQ(op->mensajes.size(), 1u);
}

// With MV_ASIENTOS dropped the query fails. Leaving the error dialog gives std::nullopt, and the
// last dialog names UltimoNumeroAsiento.
TEST_F(Numeracion, LeavingTheErrorDialogGivesNoNumber) {
    ejecuta("DROP TABLE MV_ASIENTOS");
    EXPECT_EQ(reglas().UltimoNumeroAsiento(3), std::nullopt);
    ASSERT_FALSE(op->mensajes.empty());
    EXPECT_EQ(op->mensajes.back().titulo, "Error en UltimoNumeroAsiento");
}

// Users who read the journal through its secured view still number from the table.
TEST_F(Numeracion, NumbersComeFromTheRealJournalTable) {
    linea("2026", 3, 9, marcaResumen());
    // A non-admin user with confidentiality on. Dropping SS_MV_ASIENTOS shows that the 10 comes
    // from MV_ASIENTOS itself, with no dialog.
    gDB().gEsAdmin = false;
    KXStuffContable::gConfidencialidad = true;
    ejecuta("DROP VIEW SS_MV_ASIENTOS");
    EXPECT_EQ(reglas().UltimoNumeroAsiento(3), 10);
    EXPECT_TRUE(op->mensajes.empty());
}

// NumeroAsientoEnTransaccion throws adErrIllegalOperation without an open transaction. Inside one
// it draws 1 for an empty March.
TEST_F(Numeracion, DrawingForAWriteNeedsTheWriteTransaction) {
    ado::Connection c;
    c.Open(kx::test::textoConexion(rutaBase));
    try {
        (void)reglas().NumeroAsientoEnTransaccion(c, 3);
        ADD_FAILURE() << "drawn outside a transaction";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), ado::adErrIllegalOperation);
    }
    c.BeginTrans();
    EXPECT_EQ(reglas().NumeroAsientoEnTransaccion(c, 3), 1);
    // Rolled back, so nothing drawn here stays written.
    c.RollbackTrans();
}

// Two writers on two connections to one file: each draws inside its write
// transaction and writes. The second cannot draw until the first has committed,
// so the numbers differ and both summaries are written.
TEST_F(Numeracion, TwoWritersNeverDrawTheSameNumber) {
    // The summary at 9 makes the first draw 10 and the second 11.
    linea("2026", 3, 9, marcaResumen());
    Lbc_Asiento primero, segundo;
    // Atomic because the first writer's thread sets it while the second's polls it.
    std::atomic<bool> primeroSorteo{false};
    std::optional<qint32> n1, n2;
    QString error1, error2;
    qint64 esperaSegundo = 0;

    // One writer's run: connect, begin, draw, hold if first, insert a summary line under the drawn
    // number, then commit. Any exception is kept as text in `error`.
    const auto escribe = [&](Lbc_Asiento& reglas, std::optional<qint32>& n, QString& error,
                             bool esPrimero) {
        try {
            ado::Connection c;
            c.Open(kx::test::textoConexion(rutaBase));
            // The second writer begins its transaction only after the first has drawn, so its
            // BeginTrans has to wait for the first writer's commit.
            if (!esPrimero)
                while (!primeroSorteo) QThread::msleep(5);
            QElapsedTimer reloj;
            reloj.start();
            c.BeginTrans();
            // Only the second writer's BeginTrans is timed. The first writer's 300 ms hold should
            // make it at least 200.
            if (!esPrimero) esperaSegundo = reloj.elapsed();
            n = reglas.NumeroAsientoEnTransaccion(c, 3);
            // An empty optional means no number was drawn. Throwing reports it through `error`
            // like any other failure.
            if (!n) throw std::runtime_error("sin número");
            if (esPrimero) {
                primeroSorteo = true;
                // The other writer is now waiting for the write lock.
                QThread::msleep(300);
            }
            long filas = 0;
            // The summary line carries the drawn number as [NUMERO ASIENTO] and, padded to eight
            // digits, as NUMERO; for 10, NUMERO is '00000010'. marcaResumen() fills both TIPO_REG
            // and TC.
            c.Execute(
                QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, "
                               "[NUMERO ASIENTO], TIPO_REG, TC, SUCURSAL, NUMERO, LETRA, "
                               "SECUENCIA) VALUES ('2026', 3, %1, %2, %2, '0001', '%3', 'R', 1)")
                    .arg(*n)
                    .arg(marcaResumen())
                    .arg(*n, 8, 10, QChar(u'0')),
                &filas);
            // The commit releases the transaction the second writer is waiting on.
            c.CommitTrans();
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
    };
    // Both threads share the lambda but get separate Lbc_Asiento, result and error objects.
    std::thread t1(escribe, std::ref(primero), std::ref(n1), std::ref(error1), true);
    std::thread t2(escribe, std::ref(segundo), std::ref(n2), std::ref(error2), false);
    t1.join();
    t2.join();

    EXPECT_TRUE(error1.isEmpty()) << error1.toStdString();
    EXPECT_TRUE(error2.isEmpty()) << error2.toStdString();
    EXPECT_EQ(n1, 10);
    EXPECT_EQ(n2, 11);
    EXPECT_GE(esperaSegundo, 200);  // it waited for the first writer's commit
    EXPECT_EQ(
        escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] IN (10, 11)").toInt(), 2);
    // The number shown to the next user follows both.
    EXPECT_EQ(reglas().UltimoNumeroAsiento(3), 12);
}

// Same fixture with conDemo() returning true, for tests on the demo journal.
class NumeracionDemo : public kx::test::BaseReglas {
  protected:
    bool conDemo() const override { return true; }
};

TEST_F(NumeracionDemo, JanuarySummariesAreFollowed) {
    EXPECT_EQ(reglas().UltimoNumeroAsiento(1), 6);  // summaries 1 to 4 and counter-entry 5
    EXPECT_EQ(reglas().UltimoNumeroAsiento(2), 1);
    // The number drawn for January, 6, is displayed for 31 January 2026 as "01-0000006".
    EXPECT_EQ(
        reglas().FormatDisplayNroAsiento(*reglas().UltimoNumeroAsiento(1), QDate(2026, 1, 31)),
        "01-0000006");
}

}  // namespace
