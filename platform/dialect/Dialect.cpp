// SQL Server text on SQLite: the system writes SQL Server statements; this folder makes
// them mean on a SQLite connection what they mean on SQL Server.
//
//   SQL Server text
//     -> tokens (Tokens.cpp): quoted literals, [names], comments, N'...' and #dates#
//        (DateLiterals.cpp) kept whole, so that no rewriting ever looks into them
//     -> rewriting passes over the token list (Rewriter.cpp runs them in order):
//          PassSyntax.cpp         hints, dbo., ISNULL, LEFT/RIGHT, CONVERT/CAST, DELETE
//                                 without FROM, created text columns' collation, '/' by zero
//          PassWrites.cpp         values written by INSERT ... VALUES and UPDATE ... SET as
//                                 their columns store them (ColumnValues.cpp); writes
//                                 through a view over one table sent to that table
//          PassConcatenation.cpp  '+' between texts, text results keeping the collation
//          PassComparisons.cpp    literals compared with dates, texts and number columns
//          PassTop.cpp            TOP n as LIMIT n
//        each asking Operands.cpp what an operand is, and the database's columns and views
//        (Schema.cpp) when it needs their types
//     -> SQLite statement text, with the result columns that hold dates
//
// An INSERT of literals only skips the rewriting (LiteralInsert.cpp); a batch is cut into
// its statements first (StatementCutter.cpp). At run time the functions registered on
// each connection (Functions*.cpp) answer what syntax cannot: SQL Server's functions, its
// conversions and their errors, exact money sums, and values refused by their columns'
// types; the LATIN_CI collation compares texts as SQL Server's default collation does,
// ignoring letter case and trailing blanks.

#include "SqlDialect.h"

#include "Rewriter.h"
#include "Tokens.h"

namespace kx::dialect {

QString toSqlite(const QString& sqlServerStatement) { return toSqlite(sqlServerStatement, ColumnsOf()); }

QString toSqlite(const QString& sqlServerStatement, const ColumnsOf& columnsOf) {
    return translate(sqlServerStatement, Schema{columnsOf, {}}).text;
}

Translation translate(const QString& sqlServerStatement, const Schema& schema) {
    QString trailing;
    std::vector<Tok> toks = tokenize(sqlServerStatement, &trailing);
    Rewriter r(toks, schema);
    r.run();
    Translation out;
    out.dateResults = r.dateResults();
    out.text = r.render(trailing);
    return out;
}

}  // namespace kx::dialect
