#pragma once
// Conversions the entry rules share: whole numbers that go into SQL unquoted,
// numbers written as text, and date values read from fields.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace ado {
class Recordset;
}

namespace kx::reglas {

// A whole number written with digits only (blanks around allowed, leading zeros
// too); nullopt for anything else, signs and decimals included.
std::optional<qint64> enteroEscrito(const QString& texto);

// The whole number in `valor` (a number, or a text as enteroEscrito reads it)
// within [minimo, maximo]. Anything else raises kx::ErrorVB 13: such values are
// spliced into SQL unquoted, so what is not a number is refused, never passed on.
qint64 enteroEnRango(const QVariant& valor, qint64 minimo, qint64 maximo);

// A number as the original runtime writes it: whole values without decimals,
// others with a point.
QString textoDeNumero(double valor);

// The date of a field or argument value: dates as they are, texts read as typed
// dates. Null raises kx::ErrorVB 94, anything else that is no date 13.
QDate fechaDeValor(const QVariant& valor);

// A number argument converted as the runtime's CLng does: numbers rounded half to
// even, numeric texts read, Null 94, other texts 13, beyond 32 bits 6.
qint32 aLong(const QVariant& valor);

// Raises ADO's 3704 for a recordset that is not open: an opening whose error dialog
// was left leaves it closed, and reading it must then fail, not read as "no rows".
void exigeAbierto(const ado::Recordset& rs);

}  // namespace kx::reglas
