// The automatic daily run: its passes, its log, its progress and its cancelling.

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "BaseGeneracion.h"
#include "DiscoConFallas.h"
#include "Pinturas.h"
#include "ResumenGrabacion.h"
#include "UtilKor.h"

using namespace kx::test;

namespace {

// Outside a run too: the next run clears the request at its start.
TEST_F(VentanaResumen, CancelOnlySetsTheRequest) {
    w->CancelarProceso = false;
    w->CmdCancelar->click();
    EXPECT_TRUE(w->CancelarProceso);
    EXPECT_TRUE(op->mensajes.empty());
}

// The bar's extent along its bottom row, below the text: the fraction covered.
double cubierto(const QLabel& caja) {
    const QImage img = caja.pixmap().toImage();
    if (img.isNull()) return -1;
    const QRgb fondo = caja.palette().color(caja.backgroundRole()).rgb();
    int x = 0;
    while (x < img.width() && img.pixel(x, img.height() - 1) != fondo) ++x;
    return double(x) / img.width();
}

class Automatico : public VentanaGeneracion {
  protected:
    void SetUp() override {
        VentanaGeneracion::SetUp();
        ASSERT_TRUE(temp.isValid());
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('MIXT', 'FAVE')");
    }
    void cabeceraMixta() {
        mes("03/2026");
        subdiario("MIXT");
        f("RESPONSABLE")->setText("ANA");
        enter(f("RESPONSABLE"));
    }
    QByteArray registro() {
        QFile f(temp.path() + "/AstReumen.xls");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int controles() { return escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES").toInt(); }

    // The question a run asks on `dia`, in the messages of sub-journal (and type) `quien`,
    // before writing it past the days of `lineas`.
    static QString pregunta(const QString& quien, const QString& dia, const QString& lineas) {
        return "Subdiario " + quien + ", día " + dia + ":\r\n" + lineas +
               "Si el proceso sigue con los días siguientes, para resumir esos movimientos habrá "
               "que contrasentar también los Asientos Resumen que genere desde el día " + dia +
               ".\r\n" + kSeguir;
    }
    static inline const QString kSeguir = QStringLiteral("¿Desea seguir con los días siguientes?");
    // Answers `respuesta` to each such question, whatever is scripted for the other messages.
    void responde(int respuesta) {
        op->alMostrar = [this, respuesta](const QString& texto) {
            if (texto.endsWith(kSeguir)) op->respuestas.push_front(respuesta);
        };
    }
    // The texts of the run's questions shown so far.
    QStringList preguntas() {
        QStringList r;
        for (const auto& m : op->mensajes)
            if (m.texto.endsWith(kSeguir)) r << m.texto;
        return r;
    }

    TempPropio tempPropio;
    QTemporaryDir& temp = tempPropio.dir;
};

TEST_F(Automatico, TwoVoucherTypesGiveTwoPassesOfEveryDayWithTheirLog) {
    asiento("RECI", "2026-03-01", "10", "10");
    asiento("RECI", "2026-03-31", "20", "20");
    asiento("RECI", "2026-03-10", "10", "5");  // does not balance
    asiento("FAVE", "2026-03-05", "7", "7");
    cabeceraMixta();
    ASSERT_EQ(w->cmbTCs->count(), 2);
    const QString tc1 = w->cmbTCs->itemText(0), tc2 = w->cmbTCs->itemText(1);
    op->mensajes.clear();
    op->respuestas.assign(20, kx::resp::OK);  // the preview's warnings
    op->respuestas.push_back(kx::resp::No);
    responde(kx::resp::Yes);
    w->show();  // a hidden bar is not painted
    double ultimaPintura = -1;
    Pinturas pinturas(*w->picProgress, [&] {
        if (const double c = cubierto(*w->picProgress); c >= 0) ultimaPintura = c;
    });
    w->cmdAutomatico->click();
    op->alMostrar = nullptr;

    EXPECT_EQ(controles(), 3);
    // The unbalanced 10th is left behind the 31st only once the user says so.
    EXPECT_EQ(preguntas(), QStringList{pregunta("MIXT, tipo RECI", "31/03/2026",
                                                "El día 10/03/2026 tiene 2 movimientos de tipo "
                                                "RECI que no están en ningún Asiento "
                                                "Resumen.\r\n")});
    ASSERT_FALSE(op->mensajes.empty());
    const auto& ultimo = op->mensajes.back();
    EXPECT_EQ(ultimo.titulo, "Aviso al Usuario");
    // The unbalanced day is told as left out.
    EXPECT_EQ(ultimo.texto, "Proceso Finalizado!!!\r\n1 día con movimientos quedó sin "
                            "resumir.\r\nSe generó el archivo " +
                                temp.path() + "/AstReumen.xls\r\n¿Desea Visualizarlo?");
    EXPECT_TRUE(op->archivosAbiertos.empty());

    // The whole log: every day of both passes, in the order of the voucher-type list.
    auto numero = [&](const QString& tc, const QString& dia) {
        const QVariant id = escalar("SELECT ID FROM MV_CONTROL_AS_RES WHERE TC = '" + tc +
                                    "' AND FECHA_DESDE LIKE '" + dia + "%'");
        return "03-" + QString::number(id.toInt()).rightJustified(7, '0');
    };
    const std::map<std::pair<QString, int>, QString> fines = {
        {{"RECI", 1}, numero("RECI", "2026-03-01")},
        {{"RECI", 10}, "No balancea\t"},
        {{"RECI", 31}, numero("RECI", "2026-03-31")},
        {{"FAVE", 5}, numero("FAVE", "2026-03-05")},
    };
    QByteArray esperado = "Resumen\tTC\tFecha\tAsiento\r\n";
    for (const QString& tc : {tc1, tc2})
        for (int dia = 1; dia <= 31; ++dia) {
            const auto fin = fines.find({tc, dia});
            esperado += ("MIXT\t" + tc + "\t" +
                         QStringLiteral("%1/03/2026").arg(dia, 2, 10, QChar('0')) + "\t" +
                         (fin == fines.end() ? QStringLiteral("Omitido / Sin Mov\t") : fin->second))
                            .toLatin1() +
                        "\r\n";
        }
    EXPECT_EQ(registro(), esperado);
    EXPECT_EQ(registro().count('\n'), 1 + 62);
    // The bar's last drawing before it was erased: full.
    EXPECT_NEAR(ultimaPintura, 1.0, 0.001);
    // The last day's write cleared the window, with no daily frame left, and the bar was
    // erased.
    EXPECT_TRUE(f("PERIODO")->text().isEmpty());
    EXPECT_TRUE(w->FrmDiario->isHidden());
    EXPECT_TRUE(w->FrmPorCptes->isHidden());
    EXPECT_TRUE(w->picProgress->pixmap().isNull());
    EXPECT_FALSE(w->EnAutomatico());
}

// Days 1 to 3 written, 2 and 3 deleted, and 2 drawn again by the month's summary of
// another sub-journal: the run writes day 2 as 3 and day 3 as 4, whose receipts still
// carry the deleted 3; no day is passed over as summarised already.
TEST_F(Automatico, ARunAfterDeletedDaysWritesEveryDayLeft) {
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
    for (const char* dia : {"2026-03-01", "2026-03-02", "2026-03-03"})
        asiento("RECI", dia, "10", "10");
    asiento("FAVE", "2026-03-10", "7", "7");
    cabecera("CAJA");
    for (int dia = 1; dia <= 3; ++dia) emit w->UtilKor1->ButtonClick("GRABAR");
    ASSERT_EQ(mensajes(), QStringList{});
    eliminaFisicamente("CAJA", {2, 3});
    cabecera("VTAS");
    w->CmdGenerar->click();
    emit w->UtilKor1->ButtonClick("GRABAR");
    ASSERT_EQ(mensajes(), QStringList{});
    ASSERT_EQ(controles(), 2);

    // The 1st is summarised: the run starts from a header on the 2nd.
    mes("03/2026");
    f("RESPONSABLE")->setText("ANA");
    subdiario("CAJA");
    w->cmdSiguiente->click();
    mensajes();
    op->respuestas = {kx::resp::No};
    w->cmdAutomatico->click();
    const QList<QByteArray> lineas = registro().split('\n');
    ASSERT_EQ(lineas.size(), 1 + 31 + 1);
    EXPECT_EQ(lineas[1], "CAJA\t\t01/03/2026\tOmitido / Sin Mov\t\r");
    EXPECT_EQ(lineas[2], "CAJA\t\t02/03/2026\t03-0000003\r");
    EXPECT_EQ(lineas[3], "CAJA\t\t03/03/2026\t03-0000004\r");
    EXPECT_EQ(lineas[4], "CAJA\t\t04/03/2026\tOmitido / Sin Mov\t\r");
    EXPECT_EQ(filas("SELECT CONTABILIZADO FROM MV_ASIENTOS WHERE TC = 'RECI' ORDER BY SECUENCIA"),
              (QStringList{"1", "1", "3", "3", "4", "4"}));
}

// A day whose write fails is a day left out: the run tells the failure, logs "Error", and asks
// before writing a later day of the type; "Sí" writes it, "No" ends the run there, told as a
// run's end is.
TEST_F(Automatico, AFailedWriteIsLoggedAsErrorAndTheRunAsksBeforeWritingPastIt) {
    asiento("RECI", "2026-03-05", "10", "10");
    asiento("RECI", "2026-03-06", "10", "10");
    cnn.ExecuteNativeScript(
        "CREATE TRIGGER RECHAZA BEFORE INSERT ON MV_CONTROL_AS_RES WHEN NEW.FECHA_DESDE LIKE "
        "'2026-03-05%' BEGIN SELECT RAISE(ABORT, 'rechazado'); END;");
    for (const int respuesta : {kx::resp::Yes, kx::resp::No}) {
        SCOPED_TRACE(respuesta);
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS WHERE TIPO_REG = " + marcaResumen());
        ejecuta("UPDATE MV_ASIENTOS SET CONTABILIZADO = NULL");
        w->LimpiaPantalla();
        cabeceraMixta();
        const int reci = w->cmbTCs->itemText(0) == "RECI" ? 0 : 31;
        op->mensajes.clear();
        op->respuestas.clear();
        responde(respuesta);
        w->cmdAutomatico->click();
        op->alMostrar = nullptr;
        const QList<QByteArray> lineas = registro().split('\n');
        ASSERT_GT(lineas.size(), reci + 5);
        EXPECT_EQ(lineas[reci + 5], "MIXT\tRECI\t05/03/2026\tError\t\r");
        EXPECT_EQ(preguntas(), QStringList{pregunta("MIXT, tipo RECI", "06/03/2026",
                                                    "El día 05/03/2026 tiene 2 movimientos de "
                                                    "tipo RECI que no están en ningún Asiento "
                                                    "Resumen.\r\n")});
        if (respuesta == kx::resp::Yes) {
            ASSERT_EQ(lineas.size(), 64);
            EXPECT_EQ(lineas[reci + 6].left(24), "MIXT\tRECI\t06/03/2026\t03-");
            EXPECT_EQ(controles(), 1);
        } else {
            // Nothing after the 5th: not logged, not written.
            EXPECT_EQ(lineas.size(), reci + 5 + 2);
            EXPECT_EQ(controles(), 0);
        }
        // The engine's refusal is told with the day and the sub-journal it was about; the
        // run's end counts the day.
        QStringList rechazos;
        for (const auto& m : op->mensajes)
            if (m.texto.contains("rechazado")) rechazos << m.texto;
        ASSERT_EQ(rechazos.size(), 1);
        EXPECT_TRUE(rechazos[0].startsWith("Subdiario MIXT, tipo RECI, día 05/03/2026:\r\n"))
            << rechazos[0].toStdString();
        ASSERT_FALSE(op->mensajes.empty());
        EXPECT_TRUE(op->mensajes.back().texto.startsWith(
            "Proceso Finalizado!!!\r\n1 día con movimientos quedó sin resumir.\r\n"));
        EXPECT_FALSE(w->EnAutomatico());
    }
}

TEST_F(Automatico, ProgressIsHalfAfterTheFirstPassOfTwo) {
    cabeceraMixta();
    op->mensajes.clear();
    // Pressed when the events run just before the first pass's 31st step.
    bool pulsado = false;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, w.get(), [&] {
        if (!pulsado && w->lblDia->text() == "31/03/2026") {
            pulsado = true;
            w->CmdCancelar->click();
        }
    });
    reloj.start(0);
    double alPreguntar = -1;
    op->alMostrar = [&](const QString& texto) {
        if (texto == "¿Desea cancelar el proceso?") alPreguntar = cubierto(*w->picProgress);
    };
    op->respuestas = {kx::resp::Yes, kx::resp::No};
    w->cmdAutomatico->click();
    reloj.stop();
    op->alMostrar = nullptr;
    EXPECT_NEAR(alPreguntar, 0.5, 0.02);
    EXPECT_EQ(registro().split('\n').size(), 1 + 31 + 1);
}

TEST_F(Automatico, AFailedHeaderValidationLeavesAnOlderLogUntouched) {
    {
        QFile f(temp.path() + "/AstReumen.xls");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    mes("03/2026");
    w->cmdAutomatico_Click();
    EXPECT_EQ(registro(), QByteArray("viejo"));
    EXPECT_EQ(controles(), 0);
}

TEST_F(Automatico, DuringTheRunOnlyCancelWorksAndNoGoesOn) {
    asiento("RECI", "2026-03-05", "10", "10");
    cabeceraMixta();
    op->mensajes.clear();
    int pasos = 0;
    // Events let through before the 2nd day: the user presses everything.
    QTimer::singleShot(0, w.get(), [&] {
        ++pasos;
        const QString dia = w->lblDia->text();
        emit w->UtilKor1->ButtonClick("NUEVO");
        w->cmdAutomatico->click();
        w->cmdAnterior->setEnabled(true);
        w->cmdAnterior->click();
        EXPECT_EQ(w->lblDia->text(), dia);
        EXPECT_FALSE(f("PERIODO")->text().isEmpty());
        w->close();  // counts as Cancelar
    });
    op->respuestas = {kx::resp::No};  // the first question: go on
    w->cmdAutomatico->click();
    EXPECT_EQ(pasos, 1);
    QStringList preguntas;
    for (const auto& m : op->mensajes) preguntas << m.texto;
    ASSERT_GE(preguntas.size(), 2);
    EXPECT_EQ(preguntas[0], "¿Desea cancelar el proceso?");
    EXPECT_TRUE(preguntas.back().startsWith("Proceso Finalizado!!!"));
}

// Typing into "Resumen", a wheel notch and an arrow on the type list, whenever the run lets
// events through and after a refused day: the run writes its own sub-journal's days of
// each type and no other, logs every day with movements it did not write as "Error", and
// its end message counts them.
TEST_F(Automatico, TheRunWorksFromItsOwnHeaderWhateverIsTypedMeanwhile) {
    asiento("RECI", "2026-03-05", "10", "10");  // before RECI's summary of the 10th: refused
    asiento("RECI", "2026-03-12", "12", "12");
    asiento("RECI", "2026-03-20", "20", "20");
    asiento("FAVE", "2026-03-05", "5", "5");
    asiento("FAVE", "2026-03-15", "15", "15");
    mov("FAVE", "25", "2026-03-25", "NULL", "'D'", "7");  // no account: not summarised
    control("MIXT", "2026-03-10", "2026-03-10", "0", "'RECI'");
    activa();
    cabeceraMixta();
    ASSERT_EQ(w->cmbTCs->count(), 2);
    const QString primero = w->cmbTCs->itemText(0);
    // What the test sends does reach the list when no run goes.
    const auto rueda = [this] {
        QWheelEvent e(QPointF(5, 5), w->cmbTCs->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->cmbTCs, &e);
    };
    // The header shows RECI from the 11th; its 5th, before its summary of the 10th, is told
    // where the month is confirmed, once, and named again by the run's question.
    const int elegido = w->cmbTCs->currentIndex();
    w->cmbTCs->setCurrentIndex(0);
    rueda();
    ASSERT_EQ(w->cmbTCs->currentIndex(), 1);
    w->cmbTCs->setCurrentIndex(elegido);
    w->cmdAutomatico->setFocus();
    const QString delCinco = "El día 05/03/2026 tiene 2 movimientos de tipo RECI que no están en ningún Asiento "
        "Resumen.\r\nPara resumirlos, contrasiente los Asientos Resumen de ese tipo del mes desde "
        "el último día hasta ese día (los días se resumen en orden ascendente) y vuelva a generar "
        "los días de ese tipo desde ese día.";
    EXPECT_EQ(mensajes(), QStringList{delCinco});

    // At every yield: "VTAS" and Enter into "Resumen", a wheel notch and Down on the list,
    // and "G" wherever the focus is.
    int metidas = 0;
    QTimer teclas;
    QObject::connect(&teclas, &QTimer::timeout, w.get(), [&] {
        if (!w->EnAutomatico()) return;
        ++metidas;
        QTest::mouseClick(f("SUBDIARIO"), Qt::LeftButton);
        QTest::keyClicks(f("SUBDIARIO"), "VTAS");
        QTest::keyClick(f("SUBDIARIO"), Qt::Key_Return);
        rueda();
        QTest::keyClick(w->cmbTCs, Qt::Key_Down);
        if (QWidget* foco = w->focusWidget()) QTest::keyClicks(foco, "G");
    });
    teclas.start(0);
    QList<QWidget*> focosAlRechazar;
    op->alMostrar = [&](const QString& texto) {
        if (texto.endsWith(kSeguir)) op->respuestas.push_front(kx::resp::Yes);
        if (texto.contains("El día 05/03/2026 tiene"))
            QTimer::singleShot(0, w.get(), [&] { focosAlRechazar << w->focusWidget(); });
    };
    op->respuestas.assign(10, kx::resp::OK);
    op->respuestas.push_back(kx::resp::No);
    QTest::keyClick(w->cmdAutomatico, Qt::Key_Space);
    teclas.stop();
    op->alMostrar = nullptr;

    EXPECT_GT(metidas, 20);
    ASSERT_FALSE(focosAlRechazar.isEmpty());
    for (QWidget* foco : focosAlRechazar) {
        EXPECT_EQ(w->txtFields.indiceDe(foco), -1) << (foco ? foco->objectName().toStdString() : "");
        EXPECT_NE(foco, w->cmbTCs);
    }
    EXPECT_EQ(filas("SELECT SUBDIARIO, TC, FECHA_DESDE, FECHA_HASTA FROM MV_CONTROL_AS_RES "
                    "ORDER BY TC, FECHA_DESDE")
                  .join('\n')
                  .toStdString(),
              (QStringList{"MIXT|FAVE|2026-03-05 00:00:00|2026-03-05 00:00:00",
                           "MIXT|FAVE|2026-03-15 00:00:00|2026-03-15 00:00:00",
                           "MIXT|RECI|2026-03-10 00:00:00|2026-03-10 00:00:00",
                           "MIXT|RECI|2026-03-12 00:00:00|2026-03-12 00:00:00",
                           "MIXT|RECI|2026-03-20 00:00:00|2026-03-20 00:00:00"})
                  .join('\n')
                  .toStdString());

    // Each pass names its own type on every day; the days not written are told.
    const QList<QByteArray> lineas = registro().split('\n');
    ASSERT_EQ(lineas.size(), 1 + 62 + 1);
    for (int i = 1; i <= 62; ++i) {
        const QString tc = i <= 31 ? primero : (primero == "RECI" ? "FAVE" : "RECI");
        EXPECT_TRUE(lineas[i].startsWith(("MIXT\t" + tc + "\t").toLatin1())) << lineas[i].data();
    }
    const int reci = primero == "RECI" ? 0 : 31, fave = 31 - reci;
    EXPECT_EQ(lineas[reci + 5], "MIXT\tRECI\t05/03/2026\tError\t\r");
    EXPECT_EQ(lineas[fave + 25], "MIXT\tFAVE\t25/03/2026\tError\t\r");
    EXPECT_EQ(lineas[fave + 24], "MIXT\tFAVE\t24/03/2026\tOmitido / Sin Mov\t\r");

    QStringList textos;
    for (const auto& m : op->mensajes) textos << m.texto;
    // The day left out was told with the header: the run logs and counts it, not told again.
    EXPECT_FALSE(textos.contains("Subdiario MIXT, tipo RECI, día 05/03/2026:\r\n" + delCinco))
        << textos.join('\n').toStdString();
    // Asked before RECI's 12th, once; FAVE's 25th is last of its pass to have movements.
    EXPECT_EQ(preguntas(), QStringList{pregunta("MIXT, tipo RECI", "12/03/2026",
                                                "El día 05/03/2026 tiene 2 movimientos de tipo "
                                                "RECI que no están en ningún Asiento "
                                                "Resumen.\r\n")});
    ASSERT_FALSE(textos.isEmpty());
    EXPECT_EQ(textos.back(), "Proceso Finalizado!!!\r\n2 días con movimientos quedaron sin "
                             "resumir.\r\nSe generó el archivo " +
                                 temp.path() + "/AstReumen.xls\r\n¿Desea Visualizarlo?");
    EXPECT_EQ(f("SUBDIARIO")->text(), "");  // the month's last write cleared the window
    EXPECT_EQ(w->focusWidget(), f("PERIODO"));
}

TEST_F(Automatico, CancelAnsweredYesClosesTheLogAndErasesTheBar) {
    cabeceraMixta();
    op->mensajes.clear();
    QTimer::singleShot(0, w.get(), [&] { w->CmdCancelar->click(); });
    op->respuestas = {kx::resp::Yes, kx::resp::Yes};
    w->cmdAutomatico->click();
    const QList<QByteArray> lineas = registro().split('\n');
    EXPECT_EQ(lineas.size(), 1 + 2 + 1);  // header, days 1 and 2
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_EQ(op->mensajes[0].titulo, "Atención");
    EXPECT_EQ(op->mensajes[1].titulo, "Aviso al Usuario");
    ASSERT_EQ(op->archivosAbiertos.size(), 1u);
    EXPECT_EQ(op->archivosAbiertos[0], temp.path() + "/AstReumen.xls");
    EXPECT_TRUE(w->picProgress->pixmap().isNull());
    // A cancelled run leaves its day on screen.
    EXPECT_FALSE(w->FrmDiario->isHidden());
}

TEST_F(Automatico, ALogThatNoProgramOpensIsReported) {
    cabeceraMixta();
    op->mensajes.clear();
    op->abreArchivos = false;
    QTimer::singleShot(0, w.get(), [&] { w->CmdCancelar->click(); });
    op->respuestas = {kx::resp::Yes, kx::resp::Yes};
    w->cmdAutomatico->click();
    ASSERT_EQ(op->mensajes.size(), 3u);
    EXPECT_EQ(op->mensajes[2].titulo, "Aviso al Usuario");
    EXPECT_EQ(op->mensajes[2].texto, "El archivo " + temp.path() +
                                         "/AstReumen.xls se generó, pero no hay un programa que "
                                         "lo abra.");
}

// CAJA, daily, of receipts, worked from the keyboard.
class AutomaticoCaja : public Automatico {
  protected:
    void SetUp() override {
        Automatico::SetUp();
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
        activa();
    }
    void tecla(Qt::Key k) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k);
    }
    // "Automático" pressed from the keyboard.
    void automatico() {
        w->cmdAutomatico->setFocus();
        QTest::keyClick(w->cmdAutomatico, Qt::Key_Return);
    }
    // F9 where the responsible person was typed.
    void f9() { QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9); }
    // Each log line after the header, without its line end.
    QStringList lineas() {
        QStringList r;
        for (const QByteArray& l : registro().split('\n').mid(1))
            if (!l.isEmpty()) r << QString::fromLatin1(l.chopped(1));
        return r;
    }
    QString numero(int dia) {
        return "03-" + QString::number(escalar(QStringLiteral("SELECT ID FROM MV_CONTROL_AS_RES "
                                                              "WHERE FECHA_DESDE LIKE '2026-03-%1%' "
                                                              "AND IFNULL(ANULADO, 0) = 0")
                                                   .arg(dia, 2, 10, QChar(u'0')))
                                           .toInt())
                           .rightJustified(7, u'0');
    }
    // The log every day of March, "Omitido / Sin Mov" but for the days of `fines`.
    QStringList delMes(const std::map<int, QString>& fines) {
        QStringList r;
        for (int dia = 1; dia <= 31; ++dia) {
            const auto fin = fines.find(dia);
            r << QStringLiteral("CAJA\t\t%1/03/2026\t").arg(dia, 2, 10, QChar(u'0')) +
                     (fin == fines.end() ? QStringLiteral("Omitido / Sin Mov\t") : fin->second);
        }
        return r;
    }
    QString fin(int dejados) {
        return QStringLiteral("Proceso Finalizado!!!\r\n") +
               (dejados == 0   ? QString()
                : dejados == 1 ? QStringLiteral("1 día con movimientos quedó sin resumir.\r\n")
                               : QStringLiteral("%1 días con movimientos quedaron sin resumir.\r\n")
                                     .arg(dejados)) +
               "Se generó el archivo " + temp.path() + "/AstReumen.xls\r\n¿Desea Visualizarlo?";
    }
};

