// Initial load: the save of an asset, an improvement or a disposal with its
// calculation rows, all or nothing; the window prepared for the next asset; the
// depreciation check against the last closed fiscal year; and the whole register
// typed from end to end.

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <map>
#include <optional>
#include <random>
#include <utility>

#include <sqlite3.h>

#include "BaseBienes.h"
#include "DiscoConFallas.h"
#include "LocaleDePrueba.h"
#include "Lib_FrmCons3.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "VistaLista.h"

namespace kx::test {
namespace {

using Campos = std::map<QString, QString>;

class GrabaBienes : public BaseBienes {
  protected:
    static void pon(VentanaBienes& v, const Campos& campos, bool calculo = false) {
        for (const auto& [f, t] : campos) (calculo ? v.campoCalculo(f) : v.campo(f))->setText(t);
    }

    // A new asset typed in full, as validation lets it through, bought in `periodo`.
    std::unique_ptr<VentanaBienes> nuevo(const QString& periodo, const QString& vida = "5") {
        auto v = cargaInicial();
        KXStuffContable::gPeriodoActual = QStringLiteral("2005");
        pon(*v, {{"CODIGO", escalar("SELECT MAX(CODIGO) + 1 FROM MA_BIENES").toString()},
                 {"Cuenta_Contable", "12010101001"},
                 {"Cuenta_Ejercicio", "52030101001"},
                 {"Cuenta_Acumulada", "12020101001"},
                 {"serie", "  AB-1  "},
                 {"UNEGOCIO", "1"},
                 {"Fecha_Compra", "15/03/" + periodo},
                 {"Costo", "1200.00"},
                 {"vida_util", vida},
                 {"porcentaje", "20.00"},
                 {"ubicacion", "DEPOSITO"},
                 {"afecta", "REPARTO"},
                 {"descripcion", "TORNO"},
                 {"Periodo", periodo},
                 {"Valor_Recupero", "200.00"}});
        planilla(*v);
        v->EsAlta = true;
        v->SinPlanilla = vida.toDouble() == 0;
        return v;
    }

    static void planilla(VentanaBienes& v) {
        pon(v,
            {{"PERIODO_CALCULO", "6"},
             {"COEFICIENTE", "1.5"},
             {"COSTO_INICIO", "1000.00"},
             {"FECHA_CIERRE", "31/12/2004"},
             {"DEP_EJERCICIO", "100.00"},
             {"dep_acumulada", "300.00"}},
            true);
    }

    // (Periodo, PERIODO_DE_CALCULO) of the calculation rows of an asset or improvement.
    std::vector<std::pair<int, int>> filas(int codigo, int id = 0) {
        std::vector<std::pair<int, int>> r;
        auto rs = cnn.Execute(QStringLiteral("SELECT PERIODO, PERIODO_DE_CALCULO FROM "
                                             "MV_CALCULO_BIENES WHERE CODIGO = %1 AND ID = %2 "
                                             "ORDER BY PERIODO")
                                  .arg(codigo)
                                  .arg(id));
        for (; !rs->Eof(); rs->MoveNext())
            r.emplace_back(rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toInt());
        return r;
    }

    int cuenta(const QString& sql) { return escalar(sql).toInt(); }
};

using P = std::vector<std::pair<int, int>>;

// Active year 2005: the rows each purchase year gets; the sheet row (6 months) is
// always for 2004. The window's rules refuse a purchase year after the active one.
struct CasoAnio {
    const char* periodo;
    const char* vida;
    P esperadas;
    bool reglasLoDejan;
};
const CasoAnio kCasosAnio[] = {
    {"2002", "5", {{2002, 0}, {2003, 0}, {2004, 6}}, true},
    {"2004", "5", {{2004, 6}}, true},
    {"2005", "5", {}, true},
    {"2006", "5", {{2004, 6}}, false},
    {"2002", "0", {}, true},
};

TEST_F(GrabaBienes, YearRuleWritesTheZeroRowsAndTheSheetRow) {
    for (const CasoAnio& c : kCasosAnio) {
        SCOPED_TRACE(std::string(c.periodo) + " life " + c.vida);
        auto v = nuevo(QString::fromLatin1(c.periodo), QString::fromLatin1(c.vida));
        ASSERT_TRUE(v->Actualizar_Datos())
            << (op->mensajes.empty() ? std::string() : op->mensajes[0].texto.toStdString());
        const int codigo = v->campo(QStringLiteral("CODIGO"))->text().toInt();
        EXPECT_EQ(
            cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = %1").arg(codigo)),
            1);
        EXPECT_EQ(filas(codigo), c.esperadas);
        EXPECT_FALSE(gDB().gCnn().inTransaction());
    }
    EXPECT_TRUE(op->mensajes.empty());
}

// The same years through the window's own rules: the saves they let through write
// exactly the rule's rows.
TEST_F(GrabaBienes, SavesTheRulesLetThroughWriteTheRuleRows) {
    ejecuta(
        "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta], CERRADO) VALUES "
        "(2002, '2002-01-01', '2002-12-31', 1), (2003, '2003-01-01', '2003-12-31', 1), "
        "(2004, '2004-01-01', '2004-12-31', 1), (2005, '2005-01-01', '2005-12-31', 0)");
    ejecuta("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   1', 'CENTRAL')");
    int serie = 0;
    for (const CasoAnio& c : kCasosAnio) {
        if (!c.reglasLoDejan) continue;
        SCOPED_TRACE(std::string(c.periodo) + " life " + c.vida);
        auto v = nuevo(QString::fromLatin1(c.periodo), QString::fromLatin1(c.vida));
        v->campo(QStringLiteral("serie"))->setText(QStringLiteral("S-%1").arg(++serie));
        v->campoCalculo(QStringLiteral("dep_acumulada"))->setText(QStringLiteral("300.00"));
        v->EsAlta = false;  // the rules decide the mode, from the code as the user enters it
        v->reglas = true;
        int enter = 13;
        v->txtbuso_KeyDown(0, enter, 0);  // a new asset: the purchase date is typed again
        v->campo(QStringLiteral("Fecha_Compra"))->setText(QStringLiteral("15/03/") + c.periodo);
        op->mensajes.clear();
        const bool grabado = v->Actualizar_Datos();
        for (const Mensaje& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
        ASSERT_TRUE(grabado);
        EXPECT_EQ(v->SinPlanilla, c.esperadas.empty());  // the sheet hidden
        EXPECT_EQ(filas(v->campo(QStringLiteral("CODIGO"))->text().toInt()), c.esperadas);
    }
}

TEST_F(GrabaBienes, NewAssetRowAndSheetValues) {
    std::optional<LocaleDePrueba> coma(localeArgentino());
    auto v = nuevo(QStringLiteral("2004"));
    v->campo(QStringLiteral("porcentaje"))->setText(QStringLiteral("5"));
    // As the field checks leave them on a machine with a decimal comma.
    v->campo(QStringLiteral("Valor_Recupero"))->setText(QStringLiteral("200,50"));
    v->campoCalculo(QStringLiteral("COEFICIENTE"))->setText(QStringLiteral("1,5"));
    const bool grabado = v->Actualizar_Datos();
    coma.reset();
    ASSERT_TRUE(grabado);
    auto rs = cnn.Execute(QStringLiteral("SELECT * FROM MA_BIENES WHERE CODIGO = 3"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("PORCENTAJE")).Value().toString(), QStringLiteral("05.00"));
    EXPECT_EQ(rs->Fields(QStringLiteral("SERIE")).Value().toString(), QStringLiteral("AB-1"));
    EXPECT_EQ(rs->Fields(QStringLiteral("UNEGOCIO")).Value().toString(), QStringLiteral("   1"));
    EXPECT_EQ(rs->Fields(QStringLiteral("FECHA_COMPRA")).Value().toDate(), QDate(2004, 3, 15));
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("COSTO")).Value().toDouble(), 1200);
    EXPECT_EQ(rs->Fields(QStringLiteral("PERIODO")).Value().toInt(), 2004);
    EXPECT_EQ(rs->Fields(QStringLiteral("PERIODO_TIEMPO")).Value().toInt(), 0);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("VALOR_RECUPERO")).Value().toDouble(), 200.5);
    EXPECT_TRUE(rs->Fields(QStringLiteral("FECHA_BAJA")).isNull());

    rs = cnn.Execute(QStringLiteral("SELECT * FROM MV_CALCULO_BIENES WHERE CODIGO = 3 AND ID = 0"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("CA_VC")).Value().toDouble(), 1500);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("COSTO")).Value().toDouble(), 1000);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("COEFICIENTE")).Value().toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("PORCENTAJE_DEP")).Value().toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("VALOR_RECUPERO")).Value().toDouble(), 200.5);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("DEP_EJERCICIO")).Value().toDouble(), 100);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("DEP_ACUMULADA")).Value().toDouble(), 300);
    EXPECT_EQ(rs->Fields(QStringLiteral("FECHA_CIERRE")).Value().toDate(), QDate(2004, 12, 31));
    EXPECT_EQ(rs->Fields(QStringLiteral("CUENTA")).Value().toString(),
              QStringLiteral("12010101001"));

    // Rate 20 over 6 months: the division by 12 before the multiplication.
    auto w = nuevo(QStringLiteral("2004"));
    ASSERT_TRUE(w->Actualizar_Datos());
    EXPECT_DOUBLE_EQ(
        escalar("SELECT PORCENTAJE_DEP FROM MV_CALCULO_BIENES WHERE CODIGO = 4").toDouble(), 10);
}

TEST_F(GrabaBienes, ImprovementUnderItsOwnIdWithItsOwnRate) {
    LocaleDePrueba coma(localeArgentino());
    auto v = cargaInicial();  // active year 2026; asset 1 has no improvement yet
    pon(*v, {{"CODIGO", "1"},
             {"Cuenta_Contable", "12010101001"},
             {"Periodo", "2024"},
             {"Valor_Recupero", "50.00"},
             {"porcentaje", "20.00"},
             {"Novedad_iD", "1"},
             {"Novedad_Fecha", "10/06/2024"},
             {"Novedad_Importe", "900,50"},
             {"Novedad_Detalle", "  MOTOR NUEVO "},
             {"Novedad_Vida_Util", "4"},
             {"Novedad_porcentaje", "5"}});
    planilla(*v);
    v->EsModificacion = true;
    ASSERT_TRUE(v->Actualizar_Datos());
    auto rs = cnn.Execute(QStringLiteral("SELECT * FROM MA_BIENES_NOVEDADES WHERE CODIGO = 1"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).Value().toInt(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("FECHA")).Value().toDate(), QDate(2024, 6, 10));
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("COSTO")).Value().toDouble(), 900.5);
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("PORCENTAJE")).Value().toDouble(), 5);
    EXPECT_EQ(rs->Fields(QStringLiteral("DESCRIPCION")).Value().toString(),
              QStringLiteral("MOTOR NUEVO"));
    EXPECT_EQ(rs->Fields(QStringLiteral("PERIODO")).Value().toInt(), 2024);
    EXPECT_EQ(rs->Fields(QStringLiteral("MES_OPERATIVO")).Value().toInt(), 0);
    EXPECT_EQ(rs->Fields(QStringLiteral("TIPO_REG")).Value().toString(), QString());

    EXPECT_EQ(filas(1, 1), (P{{2024, 0}, {2025, 6}}));
    EXPECT_EQ(filas(1, 0), P{});
    rs = cnn.Execute(QStringLiteral(
        "SELECT * FROM MV_CALCULO_BIENES WHERE CODIGO = 1 AND ID = 1 AND PERIODO = 2025"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(rs->Fields(QStringLiteral("VALOR_RECUPERO")).isNull());
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("PORCENTAJE_DEP")).Value().toDouble(), 2.5);
}

