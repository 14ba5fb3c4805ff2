#pragma once
// SQL Server text on SQLite: the system writes SQL Server statements; this is the
// one place that makes them mean the same on a SQLite connection.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace kx::dialect {

// Collation declared on every text column of the schema: letter case (Spanish
// letters included) and trailing blanks are ignored, accents are not.
inline constexpr const char* kCollation = "LATIN_CI";

// Rewrites one SQL Server statement into SQLite text with the same meaning.
QString toSqlite(const QString& sqlServerStatement);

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
