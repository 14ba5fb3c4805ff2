// The header the commands work from is the one the window shows: a sub-journal typed without
// Enter, or a month typed anew, is confirmed before any command runs; a month's summary is of
// its whole month; the daily frame stays in the header's month.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BaseGeneracion.h"
#include "ResumenGrabacion.h"
#include "UtilKor.h"

using namespace kx::test;

namespace {

const QString kConfirme = QStringLiteral(
    "El Resumen o el período cambiaron: confirme el Resumen con Enter antes de continuar.");

class SubdiarioTecleado : public VentanaGeneracion {
  protected:
    void SetUp() override {
        VentanaGeneracion::SetUp();
        ASSERT_TRUE(temp.dir.isValid());
        // MIX2 is daily and per voucher type like MIXT, of payments only; VTA2 takes the
        // sales invoices as VTAS does.
        ejecuta("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) VALUES "
                "('MIX2', 'MIXTO 2', 'D', 1), ('VTA2', 'VENTAS 2', 'M', 0)");
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('MIX2', 'PAGO'),"
                " ('VTA2', 'FAVE'), ('CAJA', 'RECI')");
        activa();
    }
    void clic(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    void tecla(Qt::Key k) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k);
    }
    // A new header from the keyboard: the month, the sub-journal and the responsible, each
    // with Enter.
    void encabezado(const QString& mmaaaa, const QString& sub) {
        mes(mmaaaa);
        subdiario(sub);
        f("RESPONSABLE")->setText("ANA");
        enter(f("RESPONSABLE"));
    }
    // A click in "Resumen" and `codigo` typed over what it held; no Enter.
    void teclea(const QString& codigo) {
        clic(f("SUBDIARIO"));
        f("SUBDIARIO")->selectAll();
        QTest::keyClicks(f("SUBDIARIO"), codigo);
    }
    QStringList controles() {
        return filas("SELECT SUBDIARIO, IFNULL(TC, ''), date(FECHA_DESDE), date(FECHA_HASTA) FROM "
                     "MV_CONTROL_AS_RES WHERE IFNULL(ANULADO, 0) = 0 ORDER BY ID");
    }
    // What breaks the books: a stamped movement not held by exactly one live control record
    // of a sub-journal that takes its type, whose dates hold its date; a live record of a type
    // its sub-journal does not take.
    QStringList libros() {
        return filas("SELECT 'movimiento', date(M.FECHA), M.TC, M.CONTABILIZADO FROM MV_ASIENTOS M"
                     " WHERE IFNULL(M.ESRESUMEN, 0) = 0 AND IFNULL(M.CONTABILIZADO, 0) <> 0 AND"
                     " (SELECT COUNT(*) FROM MV_CONTROL_AS_RES CR WHERE CR.ID = M.CONTABILIZADO"
                     " AND CR.MES_OPERATIVO = CAST(strftime('%m', M.FECHA) AS INTEGER) AND"
                     " CR.PERIODO = M.PERIODO AND IFNULL(CR.ANULADO, 0) = 0 AND (IFNULL(CR.TC,"
                     " '') = '' OR CR.TC = M.TC) AND date(M.FECHA) BETWEEN date(CR.FECHA_DESDE)"
                     " AND date(CR.FECHA_HASTA) AND EXISTS (SELECT 1 FROM"
                     " MA_SUBDIARIOSCOMPROBANTES SC WHERE TRIM(SC.SUBDIARIO) = TRIM(CR.SUBDIARIO)"
                     " AND SC.TC = M.TC)) <> 1"
                     " UNION ALL SELECT 'control', SUBDIARIO, TC, ID FROM MV_CONTROL_AS_RES CR"
                     " WHERE IFNULL(ANULADO, 0) = 0 AND IFNULL(TC, '') <> '' AND NOT EXISTS"
                     " (SELECT 1 FROM MA_SUBDIARIOSCOMPROBANTES SC WHERE TRIM(SC.SUBDIARIO) ="
                     " TRIM(CR.SUBDIARIO) AND SC.TC = CR.TC)");
    }

    TempPropio temp;
};

