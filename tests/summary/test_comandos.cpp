// Toolbar commands, the header lookups, loading a written summary and the day
// commands, driven through the toolbar's signal with scripted answers.

#include <gtest/gtest.h>

#include "LocaleDePrueba.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include "BaseGeneracion.h"
#include "Lib_FrmCons3.h"
#include "VistaLista.h"
#include "PlanillaKor.h"
#include "UtilKor.h"
#include "UtilidadesKor.h"

using namespace kx::test;

namespace {

// One line of a written summary: account, debit/credit side as text ("D" or "H" in any case) and
// amount as decimal text. The pointers are not owned. Whatever they point into must outlive the
// vector holding them, as `cuentas` does in the twenty-five-line test.
struct Renglon {
    const char* cuenta;
    const char* dh;
    const char* importe;
};

// The fixture drives window `w` through the toolbar signal and checks results in the database and
// in `op`'s scripted queues. Those queues are modal handlers, answers, inputs and dates; each is
// consumed by the next dialog, question, input box or calendar the window opens.
class Comandos : public VentanaGeneracion {
  protected:
    // The key is emitted exactly as given, so tests pass "borrar", "grabar" or "Cancelar" to show
    // that the command dispatch ignores letter case.
    void boton(const QString& clave) { emit w->UtilKor1->ButtonClick(clave); }

    // A written summary: its control record and its lines in MV_ASIENTOS.
    void escrito(const QString& sub, const QString& desde, const QString& hasta, int id,
                 const std::vector<Renglon>& renglones, const QString& anulado = "0",
                 const QString& detalle = "RESUMEN") {
        // The control record is written before its lines, with the caller's cancelled flag. Tests
        // that call `control` directly with no `escrito` get a header that has no lines.
        control(sub, desde, hasta, anulado, "NULL", id);
        // CABIMPORTE is the sum of the debit amounts only, with the side compared upper-cased so
        // "d" counts. `dos` gives 150.5; the CPRA rows {"d" 10, "H" 10} give 10. `.value()`
        // assumes every amount text parses.
        kx::Moneda cab;
        for (const Renglon& r : renglones)
            if (QString(r.dh).toUpper() == "D")
                cab = cab + kx::Moneda::desdeTexto(QString::fromLatin1(r.importe)).value();
        // Pre-incremented below, so the lines are numbered 1, 2, … in vector order. This is the
        // line order the spreadsheet test relies on.
        int secuencia = 0;
        // Multi-string `arg` calls fill the lowest remaining markers in turn. `(marcaResumen(),
        // hasta)` fills %4 and %5, and the final five-string call fills %8 to %12. From hasta
        // "2026-03-31" and id 12 this gives PERIODO '2026', MES_OPERATIVO 3, NUMERO '00000012',
        // and SUCURSAL is always '0001'.
        for (const Renglon& r : renglones)
            ejecuta(
                QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO],"
                               " TIPO_REG, FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA,"
                               " [DEBE-HABER], IMPORTE, CABIMPORTE, ESRESUMEN, DETALLE) VALUES"
                               " ('%1', %2, %3, %4, '%5', 'RS', '0001', '%6', 'R', %7, '%8', '%9',"
                               " %10, %11, 1, '%12')")
                    .arg(hasta.left(4))
                    .arg(hasta.mid(5, 2).toInt())
                    .arg(id)
                    .arg(marcaResumen(), hasta)
                    .arg(id, 8, 10, QChar(u'0'))
                    .arg(++secuencia)
                    .arg(r.cuenta, r.dh, r.importe, cab.formatea(u"0.00"), detalle));
    }
    // A balanced two-line summary of 150.50, debit on 11101 and credit on 41101. The expected
    // grids show these accounts as CAJA and VENTAS.
    const std::vector<Renglon> dos = {{"11101", "D", "150.5"}, {"41101", "H", "150.5"}};

    // Types the number into the number field and presses Enter.
    void numero(const QString& texto) {
        // The text is set without keystrokes. Enter is what makes the window read and load the
        // number.
        f("ID")->setText(texto);
        enter(f("ID"));
    }
    // The number lookup picks the row of `sub` and `id`; a null sub cancels it.
    void eligeControl(const QString& sub, int id) {
        // Queues a handler for the next modal dialog, and the handler's return value stands for
        // the dialog's result. It selects the row whose column 0 equals the id and column 1 equals
        // the sub-journal; if several rows match, the last one stays current. It captures by value
        // so it still works after this method returns.
        op->modales.push_back([=](QDialog& d) {
            auto& l = dynamic_cast<Lib_FrmCons3&>(d);
            for (int i = 0; i < l.ListView1->cantidadFilas(); ++i)
                if (l.ListView1->texto(i, 0).trimmed() == QString::number(id) &&
                    l.ListView1->texto(i, 1).trimmed() == sub)
                    l.ListView1->setFilaActual(i);
            if (sub.isEmpty())
                static_cast<QDialog&>(l).reject();
            else
                QTest::keyClick(l.ListView1, Qt::Key_Return);
            // After `reject()` this is the rejected result; after Return it is whatever the list
            // dialog set.
            return l.result();
        });
    }
    void consulta(const char* columna) {
        // CampoActual is set to the column's position in txtFields before CONSULTAR, so the lookup
        // acts on that field as if it held the focus.
        w->CampoActual = static_cast<qint16>(controlesKor().IndiceCampo(columna, w->txtFields));
        boton("CONSULTAR");
    }
    // Counts every summary line of any year. A cancellation adds reversed lines, so a summary
    // written from `dos` goes from 2 to 4.
    int filasResumen() {
        return escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG = " + marcaResumen())
            .toInt();
    }
    // Counts control records, leaving out any whose sub-journal is 'OTRO'.
    int controlesEscritos() {
        return escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE SUBDIARIO <> 'OTRO'").toInt();
    }
    // Normalises the stored flag through `toBool` to "1" or "0", so tests compare text regardless
    // of how the engine returns it.
    QString anulado(int periodo, int id) {
        return escalar(QStringLiteral("SELECT ANULADO FROM MV_CONTROL_AS_RES WHERE PERIODO = %1 AND"
                                      " ID = %2")
                           .arg(periodo)
                           .arg(id))
                       .toBool()
                   ? "1"
                   : "0";
    }
    // The tests' notion of a cleared window: no period, no number, an empty grid and not in
    // consultation mode.
    bool vacia() {
        return f("PERIODO")->text().isEmpty() && f("ID")->text().isEmpty() && grilla().isEmpty() &&
               !w->Consulta;
    }
};

