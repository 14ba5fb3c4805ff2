/*
 * Recognises date texts and rewrites them as ISO "yyyy-MM-dd", adding " HH:mm:ss" or "
 * HH:mm:ss.zzz" when a time other than midnight follows. Three forms are read: day/month/year, SQL
 * Server's yyyymmdd and yyyy-mm-dd, and a date between "#" marks. readTime parses the trailing
 * time for all of them, and isoText validates the result and formats it. The public readers pass
 * their text to isoFromDayMonthYear or isoFromSqlServerDate.
 */
#include "DateLiterals.h"

#include <QDate>
#include <QTime>
#include <algorithm>

#include "SqlDialect.h"
#include "Tokens.h"

namespace kx::dialect {

namespace {

// " h:mm[:ss[.fff]]" from `i` to the end of `s`: blanks, then the time; false when the
// rest is anything else.
bool readTime(QStringView s, int i, QTime& time) {
    // Nothing after the date means midnight.
    time = QTime(0, 0);
    if (i >= s.size()) return true;
    if (s[i] != u' ' && s[i] != u'T') return false;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'T')) ++i;
    int part[3] = {0, 0, 0}, ms = 0, count = 0;
    // At most three parts: the hour has one or two digits and the others exactly two, so "9:05"
    // passes, "9:5" fails and an hour alone fails.
    while (count < 3) {
        const int start = i;
        while (i < s.size() && isDigit(s[i]) && i - start < 2)
            part[count] = part[count] * 10 + (s[i++].unicode() - '0');
        if (i == start || (count > 0 && i - start != 2)) return false;
        ++count;
        if (i >= s.size() || s[i] != u':') break;
        ++i;
    }
    if (count < 2) return false;
    // A fraction is allowed only after the seconds. Digits past the third are ignored and short
    // ones are padded, so ".5" gives 500 ms.
    if (count == 3 && i < s.size() && s[i] == u'.') {
        ++i;
        int digits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++digits)
            if (digits < 3) ms = ms * 10 + (s[i].unicode() - '0');
        if (digits == 0) return false;
        for (; digits < 3; ++digits) ms *= 10;
    }
    if (i != s.size()) return false;
    // QTime rejects values such as 24:00 or 10:61.
    time = QTime(part[0], part[1], part[2], ms);
    return time.isValid();
}

std::optional<QString> isoText(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight gives the plain date, so "01/02/2024 00:00" and "01/02/2024" give the same text.
    if (time != QTime(0, 0))
        iso += time.toString(time.msec() ? QStringLiteral(" HH:mm:ss.zzz") : QStringLiteral(" HH:mm:ss"));
    return iso;
}

}  // namespace

std::optional<QString> isoFromDayMonthYear(QStringView s, bool twoDigitYears,
                                           int cutoff) {
    s = s.trimmed();
    int i = 0;
    // A number fails when another digit follows its maximum, so "123/4/2024" is refused.
    auto number = [&](int minDigits, int maxDigits, int& value) {
        int start = i;
        value = 0;
        while (i < s.size() && isDigit(s[i]) && i - start < maxDigits)
            value = value * 10 + (s[i++].unicode() - '0');
        return i - start >= minDigits && (i >= s.size() || !isDigit(s[i]));
    };
    int d = 0, m = 0, y = 0;
    if (!number(1, 2, d) || i >= s.size() || s[i] != u'/') return std::nullopt;
    ++i;
    if (!number(1, 2, m) || i >= s.size() || s[i] != u'/') return std::nullopt;
    ++i;
    const int yearStart = i;
    // A two-digit year passes only with twoDigitYears, and a three-digit one never; with a cutoff
    // of 50, "24" gives 2024 and "75" gives 1975.
    if (!number(twoDigitYears ? 2 : 4, 4, y)) return std::nullopt;
    if (i - yearStart == 3) return std::nullopt;
    if (i - yearStart == 2) y += y < cutoff ? 2000 : 1900;
    QTime time;
    // A "T" right after the year is refused here, although readTime accepts it elsewhere.
    if (i < s.size() && s[i] == u'T') return std::nullopt;
    if (!readTime(s, i, time)) return std::nullopt;
    return isoText(QDate(y, m, d), time);
}

std::optional<QString> isoFromSqlServerDate(QStringView s) {
    s = s.trimmed();
    // Eight digits not followed by another: "20240315" or "20240315 10:30".
    if (s.size() >= 8 && std::all_of(s.begin(), s.begin() + 8, isDigit) &&
        (s.size() == 8 || !isDigit(s[8]))) {
        QTime time;
        if (!readTime(s, 8, time)) return std::nullopt;
        auto num = [&](int from, int n) { return s.mid(from, n).toInt(); };
        return isoText(QDate(num(0, 4), num(4, 2), num(6, 2)), time);
    }
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-' && std::all_of(s.begin(), s.begin() + 4, isDigit) &&
        isDigit(s[5]) && isDigit(s[6]) && isDigit(s[8]) && isDigit(s[9])) {
        QTime time;
        if (!readTime(s, 10, time)) return std::nullopt;
        auto num = [&](int from, int n) { return s.mid(from, n).toInt(); };
        return isoText(QDate(num(0, 4), num(5, 2), num(8, 2)), time);
    }
    // Otherwise day/month/year, with two-digit years and 50 as the cutoff.
    return isoFromDayMonthYear(s, true, 50);
}

// `s` must hold "#" at `i`, and the closing "#" must come within 24 characters. The result is the
// ISO text and the index past the closing mark: "#15/03/2024#" at 0 gives ("2024-03-15", 12).
std::optional<std::pair<QString, int>> hashDate(const QString& s, int i) {
    if (s.at(i) != u'#') return std::nullopt;
    const qsizetype close = s.indexOf(u'#', i + 1);
    if (close < 0 || close - i > 24) return std::nullopt;
    auto iso = isoFromDayMonthYear(QStringView(s).mid(i + 1, close - i - 1));
    if (!iso) return std::nullopt;
    return std::make_pair(*iso, static_cast<int>(close) + 1);
}

std::optional<QString> isoOfTypedDate(QStringView text, bool twoDigitYears) {
    return isoFromDayMonthYear(text, twoDigitYears);
}

std::optional<QString> isoOfDateLiteral(QStringView text) { return isoFromSqlServerDate(text); }

}  // namespace kx::dialect
