// SQL Server text on SQLite: the rewriter's output, and SQL Server's answers for
// every construct when the rewritten text runs on a real SQLite database.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "Ado.h"
#include "BaseDePrueba.h"
#include "SqlDialect.h"
#include "SqlTexto.h"

namespace {

using kx::dialect::Control;

// One rewriting case: the SQL Server input and the exact SQLite text toSqlite must return, blanks
// included.
struct Rewrite {
    const char* sqlServer;
    const char* sqlite;
};

// toSqlite is called with the text alone, so these cases test the rewrite without a column list.
// They cover TOP becoming LIMIT, table hints and dbo. or database prefixes being dropped, function
// renames, collation added to text, and literals and comments left alone.
TEST(SqlDialect, RewritesSqlServerTextForSqlite) {
    // Worked rewrites: 'DECIMAL(18, 2)' loses its inner blank. '1/3/2007' compared with a column
    // becomes '2007-03-01'. '10:30' gains ':00'. A date in SET or INSERT VALUES stays as typed.
    // [a]]b] becomes "a]b". '5' + 1 stays an addition. Each TOP in a UNION wraps its SELECT as a
    // subquery, and the final ORDER BY moves into the last one. In the CAST case, the apostrophes
    // inside the type text are doubled inside the quoted type.
    const Rewrite cases[] = {
        // TOP becomes LIMIT at the end of its own SELECT, after ORDER BY; hints go.
        {"SELECT TOP 1 * FROM T with(nolock) WHERE A = 1 ORDER BY B",
         "SELECT * FROM T WHERE A = 1 ORDER BY B LIMIT 1"},
        {"SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='1.1'",
         "SELECT  * FROM MA_CUENTAS  WHERE LTRIM(RTRIM(CODIGO)) COLLATE LATIN_CI ='1.1' COLLATE LATIN_CI "
         "LIMIT 1"},
        {"select  top 1 * from AUX_ERR", "select * from AUX_ERR LIMIT 1"},
        {"SELECT DISTINCT TOP 5 CODIGO FROM T ORDER BY CODIGO;",
         "SELECT DISTINCT CODIGO FROM T ORDER BY CODIGO LIMIT 5;"},
        {"SELECT TOP (10) CODIGO FROM T", "SELECT CODIGO FROM T LIMIT (10)"},
        {"SELECT * FROM V_TA_TPV  WITH ( NoLock )  WHERE CONECTADO = 1 ORDER BY CODIGO ",
         "SELECT * FROM V_TA_TPV  WHERE CONECTADO = 1 ORDER BY CODIGO "},
        {"SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM "
         "v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
         "Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM "
         "dbo.V_TA_FAMILIAS b ORDER BY IdFamilia",
         "SELECT IdFamilia, Descripcion, (SELECT idfamilia FROM v_ta_familias a   Where "
         "a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia)) COLLATE LATIN_CI) < "
         "Len(LTrim(RTrim(b.IdFamilia)) COLLATE LATIN_CI))  ORDER BY idfamilia DESC LIMIT 1) AS "
         "[relative] FROM V_TA_FAMILIAS b ORDER BY IdFamilia"},
        // Functions SQLite lacks or spells differently.
        {"SELECT ISNULL(TITULO,0) FROM MA_CUENTAS", "SELECT IFNULL(TITULO,0) FROM MA_CUENTAS"},
        {"ALTER TABLE dbo.T ADD C VARCHAR(50) Not Null  CONSTRAINT DF_T_C DEFAULT ('')",
         "ALTER TABLE T ADD C VARCHAR(50) COLLATE LATIN_CI Not Null  CONSTRAINT DF_T_C DEFAULT ('')"},
        {"CREATE TABLE AUX_X (ID INT, [NOMBRE X] char(3), OBS TEXT COLLATE NOCASE)",
         "CREATE TABLE AUX_X (ID INT, [NOMBRE X] char(3) COLLATE LATIN_CI, OBS TEXT COLLATE NOCASE)"},
        {"SELECT LEFT(CODIGO, 2), Right(CODIGO,3) FROM A LEFT JOIN B ON A.X = B.X",
         "SELECT kx_left(CODIGO, 2) COLLATE LATIN_CI, kx_right(CODIGO,3) COLLATE LATIN_CI FROM A "
         "LEFT JOIN B ON A.X = B.X"},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103), CONVERT(DECIMAL(18, 2), IMPORTE) FROM T",
         "SELECT kx_convert('NVARCHAR', FECHA, 103) COLLATE LATIN_CI, kx_convert('DECIMAL(18,2)', "
         "IMPORTE) FROM T"},
        {"SELECT CAST(CODIGO AS INT) FROM T", "SELECT kx_convert('INT', CODIGO) FROM T"},
        // DELETE without FROM; three-part and dbo names.
        {"DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = 'ANA'",
         "DELETE FROM AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) COLLATE LATIN_CI = 'ANA' COLLATE "
         "LATIN_CI"},
        {"DELETE [MA_CUENTAS]", "DELETE FROM [MA_CUENTAS]"},
        {"DELETE FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1"},
        {"SELECT CODIGO FROM [GESTION 1].DBO.MA_CUENTAS WHERE TITULO = 0",
         "SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0"},
        // Text '+' concatenates; a number makes it an addition, as on SQL Server.
        {"SELECT 'CAJA ' + CODIGO + '-' + DESCRIPCION FROM T",
         "SELECT 'CAJA ' || CODIGO || '-' || DESCRIPCION COLLATE LATIN_CI FROM T"},
        {"SELECT 'A' + X * 2, '5' + 1, A + B FROM T",
         "SELECT 'A' || (X * 2) COLLATE LATIN_CI, '5' + 1, A + B FROM T"},
        {"SELECT LTRIM(A) + RTRIM(B) FROM T",
         "SELECT LTRIM(A) COLLATE LATIN_CI || RTRIM(B) COLLATE LATIN_CI FROM T"},
        // Quoted literals, [names] and comments are never rewritten.
        {"SELECT 'dbo.x with(nolock) ISNULL(' + [dbo.ISNULL(] FROM T -- TOP 1 dbo.x",
         "SELECT 'dbo.x with(nolock) ISNULL(' || [dbo.ISNULL(] COLLATE LATIN_CI FROM T -- TOP 1 "
         "dbo.x"},
        {"SELECT * FROM T WHERE A = 'it''s TOP 1'",
         "SELECT * FROM T WHERE A = 'it''s TOP 1' COLLATE LATIN_CI"},
        {"SELECT [a]]b] FROM T", "SELECT \"a]b\" FROM T"},
        // Comparisons: texts by the collation, typed dates as dates, text functions as numbers.
        {"SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(PERIODO)) = 5 AND 7 < LTRIM(X)",
         "SELECT * FROM MV_ASIENTOS WHERE kx_num(RTRIM(LTRIM(PERIODO)) COLLATE LATIN_CI) = 5 AND 7 "
         "< kx_num(LTRIM(X) COLLATE LATIN_CI)"},
        {"Select * from MV_EJERCICIOS where [Fecha Desde] <= '01/03/2007' and [Fecha Hasta] >= "
         "'1/3/2007'",
         "Select * from MV_EJERCICIOS where [Fecha Desde] <= '2007-03-01' COLLATE LATIN_CI and "
         "[Fecha Hasta] >= '2007-03-01' COLLATE LATIN_CI"},
        {"UPDATE T SET NOTA = '01/03/2007' WHERE F = '01/03/2007 10:30' AND G BETWEEN 'a' AND 'b'",
         "UPDATE T SET NOTA = '01/03/2007' WHERE F = '2007-03-01 10:30:00' COLLATE LATIN_CI AND G "
         "BETWEEN 'a' COLLATE LATIN_CI AND 'b' COLLATE LATIN_CI"},
        {"SELECT PERIODO FROM MV_EJERCICIOS WHERE [FECHA HASTA]=#31/12/2005# AND (CERRADO = 1)",
         "SELECT PERIODO FROM MV_EJERCICIOS WHERE [FECHA HASTA]='2005-12-31' COLLATE LATIN_CI AND "
         "(CERRADO = 1)"},
        {"SELECT * FROM T WHERE A = N'Ñandú'",
         "SELECT * FROM T WHERE A = 'Ñandú' COLLATE LATIN_CI"},
        // An apostrophe in a [name] or a comment opens no literal; a literal right before
        // N'...' stays apart; a CONVERT/CAST type is quoted with its quotes doubled.
        {"SELECT [it's] FROM T /* it's */ WHERE A = 'x' -- it's",
         "SELECT [it's] FROM T /* it's */ WHERE A = 'x' COLLATE LATIN_CI -- it's"},
        {"SELECT 'a'N'b'", "SELECT 'a' 'b'"},
        {"SELECT CAST(1 AS INT'); DROP TABLE T; --')",
         "SELECT kx_convert('INT''); DROP TABLE T; --''', 1)"},
        // TOP in the SELECTs of a UNION: each keeps its own.
        {"SELECT TOP 1 A FROM T UNION ALL SELECT TOP 2 B FROM U ORDER BY B",
         "SELECT * FROM (SELECT A FROM T LIMIT 1) UNION ALL SELECT * FROM (SELECT B FROM U ORDER "
         "BY B LIMIT 2)"},
        // Left as they are.
        {"select getDate() as fecha", "select getDate() as fecha"},
        {"INSERT INTO MV_ASIENTOS (CUENTA,FECHA,IMPORTE) VALUES ('1.1','01/03/2007',10.5)",
         "INSERT INTO MV_ASIENTOS (CUENTA,FECHA,IMPORTE) VALUES ('1.1','01/03/2007',10.5)"},
        {"", ""},
    };
    // SCOPED_TRACE names the failing input. Comparing as std::string prints readable text on a
    // mismatch.
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.sqlServer);
        EXPECT_EQ(kx::dialect::toSqlite(QString::fromUtf8(c.sqlServer)).toStdString(), c.sqlite);
    }
}

