// The ADO-style connection and recordset on a real SQLite file.

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <optional>
#include <utility>
#include <vector>

#include "Ado.h"
#include "BaseDePrueba.h"
#include "DiscoConFallas.h"

using namespace ado;

namespace {

// Each test gets a fresh SQLite file in its own temporary directory, holding table T with rows A
// (ID 1) and B (ID 2). The tests that follow depend on those two rows and IDs.
class Ado : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("t.db");
        // The empty file has to exist first, because Connection::Open refuses a path with no file
        // and does not create one (see MissingFileIsAConnectionErrorAndIsNotCreated).
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        cnn.Open(kx::test::textoConexion(path));
        // CODIGO is unique under LATIN_CI, which is why 'a ' later clashes with 'A'. AUTOINCREMENT
        // makes the next added row get ID 3, and ACTIVO's default of 1 is what AddNew reads back.
        cnn.ExecuteNativeScript(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO VARCHAR(10) COLLATE LATIN_CI NOT NULL UNIQUE,"
            " NOMBRE VARCHAR(30) COLLATE LATIN_CI, IMPORTE MONEY, FECHA DATETIME, ACTIVO BIT DEFAULT 1);"
            "INSERT INTO T (CODIGO, NOMBRE, IMPORTE, FECHA) VALUES ('A', 'Uno', 10.5, '2026-03-01'),"
            " ('B', NULL, 0, '2026-03-02 10:30:00');");
    }
    long count() {
        Recordset rs;
        rs.Open("SELECT COUNT(*) AS N FROM T", &cnn);
        // The column is named N but is read as "n", so this helper also depends on field lookup
        // ignoring case.
        return rs["n"].toLongLong();
    }
    QTemporaryDir dir;
    QString path;
    Connection cnn;
};

TEST_F(Ado, RecordsetReadsFieldsByNameIgnoringCaseWithTypes) {
    Recordset rs;
    // Column types map as follows: MONEY reads as adCurrency, VARCHAR(30) as adVarChar of size 30,
    // and DATETIME as adDBTimeStamp. A stored date with no time reads as midnight.
    rs.Open("SELECT * FROM T ORDER BY CODIGO", &cnn, adOpenStatic, adLockReadOnly);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.Fields("codigo").Value().toString(), "A");
    EXPECT_EQ(rs.Fields("IMPORTE").Type(), adCurrency);
    EXPECT_EQ(rs.Fields("NOMBRE").Type(), adVarChar);
    EXPECT_EQ(rs.Fields("NOMBRE").DefinedSize(), 30);
    EXPECT_EQ(rs.Fields("FECHA").Type(), adDBTimeStamp);
    EXPECT_EQ(rs.Fields("FECHA").Value().toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(rs["importe"].toDouble(), 10.5);
    rs.MoveNext();
    EXPECT_TRUE(rs["NOMBRE"].isNull());
    EXPECT_EQ(rs["FECHA"].toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row, reading a value throws. An unknown field name throws adErrItemNotFound
    // even before any value is read.
    EXPECT_THROW(rs.Fields("CODIGO").Value(), kx::ErrorVB);
    try {
        rs.Fields("NO_EXISTE");
        FAIL();
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), adErrItemNotFound);
    }
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
}

TEST_F(Ado, ABareTableNameOpensTheWholeTableEditableToo) {
    // A bare name opens the whole table: surrounding blanks, square brackets and a dbo. prefix are
    // all accepted.
    for (const char* source : {"T", " [T] ", "dbo.T"}) {
        SCOPED_TRACE(source);
        Recordset rs;
        rs.Open(source, &cnn, adOpenStatic, adLockReadOnly);
        EXPECT_EQ(rs.RecordCount(), 2);
        EXPECT_EQ(rs["CODIGO"].toString(), "A");
    }
    Recordset rs;
    // Opened editable on the bare name, the recordset sits on row A. Setting a field and calling
    // Update writes that row, while AddNew followed by Update inserts a row and reads back its new
    // ID.
    rs.Open("T", &cnn, adOpenDynamic, adLockOptimistic);
    rs.Fields("NOMBRE").setValue("Primero");
    rs.Update();
    rs.AddNew();
    rs.Fields("CODIGO").setValue("C");
    rs.Update();
    EXPECT_EQ(rs["ID"].toLongLong(), 3);
    Recordset check;
    check.Open("SELECT NOMBRE FROM T WHERE CODIGO = 'A'", &cnn);
    EXPECT_EQ(check["NOMBRE"].toString(), "Primero");
    EXPECT_EQ(count(), 3);
    // bareTableName gives an empty text for anything beyond a table name, whether a full SELECT or
    // a name followed by a clause.
    EXPECT_TRUE(bareTableName("SELECT * FROM T").isEmpty());
    EXPECT_TRUE(bareTableName("T WHERE 1 = 1").isEmpty());
}