// A sub-journal typed over another without Enter (then Tab, or nothing): F9 and "Automático"
// are refused with the focus on "Resumen", and nothing is written.
TEST_F(SubdiarioTecleado, ASubJournalTypedWithoutEnterIsConfirmedBeforeAnyCommand) {
    asiento("FACO", "2026-03-10", "100", "100");
    asiento("RECI", "2026-03-01", "10", "10");
    asiento("RECI", "2026-03-02", "20", "20");
    const struct {
        const char* antes;
        const char* tecleado;
        bool conTab;
        bool automatico;  // else F9
    } casos[] = {
        {"CPRA", "5", false, false},
        {"MIXT", "MIX2", false, true},
        {"CAJA", "VTAS", true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.antes) + " > " + c.tecleado);
        w->LimpiaPantalla();
        encabezado("03/2026", c.antes);
        if (w->FrmDiario->isHidden()) w->CmdGenerar->click();
        ASSERT_TRUE(w->UtilKor1->grabarenabled());
        mensajes();

        teclea(c.tecleado);
        if (c.conTab) tecla(Qt::Key_Tab);
        if (c.automatico) {
            op->respuestas = {kx::resp::No};
            clic(w->cmdAutomatico);
        } else {
            tecla(Qt::Key_F9);
        }
        EXPECT_EQ(mensajes(), QStringList{kConfirme});
        EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
        EXPECT_EQ(controles(), QStringList{});
        EXPECT_EQ(libros(), QStringList{});
        op->respuestas.clear();
    }
}

// The preview of one sub-journal, another confirmed with Enter, F9: the lines are not of the
// sub-journal the write would name, whether its voucher types are the same (VTAS and VTA2) or
// not (CPRA's FACO and 5), so they left the screen; nothing is written, and no reason about
// movements is given for what was only a header. CPRA again writes its FACO once.
TEST_F(SubdiarioTecleado, TheWriteIsOfTheSubJournalThePreviewWasOf) {
    asiento("FAVE", "2026-03-10", "100", "100");
    asiento("FACO", "2026-03-10", "50", "50");
    for (const auto& [visto, confirmado] : {std::pair{"VTAS", "VTA2"}, std::pair{"CPRA", "5"}}) {
        SCOPED_TRACE(std::string(visto) + " > " + confirmado);
        w->LimpiaPantalla();
        encabezado("03/2026", visto);
        w->CmdGenerar->click();
        teclea(confirmado);
        tecla(Qt::Key_Return);
        mensajes();
        EXPECT_EQ(grilla(), QStringList{});
        EXPECT_FALSE(w->UtilKor1->grabarenabled());
        QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);
        EXPECT_EQ(mensajes(), QStringList{});
        EXPECT_EQ(controles(), QStringList{});
    }

    teclea("CPRA");
    tecla(Qt::Key_Return);
    ASSERT_EQ(w->cmbTCs->currentText(), "FACO");
    w->CmdGenerar->click();
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controles(), QStringList{"CPRA|FACO|2026-03-01|2026-03-31"});
    EXPECT_EQ(libros(), QStringList{});
}

// CAJA shown on the 5th, VTAS confirmed in "Resumen": the header takes the whole month, and
// F9 writes March's VTAS with its movement of the 20th.
TEST_F(SubdiarioTecleado, AMonthlySubJournalOverADailyDayTakesTheWholeMonth) {
    asiento("RECI", "2026-03-05", "10", "10");
    asiento("FAVE", "2026-03-05", "30", "30");
    asiento("FAVE", "2026-03-20", "70", "70");
    encabezado("03/2026", "CAJA");
    for (int i = 0; i < 4; ++i) clic(w->cmdSiguiente);
    ASSERT_EQ(w->lblDia->text(), "05/03/2026");
    mensajes();

    teclea("VTAS");
    tecla(Qt::Key_Return);
    EXPECT_EQ(f("FECHA_DESDE")->text(), "01/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "31/03/2026");
    clic(f("RESPONSABLE"));
    tecla(Qt::Key_Return);
    w->CmdGenerar->click();
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controles(), QStringList{"VTAS||2026-03-01|2026-03-31"});
    EXPECT_EQ(filas("SELECT date(FECHA) FROM MV_ASIENTOS WHERE TC = 'FAVE' AND"
                    " IFNULL(CONTABILIZADO, 0) <> 0 ORDER BY FECHA"),
              (QStringList{"2026-03-05", "2026-03-05", "2026-03-20", "2026-03-20"}));
    EXPECT_EQ(libros(), QStringList{});
}

