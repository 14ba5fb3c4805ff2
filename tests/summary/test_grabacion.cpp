// Writing a summary and its counter-entry: the rows, the stamp, and every check
// made inside the transaction.

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "BaseGeneracion.h"
#include "Captura.h"
#include "LocaleDePrueba.h"
#include "ResumenGrabacion.h"
#include "UtilKor.h"

using namespace kx::test;
namespace res = kx::resumen;

namespace {

// Fixture for the write tests: previa sets up and previews March of VTAS, then each test calls
// GrabaAsientoResumen and reads the results back through lineas, controles, sellos and escritas.
class Grabacion : public VentanaGeneracion {
  protected:
    // March of VTAS previewed in the window.
    void previa(const QString& responsable = "ANA") {
        // The messages raised by setup and preview are read and dropped at the end, so a test's
        // later mensajes() check sees only what the write raised.
        marzo();
        cabecera("VTAS", responsable);
        w->CmdGenerar_Click();
        mensajes();
    }
    // The lines of one summary number that carry the summary mark, in SECUENCIA order. In these
    // tests number 1 is the summary and number 2 its counter-entry.
    QStringList lineas(int numero) {
        return filas(QStringLiteral(
                         "SELECT FECHA, FECHASUBDIARIO, TC, SUCURSAL, NUMERO, LETRA, CABIMPORTE, CUENTA,"
                         " SECUENCIA, IDCAJAS, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, IMPORTE,"
                         " [DEBE-HABER], MONEDA, TIPO_REG, DETALLE, ESRESUMEN, UNEGOCIO FROM MV_ASIENTOS"
                         " WHERE [NUMERO ASIENTO] = %1 AND TIPO_REG = %2 ORDER BY SECUENCIA")
                         .arg(numero)
                         .arg(marcaResumen()));
    }
    // Control rows in ID order. The last field of each row is ANULADO, which the counter-entry
    // tests read with section('|', -1).
    QStringList controles() {
        return filas("SELECT SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, FECHA_HASTA, RESPONSABLE,"
                     " TC, ANULADO FROM MV_CONTROL_AS_RES WHERE SUBDIARIO <> 'OTRO' ORDER BY ID");
    }
    // CONTABILIZADO of the movements, in the order they were entered.
    QStringList sellos() {
        // The same statement backs sinSello and selladoCon1, whose positions follow this SECUENCIA
        // order.
        return filas("SELECT CONTABILIZADO FROM MV_ASIENTOS WHERE TIPO_REG = 'VTAS' ORDER BY SECUENCIA");
    }
    // Summary lines (any TIPO_REG other than VTAS) plus control rows. Comparing its value before
    // and after a call shows whether anything was written.
    int escritas() {
        return escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG <> 'VTAS'").toInt() +
               escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE SUBDIARIO <> 'OTRO'").toInt();
    }
    // The written summary on screen again, to be cancelled.
    void anula(const QString& concepto) {
        // Both flags go on before the write, which then produces the counter-entry of the summary
        // still on screen.
        w->ContraAsiento = w->Anular = true;
        w->ConceptoAnulacion = concepto;
        w->GrabaAsientoResumen();
    }
    // The stamps of the ten movements before any write. The sixth reads 0 and is taken like a
    // NULL. The seventh already holds 7 and keeps it through the write and the counter-entry.
    const QStringList sinSello = {"NULL", "NULL", "NULL", "NULL", "NULL", "0", "7", "NULL", "NULL", "NULL"};
    // After writing summary 1, the first six movements carry stamp 1.
    const QStringList selladoCon1 = {"1", "1", "1", "1", "1", "1", "7", "NULL", "NULL", "NULL"};
};

TEST_F(Grabacion, WritesTheLinesTheControlRecordAndTheStamp) {
    previa();
    w->GrabaAsientoResumen();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->HayError);
    // The number is the month in two digits, a dash, and the number in seven digits.
    EXPECT_EQ(w->UltimoAsiento, "03-0000001");
    const QString marca = QChar(0xFF) + QStringLiteral("RS");
    // The fields shared by all three lines, including the header amount 181.5. The lines then
    // balance: 181.5 on the debit side against 31.5 + 150 on the credit side.
    const QString fijo = "2026-03-31 00:00:00|2026-03-31 00:00:00|" + marca + "|0001|00000001|R|181.5|";
    const QString resto = "|   1|1|3|2026|";
    const QString detalle = "|" + marca + "|Asiento Resumen de (VTAS) emitido por ANA, Periodo 01/03/2026--31/03/2026|true|   2";
    EXPECT_EQ(lineas(1), (QStringList{fijo + "11101|1" + resto + "181.5|D|   1" + detalle,
                                      fijo + "21101|2" + resto + "31.5|H|   1" + detalle,
                                      fijo + "41101|3" + resto + "150|H|   1" + detalle}));
    // The control row spans the whole month, has no voucher type (TC is NULL), and is not
    // annulled.
    EXPECT_EQ(controles(), QStringList{"VTAS|3|2026|1|2026-03-01 00:00:00|2026-03-31 00:00:00|ANA|NULL|false"});
    EXPECT_EQ(sellos(), selladoCon1);
    // Written now, with its time.
    const QDateTime alta = escalar("SELECT FECHA_ALTA FROM MV_CONTROL_AS_RES WHERE ID = 1").toDateTime();
    // Two minutes of slack allows for a slow run between the write and this read.
    EXPECT_LT(qAbs(alta.secsTo(QDateTime::currentDateTime())), 120);
    const QDateTime grabada =
        escalar("SELECT MAX(FECHAHORA_GRABACION) FROM MV_ASIENTOS").toDateTime();
    EXPECT_EQ(grabada.date(), QDate::currentDate());
    // This is the same "   1" that fills IDCAJAS in each line.
    EXPECT_EQ(KXStuffContable::gCaja, "   1");
}

