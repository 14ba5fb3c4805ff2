#pragma once
// Lookup of a code table knowing only its name: a fixed table of rules picks the
// column that describes a row, the key column whose value comes back and a third
// column, and the lookup service shows the rows.

#include <QString>

namespace Def_QConsulta {

// Shows the lookup of `Tabla` and leaves the chosen key in `CampoCodigo` (the empty
// text when the user cancelled or the lookup ended without a choice).
//  - Tabla: the table or view; TA_COMPROBANTES and V_TA_Cpte become VT_TA_Cpte.
//  - CampoDescripcion, CampoExtra: set from the rules (kept when no rule applies).
//  - CampoCodigo: in, the key column when no rule applies; out, the chosen key.
//  - MostrarSiempre: look up with a plain two-column query when the lookup-definition
//    file cannot be used. Without it and without the file nothing is shown and the
//    three column variables keep what the rules left.
//  - Filtro: SQL written by the program (with its own WHERE), put after the table name.
// Errors of its own steps go to the caller.
void ConsultaTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoCodigo,
                   QString& CampoExtra, bool MostrarSiempre, const QString& Filtro);

}  // namespace Def_QConsulta