// The 1st and 2nd written by F9, a receipt dated the 2nd entered, a voucher of no amount on
// the 5th: the run tells the 2nd, logs it "Error" and counts it; the 5th is a day without
// movements. Each day's line is in the log once its write is in, before the next day shows.
TEST_F(AutomaticoCaja, ABackDatedReceiptIsToldAndCountedByTheRunAndAZeroDayIsNot) {
    asiento("RECI", "2026-03-01", "10", "10");
    asiento("RECI", "2026-03-02", "20", "20");
    asiento("RECI", "2026-03-03", "30", "30");
    asiento("RECI", "2026-03-04", "40", "35");  // does not balance
    cabecera("CAJA");
    f9();
    f9();
    ASSERT_EQ(controles(), 2);
    const QString dos = numero(2);
    asiento("RECI", "2026-03-02", "5", "5");
    mov("RECI", "77", "2026-03-05", "'11101'", "'D'", "0");
    mov("RECI", "77", "2026-03-05", "'41101'", "'H'", "0");
    mensajes();
    ASSERT_EQ(w->lblDia->text(), "03/03/2026");

    // The 4th's preview tells its voucher: by then the 3rd's line is in the log.
    QStringList alAvisarDel4;
    op->alMostrar = [&](const QString& texto) {
        if (texto.contains("No balancea")) alAvisarDel4 = lineas();
    };
    automatico();
    op->alMostrar = nullptr;
    EXPECT_EQ(alAvisarDel4.value(2), "CAJA\t\t03/03/2026\t" + numero(3));
    EXPECT_EQ(lineas(), delMes({{2, "Error\t"}, {3, numero(3)}, {4, "No balancea\t"}}));
    const QStringList textos = mensajes();
    ASSERT_EQ(textos.size(), 4);
    const QString delDos = "El día 02/03/2026 tiene 2 movimientos que no están en su Asiento "
                           "Resumen " + dos + ".\r\n";
    EXPECT_EQ(textos[0], "Subdiario CAJA, día 02/03/2026:\r\n" + delDos + "Para resumirlos, "
                         "contrasiente los Asientos Resumen del mes desde el último día hasta ese "
                         "día (los días se resumen en orden ascendente) y vuelva a generar los "
                         "días desde ese día.");
    // Before the 3rd is written past it; no day is written after the unbalanced 4th.
    EXPECT_EQ(textos[1], pregunta("CAJA", "03/03/2026", delDos));
    EXPECT_TRUE(textos[2].contains("No balancea")) << textos[2].toStdString();
    EXPECT_EQ(textos[3], fin(2));
    EXPECT_EQ(controles(), 3);
}

