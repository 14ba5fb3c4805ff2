// Movements a month's live summaries have gone past without holding them, for daily,
// monthly and per-type sub-journals alike.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include "BaseGeneracion.h"
#include "ResumenPreview.h"
#include "UtilKor.h"

using namespace kx::test;
namespace res = kx::resumen;

namespace {

class FueraDeResumen : public VentanaGeneracion {
  protected:
    void SetUp() override {
        VentanaGeneracion::SetUp();
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI'),"
                " ('MIXT', 'FAVE')");
    }
    QStringList dias(const QString& sub, bool porTipo, const QString& soloTipo = {}) {
        QStringList r;
        for (const res::DiaFueraDeResumen& d :
             res::DiasFueraDeResumen(sub, porTipo, QDate(2026, 3, 1), QDate(2026, 3, 31), "2026",
                                     soloTipo))
            r << d.dia.toString("dd") + u'|' + d.tc + u'|' + QString::number(d.movimientos);
        return r;
    }
};

TEST_F(FueraDeResumen, DaysOnOrBeforeTheMonthsLastLiveSummaryOfTheirKind) {
    const struct {
        const char* caso;
        const char* subdiario;
        bool porTipo;
        QStringList escritos;      // "tc|desde|hasta|anulado" of the control records
        QStringList movimientos;   // "tc|day|amount" of balanced vouchers
        const char* soloTipo;
        QStringList esperados;     // "day|tc|movements"
    } casos[] = {
        {"mes escrito", "VTAS", false, {"NULL|01|31|0"}, {"FAVE|20|242", "FAVE|21|0"}, "",
         {"20||2"}},
        {"mes contrasentado", "VTAS", false, {"NULL|01|31|1"}, {"FAVE|20|242"}, "", {}},
        {"mes sin escribir", "VTAS", false, {}, {"FAVE|20|242"}, "", {}},
        {"por tipo: solo el tipo escrito", "CPRA", true, {"'FACO'|01|31|0"},
         {"FACO|11|100", "NCCO|12|50"}, "", {"11|FACO|2"}},
        {"por tipo: uno solo pedido", "CPRA", true, {"'FACO'|01|31|0"}, {"FACO|11|100"}, "NCCO",
         {}},
        {"por tipo: registro sin tipo", "CPRA", true, {"NULL|01|31|0"},
         {"FACO|11|100", "NCCO|12|50"}, "", {"11|FACO|2", "12|NCCO|2"}},
        {"diario: días salteados", "CAJA", false, {"NULL|03|03|0"},
         {"RECI|02|20", "RECI|04|40"}, "", {"02||2"}},
        {"diario por tipo: cada tipo su último día", "MIXT", true,
         {"'RECI'|05|05|0", "'FAVE'|02|02|0"}, {"FAVE|04|40", "RECI|04|10", "FAVE|01|5"}, "",
         {"01|FAVE|2", "04|RECI|2"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ejecuta("DELETE FROM MV_ASIENTOS");
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        for (const QString& e : c.escritos) {
            const QStringList p = e.split(u'|');
            control(c.subdiario, "2026-03-" + p[1], "2026-03-" + p[2], p[3], p[0]);
        }
        for (const QString& m : c.movimientos) {
            const QStringList p = m.split(u'|');
            asiento(p[0], "2026-03-" + p[1], p[2], p[2]);
        }
        EXPECT_EQ(dias(c.subdiario, c.porTipo, c.soloTipo), c.esperados);
    }
}

// A movement stamped by the live summary that holds its day is in the books; one stamped by
// a summary deleted since is not.
TEST_F(FueraDeResumen, OnlyMovementsNoLiveSummaryHoldsCount) {
    control("VTAS", "2026-03-01", "2026-03-31", "0", "NULL", 5);
    mov("FAVE", "1", "2026-03-10", "'11101'", "'D'", "10", "0", "5");
    mov("FAVE", "1", "2026-03-10", "'41101'", "'H'", "10", "0", "5");
    mov("FAVE", "2", "2026-03-10", "'11101'", "'D'", "7", "0", "9");  // summary 9 is gone
    mov("FAVE", "3", "2026-03-10", "'11101'", "'D'", "7", "1");      // a summary line
    EXPECT_EQ(dias("VTAS", false), QStringList{"10||1"});
}

// A month written, then a voucher dated in it: what the window tells and how it comes in.
class MesEscrito : public FueraDeResumen {
  protected:
    void boton(const QString& clave) { emit w->UtilKor1->ButtonClick(clave); }
    // Written as the user does; the window active again after the write's progress window.
    void escribe(const QString& sub) {
        cabecera(sub);
        w->CmdGenerar->click();
        boton("GRABAR");
        activa();
    }
    // The number of the live summary of `sub` (of `tc`, when given) as the window shows it.
    QString numero(const QString& sub, const QString& tc = {}) {
        const int id = escalar("SELECT ID FROM MV_CONTROL_AS_RES WHERE SUBDIARIO = '" + sub +
                               "' AND IFNULL(ANULADO, 0) = 0" +
                               (tc.isEmpty() ? QString() : " AND TC = '" + tc + "'"))
                           .toInt();
        return "03-" + QString::number(id).rightJustified(7, u'0');
    }
    // Movements of nonzero amount of March that no live summary holds.
    int fuera() {
        return escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IFNULL(ESRESUMEN, 0) = 0 AND "
                       "IMPORTE <> 0 AND " + res::kSinResumenVivo)
            .toInt();
    }
};

TEST_F(MesEscrito, AVoucherDatedInAWrittenMonthIsToldWhereTheMonthIsShown) {
    activa();
    asiento("FAVE", "2026-03-05", "100", "100");
    escribe("VTAS");
    ASSERT_EQ(mensajes(), QStringList{});
    asiento("FAVE", "2026-03-20", "242", "242");  // entered afterwards, as by another user
    const QString dia = "El día 20/03/2026 tiene 2 movimientos que no están en su Asiento "
                        "Resumen " + numero("VTAS") + ".\r\nPara resumirlos, contrasiente ese "
                        "Asiento Resumen y vuelva a generar el mes.";

    mes("03/2026");
    subdiario("VTAS");
    EXPECT_EQ(mensajes(), QStringList{res::kMsgSolapa + "\r\n\r\n" + dia});
    EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));

    f("ID")->setText(numero("VTAS"));
    enter(f("ID"));
    EXPECT_EQ(mensajes(), QStringList{dia});
    EXPECT_EQ(QApplication::focusWidget(), w->FgResumen);

    // Its counter-entry, then the month again: the invoice is in the books.
    op->respuestas = {kx::resp::Yes};
    op->entradas = {QString("FACTURA ATRASADA")};
    QTest::keyClick(w->FgResumen, Qt::Key_F4);
    mensajes();
    ASSERT_EQ(fuera(), 4);
    escribe("VTAS");
    EXPECT_EQ(mensajes(), QStringList{});
    EXPECT_EQ(fuera(), 0);
}

