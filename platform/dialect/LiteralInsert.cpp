// An INSERT of literals only, run as prepared statements with parameters instead of
// through the rewriting: a long VALUES list costs no rewriting and no parsing of its own.

#include <QHash>
#include <algorithm>

#include "ColumnValues.h"
#include "DateLiterals.h"
#include "SqlDialect.h"
#include "Tokens.h"

namespace kx::dialect {

namespace {

// Reads the literal-only INSERT of literalInsert; any step it does not know gives up, and
// the statement then takes the general rewriting.
class LiteralInsertReader {
  public:
    explicit LiteralInsertReader(const QString& s) : s_(s), n_(static_cast<int>(s.size())) {}

    struct Literal {
        enum Kind { Null, Text, Integer, Decimal } kind = Null;
        bool single = true;    // one token, as the rewriting sees it (no sign)
        bool doubled = false;  // a text with doubled quotes in it
        qint64 number = 0;
        QStringView view;      // a text between its quotes, or the digits of a number
        bool negative = false;
        // The text's characters, a doubled quote counting once.
        qsizetype length() const { return doubled ? view.size() - view.count(u'\'') / 2 : view.size(); }
        QString unquoted() const {
            return doubled ? view.toString().replace(QLatin1String("''"), QLatin1String("'")) : view.toString();
        }
    };