TEST_F(GrabaBienes, DisposalStoresItsDateAndTheReasonCleaned) {
    auto v = cargaInicial();
    pon(*v, {{"CODIGO", " 1 "},
             {"fecha_baja", "30/06/2026"},
             {"motivo", QStringLiteral("  VENDIDO") + QString(3, QChar(0)) + "  "}});
    v->EsBaja = true;
    ASSERT_TRUE(v->Actualizar_Datos());
    auto rs =
        cnn.Execute(QStringLiteral("SELECT FECHA_BAJA, MOTIVO FROM MA_BIENES WHERE CODIGO = 1"));
    EXPECT_EQ(rs->Fields(0).Value().toDate(), QDate(2026, 6, 30));
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("VENDIDO"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES"), 2);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MV_CALCULO_BIENES"), 0);
}

TEST_F(GrabaBienes, FailingWriteRollsTheWholeSaveBack) {
    // An orphan row takes the sheet row's key: the asset row and the zero rows are
    // written, then the sheet row fails.
    struct Caso {
        const char* nombre;
        std::vector<int> respuestas;
        size_t dialogos;
    };
    const Caso casos[] = {
        {"abort", {resp::Abort}, 1},
        {"ignore", {resp::Ignore}, 1},
        {"other answer", {resp::Cancel}, 1},
        {"retry, then abort", {resp::Retry, resp::Abort}, 2},
    };
    ejecuta("INSERT INTO MV_CALCULO_BIENES (CODIGO, ID, PERIODO) VALUES (3, 0, 2004)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto v = nuevo(QStringLiteral("2002"));
        op->mensajes.clear();
        op->respuestas.assign(c.respuestas.begin(), c.respuestas.end());
        v->CmdBusoAceptar_Click();
        ASSERT_EQ(op->mensajes.size(), c.dialogos);
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Error en Actualizar_Datos"));
        EXPECT_TRUE(
            op->mensajes[0].texto.contains(QStringLiteral("2627")) ||
            op->mensajes[0].texto.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive) ||
            op->mensajes[0].texto.contains(QStringLiteral("duplicate"), Qt::CaseInsensitive))
            << op->mensajes[0].texto.toStdString();
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = 3"), 0);
        EXPECT_EQ(filas(3), (P{{2004, 0}}));  // only the orphan
        // The window keeps what was typed.
        EXPECT_EQ(v->campo(QStringLiteral("descripcion"))->text(), QStringLiteral("TORNO"));
        EXPECT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("3"));
    }
}

TEST_F(GrabaBienes, CodeTakenMeanwhileGivesTheNextFreeOne) {
    auto v = nuevo(QStringLiteral("2004"));
    ASSERT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("3"));
    // Another user saves code 3 on a connection of their own.
    ejecuta("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION, PERIODO) VALUES (3, 'OTRO', 2004)");
    ASSERT_TRUE(v->Actualizar_Datos());
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_TRUE(op->mensajes[0].texto.endsWith(QStringLiteral("Nº Control Interno 4.")));
    EXPECT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("4"));
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES WHERE CODIGO = 4").toString(),
              QStringLiteral("TORNO"));
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES WHERE CODIGO = 3").toString(),
              QStringLiteral("OTRO"));
    EXPECT_EQ(filas(4), (P{{2004, 6}}));
    EXPECT_EQ(filas(3), P{});

    // The same for an improvement's number.
    auto m = cargaInicial();
    KXStuffContable::gPeriodoActual = QStringLiteral("2005");
    pon(*m, {{"CODIGO", "1"},
             {"Cuenta_Contable", "12010101001"},
             {"Periodo", "2004"},
             {"Novedad_iD", "1"},
             {"Novedad_Fecha", "10/06/2004"},
             {"Novedad_porcentaje", "10"}});
    planilla(*m);
    m->EsModificacion = true;
    ejecuta("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID, DESCRIPCION) VALUES (1, 1, 'OTRA')");
    op->mensajes.clear();
    ASSERT_TRUE(m->Actualizar_Datos());
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_TRUE(op->mensajes[0].texto.endsWith(QStringLiteral("Nº Id. Mejoras 2.")));
    EXPECT_EQ(m->campo(QStringLiteral("Novedad_iD"))->text(), QStringLiteral("2"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES WHERE CODIGO = 1"), 2);
    EXPECT_EQ(filas(1, 2), (P{{2004, 6}}));
}

TEST_F(GrabaBienes, SavesThatWouldWriteNothingAreRefused) {
    struct Caso {
        const char* nombre;
        bool alta, modificacion, baja;
        Campos campos;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"no mode", false, false, false, {{"CODIGO", "1"}}, "nada para grabar"},
        {"improvement without its number",
         false,
         true,
         false,
         {{"CODIGO", "1"}, {"Novedad_iD", ""}, {"Novedad_Fecha", "10/06/2024"}},
         "Nº Id. Mejoras"},
        {"disposal without its date", false, false, true, {{"CODIGO", "1"}}, "Fecha de Baja"},
        // What a new asset typed with a disposal date becomes.
        {"disposal of a code without a row",
         false,
         false,
         true,
         {{"CODIGO", "3"},
          {"descripcion", "TORNO"},
          {"fecha_baja", "30/06/2026"},
          {"motivo", "ROBO"}},
         "No existe un Bien de Uso con el código 3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto v = cargaInicial();
        pon(*v, c.campos);
        v->EsAlta = c.alta;
        v->EsModificacion = c.modificacion;
        v->EsBaja = c.baja;
        op->mensajes.clear();
        v->CmdBusoAceptar_Click();
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_TRUE(op->mensajes[0].texto.contains(QString::fromUtf8(c.mensaje)))
            << op->mensajes[0].texto.toStdString();
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        for (const auto& [f, t] : c.campos) EXPECT_EQ(v->campo(f)->text(), t) << f.toStdString();
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES"), 2);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES WHERE FECHA_BAJA IS NOT NULL"), 1);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES"), 0);
    }
}

TEST_F(GrabaBienes, CommittedSavePreparesTheNextAsset) {
    auto v = nuevo(QStringLiteral("2004"));
    v->CmdBusoAceptar_Click();
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = 3"), 1);
    EXPECT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("4"));
    EXPECT_EQ(v->campo(QStringLiteral("descripcion"))->text(), QString());
    EXPECT_FALSE(v->EsAlta);
    EXPECT_TRUE(propioVisible(v->FrmCalculo));
}

