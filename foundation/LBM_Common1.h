#pragma once
// Voucher-number text and the upper-case key filter.

#include <QString>

namespace LBM_Common1 {

// Branch in four digits, "-", number in eight digits, then the letter cut or padded to
// one character: ("1", "1234", "A") gives "0001-00001234A". A text that is no number
// counts as 0.
QString FormateaNroComprobante(const QString& Sucursal, const QString& Numero,
                               const QString& Letra);

// The character code to use for a typed key: the capital of a letter or digit of the
// filter set when the company writes in capitals only (gSoloMayusculas); any other
// key unchanged.
quint16 ConvierteMayuscula(quint16 KeyAscii);

}  // namespace LBM_Common1
