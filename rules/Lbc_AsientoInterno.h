#pragma once
// Conversions the entry rules share: whole numbers that go into SQL unquoted,
// numbers written as text, and date values read from fields.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace ado {
class Connection;
class Recordset;
}  // namespace ado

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

// The rules' two opening modes on the shared connection: editable (dynamic cursor,
// optimistic locking) and read-only (forward-only); read-only may name another
// connection, a writer's inside its transaction.
void abreEditable(QString& sentencia, ado::Recordset& rs);
void abreLectura(QString& sentencia, ado::Recordset& rs, ado::Connection* conexion = nullptr);

bool esNulo(const QVariant& valor);
// A Boolean column: Null counts as false.
bool esVerdadero(const QVariant& valor);

// Raises ADO's 3219 unless `conexion` holds a transaction: a number drawn outside one
// is free only at the moment of reading.
void exigeTransaccion(const ado::Connection& conexion);
// The table of a MAX read inside a writer's transaction. SQL Server's shared locks end
// with the read; these keep the range locked until the transaction ends. SQLite's
// write lock, taken by BeginTrans, covers it already.
QString tablaParaSorteo(const QString& tabla, const ado::Connection* conexion);

}  // namespace kx::reglas