// A streamed read holds one row at a time: the rows are those of a whole read, it moves
// only forward, and a row written after it started shows up when it is reached.
TEST_F(Ado, StreamedReadStepsThroughTheRowsForwardOnly) {
    // C has no FECHA and takes ACTIVO's default, so its line reads "C:3::1": a null date prints as
    // an empty text.
    cnn.Execute("INSERT INTO T (CODIGO, IMPORTE) VALUES ('C', 3)");
    Recordset rs;
    rs.Open("SELECT CODIGO, IMPORTE, FECHA, ACTIVO FROM T ORDER BY CODIGO", &cnn, adOpenForwardOnly,
            adLockReadOnly, adReadStreamed);
    // A streamed read reports -1 because the number of rows is unknown until the end is reached.
    EXPECT_EQ(rs.RecordCount(), -1);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.Fields("IMPORTE").Type(), adCurrency);
    rs.MoveFirst();  // still on the first row: allowed
    QStringList read;
    for (; !rs.Eof(); rs.MoveNext())
        read << rs["CODIGO"].toString() + ":" + QString::number(rs["IMPORTE"].toDouble()) + ":" +
                    rs["FECHA"].toDate().toString("yyyyMMdd") + ":" + (rs["ACTIVO"].toBool() ? "1" : "0");
    EXPECT_EQ(read, QStringList({"A:10.5:20260301:1", "B:0:20260302:1", "C:3::1"}));
    // Moving past Eof throws. After the first row has been left, MoveFirst throws
    // E_CANNOT_FETCH_BACKWARD.
    EXPECT_THROW(rs.MoveNext(), kx::ErrorVB);
    try {
        rs.MoveFirst();
        FAIL();
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), E_CANNOT_FETCH_BACKWARD);
    }
    rs.Close();

    Recordset empty;
    empty.Open("SELECT * FROM T WHERE 1 = 0", &cnn, adOpenForwardOnly, adLockReadOnly, adReadStreamed);
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    Recordset failing;
    // Converting CODIGO 'A' to INT fails on the first row, and that failure is raised by Open
    // itself.
    EXPECT_THROW(failing.Open("SELECT CONVERT(INT, CODIGO) FROM T ORDER BY CODIGO", &cnn,
                              adOpenForwardOnly, adLockReadOnly, adReadStreamed),
                 kx::ErrorVB);
}

// A streamed read reuses each cell's storage from row to row: every row must still read as
// its own (texts growing, shrinking, leaving and returning to plain ASCII, nulls, repeated
// dates), and a value the caller kept must not change when the read moves on.
TEST_F(Ado, StreamedReadGivesEachRowItsOwnValuesAndKeptCopiesStay) {
    // The rows are ordered so that each cell's text grows (Uno to Uno largo), turns non-ASCII
    // (Año), shrinks (U), goes null, grows again and returns to accented text. Dates also repeat
    // between neighbouring rows.
    cnn.ExecuteNativeScript(
        "INSERT INTO T (CODIGO, NOMBRE, IMPORTE, FECHA) VALUES ('C', 'Uno largo', 1, '2026-03-01'),"
        " ('D', 'Año', 2.25, '2026-03-01'), ('E', 'U', 3, NULL), ('F', NULL, NULL, '2026-03-01 00:00:01'),"
        " ('G', 'Un texto bastante largo', 4, '2026-03-02 10:30:00'), ('H', 'Ñandú y más', 5, '2026-03-02 10:30:00');");
    Recordset rs;
    rs.Open("SELECT NOMBRE, IMPORTE, FECHA FROM T ORDER BY CODIGO", &cnn, adOpenForwardOnly,
            adLockReadOnly, adReadStreamed);
    // These values are taken on the first row, before the loop, and are checked after it to show
    // that moving on did not overwrite them.
    const QVariant primeraFecha = rs.Fields(2).Value();
    const QVariant primerNombre = rs.Fields(0).Value();
    const QString primerTexto = rs.Fields(0).Value().toString();
    QStringList read;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant& v = rs.Fields(c).Value();
            // typeName shows the stored QVariant type: text reads as QString, MONEY as double and
            // DATETIME as QDateTime. Null cells print as "null".
            row << (v.isNull() ? QStringLiteral("null")
                               : QString::fromLatin1(v.typeName()) + "=" +
                                     (v.typeId() == QMetaType::QDateTime
                                          ? v.toDateTime().toString("yyyyMMdd HHmmss")
                                          : v.toString()));
        }
        read << row.join(" ");
    }
    EXPECT_EQ(read, QStringList({
                        "QString=Uno double=10.5 QDateTime=20260301 000000",
                        "null double=0 QDateTime=20260302 103000",
                        "QString=Uno largo double=1 QDateTime=20260301 000000",
                        "QString=Año double=2.25 QDateTime=20260301 000000",
                        "QString=U double=3 null",
                        "null null QDateTime=20260301 000001",
                        "QString=Un texto bastante largo double=4 QDateTime=20260302 103000",
                        "QString=Ñandú y más double=5 QDateTime=20260302 103000",
                    }));
    EXPECT_EQ(primerNombre, QVariant(QStringLiteral("Uno")));
    EXPECT_EQ(primerTexto, "Uno");
    EXPECT_EQ(primeraFecha, QVariant(QDateTime(QDate(2026, 3, 1), QTime(0, 0))));
    // The helper returns the ErrorVB number, or 0 when nothing throws.
    const auto error = [](auto read) {
        try {
            read();
        } catch (const kx::ErrorVB& e) {
            return e.Number();
        }
        return 0L;
    };
    // At Eof a value read fails for lack of a row. Ordinals 3 and -1 fall outside the three
    // columns 0 to 2. Once the recordset is closed, even looking up a field fails.
    EXPECT_EQ(error([&] { (void)rs.Fields(0).Value(); }), adErrNoCurrentRecord);
    EXPECT_EQ(error([&] { (void)rs.Fields(3); }), adErrItemNotFound);
    EXPECT_EQ(error([&] { (void)rs.Fields(-1); }), adErrItemNotFound);
    rs.Close();
    EXPECT_EQ(error([&] { (void)rs.Fields(0); }), adErrObjectClosed);
}

TEST_F(Ado, EmptyResultIsBothBofAndEof) {
    Recordset rs;
    rs.Open("SELECT * FROM T WHERE CODIGO = 'Z'", &cnn);
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
}