// The 2nd and 3rd written by F9, a payment dated the 2nd added: the run tells the 2nd, then
// asks before writing the 10th, the first day it would write; "No" ends it with nothing
// written, the days met logged and the 2nd counted as now.
TEST_F(AutomaticoCaja, ARunAsksBeforeWritingPastADayLeftOutAndNoWritesNothing) {
    asiento("RECI", "2026-03-02", "20", "20");
    asiento("RECI", "2026-03-03", "30", "30");
    asiento("RECI", "2026-03-10", "10", "10");
    cabecera("CAJA");
    w->cmdSiguiente->setFocus();
    QTest::keyClick(w->cmdSiguiente, Qt::Key_Return);
    f9();
    f9();
    ASSERT_EQ(controles(), 2);
    const QString dos = numero(2);
    asiento("RECI", "2026-03-02", "5", "5");
    const QStringList antes = filas("SELECT CONTABILIZADO FROM MV_ASIENTOS ORDER BY SECUENCIA");
    mensajes();

    op->respuestas = {kx::resp::OK, kx::resp::No, kx::resp::No};
    automatico();
    const QString delDos = "El día 02/03/2026 tiene 2 movimientos que no están en su Asiento "
                           "Resumen " + dos + ".\r\n";
    const QStringList textos = mensajes();
    ASSERT_EQ(textos.size(), 3);
    EXPECT_TRUE(textos[0].startsWith("Subdiario CAJA, día 02/03/2026:\r\n" + delDos));
    EXPECT_EQ(textos[1], pregunta("CAJA", "10/03/2026", delDos));
    EXPECT_EQ(textos[2], fin(1));
    EXPECT_EQ(lineas(), delMes({{2, "Error\t"}}).mid(0, 9));
    EXPECT_EQ(controles(), 2);
    EXPECT_EQ(filas("SELECT CONTABILIZADO FROM MV_ASIENTOS ORDER BY SECUENCIA"), antes);
    EXPECT_FALSE(w->EnAutomatico());
}

