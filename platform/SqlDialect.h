#pragma once
// SQL Server text on SQLite: the system writes SQL Server statements; this is the
// one place that makes them mean the same on a SQLite connection.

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

// A column of a table, in the table's order, and whether its declared type holds dates.
struct TableColumn {
    QString name;
    bool isDate = false;
};
// The columns of a table (empty when it is unknown); asked only when a statement writes a
// typed date, so a statement that writes none costs no schema look-up.
using ColumnsOf = std::function<std::vector<TableColumn>(const QString& table)>;

// As toSqlite; besides, a typed day/month/year text that INSERT ... VALUES or UPDATE ... SET
// writes into a date column becomes the ISO date SQL Server would store, while a text
// column keeps the text as typed.
QString toSqlite(const QString& sqlServerStatement, const ColumnsOf& columnsOf);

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
