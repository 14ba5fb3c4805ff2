// SQL Server text for Oracle: the dialect rewriting as a table of texts, the cutting of
// scripts into steps, and the runner on a real SQLite database.

#include <gtest/gtest.h>

#include "Ado.h"
#include "BaseContable.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "DB_DllOracle.h"
#include "ErrorVB.h"

namespace {

using kx::oracle::TipoPaso;

// The rewriting applies only when the connection text's provider names Oracle; a path, server or
// user that merely contains the word does not turn it on.
const QString kOracle =
    QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=conta;Password=p;");

// Blanks count in the comparison, so expected outputs keep the doubled spaces the rewriting leaves
// behind.
struct Caso {
    QString entrada;
    QString salida;
};

// Texts compared as std::string, so a failure shows them readably.
std::string t(const QString& s) { return s.toStdString(); }

// ---------------------------------------------------------------- the dialect

TEST(OracleDicc, TablaDeReescritura) {
    // Date literals become TO_DATE only when the whole literal is a valid day-month-year or
    // year-month-day date, optionally with a time that is then written out to the second; a
    // two-digit year gets four digits. Impossible days or times, partial dates, padded or
    // three-digit parts, doubled-quote text and text already inside TO_DATE are left as they are.
    DB_Dll db;
    // Setting the Oracle text on this fresh DB_Dll is what switches ORACLE_Dicc from pass-through
    // to rewriting.
    db.gConnString = kOracle;
    // TOP n becomes an outer SELECT filtered on ROWNUM when the statement has ORDER BY, GROUP BY,
    // DISTINCT, OR or a TOP in a subquery. Otherwise it becomes a ROWNUM term joined to the
    // existing WHERE, or a new WHERE at the end, and the removed TOP leaves a double blank.
    // Keywords inside literals do not count, and TOP 100 PERCENT is simply removed.
    const Caso casos[] = {
        // Row limit: the sorted, grouped, distinct, OR'ed or nested SELECT is wrapped...
        {"SELECT TOP 1 * FROM T WHERE A = 1 ORDER BY B",
         "SELECT * FROM (SELECT * FROM T WHERE A = 1 ORDER BY B) WHERE ROWNUM <= 1"},
        {"SELECT TOP 10 CODIGO FROM MV_EJERCICIOS ORDER BY PERIODO",
         "SELECT * FROM (SELECT CODIGO FROM MV_EJERCICIOS ORDER BY PERIODO) WHERE ROWNUM <= 10"},
        {"SELECT TOP 3 CUENTA, SUM(IMPORTE) FROM MV_ASIENTOS GROUP BY CUENTA ORDER BY CUENTA",
         "SELECT * FROM (SELECT CUENTA, SUM(IMPORTE) FROM MV_ASIENTOS GROUP BY CUENTA ORDER BY "
         "CUENTA) WHERE ROWNUM <= 3"},
        {"SELECT DISTINCT TOP 2 A FROM T",
         "SELECT * FROM (SELECT DISTINCT A FROM T) WHERE ROWNUM <= 2"},
        {"SELECT TOP 1 * FROM T WHERE A = 1 OR B = 2",
         "SELECT * FROM (SELECT * FROM T WHERE A = 1 OR B = 2) WHERE ROWNUM <= 1"},
        {"SELECT A FROM T WHERE B = (SELECT TOP 1 C FROM U WHERE D = 1) AND E IN (SELECT TOP 2 F "
         "FROM V)",
         "SELECT A FROM T WHERE B = (SELECT * FROM (SELECT C FROM U WHERE D = 1) WHERE ROWNUM <= "
         "1) "
         "AND E IN (SELECT * FROM (SELECT F FROM V) WHERE ROWNUM <= 2)"},
        {"SELECT TOP 100 PERCENT A FROM T ORDER BY A", "SELECT A FROM T ORDER BY A"},
        // ... otherwise the limit joins the condition, blanks as they fall.
        {"SELECT TOP 1 NOMBRE FROM T WHERE A = 1",
         "SELECT  NOMBRE FROM T WHERE A = 1  AND ROWNUM <= 1  "},
        {"SELECT TOP 5 * FROM T", "SELECT  * FROM T  WHERE ROWNUM <= 5  "},
        {"SELECT TOP 1 A FROM (SELECT B AS A FROM U WHERE C = 1) X",
         "SELECT  A FROM (SELECT B AS A FROM U WHERE C = 1) X  WHERE ROWNUM <= 1  "},
        {"SELECT TOP 1 A FROM T WHERE B = 'x ORDER BY y OR z'",
         "SELECT  A FROM T WHERE B = 'x ORDER BY y OR z'  AND ROWNUM <= 1  "},
        // The single-row lookups' text: with(nolock) goes first.
        {"SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE CODIGO = 1",
         "SELECT  * FROM MA_CUENTAS   WHERE CODIGO = 1  AND ROWNUM <= 1  "},
        {"SELECT MIN(A) AS MENOR FROM T  WITH ( NOLOCK ) ", "SELECT MIN(A) AS MENOR FROM T   "},
        {"SELECT * FROM T WHERE A = 'with(nolock)'", "SELECT * FROM T WHERE A = 'with(nolock)'"},
        // Letters "top" inside a word or a literal are no row limit.
        {"SELECT LAPTOP FROM T", "SELECT LAPTOP FROM T"},
        {"SELECT A FROM T WHERE B = 'TOP 5'", "SELECT A FROM T WHERE B = 'TOP 5'"},
        // Length.
        {"SELECT LEN(A), X, LEN (B), LEN    (C) FROM T",
         "SELECT LENGTH(A), X, LENGTH(B), LENGTH(C) FROM T"},
        {"SELECT (LEN(A)) FROM T WHERE B = ' LEN(x)'",
         "SELECT (LEN(A)) FROM T WHERE B = ' LEN(x)'"},
        // Quoted names.
        {"SELECT [FECHA DESDE] FROM T WHERE N = '[x]'",
         "SELECT \"FECHA DESDE\" FROM T WHERE N = '[x]'"},
        // Date literals: only a whole date, each literal once.
        {"SELECT * FROM T WHERE FECHA = '01/02/2008' OR FECHA = '01/02/2008'",
         "SELECT * FROM T WHERE FECHA = TO_DATE('01/02/2008','DD/MM/YYYY') OR FECHA = "
         "TO_DATE('01/02/2008','DD/MM/YYYY')"},
        // A literal with a time keeps it, to the second.
        {"SELECT * FROM T WHERE F = '2008-02-01' AND G = '1/2/08 10:30' AND H = '5/11/2009 "
         "00:00:00'",
         "SELECT * FROM T WHERE F = TO_DATE('01/02/2008','DD/MM/YYYY') AND G = "
         "TO_DATE('01/02/2008 10:30:00','DD/MM/YYYY HH24:MI:SS') AND H = "
         "TO_DATE('05/11/2009 00:00:00','DD/MM/YYYY HH24:MI:SS')"},
        {"SELECT * FROM T WHERE F BETWEEN '2026-03-01' AND '2026-03-31 23:59:59' AND G < "
         "'2026-04-01 7:05'",
         "SELECT * FROM T WHERE F BETWEEN TO_DATE('01/03/2026','DD/MM/YYYY') AND "
         "TO_DATE('31/03/2026 23:59:59','DD/MM/YYYY HH24:MI:SS') AND G < "
         "TO_DATE('01/04/2026 07:05:00','DD/MM/YYYY HH24:MI:SS')"},
        {"INSERT INTO MV_CONTROL_AS_RES (ID, FECHA_ALTA) VALUES (1, '13/12/2026 10:41:07')",
         "INSERT INTO MV_CONTROL_AS_RES (ID, FECHA_ALTA) VALUES (1, TO_DATE('13/12/2026 "
         "10:41:07','DD/MM/YYYY HH24:MI:SS'))"},
        {"SELECT * FROM T WHERE F = '2026-03-31 24:00:00' AND G = '31/03/2026 10:61' AND H = "
         "TO_DATE('01/02/2008 10:30:00','DD/MM/YYYY HH24:MI:SS')",
         "SELECT * FROM T WHERE F = '2026-03-31 24:00:00' AND G = '31/03/2026 10:61' AND H = "
         "TO_DATE('01/02/2008 10:30:00','DD/MM/YYYY HH24:MI:SS')"},
        {"SELECT * FROM T WHERE C = 'ABC' AND D = '-' AND E = '01/02' AND F = '1.1.01' AND G = "
         "'1-2-3' "
         "AND H = '31/02/2008' AND I = ' 01/02/2008' AND J = '010/02/2008'",
         "SELECT * FROM T WHERE C = 'ABC' AND D = '-' AND E = '01/02' AND F = '1.1.01' AND G = "
         "'1-2-3' "
         "AND H = '31/02/2008' AND I = ' 01/02/2008' AND J = '010/02/2008'"},
        {"SELECT * FROM T WHERE N = 'x''01/02/2008''' AND F = TO_DATE('01/02/2008','DD/MM/YYYY')",
         "SELECT * FROM T WHERE N = 'x''01/02/2008''' AND F = TO_DATE('01/02/2008','DD/MM/YYYY')"},
        // CHARINDEX(find, text[, start]) is INSTR(text, find[, start]).
        {"SELECT Charindex('-', X), SUBSTRING(X,1,2) FROM T",
         "SELECT InStr(X, '-'), SUBSTR(X,1,2) FROM T"},
        {"SELECT CHARINDEX(',', SUBSTRING(X, CHARINDEX('-', X), 5), 3) FROM T",
         "SELECT InStr(SUBSTR(X, InStr(X, '-'), 5), ',', 3) FROM T"},
        {"SELECT MICHARINDEX(A, B) FROM T WHERE C = 'CHARINDEX(a, b)'",
         "SELECT MICHARINDEX(A, B) FROM T WHERE C = 'CHARINDEX(a, b)'"},
        // Conversions and style 103.
        {"SELECT CONVERT(NVARCHAR, FECHA, 103) FROM T",
         "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(NVARCHAR, A), TO_CHAR(B, 103) FROM T",
         "SELECT TO_CHAR( A), TO_CHAR(B, 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(NVARCHAR, ISNULL(FECHA, X), 103) FROM T",
         "SELECT TO_CHAR( NVL(FECHA, X), 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(INT, X), CONVERT(VARCHAR, X) FROM T",
         "SELECT TO_NUMBER( X), CONVERT(VARCHAR, X) FROM T"},
        {"SELECT * FROM T WHERE CODIGO IN (103, 1103) AND N = 'TO_CHAR(103)'",
         "SELECT * FROM T WHERE CODIGO IN (103, 1103) AND N = 'TO_CHAR(103)'"},
        // Empty-text comparisons: from the first WHERE on, a whole empty literal only.
        {"SELECT CASE WHEN A = '' THEN 1 END FROM T WHERE B = ''",
         "SELECT CASE WHEN A = '' THEN 1 END FROM T WHERE B  IS NULL "},
        {"SELECT * FROM T WHERE A='' AND B = '''' AND C >= '' AND D = 'x = '''''",
         "SELECT * FROM T WHERE A IS NULL  AND B = '''' AND C >= '' AND D = 'x = '''''"},
        // The whole sequence.
        {"SELECT CODIGO FROM MA_CUENTAS WHERE ISNULL(TITULO,0) = 0 AND DESCRIPCION = '' AND FECHA "
         ">= "
         "'01/02/2008'",
         "SELECT CODIGO FROM MA_CUENTAS WHERE NVL(TITULO,0) = 0 AND DESCRIPCION  IS NULL  AND "
         "FECHA >= "
         "TO_DATE('01/02/2008','DD/MM/YYYY')"},
        {"SELECT ISNULL(A, 0), SUBSTRING(B, 2, 3) FROM T",
         "SELECT NVL(A, 0), SUBSTR(B, 2, 3) FROM T"},
        {"SELECT XISNULL(A), MYSUBSTRING(B) FROM T WHERE C = 'ISNULL(x)'",
         "SELECT XISNULL(A), MYSUBSTRING(B) FROM T WHERE C = 'ISNULL(x)'"},
        // One-word texts.
        {"len", "LENGTH"},
        {"LEN", "LENGTH"},
        {"TOP", "TOP"},
        {"ISNULL(X)", "ISNULL(X)"},
        {"  len  ", "  len  "},
    };
    // Every rewrite applies only to a whole word outside literals, so LAPTOP, MICHARINDEX, XISNULL
    // and quoted text stay. CHARINDEX swaps its first two arguments into InStr, CONVERT to
    // NVARCHAR or INT becomes TO_CHAR or TO_NUMBER while VARCHAR stays, and style 103 becomes a
    // DD/MM/YYYY mask. An '= ''' comparison turns into IS NULL only from the first WHERE on. A
    // whole text that is just the word len becomes LENGTH, but not when padded.
    for (const Caso& c : casos)
        EXPECT_EQ(t(db.ORACLE_Dicc(c.entrada)), t(c.salida)) << t(c.entrada);
}

// Each of these texts ends inside an open literal, including one whose doubled quote keeps it
// open, or right after a TOP count at top level or in a subquery.
TEST(OracleDicc, ErroresDeArgumento) {
    DB_Dll db;
    db.gConnString = kOracle;
    for (const char* texto : {"SELECT * FROM T WHERE A = 'x", "SELECT * FROM T WHERE A = 'it''s",
                              "SELECT TOP 5", "SELECT * FROM T WHERE A IN (SELECT TOP 5 "}) {
        try {
            db.ORACLE_Dicc(QString::fromLatin1(texto));
            // Reached only when no exception was thrown, so a silent return fails the test and
            // names the input.
            ADD_FAILURE() << texto;
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), kx::errInvalidProcedureCall) << texto;
        }
    }
}