// A run stopped on the 3rd (the program closed): the month goes on from the 4th, and a new
// run is not refused; it writes the rest and tells no day left out.
TEST_F(AutomaticoCaja, ARunAfterAnInterruptedOneGoesOnWithTheMonth) {
    for (const char* dia : {"2026-03-02", "2026-03-03", "2026-03-10"}) asiento("RECI", dia, "10", "10");
    cabecera("CAJA");
    QTimer::singleShot(0, w.get(), [&] { w->CmdCancelar->click(); });
    const QString tres = "CAJA\t\t03/03/2026\t";
    op->alMostrar = [&](const QString& texto) {
        if (texto == "¿Desea cancelar el proceso?" && !lineas().value(2).startsWith(tres))
            QTimer::singleShot(0, w.get(), [&] { w->CmdCancelar->click(); });
    };
    // Asked after the 2nd and the 3rd: No, then Yes; the log is not opened.
    op->respuestas = {kx::resp::No, kx::resp::Yes, kx::resp::No};
    automatico();
    op->alMostrar = nullptr;
    ASSERT_EQ(lineas().size(), 3);
    ASSERT_EQ(controles(), 2);
    mensajes();

    // A new window, as after the program's end.
    w = std::make_unique<FrmAsiento_Resumen>();
    w->terminaPrograma = [] {};
    ASSERT_TRUE(w->Form_Load([] { return true; }));
    activa();
    cabecera("CAJA");
    EXPECT_EQ(w->lblDia->text(), "04/03/2026");
    EXPECT_EQ(mensajes(), QStringList{});
    automatico();
    EXPECT_EQ(lineas(), delMes({{10, numero(10)}}));
    EXPECT_EQ(mensajes(), QStringList{fin(0)});
    EXPECT_EQ(controles(), 3);
}