// ---------------------------------------------------------------- loading

TEST_F(Comandos, LoadsHeaderLinesAndTotalsOfTheNumberInTheHeadersFiscalYear) {
    // The same number in March of two fiscal years.
    escrito("CPRA", "2025-03-01", "2025-03-31", 12, {{"11101", "d", "10"}, {"99999", "H", "10"}});
    // The same sub-journal month and number 12 in two fiscal years. The month typed next is what
    // must choose 2026's VTAS over 2025's CPRA.
    escrito("VTAS", "2026-03-01", "2026-03-31", 12, dos);

    // A seven-digit and an eight-digit padding must both find number 12, and the field keeps each
    // as typed.
    for (const char* texto : {"03-0000012", "03-00000012"}) {
        boton("NUEVO");
        mes("03/2026");
        numero(texto);
        EXPECT_EQ(mensajes(), QStringList{}) << texto;
        EXPECT_EQ(f("SUBDIARIO")->text(), "VTAS");
        EXPECT_EQ(f("ID")->text(), texto);
        EXPECT_EQ(f("PERIODO")->text(), "03/2026");
        EXPECT_EQ(f("FECHA_DESDE")->text(), "01/03/2026");
        EXPECT_EQ(f("FECHA_HASTA")->text(), "31/03/2026");
        EXPECT_EQ(f("RESPONSABLE")->text(), "R");
        EXPECT_EQ(f("CABIMPORTE")->text(), decimal("150.50"));
        EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA|150.50|0.00"), decimal("41101|VENTAS|0.00|150.50")}));
        EXPECT_EQ(w->txtTotal[0]->text(), decimal("150.50"));
        EXPECT_EQ(w->txtTotal[1]->text(), decimal("150.50"));
        EXPECT_EQ(KXStuffContable::gPeriodoActual.toInt(), 2026);
        // Once a summary is loaded, the number field is the only enabled field.
        for (QLineEdit* e : w->txtFields.elementos())
            EXPECT_EQ(e->isEnabled(), e == f("ID")) << kx::DataField(e).toStdString();
        // A loaded summary can be reported and cancelled but not written again.
        EXPECT_TRUE(w->UtilKor1->reporteenabled());
        EXPECT_TRUE(w->UtilKor1->borrarenabled());
        EXPECT_FALSE(w->UtilKor1->grabarenabled());
    }
    // For people to look at: KX_CAPTURA=file.png under a real display.
    if (const QString ruta = qEnvironmentVariable("KX_CAPTURA"); !ruta.isEmpty()) {
        // Shown and given 200 ms to paint before the grab, so the capture is not blank.
        w->show();
        QTest::qWait(200);
        w->grab().save(ruta);
    }

    // The other year's: a "d" side is a debit, a vanished account has no description.
    boton("NUEVO");
    // Typing a 2025 month loads 2025's number 12. The lowercase "d" line became a debit of 10.00,
    // and account 99999 shows an empty description. The global period follows the loaded year.
    mes("03/2025");
    numero("03-12");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(f("SUBDIARIO")->text(), "CPRA");
    EXPECT_EQ(w->LineasResumen[1].Debe, decimal("10.00"));
    EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA|10.00|0.00"), decimal("99999||0.00|10.00")}));
    EXPECT_EQ(KXStuffContable::gPeriodoActual.toInt(), 2025);
}

