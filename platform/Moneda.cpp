/*
 * Implements the exact ten-thousandth amount. Arithmetic is carried in a 128-bit intermediate and
 * brought back through enRango, which raises the overflow error outside 64 bits. Rounding is
 * decided in one place, alejaDeCero, fed by divideRedondeando for division and by
 * escalaTextoDecimal for decimal text. desdeDouble and desdeTexto go through that text scaling,
 * while texto and formatea write digits straight into fixed buffers.
 */
#include "Moneda.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ErrorVB.h"
#include "Vb.h"

namespace kx {

namespace {

using i128 = __int128;
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void desborde() { vb::lanzaError(errOverflow); }

// Narrows a widened result; any value outside int64, such as the negation of the most negative
// amount, raises overflow instead of wrapping.
std::int64_t enRango(i128 v) {
    if (v < kMin || v > kMax) desborde();
    return static_cast<std::int64_t>(v);
}

// Whether a truncated quotient moves one step away from zero, given how the
// dropped part compares with a half (-1 below, 0 exactly, 1 above).
bool alejaDeCero(int frenteAMitad, bool cocienteImpar, Redondeo r) {
    // With MitadPar a dropped part of exactly a half (0) moves quotient 123, which is odd, to 124,
    // and leaves 122 as it is; MitadArriba always moves on a half.
    if (frenteAMitad > 0) return true;
    if (frenteAMitad < 0) return false;
    return r == Redondeo::MitadArriba || cocienteImpar;
}

// Divides by `divisor` (> 0) rounding as asked.
i128 divideRedondeando(i128 valor, i128 divisor, Redondeo r) {
    i128 q = valor / divisor;
    i128 resto = valor % divisor;
    if (resto == 0) return q;
    // Twice the dropped magnitude is compared with the divisor to place it against a half.
    // Example: 12350 / 100 gives q 123 and resto 50; doble 100 equals the divisor, so it is a
    // half, and 123 is odd. For -12350, C++ truncates toward zero, giving q -123 and resto -50,
    // and the step goes to -124.
    i128 doble = (resto < 0 ? -resto : resto) * 2;
    int frente = doble > divisor ? 1 : (doble == divisor ? 0 : -1);
    if (alejaDeCero(frente, (q % 2) != 0, r)) q += valor < 0 ? -1 : 1;
    return q;
}

// Callers pass at most 18, and 10^18 still fits in int64.
std::int64_t potencia10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

}  // namespace

std::optional<std::int64_t> escalaTextoDecimal(QStringView texto, int decimales, Redondeo r) {
    if (decimales < 0 || decimales > 18) vb::lanzaError(errInvalidProcedureCall);
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == u'-' || texto[i] == u'+')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    // Magnitude accumulated up to 2^63 (the most negative amount); beyond that, overflow.
    const i128 limite = static_cast<i128>(kMax) + 1;
    i128 magnitud = 0;
    bool hayDigitos = false;
    bool enDecimales = false;
    int decimalesTomados = 0;
    int primeraCaida = -1;     // first digit beyond the kept decimals
    bool restoNoNulo = false;  // any non-zero digit after that one
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c == u'.') {
            if (enDecimales) return std::nullopt;
            enDecimales = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        hayDigitos = true;
        const int d = c.unicode() - u'0';
        // Digits past the kept decimals are not added: only the first one, and whether any later
        // one is non-zero, matter for rounding. Example with 4 decimals: "2.00005" drops a 5 with
        // nothing after it, an exact half.
        if (enDecimales && decimalesTomados >= decimales) {
            if (primeraCaida < 0)
                primeraCaida = d;
            else if (d != 0)
                restoNoNulo = true;
            continue;
        }
        if (enDecimales) ++decimalesTomados;
        magnitud = magnitud * 10 + d;
        // A coarse bound that only keeps the accumulation inside 128 bits; the exact range is
        // checked by enRango at the end.
        if (magnitud > limite * potencia10(decimales)) desborde();
    }
    if (!hayDigitos) return std::nullopt;
    for (; decimalesTomados < decimales; ++decimalesTomados) {
        magnitud *= 10;
        if (magnitud > limite) desborde();
    }
    if (primeraCaida >= 0) {
        const int frente = primeraCaida > 5 || (primeraCaida == 5 && restoNoNulo) ? 1
                           : primeraCaida == 5                                    ? 0
                                                                                  : -1;
        // The magnitude is rounded before the sign is applied, so halves of negative amounts round
        // symmetrically.
        if (alejaDeCero(frente, (magnitud % 2) != 0, r)) magnitud += 1;
    }
    return enRango(negativo ? -magnitud : magnitud);
}

