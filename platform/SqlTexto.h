#pragma once
// The one quoting helper for values spliced into SQL text.

#include <QString>

namespace kx::sql {

// The value's text with every single quote doubled, for use between quotes.
inline QString escapa(const QString& valor) {
    QString v = valor;
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Length of the piece of `sql` at `i` that no rewriting may look into: a quoted literal,
// a [name] or "name" (a doubled closing mark stays inside), a -- comment up to the line
// end or a /* comment */; 0 when none starts there. An unclosed piece runs to the end.
inline qsizetype opacoEn(const QString& sql, qsizetype i) {
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    QChar cierre;
    if (c == QLatin1Char('\'')) cierre = QLatin1Char('\'');
    else if (c == QLatin1Char('[')) cierre = QLatin1Char(']');
    else if (c == QLatin1Char('"')) cierre = QLatin1Char('"');
    if (!cierre.isNull()) {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql[j] == cierre) {
                if (j + 1 < n && sql[j + 1] == cierre) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return n - i;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
        qsizetype j = i;
        while (j < n && sql[j] != QLatin1Char('\n') && sql[j] != QLatin1Char('\r')) ++j;
        return j - i;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
        const qsizetype fin = sql.indexOf(QLatin1String("*/"), i + 2);
        return (fin < 0 ? n : fin + 2) - i;
    }
    return 0;
}

// Position of the first `palabra` (letter case ignored) outside the quoted literals,
// [names] and comments of `sql`, or -1. Typed values sit inside literals, so they can
// never move a clause.
inline qsizetype buscaFueraDeLiterales(const QString& sql, const QString& palabra) {
    for (qsizetype i = 0; i < sql.size();) {
        if (const qsizetype opaco = opacoEn(sql, i)) {
            i += opaco;
            continue;
        }
        if (QStringView(sql).mid(i).startsWith(palabra, Qt::CaseInsensitive)) return i;
        ++i;
    }
    return -1;
}

// The value as a quoted SQL text literal.
inline QString texto(const QString& valor) { return QLatin1Char('\'') + escapa(valor) + QLatin1Char('\''); }

}  // namespace kx::sql