// Amounts below one keep their leading zero in every amount field of a loaded summary,
// under either decimal separator.
TEST_F(Comandos, ALoadedHalfShowsItsLeadingZero) {
    // Amounts of 0.5 on both sides. The loop repeats the load under the C locale and the Argentine
    // locale, with the locale guard living for one iteration only.
    escrito("VTAS", "2026-03-01", "2026-03-31", 5, {{"11101", "D", "0.5"}, {"41101", "H", "0.5"}});
    for (const QLocale& l : {QLocale::c(), localeArgentino()}) {
        const LocaleDePrueba enLocale(l);
        SCOPED_TRACE(l.name().toStdString());
        boton("NUEVO");
        mes("03/2026");
        numero("03-0000005");
        EXPECT_EQ(mensajes(), QStringList{});
        EXPECT_EQ(f("CABIMPORTE")->text(), decimal("0.50"));
        EXPECT_EQ(w->txtTotal[0]->text(), decimal("0.50"));
        EXPECT_EQ(w->txtTotal[1]->text(), decimal("0.50"));
        EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA|0.50|0.00"), decimal("41101|VENTAS|0.00|0.50")}));
    }
}

// Accounts 50000 to 50024: twenty-four debits of 1 and one credit of 24, balanced at 24. `cuentas`
// is filled completely first and never changed afterwards, so the pointers taken from it stay
// valid.
TEST_F(Comandos, TwentyFiveLinesLeaveTwentySevenRows) {
    std::vector<Renglon> muchos;
    std::vector<QByteArray> cuentas;
    for (int i = 0; i < 25; ++i) cuentas.push_back(QByteArray::number(50000 + i));
    for (int i = 0; i < 25; ++i)
        muchos.push_back({cuentas[i].constData(), i < 24 ? "D" : "H", i < 24 ? "1" : "24"});
    escrito("VTAS", "2026-03-01", "2026-03-31", 3, muchos);
    mes("03/2026");
    numero("03-0000003");
    // Twenty-five lines give 27 rows. Line i sits at grid row i + 1, so the last account 50024 is
    // on row 25 and row 26 is left blank.
    EXPECT_EQ(w->LineasResumen.size(), 27u);
    EXPECT_EQ(w->FgResumen->Rows(), 27);
    EXPECT_EQ(w->FgResumen->TextMatrix(25, 1), "50024");
    EXPECT_EQ(w->FgResumen->TextMatrix(26, 1), "");
}

TEST_F(Comandos, AHeaderWithoutLinesEmptiesGridTotalsAndAmountAndCannotBeCancelled) {
    escrito("VTAS", "2026-03-01", "2026-03-31", 7, dos);
    // Number 8 in April has a header but no lines.
    control("VTAS", "2026-04-01", "2026-04-30", "0", "NULL", 8);  // no lines
    mes("03/2026");
    numero("03-0000007");
    ASSERT_EQ(grilla().size(), 2);
    // Another summary looked up on top of the loaded one.
    f("FECHA_DESDE")->setText("01/04/2026");
    f("FECHA_HASTA")->setText("30/04/2026");
    numero("04-0000008");
    EXPECT_EQ(f("PERIODO")->text(), "04/2026");
    EXPECT_EQ(grilla(), QStringList{});
    EXPECT_EQ(w->txtTotal[0]->text(), kx::resumen::TextoTotal({}));
    EXPECT_EQ(w->txtTotal[1]->text(), kx::resumen::TextoTotal({}));
    EXPECT_EQ(f("CABIMPORTE")->text(), "");
    // Drains the messages of the loads, so the count after BORRAR concerns the cancellation alone.
    mensajes();

    // Without lines the cancellation stops at one message. No concept is asked for, no reversed
    // lines are written and ANULADO stays 0.
    const int antes = filasResumen();
    boton("BORRAR");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto,
              "No se encontraron las líneas de este Asiento Resumen: no puede anularse");
    EXPECT_TRUE(op->preguntas.empty());
    EXPECT_EQ(filasResumen(), antes);
    EXPECT_EQ(anulado(2026, 8), "0");
}

// ---------------------------------------------------------------- lookups

TEST_F(Comandos, NumberLookupWritesTheChosenSummaryAndLoadsIt) {
    // Both years hold a number 12 under different sub-journals. Choosing the CPRA row must load
    // the 2025 one, whatever year the window was in.
    escrito("CPRA", "2025-03-01", "2025-03-31", 12, {{"11101", "D", "7"}, {"41101", "H", "7"}});
    escrito("VTAS", "2026-03-01", "2026-03-31", 12, dos);

    // From a cleared window, from a header typed in another fiscal year, and after a load.
    const std::vector<std::function<void()>> antes = {[] {}, [this] { mes("05/2026"); },
                                                      [this] {
                                                          mes("03/2026");
                                                          numero("03-12");
                                                      }};
    for (const auto& prepara : antes) {
        boton("NUEVO");
        prepara();
        mensajes();
        // Queued before CONSULTAR, because the lookup opens its dialog synchronously inside the
        // command.
        eligeControl("CPRA", 12);
        consulta("ID");
        EXPECT_EQ(mensajes(), QStringList{});
        // The lookup writes the number back with an eight-digit padding, unlike the seven-digit
        // text typed elsewhere.
        EXPECT_EQ(f("ID")->text(), "03-00000012");
        EXPECT_EQ(f("SUBDIARIO")->text(), "CPRA");
        EXPECT_EQ(f("PERIODO")->text(), "03/2025");
        EXPECT_EQ(f("FECHA_DESDE")->text(), "01/03/2025");
        EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA|7.00|0.00"), decimal("41101|VENTAS|0.00|7.00")}));
        EXPECT_TRUE(w->Consulta);
    }

    // Cancelled: nothing changes.
    eligeControl("", 0);
    consulta("ID");
    EXPECT_EQ(f("ID")->text(), "03-00000012");
    EXPECT_EQ(grilla().size(), 2);
}

