// A month closed through the window alone: amounts past the second decimal, summaries
// deleted and written again, one summary per voucher type, a second writer of the same
// days, the responsible person and the line numbers.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include "BaseGeneracion.h"
#include "ResumenGrabacion.h"
#include "UtilKor.h"

using namespace kx::test;
namespace res = kx::resumen;

namespace {

class Cierre : public VentanaGeneracion {
  protected:
    void boton(const QString& clave) { emit w->UtilKor1->ButtonClick(clave); }
    void ver() { w->CmdGenerar->click(); }
    // Amount texts as the window shows them: with the system's decimal separator.
    static QStringList enPantalla(QStringList textos) {
        for (QString& t : textos) t.replace(u'.', controlesKor().SeparadorDecimal());
        return textos;
    }
    // A new summary of `sub` for March 2026, typed, previewed and written.
    void escribe(const QString& sub) {
        cabecera(sub);
        ver();
        boton("GRABAR");
    }
    // Grid column 0, top to bottom, of the rows with an account.
    QStringList numerosGrilla() const {
        QStringList r;
        for (int i = 1; i < w->FgResumen->Rows(); ++i)
            if (!w->FgResumen->TextMatrix(i, 1).isEmpty()) r << w->FgResumen->TextMatrix(i, 0);
        return r;
    }
    // The lines of summary entry `numero` of March as "sequence|account|side|ten-thousandths".
    QStringList escritas(int numero) {
        return filas(QStringLiteral("SELECT SECUENCIA, CUENTA, [DEBE-HABER], CAST(ROUND(IMPORTE * "
                                    "10000, 0) AS INTEGER) FROM MV_ASIENTOS WHERE TIPO_REG = %1 AND"
                                    " [NUMERO ASIENTO] = %2 ORDER BY SECUENCIA")
                         .arg(marcaResumen())
                         .arg(numero));
    }
    QStringList controles() {
        return filas("SELECT SUBDIARIO, ID, FECHA_DESDE, TC FROM MV_CONTROL_AS_RES WHERE SUBDIARIO"
                     " <> 'OTRO' ORDER BY ID");
    }
    // CONTABILIZADO of the movements of voucher type `tc`, in the order they were entered.
    QStringList sellos(const QString& tc) {
        return filas("SELECT IFNULL(CONTABILIZADO, 0) FROM MV_ASIENTOS WHERE TC = '" + tc +
                     "' AND IFNULL(ESRESUMEN, 0) = 0 ORDER BY SECUENCIA");
    }
};

// Amounts of four decimals: the grid shows two, the lines keep the exact sums, balance to
// the ten-thousandth and are reversed exactly; lines are numbered 1..n in the grid and
// in both entries, whatever order the movements came in.
TEST_F(Cierre, FourDecimalAmountsAreWrittenExactlyAndReversedExactly) {
    mov("FAVE", "00000001", "2026-03-05", "'41101'", "'H'", "7.0625");
    mov("FAVE", "00000001", "2026-03-05", "'11101'", "'D'", "10.125");
    mov("FAVE", "00000001", "2026-03-05", "'21101'", "'H'", "3.0625");
    mov("FAVE", "00000002", "2026-03-06", "'11101'", "'D'", "0.3333");
    mov("FAVE", "00000002", "2026-03-06", "'41101'", "'H'", "0.3333");
    cabecera("VTAS");
    mensajes();
    ver();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|10.46|", "21101|IVA DEBITO||3.06",
                                     "41101|VENTAS||7.40"}));
    EXPECT_EQ(numerosGrilla(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(f("CABIMPORTE")->text(), enPantalla({"10.46"}).value(0));

    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    const QStringList resumen = {"1|11101|D|104583", "2|21101|H|30625", "3|41101|H|73958"};
    EXPECT_EQ(escritas(1), resumen);
    EXPECT_EQ(escalar("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN 1 ELSE -1 END * ROUND(IMPORTE"
                      " * 10000, 0)) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 1 AND TIPO_REG = " +
                      marcaResumen())
                  .toInt(),
              0);
    EXPECT_EQ(escalar("SELECT DISTINCT CAST(ROUND(CABIMPORTE * 10000, 0) AS INTEGER) FROM "
                      "MV_ASIENTOS WHERE [NUMERO ASIENTO] = 1")
                  .toInt(),
              104583);
    EXPECT_EQ(sellos("FAVE"), QStringList(5, "1"));

    // Loaded again and cancelled: the counter-entry, lines 1..n, reverses every amount.
    mes("03/2026");
    f("ID")->setText("03-0000001");
    enter(f("ID"));
    EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|10.46|0.00", "21101|IVA DEBITO|0.00|3.06",
                                     "41101|VENTAS|0.00|7.40"}));
    mensajes();
    op->respuestas = {kx::resp::Yes};
    op->entradas = {QString("ERROR")};
    boton("BORRAR");
    EXPECT_EQ(mensajes(), QStringList{"Confirma la Anulación de este Asiento Resumen?"});
    EXPECT_EQ(escritas(2), (QStringList{"1|11101|H|104583", "2|21101|D|30625", "3|41101|D|73958"}));
    EXPECT_EQ(escalar("SELECT DISTINCT CAST(ROUND(CABIMPORTE * 10000, 0) AS INTEGER) FROM "
                      "MV_ASIENTOS WHERE [NUMERO ASIENTO] = 2")
                  .toInt(),
              104583);
    EXPECT_EQ(sellos("FAVE"), QStringList(5, "0"));
}

