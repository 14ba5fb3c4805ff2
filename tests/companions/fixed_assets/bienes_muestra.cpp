// Showing the shared records in the window.

#include <QGroupBox>
#include <QPushButton>

#include "BaseBienes.h"
#include "LocaleDePrueba.h"

namespace kx::test {
namespace {

// Tests how Form_Load and Muestra_DatosBien copy the shared records gBienDeUso, gBienDeUsoMov,
// gNovedadBienDeUso and gMotivoBaja into the window's text fields. Amounts are expected with two
// decimals in the user's separator, built by the decimal helper. Text is trimmed, values that are
// not numbers stay as they are, and a new asset takes depreciation accounts from its account. A
// missing improvement number becomes the next free one in MA_BIENES_NOVEDADES, and the window
// shortens only for a new asset in journal entry. Empty op->mensajes checks confirm no message was
// raised along the way.
class MuestraBienes : public BaseBienes {};

TEST_F(MuestraBienes, RecordsNeverFilledShowEmptyFields) {
    // The window is built directly instead of through a fixture helper, so every record stays in
    // its never-filled state.
    VentanaBienes v;  // the host sets nothing at all
    v.pDesdeAsientos = true;
    v.Form_Load();
    EXPECT_TRUE(op->mensajes.empty());
    // Every field in the txtbuso array is visited, and its data field name picks the expected
    // text.
    for (int i : v.txtbuso.indices()) {
        const QString campo = kx::DataField(v.txtbuso[i]);
        // No amount yet reads zero.
        if (campo == QLatin1String("Valor_Residual") || campo == QLatin1String("Valor_Recupero"))
            EXPECT_EQ(v.txtbuso[i]->text(), decimal("0.00"));
        else if (campo == QLatin1String("Periodo"))
            EXPECT_EQ(v.txtbuso[i]->text(), QStringLiteral("2026"));  // a new asset: this year
        else
            EXPECT_EQ(v.txtbuso[i]->text(), QString()) << campo.toStdString();
    }
}

TEST_F(MuestraBienes, FormatsAmountsAndCompletesWhatTheRecordLacks) {
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    gBienDeUso.CODIGO = QStringLiteral("1");
    gBienDeUso.COSTO = QStringLiteral("1500");
    gBienDeUso.IMPORTE = QStringLiteral("1234.5");
    // Given as 12.345, the value is expected to show as 12.35, rounded to two places.
    gBienDeUso.VALOR_RESIDUAL = decimal("12.345");  // records use the users' separator
    gBienDeUso.CUENTA_EJERCICIO = QStringLiteral("99");
    gBienDeUso.DESCRIPCION = QStringLiteral("  PICK-UP  ");
    gBienDeUsoMov.VALOR_RECUPERO = QStringLiteral("abc");
    gBienDeUsoMov.NOVEDAD_VIDA_UTIL = QStringLiteral("5");
    // A leading NUL and the surrounding blanks are both expected to be stripped from the disposal
    // reason.
    gMotivoBaja = QString(QChar(u'\0')) + QStringLiteral(" ROBO ");
    gNovedadBienDeUso.NOVEDAD_IMPORTE = QString();
    v->Muestra_DatosBien(false);
    auto texto = [&](const char* c) { return v->campo(QString::fromLatin1(c))->text(); };
    EXPECT_EQ(texto("Costo"), decimal("1500.00"));
    EXPECT_EQ(texto("importe"), decimal("1234.50"));
    EXPECT_EQ(texto("Valor_Residual"), decimal("12.35"));
    EXPECT_EQ(texto("Valor_Recupero"), QStringLiteral("abc"));  // not a number: as it is
    EXPECT_EQ(texto("Novedad_Importe"), QString());
    EXPECT_EQ(texto("descripcion"), QStringLiteral("PICK-UP"));
    EXPECT_EQ(texto("motivo"), QStringLiteral("ROBO"));
    EXPECT_EQ(texto("Cuenta_Ejercicio"), QStringLiteral("99"));  // an existing asset keeps its own
    EXPECT_EQ(texto("Novedad_Vida_Util"), QStringLiteral("5  "));  // as stored
    EXPECT_EQ(texto("Novedad_porcentaje"), QString());

    // A new asset takes the depreciation accounts of its account, or none.
    v->Muestra_DatosBien(true);
    EXPECT_EQ(texto("Cuenta_Ejercicio"), QStringLiteral("52030101001"));
    EXPECT_EQ(texto("Cuenta_Acumulada"), QStringLiteral("12020101001"));
    gBienDeUso.CUENTA_CONTABLE = QStringLiteral("19999999999");
    v->Muestra_DatosBien(true);
    EXPECT_EQ(texto("Cuenta_Ejercicio"), QString());
    EXPECT_EQ(texto("Cuenta_Acumulada"), QString());
}

TEST_F(MuestraBienes, ImprovementNumberFromTheRecordOrTheNextFree) {
    // Asset 1 already has improvements 1 and 2, so the next free number is 3.
    ejecuta("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID) VALUES (1, 1), (1, 2)");
    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    gBienDeUso.CODIGO = QStringLiteral("1");
    // An empty string, "0" and " 0" are all treated as having no improvement number.
    for (const char* id : {"", "0", " 0"}) {
        gNovedadBienDeUso.NOVEDAD_ID = QString::fromLatin1(id);
        v->Muestra_DatosBien(false);
        EXPECT_EQ(v->campo(QStringLiteral("Novedad_iD"))->text(), QStringLiteral("3")) << id;
    }
    // "7" is shown as it is, without asking the database.
    ejecuta("DROP TABLE MA_BIENES_NOVEDADES");
    gNovedadBienDeUso.NOVEDAD_ID = QStringLiteral("7");
    v->Muestra_DatosBien(false);
    EXPECT_EQ(v->campo(QStringLiteral("Novedad_iD"))->text(), QStringLiteral("7"));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(MuestraBienes, OnlyANewAssetInJournalEntryShortensTheWindow) {
    auto inicial = cargaInicial();
    // In initial load a new asset keeps the full height, and a Periodo already typed is not
    // overwritten.
    const double alto = inicial->Height();
    inicial->campo(QStringLiteral("Periodo"))->setText(QStringLiteral("2024"));
    inicial->Muestra_DatosBien(true);
    EXPECT_EQ(inicial->Height(), alto);
    EXPECT_EQ(inicial->campo(QStringLiteral("Periodo"))->text(), QStringLiteral("2024"));

    auto v = desdeAsientos(QStringLiteral("12010101001"), QStringLiteral("D"));
    const double completo = v->Height();
    v->Muestra_DatosBien(false);
    EXPECT_EQ(v->Height(), completo);
    v->Muestra_DatosBien(true);
    // Worked example: a full height of 6000 with frames of 1500 and 1200 gives 6000 - 2700 + 50 =
    // 3350, and the three buttons are expected at 2850.
    const double corto =
        completo - (v->HeightDe(v->frmBusoNovedades) + v->HeightDe(v->FrmCalculo)) + 50;
    EXPECT_EQ(v->Height(), corto);
    for (QPushButton* b : {v->CmdBusoAceptar, v->CmdBusoCancelar, v->CmdConsulta})
        EXPECT_EQ(v->Top(b), corto - 500);
}

}  // namespace
}  // namespace kx::test
