// The date functions: GETDATE, YEAR, MONTH, DAY, and the reading and writing of dates
// that CONVERT shares.

#include "Functions.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "Tokens.h"

namespace kx::dialect {

// Date and time texts as SQL Server reads them: ISO, yyyymmdd, or day/month/year
// (month/day/year for the US styles).
QDateTime parseDateTime(const QString& text, int style) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QString datePart = t, timePart;
    // 'T' separates date from time only at position 10, after a yyyy-mm-dd date; otherwise the
    // first space does.
    const qsizetype sep = t.indexOf(t.size() > 10 && t.at(10) == u'T' ? u'T' : u' ');
    if (sep > 0) {
        datePart = t.left(sep);
        timePart = t.mid(sep + 1).trimmed();
    }
    QDate date;
    // Eight digits with no separators read as yyyymmdd.
    if (datePart.size() == 8 && std::all_of(datePart.begin(), datePart.end(), isDigit)) {
        date =
            QDate(datePart.left(4).toInt(), datePart.mid(4, 2).toInt(), datePart.mid(6, 2).toInt());
    } else {
        // Otherwise the date needs exactly three all-digit parts separated by '-', '/' or '.'.
        const QStringList parts = datePart.split(QRegularExpression(QStringLiteral("[-/.]")));
        if (parts.size() != 3) return {};
        for (const QString& p : parts)
            if (p.isEmpty() || !std::all_of(p.begin(), p.end(), isDigit)) return {};
        // A four-digit first part means year, month, day.
        if (parts[0].size() == 4) {
            date = QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        } else {
            int y = parts[2].toInt();
            // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
            if (parts[2].size() <= 2) y += y < 50 ? 2000 : 1900;
            // The US styles put the month first; every other style, and no style, reads the day
            // first.
            const bool us = style == 1 || style == 101 || style == 10 || style == 110;
            date = us ? QDate(y, parts[0].toInt(), parts[1].toInt())
                      : QDate(y, parts[1].toInt(), parts[0].toInt());
        }
    }
    // QDate refuses impossible days, such as day 31 of month 2, and the whole text then fails.
    if (!date.isValid()) return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        const QStringList formats{QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("HH:mm:ss"),
                                  QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm"),
                                  QStringLiteral("H:mm")};
        // The formats are tried in order and the first that parses wins; fractional seconds must
        // have three digits.
        time = QTime();
        for (const QString& f : formats) {
            time = QTime::fromString(timePart, f);
            if (time.isValid()) break;
        }
        if (!time.isValid()) return {};
    }
    return QDateTime(date, time);
}

// Numbers count days from 1900-01-01, with the fraction as time of day: 1.5 is noon of the
// following day. On failure the error is already set on `ctx`, so callers must return without
// giving another result.
QDateTime dateArg(sqlite3_context* ctx, sqlite3_value* v) {
    QDateTime dt;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // SQL Server counts days from 1900-01-01.
        const double days = sqlite3_value_double(v);
        // SQL Server's dates run from 1753 to 9999.
        if (!(days > -53700 && days < 2958464)) {
            resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type datetime."));
            return {};
        }
        dt = QDateTime(QDate(1900, 1, 1).addDays(static_cast<qint64>(std::floor(days))),
                       QTime(0, 0));
        // The fraction is rounded to whole milliseconds.
        dt = dt.addMSecs(static_cast<qint64>(std::llround((days - std::floor(days)) * 86400000.0)));
    } else {
        dt = parseDateTime(argText(v));
    }
    if (!dt.isValid())
        resultError(
            ctx, QStringLiteral(
                     "Conversion failed when converting date and/or time from character string."));
    return dt;
}

// Midnight drops the time, matching the date-only form dates are stored in; DATE always drops it.
QString isoText(const QDateTime& dt, bool dateOnly) {
    if (dateOnly || dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Styles below 100 write two-digit years and those from 100 up four-digit years; 8 and 108 give
// the time alone. An unknown style gives an empty string, which fnConvert treats as a signal to
// keep the original text.
QString styledDate(const QDateTime& dt, int style) {
    const char* f = nullptr;
    switch (style) {
        case 1:
            f = "MM/dd/yy";
            break;
        case 101:
            f = "MM/dd/yyyy";
            break;
        case 2:
            f = "yy.MM.dd";
            break;
        case 102:
            f = "yyyy.MM.dd";
            break;
        case 3:
            f = "dd/MM/yy";
            break;
        case 103:
            f = "dd/MM/yyyy";
            break;
        case 4:
            f = "dd.MM.yy";
            break;
        case 104:
            f = "dd.MM.yyyy";
            break;
        case 5:
            f = "dd-MM-yy";
            break;
        case 105:
            f = "dd-MM-yyyy";
            break;
        case 8:
        case 108:
            f = "HH:mm:ss";
            break;
        case 10:
            f = "MM-dd-yy";
            break;
        case 110:
            f = "MM-dd-yyyy";
            break;
        case 11:
            f = "yy/MM/dd";
            break;
        case 111:
            f = "yyyy/MM/dd";
            break;
        case 12:
            f = "yyMMdd";
            break;
        case 112:
            f = "yyyyMMdd";
            break;
        case 20:
        case 120:
            f = "yyyy-MM-dd HH:mm:ss";
            break;
        case 21:
        case 121:
            f = "yyyy-MM-dd HH:mm:ss.zzz";
            break;
        case 23:
            f = "yyyy-MM-dd";
            break;
        default:
            return QString();
    }
    return dt.toString(QLatin1String(f));
}

namespace {

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    // Local time to the second; it is registered as non-deterministic, so SQLite evaluates each
    // call afresh.
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Part 0 gives the year, 1 the month and 2 the day. NULL gives NULL; an unreadable date returns
// after dateArg has set the error.
template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QDateTime dt = dateArg(ctx, argv[0]);
    if (!dt.isValid()) return;
    const QDate d = dt.date();
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

}  // namespace

int registerDateFunctions(sqlite3* db) {
    static const Function functions[] = {
        {"GETDATE", 0, fnGetDate, false},
        {"YEAR", 1, fnDatePart<0>, true},
        {"MONTH", 1, fnDatePart<1>, true},
        {"DAY", 1, fnDatePart<2>, true},
    };
    return registerFunctions(db, functions);
}

}  // namespace kx::dialect
