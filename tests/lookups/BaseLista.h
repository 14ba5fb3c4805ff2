#pragma once
// A fresh database with a small chart of accounts, the shared database object open on
// it as an administrator, the "C" locale (a point as decimal separator) and a scripted
// operator.

#include <QLocale>

#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "OperadorGuionado.h"

namespace kx::test {

class BaseLista : public BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        localeAnterior_ = QLocale();
        QLocale::setDefault(QLocale::c());
        DB_Dll& db = gDB();
        if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
        db.gCnn().Open(textoConexion(rutaBase));
        db.gCnn().errors().Clear();
        db.gEsAdmin = true;
        db.gUsuario = QStringLiteral("operador");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('1', 'ACTIVO', 1)");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('11', 'CAJA', 0)");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('12', 'BANCOS', 0)");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('2', 'PASIVO', 1)");
        ejecuta(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('3', 'D''Angelo', 0)");
        ejecuta(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('4', 'Caja chica', 0)");
    }

    void TearDown() override {
        DB_Dll& db = gDB();
        if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
        db.gEsAdmin = false;
        db.gUsuario.clear();
        QLocale::setDefault(localeAnterior_);
        BaseDePrueba::TearDown();
    }

    OperadorDePrueba op;

  private:
    QLocale localeAnterior_;
};

}  // namespace kx::test