// A column header click sorts the lines by that column; the numbers stay 1..n from the top.
TEST_F(Cierre, LineNumbersFollowTheRowsAfterAnySort) {
    marzo();
    cabecera("VTAS");
    ver();
    ASSERT_EQ(numerosGrilla(), (QStringList{"1", "2", "3"}));
    emit w->FgResumen->horizontalHeader()->sectionClicked(4);  // by credit
    EXPECT_EQ(grilla().value(0).section(u'|', 0, 0), "11101");  // empty credit first
    EXPECT_EQ(grilla().value(1).section(u'|', 0, 0), "41101");  // "150.00" before "31.50"
    EXPECT_EQ(numerosGrilla(), (QStringList{"1", "2", "3"}));
}

// Physically deleted, a summary's movements are summarised again, and carry the new
// summary's number: a month, and the last days of a daily sub-journal.
TEST_F(Cierre, ADeletedSummarysMovementsAreSummarisedAgain) {
    marzo();
    mov("FACO", "00000005", "2026-03-12", "'41101'", "'H'", "5");  // balances March's FACO
    escribe("VTAS");  // 1
    escribe("CPRA");  // 2, FACO
    ASSERT_EQ(mensajes(), QStringList{});
    ASSERT_EQ(sellos("FAVE").value(0), "1");
    eliminaFisicamente("VTAS", {1});
    ASSERT_EQ(controles().size(), 1);
    EXPECT_EQ(sellos("FAVE").value(0), "1");  // the stamps stay

    cabecera("VTAS");
    ver();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(grilla().size(), 3);
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(escritas(3).size(), 3);
    // The deleted summary's movements, the Null-marked ones and those marked 0 alike; the
    // movement of a live summary (7) and April's stay as they were.
    EXPECT_EQ(sellos("FAVE"), (QStringList{"3", "3", "3", "3", "3", "3", "7", "0"}));
    EXPECT_EQ(sellos("FACO").value(0), "2");  // a live summary's stamp is left alone
}

