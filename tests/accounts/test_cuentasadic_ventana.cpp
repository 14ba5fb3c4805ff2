// The account additional-data window: the account lookup of the standalone mode, the
// given-account mode, field validation and the views of page 1.

#include <QDialog>
#include <QGroupBox>
#include <QTabBar>

#include "Lib_FrmCons3.h"
#include "VistaLista.h"

#include "BaseCuentasAdic.h"
#include "GrillaFlex.h"

namespace {

using kx::test::BaseCuentasAdic;

// Compared whole against the box text, so any change to the window's wording of an unknown code
// must be made here too.
const QString kNoExiste = QStringLiteral("La cuenta ingresada no existe!!!");
// Expected for an account that exists in the chart but is refused for additional data; the cases
// at 560 reach it by four different routes.
const QString kSinRango =
    QStringLiteral("La cuenta Ingresada no pertenece a ningún rango de datos adicionales!!!");
// Title of the refusal boxes of the code and field rules, checked alongside their text.
const QString kAviso = QStringLiteral("Aviso al operador...");

// Adds nothing: opening windows, typing, toolbar buttons, the scripted operator `op` and the
// database helpers all come from BaseCuentasAdic.
class CuentasAdic : public BaseCuentasAdic {};

// abre() with no code is the standalone mode, where the user types the account code first.
TEST_F(CuentasAdic, StandaloneStartsClearWithOnlyTheCodeFieldOpen) {
    auto& w = abre();
    EXPECT_EQ(w.windowTitle(), "Plan General de Cuentas - Datos Adicionales -");
    EXPECT_EQ(w.LblTitulo->text(), "...");
    EXPECT_TRUE(w.txtFields[0]->isEnabled());
    // Index 0 is the code; 1 to 23 are the data fields, all closed until an account is accepted.
    for (int i = 1; i <= 23; ++i) EXPECT_FALSE(w.txtFields[i]->isEnabled()) << i;
    EXPECT_TRUE(w.UtilKor1->nuevoenabled());
    EXPECT_FALSE(w.UtilKor1->grabarenabled());
    EXPECT_FALSE(w.UtilKor1->cancelarenabled());
    EXPECT_FALSE(w.UtilKor1->borrarenabled());
    EXPECT_TRUE(w.UtilKor1->reporteenabled());
    EXPECT_FALSE(w.UtilKor1->cerrarenabled());
    EXPECT_FALSE(w.SSTab1->isTabEnabled(1));
    EXPECT_FALSE(w.SSTab1->isTabEnabled(2));
    // Field 12 is capped at 13 characters from start-up, before any account is loaded.
    EXPECT_EQ(w.txtFields[12]->maxLength(), 13);
}

// Cleared after a save, the window looks as it did at start-up: the fields it closed are
// grey again, also those that took the focus while the account was open.
TEST_F(CuentasAdic, AClearedWindowLooksAsItDidAtStartUp) {
    auto& w = abre();
    activa(w);
    // Reads the colour the palette gives the edit's background role, which is what the style
    // paints, so a field greyed by being closed can be told from an open one.
    const auto fondo = [](const QLineEdit* e) { return e->palette().color(e->backgroundRole()); };
    const QColor gris = fondo(campo("CONTACTO"));
    // Without this guard a style that never greys closed fields would make the comparison at 420
    // pass without proving anything.
    ASSERT_NE(gris, QColor(Qt::white));  // the style greys a closed field
    escribe(w.txtFields[0], "11020101001");
    // Focusing each field in turn while the account is open covers fields that took the focus, the
    // case the test is about; the loop covers fields 1 to 16.
    for (int i = 1; i <= 16; ++i) w.txtFields[i]->setFocus();
    campo("CONTACTO")->setFocus();
    // In standalone mode a successful save also clears the window, which is the state compared
    // with start-up below.
    boton("GRABAR");
    ASSERT_FALSE(w.hayError()) << textos().join('\n').toStdString();
    for (int i = 1; i <= 16; ++i) {
        EXPECT_FALSE(w.txtFields[i]->isEnabled()) << i;
        EXPECT_EQ(fondo(w.txtFields[i]), gris) << i;
    }
}

// Typing starts at once where the user types first: the code field standalone (also
// after each save clears the window), the first open field for a given account.
TEST_F(CuentasAdic, TheFocusIsWhereTypingStarts) {
    auto& w = abre();
    activa(w);
    // The code field must hold the focus right after activation, with no click from the test.
    EXPECT_EQ(QApplication::focusWidget(), w.txtFields[0]);
    // Keys go to whatever has the focus, as a user's would, so a focus in the wrong place would
    // send the code elsewhere and fail at 432.
    QTest::keyClicks(QApplication::focusWidget(), "21010101001");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(w.modificacion());
    EXPECT_EQ(w.LblTitulo->text(), "PROVEEDORES DE MERCADERIAS");
    campo("TELEFONO")->setFocus();
    // F9 in a field saves; the title returning to "..." shows the window was cleared afterwards.
    QTest::keyClick(campo("TELEFONO"), Qt::Key_F9);
    ASSERT_FALSE(w.hayError()) << textos().join('\n').toStdString();
    EXPECT_EQ(w.LblTitulo->text(), "...");
    EXPECT_EQ(QApplication::focusWidget(), w.txtFields[0]);
    // NUEVO on a cleared window must leave the focus on the code as well.
    boton("NUEVO");
    EXPECT_EQ(QApplication::focusWidget(), w.txtFields[0]);

    // Passing a code gives the given-account mode, where the code is fixed and typing starts at
    // CONTACTO.
    auto& dada = abre(QStringLiteral("11020101001"));
    activa(dada);
    EXPECT_EQ(QApplication::focusWidget(), campo("CONTACTO"));
}

// "Cuenta" left by Tab with a typed code loads the account as Enter does, and Tab goes on to
// its first field; left for a control the user clicked, the focus stays there. A refused
// code keeps the focus, named; an empty one is left as it is.
TEST_F(CuentasAdic, TheCodeLeftByTabOrAClickLoadsTheAccount) {
    auto& w = abre();
    activa(w);
    // Tab from an empty code loads nothing and says nothing; the focus is then put back for the
    // next step.
    QTest::keyClick(w.txtFields[0], Qt::Key_Tab);
    EXPECT_TRUE(op->mensajes.empty());
    w.txtFields[0]->setFocus();

    // 11020101002 has no row, so leaving it by Tab must open it for entry (alta) as Enter would.
    QTest::keyClicks(w.txtFields[0], "11020101002");
    QTest::keyClick(w.txtFields[0], Qt::Key_Tab);
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_TRUE(w.alta());
    EXPECT_EQ(w.LblTitulo->text(), "CLIENTES INTERIOR");
    EXPECT_TRUE(campo("CONTACTO")->isEnabled());
    EXPECT_FALSE(w.txtFields[0]->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), campo("CONTACTO"));

