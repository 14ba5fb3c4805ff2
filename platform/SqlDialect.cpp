// SQL Server text on SQLite. The rewriter tokenizes a statement once (quoted
// literals, [names], comments and N'...' kept whole) and edits the token list in a
// few linear passes; what syntax cannot express is left to functions and to the
// LATIN_CI collation registered on every connection.

#include "SqlDialect.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QtDebug>
#include <algorithm>
#include <limits>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "ColacionLatin.h"
#include "ErrorVB.h"
#include "Moneda.h"
#include "Vb.h"

namespace kx::dialect {

namespace {

// SQLite's collation callback: both byte strings go with their lengths to compareUtf8, whose sign
// is the order; the unused first argument is the user pointer, given as nullptr in registerOn.
int collationCallback(void*, int na, const void* a, int nb, const void* b) {
    return compareUtf8(static_cast<const unsigned char*>(a), na,
                       static_cast<const unsigned char*>(b), nb);
}

// ---------------------------------------------------------------------------
// Tokens

enum class K { Word, Bracket, Quoted, String, Number, Op, LParen, RParen, Comma, Semi, Dot };

// One lexical token. pos and end bound its source text, so splitStatements can cut a batch by
// offsets, while text may differ from the source (a rewritten [name], a #date# made quoted ISO
// text). Passes add to prefix and suffix rather than text, so several wraps of one token nest;
// render writes pre, prefix, text, suffix in that order.
struct Tok {
    K kind;
    int pos;  // offsets of the original text in the source
    int end;
    QString pre;   // blanks and comments before the token
    QString text;  // the token as it will be written
    // Written just before text: kx_money(, kx_fit(, kx_divisor(, a '(' group. Passes prepend to
    // it, so a later wrap lands outside an earlier one.
    QString prefix;
    // Written right after text: closing parentheses, COLLATE clauses and LIMIT. Passes append, so
    // closings match the prepended openings in reverse order.
    QString suffix;
    // Set by Rewriter::drop. render and the next/prev walks skip such tokens, but they keep their
    // slot, so indices and match_ stay valid for every later pass.
    bool dropped = false;
    // Marks a literal that literalInComparison has handled, so a literal reached twice (by BETWEEN
    // and by a comparison, or between two comparisons) gets one COLLATE or conversion only.
    bool collated = false;
};

// '@', '#' and '$' count as word characters so variables such as @id and temp tables such as #t
// lex as one Word; a '#' that opens a valid #date# is caught before this test in Lexer::next.
inline bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// ASCII digits only, unlike QChar::isDigit, so digits of other scripts never make a number or a
// date part.
inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// " h:mm[:ss[.fff]]" from `i` to the end of `s`: blanks, then the time; false when the
// rest is anything else.
bool readTime(QStringView s, int i, QTime& time) {
    // Midnight by default, so that an absent time (i already at the end) reads as 00:00 and true.
    time = QTime(0, 0);
    if (i >= s.size()) return true;
    // The date must be followed by a blank or 'T': '1/2/2020x' fails here.
    if (s[i] != u' ' && s[i] != u'T') return false;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'T')) ++i;
    // part holds hours, minutes and seconds. The hours take one or two digits; every later field
    // exactly two, so ' 9:05' reads while ' 9:5' does not.
    int part[3] = {0, 0, 0}, ms = 0, count = 0;
    while (count < 3) {
        const int start = i;
        while (i < s.size() && isDigit(s[i]) && i - start < 2)
            part[count] = part[count] * 10 + (s[i++].unicode() - '0');
        if (i == start || (count > 0 && i - start != 2)) return false;
        ++count;
        if (i >= s.size() || s[i] != u':') break;
        ++i;
    }
    // Hours alone (' 9') are no time; hours and minutes suffice, the seconds staying 0.
    if (count < 2) return false;
    // A fraction is read only after seconds. '.5' becomes 500 ms; '.1234' keeps its first three
    // digits, 123 ms, the rest read and dropped.
    if (count == 3 && i < s.size() && s[i] == u'.') {
        ++i;
        int digits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++digits)
            if (digits < 3) ms = ms * 10 + (s[i].unicode() - '0');
        if (digits == 0) return false;
        for (; digits < 3; ++digits) ms *= 10;
    }
    // Anything left after the time, such as ' 10:30 pm', rejects the whole text.
    if (i != s.size()) return false;
    // QTime refuses out-of-range fields such as 25:00, so the answer is false rather than a
    // wrapped time.
    time = QTime(part[0], part[1], part[2], ms);
    return time.isValid();
}

// Both values must be valid; QDate(2021, 2, 30) is invalid, so an impossible day gives nullopt
// instead of rolling over. Midnight writes the date alone ('2021-03-04'); other times add '
// HH:mm:ss', with '.zzz' only when the milliseconds are not zero.
std::optional<QString> isoText(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (time != QTime(0, 0))
        iso += time.toString(time.msec() ? QStringLiteral(" HH:mm:ss.zzz") : QStringLiteral(" HH:mm:ss"));
    return iso;
}

// 'd/m/yyyy[ h:mm[:ss]]' (the system's typed form) as ISO text; midnight keeps the
// date alone, the form dates are stored in. Two-digit years, when read, count from
// `cutoff` (years below it are 20xx).
std::optional<QString> isoFromDayMonthYear(QStringView s, bool twoDigitYears = false,
                                           int cutoff = 30) {
    s = s.trimmed();
    int i = 0;
    // Reads minDigits to maxDigits digits at i and fails when yet another digit follows, so a
    // three-digit day such as '123/1/2020' is refused rather than split.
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
    // Four-digit years unless twoDigitYears, which allows two to four; three digits are refused
    // next. With a cutoff of 30, '1/2/29' is 2029-02-01 and '1/2/30' is 1930-02-01.
    if (!number(twoDigitYears ? 2 : 4, 4, y)) return std::nullopt;
    if (i - yearStart == 3) return std::nullopt;
    if (i - yearStart == 2) y += y < cutoff ? 2000 : 1900;
    QTime time;
    // A 'T' right after the year is refused, though readTime takes it; only the yyyymmdd and
    // yyyy-mm-dd forms of isoFromSqlServerDate may use 'T' before their time.
    if (i < s.size() && s[i] == u'T') return std::nullopt;
    if (!readTime(s, i, time)) return std::nullopt;
    return isoText(QDate(y, m, d), time);
}

// A date literal in any form SQL Server reads under the day-month-year setting.
std::optional<QString> isoFromSqlServerDate(QStringView s) {
    s = s.trimmed();
    // Eight leading digits not followed by a ninth are yyyymmdd: '20240131 10:00' gives
    // '2024-01-31 10:00:00'.
    if (s.size() >= 8 && std::all_of(s.begin(), s.begin() + 8, isDigit) &&
        (s.size() == 8 || !isDigit(s[8]))) {
        QTime time;
        if (!readTime(s, 8, time)) return std::nullopt;
        auto num = [&](int from, int n) { return s.mid(from, n).toInt(); };
        return isoText(QDate(num(0, 4), num(4, 2), num(6, 2)), time);
    }
    // yyyy-mm-dd with exactly two-digit month and day, its time after a blank or 'T'.
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-' && std::all_of(s.begin(), s.begin() + 4, isDigit) &&
        isDigit(s[5]) && isDigit(s[6]) && isDigit(s[8]) && isDigit(s[9])) {
        QTime time;
        if (!readTime(s, 10, time)) return std::nullopt;
        auto num = [&](int from, int n) { return s.mid(from, n).toInt(); };
        return isoText(QDate(num(0, 4), num(5, 2), num(8, 2)), time);
    }
    // Anything else is day/month/year with two-digit years allowed, pivoting at 50: '1/2/49' is
    // 2049-02-01, '1/2/50' is 1950-02-01.
    return isoFromDayMonthYear(s, true, 50);
}

// #d/m/yyyy# at `i`: the ISO text and the offset after the closing '#'.
std::optional<std::pair<QString, int>> hashDate(const QString& s, int i) {
    // Only a '#' that closes within 24 characters around a day/month/year with a four-digit year
    // makes a date; otherwise the lexer goes on and reads '#' as the start of a word such as a
    // temp table's name.
    if (s.at(i) != u'#') return std::nullopt;
    const qsizetype close = s.indexOf(u'#', i + 1);
    if (close < 0 || close - i > 24) return std::nullopt;
    auto iso = isoFromDayMonthYear(QStringView(s).mid(i + 1, close - i - 1));
    if (!iso) return std::nullopt;
    // The offset returned is past the closing '#', where the lexer resumes.
    return std::make_pair(*iso, static_cast<int>(close) + 1);
}

// Reads the tokens of `s` one at a time. `wordsOnly` keeps the text of words alone, and of
// the blanks only whether they break the line: enough to cut a batch, without copying its
// literals.
class Lexer {
  public:
    // s_ is a reference, so the text must outlive the lexer; i_ carries the position from one call
    // of next to the following one.
    explicit Lexer(const QString& s, bool wordsOnly = false)
        : s_(s), n_(static_cast<int>(s.size())), wordsOnly_(wordsOnly) {}

    // The next token into `t`; false at the end, `trailing` then holding what follows the last.
    bool next(Tok& t, QString* trailing = nullptr) {
        const QString& s = s_;
        const int n = n_;
        int& i = i_;
        const bool wordsOnly = wordsOnly_;
        // preStart marks the run of blanks and comments that becomes the token's pre, so render
        // can write the statement with its own spacing and comments.
        const int preStart = i;
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
            } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
                while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
            } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
                // An unclosed block comment swallows the rest of the text, which then ends the
                // stream.
                const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
                i = close < 0 ? n : static_cast<int>(close) + 2;
            } else {
                break;
            }
        }
        // At the end, the blanks and comments after the last token go to trailing, for render to
        // append.
        if (i >= n) {
            if (trailing) *trailing = s.mid(preStart);
            return false;
        }
        // The commonest texts are shared rather than copied: a long VALUES list is
        // mostly single blanks, commas and parentheses.
        static const QString kBlank = QStringLiteral(" "), kOpen = QStringLiteral("("),
                             kClose = QStringLiteral(")"), kComma = QStringLiteral(","),
                             kBreak = QStringLiteral("\n");
        // Reset, so prefix, suffix or flags of the previous token never carry over into this one.
        t = Tok{};
        // In wordsOnly mode pre holds only a shared line break or nothing: splitStatements needs
        // no more than whether a keyword starts a line.
        if (wordsOnly) {
            for (int k = preStart; k < i; ++k)
                if (s[k] == u'\n' || s[k] == u'\r') {
                    t.pre = kBreak;
                    break;
                }
        } else if (i - preStart == 1 && s[preStart] == u' ') {
            t.pre = kBlank;
        } else if (i > preStart) {
            t.pre = s.mid(preStart, i - preStart);
        }
        t.pos = i;
        const QChar c = s[i];
        // An unterminated quote runs to the end of the text, and the token then holds the rest of
        // the statement.
        auto quoted = [&](QChar close) {
            // Runs to the closing mark; a doubled mark stands for itself.
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    return;
                }
                ++i;
            }
        };
        if (c == u'\'') {
            t.kind = K::String;
            quoted(u'\'');
            if (!wordsOnly) t.text = s.mid(t.pos, i - t.pos);
        } else if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') {
            t.kind = K::String;
            ++i;
            const int start = i;
            quoted(u'\'');
            if (!wordsOnly) t.text = s.mid(start, i - start);
        } else if (c == u'[') {
            t.kind = K::Bracket;
            quoted(u']');
            if (!wordsOnly) t.text = s.mid(t.pos, i - t.pos);
            // For example [a]]b] becomes "a]b", any '"' inside doubled.
            if (!wordsOnly && t.text.contains(QLatin1String("]]"))) {
                // SQLite's [name] has no escape: write it as a "name".
                QString name = t.text.mid(1, t.text.size() - 2)
                                   .replace(QLatin1String("]]"), QLatin1String("]"));
                t.text = u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
            }
        } else if (c == u'"') {
            t.kind = K::Quoted;
            quoted(u'"');
            if (!wordsOnly) t.text = s.mid(t.pos, i - t.pos);
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            t.kind = K::Number;
            while (i < n && isDigit(s[i])) ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i])) ++i;
                }
            }
            if (!wordsOnly) t.text = s.mid(t.pos, i - t.pos);
        } else if (auto date = hashDate(s, i)) {
            // A #d/m/yyyy# date literal of the Access dialect.
            t.kind = K::String;
            // The date's text is set even in wordsOnly mode; end lies past the closing '#'.
            t.text = u'\'' + date->first + u'\'';
            i = date->second;
        } else if (isWordChar(c)) {
            t.kind = K::Word;
            while (i < n && isWordChar(s[i])) ++i;
            t.text = s.mid(t.pos, i - t.pos);
        } else {
            // Any other character is one punctuation token; two joins <=, <>, >=, !=, !<, !> and
            // || so that isComparison sees them whole.
            ++i;
            switch (c.unicode()) {
                case u'(':
                    t.kind = K::LParen;
                    break;
                case u')':
                    t.kind = K::RParen;
                    break;
                case u',':
                    t.kind = K::Comma;
                    break;
                case u';':
                    t.kind = K::Semi;
                    break;
                case u'.':
                    t.kind = K::Dot;
                    break;
                default: {
                    t.kind = K::Op;
                    if (i < n) {
                        const QChar d = s[i];
                        const bool two = (c == u'<' && (d == u'=' || d == u'>')) ||
                                         (c == u'>' && d == u'=') ||
                                         (c == u'!' && (d == u'=' || d == u'<' || d == u'>')) ||
                                         (c == u'|' && d == u'|');
                        if (two) ++i;
                    }
                }
            }
            // In wordsOnly mode only operators keep a text; parentheses, commas and the rest are
            // told apart by kind alone.
            if (!wordsOnly || t.kind == K::Op)
                t.text = t.kind == K::LParen  ? kOpen
                         : t.kind == K::RParen ? kClose
                         : t.kind == K::Comma  ? kComma
                                               : s.mid(t.pos, i - t.pos);
        }
        // end is the offset after the token, so pos to end covers its source text, including the N
        // of N'...' and both '#'s of a date.
        t.end = i;
        return true;
    }

  private:
    const QString& s_;
    const int n_;
    int i_ = 0;
    const bool wordsOnly_;
};

// The tokens of `s`, at most `limit` of them (then `trailing` is not set).
std::vector<Tok> tokenize(const QString& s, QString* trailing,
                          size_t limit = std::numeric_limits<size_t>::max()) {
    std::vector<Tok> out;
    // About one token per three characters, capped by limit, so controlOf's limit of 5 allocates
    // little.
    out.reserve(std::min(limit, static_cast<size_t>(s.size() / 3 + 4)));
    Lexer lexer(s);
    Tok t;
    while (out.size() < limit && lexer.next(t, trailing)) out.push_back(std::move(t));
    return out;
}

// Case-insensitive match of a Word only: a [SELECT] or "SELECT" name never counts as the keyword.
inline bool isWord(const Tok& t, QLatin1String name) {
    return t.kind == K::Word && t.text.compare(name, Qt::CaseInsensitive) == 0;
}

