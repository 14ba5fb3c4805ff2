#pragma once
// The rewriting of one tokenized statement: a few linear passes over its token list, each
// editing tokens in place (their text, a prefix or suffix, or dropping them), then the
// list written out again. Each pass lives in a file of its own (Pass*.cpp); what an
// operand is and where it ends, in Operands.cpp.

#include <QHash>
#include <QString>
#include <vector>

#include "DateLiterals.h"
#include "SqlDialect.h"
#include "Tokens.h"

namespace kx::dialect {

class Rewriter {
  public:
    explicit Rewriter(std::vector<Tok>& toks, const Schema& schema)
        : t_(toks), n_(static_cast<int>(toks.size())), schema_(schema) {}

    void run();

    // The result columns of a SELECT that are dates by their expression alone, by position;
    // the count stops at a '*', whose columns the statement does not tell.
    std::vector<int> dateResults();

    // Text columns that a statement creates compare as the schema's columns do.
    void textColumnCollation();

    QString render(const QString& trailing) const;

    QString renderRange(int from, int to) const;

  private:
    int next(int i) const {
        for (++i; i < n_; ++i)
            if (!t_[i].dropped) return i;
        return -1;
    }

    int prev(int i) const {
        for (--i; i >= 0; --i)
            if (!t_[i].dropped) return i;
        return -1;
    }

    bool is(int i, K kind) const { return i >= 0 && t_[i].kind == kind; }

    bool isW(int i, const char* name) const { return i >= 0 && isWord(t_[i], QLatin1String(name)); }

    void drop(int from, int to) {
        for (int i = from; i <= to; ++i) t_[i].dropped = true;
    }

    void localRewrites();

    QString typeText(int from, int to) const {
        QString s;
        for (int i = from; i <= to; ++i)
            if (!t_[i].dropped) s += t_[i].text;
        return s.toUpper();
    }

    // CONVERT(type, value[, style]) -> kx_convert('type', value[, style]); money converted
    // to text is marked, for its own styles.
    void rewriteConvert(int name, int open);

    // CAST(value AS type) -> kx_convert('type', value)
    void rewriteCast(int name, int open);

    static QString quotedText(const QString& text) {
        return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
    }

    void matchGroups();

    // The name a [name], "name" or plain word stands for.
    QString nameOf(int i) const;

    bool isName(int i) const {
        return i >= 0 &&
               (t_[i].kind == K::Word || t_[i].kind == K::Bracket || t_[i].kind == K::Quoted);
    }

    // Last part of a possibly qualified name starting at `i` (a.b.c gives c's index), or -1.
    int lastNamePart(int i) const {
        if (!isName(i)) return -1;
        while (is(next(i), K::Dot) && isName(next(next(i)))) i = next(next(i));
        return i;
    }

    // The String token that alone makes up the element starting at `i`, ended by a comma,
    // the closing `end` or a keyword; -1 when the element is anything else.
    int loneString(int i, int end) const;

    // An element of INSERT ... VALUES or UPDATE ... SET: the column it writes (by name, or
    // by position when the INSERT names none) and its value's tokens.
    struct Written {
        QString name;
        int position;
        int from, to;
    };

    // The values that INSERT ... VALUES and UPDATE ... SET write, each as SQL Server would
    // store it in its column: dates as ISO dates, money with four decimals, and whole numbers,
    // decimals and texts beyond their column refused.
    void writtenValues();

    void storeAs(const TableColumn& column, int from, int to);

    // The characters of a quoted text literal, a doubled quote counting once.
    static qsizetype lengthOfLiteral(QStringView quoted);

    // The last token of the primary that starts at `j`: a group, a CASE, a call, a
    // possibly qualified name or a single token.
    int primaryEnd(int j) const {
        if ((is(j, K::LParen) || isW(j, "CASE")) && match_[j] >= 0) return match_[j];
        if (is(j, K::Word) && is(next(j), K::LParen) && match_[next(j)] >= 0) return match_[next(j)];
        if (isName(j)) return lastNamePart(j);
        return j;
    }

    // SQLite gives NULL for a division by zero; SQL Server fails the statement.
    void divisions();

