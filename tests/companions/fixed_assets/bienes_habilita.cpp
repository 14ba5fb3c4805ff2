// Field enabling by mode, new or existing asset and the journal line's side.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "BaseBienes.h"

namespace kx::test {
namespace {

// Tests how Habilita_BienDeUso and Habilita_SegunDebeHaber enable, disable, show and hide the
// asset window's controls. The cases depend on three things: whether the window was built by
// cargaInicial (initial load) or desdeAsientos (journal entry), whether the asset is new or
// existing, and the journal line's side. Most checks run twice, once with every listed control
// disabled and once with all enabled, so a '-' expectation proves the call left that control
// alone. esperaEstado turns each expectation letter into one assertion, naming the field or index
// so a failure shows which control broke.
class HabilitaBienes : public BaseBienes {};

// 'E' enabled, 'X' disabled, '-' as it was.
void esperaEstado(QWidget* w, char esperado, bool antes, const std::string& donde) {
    // Reads the widget's own enabled flag, so a control inside a disabled parent can still count
    // as enabled.
    const bool ahora = propioHabilitado(w);
    switch (esperado) {
    case 'E': EXPECT_TRUE(ahora) << donde; break;
    case 'X': EXPECT_FALSE(ahora) << donde; break;
    // Any letter other than 'E' or 'X', including '-', means the state must equal the one set
    // before the call.
    default: EXPECT_EQ(ahora, antes) << donde << " changed"; break;
    }
}

TEST_F(HabilitaBienes, ByModeAndNewOrExistingAsset) {
    struct Fila {
        std::vector<const char*> campos;
        const char* columnas;  // initial new, initial existing, journal new, journal existing
    };
    // Each row's letters are read by column index, so the column order must match the comment on
    // the columnas field and the nombres array.
    const Fila filas[] = {
        {{"CODIGO"}, "EEXX"},
        {{"Cuenta_Contable", "Cuenta_Ejercicio", "Cuenta_Acumulada"}, "XXXX"},
        {{"serie"}, "EXEX"},
        {{"UNEGOCIO"}, "EEXX"},
        {{"Fecha_Compra"}, "EXXX"},
        {{"Costo", "Valor_Residual", "Periodo"}, "EXXX"},
        {{"Fecha_revaluAcion", "importe", "porcentaje"}, "XXXX"},
        {{"Periodo_revaluacion"}, "--XX"},
        {{"vida_util", "Valor_Recupero"}, "EXEX"},
        {{"ubicacion", "afecta", "descripcion"}, "EXEX"},
        {{"fecha_baja", "motivo"}, "XEXE"},
        {{"Novedad_iD", "Novedad_porcentaje"}, "XXXX"},
        {{"Novedad_Fecha", "Novedad_Importe"}, "EEXX"},
        {{"Novedad_Vida_Util"}, "EE--"},
        {{"Novedad_Detalle"}, "EEXE"},
    };
    const char* nombres[] = {"initial new", "initial existing", "journal new", "journal existing"};
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(nombres[col]);
        // Columns map as 0 initial new, 1 initial existing, 2 journal new, 3 journal existing; for
        // example col 3 gives inicial false and nuevo false.
        const bool inicial = col < 2;
        const bool nuevo = col % 2 == 0;
        auto v = inicial ? cargaInicial()
                         : desdeAsientos(QStringLiteral("12010201001"), QStringLiteral("D"));
        // EsAlta and EsModificacion are set as opposites, so exactly one of them holds in every
        // column.
        v->EsAlta = nuevo;
        v->EsModificacion = !nuevo;
        for (int pasada = 0; pasada < 2; ++pasada) {
            const bool antes = pasada == 1;  // fields that must not change keep either state
            for (const Fila& f : filas)
                for (const char* c : f.campos) v->campo(QString::fromLatin1(c))->setEnabled(antes);
            // The purchase date is filled before the call so the later isEmpty check can tell
            // whether the call cleared it.
            v->campo(QStringLiteral("Fecha_Compra"))->setText(QStringLiteral("01/02/2026"));
            v->Habilita_BienDeUso(nuevo);
            for (const Fila& f : filas)
                for (const char* c : f.campos)
                    esperaEstado(v->campo(QString::fromLatin1(c)), f.columnas[col], antes, c);
        }
        // Initial load empties the purchase date; journal entry leaves it.
        EXPECT_EQ(v->campo(QStringLiteral("Fecha_Compra"))->text().isEmpty(), inicial);
        if (inicial) {
            EXPECT_TRUE(propioHabilitado(v->FrmBusoDatosCompra));
            EXPECT_EQ(propioVisible(v->frmBusoNovedades), !nuevo);
            EXPECT_TRUE(propioVisible(v->campo(QStringLiteral("UNEGOCIO"))));
        } else {
            QLineEdit* unegocio = v->campo(QStringLiteral("UNEGOCIO"));
            EXPECT_FALSE(propioVisible(unegocio));
            // Its caption goes with it: no "Unidad de Negocio" beside an empty space.
            int rotulos = 0;
            // The caption is found by its text among the parent's labels; expecting exactly one
            // match makes the test fail if the caption is renamed or duplicated.
            for (QLabel* r : unegocio->parentWidget()->findChildren<QLabel*>())
                if (r->text() == QStringLiteral("Unidad de Negocio")) {
                    ++rotulos;
                    EXPECT_FALSE(propioVisible(r));
                }
            EXPECT_EQ(rotulos, 1);
            EXPECT_FALSE(propioVisible(v->LblMensajeDepreciable));
            EXPECT_FALSE(propioVisible(v->LblMensajeNovedad));
            EXPECT_FALSE(propioVisible(v->FrmCalculo));
            // The improvement frame is shown for an existing asset on the debit side.
            EXPECT_EQ(propioVisible(v->frmBusoNovedades), !nuevo);
        }
    }
}

// With both flags false, the purchase frame is disabled and the improvement frame shown; setting
// EsAlta alone then flips both, while EsModificacion stays false.
TEST_F(HabilitaBienes, InitialLoadPurchaseFrameFollowsTheFlags) {
    auto v = cargaInicial();
    v->EsAlta = false;
    v->EsModificacion = false;
    v->Habilita_BienDeUso(false);
    EXPECT_FALSE(propioHabilitado(v->FrmBusoDatosCompra));
    EXPECT_TRUE(propioVisible(v->frmBusoNovedades));  // not EsAlta
    v->EsAlta = true;
    v->Habilita_BienDeUso(true);
    EXPECT_TRUE(propioHabilitado(v->FrmBusoDatosCompra));
    EXPECT_FALSE(propioVisible(v->frmBusoNovedades));
}

TEST_F(HabilitaBienes, CreditSideTakesTheLinesDateForTheDisposal) {
    // Both cases of the credit letter are tried, since the side is matched without regard to case.
    for (const char* lado : {"H", "h"}) {
        SCOPED_TRACE(lado);
        // The line's date is set before the window is built, and the call is expected to copy it
        // into fecha_baja.
        gNovedadBienDeUso.NOVEDAD_FECHA = QStringLiteral("1/3/2026");
        auto v = desdeAsientos(QStringLiteral("12010201001"), QString::fromLatin1(lado));
        // motivo starts disabled so the later check proves the call enabled it.
        v->campo(QStringLiteral("motivo"))->setEnabled(false);
        v->Habilita_BienDeUso(false);
        QLineEdit* baja = v->campo(QStringLiteral("fecha_baja"));
        EXPECT_FALSE(propioHabilitado(baja));
        EXPECT_EQ(baja->text(), QStringLiteral("1/3/2026  "));  // as stored, blanks and all
        EXPECT_TRUE(propioHabilitado(v->campo(QStringLiteral("motivo"))));
        EXPECT_FALSE(propioVisible(v->frmBusoNovedades));
    }
}

TEST_F(HabilitaBienes, BySideOfTheJournalLine) {
    struct Caso {
        const char* lado;
        bool alta, baja, modificacion;
        const char* esperado;  // vida_util, fecha_baja, motivo, CmdAlta, Novedad_Detalle, Novedad_Vida_Util
    };
    // Rows with baja true, an empty side or an unknown letter leave all six controls untouched. On
    // a debit line with both alta and modificacion, modificacion wins, so vida_util ends up
    // disabled ("XXX---" rather than "EXX---").
    const Caso casos[] = {
        {"D", true, false, false, "EXX---"},
        {"d", true, false, false, "EXX---"},
        {"D", false, false, true, "XXX---"},
        {"D", true, false, true, "XXX---"},  // Modificacion wins
        {"D", true, true, false, "------"},
        {"D", false, true, true, "------"},
        {"D", false, false, false, "------"},
        {"H", false, false, false, "X--XXX"},
        {"h", true, false, true, "X--XXX"},
        {"", true, false, false, "------"},
        {"X", false, false, true, "------"},
    };
    auto v = desdeAsientos(QStringLiteral("12010201001"), QStringLiteral("D"));
    // Children of a disabled frame are judged by their own flag.
    v->frmBusoNovedades->setEnabled(false);
    std::vector<QWidget*> controles = {v->campo(QStringLiteral("vida_util")),
                                       v->campo(QStringLiteral("fecha_baja")),
                                       v->campo(QStringLiteral("motivo")),
                                       v->CmdAlta,
                                       v->campo(QStringLiteral("Novedad_Detalle")),
                                       v->campo(QStringLiteral("Novedad_Vida_Util"))};
    for (const Caso& c : casos) {
        // Each case runs from both starting states; a '-' must hold in both to pass.
        for (bool antes : {false, true}) {
            SCOPED_TRACE(std::string(c.lado) + (c.alta ? " alta" : "") + (c.baja ? " baja" : "") +
                         (c.modificacion ? " modificacion" : "") + (antes ? " from E" : " from X"));
            for (QWidget* w : controles) w->setEnabled(antes);
            v->Habilita_SegunDebeHaber(QString::fromLatin1(c.lado), c.alta, c.baja, c.modificacion);
            for (size_t i = 0; i < controles.size(); ++i)
                esperaEstado(controles[i], c.esperado[i], antes, std::to_string(i));
        }
    }
}

}  // namespace
}  // namespace kx::test