TEST_F(Ado, AddNewStoresTheRowAndReadsBackIdentityAndDefaults) {
    Recordset rs;
    // T-SQL's TOP is accepted here, in lower case. AddNew switches to adEditAdd and Update returns
    // to adEditNone. The apostrophe in D'Angelo must pass through the write unharmed.
    rs.Open("Select top 1 * from T", &cnn, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    rs.Fields("CODIGO").setValue("C");
    rs.Fields("NOMBRE").setValue("D'Angelo");
    rs.Update();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs["ID"].toLongLong(), 3);
    EXPECT_EQ(rs["ACTIVO"].toBool(), true);
    EXPECT_EQ(count(), 3);
}

// A field tells what a new row left without it stores, read as the column reads; a column
// without a default tells none. A view's column tells its table's.
TEST_F(Ado, AFieldTellsTheDefaultANewRowStores) {
    // The defaults cover a number, a quoted date, a bit, a parenthesised text, a negative amount
    // and CURRENT_TIMESTAMP; SIN has no default.
    cnn.ExecuteNativeScript(
        "CREATE TABLE D (N INT NOT NULL DEFAULT 0, F DATETIME NOT NULL DEFAULT '2024-01-01',"
        " B BIT NOT NULL DEFAULT 1, S VARCHAR(5) NOT NULL DEFAULT ('AB'), M MONEY DEFAULT -1.5,"
        " H DATETIME DEFAULT CURRENT_TIMESTAMP, SIN INT);"
        "CREATE VIEW V_D AS SELECT * FROM D;");
    for (const char* fuente : {"SELECT * FROM D", "SELECT * FROM V_D"}) {
        SCOPED_TRACE(fuente);
        Recordset rs;
        rs.Open(fuente, &cnn, adOpenStatic, adLockReadOnly);
        // The table is empty, so each default comes from the column's definition and not from any
        // row.
        ASSERT_TRUE(rs.Eof());
        // DefaultValue gives an optional: it is empty when the column has no default, and
        // otherwise holds the value typed as the column reads.
        const auto omision = [&](const char* c) { return rs.Fields(c).DefaultValue(); };
        ASSERT_TRUE(omision("N"));
        EXPECT_EQ(omision("N")->toLongLong(), 0);
        EXPECT_EQ(omision("F")->toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        EXPECT_EQ(omision("B")->typeId(), QMetaType::Bool);
        EXPECT_TRUE(omision("B")->toBool());
        EXPECT_EQ(omision("S")->toString(), "AB");
        EXPECT_DOUBLE_EQ(omision("M")->toDouble(), -1.5);
        // CURRENT_TIMESTAMP yields the time of the read, so only its validity is checked.
        ASSERT_TRUE(omision("H"));
        EXPECT_TRUE(omision("H")->toDateTime().isValid());
        EXPECT_FALSE(omision("SIN"));
    }
}

TEST_F(Ado, EditingTheCurrentRowUpdatesOnlyThatRow) {
    Recordset rs;
    rs.Open("SELECT * FROM T WHERE CODIGO = 'B'", &cnn, adOpenDynamic, adLockOptimistic);
    // Setting a value on the current row starts the edit by itself, with no call to Edit. Update
    // then writes only B, so A keeps Uno.
    rs.Fields("NOMBRE").setValue("Dos");
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    rs.Update();
    Recordset check;
    check.Open("SELECT NOMBRE FROM T ORDER BY CODIGO", &cnn);
    EXPECT_EQ(check["NOMBRE"].toString(), "Uno");
    check.MoveNext();
    EXPECT_EQ(check["NOMBRE"].toString(), "Dos");
}

// SQLite would keep any text in a date or money column: the recordset refuses it at the
// assignment with the conversion error, as the original data layer does.
TEST_F(Ado, TextThatItsColumnCannotTakeRaises3421) {
    Recordset rs;
    rs.Open("SELECT * FROM T WHERE CODIGO = 'A'", &cnn, adOpenDynamic, adLockOptimistic);
    struct Caso { const char* columna; const char* texto; bool acepta; };
    // FECHA refuses an impossible day, a word and the empty text, and accepts dd/MM/yyyy and ISO
    // dates. IMPORTE refuses stray characters and a second point, but accepts a blank. NOMBRE
    // takes any text.
    const Caso casos[] = {{"FECHA", "31/02/2026", false}, {"FECHA", "ayer", false}, {"FECHA", "", false},
                          {"FECHA", "15/03/2026", true}, {"FECHA", "2026-03-15", true},
                          {"IMPORTE", "12x", false}, {"IMPORTE", "1.2.3", false},
                          {"IMPORTE", "12.5", true}, {"IMPORTE", " ", true}, {"NOMBRE", "12x", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.columna) + "=" + c.texto);
        try {
            rs.Fields(c.columna).setValue(QString(c.texto));
            EXPECT_TRUE(c.acepta);
        } catch (const kx::ErrorVB& e) {
            EXPECT_FALSE(c.acepta);
            EXPECT_EQ(e.Number(), 3421);
            EXPECT_EQ(e.Description(), "La aplicación usa un valor de tipo incorrecto para la "
                                       "operación actual.");
            EXPECT_EQ(e.Source(), "ADODB");
        }
    }
    // CancelUpdate drops the values the loop did assign, so the write below carries only 12.5.
    rs.CancelUpdate();
    rs.Fields("IMPORTE").setValue(QString("12.5"));
    rs.Update();
    Recordset check;
    check.Open("SELECT typeof(IMPORTE) AS T, IMPORTE FROM T WHERE CODIGO = 'A'", &cnn);
    // The text was converted to a number before being stored: SQLite's typeof reports real, not
    // text.
    EXPECT_EQ(check["T"].toString(), "real");
    EXPECT_DOUBLE_EQ(check["IMPORTE"].toDouble(), 12.5);
}

