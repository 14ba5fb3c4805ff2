// Date and time format texts, the money text, the voucher-number text and the
// upper-case key filter.

#include <gtest/gtest.h>

#include <QLocale>

#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "LBM_Common1.h"
#include "Moneda.h"

using namespace KXStuffContable;

namespace {

// Tests the program's formatting helpers: the fixed date and time pattern texts, FmtMoneda's money
// text under a chosen default locale, the voucher-number text built from branch, number and
// letter, and the upper-case key filter. The ConLocale fixture saves the default QLocale in SetUp
// and restores it in TearDown, clearing gDecimalesMoneda both times. A test that switches locale
// with usa or sets the program setting therefore leaves neither to the next test. Money tests use
// the fixture under the alias FmtMonedaPrueba, while the key-filter test saves and restores
// gSoloMayusculas itself.
class ConLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        // QLocale() taken before any usa call is the default in force when the test starts, which
        // TearDown puts back.
        anterior_ = QLocale();
        // With the setting cleared, FmtMoneda falls back to the locale's own currency digits
        // unless a test sets it.
        gDecimalesMoneda.clear();
    }
    void TearDown() override {
        QLocale::setDefault(anterior_);
        gDecimalesMoneda.clear();
    }
    // This changes the process-wide default, so it belongs only inside a ConLocale test whose
    // TearDown restores it.
    static void usa(QLocale::Language idioma, QLocale::Territory pais) {
        QLocale::setDefault(QLocale(idioma, pais));
    }

  private:
    QLocale anterior_;
};

TEST(Formatos, DateAndTimeFormatTexts) {
    EXPECT_EQ(FormatoFecha(), "dd/mm/yy");
    EXPECT_EQ(FormatoHora(), "hh:mm");
    EXPECT_EQ(FormatoFechaHora(), "dd/mm/yy hh:mm");
}

using FmtMonedaPrueba = ConLocale;

TEST_F(FmtMonedaPrueba, RoundsHalfToEvenExactlyAndUsesTheLocaleSeparator) {
    usa(QLocale::Spanish, QLocale::Argentina);  // two currency digits, decimal comma
    EXPECT_EQ(DigitosMonedaLocal(), "2");
    struct Caso {
        QVariant importe;
        int decimales;
        const char* texto;
    } casos[] = {
        {1234.567, -1, "1234,57"},
        {1234.567, 0, "1234,57"},  // 0 means the locale's digits too
        {5, 3, "5,000"},
        {2.345, 2, "2,34"},  // exact halves go to the even neighbour
        {2.355, 2, "2,36"},
        {1.005, 2, "1,00"},
        {1.015, 2, "1,02"},
        {-2.345, 2, "-2,34"},
        {0.125, 2, "0,12"},
        {0.004, 2, "0,00"},
        {-0.004, 2, "0,00"},
        {1234567.891, 2, "1234567,89"},  // never grouped
        {0, -1, "0,00"},
        {2.5, 1, "2,5"},
        {1.23456, 6, "1,234600"},  // money keeps four decimals
        // A computed amount counts as its text: 1.3149499999999998 is written 1.31495.
        {1.19 * 1.105, 2, "1,32"},
        {QString("2,345"), 2, "2,34"},
        {QString("2.345"), 2, "2345,00"},  // under a decimal comma the point groups
        {QString("2,355"), 2, "2,36"},
        {QString(""), -1, "0,00"},
        {QVariant::fromValue(kx::Moneda::desdeDiezMilesimos(23450)), 2, "2,34"},
        {qlonglong(-7), 1, "-7,0"},
    };
    // The streamed amount and decimals identify which case failed.
    for (const auto& c : casos)
        EXPECT_EQ(FmtMoneda(c.importe, c.decimales), c.texto)
            << c.importe.toString().toStdString() << " " << c.decimales;
}

