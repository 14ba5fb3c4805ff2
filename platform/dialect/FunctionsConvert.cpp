// Conversions: CONVERT and CAST to SQL Server's types, the text side of a text-to-number
// comparison, and the Access dialect's Val.

#include "Functions.h"

#include <QStringList>
#include <cmath>
#include <cstdint>

#include "ErrorVB.h"
#include "Tokens.h"
#include "Vb.h"

namespace kx::dialect {

namespace {

// The text side of a text-to-number comparison, read as SQL Server converts it.
void fnNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Numbers pass unchanged and NULL stays NULL; only text is converted below.
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_result_value(ctx, argv[0]);
        default:
            break;
    }
    const QString t = argText(argv[0]);
    // Blank text compares as 0, as SQL Server converts an empty string to a number.
    if (t.trimmed().isEmpty()) return sqlite3_result_int(ctx, 0);
    if (auto v = parseNumber(t)) return resultNumber(ctx, *v);
    sqlite3_result_null(ctx);  // not a number: matches nothing
}

// The Access dialect's Val: the leading number of a text, blanks ignored.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_result_value(ctx, argv[0]);
        default:
            break;
    }
    // Val's ErrorVB is turned into an SQL error here, so no exception crosses SQLite's frames.
    double d = 0;
    try {
        d = kx::vb::Val(argText(argv[0]));
    } catch (const kx::ErrorVB& e) {
        return resultError(ctx, e.Description());
    }
    // A whole result below 9e15, which a double holds exactly, is returned as an integer, so Val
    // of "12" gives 12 rather than 12.0.
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        return sqlite3_result_int64(ctx, static_cast<qint64>(d));
    sqlite3_result_double(ctx, d);
}

