// Physical deletion of summaries: the list, its filters, and the deletion of the
// ticked summaries by their stored keys, each in its own transaction.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "BaseResumen.h"
#include "FrmAstResEliminacion.h"
#include "OtroEscritor.h"
#include "Pinturas.h"
#include "UtilKor.h"

using namespace kx::test;

namespace {

// The TIPO_REG value that marks a summary's own lines in MV_ASIENTOS. resumen() writes it and
// lineas() counts by it, so both must use this one constant.
const QString kMarca = QChar(0xFF) + QStringLiteral("RS");

// Fixture over BaseResumen holding the deletion window by value. Helpers write and read the
// database through ejecuta and escalar, and tests press the window's commands either directly or
// by keys.
class Eliminacion : public BaseResumen {
  protected:
    // One summary: its control record and two lines, and a movement stamped with it.
    void resumen(const QString& sub, int mes, int id, const QString& desde, const QString& hasta,
                 const QString& anulado = "0", const QString& periodo = "2024") {
        // The control record is keyed by PERIODO, MES_OPERATIVO and ID. The sub-journal is escaped
        // because one case stores "O'K". anulado goes in unquoted, so "NULL" lands as SQL NULL.
        // The last arg fills %5, %6 and %7 in one call.
        ejecuta(QStringLiteral("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID,"
                               " FECHA_DESDE, FECHA_HASTA, RESPONSABLE, ANULADO) VALUES "
                               "('%1', %2, '%3', %4, '%5', '%6', 'RESP', %7)")
                    .arg(kx::sql::escapa(sub))
                    .arg(mes)
                    .arg(periodo)
                    .arg(id)
                    .arg(desde, hasta, anulado));
        // Two summary lines, SECUENCIA 1 and 2, carry the summary's number, so lineas() reads 2
        // while it exists and 0 once deleted.
        for (int s = 1; s <= 2; ++s)
            ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO],"
                                   " TIPO_REG, SECUENCIA, CUENTA, IMPORTE) VALUES ('%1', %2, %3, '%4',"
                                   " %5, '1', 10)")
                        .arg(periodo)
                        .arg(mes)
                        .arg(id)
                        .arg(kMarca)
                        .arg(s));
        // The condensed movement is numbered 1000 + id, e.g. 1017 for id 17, so it never shares
        // the summary's number. %3 appears twice here, so its CONTABILIZADO first equals its own
        // number.
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO],"
                               " TIPO_REG, SECUENCIA, CUENTA, IMPORTE, CONTABILIZADO) VALUES ('%1', %2,"
                               " %3, 'MOV', 1, '1', 10, %3)")
                    .arg(periodo)
                    .arg(mes)
                    .arg(1000 + id));
        // Restamps the movement with its summary's id: 1017 gets CONTABILIZADO 17. The lock test
        // counts rows where CONTABILIZADO = NUMERO ASIENTO - 1000 to show deletion leaves stamps
        // alone.
        ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET CONTABILIZADO = %1 WHERE [NUMERO ASIENTO] = %2")
                    .arg(id)
                    .arg(1000 + id));
    }
    // Marked lines of one summary, by period, month and number: 2 while present, 0 after deletion.
    int lineas(int mes, int id, const QString& periodo = "2024") {
        return escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE PERIODO='%1' AND "
                                      "MES_OPERATIVO=%2 AND [NUMERO ASIENTO]=%3 AND TIPO_REG='%4'")
                           .arg(periodo)
                           .arg(mes)
                           .arg(id)
                           .arg(kMarca))
            .toInt();
    }
    // Control records for the same key: 1 or 0.
    int controles(int mes, int id, const QString& periodo = "2024") {
        return escalar(QStringLiteral("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE PERIODO='%1' "
                                      "AND MES_OPERATIVO=%2 AND ID=%3")
                           .arg(periodo)
                           .arg(mes)
                           .arg(id))
            .toInt();
    }
    // Finds a filter edit by its field name through IndiceCampo, not by a fixed index into
    // txtFields.
    QLineEdit* filtro(const char* campo) {
        return v.txtFields[controlesKor().IndiceCampo(QString::fromLatin1(campo), v.txtFields)];
    }
    // One column's text for each listed row, top to bottom. Column 2 shows "month - number",
    // column 1 the period and column 6 the responsible.
    QStringList filas(int columna = 2) {
        QStringList r;
        for (int i = 0; i < v.LstV->topLevelItemCount(); ++i)
            r << v.LstV->topLevelItem(i)->text(columna);
        return r;
    }
    // Ticks column 0's box, which the deletion tests use as the selection.
    void marca(int fila) { v.LstV->topLevelItem(fila)->setCheckState(0, Qt::Checked); }
    // Drains the recorded messages as "title|text", so each later check sees only what followed.
    QStringList mensajes() {
        QStringList r;
        for (const auto& m : op->mensajes) r << m.titulo + "|" + m.texto;
        op->mensajes.clear();
        return r;
    }

    FrmAstResEliminacion v;
};

