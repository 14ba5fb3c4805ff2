/*
 * Decides how number literals and texts compared with or stored in a TableColumn behave as SQL
 * Server would. It tells whether a literal can be left as written or must be wrapped in a
 * kx_money, kx_int or kx_decimal call, and gives the text of that call. storedAsWritten uses
 * wholeRange and wholeLiteral to bound whole numbers.
 */
#include "ColumnValues.h"

#include <algorithm>

#include "Moneda.h"
#include "Tokens.h"

namespace kx::dialect {

// Decimals are counted after the first point, so "12.34567" has five and fails. Any sign, exponent
// or second point fails too, while "123456789012.345" (15 digits) passes.
bool isExactMoney(QStringView number) {
    const qsizetype point = number.indexOf(u'.');
    if (point >= 0 && number.size() - point - 1 > 4) return false;
    int digits = 0;
    for (QChar c : number) {
        if (isDigit(c)) ++digits;
        else if (c != u'.') return false;
    }
    return digits <= 15;
}

std::pair<qint64, qint64> wholeRange(QStringView type) {
    // tinyint is unsigned. Any name not listed, bigint included, gets the full 64-bit range.
    if (type == u"tinyint") return {0, 255};
    if (type == u"smallint") return {INT16_MIN, INT16_MAX};
    if (type == u"int") return {INT32_MIN, INT32_MAX};
    return {INT64_MIN, INT64_MAX};
}

std::optional<qint64> wholeLiteral(QStringView digits, bool negative) {
    // The cap of 18 digits keeps toLongLong from overflowing, so a literal of 19 digits gives
    // nullopt even when it would fit.
    if (digits.isEmpty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    const qint64 v = digits.toLongLong();
    return negative ? -v : v;
}

bool convertsTo(const TableColumn& column, QStringView text) {
    const QStringView t = text.trimmed();
    // Money accepts the empty text, and otherwise whatever Moneda reads with halves rounded up.
    if (column.type == TableColumn::Money)
        return t.isEmpty() || kx::Moneda::desdeTexto(t.toString(), kx::Redondeo::MitadArriba).has_value();
    // Whole and flag columns take an optional sign and then digits only, so "1.5" and "1e3" fail
    // and the empty text passes. A flag also takes TRUE or FALSE in any case.
    if (column.numeric == TableColumn::Whole || column.numeric == TableColumn::Bit) {
        if (column.numeric == TableColumn::Bit &&
            (t.compare(u"TRUE", Qt::CaseInsensitive) == 0 || t.compare(u"FALSE", Qt::CaseInsensitive) == 0))
            return true;
        const QStringView digits = !t.isEmpty() && (t[0] == u'-' || t[0] == u'+') ? t.mid(1) : t;
        return t.isEmpty() || (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigit));
    }
    bool ok = false;
    (void)t.toDouble(&ok);
    return ok || (t.isEmpty() && column.numeric == TableColumn::Real);
}

std::pair<QString, QString> convertingCall(const TableColumn& column) {
    // Money is checked before the numeric kind. A Whole column passes its type's name, e.g.
    // "kx_int(" and ", 'smallint')", and a Decimal of size 10 and scale 2 closes with ", 10, 2)".
    if (column.type == TableColumn::Money) return {QStringLiteral("kx_money("), QStringLiteral(")")};
    switch (column.numeric) {
        case TableColumn::Whole:
            return {QStringLiteral("kx_int("), QStringLiteral(", '%1')").arg(column.numberType)};
        case TableColumn::Bit:
            return {QStringLiteral("kx_int("), QStringLiteral(", 'bit')")};
        case TableColumn::Decimal:
            return {QStringLiteral("kx_decimal("), QStringLiteral(", %1, %2)").arg(column.size).arg(column.scale)};
        case TableColumn::Real:
            break;
    }
    return {QStringLiteral("kx_decimal("), QStringLiteral(", 0, 0)")};
}

bool boundedOnStoring(const TableColumn& column) {
    return column.type == TableColumn::Number &&
           (column.numeric == TableColumn::Whole || column.numeric == TableColumn::Decimal ||
            column.numeric == TableColumn::Bit);
}

bool storedAsWritten(const TableColumn& column, QStringView number, bool negative) {
    // A flag keeps a literal as written only when it is a non-negative 0 or 1.
    if (column.numeric == TableColumn::Bit) return !negative && (number == u"0" || number == u"1");
    if (column.numeric == TableColumn::Whole) {
        const auto v = wholeLiteral(number, negative);
        const auto [lo, hi] = wholeRange(column.numberType);
        return v && *v >= lo && *v <= hi;
    }
    // Whole-part digits must fit size minus scale, and digits with the point, decimals aside, may
    // not pass 15. E.g. size 5 and scale 2 accept "123.456" but not "1234.5".
    if (column.numeric == TableColumn::Decimal) {
        const qsizetype point = number.indexOf(u'.');
        const qsizetype whole = point < 0 ? number.size() : point;
        const qsizetype decimals = point < 0 ? 0 : number.size() - point - 1;
        return std::all_of(number.begin(), number.end(), [](QChar c) { return isDigit(c) || c == u'.'; }) &&
               whole <= column.size - column.scale && number.size() - decimals <= 15;
    }
    return true;
}

}  // namespace kx::dialect