// Each value passes the field's check, or is refused by it as a value of the wrong type.
struct CasoChequeo {
    const char* columna;
    QVariant valor;
    bool acepta;
};
// checkValue only checks and assigns nothing, so the cases can share one row. Every refusal must
// carry number 3421.
void compruebaChequeo(Recordset& rs, std::initializer_list<CasoChequeo> casos) {
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.columna) + "=" + c.valor.toString().toStdString());
        try {
            rs.Fields(c.columna).checkValue(c.valor);
            EXPECT_TRUE(c.acepta);
        } catch (const kx::ErrorVB& e) {
            EXPECT_FALSE(c.acepta);
            EXPECT_EQ(e.Number(), 3421);
        }
    }
}

// A number its column's digits cannot hold is refused by the field's check, as text or as
// a number, like letters in a number (setting it leaves the refusal to the server).
TEST_F(Ado, ANumberBeyondItsColumnsDigitsFailsTheFieldsCheck) {
    cnn.ExecuteNativeScript("CREATE TABLE N (ID INTEGER PRIMARY KEY, DEC NUMERIC(5,2), NUM NUMERIC,"
                            " CHICO TINYINT, CORTO SMALLINT, ENTERO INT, GRANDE BIGINT, REALES FLOAT);"
                            "INSERT INTO N (ID) VALUES (1);");
    Recordset rs;
    rs.Open("SELECT * FROM N", &cnn, adOpenDynamic, adLockOptimistic);
    EXPECT_EQ(rs.Fields("DEC").Precision(), 5);
    EXPECT_EQ(rs.Fields("DEC").NumericScale(), 2);
    // A NUMERIC with no precision reports 18, and FLOAT reports 0.
    EXPECT_EQ(rs.Fields("NUM").Precision(), 18);  // SQL Server's default
    EXPECT_EQ(rs.Fields("REALES").Precision(), 0);
    // For NUMERIC(5,2), three whole digits fit, so 1000 fails. A nonzero digit past the second
    // decimal fails (-999.994, 999.995), while trailing zeros pass (-999.990). TINYINT runs from 0
    // to 255, SMALLINT and INT stop at their 16- and 32-bit limits, and BIGINT at the 64-bit
    // limit. Null passes, but the empty text does not.
    compruebaChequeo(rs, {
        {"DEC", "999.99", true}, {"DEC", "-999.994", false}, {"DEC", "999.995", false},
        {"DEC", "-999.990", true},
        {"DEC", "1000", false}, {"DEC", 999.5, true}, {"DEC", 1000.0, false},
        {"NUM", "999999999999999999", true}, {"NUM", "1000000000000000000", false},
        {"NUM", "5e18", false}, {"NUM", qlonglong(5000000000000000000), false},
        {"CHICO", "255", true}, {"CHICO", "256", false}, {"CHICO", "-1", false},
        {"CORTO", "-32768", true}, {"CORTO", 32768, false},
        {"ENTERO", "2147483647", true}, {"ENTERO", "2147483648", false},
        {"GRANDE", "9223372036854775807", true}, {"GRANDE", "9223372036854775808", false},
        {"ID", "9999999999", true},  // the row key is a 64-bit number
        {"REALES", "1e300", true}, {"NUM", QVariant(), true}, {"NUM", "", false},
    });
}

// What else the server refuses of a value is refused by the same check, before the row is
// written: a text beyond its length, a fraction in a whole-number type (a decimal column of
// no decimals rounds it), an amount beyond money's range or the digits SQLite keeps of it,
// a date before DATETIME's first day. Trailing blanks and Null pass.
TEST_F(Ado, AValueItsColumnWouldRefuseFailsTheFieldsCheck) {
    cnn.ExecuteNativeScript("CREATE TABLE V (ID INTEGER PRIMARY KEY, COD VARCHAR(4), ENTERO INT,"
                            " NUM NUMERIC, DEC NUMERIC(5,2), DINERO MONEY, FECHA DATETIME);"
                            "INSERT INTO V (ID) VALUES (1);");
    Recordset rs;
    rs.Open("SELECT * FROM V", &cnn, adOpenDynamic, adLockOptimistic);
    // COD takes four characters, plus any trailing blanks. ENTERO refuses the text "12.0" but
    // takes the double 12.0. NUM, having no decimals, refuses -0.5. DINERO allows 15 digits in
    // all, with the whole part up to 922337203685477. FECHA runs from 1 January 1753 to 31
    // December 9999.
    compruebaChequeo(rs, {
        {"COD", "1234", true}, {"COD", "12345", false}, {"COD", "12  ", true}, {"COD", "1234 ", true},
        {"COD", QVariant(), true},
        {"ENTERO", "12", true}, {"ENTERO", "12.7", false}, {"ENTERO", "12.0", false}, {"ENTERO", 12.0, true},
        {"ENTERO", 12.5, false},
        {"ENTERO", "ABC", false}, {"NUM", "-0.5", false}, {"DEC", "12.75", true},
        // SQLite keeps money as a floating value: 15 digits in all, whole ones up to money's limit.
        {"DINERO", "922337203685477", true}, {"DINERO", "922337203685477.5807", false},
        {"DINERO", "922337203685478", false}, {"DINERO", "99999999999.9999", true},
        {"DINERO", "1000000000000000", false}, {"DINERO", "-922337203685477", true},
        {"DINERO", 1e15, false}, {"DINERO", "1500.125", true},
        {"FECHA", "01/01/1753", true}, {"FECHA", "31/12/1752", false}, {"FECHA", "15/06/1700", false},
        {"FECHA", "31/12/9999", true}, {"FECHA", QDate(1700, 1, 1), false}, {"FECHA", "30/02/2025", false},
        {"FECHA", "2025-06-15", true},
    });
    // Why, in the user's words.
    const char* const motivos[][3] = {
        {"COD", "12345", "admite hasta 4 caracteres"},    {"ENTERO", "12.0", "debe ser un número entero"},
        {"ENTERO", "1e3", "debe ser un número entero"},   {"NUM", "12x", "debe ser un número"},
        {"DINERO", "922337203685478", "supera el máximo del campo"},
        {"DINERO", "123456789012.3456", "admite hasta 15 cifras"},
        {"FECHA", "31/12/1752", "fecha anterior a 1753"}, {"FECHA", "ayer", "no es una fecha válida"},
        {"COD", "1234", ""},
        // More decimals than the column keeps: rounded by the server, kept by SQLite.
        {"DEC", "0.005", "admite hasta 2 decimales"},    {"DEC", "1.50", ""},
        {"NUM", "12.5", "no admite decimales"},          {"NUM", "12.000", ""},
    };
    // refusal gives the reason in the user's words, or an empty text when the value is accepted;
    // 1.50 and 12.000 pass because only trailing zeros follow the scale.
    for (const auto& m : motivos)
        EXPECT_EQ(rs.Fields(m[0]).refusal(QString::fromUtf8(m[1])), QString::fromUtf8(m[2])) << m[0] << " " << m[1];
}

