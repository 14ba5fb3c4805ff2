/*
 * Turns the register's money and rate values into the texts shown, always with the system locale's
 * decimal separator. ponTasa stores a computed rate on the field as a pair of shown and full
 * texts, and tasaDe gives the full one back only while the field still shows the shown one.
 */
#include "FormatoBienes.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>

#include "UtilidadesKor.h"
#include "Vb.h"

namespace kx::bienes {

QString formatoMoneda(const kx::Moneda& importe, const char* patron) {
    // An empty locale separator falls back to a point; only its first character is used.
    const QString punto = QLocale().decimalPoint();
    return importe.formatea(QString::fromLatin1(patron), punto.isEmpty() ? u'.' : punto.front());
}

QString ceroMoneda() { return formatoMoneda(kx::Moneda()); }

QString formatoImporte(const QString& texto, const char* patron) {
    if (texto.isEmpty() || !utilidadesKor().EsNumerico(texto)) return texto;
    return formatoMoneda(utilidadesKor().TextoAMoneda(texto), patron);
}

// True when any digit 1 to 9 appears in the read text, so "000.00" is false and a number of any
// length is true.
bool esNumeroNoNulo(const QString& texto) {
    const auto leido = utilidadesKor().NumeroLeido(texto);
    return leido && std::any_of(leido->begin(), leido->end(),
                                [](QChar c) { return c >= u'1' && c <= u'9'; });
}

QString conSeparador(QString texto) {
    const QString punto = QLocale().decimalPoint();
    if (!punto.isEmpty()) texto.replace(u'.', punto.front());
    return texto;
}

namespace {
// What ponTasa shows and what it computed, as a pair of texts.
const char* const kTasaCalculada = "tasaCalculada";
}  // namespace

void ponTasa(QLineEdit& campo, double tasa) {
    // Negative values and NaN become 0.
    if (!(tasa > 0)) tasa = 0;
    // The full rate keeps 15 significant digits: 100 / 3 gives "33.3333333333333", with the
    // locale's separator in place of the point.
    const QString completa =
        tasa == 0 ? ceroMoneda()
                  : vb::Trim(conSeparador(QString::number(tasa, 'g', 15).toUpper()));
    const QString mostrada = formatoMoneda(kx::Moneda::desdeDouble(tasa));
    campo.setProperty(kTasaCalculada, QStringList{mostrada, completa});
    campo.setText(mostrada);
    campo.setCursorPosition(0);
}

QString tasaDe(const QLineEdit& campo) {
    const QStringList calculada = campo.property(kTasaCalculada).toStringList();
    if (calculada.size() == 2 && vb::Trim(campo.text()) == calculada[0]) return calculada[1];
    return vb::Trim(campo.text());
}

void muestraTexto(QLineEdit& campo, const QString& texto) {
    const qsizetype nul = texto.indexOf(QChar(u'\0'));
    campo.setText(nul < 0 ? texto : texto.left(nul));
}

}  // namespace kx::bienes