// splitStatements cuts a batch at runs of CR, CRLF or ';'. A line that continues the one before it
// (a SELECT feeding an INSERT, UNION ALL, SET, WHERE) stays with it. A break inside a literal or a
// [name] never cuts. A comment line is dropped, and empty pieces give no statement.
TEST(SqlDialect, SplitsBatchesAtStatementsNeverInsideLiteralsOrNames) {
    struct Case {
        const char* batch;
        QStringList statements;
    };
    // Two statements written on one line with no separator stay a single statement. A batch of
    // only blanks and ';' gives an empty list.
    const Case cases[] = {
        {"BEGIN TRANSACTION \r\r\rINSERT INTO A (X) VALUES ('a\rDELETE b')\rUPDATE B SET Y = 2\r",
         {"BEGIN TRANSACTION", "INSERT INTO A (X) VALUES ('a\rDELETE b')", "UPDATE B SET Y = 2"}},
        {"BEGIN TRANSACTION\r\n\r\nDELETE FROM MV_ASIENTOS WHERE PERIODO='5'\r\nDELETE FROM "
         "MV_CONTROL_AS_RES WHERE ID=3",
         {"BEGIN TRANSACTION", "DELETE FROM MV_ASIENTOS WHERE PERIODO='5'",
          "DELETE FROM MV_CONTROL_AS_RES WHERE ID=3"}},
        {"SELECT 1; SELECT ';';;", {"SELECT 1", "SELECT ';'"}},
        {"INSERT INTO T (A)\r\nSELECT A FROM U\r\nUNION ALL\r\nSELECT B FROM V",
         {"INSERT INTO T (A)\r\nSELECT A FROM U\r\nUNION ALL\r\nSELECT B FROM V"}},
        {"UPDATE T\r\nSET A = 1\r\nWHERE B IN (\r\nSELECT C FROM U)",
         {"UPDATE T\r\nSET A = 1\r\nWHERE B IN (\r\nSELECT C FROM U)"}},
        {"SELECT [a\rDELETE] FROM T\n-- a comment\nCOMMIT TRANSACTION",
         {"SELECT [a\rDELETE] FROM T", "COMMIT TRANSACTION"}},
        {"INSERT INTO A VALUES (1) INSERT INTO B VALUES (2)",
         {"INSERT INTO A VALUES (1) INSERT INTO B VALUES (2)"}},
        {"  \r\n ; ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        EXPECT_EQ(kx::dialect::splitStatements(QString::fromUtf8(c.batch)), c.statements);
    }
}

// controlOf accepts BEGIN, COMMIT and ROLLBACK with TRAN, TRANSACTION or WORK, in any letter case,
// with outer blanks, a trailing ';' and one name after TRAN. A bare BEGIN, a second word after the
// name, a second statement, or the word inside a literal all give None. A bare COMMIT is still
// Commit.
TEST(SqlDialect, RecognisesTransactionControlInSqlServerSpellings) {
    const std::pair<const char*, Control> cases[] = {
        {"BEGIN TRANSACTION", Control::Begin},
        {"begin tran", Control::Begin},
        {" BEGIN TRAN t1 ;", Control::Begin},
        {"COMMIT", Control::Commit},
        {"COMMIT TRANSACTION", Control::Commit},
        {"commit work;", Control::Commit},
        {"ROLLBACK TRANSACTION", Control::Rollback},
        {"Rollback Tran", Control::Rollback},
        {"BEGIN", Control::None},
        {"COMMIT X", Control::None},
        {"BEGIN TRANSACTION; INSERT INTO T VALUES (1)", Control::None},
        {"SELECT 'COMMIT'", Control::None},
        {"ROLLBACK TRAN t1 ;", Control::Rollback},
        {"ROLLBACK TRAN t1 x ;", Control::None},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(kx::dialect::controlOf(QString::fromUtf8(text)), expected);
    }
}

// Reduces a comparison to -1, 0 or 1, so only the sign of compareText's result is checked:
// sign(-7) is -1.
int sign(int v) { return (v > 0) - (v < 0); }

// The comparison ignores letter case, including accented letters and ÿ against Ÿ, and ignores
// trailing blanks but not leading ones (" a" sorts before "a"). It tells accents apart and sorts Ñ
// as its own letter between N and O, so "Nz" sorts before "Ña". An accent difference weighs less
// than a later letter difference: "ácido" sorts before "acidos".
TEST(SqlDialect, ComparesTextAsSqlServersCaseInsensitiveCollation) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"abc", "ABC   ", 0},   {"Ñandú", "ñANDÚ", 0}, {"Über", "über", 0},
        {"ÿRS", "ŸRS", 0},      {"", "   ", 0},        {"nandu", "ñandu", -1},
        {"N", "Ñ", -1},         {"Ñ", "O", -1},        {"Nz", "Ña", -1},
        {"acido", "ácido", -1}, {"Ácido", "acido", 1}, {"ácido", "acidos", -1},
        {"ácido", "bar", -1},   {" a", "a", -1},       {"1.1.01", "1.1.02", -1},
    };
    // Each pair is also checked swapped, so the comparison must be antisymmetric: "N" before "Ñ"
    // means "Ñ" after "N".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(kx::dialect::compareText(a, b)), c.expected);
        EXPECT_EQ(sign(kx::dialect::compareText(b, a)), -c.expected);
    }
}

