// Statement batches built field by field and run as one transaction.

#include <gtest/gtest.h>

#include "BaseContable.h"

using namespace KXStuffContable;

namespace {

// AgregaCampo appends to the global gCamposSentencia, and a true last argument starts that list
// over, dropping earlier fields, as the Z case later shows. ArmaSentencia writes the statement
// into the last entry of the list, appends a fresh empty entry and empties the fields. A quote of
// "'" doubles embedded quotes, and "@" reads the comma-decimal value as a number.
TEST(ArmaSentencia, BuildsInsertAndUpdateFromTheFieldList) {
    // Literals come from DB_Dll::SQLValue; "null" in any case is the bare Null.
    AgregaCampo("CODIGO", "D'Angelo", "'", true);
    AgregaCampo("IMPORTE", "1.234,5", "@", false);
    AgregaCampo("NOTA", "nUlL", "'", false);
    QStringList sentencias{QString()};
    ArmaSentencia(gCamposSentencia, sentencias, "T", false);
    ASSERT_EQ(sentencias.size(), 2);
    EXPECT_EQ(sentencias[0],
              "INSERT INTO T (CODIGO,IMPORTE,NOTA) VALUES ('D''Angelo',1234.5,Null)");
    EXPECT_EQ(sentencias[1], "");
    EXPECT_TRUE(gCamposSentencia.empty());

    // A condition that already starts with WHERE, in any case and after blanks, is appended after
    // one blank; any other condition gets " WHERE " after a blank, leaving two.
    struct Caso {
        const char* condicion;
        const char* sentencia;
    } casos[] = {
        {"ID = 4", "UPDATE T SET A = 'x',B = 2  WHERE ID = 4"},  // two blanks before WHERE
        {"WHERE ID = 4", "UPDATE T SET A = 'x',B = 2 WHERE ID = 4"},
        {" where ID = 4", "UPDATE T SET A = 'x',B = 2  where ID = 4"},
    };
    for (const auto& c : casos) {
        AgregaCampo("A", "x", "'", true);
        AgregaCampo("B", "2", "@", false);
        ArmaSentencia(gCamposSentencia, sentencias, "T", true, c.condicion);
        EXPECT_EQ(sentencias[sentencias.size() - 2], c.sentencia) << c.condicion;
        EXPECT_EQ(sentencias.last(), "");
    }
    // Three updates each filled the trailing empty entry and added another: 2 + 3 = 5 entries.
    EXPECT_EQ(sentencias.size(), 5);

    // A new list starts over; a list started without the flag still builds a sound statement.
    AgregaCampo("A", "1", "@", false);
    AgregaCampo("Z", "9", "@", true);
    QStringList otra;
    ArmaSentencia(gCamposSentencia, otra, "T", false);
    // On an empty list ArmaSentencia appends the statement first and then the empty entry.
    EXPECT_EQ(otra, QStringList({"INSERT INTO T (Z) VALUES (9)", ""}));
}

// Rows of one table in one statement, cut at SQL Server's limit of a VALUES list.
TEST(ArmaInsercion, OneStatementPerThousandRows) {
    // The true flag on A restarts the global list for each row, so a copy is taken after B. The
    // global is then cleared for the next user.
    const auto filas = [](int n) {
        std::vector<std::vector<CampoSentencia>> f;
        for (int i = 0; i < n; ++i) {
            AgregaCampo("A", "O'" + QString::number(i), "'", true);
            AgregaCampo("B", QString::number(i), "@", false);
            f.push_back(gCamposSentencia);
        }
        gCamposSentencia.clear();
        return f;
    };
    auto una = filas(1);
    QStringList sentencias;
    // ArmaInsercion consumes the rows, leaving the vector empty; for one row it produces exactly
    // what ArmaSentencia builds from the same fields.
    ArmaInsercion(una, sentencias, "T");
    EXPECT_TRUE(una.empty());
    QStringList esperada;
    auto campos = filas(1)[0];
    ArmaSentencia(campos, esperada, "T", false);
    EXPECT_EQ(sentencias, esperada);

    // The expected size is the ceiling of n over the limit, plus the trailing empty entry: for n =
    // 2 * limit + 1 that is 3 statements and 4 entries. Each statement starts with the row whose
    // index is its position times the limit.
    for (const int n : {kFilasPorInsercion, kFilasPorInsercion + 1, 2 * kFilasPorInsercion + 1}) {
        SCOPED_TRACE(n);
        auto f = filas(n);
        QStringList lote{QString()};
        ArmaInsercion(f, lote, "T");
        ASSERT_EQ(lote.size(), (n + kFilasPorInsercion - 1) / kFilasPorInsercion + 1);
        EXPECT_EQ(lote.last(), "");
        int filasEscritas = 0;
        for (qsizetype i = 0; i + 1 < lote.size(); ++i) {
            EXPECT_TRUE(lote[i].startsWith("INSERT INTO T (A,B) VALUES ('O''" +
                                           QString::number(i * kFilasPorInsercion) + "'," +
                                           QString::number(i * kFilasPorInsercion) + ")"))
                << lote[i].left(60).toStdString();
            // Rows in one statement are joined by "),(", so separators plus one gives that
            // statement's row count; these values never contain the sequence.
            filasEscritas += static_cast<int>(lote[i].count("),(")) + 1;
        }
        EXPECT_EQ(filasEscritas, n);
        EXPECT_TRUE(lote[lote.size() - 2].endsWith("('O''" + QString::number(n - 1) + "'," +
                                                   QString::number(n - 1) + ")"));
    }
}

// gUsuario is set so that the error row written on failure carries a known user.
class Transaccion : public kx::test::BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        gDB().gUsuario = "operador";
    }
    // Appends the empty entry that ArmaSentencia leaves at the end, so hand-written lists look
    // like built ones.
    QStringList lote(const QStringList& sentencias) { return sentencias + QStringList{QString()}; }
    // Callers first assert that AUX_ERR has exactly one row, so the scalar is that row's value.
    QVariant errorAux(const QString& columna) {
        return escalar("SELECT " + columna + " FROM AUX_ERR");
    }
};

