// Lookups of the fields: a cancelled lookup or calendar changes nothing.

#include <QDate>

#include "BaseBienes.h"
#include "KXStuffContable.h"

namespace kx::test {
namespace {

class ConsultaBienes : public BaseBienes {
  protected:
    void enfoca(VentanaBienes& v, const char* campo) {
        v.txtbuso_GotFocus(controlesKor().IndiceCampo(QString::fromLatin1(campo), v.txtbuso));
    }
};

TEST_F(ConsultaBienes, CancelledListOrCalendarKeepsTheField) {
    auto v = cargaInicial();
    for (const char* campo : {"CODIGO", "CUENTA_CONTABLE", "UNEGOCIO", "FECHA_COMPRA"}) {
        v->campo(QString::fromLatin1(campo))->setText(QStringLiteral("1234"));
        enfoca(*v, campo);
        v->validados.clear();
        op->fechas.push_back(std::nullopt);
        v->Consulta_Campo();
        EXPECT_EQ(v->campo(QString::fromLatin1(campo))->text(), QStringLiteral("1234")) << campo;
        EXPECT_TRUE(v->validados.empty()) << campo;
    }
}

TEST_F(ConsultaBienes, ChosenDateIsWrittenAndValidatedAsByEnter) {
    auto v = cargaInicial();
    enfoca(*v, "FECHA_COMPRA");
    v->validados.clear();
    op->fechas.push_back(QDate(2025, 4, 7));
    v->Consulta_Campo();
    EXPECT_EQ(v->campo(QStringLiteral("FECHA_COMPRA"))->text(), QStringLiteral("07/04/2025"));
    EXPECT_EQ(KXStuffContable::gFechaCalendario, QStringLiteral("07/04/2025"));
    ASSERT_EQ(v->validados.size(), 1u);
}

TEST_F(ConsultaBienes, ImprovementNumberOrSheetFieldOpensNothing) {
    auto v = cargaInicial();
    enfoca(*v, "Novedad_iD");
    v->Consulta_Campo();
    v->txtCalculo_GotFocus(v->txtCalculo.indices().front());
    v->Consulta_Campo();
    EXPECT_EQ(op->modalesMostrados, 0);
    EXPECT_TRUE(v->validados.empty());
}

}  // namespace
}  // namespace kx::test