    boton("CANCELAR");
    ASSERT_EQ(QApplication::focusWidget(), w.txtFields[0]);
    QTest::keyClicks(w.txtFields[0], "11020101001");
    QWidget* pestanas = w.SSTab1->tabBar();
    // Focus with MouseFocusReason stands in for a click on the tab bar: the account loads, but the
    // focus must stay on the control that was clicked.
    pestanas->setFocus(Qt::MouseFocusReason);  // as a click on it
    EXPECT_TRUE(w.modificacion());
    EXPECT_EQ(campo("CONTACTO")->text(), "ANA LOPEZ");
    EXPECT_EQ(QApplication::focusWidget(), pestanas);

    boton("CANCELAR");
    // 999 is not in the chart: the refusal must keep the focus on the code and leave the data
    // fields closed.
    QTest::keyClicks(w.txtFields[0], "999");
    QTest::keyClick(w.txtFields[0], Qt::Key_Tab);
    EXPECT_EQ(textos(), QStringList({kNoExiste}));
    EXPECT_EQ(QApplication::focusWidget(), w.txtFields[0]);
    EXPECT_FALSE(campo("CONTACTO")->isEnabled());
}

// "Más Datos" opened from its key starts at the page's first field, whatever field of the
// page was used last: a Tab then lands on the credit limit.
TEST_F(CuentasAdic, MasDatosFromItsKeyStartsAtThePagesFirstField) {
    auto& w = abreCuenta("11020101001");
    activa(w);
    campo("CONTACTO")->setFocus();
    // Sends Alt+key to the focused widget, as the page shortcuts are pressed by a user.
    const auto alt = [](Qt::Key tecla) {
        QTest::keyClick(QApplication::focusWidget(), tecla, Qt::AltModifier);
    };
    // Alt+M selects page 1, "Más Datos".
    alt(Qt::Key_M);
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), campo("IDCOND_Cpra_Vta"));
    // Makes IDCATEGORIA the page's last used field, so that reopening the page proves it does not
    // return there.
    campo("IDCATEGORIA")->setFocus();
    alt(Qt::Key_C);
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    alt(Qt::Key_M);
    EXPECT_EQ(QApplication::focusWidget(), campo("IDCOND_Cpra_Vta"))
        << QApplication::focusWidget()->objectName().toStdString() << w.SSTab1->currentIndex();
    // Tab from the condition field must reach the credit limit, which fixes the tab order of the
    // page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), campo("LIMITE_CREDITO"));
}

