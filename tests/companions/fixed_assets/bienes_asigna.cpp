// Loading an asset of MA_BIENES into the window.

#include <QPushButton>

#include "BaseBienes.h"
#include "LocaleDePrueba.h"

namespace kx::test {
namespace {

// Each test starts from BaseBienes' records and adds asset 5 after the base SetUp, so the
// accounts, the closed 2025 and open 2026 fiscal years and assets 1 and 2 are already there.
class AsignaBienes : public BaseBienes {
  protected:
    // Asset 5 of the account, bought last year, depreciable, never calculated.
    void SetUp() override {
        BaseBienes::SetUp();
        // Asset 5 has no MV_CALCULO_BIENES row, so it has never been calculated. Its business unit
        // is stored as '   7' with leading blanks, and its rate is stored as the text '20'.
        ejecuta(
            "INSERT INTO MA_BIENES (CODIGO, CUENTA_CONTABLE, CUENTA_EJERCICIO, CUENTA_ACUMULADA, "
            "SERIE, FECHA_COMPRA, COSTO, VIDA_UTIL, PORCENTAJE, UBICACION, AFECTA, DESCRIPCION, "
            "PERIODO, VALOR_RECUPERO, UNEGOCIO, VALOR_RESIDUAL, FECHA_REVALUACION, IMPORTE) VALUES "
            "(5, '12010101001', '52030101001', '12020101001', 'AB-123', '2025-03-15', 1200, 5, "
            "'20', 'DEPOSITO', 'VENTAS', 'CAMION', 2025, 200, '   7', 0, '2025-12-31', 1234.5)");
    }

    // The window of a journal line on `lado`, with `codigo` typed in the CODIGO field.
    std::unique_ptr<VentanaBienes> con(const QString& lado, const QString& codigo) {
        // The window is built through desdeAsientos, so Form_Load has already run in journal-entry
        // mode. The code is typed only after the load.
        auto v = desdeAsientos(QStringLiteral("12010101001"), lado);
        v->campo(QStringLiteral("CODIGO"))->setText(codigo);
        return v;
    }