TEST_F(GrabaBienes, InitialLoadPreparation) {
    ejecuta("DELETE FROM MA_BIENES");
    auto v = cargaInicial();
    // The acceptance path: reset, then prepared for the next asset.
    v->Inicializa();
    v->Datos_CargaInicial();
    EXPECT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(v->campo(QStringLiteral("CODIGO"))->isReadOnly());
    const QStringList habilitados = {"CODIGO",         "Cuenta_Contable", "Fecha_Compra", "Costo",
                                     "vida_util",      "ubicacion",       "afecta",       "Periodo",
                                     "Valor_Recupero", "descripcion",     "fecha_baja",   "motivo"};
    for (int i : v->txtbuso.indices()) {
        QLineEdit* e = v->txtbuso[i];
        const QString f = kx::DataField(e);
        EXPECT_EQ(propioHabilitado(e), habilitados.contains(f)) << f.toStdString();
        if (f == "CODIGO") continue;
        // The amounts read zero, as when the window opened.
        const QString esperado =
            f == "Fecha_Compra"                                             ? QStringLiteral("10/03/2026")
            : f == "Valor_Recupero" || f == "Costo" || f == "importe" ? decimal("0.00")
                                                                            : QString();
        EXPECT_EQ(e->text(), esperado) << f.toStdString();
    }
    EXPECT_FALSE(propioVisible(v->campo(QStringLiteral("Valor_Residual"))));
    EXPECT_FALSE(propioVisible(v->LBLvALORrESIDUAL));
    EXPECT_TRUE(propioVisible(v->FrmCalculo));
    EXPECT_EQ(v->lblDescPeriodo->text(), QStringLiteral("..."));
    QLineEdit* coeficiente = v->campoCalculo(QStringLiteral("COEFICIENTE"));
    EXPECT_EQ(coeficiente->text(), QStringLiteral("1"));
    EXPECT_FALSE(propioHabilitado(coeficiente));
    EXPECT_FALSE(propioHabilitado(v->campoCalculo(QStringLiteral("DEP_EJERCICIO"))));
    EXPECT_TRUE(propioHabilitado(v->campoCalculo(QStringLiteral("dep_acumulada"))));

    // Outside initial-load mode the disposal fields stay disabled, the coefficient as it was.
    coeficiente->setEnabled(true);
    v->EsCargaInicial = false;
    v->Datos_CargaInicial();
    EXPECT_FALSE(propioHabilitado(v->campo(QStringLiteral("fecha_baja"))));
    EXPECT_FALSE(propioHabilitado(v->campo(QStringLiteral("motivo"))));
    EXPECT_TRUE(propioHabilitado(coeficiente));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(GrabaBienes, DepreciationCheckAgainstTheLastClosedYear) {
    auto v = cargaInicial();
    ejecuta("UPDATE MV_EJERCICIOS SET CERRADO = 0");
    ejecuta(
        "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta], CERRADO) VALUES "
        "(2004, '2004-01-01', '2004-12-31', 1), (2005, '2005-01-01', '2005-12-31', 1)");
    ejecuta("INSERT INTO MA_BIENES (CODIGO, PERIODO) VALUES (10, 2001)");
    auto permite = [&](qint32 vida, qint32 codigo) { return v->PermiteCalcularDep(vida, codigo); };
    EXPECT_FALSE(permite(2, 10));
    EXPECT_TRUE(permite(3, 10));
    // An asset not saved yet: the window's fiscal-year field.
    v->campo(QStringLiteral("Periodo"))->setText(QStringLiteral("2001"));
    EXPECT_FALSE(permite(2, 99));
    EXPECT_TRUE(permite(3, 99));
    EXPECT_TRUE(op->mensajes.empty());
    // An empty field is no year: the error dialog, and False when left.
    v->campo(QStringLiteral("Periodo"))->setText(QString());
    EXPECT_FALSE(permite(100, 99));
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Error en PermiteCalcularDep"));
    // Nothing closed: nothing limits the calculation, and nothing is shown.
    ejecuta("UPDATE MV_EJERCICIOS SET CERRADO = 0");
    op->mensajes.clear();
    EXPECT_TRUE(permite(0, 10));
    EXPECT_TRUE(op->mensajes.empty());
}

// The register as the bienes-de-uso program runs it, typed by a user from end to end.
class ExtremoBienes : public GrabaBienes {
  protected:
    void SetUp() override {
        GrabaBienes::SetUp();
        ejecuta(
            "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta], "
            "CERRADO) "
            "VALUES (2024, '2024-01-01', '2024-12-31', 1)");
        ejecuta(
            "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   "
            "1', 'CASA CENTRAL')");
    }

    // Typed over the field's text and Enter, as a user does (the field selects its
    // text as it takes the focus); the field must take the keys.
    static void teclea(QLineEdit* e, const QString& texto) {
        ASSERT_TRUE(e->isEnabled() && e->isVisible()) << kx::DataField(e).toStdString();
        e->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // F5 on the code field and the asset chosen in the list.
    void eligeBien(FrmMA_BienesUso& v, const QString& codigo) {
        op->modales.push_back([codigo](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
                if (w.ListView1->texto(i, 0).trimmed() == codigo) w.ListView1->setFilaActual(i);
            w.CmdAceptar_Click();
            return w.result();
        });
        QLineEdit* e = v.campo(QStringLiteral("CODIGO"));
        e->setFocus();
        QApplication::processEvents();
        QTest::keyClick(e, Qt::Key_F5);
    }

    void sinMensajes() {
        for (const Mensaje& m : op->mensajes)
            ADD_FAILURE() << m.titulo.toStdString() << ": " << m.texto.toStdString();
        op->mensajes.clear();
    }
};

TEST_F(ExtremoBienes, NewAssetWithItsSheetThenAnImprovementThenItsDisposal) {
    // The program's one instance, as the executable opens it; released at the
    // end.
    std::unique_ptr<FrmMA_BienesUso> ventana(&frmMA_BienesUso());
    FrmMA_BienesUso& v = *ventana;
    v.Form_Load();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.activateWindow();  // a display without a window manager activates nothing
                         // itself
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    auto c = [&v](const char* f) { return v.campo(QString::fromLatin1(f)); };
    auto k = [&v](const char* f) { return v.campoCalculo(QString::fromLatin1(f)); };

    // ---- a new asset bought in 2024, two fiscal years before the active 2026
    teclea(c("Cuenta_Contable"), "12010101001");
    EXPECT_EQ(c("CODIGO")->text(), QStringLiteral("3"));
    EXPECT_EQ(c("Cuenta_Ejercicio")->text(), QStringLiteral("52030101001"));
    teclea(c("CODIGO"), {});
    teclea(c("serie"), "TR-0042");
    teclea(c("Fecha_Compra"), "15/03/2024");
    teclea(c("Costo"), "1200");
    teclea(c("Periodo"), "2024");
    teclea(c("vida_util"), "5");
    EXPECT_EQ(c("porcentaje")->text(), decimal("20.00"));
    // Typed with a point: read as the amount it is under any locale.
    teclea(c("Valor_Recupero"), "200.50");
    EXPECT_EQ(c("Valor_Recupero")->text(), decimal("200.50"));
    teclea(c("ubicacion"), "TALLER");
    teclea(c("afecta"), "PRODUCCION");
    teclea(c("descripcion"), "TORNO PARALELO");
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    teclea(k("PERIODO_CALCULO"), "12");
    teclea(k("COSTO_INICIO"), "1200");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    EXPECT_EQ(k("DEP_EJERCICIO")->text(), decimal("199.90"));  // (1200 - 200.50) / 5
    teclea(k("dep_acumulada"), "400");
    sinMensajes();
    if (const QByteArray carpeta = qgetenv("KX_CAPTURAS"); !carpeta.isEmpty())
        v.grab().save(
            QDir(QString::fromLocal8Bit(carpeta)).filePath(QStringLiteral("bienes-planilla.png")));
    QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton);
    sinMensajes();
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES WHERE CODIGO = 3").toString(),
              QStringLiteral("TORNO PARALELO"));
    EXPECT_EQ(escalar("SELECT PORCENTAJE FROM MA_BIENES WHERE CODIGO = 3").toString(),
              QStringLiteral("20.00"));
    EXPECT_DOUBLE_EQ(escalar("SELECT VALOR_RECUPERO FROM MA_BIENES WHERE CODIGO = 3").toDouble(),
                     200.5);
    EXPECT_EQ(filas(3, 0), (P{{2024, 0}, {2025, 12}}));
    EXPECT_DOUBLE_EQ(escalar("SELECT DEP_ACUMULADA FROM MV_CALCULO_BIENES WHERE "
                             "CODIGO = 3 AND PERIODO = 2025")
                         .toDouble(),
                     400);
    EXPECT_EQ(c("CODIGO")->text(),
              QStringLiteral("4"));  // ready for the next asset
    EXPECT_EQ(c("descripcion")->text(), QString());

    // ---- an improvement of it, bought in the previous fiscal year
    eligeBien(v, QStringLiteral("3"));
    sinMensajes();
    EXPECT_EQ(c("descripcion")->text(), QStringLiteral("TORNO PARALELO"));
    EXPECT_EQ(c("Novedad_iD")->text(), QStringLiteral("1"));
    teclea(c("UNEGOCIO"), "1");
    teclea(c("Novedad_Fecha"), "10/06/2025");
    teclea(c("Novedad_Importe"), "500,50");  // the decimal comma, read as such anywhere
    teclea(c("Novedad_Detalle"), "CABEZAL NUEVO");
    teclea(c("Novedad_Vida_Util"), "4");
    EXPECT_EQ(c("Novedad_porcentaje")->text(), decimal("25.00"));
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    teclea(k("PERIODO_CALCULO"), "6");
    teclea(k("COSTO_INICIO"), "500");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    EXPECT_EQ(k("DEP_EJERCICIO")->text(), decimal("62.56"));  // 500.50 / 4 over 6 months
    teclea(k("dep_acumulada"), decimal("62.56"));
    sinMensajes();
    QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton);
    sinMensajes();
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES_NOVEDADES WHERE CODIGO "
                      "= 3 AND ID = 1")
                  .toString(),
              QStringLiteral("CABEZAL NUEVO"));
    EXPECT_DOUBLE_EQ(
        escalar("SELECT COSTO FROM MA_BIENES_NOVEDADES WHERE CODIGO = 3 AND ID = 1").toDouble(),
        500.5);
    EXPECT_EQ(filas(3, 1), (P{{2024, 0}, {2025, 6}}));
    EXPECT_DOUBLE_EQ(escalar("SELECT PORCENTAJE_DEP FROM MV_CALCULO_BIENES WHERE "
                             "CODIGO = 3 AND ID = 1 AND PERIODO = 2025")
                         .toDouble(),
                     12.5);

    // ---- its disposal
    eligeBien(v, QStringLiteral("3"));
    teclea(c("fecha_baja"), "05/03/2026");
    teclea(c("motivo"), "VENDIDO");
    sinMensajes();
    QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton);
    sinMensajes();
    auto rs =
        cnn.Execute(QStringLiteral("SELECT FECHA_BAJA, MOTIVO FROM MA_BIENES WHERE CODIGO = 3"));
    EXPECT_EQ(rs->Fields(0).Value().toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("VENDIDO"));
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_CALCULO_BIENES").toInt(), 4);
    EXPECT_TRUE(fines.empty());
}

// Under the users' decimal comma an improvement's "1.500" is fifteen hundred: the field
// shows what was read after Enter, and that is the amount stored.
TEST_F(ExtremoBienes, AnImprovementAmountTypedInTheUsersConventionShowsAsReadAndIsStoredSo) {
    LocaleDePrueba coma(localeArgentino());
    ejecuta("UPDATE MA_BIENES SET CUENTA_EJERCICIO = '52030101001', "
            "CUENTA_ACUMULADA = '12020101001', SERIE = 'PU-1', COSTO = 9000, VIDA_UTIL = 5, "
            "PORCENTAJE = '20.00', UBICACION = 'DEPOSITO', AFECTA = 'REPARTO', "
            "VALOR_RECUPERO = 0, UNEGOCIO = '   1' WHERE CODIGO = 1");
    std::unique_ptr<FrmMA_BienesUso> ventana(&frmMA_BienesUso());
    FrmMA_BienesUso& v = *ventana;
    v.Form_Load();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    auto c = [&v](const char* f) { return v.campo(QString::fromLatin1(f)); };

    eligeBien(v, QStringLiteral("1"));
    sinMensajes();
    teclea(c("UNEGOCIO"), "1");
    teclea(c("Novedad_Fecha"), "10/02/2026");
    teclea(c("Novedad_Importe"), "1.500");
    EXPECT_EQ(c("Novedad_Importe")->text(), "1500,00");
    EXPECT_NE(QApplication::focusWidget(), c("Novedad_Importe"));
    teclea(c("Novedad_Detalle"), "CAJA NUEVA");
    teclea(c("Novedad_Vida_Util"), "4");
    sinMensajes();
    QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton);
    sinMensajes();
    EXPECT_DOUBLE_EQ(
        escalar("SELECT COSTO FROM MA_BIENES_NOVEDADES WHERE CODIGO = 1 AND ID = 1").toDouble(),
        1500);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// The register typed by a user across several assets in one run of the window, with a
// second live asset bought two fiscal years back.
class RecorridoBienes : public ExtremoBienes {
  protected:
    void SetUp() override {
        ExtremoBienes::SetUp();
        ejecuta(
            "INSERT INTO MA_BIENES (CODIGO, CUENTA_CONTABLE, CUENTA_EJERCICIO, "
            "CUENTA_ACUMULADA, SERIE, DESCRIPCION, FECHA_COMPRA, PERIODO, VIDA_UTIL, "
            "PORCENTAJE, COSTO, UBICACION, AFECTA, UNEGOCIO) VALUES (5, '12010101001', "
            "'52030101001', '12020101001', 'TR-5', 'TORNO', '2024-04-01', 2024, 5, '20.00', "
            "1000, 'TALLER', 'PRODUCCION', '   1')");
        ventana.reset(new VentanaBienes);
        ventana->reglas = true;
        ventana->Form_Load();
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        op->mensajes.clear();
    }
    void TearDown() override {
        ventana.reset();
        ExtremoBienes::TearDown();
    }

    QLineEdit* c(const char* f) { return ventana->campo(QString::fromLatin1(f)); }
    QLineEdit* k(const char* f) { return ventana->campoCalculo(QString::fromLatin1(f)); }
    void acepta() { QTest::mouseClick(ventana->CmdBusoAceptar, Qt::LeftButton); }

