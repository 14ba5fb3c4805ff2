/*
 * Holds the widget-free rules of the list lookup window: plain functions of their inputs, apart
 * from the database helper that quotes values and brackets names and the suite utilities that read
 * numbers and value text. The search works in two layers. TextoBuscado prepares the typed text
 * once, its entera and empieza test one cell, and eleccionBusqueda turns those per-row tests into
 * the row to select. filtroServidor and sentenciaFaltante build SQL text from the last query and
 * the typed values. The quantity functions write and read back with the same decimal separator.
 */
#include "ConsultaLista.h"

#include "DB_Dll.h"
#include "SqlDialect.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace kx::lista {

namespace {

QString comillas(const QString& valor) { return gDB().SQLValue(valor, QStringLiteral("'")); }

QString formatea(double valor, QStringView patron, QChar separador) {
    return kx::Moneda::desdeDouble(valor, kx::Redondeo::MitadArriba).formatea(patron, separador);
}

}  // namespace

QString nombreTabla(const QString& sql) {
    // Positions from 1, as the rule is stated: p at "from", the name from p + 4 up to
    // the first blank at or after p + 5.
    const qsizetype p = sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive) + 1;
    const qsizetype inicioBlanco = p + 5;
    qsizetype q = 0;
    // When the text ends before p + 5, or no blank follows, q is 0, largo is negative and the name
    // comes back empty.
    if (inicioBlanco <= sql.size()) q = sql.indexOf(u' ', inicioBlanco - 1) + 1;
    const qsizetype largo = q - (p + 4);
    if (largo <= 0) return {};
    return kx::vb::Trim(sql.mid(p + 3, largo));
}

long tamanoDefinido(int tipoAdo, long tamanoDeclarado) {
    if (tamanoDeclarado > 0) return tamanoDeclarado;
    // Fallback sizes, used only when the engine declares zero or a negative size.
    switch (tipoAdo) {
        case ado::adTinyInt:
        case ado::adUnsignedTinyInt:
            return 1;
        case ado::adSmallInt:
        case ado::adBoolean:
            return 2;
        case ado::adInteger:
        case ado::adSingle:
            return 4;
        case ado::adBigInt:
        case ado::adDouble:
        case ado::adCurrency:
            return 8;
        case ado::adDate:
        case ado::adDBDate:
        case ado::adDBTimeStamp:
            return 16;
        case ado::adNumeric:
        case ado::adDecimal:
            return 19;
        case ado::adLongVarChar:
        case ado::adLongVarWChar:
            // Long text reports the largest 32-bit size; letrasColumna caps it at 60.
            return 2147483647;
        default:
            // A text expression: the engine cannot tell its size.
            return 20;
    }
}

int letrasColumna(int tipoAdo, long tamano, bool consultaDePrecios, const QString& valoresDefault) {
    long w = tamano;
    // Examples: a currency column of size 8 gets 12; a long text column gets 60; a size-20 column
    // with "@10" in a query that is not a price list gets 30. The cap comes before the +10, so the
    // widest result is 70.
    if (tipoAdo == ado::adCurrency || tipoAdo == ado::adNumeric) w = 12;
    if (w >= 60) w = 60;
    if (!consultaDePrecios && valoresDefault == QLatin1String("@10")) w += 10;
    return static_cast<int>(w);
}

bool esConsultaDePrecios(const QString& sql) {
    return sql.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) ||
           sql.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
}

QString tituloColumna(const QString& nombre, bool consultaDePrecios,
                      const std::function<QString(int)>& nombreClase) {
    if (!consultaDePrecios) return nombre;
    // Only seven-letter names ending in a digit from 1 to 8 are renamed: "precio3" takes
    // nombreClase(3), while "PRECIO9" and "PRECIO10" keep their own text.
    if (nombre.size() == 7 && nombre.startsWith(QLatin1String("PRECIO"), Qt::CaseInsensitive)) {
        const int n = nombre.back().digitValue();
        if (n >= 1 && n <= 8) return nombreClase(n);
    }
    return nombre;
}

int nivelStock(kx::Moneda puntoPedido, kx::Moneda stock) {
    const kx::Moneda cero;
    // With puntoPedido 10, a stock of 15 gives 2, 5 gives 3 and 10 gives 4. With puntoPedido equal
    // to cero, any stock above cero gives 1 and anything else gives 4.
    if (puntoPedido == cero && stock > cero) return 1;
    if (puntoPedido > cero && stock > puntoPedido) return 2;
    if (puntoPedido > cero && stock < puntoPedido) return 3;
    return 4;
}

