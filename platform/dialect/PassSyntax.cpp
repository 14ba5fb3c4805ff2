// Syntax SQLite spells otherwise: table hints, dbo. names, ISNULL, LEFT/RIGHT, CONVERT
// and CAST, DELETE without FROM, the collation of created text columns, and divisions
// that fail on zero.

#include "Rewriter.h"

#include <QSet>

namespace kx::dialect {

// Text columns that a statement creates compare as the schema's columns do.
void Rewriter::textColumnCollation() {
    // Counts from the vector's size, not from `n_`, and ignores dropped flags, so it reads the
    // tokens as tokenized; tokens 0 to 2 must be the verb, TABLE and the table's name, and a type
    // must follow them.
    const int n = static_cast<int>(t_.size());
    if (n < 4 || !(isWord(t_[0], QLatin1String("ALTER")) || isWord(t_[0], QLatin1String("CREATE"))) ||
        !isWord(t_[1], QLatin1String("TABLE")))
        return;
    static const QSet<QString> textTypes{"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "TEXT", "NTEXT"};
    // A type word counts only right after a name token, the column it types, as in `Name
    // NVARCHAR(50)`.
    for (int i = 3; i < n; ++i) {
        const Tok& prev = t_[i - 1];
        if (t_[i].kind != K::Word || !textTypes.contains(t_[i].text.toUpper()) ||
            (prev.kind != K::Word && prev.kind != K::Bracket && prev.kind != K::Quoted))
            continue;
        int last = i;
        // With a length the collation goes after its closing parenthesis: in `NVARCHAR(50)` `last`
        // becomes the `)`, giving `NVARCHAR(50) COLLATE …`; without one it follows the type word.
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
        // A collation the statement already gives is kept.
        if (last + 1 < n && isWord(t_[last + 1], QLatin1String("COLLATE"))) continue;
        t_[last].suffix += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
    }
}

void Rewriter::localRewrites() {
    for (int i = 0; i < n_; ++i) {
        Tok& t = t_[i];
        if (t.dropped) continue;
        if (t.kind != K::Word && t.kind != K::Bracket) continue;
        const int j = next(i);
        if (isWord(t, QLatin1String("WITH")) && is(j, K::LParen)) {
            // Table hint: dropped with the blanks before it.
            const int k = next(j), m = next(k);
            if (isW(k, "NOLOCK") && is(m, K::RParen)) drop(i, m);
        } else if (t.text.compare(QLatin1String(t.kind == K::Word ? "dbo" : "[dbo]"),
                                  Qt::CaseInsensitive) == 0 &&
                   is(j, K::Dot)) {
            // [database].dbo.name names a table of this same file.
            int first = i;
            // `x.dbo.T` drops from `x`, `dbo.T` from `dbo`, each through the dot before `T`.
            const int p = prev(i);
            const int pp = prev(p);
            if (is(p, K::Dot) && pp >= 0 &&
                (t_[pp].kind == K::Word || t_[pp].kind == K::Bracket ||
                 t_[pp].kind == K::Quoted))
                first = pp;
            const int after = next(j);
            // The blanks before the first dropped token move to the name that remains, so `FROM
            // x.dbo.T` becomes `FROM T` and not `FROMT`.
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
            const int p = prev(i);
            // Only a DELETE that starts a statement and is followed by a name gains FROM: `DELETE
            // T WHERE …` becomes `DELETE FROM T WHERE …`.
            if ((p < 0 || is(p, K::Semi)) && j >= 0 &&
                (t_[j].kind == K::Word || t_[j].kind == K::Bracket ||
                 t_[j].kind == K::Quoted) &&
                !isW(j, "FROM") && !isW(j, "TOP"))
                t.suffix += QStringLiteral(" FROM");
        }
    }
}

// CONVERT(type, value[, style]) -> kx_convert('type', value[, style]); money converted
// to text is marked, for its own styles.
void Rewriter::rewriteConvert(int name, int open) {
    const int close = match_[open];
    if (close < 0) return;
    int comma = -1;
    // The scan stays at the call's top level: a nested group or CASE is skipped by jumping to its
    // match, so a comma inside `(10, 2)` is not the separator.
    for (int i = next(open); i >= 0 && i < close; i = next(i)) {
        if ((is(i, K::LParen) || isW(i, "CASE")) && match_[i] >= 0) i = match_[i];
        if (is(i, K::Comma)) {
            comma = i;
            break;
        }
    }
    const int first = next(open);
    if (comma < 0 || first == comma) return;
    const int last = prev(comma);
    const QString type = typeText(first, last);
    // `valueEnd` is the value's last token before a second top-level comma; `style` is the token
    // after that comma, -1 when there is none.
    int valueEnd = -1, style = -1;
    for (int i = next(comma); i >= 0 && i < close; i = next(i)) {
        if ((is(i, K::LParen) || isW(i, "CASE")) && match_[i] >= 0) i = match_[i];
        if (is(i, K::Comma)) {
            style = next(i);
            break;
        }
        valueEnd = i;
    }
    t_[name].text = QStringLiteral("kx_convert");
    // The type's first token becomes one literal with the whole type and the rest is dropped:
    // `CONVERT(varchar(10), d, 103)` becomes `kx_convert('VARCHAR(10)', d, 103)`.
    Tok& lit = t_[first];
    lit.kind = K::String;
    lit.text = quotedText(type);
    if (last > first) drop(next(first), last);
    // Without a style, NULL takes the style's place so that 'MONEY' stays the fourth argument.
    if (isCharType(type) && isMoney(next(comma), valueEnd))
        t_[close].prefix += style >= 0 ? QStringLiteral(", 'MONEY'") : QStringLiteral(", NULL, 'MONEY'");
}

// CAST(value AS type) -> kx_convert('type', value)
void Rewriter::rewriteCast(int name, int open) {
    const int close = match_[open];
    if (close < 0) return;
    int as = -1;
    // The loop does not stop at the first AS, so the last AS at the top level separates value from
    // type.
    for (int i = next(open); i >= 0 && i < close; i = next(i)) {
        if ((is(i, K::LParen) || isW(i, "CASE")) && match_[i] >= 0) i = match_[i];
        if (isWord(t_[i], QLatin1String("AS"))) as = i;
    }
    if (as < 0 || next(as) == close) return;
    const QString type = typeText(next(as), prev(close));
    const bool money = isCharType(type) && isMoney(next(open), prev(as));
    t_[name].text = QStringLiteral("kx_convert");
    // The quoted type goes in as the first argument and `AS type` is dropped: `CAST(x AS int)`
    // becomes `kx_convert('INT', x)`.
    t_[open].suffix += quotedText(type) + QStringLiteral(", ");
    drop(as, prev(close));
    if (money) t_[close].prefix += QStringLiteral(", NULL, 'MONEY'");
}

// SQLite gives NULL for a division by zero; SQL Server fails the statement.
void Rewriter::divisions() {
    for (int i = 0; i < n_; ++i) {
        if (t_[i].dropped || !is(i, K::Op) || (t_[i].text != u"/" && t_[i].text != u"%")) continue;
        int first = next(i);
        while (is(first, K::Op) && (t_[first].text == u"-" || t_[first].text == u"+")) first = next(first);
        if (first < 0) continue;
        // Only the primary after the operator is wrapped: in `a / b * c` only `b` is the divisor.
        const int last = primaryEnd(first);
        // A ')' or ',' after the operator leaves no divisor, so nothing is wrapped.
        if (last < 0 || is(first, K::RParen) || is(first, K::Comma)) continue;
        const int from = next(i);
        t_[from].prefix.prepend(QStringLiteral("kx_divisor("));
        t_[last].suffix += u')';
    }
}

}  // namespace kx::dialect