// A small database with the collation on its text columns, opened as the engine opens it.
class DialectOnSqlite : public ::testing::Test {
  protected:
    // Opens a fresh file in a temporary directory for each test, so no test sees another's writes.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("dialecto.db"));
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        // registerOn runs before the schema script, whose text columns name LATIN_CI.
        kx::dialect::registerOn(db);
        // The seed holds blanks and letters the cases depend on: code '1.1.01 ' and description
        // 'Caja ' end in a blank, one PERIODO is ' 5' with a leading blank, TIPO_REG holds 'ÿRS',
        // and the Ácido/acido and Ñu/Nube/Oso rows drive the ordering checks.
        exec(R"(
CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(20) COLLATE LATIN_CI PRIMARY KEY,
    DESCRIPCION VARCHAR(60) COLLATE LATIN_CI, TITULO INTEGER);
CREATE TABLE MV_ASIENTOS (ID INTEGER PRIMARY KEY, PERIODO VARCHAR(4) COLLATE LATIN_CI,
    FECHA DATETIME, CUENTA VARCHAR(20) COLLATE LATIN_CI, IMPORTE MONEY,
    TIPO_REG VARCHAR(10) COLLATE LATIN_CI);
CREATE TABLE V_TA_FAMILIAS (IdFamilia VARCHAR(10) COLLATE LATIN_CI PRIMARY KEY,
    Descripcion VARCHAR(40) COLLATE LATIN_CI);
INSERT INTO MA_CUENTAS VALUES ('1.1.01 ', 'Caja ', 0), ('1.1.02', 'Banco Nación', 0),
    ('2.1', 'PEÑA Y ÑANDÚ', NULL), ('3', 'Ácido', 1), ('4', 'acido', 1), ('5', 'Ñu', 0),
    ('6', 'Nube', 0), ('7', 'Oso', 0);
INSERT INTO MV_ASIENTOS VALUES (1, '5', '2007-03-01', '1.1.01', 100.456, NULL),
    (2, ' 5', '2007-03-15 10:30:00', '1.1.02', -20, 'ÿRS'),
    (3, '6', '2008-01-10', '2.1', 7, NULL);
INSERT INTO V_TA_FAMILIAS VALUES ('01', 'Bebidas'), ('0101', 'Gaseosas'), ('0102', 'Aguas'),
    ('02', 'Almacén'), ('0201', 'Harinas');
)");
    }
    // sqlite3_close on a null handle does nothing, which DialectThroughConnection relies on after
    // it nulls db.
    void TearDown() override { sqlite3_close(db); }

    // Runs SQLite text directly, without the dialect. EXPECT rather than ASSERT, so a failing
    // statement is reported with its message and text and the test goes on. sqlite3_free accepts a
    // null err.
    void exec(const char* sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\n" << sql;
        sqlite3_free(err);
    }

    // Runs SQL Server text through the dialect; rows joined by '|', columns by ':'.
    std::string answer(const QString& sqlServer) {
        // The rewrite is given the open database's column list, unlike the text-only calls in
        // RewritesSqlServerTextForSqlite.
        const QByteArray sql =
            kx::dialect::toSqlite(sqlServer, kx::dialect::columnsOfDatabase(db)).toUtf8();
        sqlite3_stmt* st = nullptr;
        // A prepare failure appends the rewritten SQL. The exact error answers the cases expect
        // therefore only come from a failing step.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db)) + " in " + sql.toStdString();
        std::string out;
        int rc;
        bool firstRow = true;
        // A NULL column adds nothing, so "4:3:" ends in an empty third column. A statement that
        // returns no rows answers "".
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!firstRow) out += '|';
            firstRow = false;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c) out += ':';
                if (auto* t = sqlite3_column_text(st, c)) out += reinterpret_cast<const char*>(t);
            }
        }
        // A step error replaces whatever rows were read before it, so the answer is either rows or
        // an error, never both.
        if (rc != SQLITE_DONE) out = "error: " + std::string(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return out;
    }

    // Destroyed after TearDown has closed the handle. Its directory and the file inside are
    // removed then.
    QTemporaryDir dir;
    QString path;
    sqlite3* db = nullptr;
};

// One schema case: an optional setup statement, the query, and the answer text expected from it.
struct Answer {
    const char* setup;  // SQL Server statement run first, or nullptr
    const char* query;
    const char* expected;
};

