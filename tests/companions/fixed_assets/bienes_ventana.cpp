// The register's modes as the host opens them, its commands and the acceptance.

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>

#include "BaseBienes.h"
#include "Captura.h"
#include "LocaleDePrueba.h"

namespace kx::test {
namespace {

class VentanaBienesTest : public BaseBienes {};

// Expected height of the window with every frame counted: the header and purchase frames are
// summed and truncated, then the additional-data frame and the sheet are added, the total is
// truncated again, and 1760 is added. For example, heights of 1000, 2000.5, 300.4 and 800.2 give
// trunc(2000.5+300.4)=2300, then trunc(1000+2300+800.2)=4100, then 5860. The tests compare heights
// with EXPECT_EQ, so this two-stage truncation must stay exactly as written.
double altoCompleto(const FrmMA_BienesUso& v) {
    return std::trunc(v.HeightDe(v.FrmBusoDatosAdic) +
                      std::trunc(v.HeightDe(v.frmBusoCabecera) + v.HeightDe(v.FrmBusoDatosCompra)) +
                      v.HeightDe(v.FrmCalculo)) +
           1760;
}

// Table-driven: each case resets the global records, builds a fresh window, loads it, and then
// checks the tab, the height, the button positions, the code field and the title for that mode.
TEST_F(VentanaBienesTest, OpensInTheStateOfItsMode) {
    // The three heights a loaded window can take: all frames counted, without the improvement
    // frame and the sheet, or without the sheet alone.
    enum class Alto { Completo, SinNovedadesNiPlanilla, SinPlanilla };
    struct Caso {
        const char* nombre;
        bool inicial;
        bool cargado;
        const char* novedad;
        const char* cuenta;
        // The tab expected as current after load; tab0 and tab1 are the enabled states expected
        // for the list tab and the asset tab.
        int tab;
        bool tab0, tab1;
        Alto alto;
        // CmdConsulta does not always move with Aceptar and Cancelar: in the improvement case the
        // window shrinks, but CmdConsulta keeps its place.
        bool consultaMovido;
    };
    // The novelty id ("0" or "7") only matters when the records are marked as loaded, and it alone
    // separates the SinNovedadesNiPlanilla height from the SinPlanilla height for the same
    // account.
    const Caso casos[] = {
        {"initial load", true, false, "", "", 1, true, true, Alto::Completo, false},
        {"journal entry, live assets", false, false, "", "12010101001", 0, true, false,
         Alto::Completo, false},
        {"journal entry, no live asset", false, false, "", "12010201001", 1, false, true,
         Alto::SinNovedadesNiPlanilla, true},
        {"journal entry, records hold a new asset", false, true, "0", "12010101001", 1, false,
         true, Alto::SinNovedadesNiPlanilla, true},
        {"journal entry, records hold an improvement", false, true, "7", "12010101001", 1, false,
         true, Alto::SinPlanilla, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both records are reset in each case, so one case's account, code or novelty cannot leak
        // into the next; only the side of gBienDeUsoMov is set again, to "D".
        gBienDeUso = TipoBienDeUso{};
        gNovedadBienDeUso = TipoNovedadBienDeUso{};
        gBienDeUso.CUENTA_CONTABLE = QString::fromLatin1(c.cuenta);
        gBienDeUsoMov.DebeHaber = QStringLiteral("D");
        gBienDeUsoCargado = c.cargado;
        // Only loaded cases put a code and a novelty id into the records; the other cases leave
        // the code empty.
        if (c.cargado) {
            gBienDeUso.CODIGO = QStringLiteral("1");
            gNovedadBienDeUso.NOVEDAD_ID = QString::fromLatin1(c.novedad);
        }
        VentanaBienes v;
        // Set before Form_Load, which decides the mode from it: EsCargaInicial comes out as the
        // opposite of this flag.
        v.pDesdeAsientos = !c.inicial;
        // Button tops read before loading are the designed positions; full-height cases expect
        // them unchanged afterwards.
        const double arribaBotones = v.Top(v.CmdBusoAceptar);
        const double arribaConsulta = v.Top(v.CmdConsulta);
        v.Form_Load();

        // gtest streams the message only when the expectation fails, so front() is reached only
        // when at least one message exists.
        EXPECT_TRUE(op->mensajes.empty()) << op->mensajes.front().texto.toStdString();
        EXPECT_EQ(v.EsCargaInicial, c.inicial);
        EXPECT_EQ(v.SSTab1->currentIndex(), c.tab);
        EXPECT_EQ(v.SSTab1->isTabEnabled(0), c.tab0);
        EXPECT_EQ(v.SSTab1->isTabEnabled(1), c.tab1);
        // The sheet starts hidden in every mode, although altoCompleto still counts its height.
        EXPECT_FALSE(propioVisible(v.FrmCalculo));
        EXPECT_FALSE(v.EsAlta || v.EsBaja || v.EsModificacion || v.ValidandoTodo);
        EXPECT_FALSE(v.pAceptado);

        const double completo = altoCompleto(v);
        double alto = completo;
        // The removed frames' heights come off the full height, and 50 is added back. For example,
        // a full height of 6000, an improvement frame of 900 and a sheet of 800 give 4350;
        // removing only the sheet gives 5250.
        if (c.alto == Alto::SinNovedadesNiPlanilla)
            alto = completo - (v.HeightDe(v.frmBusoNovedades) + v.HeightDe(v.FrmCalculo)) + 50;
        if (c.alto == Alto::SinPlanilla) alto = completo - v.HeightDe(v.FrmCalculo) + 50;
        EXPECT_EQ(v.Height(), alto);
        // Buttons that move sit 500 above the new bottom; for example, a height of 4350 puts them
        // at 3850.
        const double movido = alto - 500;
        EXPECT_EQ(v.Top(v.CmdBusoAceptar), c.alto == Alto::Completo ? arribaBotones : movido);
        EXPECT_EQ(v.Top(v.CmdBusoCancelar), c.alto == Alto::Completo ? arribaBotones : movido);
        EXPECT_EQ(v.Top(v.CmdConsulta), c.consultaMovido ? movido : arribaConsulta);

        QLineEdit* codigo = v.campo(QStringLiteral("CODIGO"));
        // The code field is always read-only, and is enabled only in an initial load.
        EXPECT_EQ(propioHabilitado(codigo), c.inicial);
        EXPECT_TRUE(codigo->isReadOnly());
        if (c.inicial) {
            EXPECT_EQ(codigo->text(), QString());
            EXPECT_TRUE(propioHabilitado(v.frmBusoNovedades));
            // The expected amounts go through decimal() rather than being written out literally.
            for (const char* f : {"Costo", "importe", "Valor_Recupero"})
                EXPECT_EQ(v.campo(QString::fromLatin1(f))->text(), decimal("0.00")) << f;
            EXPECT_EQ(v.campoCalculo(QStringLiteral("COEFICIENTE"))->text(), QStringLiteral("1"));
            EXPECT_EQ(v.windowTitle(),
                      QStringLiteral("Actualización de Bienes de Uso - Carga Inicial de Datos"));
        } else {
            EXPECT_EQ(v.windowTitle(), QStringLiteral("Actualización de Bienes de Uso - Kardex -"));
        }
        // Loaded cases show the code taken from gBienDeUso.
        if (c.cargado) {
            EXPECT_EQ(codigo->text(), QStringLiteral("1"));
            // An improvement on the debit side shows its frame.
            EXPECT_EQ(propioVisible(v.frmBusoNovedades), c.alto == Alto::SinPlanilla);
        }
        // No mode ends the program on load. Messages are cleared so that the next case's
        // empty-messages check starts fresh.
        EXPECT_TRUE(fines.empty());
        op->mensajes.clear();
    }
}

// Row 0 of the grid is a heading row (its column 1 reads "Código"), so two rows mean exactly one
// listed asset. The line column carries a leading space.
TEST_F(VentanaBienesTest, ListsOnlyTheLiveAssetsOfTheAccount) {
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    ASSERT_EQ(v->FG_Bienes->rowCount(), 2);  // the disposed asset is left out
    EXPECT_EQ(v->FG_Bienes->item(0, 1)->text(), QStringLiteral("Código"));
    EXPECT_EQ(v->FG_Bienes->item(1, 0)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(v->FG_Bienes->item(1, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(v->FG_Bienes->item(1, 3)->text(), QStringLiteral("RODADOS"));
}

// Three selections that name no asset: the heading row, a code of "0", and an empty code. Each one
// must produce the same single message, leave the list tab current and leave the height as it was.
TEST_F(VentanaBienesTest, ModifyWithoutAnAssetOnlyTellsAndStillNarrowsBySide) {
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    for (const char* celda : {"header", "0", ""}) {
        SCOPED_TRACE(celda);
        if (QByteArray(celda) == "header") {
            v->FG_Bienes->setCurrentCell(0, 1);
        } else {
            v->FG_Bienes->item(1, 1)->setText(QString::fromLatin1(celda));
            v->FG_Bienes->setCurrentCell(1, 1);
        }
        // Enabled by hand first, so the check after the click proves that CmdModificar_Click
        // disabled the field.
        v->campo(QStringLiteral("vida_util"))->setEnabled(true);
        const double alto = v->Height();
        // Cleared right before the click, so exactly the message from that click is counted.
        op->mensajes.clear();
        v->CmdModificar_Click();
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, QStringLiteral("Debe seleccionar el Bien de Uso a Modificar"));
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Error de Carga!"));
        // The message-box flags are bit values combined with |, so the whole combination is
        // compared at once.
        EXPECT_EQ(op->mensajes[0].botones, kx::mb::Exclamation | kx::mb::OK);
        EXPECT_EQ(v->SSTab1->currentIndex(), 0);
        EXPECT_FALSE(v->EsModificacion);
        EXPECT_EQ(v->Height(), alto);
        // Modificacion on the debit side: the useful life is not typed.
        EXPECT_FALSE(propioHabilitado(v->campo(QStringLiteral("vida_util"))));
    }
}

TEST_F(VentanaBienesTest, ModifyOpensTheChosenAssetOnAShortenedWindow) {
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    const double completo = v->Height();
    // A cell in column 2 still selects row 1's asset; the code is read from the row, not from the
    // clicked cell.
    v->FG_Bienes->setCurrentCell(1, 2);
    v->CmdModificar_Click();
    EXPECT_TRUE(op->mensajes.empty()) << op->mensajes.front().texto.toStdString();
    EXPECT_EQ(v->SSTab1->currentIndex(), 1);
    EXPECT_FALSE(v->SSTab1->isTabEnabled(0));
    EXPECT_TRUE(v->EsModificacion);
    EXPECT_FALSE(v->EsAlta);
    EXPECT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("1"));
    // The record keeps the code in a field 15 wide, padded on the right.
    EXPECT_EQ(gBienDeUso.CODIGO.texto(), QStringLiteral("1").leftJustified(15));
    // Only the sheet comes off the height; the improvement frame stays.
    const double alto = completo - v->HeightDe(v->FrmCalculo) + 50;
    EXPECT_EQ(v->Height(), alto);
    // Here CmdConsulta moves together with Aceptar and Cancelar.
    for (QPushButton* b : {v->CmdBusoAceptar, v->CmdBusoCancelar, v->CmdConsulta})
        EXPECT_EQ(v->Top(b), alto - 500);

    // Back to the list: the whole height again, flags and fields as they were.
    v->CmdBusoCancelar_Click();
    // Going back with CmdBusoCancelar_Click restores the list and the full height, but leaves
    // EsModificacion set and the typed code in place, and the window stays loaded.
    EXPECT_EQ(v->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(v->SSTab1->isTabEnabled(1));
    EXPECT_EQ(v->Height(), altoCompleto(*v));
    EXPECT_TRUE(v->EsModificacion);
    EXPECT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("1"));
    EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Cargada);
    EXPECT_TRUE(fines.empty());
}

// The list shows only code 1, yet the new asset gets 3, so the numbering also counts codes that
// the list leaves out.
TEST_F(VentanaBienesTest, NewAssetTakesTheNextFreeCode) {
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    v->CmdAlta_Click();
    EXPECT_EQ(gBienDeUso.CODIGO.limpio(), QStringLiteral("3"));
    EXPECT_EQ(v->campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("3"));
    EXPECT_EQ(v->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(v->EsAlta);
    EXPECT_FALSE(v->EsModificacion);
    // A new asset's depreciation accounts come from its account.
    EXPECT_EQ(v->campo(QStringLiteral("Cuenta_Ejercicio"))->text(), QStringLiteral("52030101001"));
    EXPECT_TRUE(propioHabilitado(v->campo(QStringLiteral("vida_util"))));
}

// In journal-entry mode, Cancelar on the list only hides the window: it is not unloaded, not
// accepted, and the program does not end.
TEST_F(VentanaBienesTest, CancelInJournalEntryModeHidesWithoutUnloading) {
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    v->show();
    v->CmdCancelar_Click();
    EXPECT_TRUE(v->isHidden());
    EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Cargada);
    EXPECT_FALSE(v->pAceptado);
    EXPECT_TRUE(fines.empty());
    // Shown again it does not load again: the grid and its state are as they were.
    v->FG_Bienes->setCurrentCell(1, 1);
    // The row chosen while hidden survives Mostrar, and the modal counter shows exactly one modal
    // display, with no reload.
    v->Mostrar();
    EXPECT_EQ(op->modalesMostrados, 1);
    EXPECT_EQ(v->FG_Bienes->currentRow(), 1);
}

// The list of an initial load is empty but keeps its headings; and whatever frames the
// asset shows, they end clear of the buttons below them.
TEST_F(VentanaBienesTest, ListHeadingsAndFramesClearOfTheButtons) {
    // Expected column headings, in order, for an initial load whose list has no rows.
    const QStringList titulos = {"Línea", "Código", "Cuenta", "Descripción", "Fecha"};
    auto inicial = cargaInicial();
    inicial->show();
    // The list tab is shown for the heading check and the capture, and then the asset tab, where
    // the frames are measured.
    inicial->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(inicial->FG_Bienes->horizontalHeader()->isHidden());
    QStringList cabecera;
    for (int c = 0; c < inicial->FG_Bienes->columnCount(); ++c)
        cabecera << inicial->FG_Bienes->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabecera, titulos);
    captura(QStringLiteral("carga-inicial-lista"), *inicial);
    inicial->SSTab1->setCurrentIndex(1);

    // An existing asset in an initial load: the improvement and the sheet both shown.
    inicial->frmBusoNovedades->setVisible(true);
    // Both optional frames are forced visible, giving the tallest arrangement an initial load can
    // show.
    inicial->FrmCalculo->setVisible(true);
    // From the list of a journal entry: an improvement, or a new asset.
    auto mejora = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    mejora->show();
    mejora->CmdModificar_Click();
    // Guards the coverage: without the improvement frame shown, this window would not test that
    // arrangement.
    ASSERT_FALSE(mejora->frmBusoNovedades->isHidden());
    auto nuevo = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    nuevo->show();
    nuevo->CmdAlta_Click();
    for (FrmMA_BienesUso* v : {inicial.get(), mejora.get(), nuevo.get()}) {
        // The lowest edge drawn: a shown frame's, or the box's around them.
        int fondo = 0;
        for (QWidget* g : {static_cast<QWidget*>(v->FrmBienes), static_cast<QWidget*>(v->FrmCalculo),
                           static_cast<QWidget*>(v->frmBusoNovedades)})
            if (!g->isHidden()) fondo = std::max(fondo, g->mapTo(v, QPoint(0, g->height())).y());
        for (QPushButton* b : {v->CmdBusoAceptar, v->CmdConsulta, v->CmdBusoCancelar}) {
            const QRect r(b->mapTo(v, QPoint(0, 0)), b->size());
            // Each button must start at least 6 pixels below that edge, so an edge at 400 allows a
            // top of 406 but not 405, and it must also end inside the window.
            EXPECT_GE(r.top() - fondo, 6) << v->windowTitle().toStdString();
            EXPECT_LE(r.bottom(), v->height());
        }
    }
    // One at a time on the screen, to look at.
    const std::pair<const char*, FrmMA_BienesUso*> vistas[] = {
        {"carga-inicial-mejora-planilla", inicial.get()},
        {"asientos-mejora", mejora.get()},
        {"asientos-nuevo", nuevo.get()}};
    for (auto [nombre, v] : vistas) {
        // Every other window is hidden, so each capture shows a single window on its own.
        for (auto [otro, w] : vistas) w->setVisible(w == v);
        captura(QString::fromLatin1(nombre), *v);
    }
}

// Cancel in an initial load asks a question only when HayDatos is set. Without data, it ends the
// program at once and shows no message.
TEST_F(VentanaBienesTest, InitialLoadCancelAsksOnlyWhenThereIsData) {
    {
        auto v = cargaInicial();
        v->CmdBusoCancelar_Click();
        EXPECT_TRUE(op->mensajes.empty());
        EXPECT_EQ(fines.size(), 1u);
    }
    fines.clear();
    auto v = cargaInicial();
    v->HayDatos = true;
    // Answers are queued for the next question: No keeps the window, and then Yes ends the program
    // on the second click.
    op->respuestas = {kx::resp::No};
    v->CmdBusoCancelar_Click();
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, QStringLiteral("¿Está seguro de abandonar la carga de datos?"));
    EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Atención!!!"));
    // The second button is the default, so the question defaults to No.
    EXPECT_EQ(op->mensajes[0].botones,
              kx::mb::YesNo | kx::mb::DefaultButton2 | kx::mb::Exclamation);
    EXPECT_TRUE(fines.empty());
    op->respuestas = {kx::resp::Yes};
    v->CmdBusoCancelar_Click();
    EXPECT_EQ(fines.size(), 1u);
}

// Closing an initial-load window ends the program once and leaves the window unloaded.
TEST_F(VentanaBienesTest, ClosingInitialLoadEndsTheProgram) {
    auto v = cargaInicial();
    v->close();
    EXPECT_EQ(fines.size(), 1u);
    EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Descargada);
}

