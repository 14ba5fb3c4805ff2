/*
 * BaseContable gives each test a clean start. cierraGDB closes gDB's connection and blanks its
 * identity fields, and reiniciaModulo resets the KXStuffContable globals to fixed values.
 * BaseContable runs both before opening gDB as user "demo" with administrator rights on rutaBase,
 * and again in TearDown before the base fixture. Because of this, globals changed by one test
 * never reach the next.
 */
#pragma once
// A fresh database for one test with the program's shared database object
// connected to it and the start-up module's values back at their defaults.

#include <QFile>
#include <QTextStream>

#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "OperadorGuionado.h"
#include "SistemaKor.h"

namespace kx::test {

inline void cierraGDB() {
    DB_Dll& db = gDB();
    // Only an open connection is closed, and its error list is cleared either way, so errors from
    // a previous test do not show up in this one.
    if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
    db.gCnn().errors().Clear();
    db.gOpenFlag = false;
    db.gEsAdmin = false;
    db.gServidor.clear();
    db.gDBName.clear();
    db.gUsuario.clear();
    db.gUserPassWord.clear();
    db.gConnString.clear();
}

inline void reiniciaModulo() {
    using namespace KXStuffContable;
    gSeccionIni.clear();
    gBarrasPlanas = false;
    gParametroAdicional.clear();
    gMenu.clear();
    gUsuarioLogeado.clear();
    gCaja.clear();
    gCadenaDSN.clear();
    // The executable name is set to a fixed name rather than cleared; the remote-connection tests
    // expect this name to raise no pending flags.
    gNombreEjecutable = QStringLiteral("asiento-resumen");
    gTablaConfiguracion.clear();
    gSoloMayusculas = false;
    gBloqueoActivo = false;
    gPeriodoActual.clear();
    gUNegocio.clear();
    gConfidencialidad = false;
    gIdControlAcceso.clear();
    gCamposSentencia.clear();
    gDecimalesMoneda.clear();
}

class BaseContable : public BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        reiniciaModulo();
        // The globals are reset and gDB closed before the new connection string is built, so
        // nothing from a previous test's opening is reused.
        cierraGDB();
        DB_Dll& db = gDB();
        db.gDBName = rutaBase;
        db.gUsuario = QStringLiteral("demo");
        db.gConnString = textoConexion(rutaBase);
        // gOpenFlag and gEsAdmin are set by hand after Open, so no administrator check against
        // TA_USUARIOS runs here.
        db.gCnn().Open(db.gConnString);
        db.gOpenFlag = true;
        db.gEsAdmin = true;
    }
    void TearDown() override {
        cierraGDB();
        reiniciaModulo();
        BaseDePrueba::TearDown();
    }
    bool conDemo() const override { return true; }

    // Writes "KX000p.INI" in the program folder.
    void escribeIni(const QString& contenido) {
        QFile f(carpeta.filePath(QStringLiteral("KX000p.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido.toLatin1());
    }

    // The settings section of this machine and user.
    static QString seccion() {
        return sistemaKor().NombreMaquina().toUpper() + u'|' +
               sistemaKor().UsuarioSistema().toUpper();
    }

    // Builds "SELECT COUNT(*) FROM t" and adds " WHERE cond" only when a condition is given; the
    // condition is pasted in unquoted.
    long cuenta(const QString& tabla, const QString& condicion = {}) {
        return escalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabla +
                       (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion))
            .toLongLong();
    }

    OperadorDePrueba op;
};

}  // namespace kx::test