// A summary loaded by its number (Enter in "Número"): "Automático" is refused, naming it,
// with nothing written or logged; once cleared, the run takes every day of the month once.
TEST_F(AutomaticoCaja, ARunDoesNotStartWithASummaryLoaded) {
    asiento("RECI", "2026-03-03", "10", "10");
    asiento("RECI", "2026-03-20", "20", "20");
    cabecera("CAJA");
    w->cmdSiguiente->setFocus();
    QTest::keyClick(w->cmdSiguiente, Qt::Key_Return);
    QTest::keyClick(w->cmdSiguiente, Qt::Key_Return);
    ASSERT_EQ(w->lblDia->text(), "03/03/2026");
    f9();
    ASSERT_EQ(controles(), 1);
    const QString tres = numero(3);
    mes("03/2026");
    f("ID")->setText(tres);
    enter(f("ID"));
    mensajes();
    activa();  // again, after the write's progress window

    automatico();
    EXPECT_EQ(mensajes(),
              QStringList{"El Asiento Resumen " + tres + " está en pantalla: el proceso automático "
                          "genera Asientos Resumen nuevos. Presione Cancelar (Esc) para comenzar "
                          "uno nuevo."});
    EXPECT_EQ(QApplication::focusWidget(), f("ID"));
    EXPECT_EQ(registro(), QByteArray());
    EXPECT_EQ(controles(), 1);

    QTest::keyClick(f("ID"), Qt::Key_Escape);
    mensajes();
    cabecera("CAJA");
    ASSERT_EQ(w->lblDia->text(), "04/03/2026");
    automatico();
    EXPECT_EQ(lineas(), delMes({{3, "Omitido / Sin Mov\t"}, {20, numero(20)}}));
    EXPECT_EQ(mensajes(), QStringList{fin(0)});
    EXPECT_EQ(controles(), 2);
}

