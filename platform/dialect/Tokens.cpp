/*
 * Turns SQL text into tokens one at a time and answers keyword questions about single tokens.
 * Lexer::next skips blanks and comments, records them as the token's pre, then reads one token
 * from the current offset, keeping quoted literals, [names], N'...' strings and #date# literals
 * whole. tokenize gathers tokens into a vector up to a limit. In wordsOnly mode the texts of
 * strings, quoted names, brackets and numbers are not copied, and pre only tells whether a line
 * break came before the token. The predicates compare a word's upper-case text against fixed sets.
 */
#include "Tokens.h"

#include <QSet>
#include <algorithm>

#include "DateLiterals.h"

namespace kx::dialect {

// i is a reference to i_, so each advance here moves the lexer for the next call; preStart marks
// where the skipped blanks and comments began.
bool Lexer::next(Tok& t, QString* trailing) {
    const QString& s = s_;
    const int n = n_;
    int& i = i_;
    const bool wordsOnly = wordsOnly_;
    const int preStart = i;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : static_cast<int>(close) + 2;
        } else {
            break;
        }
    }
    // At the end, trailing receives everything after the last token, comments included, and t is
    // left as it was.
    if (i >= n) {
        if (trailing) *trailing = s.mid(preStart);
        return false;
    }
    // The commonest texts are shared rather than copied: a long VALUES list is
    // mostly single blanks, commas and parentheses.
    static const QString kBlank = QStringLiteral(" "), kOpen = QStringLiteral("("),
                         kClose = QStringLiteral(")"), kComma = QStringLiteral(","),
                         kBreak = QStringLiteral("\n");
    t = Tok{};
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
    // An unclosed literal runs to the end of the text; 'it''s' is one String token.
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
        // Only names holding "]]" are rewritten: [a]]b] becomes "a]b". A plain [Name] keeps its
        // brackets.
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
        t.text = u'\'' + date->first + u'\'';
        i = date->second;
    } else if (isWordChar(c)) {
        t.kind = K::Word;
        while (i < n && isWordChar(s[i])) ++i;
        t.text = s.mid(t.pos, i - t.pos);
    } else {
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
                    // Only <=, <>, >=, !=, !<, !> and || join into one operator; "==" gives two
                    // "=" tokens.
                    const bool two = (c == u'<' && (d == u'=' || d == u'>')) ||
                                     (c == u'>' && d == u'=') ||
                                     (c == u'!' && (d == u'=' || d == u'<' || d == u'>')) ||
                                     (c == u'|' && d == u'|');
                    if (two) ++i;
                }
            }
        }
        // In wordsOnly mode only operators keep their text. Parentheses and commas share one
        // string each.
        if (!wordsOnly || t.kind == K::Op)
            t.text = t.kind == K::LParen  ? kOpen
                     : t.kind == K::RParen ? kClose
                     : t.kind == K::Comma  ? kComma
                                           : s.mid(t.pos, i - t.pos);
    }
    t.end = i;
    return true;
}

// Vectors are reserved for about one token per three characters, capped at limit. Once limit
// tokens are read, next is not called again, so trailing keeps whatever it held.
std::vector<Tok> tokenize(const QString& s, QString* trailing,
                          size_t limit) {
    std::vector<Tok> out;
    out.reserve(std::min(limit, static_cast<size_t>(s.size() / 3 + 4)));
    Lexer lexer(s);
    Tok t;
    while (out.size() < limit && lexer.next(t, trailing)) out.push_back(std::move(t));
    return out;
}

bool isComparison(const Tok& t) {
    if (t.kind != K::Op) return false;
    static const QSet<QString> ops{"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
    return ops.contains(t.text);
}

bool isKeyword(const Tok& t) {
    static const QSet<QString> words{
        "SELECT",  "FROM",    "WHERE",  "AND",     "OR",     "NOT",      "ON",     "SET",
        "THEN",    "ELSE",    "WHEN",   "AS",      "BY",     "IS",       "IN",     "LIKE",
        "BETWEEN", "VALUES",  "INTO",   "JOIN",    "INNER",  "LEFT",     "RIGHT",  "OUTER",
        "CROSS",   "FULL",    "HAVING", "UNION",   "ALL",    "DISTINCT", "TOP",    "ESCAPE",
        "ORDER",   "GROUP",   "ASC",    "DESC",    "EXISTS", "UPDATE",   "DELETE", "INSERT",
        "LIMIT",   "PERCENT", "WITH",   "COLLATE", "CASE",   "END",      "EXCEPT", "INTERSECT"};
    return t.kind == K::Word && words.contains(t.text.toUpper());
}

bool isTextFunction(const Tok& t) {
    static const QSet<QString> names{"LTRIM", "RTRIM", "TRIM",    "SUBSTRING", "SUBSTR",
                                     "UPPER", "LOWER", "REPLACE", "KX_LEFT",   "KX_RIGHT"};
    return t.kind == K::Word && names.contains(t.text.toUpper());
}

// Only the part before "(" is compared, so "nvarchar(max)" counts and "varchar2" does not.
bool isCharType(const QString& typeText) {
    static const QSet<QString> names{"CHAR", "VARCHAR", "NCHAR",  "NVARCHAR",
                                     "TEXT", "NTEXT",   "SYSNAME"};
    QString base = typeText;
    const qsizetype p = base.indexOf(u'(');
    if (p >= 0) base.truncate(p);
    return names.contains(base.trimmed().toUpper());
}

bool isStatementKeyword(const Tok& t) {
    static const QSet<QString> words{"SELECT", "INSERT",   "UPDATE", "DELETE", "BEGIN",
                                     "COMMIT", "ROLLBACK", "SAVE",   "CREATE", "DROP",
                                     "ALTER",  "TRUNCATE", "GRANT",  "REVOKE", "DECLARE",
                                     "EXEC",   "EXECUTE"};
    return t.kind == K::Word && words.contains(t.text.toUpper());
}

}  // namespace kx::dialect