// "Campos Personalizados" opened from its key starts at the first custom field, whatever
// row was used last, for this account or the one before.
TEST_F(CuentasAdic, CustomFieldsFromTheirKeyStartAtTheFirstRow) {
    auto& w = abreCuenta("11020101001");
    activa(w);
    campo("CONTACTO")->setFocus();
    const auto alt = [](Qt::Key tecla) {
        QTest::keyClick(QApplication::focusWidget(), tecla, Qt::AltModifier);
    };
    // Each Down press moves the grid one row.
    const auto abajo = [](int veces) {
        for (int i = 0; i < veces; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    };
    // Alt+P selects page 2, the custom-field grid, with the focus on the grid itself.
    alt(Qt::Key_P);
    EXPECT_EQ(w.SSTab1->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.MSFlexGrid1);
    EXPECT_EQ(w.MSFlexGrid1->Row(), 1);
    abajo(2);
    // Two presses from row 1 land on row 3; asserted because the later resets to row 1 only mean
    // something after a move.
    ASSERT_EQ(w.MSFlexGrid1->Row(), 3);
    alt(Qt::Key_C);
    alt(Qt::Key_P);
    EXPECT_EQ(w.MSFlexGrid1->Row(), 1);
    EXPECT_EQ(w.MSFlexGrid1->Col(), 1);
    abajo(2);
    // The next account starts at its first field too.
    boton("CANCELAR");
    // Loading another account after CANCELAR already sets the grid back to row 1, before its page
    // is even shown.
    escribe(w.txtFields[0], "21010101001");
    EXPECT_EQ(w.MSFlexGrid1->Row(), 1);
    alt(Qt::Key_P);
    EXPECT_EQ(QApplication::focusWidget(), w.MSFlexGrid1);
    EXPECT_EQ(w.MSFlexGrid1->Row(), 1);
}

TEST_F(CuentasAdic, AnUnknownAccountIsRefusedAndTheFocusStaysOnTheCode) {
    auto& w = abre();
    activa(w);
    w.txtFields[0]->setFocus();
    // 99999 is not in the chart, so exactly one information box with OK is expected.
    escribe(w.txtFields[0], "99999");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, kNoExiste);
    EXPECT_EQ(op->mensajes[0].titulo, kAviso);
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::OK | kx::mb::Information);
    EXPECT_EQ(w.LblTitulo->text(), "...");
    // The refused code is still left in KXStuffContable::gCuentaDatosAdicionales.
    EXPECT_EQ(KXStuffContable::gCuentaDatosAdicionales, "99999");
    EXPECT_TRUE(w.hayError());
    EXPECT_EQ(QApplication::focusWidget(), w.txtFields[0]);
    EXPECT_FALSE(w.txtFields[1]->isEnabled());
}

TEST_F(CuentasAdic, AccountsOutsideTheAdditionalDataAreRefusedAfterShowingTheirName) {
    // Adds an account with a NULL heading flag and a view type, used by the third case below.
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, TIPOVISTA) VALUES "
            "('11020101050', 'SIN TITULO', NULL, 'CL')");
    // An empty preparacion means no statement runs before the account is opened.
    struct Caso {
        const char* cuenta;
        const char* titulo;
        const char* preparacion;
    } casos[] = {
        {"11020101", "DEUDORES COMUNES", ""},                     // heading account
        {"11010101001", "CAJA PRINCIPAL", ""},                              // blank view type
        {"11020101050", "SIN TITULO", ""},                        // Null heading flag
        {"11020101002", "CLIENTES INTERIOR",
         "UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'USADATOSADIC'"},
    };
    for (const Caso& c : casos) {
        // Statements persist within the test; the USADATOSADIC change is last, so it cannot affect
        // the other cases.
        if (*c.preparacion) ejecuta(c.preparacion);
        op->mensajes.clear();
        auto& w = abreCuenta(c.cuenta);
        // The account's name still reaches the title (checked next), but the refusal follows and
        // nothing opens.
        EXPECT_EQ(textos(), QStringList{kSinRango}) << c.cuenta;
        EXPECT_EQ(w.LblTitulo->text(), c.titulo) << c.cuenta;
        EXPECT_FALSE(w.txtFields[1]->isEnabled()) << c.cuenta;
        // Neither alta nor modificacion: the window was not put into any entry state.
        EXPECT_FALSE(w.alta() || w.modificacion()) << c.cuenta;
    }
}

TEST_F(CuentasAdic, AnAcceptedAccountWithoutARowOpensEmptyForEntry) {
    auto& w = abreCuenta("11020101002");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_EQ(w.LblTitulo->text(), "CLIENTES INTERIOR");
    EXPECT_TRUE(w.alta());
    EXPECT_FALSE(w.modificacion());
    EXPECT_FALSE(w.txtFields[0]->isEnabled());
    // Every data field is open and empty for the new row.
    for (int i = 1; i <= 23; ++i) {
        EXPECT_TRUE(w.txtFields[i]->isEnabled()) << i;
        EXPECT_TRUE(w.txtFields[i]->text().isEmpty()) << i;
    }
    EXPECT_TRUE(w.UtilKor1->cancelarenabled());
    EXPECT_TRUE(w.UtilKor1->grabarenabled());
    EXPECT_FALSE(w.UtilKor1->nuevoenabled());
    EXPECT_FALSE(w.UtilKor1->borrarenabled());
    EXPECT_TRUE(w.SSTab1->isTabEnabled(1));
    EXPECT_TRUE(w.SSTab1->isTabEnabled(2));
}

