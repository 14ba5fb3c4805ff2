// Movements a month's live summaries have gone past without holding them, for daily,
// monthly and per-type sub-journals alike.

#include <gtest/gtest.h>

#include "BaseGeneracion.h"
#include "ResumenPreview.h"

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

}  // namespace