    // The one message shown since the last look, with the rule's title.
    void unMensaje(const char* texto) {
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(texto));
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Aviso al Operador..."));
        op->mensajes.clear();
    }

    // A new asset bought in 2025 typed in full but for its opening sheet.
    void nuevoDelAnioAnterior() {
        teclea(c("Cuenta_Contable"), "12010101001");
        teclea(c("CODIGO"), {});
        teclea(c("serie"), "TR-0077");
        teclea(c("Fecha_Compra"), "15/03/2025");
        teclea(c("Costo"), "1200");
        teclea(c("Periodo"), "2025");
        teclea(c("vida_util"), "5");
        teclea(c("Valor_Recupero"), "200");
        teclea(c("ubicacion"), "TALLER");
        teclea(c("afecta"), "PRODUCCION");
        teclea(c("descripcion"), "FRESADORA");
    }

    // Asset 5 opened through its lookup and an improvement typed with Enter.
    void mejoraDel5(const char* fecha, const char* importe, const char* detalle,
                    const char* vida) {
        eligeBien(*ventana, QStringLiteral("5"));
        teclea(c("Novedad_Fecha"), QString::fromLatin1(fecha));
        teclea(c("Novedad_Importe"), QString::fromLatin1(importe));
        teclea(c("Novedad_Detalle"), QString::fromLatin1(detalle));
        teclea(c("Novedad_Vida_Util"), QString::fromLatin1(vida));
    }

    std::unique_ptr<VentanaBienes> ventana;
};

TEST_F(RecorridoBienes, ADisposalLeavesTheNextImprovementAndSheetTypable) {
    VentanaBienes& v = *ventana;
    // ---- asset 1 disposed of
    eligeBien(v, QStringLiteral("1"));
    teclea(c("fecha_baja"), "05/03/2026");
    EXPECT_FALSE(v.frmBusoNovedades->isEnabled());
    EXPECT_FALSE(v.FrmCalculo->isEnabled());
    teclea(c("motivo"), "VENDIDO");
    sinMensajes();
    acepta();
    sinMensajes();
    EXPECT_EQ(escalar("SELECT MOTIVO FROM MA_BIENES WHERE CODIGO = 1").toString(),
              QStringLiteral("VENDIDO"));

    // ---- asset 5 improved in the previous fiscal year, with its sheet
    eligeBien(v, QStringLiteral("5"));
    sinMensajes();
    EXPECT_EQ(c("Novedad_iD")->text(), QStringLiteral("1"));
    teclea(c("UNEGOCIO"), "1");
    teclea(c("Novedad_Fecha"), "10/06/2025");
    teclea(c("Novedad_Importe"), "500");
    teclea(c("Novedad_Detalle"), "CABEZAL NUEVO");
    teclea(c("Novedad_Vida_Util"), "4");
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    teclea(k("PERIODO_CALCULO"), "6");
    teclea(k("COSTO_INICIO"), "500");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    teclea(k("dep_acumulada"), "100");
    sinMensajes();
    acepta();
    sinMensajes();
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES_NOVEDADES WHERE CODIGO = 5 AND ID = 1")
                  .toString(),
              QStringLiteral("CABEZAL NUEVO"));
    EXPECT_EQ(filas(5, 1), (P{{2024, 0}, {2025, 6}}));

    // ---- a new asset of an earlier year gets its sheet
    nuevoDelAnioAnterior();
    sinMensajes();
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    EXPECT_TRUE(v.FrmCalculo->isEnabled());
    teclea(k("PERIODO_CALCULO"), "12");
    EXPECT_EQ(k("PERIODO_CALCULO")->text(), QStringLiteral("12"));
    EXPECT_EQ(v.lblDescPeriodo->text(), QStringLiteral("Anual"));
    sinMensajes();
}

// An asset opened through its lookup shows the business unit it holds, as its code;
// its improvement then saves and leaves the unit as it was stored, padded, and the
// next, new asset takes the user's unit.
TEST_F(RecorridoBienes, AnAssetOpenedThroughItsLookupKeepsItsBusinessUnit) {
    VentanaBienes& v = *ventana;
    eligeBien(v, QStringLiteral("5"));
    sinMensajes();
    EXPECT_EQ(c("UNEGOCIO")->text(), QStringLiteral("1"));
    EXPECT_EQ(c("descripcion")->text(), QStringLiteral("TORNO"));
    teclea(c("Novedad_Fecha"), "10/03/2026");
    teclea(c("Novedad_Importe"), "60000");
    teclea(c("Novedad_Detalle"), "ESTANTE ADICIONAL");
    teclea(c("Novedad_Vida_Util"), "5");
    EXPECT_FALSE(v.FrmCalculo->isVisible());  // an improvement of the active year
    sinMensajes();
    acepta();
    sinMensajes();
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES_NOVEDADES WHERE CODIGO = 5 AND ID = 1")
                  .toString(),
              QStringLiteral("ESTANTE ADICIONAL"));
    EXPECT_EQ(escalar("SELECT UNEGOCIO FROM MA_BIENES WHERE CODIGO = 5").toString(),
              QStringLiteral("   1"));
    // Ready for the next asset, on its account.
    EXPECT_EQ(c("UNEGOCIO")->text(), QString());
    EXPECT_TRUE(c("Cuenta_Contable")->hasFocus());
    teclea(c("Cuenta_Contable"), "12010101001");
    teclea(c("CODIGO"), {});
    sinMensajes();
    EXPECT_TRUE(v.EsAlta);
    EXPECT_EQ(c("UNEGOCIO")->text(), kx::vb::Trim(KXStuffContable::gUNegocio));
}

// After a save the window waits for a new asset with its sheet shown; an asset opened
// through its lookup settles whether the sheet applies, and its improvement, typed with
// Tab between the fields, is validated at the acceptance from its own date: one of the
// active year saves without a sheet, one of the year before asks for its sheet.
TEST_F(RecorridoBienes, AnImprovementLeftWithTabAfterALoadedAssetIsValidatedFromItsDate) {
    VentanaBienes& v = *ventana;
    mejoraDel5("10/03/2026", "60000", "ESTANTE ADICIONAL", "5");
    acepta();
    sinMensajes();
    ASSERT_TRUE(v.FrmCalculo->isVisible());  // ready for the next asset

    auto conTab = [&](std::initializer_list<std::pair<const char*, const char*>> campos) {
        c("Novedad_Fecha")->setFocus();
        QApplication::processEvents();
        for (const auto& [campo, texto] : campos) {
            ASSERT_EQ(QApplication::focusWidget(), c(campo)) << campo;
            QTest::keyClicks(c(campo), QString::fromLatin1(texto));
            QTest::keyClick(c(campo), Qt::Key_Tab);
        }
    };
    const auto cuenta = [&](int id) {
        return escalar(QStringLiteral("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES WHERE CODIGO = 5 "
                                      "AND ID = %1").arg(id)).toInt();
    };

    eligeBien(v, QStringLiteral("5"));
    sinMensajes();
    EXPECT_FALSE(v.FrmCalculo->isVisible());
    ASSERT_EQ(c("Novedad_iD")->text(), QStringLiteral("2"));
    conTab({{"Novedad_Fecha", "06/03/2026"},
            {"Novedad_Importe", "60000"},
            {"Novedad_Detalle", "ESTANTE"},
            {"Novedad_Vida_Util", "5"}});
    acepta();
    sinMensajes();
    EXPECT_EQ(cuenta(2), 1);
    EXPECT_EQ(filas(5, 2), P{});

    eligeBien(v, QStringLiteral("5"));
    sinMensajes();
    ASSERT_EQ(c("Novedad_iD")->text(), QStringLiteral("3"));
    conTab({{"Novedad_Fecha", "10/06/2025"},
            {"Novedad_Importe", "500"},
            {"Novedad_Detalle", "CABEZAL"},
            {"Novedad_Vida_Util", "4"}});
    acepta();
    unMensaje("Debe informar la cantidad de meses");
    EXPECT_TRUE(v.FrmCalculo->isVisible());
    EXPECT_TRUE(k("PERIODO_CALCULO")->hasFocus());
    EXPECT_EQ(cuenta(3), 0);
}

// An improvement's rate of 100 / 3 shows two decimals; its row and the sheet's year
// depreciation keep the rate as computed.
TEST_F(RecorridoBienes, AnImprovementsRateShowsTwoDecimalsAndIsStoredAsComputed) {
    VentanaBienes& v = *ventana;
    mejoraDel5("10/06/2025", "600", "CABEZAL NUEVO", "3");
    EXPECT_EQ(c("Novedad_porcentaje")->text(), decimal("33.33"));
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    teclea(k("PERIODO_CALCULO"), "6");
    teclea(k("COSTO_INICIO"), "600");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    // 600 x 100 / 3 / 12 x 6 / 100; a rate of 33.33 would give 99.99.
    EXPECT_EQ(k("DEP_EJERCICIO")->text(), decimal("100.00"));
    teclea(k("dep_acumulada"), "100");
    sinMensajes();
    acepta();
    sinMensajes();
    EXPECT_NEAR(escalar("SELECT PORCENTAJE FROM MA_BIENES_NOVEDADES WHERE CODIGO = 5 AND ID = 1")
                    .toDouble(),
                100.0 / 3, 1e-12);
    EXPECT_NEAR(escalar("SELECT PORCENTAJE_DEP FROM MV_CALCULO_BIENES WHERE CODIGO = 5 AND ID = 1 "
                        "AND PERIODO = 2025")
                    .toDouble(),
                33.3333 / 12 * 6, 1e-9);
}

TEST_F(RecorridoBienes, AClearedDisposalDateGivesTheFramesBack) {
    VentanaBienes& v = *ventana;
    eligeBien(v, QStringLiteral("5"));
    teclea(c("fecha_baja"), "05/03/2026");
    EXPECT_TRUE(v.EsBaja);
    EXPECT_FALSE(v.frmBusoNovedades->isEnabled());
    // Typed away and Enter.
    c("fecha_baja")->setFocus();
    QApplication::processEvents();
    QTest::keyClick(c("fecha_baja"), Qt::Key_Backspace);
    QTest::keyClick(c("fecha_baja"), Qt::Key_Return);
    EXPECT_EQ(c("fecha_baja")->text(), QString());
    sinMensajes();
    EXPECT_FALSE(v.EsBaja);
    EXPECT_TRUE(v.EsModificacion);
    EXPECT_TRUE(v.frmBusoNovedades->isEnabled());
    EXPECT_TRUE(v.FrmCalculo->isEnabled());
    teclea(c("Novedad_Fecha"), "10/06/2025");
    EXPECT_EQ(c("Novedad_Fecha")->text(), QStringLiteral("10/06/2025"));
    sinMensajes();
}

TEST_F(RecorridoBienes, AnUntouchedSheetIsRefusedAtItsFirstField) {
    VentanaBienes& v = *ventana;
    nuevoDelAnioAnterior();
    sinMensajes();
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    acepta();
    unMensaje("Debe informar la cantidad de meses");
    EXPECT_TRUE(k("PERIODO_CALCULO")->hasFocus());
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = 6").toInt(), 0);
    // Months out of range, typed: refused with the rule's message, the focus kept.
    teclea(k("PERIODO_CALCULO"), "21");
    unMensaje("El campo debe ser mayor o igual a 1 y menor o igual a 12 en el campo : Cantidad de "
              "Meses");
    EXPECT_TRUE(k("PERIODO_CALCULO")->hasFocus());
    k("PERIODO_CALCULO")->selectAll();  // as the focus coming back from the box selects it
    // Filled in, the asset and its sheet are saved.
    teclea(k("PERIODO_CALCULO"), "12");
    teclea(k("COSTO_INICIO"), "1200");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    teclea(k("dep_acumulada"), "200");
    sinMensajes();
    acepta();
    sinMensajes();
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES WHERE CODIGO = 6").toString(),
              QStringLiteral("FRESADORA"));
    EXPECT_EQ(filas(6, 0), (P{{2025, 12}}));
}

