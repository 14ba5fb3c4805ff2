// Random sequences of the summary window's actions from fixed seeds, with the books checked
// after every action: every stamped movement is held by exactly one live control record of a
// sub-journal that takes its voucher type, with its date within the record's dates; every
// live summary's lines are the exact sums of the movements it holds; a summary written by F9
// is the one the window showed; a movement of some amount that no summary holds, on a day a
// live summary of a sub-journal taking it has gone past, had its day named to the user: by
// the write or run that went past it, or, when it came later (entered back-dated, or its
// summary counter-entered), where that sub-journal's month is next confirmed.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <QSet>
#include <random>

#include "BaseGeneracion.h"
#include "UtilKor.h"
#include "Vb.h"

using namespace kx::test;

namespace {

class Libros : public VentanaGeneracion {
  protected:
    void SetUp() override {
        VentanaGeneracion::SetUp();
        ASSERT_TRUE(temp.dir.isValid());
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('CAJA', 'RECI'),"
                " ('MIXT', 'FAVE')");
        activa();
    }

    // The key where the focus is; the window is made active again first, as the user's
    // window is once a write's progress window closes.
    void tecla(Qt::Key k) {
        if (!w->isActiveWindow()) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : w.get(), k);
    }
    // `texto` typed over a header field's text, as the user selects it and types.
    bool escribe(const char* columna, const QString& texto) {
        QLineEdit* e = f(columna);
        if (!e->isEnabled() || !e->isVisible()) return false;
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        return true;
    }
    bool pulsa(QPushButton* b) {
        if (!b->isEnabled() || !b->isVisible()) return false;
        b->setFocus();
        tecla(Qt::Key_Return);
        return true;
    }

    // The summary the window shows: header and lines as "account|side|ten-thousandths".
    struct Mostrado {
        QString subdiario, desde, hasta, tc, periodo;
        QStringList lineas;
    };
    Mostrado mostrado() const {
        Mostrado m{Trim(f("SUBDIARIO")->text()), f("FECHA_DESDE")->text(),
                   f("FECHA_HASTA")->text(),
                   w->FrmPorCptes->isHidden() ? QString() : w->cmbTCs->currentText(),
                   Trim(f("PERIODO")->text()), {}};
        for (int r = 1; r < w->FgResumen->Rows(); ++r) {
            const QString cuenta = Trim(w->FgResumen->TextMatrix(r, 1));
            if (cuenta.isEmpty()) continue;
            const kx::Moneda debe = w->ImporteCelda(r, 3), haber = w->ImporteCelda(r, 4);
            m.lineas << cuenta + (debe.esCero() ? "|H|" + QString::number(haber.diezMilesimos())
                                                : "|D|" + QString::number(debe.diezMilesimos()));
        }
        m.lineas.sort();
        return m;
    }
    static QString Trim(const QString& s) { return kx::vb::Trim(s); }

    QStringList vivos() {
        return filas("SELECT ID, MES_OPERATIVO, PERIODO, LTRIM(RTRIM(SUBDIARIO)), FECHA_DESDE, "
                     "FECHA_HASTA, IFNULL(TC, '') FROM MV_CONTROL_AS_RES WHERE IFNULL(ANULADO, 0) "
                     "= 0 ORDER BY PERIODO, MES_OPERATIVO, ID");
    }
    QStringList lineasDe(const QString& id, const QString& mes, const QString& periodo) {
        QStringList r = filas("SELECT LTRIM(RTRIM(CUENTA)), UPPER([DEBE-HABER]), CAST(SUM(ROUND("
                              "IMPORTE * 10000, 0)) AS INTEGER) FROM MV_ASIENTOS WHERE TIPO_REG = " +
                              marcaResumen() + " AND [NUMERO ASIENTO] = " + id +
                              " AND MES_OPERATIVO = " + mes + " AND CAST(PERIODO AS INTEGER) = " +
                              periodo + " GROUP BY LTRIM(RTRIM(CUENTA)), UPPER([DEBE-HABER])");
        r.sort();
        return r;
    }

    // What is wrong with the books, or empty.
    QString revisa() {
        // Every stamp held by exactly one live record that could have condensed it.
        const QStringList sueltos = filas(
            "SELECT * FROM (SELECT M.FECHA, M.TC, M.CONTABILIZADO, (SELECT COUNT(*) FROM "
            "MV_CONTROL_AS_RES CR WHERE CR.ID = M.CONTABILIZADO AND CR.MES_OPERATIVO = "
            "MONTH(M.FECHA) AND CAST(CR.PERIODO AS INTEGER) = CAST(M.PERIODO AS INTEGER) AND "
            "IFNULL(CR.ANULADO, 0) = 0 AND (CR.TC IS NULL OR CR.TC = '' OR CR.TC = M.TC) AND "
            "SUBSTR(M.FECHA, 1, 10) >= SUBSTR(CR.FECHA_DESDE, 1, 10) AND SUBSTR(M.FECHA, 1, 10) "
            "<= SUBSTR(CR.FECHA_HASTA, 1, 10) AND EXISTS (SELECT 1 FROM MA_SUBDIARIOSCOMPROBANTES "
            "SC WHERE LTRIM(RTRIM(SC.SUBDIARIO)) = LTRIM(RTRIM(CR.SUBDIARIO)) AND SC.TC = M.TC)) "
            "AS N FROM MV_ASIENTOS M WHERE IFNULL(M.ESRESUMEN, 0) = 0 AND IFNULL(M.CONTABILIZADO, "
            "0) <> 0) X WHERE N <> 1");
        if (!sueltos.isEmpty())
            return "sellos que no tiene exactamente un resumen vivo (fecha|tc|sello|n):\n" +
                   sueltos.join('\n');
        // Every live summary's lines are the exact sums of its movements.
        for (const QString& v : vivos()) {
            const QStringList c = v.split('|');
            QStringList movs = filas(
                "SELECT LTRIM(RTRIM(CUENTA)), UPPER([DEBE-HABER]), CAST(SUM(ROUND(IMPORTE * 10000,"
                " 0)) AS INTEGER) AS S FROM MV_ASIENTOS WHERE IFNULL(ESRESUMEN, 0) = 0 AND "
                "CONTABILIZADO = " + c[0] + " AND MONTH(FECHA) = " + c[1] +
                " AND CAST(PERIODO AS INTEGER) = " + c[2] +
                " GROUP BY LTRIM(RTRIM(CUENTA)), UPPER([DEBE-HABER]) HAVING SUM(ROUND(IMPORTE * "
                "10000, 0)) <> 0");
            movs.sort();
            const QStringList lineas = lineasDe(c[0], c[1], c[2]);
            if (lineas != movs)
                return "resumen " + v + ": líneas\n" + lineas.join('\n') + "\nmovimientos\n" +
                       movs.join('\n');
        }
        return {};
    }

    // Each movement of some amount that no summary holds, with a sub-journal that takes its
    // type and has a live summary of its month (of its type, or of none) ending on or after
    // its day: "sequence|sub-journal|yyyy-mm-dd". A stamp is held (revisa checks it first).
    QSet<QString> dejadosFuera() {
        const QStringList r = filas(
            "SELECT DISTINCT M.SECUENCIA, LTRIM(RTRIM(SC.SUBDIARIO)), SUBSTR(M.FECHA, 1, 10) FROM "
            "MV_ASIENTOS M JOIN MA_SUBDIARIOSCOMPROBANTES SC ON SC.TC = M.TC WHERE "
            "IFNULL(M.ESRESUMEN, 0) = 0 AND IFNULL(M.CONTABILIZADO, 0) = 0 AND ROUND(M.IMPORTE * "
            "10000, 0) <> 0 AND EXISTS (SELECT 1 FROM MV_CONTROL_AS_RES CR WHERE "
            "LTRIM(RTRIM(CR.SUBDIARIO)) = LTRIM(RTRIM(SC.SUBDIARIO)) AND IFNULL(CR.ANULADO, 0) = 0 "
            "AND (CR.TC IS NULL OR CR.TC = '' OR CR.TC = M.TC) AND SUBSTR(CR.FECHA_HASTA, 1, 7) = "
            "SUBSTR(M.FECHA, 1, 7) AND SUBSTR(CR.FECHA_HASTA, 1, 10) >= SUBSTR(M.FECHA, 1, 10))");
        return QSet<QString>(r.begin(), r.end());
    }
    // True when a message names the day (yyyy-mm-dd) as one with movements no summary holds.
    static bool nombrado(const QStringList& textos, const QString& iso) {
        const QString dia = "El día " + dma(iso) + " tiene";
        for (const QString& t : textos)
            if (t.contains(dia)) return true;
        return false;
    }

    // The dd/mm/yyyy text of a stored date.
    static QString dma(const QString& iso) {
        return iso.mid(8, 2) + '/' + iso.mid(5, 2) + '/' + iso.left(4);
    }

    TempPropio temp;
};

