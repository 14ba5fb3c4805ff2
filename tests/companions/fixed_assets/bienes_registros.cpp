// The fixed-width records, and the closed-library readings the register relies on.

#include <QLineEdit>
#include <gtest/gtest.h>
#include <optional>

#include "ControlesKor.h"
#include "ErrorVB.h"
#include "fixed_assets/RegistrosBienDeUso.h"
#include "UtilidadesKor.h"

namespace {

// Fifteen NUL characters: what a never-assigned TextoFijo<15> holds, and a NUL-filled input for
// the readings below.
const QString kNul15(15, QChar(u'\0'));

// Assignment cuts a text to the width or pads it on the right with blanks, and limpio() trims both
// ends: " 5 A " keeps its inner blanks in the 15 stored characters and reads back as "5 A".
TEST(TextoFijo, CutsPadsAndReadsAsTheRecordsDo) {
    struct Caso {
        const char* nombre;
        std::optional<QString> asignado;  // nullopt: never assigned
        QString guardado;
        QString limpio;
    };
    const Caso casos[] = {
        {"16 characters into 15", QStringLiteral("1234567890ABCDEF"),
         QStringLiteral("1234567890ABCDE"), QStringLiteral("1234567890ABCDE")},
        {"a rate kept whole", QStringLiteral("33.33"), QStringLiteral("33.33          "),
         QStringLiteral("33.33")},
        {"blanks kept inside, trimmed by readers", QStringLiteral(" 5 A "),
         QStringLiteral(" 5 A           "), QStringLiteral("5 A")},
        {"empty text is all blanks", QString(), QString(15, u' '), QString()},
        {"never assigned", std::nullopt, kNul15, QString()},
    };
    for (const Caso& c : casos) {
        kx::TextoFijo<15> t;
        // Without an assignment the field keeps its initial content, which the last case expects
        // to be all NUL and to read back as empty.
        if (c.asignado) t = *c.asignado;
        EXPECT_EQ(t.texto(), c.guardado) << c.nombre;
        EXPECT_EQ(t.limpio(), c.limpio) << c.nombre;
    }
}

TEST(RegistrosBienDeUso, RatesComeBackWhole) {
    TipoBienDeUso b;
    b.PORCENTAJE = QStringLiteral("33.3333333333333");
    EXPECT_EQ(b.PORCENTAJE.limpio(), QStringLiteral("33.3333333333333"));
    // The longest general-form text of 100 / life.
    const QString largo = QString::number(100.0 / 3e102, 'g', 15).toUpper();
    // The 15-digit form of 100 / 3e102 is 3.33333333333333E-101, 21 characters; the rate field
    // must be exactly that wide so no rate text is cut, and the movement's rate field must match
    // it.
    EXPECT_EQ(largo.size(), b.PORCENTAJE.ancho()) << largo.toStdString();
    EXPECT_EQ(b.PORCENTAJE.ancho(), TipoBienDeUsoMov{}.NOVEDAD_PORCENTAJE.ancho());
    // Widths the host relies on.
    EXPECT_EQ(b.VIDA_UTIL.ancho(), 3);
    EXPECT_EQ(b.UBICACION.ancho(), 255);
    EXPECT_EQ(TipoBienDeUsoMov{}.DebeHaber.ancho(), 1);
    EXPECT_EQ(TipoBienDeUsoMov{}.SERIE.ancho(), 20);
}

TEST(ServiciosBienes, ReadingsGiveZeroForEmptyNulFilledAndNonNumericText) {
    const UtilidadesKor& u = utilidadesKor();
    // Empty, NUL-filled and non-numeric texts read as zero in each of the three readings, none of
    // them raising.
    for (const QString& t : {QString(), kNul15, QStringLiteral("abc")}) {
        EXPECT_TRUE(u.TextoAMoneda(t).esCero()) << t.toStdString();
        EXPECT_EQ(u.TextoADoble(t), 0.0) << t.toStdString();
        EXPECT_EQ(u.TextoAEntero(t), 0) << t.toStdString();
    }
    // A NUL-filled tail does not hide the number in front of it.
    EXPECT_EQ(u.TextoAEntero(QStringLiteral("12") + QString(3, QChar(u'\0'))), 12);
}

TEST(ServiciosBienes, IndiceCampoWithoutAMatchRaises) {
    kx::ArregloControles arreglo(QStringLiteral("txtbuso"));
    QLineEdit campo;
    arreglo.agregar(7, &campo, QStringLiteral("Fecha_revaluAcion"));
    // Names match regardless of case: "Fecha_revaluAcion", added at index 7, is found by its
    // upper-case form.
    EXPECT_EQ(controlesKor().IndiceCampo(QStringLiteral("FECHA_REVALUACION"), arreglo), 7);
    try {
        controlesKor().IndiceCampo(QStringLiteral("NO_EXISTE"), arreglo);
        // Reached only if IndiceCampo returns; an unmatched name must throw ErrorVB numbered 9.
        FAIL() << "no error raised";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), 9);
    }
}

}  // namespace