TEST_F(Eliminacion, ListsLiveSummariesInDateOrderWithTheirColumns) {
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
    resumen("CAJA", 2, 4, "2024-02-05", "2024-02-05");
    // ANULADO 1 keeps this summary out of the list.
    resumen("CPRA", 1, 2, "2024-01-01", "2024-01-31", "1");  // annulled
    // A NULL ANULADO still counts as live: this one is listed, and first, being dated January 1.
    resumen("MIXT", 1, 3, "2024-01-01", "2024-01-31", "NULL");
    v.cmdCargar_Click();
    ASSERT_EQ(v.LstV->columnCount(), 7);
    EXPECT_EQ(v.LstV->headerItem()->text(0), "   ");
    EXPECT_EQ(v.LstV->headerItem()->text(2), "Asiento");
    EXPECT_EQ(v.LstV->headerItem()->text(6), "Responsable");
    // Rows follow FECHA_DESDE: January's 1 - 3, February's 2 - 4, March's 3 - 17.
    EXPECT_EQ(filas(), (QStringList{"1 - 3", "2 - 4", "3 - 17"}));
    QTreeWidgetItem* f = v.LstV->topLevelItem(2);
    EXPECT_EQ(f->text(0), "");
    EXPECT_EQ(f->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f->text(1), "2024");
    EXPECT_EQ(f->text(3), "VTAS");
    EXPECT_EQ(f->text(4), "01/03/2024");
    EXPECT_EQ(f->text(5), "31/03/2024");
    EXPECT_EQ(f->text(6), "RESP");
    EXPECT_EQ(f->data(0, Qt::UserRole + 1).toString(), "A3");
}

TEST_F(Eliminacion, FiltersBySubJournalTrimmedAndByBothDates) {
    resumen("1", 3, 17, "2024-03-01", "2024-03-31");
    resumen("   1", 4, 18, "2024-04-01", "2024-04-30");
    resumen("VTAS", 5, 19, "2024-05-01", "2024-05-31");
    resumen("O'K", 6, 20, "2024-06-01", "2024-06-30");
    const struct {
        const char* sub;
        const char* desde;
        const char* hasta;
        QStringList esperado;
    } casos[] = {
        {"1", "", "", {"3 - 17", "4 - 18"}},
        {" 1 ", "", "", {"3 - 17", "4 - 18"}},
        {"O'K", "", "", {"6 - 20"}},
        {"", "01/04/2024", "31/05/2024", {"4 - 18", "5 - 19"}},
        {"", "02/04/2024", "", {"5 - 19", "6 - 20"}},
        {"", "01/04/20", "30/05/2024", {"3 - 17", "4 - 18"}},  // half-typed: ignored
        {"", "", "31/02/2024", {"3 - 17", "4 - 18", "5 - 19", "6 - 20"}},
    };
    // "02/04/2024" as from-date drops April, which starts on the 1st, so it bounds the start date.
    // "30/05/2024" as to-date drops May, which ends on the 31st, so it bounds the end date.
    // Half-typed or impossible dates such as 31/02 filter nothing.
    for (const auto& c : casos) {
        filtro("SUBDIARIO")->setText(c.sub);
        filtro("FECHA_DESDE")->setText(c.desde);
        filtro("FECHA_HASTA")->setText(c.hasta);
        v.cmdCargar_Click();
        EXPECT_EQ(filas(), c.esperado) << c.sub << c.desde << c.hasta;
    }
    // No filter value, even a bad date, raises a message.
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Eliminacion, DeletesExactlyTheTickedSummaryByItsStoredKeysAndKeepsTheStamps) {
    resumen("VTAS", 3, 17, "2008-03-01", "2008-03-31", "0", "2008");
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");  // same month and number, other year
    resumen("  7", 3, 18, "2008-03-01", "2008-03-31", "0", "2008");  // stored with blanks
    resumen("VTAS", 4, 17, "2008-04-01", "2008-04-30", "0", "2008");
    v.cmdCargar_Click();
    // Date order puts the 2008 summaries first and 2024's 3 - 17 last. The blank-padded
    // sub-journal still shows as 3 - 18.
    ASSERT_EQ(filas(), (QStringList{"3 - 17", "3 - 18", "4 - 17", "3 - 17"}));
    ASSERT_EQ(filas(1), (QStringList{"2008", "2008", "2008", "2024"}));
    marca(0);
    marca(1);
    op->respuestas = {kx::resp::Yes};
    v.cmdEliminar_Click();
    // Both ticked 2008 summaries lose their lines and control record.
    EXPECT_EQ(lineas(3, 17, "2008"), 0);
    EXPECT_EQ(controles(3, 17, "2008"), 0);
    EXPECT_EQ(lineas(3, 18, "2008"), 0);
    EXPECT_EQ(controles(3, 18, "2008"), 0);
    // The same month and number in 2024, and 2008's April, stay whole, so the period is part of
    // the key.
    EXPECT_EQ(lineas(4, 17, "2008"), 2);
    EXPECT_EQ(lineas(3, 17), 2);
    EXPECT_EQ(controles(3, 17), 1);
    // The condensed movements keep the deleted summary's number.
    EXPECT_EQ(escalar("SELECT CONTABILIZADO FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 1017 "
                      "AND PERIODO = '2008'")
                  .toInt(),
              17);
    // Exactly two messages: the confirmation, then the end notice.
    EXPECT_EQ(mensajes(),
              (QStringList{"Atención|Va a eliminar físicamente los asientos resumen "
                           "seleccionados\n¿Confirma?",
                           "Aviso al Usuario|Proceso Finalizado!!!"}));
    // The list is reloaded without the deleted rows.
    EXPECT_EQ(filas(), (QStringList{"4 - 17", "3 - 17"}));
    // The progress picture is left painted after the run.
    EXPECT_FALSE(v.picProgress->pixmap().isNull());
}