// Collation examples: 'peña y ñandú' finds 2.1 while 'pena y nandu' finds nothing. 'ACIDO' finds
// only 4 ('acido') and 'ácido' only 3. ORDER BY DESCRIPCION gives acido, Ácido, Banco, Caja, Nube,
// Ñu, Oso, PEÑA, that is 4|3|1.1.02|1.1.01 |6|5|7|2.1.
TEST_F(DialectOnSqlite, GivesSqlServersAnswers) {
    // Dates and money: '15/03/07' counts 1, because the 10:30 entry falls after that midnight.
    // '31/12/49' reads as 2049 and counts 0, while '31/12/50' reads as 1950 and counts 3. Ten
    // inserts of 0.1 sum to exactly 1. '2.00005' is stored as 2.0001, and 12345.67891 as
    // 12345.6789.
    const Answer cases[] = {
        // '=' ignores letter case and trailing blanks, not accents; Ñ is not N.
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '1.1.01'", "1.1.01 "},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'caja'", "1.1.01 "},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'peña y ñandú'", "2.1"},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'pena y nandu'", ""},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'ACIDO'", "4"},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'ácido'", "3"},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(DESCRIPCION)) = 'CAJA'",
         "1.1.01 "},
        {nullptr, "SELECT ID FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = 'ÿrs'", "2"},
        {nullptr, "SELECT ID FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = 'yRS'", ""},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS ORDER BY DESCRIPCION",
         "4|3|1.1.02|1.1.01 |6|5|7|2.1"},
        // TOP, also in a subquery, and TOP 100 PERCENT.
        {nullptr, "SELECT TOP 1 CODIGO FROM MA_CUENTAS with(nolock) ORDER BY CODIGO DESC", "7"},
        {nullptr,
         "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = (SELECT TOP 1 CUENTA FROM MV_ASIENTOS "
         "ORDER BY FECHA DESC)",
         "2.1"},
        {nullptr,
         "SELECT     TOP 100 PERCENT IdFamilia, (SELECT     TOP 1 idfamilia FROM v_ta_familias a  "
         " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
         "Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM "
         "dbo.V_TA_FAMILIAS b ORDER BY IdFamilia",
         "01:|0101:01|0102:01|02:|0201:02"},
        // Functions.
        {nullptr, "SELECT ISNULL(TITULO, -1) FROM MA_CUENTAS WHERE CODIGO = '2.1'", "-1"},
        {nullptr,
         "SELECT 'Cuenta ' + CODIGO + ' - ' + DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '3'",
         "Cuenta 3 - Ácido"},
        {nullptr,
         "SELECT LEN(DESCRIPCION), LEN('  a  '), LEN(NULL) FROM MA_CUENTAS WHERE CODIGO = '1.1.01'",
         "4:3:"},
        {nullptr,
         "SELECT CHARINDEX('ñ', DESCRIPCION), CHARINDEX('Y', DESCRIPCION, 6), CHARINDEX('x', "
         "DESCRIPCION), SUBSTRING(DESCRIPCION, 0, 5) FROM MA_CUENTAS WHERE CODIGO = '2.1'",
         "3:6:0:PEÑA"},
        {nullptr,
         "SELECT LEFT(CODIGO, 3), RIGHT(RTRIM(CODIGO), 2) FROM MA_CUENTAS WHERE CODIGO = '1.1.01'",
         "1.1:01"},
        {nullptr, "SELECT UPPER('ñandú'), LOWER('ÑANDÚ')", "ÑANDÚ:ñandú"},
        {nullptr, "SELECT MONTH(FECHA), YEAR(FECHA), DAY(FECHA) FROM MV_ASIENTOS WHERE ID = 2",
         "3:2007:15"},
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE MONTH(FECHA) = 3 AND YEAR(FECHA) = 2007",
         "2"},
        {nullptr,
         "SELECT CONVERT(VARCHAR(10), FECHA, 103), CONVERT(INT, PERIODO), CONVERT(DECIMAL(18,2), "
         "IMPORTE), CONVERT(CHAR(4), CUENTA) + '|' FROM MV_ASIENTOS WHERE ID = 1",
         "01/03/2007:5:100.46:1.1.|"},
        {nullptr,
         "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA >= CONVERT(DATETIME, '01/03/2007', 103) AND "
         "FECHA < CONVERT(DATETIME, '16/03/2007', 103)",
         "2"},
        {nullptr, "SELECT CAST(PERIODO AS INT) + 1 FROM MV_ASIENTOS WHERE ID = 2", "6"},
        // Text compared with a number compares as a number; typed dates compare as dates.
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE RTRIM(LTRIM(PERIODO)) = 5", "2"},
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE VAL(PERIODO) = 5", "2"},
        {nullptr,
         "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA >= '01/03/2007' AND FECHA <= '15/03/2007 "
         "10:30'",
         "2"},
        {nullptr, "SELECT ID FROM MV_ASIENTOS WHERE FECHA = #10/01/2008#", "3"},
        // Dates: a literal compared with a date column reads as a date in every form SQL
        // Server reads under day-month-year (two-digit years: 00-49 are 20xx); compared with
        // a text column it stays text. Midnight is stored as the bare date.
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA >= '20070301' AND FECHA < '20070316'",
         "2"},
        {nullptr,
         "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA BETWEEN '2007-03-01' AND '2007-03-15 10:30'",
         "2"},
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA <= '15/03/07'", "1"},
        {nullptr, "SELECT ID FROM MV_ASIENTOS WHERE FECHA = '01/03/2007 00:00:00'", "1"},
        {nullptr, "SELECT ID FROM MV_ASIENTOS WHERE FECHA = '2007-03-15 10:30:00'", "2"},
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA > '31/12/49'", "0"},
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA > '31/12/50'", "3"},
        {nullptr,
         "SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.FECHA >= '20070301' AND '16/03/2007' > a.FECHA",
         "2"},
        {nullptr,
         "SELECT CUENTA FROM MV_ASIENTOS GROUP BY CUENTA HAVING MAX(FECHA) > '31/12/07'", "2.1"},
        {"UPDATE MV_ASIENTOS SET CUENTA = '01/03/2007' WHERE ID = 3",
         "SELECT ID FROM MV_ASIENTOS WHERE CUENTA = '01/03/2007'", "3"},
        {"UPDATE MV_ASIENTOS SET FECHA = '2007-03-20 00:00:00' WHERE ID = 3",
         "SELECT ID, FECHA FROM MV_ASIENTOS WHERE FECHA <= '20/03/2007'", "1:2007-03-01|2:2007-03-15 10:30:00|3:2007-03-20"},
        {"INSERT INTO MV_ASIENTOS (ID, FECHA) VALUES (9, '20070321 00:00')",
         "SELECT FECHA FROM MV_ASIENTOS WHERE ID = 9", "2007-03-21"},
        // Money is exact: sums of ten-thousandths, four decimals kept on storage, and
        // CONVERT to text in money's styles (0: two decimals, 1: with commas, 2: four).
        {"INSERT INTO MV_ASIENTOS (ID, CUENTA, IMPORTE) VALUES (11, 'x', 0.1), (12, 'x', 0.1), "
         "(13, 'x', 0.1), (14, 'x', 0.1), (15, 'x', 0.1), (16, 'x', 0.1), (17, 'x', 0.1), "
         "(18, 'x', 0.1), (19, 'x', 0.1), (20, 'x', 0.1), (21, 'y', 1)",
         "SELECT SUM(IMPORTE), CASE WHEN SUM(IMPORTE) = 1 THEN 'igual' ELSE 'distinto' END FROM "
         "MV_ASIENTOS WHERE CUENTA = 'x'",
         "1.0:igual"},
        {"INSERT INTO MV_ASIENTOS (ID, CUENTA, IMPORTE) VALUES (11, 'x', 0.1), (12, 'x', 0.2), "
         "(13, 'x', 0.7), (14, 'y', 1)",
         "SELECT CUENTA FROM MV_ASIENTOS WHERE ID > 10 GROUP BY CUENTA HAVING SUM(IMPORTE) <> 1",
         ""},
        {nullptr, "SELECT SUM(ID), SUM(NULL) FROM MV_ASIENTOS", "6:"},
        {"UPDATE MV_ASIENTOS SET IMPORTE = 12345.67891 WHERE ID = 1",
         "SELECT IMPORTE FROM MV_ASIENTOS WHERE ID = 1", "12345.6789"},
        {"INSERT INTO MV_ASIENTOS (ID, IMPORTE) VALUES (9, '2.00005')",
         "SELECT IMPORTE FROM MV_ASIENTOS WHERE ID = 9", "2.0001"},
        {nullptr, "INSERT INTO MV_ASIENTOS (ID, IMPORTE) VALUES (9, 'diez')",
         "error: Cannot convert a char value to money. The char value has incorrect syntax."},
        {nullptr,
         "SELECT CONVERT(varchar, IMPORTE), CONVERT(VARCHAR(20), IMPORTE, 2), CAST(IMPORTE AS "
         "VARCHAR(10)), CONVERT(varchar, SUM(IMPORTE)) FROM MV_ASIENTOS WHERE ID = 1",
         "100.46:100.4560:100.46:100.46"},
        {"UPDATE MV_ASIENTOS SET IMPORTE = -1234567.5 WHERE ID = 1",
         "SELECT CONVERT(VARCHAR(20), IMPORTE, 1) FROM MV_ASIENTOS WHERE ID = 1", "-1,234,567.50"},
        // Errors SQL Server raises: division by zero, text longer than its column.
        {nullptr, "SELECT 10 / (ID - 1) FROM MV_ASIENTOS", "error: Divide by zero error encountered."},
        {nullptr, "SELECT ID % 0, 1 FROM MV_ASIENTOS", "error: Divide by zero error encountered."},
        {nullptr, "SELECT 10 / -ID, 7.5 / 2.5, 7 % 4 FROM MV_ASIENTOS WHERE ID = 2", "-5:3.0:3"},
        {nullptr, "SELECT IMPORTE / CASE WHEN ID = 3 THEN 0 ELSE 1 END FROM MV_ASIENTOS",
         "error: Divide by zero error encountered."},
        {nullptr, "UPDATE MV_ASIENTOS SET PERIODO = '12345' WHERE ID = 1",
         "error: String or binary data would be truncated."},
        {nullptr,
         "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'Una descripción de más de "
         "sesenta letras' + ' que no entra en su columna')",
         "error: String or binary data would be truncated."},
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'Nueve' + '     ')",
         "SELECT CODIGO || '|' || DESCRIPCION || '|' FROM MA_CUENTAS WHERE CODIGO = '9'",
         "9|Nueve     |"},
        {"UPDATE MV_ASIENTOS SET PERIODO = '12    ' WHERE ID = 1",
         "SELECT PERIODO || '|' FROM MV_ASIENTOS WHERE ID = 1", "12  |"},
        // A literal written as it is (it fits, or is money already exact) stores the same;
        // any other still fails or is cut and rounded.
        {"UPDATE MV_ASIENTOS SET PERIODO = '12''4' WHERE ID = 1",
         "SELECT PERIODO || '|' FROM MV_ASIENTOS WHERE ID = 1", "12'4|"},
        {nullptr, "UPDATE MV_ASIENTOS SET PERIODO = '12''45' WHERE ID = 1",
         "error: String or binary data would be truncated."},
        {"INSERT INTO MV_ASIENTOS (ID, IMPORTE) VALUES (9, 123456789.0125), (10, 0.00005), "
         "(11, 12345678901.23456), (12, 1.5e3), (13, 7)",
         "SELECT IMPORTE FROM MV_ASIENTOS WHERE ID > 8 ORDER BY ID",
         "123456789.0125|0.0001|12345678901.2346|1500|7"},
        {nullptr, "UPDATE MV_ASIENTOS SET IMPORTE = 99999999999999999999 WHERE ID = 1",
         "error: Arithmetic overflow error converting expression to data type money."},
        // Functions on extreme arguments fail cleanly or answer as SQL Server does.
        {nullptr,
         "SELECT SUBSTRING('abc', 2, 9223372036854775807), CHARINDEX('b', 'abc', "
         "-9223372036854775807), LEFT('abc', 9223372036854775807)",
         "bc:2:abc"},
        {nullptr, "SELECT CONVERT(INT, 1e300)",
         "error: Arithmetic overflow error converting expression to data type int."},
        {nullptr, "SELECT CONVERT(INT, 3000000000)",
         "error: Arithmetic overflow error converting expression to data type int."},
        {nullptr, "SELECT CONVERT(TINYINT, -1)",
         "error: Arithmetic overflow error converting expression to data type tinyint."},
        {nullptr, "SELECT CONVERT(BIGINT, 3000000000), CONVERT(SMALLINT, '-32768')",
         "3000000000:-32768"},
        {nullptr, "SELECT CONVERT(CHAR(2000000000), 'a')",
         "error: The size (2000000000) given to the type 'char' exceeds the maximum allowed for "
         "any data type (8000)."},
        {nullptr, "SELECT CONVERT(DECIMAL(38, 0), 1e300)",
         "error: Arithmetic overflow error converting expression to data type decimal."},
        {nullptr, "SELECT DAY(1e300)",
         "error: Arithmetic overflow error converting expression to data type datetime."},
        // Text expressions keep their columns' collation in DISTINCT, GROUP BY, ORDER BY,
        // IN and joins.
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'CAJA' WHERE CODIGO = '6'",
         "SELECT COUNT(DISTINCT RTRIM(DESCRIPCION)) FROM MA_CUENTAS WHERE CODIGO IN ('1.1.01', "
         "'6')",
         "1"},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'CAJA' WHERE CODIGO = '6'",
         "SELECT COUNT(*) FROM (SELECT SUBSTRING(DESCRIPCION, 1, 3) AS S FROM MA_CUENTAS GROUP BY "
         "SUBSTRING(DESCRIPCION, 1, 3)) WHERE S = 'caj'",
         "1"},
        {nullptr,
         "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ('4', '6', '7') ORDER BY "
         "LTRIM(DESCRIPCION)",
         "4|6|7"},
        {nullptr,
         "SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(DESCRIPCION) IN ('CAJA', 'oso') OR "
         "ISNULL(DESCRIPCION, '') IN ('ñu') ORDER BY CODIGO",
         "1.1.01 |5|7"},
        {"UPDATE MV_ASIENTOS SET CUENTA = 'caja  ' WHERE ID = 3",
         "SELECT a.CODIGO FROM MA_CUENTAS a JOIN MV_ASIENTOS m ON UPPER(m.CUENTA) = "
         "RTRIM(a.DESCRIPCION)",
         "1.1.01 "},
        // '+' concatenates texts and adds when a number takes part, by the operands' types.
        {nullptr, "SELECT CODIGO + DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '6'", "6Nube"},
        {nullptr,
         "SELECT TITULO + '1', ID + PERIODO, LEN(CUENTA) + 1 FROM MA_CUENTAS, MV_ASIENTOS WHERE "
         "CODIGO = '3' AND ID = 1",
         "2:6:7"},
        {nullptr,
         "SELECT RTRIM(CODIGO) + '/' + CUENTA FROM MA_CUENTAS, MV_ASIENTOS WHERE CODIGO = '3' AND "
         "ID = 3",
         "3/2.1"},
        // LIKE folds Spanish letters, keeps accents, ignores the value's trailing blanks.
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%ñandú%'", "2.1"},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%nandu%'", ""},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'caja'", "1.1.01 "},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '[a-c]%' ORDER BY CODIGO",
         "1.1.01 |1.1.02|3|4"},
        {nullptr, "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '[^a-n]_' ORDER BY CODIGO",
         "5"},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'a_b' WHERE CODIGO = '7'",
         "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%!_%' ESCAPE '!'", "7"},
        // Writes.
        {"DELETE MV_ASIENTOS WHERE ID = 3", "SELECT COUNT(*) FROM dbo.MV_ASIENTOS with(nolock)",
         "2"},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = DESCRIPCION + ' (baja)' WHERE CODIGO = '4'",
         "SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '4'", "acido (baja)"},
    };
    // Several cases reuse the ids 11 to 21 and repeat the same UPDATE. That only works because
    // every case is rolled back.
    for (const Answer& c : cases) {
        SCOPED_TRACE(c.query);
        // BEGIN goes straight to SQLite, so the ROLLBACK below undoes both the setup and the
        // query, and every case starts from the seed.
        exec("BEGIN");
        if (c.setup) {
            // A setup must answer "": it may return no rows and raise no error.
            EXPECT_EQ(answer(QString::fromUtf8(c.setup)), "");
        }
        EXPECT_EQ(answer(QString::fromUtf8(c.query)), c.expected);
        exec("ROLLBACK");
    }
}