std::optional<QColor> colorVB(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return std::nullopt;
    QString texto = kx::vb::Trim(valor.toString());
    bool ok = false;
    qlonglong n = 0;
    // Example: "&HFF8000&" loses "&H" and the trailing "&" and reads 0xFF8000 as hex; the low byte
    // is red, so the result is red 0x00, green 0x80, blue 0xFF.
    if (texto.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        texto = texto.mid(2);
        if (texto.endsWith(u'&')) texto.chop(1);
        n = texto.toLongLong(&ok, 16);
    } else {
        const double d = texto.toDouble(&ok);
        // Decimal text must be a whole number: "255" gives pure red, while "1.5" gives nullopt.
        if (ok && d == static_cast<double>(static_cast<qlonglong>(d)))
            n = static_cast<qlonglong>(d);
        else
            ok = false;
    }
    if (!ok || n < 0 || n > 0xFFFFFF) return std::nullopt;
    return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                  static_cast<int>((n >> 16) & 0xFF));
}

bool empiezaMarcada(const QString& valoresDefault, const QVariant& valorDevuelto) {
    if (valoresDefault.isEmpty() || !valorDevuelto.isValid() || valorDevuelto.isNull())
        return false;
    const QString valor = kx::vb::Trim(utilidadesKor().ValorATexto(valorDevuelto));
    // Whole items only: "110101" in the list must not tick "1", "11" or "1101".
    const QStringView lista(valoresDefault);
    qsizetype inicio = 0;
    // The loop runs one step past the end so the last item is tested there as well. For example,
    // with the list "1; 2, 3" and the value "3", the item " 3" is trimmed and matches.
    for (qsizetype i = 0; i <= lista.size(); ++i) {
        if (i < lista.size() && lista[i] != u',' && lista[i] != u';') continue;
        if (lista.sliced(inicio, i - inicio).trimmed().compare(valor, Qt::CaseInsensitive) == 0)
            return true;
        inicio = i + 1;
    }
    return false;
}

QString textoCelda(const QVariant& valor) {
    // A null Boolean is not shown as "No"; it goes to the suite's value text like any other value.
    if (valor.metaType().id() == QMetaType::Bool && !valor.isNull())
        return valor.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    return utilidadesKor().ValorATexto(valor);
}

namespace {
// Trimmed as views: the search runs over every row at each key, and a copy per row
// was most of its time.
QStringView recorta(QStringView t) {
    while (!t.isEmpty() && t.front() == u' ') t = t.mid(1);
    while (!t.isEmpty() && t.back() == u' ') t.chop(1);
    return t;
}
}  // namespace

bool coincideBusqueda(const QString& celda, const QString& buscado) {
    const QStringView b = recorta(buscado);
    const QStringView c = recorta(celda);
    // An empty search text is a prefix of every cell, so every row matches. Example: the cell "
    // CODIGO12 " with the search "cod" compares "COD" with "cod" and matches.
    if (c.size() < b.size()) return false;
    return c.left(b.size()).compare(b, Qt::CaseInsensitive) == 0;
}

namespace {
// A plain number ("-0012.500") split so that equal numbers give equal parts: no sign
// for zero, no leading zeros in the whole part, no trailing zeros in the fraction.
struct PartesNumero {
    bool negativo = false;
    QStringView entera;
    QStringView fraccion;
    bool operator==(const PartesNumero&) const = default;
};
// Examples: "-0012.500" gives negativo, entera "12" and fraccion "5". "7" and "7.00" both give
// entera "7" with an empty fraccion. "-0.00" ends with no digits, so its sign is dropped and it
// equals "0".
PartesNumero partesNumero(QStringView t) {
    PartesNumero p;
    if (t.startsWith(u'-')) {
        p.negativo = true;
        t = t.mid(1);
    }
    const qsizetype punto = t.indexOf(u'.');
    p.entera = punto < 0 ? t : t.left(punto);
    p.fraccion = punto < 0 ? QStringView() : t.mid(punto + 1);
    while (!p.entera.isEmpty() && p.entera.front() == u'0') p.entera = p.entera.mid(1);
    while (!p.fraccion.isEmpty() && p.fraccion.back() == u'0') p.fraccion.chop(1);
    if (p.entera.isEmpty() && p.fraccion.isEmpty()) p.negativo = false;
    return p;
}
}  // namespace

