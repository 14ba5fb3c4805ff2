// The summary's writes on a disk that fills up or fails part-way: the file stays sound,
// each write is whole or absent, an absent one is told, and once the disk answers again
// the same write goes through in the same window.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTreeWidget>
#include <functional>

#include "BaseGeneracion.h"
#include "DiscoConFallas.h"
#include "FrmAstResEliminacion.h"

using namespace kx::test;

namespace {

const QString kMarca = QChar(0xFF) + QStringLiteral("RS");

// The texts of the messages shown since the last call, each as "title|text".
QStringList vistos(OperadorDePrueba& op) {
    QStringList r;
    for (const Mensaje& m : op->mensajes) r << m.titulo + u'|' + m.texto;
    op->mensajes.clear();
    return r;
}

// Every connection of the test goes through the failing disk: it is in place before
// the fixture opens them.
class FallaEliminacion : public BaseResumen {
  protected:
    // A summary of March 2024: its control record and two lines.
    void resumen(int id) {
        ejecuta(
            QStringLiteral("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID,"
                           " FECHA_DESDE, FECHA_HASTA, RESPONSABLE, ANULADO) VALUES ('VTAS', 3,"
                           " '2024', %1, '2024-03-01', '2024-03-31', 'R', 0)")
                .arg(id));
        for (int s = 1; s <= 2; ++s)
            ejecuta(
                QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO],"
                               " TIPO_REG, SECUENCIA, CUENTA, IMPORTE) VALUES ('2024', 3, %1, '%2',"
                               " %3, '1', 10)")
                    .arg(id)
                    .arg(kMarca)
                    .arg(s));
    }
    // Rows of the summary left in the file: its control record and its lines.
    int quedan(int id) {
        return escalar(
                   QStringLiteral("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE ID = %1").arg(id))
                   .toInt() +
               escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = %1"
                                      " AND TIPO_REG = '%2'")
                           .arg(id)
                           .arg(kMarca))
                   .toInt();
    }
    // Ticks the only row and deletes it, answering Yes.
    void elimina() {
        ASSERT_EQ(v.LstV->topLevelItemCount(), 1);
        v.LstV->topLevelItem(0)->setCheckState(0, Qt::Checked);
        op->respuestas = {kx::resp::Yes};
        v.cmdEliminar_Click();
    }

    DiscoConFallas disco;
    FrmAstResEliminacion v;
};

TEST_F(FallaEliminacion, ADeletionTheDiskRefusesIsRolledBackToldAndListedThenGoesThrough) {
    const QString finalizado = QStringLiteral("Aviso al Usuario|Proceso Finalizado!!!");
    resumen(1);
    v.cmdCargar_Click();
    disco.cuenta();
    elimina();
    ASSERT_EQ(quedan(1), 0);
    vistos(op);
    const auto puntos = puntosDeFalla(disco);
    ASSERT_FALSE(puntos.empty()) << disco.llamadas().size();

    int id = 1;
    for (const PuntoDeFalla& p : puntos) {
        SCOPED_TRACE(describe(p));
        resumen(++id);
        v.cmdCargar_Click();
        escribeConFalla(disco, p, rutaBase, [this] { elimina(); });
        EXPECT_EQ(quedan(id), 3);  // nothing of it deleted
        const QStringList m = vistos(op);
        ASSERT_EQ(m.size(), 3) << m.join('\n').toStdString();
        // A full disk is told in Spanish, the engine's words as detail; a failed write as is.
        const QString motor = QString::fromUtf8(sqlite3_errstr(p.codigo));
        EXPECT_EQ(m[1], QStringLiteral("Atención|") +
                            (p.codigo == SQLITE_FULL ? ado::conDetalle(ado::kAvisoDiscoLleno, motor)
                                                     : motor));
        EXPECT_NE(m[2], finalizado);
        EXPECT_TRUE(m[2].contains("3 - " + QString::number(id))) << m[2].toStdString();
        EXPECT_EQ(v.LstV->topLevelItemCount(), 1);
        EXPECT_FALSE(gDB().gCnn().inTransaction());

        // The disk answers again: the same row, deleted from the same window.
        elimina();
        EXPECT_EQ(quedan(id), 0);
        EXPECT_EQ(vistos(op).value(1), finalizado);
        EXPECT_EQ(v.LstV->topLevelItemCount(), 0);
    }
}

