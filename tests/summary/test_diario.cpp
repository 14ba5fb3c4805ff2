// A daily sub-journal worked from the keyboard and the mouse: the summary written is of
// the day the window shows, wherever the focus went on the way to F9.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "BaseGeneracion.h"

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
    tecla(Qt::Key_F9);
    EXPECT_EQ(mensajes(), QStringList{});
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
        EXPECT_EQ(mensajes(), QStringList{});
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

}  // namespace