// hayError and codigo start at failure values to prove that success overwrites them. The blank
// entry is passed over; the seed row 1 is renamed and row 5 is added, giving two rows.
TEST_F(Transaccion, ABatchCommitsAsAWhole) {
    bool hayError = true;
    long codigo = -1;
    EjecutaTransaccion(
        lote({"INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   5', 'CINCO')", "   ",
              "UPDATE V_TA_Cajas SET DESCRIPCION = 'PRINCIPAL' WHERE IDCAJAS = '   1'"}),
        hayError, codigo);
    EXPECT_FALSE(hayError);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(cuenta("V_TA_Cajas"), 2);
    EXPECT_EQ(cuenta("V_TA_Cajas", "DESCRIPCION = 'PRINCIPAL'"), 1);
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(cuenta("AUX_ERR"), 0);
    EXPECT_TRUE(op->mensajes.empty());
}

// The second insert repeats key 1, so the whole batch is undone and the seed row keeps its
// description. The error list is left empty afterwards.
TEST_F(Transaccion, AFailingStatementLeavesNothingAndWritesAnErrorRow) {
    const QStringList sentencias = lote({
        "INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   5', 'CINCO')",
        "INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   1', 'REPETIDA')",
        "UPDATE V_TA_Cajas SET DESCRIPCION = 'CAMBIADA'",
    });
    bool hayError = false;
    long codigo = 0;
    EjecutaTransaccion(sentencias, hayError, codigo);
    EXPECT_TRUE(hayError);
    EXPECT_EQ(codigo, 2627);
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);
    EXPECT_EQ(cuenta("V_TA_Cajas", "DESCRIPCION = 'CAJA PRINCIPAL'"), 1);
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(gDB().gCnn().errors().Count(), 0);

    ASSERT_EQ(cuenta("AUX_ERR"), 1);
    EXPECT_EQ(errorAux("Proceso").toString(), "asiento-resumen");
    EXPECT_EQ(errorAux("Error").toInt(), 2627);
    // The stored SQL is the batch as sent: BEGIN TRANSACTION, a blank and three CRs, then each
    // statement followed by a CR. The trailing empty entry adds nothing.
    EXPECT_EQ(errorAux("SQL").toString(), "BEGIN TRANSACTION \r\r\r" + sentencias[0] + "\r" +
                                              sentencias[1] + "\r" + sentencias[2] + "\r");
    EXPECT_EQ(errorAux("PC").toString(), sistemaKor().NombreMaquina());
    EXPECT_EQ(errorAux("Usuario").toString(), "operador");
    // Fecha is only checked to be no earlier than the previous day.
    EXPECT_EQ(cuenta("AUX_ERR",
                     "Fecha >= '" + QDate::currentDate().addDays(-1).toString(Qt::ISODate) + "'"),
              1);

    // Only the first of the server's two errors is listed (not "statement terminated").
    const QString descripcion = errorAux("Descripcion").toString();
    // The description is the native number, " : " and the text, ended by CR LF; the operator
    // message shows exactly that text.
    EXPECT_TRUE(descripcion.startsWith("2627 : ")) << descripcion.toStdString();
    EXPECT_TRUE(descripcion.endsWith("\r\n"));
    EXPECT_EQ(descripcion.count("\r\n"), 1);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al Operador!");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
    EXPECT_EQ(op->mensajes[0].texto, descripcion);
}

