#pragma once
// A fresh database for one test of the fixed-asset register, with the shared
// database object on it, a scripted operator, the program's end recorded instead of
// run, today's date fixed and the shared records as the program starts them. The
// test plays the journal-entry program: records in, load, drive, records out.

#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <vector>

#include <sqlite3.h>

#include "../../foundation/BaseContable.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "FinPrograma.h"
#include "fixed_assets/FrmMA_BienesUso.h"
#include "KXStuffContable.h"
#include "OperadorGuionado.h"
#include "fixed_assets/RegistrosBienDeUso.h"
#include "Reloj.h"

namespace kx::test {

// The window with its private members and procedures in reach of the host's tests.
// Field rules are played by the test: every field passes unless it is told to fail.
class VentanaBienes : public FrmMA_BienesUso {
  public:
    using FrmMA_BienesUso::AsignarDatosBien;
    using FrmMA_BienesUso::Configura_Modo;
    using FrmMA_BienesUso::Consulta_Campo;
    using FrmMA_BienesUso::EsAlta;
    using FrmMA_BienesUso::EsBaja;
    using FrmMA_BienesUso::EsModificacion;
    using FrmMA_BienesUso::HayDatos;
    using FrmMA_BienesUso::HayError;
    using FrmMA_BienesUso::Habilita_SegunDebeHaber;
    using FrmMA_BienesUso::Muestra_DatosBien;
    using FrmMA_BienesUso::Valida_Campos;
    using FrmMA_BienesUso::ValidandoTodo;
    using FrmMA_BienesUso::Actualizar_Datos;
    using FrmMA_BienesUso::PermiteCalcularDep;
    using FrmMA_BienesUso::SinPlanilla;

    // DataField of the field that fails; every call is recorded (array, index, ValidandoTodo).
    QString fallaEn;
    struct Llamada {
        QString arreglo;
        int index;
        bool validandoTodo;
    };
    std::vector<Llamada> validados;
    // The window's own field rules instead of the test's.
    bool reglas = false;

  protected:
    void Campo_Valida(QLineEdit* Campo, int Index) override {
        validados.push_back({Campo->property("ArrayName").toString(), Index, ValidandoTodo});
        if (reglas) return FrmMA_BienesUso::Campo_Valida(Campo, Index);
        HayError = !fallaEn.isEmpty() &&
                   kx::DataField(Campo).compare(fallaEn, Qt::CaseInsensitive) == 0;
    }
};

// A widget's own flags, whatever its frame's.
inline bool propioHabilitado(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
inline bool propioVisible(const QWidget* w) { return !w->isHidden(); }

class BaseBienes : public BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        reiniciaModulo();
        KXStuffContable::gNombreEjecutable = QStringLiteral("bienes-de-uso");
        cierraGDB();
        DB_Dll& db = gDB();
        db.gCnn().Open(textoConexion(rutaBase));
        db.gOpenFlag = true;
        db.gEsAdmin = true;
        // The demo brings its own year, fiscal years, accounts and assets.
        if (!conDemo()) datosPropios();
        gBienDeUso = TipoBienDeUso{};
        gMotivoBaja.clear();
        gNovedadBienDeUso = TipoNovedadBienDeUso{};
        gBienDeUsoCargado = false;
        gBienDeUsoMov = TipoBienDeUsoMov{};
        kx::reloj::fijaHoy(QDate(2026, 3, 10));
        finAnterior_ = kx::instalaFinPrograma([this](int codigo) { fines.push_back(codigo); });
    }

    void TearDown() override {
        kx::instalaFinPrograma(std::move(finAnterior_));
        kx::reloj::fijaHoy(QDate());
        cierraGDB();
        reiniciaModulo();
        BaseDePrueba::TearDown();
    }

    void datosPropios() {
        ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026')");
        ejecuta(
            "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta], CERRADO) VALUES "
            "(2025, '2025-01-01', '2025-12-31', 1), (2026, '2026-01-01', '2026-12-31', 0)");
        ejecuta(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, BIENES, CODIGO_DEPREC_EJERCICIO, "
            "CODIGO_DEPREC_ACUMULADA) VALUES "
            "('12010101001', 'RODADOS', 1, '52030101001', '12020101001'), "
            "('12010201001', 'MUEBLES', 1, '52030101002', '12020101002'), "
            "('52030101001', 'AMORTIZACION RODADOS', 0, NULL, NULL), "
            "('12020101001', 'AMORT. ACUM. RODADOS', 0, NULL, NULL)");
        ejecuta(
            "INSERT INTO MA_BIENES (CODIGO, CUENTA_CONTABLE, DESCRIPCION, FECHA_COMPRA, PERIODO, "
            "FECHA_BAJA) VALUES (1, '12010101001', 'PICK-UP', '2025-03-15', 2025, NULL), "
            "(2, '12010101001', 'FURGON', '2024-05-02', 2024, '2025-10-01')");
    }

    // A window loaded in journal-entry mode for the account, side and loaded flag given.
    std::unique_ptr<VentanaBienes> desdeAsientos(const QString& cuenta, const QString& lado,
                                                 bool cargado = false) {
        gBienDeUso.CUENTA_CONTABLE = cuenta;
        gBienDeUsoMov.DebeHaber = lado;
        gBienDeUsoCargado = cargado;
        auto v = std::make_unique<VentanaBienes>();
        v->pDesdeAsientos = true;
        v->Form_Load();
        return v;
    }

    std::unique_ptr<VentanaBienes> cargaInicial() {
        auto v = std::make_unique<VentanaBienes>();
        v->Form_Load();
        return v;
    }

    // Another user's write, on a raw connection of their own to the same file.
    void escribeOtro(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(rutaBase.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    OperadorDePrueba op;
    std::vector<int> fines;  // the program's end, each time it was asked for

  private:
    kx::FinDelPrograma finAnterior_;
};

}  // namespace kx::test
