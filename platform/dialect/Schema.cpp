// What the rewriting asks of a SQLite database: its columns' declared types, and the
// table a view over one table writes to.

#include <sqlite3.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "SqlDialect.h"

namespace kx::dialect {

// Classifies by substring tests on the trimmed upper-case text, in a fixed order where the first
// hit wins: "SMALLMONEY" is Money before any number test, "NVARCHAR(40)" is Text with *size 40,
// "DATETIME" is Date and "BIGINT" is Number. *size is the integer between the first "(" and the
// next ")", and is 0 when there is none or it does not parse, as with "DECIMAL(10,2)".
TableColumn::Type typeOfDeclared(const QString& declared, int* size) {
    const QString d = declared.trimmed().toUpper();
    if (size) {
        *size = 0;
        const qsizetype open = d.indexOf(u'(');
        if (open >= 0) *size = d.mid(open + 1, d.indexOf(u')', open) - open - 1).toInt();
    }
    if (d.contains(QLatin1String("MONEY"))) return TableColumn::Money;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return TableColumn::Text;
    if (d.contains(QLatin1String("DATE")) || d.startsWith(QLatin1String("TIME")))
        return TableColumn::Date;
    // These are prefixes rather than whole words, so FLOAT, DOUBLE PRECISION, NUMERIC and INTEGER
    // all match.
    static const char* const numbers[] = {"INT", "BIT", "DEC", "NUM", "REAL", "FLOA", "DOUB"};
    for (const char* n : numbers)
        if (d.contains(QLatin1String(n))) return TableColumn::Number;
    return TableColumn::Other;
}

TableColumn columnOfDeclared(const QString& name, const QString& declared) {
    TableColumn c;
    c.name = name;
    c.type = typeOfDeclared(declared, &c.size);
    // Only numbers get a finer kind, read from the base word before "(". A number base not listed
    // below, such as REAL or FLOAT, returns with numeric and numberType left as the struct sets
    // them.
    if (c.type != TableColumn::Number) return c;
    const QString d = declared.trimmed().toUpper();
    const qsizetype open = d.indexOf(u'(');
    const QString base = (open < 0 ? d : d.left(open)).trimmed();
    if (base == u"BIT") {
        c.numeric = TableColumn::Bit;
    } else if (base == u"TINYINT" || base == u"SMALLINT" || base == u"INT" || base == u"BIGINT" ||
               base == u"INTEGER") {
        c.numeric = TableColumn::Whole;
        // INTEGER is the schema's word for a SQLite row key, a 64-bit number.
        c.numberType = base == u"INTEGER" ? QStringLiteral("bigint") : base.toLower();
    } else if (base == u"DECIMAL" || base == u"NUMERIC" || base == u"DEC") {
        c.numeric = TableColumn::Decimal;
        // Precision is 18 and scale 0 when no parenthesis is given. Otherwise both come from
        // "(p,s)": "DECIMAL(10,2)" gives 10 and 2, "NUMERIC(50)" gives 38 and 0, and "DEC(5,9)"
        // gives 5 and 5, since scale is capped at precision.
        c.size = 18;
        c.scale = 0;
        if (open >= 0) {
            const QStringList parts = d.mid(open + 1, d.indexOf(u')', open) - open - 1).split(u',');
            c.size = std::clamp(parts.value(0).trimmed().toInt(), 1, 38);
            c.scale = std::clamp(parts.value(1).trimmed().toInt(), 0, c.size);
        }
    }
    return c;
}

// The returned lookup is bound to db, so db must stay open while the lookup is used. Each call
// runs its own query and yields an empty name when the view is missing, the query cannot be
// prepared, or the view is not a plain SELECT * of one table.
std::function<QString(const QString&)> tableOfViewOfDatabase(sqlite3* db) {
    return [db](const QString& view) {
        QString table;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE",
                               -1, &st, nullptr) != SQLITE_OK)
            return table;
        const QByteArray name = view.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // Only a view that shows every row and column of one table writes through to it.
            static const QRegularExpression whole(
                QStringLiteral("^\\s*CREATE\\s+VIEW\\s+\\S+\\s+AS\\s+SELECT\\s+\\*\\s+FROM\\s+"
                               "(\\w+|\\[[^\\]]+\\])\\s*;?\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            // Matches the stored CREATE VIEW text: "... AS SELECT * FROM [Order Lines];" gives
            // "Order Lines", while a column list, a WHERE, a join or a schema-qualified name gives
            // no match.
            const auto m = whole.match(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
            if (m.hasMatch()) table = m.captured(1).remove(u'[').remove(u']');
        }
        sqlite3_finalize(st);
        return table;
    };
}

ColumnsOf columnsOfDatabase(sqlite3* db) {
    return [db](const QString& table) {
        std::vector<TableColumn> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st,
                               nullptr) != SQLITE_OK)
            return out;
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto text = [&](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            };
            out.push_back(columnOfDeclared(text(0), text(1)));
        }
        sqlite3_finalize(st);
        return out;
    };
}

}  // namespace kx::dialect
