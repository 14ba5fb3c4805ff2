// '+' between texts concatenates, as SQL Server decides by the operands' types; text
// results keep the collation of the columns they come from.

#include "Rewriter.h"

#include <QSet>

namespace kx::dialect {

// '+' concatenates when its operands are texts and adds when any is a number, as SQL
// Server decides by type; SQLite's '+' only adds. A concatenation keeps the collation.
void Rewriter::concatenations() {
    std::vector<bool> done(static_cast<size_t>(n_), false);
    for (int i = 0; i < n_; ++i) {
        if (t_[i].dropped || done[i] || t_[i].kind != K::Op || t_[i].text != u"+") continue;
        const int leftEnd = prev(i);
        const int leftStart = leftEnd >= 0 ? operandStart(leftEnd) : -1;
        if (leftStart < 0) continue;  // a sign, not an operator
        std::vector<std::pair<int, int>> operands{{leftStart, leftEnd}};
        std::vector<int> plus;
        int op = i;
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
        if (number || !text) continue;
        for (int p : plus) t_[p].text = QStringLiteral("||");
        for (auto [from, to] : operands) {
            if (hasTopLevelOperator(from, to)) {
                t_[from].prefix.prepend(u'(');
                t_[to].suffix += u')';
            }
        }
        collate(operands.back().second);
    }
}

void Rewriter::collate(int last) {
    if (isW(next(last), "COLLATE") || t_[last].suffix.contains(QLatin1String("COLLATE"))) return;
    t_[last].suffix += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
}

// A text function's result keeps the collation of the text columns it works on, so
// that DISTINCT, GROUP BY, ORDER BY, IN and joins over it ignore case and trailing
// blanks as the columns do; SQLite would compare it byte by byte.
void Rewriter::textResults() {
    static const QSet<QString> passing{"IFNULL", "COALESCE"};
    for (int i = 0; i < n_; ++i) {
        if (t_[i].dropped || !is(next(i), K::LParen) || match_[next(i)] < 0) continue;
        if (isTextCall(i) || (is(i, K::Word) && passing.contains(t_[i].text.toUpper()) &&
                              kindOf(next(next(i)), lastNamePart(next(next(i)))) == Kind::Text)) {
            collate(match_[next(i)]);
            i = match_[next(i)];  // the outer result alone is compared
        }
    }
}

}  // namespace kx::dialect