// ---------------------------------------------------------------- acceptance

class AceptacionBienes : public BaseBienes {
  protected:
    // A new asset typed on the debit side of an account without live assets.
    std::unique_ptr<VentanaBienes> nuevoTecleado() {
        // Marked as not loaded so that opening does not read an existing asset from the records.
        gBienDeUsoCargado = false;
        // The side is given in lower case to check later that acceptance leaves it as it was.
        auto v = desdeAsientos(QStringLiteral("12010201001"), QStringLiteral("d"));
        v->CmdAlta_Click();
        // Spaces on both sides, to prove that acceptance copies the text without trimming it.
        v->campo(QStringLiteral("serie"))->setText(QStringLiteral("  MU-7 "));
        v->campo(QStringLiteral("vida_util"))->setText(QStringLiteral("3"));
        v->campo(QStringLiteral("porcentaje"))->setText(QStringLiteral("33.33"));
        v->campo(QStringLiteral("descripcion"))->setText(QStringLiteral("ARMARIO"));
        v->campo(QStringLiteral("Costo"))->setText(QStringLiteral("1500"));
        return v;
    }
};

TEST_F(AceptacionBienes, CopiesTheFieldsUntrimmedAndUnloads) {
    auto v = nuevoTecleado();
    // Set beforehand so the test can see acceptance overwrite it with the window's empty reason.
    gMotivoBaja = QStringLiteral("ANTERIOR");
    v->CmdBusoAceptar_Click();
    EXPECT_TRUE(v->pAceptado);
    EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Descargada);
    EXPECT_EQ(v->Height(), altoCompleto(*v));
    EXPECT_TRUE(fines.empty());
    // Copied with its spaces into a record field 20 wide.
    EXPECT_EQ(gBienDeUsoMov.SERIE.texto(), QStringLiteral("  MU-7 ").leftJustified(20));
    EXPECT_EQ(gBienDeUso.PORCENTAJE.limpio(), QStringLiteral("33.33"));
    // The useful life is kept in a field 3 wide.
    EXPECT_EQ(gBienDeUso.VIDA_UTIL.texto(), QStringLiteral("3  "));
    EXPECT_EQ(gBienDeUso.CODIGO.limpio(), QStringLiteral("3"));
    EXPECT_EQ(gBienDeUso.CUENTA_CONTABLE.limpio(), QStringLiteral("12010201001"));
    // The depreciation account filled in by CmdAlta_Click for this account ends up in the record.
    EXPECT_EQ(gBienDeUso.CUENTA_EJERCICIO.limpio(), QStringLiteral("52030101002"));
    EXPECT_EQ(gBienDeUso.DESCRIPCION.limpio(), QStringLiteral("ARMARIO"));
    // Empty fields are written too: a blank field, an empty reason.
    EXPECT_EQ(gBienDeUso.FECHA_BAJA.texto(), QString(10, u' '));
    EXPECT_EQ(gMotivoBaja, QString());
    // Only the journal-entry program sets these.
    EXPECT_EQ(gBienDeUsoMov.DebeHaber.texto(), QStringLiteral("d"));
    EXPECT_FALSE(gBienDeUsoCargado);
    // Validation ran over the visible fields only, as a whole.
    ASSERT_FALSE(v->validados.empty());
    for (const auto& l : v->validados) {
        EXPECT_EQ(l.arreglo, QStringLiteral("txtbuso"));
        EXPECT_NE(l.index, 26) << "the hidden business unit was validated";
        EXPECT_TRUE(l.validandoTodo);
    }
    EXPECT_FALSE(v->ValidandoTodo);
}

