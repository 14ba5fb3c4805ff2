// What SQL Server's column types and arithmetic refuse or keep exact: money with four
// decimals and SUM over it without a floating error, whole numbers and decimals within
// their types, division by zero, text longer than its column.

#include "Functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "ColumnValues.h"
#include "ErrorVB.h"
#include "Moneda.h"
#include "Tokens.h"
#include "Vb.h"

namespace kx::dialect {

namespace {

const char* const kDivideByZero = "Divide by zero error encountered.";

const char* const kTruncated = "String or binary data would be truncated.";

const char* const kMoneyOverflow = "Arithmetic overflow error converting expression to data type money.";

// Whole ten-thousandths of a number, rounded half away from zero; nullopt beyond money's range.
std::optional<qint64> tenThousandths(double d) {
    const double scaled = std::round(d * 10000.0);
    if (!(std::fabs(scaled) < 9.2e18)) return std::nullopt;
    return static_cast<qint64>(scaled);
}

// SUM: whole numbers add as whole numbers; any fractional value makes the sum one of exact
// ten-thousandths, as SQL Server sums money, so that equal totals are equal.
struct SumState {
    // Kept apart, in 64 bits each (SQLite's aggregate memory is only 8-byte aligned): whole
    // numbers, and fractional values in ten-thousandths. Money's own range is that of 64-bit
    // ten-thousandths; going beyond it is SQL Server's arithmetic overflow.
    qint64 whole = 0;
    qint64 units = 0;
    bool any = false;
    bool fractional = false;
    bool overflow = false;
};

// Adds (or, for a window leaving a row, takes away) one value.
void sumAdd(sqlite3_context* ctx, sqlite3_value* v, int sign) {
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!st) return sqlite3_result_error_nomem(ctx);
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL) return;
    st->any = true;
    if (type == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        if (sign > 0 ? __builtin_add_overflow(st->whole, i, &st->whole)
                     : __builtin_sub_overflow(st->whole, i, &st->whole))
            st->overflow = true;
    } else if (type == SQLITE_FLOAT) {
        st->fractional = true;
        const auto units = tenThousandths(sqlite3_value_double(v));
        if (!units || (sign > 0 ? __builtin_add_overflow(st->units, *units, &st->units)
                                : __builtin_sub_overflow(st->units, *units, &st->units)))
            st->overflow = true;
    }  // text that is no number adds nothing, as SQLite's own SUM
}

void fnSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], 1); }

void fnSumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], -1); }

void fnSumValue(sqlite3_context* ctx) {
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->any) return sqlite3_result_null(ctx);
    qint64 total = st->whole;
    if (!st->overflow && st->fractional &&
        (__builtin_mul_overflow(st->whole, qint64{10000}, &total) ||
         __builtin_add_overflow(total, st->units, &total)))
        st->overflow = true;
    if (st->overflow)
        return sqlite3_result_error(ctx, kMoneyOverflow, -1);
    if (!st->fractional) return sqlite3_result_int64(ctx, total);
    // Exact below 2^53 ten-thousandths (900 billion); the division rounds once.
    sqlite3_result_double(ctx, static_cast<double>(total) / 10000.0);
}

// A value stored in a money column: four decimals, rounded half away from zero.
void fnMoney(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
        case SQLITE_INTEGER:
            return sqlite3_result_value(ctx, v);
        case SQLITE_FLOAT:
            break;
        default: {
            // A text reads exactly, as SQL Server converts it.
            const QString t = argText(v).trimmed();
            if (t.isEmpty()) return sqlite3_result_int(ctx, 0);
            std::optional<kx::Moneda> m;
            try {
                m = kx::Moneda::desdeTexto(t, kx::Redondeo::MitadArriba);
            } catch (const kx::ErrorVB&) {
                // Beyond money's range; no exception may cross the engine's frames.
                return sqlite3_result_error(ctx, kMoneyOverflow, -1);
            }
            if (!m)
                return sqlite3_result_error(
                    ctx, "Cannot convert a char value to money. The char value has incorrect syntax.", -1);
            return sqlite3_result_double(ctx, static_cast<double>(m->diezMilesimos()) / 10000.0);
        }
    }
    const double d = sqlite3_value_double(v);
    const auto units = tenThousandths(d);
    if (units) return sqlite3_result_double(ctx, static_cast<double>(*units) / 10000.0);
    // Beyond whole ten-thousandths in 64 bits a floating value has no fourth decimal to
    // round: it is kept up to money's own limit, as the server keeps it.
    const double limit = kx::Moneda::desdeDiezMilesimos(INT64_MAX).aDouble();
    if (std::isfinite(d) && std::fabs(d) <= limit) return sqlite3_result_double(ctx, d);
    sqlite3_result_error(ctx, kMoneyOverflow, -1);
}

