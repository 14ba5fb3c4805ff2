// A daily sub-journal worked from the keyboard and the mouse: the summary written is of
// the day the window shows, wherever the focus went on the way to F9.

#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "BaseGeneracion.h"
#include "UtilKor.h"

using namespace kx::test;

namespace {

class Diario : public VentanaGeneracion {
  protected:
    void SetUp() override {
        VentanaGeneracion::SetUp();
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
    }
    void tecla(Qt::Key k) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k);
    }
    // A click as the user's: the control takes the focus with it.
    void clic(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    // March's CAJA on the 2nd, as the user reaches it: the month, the sub-journal, ">".
    void alDosDeMarzo(const QString& responsable) {
        activa();
        mes("03/2026");
        subdiario("CAJA");
        f("RESPONSABLE")->setText(responsable);
        clic(w->cmdSiguiente);
        ASSERT_EQ(w->lblDia->text(), "02/03/2026");
        ASSERT_EQ(QApplication::focusWidget(), w->cmdSiguiente);
        mensajes();
    }
    QStringList controles() {
        return filas("SELECT SUBDIARIO, FECHA_DESDE, FECHA_HASTA FROM MV_CONTROL_AS_RES ORDER BY "
                     "FECHA_DESDE");
    }
    // The summary lines written: date, account, side and amount in ten-thousandths.
    QStringList lineas() {
        return filas("SELECT FECHA, CUENTA, [DEBE-HABER], CAST(ROUND(IMPORTE * 10000, 0) AS "
                     "INTEGER) FROM MV_ASIENTOS WHERE TIPO_REG = " +
                     marcaResumen() + " ORDER BY FECHA, CUENTA");
    }
    // The day of each movement stamped by a summary.
    QStringList sellados() {
        return filas("SELECT DISTINCT FECHA FROM MV_ASIENTOS WHERE IFNULL(ESRESUMEN, 0) = 0 AND "
                     "IFNULL(CONTABILIZADO, 0) <> 0 ORDER BY FECHA");
    }
    static QString control(int dia) {
        const QString d = QStringLiteral("2026-03-%1 00:00:00").arg(dia, 2, 10, QChar(u'0'));
        return "CAJA|" + d + "|" + d;
    }
    static QStringList lineasDe(int dia, int importe) {
        const QString d = QStringLiteral("2026-03-%1 00:00:00").arg(dia, 2, 10, QChar(u'0'));
        const QString m = QString::number(importe * 10000);
        return {d + "|11101|D|" + m, d + "|41101|H|" + m};
    }
    // The question F9 asks before writing day `dia` of March past the days of `lineas`.
    static QString pregunta(const QString& lineas, int dia) {
        const QString d = QStringLiteral("%1/03/2026").arg(dia, 2, 10, QChar(u'0'));
        return lineas + "Si graba el día " + d + ", esos movimientos no podrán resumirse hasta "
               "que se contrasiente el Asiento Resumen de ese día y los de los días posteriores."
               "\r\n¿Desea grabar el día " + d + "?";
    }
    // "El día dd/03/2026 tiene n movimientos que no están en ningún Asiento Resumen." and a
    // line end, for each day.
    static QString sinResumen(std::initializer_list<int> dias, const QString& tipo = {}) {
        QString r;
        for (int dia : dias)
            r += QStringLiteral("El día %1/03/2026 tiene 2 movimientos%2 que no están en ningún "
                                "Asiento Resumen.\r\n")
                     .arg(dia, 2, 10, QChar(u'0'))
                     .arg(tipo.isEmpty() ? QString() : " de tipo " + tipo);
        return r;
    }
    void tresDias() {
        asiento("RECI", "2026-03-01", "10", "10");
        asiento("RECI", "2026-03-02", "20", "20");
        asiento("RECI", "2026-03-03", "30", "30");
    }
};