// Includes !< and !>, so the literal beside them is handled like any other comparison; the
// operators themselves are left as written.
bool isComparison(const Tok& t) {
    if (t.kind != K::Op) return false;
    static const QSet<QString> ops{"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
    return ops.contains(t.text);
}

// Words that end an operand when walking an expression.
bool isKeyword(const Tok& t) {
    static const QSet<QString> words{
        "SELECT",  "FROM",    "WHERE",  "AND",     "OR",     "NOT",      "ON",     "SET",
        "THEN",    "ELSE",    "WHEN",   "AS",      "BY",     "IS",       "IN",     "LIKE",
        "BETWEEN", "VALUES",  "INTO",   "JOIN",    "INNER",  "LEFT",     "RIGHT",  "OUTER",
        "CROSS",   "FULL",    "HAVING", "UNION",   "ALL",    "DISTINCT", "TOP",    "ESCAPE",
        "ORDER",   "GROUP",   "ASC",    "DESC",    "EXISTS", "UPDATE",   "DELETE", "INSERT",
        "LIMIT",   "PERCENT", "WITH",   "COLLATE", "CASE",   "END",      "EXCEPT", "INTERSECT"};
    // Compared upper-cased, so 'select' and 'Select' are keywords. NULL is not in the list, so it
    // reads as an operand.
    return t.kind == K::Word && words.contains(t.text.toUpper());
}

// Functions whose result is text: SQL Server compares it with a number as a number.
bool isTextFunction(const Tok& t) {
    // KX_LEFT and KX_RIGHT are the names LEFT and RIGHT take in localRewrites, which runs before
    // every pass that asks this.
    static const QSet<QString> names{"LTRIM", "RTRIM", "TRIM",    "SUBSTRING", "SUBSTR",
                                     "UPPER", "LOWER", "REPLACE", "KX_LEFT",   "KX_RIGHT"};
    return t.kind == K::Word && names.contains(t.text.toUpper());
}

// Only the base name before '(' counts, so 'NVARCHAR(50)' and 'varchar (MAX)' are character types.
// A quoted type from kx_convert must lose its quotes first, as isTextCall does.
bool isCharType(const QString& typeText) {
    static const QSet<QString> names{"CHAR", "VARCHAR", "NCHAR",  "NVARCHAR",
                                     "TEXT", "NTEXT",   "SYSNAME"};
    QString base = typeText;
    const qsizetype p = base.indexOf(u'(');
    if (p >= 0) base.truncate(p);
    return names.contains(base.trimmed().toUpper());
}

// A literal that kx_money would give back as it is: at most four decimals and fifteen
// digits in all, so that the double SQLite reads is the one kx_money would make.
// Whatever else (an exponent, more digits) still goes through it.
bool isExactMoney(QStringView number) {
    const qsizetype point = number.indexOf(u'.');
    // More than four decimals needs rounding: '1.23456' goes through kx_money.
    if (point >= 0 && number.size() - point - 1 > 4) return false;
    int digits = 0;
    // Only digits and a point pass; a sign is a token of its own and never in this text.
    // '123.4567' has seven digits and passes.
    for (QChar c : number) {
        if (isDigit(c)) ++digits;
        else if (c != u'.') return false;
    }
    return digits <= 15;
}

// The bounds of a whole-number type, by SQL Server's name for it.
std::pair<qint64, qint64> wholeRange(QStringView type) {
    // Names arrive lower-case (columnOfDeclared lower-cases them); 'bigint', and any name not
    // listed, take the full 64-bit range.
    if (type == u"tinyint") return {0, 255};
    if (type == u"smallint") return {INT16_MIN, INT16_MAX};
    if (type == u"int") return {INT32_MIN, INT32_MAX};
    return {INT64_MIN, INT64_MAX};
}

// A whole-number literal's value, when it is one that fits in 64 bits.
std::optional<qint64> wholeLiteral(QStringView digits, bool negative = false) {
    // At most 18 digits, so toLongLong cannot overflow; nineteen digits, a point or an empty text
    // give nullopt, which storedAsWritten takes as not stored as written.
    if (digits.isEmpty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    const qint64 v = digits.toLongLong();
    return negative ? -v : v;
}

// Whether SQL Server converts the text of a literal compared with a number column to the
// column's type; a text it cannot convert fails the statement.
bool convertsTo(const TableColumn& column, QStringView text) {
    const QStringView t = text.trimmed();
    // Money reads through Moneda::desdeTexto; an empty or blank text converts too, as fnMoney
    // gives 0 for it.
    if (column.type == TableColumn::Money)
        return t.isEmpty() || kx::Moneda::desdeTexto(t.toString(), kx::Redondeo::MitadArriba).has_value();
    // Whole and bit columns take an optional sign and digits only: '12' converts, '12.5' and '1e3'
    // do not. A bit also takes TRUE or FALSE in any case.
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

// The call around a value that converts it to a number column's type as SQL Server does,
// failing as SQL Server fails: whole numbers within their type's range, decimals within
// their digits (a precision of 0 stands for a float), money.
std::pair<QString, QString> convertingCall(const TableColumn& column) {
    if (column.type == TableColumn::Money) return {QStringLiteral("kx_money("), QStringLiteral(")")};
    switch (column.numeric) {
        case TableColumn::Whole:
            // The type's name travels as a quoted second argument: an int column gives
            // kx_int(value, 'int').
            return {QStringLiteral("kx_int("), QStringLiteral(", '%1')").arg(column.numberType)};
        case TableColumn::Bit:
            return {QStringLiteral("kx_int("), QStringLiteral(", 'bit')")};
        case TableColumn::Decimal:
            // A column declared decimal(10,2) gives kx_decimal(value, 10, 2).
            return {QStringLiteral("kx_decimal("), QStringLiteral(", %1, %2)").arg(column.size).arg(column.scale)};
        case TableColumn::Real:
            break;
    }
    // A real column, or any kind not listed, gets precision 0, which fnDecimal reads as a float:
    // the value is parsed and never bounded.
    return {QStringLiteral("kx_decimal("), QStringLiteral(", 0, 0)")};
}

// Whether a number column stores values otherwise than SQLite would: whole numbers and
// decimals are bounded by their types.
bool boundedOnStoring(const TableColumn& column) {
    // Money is handled apart through kx_money, and bit and real columns store as SQLite stores
    // them, so only Whole and Decimal need a converting call on writing.
    return column.type == TableColumn::Number &&
           (column.numeric == TableColumn::Whole || column.numeric == TableColumn::Decimal);
}

// Whether a number literal is stored in a number column as SQL Server stores it.
bool storedAsWritten(const TableColumn& column, QStringView number, bool negative = false) {
    // A whole literal is stored as written when it parses and lies in the type's range: 300 into a
    // tinyint is not, so it gets kx_int and fails there.
    if (column.numeric == TableColumn::Whole) {
        const auto v = wholeLiteral(number, negative);
        const auto [lo, hi] = wholeRange(column.numberType);
        return v && *v >= lo && *v <= hi;
    }
    // A decimal literal stays as written when it holds only digits and a point and has at most
    // size minus scale digits before the point: into decimal(5,2), '123.45' stays and '1234.5' is
    // wrapped; its decimals are not bounded here.
    if (column.numeric == TableColumn::Decimal) {
        const qsizetype point = number.indexOf(u'.');
        const qsizetype whole = point < 0 ? number.size() : point;
        const qsizetype decimals = point < 0 ? 0 : number.size() - point - 1;
        return std::all_of(number.begin(), number.end(), [](QChar c) { return isDigit(c) || c == u'.'; }) &&
               whole <= column.size - column.scale && number.size() - decimals <= 15;
    }
    // Bit and real columns never need the call.
    return true;
}

// Rewrites one statement's tokens in place. The passes in run share match_, the dropped flags and
// the lazily read column cache; they change texts, prefixes and suffixes or drop tokens but never
// insert or remove entries, so every index stays valid to the end.
class Rewriter {
  public:
    // columnsOf_ is null unless the schema has a non-empty ColumnsOf; every column-based decision
    // then finds no column.
    explicit Rewriter(std::vector<Tok>& toks, const Schema* schema = nullptr)
        : t_(toks), n_(static_cast<int>(toks.size())),
          columnsOf_(schema && schema->columnsOf ? &schema->columnsOf : nullptr), schema_(schema) {}

    // The order matters: matchGroups fills match_ before localRewrites reads it for CONVERT and
    // CAST; localRewrites renames LEFT, RIGHT and ISNULL and makes kx_convert before the later
    // passes look for those names; tops runs after the passes that add COLLATE, so LIMIT is
    // written after any suffix already there.
    void run() {
        textColumnCollation();
        matchGroups();
        localRewrites();
        writtenValues();
        divisions();
        textResults();
        comparisons();
        concatenations();
        tops();
        writesThroughViews();
    }

    // The result columns of a SELECT that are dates by their expression alone, by position;
    // the count stops at a '*', whose columns the statement does not tell.
    std::vector<int> dateResults() {
        std::vector<int> out;
        // translate calls this after run, so the words of TOP n are dropped and next skips them:
        // the first item follows SELECT [DISTINCT|ALL].
        const int select = next(-1);
        if (!isW(select, "SELECT")) return out;
        int item = next(select);
        if (isW(item, "DISTINCT") || isW(item, "ALL")) item = next(item);
        for (int position = 0; item >= 0; ++position) {
            // A bare '*' ends the count, since the positions after it are unknown.
            if (is(item, K::Op) && t_[item].text == u"*") break;
            const int end = operandEnd(item);
            if (end < 0) break;
            const int after = next(end);
            if (is(after, K::Dot)) break;  // T.*
            // A plain, possibly qualified column is not counted, only an expression that sideOf
            // finds to be a date: SELECT id, GETDATE() FROM t gives {1}.
            if (end != lastNamePart(item) && sideOf(item, end) == Side::Date) out.push_back(position);
            // Past the alias, if any, to the comma that starts the next item.
            int j = after;
            if (isW(j, "AS")) j = next(j);
            // An alias without AS is any name that is no keyword; FROM after the last item is a
            // keyword, so the walk ends there.
            if (isName(j) && !isKeyword(t_[j])) j = next(j);
            if (!is(j, K::Comma)) break;
            item = next(j);
        }
        return out;
    }

    // Text columns that a statement creates compare as the schema's columns do.
    void textColumnCollation() {
        // Only CREATE TABLE and ALTER TABLE statements, whose first two tokens say so.
        const int n = static_cast<int>(t_.size());
        if (n < 4 || !(isWord(t_[0], QLatin1String("ALTER")) || isWord(t_[0], QLatin1String("CREATE"))) ||
            !isWord(t_[1], QLatin1String("TABLE")))
            return;
        static const QSet<QString> textTypes{"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "TEXT", "NTEXT"};
        // A type word counts only right after a name token, the column's, so both CREATE TABLE t
        // (c NVARCHAR(50)) and ALTER TABLE t ADD c VARCHAR(10) match.
        for (int i = 3; i < n; ++i) {
            const Tok& prev = t_[i - 1];
            if (t_[i].kind != K::Word || !textTypes.contains(t_[i].text.toUpper()) ||
                (prev.kind != K::Word && prev.kind != K::Bracket && prev.kind != K::Quoted))
                continue;
            int last = i;
            // The size is skipped to its closing ')' by counting depth here, because match_ is not
            // filled until matchGroups runs after this pass.
            if (i + 1 < n && t_[i + 1].kind == K::LParen) {
                int depth = 0;
                for (int j = i + 1; j < n; ++j) {
                    if (t_[j].kind == K::LParen) ++depth;
                    if (t_[j].kind == K::RParen && --depth == 0) {
                        last = j;
                        break;
                    }
                }
            }
            if (last + 1 < n && isWord(t_[last + 1], QLatin1String("COLLATE"))) continue;
            // The clause goes after the type or its ')': NVARCHAR(50) becomes NVARCHAR(50) COLLATE
            // followed by kCollation, unless a COLLATE already follows.
            t_[last].suffix += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
        }
    }

    // Dropped tokens vanish together with their pre, which is why localRewrites moves the pre of a
    // dropped dbo prefix onto the next token.
    QString render(const QString& trailing) const {
        QString out;
        for (const Tok& t : t_) {
            if (t.dropped) continue;
            const QString body = t.prefix + t.text;
            // Two tokens written together must not read as one: words, or two literals
            // (N'b' right after 'a' would read as 'a''b').
            if (t.pre.isEmpty() && !out.isEmpty() && !body.isEmpty() &&
                ((isWordChar(out.back()) && isWordChar(body.front())) ||
                 (out.back() == u'\'' && body.front() == u'\'')))
                out += u' ';
            out += t.pre;
            out += body;
            out += t.suffix;
        }
        // trailing carries the blanks and comments after the last token.
        out += trailing;
        return out;
    }

    // Writes the tokens from..to without the first one's pre, for the TOP (expr) count that
    // becomes LIMIT text; the later tokens keep their pre, so the spacing inside stays.
    QString renderRange(int from, int to) const {
        QString out;
        for (int i = from; i <= to; ++i) {
            if (t_[i].dropped) continue;
            if (!out.isEmpty()) out += t_[i].pre;
            out += t_[i].prefix + t_[i].text + t_[i].suffix;
        }
        return out;
    }

  private:
    // Both walks skip dropped tokens and give -1 past either end; is, isW and isName take -1 as no
    // token, so callers chain them without checks.
    int next(int i) const {
        for (++i; i < n_; ++i)
            if (!t_[i].dropped) return i;
        return -1;
    }
    int prev(int i) const {
        for (--i; i >= 0; --i)
            if (!t_[i].dropped) return i;
        return -1;
    }
    bool is(int i, K kind) const { return i >= 0 && t_[i].kind == kind; }
    bool isW(int i, const char* name) const { return i >= 0 && isWord(t_[i], QLatin1String(name)); }

    // Inclusive range; the tokens keep their slots and their match_ entries.
    void drop(int from, int to) {
        for (int i = from; i <= to; ++i) t_[i].dropped = true;
    }

    void localRewrites() {
        for (int i = 0; i < n_; ++i) {
            Tok& t = t_[i];
            if (t.dropped) continue;
            if (t.kind != K::Word && t.kind != K::Bracket) continue;
            const int j = next(i);
            if (isWord(t, QLatin1String("WITH")) && is(j, K::LParen)) {
                // Table hint: dropped with the blanks before it.
                const int k = next(j), m = next(k);
                // Only the exact form WITH ( NOLOCK ) is dropped, from WITH through ')'; other
                // hints and a WITH before a query stay.
                if (isW(k, "NOLOCK") && is(m, K::RParen)) drop(i, m);
            } else if (t.text.compare(QLatin1String(t.kind == K::Word ? "dbo" : "[dbo]"),
                                      Qt::CaseInsensitive) == 0 &&
                       is(j, K::Dot)) {
                // [database].dbo.name names a table of this same file.
                int first = i;
                const int p = prev(i);
                const int pp = prev(p);
                // A database part before dbo goes too: db.dbo.t and [db].[dbo].[t] both become the
                // bare table name.
                if (is(p, K::Dot) && pp >= 0 &&
                    (t_[pp].kind == K::Word || t_[pp].kind == K::Bracket ||
                     t_[pp].kind == K::Quoted))
                    first = pp;
                const int after = next(j);
                // The dropped tokens' leading blanks move onto the name, so 'FROM dbo.t' keeps its
                // space.
                if (after >= 0) t_[after].pre = t_[first].pre + t_[after].pre;
                drop(first, j);
            } else if (t.kind == K::Word && is(j, K::LParen)) {
                const QString up = t.text.toUpper();
                if (up == QLatin1String("ISNULL")) {
                    t.text = QStringLiteral("IFNULL");
                } else if (up == QLatin1String("LEFT")) {
                    t.text = QStringLiteral("kx_left");
                } else if (up == QLatin1String("RIGHT")) {
                    t.text = QStringLiteral("kx_right");
                } else if (up == QLatin1String("CONVERT")) {
                    rewriteConvert(i, j);
                } else if (up == QLatin1String("CAST")) {
                    rewriteCast(i, j);
                }
            } else if (isWord(t, QLatin1String("DELETE"))) {
                // A DELETE that starts a statement and is followed directly by a name gets FROM:
                // 'DELETE t WHERE ...' becomes 'DELETE FROM t WHERE ...'; DELETE TOP and DELETE
                // FROM stay.
                const int p = prev(i);
                if ((p < 0 || is(p, K::Semi)) && j >= 0 &&
                    (t_[j].kind == K::Word || t_[j].kind == K::Bracket ||
                     t_[j].kind == K::Quoted) &&
                    !isW(j, "FROM") && !isW(j, "TOP"))
                    t.suffix += QStringLiteral(" FROM");
            }
        }
    }

    // Joins the texts with no blanks and upper-cases them: 'nvarchar ( 50 )' gives 'NVARCHAR(50)',
    // the type kx_convert receives.
    QString typeText(int from, int to) const {
        QString s;
        for (int i = from; i <= to; ++i)
            if (!t_[i].dropped) s += t_[i].text;
        return s.toUpper();
    }

    // CONVERT(type, value[, style]) -> kx_convert('type', value[, style]); money converted
    // to text is marked, for its own styles.
    void rewriteConvert(int name, int open) {
        // Needs the matched ')' from matchGroups; a call without one is left as written.
        const int close = match_[open];
        if (close < 0) return;
        int comma = -1;
        // The first top-level comma ends the type; groups and CASE ... END are jumped through
        // match_, so their commas do not count.
        for (int i = next(open); i >= 0 && i < close; i = next(i)) {
            if ((is(i, K::LParen) || isW(i, "CASE")) && match_[i] >= 0) i = match_[i];
            if (is(i, K::Comma)) {
                comma = i;
                break;
            }
        }
        const int first = next(open);
        // A call with no comma, or with nothing before it, is left alone.
        if (comma < 0 || first == comma) return;
        const int last = prev(comma);
        const QString type = typeText(first, last);
        int valueEnd = -1, style = -1;
        // The value runs to the next top-level comma, after which comes the style; valueEnd ends
        // as the value's last token.
        for (int i = next(comma); i >= 0 && i < close; i = next(i)) {
            if ((is(i, K::LParen) || isW(i, "CASE")) && match_[i] >= 0) i = match_[i];
            if (is(i, K::Comma)) {
                style = next(i);
                break;
            }
            valueEnd = i;
        }
        t_[name].text = QStringLiteral("kx_convert");
        // The type's first token becomes a String holding the whole quoted type, and the rest of
        // the type is dropped: CONVERT(varchar(10), x, 103) becomes kx_convert('VARCHAR(10)', x,
        // 103).
        Tok& lit = t_[first];
        lit.kind = K::String;
        lit.text = quotedText(type);
        if (last > first) drop(next(first), last);
        // The marker is always the fourth argument: with no style, NULL fills the third, which
        // fnConvert reads as style -1.
        if (isCharType(type) && isMoney(next(comma), valueEnd))
            t_[close].prefix += style >= 0 ? QStringLiteral(", 'MONEY'") : QStringLiteral(", NULL, 'MONEY'");
    }

    // CAST(value AS type) -> kx_convert('type', value)
    void rewriteCast(int name, int open) {
        // Needs the matched ')'; an unbalanced CAST stays as written.
        const int close = match_[open];
        if (close < 0) return;
        int as = -1;
        for (int i = next(open); i >= 0 && i < close; i = next(i)) {
            if ((is(i, K::LParen) || isW(i, "CASE")) && match_[i] >= 0) i = match_[i];
            // Groups are jumped, so an AS inside one never counts; the last AS at the top level is
            // kept.
            if (isWord(t_[i], QLatin1String("AS"))) as = i;
        }
        if (as < 0 || next(as) == close) return;
        const QString type = typeText(next(as), prev(close));
        const bool money = isCharType(type) && isMoney(next(open), prev(as));
        t_[name].text = QStringLiteral("kx_convert");
        // The quoted type and a comma follow '(', and AS through the type are dropped: CAST(x AS
        // int) becomes kx_convert('INT', x).
        t_[open].suffix += quotedText(type) + QStringLiteral(", ");
        drop(as, prev(close));
        // Money to text is marked as in rewriteConvert, with NULL for the style.
        if (money) t_[close].prefix += QStringLiteral(", NULL, 'MONEY'");
    }

    // Single-quotes a text for SQL, doubling the quotes inside it.
    static QString quotedText(const QString& text) {
        return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
    }

    // Pairs each '(' with its ')' and each CASE with its END in both directions; unpaired ones
    // stay -1, and every pass that jumps a group checks for that first. Separate stacks let a CASE
    // inside parentheses pair correctly.
    void matchGroups() {
        match_.assign(static_cast<size_t>(n_), -1);
        std::vector<int> parens, cases;
        for (int i = 0; i < n_; ++i) {
            const Tok& t = t_[i];
            if (t.dropped) continue;
            if (t.kind == K::LParen) {
                parens.push_back(i);
            } else if (t.kind == K::RParen && !parens.empty()) {
                match_[i] = parens.back();
                match_[parens.back()] = i;
                parens.pop_back();
            } else if (isWord(t, QLatin1String("CASE"))) {
                cases.push_back(i);
            } else if (isWord(t, QLatin1String("END")) && !cases.empty()) {
                match_[i] = cases.back();
                match_[cases.back()] = i;
                cases.pop_back();
            }
        }
    }

    // The name a [name], "name" or plain word stands for.
    QString nameOf(int i) const {
        // Undoes the bracket and double-quote escapes so the name compares as the schema holds it:
        // [Order Date] gives 'Order Date'.
        const Tok& t = t_[i];
        if (t.kind == K::Bracket)
            return t.text.mid(1, t.text.size() - 2)
                .replace(QLatin1String("]]"), QLatin1String("]"));
        if (t.kind == K::Quoted)
            return t.text.mid(1, t.text.size() - 2)
                .replace(QLatin1String("\"\""), QLatin1String("\""));
        return t.text;
    }
    bool isName(int i) const {
        return i >= 0 &&
               (t_[i].kind == K::Word || t_[i].kind == K::Bracket || t_[i].kind == K::Quoted);
    }
    // Last part of a possibly qualified name starting at `i` (a.b.c gives c's index), or -1.
    int lastNamePart(int i) const {
        // Follows a.b.c while each dot is followed by a name; a trailing 'a.' ends at a.
        if (!isName(i)) return -1;
        while (is(next(i), K::Dot) && isName(next(next(i)))) i = next(next(i));
        return i;
    }
    // The String token that alone makes up the element starting at `i`, ended by a comma,
    // the closing `end` or a keyword; -1 when the element is anything else.
    int loneString(int i, int end) const {
        if (!is(i, K::String)) return -1;
        const int after = next(i);
        if (after < 0 || after == end || is(after, K::Comma) || is(after, K::Semi) ||
            isKeyword(t_[after]))
            return i;
        return -1;
    }

    // An element of INSERT ... VALUES or UPDATE ... SET: the column it writes (by name, or
    // by position when the INSERT names none) and its value's tokens.
    struct Written {
        QString name;
        // The column's index when the INSERT lists no columns; -1 when name is used.
        int position;
        // The first and last token of the value, inclusive.
        int from, to;
    };

    // The values that INSERT ... VALUES and UPDATE ... SET write, each as SQL Server would
    // store it in its column: dates as ISO dates, money with four decimals, and text longer
    // than the column refused.
    void writtenValues() {
        // Without a column source the values are left exactly as written.
        if (!columnsOf_ || !*columnsOf_) return;
        const int first = next(-1);
        int table = -1;
        std::vector<Written> written;
        // The last token of the element that starts at `j` and ends before a comma, `end`
        // or one of the words that end a SET list.
        auto elementEnd = [&](int j, int end) {
            // Groups and CASE are jumped whole, so commas inside a call do not split a value;
            // WHERE and FROM end an UPDATE's SET list.
            int last = -1;
            for (; j >= 0 && j != end && !is(j, K::Comma) && !is(j, K::Semi) &&
                   !isW(j, "WHERE") && !isW(j, "FROM");
                 j = next(j)) {
                if ((is(j, K::LParen) || isW(j, "CASE")) && match_[j] >= 0) j = match_[j];
                last = j;
            }
            return last;
        };
        if (isW(first, "INSERT")) {
            const int into = next(first);
            // The table is the last part of the name after INSERT INTO; INSERT without INTO is
            // left alone.
            table = isW(into, "INTO") ? lastNamePart(next(into)) : -1;
            if (table < 0) return;
            int p = next(table);
            QStringList names;
            // Each listed column must be a possibly qualified name followed by ',' or ')'; any
            // other form gives up on the whole statement.
            if (is(p, K::LParen) && match_[p] >= 0) {
                for (int j = next(p); j >= 0 && j < match_[p]; j = next(j)) {
                    const int last = lastNamePart(j);
                    if (last < 0) return;
                    names << nameOf(last);
                    j = next(last);
                    if (j == match_[p]) break;
                    if (!is(j, K::Comma)) return;
                }
                p = next(match_[p]);
            }
            // Only INSERT ... VALUES is handled; INSERT ... SELECT returns here.
            if (!isW(p, "VALUES")) return;
            for (int open = next(p); is(open, K::LParen) && match_[open] >= 0;) {
                const int close = match_[open];
                int column = 0;
                for (int j = next(open); j >= 0 && j < close;) {
                    const int last = elementEnd(j, close);
                    if (last < 0) break;
                    // Values match names by their place in the row; values beyond the list are
                    // skipped.
                    if (names.isEmpty())
                        written.push_back({QString(), column, j, last});
                    else if (column < names.size())
                        written.push_back({names[column], -1, j, last});
                    const int after = next(last);
                    if (!is(after, K::Comma)) break;
                    j = next(after);
                    ++column;
                }
                const int after = next(close);
                // Further rows follow after commas: VALUES (1, 'a'), (2, 'b') makes four entries.
                if (!is(after, K::Comma)) break;
                open = next(after);
            }
        } else if (isW(first, "UPDATE")) {
            table = lastNamePart(next(first));
            if (table < 0) return;
            const int set = next(table);
            if (!isW(set, "SET")) return;
            for (int j = next(set); j >= 0;) {
                const int column = lastNamePart(j);
                const int eq = next(column);
                // Each element must be name = value; any other form, such as 'a += 1', returns
                // before a single value is rewritten.
                if (column < 0 || !is(eq, K::Op) || t_[eq].text != u"=") return;
                const int value = next(eq);
                const int last = elementEnd(value, -1);
                if (last < 0) return;
                written.push_back({nameOf(column), -1, value, last});
                const int k = next(last);
                if (!is(k, K::Comma)) break;
                j = next(k);
            }
        } else {
            return;
        }
        if (written.empty()) return;
        // One schema lookup for the table, done after parsing, so a statement given up costs none.
        const std::vector<TableColumn> columns = (*columnsOf_)(nameOf(table));
        // The rows of one INSERT name the same columns: each name is looked up once.
        QHash<QString, const TableColumn*> byName;
        for (const Written& w : written) {
            const TableColumn* c = nullptr;
            if (w.position >= 0) {
                if (w.position < static_cast<int>(columns.size())) c = &columns[w.position];
            } else if (const auto it = byName.constFind(w.name); it != byName.constEnd()) {
                c = *it;
            } else {
                // The last column whose name matches case-insensitively wins, and the answer, even
                // none, is kept per name.
                for (const TableColumn& k : columns)
                    if (k.name.compare(w.name, Qt::CaseInsensitive) == 0) c = &k;
                byName.insert(w.name, c);
            }
            if (c) storeAs(*c, w.from, w.to);
        }
    }

    void storeAs(const TableColumn& column, int from, int to) {
        // DEFAULT or NULL alone are left as written.
        if (from == to && (isW(from, "DEFAULT") || isW(from, "NULL"))) return;
        // A date column's lone text literal is written as ISO: '31/1/2024' is stored as
        // '2024-01-31'. A text that reads as no date stays as written.
        if (column.type == TableColumn::Date && from == to && is(from, K::String)) {
            if (auto iso = isoOfLiteral(from)) t_[from].text = u'\'' + *iso + u'\'';
        } else if (column.type == TableColumn::Money) {
            // A plain number with at most four decimals is left bare; anything else, even an
            // expression, is wrapped whole: a + b becomes kx_money(a + b).
            if (from == to && is(from, K::Number) && isExactMoney(t_[from].text)) return;
            t_[from].prefix.prepend(QStringLiteral("kx_money("));
            t_[to].suffix += u')';
        } else if (column.type == TableColumn::Text && column.size > 0) {
            // A text literal no longer than the column stays; lengthOfLiteral counts a doubled
            // quote once, so 'it''s' has 4 characters.
            if (from == to && is(from, K::String) && lengthOfLiteral(t_[from].text) <= column.size)
                return;
            t_[from].prefix.prepend(QStringLiteral("kx_fit("));
            // The column's size travels as the second argument: kx_fit(value, 10) for a column of
            // 10.
            t_[to].suffix += QStringLiteral(", %1)").arg(column.size);
        } else if (boundedOnStoring(column)) {
            // A whole or decimal literal that storedAsWritten accepts stays; anything else is
            // wrapped in the column's converting call.
            if (from == to && is(from, K::Number) && storedAsWritten(column, t_[from].text)) return;
            const auto [open, close] = convertingCall(column);
            t_[from].prefix.prepend(open);
            t_[to].suffix += close;
        }
    }

    // The characters of a quoted text literal, a doubled quote counting once.
    static qsizetype lengthOfLiteral(QStringView quoted) {
        // The quotes at both ends are not counted.
        const QStringView inner = quoted.mid(1, quoted.size() - 2);
        return inner.size() - inner.count(u'\'') / 2;
    }

    // The last token of the primary that starts at `j`: a group, a CASE, a call, a
    // possibly qualified name or a single token.
    int primaryEnd(int j) const {
        // A divisor is wrapped one primary only, so in a / b * c only b gets kx_divisor.
        if ((is(j, K::LParen) || isW(j, "CASE")) && match_[j] >= 0) return match_[j];
        if (is(j, K::Word) && is(next(j), K::LParen) && match_[next(j)] >= 0) return match_[next(j)];
        if (isName(j)) return lastNamePart(j);
        return j;
    }

    // SQLite gives NULL for a division by zero; SQL Server fails the statement.
    void divisions() {
        // Each '/' and '%' not dropped is handled on its own, left to right.
        for (int i = 0; i < n_; ++i) {
            if (t_[i].dropped || !is(i, K::Op) || (t_[i].text != u"/" && t_[i].text != u"%")) continue;
            // Signs after the operator are passed over to find the primary, but the wrap starts at
            // the first token after the operator: a / -b becomes a / kx_divisor(-b).
            int first = next(i);
            while (is(first, K::Op) && (t_[first].text == u"-" || t_[first].text == u"+")) first = next(first);
            if (first < 0) continue;
            const int last = primaryEnd(first);
            // A ')' or ',' right after the operator leaves it alone.
            if (last < 0 || is(first, K::RParen) || is(first, K::Comma)) continue;
            const int from = next(i);
            t_[from].prefix.prepend(QStringLiteral("kx_divisor("));
            t_[last].suffix += u')';
        }
    }

    // Whether the operand from `first` to `last` is money: a money column, or an aggregate
    // or ISNULL of one.
    bool isMoney(int first, int last) {
        if (first < 0 || last < 0) return false;
        // A plain, possibly qualified name is money when the named tables give it type Money.
        if (last == lastNamePart(first)) {
            const TableColumn* c = columnAt(last);
            return c && c->type == TableColumn::Money;
        }
        // SUM, MIN, MAX and the null-replacing calls keep their first argument's type when it is a
        // plain name followed by ',' or the closing ')': ISNULL(price, 0) is money when price is.
        // The argument is tested again by this same function.
        static const QSet<QString> passing{"SUM", "MIN", "MAX", "IFNULL", "ISNULL", "COALESCE"};
        const int open = next(first);
        if (!is(first, K::Word) || !passing.contains(t_[first].text.toUpper()) || !is(open, K::LParen) ||
            match_[open] != last)
            return false;
        int arg = next(open);
        if (isW(arg, "DISTINCT") || isW(arg, "ALL")) arg = next(arg);
        const int argLast = lastNamePart(arg);
        return argLast >= 0 && (is(next(argLast), K::Comma) || next(argLast) == last) && isMoney(arg, argLast);
    }

    // Strips the literal's quotes and reads it with isoFromSqlServerDate; nullopt when it is no
    // date.
    std::optional<QString> isoOfLiteral(int i) const {
        return isoFromSqlServerDate(QStringView(t_[i].text).mid(1, t_[i].text.size() - 2));
    }

    // Columns of the tables and views the statement names, by upper-case name; a name
    // whose type differs between them has no known type. Read once, when first needed.
    const QHash<QString, TableColumn>& knownColumns() {
        // Filled on first use and reused by every later pass.
        if (columnsRead_) return columns_;
        columnsRead_ = true;
        if (!columnsOf_ || !*columnsOf_) return columns_;
        QSet<QString> seen;
        for (int i = 0; i < n_; ++i) {
            // Tables are the names after FROM, JOIN, UPDATE and INTO; a list such as FROM a x, b y
            // is followed past each alias.
            if (t_[i].dropped ||
                !(isW(i, "FROM") || isW(i, "JOIN") || isW(i, "UPDATE") || isW(i, "INTO")))
                continue;
            for (int j = next(i);;) {
                const int last = lastNamePart(j);
                // A keyword, or anything not a name such as '(' of a subquery, ends the list.
                if (last < 0 || isKeyword(t_[last])) break;
                const QString table = nameOf(last);
                if (!seen.contains(table.toUpper())) {
                    seen.insert(table.toUpper());
                    for (const TableColumn& c : (*columnsOf_)(table)) {
                        const QString key = c.name.toUpper();
                        auto it = columns_.find(key);
                        // A name met again with another type becomes Other, so neither type is
                        // assumed for it.
                        if (it == columns_.end())
                            columns_.insert(key, c);
                        else if (it->type != c.type)
                            it->type = TableColumn::Other;
                    }
                }
                j = next(last);
                if (isW(j, "AS")) j = next(j);
                if (isName(j) && !isKeyword(t_[j])) j = next(j);  // an alias
                if (!is(j, K::Comma)) break;
                j = next(j);
            }
        }
        return columns_;
    }

    // The column that the name at `last` (the last part of a possibly qualified name)
    // stands for, when it is a plain column of a table the statement names.
    const TableColumn* columnAt(int last) {
        // A name followed by '(' is a call and keywords are no columns. Columns are found by name
        // alone, so a qualifier such as t.col does not pick the table.
        if (!isName(last) || isKeyword(t_[last]) || is(next(last), K::LParen)) return nullptr;
        const auto& columns = knownColumns();
        const auto it = columns.constFind(nameOf(last).toUpper());
        return it == columns.constEnd() ? nullptr : &*it;
    }

    enum class Side { Unknown, Date, NotDate };

    // The column that the operand from `first` to `last` is, when it is one alone.
    const TableColumn* plainColumn(int first, int last) {
        // A literal is never a column; an operand wider than one name gives nullptr.
        if (first < 0 || last < 0 || is(first, K::String) || last != lastNamePart(first)) return nullptr;
        return columnAt(last);
    }

    // Whether the operand from `first` to `last` is a date.
    Side sideOf(int first, int last) {
        if (first < 0 || last < 0) return Side::Unknown;
        // A single token or a qualified name that is no call is a date only when its column is
        // Date; a literal is NotDate here, its text telling nothing.
        if (first == last || (is(prev(last), K::Dot) && isName(last) && !is(next(last), K::LParen))) {
            if (is(last, K::String) || is(last, K::Number)) return Side::NotDate;
            if (const TableColumn* c = columnAt(last))
                return c->type == TableColumn::Date ? Side::Date : Side::NotDate;
            return Side::Unknown;
        }
        const int open = next(first);
        // Otherwise only a whole call name(...) is judged; any wider expression is Unknown.
        if (!is(first, K::Word) || !is(open, K::LParen) || match_[open] != last) return Side::Unknown;
        if (isTextCall(first)) return Side::NotDate;
        if (isWord(t_[first], QLatin1String("GETDATE"))) return Side::Date;
        if (isWord(t_[first], QLatin1String("kx_convert"))) {
            const int type = next(open);
            const QString t = is(type, K::String) ? t_[type].text.toUpper() : QString();
            // A kx_convert is a date when its quoted type contains DATE: DATETIME, SMALLDATETIME,
            // DATE.
            return t.contains(QLatin1String("DATE")) ? Side::Date : Side::Unknown;
        }
        static const QSet<QString> passing{"MAX", "MIN", "IFNULL", "COALESCE"};
        // MAX, MIN and the null-replacing calls take the side of a plain first argument.
        if (passing.contains(t_[first].text.toUpper())) {
            const int arg = next(open);
            const int argLast = lastNamePart(arg);
            if (argLast >= 0 && (is(next(argLast), K::Comma) || next(argLast) == last))
                return sideOf(arg, argLast);
        }
        return Side::Unknown;
    }

    // A text literal compared with anything but a date compares as SQL Server's collation
    // does. Compared with a date it reads as a date and carries no collation, so that an
    // index on the date column serves the comparison.
    void literalInComparison(int i, Side other, const TableColumn* column = nullptr) {
        // Only String tokens, and each only once.
        if (i < 0 || t_[i].kind != K::String || t_[i].collated) return;
        Tok& t = t_[i];
        t.collated = true;
        // Against a number or money column, a text that would not convert is wrapped in the
        // column's converting call, which fails the statement: qty = 'abc' on an int column
        // becomes qty = kx_int('abc', 'int').
        if (column && (column->type == TableColumn::Number || column->type == TableColumn::Money)) {
            // A text that is no number of the column's type fails the statement, as on SQL
            // Server, rather than finding nothing.
            if (!convertsTo(*column, QStringView(t.text).mid(1, t.text.size() - 2))) {
                const auto [open, close] = convertingCall(*column);
                t.prefix.prepend(open);
                t.suffix += close;
                return;
            }
        }
        // Compared with a date, the literal becomes ISO and takes no COLLATE: d > '1/2/2024'
        // becomes d > '2024-02-01'.
        if (other == Side::Date) {
            if (auto iso = isoOfLiteral(i)) t.text = u'\'' + *iso + u'\'';
            return;
        }
        // Of an operand of unknown type, a typed day/month/year is taken for a date.
        if (other == Side::Unknown)
            if (auto iso = isoFromDayMonthYear(QStringView(t.text).mid(1, t.text.size() - 2)))
                t.text = u'\'' + *iso + u'\'';
        // Every other text literal compares under the collation, including one just made ISO for
        // an unknown side.
        t.suffix += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
    }

    // A text function by name, or a kx_convert whose quoted type is a character type:
    // kx_convert('VARCHAR(10)', x) is one, kx_convert('INT', x) is not.
    bool isTextCall(int nameIndex) const {
        if (nameIndex < 0) return false;
        const Tok& t = t_[nameIndex];
        if (isTextFunction(t)) return true;
        if (isWord(t, QLatin1String("kx_convert"))) {
            const int open = next(nameIndex);
            const int type = next(open);
            return type >= 0 && t_[type].kind == K::String &&
                   isCharType(t_[type].text.mid(1, t_[type].text.size() - 2));
        }
        return false;
    }

    // Wraps the text side so SQLite compares it as a number: LTRIM(code) = 5 becomes
    // kx_num(LTRIM(code)) = 5.
    void wrapNumber(int from, int to) {
        t_[from].prefix.prepend(QStringLiteral("kx_num("));
        t_[to].suffix += u')';
    }

    // A number, bare or after one '-' or '+' token.
    bool isNumberAt(int i) const {
        if (is(i, K::Number)) return true;
        return is(i, K::Op) && (t_[i].text == u"-" || t_[i].text == u"+") && is(next(i), K::Number);
    }

    void comparisons() {
        int depth = 0;
        int setDepth = -1;  // depth of an UPDATE's SET list, whose '=' assign
        for (int i = 0; i < n_; ++i) {
            const Tok& t = t_[i];
            if (t.dropped) continue;
            if (t.kind == K::LParen) ++depth;
            if (t.kind == K::RParen) {
                // Leaving the group that held the SET list ends it, as ';' does.
                if (--depth < setDepth) setDepth = -1;
            }
            if (t.kind == K::Semi) setDepth = -1;
            // SET records its depth; a '=' at that depth assigns and is skipped below until WHERE,
            // FROM or the group's end, so UPDATE t SET a = 'x' WHERE b = 'y' handles only 'y'
            // here.
            if (isWord(t, QLatin1String("SET"))) setDepth = depth;
            if ((isWord(t, QLatin1String("WHERE")) || isWord(t, QLatin1String("FROM"))) &&
                depth == setDepth)
                setDepth = -1;
            // Both bounds are judged against the operand before BETWEEN: its side and column go to
            // the low bound and to the token after AND.
            if (isWord(t, QLatin1String("BETWEEN"))) {
                const int l = prev(i);
                const Side side = sideOf(operandStart(l), l);
                const TableColumn* column = plainColumn(operandStart(l), l);
                const int lo = next(i);
                literalInComparison(lo, side, column);
                const int andWord = next(lo);
                if (isW(andWord, "AND")) literalInComparison(next(andWord), side, column);
                continue;
            }
            if (!isComparison(t)) continue;
            if (depth == setDepth && t.text == u"=") continue;
            const int l = prev(i), r = next(i);
            // Each literal beside the operator is judged against the whole operand on the other
            // side: in a.d >= '1/2/2024' the left operand is the qualified name a.d.
            const int rEnd = r >= 0 ? operandEnd(r) : -1, lStart = l >= 0 ? operandStart(l) : -1;
            // Only the token right next to the operator is looked at, so a literal inside a wider
            // expression is not touched.
            literalInComparison(l, r >= 0 ? sideOf(r, rEnd) : Side::Unknown, plainColumn(r, rEnd));
            literalInComparison(r, l >= 0 ? sideOf(lStart, l) : Side::Unknown, plainColumn(lStart, l));
            // A text call compared with a number becomes a number, whichever side it is on:
            // RTRIM(x) > 10 becomes kx_num(RTRIM(x)) > 10, and 10 < RTRIM(x) likewise.
            if (isNumberAt(r) && is(l, K::RParen) && match_[l] >= 0) {
                const int name = prev(match_[l]);
                if (isTextCall(name)) wrapNumber(name, l);
            }
            if (is(l, K::Number) && isTextCall(r) && is(next(r), K::LParen) && match_[next(r)] >= 0)
                wrapNumber(r, match_[next(r)]);
        }
    }

    // Names, literals and words that are no keyword are primaries; punctuation and operators never
    // are.
    bool isPrimaryToken(const Tok& t) const {
        switch (t.kind) {
            case K::Word:
                return !isKeyword(t) || isWord(t, QLatin1String("NULL"));
            case K::Bracket:
            case K::Quoted:
            case K::String:
            case K::Number:
                return true;
            default:
                return false;
        }
    }
    // Operators that bind inside an operand; '+' is not among them, so a walk stops at it and
    // concatenations can judge each side of '+'. A dot joins name parts.
    static bool isInnerOperator(const Tok& t) {
        if (t.kind == K::Dot) return true;
        if (t.kind != K::Op) return false;
        return t.text == u"*" || t.text == u"/" || t.text == u"%" || t.text == u"-" ||
               t.text == u"&" || t.text == u"|" || t.text == u"^" || t.text == u"~";
    }

    // Start of the operand that ends at `last` (walking left), or -1.
    int operandStart(int last) const {
        int start = -1, op = -1;
        bool wantPrimary = true;
        for (int j = last; j >= 0; j = prev(j)) {
            const Tok& t = t_[j];
            if (wantPrimary) {
                // A ')' jumps to its '(' and on to a function name before it, so f(x) is one
                // primary; a keyword before the '(' (IN, EXISTS) is not taken in.
                if (t.kind == K::RParen && match_[j] >= 0) {
                    j = match_[j];
                    const int f = prev(j);
                    if (f >= 0 && t_[f].kind == K::Word && !isKeyword(t_[f])) j = f;
                } else if (isWord(t, QLatin1String("END")) && match_[j] >= 0) {
                    j = match_[j];
                } else if (!isPrimaryToken(t)) {
                    break;
                }
                start = j;
                wantPrimary = false;
            } else {
                if (!isInnerOperator(t)) break;
                op = j;
                wantPrimary = true;
            }
        }
        // The walk stopped after a primary, so start is the operand's first token: from c in a.b *
        // c the start is a.
        if (!wantPrimary) return start;
        // Ended on an operator: only a sign may open the operand.
        if (op >= 0 && (t_[op].text == u"-" || t_[op].text == u"~")) return op;
        return -1;
    }

    // End of the operand that starts at `first` (walking right), or -1.
    int operandEnd(int first) const {
        int end = -1;
        bool wantPrimary = true;
        for (int j = first; j >= 0; j = next(j)) {
            const Tok& t = t_[j];
            if (wantPrimary) {
                // Leading '-' and '~' are stepped over, so -x ends at x.
                if (t.kind == K::Op && (t.text == u"-" || t.text == u"~")) continue;
                if (t.kind == K::LParen && match_[j] >= 0) {
                    j = match_[j];
                } else if (isWord(t, QLatin1String("CASE")) && match_[j] >= 0) {
                    j = match_[j];
                } else if (t.kind == K::Word && !isKeyword(t) && is(next(j), K::LParen) &&
                           match_[next(j)] >= 0) {
                    j = match_[next(j)];
                } else if (!isPrimaryToken(t)) {
                    // A first token that is no primary, or an operator with nothing after it,
                    // gives -1.
                    return -1;
                }
                end = j;
                wantPrimary = false;
            } else {
                if (!isInnerOperator(t)) break;
                wantPrimary = true;
            }
        }
        return wantPrimary ? -1 : end;
    }

    // Looks for an inner operator outside parentheses and CASE; dots are no Op tokens, so a
    // qualified name is one operand. concatenations uses it to bracket a side before its '+' turns
    // into '||'.
    bool hasTopLevelOperator(int from, int to) const {
        for (int j = from; j >= 0 && j <= to; j = next(j)) {
            if ((t_[j].kind == K::LParen || isWord(t_[j], QLatin1String("CASE"))) &&
                match_[j] >= 0) {
                j = match_[j];
                continue;
            }
            if (t_[j].kind == K::Op && isInnerOperator(t_[j]) && t_[j].text != u".") return true;
        }
        return false;
    }

    enum class Kind { Unknown, Text, Number };

    // What an operand of '+' is, as far as the statement tells.
    Kind kindOf(int from, int to) {
        const Tok& f = t_[from];
        // A lone string is text and a lone or signed number a number; a plain column follows its
        // schema type, money counting as a number.
        if (from == to && f.kind == K::String) return Kind::Text;
        if (from == to && f.kind == K::Number) return Kind::Number;
        if (f.kind == K::Op && next(from) == to && t_[to].kind == K::Number) return Kind::Number;
        if (to == lastNamePart(from)) {
            const TableColumn* c = columnAt(to);
            if (!c) return Kind::Unknown;
            if (c->type == TableColumn::Text) return Kind::Text;
            if (c->type == TableColumn::Number || c->type == TableColumn::Money) return Kind::Number;
            return Kind::Unknown;
        }
        const int open = next(from);
        if (f.kind != K::Word || !is(open, K::LParen) || match_[open] != to) return Kind::Unknown;
        if (isTextCall(from)) return Kind::Text;
        // Calls known to give a number, whatever their arguments.
        static const QSet<QString> numbers{"LEN",   "CHARINDEX", "YEAR", "MONTH",  "DAY",
                                           "COUNT", "SUM",       "ABS",  "ROUND",  "KX_NUM",
                                           "VAL",   "DATEDIFF",  "AVG",  "FLOOR",  "CEILING"};
        if (numbers.contains(f.text.toUpper())) return Kind::Number;
        // A kx_convert to a type that is neither character nor date is a number.
        if (isWord(f, QLatin1String("kx_convert"))) {
            const int type = next(open);
            if (is(type, K::String) && !isCharType(t_[type].text.mid(1, t_[type].text.size() - 2)) &&
                !t_[type].text.contains(QLatin1String("DATE"), Qt::CaseInsensitive))
                return Kind::Number;
        }
        return Kind::Unknown;
    }

    // '+' concatenates when its operands are texts and adds when any is a number, as SQL
    // Server decides by type; SQLite's '+' only adds. A concatenation keeps the collation.
    void concatenations() {
        // Marks every '+' of a chain once handled, so a + b + c is judged once, as a whole.
        std::vector<bool> done(static_cast<size_t>(n_), false);
        for (int i = 0; i < n_; ++i) {
            if (t_[i].dropped || done[i] || t_[i].kind != K::Op || t_[i].text != u"+") continue;
            const int leftEnd = prev(i);
            const int leftStart = leftEnd >= 0 ? operandStart(leftEnd) : -1;
            if (leftStart < 0) continue;  // a sign, not an operator
            std::vector<std::pair<int, int>> operands{{leftStart, leftEnd}};
            std::vector<int> plus;
            int op = i;
            // Collects the operands to the right; operandEnd stops at '+', so a + b + c gives
            // three operands.
            while (op >= 0 && t_[op].kind == K::Op && t_[op].text == u"+") {
                const int first = next(op);
                const int last = first >= 0 ? operandEnd(first) : -1;
                if (last < 0) break;
                plus.push_back(op);
                operands.emplace_back(first, last);
                op = next(last);
            }
            for (int p : plus) done[p] = true;
            if (plus.empty()) continue;
            bool text = false, number = false;
            for (auto [from, to] : operands) {
                const Kind k = hasTopLevelOperator(from, to) ? Kind::Unknown : kindOf(from, to);
                text = text || k == Kind::Text;
                number = number || k == Kind::Number;
            }
            // Any number operand keeps '+' as addition, as does a chain with no known text: 'a' +
            // name becomes 'a' || name, while 'a' + 1 stays.
            if (number || !text) continue;
            for (int p : plus) t_[p].text = QStringLiteral("||");
            for (auto [from, to] : operands) {
                // A side holding an inner operator is bracketed, so a - b + 'x' becomes (a - b) ||
                // 'x'.
                if (hasTopLevelOperator(from, to)) {
                    t_[from].prefix.prepend(u'(');
                    t_[to].suffix += u')';
                }
            }
            // COLLATE goes once, after the last operand.
            collate(operands.back().second);
        }
    }

    void collate(int last) {
        // Nothing is added when COLLATE already follows the token or sits in its suffix, so a
        // token reached twice gets one clause.
        if (isW(next(last), "COLLATE") || t_[last].suffix.contains(QLatin1String("COLLATE"))) return;
        t_[last].suffix += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
    }

    // A text function's result keeps the collation of the text columns it works on, so
    // that DISTINCT, GROUP BY, ORDER BY, IN and joins over it ignore case and trailing
    // blanks as the columns do; SQLite would compare it byte by byte.
    void textResults() {
        static const QSet<QString> passing{"IFNULL", "COALESCE"};
        for (int i = 0; i < n_; ++i) {
            if (t_[i].dropped || !is(next(i), K::LParen) || match_[next(i)] < 0) continue;
            // IFNULL and COALESCE count only when their first argument is known text: IFNULL(name,
            // '') with a text column gets COLLATE after its ')'.
            if (isTextCall(i) || (is(i, K::Word) && passing.contains(t_[i].text.toUpper()) &&
                                  kindOf(next(next(i)), lastNamePart(next(next(i)))) == Kind::Text)) {
                collate(match_[next(i)]);
                i = match_[next(i)];  // the outer result alone is compared
            }
        }
    }

    // SELECT [DISTINCT|ALL] TOP n ... -> SELECT ... LIMIT n at the end of that SELECT. A
    // SELECT of a UNION keeps its own TOP as a subquery of its own. One pass: each SELECT
    // waits on the stack of its nesting level until its end is reached.
    void tops() {
        // select and top are the SELECT and TOP tokens, last the count's last token, limit the
        // count's text, and compound whether UNION, EXCEPT or INTERSECT came before this SELECT at
        // its level.
        struct Pending {
            int select, top, last;
            QString limit;
            bool compound;
        };
        // One list of waiting SELECTs per parenthesis depth; compound runs in parallel, one flag
        // per depth.
        std::vector<std::vector<Pending>> levels(1);
        std::vector<bool> compound(1, false);
        int end = -1;  // last token seen
        // Drops TOP n from each waiting SELECT of a level and writes LIMIT after end: SELECT TOP 5
        // a FROM t becomes SELECT a FROM t LIMIT 5. A SELECT next to a compound operator is
        // wrapped: SELECT * FROM (SELECT a FROM t LIMIT 1) UNION ...
        auto finish = [&](size_t level, bool beforeCompound) {
            for (Pending& p : levels[level]) {
                drop(p.top, p.last);
                if (end == p.last || end < 0) continue;  // nothing selected: left to fail
                if (p.compound || beforeCompound) {
                    t_[p.select].prefix.prepend(QStringLiteral("SELECT * FROM ("));
                    t_[end].suffix += QStringLiteral(" LIMIT ") + p.limit + u')';
                } else {
                    t_[end].suffix += QStringLiteral(" LIMIT ") + p.limit;
                }
            }
            levels[level].clear();
        };
        for (int i = 0; i < n_; ++i) {
            if (t_[i].dropped) continue;
            const Tok& t = t_[i];
            // A ')' closes the innermost level; end is still the token before it, since end moves
            // only further down.
            if (t.kind == K::RParen && levels.size() > 1) {
                finish(levels.size() - 1, false);
                levels.pop_back();
                compound.pop_back();
            } else if (t.kind == K::Semi) {
                finish(levels.size() - 1, false);
                compound.back() = false;
            } else if (isWord(t, QLatin1String("UNION")) || isWord(t, QLatin1String("EXCEPT")) ||
                       isWord(t, QLatin1String("INTERSECT"))) {
                // The SELECTs before the operator are finished and wrapped, so their LIMIT applies
                // to them alone, and those after it are marked compound.
                finish(levels.size() - 1, true);
                compound.back() = true;
            }
            // The new level opens after finish ran, so it holds only the SELECTs inside these
            // parentheses.
            if (t.kind == K::LParen) {
                levels.emplace_back();
                compound.push_back(false);
            }
            end = i;
            if (!isWord(t, QLatin1String("SELECT"))) continue;
            int top = next(i);
            if (isW(top, "DISTINCT") || isW(top, "ALL")) top = next(top);
            if (!isW(top, "TOP")) continue;
            const int count = next(top);
            int last = count;
            QString limit;
            if (is(count, K::Number)) {
                // The count is a number or a parenthesised expression written through renderRange:
                // TOP (@n) gives LIMIT (@n).
                limit = t_[count].text;
            } else if (is(count, K::LParen) && match_[count] >= 0) {
                last = match_[count];
                limit = renderRange(count, last);
            } else {
                continue;
            }
            const int after = next(last);
            if (isW(after, "PERCENT")) {
                // Only the whole set can be written without TOP.
                if (limit == u"100") drop(top, after);
                continue;
            }
            levels.back().push_back({i, top, last, limit, compound.back()});
            i = last;  // the count is no nesting level of its own
            end = last;
        }
        // The statement's end closes the outermost level, as ';' does for each statement before
        // it.
        finish(levels.size() - 1, false);
    }

    // INSERT INTO, UPDATE and DELETE FROM a view that shows one table whole write to that
    // table, which SQLite's views would refuse; the view's name stays as the alias of an
    // UPDATE or DELETE, for the columns the statement qualifies with it.
    void writesThroughViews() {
        // Needs a view lookup; toSqlite passes none, so there this does nothing.
        if (!schema_ || !schema_->tableOfView) return;
        const int first = next(-1);
        int target = -1;
        bool alias = true;
        // INSERT names the table with no alias; UPDATE and DELETE [FROM] keep the view's name as
        // alias.
        if (isW(first, "INSERT")) {
            target = next(first);
            if (isW(target, "INTO")) target = next(target);
            alias = false;
        } else if (isW(first, "UPDATE")) {
            target = next(first);
        } else if (isW(first, "DELETE")) {
            target = next(first);
            if (isW(target, "FROM")) target = next(target);
        }
        const int last = lastNamePart(target);
        if (last < 0 || isKeyword(t_[last])) return;
        const QString view = nameOf(last);
        const QString table = schema_->tableOfView(view);
        if (table.isEmpty()) return;
        // UPDATE v SET ... on a view over t becomes UPDATE t AS v SET ...; the other parts of a
        // qualified view name are dropped.
        t_[target].text = quotedName(table);
        if (alias) t_[target].text += QStringLiteral(" AS ") + quotedName(view);
        if (last > target) drop(next(target), last);
        t_[target].prefix.clear();
        // The last part's suffix moves onto the target, which now stands for the whole name.
        t_[target].suffix = t_[last].suffix;
    }

    // A name of word characters not starting with a digit goes bare; any other is double-quoted
    // with '"' doubled: Order Lines becomes "Order Lines".
    static QString quotedName(const QString& name) {
        if (!name.isEmpty() && std::all_of(name.begin(), name.end(), isWordChar) && !isDigit(name.front()))
            return name;
        return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
    }

    std::vector<Tok>& t_;
    const int n_;
    const ColumnsOf* columnsOf_;
    const Schema* schema_;
    std::vector<int> match_;
    QHash<QString, TableColumn> columns_;
    bool columnsRead_ = false;
};

// ---------------------------------------------------------------------------
// Functions

QString argText(sqlite3_value* v) {
    // sqlite3_value_text gives a number's text, so any value reads as text; NULL gives an empty
    // QString, so callers test for NULL first where it matters.
    const unsigned char* p = sqlite3_value_text(v);
    return p ? QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v))
             : QString();
}

// The functions that call it return NULL as soon as any argument is NULL.
bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before b is freed on return.
void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

// Fails the current statement with this message; callers return at once after it.
void resultError(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_error(ctx, b.constData(), static_cast<int>(b.size()));
}

// Reads a whole number or a decimal number written with '.' (blanks around allowed).
std::optional<QVariant> parseNumber(const QString& text) {
    // Blank text is no number.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // A whole number within 64 bits stays an integer; '12.5', '1e3' or a longer integer fall
    // through to a double.
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return QVariant(i);
    for (QChar c : t)
        if (!(isDigit(c) || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    const double d = t.toDouble(&ok);
    if (ok) return QVariant(d);
    return std::nullopt;
}

// A LongLong variant gives an integer result, anything else a double.
void resultNumber(sqlite3_context* ctx, const QVariant& v) {
    if (v.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(ctx, v.toLongLong());
    else
        sqlite3_result_double(ctx, v.toDouble());
}

// Date and time texts as SQL Server reads them: ISO, yyyymmdd, or day/month/year
// (month/day/year for the US styles).
QDateTime parseDateTime(const QString& text, int style = -1) {
    // Blank text is no date.
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QString datePart = t, timePart;
    // The time starts at a 'T' in position 10 (2024-01-31T10:00) or else after the first blank.
    const qsizetype sep = t.indexOf(t.size() > 10 && t.at(10) == u'T' ? u'T' : u' ');
    if (sep > 0) {
        datePart = t.left(sep);
        timePart = t.mid(sep + 1).trimmed();
    }
    QDate date;
    // Eight digits are yyyymmdd.
    if (datePart.size() == 8 && std::all_of(datePart.begin(), datePart.end(), isDigit)) {
        date =
            QDate(datePart.left(4).toInt(), datePart.mid(4, 2).toInt(), datePart.mid(6, 2).toInt());
    } else {
        // Otherwise three all-digit parts split on '-', '/' or '.': a four-digit first part is
        // year-month-day, else day-month-year, or month-day-year under styles 1, 101, 10 and 110.
        // Two-digit years pivot at 50, so '1/2/49' is 2049-02-01.
        const QStringList parts = datePart.split(QRegularExpression(QStringLiteral("[-/.]")));
        if (parts.size() != 3) return {};
        for (const QString& p : parts)
            if (p.isEmpty() || !std::all_of(p.begin(), p.end(), isDigit)) return {};
        if (parts[0].size() == 4) {
            date = QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        } else {
            int y = parts[2].toInt();
            if (parts[2].size() <= 2) y += y < 50 ? 2000 : 1900;
            const bool us = style == 1 || style == 101 || style == 10 || style == 110;
            date = us ? QDate(y, parts[0].toInt(), parts[1].toInt())
                      : QDate(y, parts[1].toInt(), parts[0].toInt());
        }
    }
    // QDate refuses impossible dates such as 31/2, so the text is no date.
    if (!date.isValid()) return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        // Formats are tried longest first; a time that fits none, such as '10:30 pm', makes the
        // whole text no date.
        const QStringList formats{QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("HH:mm:ss"),
                                  QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm"),
                                  QStringLiteral("H:mm")};
        time = QTime();
        for (const QString& f : formats) {
            time = QTime::fromString(timePart, f);
            if (time.isValid()) break;
        }
        if (!time.isValid()) return {};
    }
    return QDateTime(date, time);
}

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
        // The fraction is the time of day: 1.5 is 1900-01-02 12:00. floor keeps negative days
        // whole toward the past, so -0.25 is 1899-12-31 18:00.
        dt = QDateTime(QDate(1900, 1, 1).addDays(static_cast<qint64>(std::floor(days))),
                       QTime(0, 0));
        dt = dt.addMSecs(static_cast<qint64>(std::llround((days - std::floor(days)) * 86400000.0)));
    } else {
        dt = parseDateTime(argText(v));
    }
    // An invalid result already carries its error in the context, and the caller returns without
    // setting another result.
    if (!dt.isValid())
        resultError(
            ctx, QStringLiteral(
                     "Conversion failed when converting date and/or time from character string."));
    return dt;
}

// Midnight, or dateOnly, writes the date alone; milliseconds are never written.
QString isoText(const QDateTime& dt, bool dateOnly) {
    if (dateOnly || dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Maps CONVERT's style numbers to Qt formats; an unknown style gives an empty text, which
// fnConvert takes as keeping the value as it was.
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

// Local time to the second, in the ISO form the other date functions read back; registered as not
// deterministic, so each call asks the clock again.
void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Counts the characters left after kx::vb::RTrim, so trailing blanks do not count; a number is
// measured by its text.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, kx::vb::RTrim(argText(argv[0])).size());
}

// Part 0, 1 and 2 pick year, month and day; dateArg reads a text or a day number, and an
// unreadable value fails the statement.
template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QDateTime dt = dateArg(ctx, argv[0]);
    if (!dt.isValid()) return;
    const QDate d = dt.date();
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

// Arguments are (find, in[, start]); a start below 1 counts as 1. The search compares letter by
// letter through sameLetter and gives a 1-based position: CHARINDEX('b', 'abc') is 2; not found,
// or an empty find, gives 0.
void fnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString find = argText(argv[0]);
    const QString in = argText(argv[1]);
    qsizetype from = argc > 2 ? std::max<qint64>(sqlite3_value_int64(argv[2]), 1) - 1 : 0;
    if (find.isEmpty()) return sqlite3_result_int(ctx, 0);
    for (qsizetype i = from; i + find.size() <= in.size(); ++i) {
        bool all = true;
        for (qsizetype k = 0; k < find.size() && all; ++k)
            all = sameLetter(in.at(i + k).unicode(), find.at(k).unicode());
        if (all) return sqlite3_result_int64(ctx, i + 1);
    }
    sqlite3_result_int(ctx, 0);
}

// NULL in any argument gives NULL; a negative length fails the statement.
void fnSubstring(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (length < 0)
        return resultError(
            ctx, QStringLiteral("Invalid length parameter passed to the substring function."));
    // A start of 0 or below still counts toward the length: SUBSTRING('abc', 0, 2) covers
    // positions 0 and 1 and gives 'a'.
    const qint64 from = std::max<qint64>(start, 1);
    // Exclusive, 1-based; computed wide, as start and length may be anything.
    const qint64 to = static_cast<qint64>(std::min<__int128>(static_cast<__int128>(start) + length, s.size() + 1));
    resultText(ctx, to > from ? s.mid(from - 1, to - from) : QString());
}

template <bool Left>
void fnLeftRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return resultError(ctx,
                           QStringLiteral("Invalid length parameter passed to the %1 function.")
                               .arg(Left ? QLatin1String("left") : QLatin1String("right")));
    // QString::left and right give the whole text when n exceeds its size, and an empty one for 0.
    resultText(ctx, Left ? s.left(n) : s.right(n));
}

// Upper or lower case of the text; a number comes back as its text.
template <bool Upper>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    resultText(ctx, Upper ? s.toUpper() : s.toLower());
}