// A deleted summary's number is drawn again for the month's next summary: that summary
// does not hold the movements the deleted one stamped, whether it is of another
// sub-journal or of another voucher type of the same one.
TEST_F(Cierre, ANumberDrawnAgainHoldsOnlyWhatItsOwnSummaryCondensed) {
    marzo();
    mov("FACO", "00000005", "2026-03-12", "'41101'", "'H'", "5");  // balances March's FACO
    escribe("VTAS");  // 1
    eliminaFisicamente("VTAS", {1});
    escribe("CPRA");  // 1 again, FACO
    ASSERT_EQ(mensajes(), QStringList{});
    ASSERT_EQ(controles(), (QStringList{"CPRA|1|2026-03-01 00:00:00|FACO"}));
    cabecera("VTAS");
    ver();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(grilla().size(), 3);
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(sellos("FAVE"), (QStringList{"2", "2", "2", "2", "2", "2", "7", "0"}));
    EXPECT_EQ(sellos("FACO"), (QStringList{"1", "1"}));

    // FACO's summary deleted and its number taken by NCCO's: FACO is offered and written.
    mov("NCCO", "00000007", "2026-03-13", "'11101'", "'H'", "4");
    mov("NCCO", "00000007", "2026-03-13", "'41101'", "'D'", "4");
    eliminaFisicamente("CPRA", {1});
    eliminaFisicamente("VTAS", {2});
    cabecera("CPRA");
    ASSERT_EQ(w->cmbTCs->currentText(), "FACO");
    QTest::keyClick(w->cmbTCs, Qt::Key_Down);
    ASSERT_EQ(w->cmbTCs->currentText(), "NCCO");
    ver();
    boton("GRABAR");
    ASSERT_EQ(mensajes(), QStringList{});
    ASSERT_EQ(controles(), (QStringList{"CPRA|1|2026-03-01 00:00:00|NCCO"}));
    cabecera("CPRA");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(w->cmbTCs->currentText(), "FACO");
    ver();
    EXPECT_EQ(grilla().size(), 2);
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(sellos("FACO"), (QStringList{"2", "2"}));
    EXPECT_EQ(sellos("NCCO"), (QStringList{"1", "1"}));
}

TEST_F(Cierre, ADeletedDaysMovementsAreSummarisedAgain) {
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
    for (const char* dia : {"2026-03-01", "2026-03-02", "2026-03-03"}) {
        mov("RECI", QString(dia).right(2), dia, "'11101'", "'D'", "10.005");
        mov("RECI", QString(dia).right(2), dia, "'41101'", "'H'", "10.005");
    }
    cabecera("CAJA");
    for (int dia = 1; dia <= 3; ++dia) boton("GRABAR");  // each day, then the next
    ASSERT_EQ(mensajes(), QStringList{});
    ASSERT_EQ(controles().size(), 3);
    eliminaFisicamente("CAJA", {2, 3});
    ASSERT_EQ(controles().size(), 1);

    // The 1st stays: the month goes on from the 2nd.
    mes("03/2026");
    f("RESPONSABLE")->setText("ANA");
    subdiario("CAJA");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(w->lblDia->text(), "02/03/2026");
    EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|10.01|", "41101|VENTAS||10.01"}));
    boton("GRABAR");
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controles().size(), 3);
    EXPECT_EQ(escritas(2), (QStringList{"1|11101|D|100050", "2|41101|H|100050"}));
    EXPECT_EQ(sellos("RECI"), (QStringList{"1", "1", "2", "2", "3", "3"}));
}