TEST_F(RecorridoBienes, ADisposalWithoutItsReasonIsRefused) {
    eligeBien(*ventana, QStringLiteral("5"));
    teclea(c("fecha_baja"), "05/03/2026");
    sinMensajes();
    acepta();
    unMensaje("Debe informar un motivo!!!");
    EXPECT_TRUE(c("motivo")->hasFocus());
    EXPECT_TRUE(escalar("SELECT FECHA_BAJA FROM MA_BIENES WHERE CODIGO = 5").isNull());
    teclea(c("motivo"), "ROBADO");
    acepta();
    sinMensajes();
    EXPECT_EQ(escalar("SELECT MOTIVO FROM MA_BIENES WHERE CODIGO = 5").toString(),
              QStringLiteral("ROBADO"));
}

// ---------------------------------------------------------------- leaving with Tab

// The register typed with Tab alone, never Enter in a field.
class TabBienes : public RecorridoBienes {
  protected:
    // The focused field must be `e`: typed over, then left with Tab.
    void tipea(QLineEdit* e, const QString& texto) {
        ASSERT_EQ(QApplication::focusWidget(), e) << kx::DataField(e).toStdString();
        QApplication::processEvents();  // the text the field took the focus with is selected
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void tab(QLineEdit* e) { tipea(e, {}); }

    // `texto` typed over the field and left with Tab is refused with `mensaje`, the field
    // keeping the focus and what was typed; Aceptar refuses it the same.
    void refusaAlDejar(QLineEdit* e, const QString& texto, const QString& mensaje) {
        SCOPED_TRACE(kx::DataField(e).toStdString() + " " + texto.toStdString());
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        if (texto.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        tipea(e, texto);
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, mensaje);
        op->mensajes.clear();
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_EQ(e->text(), texto);
        acepta();
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, mensaje) << op->mensajes[0].texto.toStdString();
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Aviso al Operador..."));
        op->mensajes.clear();
        EXPECT_EQ(QApplication::focusWidget(), e);
    }
};

// A new asset of the year before: the account, the rate, the year's depreciation and
// the purchase year are filled as the fields are left, show before Aceptar, and are
// what is saved and what the records hold.
TEST_F(TabBienes, ANewAssetTypedWithTabShowsWhatItComputesAndSavesIt) {
    VentanaBienes& v = *ventana;
    tipea(c("Cuenta_Contable"), "12010101001");
    EXPECT_EQ(c("Cuenta_Ejercicio")->text(), QStringLiteral("52030101001"));
    EXPECT_EQ(c("Cuenta_Acumulada")->text(), QStringLiteral("12020101001"));
    EXPECT_EQ(c("CODIGO")->text(), QStringLiteral("6"));
    EXPECT_TRUE(v.EsAlta);
    EXPECT_FALSE(v.frmBusoNovedades->isVisible());  // a new asset has no improvement
    tab(c("CODIGO"));
    tipea(c("serie"), "SV-0002");
    tab(c("UNEGOCIO"));
    tipea(c("Fecha_Compra"), "15/06/2025");
    tipea(c("Costo"), "1.234.567,89");
    EXPECT_EQ(c("Costo")->text(), decimal("1234567.89"));
    tipea(c("Periodo"), "2025");
    tipea(c("vida_util"), "3");
    EXPECT_EQ(c("porcentaje")->text(), decimal("33.33"));
    EXPECT_TRUE(v.FrmCalculo->isVisible());
    tipea(c("Valor_Recupero"), "1500,5");
    EXPECT_EQ(c("Valor_Recupero")->text(), decimal("1500.50"));
    tipea(c("ubicacion"), "OFICINA");
    tipea(c("afecta"), "ADMINISTRACION");
    tipea(c("descripcion"), "SERVIDOR SECUNDARIO");
    tipea(k("PERIODO_CALCULO"), "12");
    EXPECT_EQ(v.lblDescPeriodo->text(), QStringLiteral("Anual"));
    tipea(k("COSTO_INICIO"), "1234567,89");
    tipea(k("FECHA_CIERRE"), "31/12/2025");
    // (1234567.89 - 1500.50) x 100 / 3 / 100
    EXPECT_EQ(k("DEP_EJERCICIO")->text(), decimal("411022.46"));
    tipea(k("dep_acumulada"), "411022,46");
    sinMensajes();
    ASSERT_EQ(QApplication::focusWidget(), v.CmdBusoAceptar);
    const QString tasa = c("porcentaje")->text();
    const QString periodo = c("Periodo")->text();
    EXPECT_EQ(periodo, QStringLiteral("2025"));
    QTest::keyClick(v.CmdBusoAceptar, Qt::Key_Return);
    sinMensajes();

    auto rs = cnn.Execute(QStringLiteral(
        "SELECT PORCENTAJE, VIDA_UTIL, PERIODO, COSTO, VALOR_RECUPERO, SERIE FROM MA_BIENES "
        "WHERE CODIGO = 6"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("33.33"));
    EXPECT_EQ(rs->Fields(1).Value().toInt(), 3);
    EXPECT_EQ(rs->Fields(2).Value().toString(), periodo);
    EXPECT_DOUBLE_EQ(rs->Fields(3).Value().toDouble(), 1234567.89);
    EXPECT_DOUBLE_EQ(rs->Fields(4).Value().toDouble(), 1500.5);
    EXPECT_EQ(rs->Fields(5).Value().toString(), QStringLiteral("SV-0002"));
    EXPECT_EQ(filas(6), (P{{2025, 12}}));
    EXPECT_DOUBLE_EQ(escalar("SELECT DEP_EJERCICIO FROM MV_CALCULO_BIENES WHERE CODIGO = 6")
                         .toDouble(),
                     411022.46);
    EXPECT_EQ(gBienDeUso.PORCENTAJE.limpio(), tasa);
    EXPECT_EQ(gBienDeUso.VIDA_UTIL.limpio(), QStringLiteral("3"));
    EXPECT_EQ(c("CODIGO")->text(), QStringLiteral("7"));  // ready for the next asset
}

// An improvement of an asset whose identification, life, location, assignment and unit
// were never stored: what the user cannot type never blocks the save, and the improvement
// is saved with the rate its life gave it on leaving.
TEST_F(TabBienes, AnImprovementOfAnAssetWithoutItsStoredDataSaves) {
    VentanaBienes& v = *ventana;
    eligeBien(v, QStringLiteral("1"));
    sinMensajes();
    ASSERT_EQ(c("ubicacion")->text(), QString());
    EXPECT_FALSE(c("ubicacion")->isEnabled());
    tipea(c("UNEGOCIO"), "1");
    tab(c("fecha_baja"));
    tab(c("motivo"));
    tipea(c("Novedad_Fecha"), "10/03/2026");
    tipea(c("Novedad_Importe"), "60000");
    tipea(c("Novedad_Detalle"), "ESTANTE");
    tipea(c("Novedad_Vida_Util"), "4");
    EXPECT_EQ(c("Novedad_porcentaje")->text(), decimal("25.00"));
    sinMensajes();
    ASSERT_EQ(QApplication::focusWidget(), v.CmdBusoAceptar);
    QTest::keyClick(v.CmdBusoAceptar, Qt::Key_Return);
    sinMensajes();
    auto rs = cnn.Execute(QStringLiteral(
        "SELECT VIDA_UTIL, PORCENTAJE, COSTO FROM MA_BIENES_NOVEDADES WHERE CODIGO = 1 AND ID = 1"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 4);
    EXPECT_DOUBLE_EQ(rs->Fields(1).Value().toDouble(), 25);
    EXPECT_DOUBLE_EQ(rs->Fields(2).Value().toDouble(), 60000);
}

// A fractional life is refused when left, naming the field, and keeps the focus; so is
// an amount that is no number, in each amount field of the asset, the improvement and
// the sheet. Aceptar refuses it again, and nothing is saved.
TEST_F(TabBienes, WhatIsNoWholeLifeOrNoAmountIsRefusedWhenLeftAndNothingIsSaved) {
    VentanaBienes& v = *ventana;
    const auto refusa = [&](QLineEdit* e, const char* texto, const char* mensaje) {
        refusaAlDejar(e, QString::fromUtf8(texto), QString::fromUtf8(mensaje));
    };
    const char* const deslices[] = {"1.500.00", "1.5.0", "2OO", "--5", "$1500"};

    nuevoDelAnioAnterior();
    sinMensajes();
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    refusa(c("vida_util"), "2,5", "debe ser un número entero en el campo : Vida Util");
    c("vida_util")->setText(QStringLiteral("5"));
    for (const char* d : deslices) {
        refusa(c("Costo"), d, "El Costo informado no es válido!!!");
        c("Costo")->setText(QStringLiteral("1200"));
        refusa(c("Valor_Recupero"), d, "debe ser un número en el campo : Valor de Recupero");
        c("Valor_Recupero")->setText(QStringLiteral("200"));
    }
    teclea(k("PERIODO_CALCULO"), "12");
    teclea(k("COSTO_INICIO"), "1200");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    for (const char* d : deslices) {
        refusa(k("COSTO_INICIO"), d, "debe ser un número en el campo : Costo Incio Ejercicio");
        k("COSTO_INICIO")->setText(QStringLiteral("1200"));
        refusa(k("dep_acumulada"), d, "debe ser un número en el campo : Depreciación Acumulada");
        k("dep_acumulada")->setText(QStringLiteral("200"));
    }
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = 6").toInt(), 0);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_CALCULO_BIENES").toInt(), 0);

    // Asset 5 opened over the unsaved one, for an improvement.
    mejoraDel5("10/03/2026", "60000", "ESTANTE", "5");
    sinMensajes();
    refusa(c("Novedad_Vida_Util"), "3,5", "debe ser un número entero en el campo : Vida Util");
    c("Novedad_Vida_Util")->setText(QStringLiteral("5"));
    for (const char* d : deslices) {
        refusa(c("Novedad_Importe"), d, "debe ser un número en el campo : Importe");
        c("Novedad_Importe")->setText(QStringLiteral("60000"));
    }
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES").toInt(), 0);
}

// A field left with a click runs its rule as Tab does; a refusal brings the focus back.
TEST_F(TabBienes, AFieldLeftWithAClickRunsItsRule) {
    nuevoDelAnioAnterior();
    sinMensajes();
    QLineEdit* vida = c("vida_util");
    vida->setFocus();
    QApplication::processEvents();
    vida->selectAll();
    QTest::keyClicks(vida, QStringLiteral("4"));
    QTest::mouseClick(c("ubicacion"), Qt::LeftButton);
    EXPECT_EQ(c("porcentaje")->text(), decimal("25.00"));
    EXPECT_EQ(QApplication::focusWidget(), c("ubicacion"));
    vida->setFocus();
    QApplication::processEvents();
    vida->selectAll();
    QTest::keyClicks(vida, QStringLiteral("2,5"));
    QTest::mouseClick(c("ubicacion"), Qt::LeftButton);
    unMensaje("debe ser un número entero en el campo : Vida Util");
    EXPECT_EQ(QApplication::focusWidget(), vida);
    EXPECT_EQ(c("porcentaje")->text(), decimal("25.00"));
    sinMensajes();
}

