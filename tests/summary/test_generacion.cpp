// The summary preview: the voucher-type condition, the account lines and the
// voucher checks, alone and through the window.

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "LocaleDePrueba.h"

#include "BaseGeneracion.h"
#include "ResumenPreview.h"
#include "UtilKor.h"

using namespace kx::test;
namespace res = kx::resumen;

namespace {

TEST_F(VentanaGeneracion, VoucherTypeConditionQuotesEveryValue) {
    EXPECT_EQ(res::FiltroComprobantes("CPRA", {}), " ( TC='FACO' OR TC='NCCO') ");
    EXPECT_EQ(res::FiltroComprobantes("   5", {}), " ( TC='X5' OR TC='Y5') ");
    EXPECT_EQ(res::FiltroComprobantes("CPRA", {true, " O'X "}), " TC='O''X' ");
    // A typed code holding a quote is a value: it finds nothing and breaks nothing.
    EXPECT_EQ(res::FiltroComprobantes("X' OR '1'='1", {}), "");
    EXPECT_EQ(res::FiltroComprobantes("ZZZZ", {}), "");
}

TEST_F(VentanaGeneracion, AccountLinesOnePerAccountAndSide) {
    LineasResumenArray lineas(1);
    res::AcumuladorCuentas a(lineas);
    const auto m = [](const char* t) { return *kx::Moneda::desdeTexto(QString::fromLatin1(t)); };
    a.AcumulaCuenta("11101001", m("10"), "D");     // account level: cut to 5
    a.AcumulaCuenta(" 1110100101 ", m("5"), "d");  // sub-account level, blanks, case
    a.AcumulaCuenta("11101", m("7"), "H");         // other side: its own line
    a.AcumulaCuenta("111", m("1"), "D");           // other length: kept whole
    a.AcumulaCuenta("21101", m("0"), "D");         // zero: no line
    a.AcumulaCuenta(QString("4110") + QChar(0) + "1", m("-3"), "H");  // NUL dropped
    a.AcumulaCuenta("41101", m("2"), "H");         // a non-positive line takes nothing more
    a.vuelca();
    ASSERT_EQ(lineas.size(), 6u);
    EXPECT_TRUE(lineas[0].Cuenta.isEmpty());
    const QStringList esperado = {"11101|CAJA|15|", "11101|CAJA||7", "111||1|",
                                  "41101|VENTAS||-3", "41101|VENTAS||2"};
    for (size_t i = 1; i < lineas.size(); ++i) {
        const LineaResumen& l = lineas[i];
        EXPECT_EQ(l.Cuenta.trimmed() + u'|' + l.Descripcion.trimmed() + u'|' + l.Debe + u'|' + l.Haber,
                  esperado[int(i - 1)]);
        EXPECT_EQ(l.Cuenta.size(), 15);
        EXPECT_EQ(l.Descripcion.size(), 50);
    }
}

// Texts of one account and side (blanks, letter case) share its latest line; a line
// that stops taking movements is followed by one in the text that opens it.
TEST_F(VentanaGeneracion, AccountTextsShareTheLatestLineOfTheirKey) {
    LineasResumenArray lineas(1);
    res::AcumuladorCuentas a(lineas, false);
    const auto m = [](const char* t) { return *kx::Moneda::desdeTexto(QString::fromLatin1(t)); };
    a.AcumulaCuenta("abc12", m("5"), "D");
    a.AcumulaCuenta("ABC12 ", m("-5"), "D");  // the line is at 0 now
    a.AcumulaCuenta("abc12", m("2"), "H");
    a.AcumulaCuenta("ABC12", m("3"), " d ");  // a new line, as written here
    a.AcumulaCuenta("abc12", m("4"), "D");    // joins the latest line, not the first
    a.AcumulaCuenta(" ABC12", m("1"), "H");
    a.AcumulaCuenta(QStringLiteral("\u00f1a12"), m("1"), "D");  // beyond ASCII: upper case as toUpper's
    a.AcumulaCuenta(QStringLiteral("\u00d1A12 "), m("1"), "D");
    a.vuelca();
    QStringList hechas;
    for (size_t i = 1; i < lineas.size(); ++i)
        hechas << lineas[i].Cuenta.trimmed() + u'|' + lineas[i].Debe + u'|' + lineas[i].Haber;
    EXPECT_EQ(hechas, (QStringList{"abc12|0|", "abc12||3", "ABC12|7|", QStringLiteral("\u00f1a12|2|")}));
}

// The days of a run share the descriptions read: one found is kept and shown again
// without reading, one not found is asked again the next day.
TEST_F(VentanaGeneracion, DescriptionsKeptForTheRunOnlyWhenFound) {
    QHash<QString, QString> descripciones;
    const auto dia = [&] {
        LineasResumenArray lineas(1);
        res::AcumuladorCuentas a(lineas, true, &descripciones);
        a.AcumulaCuenta("11101001", kx::Moneda::desdeDiezMilesimos(10000), "D");
        a.AcumulaCuenta("99999", kx::Moneda::desdeDiezMilesimos(10000), "H");
        return lineas[1].Descripcion.trimmed() + u'|' + lineas[2].Descripcion.trimmed();
    };
    EXPECT_EQ(dia(), "CAJA|");
    EXPECT_EQ(descripciones.value("11101"), "CAJA");
    EXPECT_FALSE(descripciones.contains("99999"));
    ejecuta("UPDATE MA_CUENTAS SET DESCRIPCION = 'CAJA CHICA' WHERE CODIGO = '11101'");
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('99999', 'NUEVA')");
    EXPECT_EQ(dia(), "CAJA|NUEVA");
}

// The chart read at once gives each account what the lookup by code gives it: a code
// asked in another letter case, a trimmed code two rows share and a blank description
// are left to the lookup.
TEST_F(VentanaGeneracion, DescriptionsReadAtOnceAsTheLookupFindsThem) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('ABC12', 'LETRAS'),"
            " (' 61101', 'PRIMERA'), ('61101', 'SEGUNDA'), (' xyz12', 'CON BLANCO'),"
            " ('XYZ12', 'SIN BLANCO'), ('51101', ''), ('52101', NULL)");
    QHash<QString, QString> descripciones;
    LineasResumenArray lineas(1);
    res::AcumuladorCuentas a(lineas, true, &descripciones);
    const QStringList cuentas = {"41101", "abc12", "61101", "XYZ12", "51101", "52101", "11101"};
    for (const QString& c : cuentas) a.AcumulaCuenta(c, kx::Moneda::desdeDiezMilesimos(10000), "D");
    ASSERT_EQ(lineas.size(), size_t(cuentas.size() + 1));
    for (qsizetype i = 0; i < cuentas.size(); ++i)
        EXPECT_EQ(lineas[size_t(i + 1)].Descripcion.trimmed().toStdString(),
                  gDB().DatosTabla("MA_CUENTAS", cuentas[i], "DESCRIPCION", "CODIGO").toStdString())
            << cuentas[i].toStdString();
    // Read at once: an account not asked yet is there, blank descriptions are not.
    EXPECT_EQ(descripciones.value("21101"), "IVA DEBITO");
    EXPECT_FALSE(descripciones.contains("51101"));
    EXPECT_FALSE(descripciones.contains("52101"));
}