// Primary keys use LATIN_CI, so '1.1.01' clashes with '1.1.01 ' and '01  ' clashes with '01',
// while 'Ñ1' and 'N1' are different keys. rfind(prefix, 0) == 0 checks that the answer starts with
// the prefix.
TEST_F(DialectOnSqlite, KeysIgnoreCaseAndTrailingBlanks) {
    EXPECT_EQ(answer("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1.1.01')").rfind("error: UNIQUE", 0),
              0u);
    EXPECT_EQ(
        answer("INSERT INTO V_TA_FAMILIAS (IdFamilia) VALUES ('01  ')").rfind("error: UNIQUE", 0),
        0u);
    EXPECT_EQ(answer("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('Ñ1')"), "");
    EXPECT_EQ(answer("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('N1')"), "");
}

// Each check only looks at the start of the error message.
TEST_F(DialectOnSqlite, ValuesThatCannotConvertFailOrMatchNothing) {
    EXPECT_EQ(answer("SELECT CONVERT(INT, 'abc')").rfind("error: Conversion failed", 0), 0u);
    EXPECT_EQ(answer("SELECT MONTH('31/02/2007')").rfind("error: Conversion failed", 0), 0u);
    EXPECT_EQ(answer("SELECT SUBSTRING('abc', 1, -1)").rfind("error: Invalid length", 0), 0u);
    // Where SQL Server would stop the whole statement, a text compared with a number that
    // is no number matches nothing; it never reads as zero.
    EXPECT_EQ(answer("SELECT COUNT(*) FROM MA_CUENTAS WHERE LTRIM(DESCRIPCION) = 0"), "0");
}

// GETDATE answers "yyyy-MM-dd HH:mm:ss", 19 characters, and its date part is today's local date.
TEST_F(DialectOnSqlite, GetDateIsTheLocalDateAndTime) {
    const std::string now = answer("SELECT GETDATE()");
    ASSERT_EQ(now.size(), 19u) << now;
    EXPECT_EQ(now.substr(0, 10), QDate::currentDate().toString("yyyy-MM-dd").toStdString());
    // Going through text with style 103 and back drops the time. Midnight is stored as the bare
    // date, so the answer equals the first ten characters.
    EXPECT_EQ(answer("SELECT CONVERT(DATETIME, CONVERT(VARCHAR(10), GETDATE(), 103), 103)"),
              now.substr(0, 10));
}

// A one-day movement query reads only that day through the (TC, FECHA) index of the
// real schema: the date bounds carry no collation that would keep the index from serving.
TEST(DialectPlan, DateRangeOfAVoucherTypeSearchesTheIndexOnBothColumns) {
    // creaBase builds the program's schema, with its indexes, in the temporary directory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.db"));
    kx::test::creaBase(path);
    ado::Connection cnn;
    cnn.Open(kx::test::textoConexion(path));
    // A day-first pair and a compact/ISO pair. Both must lead to the same plan, which uses TC for
    // equality and FECHA as the range.
    for (const char* bounds : {"'01/01/2026' AND '01/01/2026'", "'20260101' AND '2026-01-01'"}) {
        SCOPED_TRACE(bounds);
        auto rs = cnn.Execute(QStringLiteral("EXPLAIN QUERY PLAN SELECT SUM(IMPORTE) FROM MV_ASIENTOS "
                                             "WHERE TC = 'FAVE' AND FECHA BETWEEN %1")
                                  .arg(QLatin1String(bounds)));
        ASSERT_TRUE(rs && !rs->Eof());
        // The "detail" column of the plan's first row holds the step text, which is compared
        // exactly.
        const QString plan = rs->Fields(QStringLiteral("detail")).Value().toString();
        EXPECT_EQ(plan.toStdString(),
                  "SEARCH MV_ASIENTOS USING INDEX IX_MV_ASIENTOS_TC_FECHA (TC=? AND FECHA>? AND FECHA<?)");
    }
}