// A number its column cannot store is refused when the field is left and again at
// Aceptar, naming the field, with the field showing what was typed; nothing is saved.
// A whole-number column says the range it takes; the sheet's months keep their 1 to 12.
TEST_F(TabBienes, ANumberBeyondItsColumnIsRefusedAtItsFieldAndNothingIsSaved) {
    const QLocale l;
    const auto entero = [&l](qint64 lo, qint64 hi, const char* rotulo) {
        return QStringLiteral("debe ser un número entero de %1 a %2 en el campo : %3")
            .arg(l.toString(lo), l.toString(hi), QString::fromUtf8(rotulo));
    };
    const QString anio = entero(-32768, 32767, "Ejercicio de Compra/ Revaluación Nº");
    const QString vida = entero(INT32_MIN, INT32_MAX, "Vida Util");
    const QString meses = QStringLiteral(
        "El campo debe ser mayor o igual a 1 y menor o igual a 12 en el campo : Cantidad de Meses");
    const QString veinte = QStringLiteral("99999999999999999999");
    const QString dos63 = QStringLiteral("9223372036854775808");
    const QString menos63 = QStringLiteral("-9223372036854775809");
    const QString enorme = QStringLiteral("1") + QString(400, u'0');
    struct Caso {
        const char* campo;
        bool calculo;
        QString texto;
        QString mensaje;
        const char* valido;  // typed back after the case
    };
    const Caso activo[] = {
        {"vida_util", false, veinte, vida, "5"},
        {"vida_util", false, dos63, vida, "5"},
        {"vida_util", false, menos63, vida, "5"},
        {"vida_util", false, enorme, vida, "5"},
        {"Periodo", false, veinte, anio, "2025"},
        {"Periodo", false, dos63, anio, "2025"},
        {"Periodo", false, QStringLiteral("40000"), anio, "2025"},
        {"Periodo", false, menos63, anio, "2025"},
        {"Periodo", false, enorme, anio, "2025"},
        {"Costo", false, veinte, QStringLiteral("supera el máximo en el campo : Costo"), "1200"},
        {"Costo", false, menos63, QStringLiteral("supera el máximo en el campo : Costo"), "1200"},
        {"Costo", false, decimal("12345678901234.56"),
         QStringLiteral("admite hasta 15 cifras en el campo : Costo"), "1200"},
        {"Valor_Recupero", false, dos63,
         QStringLiteral("supera el máximo en el campo : Valor de Recupero"), "200"},
        {"PERIODO_CALCULO", true, veinte, meses, "12"},
        {"PERIODO_CALCULO", true, dos63, meses, "12"},
        {"PERIODO_CALCULO", true, QStringLiteral("-1"), meses, "12"},
        {"COSTO_INICIO", true, veinte,
         QStringLiteral("supera el máximo en el campo : Costo Incio Ejercicio"), "1200"},
        {"COSTO_INICIO", true, decimal("-1.00"),
         QStringLiteral("El costo no puede ser 0 en el campo : Costo Incio Ejercicio"), "1200"},
        {"dep_acumulada", true, dos63,
         QStringLiteral("supera el máximo en el campo : Depreciación Acumulada"), "200"},
        {"dep_acumulada", true, decimal("-1.00"),
         QStringLiteral("Debe informar el campo en el campo : Depreciación Acumulada"), "200"},
    };
    const Caso mejora[] = {
        {"Novedad_Vida_Util", false, veinte, vida, "5"},
        {"Novedad_Vida_Util", false, menos63, vida, "5"},
        {"Novedad_Importe", false, veinte, QStringLiteral("supera el máximo en el campo : Importe"),
         "60000"},
        {"Novedad_Importe", false, dos63, QStringLiteral("supera el máximo en el campo : Importe"),
         "60000"},
    };
    const auto prueba = [&](const Caso& c) {
        QLineEdit* e = c.calculo ? k(c.campo) : this->c(c.campo);
        refusaAlDejar(e, c.texto, c.mensaje);
        e->setText(QString::fromLatin1(c.valido));
    };

    nuevoDelAnioAnterior();
    teclea(k("PERIODO_CALCULO"), "12");
    teclea(k("COSTO_INICIO"), "1200");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    teclea(k("dep_acumulada"), "200");
    sinMensajes();
    for (const Caso& c : activo) prueba(c);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = 6").toInt(), 0);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_CALCULO_BIENES").toInt(), 0);

    mejoraDel5("10/03/2026", "60000", "ESTANTE", "5");
    sinMensajes();
    for (const Caso& c : mejora) prueba(c);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES").toInt(), 0);
    // Typed back as it was, the improvement goes through: what blocked it was the number.
    acepta();
    sinMensajes();
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES").toInt(), 1);
}

// An improvement is its amount: an empty or blank "Importe" is refused naming it, when
// left and at Aceptar, and nothing is stored; only a 0 typed is stored as 0.
TEST_F(TabBienes, AnImprovementWithoutItsAmountIsRefusedNamingIt) {
    const char* const mensaje = "Debe informar el campo : Importe";
    mejoraDel5("10/03/2026", "60000", "ESTANTE", "5");
    sinMensajes();
    for (const char* vacio : {"", "   "}) {
        QLineEdit* e = c("Novedad_Importe");
        refusaAlDejar(e, QString::fromLatin1(vacio), mensaje);
    }
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES").toInt(), 0);
    c("Novedad_Importe")->setText(QStringLiteral("0"));
    acepta();
    sinMensajes();
    EXPECT_EQ(escalar("SELECT COSTO FROM MA_BIENES_NOVEDADES WHERE CODIGO = 5").toDouble(), 0.0);
}

// The window's fields, in a new asset's terms: where each goes, what it takes, which
// fields must be given before it can be reached.
struct PasoDeClic {
    const char* campo;
    bool calculo;
    const char* texto;
};

// A new asset filled by clicks, after its account, in orders drawn from fixed seeds (the
// year before the date, the life before the cost, the sheet before the date...): each
// click leaves the focus where it was clicked, no field is refused and no error box shows,
// the year's depreciation follows every field it is computed from, and the asset saved is
// the one the window showed.
TEST_F(TabBienes, ANewAssetFilledByClicksInAnyOrderSavesWhatItShows) {
    const PasoDeClic pasos[] = {
        {"serie", false, "CL-%1"},       {"Fecha_Compra", false, "15/06/2025"},
        {"Costo", false, "1200"},        {"Periodo", false, "2025"},
        {"vida_util", false, "5"},       {"Valor_Recupero", false, "200"},
        {"ubicacion", false, "TALLER"},  {"afecta", false, "PRODUCCION"},
        {"descripcion", false, "TORNO"}, {"PERIODO_CALCULO", true, "12"},
        {"COSTO_INICIO", true, "1200"},
        {"FECHA_CIERRE", true, "31/12/2025"}, {"dep_acumulada", true, "600"},
    };
    auto campoDe = [&](const PasoDeClic& p) { return p.calculo ? k(p.campo) : c(p.campo); };
    auto clic = [](QLineEdit* e) {
        QTest::mouseClick(e, Qt::LeftButton);
        QApplication::processEvents();
    };
    // Orders the seeds must have covered.
    bool anioAntesDeLaFecha = false, vidaAntesDelCosto = false, planillaAntesDeLaFecha = false;
    for (unsigned semilla = 1; semilla <= 7; ++semilla) {
        SCOPED_TRACE("semilla " + std::to_string(semilla));
        std::mt19937 azar(semilla);
        clic(c("Cuenta_Contable"));
        ASSERT_EQ(QApplication::focusWidget(), c("Cuenta_Contable"));
        QTest::keyClicks(c("Cuenta_Contable"), QStringLiteral("12010101001"));
        std::vector<const PasoDeClic*> hechos;
        auto hecho = [&](const char* campo) {
            return std::any_of(hechos.begin(), hechos.end(),
                               [&](const PasoDeClic* p) { return qstrcmp(p->campo, campo) == 0; });
        };
        while (hechos.size() < std::size(pasos)) {
            // What the user can reach now: a field shown and open that is still to fill.
            std::vector<const PasoDeClic*> abiertos;
            for (const PasoDeClic& p : pasos)
                if (!hecho(p.campo) && campoDe(p)->isVisible() && campoDe(p)->isEnabled())
                    abiertos.push_back(&p);
            if (abiertos.empty()) {
                // The last field typed opens the rest only when left: a click elsewhere.
                QLineEdit* otro = QApplication::focusWidget() == c("serie") ? c("ubicacion")
                                                                          : c("serie");
                clic(otro);
                ASSERT_EQ(QApplication::focusWidget(), otro);
                sinMensajes();
                for (const PasoDeClic& p : pasos)
                    if (!hecho(p.campo) && campoDe(p)->isVisible() && campoDe(p)->isEnabled())
                        abiertos.push_back(&p);
            }
            if (abiertos.empty())
                for (const PasoDeClic& p : pasos)
                    if (!hecho(p.campo))
                        ADD_FAILURE() << p.campo << " visible " << campoDe(p)->isVisible()
                                      << " enabled " << campoDe(p)->isEnabled();
            ASSERT_FALSE(abiertos.empty()) << "nothing left to reach after " << hechos.size();
            const PasoDeClic* p =
                abiertos[std::uniform_int_distribution<size_t>(0, abiertos.size() - 1)(azar)];
            QLineEdit* e = campoDe(*p);
            clic(e);
            ASSERT_EQ(QApplication::focusWidget(), e) << p->campo << " after " << hechos.size();
            sinMensajes();
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(p->texto).arg(semilla));
            hechos.push_back(p);
            if (qstrcmp(p->campo, "Periodo") == 0 && !hecho("Fecha_Compra"))
                anioAntesDeLaFecha = true;
            if (qstrcmp(p->campo, "vida_util") == 0 && !hecho("Costo")) vidaAntesDelCosto = true;
            if (p->calculo && !hecho("Fecha_Compra")) planillaAntesDeLaFecha = true;
        }
        // The last field left by a click on one already filled.
        QLineEdit* otro = hechos.back() == &pasos[0] ? c("ubicacion") : c("serie");
        clic(otro);
        ASSERT_EQ(QApplication::focusWidget(), otro);
        sinMensajes();
        // (1200 - 200) x 20% x 12 / 12
        EXPECT_EQ(k("DEP_EJERCICIO")->text(), decimal("200.00"));
        EXPECT_EQ(c("porcentaje")->text(), decimal("20.00"));
        std::map<QString, QString> mostrado;
        for (const char* f : {"Costo", "Valor_Recupero", "vida_util", "Periodo", "serie"})
            mostrado[QString::fromLatin1(f)] = c(f)->text();
        for (const char* f : {"COSTO_INICIO", "DEP_EJERCICIO", "dep_acumulada", "PERIODO_CALCULO"})
            mostrado[QString::fromLatin1(f)] = k(f)->text();
        const QString codigo = c("CODIGO")->text();
        ASSERT_FALSE(codigo.isEmpty());
        acepta();
        sinMensajes();
        ASSERT_NE(c("CODIGO")->text(), codigo) << "not saved";

        // Stored with the point, shown with the users' separator.
        const auto comoSeMuestra = [](const QVariant& guardado) {
            return decimal(QString::number(guardado.toDouble(), 'f', 2));
        };
        auto rs = cnn.Execute(QStringLiteral("SELECT COSTO, VALOR_RECUPERO, VIDA_UTIL, PERIODO, "
                                             "SERIE, FECHA_COMPRA FROM MA_BIENES WHERE CODIGO = %1")
                                  .arg(codigo));
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(comoSeMuestra(rs->Fields(0).Value()), mostrado["Costo"]);
        EXPECT_EQ(comoSeMuestra(rs->Fields(1).Value()), mostrado["Valor_Recupero"]);
        EXPECT_EQ(rs->Fields(2).Value().toString(), mostrado["vida_util"]);
        EXPECT_EQ(rs->Fields(3).Value().toString(), mostrado["Periodo"]);
        EXPECT_EQ(rs->Fields(4).Value().toString(), mostrado["serie"]);
        EXPECT_EQ(rs->Fields(5).Value().toString().left(10), QStringLiteral("2025-06-15"));
        rs = cnn.Execute(QStringLiteral("SELECT COSTO, DEP_EJERCICIO, DEP_ACUMULADA, "
                                        "PERIODO_DE_CALCULO FROM MV_CALCULO_BIENES WHERE "
                                        "CODIGO = %1 AND PERIODO = 2025")
                             .arg(codigo));
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(comoSeMuestra(rs->Fields(0).Value()), mostrado["COSTO_INICIO"]);
        EXPECT_EQ(comoSeMuestra(rs->Fields(1).Value()), mostrado["DEP_EJERCICIO"]);
        EXPECT_EQ(comoSeMuestra(rs->Fields(2).Value()), mostrado["dep_acumulada"]);
        EXPECT_EQ(rs->Fields(3).Value().toString(), mostrado["PERIODO_CALCULO"]);
    }
    EXPECT_TRUE(anioAntesDeLaFecha && vidaAntesDelCosto && planillaAntesDeLaFecha);
}