// A sub-journal summarised per voucher type takes one summary per type and month: the
// first type still free is offered; moving through the list with the keys tells nothing
// and disables nothing; a type written already is refused when it is previewed or written.
TEST_F(Cierre, EachVoucherTypeOfAMonthOnceAndNoMore) {
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CPRA', 'NDCO')");
    asiento("FACO", "2026-03-05", "3", "3");
    asiento("NCCO", "2026-03-06", "4", "4");
    asiento("NDCO", "2026-03-07", "6", "6");
    cabecera("CPRA");
    EXPECT_EQ(w->cmbTCs->currentText(), "FACO");
    QTest::keyClick(w->cmbTCs, Qt::Key_Down);
    ASSERT_EQ(w->cmbTCs->currentText(), "NCCO");
    ver();
    boton("GRABAR");
    ASSERT_EQ(mensajes(), QStringList{});
    ASSERT_EQ(controles(), QStringList{"CPRA|1|2026-03-01 00:00:00|NCCO"});

    cabecera("CPRA");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(w->cmbTCs->currentText(), "FACO");
    ver();
    ASSERT_EQ(grilla(), enPantalla({"11101|CAJA|3.00|", "41101|VENTAS||3.00"}));
    ASSERT_TRUE(w->UtilKor1->grabarenabled());

    // Down past NCCO and back with Home: nothing told, nothing disabled; FACO's lines,
    // another type's now, leave the screen.
    activa();
    w->cmbTCs->setFocus();
    const std::pair<Qt::Key, const char*> teclas[] = {{Qt::Key_Down, "NCCO"},
                                                      {Qt::Key_Down, "NDCO"},
                                                      {Qt::Key_Home, "FACO"},
                                                      {Qt::Key_Down, "NCCO"}};
    for (const auto& [tecla, tipo] : teclas) {
        QTest::keyClick(w->cmbTCs, tecla);
        EXPECT_EQ(w->cmbTCs->currentText(), tipo);
        EXPECT_EQ(mensajes(), QStringList{}) << tipo;
        EXPECT_TRUE(w->CmdGenerar->isEnabled()) << tipo;
        EXPECT_TRUE(w->UtilKor1->grabarenabled()) << tipo;
        EXPECT_EQ(QApplication::focusWidget(), w->cmbTCs) << tipo;
    }
    EXPECT_EQ(grilla(), QStringList{});
    EXPECT_EQ(f("CABIMPORTE")->text(), res::TextoTotal({}));

    // NCCO, written already: F9 refuses it, and so does the preview; nothing is written.
    QTest::keyClick(w->cmbTCs, Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{res::kMsgSolapa});
    EXPECT_EQ(QApplication::focusWidget(), w->cmbTCs);
    ver();
    EXPECT_EQ(mensajes(), QStringList{res::kMsgSolapa});
    EXPECT_EQ(grilla(), QStringList{});
    EXPECT_EQ(controles().size(), 1);
    EXPECT_EQ(
        escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG = " + marcaResumen()).toInt(), 2);
    EXPECT_EQ(sellos("FACO"), (QStringList{"0", "0"}));
    EXPECT_EQ(sellos("NCCO"), (QStringList{"1", "1"}));

    // FACO picked again with the keys: previewed and written; then the last type free.
    QTest::keyClick(w->cmbTCs, Qt::Key_Home);
    ver();
    EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|3.00|", "41101|VENTAS||3.00"}));
    QTest::keyClick(w->cmbTCs, Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{});
    cabecera("CPRA");
    EXPECT_EQ(w->cmbTCs->currentText(), "NDCO");
    ver();
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controles(),
              (QStringList{"CPRA|1|2026-03-01 00:00:00|NCCO", "CPRA|2|2026-03-01 00:00:00|FACO",
                           "CPRA|3|2026-03-01 00:00:00|NDCO"}));
    EXPECT_EQ(sellos("FACO"), (QStringList{"2", "2"}));
    EXPECT_EQ(sellos("NDCO"), (QStringList{"3", "3"}));

    // Every type written: the sub-journal is refused.
    cabecera("CPRA");
    EXPECT_TRUE(mensajes().contains(res::kMsgSolapa));
}

// A sub-journal both daily and per voucher type: each day is previewed with the chosen
// type's lines alone, the first day included, and written as previewed.
TEST_F(Cierre, ADailyDayOfOneVoucherTypeIsWrittenAsPreviewed) {
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('MIXT', 'PAGO')");
    asiento("RECI", "2026-03-01", "10", "10");
    asiento("PAGO", "2026-03-01", "4", "4");
    cabecera("MIXT");
    ASSERT_EQ(w->cmbTCs->currentText(), "RECI");
    EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|10.00|", "41101|VENTAS||10.00"}));
    EXPECT_TRUE(w->UtilKor1->grabarenabled());
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controles(), QStringList{"MIXT|1|2026-03-01 00:00:00|RECI"});
    EXPECT_EQ(sellos("RECI"), (QStringList{"1", "1"}));
    EXPECT_EQ(sellos("PAGO"), (QStringList{"0", "0"}));
    ASSERT_EQ(w->lblDia->text(), "02/03/2026");

    // The same day's other type: picked, the day before shown again, written alone.
    QTest::keyClick(w->cmbTCs, Qt::Key_Down);
    ASSERT_EQ(w->cmbTCs->currentText(), "PAGO");
    w->cmdAnterior->click();
    EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|4.00|", "41101|VENTAS||4.00"}));
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(sellos("PAGO"), (QStringList{"2", "2"}));
}