// F9 in "Periodo" without a responsible: refused, the focus goes to "Responsable" by way of
// leaving "Periodo"; the next F9 writes the 2nd alone, and the 3rd after it is no month.
TEST_F(Diario, AfterTheResponsibleRefusalF9WritesTheDayShown) {
    tresDias();
    alDosDeMarzo("");
    clic(f("PERIODO"));
    ASSERT_EQ(QApplication::focusWidget(), f("PERIODO"));
    tecla(Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{"Debe ingresar un responsable"});
    EXPECT_EQ(QApplication::focusWidget(), f("RESPONSABLE"));
    EXPECT_EQ(f("FECHA_DESDE")->text(), "02/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "02/03/2026");

    QTest::keyClicks(f("RESPONSABLE"), "ANA");
    tecla(Qt::Key_F9);  // the 1st, passed over by ">", is named; "Sí" writes the 2nd
    EXPECT_EQ(mensajes(), QStringList{pregunta(sinResumen({1}), 2)});
    EXPECT_EQ(controles(), QStringList{control(2)});
    EXPECT_EQ(lineas(), lineasDe(2, 20));
    EXPECT_EQ(sellados(), QStringList{"2026-03-02 00:00:00"});
    ASSERT_EQ(w->lblDia->text(), "03/03/2026");

    // The next day is no month either, and nothing "changed" under it.
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(controles(), (QStringList{control(2), control(3)}));
    EXPECT_EQ(lineas(), lineasDe(2, 20) + lineasDe(3, 30));
}

// The focus passing through "Periodo" on the way to another control keeps the day: to
// "Responsable" the 2nd stays, to ">" the next day comes, and F9 writes that day alone.
TEST_F(Diario, LeavingTheMonthFieldKeepsTheDay) {
    tresDias();
    const struct {
        const char* caso;
        std::function<QWidget*()> destino;
        int dia;
    } casos[] = {
        {"a Responsable", [this] { return f("RESPONSABLE"); }, 2},
        {"a >", [this] { return w->cmdSiguiente; }, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS WHERE TIPO_REG = " + marcaResumen());
        ejecuta("UPDATE MV_ASIENTOS SET CONTABILIZADO = NULL");
        w->LimpiaPantalla();
        alDosDeMarzo("ANA");
        clic(f("PERIODO"));
        ASSERT_EQ(QApplication::focusWidget(), f("PERIODO"));
        clic(c.destino());
        EXPECT_EQ(QApplication::focusWidget(), c.destino());
        const QString dia = QStringLiteral("%1/03/2026").arg(c.dia, 2, 10, QChar(u'0'));
        EXPECT_EQ(w->lblDia->text(), dia);
        EXPECT_EQ(f("FECHA_DESDE")->text(), dia);
        EXPECT_EQ(f("FECHA_HASTA")->text(), dia);
        tecla(Qt::Key_F9);
        EXPECT_EQ(mensajes(),
                  QStringList{pregunta(c.dia == 2 ? sinResumen({1}) : sinResumen({1, 2}), c.dia)});
        EXPECT_EQ(controles(), QStringList{control(c.dia)});
        EXPECT_EQ(lineas(), lineasDe(c.dia, c.dia * 10));
    }
}

// Another month typed and the first typed back: the daily frame starts again on the month's
// 1st, and F9 is refused until "Resumen" is confirmed, with the focus there; Enter there
// starts the month's days.
TEST_F(Diario, AMonthTypedAnewRestartsTheFrameAndAwaitsTheSubJournal) {
    asiento("RECI", "2026-03-02", "20", "20");
    alDosDeMarzo("ANA");
    for (const char* otro : {"042026", "032026"}) {
        clic(f("PERIODO"));
        f("PERIODO")->clear();
        QTest::keyClicks(f("PERIODO"), otro);
        tecla(Qt::Key_Tab);
    }
    EXPECT_EQ(f("FECHA_DESDE")->text(), "01/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "01/03/2026");
    EXPECT_EQ(w->lblDia->text(), "01/03/2026");
    EXPECT_FALSE(w->cmdAnterior->isEnabled());
    mensajes();

    tecla(Qt::Key_F9);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al Operador");
    EXPECT_EQ(op->mensajes[0].texto, "El Resumen o el período cambiaron: confirme el Resumen con "
                                     "Enter antes de continuar.");
    mensajes();
    EXPECT_EQ(controles(), QStringList{});
    EXPECT_EQ(lineas(), QStringList{});
    EXPECT_EQ(sellados(), QStringList{});
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));

    tecla(Qt::Key_Return);
    EXPECT_EQ(w->lblDia->text(), "01/03/2026");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "01/03/2026");
}