// numero_ is built from texto_, so texto_ must stay declared first: members are initialized in
// declaration order.
TextoBuscado::TextoBuscado(const QString& texto)
    : texto_(recorta(texto).toString()), numero_(utilidadesKor().NumeroLeido(texto_)) {}

bool TextoBuscado::entera(const QString& celda, bool numerica) const {
    // An empty text names the first row by the prefix rule, not the first empty cell.
    if (texto_.isEmpty()) return false;
    const QStringView c = recorta(celda);
    // Equal texts under the collation have the same length (it folds only letter case,
    // and weighs accents without dropping them): most rows go without a comparison.
    if (c.size() == texto_.size() && kx::dialect::compareText(c.toString(), texto_) == 0)
        return true;
    // The number comparison runs only in a number column, when the search text is itself a number
    // and the cell is not blank.
    if (!numerica || !numero_ || c.isEmpty()) return false;
    // A cell shows its number in the program's convention, the way a typed one is read.
    const std::optional<QString> n = utilidadesKor().NumeroLeido(c.toString());
    // Both sides go through NumeroLeido and then partesNumero, so "007.50" and "7.5" give equal
    // parts.
    return n && partesNumero(*n) == partesNumero(*numero_);
}

EleccionBusqueda eleccionBusqueda(int filas, int elegida, const std::function<bool(int)>& entera,
                                  const std::function<bool(int)>& empieza) {
    using Tipo = EleccionBusqueda::Tipo;
    // A row index past the end counts as no pick.
    if (elegida >= filas) elegida = -1;
    if (elegida >= 0 && entera(elegida)) return {Tipo::Toma, elegida};
    int primera = -1, cuantas = 0;
    // Counting stops at two, because the result only needs to tell one whole match from several.
    for (int i = 0; i < filas && cuantas < 2; ++i)
        if (entera(i)) {
            if (primera < 0) primera = i;
            ++cuantas;
        }
    if (cuantas > 0) {
        // Example: with 5 rows, the pick on row 3 and whole matches on rows 1 and 4 only, the
        // result is OtraElegida with row 1; with no pick it would be Varias with row 1.
        if (elegida >= 0) return {Tipo::OtraElegida, primera};
        return {cuantas == 1 ? Tipo::Toma : Tipo::Varias, primera};
    }
    // The prefix test runs only when no row holds the text whole.
    if (elegida >= 0 && empieza(elegida)) return {Tipo::Toma, elegida};
    for (int i = 0; i < filas; ++i)
        if (empieza(i)) return {elegida >= 0 ? Tipo::OtraElegida : Tipo::Toma, i};
    return {};
}