// A flag column holds 0 or 1 whatever writes it, as the server's bit: a word that is no flag
// fails the statement in the server's words instead of being stored as typed.
TEST_F(Ado, AFlagColumnHoldsZeroOrOneOrFailsAsTheServers) {
    cnn.ExecuteNativeScript("CREATE TABLE B (ID INTEGER PRIMARY KEY, F BIT);");
    // The stored values are 'True' to 1, 2 to 1, 'false' to 0, and an update to -1 stored as 1.
    cnn.Execute("INSERT INTO B (ID, F) VALUES (1, 'True'), (2, 2), (3, 'false'), (4, 1)");
    cnn.Execute("UPDATE B SET F = -1 WHERE ID = 4");
    Recordset rs;
    // quote() shows each stored value as a literal, and the ordered subquery joins them in ID
    // order.
    rs.Open("SELECT group_concat(quote(F), ',') AS T FROM (SELECT F FROM B ORDER BY ID)", &cnn);
    EXPECT_EQ(rs["T"].toString(), "1,1,0,1");
    rs.Close();
    // 'SI' is no flag, so both the insert and the update fail. The description of the first error
    // uses the server's wording.
    for (const char* sql : {"INSERT INTO B (ID, F) VALUES (5, 'SI')", "UPDATE B SET F = 'SI' WHERE ID = 1"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(cnn.Execute(sql), kx::ErrorVB);
        EXPECT_EQ(cnn.errors().Item(0).Description,
                  "Conversion failed when converting the varchar value 'SI' to data type bit.");
    }
}

// The data layer's own errors keep their numbers and source and read in Spanish, as a
// Spanish system's data layer words them.
TEST_F(Ado, OwnErrorsAreDescribedInSpanish) {
    // rs is editable with no current row, ro is opened with the defaults (read-only), and cerrado
    // is never opened.
    Recordset rs;
    rs.Open("SELECT * FROM T WHERE CODIGO = 'Z'", &cnn, adOpenDynamic, adLockOptimistic);
    Recordset ro;
    ro.Open("SELECT * FROM T", &cnn);
    Recordset cerrado;
    struct Caso {
        const char* que;
        std::function<void()> falla;
        long numero;
        const char* descripcion;
    };
    const Caso casos[] = {
        {"sin fila actual", [&] { (void)rs.Fields("NOMBRE").Value(); }, adErrNoCurrentRecord,
         "BOF o EOF es True, o el registro actual se eliminó; la operación solicitada requiere "
         "un registro actual."},
        {"pasado el final", [&] { rs.MoveNext(); }, adErrNoCurrentRecord,
         "BOF o EOF es True, o el registro actual se eliminó; la operación solicitada requiere "
         "un registro actual."},
        {"campo inexistente", [&] { (void)ro.Fields("NADA"); }, adErrItemNotFound,
         "No se encontró el elemento en la colección que corresponde al nombre o al ordinal "
         "solicitado. (NADA)"},
        {"solo lectura", [&] { ro.AddNew(); }, 3251,
         "El conjunto de registros actual no admite actualizaciones. Puede que se trate de una "
         "limitación del proveedor o del tipo de bloqueo seleccionado."},
        {"cerrado", [&] { cerrado.MoveFirst(); }, adErrObjectClosed,
         "No se permite realizar esta operación si el objeto está cerrado."},
        {"abierto", [&] { ro.Open("SELECT * FROM T", &cnn); }, adErrObjectOpen,
         "No se permite realizar esta operación si el objeto está abierto."},
    };
    // ADD_FAILURE is used instead of FAIL so that a case that does not throw still lets the
    // remaining cases run.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        try {
            c.falla();
            ADD_FAILURE() << "no error";
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), c.numero);
            EXPECT_EQ(e.Description(), QString::fromUtf8(c.descripcion));
            EXPECT_EQ(e.Source(), "ADODB");
        }
    }
}

TEST_F(Ado, DeleteRemovesOnlyTheCurrentRow) {
    Recordset rs;
    rs.Open("SELECT * FROM T WHERE CODIGO = 'B'", &cnn, adOpenDynamic, adLockOptimistic);
    // Deleting the only row leaves the recordset at Eof. A second Delete has no current row and
    // throws, and a read-only recordset refuses Delete; the count stays at 1.
    rs.Delete();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(count(), 1);
    EXPECT_THROW(rs.Delete(), kx::ErrorVB);  // no current row any more
    Recordset ro;
    ro.Open("SELECT * FROM T", &cnn);
    EXPECT_THROW(ro.Delete(), kx::ErrorVB);
    EXPECT_EQ(count(), 1);
}