// The text side of a text-to-number comparison, read as SQL Server converts it.
void fnNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL; numbers pass unchanged.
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
    // A blank text reads as 0.
    if (t.trimmed().isEmpty()) return sqlite3_result_int(ctx, 0);
    if (auto v = parseNumber(t)) return resultNumber(ctx, *v);
    sqlite3_result_null(ctx);  // not a number: matches nothing
}

// The Access dialect's Val: the leading number of a text, blanks ignored.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL; numbers pass unchanged.
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_result_value(ctx, argv[0]);
        default:
            break;
    }
    double d = 0;
    try {
        d = kx::vb::Val(argText(argv[0]));
    } catch (const kx::ErrorVB& e) {
        // An ErrorVB thrown by vb::Val fails the statement with its Description.
        return resultError(ctx, e.Description());
    }
    // A whole result below 9e15 is returned as an integer, so a value of 12 comes back as 12 and
    // not 12.0.
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        return sqlite3_result_int64(ctx, static_cast<qint64>(d));
    sqlite3_result_double(ctx, d);
}

// The type is upper-cased and split into base name and sizes: 'DECIMAL(10, 2)' gives DECIMAL with
// sizes '10' and ' 2'.
void fnConvert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const QString typeFull = argText(argv[0]).trimmed().toUpper();
    sqlite3_value* v = argv[1];
    // style is -1 when absent or NULL; rewriteConvert passes NULL there when it needs only the
    // money marker.
    const int style =
        argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int(argv[2]) : -1;
    QString type = typeFull;
    QStringList sizes;
    if (const qsizetype p = typeFull.indexOf(u'('); p >= 0) {
        type = typeFull.left(p).trimmed();
        sizes = typeFull.mid(p + 1).remove(u')').split(u',');
    }
    const int valueType = sqlite3_value_type(v);
    // NULL converts to NULL before the type is even checked.
    if (valueType == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString text = argText(v);
    auto failed = [&](const char* target) {
        resultError(
            ctx, QStringLiteral("Conversion failed when converting the value '%1' to data type %2.")
                     .arg(text, QLatin1String(target)));
    };

    if (isCharType(type)) {
        const QString size = sizes.value(0).trimmed();
        // Character types without a size take 30 characters; MAX means no limit, and a size must
        // lie between 1 and 4000 for the N types, 8000 for the others.
        qsizetype length = 30;
        if (size == u"MAX") {
            length = -1;
        } else if (!size.isEmpty()) {
            bool ok = false;
            length = size.toLongLong(&ok);
            const qsizetype most = type.startsWith(u'N') ? 4000 : 8000;
            if (!ok || length < 1 || length > most)
                return resultError(ctx, QStringLiteral("The size (%1) given to the type '%2' exceeds the "
                                                       "maximum allowed for any data type (%3).")
                                            .arg(size, type.toLower())
                                            .arg(most));
        }
        QString s;
        const bool money = argc > 3 && argText(argv[3]).compare(QLatin1String("MONEY"), Qt::CaseInsensitive) == 0;
        // Money as text: style 1 writes 1234567.891 as '1,234,567.89', style 2 keeps four
        // decimals, any other style rounds to two.
        if (money && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            // Money's styles: 0 two decimals, 1 two decimals with thousands commas, 2 four.
            const double d = sqlite3_value_double(v);
            if (style == 2) {
                s = QString::number(d, 'f', 4);
            } else {
                s = QString::number(std::round(d * 100.0) / 100.0, 'f', 2);
                if (style == 1) {
                    const qsizetype digitsStart = s.startsWith(u'-') ? 1 : 0;
                    for (qsizetype p = s.indexOf(u'.') - 3; p > digitsStart; p -= 3) s.insert(p, u',');
                }
            }
        } else if (valueType == SQLITE_FLOAT) {
            // A float without the marker is written with 15 significant digits, so 0.1 reads
            // '0.1'.
            s = QString::number(sqlite3_value_double(v), 'g', 15);
        } else {
            s = text;
            // A text with a style is rewritten when it reads as a date: CONVERT(varchar,
            // '2024-01-31', 103) gives '31/01/2024'.
            if (style >= 0 && valueType == SQLITE_TEXT) {
                const QDateTime dt = parseDateTime(text);
                const QString styled = dt.isValid() ? styledDate(dt, style) : QString();
                if (!styled.isEmpty()) s = styled;
            }
        }
        // Longer text is cut to the size, and CHAR and NCHAR are padded with blanks:
        // CONVERT(char(5), 'ab') gives 'ab   '.
        if (length >= 0) {
            s.truncate(length);
            if (type == u"CHAR" || type == u"NCHAR") s = s.leftJustified(length, u' ');
        }
        return resultText(ctx, s);
    }
    if (type == u"INT" || type == u"INTEGER" || type == u"BIGINT" || type == u"SMALLINT" ||
        type == u"TINYINT") {
        // INTEGER is taken as int, in both range and error name.
        const qint64 lo = type == u"BIGINT" ? INT64_MIN : type == u"INT" || type == u"INTEGER" ? INT32_MIN
                          : type == u"SMALLINT" ? INT16_MIN : 0;
        const qint64 hi = type == u"BIGINT" ? INT64_MAX : type == u"INT" || type == u"INTEGER" ? INT32_MAX
                          : type == u"SMALLINT" ? INT16_MAX : 255;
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
            // Floats are cut toward zero before the range check: 2.9 gives 2, -2.9 gives -2.
            const double d = std::trunc(sqlite3_value_double(v));
            if (!(d > -9.2e18 && d < 9.2e18)) return overflow();
            return inRange(static_cast<qint64>(d));
        }
        // A blank text gives 0; any other text must be a whole number within 64 bits, or the
        // conversion fails.
        if (text.trimmed().isEmpty()) return sqlite3_result_int(ctx, 0);
        bool ok = false;
        const qlonglong i = text.trimmed().toLongLong(&ok);
        if (!ok) return failed(qPrintable(target));
        return inRange(i);
    }
    // A text is TRUE, FALSE or a number, any number but 0 giving 1.
    if (type == u"BIT") {
        if (valueType == SQLITE_TEXT) {
            const QString t = text.trimmed().toUpper();
            if (t == u"TRUE") return sqlite3_result_int(ctx, 1);
            if (t == u"FALSE") return sqlite3_result_int(ctx, 0);
            const auto n = parseNumber(t);
            if (!n) return failed("bit");
            return sqlite3_result_int(ctx, n->toDouble() != 0 ? 1 : 0);
        }
        // An integer or float gives 1 unless it is 0.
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
        // Float and real keep scale -1 and return the double as it is; money rounds to 4 decimals,
        // decimal and numeric to their second size, 0 when absent.
        int scale = -1;
        if (type == u"MONEY" || type == u"SMALLMONEY") scale = 4;
        if (type == u"DECIMAL" || type == u"NUMERIC")
            scale = sizes.size() > 1 ? sizes[1].trimmed().toInt() : 0;
        if (scale > 38)
            return resultError(ctx, QStringLiteral("The scale %1 is out of the range 0 to 38.").arg(scale));
        if (scale < 0) return sqlite3_result_double(ctx, d);
        const double f = std::pow(10.0, scale);
        const double r = std::round(d * f) / f;  // half away from zero, as SQL Server
        if (!std::isfinite(r) || (scale == 0 && !(std::fabs(r) < 9.2e18)))
            return resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to "
                                                   "data type %1.")
                                        .arg(type.toLower()));
        // Scale 0 gives an integer: CONVERT(decimal, 2.5) gives 3.
        if (scale == 0) return sqlite3_result_int64(ctx, static_cast<qint64>(r));
        return sqlite3_result_double(ctx, r);
    }
    if (type == u"DATETIME" || type == u"SMALLDATETIME" || type == u"DATETIME2" ||
        type == u"DATE") {
        QDateTime dt;
        if (valueType == SQLITE_TEXT) {
            // A text reads under the given style: style 101 takes '02/01/2024' as 2024-02-01.
            dt = parseDateTime(text, style);
            if (!dt.isValid()) return failed("datetime");
        } else {
            dt = dateArg(ctx, v);
            if (!dt.isValid()) return;
        }
        // DATE writes the date alone; the other types drop the time only at midnight.
        return resultText(ctx, isoText(dt, type == u"DATE"));
    }
    // Any other type name fails the statement.
    resultError(ctx, QStringLiteral("Type %1 is not a defined system type.").arg(type));
}