// The number typed in the lookup's number box and Enter load the summary of that number,
// not the first one listed whose number starts with it (VTAS 25 before CAJA 2).
TEST_F(Comandos, TheNumberTypedInTheLookupLoadsThatSummary) {
    // VTAS 25 is listed first (checked inside the handler), so a prefix match on "2" would pick it
    // instead of CAJA 2.
    escrito("VTAS", "2026-02-01", "2026-02-28", 25, dos);
    escrito("CAJA", "2026-02-10", "2026-02-10", 1, dos);
    escrito("CAJA", "2026-02-20", "2026-02-20", 2, dos);
    const struct {
        const char* tecleado;
        const char* subdiario;
        const char* numero;
        const char* desde;
    } casos[] = {{"2", "CAJA", "02-00000002", "20/02/2026"},
                 {"25", "VTAS", "02-00000025", "01/02/2026"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        boton("NUEVO");
        // Captures `c` by reference. That is valid because the handler runs during `consulta` in
        // this same iteration.
        op->modales.push_back([&](QDialog& d) {
            auto& l = dynamic_cast<Lib_FrmCons3&>(d);
            // The dialog is shown and activated so the real mouse and key events below reach its
            // search box.
            l.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&l));
            EXPECT_EQ(l.ListView1->texto(0, 0).trimmed(), "25");
            QTest::mouseClick(l.CmbSearch(0)->lineEdit(), Qt::LeftButton);
            QTest::keyClicks(l.CmbSearch(0)->lineEdit(), c.tecleado);
            QTest::keyClick(l.CmbSearch(0)->lineEdit(), Qt::Key_Return);
            // Enter in the search box must close the dialog itself.
            EXPECT_FALSE(l.isVisible());
            return l.result();
        });
        consulta("ID");
        EXPECT_EQ(mensajes(), QStringList{});
        EXPECT_EQ(f("SUBDIARIO")->text(), c.subdiario);
        EXPECT_EQ(f("ID")->text(), c.numero);
        EXPECT_EQ(f("FECHA_DESDE")->text(), c.desde);
        EXPECT_TRUE(w->Consulta);
    }
}

// A summary loaded through the number lookup (F3 in the number) is read and cancelled
// from its lines: the focus goes to the grid, not on to the next control still enabled
// ("Cancelar" beside the progress strip); without lines it stays on the number.
TEST_F(Comandos, ASummaryLoadedByTheLookupTakesTheFocusToItsLines) {
    escrito("VTAS", "2026-03-01", "2026-03-31", 12, dos);
    control("VTAS", "2026-04-01", "2026-04-30", "0", "NULL", 8);  // no lines
    activa();
    const struct {
        int id;
        QWidget* foco;
    } casos[] = {{12, w->FgResumen}, {8, f("ID")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        boton("NUEVO");
        f("ID")->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), f("ID"));
        eligeControl("VTAS", c.id);
        // F3 in the number field opens the same lookup as CONSULTAR, consuming the handler queued
        // just above.
        QTest::keyClick(f("ID"), Qt::Key_F3);
        EXPECT_EQ(mensajes(), QStringList{});
        ASSERT_TRUE(w->Consulta);
        EXPECT_EQ(QApplication::focusWidget(), c.foco);
        if (c.foco != w->FgResumen) continue;
        // The grid shows the cell its keys act on: the first line's.
        EXPECT_EQ(w->FgResumen->Row(), 1);
        EXPECT_TRUE(w->FgResumen->selectionModel()->isSelected(w->FgResumen->currentIndex()));
    }
}

TEST_F(Comandos, SubJournalLookupChosenOrCancelledIsValidated) {
    mes("03/2026");
    // Selects any row with "VTAS" in any column; the last such row stays current.
    op->modales.push_back([](QDialog& d) {
        auto& l = dynamic_cast<Lib_FrmCons3&>(d);
        for (int i = 0; i < l.ListView1->cantidadFilas(); ++i)
            for (int c = 0; c < l.ListView1->columnCount(); ++c)
                if (l.ListView1->texto(i, c).trimmed() == "VTAS") l.ListView1->setFilaActual(i);
        QTest::keyClick(l.ListView1, Qt::Key_Return);
        return l.result();
    });
    consulta("SUBDIARIO");
    EXPECT_EQ(f("SUBDIARIO")->text(), "VTAS");
    EXPECT_EQ(w->lblDescModelo->text(), "SUBDIARIO DE VENTAS");  // validated
    // Choosing a sub-journal also proposes the month's next number, 1, with a seven-digit padding.
    EXPECT_EQ(f("ID")->text(), "03-0000001");

    // A rejected lookup leaves the field empty. That empty value is then validated and refused,
    // setting HayError.
    op->modales.push_back([](QDialog& d) {
        d.reject();
        return d.result();
    });
    consulta("SUBDIARIO");
    EXPECT_EQ(f("SUBDIARIO")->text(), "");
    EXPECT_TRUE(w->HayError);  // the empty field was validated and refused
}