TEST_F(Ado, CursorAndLockTypesAreSetWhileClosedOnly) {
    Recordset rs;
    rs.setLockType(adLockOptimistic);
    rs.setCursorType(adOpenDynamic);
    // Both types are set while the recordset is closed and passed back to Open. Once it is open,
    // either setter throws adErrObjectOpen and leaves the value as it was.
    rs.Open("SELECT * FROM T", &cnn, rs.CursorType(), rs.LockType());
    EXPECT_EQ(rs.LockType(), adLockOptimistic);
    rs.Fields("NOMBRE").setValue("Otro");  // editable as set
    rs.Update();
    try {
        rs.setLockType(adLockReadOnly);
        FAIL();
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), adErrObjectOpen);
    }
    EXPECT_THROW(rs.setCursorType(adOpenForwardOnly), kx::ErrorVB);
    EXPECT_EQ(rs.LockType(), adLockOptimistic);
}

TEST_F(Ado, ReadOnlyRecordsetRefusesEditsAndClosingAPendingEditIsRefused) {
    Recordset ro;
    ro.Open("SELECT * FROM T", &cnn);
    EXPECT_THROW(ro.AddNew(), kx::ErrorVB);

    Recordset rs;
    rs.Open("SELECT * FROM T", &cnn, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    try {
        // Closing with an AddNew still pending is refused. After CancelUpdate, the close succeeds,
        // and the count of 2 shows the pending row was never written.
        rs.Close();
        FAIL();
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), adErrIllegalOperation);
    }
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(count(), 2);
}

TEST_F(Ado, DuplicateKeyReadsAsSqlServer2627FollowedByStatementTerminated) {
    try {
        // 'a ' clashes with 'A' because the unique column's collation ignores case and trailing
        // blanks. It raises two errors: the duplicate key with SQLState 23000, then the
        // statement-terminated notice.
        cnn.Execute("INSERT INTO T (CODIGO) VALUES ('a ')");
        FAIL() << "duplicate accepted";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), E_INTEGRITY_VIOLATION);
    }
    ASSERT_EQ(cnn.errors().Count(), 2);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, NATIVE_DUPLICATE_KEY);
    EXPECT_EQ(cnn.errors().Item(0).SQLState, "23000");
    EXPECT_EQ(cnn.errors().Item(1).NativeError, NATIVE_STATEMENT_TERMINATED);
}

TEST_F(Ado, ErrorsMapToSqlServerCodes) {
    struct Case {
        const char* sql;
        long number;
        long native;
    } cases[] = {
        {"SELECT * FROM NO_EXISTE", E_NO_TABLE, 208},
        {"SELECT NO_EXISTE FROM T", E_ERRORS_IN_COMMAND, 207},
        {"SELEC * FROM T", E_ERRORS_IN_COMMAND, 102},
        {"INSERT INTO T (NOMBRE) VALUES ('x')", E_INTEGRITY_VIOLATION, 515},
    };
    for (const auto& c : cases) {
        // The errors are cleared for each statement so that Item(0) belongs to that statement: 208
        // is a missing table, 207 a missing column, 102 a syntax error and 515 the NOT NULL CODIGO
        // left out.
        cnn.errors().Clear();
        try {
            cnn.Execute(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), c.number) << c.sql;
            ASSERT_GE(cnn.errors().Count(), 1);
            EXPECT_EQ(cnn.errors().Item(0).NativeError, c.native) << c.sql;
        }
    }
}

TEST_F(Ado, TransactionBatchIsAllOrNothing) {
    long n = 0;
    // A batch opening with BEGIN TRANSACTION runs its statements separated by \r, and leaves the
    // transaction open until an explicit COMMIT.
    cnn.Execute("BEGIN TRANSACTION \r\r\rINSERT INTO T (CODIGO) VALUES ('C')\rINSERT INTO T (CODIGO) VALUES ('D')\r", &n);
    EXPECT_TRUE(cnn.inTransaction());
    cnn.Execute("COMMIT TRANSACTION");
    EXPECT_FALSE(cnn.inTransaction());
    EXPECT_EQ(count(), 4);

    // The duplicate 'A' fails this batch, which undoes the E insert and the UPDATE before it and
    // ends the transaction. The ROLLBACK that follows therefore adds no error.
    EXPECT_THROW(cnn.Execute("BEGIN TRANSACTION \r\r\rINSERT INTO T (CODIGO) VALUES ('E')\r"
                             "UPDATE T SET NOMBRE = 'cambiado'\rINSERT INTO T (CODIGO) VALUES ('A')\r"),
                 kx::ErrorVB);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, NATIVE_DUPLICATE_KEY);
    cnn.errors().Clear();
    cnn.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(cnn.errors().Count(), 0);
    EXPECT_EQ(count(), 4);
    Recordset rs;
    rs.Open("SELECT COUNT(*) FROM T WHERE NOMBRE = 'cambiado'", &cnn);
    EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 0);

    // A commit after a failed batch has nothing to commit and says so.
    EXPECT_THROW(cnn.Execute("COMMIT TRANSACTION"), kx::ErrorVB);
    // With no open transaction, the COMMIT fails with native error 3902.
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 3902);
}

