// The register's field rules, validated as Enter validates them.

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <deque>
#include <functional>
#include <vector>

#include "BaseBienes.h"
#include "LocaleDePrueba.h"

namespace kx::test {
namespace {

// Each test starts from the BaseBienes data plus three rows: an identification on asset 1, an
// account that has both depreciation accounts but is not marked as an asset account (BIENES = 0),
// and a business unit whose code is stored with leading blanks.
class ValidaBienes : public BaseBienes {
  protected:
    void SetUp() override {
        BaseBienes::SetUp();
        // The "identification in use" rows rely on this: the lower-case "ab-123" is refused for a
        // new asset against the stored "AB-123", while the same text on an existing asset passes.
        ejecuta("UPDATE MA_BIENES SET SERIE = 'AB-123' WHERE CODIGO = 1");
        // An account with depreciation accounts that is not an asset account.
        ejecuta(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, BIENES, CODIGO_DEPREC_EJERCICIO, "
            "CODIGO_DEPREC_ACUMULADA) VALUES ('12099999001', 'NO ES BIEN', 0, '52030101001', "
            "'12020101001')");
        // Typing "1" in UNEGOCIO is accepted against this blank-padded code, and "9" is not.
        ejecuta("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   1', 'CENTRAL')");
    }

    // A window of the mode with the window's own rules and no message shown yet.
    std::unique_ptr<VentanaBienes> ventana(bool inicial) {
        // true gives the initial-load window; false gives the window opened from journal entries
        // for account 12010101001 on side "D", whose code and account rules differ, as the
        // journal-entry rows show.
        auto v = inicial ? cargaInicial() : desdeAsientos(QStringLiteral("12010101001"),
                                                          QStringLiteral("D"));
        // Rules are switched on explicitly, and any message left from building the window is
        // dropped so each case counts only its own.
        v->reglas = true;
        op->mensajes.clear();
        return v;
    }