// A value stored in (or compared with) a whole-number column of SQL Server's type named by
// the second argument: a fraction is cut off, as SQL Server converts it; beyond the type's
// range, or a text that is no whole number, fails the statement with SQL Server's error.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const QString type = argText(argv[1]);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto overflow = [&](const QString& value, bool whole) {
        // A whole number beyond a smaller type is error 220; anything else 8115.
        const QString text = whole && type != u"int" && type != u"bigint"
                                 ? QStringLiteral("Arithmetic overflow error for data type %1, value = %2.").arg(type, value)
                                 : QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type);
        resultError(ctx, text);
    };
    qint64 whole = 0;
    double number = 0;
    bool isWhole = true;
    if (storage == SQLITE_INTEGER) {
        whole = sqlite3_value_int64(v);
    } else if (storage == SQLITE_FLOAT) {
        number = sqlite3_value_double(v);
        isWhole = false;
    } else {
        const QString text = argText(v);
        const QString t = text.trimmed();
        if (type == u"bit" && (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                               t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0))
            return sqlite3_result_int(ctx, t.size() == 4 ? 1 : 0);
        bool ok = t.isEmpty();
        if (!ok) {
            const QStringView digits = t.front() == u'-' || t.front() == u'+' ? QStringView(t).mid(1) : QStringView(t);
            ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigit);
        }
        if (!ok)
            return resultError(ctx, QStringLiteral("Conversion failed when converting the varchar value '%1' "
                                                   "to data type %2.")
                                        .arg(text, type));
        whole = t.isEmpty() ? 0 : t.toLongLong(&ok);
        if (!ok) return overflow(t, false);
    }
    if (!isWhole) {
        const double cut = std::trunc(number);
        if (!(cut > -9.2e18 && cut < 9.2e18)) return overflow(QString(), false);
        whole = static_cast<qint64>(cut);
    }
    if (type == u"bit") return sqlite3_result_int(ctx, whole != 0 ? 1 : 0);
    const auto [lo, hi] = wholeRange(type);
    if (whole < lo || whole > hi)
        return overflow(QString::number(whole), isWhole && whole >= INT32_MIN && whole <= INT32_MAX);
    sqlite3_result_int64(ctx, whole);
}

// A value stored in (or compared with) a decimal column of `precision` digits, `scale` of
// them decimals: refused when, rounded to its scale, it needs more digits. The value keeps
// its decimals, as SQLite keeps them. A precision of 0 is a float's column: the value is
// only read as a number.
void fnDecimal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const QLatin1String type(precision ? "numeric" : "float");
    double d = 0;
    std::optional<qint64> whole;  // a whole number, kept exactly: a double keeps 15 digits
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
            whole = sqlite3_value_int64(v);
            d = sqlite3_value_double(v);
            break;
        case SQLITE_FLOAT:
            d = sqlite3_value_double(v);
            break;
        default: {
            const auto n = parseNumber(argText(v));
            if (!n) return resultError(ctx, QStringLiteral("Error converting data type varchar to %1.").arg(type));
            if (n->typeId() == QMetaType::LongLong) whole = n->toLongLong();
            d = n->toDouble();
        }
    }
    if (!precision) return sqlite3_result_double(ctx, d);
    if (whole) {
        const quint64 magnitude = *whole < 0 ? 0 - static_cast<quint64>(*whole) : static_cast<quint64>(*whole);
        if (QString::number(magnitude).size() > precision - scale)
            return resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type numeric."));
        return sqlite3_result_int64(ctx, *whole);
    }
    const double f = std::pow(10.0, scale);
    const double r = std::round(d * f) / f;
    if (!std::isfinite(r) || std::fabs(r) >= std::pow(10.0, precision - scale))
        return resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type numeric."));
    if (d == std::trunc(d) && std::fabs(d) < 9.2e18) return sqlite3_result_int64(ctx, static_cast<qint64>(d));
    sqlite3_result_double(ctx, d);
}

// The divisor of '/' and '%': zero fails the statement, as on SQL Server.
void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) ||
        (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0))
        return sqlite3_result_error(ctx, kDivideByZero, -1);
    sqlite3_result_value(ctx, v);
}

// A value stored in a text column of `n` characters: longer text fails the statement;
// blanks beyond the length are dropped, as SQL Server does.
void fnFit(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (sqlite3_value_type(v) == SQLITE_NULL || n <= 0) return sqlite3_result_value(ctx, v);
    const QString t = argText(v);
    if (t.size() <= n) return sqlite3_result_value(ctx, v);
    if (kx::vb::RTrim(t).size() > n) return sqlite3_result_error(ctx, kTruncated, -1);
    resultText(ctx, t.left(n));
}

}  // namespace

int registerStoringFunctions(sqlite3* db) {
    static const Function functions[] = {
        {"kx_money", 1, fnMoney, true},
        {"kx_divisor", 1, fnDivisor, true},
        {"kx_fit", 2, fnFit, true},
        {"kx_int", 2, fnInt, true},
        {"kx_decimal", 3, fnDecimal, true},
    };
    const int rc = registerFunctions(db, functions);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnSumStep,
                                          fnSumValue, fnSumValue, fnSumInverse, nullptr);
}

}  // namespace kx::dialect
