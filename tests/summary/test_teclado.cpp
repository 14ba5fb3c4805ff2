// The summary window worked from the keyboard: where the focus goes after a refusal, on
// the month's last day and around the lines grid, the line numbers whatever the rows'
// order, and one text for a zero amount in each field.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BaseGeneracion.h"
#include "LocaleDePrueba.h"
#include "UtilKor.h"

using namespace kx::test;

namespace {

class Teclado : public VentanaGeneracion {
  protected:
    void ver() { w->CmdGenerar->click(); }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k, m);
    }
    // Grid column 0 of every row under the header, top to bottom.
    QStringList numeros() const {
        QStringList r;
        for (int i = 1; i < w->FgResumen->Rows(); ++i) r << w->FgResumen->TextMatrix(i, 0);
        return r;
    }
    // What column 0 must read: the rows with a line 1..n from the top, the others nothing.
    QStringList numerosEsperados() const {
        QStringList r;
        int n = 0;
        for (int i = 1; i < w->FgResumen->Rows(); ++i)
            r << (w->FgResumen->TextMatrix(i, 1).isEmpty() ? QString() : QString::number(++n));
        return r;
    }
    // The rows with a line come first, the empty ones after them.
    bool lineasDesdeArriba() const {
        const int n = lineasEnGrilla();
        for (int i = 1; i < w->FgResumen->Rows(); ++i)
            if (w->FgResumen->TextMatrix(i, 1).isEmpty() == (i <= n)) return false;
        return true;
    }
    int lineasEnGrilla() const {
        int n = 0;
        for (int i = 1; i < w->FgResumen->Rows(); ++i) n += !w->FgResumen->TextMatrix(i, 1).isEmpty();
        return n;
    }
    // A March of FAVE on 24 accounts: 23 debits and the sale that balances them.
    void veinticuatroCuentas() {
        for (int i = 1; i <= 23; ++i) {
            const QString cuenta = QStringLiteral("111%1").arg(i + 10);
            ejecuta("INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('" + cuenta +
                    "', 'CUENTA " + cuenta + "')");
            mov("FAVE", "00000001", "2026-03-05", "'" + cuenta + "'", "'D'", QString::number(i));
        }
        mov("FAVE", "00000001", "2026-03-05", "'41101'", "'H'", "276");
    }
};

// F9 with no responsible: the refusal names "Responsable" and the focus is back there,
// wherever the key was pressed, a control that the validation hides and shows again
// included (the per-type list).
TEST_F(Teclado, AfterTheResponsibleRefusalTheFocusIsOnResponsible) {
    marzo();
    mov("FACO", "00000005", "2026-03-12", "'41101'", "'H'", "5");  // balances March's FACO
    activa();
    const struct {
        const char* subdiario;
        QWidget* desde;
    } casos[] = {{"VTAS", w->FgResumen}, {"CPRA", w->cmbTCs}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.subdiario);
        cabecera(c.subdiario, "");
        ver();
        mensajes();
        ASSERT_TRUE(w->UtilKor1->grabarenabled());
        c.desde->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.desde);
        tecla(Qt::Key_F9);
        EXPECT_EQ(mensajes(), QStringList{"Debe ingresar un responsable"});
        EXPECT_EQ(QApplication::focusWidget(), f("RESPONSABLE"));
        // Typing goes into the field, and Enter then takes the header.
        QTest::keyClicks(QApplication::focusWidget(), "ANA");
        EXPECT_EQ(f("RESPONSABLE")->text(), "ANA");
        w->LimpiaPantalla();
    }
}