// Calls `f` once a dialog titled `titulo` shows or hides, as `evento` says.
class AlDialogo : public QObject {
  public:
    AlDialogo(QEvent::Type evento, QString titulo, std::function<void()> f)
        : evento_(evento), titulo_(std::move(titulo)), f_(std::move(f)) {
        qApp->installEventFilter(this);
    }
    ~AlDialogo() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == evento_ && o->isWidgetType() &&
            static_cast<QWidget*>(o)->windowTitle() == titulo_ && f_) {
            const auto f = std::move(f_);
            f_ = nullptr;
            f();
        }
        return false;
    }

  private:
    QEvent::Type evento_;
    QString titulo_;
    std::function<void()> f_;
};

// Another user writes a day's summary while the run goes on: however it lands (while the
// run waits for the file, while the run's "in use" message is up and the user then retries,
// after the day's preview, before it), the run logs the day as summarised by another and
// tells no day left out; every movement ends in exactly one live summary. A movement that
// summary left out is still logged as an error, told and counted.
TEST_F(AutomaticoCaja, ADayAnotherUserWritesDuringTheRunIsLoggedAsSuchAndNotAsLeftOut) {
    enum class Cuando { EnLaEspera, ConElAviso, TrasSuVista, AntesDeSuVista };
    const struct {
        Cuando cuando;
        int dia;
        bool dejaUno;  // the other summary leaves a voucher of the day out
    } casos[] = {
        {Cuando::EnLaEspera, 2, false},     {Cuando::ConElAviso, 2, false},
        {Cuando::ConElAviso, 2, true},      {Cuando::TrasSuVista, 2, false},
        {Cuando::AntesDeSuVista, 3, false},
    };
    const QString kProgreso = QStringLiteral("Generando Asiento Resumen de Subdiarios");
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.cuando) << " dia " << c.dia << " " << c.dejaUno);
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS");
        const QString dia = QStringLiteral("2026-03-%1").arg(c.dia, 2, 10, QChar(u'0'));
        asiento("RECI", dia, "20", "20");
        if (c.dejaUno) asiento("RECI", dia, "5", "5");
        asiento("RECI", "2026-03-05", "10", "10");
        cabecera("CAJA");
        mensajes();
        // The other program's write, as this one writes a day: its lines, its control
        // record and the stamp of the day's movements (but the 5's when it leaves them out).
        const auto escribeElOtro = [&, this] {
            ejecuta(
                QStringLiteral("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO,"
                               " ID, FECHA_DESDE, FECHA_HASTA, RESPONSABLE, FECHA_ALTA, ANULADO)"
                               " VALUES ('CAJA', 3, '2026', 50, '%1', '%1', 'OTRO', '%1', 0)")
                    .arg(dia));
            for (const char* linea : {"1, '11101', 'D'", "2, '41101', 'H'"})
                ejecuta(
                    QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO,"
                                   " [NUMERO ASIENTO], TIPO_REG, TC, FECHA, SECUENCIA, CUENTA,"
                                   " [DEBE-HABER], IMPORTE, ESRESUMEN) VALUES ('2026', 3, 50, %1,"
                                   " %1, '%2', %3, 20, 1)")
                        .arg(marcaResumen(), dia, QString::fromLatin1(linea)));
            ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET CONTABILIZADO = 50 WHERE TC = 'RECI' AND"
                                   " FECHA = '%1' AND IMPORTE = 20")
                        .arg(dia));
        };
        // Paints of the window from the write's progress closing to the "in use" message,
        // each with the busy pointer.
        int pinturasEnEspera = -1;
        const auto conPuntero = [] {
            return QGuiApplication::overrideCursor() &&
                   QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        Pinturas pinturas(*w, [&] {
            if (pinturasEnEspera >= 0 && conPuntero()) ++pinturasEnEspera;
        });
        std::unique_ptr<AlDialogo> alCerrarProgreso;
        std::unique_ptr<AlDialogo> alAbrirProgreso;
        std::thread otro;
        std::function<void()> enElDia2;
        QObject contexto;  // ends the case's timers with it
        int avisosEnUso = 0, pinturasAlAviso = -1;
        gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
        switch (c.cuando) {
            case Cuando::EnLaEspera:
                // Holds the file with the day written, and lets go once the run waits.
                gDB().gCnn().setCommandTimeout(3);
                cnn.BeginTrans();
                escribeElOtro();
                alAbrirProgreso = std::make_unique<AlDialogo>(QEvent::Show, kProgreso, [&] {
                    otro = std::thread([this] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(400));
                        cnn.CommitTrans();
                    });
                });
                break;
            case Cuando::ConElAviso:
                cnn.BeginTrans();
                escribeElOtro();
                alCerrarProgreso = std::make_unique<AlDialogo>(QEvent::Hide, kProgreso,
                                                               [&] { pinturasEnEspera = 0; });
                break;
            case Cuando::TrasSuVista:
            case Cuando::AntesDeSuVista:
                // When the run lets events in on the 2nd: the 2nd is previewed, the 3rd not.
                enElDia2 = [&] {
                    if (w->lblDia->text() != "02/03/2026") {
                        QTimer::singleShot(0, &contexto, enElDia2);
                        return;
                    }
                    cnn.BeginTrans();
                    escribeElOtro();
                    cnn.CommitTrans();
                };
                QTimer::singleShot(0, &contexto, enElDia2);
                break;
        }
        op->alMostrar = [&](const QString& texto) {
            if (ado::esArchivoEnUso(texto.section(":\r\n", 1, -1))) {
                ++avisosEnUso;
                pinturasAlAviso = pinturasEnEspera;
                pinturasEnEspera = -1;
                cnn.CommitTrans();  // the other user's write goes in; then the user retries
                op->respuestas.push_front(kx::resp::Retry);
            } else if (texto.endsWith(kSeguir)) {
                op->respuestas.push_front(kx::resp::Yes);
            } else if (texto.startsWith("Proceso Finalizado!!!")) {
                op->respuestas.push_front(kx::resp::No);
            }
        };
        automatico();
        op->alMostrar = nullptr;
        if (otro.joinable()) otro.join();
        ASSERT_FALSE(cnn.inTransaction());

        const QString estado = c.dejaUno ? "Error\t" : "Omitido / Resumido por otro\t";
        EXPECT_EQ(lineas(), delMes({{c.dia, estado}, {5, numero(5)}}));
        const QStringList textos = mensajes();
        ASSERT_FALSE(textos.isEmpty());
        EXPECT_EQ(textos.last(), fin(c.dejaUno ? 1 : 0)) << textos.join('\n').toStdString();
        EXPECT_EQ(avisosEnUso, c.cuando == Cuando::ConElAviso ? 1 : 0);
        if (c.cuando == Cuando::ConElAviso) {
            EXPECT_GT(pinturasAlAviso, 0);  // painted while it waited, with the busy pointer
        }
        if (c.cuando == Cuando::ConElAviso || c.cuando == Cuando::EnLaEspera) {
            EXPECT_TRUE(
                textos.contains("Subdiario CAJA, día 02/03/2026:\r\n" + kx::resumen::kMsgSolapa))
                << textos.join('\n').toStdString();
        }
        // Each day in one live summary; each movement in exactly one, but the one left out.
        EXPECT_EQ(escalar("SELECT COUNT(*) FROM (SELECT FECHA_DESDE FROM MV_CONTROL_AS_RES WHERE "
                          "IFNULL(ANULADO, 0) = 0 GROUP BY FECHA_DESDE HAVING COUNT(*) > 1)")
                      .toInt(),
                  0);
        EXPECT_EQ(
            escalar("SELECT COUNT(*) FROM MV_ASIENTOS m WHERE TC = 'RECI' AND (SELECT COUNT(*)"
                    " FROM MV_CONTROL_AS_RES r WHERE r.ID = m.CONTABILIZADO AND"
                    " IFNULL(r.ANULADO, 0) = 0 AND r.FECHA_DESDE <= m.FECHA AND"
                    " r.FECHA_HASTA >= m.FECHA) <> 1")
                .toInt(),
            c.dejaUno ? 2 : 0);
        EXPECT_EQ(controles(), 2);
    }
}

