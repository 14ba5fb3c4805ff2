#pragma once
// The one quoting helper for values spliced into SQL text.

#include <QString>

namespace kx::sql {

// The value's text with every single quote doubled, for use between quotes.
inline QString escapa(const QString& valor) {
    QString v = valor;
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Position of the first `palabra` (letter case ignored) outside the quoted literals
// of `sql`, or -1. Typed values sit inside literals, so they can never move a clause.
inline qsizetype buscaFueraDeLiterales(const QString& sql, const QString& palabra) {
    bool enLiteral = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('\'')) {
            // A doubled quote inside a literal closes and reopens it: the state is the same.
            enLiteral = !enLiteral;
            continue;
        }
        if (!enLiteral && QStringView(sql).mid(i).startsWith(palabra, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

// The value as a quoted SQL text literal.
inline QString texto(const QString& valor) { return QLatin1Char('\'') + escapa(valor) + QLatin1Char('\''); }

}  // namespace kx::sql
