// Means of payment of an account and the cheque-book, signed-cheque and portfolio checks.

#include <gtest/gtest.h>

#include "cheque/ConsultasCheque.h"
#include "cheque_base.h"

namespace {

using kx::test::BaseCheque;

class ConsultasCheque : public BaseCheque {};

TEST_F(ConsultasCheque, PosiblesValoresListsOptionalCodesInOrderAndSkipsBlankOnes) {
    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = NULL, CodigoOpcional = NULL");
    QString descripciones = "x";
    QString cuentas = "x";
    EXPECT_EQ(cheque::MP_PosiblesValores(descripciones, cuentas), "");
    EXPECT_EQ(descripciones, "");
    EXPECT_EQ(cuentas, "");

    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = 'CH', CodigoOpcional = '02' WHERE CODIGO = '1102'");
    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = 'EF', CodigoOpcional = '01' WHERE CODIGO = '1101'");
    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = 'CH', CodigoOpcional = '  ' WHERE CODIGO = '1103'");
    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = 'TJ' WHERE CODIGO = '1104'");
    EXPECT_EQ(cheque::MP_PosiblesValores(descripciones, cuentas), " , 01 , 02");
    EXPECT_EQ(cuentas, " , 1101 , 1102");
    EXPECT_EQ(descripciones, "01: CAJA Y BANCOS\r\n02: CREDITOS POR VENTAS\r\n");
}

TEST_F(ConsultasCheque, EsMPLooksUpByCodeFirstAndComparesTheTrimmedCode) {
    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = 'CH' WHERE CODIGO = '1101'");
    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = 'EF', CodigoOpcional = '07' WHERE CODIGO = '1102'");
    ejecuta("UPDATE MA_CUENTAS SET MedioDePago = 'tj ' WHERE CODIGO = '1103'");
    struct Caso {
        bool (*funcion)(const QString&, QString&, const QString&);
        const char* opcional;
        const char* codigo;
        bool esperado;
        const char* descripcion;  // after the call, starting from "antes"
    } casos[] = {
        {cheque::EsMP_CH, "07", "1101", true, "CAJA Y BANCOS"},  // the code wins
        {cheque::EsMP_EF, "07", "", true, "CREDITOS POR VENTAS"},
        {cheque::EsMP_CH, "07", "", false, "CREDITOS POR VENTAS"},  // found, other means
        {cheque::EsMP_TJ, "", "1103", true, "OTROS CREDITOS"},      // "tj " is TJ
        {cheque::EsMP_CH, "", "9999", false, "antes"},              // not found: untouched
        {cheque::EsMP_TJ, "99", "", false, "antes"},
        {cheque::EsMP_EF, "", "9999", false, ""},  // EsMP_EF empties it first
    };
    for (const Caso& c : casos) {
        QString descripcion = "antes";
        EXPECT_EQ(c.funcion(c.opcional, descripcion, c.codigo), c.esperado) << c.opcional << c.codigo;
        EXPECT_EQ(descripcion, c.descripcion) << c.opcional << c.codigo;
    }
}

TEST_F(ConsultasCheque, EsMPCHPropioKeepsItsTwoPaths) {
    // 11010201001: CH, optional code 02, view type BC. 11010201002: DB, 03, BC.
    QString cuenta = " 11010201001 ";
    QString descripcion = "antes";
    // By account code only "DB" counts.
    EXPECT_FALSE(cheque::EsMP_CHPropio("", cuenta, "ignorado", descripcion));
    EXPECT_EQ(cuenta, "11010201001");
    EXPECT_EQ(descripcion, "BANCO NACION CTA. CTE.");
    cuenta = "11010201002";
    EXPECT_TRUE(cheque::EsMP_CHPropio("", cuenta, "", descripcion));
    EXPECT_EQ(descripcion, "BANCO PROVINCIA CTA. CTE.");
    // By optional code: CH or DB seen as BC; the description is not written.
    cuenta = "otra";
    descripcion = "antes";
    EXPECT_TRUE(cheque::EsMP_CHPropio("02", cuenta, "", descripcion));
    EXPECT_EQ(cuenta, "11010201001");
    EXPECT_EQ(descripcion, "antes");
    ejecuta("UPDATE MA_CUENTAS SET TIPOVISTA = NULL WHERE CODIGO = '11010201001'");
    EXPECT_FALSE(cheque::EsMP_CHPropio("02", cuenta, "", descripcion));
    // Another means of payment leaves the account as it was; a missing one too.
    cuenta = "otra";
    EXPECT_FALSE(cheque::EsMP_CHPropio("01", cuenta, "", descripcion));
    EXPECT_EQ(cuenta, "otra");
    EXPECT_FALSE(cheque::EsMP_CHPropio("99", cuenta, "", descripcion));
    EXPECT_FALSE(cheque::EsMP_CHPropio("", cuenta, "", descripcion));
    EXPECT_EQ(cuenta, "otra");
}

TEST_F(ConsultasCheque, RangoChequeValidoChecksBooksAndTellsWhichAreEnabled) {
    const QString titulo = QString::fromUtf8("Atención!");
    struct Caso {
        const char* banco;
        const char* serie;
        double numero;
        bool mostrar;
        bool esperado;
        const char* mensaje;  // "" : none
    } casos[] = {
        {"7", "A", 1, true, true, ""},  // both bounds inclusive, in either book
        {"   7", "A", 500, true, true, ""},
        {"7", " a ", 1001, true, true, ""},
        {"7", "A", 1500, true, true, ""},
        // Every book of the series, in the order read.
        {"7", "A", 501, true, false,
         "Rangos Habilitados: \r\nSerie: A Desde: 1 Hasta: 500\r\nSerie: A Desde: 1001 Hasta: 1500"},
        {"7", "A", 501, false, false, ""},
        // No book of the series: every book of the bank, the last read first.
        {"7", "C", 1, false, false,
         "Chequeras Habilitadas:\r\nSerie: A Desde: 1001 Hasta: 1500\r\nSerie: A Desde: 1 Hasta: 500\r\n"},
        {"72", "A", 1, false, false, "No hay Chequeras Habilitadas "},
    };
    for (const Caso& c : casos) {
        op->mensajes.clear();
        EXPECT_EQ(cheque::RangoChequeValido(c.banco, c.serie, c.numero, c.mostrar), c.esperado)
            << c.banco << c.serie << c.numero;
        if (*c.mensaje) {
            ASSERT_EQ(op->mensajes.size(), 1u) << c.serie << c.numero;
            EXPECT_EQ(op->mensajes[0].texto, c.mensaje);
            EXPECT_EQ(op->mensajes[0].titulo, titulo);
            EXPECT_EQ(op->mensajes[0].botones, kx::mb::Information | kx::mb::OK);
        } else {
            EXPECT_TRUE(op->mensajes.empty()) << c.serie << c.numero;
        }
    }
}

TEST_F(ConsultasCheque, SignedAndPortfolioChequesAreFoundByTrimmedNumber) {
    EXPECT_TRUE(cheque::ExisteChFirmado(" 11010201001 ", " A-101 "));
    EXPECT_FALSE(cheque::ExisteChFirmado("11010201001", "A-103"));
    EXPECT_FALSE(cheque::ExisteChFirmado("11010201002", "A-101"));

    ado::Recordset rs;
    EXPECT_TRUE(cheque::ExisteChCartera("7", " A-1234 ", rs));
    EXPECT_EQ(rs.Fields("Numero").Value().toString(), "00000077");
    ado::Recordset vacio;
    EXPECT_FALSE(cheque::ExisteChCartera("11", "A-1234", vacio));
    EXPECT_EQ(vacio.State(), ado::adStateOpen);
    EXPECT_TRUE(vacio.Eof());
    EXPECT_TRUE(op->mensajes.empty());
}

// A cheque number is its digits, read once: leading zeros go, anything else refuses it.
TEST(NumeroDeCheque, IsDigitsWithoutLeadingZeros) {
    struct Caso {
        const char16_t* texto;
        std::optional<QString> leido;
    } casos[] = {
        {u"", QString()},         {u"  ", QString()},      {u"101", "101"},
        {u" 0101 ", "101"},       {u"00101", "101"},       {u"000", "0"},
        {u"1.500", std::nullopt}, {u"1,5", std::nullopt},  {u"+5", std::nullopt},
        {u"-5", std::nullopt},    {u"1 5", std::nullopt},  {u"1e3", std::nullopt},
        {u"\uFF11\uFF12", std::nullopt},  // full-width digits are no digits of a cheque
        {u"\u0661", std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cheque::numeroLeido(QString::fromUtf16(c.texto)), c.leido)
            << QString::fromUtf16(c.texto).toStdString();
}

TEST_F(ConsultasCheque, QuotesInTypedTextsStayInsideTheirLiterals) {
    // Unquoted, each of these would break its statement and show the database's error.
    ado::Recordset rs;
    EXPECT_FALSE(cheque::ExisteChCartera("7'", "A-1234' OR '1'='1", rs));
    EXPECT_FALSE(cheque::ExisteChFirmado("x' OR '1'='1", "A-101"));
    EXPECT_FALSE(cheque::RangoChequeValido("7", "'", 1, false));
    QString descripcion;
    EXPECT_FALSE(cheque::EsMP_CH("0'1", descripcion, ""));
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, "Chequeras Habilitadas:\r\nSerie: A Desde: 1001 Hasta: "
                                     "1500\r\nSerie: A Desde: 1 Hasta: 500\r\n");
}

}  // namespace
