#pragma once
// The one quoting helper for values spliced into SQL text.

#include <QString>

namespace kx::sql {

// The value's text with every single quote doubled, for use between quotes. A NUL would end
// the statement there on SQLite: it is left out.
inline QString escapa(const QString& valor) {
    QString v = valor;
    v.remove(QChar(u'\0'));
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Just past the quoted literal that opens at `i` (a doubled quote belongs to it), or -1
// when it is never closed.
inline qsizetype finDeLiteral(const QString& sql, qsizetype i) {
    for (qsizetype j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != QLatin1Char('\'')) continue;
        if (j + 1 < sql.size() && sql[j + 1] == QLatin1Char('\'')) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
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

// Calls `f(i)` for each position of `sql` from `desde` that stands outside the quoted
// literals (the quote that opens one included, its content and closing quote skipped),
// until `f` answers true; gives that position, or -1. `desde` must stand outside a
// literal: 0, or a position after something found outside one. Comments are passed over
// unseen; the characters of a [name] are seen, but a quote among them opens no literal, so
// an apostrophe in either never turns the rest of the statement inside out.
template <class F>
qsizetype recorreFueraDeLiterales(const QString& sql, qsizetype desde, F&& f) {
    qsizetype finNombre = -1;  // end of the name being read
    for (qsizetype i = desde; i >= 0 && i < sql.size();) {
        if (i >= finNombre) {
            const QChar c = sql[i];
            if (c == QLatin1Char('-') || c == QLatin1Char('/')) {
                if (const qsizetype comentario = opacoEn(sql, i)) {
                    i += comentario;
                    continue;
                }
            } else if (c == QLatin1Char('[')) {
                finNombre = i + opacoEn(sql, i);
            }
        }
        if (f(i)) return i;
        i = i >= finNombre && sql[i] == QLatin1Char('\'') ? finDeLiteral(sql, i) : i + 1;
    }
    return -1;
}

// Letters, digits and "_" join into one SQL word.
inline bool esLetraDePalabra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// `palabra` (letter case ignored) stands at `i` as a whole word: no letter, digit or "_"
// joins it before a first or after a last character that is one.
inline bool palabraEn(const QString& sql, qsizetype i, QStringView palabra) {
    if (palabra.isEmpty() || !QStringView(sql).mid(i).startsWith(palabra, Qt::CaseInsensitive))
        return false;
    const qsizetype fin = i + palabra.size();
    if (esLetraDePalabra(palabra.front()) && i > 0 && esLetraDePalabra(sql[i - 1])) return false;
    return !(esLetraDePalabra(palabra.back()) && fin < sql.size() && esLetraDePalabra(sql[fin]));
}

// Position of the first `palabra` (letter case ignored) outside the quoted literals
// of `sql`, or -1. Typed values sit inside literals, so they can never move a clause.
// From `desde` (see recorreFueraDeLiterales); with `entera`, only as a whole word.
inline qsizetype buscaFueraDeLiterales(const QString& sql, const QString& palabra,
                                       qsizetype desde = 0, bool entera = false) {
    // The first letter alone rules out nearly every place, as the whole comparison would.
    const QChar primera = palabra.isEmpty() ? QChar() : palabra.front().toCaseFolded();
    return recorreFueraDeLiterales(sql, desde, [&](qsizetype i) {
        if (sql[i] == QLatin1Char('\'')) return false;
        if (!palabra.isEmpty()) {
            // ASCII folds by its letters alone; a long batch is nearly all ASCII.
            const char16_t u = sql[i].unicode();
            if (u < 0x80 ? QChar(u >= u'A' && u <= u'Z' ? u + 32 : u) != primera
                         : sql[i].toCaseFolded() != primera)
                return false;
        }
        return entera ? palabraEn(sql, i, palabra)
                      : QStringView(sql).mid(i).startsWith(palabra, Qt::CaseInsensitive);
    });
}

// Every `palabra` outside the literals (whole words with `entera`) replaced by `por`, as
// written; `por` holds whole literals only.
inline QString reemplazaFueraDeLiterales(const QString& sql, const QString& palabra,
                                         const QString& por, bool entera = true) {
    if (palabra.isEmpty()) return sql;
    // One pass from the start, so that a search never resumes inside a [name].
    QString out;
    qsizetype desde = 0;
    recorreFueraDeLiterales(sql, 0, [&](qsizetype i) {
        if (i < desde || sql[i] == QLatin1Char('\'')) return false;
        if (entera ? palabraEn(sql, i, palabra)
                   : QStringView(sql).mid(i).startsWith(palabra, Qt::CaseInsensitive)) {
            out.append(QStringView(sql).mid(desde, i - desde));
            out.append(por);
            desde = i + palabra.size();
        }
        return false;
    });
    return desde == 0 ? sql : out.append(QStringView(sql).mid(desde));
}

// The value as a quoted SQL text literal.
inline QString texto(const QString& valor) { return QLatin1Char('\'') + escapa(valor) + QLatin1Char('\''); }

}  // namespace kx::sql