// Through the connection the system uses: one transaction per batch, SQL Server's codes.
class DialectThroughConnection : public DialectOnSqlite {
  protected:
    // Closes the base fixture's raw handle and nulls it, so only the connection holds the file and
    // TearDown's sqlite3_close does nothing.
    void SetUp() override {
        DialectOnSqlite::SetUp();
        sqlite3_close(db);
        db = nullptr;
        // An empty Server and the quoted file path as Database, in SQL Server's provider syntax.
        cnn.Open(QStringLiteral("Provider=SQLOLEDB;Server=;Database=%1;")
                     .arg(ado::quoteConnectionValue(path)));
    }
    void TearDown() override {
        // Closed only when still open, because CommittedBatchWritesEveryStatement closes it
        // itself.
        if (cnn.State() == ado::adStateOpen) cnn.Close();
        DialectOnSqlite::TearDown();
    }
    // Gives an empty QVariant when there is no recordset or no row, so toInt() then gives 0 and
    // toString() an empty string.
    QVariant scalar(const QString& sql) {
        auto rs = cnn.Execute(sql);
        if (!rs || rs->Eof()) return {};
        return rs->Fields(0).Value();
    }
    ado::Connection cnn;
};

// The last insert repeats '1.1.02' with a trailing blank, which collides under the key's collation
// after two good statements.
TEST_F(DialectThroughConnection, FailedBatchLeavesNothingAndReportsDuplicateKey) {
    const QString batch = QStringLiteral(
        "BEGIN TRANSACTION \r\r\r"
        "INSERT INTO MA_CUENTAS (CODIGO,DESCRIPCION) VALUES ('8','Ocho')\r"
        "UPDATE MA_CUENTAS SET DESCRIPCION = 'cambiada' WHERE CODIGO = '3'\r"
        "INSERT INTO MA_CUENTAS (CODIGO,DESCRIPCION) VALUES ('1.1.02 ','repetida')\r");
    EXPECT_THROW(cnn.Execute(batch), ado::ComError);
    ASSERT_GE(cnn.errors().Count(), 1);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, ado::NATIVE_DUPLICATE_KEY);
    // The list is cleared here, so the count of 0 checked below shows that the later successful
    // statements added nothing.
    cnn.errors().Clear();
    // The test ends the open transaction itself; afterwards neither the insert of '8' nor the
    // update of '3' remains.
    cnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '8'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '3'").toString(),
              QString::fromUtf8("Ácido"));
    EXPECT_EQ(cnn.errors().Count(), 0);
}

// Each failing operation replaces the error list, as ADO's: entry 0 is the latest failure.
TEST_F(DialectThroughConnection, ArithmeticErrorsFailTheBatchAndReplaceTheErrorList) {
    // ID - 1 is 0 for the row with ID 1, so the UPDATE fails partway through the batch.
    const QString batch = QStringLiteral(
        "BEGIN TRANSACTION\r"
        "INSERT INTO MA_CUENTAS (CODIGO,DESCRIPCION) VALUES ('8','Ocho')\r"
        "UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE / (ID - 1)\r");
    EXPECT_THROW(cnn.Execute(batch), ado::ComError);
    // Entry 0 holds the code 8134 of the failing division and entry 1 the statement-terminated
    // code. The transaction has already ended, so neither the insert nor any partial update
    // remains.
    ASSERT_EQ(cnn.errors().Count(), 2);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 8134);
    EXPECT_EQ(cnn.errors().Item(1).NativeError, ado::NATIVE_STATEMENT_TERMINATED);
    EXPECT_FALSE(cnn.inTransaction());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '8'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IMPORTE IS NULL").toInt(), 0);

    // The next failure replaces the list rather than adding to it: a single entry, 208, for the
    // statement naming NO_EXISTE.
    EXPECT_THROW(cnn.Execute(QStringLiteral("SELECT * FROM NO_EXISTE")), ado::ComError);
    ASSERT_EQ(cnn.errors().Count(), 1);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 208);
    // The new code has 21 characters, one more than CODIGO's VARCHAR(20) holds.
    EXPECT_THROW(cnn.Execute(QStringLiteral("UPDATE MA_CUENTAS SET CODIGO = '123456789012345678901'")),
                 ado::ComError);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, ado::NATIVE_TRUNCATION);
    // Through an editable recordset too.
    ado::Recordset rs;
    // Opened on a bare table name, with a dynamic cursor and optimistic locking.
    rs.Open(QStringLiteral("MA_CUENTAS"), &cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("CODIGO")).setValue(QStringLiteral("123456789012345678901"));
    EXPECT_THROW(rs.Update(), ado::ComError);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, ado::NATIVE_TRUNCATION);
    rs.CancelUpdate();
    // The fixture seeds 8 accounts, so the count shows that none of the failed writes stored
    // anything.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CUENTAS").toInt(), 8);
}

// The DELETE's trimmed PERIODO compared with 5 matches both '5' and ' 5', leaving only row 3.
TEST_F(DialectThroughConnection, CommittedBatchWritesEveryStatement) {
    cnn.Execute(
        QStringLiteral("BEGIN TRANSACTION \r\r\r"
                       "INSERT INTO MA_CUENTAS (CODIGO,DESCRIPCION) VALUES ('8','Ocho')\r"
                       "DELETE MV_ASIENTOS WHERE RTRIM(LTRIM(PERIODO)) = 5\r"));
    cnn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(cnn.errors().Count(), 0);
    // Closed before the file is reopened read-only, so the separate handle below reads what was
    // committed.
    cnn.Close();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // Taking over db makes answer() and TearDown use the read-only handle.
    db = other;
    // The rewritten text names LATIN_CI, so the new handle needs the registration too.
    kx::dialect::registerOn(db);
    EXPECT_EQ(answer("SELECT TOP 1 DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '8'"), "Ocho");
    EXPECT_EQ(answer("SELECT COUNT(*) FROM MV_ASIENTOS"), "1");
}

// SQL Server stores a typed day/month/year text written into a date column as that date;
// a text column keeps the text as typed.
TEST_F(DialectThroughConnection, TypedDatesWrittenIntoDateColumnsAreStoredAsDates) {
    // The date column gets 2007-03-01 while CUENTA keeps '01/03/2007'. The N-prefixed '31/12/2007
    // 10:30' gains seconds when stored.
    cnn.Execute(QStringLiteral(
        "INSERT INTO MV_ASIENTOS (ID,PERIODO,FECHA,CUENTA,IMPORTE) VALUES (4,'7','01/03/2007',"
        "'01/03/2007',1), (5,'7',N'31/12/2007 10:30','1.1',2)"));
    // A VALUES list without column names. '5/3/2007' goes into FECHA as a date, while TIPO_REG, a
    // text column, keeps '05/03/2007'.
    cnn.Execute(QStringLiteral(
        "INSERT INTO MV_ASIENTOS VALUES (6, '7', '5/3/2007', 'x''y', 3, '05/03/2007')"));
    // Blanks around the comma and a bracketed [IMPORTE] must not keep FECHA from being read as a
    // date.
    cnn.Execute(
        QStringLiteral("UPDATE MV_ASIENTOS SET FECHA = '15/03/2007' , TIPO_REG = "
                       "'15/03/2007', [IMPORTE] = 9 WHERE ID = 1"));
    // Through an editable recordset, as the original data layer converts a text it is given.
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE ID = 3"), &cnn, ado::adOpenDynamic,
            ado::adLockOptimistic);
    // A day-first text set on a date field is stored as 2008-01-02 on Update.
    rs.Fields(QStringLiteral("FECHA")).setValue(QStringLiteral("02/01/2008"));
    rs.Update();
    rs.Fields(QStringLiteral("IMPORTE")).setValue(8);  // the row is found again by its values
    rs.Update();
    rs.AddNew();
    rs.Fields(QStringLiteral("ID")).setValue(7);
    // The two-digit year 08 becomes 2008 and the time is kept. The field is read back as that
    // QDateTime after Update.
    rs.Fields(QStringLiteral("FECHA")).setValue(QStringLiteral("07/01/08 09:15:00"));
    rs.Fields(QStringLiteral("CUENTA")).setValue(QStringLiteral("07/01/08"));
    rs.Update();
    EXPECT_EQ(rs.Fields(QStringLiteral("FECHA")).Value().toDateTime(),
              QDateTime(QDate(2008, 1, 7), QTime(9, 15)));

    // FECHA, CUENTA and TIPO_REG of one row joined by '|', with NULL text shown as empty.
    auto stored = [&](int id) {
        return scalar(QStringLiteral("SELECT FECHA || '|' || IFNULL(CUENTA, '') || '|' || "
                                     "IFNULL(TIPO_REG, '') FROM MV_ASIENTOS WHERE ID = %1")
                          .arg(id))
            .toString()
            .toStdString();
    };
    EXPECT_EQ(stored(1), "2007-03-15|1.1.01|15/03/2007");
    EXPECT_EQ(stored(3), "2008-01-02|2.1|");
    EXPECT_EQ(stored(4), "2007-03-01|01/03/2007|");
    EXPECT_EQ(stored(5), "2007-12-31 10:30:00|1.1|");
    EXPECT_EQ(stored(6), "2007-03-05|x'y|05/03/2007");
    EXPECT_EQ(stored(7), "2008-01-07 09:15:00|07/01/08|");
    // Rows 1 (moved to 15/03), 2 (15/03 10:30), 4 (01/03) and 6 (05/03) fall within March 2007.
    // Rows 3, 5 and 7 do not, so the count is 4.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA >= '01/03/2007' "
                                    "AND FECHA <= '31/03/2007'"))
                  .toInt(),
              4);
}