// 11020101001 has a stored row, so it opens in modificacion with BORRAR enabled.
TEST_F(CuentasAdic, AnAccountWithARowShowsItWithTheDescriptionsOfItsCodes) {
    auto& w = abreCuenta("11020101001");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_TRUE(w.modificacion());
    EXPECT_FALSE(w.alta());
    EXPECT_EQ(campo("CALLE")->text(), "AV. CORRIENTES");
    // An amount with its two decimals, in the users' separator.
    EXPECT_EQ(campo("LIMITE_CREDITO")->text(), "150000" + controlesKor().SeparadorDecimal() + "00");
    EXPECT_EQ(w.lblDetalle[0]->text(), "CIUDAD DE BUENOS AIRES");
    EXPECT_EQ(w.lblDetalle[1]->text(), "ARGENTINA");
    EXPECT_EQ(w.lblDetalle[2]->text(), "CUIT");
    EXPECT_EQ(w.lblDetalle[3]->text(), "RESPONSABLE INSCRIPTO");
    EXPECT_EQ(w.lblDetalle[4]->text(), "CUENTA CORRIENTE 30 DIAS");
    EXPECT_EQ(w.lblDetalle[5]->text(), "MAYORISTA");
    EXPECT_EQ(w.lblDetalle[8]->text(), "JUAN PEREZ");
    EXPECT_EQ(w.lblDetalle[9]->text(), "...");  // the price list has no description
    EXPECT_TRUE(w.UtilKor1->borrarenabled());

    // Clearing empties fields, labels and title, and BORRAR goes with the row.
    boton("CANCELAR");
    // CANCELAR empties the fields, the description labels and the title.
    EXPECT_EQ(campo("CALLE")->text(), "");
    EXPECT_EQ(w.lblDetalle[0]->text(), "...");
    EXPECT_EQ(w.LblTitulo->text(), "...");
    EXPECT_FALSE(w.UtilKor1->borrarenabled());
    EXPECT_FALSE(w.modificacion());
}

TEST_F(CuentasAdic, FieldRulesOnEnter) {
    auto& w = abreCuenta("11020101002");
    w.show();
    struct Caso {
        const char* columna;
        const char* valor;
        const char* mensaje;  // empty: accepted
    } casos[] = {
        {"CALLE", "", "Debe ingresar el campo : Calle"},
        {"NUMERO", " ", "Debe ingresar el campo : Número"},
        {"CPOSTAL", "", "Debe ingresar el campo : Código Postal"},
        {"LOCALIDAD", "", "Debe ingresar el campo : Localidad"},
        {"PROVINCIA", "", "Debe ingresar el campo : Provincia"},
        {"PAIS", "", "Debe ingresar el campo : Pais"},
        {"PROVINCIA", "ZZ", "CODIGO INCORRECTO en el campo : Provincia"},
        {"PROVINCIA", "B'", "CODIGO INCORRECTO en el campo : Provincia"},  // a quote is a character of the code
        {"NUMERO_DOCUMENTO", "", "Debe ingresar el campo : Número de Documento"},
        {"NUMERO_DOCUMENTO", "30712345679", "La C.U.I.T. debe tener 13 caracteres"},
        {"NUMERO_DOCUMENTO", "30-71234567-9", ""},
        {"NUMERO_DOCUMENTO", " 30-71234567 ", "La C.U.I.T. debe tener 13 caracteres"},
        {"IVA", "9", "CODIGO INCORRECTO en el campo : Cond. de IVA"},
        {"IDCATEGORIA", "", ""},
        {"IDLISTA", "QQ", ""},  // the price list takes any text
        {"CONTACTO", "", ""},
    };
    for (const Caso& c : casos) {
        op->mensajes.clear();
        QLineEdit* e = campo(c.columna);
        SCOPED_TRACE(std::string(c.columna) + " '" + c.valor + "'");
        // Each case is confirmed by Enter. Worked example: "30712345679" has 11 characters and is
        // refused; "30-71234567-9" has 13 and is accepted; " 30-71234567 " also has 13 but is
        // refused, so the blanks are not counted toward the 13.
        if (kx::DataField(e).compare("NUMERO_DOCUMENTO", Qt::CaseInsensitive) == 0) {
            e->setText(c.valor);  // the blanks around the number, as typed
            QTest::keyClick(e, Qt::Key_Return);
        } else {
            escribe(e, c.valor);
        }
        // An empty mensaje means the value was accepted: no box and no error flag.
        if (*c.mensaje) {
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(op->mensajes[0].titulo, kAviso);
            EXPECT_TRUE(w.hayError());
        } else {
            EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
            EXPECT_FALSE(w.hayError());
        }
    }
    // The code is matched regardless of case, so its description label shows SANTA FE.
    escribe("PROVINCIA", "s");  // typed in small letters, found regardless of case
    EXPECT_TRUE(op->mensajes.empty() || !w.hayError());
    EXPECT_EQ(w.lblDetalle[0]->text(), "SANTA FE");
    EXPECT_EQ(w.lblDetalle[5]->text(), "...");
}

TEST_F(CuentasAdic, AValidEntryMovesTheFocusOnAndARefusedOneKeepsIt) {
    auto& w = abreCuenta("11020101002");
    activa(w);
    campo("CALLE")->setFocus();
    // An empty required field is refused and keeps the focus.
    escribe("CALLE", "");
    EXPECT_EQ(QApplication::focusWidget(), campo("CALLE"));
    // An accepted value moves the focus to the next field in order, here NUMERO.
    escribe("CALLE", "MITRE");
    EXPECT_EQ(QApplication::focusWidget(), campo("NUMERO"));
}