TEST_F(AceptacionBienes, RejectedAcceptanceLeavesTheWindowOpenAndTheHostKnows) {
    auto v = nuevoTecleado();
    // fallaEn makes validation of the named field fail.
    v->fallaEn = QStringLiteral("descripcion");
    v->CmdBusoAceptar_Click();
    EXPECT_FALSE(v->pAceptado);
    EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Cargada);
    // The records already hold the window's texts.
    EXPECT_EQ(gBienDeUso.DESCRIPCION.limpio(), QStringLiteral("ARMARIO"));
    // Validation stopped at the failing field, and is over.
    EXPECT_EQ(v->validados.back().index, 13);
    EXPECT_FALSE(v->ValidandoTodo);
    // A later Enter validates that field alone.
    v->validados.clear();
    v->fallaEn.clear();
    // 13 is the key code the handler receives for Enter.
    int enter = 13;
    v->txtbuso_KeyDown(0, enter, 0);
    ASSERT_EQ(v->validados.size(), 1u);
    EXPECT_FALSE(v->validados[0].validandoTodo);
    // Closing the window afterwards is no acceptance.
    v->close();
    EXPECT_FALSE(v->pAceptado);
    EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Descargada);
    EXPECT_TRUE(fines.empty());
}

TEST_F(AceptacionBienes, CancelLeavesTheHostWithoutAnAsset) {
    auto v = nuevoTecleado();
    v->CmdBusoCancelar_Click();  // back to the list
    v->CmdCancelar_Click();      // hidden
    EXPECT_FALSE(v->pAceptado);
    // The description still holds its 255 NUL characters, so a cancelled window copies nothing
    // into the record.
    EXPECT_EQ(gBienDeUso.DESCRIPCION.texto(), QString(255, QChar(u'\0')));
}