TEST_F(Comandos, CalendarAndFieldsWithoutLookup) {
    mes("03/2026");
    // The queued date answers the calendar. It lands both in the field and in the global calendar
    // date.
    op->fechas.push_back(QDate(2026, 3, 20));
    consulta("FECHA_HASTA");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "20/03/2026");
    EXPECT_EQ(KXStuffContable::gFechaCalendario, "20/03/2026");

    // The counter is reset so that only dialogs opened by these two lookups are counted. Period
    // and responsible have no lookup, so none may open.
    op->modalesMostrados = 0;
    consulta("PERIODO");
    consulta("RESPONSABLE");
    EXPECT_EQ(op->modalesMostrados, 0);
    EXPECT_EQ(f("PERIODO")->text(), "03/2026");
    EXPECT_EQ(mensajes(), QStringList{});
}

// ---------------------------------------------------------------- BORRAR

TEST_F(Comandos, CancellingNeedsALoadedSummary) {
    marzo();
    // BORRAR on a cleared window. Its message is drained below, so the one checked afterwards
    // belongs to the preview case.
    boton("BORRAR");  // cleared window
    cabecera("VTAS");
    w->CmdGenerar_Click();
    ASSERT_FALSE(grilla().isEmpty());
    mensajes();
    boton("BORRAR");  // previewed, never written
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, "Consulte primero el Asiento Resumen a anular");
    EXPECT_TRUE(op->preguntas.empty());
    EXPECT_EQ(filasResumen(), 0);
    EXPECT_EQ(controlesEscritos(), 0);
}

// Only "Yes" with a non-blank concept writes anything. A concept of spaces and a cancelled input
// box (nullopt) both write nothing, and "No" never reaches the concept question.
TEST_F(Comandos, CancellingALoadedSummaryAsksConfirmationAndAConcept) {
    struct Caso {
        const char* nombre;
        int respuesta;
        std::optional<QString> concepto;
        bool escribe;
    } casos[] = {
        {"No", kx::resp::No, std::nullopt, false},
        {"blank concept", kx::resp::Yes, QString("   "), false},
        {"input cancelled", kx::resp::Yes, std::nullopt, false},
        {"Yes with concept", kx::resp::Yes, QString("ERROR DE CARGA"), true},
    };
    escrito("VTAS", "2026-03-01", "2026-03-31", 12, dos);
    // Each case reloads the same summary, which stays uncancelled until the last case. The window
    // must end cleared whatever was answered.
    for (const Caso& c : casos) {
        mes("03/2026");
        numero("03-0000012");
        mensajes();
        op->preguntas.clear();
        op->respuestas.push_back(c.respuesta);
        op->entradas.push_back(c.concepto);
        boton("borrar");
        ASSERT_GE(op->mensajes.size(), 1u) << c.nombre;
        EXPECT_EQ(op->mensajes[0].texto, "Confirma la Anulación de este Asiento Resumen?");
        EXPECT_EQ(op->mensajes[0].titulo, "Atención!");
        EXPECT_EQ(op->mensajes[0].botones,
                  kx::mb::YesNo | kx::mb::Exclamation | kx::mb::DefaultButton2);
        if (c.respuesta == kx::resp::Yes) {
            ASSERT_EQ(op->preguntas.size(), 1u);
            EXPECT_EQ(op->preguntas[0],
                      "Ingrese un Concepto para anular el asiento Resumen (Se "
                      "genera un contraasiento)");
        }
        // A written cancellation adds the two reversed lines to the original two.
        EXPECT_EQ(filasResumen(), c.escribe ? 4 : 2) << c.nombre;
        EXPECT_EQ(anulado(2026, 12), c.escribe ? "1" : "0") << c.nombre;
        EXPECT_TRUE(vacia()) << c.nombre;
        op->respuestas.clear();
        op->entradas.clear();
    }
    // Reversed lines: the debit became a credit.
    EXPECT_EQ(escalar("SELECT [DEBE-HABER] FROM MV_ASIENTOS WHERE CUENTA = '11101' AND [NUMERO "
                      "ASIENTO] <> 12 AND TIPO_REG = " +
                      marcaResumen())
                  .toString(),
              "H");
    // Once cancelled, the rule refuses it before anything is asked.
    mes("03/2026");
    // Reloaded after cancellation, BORRAR refuses with a single message before any question, and
    // does not clear the window.
    numero("03-0000012");
    mensajes();
    boton("BORRAR");
    EXPECT_EQ(mensajes(), QStringList{"Este Asiento Resumen ya fue Contrasentado!!!"});
    EXPECT_EQ(f("ID")->text(), "03-0000012");  // the window stays as it was
}