TEST_F(CuentasAdic, TheViewOfTheAccountsRangeShowsItsFieldsAndClearingRestoresThem) {
    auto& w = abreCuenta("21010101001");  // suppliers: the condition only
    // propioHabilitado checks the frame's own enabled flag, not one inherited from its parent.
    EXPECT_TRUE(propioHabilitado(w.FrmMasDatos));
    EXPECT_FALSE(campo("IDCOND_Cpra_Vta")->isHidden());
    EXPECT_FALSE(w.Label1[0]->isHidden());
    EXPECT_TRUE(campo("LIMITE_CREDITO")->isHidden());
    EXPECT_TRUE(w.Label1[3]->isHidden());
    EXPECT_TRUE(campo("IDCATEGORIA")->isHidden());
    EXPECT_TRUE(w.Label1[1]->isHidden());
    // A hidden code leaves no description behind it; a shown one keeps its own.
    EXPECT_TRUE(w.lblDetalle[5]->isHidden());
    EXPECT_FALSE(w.lblDetalle[4]->isHidden());

    // CANCELAR restores every field and label the view had hidden.
    boton("CANCELAR");
    for (const char* c : {"IDCOND_Cpra_Vta", "LIMITE_CREDITO", "IDCATEGORIA"})
        EXPECT_FALSE(campo(c)->isHidden()) << c;
    for (int i : {0, 1, 3}) EXPECT_FALSE(w.Label1[i]->isHidden()) << i;
    EXPECT_FALSE(w.lblDetalle[5]->isHidden());

    // An account whose range names no view starts from the whole page.
    ejecuta("UPDATE TA_RANGOS_DATOS_ADIC SET VISTA = NULL WHERE VISTA = 'CLIENTES'");
    escribe(w.txtFields[0], "21010101001");
    boton("CANCELAR");
    escribe(w.txtFields[0], "11020101001");
    EXPECT_FALSE(campo("LIMITE_CREDITO")->isHidden());
}

TEST_F(CuentasAdic, RangesCompareCodesAsText) {
    // Replaces every range with bounds that order differently as text than as numbers.
    ejecuta("DELETE FROM TA_RANGOS_DATOS_ADIC");
    // Range 1 to 2 uses view CORTA; range 5 to 599 uses VACIA, which has no rows in TA_VISTAS.
    ejecuta("INSERT INTO TA_RANGOS_DATOS_ADIC ([CUENTA-DESDE], [CUENTA-HASTA], VISTA, DESCRIPCION) "
            "VALUES ('1', '2', 'CORTA', 'B'), ('5', '599', 'VACIA', 'A')");
    // CORTA shows only the category field.
    ejecuta("INSERT INTO TA_VISTAS (NOMBRE, CAMPO) VALUES ('CORTA', 'Categoría')");
    auto& w = abre();
    w.DeterminaVista("3");  // after "2" as text: no view, nothing changes
    EXPECT_FALSE(campo("LIMITE_CREDITO")->isHidden());
    // As text "15" is at least "1" and below "2", so CORTA applies: only IDCATEGORIA stays
    // visible.
    w.DeterminaVista("15");
    EXPECT_TRUE(campo("LIMITE_CREDITO")->isHidden());
    EXPECT_TRUE(campo("IDCOND_Cpra_Vta")->isHidden());
    EXPECT_FALSE(campo("IDCATEGORIA")->isHidden());
    EXPECT_TRUE(propioHabilitado(w.FrmMasDatos));

    // A view without rows closes the frame and leaves the fields as they are.
    w.DeterminaVista("50");
    EXPECT_FALSE(propioHabilitado(w.FrmMasDatos));
    EXPECT_TRUE(campo("LIMITE_CREDITO")->isHidden());

    // Fixes the exact SQL filter text, with its spacing, trimming of CODIGO and order of ranges,
    // so any change to how it is built must update this string.
    EXPECT_EQ(w.Rangos_Adicionales(),
              " (LTRIM(RTRIM(CODIGO))>= '5' AND LTRIM(RTRIM(CODIGO))<= '599' )  OR "
              " (LTRIM(RTRIM(CODIGO))>= '1' AND LTRIM(RTRIM(CODIGO))<= '2' ) ");
}

TEST_F(CuentasAdic, AViewNameWithAQuoteIsReadAsItsName) {
    // The doubled quote stores PROV'S; both tables are renamed alike so the range still finds its
    // view.
    ejecuta("UPDATE TA_RANGOS_DATOS_ADIC SET VISTA = 'PROV''S' WHERE VISTA = 'PROVEEDORES'");
    ejecuta("UPDATE TA_VISTAS SET NOMBRE = 'PROV''S' WHERE NOMBRE = 'PROVEEDORES'");
    abreCuenta("21010101001");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    // LIMITE_CREDITO hidden shows the supplier view was still found under its quoted name, with no
    // error box.
    EXPECT_TRUE(campo("LIMITE_CREDITO")->isHidden());
}

// ---------------------------------------------------------------- given-account mode

TEST_F(CuentasAdic, GivenAccountWithoutARowStartsEmptyUnderItsCode) {
    auto& w = abre(QStringLiteral("11020101002"));
    EXPECT_EQ(w.LblTitulo->text(), "CLIENTES INTERIOR");
    EXPECT_FALSE(w.txtFields[0]->isEnabled());
    EXPECT_EQ(w.txtFields[0]->text(), "11020101002");
    EXPECT_TRUE(w.alta());
    // Unlike the standalone entry at 578, a given account without a row reports both alta and
    // modificacion.
    EXPECT_TRUE(w.modificacion());
    for (int i = 1; i <= 23; ++i) EXPECT_TRUE(w.txtFields[i]->text().isEmpty()) << i;
    EXPECT_FALSE(w.UtilKor1->borrarenabled());
    EXPECT_FALSE(w.UtilKor1->nuevoenabled());
    EXPECT_FALSE(w.UtilKor1->planillaenabled());
    EXPECT_TRUE(w.UtilKor1->cerrarenabled());
    EXPECT_TRUE(w.UtilKor1->grabarenabled());
    EXPECT_TRUE(w.SSTab1->isTabEnabled(1));
}

