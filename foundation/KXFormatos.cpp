// Date and time format texts and the money text.

#include <QLocale>
#include <cmath>

#include "KXStuffContable.h"
#include "Moneda.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace KXStuffContable {

// These formats are fixed and do not follow the locale.
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }
QString FormatoFechaHora() { return FormatoFecha() + u' ' + FormatoHora(); }

QString DigitosMonedaLocal() {
    // The locale's own currency format tells its digits: those after its decimal point.
    const QLocale local;
    // Zero with the symbol "X" is formatted as currency, e.g. "X0.00" in a locale with two
    // currency digits. The zeros after the decimal point are then counted, giving "2".
    const QString muestra = local.toCurrencyString(0.0, QStringLiteral("X"));
    const QString punto = local.decimalPoint();
    // An empty decimal point gives the empty text. A sample with no decimal point gives "0".
    if (punto.isEmpty()) return {};
    const qsizetype p = muestra.indexOf(punto);
    if (p < 0) return QStringLiteral("0");
    const QString cero = local.zeroDigit();
    int digitos = 0;
    // The locale's own zero digit is compared chunk by chunk, so locales that write non-ASCII
    // digits are counted correctly.
    for (qsizetype i = p + punto.size(); muestra.mid(i, cero.size()) == cero; i += cero.size())
        ++digitos;
    return QString::number(digitos);
}

namespace {

// Converts the amount by type. Null raises error 94 and a Moneda passes through unchanged.
// Floating values go through their 15-digit text, integers convert exactly, and anything else goes
// through its text.
kx::Moneda comoMoneda(const QVariant& importe) {
    if (!importe.isValid() || importe.isNull()) kx::vb::lanzaError(kx::errInvalidUseOfNull);
    if (importe.metaType() == QMetaType::fromType<kx::Moneda>()) return importe.value<kx::Moneda>();
    switch (importe.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            // The amount's text is its 15 significant digits, as ValorATexto writes it:
            // a computed 1.3149499999999998 reads 1.31495 and rounds from there.
            double valor = importe.toDouble();
            // Non-finite values skip the text round trip and reach desdeDouble as they are.
            if (std::isfinite(valor)) valor = QString::number(valor, 'g', 15).toDouble();
            return kx::Moneda::desdeDouble(valor, kx::Redondeo::MitadPar);
        }
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return kx::Moneda::desdeEntero(importe.toLongLong());
        default:
            break;
    }
    const QString texto = utilidadesKor().ValorATexto(importe);
    // Empty text is let through to TextoAMoneda. Only non-empty, non-numeric text raises a type
    // mismatch.
    if (!utilidadesKor().EstaVacio(texto) && !utilidadesKor().EsNumerico(texto))
        kx::vb::lanzaError(kx::errTypeMismatch);
    return utilidadesKor().TextoAMoneda(texto);
}

}  // namespace

QString FmtMoneda(const QVariant& importe, int decimales) {
    const QString digitosLocal = DigitosMonedaLocal();
    // The decimals are resolved in two steps: -1 takes gDecimalesMoneda, and a resulting 0 takes
    // the locale's digits. For example, -1 with gDecimalesMoneda empty gives 0, and then the
    // locale's "2" gives 2.
    int d = decimales == -1 ? kx::vb::CInt(kx::vb::Val(gDecimalesMoneda)) : decimales;
    if (d == 0) d = kx::vb::CInt(kx::vb::Val(digitosLocal));
    if (d < 0) kx::vb::lanzaError(kx::errInvalidProcedureCall);
    // The integer part is unlimited in practice and has no grouping. The pattern has exactly d
    // decimal zeros, e.g. "############0.00" for d = 2.
    const QString formato = QStringLiteral("############0.") + QString(d, u'0');
    const QString punto = QLocale().decimalPoint();
    // Only the first character of a multi-character decimal point is used; an empty one falls back
    // to ".".
    const QChar separador = punto.isEmpty() ? QChar(u'.') : punto.front();
    return comoMoneda(importe).redondear(d, kx::Redondeo::MitadPar).formatea(formato, separador);
}

}  // namespace KXStuffContable