TEST_F(AceptacionBienes, ValidationPathsFollowTheMode) {
    auto v = nuevoTecleado();
    // The asset fields the user can type here, and the code, which settles the mode: the
    // business unit is hidden, the line's data and the improvement's frame closed.
    const std::vector<int> tecleables = {0, 9, 11, 12, 13, 22, 23};
    // Collects, in log order, the indices validated for one control array.
    const auto indices = [&v](const char* arreglo) {
        std::vector<int> r;
        for (const auto& l : v->validados)
            if (l.arreglo == QLatin1String(arreglo)) r.push_back(l.index);
        return r;
    };
    // An existing asset: every asset field the user can type, which decide whether the
    // sheet applies, then the sheet while it is shown.
    v->EsAlta = false;
    v->EsModificacion = true;
    v->FrmCalculo->setVisible(true);
    EXPECT_TRUE(v->Valida_Campos());
    // The 7 asset fields plus 6 sheet fields, with every asset field coming before the first sheet
    // field.
    ASSERT_EQ(v->validados.size(), tecleables.size() + 6u);
    EXPECT_EQ(indices("txtbuso"), tecleables);
    for (size_t i = 0; i < v->validados.size(); ++i)
        EXPECT_EQ(v->validados[i].arreglo,
                  QString::fromLatin1(i < tecleables.size() ? "txtbuso" : "txtCalculo"))
            << i;
    // A failure in an asset field leaves the sheet unchecked.
    v->validados.clear();
    v->fallaEn = QStringLiteral("descripcion");
    EXPECT_FALSE(v->Valida_Campos());
    ASSERT_FALSE(v->validados.empty());
    for (const auto& l : v->validados) EXPECT_EQ(l.arreglo, QStringLiteral("txtbuso"));
    // With a disposal date only that date and its reason are validated.
    v->validados.clear();
    v->fallaEn.clear();
    // Enabled by hand, since this window was opened for a new asset where these fields are closed.
    for (const char* f : {"fecha_baja", "motivo"})  // open, as for an asset to dispose of
        v->campo(QString::fromLatin1(f))->setEnabled(true);
    v->campo(QStringLiteral("fecha_baja"))->setText(QStringLiteral("01/03/2026"));
    // A disposal date switches validation to those two fields alone, in the order 14 then 15.
    EXPECT_TRUE(v->Valida_Campos());
    ASSERT_EQ(v->validados.size(), 2u);
    EXPECT_EQ(v->validados[0].index, 14);
    EXPECT_EQ(v->validados[1].index, 15);
    // A refused date leaves the reason unchecked.
    v->validados.clear();
    v->fallaEn = QStringLiteral("fecha_baja");
    EXPECT_FALSE(v->Valida_Campos());
    // The refused date stops validation, so the reason (index 15) is never reached.
    EXPECT_EQ(v->validados.size(), 1u);
    // A new asset: its fields, then the sheet while it is shown.
    v->campo(QStringLiteral("fecha_baja"))->clear();
    for (const char* f : {"fecha_baja", "motivo"}) v->campo(QString::fromLatin1(f))->setEnabled(false);
    v->fallaEn.clear();
    v->EsAlta = true;
    v->EsModificacion = false;
    // A new asset validates the sheet only while the sheet is shown, and always after its own
    // fields.
    for (bool planilla : {false, true}) {
        v->validados.clear();
        v->FrmCalculo->setVisible(planilla);
        EXPECT_TRUE(v->Valida_Campos());
        EXPECT_EQ(indices("txtbuso"), tecleables);
        EXPECT_EQ(v->validados.size(), tecleables.size() + (planilla ? 6u : 0u));
        EXPECT_EQ(v->validados.back().arreglo,
                  QString::fromLatin1(planilla ? "txtCalculo" : "txtbuso"));
    }
}