// Arguments: the target type as text, such as 'VARCHAR(10)', then the value, an optional style,
// and an optional fourth naming the source type (MONEY changes how numbers are written).
void fnConvert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const QString typeFull = argText(argv[0]).trimmed().toUpper();
    sqlite3_value* v = argv[1];
    // A missing or NULL style is -1, meaning no style.
    const int style =
        argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int(argv[2]) : -1;
    QString type = typeFull;
    QStringList sizes;
    // "DECIMAL(10, 2)" splits into type "DECIMAL" and sizes "10" and " 2"; each size is trimmed
    // where it is read.
    if (const qsizetype p = typeFull.indexOf(u'('); p >= 0) {
        type = typeFull.left(p).trimmed();
        sizes = typeFull.mid(p + 1).remove(u')').split(u',');
    }
    const int valueType = sqlite3_value_type(v);
    if (valueType == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString text = argText(v);
    // Reports a failed conversion, quoting the value's text and the target's name.
    auto failed = [&](const char* target) {
        resultError(
            ctx, QStringLiteral("Conversion failed when converting the value '%1' to data type %2.")
                     .arg(text, QLatin1String(target)));
    };

    if (isCharType(type)) {
        const QString size = sizes.value(0).trimmed();
        // With no size the text is cut at 30 characters; MAX (-1) means no cut.
        qsizetype length = 30;
        if (size == u"MAX") {
            length = -1;
        } else if (!size.isEmpty()) {
            bool ok = false;
            length = size.toLongLong(&ok);
            // N types allow up to 4000 characters and the others 8000, so VARCHAR(9000), a size of
            // 0 or a non-numeric size fails.
            const qsizetype most = type.startsWith(u'N') ? 4000 : 8000;
            if (!ok || length < 1 || length > most)
                return resultError(ctx, QStringLiteral("The size (%1) given to the type '%2' exceeds the "
                                                       "maximum allowed for any data type (%3).")
                                            .arg(size, type.toLower())
                                            .arg(most));
        }
        QString s;
        const bool money = argc > 3 && argText(argv[3]).compare(QLatin1String("MONEY"), Qt::CaseInsensitive) == 0;
        if (money && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            // Money's styles: 0 two decimals, 1 two decimals with thousands commas, 2 four.
            const double d = sqlite3_value_double(v);
            if (style == 2) {
                s = QString::number(d, 'f', 4);
            } else {
                s = QString::number(std::round(d * 100.0) / 100.0, 'f', 2);
                // Commas go in from the point backwards, so earlier positions do not shift:
                // "1234567.89" gets one at 4, then at 1, giving "1,234,567.89". For "-123.00" the
                // first candidate is the sign's neighbour, so no comma is added.
                if (style == 1) {
                    const qsizetype digitsStart = s.startsWith(u'-') ? 1 : 0;
                    for (qsizetype p = s.indexOf(u'.') - 3; p > digitsStart; p -= 3) s.insert(p, u',');
                }
            }
        } else if (valueType == SQLITE_FLOAT) {
            // Fifteen significant digits with 'g', so 0.1+0.2 is written as 0.3.
            s = QString::number(sqlite3_value_double(v), 'g', 15);
        } else {
            s = text;
            // A style changes only a text that parses as a date, and only for a style styledDate
            // knows; otherwise the text is kept as given.
            if (style >= 0 && valueType == SQLITE_TEXT) {
                const QDateTime dt = parseDateTime(text);
                const QString styled = dt.isValid() ? styledDate(dt, style) : QString();
                if (!styled.isEmpty()) s = styled;
            }
        }
        // The cut applies to every char type; only CHAR and NCHAR are then padded with blanks to
        // the full length, so CHAR(5) of 'ab' gives 'ab   '.
        if (length >= 0) {
            s.truncate(length);
            if (type == u"CHAR" || type == u"NCHAR") s = s.leftJustified(length, u' ');
        }
        return resultText(ctx, s);
    }
    if (type == u"INT" || type == u"INTEGER" || type == u"BIGINT" || type == u"SMALLINT" ||
        type == u"TINYINT") {
        // The allowed range of each integer type; TINYINT runs from 0 to 255.
        const qint64 lo = type == u"BIGINT" ? INT64_MIN : type == u"INT" || type == u"INTEGER" ? INT32_MIN
                          : type == u"SMALLINT" ? INT16_MIN : 0;
        const qint64 hi = type == u"BIGINT" ? INT64_MAX : type == u"INT" || type == u"INTEGER" ? INT32_MAX
                          : type == u"SMALLINT" ? INT16_MAX : 255;
        // INTEGER is reported under SQL Server's name, int.
        const QString target = type == u"INTEGER" ? QStringLiteral("int") : type.toLower();
        auto overflow = [&] {
            resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to "
                                            "data type %1.")
                                 .arg(target));
        };
        auto inRange = [&](qint64 i) {
            if (i < lo || i > hi) return overflow();
            sqlite3_result_int64(ctx, i);
        };
        if (valueType == SQLITE_INTEGER) return inRange(sqlite3_value_int64(v));
        if (valueType == SQLITE_FLOAT) {
            // Fractions are cut toward zero (2.9 gives 2, -2.9 gives -2). The bound keeps the cast
            // to qint64 within range.
            const double d = std::trunc(sqlite3_value_double(v));
            if (!(d > -9.2e18 && d < 9.2e18)) return overflow();
            return inRange(static_cast<qint64>(d));
        }
        // Blank text converts to 0.
        if (text.trimmed().isEmpty()) return sqlite3_result_int(ctx, 0);
        bool ok = false;
        const qlonglong i = text.trimmed().toLongLong(&ok);
        // Text that is not a whole number, such as '1.5', fails the conversion.
        if (!ok) return failed(qPrintable(target));
        return inRange(i);
    }
    if (type == u"BIT") {
        // Text may be TRUE or FALSE in any case, or a number; any nonzero value, 0.5 included, is
        // 1.
        if (valueType == SQLITE_TEXT) {
            const QString t = text.trimmed().toUpper();
            if (t == u"TRUE") return sqlite3_result_int(ctx, 1);
            if (t == u"FALSE") return sqlite3_result_int(ctx, 0);
            const auto n = parseNumber(t);
            if (!n) return failed("bit");
            return sqlite3_result_int(ctx, n->toDouble() != 0 ? 1 : 0);
        }
        return sqlite3_result_int(ctx, sqlite3_value_double(v) != 0 ? 1 : 0);
    }
    if (type == u"DECIMAL" || type == u"NUMERIC" || type == u"MONEY" || type == u"SMALLMONEY" ||
        type == u"FLOAT" || type == u"REAL") {
        double d = 0;
        if (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT) {
            d = sqlite3_value_double(v);
        } else {
            const auto n = parseNumber(text);
            if (!n) return failed(qPrintable(type.toLower()));
            d = n->toDouble();
        }
        // -1 means the value is returned unrounded (FLOAT, REAL). MONEY and SMALLMONEY keep 4
        // decimals, and DECIMAL and NUMERIC keep the second size or 0: DECIMAL(10,0) of 2.5 gives
        // 3, and of -2.5 gives -3.
        int scale = -1;
        if (type == u"MONEY" || type == u"SMALLMONEY") scale = 4;
        if (type == u"DECIMAL" || type == u"NUMERIC")
            scale = sizes.size() > 1 ? sizes[1].trimmed().toInt() : 0;
        if (scale > 38)
            return resultError(ctx, QStringLiteral("The scale %1 is out of the range 0 to 38.").arg(scale));
        if (scale < 0) return sqlite3_result_double(ctx, d);
        const double f = std::pow(10.0, scale);
        const double r = std::round(d * f) / f;  // half away from zero, as SQL Server
        // A scale of 0 is returned as an integer, so the result must first fit in 64 bits.
        if (!std::isfinite(r) || (scale == 0 && !(std::fabs(r) < 9.2e18)))
            return resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to "
                                                   "data type %1.")
                                        .arg(type.toLower()));
        if (scale == 0) return sqlite3_result_int64(ctx, static_cast<qint64>(r));
        return sqlite3_result_double(ctx, r);
    }
    if (type == u"DATETIME" || type == u"SMALLDATETIME" || type == u"DATETIME2" ||
        type == u"DATE") {
        QDateTime dt;
        // Text is read under the given style. Numbers go through dateArg, which sets its own
        // error, so an invalid result just returns.
        if (valueType == SQLITE_TEXT) {
            dt = parseDateTime(text, style);
            if (!dt.isValid()) return failed("datetime");
        } else {
            dt = dateArg(ctx, v);
            if (!dt.isValid()) return;
        }
        // DATE keeps only the date; other types drop the time only at midnight.
        return resultText(ctx, isoText(dt, type == u"DATE"));
    }
    // Any type name not handled above is refused as SQL Server refuses it.
    resultError(ctx, QStringLiteral("Type %1 is not a defined system type.").arg(type));
}

}  // namespace

int registerConversionFunctions(sqlite3* db) {
    // kx_convert is registered once per argument count (2, 3 and 4), all with the same function,
    // which reads argc.
    static const Function functions[] = {
        {"kx_convert", 2, fnConvert, true},
        {"kx_convert", 3, fnConvert, true},
        {"kx_num", 1, fnNum, true},
        {"VAL", 1, fnVal, true},
        {"kx_convert", 4, fnConvert, true},
    };
    return registerFunctions(db, functions);
}

}  // namespace kx::dialect