// ---------------------------------------------------------------------------
// Money, arithmetic errors and column lengths as SQL Server has them

const char* const kDivideByZero = "Divide by zero error encountered.";
// The error fnFit fails with when text would lose characters other than trailing blanks.
const char* const kTruncated = "String or binary data would be truncated.";

// Whole ten-thousandths of a number, rounded half away from zero; nullopt beyond money's range.
std::optional<qint64> tenThousandths(double d) {
    // 1.23456 gives 12346 and -1.23456 gives -12346; the bound keeps the cast to 64 bits defined.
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
    // Fractional values in ten-thousandths, apart from whole, so the final value is exact.
    qint64 units = 0;
    // Stays false while only NULLs were seen, so the sum of none is NULL.
    bool any = false;
    // Once any float is added, the result is a float of exact ten-thousandths.
    bool fractional = false;
    // Never cleared: an overflow fails the final value even if later rows would bring the total
    // back.
    bool overflow = false;
};

// Adds (or, for a window leaving a row, takes away) one value.
void sumAdd(sqlite3_context* ctx, sqlite3_value* v, int sign) {
    // sqlite3_aggregate_context zeroes the memory on first use, which is SumState's starting
    // state.
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!st) return sqlite3_result_error_nomem(ctx);
    // sqlite3_value_numeric_type applies numeric affinity, so the text '12' adds as 12.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL) return;
    st->any = true;
    if (type == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        // sign -1 takes away the value of a row leaving a window frame.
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

// Step of SUM: adds the row's value.
void fnSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], 1); }
// Inverse of SUM for window frames: takes the row's value away.
void fnSumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], -1); }