// The grid is read-only: Tab and Shift+Tab leave it for the controls beside it, and the
// cell its keys act on shows selected while it has the focus, and only then.
TEST_F(Teclado, TabLeavesTheGridBothWaysAndItsCellShowsWhileItHasTheFocus) {
    marzo();
    activa();
    cabecera("VTAS");
    ver();
    GrillaFlex* g = w->FgResumen;
    w->CmdCerrar->setFocus();
    tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    const QModelIndex actual = g->currentIndex();
    ASSERT_TRUE(actual.isValid());
    EXPECT_EQ(actual.row() + 1, g->Row());
    EXPECT_EQ(g->Row(), 1);
    EXPECT_TRUE(g->selectionModel()->isSelected(actual));

    tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f("PERIODO"));  // past the totals, to the top
    EXPECT_FALSE(g->selectionModel()->hasSelection());

    w->CmdCerrar->setFocus();
    tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    tecla(Qt::Key_Down);  // the arrows still walk the cells
    EXPECT_EQ(g->Row(), 2);
    tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->CmdCerrar);
    EXPECT_FALSE(g->selectionModel()->hasSelection());
    // Back in, the cell the user left is the one shown.
    tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_TRUE(g->selectionModel()->isSelected(g->currentIndex()));
}

// A preview of more lines than the empty grid's rows and the summary loaded again, each
// sorted by every column: the lines read 1..n from the top, the rows without a line come
// after them and carry no number.
TEST_F(Teclado, LinesReadOneToNFromTheTopAfterAnySort) {
    veinticuatroCuentas();
    activa();
    cabecera("VTAS");
    ver();
    ASSERT_EQ(lineasEnGrilla(), 24);
    EXPECT_EQ(numeros(), numerosEsperados());
    for (int columna : {4, 3, 2, 1, 0}) {
        emit w->FgResumen->horizontalHeader()->sectionClicked(columna);
        EXPECT_EQ(numeros(), numerosEsperados()) << columna;
        EXPECT_TRUE(lineasDesdeArriba()) << columna;
    }
    emit w->UtilKor1->ButtonClick("GRABAR");
    ASSERT_EQ(mensajes(), QStringList{});

    mes("03/2026");
    f("ID")->setText("03-0000001");
    enter(f("ID"));
    ASSERT_EQ(lineasEnGrilla(), 24);
    ASSERT_GT(w->FgResumen->Rows(), 25);  // the load leaves an empty row after the lines
    EXPECT_EQ(numeros(), numerosEsperados());
    for (int columna : {4, 3, 2, 1, 0}) {
        emit w->FgResumen->horizontalHeader()->sectionClicked(columna);
        EXPECT_EQ(numeros(), numerosEsperados()) << columna;
        EXPECT_TRUE(lineasDesdeArriba()) << columna;
        EXPECT_EQ(w->FgResumen->TextMatrix(1, 0), "1") << columna;
    }

    // A cleared grid numbers the rows the lines will take.
    w->LimpiaPantalla();
    QStringList vacia;
    for (int i = 1; i <= 19; ++i) vacia << QString::number(i);
    EXPECT_EQ(numeros(), vacia);
}

// A zero amount reads one way in every amount field of the window, the grid's, with its
// leading zero and the locale's decimal separator: cleared, after a day with nothing to
// summarise and after ">", after a month with nothing to summarise and after a month refused
// for its summary.
TEST_F(Teclado, ZeroReadsOneWayInEveryAmountField) {
    for (const QLocale& l : {QLocale::c(), localeArgentino()}) {
        const LocaleDePrueba enLocale(l);
        SCOPED_TRACE(l.name().toStdString());
        const QString cero = decimal("0.00");
        const auto ceros = [&](const char* cuando) {
            EXPECT_EQ(w->txtTotal[0]->text(), cero) << cuando;
            EXPECT_EQ(w->txtTotal[1]->text(), cero) << cuando;
        };
        w->LimpiaPantalla();
        ceros("limpia");
        mes("03/2026");
        subdiario("CAJA");  // daily: the first day previewed at once, with nothing in it
        ceros("diario");
        EXPECT_EQ(f("CABIMPORTE")->text(), cero);
        w->cmdSiguiente->click();
        ceros("siguiente");
        EXPECT_EQ(f("CABIMPORTE")->text(), cero);
        w->LimpiaPantalla();
        ceros("limpia otra vez");
        mes("03/2026");
        subdiario("VTAS");
        ver();
        ceros("mes sin movimientos");
        EXPECT_EQ(f("CABIMPORTE")->text(), cero);
        control("VTAS", "2026-03-01", "2026-03-31");
        subdiario("VTAS");
        ceros("mes rechazado");
        EXPECT_EQ(f("CABIMPORTE")->text(), cero);
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        w->LimpiaPantalla();
        mensajes();
    }
}

