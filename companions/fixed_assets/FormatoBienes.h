#pragma once
// Texts of the fixed-asset register: amounts in the register's patterns and the
// fixed-width record fields shown in a text box.

#include <QString>

#include "Moneda.h"

class QLineEdit;

namespace kx::bienes {

// Money pattern of the register's amounts; Valor_Residual has a shorter one.
inline constexpr const char* kFormatoImporte = "###########0.00";
inline constexpr const char* kFormatoResidual = "########0.00";

// An amount in `patron` with the system's decimal separator.
QString formatoMoneda(const kx::Moneda& importe, const char* patron = kFormatoImporte);

// The zero the register's amounts start from, "0.00" with the system's separator.
QString ceroMoneda();

// A text that reads as a number, in `patron` with the system's decimal separator
// ("1500" gives "1500.00"); an empty text stays empty, any other is left as it is.
QString formatoImporte(const QString& texto, const char* patron = kFormatoImporte);

// Whether a typed text reads as a number other than zero, however large.
bool esNumeroNoNulo(const QString& texto);

// A number the program or the database keeps with a point (a stored rate, a computed
// quotient) with the system's decimal separator, as the user reads and types it.
QString conSeparador(QString texto);

// A rate computed from a useful life (100 / life; none gives 0) into its field: shown
// as the users read a rate, two decimals with the system's separator ("33,33") and
// from its first character; the field keeps the computed rate for what depends on it.
void ponTasa(QLineEdit& campo, double tasa);
// The rate of a rate field: the computed one while the field shows it, in general
// number form with the system's separator ("33,3333333333333"); else the field's text.
QString tasaDe(const QLineEdit& campo);

// A text box shows its text up to the first NUL character, as record fields that
// were never assigned are NUL-filled.
void muestraTexto(QLineEdit& campo, const QString& texto);

}  // namespace kx::bienes