TEST_F(Eliminacion, AFailingSummaryIsRolledBackWithItsMessageAndTheNextStillGoes) {
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
    resumen("VTAS", 4, 18, "2024-04-01", "2024-04-30");
    // The trigger aborts any delete of a row numbered 17, so summary 3 - 17 fails partway through
    // its deletion.
    cnn.ExecuteNativeScript(
        "CREATE TRIGGER NO_BORRA BEFORE DELETE ON MV_ASIENTOS WHEN OLD.[NUMERO ASIENTO] = 17 "
        "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END;");
    v.cmdCargar_Click();
    marca(0);
    marca(1);
    op->respuestas = {kx::resp::Yes};
    v.cmdEliminar_Click();
    // Its lines and control record are both intact, so the partial delete was rolled back.
    EXPECT_EQ(lineas(3, 17), 2);
    EXPECT_EQ(controles(3, 17), 1);
    // The failure does not stop the next ticked summary.
    EXPECT_EQ(lineas(4, 18), 0);
    EXPECT_EQ(controles(4, 18), 0);
    const QStringList m = mensajes();
    // Confirmation, the failure carrying the engine's text, and the end notice.
    ASSERT_EQ(m.size(), 3);
    EXPECT_TRUE(m[1].startsWith("Atención|")) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains("bloqueado")) << m[1].toStdString();
    EXPECT_EQ(op->mensajes.size(), 0u);
    // Only the summary that failed is still listed.
    EXPECT_EQ(filas(), QStringList{"3 - 17"});
}

TEST_F(Eliminacion, ASummaryAnnulledAfterTheLoadIsNotDeleted) {
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
    v.cmdCargar_Click();
    marca(0);
    // Annulled after the list was loaded, so the deletion must check the record again rather than
    // trust the list.
    ejecuta("UPDATE MV_CONTROL_AS_RES SET ANULADO = 1");
    op->respuestas = {kx::resp::Yes};
    v.cmdEliminar_Click();
    EXPECT_EQ(lineas(3, 17), 2);
    EXPECT_EQ(controles(3, 17), 1);
    const QStringList m = mensajes();
    ASSERT_EQ(m.size(), 3);
    // The refusal names the summary as "month - number".
    EXPECT_TRUE(m[1].startsWith("Atención|El asiento resumen 3 - 17")) << m[1].toStdString();
    EXPECT_EQ(op->mensajes.size(), 0u);
}