// The window's previews share what they read for one sub-journal until the window is
// cleared or another sub-journal is previewed; then a renamed account shows its new name.
TEST_F(VentanaGeneracion, WindowKeepsDescriptionsUntilClearedOrAnotherSubJournal) {
    for (const char* tc : {"FAVE", "FACO"}) {
        mov(tc, "00000001", "2026-03-05", "'11101'", "'D'", "3");
        mov(tc, "00000001", "2026-03-05", "'41101'", "'H'", "3");
    }
    const auto renombra = [&](const char* nombre) {
        ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = '%1' WHERE CODIGO = '11101'")
                    .arg(nombre));
    };
    cabecera("VTAS");
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla().value(0), decimal("11101|CAJA|3.00|"));
    renombra("CAJA CHICA");
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla().value(0), decimal("11101|CAJA|3.00|"));
    subdiario("CPRA");
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla().value(0), decimal("11101|CAJA CHICA|3.00|"));
    renombra("CAJA GRANDE");
    w->LimpiaPantalla();
    cabecera("CPRA");
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla().value(0), decimal("11101|CAJA GRANDE|3.00|"));
}

TEST_F(VentanaGeneracion, OneSetOfMovementsAndEveryUnbalancedVoucherOnce) {
    marzo();
    // Voucher 7 and its lower-case twin are one voucher, balanced together; 8 does
    // not balance, and neither does 9, the last one read.
    mov("FAVE", "00000007", "2026-03-20", "'11101'", "'D'", "10", "0", "NULL", "B");
    mov("FAVE", "00000007", "2026-03-20", "'41101'", "'H'", "10", "0", "NULL", "b");
    mov("FAVE", "00000008", "2026-03-21", "'11101'", "'D'", "10.25");
    mov("FAVE", "00000008", "2026-03-21", "'41101'", "'H'", "10");
    mov("FAVE", "00000008", "2026-03-21", "'41101'", "'H'", "0");
    mov("FAVE", "00000009", "2026-03-22", "'11101'", "'D'", "1");
    QStringList avisos;
    LineasResumenArray lineas;
    const auto r = res::LeeMovimientos(
        {"VTAS", {}, QDate(2026, 3, 1), QDate(2026, 3, 31), "2026"}, lineas,
        [&](const QString& m) { avisos << m; });
    EXPECT_EQ(r.estado, res::ResultadoVistaPrevia::Estado::Lineas);
    EXPECT_EQ(avisos, (QStringList{"El asiento del comprobante 21/03/2026 2026 VTAS  FAVE "
                                   "0001-00000008A\r\nNo balancea! \r\nDebe: " + decimal("10.25") +
                                       " Haber: 10 Diferencia:" + decimal("0.25"),
                                   "El asiento del comprobante 22/03/2026 2026 VTAS  FAVE "
                                   "0001-00000009A\r\nNo balancea! \r\nDebe: 1 Haber: 0 "
                                   "Diferencia:1"}));
    // Stamped (999), summary (ESRESUMEN 1), April and FACO movements are left out;
    // Null-marked ones are in.
    ASSERT_EQ(lineas.size(), 4u);
    EXPECT_EQ(lineas[1].Cuenta.trimmed() + "=" + lineas[1].Debe, decimal("11101=202.75"));
    EXPECT_EQ(lineas[2].Cuenta.trimmed() + "=" + lineas[2].Haber, "41101=170");
    EXPECT_EQ(lineas[3].Cuenta.trimmed() + "=" + lineas[3].Haber, decimal("21101=31.5"));
    EXPECT_TRUE(r.sentencia.contains(res::kSinResumenVivo));
}