    // Enter in the field of the DataField (a sheet field when `calculo`).
    static void enter(VentanaBienes& v, const QString& campo, bool calculo = false) {
        // The key code the KeyDown handlers act on as Enter, sent with no shift state.
        int tecla = 13;
        // Sheet fields and main fields live in separate control arrays with separate handlers, so
        // the index is looked up in the array the field belongs to.
        if (calculo)
            v.txtCalculo_KeyDown(v.txtCalculo.indiceDe(v.campoCalculo(campo)), tecla, 0);
        else
            v.txtbuso_KeyDown(v.txtbuso.indiceDe(v.campo(campo)), tecla, 0);
    }
};

using Prepara = std::function<void(VentanaBienes&)>;

void pon(VentanaBienes& v, std::initializer_list<std::pair<const char*, const char*>> campos) {
    // Field names are ASCII, read as Latin-1; texts are read as UTF-8 so accented values arrive
    // intact.
    for (const auto& [c, t] : campos) v.campo(QString::fromLatin1(c))->setText(QString::fromUtf8(t));
}
// Same as pon for the sheet's fields, looked up in the sheet's array.
void ponCalculo(VentanaBienes& v,
                std::initializer_list<std::pair<const char*, const char*>> campos) {
    for (const auto& [c, t] : campos)
        v.campoCalculo(QString::fromLatin1(c))->setText(QString::fromUtf8(t));
}
// Reads a main field's current text, after any reformatting the rules applied.
QString texto(const VentanaBienes& v, const char* c) { return v.campo(QString::fromLatin1(c))->text(); }
QString textoCalculo(const VentanaBienes& v, const char* c) {
    return v.campoCalculo(QString::fromLatin1(c))->text();
}

// A new asset bought in the active year.
void alta(VentanaBienes& v) {
    // Marks a new asset whose year 2026, purchase date 10/02/2026, life and cost agree, so rows
    // that use it reach only the rule under test.
    v.EsAlta = true;
    pon(v, {{"PERIODO", "2026"}, {"VIDA_UTIL", "5"}, {"FECHA_COMPRA", "10/02/2026"},
            {"COSTO", "1200.00"}});
}
// An improvement of asset 1, bought 15/03/2025.
void mejora(VentanaBienes& v) {
    // Improvement rules run only with the novelties frame visible: "improvement life hidden frame"
    // accepts an empty life once the frame is hidden.
    v.EsModificacion = true;
    v.frmBusoNovedades->setVisible(true);
    pon(v, {{"FECHA_COMPRA", "15/03/2025"}, {"Novedad_Vida_Util", "5"}});
}
// Sheet rules run only with the frame visible: with it hidden, "13" months passes.
void conPlanilla(VentanaBienes& v) { v.FrmCalculo->setVisible(true); }

// One row: which window, how to prepare it, the field and whether it is on the sheet, the text
// typed, the expected refusal or nullptr, and checks run afterwards.
struct Caso {
    const char* nombre;
    bool inicial;
    Prepara prepara;
    const char* campo;
    bool calculo;
    const char* texto;
    const char* mensaje;  // nullptr: the field passes
    Prepara comprueba;
};

TEST_F(ValidaBienes, EachRuleAsATable) {
    // Expected messages are compared verbatim, double blanks and trailing blank included, e.g.
    // "Debe informar el campo  Costo" and "...ejercicio activo! ".
    const Caso casos[] = {
        // Useful life and rate.
        {"life empty", true, {}, "VIDA_UTIL", false, "", "Debe informar la vida útil del Bien de Uso", {}},
        {"life not numeric", true, {}, "VIDA_UTIL", false, "abc",
         "El campo Ingresado no es válido en el campo : Vida Util", {}},
        {"life 0", true,
         [](VentanaBienes& v) { alta(v); pon(v, {{"PERIODO", "2025"}, {"FECHA_COMPRA", "15/03/2025"}}); },
         "VIDA_UTIL", false, "0", nullptr,
         [](VentanaBienes& v) {
             // A life of 0 gives a rate of 0.00 and nothing to depreciate: no opening sheet, and
             // the recovery value is zeroed and disabled.
             EXPECT_EQ(texto(v, "PORCENTAJE"), decimal("0.00"));
             EXPECT_TRUE(v.sinPlanilla());
             EXPECT_FALSE(v.campo("VALOR_RECUPERO")->isEnabled());
             EXPECT_EQ(texto(v, "VALOR_RECUPERO"), decimal("0.00"));
             EXPECT_FALSE(propioVisible(v.FrmCalculo));
         }},
        {"life 4, bought last year", true,
         [](VentanaBienes& v) { alta(v); pon(v, {{"PERIODO", "2025"}, {"FECHA_COMPRA", "15/03/2025"}}); },
         "VIDA_UTIL", false, "4", nullptr,
         [](VentanaBienes& v) {
             // 100 / 4 = 25.00; a purchase in 2025, before the active year, needs the opening
             // sheet, and the recovery value can be entered.
             EXPECT_EQ(texto(v, "PORCENTAJE"), decimal("25.00"));
             EXPECT_TRUE(propioVisible(v.FrmCalculo));
             EXPECT_FALSE(v.sinPlanilla());
             EXPECT_TRUE(v.campo("VALOR_RECUPERO")->isEnabled());
         }},
        {"improvement life hidden frame", true,
         [](VentanaBienes& v) { v.frmBusoNovedades->setVisible(false); }, "Novedad_Vida_Util", false, "", nullptr, {}},
        {"improvement life empty", true, mejora, "Novedad_Vida_Util", false, "",
         "El campo Ingresado no es válido en el campo : Vida Util", {}},
        // A life is whole years: a fraction would be stored cut while its rate was not.
        {"life a fraction", true, {}, "VIDA_UTIL", false, "2,5",
         "debe ser un número entero en el campo : Vida Util",
         [](VentanaBienes& v) { EXPECT_EQ(texto(v, "PORCENTAJE"), ""); }},
        {"life a fraction, keypad point", true, {}, "VIDA_UTIL", false, "2.5",
         "debe ser un número entero en el campo : Vida Util", {}},
        {"improvement life a fraction", true, mejora, "Novedad_Vida_Util", false, "3,5",
         "debe ser un número entero en el campo : Vida Util",
         [](VentanaBienes& v) { EXPECT_EQ(texto(v, "Novedad_porcentaje"), ""); }},
        {"life with no fraction", true, {}, "VIDA_UTIL", false, "2,0", nullptr,
         [](VentanaBienes& v) { EXPECT_EQ(texto(v, "PORCENTAJE"), decimal("50.00")); }},
        // Cost and recovery value.
        {"cost not numeric", true, {}, "COSTO", false, "abc", "El Costo informado no es válido!!!", {}},
        {"cost 0", true, {}, "COSTO", false, "0", "Debe informar el campo  Costo", {}},
        {"cost negative", true, {}, "COSTO", false, "-5", nullptr,
         [](VentanaBienes& v) { EXPECT_EQ(texto(v, "COSTO"), decimal("-5.00")); }},
        {"recovery equal to cost", true, [](VentanaBienes& v) { pon(v, {{"COSTO", "1200.00"}}); },
         "VALOR_RECUPERO", false, "1200", nullptr,
         [](VentanaBienes& v) { EXPECT_EQ(texto(v, "VALOR_RECUPERO"), decimal("1200.00")); }},
        {"recovery a cent more", true, [](VentanaBienes& v) { pon(v, {{"COSTO", "1200.00"}}); },
         "VALOR_RECUPERO", false, "1200.01", "El Valor de Recupero no puede ser mayor que el costo", {}},
        // Fiscal year of the purchase.
        {"year empty", true, {}, "PERIODO", false, "", "Debe informar el Ejercicio de compra", {}},
        {"year above the last", true, [](VentanaBienes& v) { pon(v, {{"FECHA_COMPRA", "10/02/2026"}}); },
         "PERIODO", false, "2027", "El Periodo informado es Mayor al último creado", {}},
        {"another year holds the date", true,
         [](VentanaBienes& v) { pon(v, {{"FECHA_COMPRA", "10/02/2026"}}); }, "PERIODO", false,
         "2025", "La fecha ingresada no pertenece al periodo informado", {}},
        {"another year holds the date, modification", true,
         [](VentanaBienes& v) { v.EsModificacion = true; pon(v, {{"FECHA_COMPRA", "10/02/2026"}}); },
         "PERIODO", false, "2025", nullptr, {}},
        {"no year holds the date", true,
         [](VentanaBienes& v) { pon(v, {{"FECHA_COMPRA", "10/02/2020"}}); }, "PERIODO", false,
         "2025", "La fecha de compra no pertenece al ejercicio informado", {}},
        {"year holds the date", true, alta, "PERIODO", false, "2026", nullptr, {}},
        // Dates.
        // A refusal whose text names no field ends with the caption of the field.
        {"purchase not a date", true, {}, "FECHA_COMPRA", false, "31/02/2026",
         "La fecha ingresada no es válida en el campo : Fecha de Compra/ Revaluación", {}},
        {"purchase after today", true, {}, "FECHA_COMPRA", false, "11/03/2026",
         "La fecha de compra no puede ser mayor a la fecha actual", {}},
        {"purchase beyond the active year fails every field", true,
         [](VentanaBienes& v) { alta(v); pon(v, {{"FECHA_COMPRA", "10/01/2027"}}); }, "DESCRIPCION",
         false, "MESA", "La fecha ingresada es mayor al ejercicio activo! ", {}},
        {"purchase beyond the active year fails the code too", true,
         [](VentanaBienes& v) { alta(v); pon(v, {{"FECHA_COMPRA", "10/01/2027"}}); }, "CODIGO",
         false, "", "La fecha ingresada es mayor al ejercicio activo! ", {}},
        {"improvement before the purchase", true, mejora, "NOVEDAD_FECHA", false, "01/01/2025",
         "La fecha de compra de una novedad no puede ser menor a la de compra del bien", {}},
        {"improvement before the active year", true, mejora, "NOVEDAD_FECHA", false, "10/12/2025",
         nullptr,
         [](VentanaBienes& v) {
             // Dated 10/12/2025, before the active year that starts 01/01/2026, so the improvement
             // needs opening balances; its rate is 100 / 5 = 20.00.
             EXPECT_TRUE(propioVisible(v.FrmCalculo));
             EXPECT_FALSE(v.sinPlanilla());
             EXPECT_EQ(texto(v, "Novedad_porcentaje"), decimal("20.00"));
         }},
        {"improvement inside the active year", true, mejora, "NOVEDAD_FECHA", false, "10/03/2026",
         nullptr,
         [](VentanaBienes& v) {
             // Dated inside the active year there is nothing to carry in, so the sheet stays
             // hidden.
             EXPECT_FALSE(propioVisible(v.FrmCalculo));
             EXPECT_TRUE(v.sinPlanilla());
         }},
        {"improvement after the active year", true, mejora, "NOVEDAD_FECHA", false, "10/01/2027",
         "La fecha ingresada es mayor al ejercicio activo! ", {}},
        {"improvement date empty", true, mejora, "NOVEDAD_FECHA", false, "",
         "La fecha ingresada no es válida en el campo : Fecha", {}},
        {"improvement date, not a modification", true, {}, "NOVEDAD_FECHA", false, "xx", nullptr, {}},
        {"disposal empty", true, {}, "FECHA_BAJA", false, "", nullptr,
         [](VentanaBienes& v) { EXPECT_FALSE(v.EsBaja); }},
        {"disposal not a date", true, {}, "FECHA_BAJA", false, "xx",
         "Debe Ingresar una Fecha válida en el campo : Fecha de Baja", {}},
        {"disposal before the purchase", true, [](VentanaBienes& v) { pon(v, {{"FECHA_COMPRA", "15/03/2025"}}); },
         "FECHA_BAJA", false, "14/03/2025",
         "La Fecha de baja debe ser Mayor o igual a la fecha de compra", {}},
        {"disposal", true,
         [](VentanaBienes& v) { v.EsModificacion = true; pon(v, {{"FECHA_COMPRA", "15/03/2025"}}); },
         "FECHA_BAJA", false, "15/03/2025", nullptr,
         [](VentanaBienes& v) {
             // A valid disposal date switches to disposal mode, clearing modification and new, and
             // locks the sheet and the novelties frame.
             EXPECT_TRUE(v.EsBaja);
             EXPECT_FALSE(v.EsModificacion || v.EsAlta);
             EXPECT_FALSE(propioHabilitado(v.FrmCalculo));
             EXPECT_FALSE(propioHabilitado(v.frmBusoNovedades));
         }},
        {"reason missing", true, [](VentanaBienes& v) { pon(v, {{"FECHA_BAJA", "10/03/2026"}}); },
         "MOTIVO", false, "", "Debe informar un motivo!!!", {}},
        {"reason without disposal", true, {}, "MOTIVO", false, "", nullptr, {}},
        // Texts.
        {"location empty", true, {}, "UBICACION", false, "",
         "Debe informar el campo  en el campo : Ubicación", {}},
        {"assigned to empty", true, {}, "AFECTA", false, " ",
         "Debe informar el campo  en el campo : Afectado a", {}},
        {"description empty", true, {}, "DESCRIPCION", false, "", "Debe Ingresar una Descripción", {}},
        {"identification empty", true, {}, "SERIE", false, "",
         "Debe informar el Campo!!! en el campo : Identificación", {}},
        {"identification in use", true, alta, "SERIE", false, "ab-123",
         "Ya existe un Bien de Uso con esta identificación", {}},
        {"identification in use, not new", true, {}, "SERIE", false, "AB-123", nullptr, {}},
        {"business unit unknown", true, {}, "UNEGOCIO", false, "9", "Unidad de negocio incorrecta!!!", {}},
        {"business unit", true, {}, "UNEGOCIO", false, "1", nullptr, {}},
        // Typed texts are values, never part of a statement.
        {"business unit with quotes", true, {}, "UNEGOCIO", false, "1' OR '1'='1",
         "Unidad de negocio incorrecta!!!", {}},
        {"identification with a quote", true, alta, "SERIE", false, "O'BRIEN-1", nullptr, {}},
        // Accounts.
        {"asset account empty", true, [](VentanaBienes& v) { pon(v, {{"CUENTA_EJERCICIO", "X"}, {"CUENTA_ACUMULADA", "Y"}}); },
         "CUENTA_CONTABLE", false, "",
         "La cuenta informada no tiene una Cuenta de Depreciacion del Ejercicio",
         [](VentanaBienes& v) {
             // Refusing an empty asset account also clears the two depreciation accounts that
             // prepara filled.
             EXPECT_EQ(texto(v, "CUENTA_EJERCICIO"), "");
             EXPECT_EQ(texto(v, "CUENTA_ACUMULADA"), "");
         }},
        {"asset account missing", true, {}, "CUENTA_CONTABLE", false, "99999",
         "La cuenta informada no tiene una Cuenta de Depreciacion del Ejercicio", {}},
        {"not an asset account, initial load", true, {}, "CUENTA_CONTABLE", false, "12099999001",
         "La cuenta debe estar asociada a bienes de uso!!!", {}},
        {"not an asset account, journal entry", false, {}, "CUENTA_CONTABLE", false, "12099999001",
         nullptr, {}},
        {"asset account", true, {}, "CUENTA_CONTABLE", false, "12010201001", nullptr,
         [](VentanaBienes& v) {
             // The chosen account's depreciation accounts are copied into their fields.
             EXPECT_EQ(texto(v, "CUENTA_EJERCICIO"), "52030101002");
             EXPECT_EQ(texto(v, "CUENTA_ACUMULADA"), "12020101002");
             EXPECT_EQ(texto(v, "CODIGO"), "3");  // the next free code
             // A new code is a new asset, however the account was left: the window
             // turns to it as Enter on the code would.
             EXPECT_TRUE(v.EsAlta);
             EXPECT_TRUE(v.HayDatos);
             EXPECT_FALSE(propioVisible(v.frmBusoNovedades));
             EXPECT_TRUE(v.campo("serie")->isEnabled());
         }},
        {"year account empty", true, {}, "CUENTA_EJERCICIO", false, "",
         "La cuenta informada no tiene una cuenta de depreciacion de ejercicio en el campo : Nº "
         "Cta. Depreciación Ejercicio",
         {}},
        {"accumulated account empty", true, {}, "CUENTA_ACUMULADA", false, "",
         "La cuenta informada no tiene una cuenta de depreciacion acumulada", {}},
        {"year account missing", true, {}, "CUENTA_EJERCICIO", false, "99999",
         "La cuenta informada no existe!!!", {}},
        {"year account equal to the asset account", true,
         [](VentanaBienes& v) { pon(v, {{"CUENTA_CONTABLE", "12010101001"}}); }, "CUENTA_EJERCICIO",
         false, "12010101001", "Esta Cuenta no puede ser la cuenta contable", {}},
        {"accumulated account", true, [](VentanaBienes& v) { pon(v, {{"CUENTA_CONTABLE", "12010101001"}}); },
         "CUENTA_ACUMULADA", false, "12020101001", nullptr, {}},
        // The asset code decides the working mode.
        {"code exists, initial load", true, {}, "CODIGO", false, "1", nullptr,
         [](VentanaBienes& v) {
             // In the initial load an existing code switches to modification and loads the stored
             // asset into the fields.
             EXPECT_TRUE(v.EsModificacion);
             EXPECT_FALSE(v.EsAlta || v.EsBaja);
             EXPECT_EQ(texto(v, "DESCRIPCION"), "PICK-UP");  // loaded
             EXPECT_TRUE(v.HayDatos);
         }},
        {"code exists, validating every field", true, [](VentanaBienes& v) { v.ValidandoTodo = true; },
         "CODIGO", false, "1", nullptr,
         [](VentanaBienes& v) {
             // While every field is being validated, the code only sets the mode, so values typed
             // by the user are not overwritten.
             EXPECT_TRUE(v.EsModificacion);
             EXPECT_EQ(texto(v, "DESCRIPCION"), "");  // flags only
         }},
        {"code exists, journal entry", false, {}, "CODIGO", false, "1", nullptr,
         [](VentanaBienes& v) {
             // From journal entries the same code likewise only sets the mode.
             EXPECT_TRUE(v.EsModificacion);
             EXPECT_EQ(texto(v, "DESCRIPCION"), "");  // flags only
         }},
        {"new code", true, [](VentanaBienes& v) { v.EsModificacion = true; }, "CODIGO", false, "77",
         nullptr,
         [](VentanaBienes& v) {
             // An unknown code clears modification and starts a new asset.
             EXPECT_TRUE(v.EsAlta);
             EXPECT_FALSE(v.EsModificacion);
             EXPECT_EQ(texto(v, "UNEGOCIO"), "1");  // the code, stored padded
         }},
        {"empty code", true, [](VentanaBienes& v) { v.EsModificacion = true; }, "CODIGO", false, "",
         nullptr,
         [](VentanaBienes& v) {
             // An empty code leaves the mode as it was and fills nothing, yet the window still
             // counts as holding data.
             EXPECT_TRUE(v.EsModificacion);
             EXPECT_FALSE(v.EsAlta);
             EXPECT_EQ(texto(v, "UNEGOCIO"), "");
             EXPECT_TRUE(v.HayDatos);
         }},
        // The opening sheet.
        {"sheet hidden lets anything pass", true, {}, "PERIODO_CALCULO", true, "13", nullptr, {}},
        {"months empty", true, conPlanilla, "PERIODO_CALCULO", true, "", "Debe informar la cantidad de meses", {}},
        {"months 0", true, conPlanilla, "PERIODO_CALCULO", true, "0",
         "El campo debe ser mayor o igual a 1 y menor o igual a 12 en el campo : Cantidad de Meses",
         {}},
        {"months 13", true, conPlanilla, "PERIODO_CALCULO", true, "13",
         "El campo debe ser mayor o igual a 1 y menor o igual a 12 en el campo : Cantidad de Meses",
         {}},
        {"months 3", true, conPlanilla, "PERIODO_CALCULO", true, "3", nullptr,
         [](VentanaBienes& v) { EXPECT_EQ(v.lblDescPeriodo->text(), "Trimestral"); }},
        {"months 6", true, conPlanilla, "PERIODO_CALCULO", true, "6", nullptr,
         [](VentanaBienes& v) { EXPECT_EQ(v.lblDescPeriodo->text(), "Mensual"); }},
        {"months 12", true, conPlanilla, "PERIODO_CALCULO", true, "12", nullptr,
         [](VentanaBienes& v) { EXPECT_EQ(v.lblDescPeriodo->text(), "Anual"); }},
        {"coefficient empty", true, conPlanilla, "COEFICIENTE", true, "", "Debe informar el Coeficiente", {}},
        {"coefficient 0", true, conPlanilla, "COEFICIENTE", true, "0",
         "El Campo Mayor a cero en el campo : Coeficiente", {}},
        {"opening cost empty", true, conPlanilla, "COSTO_INICIO", true, "", "Debe informar el Costo", {}},
        {"opening cost 0", true, conPlanilla, "COSTO_INICIO", true, "0",
         "El costo no puede ser 0 en el campo : Costo Incio Ejercicio", {}},
        {"year's depreciation negative", true, conPlanilla, "DEP_EJERCICIO", true, "-1",
         "Debe informar el campo en el campo : Depreciación Ejercicio", {}},
        {"accumulated empty", true, conPlanilla, "DEP_ACUMULADA", true, "",
         "Debe informar el campo en el campo : Depreciación Acumulada", {}},
        {"accumulated below the year's", true,
         [](VentanaBienes& v) { conPlanilla(v); ponCalculo(v, {{"DEP_EJERCICIO", "100"}, {"COSTO_INICIO", "1000"}}); },
         "DEP_ACUMULADA", true, "99.99",
         "La depreciación acumulada no puede ser menor a la depreciación del ejercicio en el "
         "campo : Depreciación Acumulada",
         {}},
        {"accumulated above the opening cost", true,
         [](VentanaBienes& v) { conPlanilla(v); ponCalculo(v, {{"DEP_EJERCICIO", "100"}, {"COSTO_INICIO", "1000"}}); },
         "DEP_ACUMULADA", true, "1000.01",
         "La depreciación acumulada debe ser menor o igual al Costo al inicio del Ejercicio", {}},
        {"accumulated equal to both bounds", true,
         [](VentanaBienes& v) { conPlanilla(v); ponCalculo(v, {{"DEP_EJERCICIO", "1000"}, {"COSTO_INICIO", "1000"}}); },
         "DEP_ACUMULADA", true, "1000", nullptr,
         [](VentanaBienes& v) { EXPECT_EQ(textoCalculo(v, "DEP_ACUMULADA"), decimal("1000.00")); }},
        {"closing not a date", true, conPlanilla, "FECHA_CIERRE", true, "",
         "Debe informar la fecha Cierre del último Ejercicio", {}},
        {"closing on the first day of the active year", true, conPlanilla, "FECHA_CIERRE", true,
         "01/01/2026", "La fecha de cierre debe ser menor a la de inicio del ejercicio actual!!!", {}},
        {"closing the day before", true,
         [](VentanaBienes& v) { conPlanilla(v); pon(v, {{"FECHA_COMPRA", "15/03/2025"}}); },
         "FECHA_CIERRE", true, "31/12/2025", nullptr, {}},
    };
    for (const Caso& c : casos) {
        // Every failure below is tagged with the row's name.
        SCOPED_TRACE(c.nombre);
        // A fresh window per row, so no mode or field state carries over between rows.
        auto v = ventana(c.inicial);
        if (c.prepara) c.prepara(*v);
        const QString campo = QString::fromLatin1(c.campo);
        QLineEdit* e = c.calculo ? v->campoCalculo(campo) : v->campo(campo);
        // The typed text is set after prepara, so it replaces whatever prepara put in the same
        // field.
        e->setText(QString::fromUtf8(c.texto));
        enter(*v, campo, c.calculo);
        if (c.mensaje) {
            // A refusal shows exactly one message, as a critical OK notice with the operator
            // title, and sets HayError.
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Aviso al Operador..."));
            EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
            // HayError goes with the field keeping the focus, as the last test shows.
            EXPECT_TRUE(v->HayError);
            // A field the user can be in keeps the focus when refused, its text selected
            // to be typed over.
            if (e->isEnabled()) {
                // Disabled fields are skipped since they cannot take focus; an enabled one keeps
                // the focus with all its text selected.
                EXPECT_EQ(v->focusWidget(), e);
                EXPECT_EQ(e->selectedText(), e->text());
            }
        } else {
            // On acceptance every message is a failure, each reported with its text.
            for (const Mensaje& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
            EXPECT_FALSE(v->HayError);
        }
        // Runs after the message checks, on the state Enter left.
        if (c.comprueba) c.comprueba(*v);
    }
}

// An amount that is no number is refused at its field, naming it, and stays as typed:
// it is never read as 0.
TEST_F(ValidaBienes, AnAmountThatIsNoNumberIsRefusedNamingItsField) {
    // Typing slips: a second point, letter O for zero, a doubled sign, a currency sign; each must
    // be refused as a whole.
    const char* const deslices[] = {"1.500.00", "1.5.0", "2OO", "--5", "$1500", "15OO"};
    // Each amount field with the setup its rule needs: an improvement for Novedad_Importe, the
    // visible sheet for the sheet amounts; COSTO has its own wording.
    const struct {
        const char* campo;
        bool calculo;
        Prepara prepara;
        const char* mensaje;
    } campos[] = {
        {"COSTO", false, {}, "El Costo informado no es válido!!!"},
        {"VALOR_RECUPERO", false, {}, "debe ser un número en el campo : Valor de Recupero"},
        {"Novedad_Importe", false, mejora, "debe ser un número en el campo : Importe"},
        {"COSTO_INICIO", true, conPlanilla,
         "debe ser un número en el campo : Costo Incio Ejercicio"},
        {"DEP_EJERCICIO", true, conPlanilla,
         "debe ser un número en el campo : Depreciación Ejercicio"},
        {"DEP_ACUMULADA", true, conPlanilla,
         "debe ser un número en el campo : Depreciación Acumulada"},
    };
    // Every slip in every field: 6 × 6 = 36 fresh windows.
    for (const auto& c : campos)
        for (const char* d : deslices) {
            SCOPED_TRACE(std::string(c.campo) + " " + d);
            auto v = ventana(true);
            if (c.prepara) c.prepara(*v);
            const QString campo = QString::fromLatin1(c.campo);
            // The slip is typed after prepara, replacing any value already in the field.
            QLineEdit* e = c.calculo ? v->campoCalculo(campo) : v->campo(campo);
            e->setText(QString::fromLatin1(d));
            enter(*v, campo, c.calculo);
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(c.mensaje));
            EXPECT_TRUE(v->HayError);
            // The refused text stays exactly as typed, so it is not replaced by a reading of 0.
            EXPECT_EQ(e->text(), QString::fromLatin1(d));
        }
}

// A year or a count of months is a whole number read as the user writes it: a slip or a
// fraction is refused naming the field, never read by its leading digits, and what is read
// is what the field then shows.
TEST_F(ValidaBienes, AWholeNumberFieldTakesOnlyAWholeNumber) {
    // Each field gets two refusals (a letter O, a fraction) and one accepted value.
    const struct {
        const char* campo;
        bool calculo;
        const char* tecleado;
        const char* mensaje;  // nullptr: accepted, showing `muestra`
        const char* muestra;
    } casos[] = {
        {"PERIODO", false, "2O26", "debe ser un número entero en el campo : Ejercicio de Compra/ Revaluación Nº", nullptr},
        {"PERIODO", false, "2026,5", "debe ser un número entero en el campo : Ejercicio de Compra/ Revaluación Nº", nullptr},
        {"PERIODO", false, "2026", nullptr, "2026"},
        {"PERIODO_CALCULO", true, "1O", "debe ser un número entero en el campo : Cantidad de Meses", nullptr},
        {"PERIODO_CALCULO", true, "1,5", "debe ser un número entero en el campo : Cantidad de Meses", nullptr},
        {"PERIODO_CALCULO", true, "12,0", nullptr, "12"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.tecleado);
        auto v = ventana(true);
        // The sheet must be visible for the month rule to run; alta gives PERIODO a matching
        // purchase date so only the whole-number rule decides.
        if (c.calculo) conPlanilla(*v);
        else alta(*v);
        // Clears messages so the counts below cover only this Enter.
        op->mensajes.clear();
        const QString campo = QString::fromLatin1(c.campo);
        QLineEdit* e = c.calculo ? v->campoCalculo(campo) : v->campo(campo);
        e->setText(QString::fromUtf8(c.tecleado));
        enter(*v, campo, c.calculo);
        if (c.mensaje) {
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(c.mensaje));
            EXPECT_TRUE(v->HayError);
            EXPECT_EQ(e->text(), QString::fromUtf8(c.tecleado));
        } else {
            // The streamed text is evaluated only when the expectation fails, that is when a
            // message exists, so element 0 is there.
            EXPECT_TRUE(op->mensajes.empty()) << op->mensajes[0].texto.toStdString();
            // "12,0" is accepted and then shown as "12": the field shows the value read, not the
            // text typed.
            EXPECT_EQ(e->text(), QString::fromLatin1(c.muestra));
        }
    }
}

// With no fiscal year at all no purchase year can be right, and the message says why.
TEST_F(ValidaBienes, WithoutFiscalYearsThePurchaseYearSaysSo) {
    auto v = ventana(true);
    // The years are deleted after the window is built, so the rule reads them when Enter runs, not
    // when the window opens.
    ejecuta("DELETE FROM MV_EJERCICIOS");
    // A plausible year and an implausible one get the same message, so the missing years are
    // checked before the year itself.
    for (const char* anio : {"2026", "1"}) {
        SCOPED_TRACE(anio);
        op->mensajes.clear();
        v->campo(QStringLiteral("PERIODO"))->setText(QString::fromLatin1(anio));
        enter(*v, QStringLiteral("PERIODO"));
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto,
                  QStringLiteral("No se han creado Ejercicios!!!\nPara crear un Ejercicio debe "
                                 "hacerlo desde la configuración del sistema"));
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Aviso al Operador..."));
        EXPECT_TRUE(v->HayError);
    }
}