// February's CAJA with the 2nd and 3rd written, the window on the 4th: the month typed anew
// starts the frame again on its 1st with "<" disabled, and no command runs until "Resumen"
// is confirmed; "<" then stops on the 1st, and F9 writes nothing outside February.
TEST_F(SubdiarioTecleado, TheDailyFrameStaysInTheHeadersMonth) {
    asiento("RECI", "2026-01-30", "7", "7");
    for (const char* dia : {"2026-02-02", "2026-02-03", "2026-02-04"}) asiento("RECI", dia, "10", "10");
    encabezado("02/2026", "CAJA");
    clic(w->cmdSiguiente);
    tecla(Qt::Key_F9);
    // A write's progress window takes the activation with it when it closes.
    activa();
    QTest::keyClick(w->cmdSiguiente, Qt::Key_F9);
    activa();
    ASSERT_EQ(w->lblDia->text(), "04/02/2026");
    ASSERT_EQ(controles(), (QStringList{"CAJA||2026-02-02|2026-02-02", "CAJA||2026-02-03|2026-02-03"}));
    mensajes();

    clic(f("PERIODO"));
    f("PERIODO")->clear();
    QTest::keyClicks(f("PERIODO"), "022026");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->lblDia->text(), "01/02/2026");
    EXPECT_EQ(f("FECHA_DESDE")->text(), "01/02/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "01/02/2026");
    EXPECT_FALSE(w->cmdAnterior->isEnabled());
    EXPECT_TRUE(w->cmdSiguiente->isEnabled());
    clic(w->cmdSiguiente);
    EXPECT_EQ(mensajes(), QStringList{kConfirme});
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
    EXPECT_EQ(w->lblDia->text(), "01/02/2026");

    // Confirmed, the frame walks back no further than the 1st.
    tecla(Qt::Key_Return);
    for (int i = 0; i < 40 && w->cmdAnterior->isEnabled(); ++i) clic(w->cmdAnterior);
    EXPECT_EQ(w->lblDia->text(), "01/02/2026");
    EXPECT_FALSE(w->cmdAnterior->isEnabled());
    mensajes();

    // A day outside the header's month, however the window came to show it, is not written.
    for (QLineEdit* e : {f("FECHA_DESDE"), f("FECHA_HASTA")}) e->setText("30/01/2026");
    w->lblDia->setText("30/01/2026");
    w->CmdGenerar_Click();
    ASSERT_TRUE(w->UtilKor1->grabarenabled());
    mensajes();
    clic(f("RESPONSABLE"));
    tecla(Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{"El día 30/01/2026 no pertenece al período 02/2026 del "
                                      "encabezado: no se graba."});
    EXPECT_EQ(QApplication::focusWidget(), f("PERIODO"));
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE date(FECHA_DESDE) < '2026-02-01'"),
              QStringList{"0"});
    EXPECT_EQ(libros(), QStringList{});
}

// After a daily write the next day shows no number, and F9 there writes the next one.
TEST_F(SubdiarioTecleado, TheNextDayHasNoNumberUntilWritten) {
    asiento("RECI", "2026-03-01", "10", "10");
    asiento("RECI", "2026-03-02", "20", "20");
    encabezado("03/2026", "CAJA");
    const QString primero = f("ID")->text();
    ASSERT_FALSE(primero.isEmpty());
    tecla(Qt::Key_F9);
    activa();
    EXPECT_EQ(w->lblDia->text(), "02/03/2026");
    EXPECT_EQ(f("ID")->text(), "");
    // Enter there is no number to look up: the focus moves on.
    clic(f("ID"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(QApplication::focusWidget(), f("RESPONSABLE"));
    tecla(Qt::Key_F9);
    activa();
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(filas("SELECT ID FROM MV_CONTROL_AS_RES ORDER BY FECHA_DESDE"),
              (QStringList{QString::number(primero.section('-', 1).toInt()),
                           QString::number(primero.section('-', 1).toInt() + 1)}));
}

}  // namespace
