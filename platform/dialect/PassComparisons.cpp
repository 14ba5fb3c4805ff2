// Comparisons: literals compared with dates read as dates, with texts by the collation,
// with number columns converted or refused as SQL Server does.

#include "Rewriter.h"

#include "ColumnValues.h"
#include "DateLiterals.h"

namespace kx::dialect {

// A text literal compared with anything but a date compares as SQL Server's collation
// does. Compared with a date it reads as a date and carries no collation, so that an
// index on the date column serves the comparison.
void Rewriter::literalInComparison(int i, Side other, const TableColumn* column) {
    if (i < 0 || t_[i].kind != K::String || t_[i].collated) return;
    Tok& t = t_[i];
    t.collated = true;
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
    if (other == Side::Date) {
        if (auto iso = isoOfLiteral(i)) t.text = u'\'' + *iso + u'\'';
        return;
    }
    // Of an operand of unknown type, a typed day/month/year is taken for a date.
    if (other == Side::Unknown)
        if (auto iso = isoFromDayMonthYear(QStringView(t.text).mid(1, t.text.size() - 2)))
            t.text = u'\'' + *iso + u'\'';
    t.suffix += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
}

void Rewriter::comparisons() {
    int depth = 0;
    int setDepth = -1;  // depth of an UPDATE's SET list, whose '=' assign
    for (int i = 0; i < n_; ++i) {
        const Tok& t = t_[i];
        if (t.dropped) continue;
        if (t.kind == K::LParen) ++depth;
        if (t.kind == K::RParen) {
            if (--depth < setDepth) setDepth = -1;
        }
        if (t.kind == K::Semi) setDepth = -1;
        if (isWord(t, QLatin1String("SET"))) setDepth = depth;
        if ((isWord(t, QLatin1String("WHERE")) || isWord(t, QLatin1String("FROM"))) &&
            depth == setDepth)
            setDepth = -1;
        if (isWord(t, QLatin1String("BETWEEN"))) {
            const int l = prev(i), lStart = operandStart(l);
            const Side side = sideOf(lStart, l);
            const TableColumn* column = plainColumn(lStart, l);
            const int lo = next(i);
            literalInComparison(lo, side, column);
            const int andWord = next(lo);
            if (isW(andWord, "AND")) literalInComparison(next(andWord), side, column);
            continue;
        }
        if (!isComparison(t)) continue;
        if (depth == setDepth && t.text == u"=") continue;
        const int l = prev(i), r = next(i);
        const int rEnd = r >= 0 ? operandEnd(r) : -1, lStart = l >= 0 ? operandStart(l) : -1;
        literalInComparison(l, r >= 0 ? sideOf(r, rEnd) : Side::Unknown, plainColumn(r, rEnd));
        literalInComparison(r, l >= 0 ? sideOf(lStart, l) : Side::Unknown, plainColumn(lStart, l));
        if (isNumberAt(r) && is(l, K::RParen) && match_[l] >= 0) {
            const int name = prev(match_[l]);
            if (isTextCall(name)) wrapNumber(name, l);
        }
        if (is(l, K::Number) && isTextCall(r) && is(next(r), K::LParen) && match_[next(r)] >= 0)
            wrapNumber(r, match_[next(r)]);
    }
}

}  // namespace kx::dialect