// Each pass empties both tables and writes 2025 and 2026 in opposite states. Only the loaded 2025
// record's state may decide whether cancelling proceeds.
TEST_F(Comandos, CancellationLooksInTheLoadedSummarysFiscalYear) {
    // The configured year (2026) holds the same sub-journal, month and number in the
    // other state each time.
    for (const bool vivo2025 : {true, false}) {
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS");
        escrito("VTAS", "2025-03-01", "2025-03-31", 12, dos, vivo2025 ? "0" : "1");
        escrito("VTAS", "2026-03-01", "2026-03-31", 12, dos, vivo2025 ? "1" : "0");
        boton("NUEVO");
        mes("03/2025");
        numero("03-0000012");
        mensajes();
        op->respuestas = {kx::resp::Yes};
        op->entradas = {QString("ANULA 2025")};
        boton("BORRAR");
        // Live 2025: confirmed, flagged, and 2025 ends with four lines. Cancelled 2025: refused
        // even though 2026 is live, and the total stays at the four original lines.
        if (vivo2025) {
            EXPECT_EQ(mensajes().value(0), "Confirma la Anulación de este Asiento Resumen?");
            EXPECT_EQ(anulado(2025, 12), "1");
            EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE PERIODO = '2025'").toInt(),
                      4);
        } else {
            EXPECT_EQ(mensajes(), QStringList{"Este Asiento Resumen ya fue Contrasentado!!!"});
            EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_ASIENTOS").toInt(), 4);
        }
        // 2026's flag keeps the value written at the start of the pass.
        EXPECT_EQ(anulado(2026, 12), vivo2025 ? "1" : "0");
        op->respuestas.clear();
        op->entradas.clear();
    }
}

// ---------------------------------------------------------------- GRABAR

TEST_F(Comandos, WritesThroughTheToolbarInAnyLetterCase) {
    marzo();
    cabecera("VTAS");
    w->CmdGenerar_Click();
    mensajes();
    // Lowercase key: the dispatch must still reach the write.
    boton("grabar");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controlesEscritos(), 1);
    EXPECT_TRUE(vacia());
    EXPECT_FALSE(w->CargaEnCurso);
    EXPECT_FALSE(w->UtilKor1->grabarenabled());
}

TEST_F(Comandos, TotalsHalfApartWriteNothing) {
    marzo();
    cabecera("VTAS");
    w->CmdGenerar_Click();
    mensajes();
    // Raises the second line's debit by 5000 ten-thousandths, that is 0.50, so debit and credit
    // totals no longer match.
    w->LineasResumen[1].Debe =
        kx::resumen::TextoTotal(utilidadesKor().TextoAMoneda(w->LineasResumen[1].Debe) +
                                kx::Moneda::desdeDiezMilesimos(5000));
    // Answers "Yes" to the number check's question, so the write goes on and the totals check is
    // what must refuse it.
    op->respuestas = {kx::resp::Yes};  // the number's check offers to pass over the difference
    boton("GRABAR");
    EXPECT_TRUE(mensajes().contains("Totales Incorrectos!!"));
    EXPECT_EQ(controlesEscritos(), 0);
    EXPECT_EQ(f("SUBDIARIO")->text(), "VTAS");  // the window keeps its contents
}

TEST_F(Comandos, ASubJournalChangedAfterThePreviewIsNotWritten) {
    marzo();
    cabecera("VTAS");
    w->CmdGenerar_Click();
    // The header no longer matches the previewed lines. The write must refuse, writing neither
    // control nor lines, and report an error.
    f("SUBDIARIO")->setText("CPRA");
    mensajes();
    boton("GRABAR");
    EXPECT_EQ(controlesEscritos(), 0);
    EXPECT_EQ(filasResumen(), 0);
    EXPECT_FALSE(mensajes().isEmpty());
    EXPECT_TRUE(w->HayError);
}

TEST_F(Comandos, AKeyArrivingDuringACommandIsIgnored) {
    marzo();
    cabecera("VTAS");
    w->CmdGenerar_Click();
    mensajes();
    int duranteLaEscritura = -1;
    // Delivered while the write's progress lets events through.
    QTimer::singleShot(0, w.get(), [&] {
        duranteLaEscritura = controlesEscritos();
        boton("GRABAR");
        boton("NUEVO");
        w->cmdSiguiente->click();
    });
    boton("GRABAR");
    EXPECT_EQ(duranteLaEscritura, 0);
    EXPECT_EQ(controlesEscritos(), 1);
    EXPECT_EQ(mensajes(), QStringList{});
    // Afterwards keys run again.
    mes("04/2026");
    boton("NUEVO");
    EXPECT_TRUE(f("PERIODO")->text().isEmpty());
}

// ---------------------------------------------------------------- daily mode

