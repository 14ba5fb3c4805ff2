// Configuration values, accounting settings, account-code widths and the lookup
// service's settings.

#include <gtest/gtest.h>

#include "BaseContable.h"
#include "ErrorVB.h"
#include "Lib_ClsCons3.h"

using namespace KXStuffContable;

namespace {

// Tests the configuration readers against TA_CONFIGURACION rows: Cfg for a value and its second
// value, IniContable for the accounting switches, period and business unit, ValorBooleano, the
// account-code width loaders, and the settings a Lib_ClsCons3 reads when it is built. The
// fixture's fija replaces a key by deleting and then inserting, so each key has one row, and quita
// removes it. Tests change the table between calls to show each reader picking up the new rows.
class Configuracion : public kx::test::BaseContable {
  protected:
    void fija(const QString& clave, const QString& valor) {
        // Quotes in the key are doubled, but the value is pasted as given; callers pass values
        // without quotes.
        ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + QString(clave).replace("'", "''") +
                "'");
        ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('" +
                QString(clave).replace("'", "''") + "', '" + valor + "')");
    }
    void quita(const QString& clave) {
        // The key is pasted unescaped, so quita is only used with plain keys.
        ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
    }
};

TEST_F(Configuracion, CfgReadsValueAndSecondValue) {
    // The seeded rows cover a second value, Null in both columns, a bracketed key, and a quote in
    // both the key and the second value.
    ejecuta(
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, valoraux) VALUES "
        "('CON_AUX', 'uno', 'dos'), ('NULO', NULL, NULL), ('[FECHA HASTA]', '31/12/2026', NULL),"
        " ('D''ANGELO', 'comilla', 'x''y')");
    struct Caso {
        const char* clave;
        const char* valor;
        const char* aux;
    } casos[] = {
        {"CON_AUX", "uno", "dos"},
        {"  PERIODO  ", "2026", ""},          // blanks around the key
        {"periodo", "2026", ""},              // as the database compares
        {"NO_EXISTE", " ", ""},               // a missing key is one blank
        {"NULO", "", ""},                     // Null reads as empty
        {"[fecha hasta]", "31/12/2026", ""},  // the statement is upper-cased
        {"D'ANGELO", "comilla", "x'y"},       // the key is a value, not SQL
        {"x' OR '1'='1", " ", ""},
    };
    for (const auto& c : casos) {
        // aux starts non-empty, so each case also shows Cfg overwriting it, with "" when there is
        // no second value.
        QString aux = "previo";
        EXPECT_EQ(Cfg(c.clave, aux), c.valor) << c.clave;
        EXPECT_EQ(aux, c.aux) << c.clave;
    }
    // After the reads, gTablaConfiguracion holds TA_CONFIGURACION, the table Cfg used since the
    // name started empty.
    EXPECT_EQ(gTablaConfiguracion, "TA_CONFIGURACION");
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Configuracion, CfgReadsTheNamedConfigurationTable) {
    ejecuta("CREATE TABLE CFG_OTRA (CLAVE VARCHAR(50), VALOR VARCHAR(50), valoraux VARCHAR(50))");
    ejecuta("INSERT INTO CFG_OTRA VALUES ('PERIODO', '1999', NULL)");
    gTablaConfiguracion = "CFG_OTRA";
    EXPECT_EQ(Cfg("PERIODO"), "1999");
    // A blank table name falls back to TA_CONFIGURACION, where the base holds PERIODO 2026.
    gTablaConfiguracion = "   ";
    EXPECT_EQ(Cfg("PERIODO"), "2026");
}

TEST_F(Configuracion, AFailingReadGoesToTheErrorDialogAndGivesEmpty) {
    ejecuta("DROP TABLE TA_CONFIGURACION");
    EXPECT_EQ(Cfg("PERIODO"), "");  // the scripted dialog answers Abort: leave
    bool nombraCfg = false;
    // Only the title is checked: at least one recorded message must name Cfg.
    for (const auto& m : op->mensajes) nombraCfg |= m.titulo.contains("Cfg");
    EXPECT_TRUE(nombraCfg);
}

TEST_F(Configuracion, IniContableLoadsTheSettings) {
    // The switches ignore case ("si", "Si", "SI"), but "SIempre" below counts as off, so the whole
    // value must match.
    fija("ESCRIBE_SOLO_MAYUSCULAS", "si");
    fija("SS_BloqueoActivo", "Si");
    fija("SS_CONFIDENCIALIDAD", "SI");
    fija("PERIODO", "2025");
    ejecuta("UPDATE TA_USUARIOS SET UNEGOCIO = '12' WHERE NOMBRE = 'operador'");
    gUsuarioLogeado = "operador";
    IniContable();
    EXPECT_TRUE(gSoloMayusculas);
    EXPECT_TRUE(gBloqueoActivo);
    EXPECT_TRUE(gConfidencialidad);
    EXPECT_EQ(gPeriodoActual.toString(), "2025");
    // The business unit is right-aligned to four characters: "12" becomes "  12".
    EXPECT_EQ(gUNegocio, "  12");

    fija("ESCRIBE_SOLO_MAYUSCULAS", "NO");
    quita("SS_BloqueoActivo");  // a missing key reads " ": off
    fija("SS_CONFIDENCIALIDAD", "SIempre");
    IniContable();
    EXPECT_FALSE(gSoloMayusculas);
    EXPECT_FALSE(gBloqueoActivo);
    EXPECT_FALSE(gConfidencialidad);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Configuracion, AUserWithoutBusinessUnitGetsUnitOne) {
    for (const char* usuario : {"desconocido", "operador"}) {
        ejecuta("UPDATE TA_USUARIOS SET UNEGOCIO = NULL WHERE NOMBRE = 'operador'");
        gUsuarioLogeado = usuario;
        gUNegocio = "x";
        IniContable();
        // An unknown user and a user whose UNEGOCIO is Null both get unit 1, padded to four
        // characters.
        EXPECT_EQ(gUNegocio, "   1") << usuario;
    }
}

