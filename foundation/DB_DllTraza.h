#pragma once
// Test hook: the statement text that the last single-row lookup, extreme or column
// addition built, before the secured-name and Oracle rewritings. These texts are
// part of the object's interface (callers append conditions to them), so tests read
// them back exactly; the program itself never reads them.

#include <QString>

namespace kx::detail {

QString ultimaSentenciaConsulta();
void anotaSentenciaConsulta(const QString& sentencia);

}  // namespace kx::detail