void fnSumValue(sqlite3_context* ctx) {
    // Size 0 asks for the existing memory without allocating; with no row at all, or only NULLs,
    // the sum is NULL.
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->any) return sqlite3_result_null(ctx);
    qint64 total = st->whole;
    // With fractions, the whole part is scaled and added: 2 + 0.5 gives 20000 + 5000 = 25000,
    // returned as 2.5.
    if (!st->overflow && st->fractional &&
        (__builtin_mul_overflow(st->whole, qint64{10000}, &total) ||
         __builtin_add_overflow(total, st->units, &total)))
        st->overflow = true;
    if (st->overflow)
        return sqlite3_result_error(
            ctx, "Arithmetic overflow error converting expression to data type money.", -1);
    // A sum of integers alone stays an integer.
    if (!st->fractional) return sqlite3_result_int64(ctx, total);
    // Exact below 2^53 ten-thousandths (900 billion); the division rounds once.
    sqlite3_result_double(ctx, static_cast<double>(total) / 10000.0);
}

// A value stored in a money column: four decimals, rounded half away from zero.
void fnMoney(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL and integers pass unchanged, an integer needing no rounding.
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
            // A blank text stores 0.
            if (t.isEmpty()) return sqlite3_result_int(ctx, 0);
            const auto m = kx::Moneda::desdeTexto(t, kx::Redondeo::MitadArriba);
            if (!m)
                return sqlite3_result_error(
                    ctx, "Cannot convert a char value to money. The char value has incorrect syntax.", -1);
            // The parsed amount is divided once by 10000, so the double is the nearest one to it.
            return sqlite3_result_double(ctx, static_cast<double>(m->diezMilesimos()) / 10000.0);
        }
    }
    // Floats round to four decimals: 1.23456 is stored as 1.2346.
    const auto units = tenThousandths(sqlite3_value_double(v));
    if (!units)
        return sqlite3_result_error(ctx, "Arithmetic overflow error converting expression to data type money.", -1);
    sqlite3_result_double(ctx, static_cast<double>(*units) / 10000.0);
}