// Acceptance in an initial load copies the texts into the record but neither accepts nor unloads,
// and the program does not end.
TEST_F(AceptacionBienes, InitialLoadAcceptanceKeepsTheWindowOpen) {
    auto v = cargaInicial();
    v->campo(QStringLiteral("descripcion"))->setText(QStringLiteral("TORNO"));
    v->CmdBusoAceptar_Click();
    EXPECT_EQ(gBienDeUso.DESCRIPCION.limpio(), QStringLiteral("TORNO"));
    EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Cargada);
    EXPECT_FALSE(v->pAceptado);
    // No asset code was validated: nothing is saved and the typed data stays.
    EXPECT_EQ(v->campo(QStringLiteral("descripcion"))->text(), QStringLiteral("TORNO"));
    EXPECT_TRUE(fines.empty());
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// Keyboard and focus behaviour, on top of the same BaseBienes fixture.
class TeclasBienes : public BaseBienes {};

// Each GotFocus records its index in its own array and sets the other array's index to -2. Asset
// fields turn CmdConsulta on or off according to whether they have a lookup.
TEST_F(TeclasBienes, FocusKeepsTheIndicesAndTheLookupButton) {
    auto v = cargaInicial();
    v->txtbuso_GotFocus(2);  // Cuenta_Contable: a lookup
    EXPECT_EQ(v->indiceBuso(), 2);
    EXPECT_EQ(v->indiceCalculo(), -2);
    EXPECT_TRUE(propioHabilitado(v->CmdConsulta));
    v->txtbuso_GotFocus(23);  // serie: none
    EXPECT_FALSE(propioHabilitado(v->CmdConsulta));
    v->txtCalculo_GotFocus(5);  // the sheet leaves the button as it was
    EXPECT_EQ(v->indiceBuso(), -2);
    EXPECT_EQ(v->indiceCalculo(), 5);
    EXPECT_FALSE(propioHabilitado(v->CmdConsulta));
}

