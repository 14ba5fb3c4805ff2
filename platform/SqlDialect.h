#pragma once
// SQL Server text on SQLite: the system writes SQL Server statements; this is the
// one place that makes them mean the same on a SQLite connection.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace kx::dialect {

// Collation declared on every text column of the schema: letter case (Spanish
// letters included) and trailing blanks are ignored, accents are not.
inline constexpr const char* kCollation = "LATIN_CI";

// Rewrites one SQL Server statement into SQLite text with the same meaning.
QString toSqlite(const QString& sqlServerStatement);

// A column of a table, in the table's order, with what its declared type holds.
struct TableColumn {
    enum Type { Other, Text, Number, Money, Date };
    // What a Number column holds, as SQL Server bounds it.
    enum Numeric { Real, Whole, Decimal, Bit };
    QString name;
    Type type = Other;
    int size = 0;  // declared length of a text column, digits of a decimal; 0 when none
    Numeric numeric = Real;
    QString numberType;  // a whole-number column's type in SQL Server's words ("int", "tinyint")
    int scale = 0;       // decimals of a decimal column
    bool isDate() const { return type == Date; }
};
// The columns of a table (empty when it is unknown); asked only when a statement needs
// the type of a column it names.
using ColumnsOf = std::function<std::vector<TableColumn>(const QString& table)>;

// The type of a declared SQL type ("VARCHAR(20)", "MONEY", ...); size receives (n) of a text.
TableColumn::Type typeOfDeclared(const QString& declared, int* size = nullptr);
// A column of that declared type, its numbers bounded as SQL Server bounds them.
TableColumn columnOfDeclared(const QString& name, const QString& declared);

// What a statement's rewriting may ask of the database: its columns, and the table that
// a view showing one table whole writes to (empty for a table or any other view), so
// that inserts, updates and deletes through such a view land in its table, as on SQL
// Server.
struct Schema {
    ColumnsOf columnsOf;
    std::function<QString(const QString& view)> tableOfView;
};

// A statement rewritten for SQLite, with the result columns of a SELECT that hold dates
// made by an expression (an aggregate of a date column, GETDATE(), a CONVERT to a date),
// by position from 0: SQLite declares no type for them, SQL Server gives dates.
struct Translation {
    QString text;
    std::vector<int> dateResults;
};
Translation translate(const QString& sqlServerStatement, const Schema& schema);

// The columns of the tables and views of a SQLite database, read from its schema.
ColumnsOf columnsOfDatabase(sqlite3* db);
// The table that a view of a SQLite database shows whole ("CREATE VIEW V AS SELECT * FROM
// T"); empty for a table, an unknown name or any other view.
std::function<QString(const QString& view)> tableOfViewOfDatabase(sqlite3* db);

// As toSqlite, knowing the columns of the tables the statement names: a literal compared
// with a date column reads as a date in every form SQL Server reads; INSERT ... VALUES and
// UPDATE ... SET store dates as ISO dates, money with four decimals and refuse numbers and
// text beyond their column; '+' concatenates or adds by the operands' types.
QString toSqlite(const QString& sqlServerStatement, const ColumnsOf& columnsOf);

// An INSERT INTO name (columns) VALUES (...), ... whose values are all literals (texts,
// N'texts', numbers, negative numbers, NULL), as one-row SQLite statements with parameters
// that store each row exactly as toSqlite's text would: a long VALUES list then costs no
// rewriting and no parsing of its own. Rows of one form share a statement. nullopt for
// any other statement.
struct LiteralInsert {
    struct Value {
        bool integer = false;  // bound as a 64-bit integer, else as UTF-8 text
        qint64 number = 0;
        qsizetype offset = 0, size = 0;  // the text's bytes in `texts`
    };
    struct Row {
        int statement = 0;  // index into statements
        std::vector<Value> values;  // ?1, ?2, ... of that statement
    };
    QStringList statements;
    std::vector<Row> rows;
    QByteArray texts;  // every text value's UTF-8 bytes, one after the other
    const char* text(const Value& v) const { return texts.constData() + v.offset; }
};
std::optional<LiteralInsert> literalInsert(const QString& statement, const ColumnsOf& columnsOf);
std::optional<LiteralInsert> literalInsert(const QString& statement, const Schema& schema);

// A date literal as SQL Server reads it under the day-month-year setting ('yyyymmdd',
// 'yyyy-mm-dd[ hh:mm[:ss]]', 'dd/mm/yyyy[ time]', 'dd/mm/yy[ time]' with 00-49 as 20xx)
// as the ISO text dates are stored in (midnight gives the date alone); nullopt otherwise.
std::optional<QString> isoOfDateLiteral(QStringView text);

// A typed date ("d/m/yyyy", with " h:mm[:ss]" when a time is kept) as ISO text; midnight
// gives the date alone, the form dates are stored in. `twoDigitYears` also reads "d/m/yy"
// (00-29 as 20xx, 30-99 as 19xx). nullopt when the text is no such date.
std::optional<QString> isoOfTypedDate(QStringView text, bool twoDigitYears = false);

// Cuts a batch into its statements: a new statement starts after a ';' or at a line
// break followed by a statement keyword. Quoted literals and [names] are never cut.
// Empty pieces are dropped.
QStringList splitStatements(const QString& batch);

// Transaction control statements of a batch, in SQL Server's spellings
// (BEGIN TRAN[SACTION], COMMIT [TRAN[SACTION]|WORK], ROLLBACK [TRAN[SACTION]|WORK]).
enum class Control { None, Begin, Commit, Rollback };
Control controlOf(const QString& statement);

// Registers the collation and the SQL Server functions on a fresh connection.
void registerOn(sqlite3* db);

// Compares two texts as the collation does (<0, 0, >0).
int compareText(const QString& a, const QString& b);

}  // namespace kx::dialect