// A value stored in (or compared with) a whole-number column of SQL Server's type named by
// the second argument: a fraction is cut off, as SQL Server converts it; beyond the type's
// range, or a text that is no whole number, fails the statement with SQL Server's error.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    // The lower-case name convertingCall writes: 'int', 'smallint', 'tinyint', 'bigint' or 'bit'.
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
        // For a bit, TRUE gives 1 and FALSE 0, told apart by their length.
        if (type == u"bit" && (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                               t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0))
            return sqlite3_result_int(ctx, t.size() == 4 ? 1 : 0);
        // A blank text reads as 0; any other needs an optional sign and digits only, so '12.5'
        // fails as a conversion error.
        bool ok = t.isEmpty();
        if (!ok) {
            const QStringView digits = t.front() == u'-' || t.front() == u'+' ? QStringView(t).mid(1) : QStringView(t);
            ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigit);
        }
        if (!ok)
            return resultError(ctx, QStringLiteral("Conversion failed when converting the varchar value '%1' "
                                                   "to data type %2.")
                                        .arg(text, type));
        // All-digit text beyond 64 bits fails toLongLong and is reported as an overflow.
        whole = t.isEmpty() ? 0 : t.toLongLong(&ok);
        if (!ok) return overflow(t, false);
    }
    if (!isWhole) {
        // A float is cut toward zero: 3.7 gives 3.
        const double cut = std::trunc(number);
        if (!(cut > -9.2e18 && cut < 9.2e18)) return overflow(QString(), false);
        whole = static_cast<qint64>(cut);
    }
    if (type == u"bit") return sqlite3_result_int(ctx, whole != 0 ? 1 : 0);
    const auto [lo, hi] = wholeRange(type);
    // 300 into a tinyint fails as 'Arithmetic overflow error for data type tinyint, value = 300.';
    // a value beyond 32 bits, or from a float, takes the other message.
    if (whole < lo || whole > hi)
        return overflow(QString::number(whole), isWhole && whole >= INT32_MIN && whole <= INT32_MAX);
    sqlite3_result_int64(ctx, whole);
}

// A value stored in (or compared with) a decimal column of `precision` digits, `scale` of
// them decimals: refused when, rounded to its scale, it needs more digits. The value keeps
// its decimals, as SQLite keeps them. A precision of 0 is a float's column: the value is
// only read as a number.
void fnDecimal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL; a text must read as a number or the statement fails.
    sqlite3_value* v = argv[0];
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    // Errors name numeric when there is a precision and float without.
    const QLatin1String type(precision ? "numeric" : "float");
    double d = 0;
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            d = sqlite3_value_double(v);
            break;
        default: {
            const auto n = parseNumber(argText(v));
            if (!n) return resultError(ctx, QStringLiteral("Error converting data type varchar to %1.").arg(type));
            d = n->toDouble();
        }
    }
    if (!precision) return sqlite3_result_double(ctx, d);
    const double f = std::pow(10.0, scale);
    const double r = std::round(d * f) / f;
    // The rounded value must fit precision minus scale whole digits: in decimal(5,2), 999.996
    // rounds to 1000.00 and fails.
    if (!std::isfinite(r) || std::fabs(r) >= std::pow(10.0, precision - scale))
        return resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type numeric."));
    // The unrounded value is returned: 1.234 in decimal(5,2) passes the check and stays 1.234, and
    // a whole value comes back as an integer.
    if (d == std::trunc(d) && std::fabs(d) < 9.2e18) return sqlite3_result_int64(ctx, static_cast<qint64>(d));
    sqlite3_result_double(ctx, d);
}

