// A batch cut into its statements, and the transaction control among them.

#include <QSet>
#include <QStringList>

#include "SqlDialect.h"
#include "Tokens.h"

namespace kx::dialect {

QStringList splitStatements(const QString& batch) {
    QStringList out;
    // Read token by token: a batch may hold a VALUES list of thousands of rows.
    Lexer lexer(batch, true);
    Tok t;
    int start = -1, end = -1, depth = 0;  // the statement being read: its first offset, its end
    K lastKind = K::Semi;
    QString lastWord;              // the statement's last token when a word
    QString first;                 // first word of the statement being read
    bool insertHasSource = false;  // an INSERT has reached its VALUES or SELECT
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
        if (t.kind == K::Semi) {
            flush();
            continue;
        }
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
        if (depth == 0 &&
            (isWord(t, QLatin1String("VALUES")) || isWord(t, QLatin1String("SELECT")) ||
             isWord(t, QLatin1String("DEFAULT"))))
            insertHasSource = true;
        end = t.end;
        lastKind = t.kind;
        if (t.kind == K::Word) lastWord = t.text;
    }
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
        if (t.kind == K::Semi && i + 1 == toks.size()) break;
        if (t.kind != K::Word) return Control::None;
        words << t.text.toUpper();
    }
    if (words.isEmpty() || words.size() > 3) return Control::None;
    const bool tran = words.size() > 1 && (words[1] == u"TRAN" || words[1] == u"TRANSACTION");
    const bool work = words.size() == 2 && words[1] == u"WORK";
    if (words[0] == u"BEGIN") return tran ? Control::Begin : Control::None;
    const bool tail = words.size() == 1 || tran || work;
    if (words[0] == u"COMMIT" && tail) return Control::Commit;
    if (words[0] == u"ROLLBACK" && tail) return Control::Rollback;
    return Control::None;
}

}  // namespace kx::dialect