// Per voucher type, a type's month written and a voucher of it dated there afterwards: told
// whichever type the list shows, with the refusal when the list shows a type written.
TEST_F(MesEscrito, AVoucherOfATypeWrittenIsToldWhicheverTypeTheListShows) {
    activa();
    for (const bool otroLibre : {false, true}) {
        SCOPED_TRACE(otroLibre ? "NDCO libre" : "todos escritos");
        ejecuta("DELETE FROM MV_ASIENTOS");
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        if (otroLibre)
            ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CPRA', 'NDCO')");
        asiento("FACO", "2026-03-05", "3", "3");
        asiento("NCCO", "2026-03-06", "4", "4");
        escribe("CPRA");
        escribe("CPRA");
        ASSERT_EQ(mensajes(), QStringList{});
        ASSERT_FALSE(numero("CPRA", "NCCO").endsWith("0000000"));
        asiento("FACO", "2026-03-11", "50", "50");
        const QString dia = "El día 11/03/2026 tiene 2 movimientos de tipo FACO que no están en su "
                            "Asiento Resumen " + numero("CPRA", "FACO") + ".\r\nPara resumirlos, "
                            "contrasiente ese Asiento Resumen y vuelva a generar el mes de ese tipo.";

        mes("03/2026");
        subdiario("CPRA");
        if (!otroLibre) {
            EXPECT_EQ(w->cmbTCs->currentText(), "FACO");
            EXPECT_EQ(mensajes(), QStringList{res::kMsgSolapa + "\r\n\r\n" + dia});
            EXPECT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
        } else {
            EXPECT_EQ(w->cmbTCs->currentText(), "NDCO");
            EXPECT_EQ(mensajes(), QStringList{dia});
            EXPECT_EQ(QApplication::focusWidget(), f("ID"));
            w->CmdGenerar->click();  // told once, by the header
            EXPECT_EQ(mensajes(), QStringList{"No hay movimientos para generar el Asiento "
                                              "Resumen , con los datos proporcionados"});
        }
        w->LimpiaPantalla();
        mensajes();
    }
}

