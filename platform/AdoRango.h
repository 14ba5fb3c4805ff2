#pragma once
// The values a whole-number column takes, for messages that name its range.

#include <QtGlobal>
#include <optional>
#include <utility>

namespace ado {

class Field;

// The smallest and largest value of the column's whole-number type (SQL Server's ranges);
// nullopt for a column of any other type.
std::optional<std::pair<qint64, qint64>> rangoEntero(const Field& campo);

}  // namespace ado