    QString texto(const VentanaBienes& v, const char* campo) {
        return v.campo(QString::fromLatin1(campo))->text();
    }
};

// The asset's columns, its business unit in the field's four characters among them;
// nothing else.
TEST_F(AsignaBienes, FillsTheAssetsColumnsAndNothingElse) {
    // The blanks around the code still find asset 5.
    auto v = con(QStringLiteral("D"), QStringLiteral(" 5 "));
    // KEEP marks the fields AsignarDatosBien must leave alone. UNEGOCIO is overwritten with "7"
    // from the stored '   7', while FECHA_BAJA and Novedad_Detalle keep KEEP.
    v->campo(QStringLiteral("UNEGOCIO"))->setText(QStringLiteral("KEEP"));
    v->campo(QStringLiteral("FECHA_BAJA"))->setText(QStringLiteral("KEEP"));
    v->campo(QStringLiteral("Novedad_Detalle"))->setText(QStringLiteral("KEEP"));
    // The Accept button is turned off first, so the check at the end shows that AsignarDatosBien
    // enables it when no warning is raised.
    v->CmdBusoAceptar->setEnabled(false);
    v->AsignarDatosBien();
    // Expected texts use a point, then pass through decimal() before being compared. Dates show as
    // dd/MM/yyyy, so the stored '2025-03-15' reads 15/03/2025.
    const struct {
        const char* campo;
        const char* esperado;
    } casos[] = {
        {"CUENTA_CONTABLE", "12010101001"}, {"CUENTA_EJERCICIO", "52030101001"},
        {"CUENTA_ACUMULADA", "12020101001"}, {"FECHA_COMPRA", "15/03/2025"},
        {"COSTO", "1200.00"},                {"VALOR_RESIDUAL", "0.00"},
        {"FECHA_REVALUACION", "31/12/2025"},
        {"IMPORTE", "1234.50"},              {"VIDA_UTIL", "5"},
        {"PORCENTAJE", "20.00"},                {"UBICACION", "DEPOSITO"},
        {"AFECTA", "VENTAS"},                {"DESCRIPCION", "CAMION"},
        {"VALOR_RECUPERO", "200.00"},        {"SERIE", "AB-123"},
        {"PERIODO", "2025"},                 {"UNEGOCIO", "7"},
        {"FECHA_BAJA", "KEEP"},  // the debit side proposes no disposal
        {"Novedad_Detalle", "KEEP"},
    };
    for (const auto& c : casos) EXPECT_EQ(texto(*v, c.campo), decimal(QString::fromUtf8(c.esperado))) << c.campo;
    EXPECT_TRUE(v->CmdBusoAceptar->isEnabled());
    // A debit-side load with a known code shows no message.
    EXPECT_TRUE(op->mensajes.empty());
}

// Every amount of a loaded asset, and every zero an empty window starts from, in one
// form: two decimals and the users' separator; a rate stored with a point shows its
// digits with that separator too.
TEST_F(AsignaBienes, AmountsShowOneWayInEitherLocale) {
    // The rate is stored as text with a point, so the test checks that it is still shown with the
    // locale's separator, for example 12,50.
    ejecuta("UPDATE MA_BIENES SET PORCENTAJE = '12.50' WHERE CODIGO = 5");
    // The C locale expects a point and the Argentine locale a comma. Each pass builds fresh
    // windows under its own LocaleDePrueba.
    for (bool coma : {false, true}) {
        LocaleDePrueba locale(coma ? localeArgentino() : QLocale::c());
        const QString sep = coma ? QStringLiteral(",") : QStringLiteral(".");
        auto v = con(QStringLiteral("D"), QStringLiteral("5"));
        v->AsignarDatosBien();
        EXPECT_EQ(texto(*v, "PORCENTAJE"), "12" + sep + "50");
        EXPECT_EQ(texto(*v, "COSTO"), "1200" + sep + "00");
        EXPECT_EQ(texto(*v, "VALOR_RESIDUAL"), "0" + sep + "00");
        EXPECT_EQ(texto(*v, "IMPORTE"), "1234" + sep + "50");
        EXPECT_EQ(texto(*v, "VALOR_RECUPERO"), "200" + sep + "00");

        // A window from cargaInicial has typed nothing, so its amount fields and its sheet fields
        // start from zero. These must follow the same two-decimal form.
        auto inicial = cargaInicial();
        // Field names in mixed case are looked up the same as upper case.
        for (const char* f : {"Costo", "importe", "Valor_Recupero"})
            EXPECT_EQ(texto(*inicial, f), "0" + sep + "00") << f;
        for (const char* f : {"COSTO_INICIO", "DEP_EJERCICIO", "dep_acumulada"})
            EXPECT_EQ(inicial->campoCalculo(QString::fromLatin1(f))->text(), "0" + sep + "00") << f;
    }
}

// An empty, non-numeric or unknown code names no row: only the two depreciation
// accounts of the typed account are proposed, and no statement is refused.
TEST_F(AsignaBienes, NoRowFillsOnlyTheTwoAccounts) {
    // The four codes are empty, non-numeric, a text shaped like an SQL condition, and the unknown
    // code 99. None of them may match a row.
    for (const char* codigo : {"", "abc", "1 OR 1=1", "99"}) {
        auto v = con(QStringLiteral("H"), QString::fromLatin1(codigo));
        // The typed account is the MUEBLES account, padded with blanks, not the rodados account
        // held in gBienDeUso. The expected 52030101002 and 12020101002 come from the MUEBLES row,
        // so the proposal uses the trimmed field text.
        v->campo(QStringLiteral("CUENTA_CONTABLE"))->setText(QStringLiteral(" 12010201001 "));
        v->campo(QStringLiteral("DESCRIPCION"))->setText(QStringLiteral("KEEP"));
        v->CmdBusoAceptar->setEnabled(false);
        v->AsignarDatosBien();
        EXPECT_EQ(texto(*v, "CUENTA_EJERCICIO"), QStringLiteral("52030101002")) << codigo;
        EXPECT_EQ(texto(*v, "CUENTA_ACUMULADA"), QStringLiteral("12020101002")) << codigo;
        EXPECT_EQ(texto(*v, "DESCRIPCION"), QStringLiteral("KEEP")) << codigo;
        // Without a row the Accept button stays disabled.
        EXPECT_FALSE(v->CmdBusoAceptar->isEnabled()) << codigo;
        EXPECT_TRUE(op->mensajes.empty()) << codigo;
    }
}

// The warning needs every condition; each row breaks one.
TEST_F(AsignaBienes, CreditSideWarningTruthTable) {
    // Each row below sets one condition to fail while the others hold. The conditions are: side H
    // in any case, the active year 2026 is the last fiscal year, a nonzero life, a purchase date
    // before 2026, and no calculation for 2025.
    const struct {
        const char* caso;
        const char* lado;
        const char* sql;
        bool advierte;
    } casos[] = {
        {"all hold", "H", "", true},
        {"lower-case side", "h", "", true},
        {"debit side", "D", "", false},
        {"blank side", "", "", false},
        {"active year not the last",  "H",
         "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta], CERRADO) "
         "VALUES (2027, '2027-01-01', '2027-12-31', 0)", false},
        {"life 0", "H", "UPDATE MA_BIENES SET VIDA_UTIL = 0 WHERE CODIGO = 5", false},
        {"null life", "H", "UPDATE MA_BIENES SET VIDA_UTIL = NULL WHERE CODIGO = 5", false},
        {"null purchase", "H", "UPDATE MA_BIENES SET FECHA_COMPRA = NULL WHERE CODIGO = 5", false},
        {"bought this year", "H",
         "UPDATE MA_BIENES SET FECHA_COMPRA = '2026-01-01' WHERE CODIGO = 5", false},
        {"last year calculated", "H",
         "INSERT INTO MV_CALCULO_BIENES (CODIGO, ID, PERIODO) VALUES (5, 0, 2025)", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each row first restores the state in which every condition holds. It removes all
        // calculations and the 2027 year, and resets life to 5 and purchase to 2025-03-15.
        ejecuta("DELETE FROM MV_CALCULO_BIENES");
        ejecuta("DELETE FROM MV_EJERCICIOS WHERE PERIODO = 2027");
        ejecuta("UPDATE MA_BIENES SET VIDA_UTIL = 5, FECHA_COMPRA = '2025-03-15' WHERE CODIGO = 5");
        if (*c.sql) ejecuta(c.sql);
        // This is the date that a credit-side line copies into FECHA_BAJA.
        gNovedadBienDeUso.NOVEDAD_FECHA = QStringLiteral("10/03/2026");
        auto v = con(QString::fromLatin1(c.lado), QStringLiteral("5"));
        // Messages are cleared after Form_Load, so only those raised by AsignarDatosBien are
        // counted.
        op->mensajes.clear();
        v->AsignarDatosBien();
        if (c.advierte) {
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto,
                      QStringLiteral("Debe realizar el Calculo de Depreciaciones del Ejercicio 2025"));
            EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("ATENCION!"));
            EXPECT_EQ(op->mensajes[0].botones, kx::mb::Information | kx::mb::OK);
        } else {
            EXPECT_TRUE(op->mensajes.empty());
        }
        // Accept is enabled exactly when no warning was given.
        EXPECT_EQ(v->CmdBusoAceptar->isEnabled(), !c.advierte);
        // The credit side proposes the disposal date the journal line carries.
        const bool haber = QString::fromLatin1(c.lado).compare(QLatin1String("H"),
                                                               Qt::CaseInsensitive) == 0;
        EXPECT_EQ(texto(*v, "FECHA_BAJA"), haber ? QStringLiteral("10/03/2026") : QString());
    }
}

// In initial load (not journal mode) the next improvement number is the highest existing ID plus
// one.
TEST_F(AsignaBienes, InitialLoadProposesTheNextImprovementNumber) {
    // IDs 1 and 2 exist, so 3 is proposed.
    ejecuta("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID) VALUES (5, 1), (5, 2)");
    gBienDeUsoMov.DebeHaber = QStringLiteral("H");
    gNovedadBienDeUso.NOVEDAD_FECHA = QStringLiteral("10/03/2026");
    auto v = cargaInicial();
    v->campo(QStringLiteral("CODIGO"))->setText(QStringLiteral("5"));
    // FECHA_BAJA is cleared and must stay empty: outside journal mode the credit side proposes no
    // disposal date.
    v->campo(QStringLiteral("FECHA_BAJA"))->clear();
    op->mensajes.clear();
    v->AsignarDatosBien();
    EXPECT_EQ(texto(*v, "NOVEDAD_ID"), QStringLiteral("3"));
    EXPECT_EQ(texto(*v, "FECHA_BAJA"), QString());
    // The credit-side check still runs in initial load.
    ASSERT_EQ(op->mensajes.size(), 1u);
    // The warning leaves Accept disabled here as well.
    EXPECT_FALSE(v->CmdBusoAceptar->isEnabled());
}

}  // namespace
}  // namespace kx::test