// A daily sub-journal per type: where its month starts, every type's left-out days are told,
// not only those of the type the list shows.
TEST_F(MesEscrito, ThePerTypeDailyStartTellsEveryTypesDays) {
    control("MIXT", "2026-03-05", "2026-03-05", "0", "'RECI'");
    control("MIXT", "2026-03-02", "2026-03-02", "0", "'FAVE'");
    asiento("FAVE", "2026-03-01", "5", "5");
    asiento("RECI", "2026-03-04", "40", "40");
    asiento("FAVE", "2026-03-04", "7", "7");  // after FAVE's last written day: still open
    mes("03/2026");
    subdiario("MIXT");
    EXPECT_EQ(w->cmbTCs->currentText(), "RECI");
    EXPECT_EQ(w->lblDia->text(), "06/03/2026");
    EXPECT_EQ(mensajes(),
              QStringList{"El día 01/03/2026 tiene 2 movimientos de tipo FAVE que no están en "
                          "ningún Asiento Resumen.\r\nEl día 04/03/2026 tiene 2 movimientos de "
                          "tipo RECI que no están en ningún Asiento Resumen.\r\nPara resumirlos, "
                          "contrasiente los Asientos Resumen de ese tipo del mes desde el último "
                          "día hasta ese día (los días se resumen en orden ascendente) y vuelva a "
                          "generar los días de ese tipo desde ese día."});
}

// From Enter in "Resumen" to the preview a left-out day is told once: Enter in "Responsable"
// and "Ver" do not tell it again, for monthly, per-type, daily and per-type daily sub-journals.
// Enter in "Resumen" again tells it again.
TEST_F(MesEscrito, ALeftOutDayIsToldOncePerConfirmedHeader) {
    activa();
    const struct {
        const char* subdiario;
        std::function<void()> prepara;
        const char* dia;  // how the day's line begins
    } casos[] = {
        {"VTAS",
         [this] {
             control("VTAS", "2026-03-01", "2026-03-31");
             asiento("FAVE", "2026-03-20", "242", "242");
         },
         "El día 20/03/2026 tiene 2 movimientos que"},
        {"CPRA",  // FACO written, NCCO open: the list shows NCCO
         [this] {
             control("CPRA", "2026-03-01", "2026-03-31", "0", "'FACO'");
             asiento("NCCO", "2026-03-06", "4", "4");
             asiento("FACO", "2026-03-20", "50", "50");
         },
         "El día 20/03/2026 tiene 2 movimientos de tipo FACO"},
        {"CAJA",
         [this] {
             control("CAJA", "2026-03-05", "2026-03-05");
             asiento("RECI", "2026-03-03", "30", "30");
             asiento("RECI", "2026-03-06", "60", "60");
         },
         "El día 03/03/2026 tiene 2 movimientos que"},
        {"MIXT",
         [this] {
             control("MIXT", "2026-03-05", "2026-03-05", "0", "'RECI'");
             asiento("RECI", "2026-03-03", "30", "30");
             asiento("RECI", "2026-03-06", "60", "60");
         },
         "El día 03/03/2026 tiene 2 movimientos de tipo RECI"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.subdiario);
        ejecuta("DELETE FROM MV_ASIENTOS");
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        c.prepara();
        w->LimpiaPantalla();
        mensajes();
        // How many of the messages since the last call tell the day.
        const auto avisos = [&] {
            const QStringList m = mensajes();
            return std::count_if(m.begin(), m.end(),
                                 [&](const QString& t) { return t.contains(c.dia); });
        };
        mes("03/2026");
        subdiario(c.subdiario);
        EXPECT_EQ(avisos(), 1);
        f("RESPONSABLE")->setText("ANA");
        enter(f("RESPONSABLE"));
        EXPECT_EQ(avisos(), 0);
        w->CmdGenerar->click();
        EXPECT_EQ(avisos(), 0);
        subdiario(c.subdiario);
        EXPECT_EQ(avisos(), 1);
    }
}