// The divisor of '/' and '%': zero fails the statement, as on SQL Server.
void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    // Numeric affinity: the text '0' also counts as zero.
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) ||
        (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0))
        return sqlite3_result_error(ctx, kDivideByZero, -1);
    // Any other value, NULL or text that is no number included, passes unchanged.
    sqlite3_result_value(ctx, v);
}

// A value stored in a text column of `n` characters: longer text fails the statement;
// blanks beyond the length are dropped, as SQL Server does.
void fnFit(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The size arrives as the second argument from storeAs or the literal insert.
    sqlite3_value* v = argv[0];
    const qint64 n = sqlite3_value_int64(argv[1]);
    // NULL, and a size of 0 or below, pass unchanged.
    if (sqlite3_value_type(v) == SQLITE_NULL || n <= 0) return sqlite3_result_value(ctx, v);
    const QString t = argText(v);
    if (t.size() <= n) return sqlite3_result_value(ctx, v);
    // Only trailing blanks may be cut: 'ab  ' into 2 characters gives 'ab', while 'abc' fails.
    if (kx::vb::RTrim(t).size() > n) return sqlite3_result_error(ctx, kTruncated, -1);
    resultText(ctx, t.left(n));
}

// SQL Server's LIKE: % _ [set] [^set] [a-z], letters compared as the collation does.
struct PatternItem {
    // Any is %, One is _, Literal one character, Set a bracketed class whose single characters are
    // ranges with lo equal to hi.
    enum Kind { Any, One, Literal, Set };
    PatternItem(Kind k, char32_t c = 0) : kind(k), ch(c) {}
    Kind kind;
    char32_t ch;
    // True for a [^...] set.
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

std::vector<PatternItem> parsePattern(const QString& p, std::optional<char16_t> escape) {
    std::vector<PatternItem> items;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char16_t c = p.at(i).unicode();
        // The escape makes the next character a literal; an escape in last place falls through to
        // the cases below.
        if (escape && c == *escape && i + 1 < p.size()) {
            items.emplace_back(PatternItem::Literal, p.at(++i).unicode());
        } else if (c == u'%') {
            // Consecutive % merge into one Any.
            if (items.empty() || items.back().kind != PatternItem::Any)
                items.emplace_back(PatternItem::Any);
        } else if (c == u'_') {
            items.emplace_back(PatternItem::One);
        } else if (c == u'[' && p.indexOf(u']', i + 1) > i + 1) {
            const qsizetype close = p.indexOf(u']', i + 1);
            PatternItem set(PatternItem::Set);
            qsizetype k = i + 1;
            // '^' negates only when more follows it: '[^]' is a set holding '^'.
            if (p.at(k) == u'^' && k + 1 < close) {
                set.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                const char16_t lo = p.at(k).unicode();
                // 'a-z' is a range; a '-' first or last in the set is itself: '[-a]' holds '-' and
                // 'a'.
                if (k + 2 < close && p.at(k + 1) == u'-') {
                    set.ranges.emplace_back(lo, p.at(k + 2).unicode());
                    k += 2;
                } else {
                    set.ranges.emplace_back(lo, lo);
                }
            }
            items.push_back(std::move(set));
            i = close;
        } else {
            items.emplace_back(PatternItem::Literal, c);
        }
    }
    return items;
}

// Single characters compare through sameLetter and ranges through weightLess, the collation's
// order.
bool matchOne(const PatternItem& item, char32_t c) {
    switch (item.kind) {
        case PatternItem::One:
            return true;
        case PatternItem::Literal:
            return sameLetter(item.ch, c);
        case PatternItem::Set: {
            bool in = false;
            for (auto [lo, hi] : item.ranges) {
                if (lo == hi ? sameLetter(lo, c) : (!weightLess(c, lo) && !weightLess(hi, c))) {
                    in = true;
                    break;
                }
            }
            return in != item.negated;
        }
        case PatternItem::Any:
            break;
    }
    return false;
}

// Greedy matching with one point of return, the last % met: on a mismatch that % takes one more
// character and matching resumes after it. Trailing % match an empty rest.
bool likeMatch(const std::vector<PatternItem>& items, const QString& text) {
    size_t pi = 0;
    qsizetype ti = 0;
    size_t starP = SIZE_MAX;
    qsizetype starT = 0;
    while (ti < text.size()) {
        if (pi < items.size() && items[pi].kind == PatternItem::Any) {
            starP = pi++;
            starT = ti;
        } else if (pi < items.size() && matchOne(items[pi], text.at(ti).unicode())) {
            ++pi;
            ++ti;
        } else if (starP != SIZE_MAX) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < items.size() && items[pi].kind == PatternItem::Any) ++pi;
    return pi == items.size();
}

// SQLite's LIKE operator calls this function, registered under the name like with two and three
// arguments.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, text[, escape]) is "text LIKE pattern [ESCAPE escape]".
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    std::optional<char16_t> escape;
    if (argc > 2) {
        const QString e = argText(argv[2]);
        // A NULL escape already gave NULL; an escape of other than one character fails the
        // statement.
        if (e.size() != 1)
            return resultError(ctx, QStringLiteral("ESCAPE expression must be a single character"));
        escape = e.at(0).unicode();
    }
    const auto items = parsePattern(argText(argv[0]), escape);
    const QString text = argText(argv[1]);
    // Trailing blanks of the compared value do not count.
    const bool hit =
        likeMatch(items, text) || (text.endsWith(u' ') && likeMatch(items, kx::vb::RTrim(text)));
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

// Words that start a new statement when they begin a line in splitStatements.
bool isStatementKeyword(const Tok& t) {
    static const QSet<QString> words{"SELECT", "INSERT",   "UPDATE", "DELETE", "BEGIN",
                                     "COMMIT", "ROLLBACK", "SAVE",   "CREATE", "DROP",
                                     "ALTER",  "TRUNCATE", "GRANT",  "REVOKE", "DECLARE",
                                     "EXEC",   "EXECUTE"};
    return t.kind == K::Word && words.contains(t.text.toUpper());
}

}  // namespace

// Without a column source only the rewrites that need no schema apply.
QString toSqlite(const QString& sqlServerStatement) { return toSqlite(sqlServerStatement, ColumnsOf()); }

QString toSqlite(const QString& sqlServerStatement, const ColumnsOf& columnsOf) {
    // No view lookup is given, so writesThroughViews does nothing here.
    return translate(sqlServerStatement, Schema{columnsOf, {}}).text;
}

// Tokenizes once, runs every rewriting pass, then reads date columns and writes the text from the
// same tokens.
Translation translate(const QString& sqlServerStatement, const Schema& schema) {
    QString trailing;
    std::vector<Tok> toks = tokenize(sqlServerStatement, &trailing);
    Rewriter r(toks, &schema);
    r.run();
    Translation out;
    // Both calls read the rewritten tokens and change none.
    out.dateResults = r.dateResults();
    out.text = r.render(trailing);
    return out;
}

// Four-digit years unless twoDigitYears, which pivot at 30.
std::optional<QString> isoOfTypedDate(QStringView text, bool twoDigitYears) {
    return isoFromDayMonthYear(text, twoDigitYears);
}

// Any form SQL Server reads, two-digit years pivoting at 50.
std::optional<QString> isoOfDateLiteral(QStringView text) { return isoFromSqlServerDate(text); }

namespace {

// Reads the literal-only INSERT of literalInsert; any step it does not know gives up, and
// the statement then takes the general rewriting.
class LiteralInsertReader {
  public:
    // Reads the statement character by character through a reference, with no tokens made.
    explicit LiteralInsertReader(const QString& s) : s_(s), n_(static_cast<int>(s.size())) {}

    // One value of a row as the reader found it.
    struct Literal {
        enum Kind { Null, Text, Integer, Decimal } kind = Null;
        bool single = true;    // one token, as the rewriting sees it (no sign)
        bool doubled = false;  // a text with doubled quotes in it
        // The signed value of an Integer.
        qint64 number = 0;
        QStringView view;      // a text between its quotes, or the digits of a number
        bool negative = false;
        // The text's characters, a doubled quote counting once.
        qsizetype length() const { return doubled ? view.size() - view.count(u'\'') / 2 : view.size(); }
        QString unquoted() const {
            return doubled ? view.toString().replace(QLatin1String("''"), QLatin1String("'")) : view.toString();
        }
    };

