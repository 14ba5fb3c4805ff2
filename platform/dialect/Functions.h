#pragma once
// What the SQL functions registered on each connection share: reading their arguments,
// giving results and SQL Server's errors, and the tables they are registered from.

#include <sqlite3.h>

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <optional>

namespace kx::dialect {

QString argText(sqlite3_value* v);

bool anyNull(int argc, sqlite3_value** argv);

void resultText(sqlite3_context* ctx, const QString& s);

void resultError(sqlite3_context* ctx, const QString& s);

// Reads a whole number or a decimal number written with '.' (blanks around allowed).
std::optional<QVariant> parseNumber(const QString& text);

void resultNumber(sqlite3_context* ctx, const QVariant& v);

// Dates as the date functions and CONVERT read and write them.
// Date and time texts as SQL Server reads them: ISO, yyyymmdd, or day/month/year
// (month/day/year for the US styles).
QDateTime parseDateTime(const QString& text, int style = -1);

QDateTime dateArg(sqlite3_context* ctx, sqlite3_value* v);

QString isoText(const QDateTime& dt, bool dateOnly);

QString styledDate(const QDateTime& dt, int style);

// One SQL function as registered on a connection.
struct Function {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};
// Registers the functions on `db`; SQLite's result code of the first that fails.
int registerFunctions(sqlite3* db, const Function* first, const Function* last);
template <std::size_t N>
int registerFunctions(sqlite3* db, const Function (&functions)[N]) {
    return registerFunctions(db, functions, functions + N);
}

// The functions of each group, registered on `db`.
int registerDateFunctions(sqlite3* db);
int registerTextFunctions(sqlite3* db);
int registerConversionFunctions(sqlite3* db);
int registerStoringFunctions(sqlite3* db);

}  // namespace kx::dialect