TEST(ValorBooleano, OnlyFalseFalsoAndZeroAreFalse) {
    struct Caso {
        const char* texto;
        bool valor;
    } casos[] = {{"FALSE", false}, {"false", false}, {"Falso", false}, {"0", false},
                 {"NO", true},     {"", true},       {" 0", true},     {"00", true},
                 {"TRUE", true},   {"SI", true}};
    // Only these four exact texts are false. Empty, " 0", "00" and "NO" are all true, so there is
    // no trimming or numeric reading.
    for (const auto& c : casos) EXPECT_EQ(ValorBooleano(c.texto), c.valor) << c.texto;
}

TEST_F(Configuracion, AccountCodeWidthsAndEndPositions) {
    struct Caso {
        const char* anchos[6];  // nullptr: key missing
        qint16 digitos[7];      // six widths and the total
        qint16 fines[6];
    } casos[] = {
        {{"1", "1", "2", "2", "3", "3"}, {1, 1, 2, 2, 3, 3, 12}, {1, 2, 4, 6, 9, 12}},
        {{"1", "1", "2", "2", "2", "3"}, {1, 1, 2, 2, 2, 3, 11}, {1, 2, 4, 6, 8, 11}},
        // A missing key or a text without a number counts 0: two levels end together.
        {{"2", nullptr, "2", "abc", "2", "2"}, {2, 0, 2, 0, 2, 2, 8}, {2, 2, 4, 4, 6, 8}},
        // Halves go to the even neighbour, each end position rounded on its own.
        {{"2.5", "3.5", "1", "1", "1", "1"}, {2, 4, 1, 1, 1, 1, 10}, {2, 6, 7, 8, 9, 10}},
        {{"1", "2.5", "0", "2", "3.5", "3"}, {1, 2, 0, 2, 4, 3, 12}, {1, 4, 4, 6, 10, 13}},
    };
    const char* claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                            "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA",      "DIGITOS_SUBCUENTA"};
    for (const auto& c : casos) {
        for (int i = 0; i < 6; ++i) {
            quita(claves[i]);
            if (c.anchos[i]) fija(claves[i], c.anchos[i]);
        }
        CargaDigitosCuenta();
        CargaPosicionesCuenta();
        const qint16 digitos[] = {gDigitosCapitulo, gDigitosSubcapitulo, gDigitosRubro,
                                  gDigitosSubrubro, gDigitosCuenta,      gDigitosSubcuenta,
                                  gDigitosTotal};
        const qint16 fines[] = {gFinCapitulo, gFinSubcapitulo, gFinRubro,
                                gFinSubrubro, gFinCuenta,      gFinSubcuenta};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(digitos[i], c.digitos[i]) << c.anchos[0] << " " << i;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(fines[i], c.fines[i]) << c.anchos[0] << " " << i;
        // The account length always equals the last end position, not the digit total.
        EXPECT_EQ(gLargoCuenta, gFinSubcuenta);
    }
}

TEST_F(Configuracion, AWidthSumBeyondSixteenBitsOverflows) {
    fija("DIGITOS_CAPITULO", "32767");
    fija("DIGITOS_SUBCAPITULO", "1");
    // 32767+1 does not fit in 16 bits; each loader on its own must raise errOverflow instead of
    // wrapping.
    for (auto carga : {&CargaDigitosCuenta, &CargaPosicionesCuenta}) {
        try {
            carga();
            ADD_FAILURE() << "no overflow";
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), kx::errOverflow);
        }
    }
}

// The settings are read once, when the object is built; a second object is needed to see the later
// changes.
TEST_F(Configuracion, TheLookupServiceReadsItsSettingsAtCreation) {
    fija("MostrarStockenConsultas", "SI");
    fija("Stk_Nivel1", "255");
    fija("Stk_Nivel2", "");
    quita("Stk_Nivel3");
    ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Stk_Nivel4', NULL)");
    fija("UsaConsultaLike", "si");
    Lib_ClsCons3 servicio;
    EXPECT_EQ(servicio.MuestraStock, "SI");
    // A number stays as the text read. An empty value becomes 0, a missing key stays the one blank
    // Cfg returns, and Null reads as empty, so it too becomes 0.
    EXPECT_EQ(servicio.StkNivel1, QVariant("255"));
    EXPECT_EQ(servicio.StkNivel2, QVariant(0));
    EXPECT_EQ(servicio.StkNivel3, QVariant(" "));  // missing: one blank, kept
    EXPECT_EQ(servicio.StkNivel4, QVariant(0));    // Null reads empty: 0
    // "si" in any case turns on LIKE lookups; "NO" below turns them off.
    EXPECT_TRUE(servicio.CfgUsaConsultaLIKE());
    // The returned fields, the values, Checks and the mask setting start empty or false whatever
    // the table holds.
    EXPECT_TRUE(servicio.CmpsDevueltos.isEmpty());
    EXPECT_TRUE(servicio.Valores.isEmpty());
    EXPECT_FALSE(servicio.Checks);
    EXPECT_FALSE(servicio.gUsarMascarasConsultas);

    fija("UsaConsultaLike", "NO");
    quita("MostrarStockenConsultas");
    Lib_ClsCons3 otro;
    EXPECT_FALSE(otro.CfgUsaConsultaLIKE());
    // With MostrarStockenConsultas removed, MuestraStock is the single blank Cfg returns for a
    // missing key.
    EXPECT_EQ(otro.MuestraStock, " ");
}

}  // namespace
