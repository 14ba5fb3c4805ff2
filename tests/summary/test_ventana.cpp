// The summary window's start, cleared state, keys, grid and totals.

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LocaleDePrueba.h"

#include "BaseResumen.h"
#include "GrillaFlex.h"
#include "UtilKor.h"

using namespace kx::test;

namespace {

TEST_F(BaseResumen, AFailedProgramStartEndsTheProgram) {
    FrmAsiento_Resumen w;
    EXPECT_FALSE(w.Form_Load([] { return false; }));
    EXPECT_TRUE(w.Tabla.isEmpty());
}

TEST_F(VentanaResumen, StartsClearedWithItsDesign) {
    EXPECT_EQ(w->windowTitle(), "Asiento Resumen de Subdiarios");
    EXPECT_EQ(w->Tabla, "MV_ASIENTOS");
    ASSERT_TRUE(w->rsTabla);
    EXPECT_EQ(w->rsTabla->State(), ado::adStateOpen);
    EXPECT_EQ(w->findChild<UtilKor*>("UtilKor1"), w->UtilKor1);

    struct Campo {
        int index;
        const char* dataField;
        const char* tag;
        int maxLength;
        bool habilitado;
    } campos[] = {
        {0, "FECHA_DESDE", "FECHA", 10, false}, {1, "FECHA_Hasta", "FECHA", 10, false},
        {2, "SUBDIARIO", "MA_SUBDIARIOS", 50, true}, {3, "ID", "MV_CONTROL_AS_RES", 50, true},
        {4, "RESPONSABLE", "", 200, true},      {5, "CABIMPORTE", "", 32767, false},
        {6, "PERIODO", "MV_EJERCICIOS", 7, true},
    };
    for (const auto& c : campos) {
        QLineEdit* e = w->txtFields[c.index];
        EXPECT_EQ(kx::DataField(e), c.dataField);
        EXPECT_EQ(kx::Tag(e), c.tag);
        EXPECT_EQ(e->maxLength(), c.maxLength) << c.dataField;
        EXPECT_EQ(e->isEnabled(), c.habilitado) << c.dataField;
        EXPECT_TRUE(e->text().isEmpty());
    }
    EXPECT_TRUE(w->txtFields[3]->isReadOnly());
    // Tab order: month, dates, sub-journal, number, responsible, amount.
    const auto siguiente = [](QWidget* x) {
        do x = x->nextInFocusChain();
        while (x->focusPolicy() == Qt::NoFocus);
        return x;
    };
    EXPECT_EQ(siguiente(w->txtFields[6]), w->txtFields[0]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(siguiente(w->txtFields[i]), w->txtFields[i + 1]);

    EXPECT_EQ(w->txtTotal[0]->text(), decimal("0.00"));
    EXPECT_EQ(w->txtTotal[1]->text(), decimal("0.00"));
    EXPECT_FALSE(w->txtTotal[0]->isEnabled());
    EXPECT_EQ(w->LineasResumen.size(), 1u);
    EXPECT_EQ(w->FgResumen->Rows(), 20);
    EXPECT_EQ(w->FgResumen->TextMatrix(19, 0), "19");
    EXPECT_FALSE(w->CmdGenerar->isEnabled());
    EXPECT_TRUE(w->UtilKor1->nuevoenabled());
    EXPECT_TRUE(w->UtilKor1->cancelarenabled());
    EXPECT_TRUE(w->UtilKor1->borrarenabled());
    EXPECT_FALSE(w->UtilKor1->grabarenabled());
    EXPECT_FALSE(w->UtilKor1->reporteenabled());
    EXPECT_TRUE(w->UtilKor1->cerrarenabled());
    EXPECT_TRUE(w->FrmDiario->isHidden());
    EXPECT_TRUE(w->FrmPorCptes->isHidden());
    EXPECT_FALSE(w->Grabar || w->Anular || w->Consulta || w->ContraAsiento);

    // A header worked on, then cleared again.
    mes("03/2026");
    subdiario("VTAS");
    w->LineasResumen.push_back({"1101", "CAJA", "5", ""});
    w->LimpiaPantalla();
    for (QLineEdit* e : w->txtFields.elementos()) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(w->lblDescModelo->text(), "");
    EXPECT_EQ(w->LineasResumen.size(), 1u);
    EXPECT_FALSE(w->CmdGenerar->isEnabled());
    EXPECT_TRUE(w->UtilKor1->nuevoenabled());
    EXPECT_FALSE(w->txtFields[0]->isEnabled());
}

TEST_F(VentanaResumen, CloseButtonEndsTheProgram) {
    w->CmdCerrar->click();
    EXPECT_EQ(terminado, 1);
    w->close();
    EXPECT_EQ(terminado, 2);
}

TEST_F(VentanaResumen, KeysReachTheToolbarAndStillTheField) {
    QSignalSpy clics(w->UtilKor1, &UtilKor::ButtonClick);
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F2);
    ASSERT_EQ(clics.count(), 1);
    EXPECT_EQ(clics.at(0).at(0).toString(), "NUEVO");
    QTest::keyClicks(f("RESPONSABLE"), "ana");
    EXPECT_EQ(f("RESPONSABLE")->text(), "ana");  // upper case only when configured
    QTest::keyClicks(f("ID"), "ab");
    EXPECT_EQ(f("ID")->text(), "");  // read-only, but the key was seen
    w->txtFields[3]->setReadOnly(false);
    QTest::keyClicks(f("ID"), "ab");
    EXPECT_EQ(f("ID")->text(), "AB");  // always upper case
    QTest::keyClick(w->CmdGenerar, Qt::Key_F2);
    EXPECT_EQ(clics.count(), 2);
    EXPECT_EQ(f("RESPONSABLE")->text(), "");  // NUEVO cleared the window
    // Upper case in the other fields only when the company writes in capitals.
    KXStuffContable::gSoloMayusculas = true;
    QTest::sendKeyEvent(QTest::Click, f("RESPONSABLE"), Qt::Key_Ntilde, QString("ñ"),
                        Qt::NoModifier);
    QTest::keyClicks(f("RESPONSABLE"), "u");
    KXStuffContable::gSoloMayusculas = false;
    EXPECT_EQ(f("RESPONSABLE")->text(), "ÑU");
}

TEST_F(VentanaResumen, FocusSetsTheLookupButtonAndLeavingTheMonthValidatesIt) {
    activa();
    f("SUBDIARIO")->setFocus();
    EXPECT_TRUE(w->UtilKor1->consultaenabled());
    EXPECT_EQ(w->CampoActual, 2);
    f("RESPONSABLE")->setFocus();
    EXPECT_FALSE(w->UtilKor1->consultaenabled());
    EXPECT_EQ(w->CampoActual, 4);

    // Leaving an empty month validates nothing; a typed one is validated.
    f("PERIODO")->setFocus();
    f("SUBDIARIO")->setFocus();
    EXPECT_TRUE(mensajes().isEmpty());
    f("PERIODO")->setFocus();
    f("PERIODO")->setText("04/2026");
    f("SUBDIARIO")->setFocus();
    EXPECT_EQ(f("FECHA_HASTA")->text(), "30/04/2026");
    // Focus going to no control of the window (a dialog) does not count.
    f("PERIODO")->setText("05/2026");
    w->txtFields_LostFocus(6, nullptr);
    EXPECT_EQ(f("FECHA_HASTA")->text(), "30/04/2026");

    // Enter moves on only when the field passed.
    f("PERIODO")->setFocus();
    f("PERIODO")->setText("13/2026");
    enter(f("PERIODO"));
    EXPECT_EQ(QApplication::focusWidget(), f("PERIODO"));
    f("PERIODO")->setText("05/2026");
    enter(f("PERIODO"));
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
}

// A month without a fiscal year is told on Enter, and leaving it never costs a command
// its click: nothing more is shown for that text, and a button clicked shows nothing.
TEST_F(VentanaResumen, ARefusedMonthNeverTakesACommandsClick) {
    activa();
    QLineEdit* p = f("PERIODO");
    p->setFocus();
    QTest::keyClicks(p, "012030");
    enter(p);
    EXPECT_EQ(mensajes(), QStringList{kx::resumen::kMsgSinEjercicio});
    EXPECT_EQ(QApplication::focusWidget(), p);
    w->CancelarProceso = false;
    QTest::mouseClick(w->CmdCancelar, Qt::LeftButton);
    EXPECT_TRUE(w->CancelarProceso);
    QTest::mouseClick(p, Qt::LeftButton);
    QTest::mouseClick(f("SUBDIARIO"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
    EXPECT_EQ(mensajes(), QStringList{});

    // Another refused month: a button clicked takes its click silently; the way on to
    // another field tells it once.
    QTest::mouseClick(p, Qt::LeftButton);
    p->setText("02/2030");
    w->CancelarProceso = false;
    QTest::mouseClick(w->CmdCancelar, Qt::LeftButton);
    EXPECT_TRUE(w->CancelarProceso);
    EXPECT_EQ(mensajes(), QStringList{});
    for (int vez = 0; vez < 2; ++vez) {
        QTest::mouseClick(p, Qt::LeftButton);
        QTest::mouseClick(f("SUBDIARIO"), Qt::LeftButton);
    }
    EXPECT_EQ(mensajes(), QStringList{kx::resumen::kMsgSinEjercicio});

    // "Nuevo" clears it, Enter still refuses it, and closing still ends the program.
    QTest::mouseClick(w->UtilKor1->Boton("NUEVO"), Qt::LeftButton);
    EXPECT_TRUE(p->text().isEmpty());
    p->setText("02/2030");
    enter(p);
    EXPECT_EQ(mensajes(), QStringList{kx::resumen::kMsgSinEjercicio});
    w->close();
    EXPECT_EQ(terminado, 1);
}

// At the window's smallest size, in both modes: every caption and button whole, the
// grid's header whole with whole rows under it, and the fields' usual texts whole.
TEST_F(VentanaResumen, AtItsSmallestEveryCaptionFieldAndTheGridHeaderShowWhole) {
    activa();
    const auto alMinimo = [&](const char* modo) {
        QApplication::processEvents();
        w->resize(1, 1);
        QApplication::processEvents();
        QList<QWidget*> rotulados;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) rotulados << l;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible()) rotulados << b;
        for (QWidget* r : rotulados) {
            EXPECT_GE(r->width(), r->sizeHint().width())
                << modo << " " << r->objectName().toStdString();
        }
        GrillaFlex* g = w->FgResumen;
        QHeaderView* h = g->horizontalHeader();
        for (int c = 0; c < g->Cols(); ++c)
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << modo << " " << c;
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << modo;
        const int fila = g->verticalHeader()->defaultSectionSize();
        EXPECT_EQ(g->viewport()->height() % fila, 0) << modo;
        EXPECT_GE(g->viewport()->height() / fila, 5) << modo;
    };
    alMinimo("mensual");
    w->FgResumen->setFocus();
    const struct {
        const char* columna;
        const char* texto;
    } textos[] = {{"PERIODO", "12/2026"},        {"FECHA_DESDE", "28/02/2026"},
                  {"FECHA_HASTA", "28/02/2026"}, {"SUBDIARIO", "VTAS"},
                  {"ID", "03-0000012"},          {"ID", "02-00000005"},
                  {"RESPONSABLE", "CONTADOR GENERAL"},
                  {"CABIMPORTE", "123456789.00"}};
    for (const auto& t : textos) EXPECT_TRUE(muestraEntero(f(t.columna), t.texto)) << t.columna;
    for (QLineEdit* t : w->txtTotal) EXPECT_TRUE(muestraEntero(t, "123456789.00"));

    mes("03/2026");
    subdiario("CAJA");  // daily: its frame beside the header
    ASSERT_FALSE(w->FrmDiario->isHidden());
    alMinimo("diario");
}

TEST_F(VentanaResumen, HeaderClickSortsTheGridAndARowClickDoesNot) {
    // One line: the grid keeps its 20 rows, 18 of them without an account.
    w->LineasResumen = {{}, {"52", "B", "1", ""}};
    w->CargaGrilla();
    GrillaFlex* g = w->FgResumen;
    ASSERT_EQ(g->Rows(), 20);
    emit g->horizontalHeader()->sectionClicked(1);
    // Every row under the header, in ascending text order: the empty rows after the line.
    EXPECT_EQ(g->TextMatrix(1, 1), "52");
    EXPECT_EQ(g->TextMatrix(19, 1), "");
    // The line is numbered from the top; the empty rows carry no number.
    EXPECT_EQ(g->TextMatrix(1, 0), "1");
    EXPECT_EQ(g->TextMatrix(19, 0), "");

    // Several lines: case-sensitive text order, equal texts keep their order.
    w->LineasResumen = {{}, {"52", "B", "1", ""}, {"11", "A", "", "2"}, {"3", "C", "4", ""},
                        {"a", "x", "1", ""}, {"B", "y", "1", ""}, {"11", "Z", "5", ""}};
    w->FormateaGrilla();
    w->CargaGrilla();
    emit g->cellClicked(0, 1);
    EXPECT_EQ(g->TextMatrix(1, 1), "52");  // a click on a row sorts nothing
    emit g->horizontalHeader()->sectionClicked(2);  // by description
    emit g->horizontalHeader()->sectionClicked(1);  // then by account
    QStringList filas;
    for (int i = 1; i < g->Rows(); ++i) filas << g->TextMatrix(i, 1) + "/" + g->TextMatrix(i, 2);
    EXPECT_EQ(filas, (QStringList{"11/A", "11/Z", "3/C", "52/B", "B/y", "a/x"}));
}

TEST_F(VentanaResumen, GridShowsTheLinesAndGrowsPastNineteen) {
    GrillaFlex* g = w->FgResumen;
    EXPECT_EQ(g->TextMatrix(0, 0), "Linea");
    EXPECT_EQ(g->TextMatrix(0, 2), "Descripción");
    EXPECT_EQ(g->TextMatrix(0, 3), "Debe             ");
    EXPECT_EQ(g->TextMatrix(0, 4), "Haber            ");
    EXPECT_EQ(g->ColAlignment(3), GrillaFlex::DerechaAbajo);
    EXPECT_EQ(g->ColAlignment(1), GrillaFlex::IzquierdaCentro);
    EXPECT_EQ(g->ColWidth(2), 3760);

    w->LineasResumen.assign(1, {});
    for (int i = 1; i <= 30; ++i)
        w->LineasResumen.push_back({QString("11010%1").arg(i, 2, 10, QChar('0')), " CAJA ",
                                    i % 2 ? "1234.5" : "", i % 2 ? "" : "10"});
    w->LineasResumen.push_back({});  // elements 0 to 31, the last empty
    w->CargaGrilla();
    EXPECT_EQ(g->Rows(), 32);
    EXPECT_EQ(g->TextMatrix(1, 1), "1101001");
    EXPECT_EQ(g->TextMatrix(1, 2), "CAJA");
    EXPECT_EQ(g->TextMatrix(1, 3), decimal("1234.50"));
    EXPECT_EQ(g->TextMatrix(1, 4), "");
    EXPECT_EQ(g->TextMatrix(2, 4), decimal("10.00"));
    EXPECT_EQ(g->TextMatrix(19, 0), "19");
    EXPECT_EQ(g->TextMatrix(20, 0), "20");  // every line is numbered
    EXPECT_EQ(g->TextMatrix(31, 0), "");    // a row without a line is not
    EXPECT_EQ(g->TextMatrix(30, 1), "1101030");
    EXPECT_EQ(g->TextMatrix(31, 1), "");
}

TEST_F(VentanaResumen, TotalsKeepOneSidePerLine) {
    w->LineasResumen = {{}, {"1", "", "10", "5"}, {"2", "", "", "1234.5"}};
    kx::Moneda debe, haber;
    w->SumaTotales(debe, haber);
    EXPECT_EQ(debe.texto(), "10");
    EXPECT_EQ(haber.texto(), "1234.5");
    EXPECT_EQ(w->LineasResumen[1].Haber, "0");
    EXPECT_EQ(w->LineasResumen[2].Debe, "0");
    EXPECT_EQ(w->txtTotal[0]->text(), decimal("10.00"));
    EXPECT_EQ(w->txtTotal[1]->text(), decimal("1234.50"));
    w->LineasResumen.assign(1, {});
    w->ActualizaTotales();
    EXPECT_EQ(w->txtTotal[0]->text(), decimal("0.00"));
    EXPECT_EQ(w->txtTotal[1]->text(), decimal("0.00"));
}

TEST_F(VentanaResumen, TotalsChecksBeforeAWriteAndInTheHeader) {
    mes("03/2026");
    subdiario("VTAS");
    f("RESPONSABLE")->setText("ANA");
    ASSERT_FALSE(w->HayError);
    mensajes();
    struct Caso {
        const char* debe;
        const char* haber;
        bool pasa;
    } casos[] = {{"100.00", "100.40", true},
                 {"100.00", "100.50", false},
                 {"100.50", "100.00", false},
                 {"100", "100", true}};
    for (const auto& c : casos) {
        w->LineasResumen = {{}, {"1", "", c.debe, ""}, {"2", "", "", c.haber}};
        f("CABIMPORTE")->setText(c.debe);
        op->respuestas = {kx::resp::Yes};  // pass over the totals check of the number field
        EXPECT_EQ(w->ValidaDatos(), c.pasa) << c.debe << " " << c.haber;
        EXPECT_FALSE(w->ValidandoDatos);
        EXPECT_EQ(w->HayError, !c.pasa);
        QStringList m = mensajes();
        if (!c.pasa) {
            ASSERT_FALSE(m.isEmpty());
            EXPECT_EQ(m.back(), "Totales Incorrectos!!");
        }
    }

    // 100.00 against 100.20: refused while validating, "OK" or nothing outside.
    w->LineasResumen = {{}, {"1", "", "100.00", ""}, {"2", "", "", "100.20"}};
    struct Cab {
        const char* cab;
        bool validando;
        const char* mensaje;
        bool error;
    } cabs[] = {{"100.00", true, "Debe difiere del haber!", true},
                {"100.00", false, "OK", false},
                {"101.00", false, "", false}};
    for (const auto& c : cabs) {
        f("CABIMPORTE")->setText(c.cab);
        w->ValidandoDatos = c.validando;
        w->HayError = false;
        QString mensaje = "x";
        w->ValidaTotales(mensaje);
        w->ValidandoDatos = false;
        EXPECT_EQ(mensaje, c.mensaje) << c.cab << " " << c.validando;
        EXPECT_EQ(w->HayError, c.error);
    }
    // Header equal to the balanced totals but off by more than a cent while validating.
    w->LineasResumen = {{}, {"1", "", "100.00", ""}, {"2", "", "", "100.00"}};
    f("CABIMPORTE")->setText("100.02");
    w->ValidandoDatos = true;
    QString mensaje;
    w->ValidaTotales(mensaje);
    w->ValidandoDatos = false;
    EXPECT_EQ(mensaje, "Totales Incorrecto!");
}

TEST_F(VentanaResumen, ValidaDatosStopsAtTheFirstFieldThatFailsAndOffersToPassTheTotals) {
    mes("03/2026");
    subdiario("VTAS");
    w->LineasResumen = {{}, {"1", "", "100.00", ""}, {"2", "", "", "100.00"}};
    f("CABIMPORTE")->setText("90");
    mensajes();
    // The number field's totals check fails; No keeps the error and warns.
    op->respuestas = {kx::resp::No};
    EXPECT_FALSE(w->ValidaDatos());
    EXPECT_FALSE(w->ValidandoDatos);
    EXPECT_EQ(mensajes(), (QStringList{"Desea pasar por alto el error para corregirlo luego, y "
                                       "permitir generar el asiento..",
                                       "Totales Incorrecto!"}));
    // Yes passes over it; the responsible field then refuses without a question.
    op->respuestas = {kx::resp::Yes};
    EXPECT_FALSE(w->ValidaDatos());
    EXPECT_EQ(mensajes().last(), "Debe ingresar un responsable");
}

}  // namespace
