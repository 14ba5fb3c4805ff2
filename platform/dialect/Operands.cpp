// What an operand of an expression is (a date, money, a text, a number, a column of the
// statement's tables) and where it starts and ends.

#include "Rewriter.h"

#include <QSet>

#include "ColumnValues.h"
#include "DateLiterals.h"

namespace kx::dialect {

// Whether the operand from `first` to `last` is money: a money column, or an aggregate
// or ISNULL of one.
bool Rewriter::isMoney(int first, int last) {
    // A negative index stands for no operand, which counts as not money.
    if (first < 0 || last < 0) return false;
    // A plain or dotted name that makes up the whole operand is money only when columnAt finds a
    // Money column for it.
    if (last == lastNamePart(first)) {
        const TableColumn* c = columnAt(last);
        return c && c->type == TableColumn::Money;
    }
    // These functions return the money of their first argument. For example, ISNULL(t.price, 0)
    // with a money price is money.
    static const QSet<QString> passing{"SUM", "MIN", "MAX", "IFNULL", "ISNULL", "COALESCE"};
    const int open = next(first);
    // The call's parenthesis must close exactly at last, so 'SUM(x) + 1' as a whole is not taken
    // as a money call.
    if (!is(first, K::Word) || !passing.contains(t_[first].text.toUpper()) || !is(open, K::LParen) ||
        match_[open] != last)
        return false;
    int arg = next(open);
    if (isW(arg, "DISTINCT") || isW(arg, "ALL")) arg = next(arg);
    const int argLast = lastNamePart(arg);
    // The first argument must be a plain or dotted name followed by a comma or the closing
    // parenthesis. The recursive call then checks that name as a column.
    return argLast >= 0 && (is(next(argLast), K::Comma) || next(argLast) == last) && isMoney(arg, argLast);
}

// Columns of the tables and views the statement names, by upper-case name; a name
// whose type differs between them has no known type. Read once, when first needed.
const QHash<QString, TableColumn>& Rewriter::knownColumns() {
    // columnsRead_ is set before the schema is read, so even without columnsOf the scan runs at
    // most once and leaves columns_ empty.
    if (columnsRead_) return columns_;
    columnsRead_ = true;
    if (!schema_.columnsOf) return columns_;
    QSet<QString> seen;
    // The loop scans every token that is not dropped for FROM, JOIN, UPDATE or INTO and reads the
    // comma-separated table names after it.
    for (int i = 0; i < n_; ++i) {
        if (t_[i].dropped ||
            !(isW(i, "FROM") || isW(i, "JOIN") || isW(i, "UPDATE") || isW(i, "INTO")))
            continue;
        for (int j = next(i);;) {
            const int last = lastNamePart(j);
            // The list stops at a keyword such as WHERE, or where no name can be read.
            if (last < 0 || isKeyword(t_[last])) break;
            const QString table = nameOf(last);
            // Each table is read once, whatever the case of its name.
            if (!seen.contains(table.toUpper())) {
                seen.insert(table.toUpper());
                for (const TableColumn& c : schema_.columnsOf(table)) {
                    const QString key = c.name.toUpper();
                    auto it = columns_.find(key);
                    // The first table to supply a name sets its entry. If a later table gives the
                    // same name another type, the type becomes Other, so an id that is a Number in
                    // one table and a Text in another has no known type.
                    if (it == columns_.end())
                        columns_.insert(key, c);
                    else if (it->type != c.type)
                        it->type = TableColumn::Other;
                }
            }
            j = next(last);
            if (isW(j, "AS")) j = next(j);
            // An alias, with or without AS, is skipped, so 'FROM a x, b y' goes on to b.
            if (isName(j) && !isKeyword(t_[j])) j = next(j);  // an alias
            if (!is(j, K::Comma)) break;
            j = next(j);
        }
    }
    return columns_;
}

// Whether the operand from `first` to `last` is a date.
Rewriter::Side Rewriter::sideOf(int first, int last) {
    if (first < 0 || last < 0) return Side::Unknown;
    // A single token, or a dotted name not followed by '(', is looked up as a value. A qualified
    // call is left to the call checks below.
    if (first == last || (is(prev(last), K::Dot) && isName(last) && !is(next(last), K::LParen))) {
        // A literal is NotDate here, even a string written as a date.
        if (is(last, K::String) || is(last, K::Number)) return Side::NotDate;
        if (const TableColumn* c = columnAt(last))
            return c->type == TableColumn::Date ? Side::Date : Side::NotDate;
        return Side::Unknown;
    }
    const int open = next(first);
    // Anything longer must be one call whose parentheses span the whole operand.
    if (!is(first, K::Word) || !is(open, K::LParen) || match_[open] != last) return Side::Unknown;
    if (isTextCall(first)) return Side::NotDate;
    if (isWord(t_[first], QLatin1String("GETDATE"))) return Side::Date;
    // kx_convert names its target type in its first argument, and any type text containing DATE,
    // such as 'DATETIME', makes the result a date.
    if (isWord(t_[first], QLatin1String("kx_convert"))) {
        const int type = next(open);
        const QString t = is(type, K::String) ? t_[type].text.toUpper() : QString();
        return t.contains(QLatin1String("DATE")) ? Side::Date : Side::Unknown;
    }
    // These functions pass on the side of their first argument when that argument is a name.
    // Unlike isMoney, the list has no SUM.
    static const QSet<QString> passing{"MAX", "MIN", "IFNULL", "COALESCE"};
    if (passing.contains(t_[first].text.toUpper())) {
        const int arg = next(open);
        const int argLast = lastNamePart(arg);
        if (argLast >= 0 && (is(next(argLast), K::Comma) || next(argLast) == last))
            return sideOf(arg, argLast);
    }
    return Side::Unknown;
}

bool Rewriter::isTextCall(int nameIndex) const {
    if (nameIndex < 0) return false;
    const Tok& t = t_[nameIndex];
    if (isTextFunction(t)) return true;
    if (isWord(t, QLatin1String("kx_convert"))) {
        const int open = next(nameIndex);
        const int type = next(open);
        // The quotes are stripped from the type literal before isCharType checks it.
        return type >= 0 && t_[type].kind == K::String &&
               isCharType(t_[type].text.mid(1, t_[type].text.size() - 2));
    }
    return false;
}

bool Rewriter::isPrimaryToken(const Tok& t) const {
    switch (t.kind) {
        case K::Word:
            // A word is a primary token unless it is a keyword, and NULL is allowed as one.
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

// Start of the operand that ends at `last` (walking left), or -1.
int Rewriter::operandStart(int last) const {
    // The walk goes left and alternates between a primary token and an inner operator. For 'x, a *
    // b' it goes from b to * to a, stops at the comma, and returns the index of a.
    int start = -1, op = -1;
    bool wantPrimary = true;
    for (int j = last; j >= 0; j = prev(j)) {
        const Tok& t = t_[j];
        if (wantPrimary) {
            // A closing parenthesis jumps to its match. If a non-keyword word comes before that
            // match, the operand is a call and starts at the function name.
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
    if (!wantPrimary) return start;
    // Ended on an operator: only a sign may open the operand.
    if (op >= 0 && (t_[op].text == u"-" || t_[op].text == u"~")) return op;
    return -1;
}

// End of the operand that starts at `first` (walking right), or -1.
int Rewriter::operandEnd(int first) const {
    int end = -1;
    bool wantPrimary = true;
    for (int j = first; j >= 0; j = next(j)) {
        const Tok& t = t_[j];
        if (wantPrimary) {
            // Unary - and ~ are passed over while a primary is still wanted.
            if (t.kind == K::Op && (t.text == u"-" || t.text == u"~")) continue;
            if (t.kind == K::LParen && match_[j] >= 0) {
                j = match_[j];
            } else if (isWord(t, QLatin1String("CASE")) && match_[j] >= 0) {
                j = match_[j];
            } else if (t.kind == K::Word && !isKeyword(t) && is(next(j), K::LParen) &&
                       match_[next(j)] >= 0) {
                j = match_[next(j)];
            } else if (!isPrimaryToken(t)) {
                return -1;
            }
            end = j;
            wantPrimary = false;
        } else {
            if (!isInnerOperator(t)) break;
            wantPrimary = true;
        }
    }
    // Ending on an operator, as in 'a +' at the end of the tokens, gives -1.
    return wantPrimary ? -1 : end;
}

bool Rewriter::hasTopLevelOperator(int from, int to) const {
    // Parenthesised groups and CASE...END are passed over as a whole. Any other inner operator
    // except '.' counts, so 'a+b' is true while 'f(a+b)' and 't.c' are false.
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

// What an operand of '+' is, as far as the statement tells.
Rewriter::Kind Rewriter::kindOf(int from, int to) {
    const Tok& f = t_[from];
    if (from == to && f.kind == K::String) return Kind::Text;
    if (from == to && f.kind == K::Number) return Kind::Number;
    // A sign followed by one number, as in '- 5', is a Number.
    if (f.kind == K::Op && next(from) == to && t_[to].kind == K::Number) return Kind::Number;
    // A plain or dotted name takes its kind from its column's type, and Money counts as Number.
    // Date, Other or an unknown column give Unknown.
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
    // These calls give a number whatever their arguments are.
    static const QSet<QString> numbers{"LEN",   "CHARINDEX", "YEAR", "MONTH",  "DAY",
                                       "COUNT", "SUM",       "ABS",  "ROUND",  "KX_NUM",
                                       "VAL",   "DATEDIFF",  "AVG",  "FLOOR",  "CEILING"};
    if (numbers.contains(f.text.toUpper())) return Kind::Number;
    // kx_convert to a type that is neither a char type nor a date, such as 'INT', gives a Number.
    if (isWord(f, QLatin1String("kx_convert"))) {
        const int type = next(open);
        if (is(type, K::String) && !isCharType(t_[type].text.mid(1, t_[type].text.size() - 2)) &&
            !t_[type].text.contains(QLatin1String("DATE"), Qt::CaseInsensitive))
            return Kind::Number;
    }
    return Kind::Unknown;
}

}  // namespace kx::dialect