    // Whether the operand from `first` to `last` is money: a money column, or an aggregate
    // or ISNULL of one.
    bool isMoney(int first, int last);

    std::optional<QString> isoOfLiteral(int i) const {
        return isoFromSqlServerDate(QStringView(t_[i].text).mid(1, t_[i].text.size() - 2));
    }

    // Columns of the tables and views the statement names, by upper-case name; a name
    // whose type differs between them has no known type. Read once, when first needed.
    const QHash<QString, TableColumn>& knownColumns();

    // The column that the name at `last` (the last part of a possibly qualified name)
    // stands for, when it is a plain column of a table the statement names.
    const TableColumn* columnAt(int last) {
        if (!isName(last) || isKeyword(t_[last]) || is(next(last), K::LParen)) return nullptr;
        const auto& columns = knownColumns();
        const auto it = columns.constFind(nameOf(last).toUpper());
        return it == columns.constEnd() ? nullptr : &*it;
    }

    enum class Side { Unknown, Date, NotDate };

    // The column that the operand from `first` to `last` is, when it is one alone.
    const TableColumn* plainColumn(int first, int last) {
        if (first < 0 || last < 0 || is(first, K::String) || last != lastNamePart(first)) return nullptr;
        return columnAt(last);
    }

    // Whether the operand from `first` to `last` is a date.
    Side sideOf(int first, int last);

    // A text literal compared with anything but a date compares as SQL Server's collation
    // does. Compared with a date it reads as a date and carries no collation, so that an
    // index on the date column serves the comparison.
    void literalInComparison(int i, Side other, const TableColumn* column = nullptr);

    bool isTextCall(int nameIndex) const;

    void wrapNumber(int from, int to) {
        t_[from].prefix.prepend(QStringLiteral("kx_num("));
        t_[to].suffix += u')';
    }

    bool isNumberAt(int i) const {
        if (is(i, K::Number)) return true;
        return is(i, K::Op) && (t_[i].text == u"-" || t_[i].text == u"+") && is(next(i), K::Number);
    }

    void comparisons();

    bool isPrimaryToken(const Tok& t) const;

    static bool isInnerOperator(const Tok& t) {
        if (t.kind == K::Dot) return true;
        if (t.kind != K::Op) return false;
        return t.text == u"*" || t.text == u"/" || t.text == u"%" || t.text == u"-" ||
               t.text == u"&" || t.text == u"|" || t.text == u"^" || t.text == u"~";
    }

    // Start of the operand that ends at `last` (walking left), or -1.
    int operandStart(int last) const;

    // End of the operand that starts at `first` (walking right), or -1.
    int operandEnd(int first) const;

    bool hasTopLevelOperator(int from, int to) const;

    enum class Kind { Unknown, Text, Number };

    // What an operand of '+' is, as far as the statement tells.
    Kind kindOf(int from, int to);

    // '+' concatenates when its operands are texts and adds when any is a number, as SQL
    // Server decides by type; SQLite's '+' only adds. A concatenation keeps the collation.
    void concatenations();

    void collate(int last);

    // A text function's result keeps the collation of the text columns it works on, so
    // that DISTINCT, GROUP BY, ORDER BY, IN and joins over it ignore case and trailing
    // blanks as the columns do; SQLite would compare it byte by byte.
    void textResults();

    // SELECT [DISTINCT|ALL] TOP n ... -> SELECT ... LIMIT n at the end of that SELECT. A
    // SELECT of a UNION keeps its own TOP as a subquery of its own. One pass: each SELECT
    // waits on the stack of its nesting level until its end is reached.
    void tops();

    // INSERT INTO, UPDATE and DELETE FROM a view that shows one table whole write to that
    // table, which SQLite's views would refuse; the view's name stays as the alias of an
    // UPDATE or DELETE, for the columns the statement qualifies with it.
    void writesThroughViews();

    static QString quotedName(const QString& name);

    std::vector<Tok>& t_;

    const int n_;

    const Schema& schema_;

    std::vector<int> match_;

    QHash<QString, TableColumn> columns_;

    bool columnsRead_ = false;

};

}  // namespace kx::dialect
