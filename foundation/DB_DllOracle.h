#pragma once
// SQL Server text for an Oracle connection: the dialect rewriting of one statement and
// the script runner that cuts a batch into the single statements Oracle accepts. Both
// work on the text outside quoted literals and on whole words only, so a stored value
// never changes what a statement does.

#include <QString>
#include <functional>
#include <vector>

#include "Ado.h"

namespace kx::oracle {

// The provider named in a connection text is an Oracle one; a path, server or user
// that merely holds the word is not.
bool proveedorOracle(const QString& textoConexion);

// The statement in Oracle's dialect (no gate: the caller decides that the connection
// is an Oracle one). Raises ErrorVB(5) for a literal that is never closed and for a
// "TOP n" with nothing after it.
QString reescribe(const QString& valor);

// A date literal's content that the rewriting turns into TO_DATE: d/m/yy[yy] with "/"
// or yyyy-mm-dd, either with an optional time. Empty when it is no such date; the
// date as dd/mm/yyyy otherwise, followed by " hh:mm:ss" when the literal has a time.
QString fechaDeLiteral(const QString& contenido);

// ---- script runner

enum class TipoPaso {
    Comienza,       // "SET TRANSACTION": BeginTrans
    Confirma,       // "COMMIT": CommitTrans
    Deshace,        // "ROLLBACK": RollbackTrans
    Sentencia,      // executed after rewriting
    SiExiste,       // the next step runs when the query has a row
    SiNoExiste,     // the next step runs when the query has none
    GuardaIlegible  // an existence test whose query cannot be read: raises when reached
};

struct Paso {
    TipoPaso tipo;
    QString texto;    // the statement, or the guard's query
    qsizetype desde;  // where the step starts in the normalised script
};

struct Corte {
    QString normalizado;
    std::vector<Paso> pasos;
};

// The script with its "SET NOCOUNT", "GO" lines, carriage returns and transaction words
// normalised.
QString normalizaScript(const QString& script);
// The normalised script cut into steps at the statement keywords; the text before the
// first keyword is no step.
Corte cortaScript(const QString& script);
// Empty for a statement Oracle cannot take ("SET NOCOUNT", "IF NOT EXIST").
QString filtraSentencia(const QString& sentencia);

struct Reescrituras {
    std::function<QString(const QString&)> sentencia;  // a statement, before it runs
    std::function<QString(const QString&)> consulta;   // a guard's query, before it is read
};

// Runs the script's steps on `cnn` one by one and adds the rows each statement affected
// to `total`. Traps nothing: the first failure ends the script, and a transaction begun
// stays open for the caller. `script` is consumed: empty once every step ran, the
// normalised script when it held none, the text from the failing step on otherwise
// (all of it when the first step fails).
// At the end a lone notice 265929 in the error list is cleared.
void ejecutaScript(ado::Connection& cnn, QString& script, long& total,
                   const Reescrituras& reescrituras);

}  // namespace kx::oracle