    // Case-insensitive and only as a whole word: INSERTS is not INSERT.
    bool keyword(QLatin1String word) {
        blanks();
        if (i_ + word.size() > n_) return false;
        if (QStringView(s_).mid(i_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        if (i_ + word.size() < n_ && isWordChar(s_[i_ + word.size()])) return false;
        i_ += static_cast<int>(word.size());
        return true;
    }

    // One punctuation character after optional blanks.
    bool mark(QChar c) {
        blanks();
        if (i_ >= n_ || s_[i_] != c) return false;
        ++i_;
        return true;
    }

    // A plain name or a [name]; a qualified one is left to the rewriting.
    std::optional<QString> name() {
        // Names holding ']]' or '"', and plain names starting with a digit, are refused.
        blanks();
        QString out;
        if (i_ < n_ && s_[i_] == u'[') {
            const qsizetype close = s_.indexOf(u']', i_ + 1);
            if (close < 0 || (close + 1 < n_ && s_[close + 1] == u']')) return std::nullopt;
            out = s_.mid(i_ + 1, close - i_ - 1);
            i_ = static_cast<int>(close) + 1;
        } else {
            const int start = i_;
            if (i_ >= n_ || isDigit(s_[i_])) return std::nullopt;
            while (i_ < n_ && isWordChar(s_[i_])) ++i_;
            if (i_ == start) return std::nullopt;
            out = s_.mid(start, i_ - start);
        }
        if (out.isEmpty() || out.contains(u'"')) return std::nullopt;
        blanks();
        if (i_ < n_ && s_[i_] == u'.') return std::nullopt;
        return out;
    }

    bool literal(Literal& l) {
        blanks();
        l = Literal{};
        if (i_ >= n_) return false;
        QChar c = s_[i_];
        // Text and N'...' literals: view runs between the quotes, and doubled marks a '' inside
        // for length and unquoted.
        if (c == u'\'' || ((c == u'N' || c == u'n') && i_ + 1 < n_ && s_[i_ + 1] == u'\'')) {
            if (c != u'\'') ++i_;
            const int start = ++i_;
            l.kind = Literal::Text;
            for (;;) {
                const qsizetype quote = s_.indexOf(u'\'', i_);
                if (quote < 0) return false;
                i_ = static_cast<int>(quote) + 1;
                if (i_ < n_ && s_[i_] == u'\'') {
                    l.doubled = true;
                    ++i_;
                    continue;
                }
                break;
            }
            l.view = QStringView(s_).mid(start, i_ - 1 - start);
            return true;
        }
        // NULL is read as a keyword, so NULLX is no literal.
        if (keyword(QLatin1String("NULL"))) return true;
        // A '-' makes the literal negative and two tokens, as the rewriting would see it; '+' is
        // not accepted.
        if (c == u'-') {
            l.negative = true;
            l.single = false;
            ++i_;
            blanks();
            if (i_ >= n_) return false;
        }
        const int start = i_;
        while (i_ < n_ && isDigit(s_[i_])) ++i_;
        const int digits = i_ - start;
        if (digits == 0) return false;
        bool decimal = false;
        if (i_ < n_ && s_[i_] == u'.') {
            const int point = ++i_;
            while (i_ < n_ && isDigit(s_[i_])) ++i_;
            if (i_ == point) return false;
            decimal = true;
        }
        // An exponent, a glued word or a second point read otherwise than here.
        if (i_ < n_ && (isWordChar(s_[i_]) || s_[i_] == u'.')) return false;
        l.view = QStringView(s_).mid(start, i_ - start);
        if (decimal) {
            l.kind = Literal::Decimal;
        } else {
            if (digits > 18) return false;  // SQLite reads those as a real
            l.kind = Literal::Integer;
            l.number = l.view.toLongLong();
            if (l.negative) l.number = -l.number;
        }
        return true;
    }

    // True when only blanks remain.
    bool atEnd() {
        blanks();
        return i_ >= n_;
    }

  private:
    void blanks() {
        while (i_ < n_ && s_[i_].isSpace()) ++i_;
    }

    const QString& s_;
    const int n_;
    int i_ = 0;
};

}  // namespace

// Column source only: no view is written through.
std::optional<LiteralInsert> literalInsert(const QString& statement, const ColumnsOf& columnsOf) {
    return literalInsert(statement, Schema{columnsOf, {}});
}

std::optional<LiteralInsert> literalInsert(const QString& statement, const Schema& schema) {
    using Literal = LiteralInsertReader::Literal;
    const ColumnsOf& columnsOf = schema.columnsOf;
    LiteralInsertReader r(statement);
    // Only INSERT INTO name (columns) VALUES (...), (...) made of plain literals gets past these
    // steps.
    if (!r.keyword(QLatin1String("INSERT")) || !r.keyword(QLatin1String("INTO"))) return std::nullopt;
    auto table = r.name();
    if (!table || !r.mark(u'(')) return std::nullopt;
    QStringList names;
    do {
        const auto name = r.name();
        if (!name) return std::nullopt;
        names << *name;
    } while (r.mark(u','));
    if (!r.mark(u')') || !r.keyword(QLatin1String("VALUES"))) return std::nullopt;

    // The columns as the rewriting finds them: the last of a name that matches.
    const std::vector<TableColumn> known = columnsOf ? columnsOf(*table) : std::vector<TableColumn>();
    std::vector<const TableColumn*> columns;
    for (const QString& name : names) {
        const TableColumn* c = nullptr;
        for (const TableColumn& k : known)
            if (k.name.compare(name, Qt::CaseInsensitive) == 0) c = &k;
        columns.push_back(c);
    }

    // A view over one table is written through to it.
    if (schema.tableOfView)
        if (QString written = schema.tableOfView(*table); !written.isEmpty()) table = written;

    // How each value is written, one code per column: bound as it is or as a real, and
    // what converts it for its column; a row's codes name its statement, whose text is
    // made once.
    enum Code : char { Null, Bound, Real, MoneyOf = 2, FitOf = 4, NumberOf = 6 };
    LiteralInsert out;
    // Keyed by a row's codes, so rows with the same NULLs and conversions share one statement
    // text.
    QHash<QByteArray, int> forms;
    // The few dates that come back on every row, by their quoted text.
    std::vector<std::pair<QString, QByteArray>> isoOf;
    // Reused for every row; each row overwrites every entry, since its length must equal the
    // columns'.
    QByteArray codes(static_cast<qsizetype>(names.size()), Null);
    // The values' texts go to one buffer: a long VALUES list would otherwise cost an
    // allocation per value.
    out.texts.reserve(statement.size());
    // An all-ASCII text is copied byte by byte into texts; any other goes through toUtf8. offset
    // and size find the value there.
    const auto keep = [&out](LiteralInsert::Value& v, QStringView text) {
        v.offset = out.texts.size();
        const qsizetype n = text.size();
        const char16_t* p = text.utf16();
        qsizetype k = 0;
        while (k < n && p[k] < 0x80) ++k;
        if (k == n) {
            out.texts.resize(v.offset + n);
            char* o = out.texts.data() + v.offset;
            for (qsizetype j = 0; j < n; ++j) o[j] = static_cast<char>(p[j]);
        } else {
            out.texts += text.toUtf8();
        }
        v.size = out.texts.size() - v.offset;
    };
    Literal l;
    do {
        if (!r.mark(u'(')) return std::nullopt;
        LiteralInsert::Row written;
        written.values.reserve(columns.size());
        size_t k = 0;
        do {
            // A value beyond the listed columns gives up.
            if (!r.literal(l) || k >= columns.size()) return std::nullopt;
            const TableColumn* c = columns[k];
            char& code = codes[static_cast<qsizetype>(k++)];
            if (l.kind == Literal::Null) {
                code = Null;
                continue;
            }
            LiteralInsert::Value v;
            // Decimals are kept as text and cast to REAL in the SQL; integers are bound as 64-bit
            // numbers.
            code = l.kind == Literal::Decimal ? Real : Bound;
            if (l.kind == Literal::Integer) {
                v.integer = true;
                v.number = l.number;
            } else if (l.kind == Literal::Decimal) {
                if (l.negative)
                    keep(v, QChar(u'-') + l.view.toString());
                else
                    keep(v, l.view);
            } else if (c && c->type == TableColumn::Date) {
                // Date texts are converted once and remembered, at most eight, the oldest dropped
                // first; a text that reads as no date is stored as written.
                auto same = std::find_if(isoOf.begin(), isoOf.end(),
                                         [&](const auto& d) { return QStringView(d.first) == l.view; });
                if (same == isoOf.end()) {
                    const QString text = l.unquoted();
                    if (isoOf.size() >= 8) isoOf.erase(isoOf.begin());
                    isoOf.emplace_back(l.view.toString(),
                                       isoFromSqlServerDate(text).value_or(text).toUtf8());
                    same = isoOf.end() - 1;
                }
                v.offset = out.texts.size();
                out.texts += same->second;
                v.size = same->second.size();
            } else if (l.doubled) {
                keep(v, l.unquoted());
            } else {
                keep(v, l.view);
            }
            // Money wraps unless the value is an unsigned number with at most four decimals: a
            // text such as '1.5', or -1.5, gets kx_money, as storeAs gives it.
            if (c && c->type == TableColumn::Money) {
                if (!(l.single && l.kind != Literal::Text && isExactMoney(l.view))) code += MoneyOf;
            } else if (c && c->type == TableColumn::Text && c->size > 0) {
                // A sized text column wraps unless a text literal fits; a number into it always
                // goes through kx_fit.
                if (!(l.kind == Literal::Text && l.length() <= c->size)) code += FitOf;
            } else if (c && boundedOnStoring(*c)) {
                // Whole and decimal columns keep a number that storedAsWritten accepts with its
                // sign; a text is always converted.
                if (!(l.kind != Literal::Text && storedAsWritten(*c, l.view, l.negative))) code += NumberOf;
            }
            written.values.push_back(std::move(v));
        } while (r.mark(u','));
        // A row of another length fails as the rewritten text would.
        if (!r.mark(u')') || k != columns.size()) return std::nullopt;
        // A new set of codes builds its SQL once; later rows with the same codes reuse its index.
        auto form = forms.constFind(codes);
        if (form == forms.constEnd()) {
            // Names go in brackets; name() ends a bracket name at its first ']' and refuses ']]',
            // so none holds a ']'.
            QString sql = QStringLiteral("INSERT INTO [") + *table + QStringLiteral("] (");
            for (qsizetype j = 0; j < names.size(); ++j)
                sql += (j ? QStringLiteral(", [") : QStringLiteral("[")) + names[j] + u']';
            sql += QStringLiteral(") VALUES (");
            int parameter = 0;
            for (qsizetype j = 0; j < codes.size(); ++j) {
                if (j) sql += QStringLiteral(", ");
                const char code = codes[j];
                if (code == Null) {
                    sql += QStringLiteral("NULL");
                    continue;
                }
                // Parameters are numbered ?1, ?2 and on over the non-NULL values, in column order.
                QString e = u'?' + QString::number(++parameter);
                if ((code - Bound) % 2) e = QStringLiteral("CAST(") + e + QStringLiteral(" AS REAL)");
                const TableColumn* column = columns[static_cast<size_t>(j)];
                // One conversion per value, chosen by the code's step, around the bound value or
                // its REAL cast.
                if (code >= Bound + NumberOf) {
                    const auto [open, close] = convertingCall(*column);
                    e = open + e + close;
                } else if (code >= Bound + FitOf) {
                    e = QStringLiteral("kx_fit(") + e + QStringLiteral(", ") + QString::number(column->size) + u')';
                } else if (code >= Bound + MoneyOf) {
                    e = QStringLiteral("kx_money(") + e + u')';
                }
                sql += e;
            }
            sql += u')';
            form = forms.insert(codes, static_cast<int>(out.statements.size()));
            out.statements << sql;
        }
        written.statement = *form;
        out.rows.push_back(std::move(written));
    } while (r.mark(u','));
    // Anything after the last row, even a ';', gives up.
    if (!r.atEnd()) return std::nullopt;
    return out;
}

// Classifies by substrings of the upper-cased declaration in a fixed order: MONEY first, so
// SMALLMONEY is money, then CHAR, TEXT or CLOB, then DATE or a leading TIME, then number words.
// size is the number in parentheses, 50 for VARCHAR(50), 0 without one.
TableColumn::Type typeOfDeclared(const QString& declared, int* size) {
    const QString d = declared.trimmed().toUpper();
    if (size) {
        *size = 0;
        const qsizetype open = d.indexOf(u'(');
        if (open >= 0) *size = d.mid(open + 1, d.indexOf(u')', open) - open - 1).toInt();
    }
    if (d.contains(QLatin1String("MONEY"))) return TableColumn::Money;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return TableColumn::Text;
    if (d.contains(QLatin1String("DATE")) || d.startsWith(QLatin1String("TIME")))
        return TableColumn::Date;
    static const char* const numbers[] = {"INT", "BIT", "DEC", "NUM", "REAL", "FLOA", "DOUB"};
    for (const char* n : numbers)
        if (d.contains(QLatin1String(n))) return TableColumn::Number;
    return TableColumn::Other;
}

TableColumn columnOfDeclared(const QString& name, const QString& declared) {
    TableColumn c;
    c.name = name;
    c.type = typeOfDeclared(declared, &c.size);
    // Only Number columns get a numeric kind: BIT, the whole types and the decimal types by base
    // name; FLOAT, REAL and the rest keep TableColumn's default kind.
    if (c.type != TableColumn::Number) return c;
    const QString d = declared.trimmed().toUpper();
    const qsizetype open = d.indexOf(u'(');
    const QString base = (open < 0 ? d : d.left(open)).trimmed();
    if (base == u"BIT") {
        c.numeric = TableColumn::Bit;
    } else if (base == u"TINYINT" || base == u"SMALLINT" || base == u"INT" || base == u"BIGINT" ||
               base == u"INTEGER") {
        c.numeric = TableColumn::Whole;
        // INTEGER is the schema's word for a SQLite row key, a 64-bit number.
        c.numberType = base == u"INTEGER" ? QStringLiteral("bigint") : base.toLower();
    } else if (base == u"DECIMAL" || base == u"NUMERIC" || base == u"DEC") {
        c.numeric = TableColumn::Decimal;
        // DECIMAL without sizes is (18, 0); given sizes are clamped, precision to 1 through 38 and
        // scale to 0 through precision, so DECIMAL(50, 60) becomes (38, 38).
        c.size = 18;
        c.scale = 0;
        if (open >= 0) {
            const QStringList parts = d.mid(open + 1, d.indexOf(u')', open) - open - 1).split(u',');
            c.size = std::clamp(parts.value(0).trimmed().toInt(), 1, 38);
            c.scale = std::clamp(parts.value(1).trimmed().toInt(), 0, c.size);
        }
    }
    return c;
}

// The lookup holds db, which must outlive it. Each call prepares and finalizes its own statement;
// an empty answer means no such view, a view of another form, or a failed prepare.
std::function<QString(const QString&)> tableOfViewOfDatabase(sqlite3* db) {
    return [db](const QString& view) {
        QString table;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE",
                               -1, &st, nullptr) != SQLITE_OK)
            return table;
        const QByteArray name = view.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // Only a view that shows every row and column of one table writes through to it.
            static const QRegularExpression whole(
                QStringLiteral("^\\s*CREATE\\s+VIEW\\s+\\S+\\s+AS\\s+SELECT\\s+\\*\\s+FROM\\s+"
                               "(\\w+|\\[[^\\]]+\\])\\s*;?\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            // The view's SQL must be exactly CREATE VIEW name AS SELECT * FROM table, with an
            // optional ';'; the table's brackets are removed, so SELECT * FROM [Orders] gives
            // Orders.
            const auto m = whole.match(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
            if (m.hasMatch()) table = m.captured(1).remove(u'[').remove(u']');
        }
        sqlite3_finalize(st);
        return table;
    };
}

ColumnsOf columnsOfDatabase(sqlite3* db) {
    return [db](const QString& table) {
        std::vector<TableColumn> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st,
                               nullptr) != SQLITE_OK)
            return out;
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto text = [&](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            };
            out.push_back(columnOfDeclared(text(0), text(1)));
        }
        sqlite3_finalize(st);
        return out;
    };
}

QStringList splitStatements(const QString& batch) {
    QStringList out;
    // Read token by token: a batch may hold a VALUES list of thousands of rows.
    Lexer lexer(batch, true);
    Tok t;
    int start = -1, end = -1, depth = 0;  // the statement being read: its first offset, its end
    // Starts as if just after a ';'.
    K lastKind = K::Semi;
    QString lastWord;              // the statement's last token when a word
    QString first;                 // first word of the statement being read
    bool insertHasSource = false;  // an INSERT has reached its VALUES or SELECT
    // Copies the source from the statement's first token to the end of its last, so comments
    // before it are left out and its own text, quotes and comments inside kept.
    auto flush = [&] {
        if (start >= 0) {
            // One copy: a statement may be a VALUES list of thousands of rows.
            const QString s = QStringView(batch).mid(start, end - start).trimmed().toString();
            if (!s.isEmpty()) out << s;
        }
        start = end = -1;
        depth = 0;
        first.clear();
        insertHasSource = false;
    };
    while (lexer.next(t)) {
        // A ';' always ends a statement, at any depth; one inside quotes or comments is no token
        // and never cuts.
        if (t.kind == K::Semi) {
            flush();
            continue;
        }
        // Without ';', a statement keyword at depth 0 that begins a line starts a new statement,
        // unless the word before joins them (UNION, AS, FOR ...) or it is the SELECT of an INSERT
        // ... SELECT: 'UPDATE t SET a = 1' and a next line 'SELECT * FROM t' split in two.
        if (start >= 0 && depth == 0 && isStatementKeyword(t) &&
            (t.pre.contains(u'\n') || t.pre.contains(u'\r'))) {
            static const QSet<QString> joiners{"UNION", "ALL", "EXCEPT", "INTERSECT", "AS",
                                               "ON",    "OF",  "FOR",    "INSTEAD"};
            const bool joined = lastKind == K::Word && joiners.contains(lastWord.toUpper());
            const bool insertSource =
                isWord(t, QLatin1String("SELECT")) && first == u"INSERT" && !insertHasSource;
            if (!joined && !insertSource) flush();
        }
        if (start < 0) {
            start = t.pos;
            if (t.kind == K::Word) first = t.text.toUpper();
        }
        if (t.kind == K::LParen) ++depth;
        if (t.kind == K::RParen && depth > 0) --depth;
        // VALUES, SELECT or DEFAULT at depth 0 marks an INSERT's source reached, so a later SELECT
        // that begins a line starts a new statement.
        if (depth == 0 &&
            (isWord(t, QLatin1String("VALUES")) || isWord(t, QLatin1String("SELECT")) ||
             isWord(t, QLatin1String("DEFAULT"))))
            insertHasSource = true;
        end = t.end;
        lastKind = t.kind;
        if (t.kind == K::Word) lastWord = t.text;
    }
    // The last statement needs no ';'.
    flush();
    return out;
}

Control controlOf(const QString& statement) {
    // Three words and a semicolon at most: a statement of more tokens is none.
    const std::vector<Tok> toks = tokenize(statement, nullptr, 5);
    if (toks.size() == 5) return Control::None;
    QStringList words;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Tok& t = toks[i];
        // A final ';' is allowed; any other token that is no word makes the statement no control.
        if (t.kind == K::Semi && i + 1 == toks.size()) break;
        if (t.kind != K::Word) return Control::None;
        words << t.text.toUpper();
    }
    if (words.isEmpty() || words.size() > 3) return Control::None;
    // BEGIN needs TRAN or TRANSACTION, so BEGIN alone or BEGIN WORK is none. COMMIT and ROLLBACK
    // also take a bare word, WORK, or TRAN with a name, as in COMMIT TRAN t1.
    const bool tran = words.size() > 1 && (words[1] == u"TRAN" || words[1] == u"TRANSACTION");
    const bool work = words.size() == 2 && words[1] == u"WORK";
    if (words[0] == u"BEGIN") return tran ? Control::Begin : Control::None;
    const bool tail = words.size() == 1 || tran || work;
    if (words[0] == u"COMMIT" && tail) return Control::Commit;
    if (words[0] == u"ROLLBACK" && tail) return Control::Rollback;
    return Control::None;
}

void registerOn(sqlite3* db) {
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // Names registered for several argument counts (CHARINDEX, kx_convert, like) share one C
    // function, which reads argc. The like entries make SQLite's LIKE operator call fnLike, and
    // UPPER, LOWER and SUM take the place of SQLite's own.
    static const Fn functions[] = {
        {"GETDATE", 0, fnGetDate, false},
        {"LEN", 1, fnLen, true},
        {"YEAR", 1, fnDatePart<0>, true},
        {"MONTH", 1, fnDatePart<1>, true},
        {"DAY", 1, fnDatePart<2>, true},
        {"CHARINDEX", 2, fnCharIndex, true},
        {"CHARINDEX", 3, fnCharIndex, true},
        {"SUBSTRING", 3, fnSubstring, true},
        {"kx_left", 2, fnLeftRight<true>, true},
        {"kx_right", 2, fnLeftRight<false>, true},
        {"UPPER", 1, fnCase<true>, true},
        {"LOWER", 1, fnCase<false>, true},
        {"kx_convert", 2, fnConvert, true},
        {"kx_convert", 3, fnConvert, true},
        {"kx_num", 1, fnNum, true},
        {"VAL", 1, fnVal, true},
        {"like", 2, fnLike, true},
        {"like", 3, fnLike, true},
        {"kx_money", 1, fnMoney, true},
        {"kx_divisor", 1, fnDivisor, true},
        {"kx_fit", 2, fnFit, true},
        {"kx_convert", 4, fnConvert, true},
        {"kx_int", 2, fnInt, true},
        {"kx_decimal", 3, fnDecimal, true},
    };
    // Registration stops at the first failure, and the failure is reported once below.
    int rc = sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collationCallback,
                                         nullptr);
    for (const Fn& f : functions) {
        if (rc != SQLITE_OK) break;
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr,
                                        nullptr);
    }
    // SUM as a window function: step and inverse add and take away, and fnSumValue serves as both
    // value and final.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                            nullptr, fnSumStep, fnSumValue, fnSumValue,
                                            fnSumInverse, nullptr);
    if (rc != SQLITE_OK) qWarning("SQL Server dialect not registered: %s", sqlite3_errmsg(db));
}

// Orders two QStrings by the collation's comparison of their UTF-8 bytes; the sign gives the
// order.
int compareText(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareUtf8(
        reinterpret_cast<const unsigned char*>(ua.constData()), static_cast<int>(ua.size()),
        reinterpret_cast<const unsigned char*>(ub.constData()), static_cast<int>(ub.size()));
}

}  // namespace kx::dialect