TEST_F(CuentasAdic, GivenAccountAppliesItsViewOnOpening) {
    auto& w = abre(QStringLiteral("21010101002"));
    EXPECT_TRUE(campo("IDCATEGORIA")->isHidden());
    EXPECT_FALSE(campo("IDCOND_Cpra_Vta")->isHidden());
    EXPECT_EQ(w.LblTitulo->text(), "PROVEEDORES DE SERVICIOS");
}

TEST_F(CuentasAdic, GivenAccountNotInTheChartHasAnEmptyTitle) {
    // 77777 is not in the chart: given mode leaves an empty title and shows no box, unlike the
    // standalone refusal.
    auto& w = abre(QStringLiteral("77777"));
    EXPECT_EQ(w.LblTitulo->text(), "");
    EXPECT_TRUE(op->mensajes.empty());
}

// A coded field left by Tab, Shift+Tab or a click runs its rule as Enter does: its
// description shows, and a code its table lacks is refused there, named, with the focus
// kept on it. A required field emptied and left so is refused the same way.
TEST_F(CuentasAdic, AFieldLeftAnyWayRunsItsRuleThere) {
    auto& w = abreCuenta("11020101002");
    activa(w);
    const struct {
        const char* columna;
        // Index into lblDetalle of the description label that belongs to the field.
        size_t etiqueta;
        const char* codigo;
        const char* descripcion;
        const char* rotulo;
    } casos[] = {
        {"PROVINCIA", 0, "S", "SANTA FE", "Provincia"},
        {"PAIS", 1, "UY", "URUGUAY", "Pais"},
        {"DOCUMENTO_TIPO", 2, "96", "DNI", "Tipo de Documento"},
        {"IVA", 3, "4", "EXENTO", "Cond. de IVA"},
    };
    enum class Salida { Tab, ShiftTab, Clic };
    const auto sale = [&](QLineEdit* e, Salida s) {
        // The click goes to a field other than the one being left: LOCALIDAD when leaving
        // CONTACTO, otherwise CONTACTO.
        if (s == Salida::Tab)
            QTest::keyClick(e, Qt::Key_Tab);
        else if (s == Salida::ShiftTab)
            QTest::keyClick(e, Qt::Key_Backtab);
        else
            QTest::mouseClick(campo(e == campo("CONTACTO") ? "LOCALIDAD" : "CONTACTO"),
                              Qt::LeftButton);
    };
    // Selecting everything first makes the typed text replace the field's content.
    const auto teclea = [](QLineEdit* e, const char* texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(texto));
    };
    for (const auto& k : casos)
        for (Salida s : {Salida::Tab, Salida::ShiftTab, Salida::Clic}) {
            SCOPED_TRACE(std::string(k.columna) + " " + std::to_string(static_cast<int>(s)));
            QLineEdit* e = campo(k.columna);
            op->mensajes.clear();
            // "ZZ" is expected to be missing from all four code tables, so each exit must refuse
            // it.
            teclea(e, "ZZ");
            sale(e, s);
            EXPECT_EQ(textos(), QStringList({QStringLiteral("CODIGO INCORRECTO en el campo : ") +
                                             QString::fromUtf8(k.rotulo)}));
            EXPECT_EQ(QApplication::focusWidget(), e);
            EXPECT_EQ(e->selectedText(), "ZZ");  // typed over next
            EXPECT_EQ(w.lblDetalle[k.etiqueta]->text(), "...");

            op->mensajes.clear();
            teclea(e, k.codigo);
            sale(e, s);
            EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
            EXPECT_EQ(w.lblDetalle[k.etiqueta]->text(), QString::fromUtf8(k.descripcion));
            // An accepted code lets the focus leave the field.
            EXPECT_NE(QApplication::focusWidget(), e);
        }
    // Left untouched, a field is not checked again.
    op->mensajes.clear();
    campo("CALLE")->setFocus();
    // Leaving an untouched field triggers no check, even if its rule would otherwise apply.
    QTest::keyClick(campo("CALLE"), Qt::Key_Tab);
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    // Typing X over the selection and then Backspace leaves CALLE empty, so this time leaving it
    // must refuse the required field.
    teclea(campo("CALLE"), "X");
    QTest::keyClick(campo("CALLE"), Qt::Key_Backspace);
    QTest::keyClick(campo("CALLE"), Qt::Key_Tab);
    EXPECT_EQ(textos(), QStringList({"Debe ingresar el campo : Calle"}));
    EXPECT_EQ(QApplication::focusWidget(), campo("CALLE"));
}