// A second daily sub-journal, a monthly one of deposits, and how a day's line begins for each
// sub-journal (its own day, with its own count of movements).
class DosSubdiarios : public MesEscrito {
  protected:
    void SetUp() override {
        MesEscrito::SetUp();
        ejecuta(
            "INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) VALUES "
            "('DIA2', 'SUBDIARIO DIARIO DE VENTAS', 'D', 0),"
            " ('BANC', 'SUBDIARIO DE BANCOS', 'M', 0)");
        ejecuta(
            "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('DIA2', 'FAVE'),"
            " ('BANC', 'DEPO')");
    }
    // `n` balanced vouchers of `tc` on `dia` (ISO), two movements each.
    void vales(const QString& tc, const QString& dia, int n) {
        for (int i = 1; i <= n; ++i) {
            const QString numero = QString::number(i) + dia.right(2);
            mov(tc, numero, dia, "'11101'", "'D'", "10");
            mov(tc, numero, dia, "'41101'", "'H'", "10");
        }
    }
    // How many of the messages since the last call hold each of `lineas`.
    QList<int> avisos(const QStringList& lineas) {
        const QStringList m = mensajes();
        QList<int> r;
        for (const QString& l : lineas)
            r << static_cast<int>(
                std::count_if(m.begin(), m.end(), [&](const QString& t) { return t.contains(l); }));
        return r;
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k, m);
    }
    // Another sub-journal typed in "Resumen", then Tab, Tab and Enter in "Responsable".
    void desdeResponsable(const QString& sub) {
        f("SUBDIARIO")->setFocus();
        f("SUBDIARIO")->clear();
        QTest::keyClicks(f("SUBDIARIO"), sub);
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f("RESPONSABLE"));
        tecla(Qt::Key_Return);
    }
};

// Two sub-journals each with a left-out day of the same date: the second one confirmed from
// "Responsable" tells its own, once; the first one confirmed again tells its own again.
TEST_F(DosSubdiarios, TheSecondSubJournalConfirmedFromResponsibleTellsItsOwnDay) {
    activa();
    const struct {
        const char* primero;
        const char* segundo;
        std::function<void()> prepara;
        QString lineaPrimero;
        QString lineaSegundo;
        bool escrito;  // the month is written: the sub-journal is refused with its day
    } casos[] = {
        {"CAJA", "DIA2",
         [this] {
             // Each written from the 3rd, the 2nd left out.
             control("CAJA", "2026-02-03", "2026-02-03");
             control("DIA2", "2026-02-03", "2026-02-03");
             vales("RECI", "2026-02-02", 1);
             vales("FAVE", "2026-02-02", 2);
         },
         "El día 02/02/2026 tiene 2 movimientos que", "El día 02/02/2026 tiene 4 movimientos que",
         false},
        {"VTAS", "BANC",
         [this] {
             control("VTAS", "2026-02-01", "2026-02-28");
             control("BANC", "2026-02-01", "2026-02-28");
             vales("FAVE", "2026-02-10", 1);  // entered afterwards, unstamped
             vales("DEPO", "2026-02-10", 2);
         },
         "El día 10/02/2026 tiene 2 movimientos que", "El día 10/02/2026 tiene 4 movimientos que",
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.primero);
        ejecuta("DELETE FROM MV_ASIENTOS");
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        c.prepara();
        w->LimpiaPantalla();
        mensajes();
        const QStringList lineas{c.lineaPrimero, c.lineaSegundo};

        f("PERIODO")->setFocus();
        QTest::keyClicks(f("PERIODO"), "022026");
        tecla(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f("SUBDIARIO"));
        QTest::keyClicks(f("SUBDIARIO"), c.primero);
        tecla(Qt::Key_Return);
        EXPECT_EQ(avisos(lineas), (QList<int>{1, 0}));
        f("RESPONSABLE")->setFocus();
        QTest::keyClicks(f("RESPONSABLE"), "TESORERIA");

        desdeResponsable(c.segundo);
        if (c.escrito) {
            const QStringList m = mensajes();
            ASSERT_EQ(m.size(), 1);
            EXPECT_TRUE(m.front().startsWith(res::kMsgSolapa + "\r\n\r\n" + c.lineaSegundo))
                << m.front().toStdString();
            EXPECT_FALSE(m.front().contains(c.lineaPrimero));
            EXPECT_EQ(f("ID")->text(), "");
        } else {
            EXPECT_EQ(avisos(lineas), (QList<int>{0, 1}));
        }
        // The same header again, its preview and the next day: told already.
        f("RESPONSABLE")->setFocus();
        tecla(Qt::Key_Return);
        EXPECT_EQ(avisos(lineas), (QList<int>{0, 0}));
        w->CmdGenerar->click();
        EXPECT_EQ(avisos(lineas), (QList<int>{0, 0}));
        if (!c.escrito) {
            w->cmdSiguiente->click();
            EXPECT_EQ(avisos(lineas), (QList<int>{0, 0}));
        }
        // The first one confirmed again is another header than the one told last.
        desdeResponsable(c.primero);
        EXPECT_EQ(avisos(lineas), (QList<int>{1, 0}));
    }
}