// On the users' machines (decimal comma) the preview shows commas and the write stores
// every amount exactly, with the point.
TEST_F(Grabacion, UnderADecimalCommaThePreviewShowsCommasAndTheWriteStoresExactly) {
    // The argentine locale stays in force until this object goes out of scope.
    LocaleDePrueba coma(localeArgentino());
    // Adding 1000000.25 turns the fixture's 181.5 into 1000181.75 and its 150 into 1000150.25,
    // enough digits to show the comma and any loss of precision.
    mov("FAVE", "00000007", "2026-03-15", "'11101'", "'D'", "1000000.25");
    mov("FAVE", "00000007", "2026-03-15", "'41101'", "'H'", "1000000.25");
    previa();
    EXPECT_EQ(grilla(), (QStringList{"11101|CAJA|1000181,75|", "21101|IVA DEBITO||31,50",
                                     "41101|VENTAS||1000150,25"}));
    EXPECT_EQ(w->txtTotal[0]->text(), "1000181,75");
    EXPECT_EQ(w->txtTotal[1]->text(), "1000181,75");
    EXPECT_EQ(f("CABIMPORTE")->text(), "1000181,75");
    // A screenshot is taken only when KX_CAPTURAS is set.
    if (!qEnvironmentVariable("KX_CAPTURAS").isEmpty()) {
        w->show();
        captura(QStringLiteral("resumen-vista-previa"), *w);
    }
    w->GrabaAsientoResumen();
    EXPECT_EQ(mensajes(), QStringList{});
    // Once stored, the amounts use the point and stay exact, whatever locale was in force.
    EXPECT_EQ(filas(QStringLiteral("SELECT CABIMPORTE, IMPORTE, [DEBE-HABER] FROM MV_ASIENTOS "
                                   "WHERE TIPO_REG = %1 ORDER BY SECUENCIA")
                        .arg(marcaResumen())),
              (QStringList{"1000181.75|1000181.75|D", "1000181.75|31.5|H",
                           "1000181.75|1000150.25|H"}));
}

// An ordinary user with confidentiality on reads through the secured views and writes the
// same summary.
TEST_F(Grabacion, AnOrdinaryUserWithConfidentialityWritesTheSameSummary) {
    KXStuffContable::gConfidencialidad = true;
    gDB().gEsAdmin = false;
    previa();
    w->GrabaAsientoResumen();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(w->UltimoAsiento, "03-0000001");
    EXPECT_EQ(lineas(1).size(), 3);
    EXPECT_EQ(controles().size(), 1);
    EXPECT_EQ(sellos(), selladoCon1);
}

