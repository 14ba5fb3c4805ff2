// The passes in their order, the writing out of the tokens, and the groups (parentheses,
// CASE ... END) and names every pass walks.

#include "Rewriter.h"

namespace kx::dialect {

void Rewriter::run() {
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
std::vector<int> Rewriter::dateResults() {
    std::vector<int> out;
    const int select = next(-1);
    if (!isW(select, "SELECT")) return out;
    int item = next(select);
    if (isW(item, "DISTINCT") || isW(item, "ALL")) item = next(item);
    for (int position = 0; item >= 0; ++position) {
        if (is(item, K::Op) && t_[item].text == u"*") break;
        const int end = operandEnd(item);
        if (end < 0) break;
        const int after = next(end);
        if (is(after, K::Dot)) break;  // T.*
        if (end != lastNamePart(item) && sideOf(item, end) == Side::Date) out.push_back(position);
        // Past the alias, if any, to the comma that starts the next item.
        int j = after;
        if (isW(j, "AS")) j = next(j);
        if (isName(j) && !isKeyword(t_[j])) j = next(j);
        if (!is(j, K::Comma)) break;
        item = next(j);
    }
    return out;
}

QString Rewriter::render(const QString& trailing) const {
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
    out += trailing;
    return out;
}

QString Rewriter::renderRange(int from, int to) const {
    QString out;
    for (int i = from; i <= to; ++i) {
        if (t_[i].dropped) continue;
        if (!out.isEmpty()) out += t_[i].pre;
        out += t_[i].prefix + t_[i].text + t_[i].suffix;
    }
    return out;
}

void Rewriter::matchGroups() {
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
QString Rewriter::nameOf(int i) const {
    const Tok& t = t_[i];
    if (t.kind == K::Bracket)
        return t.text.mid(1, t.text.size() - 2)
            .replace(QLatin1String("]]"), QLatin1String("]"));
    if (t.kind == K::Quoted)
        return t.text.mid(1, t.text.size() - 2)
            .replace(QLatin1String("\"\""), QLatin1String("\""));
    return t.text;
}

// The String token that alone makes up the element starting at `i`, ended by a comma,
// the closing `end` or a keyword; -1 when the element is anything else.
int Rewriter::loneString(int i, int end) const {
    if (!is(i, K::String)) return -1;
    const int after = next(i);
    if (after < 0 || after == end || is(after, K::Comma) || is(after, K::Semi) ||
        isKeyword(t_[after]))
        return i;
    return -1;
}

}  // namespace kx::dialect
