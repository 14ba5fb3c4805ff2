/*
 * Checks, through GoogleTest and Qt's test tools, what the program expects of the fixed-point
 * amount type Moneda, the VB-style conversions, UtilidadesKor's number, text and date helpers, the
 * window and file-dialog helpers and the progress window ProgresoKor. Amounts are compared through
 * m, which reads a decimal literal, and raised errors through numeroDeError, which turns a thrown
 * kx::ErrorVB into its number so each error case is a single EXPECT_EQ. Tests whose reading
 * depends on the decimal separator run under a LocaleDePrueba built with the wanted locale. Tests
 * that need a user's answer push it onto kx::test::OperadorDePrueba before calling the code that
 * asks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <cmath>
#include <functional>
#include <limits>

#include "DialogoArchivoKor.h"
#include "LocaleDePrueba.h"
#include "ErrorVB.h"
#include "Moneda.h"
#include "OperadorGuionado.h"
#include "ProgresoKor.h"
#include "SistemaKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using kx::Moneda;
using kx::Redondeo;

namespace {

// Dereferences desdeTexto's optional without checking, so only literals desdeTexto accepts belong
// here; rejected texts are tested with has_value instead.
Moneda m(const char* texto) { return *Moneda::desdeTexto(QString::fromLatin1(texto)); }

// Runs f and returns the number of the kx::ErrorVB it throws, or 0 when f returns normally, so an
// expected error constant never matches a call that raised nothing. Any other exception type
// passes through to GoogleTest and fails the test.
template <typename F>
long numeroDeError(F&& f) {
    try {
        f();
    } catch (const kx::ErrorVB& e) {
        return e.Number();
    }
    return 0;
}

using kx::test::LocaleDePrueba;

}  // namespace

// ---- Moneda ---------------------------------------------------------------

TEST(Moneda, RedondeaADecimalesConLaReglaNombrada) {
    // One rounding case: the amount as text, the decimal places to keep, the rule, and the
    // expected amount as text.
    struct Caso {
        const char* valor;
        int decimales;
        Redondeo r;
        const char* esperado;
    } casos[] = {
        {"2.345", 2, Redondeo::MitadPar, "2.34"},    {"2.355", 2, Redondeo::MitadPar, "2.36"},
        {"2.345", 2, Redondeo::MitadArriba, "2.35"}, {"2.355", 2, Redondeo::MitadArriba, "2.36"},
        {"-2.345", 2, Redondeo::MitadPar, "-2.34"},  {"-2.345", 2, Redondeo::MitadArriba, "-2.35"},
        {"2.3451", 2, Redondeo::MitadPar, "2.35"},   {"2.5", 0, Redondeo::MitadPar, "2"},
        {"3.5", 0, Redondeo::MitadPar, "4"},         {"0.5", 0, Redondeo::MitadArriba, "1"},
        {"1.2344", 3, Redondeo::MitadPar, "1.234"},  {"1.2345", 4, Redondeo::MitadPar, "1.2345"},
        {"1.2345", 6, Redondeo::MitadPar, "1.2345"},
    };
    // 2.345 to two places drops an exact half: MitadPar keeps the even 4 (2.34), MitadArriba moves
    // away from zero (2.35), and -2.345 giving -2.35 shows the move is away from zero, not towards
    // plus. 2.3451 is past the half, so both rules give 2.35; keeping six places of a four-place
    // amount changes nothing.
    for (const auto& c : casos)
        EXPECT_EQ(m(c.valor).redondear(c.decimales, c.r), m(c.esperado))
            << c.valor << " a " << c.decimales;
    // A negative count of places is an invalid procedure call, not a no-op.
    EXPECT_EQ(numeroDeError([] { m("1").redondear(-1); }), kx::errInvalidProcedureCall);
}

TEST(Moneda, LeeTextoExactoYRedondeaMasDeCuatroDecimales) {
    // diezMilesimos is the amount scaled by 10000 as a whole number, so any text with more than
    // four decimals must be rounded by the given rule.
    struct Caso {
        const char* texto;
        Redondeo r;
        std::int64_t diezMilesimos;
    } casos[] = {
        {"12.34567", Redondeo::MitadPar, 123457}, {"0.00005", Redondeo::MitadPar, 0},
        {"0.00015", Redondeo::MitadPar, 2},       {"0.00005", Redondeo::MitadArriba, 1},
        {"-0.00005", Redondeo::MitadArriba, -1},  {"0.000050001", Redondeo::MitadPar, 1},
        {" -7.5 ", Redondeo::MitadPar, -75000},   {"+3", Redondeo::MitadPar, 30000},
        {".5", Redondeo::MitadPar, 5000},         {"5.", Redondeo::MitadPar, 50000},
    };
    // 12.34567 scales to 123456.7 and rounds to 123457. 0.00005 is exactly half of one
    // ten-thousandth: MitadPar gives 0, MitadArriba 1 and -1 for the negative; 0.000050001 is
    // above the half, so even MitadPar gives 1. Surrounding spaces, a plus sign and a bare leading
    // or trailing point are accepted.
    for (const auto& c : casos)
        EXPECT_EQ(Moneda::desdeTexto(QString::fromLatin1(c.texto), c.r)->diezMilesimos(),
                  c.diezMilesimos)
            << c.texto;
    // Texts that are not a plain decimal number come back as an empty optional rather than a
    // thrown error: a lone sign or point, two points, a comma unless named as separator, a
    // grouping space and an exponent.
    for (const char* malo : {"", "abc", "1.2.3", ".", "-", "1,5", "1 000", "1e3"})
        EXPECT_FALSE(Moneda::desdeTexto(QString::fromLatin1(malo)).has_value()) << malo;
    // The third argument names the decimal separator, so "12,5" reads as 12.5, that is 125000
    // ten-thousandths.
    EXPECT_EQ(Moneda::desdeTexto(u"12,5", Redondeo::MitadPar, u',')->diezMilesimos(), 125000);
}

TEST(Moneda, DesdeDoubleConCadaRedondeo) {
    // 1.00005 is stored a little above the half, 0.00015 a little below it: the
    // decimal roundings see the half the user typed, VB's sees the binary value.
    struct Caso {
        double valor;
        // The expected ten-thousandths for each value under MitadPar, VB and MitadArriba in that
        // order.
        std::int64_t mitadPar, vb, mitadArriba;
    } casos[] = {
        {2.00005, 20000, 20000, 20001},
        {1.00005, 10000, 10001, 10001},
        {0.00015, 2, 1, 2},
        {-1234.56789, -12345679, -12345679, -12345679},
        {0.1 + 0.2, 3000, 3000, 3000},
        // Four places or fewer, as most amounts: taken as they read.
        {10.25, 102500, 102500, 102500},
        {-0.0001, -1, -1, -1},
        {9999999999.9999, 99999999999999, 99999999999999, 99999999999999},
        {936719.9400000001, 9367199400, 9367199400, 9367199400},
        // Fifteen whole digits: the scaled value is beyond a double's exact whole numbers.
        {123456789012345.0, 1234567890123450000, 1234567890123450000, 1234567890123450000},
    };
    // For 2.00005 the decimal rules see an exact half in the fifth place: MitadPar keeps the even
    // 20000, MitadArriba goes to 20001. 0.1 + 0.2 is not exactly 0.3 as a double, yet all three
    // rules read 3000.
    for (const auto& c : casos) {
        EXPECT_EQ(Moneda::desdeDouble(c.valor, Redondeo::MitadPar).diezMilesimos(), c.mitadPar)
            << c.valor;
        EXPECT_EQ(Moneda::desdeDouble(c.valor, Redondeo::VB).diezMilesimos(), c.vb) << c.valor;
        EXPECT_EQ(Moneda::desdeDouble(c.valor, Redondeo::MitadArriba).diezMilesimos(),
                  c.mitadArriba)
            << c.valor;
    }
    // A positive value far below one ten-thousandth becomes the default-constructed amount, which
    // the comparisons below treat as zero, and raises no error.
    EXPECT_EQ(Moneda::desdeDouble(1e-300, Redondeo::MitadPar), Moneda());
}

TEST(Moneda, SumaYMultiplicaSinErrorDeComaFlotante) {
    Moneda total;
    // Ten additions of 0.1 give exactly 1, which repeated double addition would not.
    for (int i = 0; i < 10; ++i) total += m("0.1");
    EXPECT_EQ(total, m("1"));
    EXPECT_EQ(m("0.1") + m("0.2"), m("0.3"));
    EXPECT_EQ(m("100") - m("0.01"), m("99.99"));
    // A product of amounts keeps four places: 1.2345 × 2.0001 = 2.46912345, cut back to 2.4691.
    EXPECT_EQ(m("1.2345") * m("2.0001"), m("2.4691"));  // 2.46912345
    // 0.0005 × 0.5 = 0.00025, an exact half that goes to the even 0.0002; 0.0015 × 0.5 = 0.00075
    // goes to the even 0.0008, and the negative case mirrors it to -0.0008.
    EXPECT_EQ(m("0.0005") * m("0.5"), m("0.0002"));     // exact half to even
    EXPECT_EQ(m("0.0015") * m("0.5"), m("0.0008"));
    EXPECT_EQ(m("-0.0015") * m("0.5"), m("-0.0008"));
    EXPECT_EQ(m("0.01") * 3, m("0.03"));
    EXPECT_LT(m("-0.0001"), Moneda());
    EXPECT_GT(m("10"), m("9.9999"));
    EXPECT_EQ(m("-5.5").abs(), m("5.5"));
}

TEST(Moneda, DesbordeLevantaError6) {
    // The range is the int64 range in ten-thousandths, which is why the two literals below are its
    // ends.
    const Moneda maximo = Moneda::desdeDiezMilesimos(std::numeric_limits<std::int64_t>::max());
    const Moneda minimo = Moneda::desdeDiezMilesimos(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(m("922337203685477.5807"), maximo);
    EXPECT_EQ(m("-922337203685477.5808"), minimo);
    // Each lambda must raise errOverflow. Negating minimo overflows because the int64 minimum has
    // no positive counterpart; rounding maximo to whole units takes .5807 up to 922337203685478,
    // past the top; 1e16 scales to 1e20 ten-thousandths, past about 9.22e18; NaN and infinity
    // count as overflow too; desdeEntero of the int64 maximum overflows once scaled.
    const std::function<void()> desbordes[] = {
        [&] { (void)(maximo + m("0.0001")); },
        [&] { (void)(minimo - m("0.0001")); },
        [&] { (void)(-minimo); },
        [&] { (void)(maximo * m("2")); },
        [&] { (void)(maximo * 2); },
        [&] { (void)maximo.redondear(0); },
        [] { (void)Moneda::desdeTexto(u"922337203685477.5808"); },
        [] { (void)Moneda::desdeTexto(u"99999999999999999999999999999999999999999"); },
        [] { (void)Moneda::desdeDouble(1e16); },
        [] { (void)Moneda::desdeDouble(std::nan("")); },
        [] { (void)Moneda::desdeDouble(std::numeric_limits<double>::infinity()); },
        [] { (void)Moneda::desdeEntero(std::numeric_limits<std::int64_t>::max()); },
    };
    // The case index is printed so a failure names the lambda that did not raise.
    for (size_t i = 0; i < std::size(desbordes); ++i)
        EXPECT_EQ(numeroDeError(desbordes[i]), kx::errOverflow) << "caso " << i;
}

TEST(Moneda, TextoLlanoYFormatos) {
    // texto writes the shortest form with no trailing zeros, and only a minus sign when negative;
    // aSql always uses a point and every significant place.
    EXPECT_EQ(m("1234.5").texto(), "1234.5");
    EXPECT_EQ(m("1234.5").texto(u','), "1234,5");
    EXPECT_EQ(m("-0.25").texto(), "-0.25");
    EXPECT_EQ(m("0").texto(), "0");
    EXPECT_EQ(m("-0.0005").texto(), "-0.0005");
    EXPECT_EQ(m("70.0602").texto(), "70.0602");
    EXPECT_EQ(m("0.0001").aSql(), "0.0001");
    EXPECT_EQ(m("-922337203685477.5808").aSql(), "-922337203685477.5808");

    // One format case: amount, pattern, decimal separator to write, expected text.
    struct Caso {
        const char* valor;
        const char* patron;
        char16_t separador;
        const char* esperado;
    } casos[] = {
        {"1234.567", "############0.00", u'.', "1234.57"},
        {"1234.567", "############0.00", u',', "1234,57"},
        {"0", "#########.00", u'.', ".00"},
        {"0.5", "#########.00", u'.', ".50"},
        {"5", "00.00", u'.', "05.00"},
        {"12.5", "0000", u'.', "0013"},
        {"1234", "00000000", u'.', "00001234"},
        {"2.345", "0.00", u'.', "2.35"},
        {"-2.345", "0.00", u'.', "-2.35"},
        {"-0.001", "0.00", u'.', "0.00"},
        {"1234.5", "############0.", u',', "1235,"},
        {"1.5", "0.##", u'.', "1.5"},
        {"1", "0.0000##", u'.', "1.0000"},
        {"123456789012", "########0.00", u'.', "123456789012.00"},
        {"-5", "000.000000", u'.', "-005.000000"},
        {"0.25", "#.####", u',', ",25"},
    };
    // Rounding here goes away from zero on a half: 12.5 in "0000" gives 0013 and -2.345 in "0.00"
    // gives -2.35. A result that rounds to zero loses its sign (-0.001 gives 0.00). A leading #
    // prints no zero, so 0 in "#########.00" is ".00"; optional # places after the point are
    // dropped when zero, required 0 places are kept.
    for (const auto& c : casos)
        EXPECT_EQ(m(c.valor).formatea(QString::fromLatin1(c.patron), QChar(c.separador)),
                  c.esperado)
            << c.valor << " " << c.patron;
    // A pattern with a grouping comma is refused as an invalid procedure call.
    EXPECT_EQ(numeroDeError([] { m("1").formatea(u"#,##0.00"); }), kx::errInvalidProcedureCall);
}

// ---- VB conversions -------------------------------------------------------

TEST(Vb, ValLeeElNumeroDelPrincipio) {
    struct Caso {
        const char* texto;
        double valor;
    } casos[] = {
        {"", 0},       {"abc", 0},   {"  12.5abc", 12.5}, {"1 2 3", 123}, {"-3.5", -3.5},
        {" - 4", -4},  {"+4", 4},    {"1e3", 1000},       {"1e", 1},      {"2D2", 200},
        {"1,5", 1},    {".5", 0.5},  {"1.2.3", 1.2},      {"\t7\n8", 78}, {"--5", 0},
        {"1e-400", 0}, {"0010", 10}, {"12-3", 12},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(kx::vb::Val(QString::fromLatin1(c.texto)), c.valor) << c.texto;
    // An underflowing exponent reads as 0, while an overflowing one raises errOverflow.
    EXPECT_EQ(numeroDeError([] { kx::vb::Val(u"1e400"); }), kx::errOverflow);
}

TEST(Vb, EnterosRedondeanLaMitadAlPar) {
    struct Caso {
        double valor;
        qint32 esperado;
    } casos[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2}};
    for (const auto& c : casos) {
        EXPECT_EQ(kx::vb::CLng(c.valor), c.esperado) << c.valor;
        EXPECT_EQ(kx::vb::CInt(c.valor), c.esperado) << c.valor;
    }
    // CInt's range is -32768..32767 after rounding: -32768.5 rounds to the even -32768 and fits,
    // while 32767.5 rounds to 32768 and overflows; CLng's 2147483647.5 likewise rounds past its
    // top.
    EXPECT_EQ(kx::vb::CInt(32767.4), 32767);
    EXPECT_EQ(kx::vb::CInt(-32768.5), -32768);
    EXPECT_EQ(numeroDeError([] { kx::vb::CInt(32767.5); }), kx::errOverflow);
    EXPECT_EQ(numeroDeError([] { kx::vb::CLng(2147483647.5); }), kx::errOverflow);
    EXPECT_EQ(numeroDeError([] { kx::vb::CLng(std::nan("")); }), kx::errOverflow);
}

// Only spaces are removed; tabs count as content.
TEST(Vb, TrimQuitaSoloEspacios) {
    EXPECT_EQ(kx::vb::Trim("  a b  "), "a b");
    EXPECT_EQ(kx::vb::LTrim("  a "), "a ");
    EXPECT_EQ(kx::vb::RTrim("  a "), "  a");
    EXPECT_EQ(kx::vb::Trim("\ta\t"), "\ta\t");
}

TEST(Vb, ReconoceFechasDiaMesAnio) {
    struct Caso {
        const char* texto;
        // An invalid QDate means the text must not be read as a date.
        QDate fecha;  // invalid: not a date
    } casos[] = {
        {"31/12/2024", QDate(2024, 12, 31)},
        {"1/2/24", QDate(2024, 2, 1)},
        {"01-02-1999", QDate(1999, 2, 1)},
        {"1.2.30", QDate(1930, 2, 1)},
        {"29/02/2029", QDate()},
        {"2024-03-05", QDate(2024, 3, 5)},
        {" 05/03/2024 10:30 ", QDate(2024, 3, 5)},
        {"05/03/2024 10:30:59", QDate(2024, 3, 5)},
        {"05/03/2024 25:00", QDate()},
        {"31/02/2024", QDate()},
        {"12/31/2024", QDate()},
        {"2024/13/01", QDate()},
        {"05/03-2024", QDate()},
        {"05/03/202", QDate()},
        {"abc", QDate()},
        {"", QDate()},
    };
    // Day comes before month; two-digit years 24 and 30 land in 2024 and 1930. Year-month-day with
    // dashes is also read. A trailing time is accepted only when valid (25:00 rejects the whole
    // text). 12/31 fails because 31 is no month, 29/02/2029 because 2029 is no leap year, and
    // mixed separators or a three-digit year fail.
    for (const auto& c : casos) {
        const auto leida = kx::vb::LeeFecha(QString::fromLatin1(c.texto));
        if (c.fecha.isValid()) {
            // ASSERT stops the test before the optional is dereferenced when nothing was read.
            ASSERT_TRUE(leida.has_value()) << c.texto;
            EXPECT_EQ(*leida, c.fecha) << c.texto;
        } else {
            EXPECT_FALSE(leida.has_value()) << c.texto;
        }
    }
}

// ---- UtilidadesKor: numbers -----------------------------------------------

// Texts that read alike whatever the users' decimal separator.
TEST(UtilidadesKor, TextoAMonedaAceptaComaOPuntoDecimal) {
    UtilidadesKor u;
    struct Caso {
        // QString rather than const char* so cases can carry NUL characters.
        QString texto;
        const char* importe;
    } casos[] = {
        {"", "0"},
        {"abc", "0"},
        {"12a", "0"},
        {".", "0"},
        {"-", "0"},
        {"0.00", "0"},
        {"-12.", "-12"},
        {"-.5", "-0.5"},
        {"007.50", "7.5"},
        {"1.2.3", "0"},
        {"12,5", "12.5"},
        {"12.5", "12.5"},
        {"1.234,56", "1234.56"},
        {"1,234.56", "1234.56"},
        {"1.234.567", "1234567"},
        {"1.234.567,8", "1234567.8"},
        {" -3,5 ", "-3.5"},
        {"+7", "7"},
        {"5,", "5"},
        {",5", "0.5"},
        {"-,5", "-0.5"},
        {"1 2", "0"},
        {"+-5", "0"},
        {"1,23,4", "0"},  // grouping not in threes
        {"1.234.56", "0"},
        {"1,2.3,4", "0"},  // two decimal separators
        {"1.2345678", "1.2346"},
        {"0,00005", "0"},
        {QString("12") + QChar(0) + QChar(0) + QChar(0), "12"},  // NUL filling
        {QString(5, QChar(0)), "0"},
    };
    // The same expectations hold under the C locale and under the Argentine one, so every case
    // here is one whose reading does not depend on the users' separator. With both separators, the
    // last is the decimal one ("1.234,56" and "1,234.56" are both 1234.56); a repeated one can
    // only group ("1.234.567"); groups not of three, two decimal separators or inner spaces read
    // as 0. Trailing NULs are ignored and more than four decimals are rounded, 1.2345678 to
    // 1.2346.
    for (const QLocale& locale : {QLocale::c(), kx::test::localeArgentino()}) {
        LocaleDePrueba l(locale);
        for (const auto& c : casos)
            EXPECT_EQ(u.TextoAMoneda(c.texto), m(c.importe))
                << c.texto.toStdString() << " " << locale.name().toStdString();
    }
    // A text beyond Moneda's range raises errOverflow instead of reading as 0.
    EXPECT_EQ(numeroDeError([&] { u.TextoAMoneda("99999999999999999"); }), kx::errOverflow);
}

// A number is read in the users' convention: the separator that is not the decimal one
// groups thousands where it groups; a lone one that cannot group is the keypad's decimal
// key. nullptr: no number (reads 0, EsNumerico False).
TEST(UtilidadesKor, UnNumeroSeLeeEnLaConvencionDelUsuario) {
    UtilidadesKor u;
    struct Caso {
        QString texto;
        // Expected amount under the C locale; nullptr means not a number.
        const char* conPunto;  // C: decimal point
        // Expected amount under the Argentine locale; nullptr means not a number.
        const char* conComa;   // es_AR: decimal comma
    } casos[] = {
        {"1.500", "1.5", "1500"},
        {"150.000", "150", "150000"},
        {"1.500.000", "1500000", "1500000"},
        {"1.234,56", "1234.56", "1234.56"},
        {"1,5", "1.5", "1.5"},
        {"1.5", "1.5", "1.5"},
        {"1.25", "1.25", "1.25"},
        {"0.500", "0.5", "0.5"},
        {"1198.545", "1198.545", "1198.545"},
        {"-1.500", "-1.5", "-1500"},
        {"1,500", "1500", "1.5"},
        {"-1,500", "-1500", "-1.5"},
        {"1,234.56", "1234.56", "1234.56"},
        {"12.345", "12.345", "12345"},
        {"999.999", "999.999", "999999"},
        {"1.5000", "1.5", "1.5"},
        {".500", "0.5", "0.5"},
        {" +1.500 ", "1.5", "1500"},
        {QString("1.500") + QChar(0) + QChar(0), "1.5", "1500"},
        {"1.234.567,8", "1234567.8", "1234567.8"},
        {"", nullptr, nullptr},
        {"  ", nullptr, nullptr},
        {"mil", nullptr, nullptr},
        {"1.500 pesos", nullptr, nullptr},
        {"1.5.0", nullptr, nullptr},
        {"1.234,5,6", nullptr, nullptr},
        {"1,234.5.6", nullptr, nullptr},
    };
    for (const QLocale& locale : {QLocale::c(), kx::test::localeArgentino()}) {
        LocaleDePrueba l(locale);
        // Picks which column applies from the active locale's decimal point.
        const bool coma = locale.decimalPoint() == QStringLiteral(",");
        for (const auto& c : casos) {
            // Labels every failure in this iteration with the text and the locale.
            SCOPED_TRACE(c.texto.toStdString() + " " + locale.name().toStdString());
            // "1.500" under a decimal comma: the point groups exactly three digits, so it is 1500;
            // under a decimal point it is 1.5. "1198.545" cannot be grouping (four digits before
            // the point), so even under a decimal comma it is the keypad's decimal, 1198.545, as
            // are "0.500", ".500" and "1.5000".
            const char* esperado = coma ? c.conComa : c.conPunto;
            // EsNumerico, TextoAMoneda and TextoADoble must agree on each text; a non-number is
            // false and reads as 0 in both conversions.
            EXPECT_EQ(u.EsNumerico(c.texto), esperado != nullptr);
            EXPECT_EQ(u.TextoAMoneda(c.texto), m(esperado ? esperado : "0"));
            EXPECT_DOUBLE_EQ(u.TextoADoble(c.texto), QString::fromLatin1(esperado ? esperado : "0").toDouble());
        }
        // What was read shows in the window's amount form with the users' separator;
        // a text that is no number stays as typed.
        EXPECT_EQ(u.ImporteLeido("1.500", u"0.00##"), coma ? "1500,00" : "1.50");
        EXPECT_EQ(u.ImporteLeido("1,500", u"#########0.00"), coma ? "1,50" : "1500.00");
        EXPECT_EQ(u.ImporteLeido("mil", u"0.00"), "mil");
        EXPECT_EQ(u.ImporteLeido("", u"0.00"), "");
        // A text past Moneda's range is given back as typed rather than raising.
        EXPECT_EQ(u.ImporteLeido("99999999999999999", u"0.00"), "99999999999999999");
    }
}

TEST(UtilidadesKor, OtrasLecturasDeNumeros) {
    UtilidadesKor u;
    for (const char* si : {"12,5", "1.234.567", "1,23", "-.5", "0", " 7 "})
        EXPECT_TRUE(u.EsNumerico(si)) << si;
    // An embedded minus and an exponent make a text non-numeric here, although Val reads both.
    for (const char* no : {"", "  ", "abc", "1,23,4", "12-3", "1e3"})
        EXPECT_FALSE(u.EsNumerico(no)) << no;

    EXPECT_DOUBLE_EQ(u.TextoADoble("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(u.TextoADoble("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(u.TextoADoble("5."), 5.0);
    EXPECT_DOUBLE_EQ(u.TextoADoble("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(u.TextoADoble("x"), 0.0);

    EXPECT_EQ(u.TextoAEntero("2024"), 2024);
    EXPECT_EQ(u.TextoAEntero("2,5"), 2);
    // TextoAEntero rounds exact halves to even: "2,5" to 2 and "3.5" to 4; "2.50001" is read
    // exactly, so it is above the half and gives 3.
    EXPECT_EQ(u.TextoAEntero("3.5"), 4);
    EXPECT_EQ(u.TextoAEntero("2.50001"), 3);  // exact reading, no double rounding
    EXPECT_EQ(u.TextoAEntero(""), 0);
    // The int32 minimum is accepted, while 3000000000 is beyond qint32 and raises errOverflow.
    EXPECT_EQ(u.TextoAEntero("-2147483648"), std::numeric_limits<qint32>::min());
    EXPECT_EQ(numeroDeError([&] { u.TextoAEntero("3000000000"); }), kx::errOverflow);
}

// ---- UtilidadesKor: texts -------------------------------------------------

TEST(UtilidadesKor, FormateaCodigoAlineaALaDerecha) {
    UtilidadesKor u;
    struct Caso {
        const char* codigo;
        int ancho;
        const char* esperado;
    } casos[] = {
        {"1", 4, "   1"}, {"1234", 4, "1234"}, {"12345", 4, "12345"},
        {"", 4, ""},      {" 5", 4, "   5"},   {"A", 1, "A"},
        {"7", 0, "7"},    {"ab ", 0, "ab "},   {"123", 25, "                      123"},
    };
    // The code is trimmed and right-aligned in spaces to the width: " 5" at width 4 is "   5". A
    // longer code, an empty code and width 0 leave the text as given, trailing space included.
    for (const auto& c : casos)
        EXPECT_EQ(u.FormateaCodigo(c.codigo, c.ancho), c.esperado) << c.codigo;
    // The one-argument form leaves "42" unpadded.
    EXPECT_EQ(u.FormateaCodigo("42"), "42");
}

TEST(UtilidadesKor, AyudantesDeTexto) {
    UtilidadesKor u;
    EXPECT_EQ(u.QuitaCaracteres("a=b = c", u'='), "ab  c");
    EXPECT_EQ(u.QuitaCaracteres(QString("T") + QChar(0) + QChar(0xFF) + "X", QChar(0), QChar(0xFF)),
              "TX");
    // Every occurrence of each listed character is removed, so only "2" survives "0001-00000012".
    EXPECT_EQ(u.QuitaCaracteres("0001-00000012", u'-', u'0', u'1'), "2");
    EXPECT_EQ(u.ReemplazaCaracter("a|b|", u'|', u','), "a,b,");
    // The search text matches regardless of case and is replaced by the new text as written.
    EXPECT_EQ(u.ReemplazaTexto("select * from v_ma_articulos", "V_MA_ARTICULOS", "VT_MA_ARTICULOS"),
              "select * from VT_MA_ARTICULOS");
    EXPECT_EQ(u.ReemplazaTexto("abc", "", "x"), "abc");
    EXPECT_EQ(u.CortaTexto("abcdef", 3), "abc");
    EXPECT_EQ(u.CortaTexto("ab", 250), "ab");
    // AjustaTexto pads with spaces or cuts to exactly the width: "" becomes one space and "AB"
    // becomes "A".
    EXPECT_EQ(u.AjustaTexto("", 1), " ");
    EXPECT_EQ(u.AjustaTexto("AB", 1), "A");
    EXPECT_EQ(u.AjustaTexto("A", 3), "A  ");
    EXPECT_EQ(numeroDeError([&] { u.CortaTexto("a", -1); }), kx::errInvalidProcedureCall);
    EXPECT_TRUE(u.EstaVacio(""));
    EXPECT_TRUE(u.EstaVacio("   "));
    // Unlike Trim, EstaVacio also counts tabs, CR and LF as blank.
    EXPECT_TRUE(u.EstaVacio("\t\r\n "));
    EXPECT_FALSE(u.EstaVacio(" a "));

    struct Palabras {
        const char* texto;
        int cantidad;
    } palabras[] = {{"", 0}, {"   ", 0}, {"  LEN  ", 1}, {"SELECT  a   FROM t", 4}, {"a\tb", 2}};
    // Words are runs separated by spaces or tabs, however many of them.
    for (const auto& p : palabras) EXPECT_EQ(u.CantidadPalabras(p.texto), p.cantidad) << p.texto;
}

TEST(UtilidadesKor, CarpetasYMeses) {
    UtilidadesKor u;
    // A separator is added only when the path does not already end in one; a trailing backslash
    // counts, and an empty path stays empty.
    EXPECT_EQ(u.RutaConSeparador("/opt/kx"), "/opt/kx/");
    EXPECT_EQ(u.RutaConSeparador("/opt/kx/"), "/opt/kx/");
    EXPECT_EQ(u.RutaConSeparador("C:\\DATOS\\"), "C:\\DATOS\\");
    EXPECT_EQ(u.RutaConSeparador(""), "");
    const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February is always 29 days, since no year is given.
    for (int mes = 1; mes <= 12; ++mes) EXPECT_EQ(u.CantidadDiasMes(mes), dias[mes - 1]) << mes;
    EXPECT_EQ(numeroDeError([&] { u.CantidadDiasMes(0); }), kx::errInvalidProcedureCall);
    EXPECT_EQ(numeroDeError([&] { u.CantidadDiasMes(13); }), kx::errInvalidProcedureCall);
}

// ---- UtilidadesKor: values, dates -----------------------------------------

TEST(UtilidadesKor, ValorATexto) {
    UtilidadesKor u;
    // Fixes the C locale so decimal points are predictable in the first group of checks.
    LocaleDePrueba c(QLocale::c());
    // A null variant of any type, not only an invalid one, gives an empty text.
    EXPECT_EQ(u.ValorATexto(QVariant()), "");
    EXPECT_EQ(u.ValorATexto(QVariant(QMetaType::fromType<QString>())), "");
    EXPECT_EQ(u.ValorATexto(QVariant(QMetaType::fromType<double>())), "");
    EXPECT_EQ(u.ValorATexto(QString("abc ")), "abc ");
    EXPECT_EQ(u.ValorATexto(QDate(2024, 3, 5)), "05/03/2024");
    // A date-time shows its time only when it is not midnight.
    EXPECT_EQ(u.ValorATexto(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(u.ValorATexto(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "05/03/2024 14:07:09");
    EXPECT_EQ(u.ValorATexto(42), "42");
    EXPECT_EQ(u.ValorATexto(qlonglong(12345678901)), "12345678901");
    EXPECT_EQ(u.ValorATexto(1234567.5), "1234567.5");
    // Doubles show a short form: 0.1 + 0.2 shows as "0.3", -0.0 as "0", and 1e20 in exponent form
    // "1E+20".
    EXPECT_EQ(u.ValorATexto(0.1 + 0.2), "0.3");
    EXPECT_EQ(u.ValorATexto(-0.0), "0");
    EXPECT_EQ(u.ValorATexto(1e20), "1E+20");
    // A whole number below 1e18 shows every digit it holds.
    EXPECT_EQ(u.ValorATexto(4111111111111111.0), "4111111111111111");
    EXPECT_EQ(u.ValorATexto(-1e15), "-1000000000000000");
    EXPECT_EQ(u.ValorATexto(123456789012345680.0), "123456789012345680");
    EXPECT_EQ(u.ValorATexto(true), "True");
    EXPECT_EQ(u.ValorATexto(QVariant::fromValue(m("-12.5"))), "-12.5");

    // Under the Argentine locale doubles and amounts use the decimal comma.
    LocaleDePrueba es(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(u.ValorATexto(1234567.5), "1234567,5");
    EXPECT_EQ(u.ValorATexto(QVariant::fromValue(m("-12.5"))), "-12,5");
    // What ValorATexto writes, TextoAMoneda reads back.
    EXPECT_EQ(u.TextoAMoneda(u.ValorATexto(QVariant::fromValue(m("1234.5678")))), m("1234.5678"));
}

TEST(UtilidadesKor, FechaSQLSegunElMotor) {
    UtilidadesKor u;
    // The default engine writes quoted year-month-day with dashes; text dates are read day first,
    // "1/2/24" being 1 February 2024.
    EXPECT_EQ(u.FechaSQL(QDate(2024, 1, 31)), "'2024-01-31'");
    EXPECT_EQ(u.FechaSQL("31/01/2024"), "'2024-01-31'");
    EXPECT_EQ(u.FechaSQL("1/2/24"), "'2024-02-01'");
    // After setMotor with SqlServer the literal has no dashes.
    u.setMotor(ado::Connection::Kind::SqlServer);
    EXPECT_EQ(u.FechaSQL(QDate(2024, 1, 31)), "'20240131'");
    EXPECT_EQ(u.FechaSQL("31/01/2024"), "'20240131'");
    // A time of day goes inside the literal; midnight is a plain date.
    EXPECT_EQ(u.FechaSQL(QDateTime(QDate(2024, 1, 31), QTime(10, 5, 7))), "'20240131 10:05:07'");
    EXPECT_EQ(u.FechaSQL(QDateTime(QDate(2024, 1, 31), QTime(0, 0))), "'20240131'");
    // An invalid date or date-time, or text that is no full date, raises errTypeMismatch.
    EXPECT_EQ(numeroDeError([&] { u.FechaSQL(QDateTime()); }), kx::errTypeMismatch);
    for (const char* malo : {"", "31/02/2024", "2024", "abc"})
        EXPECT_EQ(numeroDeError([&] { u.FechaSQL(malo); }), kx::errTypeMismatch) << malo;
    EXPECT_EQ(numeroDeError([&] { u.FechaSQL(QDate()); }), kx::errTypeMismatch);
    // setMotor on the local object leaves the shared utilidadesKor() on SQLite.
    EXPECT_EQ(utilidadesKor().motor(), ado::Connection::Kind::SQLite);
}

TEST(UtilidadesKor, EligeFechaDejaLaFechaElegidaOVacio) {
    // Queues the answers that EligeFecha consumes; it must live across both calls.
    kx::test::OperadorDePrueba op;
    UtilidadesKor u;
    QString fecha = "01/01/2024";
    op->fechas.push_back(QDate(2024, 2, 29));
    u.EligeFecha(fecha);
    // The chosen date is written back day/month/year.
    EXPECT_EQ(fecha, "29/02/2024");
    op->fechas.push_back(std::nullopt);
    u.EligeFecha(fecha);
    // No date chosen clears the text rather than keeping the old one.
    EXPECT_EQ(fecha, "");
}

// ---- UtilidadesKor: window helpers ----------------------------------------

TEST(UtilidadesKor, PunteroEsperaNoSeApila) {
    UtilidadesKor u;
    u.PunteroEspera(true);
    u.PunteroEspera(true);
    // Two true calls leave a single override cursor, so one false call must remove it.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    u.PunteroEspera(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A further false call when none is active is harmless.
    u.PunteroEspera(false);
    EXPECT_FALSE(u.punteroEsperaActivo());
}

TEST(UtilidadesKor, PreparaFormularioCentraLaVentana) {
    QDialog ventana;
    ventana.resize(200, 100);
    ventana.move(0, 0);
    // With no parent the window is centred on its screen's available area; 2 pixels allow for
    // integer centring.
    utilidadesKor().PreparaFormulario(ventana, false);
    const QPoint centro = ventana.screen()->availableGeometry().center();
    EXPECT_LE((ventana.frameGeometry().center() - centro).manhattanLength(), 2);

    // Over a shown host: centred on the host, wherever it is.
    QWidget anfitrion;
    anfitrion.setGeometry(40, 60, 600, 400);
    anfitrion.show();
    QDialog dialogo(&anfitrion);
    dialogo.resize(200, 100);
    // With a shown parent the dialog is centred on the parent's frame.
    utilidadesKor().PreparaFormulario(dialogo, false);
    EXPECT_LE((dialogo.frameGeometry().center() - anfitrion.frameGeometry().center())
                  .manhattanLength(),
              2);
}

TEST(SistemaKor, ConfiguraVentanaYCarpetaPrograma) {
    QDialog sinTitulo, conTitulo;
    conTitulo.setWindowTitle("Cheques");
    sistemaKor().ConfiguraVentana(sinTitulo);
    sistemaKor().ConfiguraVentana(conTitulo);
    // An empty title gets the application name; a set title is kept.
    EXPECT_EQ(sinTitulo.windowTitle(), QCoreApplication::applicationName());
    EXPECT_EQ(conTitulo.windowTitle(), "Cheques");

    // The variable's previous value is saved so it can be put back for later tests.
    const QByteArray anterior = qgetenv("KX_PROGRAM_DIR");
    qputenv("KX_PROGRAM_DIR", "/tmp/kx-prueba/");
    // The trailing slash of the variable's value is dropped.
    EXPECT_EQ(sistemaKor().CarpetaPrograma(), "/tmp/kx-prueba");
    qunsetenv("KX_PROGRAM_DIR");
    // With the variable unset the folder is the application's own.
    EXPECT_EQ(sistemaKor().CarpetaPrograma(), QCoreApplication::applicationDirPath());
    if (!anterior.isNull()) qputenv("KX_PROGRAM_DIR", anterior);
}

TEST(DialogoArchivoKor, DevuelveElArchivoOCancelado) {
    kx::test::OperadorDePrueba op;
    DialogoArchivoKor d;
    d.TituloDialogo = "Importar";
    d.FiltroArchivos = "Texto |*.TXT";
    // The first queued answer is a chosen path, the second a cancellation.
    op->archivos.push_back(QString("/datos/asientos.txt"));
    d.MuestraAbrir();
    EXPECT_FALSE(d.FueCancelado);
    EXPECT_EQ(d.ArchivoElegido, "/datos/asientos.txt");
    op->archivos.push_back(std::nullopt);
    d.MuestraAbrir();
    EXPECT_TRUE(d.FueCancelado);
    // Cancelling clears the previous choice as well as setting FueCancelado.
    EXPECT_EQ(d.ArchivoElegido, "");
}

// ---- ProgresoKor ----------------------------------------------------------

TEST(ProgresoKor, CancelarSeVeEnLaSiguienteActualizacion) {
    // A press of Cancel is only reported by the next ActualizaProgreso, which also writes false
    // when there has been none, as the flag set to true before the first update shows.
    ProgresoKor p;
    p.AbreProgreso("Generando Reporte de Subdiarios", true);
    ASSERT_NE(p.ventana(), nullptr);
    EXPECT_EQ(p.ventana()->windowTitle(), "Generando Reporte de Subdiarios");
    bool cancelado = true;
    p.ActualizaProgreso(cancelado, "Generando el Reporte", "0003-0000123");
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(p.texto1(), "Generando el Reporte");
    EXPECT_EQ(p.texto2(), "0003-0000123");

    ASSERT_TRUE(p.botonCancelar()->isVisible());
    QTest::mouseClick(p.botonCancelar(), Qt::LeftButton);
    p.ActualizaProgreso(cancelado, "Generando el Reporte", "0003-0000124");
    EXPECT_TRUE(cancelado);
    p.ActualizaProgreso(cancelado, "Generando el Reporte", "0003-0000125");
    // Once pressed, every further update of the same opening reports it.
    EXPECT_TRUE(cancelado);  // stays set for the rest of this opening

    p.MuestraProgreso(false);
    EXPECT_FALSE(p.ventana()->isVisible());
    p.CierraProgreso();
    // Without a retention, closing deletes the window.
    EXPECT_EQ(p.ventana(), nullptr);
    p.AbreProgreso("Generando Reporte de Subdiarios", true);
    p.ActualizaProgreso(cancelado, "Generando el Reporte ", "0003-0000124");
    // A new opening starts with no press recorded.
    EXPECT_FALSE(cancelado);
}

// Without Cancel a run of quick updates lets events in only now and then: each update
// still shows its texts, and an event waiting is let in once the interval has passed.
TEST(ProgresoKor, SinCancelarLosEventosEntranCadaTanto) {
    ProgresoKor p;
    p.AbreProgreso("Generando", false);
    bool atendido = false;
    QObject receptor;
    QMetaObject::invokeMethod(&receptor, [&] { atendido = true; }, Qt::QueuedConnection);
    bool cancelado = false;
    // Each of the quick updates must still show its own text.
    for (int i = 0; i < 500; ++i) {
        p.ActualizaProgreso(cancelado, "Actualizando Datos ", "Cuenta " + QString::number(i));
        EXPECT_EQ(p.texto2(), "Cuenta " + QString::number(i));
    }
    // The queued lambda has been waiting since before the loop; sleeping past kIntervaloEventosMs
    // lets the final update process it.
    QThread::msleep(ProgresoKor::kIntervaloEventosMs + 10);  // lets no event in itself
    p.ActualizaProgreso(cancelado, "Finalizando");
    EXPECT_TRUE(atendido);
    EXPECT_FALSE(cancelado);
    p.CierraProgreso();
}

// Retained, a closed window is hidden and the next opening shows the same one as new:
// title, texts, Cancel and its press all from that opening. Outside, closing deletes.
TEST(ProgresoKor, RetenidaSeReusaComoNuevaYSeBorraAlTerminar) {
    ProgresoKor p;
    // Becomes null when the dialog is deleted, which is how deletion is seen.
    QPointer<QDialog> primera;
    {
        // While held, CierraProgreso hides the window instead of deleting it.
        ProgresoKor::Retencion retencion(p);
        p.AbreProgreso("Generando", true);
        primera = p.ventana();
        bool cancelado = false;
        p.ActualizaProgreso(cancelado, "Actualizando Datos ", "Cuenta 1");
        QTest::mouseClick(p.botonCancelar(), Qt::LeftButton);
        p.ActualizaProgreso(cancelado, "Actualizando Datos ", "Cuenta 2");
        ASSERT_TRUE(cancelado);
        p.CierraProgreso();
        EXPECT_EQ(p.ventana(), nullptr);
        ASSERT_FALSE(primera.isNull());
        EXPECT_FALSE(primera->isVisible());

        p.AbreProgreso("Otra", false);
        // The reopened window is the hidden one, shown again with its title, texts and Cancel
        // state from this opening.
        EXPECT_EQ(p.ventana(), primera.data());
        EXPECT_TRUE(p.ventana()->isVisible());
        EXPECT_EQ(p.ventana()->windowTitle(), "Otra");
        EXPECT_EQ(p.texto1(), "");
        EXPECT_EQ(p.texto2(), "");
        EXPECT_FALSE(p.botonCancelar()->isVisible());
        p.ActualizaProgreso(cancelado, "a");
        EXPECT_FALSE(cancelado);  // the earlier opening's press is forgotten
        // Escape with Cancel hidden records no press.
        QTest::keyClick(p.ventana(), Qt::Key_Escape);  // no Cancel watched: no press
        p.ActualizaProgreso(cancelado, "a");
        EXPECT_FALSE(cancelado);

        // Opening while already open keeps the same window and now watches Cancel.
        p.AbreProgreso("Con cancelar", true);  // opened again while open: still the same
        EXPECT_EQ(p.ventana(), primera.data());
        EXPECT_TRUE(p.botonCancelar()->isVisible());
        QTest::keyClick(p.ventana(), Qt::Key_Escape);
        p.ActualizaProgreso(cancelado, "a");
        EXPECT_TRUE(cancelado);
        p.CierraProgreso();
        {
            // A nested retention ending leaves the window alone while the outer one is held.
            ProgresoKor::Retencion anidada(p);
        }
        EXPECT_FALSE(primera.isNull());  // the outer retention still holds it
    }
    // The outer retention ending deletes the closed, hidden window.
    EXPECT_TRUE(primera.isNull());

    // Open when the retention ends: left open, and deleted by the next close.
    {
        ProgresoKor::Retencion retencion(p);
        p.AbreProgreso("Generando", false);
        primera = p.ventana();
    }
    // A window still open when the retention ends stays open until the next close deletes it.
    ASSERT_FALSE(primera.isNull());
    EXPECT_TRUE(primera->isVisible());
    p.CierraProgreso();
    EXPECT_TRUE(primera.isNull());
    p.AbreProgreso("Generando", false);
    EXPECT_NE(p.ventana(), nullptr);
    p.CierraProgreso();
}

TEST(ProgresoKor, EscapeCuentaComoCancelarYNoCierra) {
    ProgresoKor p;
    p.AbreProgreso("Archivo Legal de Información", true);
    // Escape counts as a Cancel press when Cancel is shown, and the window stays open.
    QTest::keyClick(p.ventana(), Qt::Key_Escape);
    bool cancelado = false;
    p.ActualizaProgreso(cancelado, "a", "b");
    EXPECT_TRUE(cancelado);
    EXPECT_TRUE(p.ventana()->isVisible());

    // Reopening while open without Cancel hides the button and forgets the earlier press.
    p.AbreProgreso("Sin cancelar", false);
    EXPECT_FALSE(p.botonCancelar()->isVisible());
    QTest::keyClick(p.ventana(), Qt::Key_Escape);
    p.ActualizaProgreso(cancelado, "a");
    EXPECT_FALSE(cancelado);
    // The one-text update leaves the second text empty.
    EXPECT_EQ(p.texto2(), "");
}