TEST_F(Grabacion, CounterEntryReversesMarksAndReleasesOnce) {
    previa();
    w->GrabaAsientoResumen();
    ASSERT_FALSE(w->HayError);
    anula("ERROR DE CARGA");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_FALSE(w->HayError);
    const QStringList contra = lineas(2);
    ASSERT_EQ(contra.size(), 3);
    // The counter-entry is number 2 on voucher 00000002, with each side swapped: 11101 is now on
    // the credit side.
    EXPECT_TRUE(contra[0].contains("|00000002|R|181.5|11101|1|   1|2|3|2026|181.5|H|"));
    EXPECT_TRUE(contra[1].contains("|21101|2|   1|2|3|2026|31.5|D|"));
    // The detail joins the concept, the period and the cancelled number, which here appears with
    // eight digits.
    EXPECT_TRUE(contra[2].endsWith("|ERROR DE CARGA-Periodo: 2026 (01/03/2026--31/03/2026) VTAS Asiento "
                                   "03-00000001|true|   2"));
    // Marked annulled, no control row of its own, the movements free again.
    EXPECT_EQ(controles(), QStringList{"VTAS|3|2026|1|2026-03-01 00:00:00|2026-03-31 00:00:00|ANA|NULL|true"});
    // The sixth stamp goes back to NULL, not to its earlier 0. The 7 belongs to a different stamp
    // and is left alone.
    EXPECT_EQ(sellos(), (QStringList{"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "7", "NULL", "NULL", "NULL"}));

    const int antes = escritas();
    // A second counter-entry of the same summary is refused without writing anything.
    anula("OTRA VEZ");
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{"Este Asiento Resumen ya fue Contrasentado!!!"});
    EXPECT_EQ(escritas(), antes);
}

TEST_F(Grabacion, NothingIsWrittenWhenAStatementOfTheBatchFails) {
    previa();
    // The trigger aborts every insert of a control row, and that insert is part of the same
    // transaction as the lines and the stamps.
    cnn.ExecuteNativeScript("CREATE TRIGGER falla BEFORE INSERT ON MV_CONTROL_AS_RES BEGIN SELECT RAISE(ABORT, 'no'); END");
    w->GrabaAsientoResumen();
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes().size(), 1);
    EXPECT_EQ(escritas(), 0);
    EXPECT_EQ(sellos(), sinSello);
    // The failure rolls back the whole batch and leaves no transaction open.
    EXPECT_FALSE(gDB().gCnn().inTransaction());

    // A counter-entry whose release fails leaves the summary live.
    cnn.ExecuteNativeScript("DROP TRIGGER falla");
    w->GrabaAsientoResumen();
    ASSERT_FALSE(w->HayError);
    // This trigger aborts only the update that clears a stamp, which is the release step of a
    // counter-entry.
    cnn.ExecuteNativeScript("CREATE TRIGGER libera BEFORE UPDATE OF CONTABILIZADO ON MV_ASIENTOS"
            " WHEN NEW.CONTABILIZADO IS NULL BEGIN SELECT RAISE(ABORT, 'no'); END");
    const int antes = escritas();
    anula("X");
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(escritas(), antes);
    // The summary is not marked annulled, and its stamps stay at 1.
    EXPECT_EQ(controles().value(0).section('|', -1), "false");
    EXPECT_EQ(sellos(), selladoCon1);
}

TEST_F(Grabacion, AMovementAddedAfterThePreviewStopsTheWrite) {
    previa();
    // The voucher added after the preview changes the set of movements, so the write finds a
    // difference from what was previewed.
    mov("FAVE", "00000010", "2026-03-25", "'11101'", "'D'", "1");
    mov("FAVE", "00000010", "2026-03-25", "'41101'", "'H'", "1");
    w->GrabaAsientoResumen();
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{res::kMsgMovimientosCambiaron});
    EXPECT_EQ(escritas(), 0);
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    // Previewed again, it goes through and stamps the new ones too.
    w->CmdGenerar_Click();
    w->GrabaAsientoResumen();
    EXPECT_FALSE(w->HayError);
    // The six stamps of the first write plus the two new movements.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CONTABILIZADO = 1").toInt(), 8);
}

// The program's own connection changing the movements after the preview stops the write
// too, however the change went in.
TEST_F(Grabacion, AChangeOnTheProgramsOwnConnectionStopsTheWrite) {
    // Each change goes through the connection the window itself uses, in one of three ways.
    ado::Connection& propia = gDB().gCnn();
    const std::vector<std::pair<const char*, std::function<void()>>> cambios = {
        {"UPDATE", [&] { propia.Execute("UPDATE MV_ASIENTOS SET IMPORTE = 122 WHERE IMPORTE = 121"); }},
        {"native script",
         [&] { propia.ExecuteNativeScript("UPDATE MV_ASIENTOS SET CUENTA = '11102' WHERE IMPORTE = 121"); }},
        {"literal INSERT",
         [&] {
             propia.Execute("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, TIPO_REG, FECHA, TC,"
                            " SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE)"
                            " VALUES ('2026', 3, 'VTAS', '2026-03-06', 'FAVE', '0001', '00000030',"
                            " 'A', 1, '11101', 'D', 1), ('2026', 3, 'VTAS', '2026-03-06', 'FAVE',"
                            " '0001', '00000030', 'A', 2, '41101', 'H', 1)");
         }},
    };
    for (const auto& [que, cambia] : cambios) {
        // Each round clears the movements and previews again, so the effects of one change do not
        // carry over to the next.
        ejecuta("DELETE FROM MV_ASIENTOS");
        previa();
        cambia();
        w->GrabaAsientoResumen();
        // The label names which change failed.
        EXPECT_TRUE(w->HayError) << que;
        EXPECT_EQ(mensajes(), QStringList{res::kMsgMovimientosCambiaron}) << que;
        EXPECT_EQ(escritas(), 0) << que;
    }
}

