#pragma once
// The one quoting helper for values spliced into SQL text.

#include <QString>

namespace kx::sql {

// The value's text with every single quote doubled, for use between quotes.
inline QString escapa(const QString& valor) {
    QString v = valor;
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// The value as a quoted SQL text literal.
inline QString texto(const QString& valor) { return QLatin1Char('\'') + escapa(valor) + QLatin1Char('\''); }

}  // namespace kx::sql
