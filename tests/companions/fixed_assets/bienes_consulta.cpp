// Lookups of the fields: a cancelled lookup or calendar changes nothing.

#include <QDate>
#include <QTableWidget>

#include "BaseBienes.h"
#include "KXStuffContable.h"

namespace kx::test {
namespace {

// enfoca looks up the field's index in txtbuso through controlesKor().IndiceCampo and hands it to
// txtbuso_GotFocus. Consulta_Campo then acts on that field.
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
        // A queued nullopt is the operator cancelling the calendar. The field must keep 1234, and
        // Campo_Valida must not be called.
        op->fechas.push_back(std::nullopt);
        v->Consulta_Campo();
        EXPECT_EQ(v->campo(QString::fromLatin1(campo))->text(), QStringLiteral("1234")) << campo;
        EXPECT_TRUE(v->validados.empty()) << campo;
    }
}

// The chosen date is written as dd/MM/yyyy, copied into gFechaCalendario, and validated exactly
// once, as pressing Enter would.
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

// Neither the improvement-number field, named here in mixed case, nor the first sheet field opens
// a modal or validates anything.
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

namespace kx::test {
namespace {

// An empty account lists nothing; an account unknown to the chart lists its assets
// with an empty description.
TEST_F(ConsultaBienes, ListOfAnEmptyOrUnknownAccount) {
    // Asset 7 is on an account missing from MA_CUENTAS, and asset 8 has an empty account.
    ejecuta(
        "INSERT INTO MA_BIENES (CODIGO, CUENTA_CONTABLE, DESCRIPCION, FECHA_COMPRA, PERIODO) "
        "VALUES (7, '99999999999', 'X', '2025-01-02', 2025), (8, '', 'Y', '2025-01-02', 2025)");
    auto v = desdeAsientos(QString(), QStringLiteral("D"));
    // With an empty account the grid is not loaded, even though asset 8 carries an empty account,
    // and no message is shown.
    EXPECT_FALSE(v->CargaFlexGrid());
    EXPECT_TRUE(op->mensajes.empty());
    gBienDeUso.CUENTA_CONTABLE = QStringLiteral("99999999999");
    ASSERT_TRUE(v->CargaFlexGrid());
    // Column 0 holds " 1" with a leading blank and column 1 holds the code. Column 3 is empty
    // because the account has no chart row, and column 4 is the purchase date as dd/MM/yyyy.
    EXPECT_EQ(v->FG_Bienes->item(1, 0)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(v->FG_Bienes->item(1, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(v->FG_Bienes->item(1, 3)->text(), QString());
    EXPECT_EQ(v->FG_Bienes->item(1, 4)->text(), QStringLiteral("02/01/2025"));
}

}  // namespace
}  // namespace kx::test
