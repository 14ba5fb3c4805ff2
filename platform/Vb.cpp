/*
 * Implements the runtime's conversion rules, with lanzaError as the shared failure path for the
 * number readers. Val scans the leading number into a plain ASCII string and hands it to
 * std::from_chars. CInt and CLng round half to even and then check the type's range. The trims
 * treat only the space character as blank. LeeFecha recognises dates with one shared regular
 * expression.
 */
#include "Vb.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "ErrorVB.h"

namespace kx::vb {

// The four named codes get the runtime's Spanish descriptions, and any other number gets "Error
// n". The function always throws, so no caller continues after it.
void lanzaError(long numero, const QString& origen) {
    QString descripcion;
    switch (numero) {
        case errInvalidProcedureCall:
            descripcion = "Llamada a procedimiento o argumento no válido";
            break;
        case errOverflow:
            descripcion = "Desbordamiento";
            break;
        case errTypeMismatch:
            descripcion = "No coinciden los tipos";
            break;
        case errInvalidUseOfNull:
            descripcion = "Uso no válido de Null";
            break;
        default:
            descripcion = QString("Error %1").arg(numero);
            break;
    }
    throw ErrorVB(numero, descripcion, origen);
}

// Sign, digits, one point and the exponent are copied into `numero` while blanks are skipped, and
// only that copy is converted; e.g. " -1 2.5x" collects "-12.5" and reads -12.5.
double Val(QStringView texto) {
    std::string numero;
    bool hayDigitos = false;
    bool hayPunto = false;
    bool exponenteNegativo = false;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto saltaBlancos = [&] {
        while (i < n && (texto[i] == u' ' || texto[i] == u'\t' || texto[i] == u'\n')) ++i;
    };
    auto esDigito = [&](qsizetype k) { return k < n && texto[k] >= u'0' && texto[k] <= u'9'; };

    saltaBlancos();
    // Only one sign is taken, before the first digit. A "+" is not copied, because std::from_chars
    // does not accept a leading plus.
    if (i < n && (texto[i] == u'-' || texto[i] == u'+')) {
        if (texto[i] == u'-') numero += '-';
        ++i;
    }
    // A second "." ends the scan, so "1.2.3" reads 1.2.
    for (;;) {
        saltaBlancos();
        if (esDigito(i)) {
            numero += static_cast<char>(texto[i].unicode());
            hayDigitos = true;
            ++i;
        } else if (i < n && texto[i] == u'.' && !hayPunto) {
            numero += '.';
            hayPunto = true;
            ++i;
        } else {
            break;
        }
    }
    // A lone "-" or "." collects no digit and reads 0, so from_chars is never handed a text
    // without digits.
    if (!hayDigitos) return 0.0;

    // An exponent counts only when digits follow it ("1E" reads 1).
    saltaBlancos();
    // "D" is taken as an exponent mark as well and is written as "e" for from_chars.
    if (i < n && (texto[i] == u'E' || texto[i] == u'e' || texto[i] == u'D' || texto[i] == u'd')) {
        qsizetype j = i + 1;
        std::string exponente = "e";
        auto blancos = [&] {
            while (j < n && (texto[j] == u' ' || texto[j] == u'\t' || texto[j] == u'\n')) ++j;
        };
        blancos();
        if (j < n && (texto[j] == u'-' || texto[j] == u'+')) {
            exponenteNegativo = texto[j] == u'-';
            if (exponenteNegativo) exponente += '-';
            ++j;
        }
        bool digitosExponente = false;
        for (;;) {
            blancos();
            if (j < n && texto[j] >= u'0' && texto[j] <= u'9') {
                exponente += static_cast<char>(texto[j].unicode());
                digitosExponente = true;
                ++j;
            } else {
                break;
            }
        }
        // An exponent with no digits is dropped whole, so "1E+" reads 1.
        if (digitosExponente) numero += exponente;
    }

    double valor = 0.0;
    auto [fin, ec] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    Q_UNUSED(fin);
    // from_chars reports out of range both for too large and for too small a value, and the
    // negative-exponent flag tells the two apart: "1E-400" reads 0, while "1E400" raises
    // ErrorVB(6).
    if (ec == std::errc::result_out_of_range) {
        if (exponenteNegativo) return 0.0;  // too small to represent: reads as zero
        lanzaError(errOverflow);
    }
    return valor;
}

namespace {
template <typename T>
T redondeaEntero(double valor) {
    // NaN is refused first, because every comparison with NaN is false and it would pass the range
    // test below.
    if (std::isnan(valor)) lanzaError(errOverflow);
    // The default floating-point rounding mode sends exact halves to the even neighbour.
    double r = std::nearbyint(valor);
    // The range is checked on the rounded value: for qint16, 32767.4 gives 32767, while 32767.5
    // rounds to the even 32768 and raises. An infinity also fails here.
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        lanzaError(errOverflow);
    return static_cast<T>(r);
}
}  // namespace

qint16 CInt(double valor) { return redondeaEntero<qint16>(valor); }
qint32 CLng(double valor) { return redondeaEntero<qint32>(valor); }

// Only spaces are skipped, so a leading tab stays.
QString LTrim(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u' ') ++i;
    return texto.mid(i);
}

QString RTrim(const QString& texto) {
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == u' ') --n;
    return texto.left(n);
}

QStringView TrimVista(QStringView texto) {
    while (!texto.isEmpty() && texto.front() == u' ') texto = texto.sliced(1);
    while (!texto.isEmpty() && texto.back() == u' ') texto.chop(1);
    return texto;
}

QString Trim(const QString& texto) {
    const QStringView t = TrimVista(texto);
    // When nothing was trimmed, the original QString is returned, which shares its data instead of
    // copying it.
    return t.size() == texto.size() ? texto : t.toString();
}

std::optional<QDate> LeeFecha(const QString& texto) {
    static const QRegularExpression patron(
        R"(^\s*(\d{1,4})([/.-])(\d{1,2})\2(\d{1,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)");
    const auto m = patron.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const QString primero = m.captured(1);
    const QString ultimo = m.captured(4);
    int dia = 0, mes = m.captured(3).toInt(), anio = 0;
    // A four-digit first group means year-month-day, and the last group must then be a day of one
    // or two digits, as in "2024-03-15".
    if (primero.size() == 4) {
        if (ultimo.size() > 2) return std::nullopt;
        anio = primero.toInt();
        dia = ultimo.toInt();
    } else {
        // In day-month-year a three-digit year is refused. Years of one or two digits take a
        // century: "5/3/24" is 2024, "5/3/85" is 1985 and "5/3/7" is 2007.
        if (primero.size() > 2 || ultimo.size() == 3) return std::nullopt;
        dia = primero.toInt();
        anio = ultimo.toInt();
        if (ultimo.size() <= 2) anio += anio < 30 ? 2000 : 1900;
    }
    // The time is only checked for range; the result carries the date alone.
    if (m.hasCaptured(5)) {
        int h = m.captured(5).toInt(), mi = m.captured(6).toInt();
        int s = m.hasCaptured(7) ? m.captured(7).toInt() : 0;
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    }
    // QDate rejects impossible dates such as 31/02/2024 or month 13.
    QDate fecha(anio, mes, dia);
    if (!fecha.isValid()) return std::nullopt;
    return fecha;
}

}  // namespace kx::vb