TEST_F(Grabacion, ANumberTakenMeanwhileIsDrawnAgain) {
    previa();
    ASSERT_EQ(f("ID")->text(), "03-0000001");
    // Another copy of the program wrote number 1 of March in the meantime.
    linea("2026", 3, 1, marcaResumen());
    w->GrabaAsientoResumen();
    EXPECT_FALSE(w->HayError);
    // The write draws the next free number and uses it everywhere: in the ID field, the lines, the
    // control row and the stamps.
    EXPECT_EQ(w->UltimoAsiento, "03-0000002");
    EXPECT_EQ(f("ID")->text(), "03-0000002");
    EXPECT_EQ(lineas(2).size(), 3);
    // Field 3 of the control row is ID.
    EXPECT_EQ(controles().value(0).section('|', 3, 3), "2");
    EXPECT_EQ(sellos().value(0), "2");
}

// A summary of one voucher type is written only for a type its sub-journal takes: FACO's
// movement is not stamped under sub-journal 5, whatever the window handed over.
TEST_F(Grabacion, AVoucherTypeTheSubJournalDoesNotTakeIsNotWritten) {
    marzo();
    // The data is built directly and passed to the function without the window, with a per-type
    // filter for FACO under sub-journal 5.
    res::DatosGrabacion d;
    d.numero = 1;
    d.desde = QDate(2026, 3, 1);
    d.hasta = QDate(2026, 3, 31);
    d.subdiario = "5";
    d.responsable = "ANA";
    d.filtro = {true, "FACO"};
    d.periodo = 2026;
    // 50000 ten-thousandths equal 5.00, and the single line carries the same amount.
    d.cabImporte = kx::Moneda::desdeDiezMilesimos(50000);
    d.lineas = {{"11101", kx::Moneda::desdeDiezMilesimos(50000), {}}};
    EXPECT_TRUE(res::GrabaAsientoResumen(d, w->ReglasAsiento()).hayError);
    EXPECT_EQ(mensajes(), QStringList{res::kMsgTipoAjeno.arg("FACO", "5")});
    EXPECT_EQ(escritas(), 0);
    // None of FACO's movements received a stamp.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'FACO' AND CONTABILIZADO IS NOT NULL").toInt(), 0);
}

TEST_F(Grabacion, AClosedYearWritesWithoutStamp) {
    previa();
    // Only year 2026 is closed, as the two checks that follow confirm.
    ejecuta("UPDATE MV_EJERCICIOS SET CERRADO = 1 WHERE PERIODO = 2026");
    EXPECT_TRUE(w->EjercicioCerrado("2026"));
    EXPECT_FALSE(w->EjercicioCerrado("2025"));
    w->GrabaAsientoResumen();
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(lineas(1).size(), 3);
    EXPECT_EQ(controles().size(), 1);
    // The lines and the control row are written, but no movement is stamped.
    EXPECT_EQ(sellos(), sinSello);
}

TEST_F(Grabacion, QuotesAreStoredAsTyped) {
    // The responsible name holds a quote, a semicolon and a double dash. It is stored as typed,
    // and the query still finds MV_ASIENTOS afterwards.
    previa("O'BRIEN; DROP TABLE MV_ASIENTOS --");
    w->GrabaAsientoResumen();
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(escalar("SELECT RESPONSABLE FROM MV_CONTROL_AS_RES WHERE ID = 1").toString(),
              "O'BRIEN; DROP TABLE MV_ASIENTOS --");
    anula("it's");
    EXPECT_FALSE(w->HayError);
    // The quote also reaches the counter-entry detail unchanged.
    EXPECT_TRUE(lineas(2).value(0).contains("|it's-Periodo: 2026"));
}

TEST_F(Grabacion, RefusesAnEmptyGridAndAnUnreadableNumber) {
    marzo();
    cabecera("VTAS");
    mensajes();
    // With no preview there are no lines, and kMsgSinLineas is raised.
    w->GrabaAsientoResumen();  // no preview
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{res::kMsgSinLineas});
    w->CmdGenerar_Click();
    // After a preview, a number whose part after the dash is not numeric is refused with
    // kMsgNumeroInvalido.
    f("ID")->setText("03-ABC");
    w->GrabaAsientoResumen();
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{res::kMsgNumeroInvalido});
    EXPECT_EQ(escritas(), 0);
    EXPECT_EQ(sellos(), sinSello);
}

}  // namespace
