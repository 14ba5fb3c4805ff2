// SELECT TOP n becomes LIMIT n at the end of its own SELECT.

#include "Rewriter.h"

namespace kx::dialect {

// SELECT [DISTINCT|ALL] TOP n ... -> SELECT ... LIMIT n at the end of that SELECT. A
// SELECT of a UNION keeps its own TOP as a subquery of its own. One pass: each SELECT
// waits on the stack of its nesting level until its end is reached.
void Rewriter::tops() {
    struct Pending {
        int select, top, last;
        QString limit;
        bool compound;
    };
    std::vector<std::vector<Pending>> levels(1);
    std::vector<bool> compound(1, false);
    int end = -1;  // last token seen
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
        if (t.kind == K::RParen && levels.size() > 1) {
            finish(levels.size() - 1, false);
            levels.pop_back();
            compound.pop_back();
        } else if (t.kind == K::Semi) {
            finish(levels.size() - 1, false);
            compound.back() = false;
        } else if (isWord(t, QLatin1String("UNION")) || isWord(t, QLatin1String("EXCEPT")) ||
                   isWord(t, QLatin1String("INTERSECT"))) {
            finish(levels.size() - 1, true);
            compound.back() = true;
        }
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
    finish(levels.size() - 1, false);
}

}  // namespace kx::dialect