// The account typed and a click into the purchase date: the account's rule opens the new
// asset's fields and the focus stays in the date the user clicked, which takes the date.
// The life typed and a click on "Valor de Recupero": it is open to the click.
TEST_F(TabBienes, AClickAfterARuleLandsWhereTheUserClicked) {
    QLineEdit* cuenta = c("Cuenta_Contable");
    QTest::mouseClick(cuenta, Qt::LeftButton);
    QTest::keyClicks(cuenta, QStringLiteral("12010101001"));
    QTest::mouseClick(c("Fecha_Compra"), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), c("Fecha_Compra"));
    EXPECT_EQ(c("CODIGO")->text(), QStringLiteral("6"));
    QTest::keyClicks(c("Fecha_Compra"), QStringLiteral("15/06/2025"));
    QTest::mouseClick(c("vida_util"), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), c("vida_util"));
    EXPECT_EQ(c("Fecha_Compra")->text(), QStringLiteral("15/06/2025"));
    EXPECT_EQ(c("Costo")->text(), decimal("0.00"));
    QTest::keyClicks(c("vida_util"), QStringLiteral("4"));
    QTest::mouseClick(c("Valor_Recupero"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), c("Valor_Recupero"));
    EXPECT_EQ(c("porcentaje")->text(), decimal("25.00"));
    // A life of 0 closes it again, as its rule leaves it.
    QTest::mouseClick(c("vida_util"), Qt::LeftButton);
    c("vida_util")->selectAll();
    QTest::keyClicks(c("vida_util"), QStringLiteral("0"));
    QTest::mouseClick(c("Valor_Recupero"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), c("vida_util"));
    EXPECT_FALSE(c("Valor_Recupero")->isEnabled());
    sinMensajes();
}

// Every field follows the one before it on the window: below it, or to its right on
// its row.
TEST_F(TabBienes, TabFollowsTheLayout) {
    VentanaBienes& v = *ventana;
    for (QGroupBox* g : {v.frmBusoCabecera, v.FrmBusoDatosCompra, v.FrmBusoDatosAdic,
                         v.frmBusoNovedades, v.FrmCalculo}) {
        g->setVisible(true);
        g->setEnabled(true);
    }
    std::vector<QLineEdit*> todos;
    for (const kx::ArregloControles* a : {&v.txtbuso, &v.txtCalculo})
        for (QLineEdit* e : a->elementos()) {
            e->setVisible(true);
            e->setEnabled(true);
            todos.push_back(e);
        }
    c("Cuenta_Contable")->setFocus();
    QApplication::processEvents();
    std::vector<QLineEdit*> orden;
    for (QWidget* w = QApplication::focusWidget(); orden.size() < todos.size();
         w = QApplication::focusWidget()) {
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_TRUE(e) << "after " << orden.size() << " fields";
        ASSERT_TRUE(std::find(orden.begin(), orden.end(), e) == orden.end())
            << kx::DataField(e).toStdString();
        orden.push_back(e);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    for (size_t i = 1; i < orden.size(); ++i) {
        const QPoint a = orden[i - 1]->mapTo(&v, QPoint(0, 0));
        const QPoint b = orden[i]->mapTo(&v, QPoint(0, 0));
        const bool mismaFila = std::abs(a.y() - b.y()) < orden[i]->height() / 2;
        EXPECT_TRUE(mismaFila ? b.x() > a.x() : b.y() > a.y())
            << kx::DataField(orden[i - 1]).toStdString() << " -> "
            << kx::DataField(orden[i]).toStdString();
    }
    EXPECT_EQ(QApplication::focusWidget(), v.CmdBusoAceptar);
}

// ---------------------------------------------------------------- two users

// Two copies of the program on one company file: two registers in initial load, each
// typed by its own user, and a third writer on a raw connection of its own.
class DosUsuariosBienes : public ExtremoBienes {
  protected:
    void SetUp() override {
        ExtremoBienes::SetUp();
        const char* const datos =
            "CUENTA_EJERCICIO = '52030101001', CUENTA_ACUMULADA = '12020101001', "
            "COSTO = 9000, VIDA_UTIL = 5, PORCENTAJE = '20.00', UBICACION = 'DEPOSITO', "
            "AFECTA = 'REPARTO', VALOR_RECUPERO = 0, UNEGOCIO = '   1'";
        ejecuta(QStringLiteral("UPDATE MA_BIENES SET SERIE = 'PU-1', %1 WHERE CODIGO = 1").arg(datos));
        ejecuta(QStringLiteral("INSERT INTO MA_BIENES (CODIGO, CUENTA_CONTABLE, SERIE, DESCRIPCION, "
                               "FECHA_COMPRA, PERIODO) VALUES (5, '12010101001', 'TR-5', 'TORNO', "
                               "'2025-04-01', 2025)"));
        ejecuta(QStringLiteral("UPDATE MA_BIENES SET %1 WHERE CODIGO = 5").arg(datos));
        for (auto* v : {&uno, &otro}) {
            v->reset(new VentanaBienes);
            (*v)->reglas = true;
            (*v)->Form_Load();
            (*v)->show();
        }
        op->mensajes.clear();
    }
    void TearDown() override {
        uno.reset();
        otro.reset();
        ExtremoBienes::TearDown();
    }

    // The user turns to window `v`.
    static void usa(VentanaBienes& v) {
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    }
    static QLineEdit* c(VentanaBienes& v, const char* f) { return v.campo(QString::fromLatin1(f)); }
    static void acepta(VentanaBienes& v) { QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton); }

    // A new asset of the active year (no opening sheet) typed in full.
    void nuevo(VentanaBienes& v, const char* serie, const char* descripcion) {
        usa(v);
        teclea(c(v, "Cuenta_Contable"), "12010101001");
        teclea(c(v, "CODIGO"), {});
        teclea(c(v, "serie"), QString::fromLatin1(serie));
        teclea(c(v, "Fecha_Compra"), "15/01/2026");
        teclea(c(v, "Costo"), "1200");
        teclea(c(v, "Periodo"), "2026");
        teclea(c(v, "vida_util"), "5");
        teclea(c(v, "Valor_Recupero"), "200");
        teclea(c(v, "ubicacion"), "TALLER");
        teclea(c(v, "afecta"), "PRODUCCION");
        teclea(c(v, "descripcion"), QString::fromLatin1(descripcion));
        ASSERT_FALSE(v.FrmCalculo->isVisible());
        sinMensajes();
    }

    // An improvement of `codigo` dated in the active year, opened through the lookup.
    void mejora(VentanaBienes& v, const char* codigo, const char* importe, const char* detalle) {
        usa(v);
        eligeBien(v, QString::fromLatin1(codigo));
        teclea(c(v, "Novedad_Fecha"), "10/03/2026");
        teclea(c(v, "Novedad_Importe"), QString::fromLatin1(importe));
        teclea(c(v, "Novedad_Detalle"), QString::fromLatin1(detalle));
        teclea(c(v, "Novedad_Vida_Util"), "4");
        sinMensajes();
    }

    void baja(VentanaBienes& v, const char* codigo, const char* fecha, const char* motivo) {
        usa(v);
        eligeBien(v, QString::fromLatin1(codigo));
        teclea(c(v, "fecha_baja"), QString::fromLatin1(fecha));
        teclea(c(v, "motivo"), QString::fromLatin1(motivo));
        sinMensajes();
    }

    // The one message since the last look: its text, and the register's title.
    void unAviso(const QString& texto, int icono) {
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, texto);
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Aviso al Operador..."));
        EXPECT_EQ(op->mensajes[0].botones, icono | kx::mb::OK);
        op->mensajes.clear();
    }

    QString columna(const char* col, int codigo) {
        return escalar(QStringLiteral("SELECT %1 FROM MA_BIENES WHERE CODIGO = %2")
                           .arg(QString::fromLatin1(col))
                           .arg(codigo))
            .toString();
    }

    std::unique_ptr<VentanaBienes> uno, otro;
};