TEST_F(Libros, RandomSequencesOfTheWindowsActionsKeepTheBooks) {
    const QStringList subdiarios = {"VTAS", "CAJA", "CPRA", "MIXT", "5"};
    const QStringList tipos = {"FAVE", "RECI", "FACO", "NCCO", "X5", "RECI", "FAVE"};
    enum Accion {
        SubdiarioConEnter, SubdiarioSinEnter, Periodo, Responsable, Siguiente, Anterior, F9, Ver,
        Automatico, Contraasiento, Movimiento, Esc, Atrasado, SaltaYGraba, kAcciones
    };
    // How often each is drawn.
    const std::vector<int> pesos = {6, 3, 3, 4, 5, 2, 7, 2, 3, 1, 3, 1, 3, 3};
    // Sub-journals whose later left-out movements are checked where their month is confirmed.
    const QStringList seConfirman = {"VTAS", "CAJA", "CPRA", "MIXT", "5"};
    for (const unsigned semilla : {11u, 23u, 37u, 41u, 59u, 67u, 71u, 83u, 97u, 101u, 113u, 127u}) {
        SCOPED_TRACE(semilla);
        std::mt19937 azar(semilla);
        const auto uno = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(azar); };
        std::discrete_distribution<int> accion(pesos.begin(), pesos.end());
        ejecuta("DELETE FROM MV_CONTROL_AS_RES");
        ejecuta("DELETE FROM MV_ASIENTOS");
        w->LimpiaPantalla();
        int comprobante = 0;
        const auto movimiento = [&] {
            const QString tc = tipos[uno(static_cast<int>(tipos.size()))];
            const QString fecha = QStringLiteral("2026-%1-%2")
                                      .arg(2 + uno(2), 2, 10, QChar(u'0'))
                                      .arg(1 + uno(uno(3) == 0 ? 28 : 6), 2, 10, QChar(u'0'));
            // Some vouchers have no amount; the rest have cents and ten-thousandths.
            const QString importe = uno(8) == 0 ? QStringLiteral("0")
                                                : QStringLiteral("%1.%2").arg(1 + uno(500)).arg(
                                                      uno(10000), 4, 10, QChar(u'0'));
            const QString numero = QString::number(++comprobante);
            mov(tc, numero, fecha, "'11101'", "'D'", importe);
            mov(tc, numero, fecha, "'41101'", "'H'", importe);
            return tc + " " + fecha + " " + importe;
        };
        // A voucher dated within a live summary's days, of a type its sub-journal takes (of
        // its type, for a per-type one), entered as another user would.
        const auto atrasado = [&]() -> QString {
            const QStringList v = filas(
                "SELECT LTRIM(RTRIM(CR.SUBDIARIO)), SUBSTR(CR.FECHA_DESDE, 1, 10), "
                "SUBSTR(CR.FECHA_HASTA, 1, 10), IFNULL(CR.TC, '') FROM MV_CONTROL_AS_RES CR WHERE "
                "IFNULL(CR.ANULADO, 0) = 0 ORDER BY CR.FECHA_DESDE, CR.ID");
            if (v.isEmpty()) return {};
            const QStringList c = v[uno(static_cast<int>(v.size()))].split('|');
            QString tc = c[3];
            if (tc.isEmpty()) {
                const QStringList suyos = filas(
                    "SELECT TC FROM MA_SUBDIARIOSCOMPROBANTES WHERE LTRIM(RTRIM(SUBDIARIO)) = '" +
                    c[0] + "' ORDER BY TC");
                if (suyos.isEmpty()) return {};
                tc = suyos[uno(static_cast<int>(suyos.size()))];
            }
            const QDate desde = QDate::fromString(c[1], Qt::ISODate);
            const QDate hasta = QDate::fromString(c[2], Qt::ISODate);
            const QString fecha =
                desde.addDays(uno(static_cast<int>(desde.daysTo(hasta)) + 1)).toString(Qt::ISODate);
            const QString importe = QStringLiteral("%1.25").arg(1 + uno(90));
            const QString numero = QString::number(++comprobante);
            mov(tc, numero, fecha, "'11101'", "'D'", importe);
            mov(tc, numero, fecha, "'41101'", "'H'", importe);
            return "SQL atrasado (" + c[0] + ") " + tc + " " + fecha + " " + importe;
        };
        QStringList hechas;
        for (int i = 0; i < 40; ++i) hechas << "SQL " + movimiento();
        QSet<QString> fuera;        // left out after the previous action
        QSet<QString> porNombrar;   // left out by no action of the window, not yet named
        escribe("PERIODO", "032026");
        tecla(Qt::Key_Return);
        hechas << "Periodo 032026";
        // Mostly what a user does next on the way to a write; otherwise anything.
        const auto despues = [&](Accion a) {
            const auto una = [&](std::initializer_list<Accion> l) { return l.begin()[uno(int(l.size()))]; };
            switch (a) {
                case Periodo: return SubdiarioConEnter;
                case SubdiarioConEnter: return Responsable;
                case Responsable: return una({Ver, Ver, Automatico});
                case Ver: return una({F9, F9, SubdiarioSinEnter});
                case SubdiarioSinEnter: return una({F9, Automatico, Siguiente, Anterior});
                case F9: return una({Siguiente, Anterior, F9});
                case Siguiente:
                case Anterior: return una({F9, Ver});
                default: return Periodo;
            }
        };
        Accion previa = Periodo;
        for (int paso = 0; paso < 80; ++paso) {
            op->mensajes.clear();
            op->respuestas.clear();
            op->entradas.clear();
            QString hecha;
            std::optional<Mostrado> alGrabar;
            QStringList antes;
            const Accion esta = uno(5) < 3 ? despues(previa) : static_cast<Accion>(accion(azar));
            previa = esta;
            switch (esta) {
                case SubdiarioConEnter:
                case SubdiarioSinEnter: {
                    QString codigo = subdiarios[uno(static_cast<int>(subdiarios.size()))];
                    // Often the sub-journal and month of a movement left out since, as a user
                    // goes to look at the month another user's voucher went into.
                    QString antes;
                    if (esta == SubdiarioConEnter && !porNombrar.isEmpty() && uno(2) == 0) {
                        QStringList pendientes(porNombrar.begin(), porNombrar.end());
                        pendientes.sort();
                        const QStringList p = pendientes[uno(static_cast<int>(pendientes.size()))].split('|');
                        codigo = p[1];
                        const QString mes = dma(p[2]).mid(3);
                        if (Trim(f("PERIODO")->text()) != mes && escribe("PERIODO", QString(mes).remove('/'))) {
                            tecla(Qt::Key_Return);
                            antes = "Periodo " + mes + ", ";
                        }
                    }
                    if (!escribe("SUBDIARIO", codigo)) break;
                    const int como = esta == SubdiarioConEnter ? 0 : 1 + uno(2);
                    if (como == 0) tecla(Qt::Key_Return);
                    else if (como == 1) tecla(Qt::Key_Tab);
                    hecha = antes + "Resumen " + codigo + QStringList{" Enter", " Tab", ""}[como];
                    break;
                }
                case Periodo: {
                    const QString mes = uno(3) == 0 ? "022026" : "032026";
                    if (!escribe("PERIODO", mes)) break;
                    tecla(Qt::Key_Return);
                    hecha = "Periodo " + mes;
                    break;
                }
                case Responsable:
                    if (!escribe("RESPONSABLE", "ANA")) break;
                    tecla(Qt::Key_Return);
                    hecha = "Responsable ANA";
                    break;
                case Siguiente:
                    if (pulsa(w->cmdSiguiente)) hecha = ">";
                    break;
                case Anterior:
                    if (pulsa(w->cmdAnterior)) hecha = "<";
                    break;
                case F9:
                    alGrabar = mostrado();
                    antes = vivos();
                    tecla(Qt::Key_F9);
                    hecha = "F9 en " + alGrabar->subdiario + " " + alGrabar->tc + " " +
                            alGrabar->desde + "-" + alGrabar->hasta;
                    break;
                case Ver:
                    if (!w->CmdGenerar->isEnabled()) break;
                    w->CmdGenerar->click();
                    hecha = "Ver";
                    break;
                case Automatico:
                    if (pulsa(w->cmdAutomatico)) hecha = "Automático";
                    break;
                case Contraasiento: {
                    const QStringList v = vivos();
                    if (v.isEmpty()) break;
                    const QStringList c = v[uno(static_cast<int>(v.size()))].split('|');
                    const QString mes = c[1].rightJustified(2, u'0');
                    w->LimpiaPantalla();
                    escribe("PERIODO", mes + "2026");
                    tecla(Qt::Key_Return);
                    const QString numero = mes + "-" + c[0].rightJustified(7, u'0');
                    f("ID")->setText(numero);
                    enter(f("ID"));
                    op->respuestas = {kx::resp::Yes};
                    op->entradas = {QString("ANULA")};
                    tecla(Qt::Key_F4);
                    hecha = "Contraasiento " + numero;
                    break;
                }
                case Movimiento:
                    hecha = "SQL " + movimiento();
                    break;
                case Atrasado:
                    hecha = atrasado();
                    break;
                case SaltaYGraba:  // a day passed over by ">", the next one written
                    if (!pulsa(w->cmdSiguiente)) break;
                    alGrabar = mostrado();
                    antes = vivos();
                    tecla(Qt::Key_F9);
                    hecha = "> y F9 en " + alGrabar->subdiario + " " + alGrabar->tc + " " +
                            alGrabar->desde;
                    break;
                case Esc:
                    tecla(Qt::Key_Escape);
                    hecha = "Esc";
                    break;
                case kAcciones:
                    break;
            }
            if (hecha.isEmpty()) continue;
            for (const auto& m : op->mensajes) hecha += "\n    [" + m.texto + "]";
            hechas << hecha;
            QString falla = revisa();
            if (falla.isEmpty() && alGrabar) {
                QStringList nuevos;
                for (const QString& v : vivos())
                    if (!antes.contains(v)) nuevos << v;
                if (nuevos.size() > 1) {
                    falla = "F9 escribió más de un resumen:\n" + nuevos.join('\n');
                } else if (nuevos.size() == 1) {
                    const QStringList c = nuevos[0].split('|');
                    const Mostrado& m = *alGrabar;
                    const QStringList lineas = lineasDe(c[0], c[1], c[2]);
                    if (c[3] != m.subdiario || dma(c[4]) != m.desde || dma(c[5]) != m.hasta ||
                        dma(c[4]).mid(3) != m.periodo || c[6] != m.tc || lineas != m.lineas)
                        falla = "F9 escribió " + nuevos[0] + "\n" + lineas.join('\n') +
                                "\nla ventana mostraba " + m.subdiario + "|" + m.desde + "|" +
                                m.hasta + "|" + m.tc + " en " + m.periodo + "\n" +
                                m.lineas.join('\n');
                }
            }
            if (falla.isEmpty()) {
                QStringList textos;
                for (const auto& m : op->mensajes) textos << m.texto;
                const QSet<QString> ahora = dejadosFuera();
                for (const QString& d : ahora) {
                    if (fuera.contains(d)) continue;
                    // Left out by another user's voucher or a counter-entry: told later.
                    if (esta == Movimiento || esta == Atrasado || esta == Contraasiento)
                        porNombrar.insert(d);
                    else if (!nombrado(textos, d.section('|', 2)))
                        falla += "movimiento dejado fuera sin nombrar su día (secuencia|resumen|"
                                 "fecha): " + d + "\n";
                }
                // Confirming a sub-journal and month names the days of it left out since.
                const QString codigo = Trim(f("SUBDIARIO")->text());
                const QString periodo = Trim(f("PERIODO")->text());
                if (esta == SubdiarioConEnter && periodo.size() == 7)
                    for (const QString& d : QSet<QString>(porNombrar)) {
                        const QStringList p = d.split('|');
                        if (!ahora.contains(d)) {
                            porNombrar.remove(d);
                        } else if (p[1] == codigo && dma(p[2]).mid(3) == periodo &&
                                   seConfirman.contains(codigo)) {
                            if (!nombrado(textos, p[2]))
                                falla += "al confirmar " + codigo + " en " + periodo +
                                         " no se nombró el día de " + d + "\n";
                            porNombrar.remove(d);
                        }
                    }
                fuera = ahora;
            }
            if (!falla.isEmpty()) {
                QStringList textos;
                for (const auto& m : op->mensajes) textos << m.texto;
                ADD_FAILURE() << "semilla " << semilla << "\nacciones:\n"
                              << hechas.join('\n').toStdString() << "\n" << falla.toStdString()
                              << "\nmensajes:\n" << textos.join('\n').toStdString();
                break;
            }
        }
    }
}

}  // namespace