// Every connection of the test through a disk that fails on demand.
class DiscoAutomatico : public Automatico {
  protected:
    // The log's line of a RECI day of March, without its line end.
    QString linea(int dia) {
        const QByteArray inicio =
            "MIXT\tRECI\t" + QByteArray::number(dia).rightJustified(2, '0') + "/03/2026\t";
        for (const QByteArray& l : registro().split('\n'))
            if (l.startsWith(inicio)) return QString::fromLatin1(l.chopped(1));
        return {};
    }
    QString escrito(int dia) {
        const QVariant id = escalar(
            QStringLiteral("SELECT ID FROM MV_CONTROL_AS_RES WHERE FECHA_DESDE LIKE '2026-03-%1%'")
                .arg(dia, 2, 10, QChar(u'0')));
        return QStringLiteral("MIXT\tRECI\t%1/03/2026\t03-%2")
            .arg(dia, 2, 10, QChar(u'0'))
            .arg(id.toInt(), 7, 10, QChar(u'0'));
    }
    // No summary written, no message pending.
    void limpia() {
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TIPO_REG = %1").arg(marcaResumen()));
        ejecuta("UPDATE MV_ASIENTOS SET CONTABILIZADO = NULL");
        op->mensajes.clear();
    }
    void corre() {
        cabeceraMixta();
        w->cmdAutomatico->click();
    }

