#pragma once
// For writers that add many rows to a table with one statement and must store what a
// recordset's AddNew and Update would have stored, row by row.

#include <QVariant>

#include "Ado.h"

namespace ado {

// What a recordset stores for `value` assigned to a field of `column` and written by
// Update: a typed date or number read for its column (or refused, 3421), money kept to
// four decimals, text over the column's size refused as the server refuses it. The rows
// then go through Connection::query with the values bound, as Update sends them.
QVariant storedValue(Connection& connection, const ColumnInfo& column, const QVariant& value);

}  // namespace ado
