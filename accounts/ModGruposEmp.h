#pragma once
// Replication of one master record, changed in the central database, to every
// connected point-of-sale database and to the company-group database, and the key
// columns of the replicated tables.

#include <QString>
#include <QStringList>
#include <array>

class DB_Dll;
namespace ado {
class Recordset;
}

namespace ModGruposEmp {

// ---- key columns

// Key column names in key order; the names a table's rule does not set are empty.
using Claves = std::array<QString, 8>;
// The keys of `Tabla` ("@ADMIN_" marks, in any letter case, are ignored). Cannot fail.
Claves ClavesTabla(const QString& Tabla);
// The same into the caller's eight texts, each of them overwritten.
void ClavesTabla(const QString& Tabla, QString& Clave1, QString& Clave2, QString& Clave3,
                 QString& Clave4, QString& Clave5, QString& Clave6, QString& Clave7,
                 QString& Clave8);

// ---- replication

// Repeats the master row of `Tabla` found by the key values (SQL literals of the
// table's first six key columns, quoted by the caller; empty ones are left out) and
// `Filtro` in every connected point of sale and, when the table is listed for it,
// in the group database. Operacion 1 or 2 inserts or updates, 3 deletes, any other
// writes nothing. Failures are reported per destination; nothing is undone. A destination
// another program holds locked is offered Reintentar, which writes it (and every one after
// it) as the master's row then stands, deleting it where the master no longer holds it. A call
// with neither key values nor filter writes nothing and is reported. A call made
// while a run is under way (from an event let through by it) runs right after it.
void ReplicaRegistro(const QString& Tabla, long Operacion, const QString& Valor1,
                     const QString& Valor2 = {}, const QString& Valor3 = {},
                     const QString& Valor4 = {}, const QString& Valor5 = {},
                     const QString& Valor6 = {}, const QString& Filtro = {},
                     const QString& NoUsado1 = {}, bool NoUsado2 = false);
// True while a replication runs: callers that change master rows wait for its end.
bool ReplicacionEnCurso();
// The points of sale (their descriptions, in code order) that the last run left out
// because they are marked not connected, and that would have received the table.
QStringList PuntosDeVentaOmitidos();
// The end notice of the last run: every destination that did not receive the row, with
// why (marked not connected, not reachable, in use by another program, a field of theirs
// that cannot take the master's value, a refused statement or a failed step, the run
// ended); empty when every one did. A destination is named by its point of sale's name
// or as "la base de datos del grupo".
QString AvisoDeDestinosSinDatos();

// Whether `Tabla` is replicated to the group database.
bool TablaEnGrupo(const QString& Tabla);

// The table's columns in the database of `BaseDatos`, comma-separated in the
// database's order, without the four excluded names (letter case ignored), each in
// brackets with `ConCorchetes`. `Tipos` receives their ADO type numbers likewise.
QString VerificaCampos(const QString& Tabla, DB_Dll& BaseDatos, const QString& Excluir1,
                       const QString& Excluir2, const QString& Excluir3,
                       const QString& Excluir4, bool ConCorchetes, QString& Tipos);

// Opens DBDestino() on a server and database, the database name being the login
// user and password. An empty server with a database name is a SQLite file (a
// relative name lies beside the master database); both empty take the group's.
// A statement waits a few seconds at most for a destination that another program
// holds locked. Errors reach the caller.
void ConectaDestino(const QString& Servidor, const QString& Base);

// The destination connection, created on first use; it stays open after a run.
DB_Dll& DBDestino();
// The connected points of sale of the last run.
ado::Recordset& rsPuntosVenta();

namespace detail {
// Test hook: every statement text the last replication built, in order (the queries
// before the secured-name rewriting). The program itself never reads it.
QStringList sentenciasDeLaCorrida();
}  // namespace detail

}  // namespace ModGruposEmp
