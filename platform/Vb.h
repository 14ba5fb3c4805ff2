#pragma once
// Conversion rules of the original runtime that every layer relies on: the
// leading-number reading, whole-number rounding half to even, blank trimming
// and date recognition under a day/month/year locale.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace kx::vb {

// Raises ErrorVB(numero) with the runtime's own description for the common
// numbers (5, 6, 13, 94) and `origen` as its source.
[[noreturn]] void lanzaError(long numero, const QString& origen = {});

// Numeric value of the longest leading part of `texto` that forms a number:
// optional sign, digits, one "." as decimal point, an optional exponent (E or D).
// Blanks, tabs and line feeds are skipped wherever they stand ("1 2" reads 12).
// 0 when the text begins with no number. ErrorVB(6) beyond the double range.
double Val(QStringView texto);

// Whole-number conversions: an exact half goes to the even neighbour
// (2.5 gives 2, 3.5 gives 4). ErrorVB(6) outside the type's range or for NaN.
qint16 CInt(double valor);
qint32 CLng(double valor);

// Blanks are the space character only, as in the original runtime.
QString LTrim(const QString& texto);
QString RTrim(const QString& texto);
QString Trim(const QString& texto);
// The part of `texto` that Trim keeps, without a copy.
QStringView TrimVista(QStringView texto);

// Date recognition: day/month/year with "/", "-" or "." between and a two- or
// four-digit year (00-29 read as 20xx, 30-99 as 19xx), or year-month-day with a
// four-digit year; surrounding blanks and a trailing time "hh:mm[:ss]" allowed.
std::optional<QDate> LeeFecha(const QString& texto);
inline bool IsDate(const QString& texto) { return LeeFecha(texto).has_value(); }

}  // namespace kx::vb