// A failed statement inside the caller's own transaction leaves that transaction open, as on
// SQL Server: the caller decides between going on, committing and rolling back.
TEST_F(Ado, AFailedStatementKeepsTheCallersTransaction) {
    // The rollback round runs first and leaves 2 rows. The commit round then keeps C and D, making
    // 4. In both rounds the duplicate 'a' fails alone and the transaction stays open.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        cnn.BeginTrans();
        cnn.Execute("INSERT INTO T (CODIGO) VALUES ('C')");
        EXPECT_THROW(cnn.Execute("INSERT INTO T (CODIGO) VALUES ('a')"), kx::ErrorVB);
        EXPECT_EQ(cnn.errors().Item(0).NativeError, NATIVE_DUPLICATE_KEY);
        cnn.errors().Clear();
        EXPECT_TRUE(cnn.inTransaction());
        cnn.Execute("INSERT INTO T (CODIGO) VALUES ('D')");
        if (commit) {
            cnn.CommitTrans();
            EXPECT_EQ(count(), 4);
        } else {
            cnn.RollbackTrans();
            EXPECT_EQ(count(), 2);
        }
        EXPECT_FALSE(cnn.inTransaction());
    }
    // A batch that opens its own transaction inside the caller's still undoes everything.
    cnn.BeginTrans();
    // Here, E comes from the caller's transaction and the batch's own BEGIN is nested in it. The
    // batch's failure undoes E too and closes the caller's transaction, so the count stays at 4.
    cnn.Execute("INSERT INTO T (CODIGO) VALUES ('E')");
    EXPECT_THROW(cnn.Execute("BEGIN TRANSACTION \r\r\rINSERT INTO T (CODIGO) VALUES ('F')\r"
                             "INSERT INTO T (CODIGO) VALUES ('A')\r"),
                 kx::ErrorVB);
    EXPECT_FALSE(cnn.inTransaction());
    EXPECT_EQ(count(), 4);
}

// A COMMIT the disk refuses keeps nothing of its transaction, so the next one cannot
// carry the refused rows into its own commit.
TEST(AdoDisco, ACommitTheDiskRefusesLeavesNoTransactionBehind) {
    kx::test::DiscoConFallas disco;  // before the connection opens
    QTemporaryDir dir;
    const QString ruta = dir.filePath("d.db");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Connection cnn;
    cnn.Open(kx::test::textoConexion(ruta));
    cnn.ExecuteNativeScript("CREATE TABLE T (CODIGO VARCHAR(10));");
    const auto codigos = [&] {
        QStringList c;
        Recordset rs;
        rs.Open("SELECT CODIGO FROM T ORDER BY CODIGO", &cnn);
        for (; !rs.Eof(); rs.MoveNext()) c << rs["CODIGO"].toString();
        return c;
    };
    // The calls of an undisturbed commit, each one refused in turn.
    cnn.Execute("BEGIN TRANSACTION");
    cnn.Execute("INSERT INTO T (CODIGO) VALUES ('X')");
    disco.cuenta(ruta);
    cnn.Execute("COMMIT TRANSACTION");
    const int llamadas = static_cast<int>(disco.llamadas().size());
    ASSERT_GT(llamadas, 0);
    // Each disk call k is made to fail in turn, once with SQLITE_FULL and once with
    // SQLITE_IOERR_WRITE. The commit must throw and leave no transaction, and the next transaction
    // must then commit only its own row.
    for (int k = 1; k <= llamadas; ++k)
        for (const int codigo : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
            SCOPED_TRACE(testing::Message() << "llamada " << k << ", código " << codigo);
            // This clears the rows of the previous round, so that codigos() can expect exactly
            // SIGUIENTE.
            cnn.Execute("DELETE FROM T");
            cnn.Execute("BEGIN TRANSACTION");
            cnn.Execute("INSERT INTO T (CODIGO) VALUES ('RECHAZADO')");
            disco.cuenta(ruta);
            disco.falla(k, codigo);
            EXPECT_THROW(cnn.Execute("COMMIT TRANSACTION"), kx::ErrorVB);
            disco.levanta();
            // rechazadas above 0 confirms that the injected failure was actually reached during
            // the commit.
            EXPECT_GT(disco.rechazadas(), 0);
            EXPECT_FALSE(cnn.inTransaction());
            cnn.errors().Clear();

            cnn.Execute("BEGIN TRANSACTION");
            cnn.Execute("INSERT INTO T (CODIGO) VALUES ('SIGUIENTE')");
            cnn.Execute("COMMIT TRANSACTION");
            EXPECT_EQ(codigos(), QStringList{"SIGUIENTE"});
            // After every refused commit, SQLite's integrity check of the file must still read
            // "ok".
            EXPECT_EQ(kx::test::DiscoConFallas::integridad(ruta), "ok");
        }
    cnn.Close();
}

TEST_F(Ado, ExecuteReportsRowsAffected) {
    // n starts at -5 so that a call leaving it untouched would show.
    long n = -5;
    cnn.Execute("UPDATE T SET NOMBRE = 'x'", &n);
    EXPECT_EQ(n, 2);
    // The T-SQL form DELETE with no FROM is accepted, and 'b' matches B because the collation
    // ignores case.
    cnn.Execute("DELETE T WHERE CODIGO = 'b'", &n);
    EXPECT_EQ(n, 1);
}

TEST_F(Ado, SchemaListsTablesAndColumns) {
    auto tables = cnn.OpenSchema(adSchemaTables);
    bool found = false;
    for (; !tables->Eof(); tables->MoveNext())
        if (tables->Fields("TABLE_NAME").Value().toString() == "T") found = true;
    EXPECT_TRUE(found);
    // The restriction list runs catalog, schema, table, column, and a null entry matches any
    // value. "t" and "importe" match regardless of case, and the stored name IMPORTE is returned.
    auto cols = cnn.OpenSchema(adSchemaColumns, {QVariant(), QVariant(), "t", "importe"});
    ASSERT_EQ(cols->RecordCount(), 1);
    EXPECT_EQ(cols->Fields("COLUMN_NAME").Value().toString(), "IMPORTE");
    EXPECT_EQ(cols->Fields("DATA_TYPE").Value().toInt(), adCurrency);
}