// The database the program runs on, made from db/schema.sql, through the connection: what
// the windows' statements meet.
class DialectOnSchema : public kx::test::BaseDePrueba {
  protected:
    // siembra runs after the base setup, which provides cnn and rutaBase.
    void SetUp() override {
        BaseDePrueba::SetUp();
        siembra(cnn);
    }

    // The seed uses blank-padded texts such as '   1' in IDDEPOSITO and IDCAJAS, which the cases
    // below match as they stand.
    static void siembra(ado::Connection& c) {
        c.ExecuteNativeScript(QStringLiteral(R"(
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Caja'), ('2', 'Banco');
INSERT INTO MA_BIENES (CODIGO, DESCRIPCION, COSTO, VIDA_UTIL) VALUES (1, 'Rodado', 100, 5), (7, 'Mueble', 50, 10);
INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta], CERRADO) VALUES
    (2024, '2024-01-01', '2024-12-31', 1), (2025, '2025-01-01', '2025-12-31', 1), (2026, '2026-01-01', '2026-12-31', 0);
INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, FECHA, CUENTA, SECUENCIA, IMPORTE) VALUES
    ('2026', 3, 1, 'VTAS', '2026-03-01', '1', 1, 10), ('2026', 3, 1, 'VTAS', '2026-03-15 10:30:00', '1', 2, 20),
    ('2026', 4, 2, 'VTAS', '2026-04-02', '2', 1, 30);
INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('   1', 'Central');
INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'Bebidas');
INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   1', 'Caja 1');
INSERT INTO AC_CUENTASDIARIO (CUENTA, FECHA, DEBE) VALUES ('1', '2026-03-01', 10);
INSERT INTO AC_CUENTASDIARIO_CCOSTO (CUENTA, CCOSTO, FECHA, DEBE) VALUES ('1', 'C1', '2026-03-01', 10);
INSERT INTO MA_CUENTASADIC (CODIGO, P_CUPO) VALUES ('1', 1500);
)"));
    }

    // SQL Server's answer to a statement: its rows ('|' between rows, ':' between columns,
    // a date value written "date ..."), the rows it changed, or the native code of its error.
    static std::string answer(ado::Connection& c, const QString& sql) {
        // A statement without a recordset answers its affected count, as in "2 rows". A failure
        // answers the native code of error entry 0.
        long affected = 0;
        try {
            auto rs = c.Execute(sql, &affected);
            if (!rs) return std::to_string(affected) + " rows";
            std::string out;
            for (; !rs->Eof(); rs->MoveNext()) {
                if (!out.empty()) out += '|';
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    if (i) out += ':';
                    // Date values get a "date " prefix, so a date and a text spelling the same
                    // value can be told apart.
                    const QVariant v = rs->Fields(i).Value();
                    out += v.typeId() == QMetaType::QDateTime
                               ? "date " + v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString()
                               : v.toString().toStdString();
                }
            }
            return out;
        } catch (const kx::ErrorVB&) {
            return "error " + std::to_string(c.errors().Item(0).NativeError);
        }
    }
};

