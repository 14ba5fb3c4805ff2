#pragma once
// Values as a column of SQL Server's types holds them: exact money literals, whole numbers
// within their type's range, texts that convert to a number column's type.

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

#include "SqlDialect.h"

namespace kx::dialect {

// A literal that kx_money would give back as it is: at most four decimals and fifteen
// digits in all, so that the double SQLite reads is the one kx_money would make.
// Whatever else (an exponent, more digits) still goes through it.
bool isExactMoney(QStringView number);

// The bounds of a whole-number type, by SQL Server's name for it.
std::pair<qint64, qint64> wholeRange(QStringView type);

// A whole-number literal's value, when it is one that fits in 64 bits.
std::optional<qint64> wholeLiteral(QStringView digits, bool negative = false);

// Whether SQL Server converts the text of a literal compared with a number column to the
// column's type; a text it cannot convert fails the statement.
bool convertsTo(const TableColumn& column, QStringView text);

// The call around a value that converts it to a number column's type as SQL Server does,
// failing as SQL Server fails: whole numbers within their type's range, decimals within
// their digits (a precision of 0 stands for a float), money.
std::pair<QString, QString> convertingCall(const TableColumn& column);

// Whether a number column stores values otherwise than SQLite would: whole numbers and
// decimals are bounded by their types, a flag holds 0 or 1.
bool boundedOnStoring(const TableColumn& column);

// Whether a number literal is stored in a number column as SQL Server stores it.
bool storedAsWritten(const TableColumn& column, QStringView number, bool negative = false);

}  // namespace kx::dialect