// Errors SQL Server raises where SQLite would write NULL or the whole text: the batch fails.
TEST_F(Transaccion, DivisionByZeroAndTooLongTextFailTheBatch) {
    // Each case pairs a statement with the native code the batch must report; the earlier insert
    // of key 5 in the same batch is undone in both cases.
    const std::pair<const char*, long> casos[] = {
        {"INSERT INTO MV_ASIENTOS (PERIODO, IMPORTE) VALUES ('2026', 10 / (1 - 1))", 8134},
        {"INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('123456', 'LARGA')", 8152},
    };
    for (const auto& [sentencia, nativo] : casos) {
        SCOPED_TRACE(sentencia);
        // Earlier error rows and messages are cleared so that each case counts only its own.
        ejecuta("DELETE FROM AUX_ERR");
        op->mensajes.clear();
        const int movimientos = cuenta("MV_ASIENTOS");
        bool hayError = false;
        long codigo = 0;
        EjecutaTransaccion(
            lote({"INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   5', 'CINCO')", sentencia}),
            hayError, codigo);
        EXPECT_TRUE(hayError);
        EXPECT_EQ(codigo, nativo);
        EXPECT_EQ(cuenta("V_TA_Cajas"), 1);
        EXPECT_EQ(cuenta("MV_ASIENTOS"), movimientos);
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        ASSERT_EQ(cuenta("AUX_ERR"), 1);
        EXPECT_EQ(errorAux("Error").toInt(), nativo);
        EXPECT_EQ(op->mensajes.size(), 1u);
    }
}

// With the last argument true, a repeated key still fails, rolls back and writes an error row.
// That row's description is empty, and no message is shown.
TEST_F(Transaccion, AnIgnoredDuplicateKeyIsStillAFailureButShowsNoMessage) {
    bool hayError = false;
    long codigo = 0;
    EjecutaTransaccion(lote({"INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   7', 'X')",
                             "INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   1', 'X')"}),
                       hayError, codigo, true);
    EXPECT_TRUE(hayError);
    EXPECT_EQ(codigo, 2627);
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);
    ASSERT_EQ(cuenta("AUX_ERR"), 1);
    EXPECT_EQ(errorAux("Descripcion").toString(), "");
    EXPECT_TRUE(op->mensajes.empty());

    // Other failures are shown even with the flag.
    EjecutaTransaccion(lote({"INSERT INTO NO_EXISTE (A) VALUES (1)"}), hayError, codigo, true);
    EXPECT_TRUE(hayError);
    EXPECT_EQ(codigo, 208);
    EXPECT_EQ(op->mensajes.size(), 1u);
}

// A batch of only empty or blank entries opens nothing, writes no error row and reports success.
TEST_F(Transaccion, ABlankBatchCommitsNothing) {
    bool hayError = true;
    long codigo = -1;
    EjecutaTransaccion(lote({"", "  "}), hayError, codigo);
    EXPECT_FALSE(hayError);
    EXPECT_EQ(codigo, 0);
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(cuenta("AUX_ERR"), 0);
}

TEST_F(Transaccion, ABatchThatDidNotCommitReportsFailure) {
    // The batch rolls itself back: the COMMIT that follows has nothing to commit.
    bool hayError = false;
    long codigo = 0;
    EjecutaTransaccion(lote({"INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   8', 'X')",
                             "ROLLBACK TRANSACTION"}),
                       hayError, codigo);
    EXPECT_TRUE(hayError);
    // The batch's ROLLBACK undoes row 8, and the COMMIT that follows fails with code 3902, which
    // is reported like any other failure.
    EXPECT_EQ(codigo, 3902);
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);
    EXPECT_EQ(cuenta("AUX_ERR"), 1);
    EXPECT_EQ(op->mensajes.size(), 1u);
}

