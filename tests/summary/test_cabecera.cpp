// Header of the summary window: the month mask and rule, the dates, the sub-journal
// with its modes, number and checks against the summaries written, and the number.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "BaseResumen.h"
#include "UtilKor.h"
#include "Vb.h"

using namespace kx::test;
namespace r = kx::resumen;

namespace {

TEST_F(VentanaResumen, PeriodKeystrokesMaskTheMonth) {
    struct Caso {
        const char* inicial;
        const char* teclas;
        const char* texto;
        bool avisa;
    } casos[] = {
        {"", "13x", "X", true},   // 13 is no month: selected, so the key replaces it
        {"", "00x", "X", true},
        {"", "122", "12/2", false},
        {" 03", "2", "03/2", false},  // two characters once trimmed
        {"", "1", "1", false},
        {"", "03/2026", "03/2026", false},  // the "/" typed by habit is not doubled
    };
    for (const auto& c : casos) {
        QLineEdit* p = f("PERIODO");
        p->setText(c.inicial);
        p->setCursorPosition(static_cast<int>(p->text().size()));
        QTest::keyClicks(p, c.teclas);
        EXPECT_EQ(p->text(), c.texto) << c.teclas;
        const QStringList m = mensajes();
        EXPECT_EQ(m, c.avisa ? QStringList{"Debe ingresar un mes"} : QStringList{}) << c.teclas;
    }
}

TEST_F(VentanaResumen, MonthRuleFillsTheDatesAndTheFiscalYear) {
    struct Caso {
        const char* mes;
        const char* desde;
        const char* hasta;
        const char* mensaje;
        int periodo;
    } casos[] = {
        {"03/2026", "01/03/2026", "31/03/2026", "", 2026},
        {"02/2025", "01/02/2025", "28/02/2025", "", 2025},
        {"02/2024", "01/02/2024", "29/02/2024", "", 2024},  // leap year
        {"12/2025", "01/12/2025", "31/12/2025", "", 2025},
        {"03/2030", "", "", "El período informado no pertenece a ningún ejercicio contable", 0},
    };
    for (const auto& c : casos) {
        KXStuffContable::gPeriodoActual = 1999;
        mes(c.mes);
        EXPECT_EQ(f("FECHA_DESDE")->text(), c.desde) << c.mes;
        EXPECT_EQ(f("FECHA_HASTA")->text(), c.hasta) << c.mes;
        EXPECT_EQ(w->HayError, c.periodo == 0) << c.mes;
        EXPECT_EQ(KXStuffContable::gPeriodoActual.toInt(), c.periodo ? c.periodo : 1999) << c.mes;
        EXPECT_EQ(mensajes(), c.periodo ? QStringList{} : QStringList{c.mensaje}) << c.mes;
    }
    // Texts the mask lets through but the rule refuses.
    for (const char* malo : {"3/2026", "13/2026", "00/2026", "03/26", "ab/2026", "03-2026"}) {
        QLineEdit* p = f("PERIODO");
        p->setText(malo);
        w->ValidaCampo(p, 6, true);
        EXPECT_TRUE(w->HayError) << malo;
        EXPECT_EQ(mensajes(), QStringList{"Debe informar MM/AAAA (Mes/Año)"}) << malo;
    }
}

TEST(RangoFechas, EndDateRuleOnPairsOfDates) {
    const QString mayor = "La fecha desde es mayor que la fecha Hasta";
    const QString mes = "El rango maximo de fechas debe ser de un mes ";
    struct Caso {
        const char* desde;
        const char* hasta;
        QString mensaje;
    } casos[] = {
        {"14/03/2026", "14/03/2026", ""},
        {"15/03/2026", "14/03/2026", mayor},
        {"31/03/2026", "01/04/2026", mes},
        {"01/03/2026", "31/03/2025", mayor},
        {"01/02/2024", "29/02/2024", ""},
        {"01/02/2025", "29/02/2025", "La fecha ingresada no es correcta!!"},
        {"", "14/03/2026", "Debe Ingresar Fecha Desde-Hasta"},
        {"xx", "14/03/2026", "Debe Ingresar Fecha Desde-Hasta"},
        {"01/03/2026", "", "Debe ingresar una fecha"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(r::ValidaRangoFechas(c.desde, c.hasta), c.mensaje) << c.desde << " " << c.hasta;
    EXPECT_EQ(r::DiasDelMes("2", "2024"), 29);
    EXPECT_EQ(r::DiasDelMes("2", "2025"), 28);
    EXPECT_EQ(r::DiasDelMes("12", "2025"), 31);
}

TEST_F(VentanaResumen, StartFieldPassesAndTheEndFieldIsCheckedInTheWindow) {
    f("FECHA_DESDE")->setText("15/03/2026");
    f("FECHA_HASTA")->setText("14/03/2026");
    w->ValidaCampo(f("FECHA_DESDE"), 0, true);
    EXPECT_FALSE(w->HayError);
    w->ValidaCampo(f("FECHA_HASTA"), 1, true);
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{"La fecha desde es mayor que la fecha Hasta"});
}

TEST_F(VentanaResumen, SubJournalSetsModesDescriptionNumberAndEnabling) {
    mes("03/2026");
    subdiario("VTAS");
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(w->lblDescModelo->text(), "SUBDIARIO DE VENTAS");
    EXPECT_EQ(f("ID")->text(), "03-0000001");
    EXPECT_FALSE(w->Modo.diario);
    EXPECT_FALSE(w->Modo.porComprobantes);
    EXPECT_TRUE(w->FrmDiario->isHidden());
    EXPECT_TRUE(w->FrmPorCptes->isHidden());
    EXPECT_TRUE(w->CargaEnCurso);
    EXPECT_TRUE(w->CmdGenerar->isEnabled());
    EXPECT_FALSE(w->UtilKor1->nuevoenabled());
    EXPECT_FALSE(w->UtilKor1->reporteenabled());

    // Daily ("d"): both dates on the first day, the day shown, back disabled.
    subdiario("CAJA");
    EXPECT_TRUE(w->Modo.diario);
    EXPECT_FALSE(w->FrmDiario->isHidden());
    EXPECT_TRUE(w->FrmPorCptes->isHidden());
    EXPECT_EQ(f("FECHA_DESDE")->text(), "01/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "01/03/2026");
    EXPECT_EQ(w->lblDia->text(), "01/03/2026");
    EXPECT_FALSE(w->cmdAnterior->isEnabled());
    EXPECT_TRUE(w->cmdSiguiente->isEnabled());
    // The day's preview ran: CAJA has no voucher types.
    EXPECT_EQ(mensajes(), QStringList{"El Subdiario no tiene tipos de comprobante asociados"});

    // Both modes at once; the short code finds its right-aligned types.
    mes("03/2026");
    subdiario("MIXT");
    EXPECT_TRUE(w->Modo.diario && w->Modo.porComprobantes);
    EXPECT_FALSE(w->FrmDiario->isHidden());
    EXPECT_FALSE(w->FrmPorCptes->isHidden());
    mes("03/2026");
    subdiario("5");
    EXPECT_EQ(w->cmbTCs->count(), 2);
    EXPECT_EQ(w->cmbTCs->currentText(), "X5");

    // Refusals: no message for an empty code, frames hidden, focus kept.
    activa();
    f("SUBDIARIO")->setFocus();
    subdiario("");
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_TRUE(w->FrmPorCptes->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
    subdiario("ZZZZ");
    EXPECT_EQ(mensajes(), QStringList{"El Subdiario informado no existe"});
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
}

TEST_F(VentanaResumen, QuoteInTheSubJournalIsATextNotSql) {
    mes("03/2026");
    ejecuta("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) "
            "VALUES ('O''K', 'CON COMILLA', 'M', 1)");
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('O''K', 'QQ')");
    control("O'K", "2026-03-01", "2026-03-31", "0", "'QQ'");
    subdiario("O'K");
    EXPECT_EQ(w->cmbTCs->currentText(), "QQ");
    EXPECT_EQ(w->lblDescModelo->text(), "CON COMILLA");
    // The overlap check read the record: the query ran with the quote as text.
    EXPECT_EQ(mensajes(), QStringList{r::kMsgSolapa});
    subdiario("X' OR '1'='1");
    EXPECT_EQ(mensajes(), QStringList{"El Subdiario informado no existe"});
}

TEST_F(VentanaResumen, DailyOrderWithinTheMonth) {
    mes("03/2026");
    control("CAJA", "2026-03-01", "2026-03-01");
    control("CAJA", "2026-03-05", "2026-03-05");
    control("CAJA", "2026-03-09", "2026-03-09", "1");     // annulled: ignored
    control("CAJA", "2026-02-20", "2026-02-28");          // another month
    control("OTRA", "2026-03-20", "2026-03-20");          // another sub-journal
    struct Caso {
        const char* dia;
        bool pasa;
    } casos[] = {{"05/03/2026", false}, {"06/03/2026", true}, {"02/03/2026", false}};
    for (const auto& c : casos) {
        // As before a write: the dates stand as the daily navigation left them.
        w->ValidandoDatos = true;
        f("FECHA_DESDE")->setText(c.dia);
        f("FECHA_HASTA")->setText(c.dia);
        subdiario("CAJA");
        w->ValidandoDatos = false;
        EXPECT_EQ(w->HayError, !c.pasa) << c.dia;
        EXPECT_EQ(mensajes(), c.pasa ? QStringList{}
                                     : QStringList{"La fecha desde debe ser mayor a 05/03/26"})
            << c.dia;
        // The number is drawn and shown before the check, refused or not.
        EXPECT_EQ(f("ID")->text(), "03-0000001") << c.dia;
    }
    // A summary whose ANULADO is Null is live.
    control("CAJA", "2026-03-07", "2026-03-07", "NULL");
    w->ValidandoDatos = true;
    f("FECHA_DESDE")->setText("06/03/2026");
    f("FECHA_HASTA")->setText("06/03/2026");
    subdiario("CAJA");
    w->ValidandoDatos = false;
    EXPECT_EQ(mensajes(), QStringList{"La fecha desde debe ser mayor a 07/03/26"});
}

TEST_F(BaseResumen, OverlapCountsEveryLiveSummarySharingADay) {
    const auto d = [](const char* t) { return *kx::vb::LeeFecha(t); };
    control("VTAS", "2026-03-01", "2026-03-31");
    control("VTAS", "2026-05-01", "2026-05-31", "1");
    control("VTAS", "2026-06-01", "2026-06-30", "NULL");
    control("BANC", "2026-07-01", "2026-07-31");
    struct Caso {
        const char* desde;
        const char* hasta;
        bool libre;
    } casos[] = {
        {"31/03/2026", "31/03/2026", false},
        {"01/04/2026", "30/04/2026", true},
        {"15/02/2026", "01/03/2026", false},  // reaches into it
        {"01/05/2026", "31/05/2026", true},   // annulled
        {"10/06/2026", "12/06/2026", false},  // ANULADO Null is live
        {"01/07/2026", "31/07/2026", true},   // another sub-journal
    };
    for (const auto& c : casos)
        EXPECT_EQ(r::VerificaAsientoResumen(d(c.desde), d(c.hasta), "  VTAS "), c.libre)
            << c.desde << " " << c.hasta;
    EXPECT_TRUE(op->mensajes.empty());
}

// Dates stored with a time still count their whole day, both in the header's check and
// in the one made inside a write's transaction.
TEST_F(BaseResumen, OverlapCountsWholeDaysOfDatesWithATime) {
    const auto d = [](const char* t) { return *kx::vb::LeeFecha(t); };
    control("VTAS", "2026-08-10 10:00:00", "2026-08-20 09:30:00");
    const struct {
        const char* dia;
        bool libre;
    } casos[] = {{"09/08/2026", true}, {"10/08/2026", false}, {"20/08/2026", false},
                 {"21/08/2026", true}};
    for (const auto& c : casos) {
        EXPECT_EQ(r::VerificaAsientoResumen(d(c.dia), d(c.dia), "VTAS"), c.libre) << c.dia;
        EXPECT_EQ(r::HayResumenVivo(d(c.dia), d(c.dia), "VTAS"), !c.libre) << c.dia;
    }
}

TEST_F(VentanaResumen, PerVoucherTypeChecksCountOnlyTheChosenTypeAndUntyped) {
    control("CPRA", "2026-03-01", "2026-03-31", "0", "'FACO'");
    mes("03/2026");
    subdiario("CPRA");
    ASSERT_EQ(w->cmbTCs->count(), 2);
    // The type summarised already is passed over: the month's second one is offered.
    EXPECT_EQ(w->cmbTCs->currentText(), "NCCO");
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{});

    // The reload keeps the chosen type.
    subdiario("CPRA");
    EXPECT_EQ(w->cmbTCs->currentText(), "NCCO");
    EXPECT_FALSE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{});

    // A record without a type counts for every type: none is free, the first is refused.
    control("CPRA", "2026-03-10", "2026-03-10", "0", "NULL");
    subdiario("CPRA");
    EXPECT_EQ(w->cmbTCs->currentText(), "FACO");
    EXPECT_EQ(mensajes(), QStringList{r::kMsgSolapa});
    EXPECT_EQ(f("ID")->text(), "");  // nothing can be written: no number
}

TEST_F(VentanaResumen, NumberRuleFindsAnExistingSummaryOrPreparesANewOne) {
    mes("03/2026");
    control("VTAS", "2026-03-01", "2026-03-31", "1", "NULL", 12);  // annulled: loaded all the same
    struct Caso {
        const char* texto;
        bool error;
        bool consulta;
    } casos[] = {
        {"03-0000012", false, true},
        {"03-00000012", false, true},  // the lookup's eight digits
        {"03-0000013", false, false},
        {"", true, false},
        {"030000012", true, false},
        {"03-12; DROP", true, false},
        {"0x-12", true, false},
    };
    for (const auto& c : casos) {
        f("ID")->setText(c.texto);
        enter(f("ID"));
        EXPECT_EQ(w->HayError, c.error) << c.texto;
        EXPECT_EQ(mensajes(), c.error ? QStringList{r::kMsgNumero} : QStringList{}) << c.texto;
        if (c.error) continue;
        EXPECT_EQ(w->Consulta, c.consulta) << c.texto;
        EXPECT_EQ(w->Grabar, !c.consulta) << c.texto;
        EXPECT_FALSE(w->Anular);
    }
}

TEST_F(VentanaResumen, ResponsibleRunsTheDateAndSubJournalRulesAgain) {
    f("RESPONSABLE")->setText("");
    enter(f("RESPONSABLE"));
    EXPECT_EQ(mensajes(), QStringList{"Debe ingresar un responsable"});

    mes("03/2026");
    subdiario("VTAS");
    control("VTAS", "2026-03-01", "2026-03-31");  // written meanwhile by someone else
    f("RESPONSABLE")->setText("ANA");
    enter(f("RESPONSABLE"));
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(mensajes(), QStringList{r::kMsgSolapa});  // one warning, from the sub-journal
    EXPECT_EQ(f("ID")->text(), "");                     // the number drawn before is gone
}

// ValidaDatos meets the sub-journal rule twice, the second time from the responsible
// field. A change in between (here, made while the number field's totals question shows)
// is checked again and refused as it would be alone; without one both passes agree.
TEST_F(VentanaResumen, ValidaDatosChecksTheSubJournalAgainWhenSomethingChangedMeanwhile) {
    struct Caso {
        const char* nombre;
        const char* subdiario;
        std::function<void()> cambio;  // null: nothing changes
        QString aviso;                 // empty: ValidaDatos passes
        QString numero;                // drawn by the last pass; none past a month's summary
    } casos[] = {
        {"sin cambio", "CPRA", nullptr, {}, "03-0000001"},
        {"tipo", "CPRA", [&] { w->cmbTCs->setCurrentIndex(1); }, r::kMsgSolapa, ""},
        {"subdiario", "VTAS", [&] { f("SUBDIARIO")->setText("CAJA"); },
         "La fecha desde debe ser mayor a 31/03/26", "03-0000001"},
        {"fechas", "VTAS",
         [&] {
             f("FECHA_DESDE")->setText("01/04/2026");
             f("FECHA_HASTA")->setText("30/04/2026");
         },
         r::kMsgSolapa, ""},
    };
    for (const auto& c : casos) {
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        w->LimpiaPantalla();
        mes("03/2026");
        subdiario(c.subdiario);
        ASSERT_FALSE(w->HayError) << c.nombre;
        // Each change meets a summary written before: alone, it would be refused.
        control("CPRA", "2026-03-01", "2026-03-31", "0", "'NCCO'");
        control("CAJA", "2026-03-01", "2026-03-31");
        control("VTAS", "2026-04-01", "2026-04-30");
        w->LineasResumen = {{}, {"1", "", "100.00", ""}, {"2", "", "", "100.00"}};
        f("CABIMPORTE")->setText("90");
        f("RESPONSABLE")->setText("ANA");
        mensajes();
        op->respuestas = {kx::resp::Yes};  // pass over the number field's totals check
        op->alMostrar = [&](const QString& texto) {
            if (texto.startsWith("Desea pasar por alto") && c.cambio) c.cambio();
        };
        EXPECT_EQ(w->ValidaDatos(), c.aviso.isEmpty()) << c.nombre;
        op->alMostrar = nullptr;
        QStringList m = mensajes();
        ASSERT_FALSE(m.isEmpty()) << c.nombre;
        EXPECT_TRUE(m.front().startsWith("Desea pasar por alto")) << c.nombre;
        m.removeFirst();
        EXPECT_EQ(m, c.aviso.isEmpty() ? QStringList{} : QStringList{c.aviso}) << c.nombre;
        EXPECT_EQ(f("ID")->text(), c.numero) << c.nombre;
    }
}

TEST_F(VentanaResumen, ANumberThatCannotBeDrawnRefusesTheSubJournal) {
    mes("03/2026");
    KXStuffContable::gPeriodoActual = 0;
    subdiario("VTAS");
    EXPECT_TRUE(w->HayError);
    EXPECT_EQ(f("ID")->text(), "");
    EXPECT_EQ(mensajes(), QStringList{r::kMsgSinEjercicio});
}

}  // namespace

namespace {

TEST_F(VentanaResumen, AnErrorEscapingAValidationIsReportedAndRefusesTheField) {
    mes("03/2026");
    // The entry rules cannot be created without the configured fiscal year.
    ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO'");
    subdiario("VTAS");
    EXPECT_TRUE(w->HayError);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].botones & kx::mb::ButtonsMask, kx::mb::AbortRetryIgnore);
    EXPECT_TRUE(op->mensajes[0].titulo.contains("ValidaCampo"));
    EXPECT_EQ(f("ID")->text(), "");
}

