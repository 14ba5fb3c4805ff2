#pragma once
// A fresh database from db/ with the program's shared database object connected to it,
// as every benchmark starts.

#include <QString>

#include "BaseDePrueba.h"
#include "DB_Dll.h"

namespace kx::bench {

inline void abreBase(const QString& ruta) {
    kx::test::creaBase(ruta);
    DB_Dll& db = gDB();
    db.gConnString = kx::test::textoConexion(ruta);
    db.gCnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

}  // namespace kx::bench
