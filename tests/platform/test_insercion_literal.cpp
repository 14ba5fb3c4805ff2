// Literal-only INSERTs run row by row through prepared statements: each must store what
// the rewritten text stores, byte for byte and type for type, and fail as it fails.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "Ado.h"
#include "BaseDePrueba.h"
#include "SqlDialect.h"

namespace {

// The schema runs on both files. Its LATIN_CI collation, MONEY and DATETIME columns, and the NOT
// NULL C with an empty default are what each row below exercises on both sides.
const char* const kEsquema = R"(
CREATE TABLE M (ID INTEGER PRIMARY KEY, F DATETIME, I MONEY, T VARCHAR(5) COLLATE LATIN_CI,
    L TEXT COLLATE LATIN_CI, N INTEGER, R FLOAT, C CHAR(4) COLLATE LATIN_CI NOT NULL DEFAULT '');
)";

// The same schema twice: one file through the connection, one through the rewritten text.
class InsercionLiteral : public ::testing::Test {
  protected:
    // The empty a.db file exists before the connection opens it. b.db is opened straight through
    // SQLite so the rewritten text can run on it outside the connection.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString rutaA = dir.filePath(QStringLiteral("a.db"));
        QFile f(rutaA);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        cnn.Open(kx::test::textoConexion(rutaA));
        cnn.ExecuteNativeScript(QString::fromLatin1(kEsquema));
        ASSERT_EQ(sqlite3_open_v2(dir.filePath(QStringLiteral("b.db")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        kx::dialect::registerOn(db);
        ASSERT_EQ(sqlite3_exec(db, kEsquema, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Only the raw handle is closed here. dir is declared before cnn, so it is destroyed after the
    // connection lets go of a.db.
    void TearDown() override { sqlite3_close(db); }

    // Every value with its storage type, rows in order.
    std::string contenido(sqlite3* base) {
        // Each row becomes seven type-and-quoted tokens joined by spaces and ended by a newline.
        // For example, text 'abc  ' gives "text'abc  '" and a NULL gives "nullNULL". Trailing
        // spaces and storage types therefore take part in the comparison. ID is left out, so row
        // keys need not match between files.
        std::string out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(base,
                           "SELECT typeof(F)||quote(F), typeof(I)||quote(I), typeof(T)||quote(T), "
                           "typeof(L)||quote(L), typeof(N)||quote(N), typeof(R)||quote(R), "
                           "typeof(C)||quote(C) FROM M ORDER BY ID",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 7; ++c) {
                // quote() never returns SQL NULL; a NULL value comes back as the text NULL, so
                // every column has text to append.
                out += reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                out += c < 6 ? " " : "\n";
            }
        }
        sqlite3_finalize(st);
        return out;
    }
    // The connection's own file, read by a second handle.
    sqlite3* conexionA() {
        sqlite3* a = nullptr;
        // The connection's file is opened read-only, so only what the connection has already
        // written is seen. The caller closes the handle.
        sqlite3_open_v2(dir.filePath(QStringLiteral("a.db")).toUtf8().constData(), &a,
                        SQLITE_OPEN_READONLY, nullptr);
        return a;
    }
    std::string contenidoA() {
        sqlite3* a = conexionA();
        std::string out = contenido(a);
        sqlite3_close(a);
        return out;
    }

    QTemporaryDir dir;
    ado::Connection cnn;
    sqlite3* db = nullptr;
};

TEST_F(InsercionLiteral, StoresWhatTheRewrittenTextStores) {
    const char* const filas[] = {
        // dates in the forms SQL Server reads, and what is no date
        "(1, '20260301', 12.5, 'abc', 'x', 7, 1.5, 'ab')",
        "(2, '2026-03-01 10:30', 12.34567, 'abc  ', N'ñandú', -7, -2.5, 'a''b')",
        "(3, '01/03/2026', -3.25, 'abc   ', '', 0, 0.1, '')",
        "(4, '1/3/26', 1234567890123456, 12345, 'd''a', -0, 3, 'x')",
        "(5, 'no es fecha', '7.5', 1.50, NULL, 999999999999999999, 1, 'y')",
        "(6, N'2026-03-01', '', N'ñañá', 'l', '42', '2.5', 'z')",
        "(7, 20260301, 5, '', 'l', 1.0, 10, 'w')",
        "(8, NULL, NULL, NULL, NULL, NULL, NULL, '')",
        "(9, '2026-02-30', -0.00005, 'ab''c', 'Ω', 12, 0.30000000000000004, 'q')",
        // doubled quotes: one stored text is the other's quoted form
        "(11, 'x''''y', 1, 'x''''y', 'x''''y', 1, 1, 'x''y')",
        "(12, 'x''y', 1, 'x''y', 'x''y', 1, 1, 'x')",
    };
    for (const char* fila : filas) {
        SCOPED_TRACE(fila);
        const QString sql = QStringLiteral("INSERT INTO M (ID, F, I, T, L, N, R, C) VALUES ") +
                            QString::fromUtf8(fila);
        ASSERT_TRUE(kx::dialect::literalInsert(sql, kx::dialect::columnsOfDatabase(db)));
        cnn.Execute(sql);
        const QByteArray b = kx::dialect::toSqlite(sql, kx::dialect::columnsOfDatabase(db)).toUtf8();
        ASSERT_EQ(sqlite3_exec(db, b.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << b.constData();
    }
    const std::string uno = contenidoA();
    EXPECT_EQ(uno, contenido(db));
    // What the stored forms are, so that the comparison compares something.
    EXPECT_NE(uno.find("text'2026-03-01 10:30:00'"), std::string::npos) << uno;
    EXPECT_NE(uno.find("real12.3457"), std::string::npos) << uno;
    EXPECT_NE(uno.find("text'abc  '"), std::string::npos) << uno;
    EXPECT_NE(uno.find("text'1.5'"), std::string::npos) << uno;

    // The same rows again in one statement, keys moved on: rows of one form share a statement.
    QStringList otras;
    // Replacing the opening "(" with "(10" turns "(1, " into "(101, " and "(11, " into "(1011, ".
    // The new keys are therefore distinct from the first pass's 1 to 12.
    for (const char* fila : filas) otras << QString::fromUtf8(fila).replace(0, 1, QStringLiteral("(10"));
    // The bracketed names and the lowercase l must still resolve to M and L.
    const QString varias = QStringLiteral("INSERT INTO [M] ([ID], F, I, T, l, N, R, C) VALUES ") + otras.join(u',');
    const auto plan = kx::dialect::literalInsert(varias, kx::dialect::columnsOfDatabase(db));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->rows.size(), std::size(filas));
    // Eleven rows but fewer statements: rows of one form share one prepared statement.
    EXPECT_LT(plan->statements.size(), std::size(filas));
    long afectadas = 0;
    cnn.Execute(varias, &afectadas);
    // The affected count is summed over every statement of the plan, giving 11 here.
    EXPECT_EQ(afectadas, static_cast<long>(std::size(filas)));
    const QByteArray b = kx::dialect::toSqlite(varias, kx::dialect::columnsOfDatabase(db)).toUtf8();
    ASSERT_EQ(sqlite3_exec(db, b.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(contenidoA(), contenido(db));
}

TEST_F(InsercionLiteral, AFailingRowLeavesNoRowOfTheStatementAndReportsAsTheTextWould) {
    struct Caso {
        const char* sql;
        long nativo;
    } casos[] = {
        {"INSERT INTO M (ID, T) VALUES (1, 'abc'), (2, 'abcdef'), (3, 'x')", ado::NATIVE_TRUNCATION},
        {"INSERT INTO M (ID, I) VALUES (1, 5), (2, 'cinco')", 235},
        {"INSERT INTO M (ID, C) VALUES (1, 'a'), (2, NULL)", 515},
        {"INSERT INTO M (ID, C) VALUES (1, 'a'), (1, 'b')", ado::NATIVE_DUPLICATE_KEY},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        ASSERT_TRUE(kx::dialect::literalInsert(QString::fromLatin1(c.sql), kx::dialect::columnsOfDatabase(db)));
        // The list is cleared so that Item(0) belongs to this statement's failure.
        cnn.errors().Clear();
        EXPECT_THROW(cnn.Execute(QString::fromLatin1(c.sql)), kx::ErrorVB);
        ASSERT_GE(cnn.errors().Count(), 1);
        EXPECT_EQ(cnn.errors().Item(0).NativeError, c.nativo);
        // The table is still empty after each case, so a valid first row (such as ID 1 'abc') was
        // not kept. This also lets every case reuse ID 1.
        EXPECT_EQ(contenidoA(), "");
        // The rewritten text must fail on b.db as well, so both routes refuse the same input.
        EXPECT_NE(sqlite3_exec(db, kx::dialect::toSqlite(QString::fromLatin1(c.sql), kx::dialect::columnsOfDatabase(db))
                                       .toUtf8()
                                       .constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Inside the caller's transaction only the statement fails; what came before stays.
    cnn.BeginTrans();
    // Row 20 succeeds inside the transaction. The next statement then fails on a duplicate 20
    // after adding 21.
    cnn.Execute("INSERT INTO M (ID, C) VALUES (20, 'a')");
    EXPECT_THROW(cnn.Execute("INSERT INTO M (ID, C) VALUES (21, 'b'), (20, 'c')"), kx::ErrorVB);
    // The failing statement leaves the caller's transaction open, and row 20 survives the commit.
    // Row 21 does not: the content below is one row with only C set, to 'a'.
    EXPECT_TRUE(cnn.inTransaction());
    cnn.CommitTrans();
    EXPECT_EQ(contenidoA(), "nullNULL nullNULL nullNULL nullNULL nullNULL nullNULL text'a'\n");
}

TEST(InsercionLiteralForma, OnlyLiteralInsertsWithNamedColumnsTakeTheShortWay) {
    // An empty column set is passed. Each verdict below concerns a table T that no schema
    // describes.
    const kx::dialect::ColumnsOf ninguna;
    const struct {
        const char* sql;
        bool literal;
    } casos[] = {
        {"INSERT INTO T (A, [B C]) VALUES ('x', -1.5), (N'y', NULL)", true},
        {"insert into T(A) values(1)", true},
        {"INSERT INTO T VALUES (1)", false},                        // no column names
        {"INSERT INTO dbo.T (A) VALUES (1)", false},                // a qualified name
        {"INSERT INTO T (A) VALUES (1e5)", false},                  // an exponent
        {"INSERT INTO T (A) VALUES (1234567890123456789)", false},  // read as a real
        {"INSERT INTO T (A) VALUES (DEFAULT)", false},
        {"INSERT INTO T (A) VALUES (GETDATE())", false},
        {"INSERT INTO T (A, B) VALUES (1)", false},                 // fails as the text does
        {"INSERT INTO T (A) VALUES (1) -- nota", false},
        {"INSERT INTO T (A) VALUES (--1\n2)", false},
        {"INSERT INTO T (A) SELECT 1", false},
        {"INSERT INTO T (A) VALUES ('sin cerrar)", false},
        {"UPDATE T SET A = 1", false},
    };
    // Only whether a plan exists is compared, not what it holds.
    for (const auto& c : casos)
        EXPECT_EQ(kx::dialect::literalInsert(QString::fromLatin1(c.sql), ninguna).has_value(), c.literal)
            << c.sql;
}

// Prepared statements are kept by text: a second reader of a text being read gets its own,
// and one kept across a schema change describes the new columns.
TEST_F(InsercionLiteral, KeptStatementsServeOneReaderAtATimeAndFollowTheSchema) {
    cnn.Execute("INSERT INTO M (ID, C) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    const QString consulta = QStringLiteral("SELECT ID, C FROM M ORDER BY ID");
    ado::Recordset abierto;
    // A streamed forward-only reader keeps the statement for this text in use while it is
    // positioned on row 1.
    abierto.Open(consulta, &cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adReadStreamed);
    ASSERT_FALSE(abierto.Eof());
    EXPECT_EQ(abierto.Fields(0).Value().toLongLong(), 1);
    // This runs twice. Each time, a second reader of the same text must start from the first row
    // and see all three rows, not the open reader's position.
    for (int vez = 0; vez < 2; ++vez) {
        ado::Recordset otro;
        otro.Open(consulta, &cnn);
        EXPECT_EQ(otro.RecordCount(), 3);
        EXPECT_EQ(otro.Fields(1).Value().toString(), "a");
    }
    abierto.MoveNext();
    // The open reader's position was not disturbed by the other readers: it moves on to row 2.
    EXPECT_EQ(abierto.Fields(0).Value().toLongLong(), 2);
    abierto.Close();

    const QString todo = QStringLiteral("SELECT * FROM M ORDER BY ID");
    ado::Recordset antes;
    antes.Open(todo, &cnn);
    // ID through C makes eight columns.
    EXPECT_EQ(antes.FieldCount(), 8);
    antes.Close();
    cnn.Execute("ALTER TABLE M ADD EXTRA VARCHAR(3)");
    ado::Recordset despues;
    despues.Open(todo, &cnn);
    // After the ALTER, the same text must describe nine columns, with EXTRA at index 8 as a
    // VARCHAR.
    EXPECT_EQ(despues.FieldCount(), 9);
    EXPECT_EQ(despues.Fields(8).Type(), ado::adVarChar);
}

}  // namespace