TEST_F(BaseResumen, AnOverlapCheckThatCannotReadRefuses) {
    ejecuta("DROP TABLE MV_CONTROL_AS_RES");
    const QDate d(2026, 3, 1);
    // The scripted answers leave every error dialog (Abort).
    EXPECT_FALSE(kx::resumen::VerificaAsientoResumen(d, d, "VTAS"));
    ASSERT_FALSE(op->mensajes.empty());
    EXPECT_TRUE(op->mensajes.back().titulo.contains("VerificaAsientoResumen"));
}

}  // namespace

namespace {

TEST_F(BaseResumen, FiscalYearOfADate) {
    EXPECT_EQ(r::ObtienePeriodo("14/03/2026"), 2026);
    EXPECT_EQ(r::ObtienePeriodo("31/12/2025"), 2025);
    EXPECT_EQ(r::ObtienePeriodo("01/01/2031"), 0);
    EXPECT_EQ(r::ObtienePeriodo("no es fecha"), 0);
    EXPECT_TRUE(op->mensajes.empty());
    ejecuta("DROP TABLE MV_EJERCICIOS");
    EXPECT_EQ(r::ObtienePeriodo("14/03/2026"), 0);  // after the data object's own dialog
    EXPECT_FALSE(op->mensajes.empty());
}

}  // namespace