Moneda Moneda::desdeEntero(std::int64_t unidades) {
    return Moneda(enRango(static_cast<i128>(unidades) * Escala));
}

Moneda Moneda::desdeDouble(double valor, Redondeo r) {
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e15) desborde();
    if (r == Redondeo::VB) {
        // The default rounding mode sends exact halves to the even neighbour. Beyond 2^53
        // ten-thousandths the product itself is rounded: the value's own digits decide.
        const double escalado = valor * Escala;
        if (std::fabs(escalado) < 9007199254740992.0)
            return Moneda(enRango(static_cast<i128>(std::nearbyint(escalado))));
        r = Redondeo::MitadPar;
    }
    // Most amounts are decimals of at most four places: when the scaled value is whole
    // and reads back as `valor`, it is the shortest decimal below, and already rounded.
    const double escalado = valor * Escala;
    // Example: 1.25 scales to 12500, which is whole, and 12500 / 10000 reads back as 1.25, so it
    // is returned directly.
    if (std::fabs(escalado) < 1e14 && escalado == std::trunc(escalado) && escalado / Escala == valor)
        return Moneda(static_cast<std::int64_t>(escalado));
    char buffer[512];  // room for the fixed form of the smallest doubles
    // Without a precision, fixed to_chars writes the shortest digits that read back as the same
    // double, e.g. "2.00005", which is then rounded in decimal.
    auto [fin, ec] = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::fixed);
    if (ec != std::errc()) desborde();
    const QString texto = QString::fromLatin1(buffer, fin - buffer);
    return Moneda(*escalaTextoDecimal(texto, 4, r));
}

std::optional<Moneda> Moneda::desdeTexto(QStringView texto, Redondeo r, QChar separador) {
    QString limpio = texto.trimmed().toString();
    // With another separator, a '.' is rejected rather than taken as grouping, and every separator
    // becomes '.'. A second one then fails as a second point. Example with ',': "1,5" reads 1.5,
    // while "1.000,5" is not a number.
    if (separador != u'.') {
        if (limpio.contains(u'.')) return std::nullopt;
        limpio.replace(separador, u'.');
    }
    auto valor = escalaTextoDecimal(limpio, 4, r == Redondeo::VB ? Redondeo::MitadPar : r);
    if (!valor) return std::nullopt;
    return Moneda(*valor);
}

Moneda Moneda::redondear(int decimales, Redondeo r) const {
    if (decimales < 0) vb::lanzaError(errInvalidProcedureCall);
    if (decimales >= 4) return *this;
    // Example: with 2 decimals the factor is 100, and 12350 (1.2350) becomes 124 * 100 = 12400,
    // 1.24, half to even.
    const std::int64_t factor = potencia10(4 - decimales);
    const i128 q = divideRedondeando(valor_, factor, r);
    return Moneda(enRango(q * factor));
}

Moneda Moneda::abs() const { return valor_ < 0 ? -*this : *this; }

QString Moneda::texto(QChar separador) const {
    // Taken as unsigned so that the most negative amount, whose negation overflows int64, still
    // has a magnitude.
    const std::uint64_t magnitud = valor_ < 0
                                       ? std::uint64_t{0} - static_cast<std::uint64_t>(valor_)
                                       : static_cast<std::uint64_t>(valor_);
    // Made in place: a summary writes one per line.
    char16_t texto[32];
    int n = 0;
    if (valor_ < 0) texto[n++] = u'-';
    char enteros[24];
    const auto fin = std::to_chars(enteros, enteros + sizeof enteros, magnitud / Escala).ptr;
    for (const char* p = enteros; p != fin; ++p) texto[n++] = char16_t(*p);
    std::uint64_t fraccion = magnitud % Escala;
    if (fraccion != 0) {
        texto[n++] = separador.unicode();
        int cifras = 4;  // without the zeros at the end
        // Strips trailing zeros: a fraction of 5000 leaves 5 with one digit, so 25000 reads "2.5".
        // The digits are then written from the last one back.
        for (; fraccion % 10 == 0; fraccion /= 10) --cifras;
        for (int i = cifras - 1; i >= 0; --i, fraccion /= 10)
            texto[n + i] = char16_t(u'0' + fraccion % 10);
        n += cifras;
    }
    return QString(reinterpret_cast<const QChar*>(texto), n);
}