// A voucher is its key text: a number and letter that read the same run together are
// one voucher, balanced together.
TEST_F(VentanaGeneracion, VouchersWhoseKeysReadTheSameAreOne) {
    mov("FAVE", "0000007", "2026-03-20", "'11101'", "'D'", "10", "0", "NULL", "A");
    mov("FAVE", "0000007A", "2026-03-20", "'41101'", "'H'", "10", "0", "NULL", "");
    mov("FAVE", "0000008", "2026-03-21", "'11101'", "'D'", "3");
    QStringList avisos;
    LineasResumenArray lineas;
    res::LeeMovimientos({"VTAS", {}, QDate(2026, 3, 1), QDate(2026, 3, 31), "2026"}, lineas,
                        [&](const QString& m) { avisos << m; });
    EXPECT_EQ(avisos, QStringList{"El asiento del comprobante 21/03/2026 2026 VTAS  FAVE "
                                  "0001-0000008A\r\nNo balancea! \r\nDebe: 3 Haber: 0 "
                                  "Diferencia:3"});
}

// The sums a preview hands to the write are the ones the write's own grouped query finds:
// codes that differ in letter case or blanks, sides in either case, no side, amounts past
// the fourth decimal, negative, whole and Null.
TEST_F(VentanaGeneracion, APreviewSumsTheMovementsAsTheWritesCheckDoes) {
    marzo();
    mov("FAVE", "00000020", "2026-03-15", "'1a101'", "'d'", "1.23445");
    mov("FAVE", "00000020", "2026-03-15", "'1A101  '", "'D '", "-2.5");
    mov("FAVE", "00000020", "2026-03-15", "' 1a101'", "'d'", "100");
    mov("FAVE", "00000020", "2026-03-15", "'41101'", "'h'", "0.00015");
    // No side: the preview reads 0 and goes on; the engine's rounding may read 1.
    mov("FAVE", "00000020", "2026-03-15", "'41101'", "NULL", "0.000049999999999999996");
    mov("FAVE", "00000020", "2026-03-15", "'41101'", "' '", "NULL");
    mov("FAVE", "00000020", "2026-03-15", "'21101'", "'H'", "-31.5");    // sums to 0
    const res::DatosVistaPrevia datos{"VTAS", {}, QDate(2026, 3, 1), QDate(2026, 3, 31), "2026"};
    LineasResumenArray lineas;
    const auto r = res::LeeMovimientos(datos, lineas, [](const QString&) {});
    ASSERT_EQ(r.estado, res::ResultadoVistaPrevia::Estado::Lineas);
    ASSERT_TRUE(r.leidos.has_value());
    EXPECT_EQ(gDB().gCnn().dataVersion(), r.leidos->version);
    const res::SumasMovimientos leidas = r.leidos->sumas;
    EXPECT_EQ(leidas, res::SumasDeMovimientos(r.leidos->condicion));
    EXPECT_EQ(leidas.value("D1A101").texto(u'.'), "98.7345");
    EXPECT_FALSE(leidas.contains("H21101"));

    // Beyond ASCII, or past what a double sums exactly, the write reads them itself.
    for (const char* caso : {"'1Ñ101'|1", "'11101'|1000000000000"}) {
        const QStringList p = QString(caso).split(u'|');
        mov("FAVE", "00000021", "2026-03-16", p[0], "'D'", p[1]);
        mov("FAVE", "00000021", "2026-03-16", "'41101'", "'H'", p[1]);
        const auto otra = res::LeeMovimientos(datos, lineas, [](const QString&) {});
        EXPECT_EQ(otra.estado, res::ResultadoVistaPrevia::Estado::Lineas) << caso;
        EXPECT_FALSE(otra.leidos.has_value()) << caso;
        ejecuta("DELETE FROM MV_ASIENTOS WHERE NUMERO = '00000021'");
    }
}