// Enter walks ">" to the month's last day, where ">" disables itself: the focus goes to
// "<", never on to "Automático", so the next Enter writes nothing and starts no run.
TEST_F(Teclado, EnterOnNextToTheLastDayLeavesTheFocusWhereNothingIsWritten) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray tempAntes = qgetenv("TEMP");
    qputenv("TEMP", temp.path().toLocal8Bit());
    const struct Restaura {
        QByteArray antes;
        ~Restaura() {
            if (antes.isNull()) qunsetenv("TEMP");
            else qputenv("TEMP", antes);
        }
    } restaura{tempAntes};
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI')");
    for (const char* dia : {"2026-03-02", "2026-03-30", "2026-03-31"}) asiento("RECI", dia, "10", "10");
    activa();
    cabecera("CAJA");
    ASSERT_EQ(mensajes(), QStringList{});
    w->cmdSiguiente->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->cmdSiguiente);
    for (int dia = 2; dia <= 31; ++dia) {
        tecla(Qt::Key_Return);
        ASSERT_EQ(w->lblDia->text(), QStringLiteral("%1/03/2026").arg(dia, 2, 10, QChar(u'0')));
        if (dia < 31) {
            ASSERT_EQ(QApplication::focusWidget(), w->cmdSiguiente) << dia;
        }
    }
    EXPECT_FALSE(w->cmdSiguiente->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdAnterior);

    tecla(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->cmdAutomatico);
    EXPECT_EQ(w->lblDia->text(), "30/03/2026");  // "<" shows the day before
    EXPECT_FALSE(QFile::exists(temp.path() + "/AstReumen.xls"));
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES").toInt(), 0);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG = " + marcaResumen()).toInt(), 0);
    EXPECT_EQ(mensajes(), QStringList{});
}

// F9 refused by the totals ("Desea pasar por alto…" answered No): the focus goes back
// where F9 was pressed, or to the lines when that was the read-only number, where typing
// would go nowhere. Nothing is written.
TEST_F(Teclado, AfterTheTotalsRefusalTheFocusIsWhereF9WasPressedOrOnTheGrid) {
    mov("FAVE", "00000001", "2026-03-05", "'11101'", "'D'", "100");
    mov("FAVE", "00000001", "2026-03-05", "'41101'", "'H'", "100.20");
    activa();
    cabecera("VTAS");
    ver();
    ASSERT_EQ(mensajes().size(), 1);  // the voucher that does not balance
    ASSERT_TRUE(w->UtilKor1->grabarenabled());
    const struct {
        const char* nombre;
        QWidget* desde;
        QWidget* despues;
    } casos[] = {{"responsable", f("RESPONSABLE"), f("RESPONSABLE")},
                 {"grilla", w->FgResumen, w->FgResumen},
                 {"numero", f("ID"), w->FgResumen}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.desde->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.desde);
        op->respuestas = {kx::resp::No};
        tecla(Qt::Key_F9);
        const QStringList m = mensajes();
        ASSERT_EQ(m.size(), 2);
        EXPECT_TRUE(m[0].startsWith("Desea pasar por alto el error"));
        EXPECT_EQ(m[1], "Debe difiere del haber!");
        EXPECT_EQ(QApplication::focusWidget(), c.despues);
        EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES").toInt(), 0);
    }
}

}  // namespace