// Headers confirmed in random order, from "Resumen" or "Responsable", with the month changed
// and previews between: each confirmation of a header other than the one told last tells its
// own left-out days, Enter in "Resumen" always does, nothing else tells any.
TEST_F(DosSubdiarios, EachHeaderConfirmedTellsItsOwnDaysOnce) {
    control("CAJA", "2026-02-03", "2026-02-03");
    control("DIA2", "2026-02-03", "2026-02-03");
    control("BANC", "2026-02-01", "2026-02-28");
    control("CPRA", "2026-02-01", "2026-02-28", "0", "'FACO'");
    vales("RECI", "2026-02-02", 1);
    vales("FAVE", "2026-02-02", 2);
    vales("DEPO", "2026-02-10", 2);
    vales("FACO", "2026-02-10", 3);
    const QStringList subs{"CAJA", "DIA2", "BANC", "CPRA"};
    const QStringList lineas{"El día 02/02/2026 tiene 2 movimientos",
                             "El día 02/02/2026 tiene 4 movimientos",
                             "El día 10/02/2026 tiene 4 movimientos",
                             "El día 10/02/2026 tiene 6 movimientos de tipo FACO"};
    activa();
    for (const unsigned semilla : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(semilla);
        std::mt19937 azar(semilla);
        w->LimpiaPantalla();
        mes("02/2026");
        f("RESPONSABLE")->setText("ANA");
        mensajes();
        QString mesActual = "02/2026";
        QString avisadoPara;  // the header told last, "SUB|MM/AAAA"
        QString pasos;
        for (int paso = 0; paso < 30; ++paso) {
            const int accion = static_cast<int>(azar() % 4);
            const int i = static_cast<int>(azar() % subs.size());
            const QString cabecera = subs[i] + u'|' + mesActual;
            int avisado = -1;  // the sub-journal whose day must be told, if any
            if (accion == 0) {
                pasos += " Resumen:" + subs[i];
                subdiario(subs[i]);
                avisado = i;
                avisadoPara = cabecera;
            } else if (accion == 1) {
                pasos += " Responsable:" + subs[i];
                f("SUBDIARIO")->setText(subs[i]);
                enter(f("RESPONSABLE"));
                if (cabecera != avisadoPara) avisado = i;
                avisadoPara = cabecera;
            } else if (accion == 2) {
                pasos += " Ver";
                w->CmdGenerar->click();
            } else {
                mesActual = azar() % 2 ? "02/2026" : "03/2026";
                pasos += " Mes:" + mesActual;
                mes(mesActual);
            }
            if (mesActual != "02/2026") avisado = -1;  // March has no left-out day
            QList<int> esperado(subs.size(), 0);
            if (avisado >= 0) esperado[avisado] = 1;
            ASSERT_EQ(avisos(lineas), esperado) << pasos.toStdString();
        }
    }
}

// A summary loaded by its number tells the left-out days of its month, not only of its own
// days: a daily summary names the day its write shut out; per type, of its own type alone,
// with the type's advice.
TEST_F(MesEscrito, LoadingADailySummaryTellsItsMonthsLeftOutDays) {
    const QString queHacer = "Para resumirlos, contrasiente los Asientos Resumen%1 del mes desde "
                             "el último día hasta ese día (los días se resumen en orden "
                             "ascendente) y vuelva a generar los días%1 desde ese día.";
    const struct {
        const char* subdiario;
        const char* tipo;  // SQL literal of the loaded summary's type
        QString aviso;
    } casos[] = {
        {"CAJA", "NULL",
         "El día 03/03/2026 tiene 2 movimientos que no están en ningún Asiento Resumen.\r\n" +
             queHacer.arg("")},
        {"MIXT", "'RECI'",
         "El día 03/03/2026 tiene 2 movimientos de tipo RECI que no están en ningún Asiento "
         "Resumen.\r\n" + queHacer.arg(" de ese tipo")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.subdiario);
        ejecuta("DELETE FROM MV_ASIENTOS");
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        w->LimpiaPantalla();
        control(c.subdiario, "2026-03-04", "2026-03-04", "0", c.tipo, 12);
        control("MIXT", "2026-03-05", "2026-03-05", "0", "'FAVE'");
        asiento("RECI", "2026-03-03", "30", "30");  // shut out by the 4th
        asiento("FAVE", "2026-03-02", "20", "20");  // FAVE's own: not the RECI summary's
        mes("03/2026");
        mensajes();
        f("ID")->setText("03-0000012");
        enter(f("ID"));
        ASSERT_TRUE(w->Consulta);
        EXPECT_EQ(mensajes(), QStringList{c.aviso});
    }
}