const QString kQueHacer = QStringLiteral(
    "Para resumirlos, contrasiente los Asientos Resumen del mes desde el último día hasta ese "
    "día (los días se resumen en orden ascendente) y vuelva a generar los días desde ese día.");

// A receipt dated a written day, then that day's summary cancelled between written days: the
// day is told, with its summary and how many movements are out of it, when "<" shows it and
// where the month goes on from; nothing is previewed for it nor written. A day whose
// movements have no amount is not told.
TEST_F(Diario, AMovementNoSummaryHoldsBeforeTheLastWrittenDayIsTold) {
    tresDias();
    alDosDeMarzo("ANA");
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_F9);
    ASSERT_EQ(mensajes(), QStringList{pregunta(sinResumen({1}), 2)});
    ASSERT_EQ(controles(), (QStringList{control(2), control(3)}));
    const auto numero = [this](int dia) {
        return "03-" + QString::number(escalar(QStringLiteral("SELECT ID FROM MV_CONTROL_AS_RES "
                                                              "WHERE FECHA_DESDE LIKE '2026-03-%1%'")
                                                   .arg(dia, 2, 10, QChar(u'0')))
                                           .toInt())
                           .rightJustified(7, u'0');
    };
    asiento("RECI", "2026-03-02", "5", "5");  // back-dated
    mov("RECI", "77", "2026-03-03", "'11101'", "'D'", "0");  // no amount
    mov("RECI", "77", "2026-03-03", "'41101'", "'H'", "0");
    activa();  // again, after the writes' progress window
    // The 1st was passed over by ">" on the way to the 2nd.
    const QString delUno =
        "El día 01/03/2026 tiene 2 movimientos que no están en ningún Asiento Resumen.\r\n";
    const QString delDos = "El día 02/03/2026 tiene 2 movimientos que no están en su Asiento "
                           "Resumen " + numero(2) + ".\r\n";

    w->cmdAnterior->setFocus();
    QTest::keyClick(w->cmdAnterior, Qt::Key_Return);
    ASSERT_EQ(w->lblDia->text(), "03/03/2026");
    EXPECT_EQ(mensajes(), QStringList{});  // its receipts are in its summary; the zero ones go in none
    QTest::keyClick(w->cmdAnterior, Qt::Key_Return);
    ASSERT_EQ(w->lblDia->text(), "02/03/2026");
    EXPECT_EQ(mensajes(), QStringList{delDos + kQueHacer});
    EXPECT_EQ(QApplication::focusWidget(), w->cmdAnterior);
    EXPECT_EQ(grilla(), QStringList{});
    EXPECT_FALSE(w->UtilKor1->grabarenabled());
    QTest::keyClick(w->cmdAnterior, Qt::Key_F9);
    EXPECT_EQ(controles(), (QStringList{control(2), control(3)}));

    // Enter in "Responsable": the month goes on from the 4th; the days before it were told
    // already, the 1st by F9's question, the 2nd by "<".
    clic(f("RESPONSABLE"));
    QTest::keyClick(f("RESPONSABLE"), Qt::Key_Return);
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(w->lblDia->text(), "04/03/2026");
    EXPECT_EQ(f("FECHA_DESDE")->text(), "04/03/2026");
    EXPECT_TRUE(w->cmdAnterior->isEnabled());

    // The 2nd's summary loaded tells what its month's summaries do not hold; cancelled, its
    // receipts are out of every summary, and it is told so.
    mes("03/2026");
    f("ID")->setText(numero(2));
    enter(f("ID"));
    EXPECT_EQ(mensajes(), QStringList{delUno + delDos + kQueHacer});
    op->respuestas = {kx::resp::Yes};
    op->entradas = {QString("RECIBO ATRASADO")};
    QTest::keyClick(w->FgResumen, Qt::Key_F4);
    ASSERT_EQ(mensajes(), QStringList{"Confirma la Anulación de este Asiento Resumen?"});
    mes("03/2026");
    subdiario("CAJA");
    EXPECT_EQ(mensajes(),
              QStringList{delUno +
                          "El día 02/03/2026 tiene 4 movimientos que no están en ningún Asiento "
                          "Resumen (su Asiento Resumen " + numero(2) + " fue contrasentado).\r\n" +
                          kQueHacer});
    EXPECT_EQ(w->lblDia->text(), "04/03/2026");
}

