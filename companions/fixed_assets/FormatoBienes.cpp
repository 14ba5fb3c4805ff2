#include "FormatoBienes.h"

#include <QLineEdit>
#include <QLocale>

#include "UtilidadesKor.h"

namespace kx::bienes {

QString formatoMoneda(const kx::Moneda& importe, const char* patron) {
    const QString punto = QLocale().decimalPoint();
    return importe.formatea(QString::fromLatin1(patron), punto.isEmpty() ? u'.' : punto.front());
}

QString ceroMoneda() { return formatoMoneda(kx::Moneda()); }

QString formatoImporte(const QString& texto, const char* patron) {
    if (texto.isEmpty() || !utilidadesKor().EsNumerico(texto)) return texto;
    return formatoMoneda(utilidadesKor().TextoAMoneda(texto), patron);
}

QString conSeparador(QString texto) {
    const QString punto = QLocale().decimalPoint();
    if (!punto.isEmpty()) texto.replace(u'.', punto.front());
    return texto;
}

void muestraTexto(QLineEdit& campo, const QString& texto) {
    const qsizetype nul = texto.indexOf(QChar(u'\0'));
    campo.setText(nul < 0 ? texto : texto.left(nul));
}

}  // namespace kx::bienes