TEST(AdoOpen, MissingFileIsAConnectionErrorAndIsNotCreated) {
    QTemporaryDir dir;
    QString path = dir.filePath("no.db");
    Connection c;
    // The open fails without creating the file, records a single error with SQLState 08001 and
    // leaves the connection closed.
    EXPECT_THROW(c.Open(kx::test::textoConexion(path)), kx::ErrorVB);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(c.errors().Count(), 1);
    EXPECT_EQ(c.errors().Item(0).SQLState, "08001");
    EXPECT_EQ(c.State(), adStateClosed);
}

TEST(AdoOpen, OracleProviderSaysNoDriverIsInstalled) {
    Connection c;
    try {
        c.Open("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
        FAIL();
    } catch (const kx::ErrorVB& e) {
        EXPECT_TRUE(e.Description().contains("Oracle"));
        // The error names the provider but must not echo the password value from the connection
        // text.
        EXPECT_FALSE(e.Description().contains("p;"));
    }
}

TEST(ConnectionText, QuotedValuesKeepSeparatorsAndPasswordsAreMasked) {
    QString pwd = "a;b=c\"d";
    // quoteConnectionValue wraps a value holding ;, = or " so that parsing gives it back whole.
    // Keys come back trimmed: "Database " reads as Database. A plain value stays unquoted.
    QString text = "PROVIDER=SQLOLEDB;Server=srv;Database =base;UId=u;Pwd=" + quoteConnectionValue(pwd) + ";";
    auto pairs = parseConnectionString(text);
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[2].first, "Database");
    EXPECT_EQ(pairs[2].second, "base");
    EXPECT_EQ(pairs[4].second, pwd);
    EXPECT_EQ(quoteConnectionValue("plain"), "plain");

    struct {
        QString in, out;
    } cases[] = {
        {"Server=s;UId=u;Pwd=secreto;", "Server=s;UId=u;Pwd=****;"},
        {"DSN=b; UID=u; PWD=secreto", "DSN=b; UID=u; PWD=****"},
        {"Pwd=" + quoteConnectionValue(pwd) + ";X=1", "Pwd=****;X=1"},
        {"User Id=u;Password=p;", "User Id=u;Password=****;"},
        {"Jet OLEDB:Database Password=x;", "Jet OLEDB:Database Password=****;"},
    };
    // maskPassword replaces each password value with ****, whether under Pwd, PWD, Password or Jet
    // OLEDB:Database Password. The spacing and separators are kept, and a quoted value is masked
    // as a whole.
    for (const auto& c : cases) EXPECT_EQ(maskPassword(c.in), c.out) << c.in.toStdString();
}

}  // namespace

// The data's version stands still while the connection only reads, and moves with anything
// that may change what it reads: its own writes of every path, and another one's commit.
TEST_F(Ado, DataVersionMovesWithEveryChangeAndOnlyThen) {
    // Before the changes, none of these operations may move the version: a streamed read, a COUNT,
    // a SELECT through Execute, and an empty transaction that is committed.
    const std::optional<DataVersion> inicio = cnn.dataVersion();
    ASSERT_TRUE(inicio.has_value());
    {
        Recordset rs;
        rs.Open("SELECT * FROM T", &cnn, adOpenForwardOnly, adLockReadOnly, adReadStreamed);
        for (; !rs.Eof(); rs.MoveNext()) {}
        rs.Close();
    }
    EXPECT_EQ(count(), 2);
    cnn.Execute("SELECT MAX(IMPORTE) FROM T");
    cnn.BeginTrans();
    cnn.CommitTrans();
    EXPECT_EQ(cnn.dataVersion(), inicio);

    // otra opens the same file, so that its commit counts as another connection's change.
    Connection otra;
    otra.Open(kx::test::textoConexion(path));
    const std::vector<std::pair<const char*, std::function<void()>>> cambios = {
        {"UPDATE", [&] { cnn.Execute("UPDATE T SET IMPORTE = 11 WHERE CODIGO = 'A'"); }},
        {"literal INSERT", [&] { cnn.Execute("INSERT INTO T (CODIGO, IMPORTE) VALUES ('C', 1), ('D', 2)"); }},
        {"DDL", [&] { cnn.Execute("CREATE TABLE U (X INT)"); }},
        {"temporary table", [&] { cnn.Execute("CREATE TEMP TABLE V (X INT)"); }},
        {"native script", [&] { cnn.ExecuteNativeScript("DELETE FROM T WHERE CODIGO = 'D'"); }},
        {"recordset edit",
         [&] {
             Recordset rs;
             rs.Open("SELECT * FROM T WHERE CODIGO = 'B'", &cnn, adOpenKeyset, adLockOptimistic);
             rs.Fields("NOMBRE").setValue(QStringLiteral("Dos"));
             rs.Update();
         }},
        {"rollback",
         [&] {
             cnn.BeginTrans();
             cnn.RollbackTrans();
         }},
        {"another connection's commit", [&] { otra.Execute("UPDATE T SET IMPORTE = 12 WHERE CODIGO = 'A'"); }},
        {"reopened", [&] {
             cnn.Close();
             cnn.Open(kx::test::textoConexion(path));
         }},
    };
    for (const auto& [que, cambia] : cambios) {
        const std::optional<DataVersion> antes = cnn.dataVersion();
        ASSERT_TRUE(antes.has_value()) << que;
        cambia();
        EXPECT_NE(cnn.dataVersion(), antes) << que;
        // Reading the version twice with no change in between must give the same value, so reading
        // it does not move it.
        EXPECT_EQ(cnn.dataVersion(), cnn.dataVersion()) << que;
    }
    cnn.Close();
    // A closed connection has no version.
    EXPECT_EQ(cnn.dataVersion(), std::nullopt);
}