TEST_F(Eliminacion, NothingTickedOrAnsweredNoStillEndsAndReloads) {
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
    // Yes with nothing ticked, then No with a row ticked. Both must still end with the notice and
    // a reload.
    for (int respuesta : {kx::resp::Yes, kx::resp::No}) {
        v.cmdCargar_Click();
        // A summary written after the load, numbered 30 plus the answer's value.
        resumen("VTAS", 5, 30 + respuesta, "2024-05-01", "2024-05-31");
        if (respuesta == kx::resp::No) marca(0);
        op->respuestas = {respuesta};
        v.cmdEliminar_Click();
        EXPECT_EQ(lineas(3, 17), 2);
        EXPECT_EQ(mensajes().last(), "Aviso al Usuario|Proceso Finalizado!!!");
        // Reloaded: the summary written meanwhile is listed.
        EXPECT_EQ(filas().size(), respuesta == kx::resp::Yes ? 2 : 3);
    }
}

TEST_F(Eliminacion, MarkAllAndNoneAndEnterMovesToLoad) {
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
    resumen("VTAS", 4, 18, "2024-04-01", "2024-04-30");
    v.cmdCargar_Click();
    // Ticks every row. cmdNada below clears them all.
    v.cmdTodo->click();
    EXPECT_EQ(v.LstV->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(v.LstV->topLevelItem(1)->checkState(0), Qt::Checked);
    v.cmdNada->click();
    EXPECT_EQ(v.LstV->topLevelItem(1)->checkState(0), Qt::Unchecked);

    // The window must be shown and active for focus and key events to reach it.
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    filtro("FECHA_HASTA")->setFocus();
    // Enter in the last filter moves focus to "Cargar" but does not press it.
    QTest::keyClick(filtro("FECHA_HASTA"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v.cmdCargar);
}

TEST_F(Eliminacion, LoadedAndARowDeletedWithTheKeyboardAlone) {
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
    resumen("VTAS", 4, 18, "2024-04-01", "2024-04-30");
    resumen("VTAS", 5, 19, "2024-05-01", "2024-05-31");
    resumen("CAJA", 4, 20, "2024-04-02", "2024-04-02");
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    const auto tecla = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    const auto escribe = [&](const QString& texto) {
        QTest::keyClicks(QApplication::focusWidget(), texto);
        tecla(Qt::Key_Return);
    };
    // Focus starts in the sub-journal filter.
    ASSERT_EQ(QApplication::focusWidget(), filtro("SUBDIARIO"));
    // Lowercase "vtas" matches VTAS. The from-date is left empty and the to-date of 30/04 drops
    // May and the CAJA summary.
    escribe("vtas");
    escribe("");
    escribe("30/04/2024");
    ASSERT_EQ(QApplication::focusWidget(), v.cmdCargar);
    // Focus moved there by a key shows on the picture button.
    const QImage conFoco = v.cmdCargar->grab().toImage();
    // Enter now presses "Cargar", which loads the list.
    tecla(Qt::Key_Return);  // presses "Cargar"
    EXPECT_EQ(filas(), (QStringList{"3 - 17", "4 - 18"}));
    v.LstV->setFocus();
    // Moving focus away changes the button's image, so its focus was drawn.
    EXPECT_NE(v.cmdCargar->grab().toImage(), conFoco);

    // The second row ticked from the list, then "Eliminar" pressed with Enter.
    tecla(Qt::Key_Down);
    // Space ticks the current row, the second.
    tecla(Qt::Key_Space);
    EXPECT_EQ(v.LstV->topLevelItem(1)->checkState(0), Qt::Checked);
    // In this tab order, two Backtabs from the list land on "Eliminar".
    tecla(Qt::Key_Backtab);
    tecla(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), v.cmdEliminar);
    op->respuestas = {kx::resp::Yes};
    // Enter presses "Eliminar" and Yes confirms; only 4 - 18 goes.
    tecla(Qt::Key_Return);
    EXPECT_EQ(controles(4, 18), 0);
    EXPECT_EQ(lineas(4, 18), 0);
    EXPECT_EQ(controles(3, 17), 1);
    EXPECT_EQ(filas(), QStringList{"3 - 17"});
    EXPECT_EQ(mensajes().last(), "Aviso al Usuario|Proceso Finalizado!!!");

    // "Marcar Todo" and "Salir" take Enter too.
    v.cmdTodo->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(v.LstV->topLevelItem(0)->checkState(0), Qt::Checked);
    v.cmdSalir->setFocus();
    tecla(Qt::Key_Return);
    // "Salir" hides the window.
    EXPECT_FALSE(v.isVisible());
}

TEST_F(Eliminacion, AtItsSmallestTheDatesAUsualResponsibleAndWholeRowsShow) {
    resumen("VTAS", 2, 17, "2024-02-01", "2024-02-29");
    ejecuta("UPDATE MV_CONTROL_AS_RES SET RESPONSABLE = 'CONTADOR GENERAL'");
    // Thirty one-day summaries, more rows than the list can show, so height is what limits it.
    for (int d = 1; d <= 30; ++d)  // more than the list shows
        resumen("CAJA", 3, d, QString("2024-03-%1").arg(d, 2, 10, QChar('0')),
                QString("2024-03-%1").arg(d, 2, 10, QChar('0')));
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Clamped to the minimum size, so every check below is at the smallest layout.
    v.resize(1, 1);  // no smaller than its minimum
    QApplication::processEvents();
    v.cmdCargar->setFocus();
    v.cmdCargar_Click();
    QApplication::processEvents();
    // The date filters are wide enough to show a full dd/mm/yyyy text.
    for (const char* campo : {"FECHA_DESDE", "FECHA_HASTA"})
        EXPECT_TRUE(muestraEntero(filtro(campo), "01/02/2026")) << campo;
    // The first row is February's VTAS, the earliest, with the long responsible.
    ASSERT_EQ(filas(6).value(0), "CONTADOR GENERAL");
    // Whole rows under the header: the last one shown ends at the list's bottom edge.
    const int fila = v.LstV->visualItemRect(v.LstV->topLevelItem(0)).height();
    ASSERT_GT(fila, 0);
    // The viewport height is a whole multiple of the row height, so no partly shown row.
    EXPECT_EQ(v.LstV->viewport()->height() % fila, 0);
    EXPECT_GE(v.LstV->viewport()->height() / fila, 5);
    // A focus-frame margin plus one pixel, on each side of the text.
    const int margen = 2 * (v.LstV->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    EXPECT_GE(v.LstV->columnWidth(6),
              v.LstV->fontMetrics().horizontalAdvance("CONTADOR GENERAL") + margen);
    // No horizontal scrolling is needed at the smallest size.
    EXPECT_EQ(v.LstV->horizontalScrollBar()->maximum(), 0);
}

TEST_F(Eliminacion, DuringARunItsCommandsDoNothingAndItDoesNotClose) {
    resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
    resumen("VTAS", 4, 18, "2024-04-01", "2024-04-30");
    v.show();
    v.cmdCargar_Click();
    marca(0);
    marca(1);
    int vistas = 0;
    op->respuestas = {kx::resp::Yes};
    // Events let through after the first deletion: the user presses everything.
    QTimer::singleShot(0, &v, [&] {
        ++vistas;
        EXPECT_TRUE(v.Eliminando());
        v.cmdSalir->click();
        v.cmdCargar->click();
        v.cmdNada->click();
        v.close();
        // Neither close() nor "Salir" hid it, the list was not reloaded and the ticks survived
        // "Marcar Nada".
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(v.LstV->topLevelItemCount(), 2);
        EXPECT_EQ(v.LstV->topLevelItem(1)->checkState(0), Qt::Checked);
    });
    v.cmdEliminar_Click();
    // The handler ran once, and the run still deleted both summaries.
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(controles(3, 17), 0);
    EXPECT_EQ(controles(4, 18), 0);
    EXPECT_FALSE(v.Eliminando());
}

// Another program holds the file while ticked summaries are deleted: after the wait the
// window's message says so in Spanish, the engine's text as detail, and offers Reintentar
// and Cancelar; the window is painted meanwhile, with the busy pointer. Reintentar, the
// other gone, deletes the summary once; Cancelar leaves it whole and the end notice names it.
TEST_F(Eliminacion, UnderAnotherWritersLockRetryDeletesOnceAndCancelLeavesItWhole) {
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // The message expected: the file-in-use warning with the engine's text as detail.
    const QString enUso = ado::conDetalle(ado::kAvisoArchivoEnUso, "database is locked");
    for (const int respuesta : {kx::resp::Retry, kx::resp::Cancel}) {
        SCOPED_TRACE(respuesta);
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS");
        resumen("VTAS", 3, 17, "2024-03-01", "2024-03-31");
        resumen("VTAS", 4, 18, "2024-04-01", "2024-04-30");
        v.cmdCargar_Click();
        marca(0);
        marca(1);
        gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
        auto otro = std::make_unique<OtroEscritor>(rutaBase);
        // Paints of the window, with the busy pointer, from the question to the message.
        int pinturas = -1, pinturasAlAviso = -1;
        // Paints are counted only once the confirmation is shown (the counter starts at -1) and
        // while the wait cursor is set.
        const Pinturas alPintar(v, [&] {
            if (pinturas >= 0 && QGuiApplication::overrideCursor() &&
                QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
                ++pinturas;
        });
        // A window the user asks to close while the deletion waits stays: nothing but
        // painting runs meanwhile.
        QWidget testigo;
        testigo.show();
        // Yes answers the confirmation; the second answer is given to the lock message.
        op->respuestas = {kx::resp::Yes, respuesta};
        op->alMostrar = [&](const QString& texto) {
            // At the confirmation, counting starts and a close is posted to the witness window.
            if (texto.startsWith("Va a eliminar")) {
                pinturas = 0;
                QCoreApplication::postEvent(testigo.windowHandle(), new QCloseEvent);
            }
            // At the lock message, the paint count is kept and the other writer released, so Retry
            // finds the file free.
            if (texto != enUso) return;
            pinturasAlAviso = pinturas;
            otro.reset();
        };
        v.cmdEliminar_Click();
        op->alMostrar = nullptr;

        // Confirmation, lock message and end notice.
        ASSERT_EQ(op->mensajes.size(), 3u);
        EXPECT_EQ(op->mensajes[1].botones & kx::mb::ButtonsMask, kx::mb::RetryCancel);
        // The window was painted while it waited.
        EXPECT_GT(pinturasAlAviso, 0);
        QCoreApplication::processEvents();
        // The close posted during the wait left the witness shown.
        EXPECT_TRUE(testigo.isVisible());
        const QStringList m = mensajes();
        EXPECT_EQ(m[1], "Atención|" + enUso);
        // Neither outcome leaves a transaction open.
        EXPECT_FALSE(gDB().gCnn().inTransaction());
        EXPECT_EQ(lineas(4, 18), 0);  // the lock gone, the next one goes
        EXPECT_EQ(controles(4, 18), 0);
        // Retry deletes 3 - 17 once. Cancel leaves it whole and the end notice names it with
        // period and sub-journal.
        if (respuesta == kx::resp::Retry) {
            EXPECT_EQ(m[2], "Aviso al Usuario|Proceso Finalizado!!!");
            EXPECT_EQ(lineas(3, 17), 0);
            EXPECT_EQ(controles(3, 17), 0);
            EXPECT_EQ(filas(), QStringList{});
        } else {
            EXPECT_EQ(m[2],
                      "Aviso al Usuario|Proceso finalizado. No se eliminaron:\n"
                      "3 - 17 del período 2024 (VTAS)");
            EXPECT_EQ(lineas(3, 17), 2);
            EXPECT_EQ(controles(3, 17), 1);
            EXPECT_EQ(filas(), QStringList{"3 - 17"});
        }
        // Nothing else was touched: the condensed movements keep their stamps.
        EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG = 'MOV' AND "
                          "CONTABILIZADO = [NUMERO ASIENTO] - 1000")
                      .toInt(),
                  2);
    }
}

TEST_F(VentanaResumen, EliminationButtonOpensAFreshDeletionWindowModally) {
    std::vector<FrmAstResEliminacion*> vistas;
    // Two modal handlers are queued, one for each click.
    for (int i = 0; i < 2; ++i)
        op->modales.push_back([&](QDialog& d) {
            auto* e = qobject_cast<FrmAstResEliminacion*>(&d);
            EXPECT_NE(e, nullptr);
            if (e) {
                EXPECT_EQ(e->windowTitle(), "Eliminación física de asientos resumen");
                EXPECT_EQ(e->LstV->topLevelItemCount(), 0);
                // A non-empty field here on the second opening would mean the window was reused.
                EXPECT_TRUE(e->txtFields[2]->text().isEmpty());
                e->txtFields[2]->setText("VTAS");
                vistas.push_back(e);
            }
            // The dialog's result; the opening window goes on as if it were closed.
            return 0;
        });
    w->cmdEliminacion->click();
    w->cmdEliminacion->click();
    EXPECT_EQ(op->modalesMostrados, 2);
    EXPECT_EQ(vistas.size(), 2u);
}

}  // namespace