// A test SQLite text for a path containing the word oracle, a SQL Server text whose server and
// user contain it, and an empty text all keep the gate shut.
TEST(OracleDicc, SinProveedorOracleNadaCambia) {
    DB_Dll db;
    const QString textos[] = {
        kx::test::textoConexion(QStringLiteral("/home/oracle/libros.db")),
        QStringLiteral("PROVIDER=SQLOLEDB;Server=ORACLE1;Database =conta;UId=oracle;Pwd=x;"),
        QString(),
    };
    for (const QString& texto : textos) {
        db.gConnString = texto;
        // These inputs are rewritten or rejected under Oracle, yet here each must come back byte
        // for byte.
        for (const char* s : {"len", "SELECT TOP 1 * FROM T with(nolock) ORDER BY A", "SELECT 'x"})
            EXPECT_EQ(t(db.ORACLE_Dicc(QString::fromLatin1(s))), s) << t(texto);
    }
}

// ---------------------------------------------------------------- the cutting

// The steps as one line: kind letter and text, "|" between.
QString describe(const std::vector<kx::oracle::Paso>& pasos) {
    // Renders each step as a short tag and its text, so that a whole cut compares as one string;
    // the "?" tag marks a guard that could not be parsed.
    QStringList out;
    for (const auto& p : pasos) {
        const char* k = "";
        switch (p.tipo) {
            case TipoPaso::Comienza:
                k = "B";
                break;
            case TipoPaso::Confirma:
                k = "C";
                break;
            case TipoPaso::Deshace:
                k = "R";
                break;
            case TipoPaso::Sentencia:
                k = "S";
                break;
            case TipoPaso::SiExiste:
                k = "SI";
                break;
            case TipoPaso::SiNoExiste:
                k = "NO";
                break;
            case TipoPaso::GuardaIlegible:
                k = "?";
                break;
        }
        out << QString::fromLatin1(k) + u':' + p.texto;
    }
    // The " | " separator does not occur in any expected step text, so the joined string splits
    // back unambiguously.
    return out.join(QStringLiteral(" | "));
}

