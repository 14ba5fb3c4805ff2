#pragma once
// A fresh database for one test of the entry rules, with the program's shared
// database object connected to it and a scripted operator. The empty schema gets
// the configuration and fiscal years the rules read; conDemo() gives the demo.

#include <QChar>
#include <QString>
#include <memory>

#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "OperadorGuionado.h"

namespace kx::test {

// The summary marker of TIPO_REG and TC as an SQL literal.
inline QString marcaResumen() { return QStringLiteral("'") + QChar(0xFF) + QStringLiteral("RS'"); }

class BaseReglas : public BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        KXStuffContable::gTablaConfiguracion.clear();
        KXStuffContable::gConfidencialidad = false;
        cierraCompartida();
        DB_Dll& db = gDB();
        db.gCnn().Open(textoConexion(rutaBase));
        db.gOpenFlag = true;
        db.gEsAdmin = true;
        if (!conDemo()) {
            ejecuta(
                "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026'),"
                " ('FECHAOPERDESDE', '01/01/2025'), ('FECHAOPERHASTA', '31/12/2026')");
            ejecuta(
                "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta]) VALUES "
                "(2025, '2025-01-01', '2025-12-31'), (2026, '2026-01-01', '2026-12-31')");
        }
    }

    void TearDown() override {
        cierraCompartida();
        KXStuffContable::gConfidencialidad = false;
        BaseDePrueba::TearDown();
    }

    static void cierraCompartida() {
        DB_Dll& db = gDB();
        if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
        db.gCnn().errors().Clear();
        db.gOpenFlag = false;
        db.gEsAdmin = false;
    }

    // One journal line of an entry; `tipo` is an SQL literal (marcaResumen(), 'VTAS', NULL).
    void linea(const QString& periodo, int mes, int numero, const QString& tipo,
               int secuencia = 1) {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], "
                               "TIPO_REG, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA) VALUES "
                               "('%1', %2, %3, %4, %4, '0001', '%5', 'R', %6)")
                    .arg(periodo)
                    .arg(mes)
                    .arg(numero)
                    .arg(tipo)
                    .arg(numero, 8, 10, QChar(u'0'))
                    .arg(secuencia));
    }

    // The rules as a caller creates them, on first use.
    Lbc_Asiento& reglas() {
        if (!reglas_) reglas_ = std::make_unique<Lbc_Asiento>();
        return *reglas_;
    }

    OperadorDePrueba op;

  private:
    std::unique_ptr<Lbc_Asiento> reglas_;
};

}  // namespace kx::test