// A summary loaded by its number shows its own voucher type in the list, which takes no choice
// while it is shown, and its own sub-journal's description and frames, whatever the window
// showed before.
// "Nuevo" gives the list back.
TEST_F(MesEscrito, ALoadedSummaryShowsItsOwnTypeAndFrames) {
    activa();
    ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CPRA', 'NDCO')");
    asiento("FACO", "2026-03-05", "3", "3");
    asiento("NCCO", "2026-03-06", "4", "4");
    asiento("FAVE", "2026-03-07", "5", "5");
    asiento("RECI", "2026-03-01", "6", "6");
    asiento("RECI", "2026-03-02", "6", "6");
    escribe("CPRA");  // FACO's
    escribe("CPRA");  // NCCO's
    escribe("VTAS");
    escribe("CAJA");  // the 1st, then the frame is on the 2nd
    escribe("CAJA");  // the 2nd
    ASSERT_EQ(mensajes(), QStringList{});
    const QString caja = "03-" + QString::number(
                                     escalar("SELECT ID FROM MV_CONTROL_AS_RES WHERE SUBDIARIO = "
                                             "'CAJA' AND FECHA_DESDE LIKE '2026-03-02%'")
                                         .toInt())
                                     .rightJustified(7, u'0');
    const struct {
        const char* caso;
        std::function<void()> antes;
    } antes[] = {
        {"CPRA con la lista en NDCO", [this] { subdiario("CPRA"); }},
        {"CPRA con la lista en FACO",
         [this] {
             subdiario("CPRA");
             w->cmbTCs->setCurrentIndex(w->cmbTCs->findText("FACO"));
         }},
        {"CAJA en su día", [this] { subdiario("CAJA"); }},
        {"sin Resumen", [] {}},
    };
    const struct {
        QString numero;
        const char* tipo;  // empty: no list
        bool diario;
        const char* descripcion;
    } cargados[] = {
        {numero("CPRA", "FACO"), "FACO", false, "SUBDIARIO DE COMPRAS"},
        {numero("CPRA", "NCCO"), "NCCO", false, "SUBDIARIO DE COMPRAS"},
        {numero("VTAS"), "", false, "SUBDIARIO DE VENTAS"},
        {caja, "", true, "SUBDIARIO DE CAJA"},
    };
    for (const auto& a : antes)
        for (const auto& c : cargados) {
            SCOPED_TRACE(std::string(a.caso) + " / " + c.numero.toStdString());
            boton("NUEVO");
            mes("03/2026");
            a.antes();
            mensajes();
            f("ID")->setText(c.numero);
            enter(f("ID"));
            ASSERT_TRUE(w->Consulta);
            EXPECT_EQ(mensajes(), QStringList{});
            EXPECT_EQ(w->FrmPorCptes->isVisible(), *c.tipo != 0);
            if (*c.tipo) {
                EXPECT_EQ(w->cmbTCs->currentText(), c.tipo);
                EXPECT_FALSE(w->cmbTCs->isEnabled());
            }
            EXPECT_EQ(w->lblDescModelo->text(), c.descripcion);
            EXPECT_EQ(w->FrmDiario->isVisible(), c.diario);
            if (c.diario) {
                EXPECT_EQ(w->lblDia->text(), "02/03/2026");
            }
            EXPECT_FALSE(w->cmdAnterior->isVisible() && w->cmdAnterior->isEnabled());
            EXPECT_FALSE(w->cmdSiguiente->isVisible() && w->cmdSiguiente->isEnabled());
        }
    boton("NUEVO");
    mes("03/2026");
    subdiario("CPRA");
    EXPECT_TRUE(w->FrmPorCptes->isVisible());
    EXPECT_TRUE(w->cmbTCs->isEnabled());
}

}  // namespace