TEST_F(FmtMonedaPrueba, DefaultDecimalsComeFromTheProgramSetting) {
    usa(QLocale::English, QLocale::UnitedStates);
    // With "3" and no decimals given, 1.2345 keeps three digits as 1.234, while an explicit 2
    // still gives 1.23.
    gDecimalesMoneda = "3";
    EXPECT_EQ(FmtMoneda(1.2345), "1.234");
    EXPECT_EQ(FmtMoneda(1.2345, 2), "1.23");
    // A setting of "0" counts as no setting, so the US locale's two currency digits apply and give
    // 1.23.
    gDecimalesMoneda = "0";
    EXPECT_EQ(FmtMoneda(1.2345), "1.23");
}

TEST_F(FmtMonedaPrueba, ALocaleWithoutCurrencyDigitsEndsInItsSeparator) {
    // Zero currency digits round to a whole number, yet the decimal separator is still written, as
    // in "1234,".
    usa(QLocale::Spanish, QLocale::Chile);
    EXPECT_EQ(DigitosMonedaLocal(), "0");
    EXPECT_EQ(FmtMoneda(1234.5), "1234,");  // half to even
    EXPECT_EQ(FmtMoneda(1235.5), "1236,");
    usa(QLocale::Japanese, QLocale::Japan);
    EXPECT_EQ(FmtMoneda(99.6), "100.");
}

TEST_F(FmtMonedaPrueba, ErrorsReachTheCaller) {
    usa(QLocale::Spanish, QLocale::Argentina);
    struct Caso {
        QVariant importe;
        int decimales;
        long error;
    } casos[] = {
        {QString("abc"), -1, kx::errTypeMismatch},
        {QVariant(), -1, kx::errInvalidUseOfNull},
        {1e20, -1, kx::errOverflow},
        {1.5, -2, kx::errInvalidProcedureCall},
    };
    // Each case must throw kx::ErrorVB carrying the listed number, and a normal return records a
    // failure showing the expected code.
    for (const auto& c : casos) {
        try {
            FmtMoneda(c.importe, c.decimales);
            ADD_FAILURE() << c.error;
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), c.error);
        }
    }
}

// The branch is padded to four digits and the number to eight, and the letter is cut or padded to
// one character, so "3.6" becomes 0004 and "abc" counts as 0.
TEST(FormateaNroComprobante, BranchAndNumberWithZerosThenTheLetter) {
    struct Caso {
        const char* sucursal;
        const char* numero;
        const char* letra;
        const char* texto;
    } casos[] = {
        {"1", "1234", "A", "0001-00001234A"},
        {"abc", "5", "B", "0000-00000005B"},  // no number counts 0
        {"12", "", "", "0012-00000000 "},     // the letter padded to one character
        {" 7 ", "99999999", "ab", "0007-99999999a"},
        {"0", "0", "C", "0000-00000000C"},
        {"3.6", "12", "X", "0004-00000012X"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LBM_Common1::FormateaNroComprobante(c.sucursal, c.numero, c.letra), c.texto)
            << c.sucursal << " " << c.numero;
}

TEST(ConvierteMayuscula, CapitalsOnlyForTheFilterSetAndOnlyWhenAsked) {
    struct Caso {
        char16_t tecla;
        char16_t conMayusculas;
    } casos[] = {{u'a', u'A'}, {u'ñ', u'Ñ'}, {u'z', u'Z'}, {u'A', u'A'},   {u'5', u'5'},
                 {u'á', u'á'}, {u'ü', u'ü'}, {u',', u','}, {u'\b', u'\b'}, {u'\r', u'\r'}};
    // ConvierteMayuscula reads this global, and the EXPECTs never leave the loop early, so the
    // saved value is always restored.
    const bool anterior = gSoloMayusculas;
    for (const auto& c : casos) {
        // With the flag on, only a to z and ñ are raised, while accented letters, digits,
        // punctuation and control keys pass unchanged; with it off, every key passes unchanged.
        gSoloMayusculas = true;
        EXPECT_EQ(LBM_Common1::ConvierteMayuscula(c.tecla), c.conMayusculas) << int(c.tecla);
        gSoloMayusculas = false;
        EXPECT_EQ(LBM_Common1::ConvierteMayuscula(c.tecla), c.tecla) << int(c.tecla);
    }
    gSoloMayusculas = anterior;
}

}  // namespace