// Esc or CANCELAR over a change (a field, a custom value, one still in the cell's editor)
// asks first, No as the default: No keeps every value and the focus where it was; Sí clears
// the window (standalone) or returns to the caller. Nothing changed, or a change typed
// back, asks nothing. Esc in the cell's editor only drops the edit.
TEST_F(CuentasAdic, EscOrCancelarAsksBeforeDroppingAChange) {
    const QString c = QStringLiteral("11020101001");
    // Deshecho types one character and removes it, so the text ends as it began and no question is
    // asked.
    enum class Cambio { Ninguno, Deshecho, Campo, Celda, EnEditor };
    const char* const nombres[] = {"ninguno", "deshecho", "campo", "celda", "en editor"};
    for (bool independiente : {true, false})
        for (bool esc : {true, false})
            for (Cambio cambio : {Cambio::Ninguno, Cambio::Deshecho, Cambio::Campo, Cambio::Celda,
                                  Cambio::EnEditor}) {
                SCOPED_TRACE(std::string(independiente ? "standalone " : "given ") +
                             (esc ? "Esc " : "CANCELAR ") + nombres[static_cast<int>(cambio)]);
                op->mensajes.clear();
                // Standalone opens the account through the code field; given mode opens it with
                // the code passed in.
                auto& w = independiente ? abreCuenta(c) : abre(c);
                bool descargada = false;
                // descargada records whether the window unloaded, which only the given-mode drop
                // should do.
                QObject::connect(&w, &frmMA_CUENTASADIC::descargada, [&] { descargada = true; });
                activa(w);
                QLineEdit* calle = campo("CALLE");
                calle->setFocus();
                calle->selectAll();
                if (cambio == Cambio::Campo) QTest::keyClicks(calle, "CALLE NUEVA");
                if (cambio == Cambio::Deshecho) {
                    // end(false) puts the cursor at the end without selecting, so X is appended
                    // and Backspace removes only it.
                    calle->end(false);
                    QTest::keyClicks(calle, "X");
                    QTest::keyClick(calle, Qt::Key_Backspace);
                }
                if (cambio == Cambio::Celda || cambio == Cambio::EnEditor) {
                    // Alt+P reaches the grid; "K" opens the cell's editor and IOSCO completes
                    // KIOSCO. For Celda, Return stores the text in the cell; for EnEditor it stays
                    // in the editor.
                    QTest::keyClick(calle, Qt::Key_P, Qt::AltModifier);
                    ASSERT_EQ(QApplication::focusWidget(), w.MSFlexGrid1);
                    QTest::keyClicks(w.MSFlexGrid1, "K");  // opens the editor
                    QTest::keyClicks(w.TxtEdit, "IOSCO");
                    if (cambio == Cambio::Celda) QTest::keyClick(w.TxtEdit, Qt::Key_Return);
                }
                // Taken before cancelling, so the focus can be checked as unchanged after the No
                // answer.
                QWidget* foco = QApplication::focusWidget();
                const auto cancela = [&] {
                    if (esc)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    else
                        boton("CANCELAR");
                };
                // The first question, if any is asked, is answered No.
                op->respuestas = {kx::resp::No};
                cancela();
                // Esc inside the editor only discards the edit: no question, the cell keeps
                // ALMACEN and the window stays loaded.
                if (esc && cambio == Cambio::EnEditor) {
                    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
                    EXPECT_TRUE(w.TxtEdit->isHidden());
                    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 1), "ALMACEN");
                    EXPECT_TRUE(w.cargada());
                    continue;
                }
                // A question is expected only for a real change: a field, a stored cell, or text
                // still in the editor.
                const bool pregunta = cambio == Cambio::Campo || cambio == Cambio::Celda ||
                                      cambio == Cambio::EnEditor;
                if (pregunta) {
                    ASSERT_EQ(op->mensajes.size(), 1u);
                    EXPECT_EQ(op->mensajes[0].texto,
                              "¿Está seguro de abandonar la carga de datos?");
                    EXPECT_EQ(op->mensajes[0].botones,
                              kx::mb::YesNo | kx::mb::DefaultButton2 | kx::mb::Exclamation);
                    EXPECT_EQ(op->mensajes[0].titulo, "Atención!");
                    // No: nothing lost, the focus where it was.
                    EXPECT_TRUE(w.cargada());
                    EXPECT_FALSE(descargada);
                    // fin stays empty: the program was not ended.
                    EXPECT_FALSE(fin.has_value());
                    EXPECT_EQ(w.LblTitulo->text(), "CLIENTES CAPITAL");
                    EXPECT_EQ(calle->text(),
                              cambio == Cambio::Campo ? "CALLE NUEVA" : "AV. CORRIENTES");
                    EXPECT_TRUE(calle->isEnabled());
                    EXPECT_EQ(QApplication::focusWidget(), foco);
                    if (cambio == Cambio::EnEditor) {
                        EXPECT_FALSE(w.TxtEdit->isHidden());
                        EXPECT_EQ(w.TxtEdit->text(), "KIOSCO");
                    } else if (cambio == Cambio::Celda) {
                        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(1, 1), "KIOSCO");
                    }
                    op->mensajes.clear();
                    // The second try answers Yes, which must drop the change after exactly one
                    // more question.
                    op->respuestas = {kx::resp::Yes};
                    cancela();
                    EXPECT_EQ(op->mensajes.size(), 1u);
                } else {
                    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
                }
                // Dropped: cleared for the next account, or back to the caller.
                EXPECT_FALSE(fin.has_value());
                if (independiente) {
                    EXPECT_TRUE(w.cargada());
                    EXPECT_EQ(w.LblTitulo->text(), "...");
                    EXPECT_EQ(calle->text(), "");
                    EXPECT_FALSE(calle->isEnabled());
                    EXPECT_EQ(QApplication::focusWidget(), w.txtFields[0]);
                } else {
                    EXPECT_TRUE(descargada);
                    EXPECT_FALSE(w.cargada());
                }
                // Every path leaves the stored row as it was, since nothing was saved.
                EXPECT_EQ(columna(c, "CALLE"), "AV. CORRIENTES");
                EXPECT_EQ(columna(c, "P_RUBRO"), "ALMACEN");
            }
}