// Both users type a new asset under the code both windows proposed. The second save
// takes the next free code and says which; the code field then shows it. So does a
// save after this window's own, when another writer took the next code first.
TEST_F(DosUsuariosBienes, BothNewAssetsAreSavedTheLaterOneUnderTheNextCodeTold) {
    nuevo(*uno, "TR-0001", "TORNO");
    nuevo(*otro, "FR-0001", "FRESADORA");
    EXPECT_EQ(c(*uno, "CODIGO")->text(), QStringLiteral("6"));
    EXPECT_EQ(c(*otro, "CODIGO")->text(), QStringLiteral("6"));
    acepta(*otro);
    sinMensajes();
    EXPECT_EQ(columna("DESCRIPCION", 6), QStringLiteral("FRESADORA"));

    // Enter on the code keeps the asset typed: the other user's asset is not opened.
    usa(*uno);
    teclea(c(*uno, "CODIGO"), {});
    sinMensajes();
    EXPECT_EQ(c(*uno, "descripcion")->text(), QStringLiteral("TORNO"));
    QString codigoAlAvisar;
    op->alMostrar = [&](const QString&) { codigoAlAvisar = c(*uno, "CODIGO")->text(); };
    acepta(*uno);
    unAviso(QStringLiteral("El Nº Control Interno 6 ya lo tomó otro usuario: el Bien de Uso se "
                           "grabó con el Nº Control Interno 7."),
            kx::mb::Information);
    EXPECT_EQ(codigoAlAvisar, QStringLiteral("7"));
    EXPECT_EQ(columna("DESCRIPCION", 6), QStringLiteral("FRESADORA"));
    EXPECT_EQ(columna("DESCRIPCION", 7), QStringLiteral("TORNO"));
    EXPECT_EQ(columna("SERIE", 7), QStringLiteral("TR-0001"));
    EXPECT_DOUBLE_EQ(escalar("SELECT COSTO FROM MA_BIENES WHERE CODIGO = 7").toDouble(), 1200);
    EXPECT_EQ(columna("PERIODO", 7), QStringLiteral("2026"));
    // Ready for the next asset, with the next code.
    EXPECT_EQ(c(*uno, "CODIGO")->text(), QStringLiteral("8"));
    EXPECT_EQ(c(*uno, "descripcion")->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), c(*uno, "Cuenta_Contable"));

    nuevo(*uno, "TR-0002", "TORNO CNC");
    ASSERT_EQ(c(*uno, "CODIGO")->text(), QStringLiteral("8"));
    escribeOtro("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION, PERIODO) VALUES (8, 'AJENO', 2026)");
    acepta(*uno);
    unAviso(QStringLiteral("El Nº Control Interno 8 ya lo tomó otro usuario: el Bien de Uso se "
                           "grabó con el Nº Control Interno 9."),
            kx::mb::Information);
    EXPECT_EQ(columna("DESCRIPCION", 8), QStringLiteral("AJENO"));
    EXPECT_EQ(columna("DESCRIPCION", 9), QStringLiteral("TORNO CNC"));
    EXPECT_EQ(c(*uno, "CODIGO")->text(), QStringLiteral("10"));
}

// Both users improve asset 1 under the number both windows proposed: the later save
// takes the next number and says which.
TEST_F(DosUsuariosBienes, AnImprovementNumberTakenMeanwhileGivesTheNextOneTold) {
    mejora(*uno, "1", "500", "EQUIPO DE GNC");
    mejora(*otro, "1", "300", "BACA");
    EXPECT_EQ(c(*uno, "Novedad_iD")->text(), QStringLiteral("1"));
    EXPECT_EQ(c(*otro, "Novedad_iD")->text(), QStringLiteral("1"));
    acepta(*otro);
    sinMensajes();
    usa(*uno);
    acepta(*uno);
    unAviso(QStringLiteral("El Nº Id. Mejoras 1 ya lo tomó otro usuario: la mejora se grabó con "
                           "el Nº Id. Mejoras 2."),
            kx::mb::Information);
    auto detalle = [&](int id) {
        return escalar(QStringLiteral("SELECT DESCRIPCION FROM MA_BIENES_NOVEDADES WHERE "
                                      "CODIGO = 1 AND ID = %1")
                           .arg(id))
            .toString();
    };
    EXPECT_EQ(detalle(1), QStringLiteral("BACA"));
    EXPECT_EQ(detalle(2), QStringLiteral("EQUIPO DE GNC"));
    EXPECT_DOUBLE_EQ(escalar("SELECT COSTO FROM MA_BIENES_NOVEDADES WHERE CODIGO = 1 AND ID = 2")
                         .toDouble(),
                     500);
}

// An improvement, or a disposal, of an asset another user disposed of while it was
// open is refused, told, and writes nothing: the first disposal's date and reason stay.
// The window keeps what was typed, with the focus on the asset's code.
TEST_F(DosUsuariosBienes, WorkOnAnAssetDisposedOfMeanwhileIsRefusedToldAndWritesNothing) {
    const int calculos = cuenta("SELECT COUNT(*) FROM MV_CALCULO_BIENES");
    // ---- an improvement, while a raw connection disposes of the asset
    mejora(*uno, "1", "500", "EQUIPO DE GNC");
    escribeOtro("UPDATE MA_BIENES SET FECHA_BAJA = '2026-03-05', MOTIVO = 'VENDIDO' WHERE CODIGO = 1");
    acepta(*uno);
    unAviso(QStringLiteral("Otro usuario ya dio de baja el Bien de Uso 1 el 05/03/2026 (Motivo: "
                           "VENDIDO): no se grabó nada."),
            kx::mb::Exclamation);
    EXPECT_EQ(QApplication::focusWidget(), c(*uno, "CODIGO"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_BIENES_NOVEDADES"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MV_CALCULO_BIENES"), calculos);
    EXPECT_EQ(c(*uno, "Novedad_Detalle")->text(), QStringLiteral("EQUIPO DE GNC"));
    EXPECT_FALSE(gDB().gCnn().inTransaction());

    // ---- a disposal, while the other window disposes of the same asset first
    baja(*uno, "5", "06/03/2026", "ROBADO");
    baja(*otro, "5", "04/03/2026", "VENDIDO");
    acepta(*otro);
    sinMensajes();
    usa(*uno);
    acepta(*uno);
    unAviso(QStringLiteral("Otro usuario ya dio de baja el Bien de Uso 5 el 04/03/2026 (Motivo: "
                           "VENDIDO): no se grabó nada."),
            kx::mb::Exclamation);
    EXPECT_EQ(QApplication::focusWidget(), c(*uno, "CODIGO"));
    EXPECT_EQ(escalar("SELECT FECHA_BAJA FROM MA_BIENES WHERE CODIGO = 5").toDate(),
              QDate(2026, 3, 4));
    EXPECT_EQ(columna("MOTIVO", 5), QStringLiteral("VENDIDO"));
    EXPECT_EQ(c(*uno, "motivo")->text(), QStringLiteral("ROBADO"));
}

// A disposal typed on a new asset's form whose code the other user took meanwhile is
// no disposal of their asset: refused and told, their asset untouched. With the date
// cleared the form is a new asset again, saved under the next free code.
TEST_F(DosUsuariosBienes, ADisposalOnANewAssetFormNeverLandsOnTheAssetAnotherUserSaved) {
    const char* const bajas = "SELECT COUNT(*) FROM MA_BIENES WHERE FECHA_BAJA IS NOT NULL";
    const int dadosDeBaja = cuenta(bajas);
    nuevo(*uno, "TR-0001", "TORNO");
    acepta(*uno);
    sinMensajes();
    ASSERT_EQ(c(*uno, "CODIGO")->text(), QStringLiteral("7"));  // the next asset's form
    nuevo(*otro, "FR-0001", "FRESADORA");
    acepta(*otro);
    sinMensajes();
    ASSERT_EQ(columna("DESCRIPCION", 7), QStringLiteral("FRESADORA"));

    usa(*uno);
    teclea(c(*uno, "fecha_baja"), "10/03/2026");
    teclea(c(*uno, "motivo"), "ROBADO");
    sinMensajes();
    acepta(*uno);
    unAviso(QStringLiteral("El Nº Control Interno 7 ya lo tomó otro usuario: no se puede "
                           "registrar su baja y no se grabó nada.\nPara un Bien de Uso nuevo "
                           "deje vacía la Fecha de Baja."),
            kx::mb::Exclamation);
    EXPECT_EQ(QApplication::focusWidget(), c(*uno, "CODIGO"));
    EXPECT_TRUE(escalar("SELECT FECHA_BAJA FROM MA_BIENES WHERE CODIGO = 7").isNull());
    EXPECT_EQ(columna("MOTIVO", 7), QString());
    EXPECT_FALSE(gDB().gCnn().inTransaction());

    teclea(c(*uno, "fecha_baja"), {});
    teclea(c(*uno, "motivo"), {});
    nuevo(*uno, "TR-0002", "TORNO CNC");
    EXPECT_EQ(c(*uno, "CODIGO")->text(), QStringLiteral("8"));
    acepta(*uno);
    sinMensajes();
    EXPECT_EQ(columna("DESCRIPCION", 7), QStringLiteral("FRESADORA"));
    EXPECT_EQ(columna("SERIE", 7), QStringLiteral("FR-0001"));
    EXPECT_EQ(columna("DESCRIPCION", 8), QStringLiteral("TORNO CNC"));
    EXPECT_EQ(cuenta(bajas), dadosDeBaja);
}

// Every connection of the test through a disk that fails on demand.
class DiscoBienes : public GrabaBienes {
  protected:
    DiscoConFallas disco;
};

// A save the disk refuses at any point leaves nothing of the asset, is reported, keeps
// what was typed, and goes through from the same window once the disk answers.
TEST_F(DiscoBienes, ASaveTheDiskRefusesIsAbsentToldAndGoesThroughOnceItAnswers) {
    const P esperadas{{2002, 0}, {2003, 0}, {2004, 6}};
    auto guardado = [&](int codigo) {
        return cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_BIENES WHERE CODIGO = %1").arg(codigo));
    };
    {
        auto v = nuevo(QStringLiteral("2002"));
        disco.cuenta();
        v->CmdBusoAceptar_Click();
        ASSERT_TRUE(op->mensajes.empty());
        ASSERT_EQ(guardado(3), 1);
        ASSERT_EQ(filas(3), esperadas);
    }
    const auto puntos = puntosDeFalla(disco);
    ASSERT_FALSE(puntos.empty()) << disco.llamadas().size();
    for (const PuntoDeFalla& p : puntos) {
        SCOPED_TRACE(describe(p));
        auto v = nuevo(QStringLiteral("2002"));
        const int codigo = v->campo(QStringLiteral("CODIGO"))->text().toInt();
        op->mensajes.clear();
        op->respuestas = {resp::Abort};
        escribeConFalla(disco, p, rutaBase, [&] { v->CmdBusoAceptar_Click(); });
        EXPECT_EQ(guardado(codigo), 0);
        EXPECT_EQ(filas(codigo), P{});
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Error en Actualizar_Datos"));
        EXPECT_TRUE(op->mensajes[0].texto.contains(QString::fromUtf8(sqlite3_errstr(p.codigo))))
            << op->mensajes[0].texto.toStdString();
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        EXPECT_EQ(v->campo(QStringLiteral("descripcion"))->text(), QStringLiteral("TORNO"));

        op->mensajes.clear();
        v->CmdBusoAceptar_Click();
        EXPECT_TRUE(op->mensajes.empty());
        EXPECT_EQ(guardado(codigo), 1);
        EXPECT_EQ(filas(codigo), esperadas);
    }
}

}  // namespace
}  // namespace kx::test