    bool keyword(QLatin1String word) {
        blanks();
        if (i_ + word.size() > n_) return false;
        if (QStringView(s_).mid(i_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        if (i_ + word.size() < n_ && isWordChar(s_[i_ + word.size()])) return false;
        i_ += static_cast<int>(word.size());
        return true;
    }

    bool mark(QChar c) {
        blanks();
        if (i_ >= n_ || s_[i_] != c) return false;
        ++i_;
        return true;
    }

    // A plain name or a [name]; a qualified one is left to the rewriting.
    std::optional<QString> name() {
        blanks();
        QString out;
        if (i_ < n_ && s_[i_] == u'[') {
            const qsizetype close = s_.indexOf(u']', i_ + 1);
            if (close < 0 || (close + 1 < n_ && s_[close + 1] == u']')) return std::nullopt;
            out = s_.mid(i_ + 1, close - i_ - 1);
            i_ = static_cast<int>(close) + 1;
        } else {
            const int start = i_;
            if (i_ >= n_ || isDigit(s_[i_])) return std::nullopt;
            while (i_ < n_ && isWordChar(s_[i_])) ++i_;
            if (i_ == start) return std::nullopt;
            out = s_.mid(start, i_ - start);
        }
        if (out.isEmpty() || out.contains(u'"')) return std::nullopt;
        blanks();
        if (i_ < n_ && s_[i_] == u'.') return std::nullopt;
        return out;
    }

    bool literal(Literal& l) {
        blanks();
        l = Literal{};
        if (i_ >= n_) return false;
        QChar c = s_[i_];
        if (c == u'\'' || ((c == u'N' || c == u'n') && i_ + 1 < n_ && s_[i_ + 1] == u'\'')) {
            if (c != u'\'') ++i_;
            const int start = ++i_;
            l.kind = Literal::Text;
            for (;;) {
                const qsizetype quote = s_.indexOf(u'\'', i_);
                if (quote < 0) return false;
                i_ = static_cast<int>(quote) + 1;
                if (i_ < n_ && s_[i_] == u'\'') {
                    l.doubled = true;
                    ++i_;
                    continue;
                }
                break;
            }
            l.view = QStringView(s_).mid(start, i_ - 1 - start);
            return true;
        }
        if (keyword(QLatin1String("NULL"))) return true;
        if (c == u'-') {
            l.negative = true;
            l.single = false;
            ++i_;
            blanks();
            if (i_ >= n_) return false;
        }
        const int start = i_;
        while (i_ < n_ && isDigit(s_[i_])) ++i_;
        const int digits = i_ - start;
        if (digits == 0) return false;
        bool decimal = false;
        if (i_ < n_ && s_[i_] == u'.') {
            const int point = ++i_;
            while (i_ < n_ && isDigit(s_[i_])) ++i_;
            if (i_ == point) return false;
            decimal = true;
        }
        // An exponent, a glued word or a second point read otherwise than here.
        if (i_ < n_ && (isWordChar(s_[i_]) || s_[i_] == u'.')) return false;
        l.view = QStringView(s_).mid(start, i_ - start);
        if (decimal) {
            l.kind = Literal::Decimal;
        } else {
            if (digits > 18) return false;  // SQLite reads those as a real
            l.kind = Literal::Integer;
            l.number = l.view.toLongLong();
            if (l.negative) l.number = -l.number;
        }
        return true;
    }

    bool atEnd() {
        blanks();
        return i_ >= n_;
    }

  private:
    void blanks() {
        while (i_ < n_ && s_[i_].isSpace()) ++i_;
    }

    const QString& s_;
    const int n_;
    int i_ = 0;
};

}  // namespace

std::optional<LiteralInsert> literalInsert(const QString& statement, const ColumnsOf& columnsOf) {
    return literalInsert(statement, Schema{columnsOf, {}});
}

std::optional<LiteralInsert> literalInsert(const QString& statement, const Schema& schema) {
    using Literal = LiteralInsertReader::Literal;
    const ColumnsOf& columnsOf = schema.columnsOf;
    LiteralInsertReader r(statement);
    if (!r.keyword(QLatin1String("INSERT")) || !r.keyword(QLatin1String("INTO"))) return std::nullopt;
    auto table = r.name();
    if (!table || !r.mark(u'(')) return std::nullopt;
    QStringList names;
    do {
        const auto name = r.name();
        if (!name) return std::nullopt;
        names << *name;
    } while (r.mark(u','));
    if (!r.mark(u')') || !r.keyword(QLatin1String("VALUES"))) return std::nullopt;

    // The columns as the rewriting finds them: the last of a name that matches.
    const std::vector<TableColumn> known = columnsOf ? columnsOf(*table) : std::vector<TableColumn>();
    std::vector<const TableColumn*> columns;
    for (const QString& name : names) {
        const TableColumn* c = nullptr;
        for (const TableColumn& k : known)
            if (k.name.compare(name, Qt::CaseInsensitive) == 0) c = &k;
        columns.push_back(c);
    }

    // A view over one table is written through to it.
    if (schema.tableOfView)
        if (QString written = schema.tableOfView(*table); !written.isEmpty()) table = written;

    // How each value is written, one code per column: bound as it is or as a real, and
    // what converts it for its column; a row's codes name its statement, whose text is
    // made once.
    enum Code : char { Null, Bound, Real, MoneyOf = 2, FitOf = 4, NumberOf = 6 };
    LiteralInsert out;
    QHash<QByteArray, int> forms;
    // The few dates that come back on every row, by their quoted text.
    std::vector<std::pair<QString, QByteArray>> isoOf;
    QByteArray codes(static_cast<qsizetype>(names.size()), Null);
    // The values' texts go to one buffer: a long VALUES list would otherwise cost an
    // allocation per value.
    out.texts.reserve(statement.size());
    const auto keep = [&out](LiteralInsert::Value& v, QStringView text) {
        v.offset = out.texts.size();
        const qsizetype n = text.size();
        const char16_t* p = text.utf16();
        qsizetype k = 0;
        while (k < n && p[k] < 0x80) ++k;
        if (k == n) {
            out.texts.resize(v.offset + n);
            char* o = out.texts.data() + v.offset;
            for (qsizetype j = 0; j < n; ++j) o[j] = static_cast<char>(p[j]);
        } else {
            out.texts += text.toUtf8();
        }
        v.size = out.texts.size() - v.offset;
    };
    Literal l;
    do {
        if (!r.mark(u'(')) return std::nullopt;
        LiteralInsert::Row written;
        written.values.reserve(columns.size());
        size_t k = 0;
        do {
            if (!r.literal(l) || k >= columns.size()) return std::nullopt;
            const TableColumn* c = columns[k];
            char& code = codes[static_cast<qsizetype>(k++)];
            if (l.kind == Literal::Null) {
                code = Null;
                continue;
            }
            LiteralInsert::Value v;
            code = l.kind == Literal::Decimal ? Real : Bound;
            if (l.kind == Literal::Integer) {
                v.integer = true;
                v.number = l.number;
            } else if (l.kind == Literal::Decimal) {
                if (l.negative)
                    keep(v, QChar(u'-') + l.view.toString());
                else
                    keep(v, l.view);
            } else if (c && c->type == TableColumn::Date) {
                auto same = std::find_if(isoOf.begin(), isoOf.end(),
                                         [&](const auto& d) { return QStringView(d.first) == l.view; });
                if (same == isoOf.end()) {
                    const QString text = l.unquoted();
                    if (isoOf.size() >= 8) isoOf.erase(isoOf.begin());
                    isoOf.emplace_back(l.view.toString(),
                                       isoFromSqlServerDate(text).value_or(text).toUtf8());
                    same = isoOf.end() - 1;
                }
                v.offset = out.texts.size();
                out.texts += same->second;
                v.size = same->second.size();
            } else if (l.doubled) {
                keep(v, l.unquoted());
            } else {
                keep(v, l.view);
            }
            if (c && c->type == TableColumn::Money) {
                if (!(l.single && l.kind != Literal::Text && isExactMoney(l.view))) code += MoneyOf;
            } else if (c && c->type == TableColumn::Text && c->size > 0) {
                if (!(l.kind == Literal::Text && l.length() <= c->size)) code += FitOf;
            } else if (c && boundedOnStoring(*c)) {
                if (!(l.kind != Literal::Text && storedAsWritten(*c, l.view, l.negative))) code += NumberOf;
            }
            written.values.push_back(std::move(v));
        } while (r.mark(u','));
        // A row of another length fails as the rewritten text would.
        if (!r.mark(u')') || k != columns.size()) return std::nullopt;
        auto form = forms.constFind(codes);
        if (form == forms.constEnd()) {
            QString sql = QStringLiteral("INSERT INTO [") + *table + QStringLiteral("] (");
            for (qsizetype j = 0; j < names.size(); ++j)
                sql += (j ? QStringLiteral(", [") : QStringLiteral("[")) + names[j] + u']';
            sql += QStringLiteral(") VALUES (");
            int parameter = 0;
            for (qsizetype j = 0; j < codes.size(); ++j) {
                if (j) sql += QStringLiteral(", ");
                const char code = codes[j];
                if (code == Null) {
                    sql += QStringLiteral("NULL");
                    continue;
                }
                QString e = u'?' + QString::number(++parameter);
                if ((code - Bound) % 2) e = QStringLiteral("CAST(") + e + QStringLiteral(" AS REAL)");
                const TableColumn* column = columns[static_cast<size_t>(j)];
                if (code >= Bound + NumberOf) {
                    const auto [open, close] = convertingCall(*column);
                    e = open + e + close;
                } else if (code >= Bound + FitOf) {
                    e = QStringLiteral("kx_fit(") + e + QStringLiteral(", ") + QString::number(column->size) + u')';
                } else if (code >= Bound + MoneyOf) {
                    e = QStringLiteral("kx_money(") + e + u')';
                }
                sql += e;
            }
            sql += u')';
            form = forms.insert(codes, static_cast<int>(out.statements.size()));
            out.statements << sql;
        }
        written.statement = *form;
        out.rows.push_back(std::move(written));
    } while (r.mark(u','));
    if (!r.atEnd()) return std::nullopt;
    return out;
}

}  // namespace kx::dialect