// A writer that drew its entry number inside its own transaction runs the batch there.
TEST_F(Transaccion, InsideTheCallersTransaction) {
    const QString cinco = "INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   5', 'CINCO')";
    bool hayError = true;
    long codigo = -1;
    // Opening a transaction first puts the batch inside the caller's transaction.
    gDB().gCnn().BeginTrans();
    EjecutaTransaccion(lote({cinco}), hayError, codigo);
    EXPECT_FALSE(hayError);
    // The batch's COMMIT leaves the caller's transaction to the caller.
    ASSERT_TRUE(gDB().gCnn().inTransaction());
    // Rolling back the caller's transaction removes row 5 as well, so the batch's COMMIT had not
    // made it permanent.
    gDB().gCnn().RollbackTrans();
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);

    // A failing batch undoes the caller's earlier writes too and still leaves its error row.
    gDB().gCnn().BeginTrans();
    long filas = 0;
    gDB().gCnn().Execute("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   6', 'SEIS')",
                         &filas);
    EjecutaTransaccion(
        lote({cinco, "INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   1', 'X')"}),
        hayError, codigo);
    EXPECT_TRUE(hayError);
    EXPECT_EQ(codigo, 2627);
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(cuenta("V_TA_Cajas"), 1);
    EXPECT_EQ(cuenta("AUX_ERR"), 1);
    EXPECT_EQ(op->mensajes.size(), 1u);
}

// An error already in the connection's list before the call does not mark this sound batch as
// failed.
TEST_F(Transaccion, EarlierErrorsInTheListDoNotFailASoundBatch) {
    gDB().gCnn().errors().Add(
        ado::Error{-2147217865, 208, "42S02", "Invalid object name 'X'.", {}});
    bool hayError = true;
    long codigo = -1;
    EjecutaTransaccion(
        lote({"INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   5', 'CINCO')"}), hayError,
        codigo);
    EXPECT_FALSE(hayError);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(cuenta("V_TA_Cajas"), 2);
}

// A table name of 301 characters pushes the message past 250 characters. The stored description is
// the message's first 250 characters, while the SQL column keeps the full statement.
TEST_F(Transaccion, ALongErrorTextIsCutInTheRowButTheBatchIsKeptWhole) {
    const QString tabla = "T" + QString(300, 'X');
    const QString sentencia = "INSERT INTO " + tabla + " (A) VALUES (1)";
    bool hayError = false;
    long codigo = 0;
    EjecutaTransaccion(lote({sentencia}), hayError, codigo);
    ASSERT_TRUE(hayError);
    ASSERT_GT(op->mensajes.at(0).texto.size(), 250);
    const QString descripcion = errorAux("Descripcion").toString();
    EXPECT_EQ(descripcion, op->mensajes[0].texto.left(250));
    EXPECT_EQ(errorAux("SQL").toString(), "BEGIN TRANSACTION \r\r\r" + sentencia + "\r");
}

// Rows written several statements at a time commit together and fail together: a
// repeated key in the last statement leaves none of the first one's rows.
TEST_F(Transaccion, RowsOfSeveralStatementsAreOneBatch) {
    // Builds n rows with four-character right-justified keys from 10 upward, except row repetida,
    // which gets key 1, already present; -1 repeats no key.
    const auto filas = [](int n, int repetida) {
        std::vector<std::vector<CampoSentencia>> f;
        for (int i = 0; i < n; ++i) {
            AgregaCampo("IDCAJAS", QString::number(i == repetida ? 1 : i + 10).rightJustified(4), "'",
                        true);
            AgregaCampo("DESCRIPCION", "CAJA " + QString::number(i), "'", false);
            f.push_back(gCamposSentencia);
        }
        gCamposSentencia.clear();
        return f;
    };
    // Five rows beyond the limit force two INSERT statements into one batch.
    const int n = kFilasPorInsercion + 5;
    for (const int repetida : {n - 1, -1}) {
        SCOPED_TRACE(repetida);
        auto f = filas(n, repetida);
        QStringList sentencias;
        ArmaInsercion(f, sentencias, "V_TA_Cajas");
        // hayError starts at the opposite of the expected result, so each branch proves it was
        // written.
        bool hayError = repetida < 0;
        long codigo = 0;
        EjecutaTransaccion(sentencias, hayError, codigo);
        EXPECT_EQ(hayError, repetida >= 0);
        EXPECT_EQ(codigo, repetida >= 0 ? 2627 : 0);
        // Success adds n rows to the seed row. A repeat in the last statement leaves only the seed
        // row, so none of the first statement's rows survive.
        EXPECT_EQ(cuenta("V_TA_Cajas"), repetida >= 0 ? 1 : n + 1);
        EXPECT_EQ(cuenta("V_TA_Cajas", "DESCRIPCION = 'CAJA 1004'"), repetida >= 0 ? 0 : 1);
        EXPECT_FALSE(gDB().gCnn().inTransaction());
    }
}

}  // namespace