// The year's depreciation on the sheet, from the opening cost's Enter.
TEST_F(ValidaBienes, YearsDepreciation) {
    // Expected values fit (cost − recovery) × rate / 100 × months / 12 × coefficient: (1200 − 200)
    // × 20% = 200 a year, 100 for 6 months, 50 for 3, 250 with coefficient 1.25; 1000 ×
    // 33.3333333333333% gives 333.33, and for 6 months 166.666… shown as 166.67.
    const struct {
        bool alta;
        const char *costo, *recupero, *coeficiente, *tasa, *meses, *esperado;
    } casos[] = {
        {true, "1200", "200", "1", "20", "12", "200.00"},
        {true, "1200", "200", "1", "20", "6", "100.00"},
        {true, "1200", "200", "1", "20", "3", "50.00"},
        {true, "1200", "200", "1.25", "20", "12", "250.00"},
        {true, "1000", "0", "1", "33.3333333333333", "12", "333.33"},
        {true, "1000", "0", "1", "33.3333333333333", "6", "166.67"},
        // An improvement: its own amount and rate, no recovery value.
        {false, "600", "200", "1", "20", "12", "120.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.costo) + " " + c.tasa + " " + c.meses + " " + c.coeficiente);
        auto v = ventana(true);
        // The sheet must be visible for its rules, and the computation, to run.
        v->FrmCalculo->setVisible(true);
        if (c.alta) {
            // The new-asset fields feed the computation when EsAlta is set; with EsModificacion
            // the improvement's fields do instead.
            v->EsAlta = true;
            pon(*v, {{"COSTO", c.costo}, {"VALOR_RECUPERO", c.recupero}, {"PORCENTAJE", c.tasa}});
        } else {
            // For an improvement, its own amount of 600 at 20% gives 120.00; the recovery value of
            // 200 is filled but not subtracted.
            v->EsModificacion = true;
            pon(*v, {{"Novedad_Importe", c.costo}, {"VALOR_RECUPERO", c.recupero},
                     {"Novedad_porcentaje", c.tasa}});
        }
        // The opening cost is 1000 in every row, so only the inputs above change the result.
        ponCalculo(*v, {{"COEFICIENTE", c.coeficiente}, {"PERIODO_CALCULO", c.meses},
                        {"COSTO_INICIO", "1000"}});
        // Enter on the opening cost recomputes the year's depreciation from the fields above and
        // reformats the opening cost to 1000.00.
        enter(*v, QStringLiteral("COSTO_INICIO"), true);
        EXPECT_FALSE(v->HayError);
        EXPECT_EQ(textoCalculo(*v, "DEP_EJERCICIO"), decimal(QString::fromLatin1(c.esperado)));
        EXPECT_EQ(textoCalculo(*v, "COSTO_INICIO"), decimal("1000.00"));
    }
}

// 100 / life with two decimals: 8 gives 12.50, 3 gives 33.33, and 0 gives 0.00 rather than
// failing.
TEST_F(ValidaBienes, RateTexts) {
    const struct {
        const char *vida, *tasa, *tasaConComa;
    } casos[] = {{"4", "25.00", "25,00"},
                 {"8", "12.50", "12,50"},
                 {"3", "33.33", "33,33"},
                 {"0", "0.00", "0,00"}};
    // Each case runs under the C locale, with a point, and under Spanish (Argentina), with a
    // comma.
    for (bool coma : {false, true}) {
        // The rate shows two decimals with the program's decimal separator, from its
        // first character.
        LocaleDePrueba locale(coma ? QLocale(QLocale::Spanish, QLocale::Argentina) : QLocale::c());
        for (const auto& c : casos) {
            // A fresh window each time, under the locale set for this pass.
            auto v = ventana(true);
            v->campo(QStringLiteral("VIDA_UTIL"))->setText(QString::fromLatin1(c.vida));
            enter(*v, QStringLiteral("VIDA_UTIL"));
            EXPECT_EQ(texto(*v, "PORCENTAJE"), QString::fromLatin1(coma ? c.tasaConComa : c.tasa))
                << c.vida;
            // The cursor is put back to the start so the beginning of the rate is what shows in
            // the field.
            EXPECT_EQ(v->campo(QStringLiteral("PORCENTAJE"))->cursorPosition(), 0) << c.vida;
        }
    }
}

// Calendar years from the purchase to the closing date against the life: a life spent
// leaves nothing to depreciate; otherwise the year is computed.
TEST_F(ValidaBienes, ClosingDateYears) {
    // Purchase (or improvement) 10/05/2001 and closing 31/12/2005 differ by 4 calendar years: a
    // life of 3 is spent, giving 0.00; a life of 4 is not, giving 25% of 1000 = 250.00, the
    // asset's 1200 less its 200 recovery or the improvement's own amount.
    const struct {
        bool modificacion;
        const char *vida, *esperado;
    } casos[] = {{false, "3", "0.00"}, {false, "4", "250.00"}, {true, "3", "0.00"},
                 {true, "4", "250.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.vida) + (c.modificacion ? " improvement" : " asset"));
        auto v = ventana(true);
        v->FrmCalculo->setVisible(true);
        if (c.modificacion) {
            // The asset itself was bought in 1990 with a life of 1, long spent, so a computed
            // 250.00 shows that the improvement's own date and life are the ones used.
            v->EsModificacion = true;
            pon(*v, {{"FECHA_COMPRA", "01/01/1990"}, {"VIDA_UTIL", "1"}, {"NOVEDAD_FECHA", "10/05/2001"},
                     {"Novedad_Vida_Util", c.vida}, {"Novedad_Importe", "1000"},
                     {"Novedad_porcentaje", "25"}});
        } else {
            v->EsAlta = true;
            pon(*v, {{"FECHA_COMPRA", "10/05/2001"}, {"VIDA_UTIL", c.vida}, {"COSTO", "1200"},
                     {"VALOR_RECUPERO", "200"}, {"PORCENTAJE", "25"}});
        }
        // DEP_EJERCICIO starts at 99.00 so each row proves the value is overwritten, with 0.00 as
        // well as with 250.00.
        ponCalculo(*v, {{"COEFICIENTE", "1"}, {"PERIODO_CALCULO", "12"}, {"DEP_EJERCICIO", "99.00"}});
        v->campoCalculo(QStringLiteral("FECHA_CIERRE"))->setText(QStringLiteral("31/12/2005"));
        // Enter on the closing date is what recomputes the year's depreciation here.
        enter(*v, QStringLiteral("FECHA_CIERRE"), true);
        // No rule refuses the closing date, since 2005 ends before the active year.
        EXPECT_FALSE(v->HayError);
        EXPECT_EQ(textoCalculo(*v, "DEP_EJERCICIO"), decimal(QString::fromLatin1(c.esperado)));
    }
}

// An error inside the rules goes to the error dialog under the procedure's name:
// Retry runs the step again, Ignore goes on, leaving fails the field without a
// second message. A fiscal year stored without its first date cannot be read when the
// year typed is checked against the purchase date.
TEST_F(ValidaBienes, ErrorDialogAnswers) {
    // Each row lists the answers given to the dialogs in order; the queue is consumed one answer
    // per dialog.
    const struct {
        const char* caso;
        std::vector<int> respuestas;
        const char* mensaje;  // the rule's message after the dialog, if any
    } casos[] = {
        // Retry reads the same year again: the dialog again, then left.
        {"retry", {kx::resp::Retry, kx::resp::Abort}, "Error en Campo_Valida"},
        // Ignore goes on without the years read, so no year holds the date.
        {"ignore", {kx::resp::Ignore}, "La fecha de compra no pertenece al ejercicio informado"},
        {"abort", {kx::resp::Abort}, nullptr},
        {"closed", {kx::resp::Cancel}, nullptr},
    };
    // Only the year 2025 is affected, the year that would hold the purchase date 10/02/2025 set
    // below.
    ejecuta("UPDATE MV_EJERCICIOS SET [Fecha Desde] = NULL WHERE PERIODO = 2025");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto v = ventana(true);
        // The window is shown and activated so hasFocus at the end reflects real focus.
        v->show();
        QApplication::setActiveWindow(v.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
        QLineEdit* periodo = v->campo(QStringLiteral("PERIODO"));
        periodo->setFocus();
        // Answers are queued before Enter; Retry reads the same year again and so needs a second
        // answer, here Abort, for the second dialog.
        op->respuestas = std::deque<int>(c.respuestas.begin(), c.respuestas.end());
        v->campo(QStringLiteral("FECHA_COMPRA"))->setText(QStringLiteral("10/02/2025"));
        // Year 2026 against a 2025 purchase date: the rule must read the years to decide.
        periodo->setText(QStringLiteral("2026"));
        enter(*v, QStringLiteral("PERIODO"));
        // In every row the first message is the error dialog, titled with the procedure and
        // offering Abort, Retry, Ignore.
        ASSERT_GE(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Error en Campo_Valida"));
        EXPECT_EQ(op->mensajes[0].botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
        if (c.mensaje) {
            ASSERT_EQ(op->mensajes.size(), 2u);
            const Mensaje& m = op->mensajes[1];
            // The second message is matched by text or by title: after Retry it is the same dialog
            // again, whose title carries the expected text; after Ignore it is the rule's notice.
            EXPECT_TRUE(m.texto == QString::fromUtf8(c.mensaje) ||
                        m.titulo == QString::fromUtf8(c.mensaje))
                << m.titulo.toStdString() << ": " << m.texto.toStdString();
        } else {
            // Abort and a closed dialog end the field with no second message.
            EXPECT_EQ(op->mensajes.size(), 1u);
        }
        // Whatever the answer, the field counts as failed and keeps the focus.
        EXPECT_TRUE(v->HayError);
        EXPECT_TRUE(periodo->hasFocus());
    }
}

// The rules run on Enter and while the acceptance validates every field: a field
// that fails keeps the window open and the focus.
TEST_F(ValidaBienes, EnterMovesOnOnlyPastAValidField) {
    // Shown and activated so the focus moves as it would for the user.
    auto v = ventana(true);
    v->show();
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QLineEdit* descripcion = v->campo(QStringLiteral("DESCRIPCION"));
    descripcion->setFocus();
    // An empty description is refused and the focus stays on it.
    enter(*v, QStringLiteral("DESCRIPCION"));
    EXPECT_TRUE(v->HayError);
    EXPECT_TRUE(descripcion->hasFocus());
    descripcion->setText(QStringLiteral("MESA"));
    // Once valid, Enter passes the field and the focus moves on.
    enter(*v, QStringLiteral("DESCRIPCION"));
    EXPECT_FALSE(v->HayError);
    // The focus leaving the description shows that Enter moved on, which happens only without an
    // error.
    EXPECT_FALSE(descripcion->hasFocus());
}

}  // namespace
}  // namespace kx::test
