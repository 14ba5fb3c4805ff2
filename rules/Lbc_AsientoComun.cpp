// Opening modes and small checks the entry rules share.

#include "Ado.h"
#include "DB_Dll.h"
#include "Lbc_AsientoInterno.h"

namespace kx::reglas {

// Opens on the shared connection from gDB() with a dynamic cursor and optimistic locking, the mode
// most of the rules' queries use, including those that only read.
void abreEditable(QString& sentencia, ado::Recordset& rs) {
    DB_Dll& db = gDB();
    db.AbrirRecordset(sentencia, rs, &db.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1,
                      true);
}

// A null conexion falls back to the shared connection, so a caller inside a writer's transaction
// reads on that transaction's own connection instead.
void abreLectura(QString& sentencia, ado::Recordset& rs, ado::Connection* conexion) {
    DB_Dll& db = gDB();
    db.AbrirRecordset(sentencia, rs, conexion ? conexion : &db.gCnn(), ado::adOpenForwardOnly,
                      ado::adLockReadOnly, -1, true);
}

// Both an invalid QVariant and a null one count as Null.
bool esNulo(const QVariant& valor) { return !valor.isValid() || valor.isNull(); }

bool esVerdadero(const QVariant& valor) { return !esNulo(valor) && valor.toBool(); }

// Checked before a next number is drawn, so an illegal-operation error comes before any query
// runs.
void exigeTransaccion(const ado::Connection& conexion) {
    if (!conexion.inTransaction())
        throw kx::ErrorVB(ado::adErrIllegalOperation,
                          QStringLiteral("Operation is not allowed in this context."),
                          QStringLiteral("Lbc_Asiento"));
}

// Only a SQL Server connection gets the lock hints, so "MA_BIENES" becomes "MA_BIENES WITH
// (UPDLOCK, HOLDLOCK)"; a null connection or any other kind gets the name unchanged.
QString tablaParaSorteo(const QString& tabla, const ado::Connection* conexion) {
    if (conexion && conexion->kind() == ado::Connection::Kind::SqlServer)
        return tabla + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)");
    return tabla;
}

}  // namespace kx::reglas