// Days with movements no summary holds, from the month's first open day (of the type the list
// shows) to the day before the one shown, are named before F9 writes: "No" writes nothing and
// leaves the focus where F9 was pressed; "Sí" writes the day shown. Days before the first open
// day, already behind a written one, and the other types' days are not asked about.
TEST_F(Diario, F9PastDaysWithMovementsNoSummaryHoldsAsksFirst) {
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('MIXT', 'FAVE')");
    const struct {
        const char* caso;
        const char* subdiario;
        std::function<void()> prepara;  // movements and summaries before the header is typed
        std::function<void()> alDia;    // from the header to the day shown, previewed
        QString lineas;
        QStringList escrito;  // the control records after "Sí": "sub|tc|day"
    } casos[] = {
        {"diario: el 2 pasado por alto, F9 en el 3", "CAJA",
         [this] {
             asiento("RECI", "2026-03-02", "20", "20");
             asiento("RECI", "2026-03-03", "30", "30");
         },
         [this] {
             w->cmdSiguiente->setFocus();
             tecla(Qt::Key_Return);
             tecla(Qt::Key_Return);
         },
         sinResumen({2}), {"CAJA|NULL|2026-03-03"}},
        {"por tipo: RECI hasta el 5, la lista en FAVE el 6", "MIXT",
         [this] {
             asiento("RECI", "2026-03-02", "20", "20");  // behind RECI's 5th: not asked about
             asiento("FAVE", "2026-03-04", "40", "40");
             asiento("FAVE", "2026-03-06", "60", "60");
             BaseResumen::control("MIXT", "2026-03-05", "2026-03-05", "0", "'RECI'");
         },
         [this] {
             ASSERT_EQ(w->lblDia->text(), "06/03/2026");
             ASSERT_EQ(w->cmbTCs->currentText(), "RECI");
             w->cmbTCs->setFocus();
             const bool abajo = w->cmbTCs->findText("FAVE") > w->cmbTCs->currentIndex();
             tecla(abajo ? Qt::Key_Down : Qt::Key_Up);
             ASSERT_EQ(w->cmbTCs->currentText(), "FAVE");
             clic(w->CmdGenerar);
             ASSERT_EQ(w->lblDia->text(), "06/03/2026");
             ASSERT_EQ(grilla().size(), 2);
         },
         sinResumen({4}, "FAVE"), {"MIXT|RECI|2026-03-05", "MIXT|FAVE|2026-03-06"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        activa();  // again, after a write's progress window
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS");
        w->LimpiaPantalla();
        c.prepara();
        mes("03/2026");
        subdiario(c.subdiario);
        f("RESPONSABLE")->setText("ANA");
        c.alDia();
        mensajes();
        const QStringList antes = controles(), selladosAntes = sellados();
        QWidget* foco = QApplication::focusWidget();
        const QString dia = w->lblDia->text(), numero = f("ID")->text();
        const int d = dia.left(2).toInt();

        op->respuestas = {kx::resp::No};
        tecla(Qt::Key_F9);
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, pregunta(c.lineas, d));
        EXPECT_EQ(op->mensajes[0].botones,
                  kx::mb::YesNo | kx::mb::Question | kx::mb::DefaultButton2);
        mensajes();
        EXPECT_EQ(controles(), antes);
        EXPECT_EQ(sellados(), selladosAntes);
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_EQ(w->lblDia->text(), dia);
        EXPECT_EQ(f("ID")->text(), numero);  // no number drawn for nothing written

        op->respuestas = {kx::resp::Yes};
        tecla(Qt::Key_F9);
        EXPECT_EQ(mensajes(), QStringList{pregunta(c.lineas, d)});
        EXPECT_EQ(filas("SELECT SUBDIARIO, IFNULL(TC, 'NULL'), SUBSTR(FECHA_HASTA, 1, 10) FROM "
                        "MV_CONTROL_AS_RES ORDER BY FECHA_DESDE"),
                  c.escrito);
    }
}

// Without a month a daily sub-journal has no day: none shows as one.
TEST_F(Diario, WithoutAMonthTheFrameShowsNoDay) {
    activa();
    f("SUBDIARIO")->setFocus();
    subdiario("CAJA");
    EXPECT_EQ(mensajes(), QStringList{kx::resumen::kMsgFechaDesdeHasta});
    EXPECT_TRUE(w->FrmDiario->isVisible());
    EXPECT_EQ(w->lblDia->text(), "");
    EXPECT_EQ(f("FECHA_DESDE")->text(), "");
    EXPECT_EQ(f("FECHA_HASTA")->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
}

// Where the month goes on from: after its last written day, the 1st when none is, its last
// day when that one is written; a per-type sub-journal starts on the first type with a day
// left.
TEST_F(Diario, TheFrameStartsAfterTheMonthsLastWrittenDay) {
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('MIXT', 'FAVE')");
    const struct {
        const char* caso;
        const char* subdiario;
        QStringList escritos;  // "sub|tc|hasta" of the control records
        const char* dia;
        const char* tipo;
        bool anterior, siguiente;
    } casos[] = {
        {"ninguno", "CAJA", {}, "01/03/2026", "", false, true},
        {"hasta el 3", "CAJA", {"CAJA|NULL|2026-03-01", "CAJA|NULL|2026-03-03"}, "04/03/2026", "",
         true, true},
        {"el mes", "CAJA", {"CAJA|NULL|2026-03-31"}, "31/03/2026", "", true, false},
        {"otro mes", "CAJA", {"CAJA|NULL|2026-02-27"}, "01/03/2026", "", false, true},
        {"segunda pasada", "MIXT", {"MIXT|'RECI'|2026-03-31", "MIXT|'FAVE'|2026-03-10"},
         "11/03/2026", "FAVE", true, true},
    };
    activa();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        for (const QString& e : c.escritos) {
            const QStringList p = e.split(u'|');
            BaseResumen::control(p[0], p[2], p[2], "0", p[1]);
        }
        w->LimpiaPantalla();
        mes("03/2026");
        subdiario(c.subdiario);
        f("RESPONSABLE")->setText("ANA");
        enter(f("RESPONSABLE"));
        EXPECT_EQ(w->lblDia->text(), c.dia);
        EXPECT_EQ(f("FECHA_DESDE")->text(), c.dia);
        EXPECT_EQ(f("FECHA_HASTA")->text(), c.dia);
        EXPECT_EQ(w->cmbTCs->currentText(), c.tipo);
        EXPECT_EQ(w->cmdAnterior->isEnabled(), c.anterior);
        EXPECT_EQ(w->cmdSiguiente->isEnabled(), c.siguiente);
        mensajes();
    }
}

}  // namespace