// Esc presses the Cancelar of the tab shown, whatever field has the focus.
TEST_F(TeclasBienes, EscAnswersAsCancelar) {
    // respuesta 0 means no answer is queued; fines is the expected number of program ends.
    struct Caso {
        const char* nombre;
        bool inicial;
        bool tecleado;  // data typed before Esc
        int respuesta;  // to the question, when one is asked
        bool pregunta;
        size_t fines;
    };
    const Caso casos[] = {
        {"initial load, nothing typed", true, false, 0, false, 1},
        {"initial load, typed, stays", true, true, kx::resp::No, true, 0},
        {"initial load, typed, leaves", true, true, kx::resp::Yes, true, 1},
        {"journal entry, nothing typed", false, false, 0, false, 0},
        {"journal entry, typed", false, true, 0, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fines.clear();
        auto v = c.inicial ? cargaInicial()
                           : desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
        v->reglas = true;
        v->show();
        // The window is activated so that the simulated keys reach it.
        QApplication::setActiveWindow(v.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
        // In journal-entry mode CmdAlta opens the asset tab, where the serie field is.
        if (!c.inicial) v->CmdAlta->click();
        QLineEdit* campo =
            v->campo(QString::fromLatin1(c.inicial ? "Cuenta_Contable" : "serie"));
        campo->setFocus();
        if (c.tecleado) {
            QTest::keyClicks(campo, c.inicial ? "12010101001" : "MU-1");
            QTest::keyClick(campo, Qt::Key_Return);
            if (c.inicial) QTest::keyClick(v->campo(QStringLiteral("CODIGO")), Qt::Key_Return);
            campo->setFocus();
        }
        op->mensajes.clear();
        // An answer is queued only for cases that expect a question.
        if (c.respuesta) op->respuestas = {c.respuesta};
        QTest::keyClick(campo, Qt::Key_Escape);

        ASSERT_EQ(op->mensajes.size(), c.pregunta ? 1u : 0u);
        if (c.pregunta) {
            EXPECT_EQ(op->mensajes[0].texto,
                      QStringLiteral("¿Está seguro de abandonar la carga de datos?"));
        }
        EXPECT_EQ(fines.size(), c.fines);
        // The window stays loaded even when the program end was recorded.
        EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Cargada);
        if (c.inicial) {
            // An initial-load window stays visible only when Esc did not end the program.
            EXPECT_EQ(v->isVisible(), c.fines == 0);
            continue;
        }
        // Journal entry: back to the list, then, from the list, hidden but loaded.
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(v->SSTab1->currentIndex(), 0);
        // A second Esc, this time from the list, hides the window without unloading or accepting
        // it.
        QTest::keyClick(v->FG_Bienes, Qt::Key_Escape);
        EXPECT_TRUE(v->isHidden());
        EXPECT_EQ(v->estado(), FrmMA_BienesUso::Estado::Cargada);
        EXPECT_FALSE(v->pAceptado);
        EXPECT_TRUE(fines.empty());
    }
}

// Upper-case typing converts the key; a locked field takes none, converted or not.
TEST_F(TeclasBienes, TheLockedCodeTakesNoTyping) {
    auto v = cargaInicial();
    // Global upper-case mode, so typed letters are converted.
    KXStuffContable::gSoloMayusculas = true;
    v->show();
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QLineEdit* codigo = v->campo(QStringLiteral("CODIGO"));
    codigo->setText(QStringLiteral("7"));
    codigo->setFocus();
    // Moves the cursor to the end without selecting, so typing would append to "7" if the field
    // took keys.
    codigo->end(false);
    QTest::keyClicks(codigo, "ab1.");
    EXPECT_EQ(codigo->text(), QStringLiteral("7"));
    QLineEdit* ubicacion = v->campo(QStringLiteral("ubicacion"));
    ubicacion->setFocus();
    QTest::keyClicks(ubicacion, "ab-1");
    // An open field with upper-case mode on takes the keys converted.
    EXPECT_EQ(ubicacion->text(), QStringLiteral("AB-1"));
}

TEST_F(TeclasBienes, AnErrorEscapingAButtonIsShownUnderItsName) {
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    // With the PERIODO configuration row removed, CmdAlta_Click fails.
    ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO'");
    v->CmdAlta->click();  // the rules object cannot take its fiscal year
    ASSERT_EQ(op->mensajes.size(), 1u);
    // The error's title names the handler it escaped from, and the list tab stays current.
    EXPECT_TRUE(op->mensajes[0].titulo.contains(QLatin1String("CmdAlta_Click")))
        << op->mensajes[0].titulo.toStdString();
    EXPECT_EQ(v->SSTab1->currentIndex(), 0);
}

}  // namespace
}  // namespace kx::test