TEST_F(VentanaGeneracion, AnAmountWithoutAccountOrSideStopsThePreview) {
    for (const char* caso : {"NULL|'D'", "'11101'|NULL", "'  '|'D'"}) {
        ejecuta("DELETE FROM MV_ASIENTOS");
        const QStringList p = QString(caso).split(u'|');
        mov("FAVE", "00000000", "2026-03-05", "'11101'", "'D'", "0");  // a voucher read before
        mov("FAVE", "00000001", "2026-03-05", p[0], p[1], "5");
        mov("FAVE", "00000001", "2026-03-05", "NULL", "NULL", "NULL");  // reads 0: fine
        LineasResumenArray lineas;
        const auto r = res::LeeMovimientos({"VTAS", {}, QDate(2026, 3, 1), QDate(2026, 3, 31), "2026"},
                                           lineas, [](const QString&) {});
        EXPECT_EQ(r.estado, res::ResultadoVistaPrevia::Estado::MovimientoIncompleto) << caso;
        EXPECT_TRUE(r.mensaje.contains("0001-00000001A")) << r.mensaje.toStdString();
        EXPECT_EQ(lineas.size(), 1u);
    }
}

TEST_F(VentanaGeneracion, WindowPreviewShowsSortedLinesTotalsAndAmount) {
    marzo();
    cabecera("VTAS");
    mensajes();
    w->CmdGenerar_Click();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA|181.50|"), decimal("21101|IVA DEBITO||31.50"),
                                     decimal("41101|VENTAS||150.00")}));
    // Exactly the lines: no empty row after them.
    EXPECT_EQ(w->FgResumen->Rows(), 4);
    EXPECT_EQ(w->LineasResumen.size(), 4u);
    EXPECT_EQ(w->txtTotal[0]->text(), decimal("181.50"));
    EXPECT_EQ(w->txtTotal[1]->text(), decimal("181.50"));
    EXPECT_EQ(f("CABIMPORTE")->text(), decimal("181.50"));
    EXPECT_TRUE(w->UtilKor1->grabarenabled());
    EXPECT_EQ(w->Subdiario, "VTAS");
    EXPECT_EQ(w->FechaDesde, "01/03/2026");
}

TEST_F(VentanaGeneracion, HeaderAmountOnlyWhenTotalsAgreeWithinHalf) {
    for (const char* haber : {"1000.40", "1000.60"}) {
        ejecuta("DELETE FROM MV_ASIENTOS");
        mov("FAVE", "00000001", "2026-03-05", "'11101'", "'D'", "1000");
        mov("FAVE", "00000001", "2026-03-05", "'41101'", "'H'", haber);
        cabecera("VTAS");
        mensajes();
        w->CmdGenerar_Click();
        EXPECT_EQ(mensajes().size(), 1);  // the voucher does not balance
        EXPECT_EQ(f("CABIMPORTE")->text(), decimal(QString(haber) == "1000.40" ? "1000.00" : "0.00")) << haber;
    }
}

// A live summary of the month gives an empty preview; the movements it does not hold are told.
TEST_F(VentanaGeneracion, LiveSummaryGivesAnEmptyPreview) {
    marzo();
    control("VTAS", "2026-03-01", "2026-03-31", "1");  // annulled: does not count
    cabecera("VTAS");
    mensajes();
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla().size(), 3);
    control("VTAS", "2026-03-01", "2026-03-31", "NULL");
    w->CmdGenerar_Click();
    const QStringList dichos = mensajes();
    ASSERT_EQ(dichos.size(), 1);
    EXPECT_TRUE(dichos[0].startsWith("El día 05/03/2026 tiene 3 movimientos que no están en su "
                                     "Asiento Resumen 03-"));
    EXPECT_TRUE(dichos[0].contains("El día 10/03/2026 tiene 3 movimientos"));
    EXPECT_EQ(grilla(), QStringList{});
    EXPECT_EQ(f("CABIMPORTE")->text(), decimal("0.00"));  // zero as the totals show it
}