// Days 1 to 3 of a daily sub-journal written as 1 to 3; 2 and 3 deleted; a month's summary
// draws 2 and day 2 written anew draws 3. That 3 holds day 2 alone: day 3, whose
// movements still carry the deleted 3, is previewed and written, and so it is after a
// counter-entry of day 2.
TEST_F(Cierre, ADayWrittenAnewNeverHoldsTheNextDay) {
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
    struct Caso {
        const char* diario;
        const char* mensual;  // the month's summary that draws 2: monthly, per voucher type
        bool contraasiento;
    };
    for (const Caso c :
         {Caso{"CAJA", "VTAS", false}, Caso{"MIXT", "CPRA", false}, Caso{"CAJA", "VTAS", true}}) {
        SCOPED_TRACE(std::string(c.diario) + (c.contraasiento ? " contraasiento" : ""));
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS");
        for (int dia = 1; dia <= 3; ++dia) {
            const QString importe = QString::number(dia * 10);
            asiento("RECI", QStringLiteral("2026-03-0%1").arg(dia), importe, importe);
        }
        for (const char* tc : {"FAVE", "FACO"}) asiento(tc, "2026-03-10", "7", "7");
        cabecera(c.diario);
        for (int dia = 1; dia <= 3; ++dia) boton("GRABAR");
        ASSERT_EQ(mensajes(), QStringList{});
        ASSERT_EQ(sellos("RECI"), (QStringList{"1", "1", "2", "2", "3", "3"}));
        eliminaFisicamente(c.diario, {2, 3});
        escribe(c.mensual);
        ASSERT_EQ(mensajes(), QStringList{});
        ASSERT_EQ(escalar(QStringLiteral("SELECT SUBDIARIO FROM MV_CONTROL_AS_RES WHERE ID = 2"))
                      .toString(),
                  c.mensual);

        // Day 2 anew: the month goes on from it.
        const auto alSegundoDia = [&] {
            mes("03/2026");
            f("RESPONSABLE")->setText("ANA");
            subdiario(c.diario);
            EXPECT_EQ(mensajes(), QStringList{});
            EXPECT_EQ(w->lblDia->text(), "02/03/2026");
            EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|20.00|", "41101|VENTAS||20.00"}));
        };
        alSegundoDia();
        boton("GRABAR");
        ASSERT_EQ(mensajes(), QStringList{});
        ASSERT_EQ(sellos("RECI"), (QStringList{"1", "1", "3", "3", "3", "3"}));
        if (c.contraasiento) {
            boton("NUEVO");
            mes("03/2026");
            f("ID")->setText("03-0000003");
            enter(f("ID"));
            mensajes();
            op->respuestas = {kx::resp::Yes};
            op->entradas = {QString("ERROR")};
            boton("BORRAR");
            ASSERT_EQ(mensajes(), QStringList{"Confirma la Anulación de este Asiento Resumen?"});
            ASSERT_EQ(sellos("RECI"), (QStringList{"1", "1", "0", "0", "3", "3"}));
            alSegundoDia();
            w->cmdSiguiente->click();
        }
        ASSERT_EQ(w->lblDia->text(), "03/03/2026");
        EXPECT_EQ(grilla(), enPantalla({"11101|CAJA|30.00|", "41101|VENTAS||30.00"}));
        boton("GRABAR");
        // Past the counter-entered 2nd only once the user says so (the default answer).
        EXPECT_EQ(mensajes(),
                  c.contraasiento
                      ? QStringList{"El día 02/03/2026 tiene 2 movimientos que no están en ningún "
                                    "Asiento Resumen (su Asiento Resumen 03-0000003 fue "
                                    "contrasentado).\r\nSi graba el día 03/03/2026, esos "
                                    "movimientos no podrán resumirse hasta que se contrasiente el "
                                    "Asiento Resumen de ese día y los de los días posteriores."
                                    "\r\n¿Desea grabar el día 03/03/2026?"}
                      : QStringList{});
        const QString n = c.contraasiento ? "5" : "4";  // the counter-entry took 4
        EXPECT_EQ(sellos("RECI"), (QStringList{"1", "1", c.contraasiento ? "0" : "3",
                                               c.contraasiento ? "0" : "3", n, n}));
        EXPECT_EQ(escritas(n.toInt()), (QStringList{"1|11101|D|300000", "2|41101|H|300000"}));
    }
}

