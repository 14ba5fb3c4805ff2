// The text functions: LEN, CHARINDEX, SUBSTRING, LEFT, RIGHT, UPPER, LOWER, and LIKE
// with SQL Server's patterns, letters compared as the collation compares them.

#include "Functions.h"

#include <algorithm>
#include <vector>

#include "ColacionLatin.h"
#include "Vb.h"

namespace kx::dialect {

namespace {

// LEN counts the value after kx::vb::RTrim removes its trailing blanks, so 'ab  ' gives 2, while
// leading blanks still count. The count is in QString UTF-16 units, and a NULL argument gives
// NULL.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, kx::vb::RTrim(argText(argv[0])).size());
}

void fnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString find = argText(argv[0]);
    const QString in = argText(argv[1]);
    // The optional third argument is a 1-based start position that is raised to at least 1 and
    // then made 0-based. A start of 0 or -5 searches from index 0, and a start of 3 searches from
    // index 2.
    qsizetype from = argc > 2 ? std::max<qint64>(sqlite3_value_int64(argv[2]), 1) - 1 : 0;
    // An empty search string gives 0 whatever the start position.
    if (find.isEmpty()) return sqlite3_result_int(ctx, 0);
    // The loop stops once fewer characters remain than the search string holds. Letters are
    // compared with sameLetter, so the match follows the collation, and the result is the 1-based
    // position of the first hit.
    for (qsizetype i = from; i + find.size() <= in.size(); ++i) {
        bool all = true;
        for (qsizetype k = 0; k < find.size() && all; ++k)
            all = sameLetter(in.at(i + k).unicode(), find.at(k).unicode());
        if (all) return sqlite3_result_int64(ctx, i + 1);
    }
    sqlite3_result_int(ctx, 0);
}

void fnSubstring(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (length < 0)
        return resultError(
            ctx, QStringLiteral("Invalid length parameter passed to the substring function."));
    // For example, SUBSTRING('abcdef', 0, 3) gives from = 1 and to = min(3, 7) = 3, so the result
    // is mid(0, 2), which is 'ab'. With a start of -2 and a length of 2, to is 0, which is not
    // above from, so the result is an empty text.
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
    // A negative count is an error, and the message names left or right. A count larger than the
    // text gives the whole text.
    if (n < 0)
        return resultError(ctx,
                           QStringLiteral("Invalid length parameter passed to the %1 function.")
                               .arg(Left ? QLatin1String("left") : QLatin1String("right")));
    resultText(ctx, Left ? s.left(n) : s.right(n));
}

template <bool Upper>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    resultText(ctx, Upper ? s.toUpper() : s.toLower());
}

// SQL Server's LIKE: % _ [set] [^set] [a-z], letters compared as the collation does.
struct PatternItem {
    // Any stands for %, One for _, Literal for one character held in ch, and Set for a bracket
    // expression. A set keeps its members as lo/hi pairs, and a single character is stored with lo
    // == hi.
    enum Kind { Any, One, Literal, Set };
    PatternItem(Kind k, char32_t c = 0) : kind(k), ch(c) {}
    Kind kind;
    char32_t ch;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

std::vector<PatternItem> parsePattern(const QString& p, std::optional<char16_t> escape) {
    std::vector<PatternItem> items;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char16_t c = p.at(i).unicode();
        // The escape character makes the character after it a Literal, even %, _ or [. An escape
        // in the last position is not treated as an escape and goes to the branches below.
        if (escape && c == *escape && i + 1 < p.size()) {
            items.emplace_back(PatternItem::Literal, p.at(++i).unicode());
        } else if (c == u'%') {
            // A run of % is kept as a single Any. The match is the same either way, and it gives
            // likeMatch fewer positions to retry.
            if (items.empty() || items.back().kind != PatternItem::Any)
                items.emplace_back(PatternItem::Any);
        } else if (c == u'_') {
            items.emplace_back(PatternItem::One);
        } else if (c == u'[' && p.indexOf(u']', i + 1) > i + 1) {
            const qsizetype close = p.indexOf(u']', i + 1);
            PatternItem set(PatternItem::Set);
            qsizetype k = i + 1;
            // ^ negates the set only when something follows it before the ], so '[^]' is a set
            // that holds ^ itself.
            if (p.at(k) == u'^' && k + 1 < close) {
                set.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                const char16_t lo = p.at(k).unicode();
                // A range needs a character on each side of - inside the brackets. '[a-cx]' gives
                // (a,c) and (x,x), while '[a-]' gives a and - as single characters.
                if (k + 2 < close && p.at(k + 1) == u'-') {
                    set.ranges.emplace_back(lo, p.at(k + 2).unicode());
                    k += 2;
                } else {
                    set.ranges.emplace_back(lo, lo);
                }
            }
            items.push_back(std::move(set));
            // Setting i to the ] lets the loop's ++i continue after the set.
            i = close;
        } else {
            items.emplace_back(PatternItem::Literal, c);
        }
    }
    return items;
}

// Any never reaches this function because likeMatch handles it first; here it would match nothing.
bool matchOne(const PatternItem& item, char32_t c) {
    switch (item.kind) {
        case PatternItem::One:
            return true;
        case PatternItem::Literal:
            return sameLetter(item.ch, c);
        case PatternItem::Set: {
            bool in = false;
            for (auto [lo, hi] : item.ranges) {
                // A single character compares with sameLetter. A range compares by collation
                // weight and includes both ends, since c must not sort below lo and hi must not
                // sort below c.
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

// The matcher is greedy and remembers only the latest % it passed (starP, starT). On a mismatch it
// lets that % take one more character and tries again. For 'a%c' against 'abc', a matches, % is
// recorded at text index 1, c fails against b, and the retry at text index 2 matches c.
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
    // Any % left at the end matches an empty tail, and any other unmatched item means the text ran
    // out first.
    return pi == items.size();
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, text[, escape]) is "text LIKE pattern [ESCAPE escape]".
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    std::optional<char16_t> escape;
    if (argc > 2) {
        const QString e = argText(argv[2]);
        // The escape must be exactly one UTF-16 unit; an empty or longer text is an error.
        if (e.size() != 1)
            return resultError(ctx, QStringLiteral("ESCAPE expression must be a single character"));
        escape = e.at(0).unicode();
    }
    // The pattern is parsed again on each call.
    const auto items = parsePattern(argText(argv[0]), escape);
    const QString text = argText(argv[1]);
    // Trailing blanks of the compared value do not count.
    const bool hit =
        likeMatch(items, text) || (text.endsWith(u' ') && likeMatch(items, kx::vb::RTrim(text)));
    // A second match against the text without trailing blanks lets 'ab  ' LIKE 'ab' give 1.
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

}  // namespace

int registerTextFunctions(sqlite3* db) {
    // CHARINDEX and like are registered twice, once for 2 arguments and once for 3, one entry for
    // each argument count. Registering like under SQLite's own name makes SQLite's LIKE operator
    // call fnLike with the pattern first.
    static const Function functions[] = {
        {"LEN", 1, fnLen, true},
        {"CHARINDEX", 2, fnCharIndex, true},
        {"CHARINDEX", 3, fnCharIndex, true},
        {"SUBSTRING", 3, fnSubstring, true},
        {"kx_left", 2, fnLeftRight<true>, true},
        {"kx_right", 2, fnLeftRight<false>, true},
        {"UPPER", 1, fnCase<true>, true},
        {"LOWER", 1, fnCase<false>, true},
        {"like", 2, fnLike, true},
        {"like", 3, fnLike, true},
    };
    return registerFunctions(db, functions);
}

}  // namespace kx::dialect