QString Moneda::formatea(QStringView patron, QChar separador) const {
    const qsizetype punto = patron.indexOf(u'.');
    const QStringView entera = punto < 0 ? patron : patron.left(punto);
    const QStringView fraccion = punto < 0 ? QStringView() : patron.mid(punto + 1);
    int cerosEnteros = 0, cerosDecimales = 0, opcionalesDecimales = 0;
    for (QChar c : entera) {
        if (c == u'0')
            ++cerosEnteros;
        else if (c != u'#')
            vb::lanzaError(errInvalidProcedureCall);
    }
    for (QChar c : fraccion) {
        if (c == u'0')
            ++cerosDecimales;
        else if (c == u'#')
            ++opcionalesDecimales;
        else
            vb::lanzaError(errInvalidProcedureCall);
    }
    const int totalDecimales = cerosDecimales + opcionalesDecimales;
    // Rounds half away from zero to the pattern's decimals, capped at the four held; further
    // decimals in the pattern are filled with zeros by decimal().
    const Moneda redondeado = redondear(std::min(totalDecimales, 4), Redondeo::MitadArriba);
    const std::uint64_t magnitud =
        redondeado.valor_ < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(redondeado.valor_)
                              : static_cast<std::uint64_t>(redondeado.valor_);

    // Written in place, in one string: this runs for every amount a grid shows.
    char16_t unidadesTexto[20];  // the units' digits, the last first
    int digitos = 0;
    const std::uint64_t unidades = magnitud / Escala;
    // With no '0' before the point, a zero unit part writes no digit, so 0 with "#########.00"
    // reads ".00"; otherwise at least one digit is written.
    if (unidades != 0 || cerosEnteros > 0)
        for (std::uint64_t u = unidades; digitos == 0 || u != 0; u /= 10)
            unidadesTexto[digitos++] = static_cast<char16_t>(u'0' + u % 10);
    char16_t fraccionaria[4];
    for (std::uint64_t f = magnitud % Escala, i = 4; i-- > 0; f /= 10)
        fraccionaria[i] = static_cast<char16_t>(u'0' + f % 10);
    // Beyond the four kept decimals come zeros; trailing zeros go down to the required ones.
    const auto decimal = [&](int i) { return i < 4 ? fraccionaria[i] : u'0'; };
    // Optional '#' decimals are dropped while they are zeros: 1.5 with "#.##" has fraction 5000,
    // its second decimal is '0', and it reads "1.5".
    int decimales = totalDecimales;
    while (decimales > cerosDecimales && decimal(decimales - 1) == u'0') --decimales;

    const bool negativo = redondeado.valor_ < 0;
    // Leading '0's pad the units: 12.3456 with "0000" rounds to 12 and reads "0012".
    const int anchoEntero = std::max(digitos, cerosEnteros);
    QString resultado(qsizetype(negativo) + anchoEntero + (punto >= 0 ? 1 + decimales : 0),
                      Qt::Uninitialized);
    QChar* p = resultado.data();
    if (negativo) *p++ = u'-';
    for (int i = digitos; i < anchoEntero; ++i) *p++ = u'0';
    while (digitos > 0) *p++ = unidadesTexto[--digitos];
    if (punto >= 0) {
        *p++ = separador;
        for (int i = 0; i < decimales; ++i) *p++ = decimal(i);
    }
    return resultado;
}

Moneda Moneda::operator-() const { return Moneda(enRango(-static_cast<i128>(valor_))); }

Moneda& Moneda::operator+=(Moneda otra) {
    valor_ = enRango(static_cast<i128>(valor_) + otra.valor_);
    return *this;
}

Moneda& Moneda::operator-=(Moneda otra) {
    valor_ = enRango(static_cast<i128>(valor_) - otra.valor_);
    return *this;
}

Moneda operator*(Moneda a, Moneda b) {
    const i128 producto = static_cast<i128>(a.valor_) * b.valor_;
    // The product has eight decimals, and dividing by 10000 brings it back to four, half to even.
    // Example: 1.5 × 2.5 is 15000 × 25000 = 375000000, which becomes 37500, 3.75.
    return Moneda(enRango(divideRedondeando(producto, Moneda::Escala, Redondeo::MitadPar)));
}

Moneda operator*(Moneda a, std::int64_t n) {
    return Moneda(enRango(static_cast<i128>(a.valor_) * n));
}

}  // namespace kx
