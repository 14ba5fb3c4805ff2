// The values INSERT ... VALUES and UPDATE ... SET write, stored as SQL Server stores them
// in their columns, and writes through a view over one table sent to that table.

#include "Rewriter.h"

#include <algorithm>

#include "ColumnValues.h"
#include "DateLiterals.h"

namespace kx::dialect {

// The values that INSERT ... VALUES and UPDATE ... SET write, each as SQL Server would
// store it in its column: dates as ISO dates, money with four decimals, and whole numbers,
// decimals and texts beyond their column refused.
void Rewriter::writtenValues() {
    if (!schema_.columnsOf) return;
    const int first = next(-1);
    int table = -1;
    std::vector<Written> written;
    // The last token of the element that starts at `j` and ends before a comma, `end`
    // or one of the words that end a SET list.
    auto elementEnd = [&](int j, int end) {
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
        table = isW(into, "INTO") ? lastNamePart(next(into)) : -1;
        if (table < 0) return;
        int p = next(table);
        QStringList names;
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
        if (!isW(p, "VALUES")) return;
        for (int open = next(p); is(open, K::LParen) && match_[open] >= 0;) {
            const int close = match_[open];
            int column = 0;
            for (int j = next(open); j >= 0 && j < close;) {
                const int last = elementEnd(j, close);
                if (last < 0) break;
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
    const std::vector<TableColumn> columns = schema_.columnsOf(nameOf(table));
    // The rows of one INSERT name the same columns: each name is looked up once.
    QHash<QString, const TableColumn*> byName;
    for (const Written& w : written) {
        const TableColumn* c = nullptr;
        if (w.position >= 0) {
            if (w.position < static_cast<int>(columns.size())) c = &columns[w.position];
        } else if (const auto it = byName.constFind(w.name); it != byName.constEnd()) {
            c = *it;
        } else {
            for (const TableColumn& k : columns)
                if (k.name.compare(w.name, Qt::CaseInsensitive) == 0) c = &k;
            byName.insert(w.name, c);
        }
        if (c) storeAs(*c, w.from, w.to);
    }
}

void Rewriter::storeAs(const TableColumn& column, int from, int to) {
    if (from == to && (isW(from, "DEFAULT") || isW(from, "NULL"))) return;
    if (column.type == TableColumn::Date && from == to && is(from, K::String)) {
        if (auto iso = isoOfLiteral(from)) t_[from].text = u'\'' + *iso + u'\'';
    } else if (column.type == TableColumn::Money) {
        if (from == to && is(from, K::Number) && isExactMoney(t_[from].text)) return;
        t_[from].prefix.prepend(QStringLiteral("kx_money("));
        t_[to].suffix += u')';
    } else if (column.type == TableColumn::Text && column.size > 0) {
        if (from == to && is(from, K::String) && lengthOfLiteral(t_[from].text) <= column.size)
            return;
        t_[from].prefix.prepend(QStringLiteral("kx_fit("));
        t_[to].suffix += QStringLiteral(", %1)").arg(column.size);
    } else if (boundedOnStoring(column)) {
        if (from == to && is(from, K::Number) && storedAsWritten(column, t_[from].text)) return;
        const auto [open, close] = convertingCall(column);
        t_[from].prefix.prepend(open);
        t_[to].suffix += close;
    }
}

// The characters of a quoted text literal, a doubled quote counting once.
qsizetype Rewriter::lengthOfLiteral(QStringView quoted) {
    const QStringView inner = quoted.mid(1, quoted.size() - 2);
    return inner.size() - inner.count(u'\'') / 2;
}

// INSERT INTO, UPDATE and DELETE FROM a view that shows one table whole write to that
// table, which SQLite's views would refuse; the view's name stays as the alias of an
// UPDATE or DELETE, for the columns the statement qualifies with it.
void Rewriter::writesThroughViews() {
    if (!schema_.tableOfView) return;
    const int first = next(-1);
    int target = -1;
    bool alias = true;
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
    const QString table = schema_.tableOfView(view);
    if (table.isEmpty()) return;
    t_[target].text = quotedName(table);
    if (alias) t_[target].text += QStringLiteral(" AS ") + quotedName(view);
    if (last > target) drop(next(target), last);
    t_[target].prefix.clear();
    t_[target].suffix = t_[last].suffix;
}

QString Rewriter::quotedName(const QString& name) {
    if (!name.isEmpty() && std::all_of(name.begin(), name.end(), isWordChar) && !isDigit(name.front()))
        return name;
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

}  // namespace kx::dialect
