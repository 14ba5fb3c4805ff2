// Each command refuses for its own reason, about what the window shows, with advice the
// user can follow there; the screen never keeps what was shown for another header.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "BaseGeneracion.h"
#include "ResumenGrabacion.h"
#include "UtilKor.h"

using namespace kx::test;
namespace res = kx::resumen;

namespace {

class Razones : public VentanaGeneracion {
  protected:
    void SetUp() override {
        VentanaGeneracion::SetUp();
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
        activa();
    }
    void boton(const QString& clave) { emit w->UtilKor1->ButtonClick(clave); }
    int controles() { return escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES").toInt(); }
    // The number of the summary of `sub` from `desde` (ISO), as the window shows it.
    QString numero(const QString& sub, const QString& desde = "2026-03-01") {
        return "03-" + QString::number(escalar("SELECT ID FROM MV_CONTROL_AS_RES WHERE SUBDIARIO"
                                               " = '" + sub + "' AND FECHA_DESDE LIKE '" + desde +
                                               "%'")
                                           .toInt())
                           .rightJustified(7, u'0');
    }
    bool grabar() const { return w->UtilKor1->grabarenabled(); }
};

// Refused for its header, "Automático" leaves the frame on the day it showed, with its lines:
// F9 then writes that day.
TEST_F(Razones, ARunRefusedLeavesTheFrameOnTheDayShown) {
    asiento("RECI", "2026-03-02", "20", "20");
    asiento("RECI", "2026-03-03", "30", "30");
    mes("03/2026");
    subdiario("CAJA");
    w->cmdSiguiente->click();
    ASSERT_EQ(w->lblDia->text(), "02/03/2026");
    ASSERT_EQ(grilla().size(), 2);
    mensajes();
    w->cmdAutomatico->click();
    EXPECT_EQ(mensajes(), QStringList{"Debe ingresar un responsable"});
    EXPECT_EQ(QApplication::focusWidget(), f("RESPONSABLE"));
    EXPECT_EQ(w->lblDia->text(), "02/03/2026");
    EXPECT_EQ(f("FECHA_DESDE")->text(), "02/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "02/03/2026");
    EXPECT_EQ(grilla().size(), 2);
    EXPECT_TRUE(w->cmdAnterior->isEnabled());

    f("RESPONSABLE")->setText("ANA");
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);
    EXPECT_FALSE(mensajes().contains(res::kMsgMovimientosCambiaron));
    EXPECT_EQ(filas("SELECT FECHA_DESDE FROM MV_CONTROL_AS_RES"),
              QStringList{"2026-03-02 00:00:00"});
}

// Another sub-journal or month confirmed: what was previewed, its amount, number and GRABAR
// leave the screen; the description beside "Resumen" goes as soon as a code is typed.
TEST_F(Razones, ConfirmingAnotherSubJournalOrMonthClearsThePreview) {
    asiento("FAVE", "2026-03-05", "100", "100");
    const struct {
        const char* caso;
        std::function<void()> confirma;
    } casos[] = {
        {"otro subdiario",
         [this] {
             QLineEdit* s = f("SUBDIARIO");
             s->setFocus();
             s->selectAll();
             QTest::keyClicks(s, "CPRA");
             EXPECT_EQ(w->lblDescModelo->text(), "");
             enter(s);
         }},
        // The month retyped takes the lines and number with it; F9 asks for the sub-journal
        // before anything else, and Enter there confirms the new month.
        {"otro mes",
         [this] {
             mes("04/2026");
             EXPECT_EQ(grilla(), QStringList{});
             EXPECT_EQ(f("ID")->text(), "");
             boton("GRABAR");
             EXPECT_EQ(mensajes(), QStringList{"El Resumen o el período cambiaron: confirme el "
                                               "Resumen con Enter antes de continuar."});
             enter(f("SUBDIARIO"));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w->LimpiaPantalla();
        cabecera("VTAS");
        w->CmdGenerar->click();
        ASSERT_EQ(grilla().size(), 2);
        ASSERT_TRUE(grabar());
        ASSERT_FALSE(f("ID")->text().isEmpty());
        mensajes();
        c.confirma();
        EXPECT_EQ(grilla(), QStringList{});
        EXPECT_EQ(f("CABIMPORTE")->text(), res::TextoTotal({}));
        EXPECT_FALSE(grabar());
        mensajes();
        boton("GRABAR");
        EXPECT_FALSE(mensajes().contains(res::kMsgMovimientosCambiaron));
        EXPECT_EQ(controles(), 0);
    }
}

// A summary loaded over the daily frame: the frame names its day, ">" and "<" do nothing, and
// a command refused says how to leave it.
TEST_F(Razones, ALoadedSummaryIsLeftWithEscOnly) {
    asiento("RECI", "2026-03-01", "10", "10");
    asiento("RECI", "2026-03-02", "20", "20");
    asiento("FAVE", "2026-03-05", "100", "100");
    cabecera("VTAS");
    w->CmdGenerar->click();
    boton("GRABAR");
    cabecera("CAJA");
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);  // the 1st; the frame goes on to the 2nd
    ASSERT_EQ(w->lblDia->text(), "02/03/2026");
    ASSERT_EQ(controles(), 2);
    mensajes();

    f("ID")->setText(numero("CAJA"));
    enter(f("ID"));
    ASSERT_TRUE(w->Consulta);
    EXPECT_EQ(w->lblDia->text(), "01/03/2026");
    const QStringList cargadas = grilla();
    for (QPushButton* b : {w->cmdSiguiente, w->cmdAnterior}) {
        b->setEnabled(true);
        b->click();
        EXPECT_EQ(w->lblDia->text(), "01/03/2026");
        EXPECT_EQ(grilla(), cargadas);
        EXPECT_FALSE(grabar());
        EXPECT_EQ(mensajes(), QStringList{});
    }
    // Another sub-journal's summary loaded over this header: still the way out is Esc.
    for (const QString& n : {numero("CAJA"), numero("VTAS")}) {
        f("ID")->setEnabled(true);
        f("ID")->setText(n);
        enter(f("ID"));
        mensajes();
        boton("GRABAR");
        EXPECT_EQ(mensajes(), QStringList{"El Asiento Resumen " + n +
                                          " está en pantalla. Presione Cancelar (Esc) para "
                                          "comenzar uno nuevo."});
        EXPECT_EQ(controles(), 2);
    }
}

// F4 in the type list is the toolbar's alone: the list does not open as well.
TEST_F(Razones, F4InTheTypeListOnlyCancels) {
    cabecera("CPRA");
    w->cmbTCs->setFocus();
    mensajes();
    QTest::keyClick(w->cmbTCs, Qt::Key_F4);
    EXPECT_EQ(mensajes(), QStringList{"Consulte primero el Asiento Resumen a anular"});
    EXPECT_FALSE(w->cmbTCs->view()->isVisible());
    w->cmbTCs->hidePopup();
}

TEST_F(Razones, ADailySubJournalWithoutAMonthIsRefusedOnce) {
    f("PERIODO")->clear();
    subdiario("CAJA");
    EXPECT_EQ(mensajes(), QStringList{res::kMsgFechaDesdeHasta});
}

// A counter-entry asked while the grid had the focus: the message takes it from the window,
// and the grid cleared behind it shows no cell selected when the window comes back.
TEST_F(Razones, TheGridClearedAfterACounterEntryShowsNoCellSelected) {
    asiento("FAVE", "2026-03-05", "100", "100");
    cabecera("VTAS");
    w->CmdGenerar->click();
    boton("GRABAR");
    activa();
    QWidget mensaje;  // stands for the message box, a window of its own
    for (const int respuesta : {kx::resp::No, kx::resp::Yes}) {
        SCOPED_TRACE(respuesta);
        mes("03/2026");
        f("ID")->setText(numero("VTAS"));
        enter(f("ID"));
        ASSERT_EQ(QApplication::focusWidget(), w->FgResumen);
        ASSERT_FALSE(w->FgResumen->selectionModel()->selectedIndexes().isEmpty());
        mensajes();
        op->alMostrar = [&](const QString&) {
            mensaje.show();
            mensaje.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&mensaje));
        };
        op->respuestas = {respuesta};
        op->entradas = {QString("ERROR")};
        QTest::keyClick(w->FgResumen, Qt::Key_F4);
        op->alMostrar = nullptr;
        mensaje.hide();
        activa();
        EXPECT_EQ(QApplication::focusWidget(), f("PERIODO"));
        EXPECT_TRUE(w->FgResumen->selectionModel()->selectedIndexes().isEmpty());
    }
    EXPECT_EQ(escalar("SELECT ANULADO FROM MV_CONTROL_AS_RES").toInt(), 1);
}

}  // namespace