// March of VTAS written and cancelled from the summary window.
class FallaGrabacion : public VentanaGeneracion {
  protected:
    void SetUp() override {
        VentanaGeneracion::SetUp();
        marzo();
    }
    // Nothing of any summary of VTAS left, and its preview on screen again.
    void previa() {
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TIPO_REG = %1").arg(marcaResumen()));
        ejecuta("DELETE FROM MV_CONTROL_AS_RES WHERE SUBDIARIO = 'VTAS'");
        ejecuta("UPDATE MV_ASIENTOS SET CONTABILIZADO = NULL WHERE CONTABILIZADO <> 7");
        w->LimpiaPantalla();
        w->ContraAsiento = w->Anular = false;
        cabecera("VTAS");
        w->CmdGenerar_Click();
        mensajes();
    }
    void contraasiento() {
        w->ContraAsiento = w->Anular = true;
        w->ConceptoAnulacion = QStringLiteral("ERROR DE CARGA");
        w->GrabaAsientoResumen();
    }
    // Summary lines, control records, annulled ones and stamped movements in the file.
    QString escrito() {
        return QStringLiteral("%1 lineas, %2 controles, %3 anulados, %4 sellados")
            .arg(escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TIPO_REG = %1")
                             .arg(marcaResumen()))
                     .toInt())
            .arg(escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE SUBDIARIO = 'VTAS'").toInt())
            .arg(escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE ANULADO = 1").toInt())
            .arg(escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CONTABILIZADO IS NOT NULL"
                         " AND CONTABILIZADO <> 7")
                     .toInt());
    }

    // For each fault point of `escribe` (counted undisturbed after `prepara`): the file
    // sound, the write absent with a message naming the disk's error, and the same write
    // whole from the same window once the disk answers.
    void recorre(const std::function<void()>& prepara, const std::function<void()>& escribe,
                 const QString& antes, const QString& despues) {
        prepara();
        ASSERT_EQ(escrito(), antes);
        disco.cuenta();
        escribe();
        ASSERT_FALSE(w->HayError) << mensajes().join('\n').toStdString();
        ASSERT_EQ(escrito(), despues);
        const auto puntos = puntosDeFalla(disco);
        ASSERT_FALSE(puntos.empty()) << disco.llamadas().size();
        for (const PuntoDeFalla& p : puntos) {
            SCOPED_TRACE(describe(p));
            prepara();
            escribeConFalla(disco, p, rutaBase, escribe);
            EXPECT_TRUE(w->HayError);
            EXPECT_EQ(escrito(), antes);
            const QStringList m = mensajes();
            EXPECT_TRUE(m.join('\n').contains(QString::fromUtf8(sqlite3_errstr(p.codigo))))
                << m.join('\n').toStdString();
            EXPECT_FALSE(gDB().gCnn().inTransaction());

            escribe();
            EXPECT_FALSE(w->HayError);
            EXPECT_EQ(escrito(), despues);
            EXPECT_EQ(mensajes(), QStringList{});
        }
    }

    DiscoConFallas disco;
};

TEST_F(FallaGrabacion, ASummaryTheDiskRefusesIsAbsentToldAndWrittenOnceItAnswers) {
    recorre([this] { previa(); }, [this] { w->GrabaAsientoResumen(); },
            "0 lineas, 0 controles, 0 anulados, 0 sellados",
            "3 lineas, 1 controles, 0 anulados, 6 sellados");
}

TEST_F(FallaGrabacion, ACounterEntryTheDiskRefusesIsAbsentToldAndWrittenOnceItAnswers) {
    recorre(
        [this] {
            previa();
            w->GrabaAsientoResumen();
        },
        [this] { contraasiento(); }, "3 lineas, 1 controles, 0 anulados, 6 sellados",
        "6 lineas, 1 controles, 1 anulados, 0 sellados");
}

}  // namespace