// Views named SS_ take inserts, updates and deletes into their tables. A text that is no number,
// compared with a number column, fails. 255 is accepted in MES_OPERATIVO while 256 is refused.
// VIDA_UTIL 7.9 is stored as 7. In the last case the batch fails at the value 300, so the
// description update is gone and "Caja|Banco" remains.
TEST_F(DialectOnSchema, GivesSqlServersAnswersToTheWindowsStatements) {
    const Answer cases[] = {
        // Inserts, updates and deletes through a secured view land in its table, with the
        // table's rows counted; the view's name still qualifies its columns.
        {nullptr, "INSERT INTO SS_MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'Nueve')", "1 rows"},
        {"INSERT INTO SS_MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'Nueve')",
         "SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '9'", "Nueve"},
        {nullptr, "UPDATE SS_MV_ASIENTOS SET DETALLE = 'x' WHERE SS_MV_ASIENTOS.CUENTA = '1'", "2 rows"},
        {"UPDATE SS_V_TA_CAJAS SET DESCRIPCION = 'Central' WHERE IDCAJAS = '   1'",
         "SELECT DESCRIPCION FROM V_TA_Cajas", "Central"},
        {nullptr, "DELETE SS_AC_CUENTAS_DIARIO_CCOSTO WHERE CCOSTO = 'C1'", "1 rows"},
        {nullptr, "DELETE FROM dbo.SS_AC_CUENTASDIARIO WHERE CUENTA = '7'", "0 rows"},
        {nullptr, "INSERT INTO SS_V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01 ', 'otra')", "error 2627"},
        {"BEGIN TRANSACTION\rINSERT INTO SS_V_TA_DEPOSITO (IDDEPOSITO) VALUES ('   2')\r"
         "UPDATE SS_V_TA_DEPOSITO SET DESCRIPCION = 'Otro' WHERE IDDEPOSITO = '   2'\rCOMMIT TRANSACTION",
         "SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO ORDER BY IDDEPOSITO", "   1:Central|   2:Otro"},
        // Aggregates of date columns, GETDATE() and CONVERTs to dates come back as dates.
        {nullptr, "SELECT MAX([fecha hasta]) AS [FECHA] FROM MV_EJERCICIOS WHERE (CERRADO = 1)",
         "date 2025-12-31 00:00:00"},
        {nullptr, "SELECT COUNT(*), MIN(FECHA) primera, MAX(m.FECHA), CONVERT(VARCHAR(10), MAX(FECHA), 103) FROM MV_ASIENTOS m",
         "3:date 2026-03-01 00:00:00:date 2026-04-02 00:00:00:02/04/2026"},
        {nullptr, "SELECT TOP 1 CONVERT(DATETIME, '31/12/2026', 103), MAX(FECHA) FROM MV_ASIENTOS WHERE PERIODO = '1999'",
         "date 2026-12-31 00:00:00:"},
        {nullptr, "SELECT PERIODO FROM MV_EJERCICIOS WHERE [FECHA HASTA] = (SELECT MAX([FECHA HASTA]) FROM MV_EJERCICIOS WHERE CERRADO = 1)",
         "2025"},
        // A text that is no number, compared with a number column, fails the statement.
        {nullptr, "SELECT * FROM MA_BIENES WHERE CODIGO='A1'", "error 245"},
        {nullptr, "SELECT COUNT(*) FROM MA_BIENES WHERE 'A1' <> CODIGO", "error 245"},
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE MES_OPERATIVO BETWEEN '3' AND 'x'", "error 245"},
        {nullptr, "SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = '1.5'", "error 245"},
        {nullptr, "SELECT COUNT(*) FROM MA_BIENES WHERE COSTO > 'mucho'", "error 235"},
        {nullptr, "SELECT COUNT(*) FROM MA_CUENTASADIC WHERE P_CUPO = 'x'", "error 8114"},
        {nullptr, "DELETE FROM MA_BIENES WHERE CODIGO = 'A1'", "error 245"},
        {nullptr, "SELECT DESCRIPCION FROM MA_BIENES WHERE CODIGO = ' 7 '", "Mueble"},
        {nullptr, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE MES_OPERATIVO = '3' AND CUENTA <> 'A1'", "2"},
        // A value beyond its number column's range is refused, whatever writes it.
        {nullptr, "UPDATE MA_BIENES SET VIDA_UTIL = 5000000000 WHERE CODIGO = 1", "error 8115"},
        {nullptr, "UPDATE MV_ASIENTOS SET MES_OPERATIVO = 256", "error 220"},
        {nullptr, "UPDATE MV_ASIENTOS SET MES_OPERATIVO = 255 WHERE CUENTA = '1'", "2 rows"},
        {nullptr, "UPDATE MV_ASIENTOS SET SECUENCIA = SECUENCIA + 32766", "error 220"},
        {nullptr, "UPDATE MA_BIENES SET VIDA_UTIL = 'diez'", "error 245"},
        {nullptr, "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID) VALUES ('V', 1, 40000, 1)",
         "error 220"},
        {nullptr, "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID) VALUES ('V', -1, 2026, 1)",
         "error 220"},
        {nullptr, "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID) VALUES ('V', 12, -32768, 2147483647)",
         "1 rows"},
        {nullptr, "UPDATE MA_CUENTASADIC SET P_CUPO = 1e18", "error 8115"},
        {"UPDATE MA_BIENES SET VIDA_UTIL = 7.9, PERIODO_TIEMPO = '12' WHERE CODIGO = 1",
         "SELECT VIDA_UTIL, PERIODO_TIEMPO FROM MA_BIENES WHERE CODIGO = 1", "7:12"},
        {"BEGIN TRANSACTION\rUPDATE MA_CUENTAS SET DESCRIPCION = 'otra'\rUPDATE MV_ASIENTOS SET MES_OPERATIVO = 300\r"
         "COMMIT TRANSACTION",
         "SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "Caja|Banco"},
    };
    // The fixture's connection is closed before rutaBase is copied for each case.
    cnn.Close();  // each case on a copy of the seeded file
    for (const Answer& c : cases) {
        SCOPED_TRACE(c.query);
        // A directory per case, removed at the end of each pass, so no case sees another's writes.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("caso.db"));
        ASSERT_TRUE(QFile::copy(rutaBase, path));
        ado::Connection fresh;
        fresh.Open(kx::test::textoConexion(path));
        // The setup's answer is not checked here, unlike in GivesSqlServersAnswers.
        if (c.setup) answer(fresh, QString::fromUtf8(c.setup));
        EXPECT_EQ(answer(fresh, QString::fromUtf8(c.query)), c.expected);
    }
}

TEST_F(DialectOnSchema, GetDateIsADate) {
    auto rs = cnn.Execute(QStringLiteral("select getDate() as fecha"));
    ASSERT_TRUE(rs && !rs->Eof());
    // The column is typed as a timestamp rather than text, and its date is today's.
    EXPECT_EQ(rs->Fields(QStringLiteral("fecha")).Type(), ado::adDBTimeStamp);
    EXPECT_EQ(rs->Fields(QStringLiteral("fecha")).Value().toDateTime().date(), QDate::currentDate());
}

// A recordset's statement and its edits meet the same refusals as a statement.
TEST_F(DialectOnSchema, RecordsetsRefuseAsStatementsDo) {
    // Opening fails with the same code 245 as the plain statement does.
    ado::Recordset filtro;
    EXPECT_THROW(filtro.Open(QStringLiteral("SELECT * FROM MA_BIENES WHERE CODIGO='A1'"), &cnn, ado::adOpenDynamic,
                             ado::adLockOptimistic),
                 kx::ErrorVB);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 245);

    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM SS_MV_ASIENTOS WHERE CUENTA = '2'"), &cnn, ado::adOpenDynamic,
            ado::adLockOptimistic);
    // The text "256" is refused on Update with code 220, as in the statement cases.
    rs.Fields(QStringLiteral("MES_OPERATIVO")).setValue(QStringLiteral("256"));
    EXPECT_THROW(rs.Update(), kx::ErrorVB);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 220);
    // CancelUpdate drops the pending value, so the next edit starts from the stored row.
    rs.CancelUpdate();
    rs.Fields(QStringLiteral("SECUENCIA")).setValue(40000);
    EXPECT_THROW(rs.Update(), kx::ErrorVB);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 220);
    rs.CancelUpdate();
    rs.AddNew();
    rs.Fields(QStringLiteral("CUENTA")).setValue(QStringLiteral("3"));
    // A double beyond the column's range is refused with 8115.
    rs.Fields(QStringLiteral("NUMERO ASIENTO")).setValue(5000000000.0);
    EXPECT_THROW(rs.Update(), kx::ErrorVB);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 8115);
    rs.CancelUpdate();
    // Row CUENTA '2' still holds MES_OPERATIVO 4 and SECUENCIA 1, so none of the refused edits was
    // stored.
    EXPECT_EQ(answer(cnn, QStringLiteral("SELECT MES_OPERATIVO, SECUENCIA FROM MV_ASIENTOS WHERE CUENTA <> '1'")),
              "4:1");
}

// A NUL in a value never cuts a statement short: the quoting helper leaves it out.
TEST_F(DialectOnSchema, ALiteralHoldingANulRunsWhole) {
    // The value holds a NUL and an apostrophe.
    const QString valor = QStringLiteral("Ca") + QChar(u'\0') + QStringLiteral("ja's");
    // kx::sql::texto quotes the value. The stored text reads back as "Caja's": the NUL is left out
    // and the apostrophe kept.
    EXPECT_EQ(answer(cnn, QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = %1 WHERE CODIGO = '2'")
                              .arg(kx::sql::texto(valor))),
              "1 rows");
    // The same quoted value finds the row it wrote.
    EXPECT_EQ(answer(cnn, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION = %1")
                              .arg(kx::sql::texto(valor))),
              "1");
    EXPECT_EQ(answer(cnn, QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '2'")), "Caja's");
}

}  // namespace

namespace {

// The finder of SQL words outside literals: an apostrophe in a [name] or a comment opens
// no literal, comments are never searched, names are.
TEST(SqlTexto, WordsOutsideLiteralsPassOverCommentsAndApostrophesInNames) {
    struct Caso {
        const char* sql;
        const char* palabra;
        qsizetype posicion;
    };
    // Positions count from 0. In the first case "SELECT [it's] FROM T " is 21 characters, so WHERE
    // is found at 21.
    const Caso casos[] = {
        {"SELECT [it's] FROM T WHERE A = 'x'", "WHERE", 21},
        {"SELECT A -- it's\nFROM T WHERE B = 'WHERE'", "WHERE", 24},
        {"SELECT A /* WHERE it's */ FROM T", "WHERE", -1},
        {"SELECT 'WHERE' FROM T", "WHERE", -1},
        {"SELECT [WHERE] FROM T", "WHERE", 8},
        // letter case ignored, also where a character folds to an ASCII letter
        {"select a from t wHeRe b = 1", "WHERE", 16},
        {"SELECT a FROM t WHERE b = 1", "where", 16},
        {"ſelect 1", "SELECT", 0},
    };
    // buscaFueraDeLiterales answers -1 when the word appears only inside literals or comments. A
    // match inside a [name] counts. 'ſ' folds to 's' when letter case is ignored.
    for (const Caso& c : casos)
        EXPECT_EQ(kx::sql::buscaFueraDeLiterales(QString::fromUtf8(c.sql), QString::fromUtf8(c.palabra)),
                  c.posicion)
            << c.sql;
    // Only the first '[' is outside a literal and gets replaced. The one inside 'a[b' stays, and
    // the apostrophe in the [name] opens no literal.
    EXPECT_EQ(kx::sql::reemplazaFueraDeLiterales("SELECT [it's] -- x\n, 'a[b' FROM T", "[", "\"", false),
              "SELECT \"it's] -- x\n, 'a[b' FROM T");
}

}  // namespace