TEST_F(CuentasAdic, GivenAccountCancelAndCloseWriteNothing) {
    // CANCELAR and CERRAR must behave the same in given mode.
    for (const char* clave : {"CANCELAR", "CERRAR"}) {
        auto& w = abre(QStringLiteral("11020101001"));
        bool descargada = false;
        QObject::connect(&w, &frmMA_CUENTASADIC::descargada, [&] { descargada = true; });
        EXPECT_EQ(campo("CONTACTO")->text(), "ANA LOPEZ");
        EXPECT_TRUE(w.UtilKor1->borrarenabled());
        escribe("CONTACTO", "OTRO", false);
        boton(clave);
        EXPECT_TRUE(descargada) << clave;
        EXPECT_TRUE(w.isHidden()) << clave;
        EXPECT_FALSE(w.cargada()) << clave;
        EXPECT_FALSE(fin.has_value()) << clave;  // the caller goes on
        EXPECT_EQ(columna("11020101001", "CONTACTO"), "ANA LOPEZ") << clave;
        // FECHAHORA_MODIFICACION staying NULL shows the row was not rewritten at all.
        EXPECT_EQ(columna("11020101001", "FECHAHORA_MODIFICACION"), "<null>") << clave;
        // PV01 has no row for the account, so nothing was replicated.
        EXPECT_EQ(columna(pv01(), "11020101001", "CONTACTO"), "<none>") << clave;
    }
}

TEST_F(CuentasAdic, ClosingTheStandaloneWindowEndsTheProgram) {
    auto& w = abre();
    w.show();
    w.close();
    // Closing the standalone window ends the program with exit code 0.
    EXPECT_EQ(fin, 0);
    EXPECT_FALSE(w.cargada());
}

}  // namespace

// ---------------------------------------------------------------- lookups

namespace {

// The next lookup list chooses the row holding `codigo` in any column, or is cancelled
// when `codigo` is empty.
void elige(kx::test::OperadorGuionado& o, const QString& codigo) {
    // Queues a handler that the scripted operator runs for the next modal dialog; the handler
    // returns the dialog's result.
    o.modales.push_back([codigo](QDialog& d) {
        // A reference dynamic_cast throws std::bad_cast if the next modal dialog is not a
        // Lib_FrmCons3.
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        if (codigo.isEmpty()) {
            w.CmdCancelar_Click();
            return w.result();
        }
        // Scans the first two columns of every row; if several rows match, the last one becomes
        // current.
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
            for (int c = 0; c < 2; ++c)
                if (w.ListView1->texto(i, c) == codigo) w.ListView1->setFilaActual(i);
        // Return accepts the current row, which fills the field that opened the lookup.
        QTest::keyClick(w.ListView1, Qt::Key_Return);
        return w.result();
    });
}

TEST_F(CuentasAdic, ALookupFillsAndValidatesTheFieldAndACancelledOneLeavesIt) {
    auto& w = abreCuenta("11020101002");
    QLineEdit* provincia = campo("PROVINCIA");
    provincia->setText("ZZ");
    elige(*op, {});
    // A right-click on a coded field opens its lookup; the cancelled list leaves "ZZ" untouched
    // and raises no rule box.
    QTest::mouseClick(provincia, Qt::RightButton);
    EXPECT_EQ(op->modalesMostrados, 1);
    EXPECT_EQ(provincia->text(), "ZZ");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_EQ(w.campoActivo(), 8);

    elige(*op, "S");
    // With no other field chosen since the right-click, CONSULTAR opens the lookup for PROVINCIA
    // again; choosing S runs the rule and fills its description.
    boton("CONSULTAR");
    EXPECT_EQ(op->modalesMostrados, 2);
    EXPECT_EQ(provincia->text(), "S");
    EXPECT_EQ(w.lblDetalle[0]->text(), "SANTA FE");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();

    // A free field has nothing to look up.
    QTest::mouseClick(campo("CONTACTO"), Qt::RightButton);
    // The counter stays at 2: CONTACTO opened no list.
    EXPECT_EQ(op->modalesMostrados, 2);
}

}  // namespace

namespace {

TEST_F(CuentasAdic, PlanillaExportsTheWholeTableUnderItsTitle) {
    abre();
    // PLANILLA must open exactly one .xlsx file and show no box.
    boton("PLANILLA");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    ASSERT_EQ(op->archivosAbiertos.size(), 1u);
    EXPECT_TRUE(op->archivosAbiertos[0].endsWith(".xlsx"));
}

}  // namespace