// SET NOCOUNT and GO separators disappear, CR LF becomes blank LF and a lone CR becomes a blank.
// BEGIN TRANSACTION or BEGIN TRANS become SET TRANSACTION, and COMMIT or ROLLBACK lose their TRANS
// suffix, but BEGIN TRAN is kept. Literals and longer words such as TRANSACTIONS are left as they
// are.
TEST(OracleScript, NormalizacionPasoAPaso) {
    const Caso casos[] = {
        {"SET NOCOUNT ON INSERT INTO A VALUES (1) GO DELETE FROM A\r\nGO UPDATE A SET X = "
         "1\r\nGO\r\n"
         "DROP TABLE B SET NOCOUNT OFF",
         " INSERT INTO A VALUES (1) DELETE FROM A UPDATE A SET X = 1 DROP TABLE B "},
        {"INSERT INTO A VALUES (1)\r\nUPDATE A SET X = 2\rDELETE FROM A",
         "INSERT INTO A VALUES (1) \nUPDATE A SET X = 2 DELETE FROM A"},
        {"BEGIN TRANSACTION INSERT INTO A VALUES (1) COMMIT TRANSACTION",
         "SET TRANSACTION INSERT INTO A VALUES (1) COMMIT"},
        {"begin trans INSERT INTO A VALUES (1) rollback trans ROLLBACK TRANSACTION commit trans",
         "SET TRANSACTION INSERT INTO A VALUES (1) ROLLBACK ROLLBACK COMMIT"},
        {"BEGIN TRAN INSERT INTO A VALUES (1)", "BEGIN TRAN INSERT INTO A VALUES (1)"},
        // Inside literals and longer words nothing changes.
        {"INSERT INTO A VALUES ('a GO b', 'BEGIN TRANS\r\nx', 'SET NOCOUNT ON') -- BEGIN "
         "TRANSACTIONS",
         "INSERT INTO A VALUES ('a GO b', 'BEGIN TRANS\r\nx', 'SET NOCOUNT ON') -- BEGIN "
         "TRANSACTIONS"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(t(kx::oracle::normalizaScript(c.entrada)), t(c.salida)) << t(c.entrada);
}

// cortaScript splits at statement keywords that are whole words outside literals. Raw BEGIN
// TRANSACTION still gives SET TRANSACTION, so it normalises the text itself, and a bare BEGIN TRAN
// is dropped. An IF [NOT] EXIST(S) guard keeps only the query inside its balanced parentheses,
// ignoring a ')' inside a literal; one without parentheses or with text after them becomes
// unreadable. Text before the first keyword is discarded, and a SELECT-only script yields no
// steps.
TEST(OracleScript, CorteEnPasos) {
    const Caso casos[] = {
        {"SET TRANSACTION INSERT INTO A (X) VALUES (1) UPDATE B SET Y = 2 WHERE Z = 3 COMMIT",
         "B:SET TRANSACTION | S:INSERT INTO A (X) VALUES (1) | S:UPDATE B SET Y = 2 WHERE Z = 3 | "
         "C:COMMIT"},
        // A batch as the program writes it.
        {"BEGIN TRANSACTION \r\r\rINSERT INTO A (X) VALUES (1)\rUPDATE B SET Y = 2\r",
         "B:SET TRANSACTION | S:INSERT INTO A (X) VALUES (1) | S:UPDATE B SET Y = 2"},
        {"BEGIN TRANSACTION\nDELETE FROM A\nROLLBACK TRANSACTION\n",
         "B:SET TRANSACTION | S:DELETE FROM A | R:ROLLBACK"},
        {"BEGIN TRAN INSERT INTO A VALUES (1)", "S:INSERT INTO A VALUES (1)"},
        {"CREATE TABLE T (A INT) ALTER TABLE T ADD B INT GRANT SELECT ON T TO X DROP TABLE U",
         "S:CREATE TABLE T (A INT) | S:ALTER TABLE T ADD B INT | S:GRANT SELECT ON T TO X | S:DROP "
         "TABLE U"},
        {"INSERT INTO T (XINSERT , COMMITTED, UPDATE_AT) VALUES ('DELETE FROM T', 'x''COMMIT', 'IF "
         "EXISTS (')",
         "S:INSERT INTO T (XINSERT , COMMITTED, UPDATE_AT) VALUES ('DELETE FROM T', 'x''COMMIT', "
         "'IF EXISTS (')"},
        {"IF NOT EXISTS (SELECT 1 FROM T WHERE A = 'x)') INSERT INTO T (A) VALUES ('x)')",
         "NO:SELECT 1 FROM T WHERE A = 'x)' | S:INSERT INTO T (A) VALUES ('x)')"},
        {"if exists(SELECT * FROM T WHERE B IN (SELECT C FROM U)) DELETE FROM T IF NOT EXIST "
         "(SELECT 1) DROP TABLE T",
         "SI:SELECT * FROM T WHERE B IN (SELECT C FROM U) | S:DELETE FROM T | NO:SELECT 1 | S:DROP "
         "TABLE T"},
        {"IF NOT EXISTS SELECT 1 FROM T INSERT INTO T VALUES (1) IF EXISTS (SELECT 1) x UPDATE T "
         "SET A = 1",
         "?:IF NOT EXISTS SELECT 1 FROM T | S:INSERT INTO T VALUES (1) | ?:IF EXISTS (SELECT 1) x "
         "| "
         "S:UPDATE T SET A = 1"},
        {"SELECT * FROM T\r\n", ""},
        {"  \nxyz; INSERT INTO A VALUES (1)", "S:INSERT INTO A VALUES (1)"},
    };
    // Only the pasos member is compared, kind and trimmed text together and in order.
    for (const Caso& c : casos)
        EXPECT_EQ(t(describe(kx::oracle::cortaScript(c.entrada).pasos)), t(c.salida))
            << t(c.entrada);
}

// filtraSentencia blanks SET NOCOUNT even with a doubled blank, and blanks a whole IF NOT EXISTS
// guard with its statement; an INSERT that merely quotes SET NOCOUNT in a literal comes back
// unchanged.
TEST(OracleScript, FiltroDeSentencias) {
    EXPECT_EQ(kx::oracle::filtraSentencia("SET NOCOUNT  ON"), "");
    EXPECT_EQ(kx::oracle::filtraSentencia("INSERT INTO T VALUES ('SET NOCOUNT')"),
              "INSERT INTO T VALUES ('SET NOCOUNT')");
    EXPECT_EQ(kx::oracle::filtraSentencia("IF NOT EXISTS (SELECT 1) INSERT INTO T VALUES (1)"), "");
}

// ---------------------------------------------------------------- the runner on SQLite

class OracleRunner : public kx::test::BaseDePrueba {
  protected:
    // Each test gets a fresh table P in the fixture's connection before the hooks are wired.
    void SetUp() override {
        BaseDePrueba::SetUp();
        cnn.ExecuteNativeScript(
            QStringLiteral("CREATE TABLE P (A INTEGER PRIMARY KEY, B VARCHAR(20));"));
        // A SQLite path that holds the provider's name keeps the gate closed.
        db.gConnString = kx::test::textoConexion(carpeta.filePath(QStringLiteral("oracle.db")));
        // Statement steps pass through the dialect rewrite and then filtraSentencia; guard queries
        // in consulta pass through the rewrite alone.
        r.sentencia = [this](const QString& s) {
            return kx::oracle::filtraSentencia(db.ORACLE_Dicc(s));
        };
        r.consulta = [this](const QString& s) { return db.ORACLE_Dicc(s); };
    }
    // corre takes the script by value, so the runner's write-back into the text is discarded,
    // while total is shared so that counts accumulate across calls.
    void corre(QString script, long& total) { kx::oracle::ejecutaScript(cnn, script, total, r); }
    // Counts the rows of P matching a SQL condition; the default condition counts them all.
    long filas(const QString& condicion = QStringLiteral("1 = 1")) {
        return escalar(QStringLiteral("SELECT COUNT(*) FROM P WHERE ") + condicion).toLongLong();
    }

    // The lambdas in r capture this, so db and r must live as long as the fixture, which they do
    // as members.
    DB_Dll db;
    kx::oracle::Reescrituras r;
};

// Two inserts plus an update touching both rows add 4 to the starting 5, so the runner adds each
// statement's affected rows. The literal 'COMMIT' inside a value does not end the batch early.
TEST_F(OracleRunner, ScriptConfirmadoEscribeYSumaFilas) {
    QString script = QStringLiteral(
        "SET NOCOUNT ON\rBEGIN TRANSACTION \r\rINSERT INTO P (A, B) VALUES (1, 'uno')\r"
        "INSERT INTO P (A, B) VALUES (2, 'COMMIT')\rUPDATE P SET B = 'x'\rCOMMIT TRANSACTION");
    long total = 5;  // added to, never reset
    kx::oracle::ejecutaScript(cnn, script, total, r);
    EXPECT_EQ(total, 9);
    EXPECT_EQ(filas(QStringLiteral("B = 'x'")), 2);
    EXPECT_FALSE(cnn.inTransaction());
    // A committed run empties the caller's script variable.
    EXPECT_TRUE(script.isEmpty());
    EXPECT_EQ(cnn.errors().Count(), 0);

    // Without a keyword nothing runs and the text stays, normalised.
    script = QStringLiteral("SELECT * FROM P\r\n");
    // A script with no statement keyword yields no steps; total is unchanged and only the
    // normalised text, CR LF turned into blank LF, is written back.
    kx::oracle::ejecutaScript(cnn, script, total, r);
    EXPECT_EQ(t(script), "SELECT * FROM P \n");
    EXPECT_EQ(total, 9);
}

// Key 1 repeats in the third step, so the runner throws after counting one row. It never reaches
// the insert of key 3.
TEST_F(OracleRunner, SentenciaFallidaDetieneElScriptYElRollbackNoDejaNada) {
    QString script = QStringLiteral(
        "BEGIN TRANSACTION \rINSERT INTO P (A, B) VALUES (1, 'uno')\rINSERT INTO P (A, B) VALUES "
        "(1, 'otra')\r"
        "INSERT INTO P (A, B) VALUES (3, 'tres')");
    long total = 0;
    EXPECT_THROW(kx::oracle::ejecutaScript(cnn, script, total, r), kx::ErrorVB);
    EXPECT_EQ(total, 1);
    EXPECT_GT(cnn.errors().Count(), 0);
    EXPECT_TRUE(cnn.inTransaction());  // left for the caller to end
    // The failing step and the rest stay in script, normalised and without the BEGIN, so the
    // caller can see where the run stopped.
    EXPECT_EQ(t(script),
              "INSERT INTO P (A, B) VALUES (1, 'otra') INSERT INTO P (A, B) VALUES (3, 'tres')");
    EXPECT_EQ(filas(QStringLiteral("A = 3")), 0);

    cnn.errors().Clear();
    // The ROLLBACK step ends the transaction the failure left open, and the count of 0 shows that
    // the insert of key 1 is undone.
    corre(QStringLiteral("ROLLBACK TRANSACTION"), total);
    EXPECT_FALSE(cnn.inTransaction());
    EXPECT_EQ(filas(), 0);
}

// The second identical alta finds key 1, so it neither inserts nor counts and total stays at 1.
TEST_F(OracleRunner, CondicionesDeExistenciaSeEvaluan) {
    const QString alta = QStringLiteral(
        "IF NOT EXISTS (SELECT * FROM P WHERE A = 1) INSERT INTO P (A, B) VALUES (1, 'uno')");
    long total = 0;
    corre(alta, total);
    corre(alta, total);
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(total, 1);

    // Only the guard whose query finds a row lets its UPDATE run, adding one to total.
    corre(QStringLiteral("IF EXISTS (SELECT * FROM P WHERE A = 9) UPDATE P SET B = 'no' "
                         "IF EXISTS (SELECT * FROM P WHERE A = 1) UPDATE P SET B = 'si'"),
          total);
    EXPECT_EQ(filas(QStringLiteral("B = 'si'")), 1);
    EXPECT_EQ(total, 2);

    // A guard passed over takes the step it guards with it.
    corre(QStringLiteral("IF EXISTS (SELECT * FROM P WHERE A = 9) IF NOT EXISTS (SELECT * FROM P "
                         "WHERE A = 2) INSERT INTO P (A, B) VALUES (2, 'dos')"),
          total);
    // Key 2 stays absent although its own NOT EXISTS guard would pass.
    EXPECT_EQ(filas(), 1);

    // A guard that cannot be read stops the script before its statement.
    EXPECT_THROW(corre(QStringLiteral(
                           "IF NOT EXISTS SELECT * FROM P INSERT INTO P (A, B) VALUES (2, 'dos')"),
                       total),
                 kx::ErrorVB);
    EXPECT_EQ(filas(), 1);
}

// The runner removes a lone entry numbered 265929 from the error list after a successful run.
TEST_F(OracleRunner, AvisoSolitarioSeBorra) {
    ado::Error aviso;
    aviso.Number = 265929;
    long total = 0;
    cnn.errors().Add(aviso);
    corre(QStringLiteral("INSERT INTO P (A, B) VALUES (1, 'uno')"), total);
    EXPECT_EQ(cnn.errors().Count(), 0);

    ado::Error otro;
    otro.Number = ado::E_UNSPECIFIED;
    cnn.errors().Add(otro);
    // When another error is also present, neither entry is removed and the count stays 2.
    cnn.errors().Add(aviso);
    corre(QStringLiteral("INSERT INTO P (A, B) VALUES (2, 'dos')"), total);
    EXPECT_EQ(cnn.errors().Count(), 2);
}

// The statement execution hands an Oracle connection's text to the runner. A SQLite
// connection that names the Oracle provider stands in for one; these statements read
// the same in both dialects.
class OracleEjecucion : public kx::test::BaseContable {
  protected:
    // The table is created through the native script, then both the live connection and
    // gConnString get the Oracle provider text. EjecutaConsultaSQL therefore routes these batches
    // through the runner while the data stays in SQLite.
    void SetUp() override {
        BaseContable::SetUp();
        DB_Dll& g = gDB();
        g.gCnn().ExecuteNativeScript(QStringLiteral("CREATE TABLE Q (A INTEGER PRIMARY KEY);"));
        g.gCnn().setConnectionString(kOracle);
        g.gConnString = kOracle;
    }
    // Returns the affected-row count that EjecutaConsultaSQL reports through its out parameter.
    long ejecuta(QString sql) {
        long afectadas = 0;
        gDB().EjecutaConsultaSQL(sql, afectadas);
        return afectadas;
    }
};

TEST_F(OracleEjecucion, LotesYCondicionesPasanPorElRunner) {
    DB_Dll& g = gDB();
    // hayError starts true, so its false value afterwards proves EjecutaTransaccion wrote it on
    // success.
    bool hayError = true;
    long codigo = -1;
    KXStuffContable::EjecutaTransaccion(
        {"INSERT INTO Q (A) VALUES (1)", "INSERT INTO Q (A) VALUES (2)"}, hayError, codigo, false);
    EXPECT_FALSE(hayError);
    EXPECT_FALSE(g.gCnn().inTransaction());
    EXPECT_EQ(cuenta("Q"), 2);

    // The failing statement stays in the list; the caller's ROLLBACK ends the transaction.
    ejecuta(QStringLiteral(
        "BEGIN TRANSACTION \rINSERT INTO Q (A) VALUES (3)\rINSERT INTO Q (A) VALUES (1)"));
    // The duplicate key 1 fills the error list and leaves the transaction open.
    EXPECT_GT(g.gCnn().errors().Count(), 0);
    EXPECT_TRUE(g.gCnn().inTransaction());
    g.gCnn().errors().Clear();
    ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_FALSE(g.gCnn().inTransaction());
    // After the rollback only the two committed rows remain; key 3 is gone.
    EXPECT_EQ(cuenta("Q"), 2);

    const QString alta =
        QStringLiteral("IF NOT EXISTS (SELECT * FROM Q WHERE A = 4) INSERT INTO Q (A) VALUES (4)");
    // The first call inserts key 4 and reports 1 row. The second finds it and reports 0 rows, and
    // neither call adds an error.
    EXPECT_EQ(ejecuta(alta), 1);
    EXPECT_EQ(ejecuta(alta), 0);
    EXPECT_EQ(g.gCnn().errors().Count(), 0);
    EXPECT_EQ(cuenta("Q"), 3);
}

}  // namespace