TEST_F(VentanaGeneracion, EmptyDaysAndSubJournalsWithoutTypes) {
    // Not daily: the message, GRABAR as it was.
    cabecera("VTAS");
    mensajes();
    w->UtilKor1->setGrabarenabled(true);
    w->CmdGenerar_Click();
    EXPECT_EQ(mensajes(), QStringList{"No hay movimientos para generar el Asiento Resumen , con los "
                                      "datos proporcionados"});
    EXPECT_TRUE(w->UtilKor1->grabarenabled());
    // Daily: silent, GRABAR off.
    w->UtilKor1->setGrabarenabled(true);
    cabecera("CAJA");  // the sub-journal rule previews the day, and again after RESPONSABLE
    EXPECT_EQ(mensajes(), QStringList(2, "El Subdiario no tiene tipos de comprobante asociados"));
    EXPECT_FALSE(w->UtilKor1->grabarenabled());
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
    w->UtilKor1->setGrabarenabled(true);
    w->CmdGenerar_Click();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->UtilKor1->grabarenabled());
    // A zero total in the totals' format, and the amount takes the debit total's text.
    EXPECT_EQ(w->txtTotal[0]->text(), decimal("0.00"));
    EXPECT_EQ(w->txtTotal[1]->text(), decimal("0.00"));
    EXPECT_EQ(f("CABIMPORTE")->text(), decimal("0.00"));
}

// A user who never takes the mouse: Enter after Enter from the month to the preview.
TEST_F(VentanaGeneracion, EnterFromTheMonthToThePreview) {
    marzo();
    activa();
    f("PERIODO")->setFocus();
    const auto escribe = [](const QString& texto) {
        QTest::keyClicks(QApplication::focusWidget(), texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    escribe("032026");
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
    escribe("VTAS");
    EXPECT_EQ(QApplication::focusWidget(), f("ID"));
    escribe("");
    EXPECT_EQ(QApplication::focusWidget(), f("RESPONSABLE"));
    escribe("ANA");
    ASSERT_EQ(QApplication::focusWidget(), w->CmdGenerar);
    EXPECT_TRUE(grilla().isEmpty());
    escribe("");  // presses "Ver Asiento Resumen"
    EXPECT_EQ(mensajes(), QStringList{});
    // Amounts in the locale's decimal separator.
    EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA|181.50|"),
                                     decimal("21101|IVA DEBITO||31.50"),
                                     decimal("41101|VENTAS||150.00")}));
    EXPECT_EQ(f("CABIMPORTE")->text(), decimal("181.50"));
}

TEST_F(VentanaGeneracion, PerVoucherTypeReadsTheChosenTypeOnly) {
    mov("FACO", "00000001", "2026-03-05", "'11101'", "'D'", "3");
    mov("FACO", "00000001", "2026-03-05", "'41101'", "'H'", "3");
    mov("NCCO", "00000002", "2026-03-05", "'11101'", "'H'", "4");
    mov("NCCO", "00000002", "2026-03-05", "'41101'", "'D'", "4");
    cabecera("CPRA");
    w->cmbTCs->setCurrentText("NCCO");
    mensajes();
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA||4.00"), decimal("41101|VENTAS|4.00|")}));
    control("CPRA", "2026-03-01", "2026-03-31", "0", "'FACO'");
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla().size(), 2);
    control("CPRA", "2026-03-01", "2026-03-31", "0", "'NCCO'");
    w->CmdGenerar_Click();
    EXPECT_EQ(grilla(), QStringList{});
}

}  // namespace

namespace {

TEST_F(VentanaGeneracion, AFailedQueryGoesToTheErrorDialogAndLeavesNothingToWrite) {
    marzo();
    cabecera("VTAS");
    w->CmdGenerar_Click();
    ASSERT_TRUE(w->UtilKor1->grabarenabled());
    mensajes();
    cnn.ExecuteNativeScript("ALTER TABLE MV_ASIENTOS RENAME TO MV_OTRA");
    op->respuestas = {3};  // Abort
    w->CmdGenerar_Click();
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Error en CmdGenerar");
    EXPECT_EQ(grilla(), QStringList{});
    EXPECT_FALSE(w->UtilKor1->grabarenabled());
    EXPECT_EQ(w->txtTotal[0]->text(), decimal("0.00"));
}

}  // namespace