TEST_F(Comandos, DayCommandsAndTheDailyWrite) {
    // Two balanced RECI movements on each of days 1, 2, 30 and 31.
    for (const char* dia : {"2026-03-01", "2026-03-02", "2026-03-30", "2026-03-31"}) {
        mov("RECI", QString(dia).right(2), dia, "'11101'", "'D'", "10");
        mov("RECI", QString(dia).right(2), dia, "'41101'", "'H'", "10");
    }
    mes("03/2026");
    // MIXT works per day. Entering the responsible previews the first day, where "<" is disabled.
    subdiario("MIXT");  // daily and per voucher type: the 1st previewed
    f("RESPONSABLE")->setText("ANA");
    enter(f("RESPONSABLE"));
    EXPECT_EQ(w->lblDia->text(), "01/03/2026");
    EXPECT_FALSE(w->cmdAnterior->isEnabled());

    w->cmdSiguiente->click();
    EXPECT_EQ(f("FECHA_DESDE")->text(), "02/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "02/03/2026");
    EXPECT_TRUE(w->cmdAnterior->isEnabled());
    w->cmdAnterior->click();  // "<" on the 2nd
    EXPECT_EQ(w->lblDia->text(), "01/03/2026");
    EXPECT_FALSE(w->cmdAnterior->isEnabled());
    // In daily previews a zero side shows blank, whereas loaded summaries show 0.00.
    EXPECT_EQ(grilla(), (QStringList{decimal("11101|CAJA|10.00|"), decimal("41101|VENTAS||10.00")}));

    mensajes();
    // Writing a day advances to preview the next one.
    boton("GRABAR");  // written, and the next day previewed
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controlesEscritos(), 1);
    EXPECT_EQ(w->lblDia->text(), "02/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "02/03/2026");
    EXPECT_EQ(grilla().size(), 2);

    // ">" steps from the start date field, so setting it to the 29th previews the 30th.
    f("FECHA_DESDE")->setText("29/03/2026");
    w->cmdSiguiente->click();  // ">" on the day before the last
    EXPECT_EQ(w->lblDia->text(), "30/03/2026");
    EXPECT_TRUE(w->cmdSiguiente->isEnabled());
    w->cmdSiguiente->click();
    EXPECT_EQ(w->lblDia->text(), "31/03/2026");
    EXPECT_FALSE(w->cmdSiguiente->isEnabled());
    mensajes();
    // No answer is queued, so the question takes its default. The message lists days 2 and 30 as
    // unwritten, and after the write the window is cleared instead of advancing.
    boton("GRABAR");  // the month's last day: written ("Sí" by default), then the window cleared
    const QString sinResumen = " tiene 2 movimientos de tipo RECI que no están en ningún Asiento "
                               "Resumen.\r\n";
    EXPECT_EQ(mensajes(), QStringList{"El día 02/03/2026" + sinResumen + "El día 30/03/2026" +
                                      sinResumen + "Si graba el día 31/03/2026, esos movimientos "
                                      "no podrán resumirse hasta que se contrasiente el Asiento "
                                      "Resumen de ese día y los de los días posteriores.\r\n"
                                      "¿Desea grabar el día 31/03/2026?"});
    EXPECT_EQ(controlesEscritos(), 2);
    EXPECT_TRUE(vacia());
    // No frame of the last day is left behind.
    EXPECT_TRUE(w->FrmDiario->isHidden());
    EXPECT_TRUE(w->FrmPorCptes->isHidden());

    // ">" while disabled clears; without a start date neither command does anything.
    mes("03/2026");
    subdiario("MIXT");
    // Called directly while the button is disabled, ">" only clears. Afterwards there is no start
    // date, so "<" and an enabled ">" leave the date empty.
    w->cmdSiguiente->setEnabled(false);
    w->cmdSiguiente_Click();
    EXPECT_TRUE(vacia());
    w->cmdAnterior_Click();
    w->cmdSiguiente->setEnabled(true);
    w->cmdSiguiente_Click();
    EXPECT_TRUE(f("FECHA_DESDE")->text().isEmpty());
}

// ---------------------------------------------------------------- other keys

TEST_F(Comandos, SpreadsheetOfEveryLineInYearMonthNumberAndLineOrder) {
    // Written out of order on purpose. Each detail text names its year, month and number so the
    // sheet's row order can be read back.
    escrito("VTAS", "2026-04-01", "2026-04-30", 1, dos, "0", "ABRIL 1");
    escrito("VTAS", "2026-03-01", "2026-03-31", 1, dos, "0", "MARZO 1");
    escrito("VTAS", "2025-03-01", "2025-03-31", 12, dos, "0", "2025 MARZO 12");
    escrito("VTAS", "2026-03-01", "2026-03-31", 12, dos, "0", "MARZO 12");
    // A non-summary movement, which must not appear in the sheet.
    mov("FAVE", "00000001", "2026-03-05", "'11101'", "'D'", "1");  // not a summary line
    boton("PLANILLA");
    // On failure, prints the window's messages to explain why no file was opened.
    ASSERT_EQ(op->archivosAbiertos.size(), 1u) << mensajes().join("\n").toStdString();
    const QString ruta = op->archivosAbiertos[0];
    QProcess unzip;
    // The workbook is a zip archive. `unzip -p` prints the first sheet's XML to stdout, so the
    // test needs the unzip tool on the path.
    unzip.start("unzip", {"-p", ruta, "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished();
    const QString hoja = QString::fromUtf8(unzip.readAllStandardOutput());
    QFile::remove(ruta);

    // Collects row n's cells in columns A to K, taking each cell's first `<t>` or `<v>` text. A
    // self-closing empty cell yields an empty string.
    const auto fila = [&](int n) {
        QStringList celdas;
        const QRegularExpression re(QStringLiteral("<c r=\"[A-K]%1\"[^>]*?(/>|>(.*?)</c>)").arg(n));
        for (auto it = re.globalMatch(hoja); it.hasNext();) {
            const QString c = it.next().captured(0);
            celdas << QRegularExpression("<(?:t|v)[^>]*>([^<]*)<").match(c).captured(1);
        }
        return celdas;
    };
    // Column names as the engine spells them.
    EXPECT_EQ(fila(2).join(u'|').toUpper(),
              "CUENTA|MES_OPERATIVO|NUMERO ASIENTO|FECHA|SUCURSAL|NUMERO|LETRA|DEBE-HABER|IMPORTE|"
              "PERIODO|CONCEPTO");
    QStringList conceptos;
    // Column index 10 (K) is the concept. The expected order runs by year, then month, then
    // number, with two lines each.
    for (int n = 3; n <= 10; ++n) conceptos << fila(n).value(10);
    EXPECT_EQ(conceptos, (QStringList{"2025 MARZO 12", "2025 MARZO 12", "MARZO 1", "MARZO 1",
                                      "MARZO 12", "MARZO 12", "ABRIL 1", "ABRIL 1"}));
    // Only the eight summary lines are written; the FAVE movement is left out.
    EXPECT_TRUE(fila(11).isEmpty());
    // Row 5 is March 1's first line. Sucursal and number must be inline strings so their leading
    // zeros survive.
    const QRegularExpression texto("<c r=\"([EF])5\"[^>]*t=\"inlineStr\"[^>]*>.*?<t[^>]*>([^<]*)<");
    QStringList textos;
    for (auto it = texto.globalMatch(hoja); it.hasNext();) textos << it.next().captured(2);
    EXPECT_EQ(textos, (QStringList{"0001", "00000001"}));
    // Row 7 is March 12's first line.
    EXPECT_EQ(fila(7).value(5), "00000012");
}

TEST_F(Comandos, ReportCloseNewAndCancel) {
    // With no report launcher present, the report key gives the integrity error.
    boton("REPORTE");  // no launcher in the program folder
    EXPECT_EQ(mensajes(),
              QStringList{"Error de integridad en los Archivos del sistema (KX000R), "
                          "copie este mensaje y comuniquese con su proveedor de software"});

    // CANCELAR with an entry in course asks; No keeps it, Yes clears.
    cabecera("VTAS");
    ASSERT_TRUE(w->CargaEnCurso);
    // "No" to abandoning keeps the entry as it was.
    op->respuestas = {kx::resp::No};
    boton("CANCELAR");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, "¿Está seguro de abandonar la carga de datos?");
    EXPECT_EQ(op->mensajes[0].titulo, "ATENCIÓN!!!");
    EXPECT_EQ(op->mensajes[0].botones,
              kx::mb::YesNo | kx::mb::Exclamation | kx::mb::DefaultButton2);
    EXPECT_EQ(f("SUBDIARIO")->text(), "VTAS");
    mensajes();
    op->respuestas = {kx::resp::Yes};
    boton("Cancelar");
    // The single message is the abandon question. "Yes" clears the window and ends the entry.
    EXPECT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(vacia());
    EXPECT_FALSE(w->CargaEnCurso);
    boton("CANCELAR");  // nothing in course: cleared at once
    EXPECT_EQ(mensajes(), QStringList{});

    cabecera("VTAS");
    boton("NUEVO");
    EXPECT_TRUE(vacia());
    // An unknown key does nothing; "cerrar" terminates exactly once.
    boton("OTRA");
    EXPECT_EQ(terminado, 0);
    boton("cerrar");
    EXPECT_EQ(terminado, 1);
}

}  // namespace

namespace {

TEST_F(Comandos, AnUnreadableControlRecordIsReportedAndLeavesNothingToCancel) {
    escrito("VTAS", "2026-03-01", "2026-03-31", 12, dos);
    mes("03/2026");
    f("ID")->setText("03-0000012");
    // Renaming the control table makes the load fail with the engine's error text, shown as the
    // only message. The number field keeps its text.
    ejecuta("ALTER TABLE MV_CONTROL_AS_RES RENAME TO OTRA");
    w->Consulta = true;
    w->ConsultaAsientoResumen();
    const QStringList m = mensajes();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].contains("no such table: MV_CONTROL_AS_RES")) << m[0].toStdString();
    EXPECT_EQ(f("ID")->text(), "03-0000012");
    // A failed load leaves nothing to cancel, so BORRAR refuses without asking.
    boton("BORRAR");
    EXPECT_EQ(mensajes(), QStringList{"Consulte primero el Asiento Resumen a anular"});
    EXPECT_TRUE(op->preguntas.empty());
}

}  // namespace