FiltroServidor filtroServidor(const QString& sql, const QString& sqlBase, const QString& columna,
                              const QString& textoCaja, bool usaLike) {
    QString cola;
    QString base = sqlBase;
    // Example: for "select * from T where a=1 order by b ", cola becomes "order by b " and base
    // "select * from T where a=1 ", so the filter goes after " and " and before the tail.
    if (kx::sql::buscaFueraDeLiterales(sql, QStringLiteral("order")) >= 0) {
        // "order" without "order by" leaves the tail empty and the base as it was.
        const qsizetype p = kx::sql::buscaFueraDeLiterales(sql, QStringLiteral("order by"));
        if (p >= 0) {
            cola = sql.mid(p);
            base = sql.left(p);
        }
    }
    const qsizetype g = kx::sql::buscaFueraDeLiterales(sql, QStringLiteral("group by"));
    // A GROUP BY takes the text from itself to the end as the tail, ORDER BY included, and the
    // base is cut there.
    if (g >= 0) {
        const QString grupo = sql.mid(g);
        if (!kx::vb::Trim(grupo).isEmpty()) cola = grupo;
        base = sql.left(g);
    }
    // Only the statement's own text names the article views: a value typed into an
    // earlier filter is no column prefix.
    QString prefijo;
    if (kx::sql::buscaFueraDeLiterales(base, QStringLiteral("stk_ma_articulos.")) >= 0)
        prefijo = QStringLiteral("stk_ma_articulos.");
    // Tested second, so "v_ma_articulos." wins when both prefixes appear.
    if (kx::sql::buscaFueraDeLiterales(base, QStringLiteral("v_ma_articulos.")) >= 0)
        prefijo = QStringLiteral("v_ma_articulos.");

    FiltroServidor r;
    QString condicion;
    // With usaLike the text is matched anywhere inside the column and kept as typed. Otherwise it
    // must start the column, with "*" as a wildcard: "ab*c" becomes the pattern 'ab%c%'.
    if (usaLike) {
        r.textoCaja = textoCaja;
        condicion = prefijo + gDB().AddBrackets(columna) + QStringLiteral(" like ") +
                    comillas(u'%' + textoCaja + u'%') + u' ';
    } else {
        r.textoCaja = utilidadesKor().ReemplazaCaracter(textoCaja, u'*', u'%');
        condicion = prefijo + gDB().AddBrackets(columna) + QStringLiteral(" like ") +
                    comillas(r.textoCaja + u'%') + u' ';
    }
    const bool conWhere = kx::sql::buscaFueraDeLiterales(sql, QStringLiteral("where")) >= 0;
    r.sql =
        base + (conWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condicion + cola;
    return r;
}

QString literalFechaHora(const QDateTime& momento, ado::Connection::Kind motor) {
    // SQL Server gets the compact date form; every other engine gets the dashed form.
    return momento.toString(motor == ado::Connection::Kind::SqlServer
                                ? QStringLiteral("yyyyMMdd HH:mm:ss")
                                : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString sentenciaFaltante(const QDateTime& momento, ado::Connection::Kind motor,
                          const QString& codigo, const QString& descripcion,
                          const QString& usuario) {
    const UtilidadesKor& u = utilidadesKor();
    // The code is trimmed and passed to FormateaCodigo with 25 before quoting; the description is
    // trimmed; the user name is quoted as given.
    return QStringLiteral(
               "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(") +
           comillas(literalFechaHora(momento, motor)) + u',' +
           comillas(u.FormateaCodigo(kx::vb::Trim(codigo), 25)) + u',' +
           comillas(kx::vb::Trim(descripcion)) + u',' + comillas(usuario) + u')';
}

Tecleo tecleoEnLista(int codigo, const QString& texto, bool conCasillas) {
    if (codigo == kTeclaBackspace) return {Tecleo::Tipo::Borra, {}};
    if (codigo == kTeclaEspacio)
        return conCasillas ? Tecleo{} : Tecleo{Tecleo::Tipo::Agrega, QStringLiteral(" ")};
    // Codes 112 to 135 are F1 to F24.
    if (codigo >= kTeclaF1 && codigo <= kTeclaF24) return {};
    // Keys that produce no text, such as arrows or bare modifiers, add nothing.
    if (texto.isEmpty()) return {};
    // Shift+digit searches the digit, not the symbol the layout puts over it.
    if (codigo >= 48 && codigo <= 57) return {Tecleo::Tipo::Agrega, QString(QChar(codigo))};
    // One non-printable character, for example from a Ctrl combination, drops the whole text.
    for (const QChar c : texto)
        if (!c.isPrint()) return {};
    return {Tecleo::Tipo::Agrega, texto};
}

double leeCantidad(const QString& texto, QChar separador) {
    QString t = texto;
    // Example: "3,5" with the separator ',' becomes "3.5", and Val reads 3.5; Val stops at the
    // first character that is not part of a number.
    if (separador != u'.') t.replace(separador, u'.');
    return kx::vb::Val(t);
}

Cantidad sumaUno(const QString& actual, QChar separador) {
    // Formatted through Moneda with MitadArriba rounding and one decimal, written with
    // `separador`.
    return {formatea(leeCantidad(actual, separador) + 1, u"########0.0", separador), true};
}

Cantidad restaUno(const QString& actual, QChar separador) {
    const QString texto = formatea(leeCantidad(actual, separador) - 1, u"########0.0", separador);
    // The formatted text is read back, so the test sees the value as shown: "1" becomes 0 and the
    // row is unchecked.
    if (leeCantidad(texto, separador) <= 0) return {QStringLiteral("0.00"), false};
    return {texto, std::nullopt};
}

Cantidad cantidadIngresada(const QString& respuesta, QChar separador) {
    if (leeCantidad(respuesta, separador) == 0) return {QStringLiteral("0.######"), true};
    const UtilidadesKor& u = utilidadesKor();
    // A text that is no number is kept as typed, as the number format leaves it.
    if (!u.EsNumerico(respuesta)) return {respuesta, true};
    // A numeric answer is converted by TextoADoble and shown with two decimals.
    return {formatea(u.TextoADoble(respuesta), u"########0.00", separador), true};
}

}  // namespace kx::lista