// Another copy of the program writes the same days between this one's checks and its
// transaction: this one writes nothing and says why, in a closed year (nothing stamped,
// so only the control records tell) as in an open one.
TEST_F(Cierre, ASecondWriterOfTheSameDaysWritesNothing) {
    for (const bool cerrado : {true, false}) {
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS");
        ejecuta(QStringLiteral("UPDATE MV_EJERCICIOS SET CERRADO = %1 WHERE PERIODO = 2026").arg(cerrado ? 1 : 0));
        marzo();
        cabecera("VTAS");
        ver();
        mensajes();
        bool otro = false;
        // Let through by the write's progress, after the header was validated again.
        QTimer::singleShot(0, w.get(), [&] {
            otro = true;
            cnn.Execute("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID,"
                        " FECHA_DESDE, FECHA_HASTA, RESPONSABLE) VALUES ('VTAS', 3, 2026, 9,"
                        " '2026-03-01', '2026-03-31', 'OTRO')");
            if (!cerrado) cnn.Execute("UPDATE MV_ASIENTOS SET CONTABILIZADO = 9 WHERE CONTABILIZADO IS NULL");
        });
        boton("GRABAR");
        EXPECT_TRUE(otro);
        EXPECT_EQ(mensajes(), QStringList{res::kMsgSolapa}) << cerrado;
        EXPECT_TRUE(w->HayError);
        EXPECT_EQ(controles(), QStringList{"VTAS|9|2026-03-01 00:00:00|NULL"}) << cerrado;
        EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG = " + marcaResumen()).toInt(), 0);
    }
}

TEST_F(Cierre, ABlankResponsibleIsNoResponsible) {
    marzo();
    cabecera("VTAS", "   ");
    EXPECT_EQ(mensajes(), QStringList{"Debe ingresar un responsable"});
    EXPECT_TRUE(w->HayError);
    ver();
    mensajes();
    boton("GRABAR");
    EXPECT_EQ(mensajes(), QStringList{"Debe ingresar un responsable"});
    EXPECT_EQ(controles(), QStringList{});
}

// The spreadsheet of the summaries holds each amount as the number it is, shown with two
// decimals, never a floating value's tail.
TEST_F(Cierre, SpreadsheetAmountsAreExactNumbersShownWithTwoDecimals) {
    mov("FAVE", "00000001", "2026-03-05", "'11101'", "'D'", "619835.56");
    mov("FAVE", "00000001", "2026-03-05", "'41101'", "'H'", "619835.4475");
    mov("FAVE", "00000001", "2026-03-05", "'21101'", "'H'", "0.1125");
    escribe("VTAS");
    ASSERT_EQ(mensajes(), QStringList{});
    boton("PLANILLA");
    ASSERT_EQ(op->archivosAbiertos.size(), 1u) << mensajes().join("\n").toStdString();
    const QString ruta = op->archivosAbiertos[0];
    const auto parte = [&](const char* nombre) {
        QProcess unzip;
        unzip.start("unzip", {"-p", ruta, nombre});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    QProcess prueba;  // every part's checksum
    prueba.start("unzip", {"-tq", ruta});
    prueba.waitForFinished();
    EXPECT_EQ(prueba.exitCode(), 0) << prueba.readAllStandardOutput().toStdString();
    const QString hoja = parte("xl/worksheets/sheet1.xml");
    const QString estilos = parte("xl/styles.xml");
    QFile::remove(ruta);

    QStringList importes, estilosUsados;
    const QRegularExpression celda("<c r=\"I\\d+\" s=\"(\\d+)\"><v>([^<]*)</v>");
    for (auto it = celda.globalMatch(hoja); it.hasNext();) {
        const auto m = it.next();
        estilosUsados << m.captured(1);
        importes << m.captured(2);
    }
    EXPECT_EQ(importes, (QStringList{"619835.56", "0.1125", "619835.4475"}));
    ASSERT_FALSE(estilosUsados.isEmpty());
    EXPECT_EQ(estilosUsados.count(estilosUsados[0]), 3);
    // That style is the two-decimal number format.
    const auto formato = QRegularExpression("<numFmt numFmtId=\"(\\d+)\" formatCode=\"0.00\"")
                             .match(estilos);
    const QRegularExpression xf("<xf [^>]*numFmtId=\"(\\d+)\"");
    QStringList formatos;
    const qsizetype xfs = estilos.indexOf("<cellXfs");
    for (auto it = xf.globalMatch(estilos.mid(xfs)); it.hasNext();) formatos << it.next().captured(1);
    // The built-in two-decimal format is number 2.
    const QString usado = formatos.value(estilosUsados[0].toInt());
    EXPECT_TRUE(usado == "2" || (formato.hasMatch() && usado == formato.captured(1)))
        << usado.toStdString();
}

}  // namespace