    DiscoConFallas disco;
};

// A day whose write the disk refuses is logged as an error, never with a number, and
// told by the write; the run goes on, and the next day is written once the disk answers.
TEST_F(DiscoAutomatico, ADayTheDiskRefusesIsLoggedAsErrorToldAndTheRunGoesOn) {
    asiento("RECI", "2026-03-05", "10", "10");
    disco.cuenta();
    corre();
    ASSERT_EQ(controles(), 1);
    ASSERT_EQ(linea(5).toStdString(), escrito(5).toStdString());
    const auto puntos = puntosDeFalla(disco);
    ASSERT_FALSE(puntos.empty()) << disco.llamadas().size();
    asiento("RECI", "2026-03-06", "10", "10");
    for (const PuntoDeFalla& p : puntos) {
        SCOPED_TRACE(describe(p));
        limpia();
        // The disk answers again while the write's message shows.
        op->alMostrar = [this](const QString&) { disco.levanta(); };
        escribeConFalla(disco, p, rutaBase, [this] { corre(); });
        op->alMostrar = nullptr;
        EXPECT_EQ(linea(5).toStdString(), "MIXT\tRECI\t05/03/2026\tError\t");
        EXPECT_EQ(linea(6).toStdString(), escrito(6).toStdString());
        EXPECT_EQ(controles(), 1);
        EXPECT_EQ(
            escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CONTABILIZADO IS NOT NULL").toInt(), 2);
        QStringList textos;
        for (const auto& m : op->mensajes) textos << m.texto;
        EXPECT_TRUE(textos.join('\n').contains(QString::fromUtf8(sqlite3_errstr(p.codigo))))
            << textos.join('\n').toStdString();
        EXPECT_FALSE(gDB().gCnn().inTransaction());

        // A daily summary goes after the last one written: with the 6th's gone, a new run
        // from the same window writes the refused day.
        limpia();
        corre();
        EXPECT_EQ(linea(5).toStdString(), escrito(5).toStdString());
        EXPECT_EQ(controles(), 2);
    }
}

}  // namespace
