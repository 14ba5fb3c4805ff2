// The percentage bar: its text, its extent, and that each call draws anew.

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "FrmAsiento_Resumen.h"

namespace {

constexpr quint32 kAzul = 0xFF0000;  // &HFF0000: blue in 00BBGGRR

// Each case pairs a percentage and caption with the expected text. The percentage is rounded
// (33.3333 gives 33, 99.5 gives 100), and 0 and 0.4 both give " %", so a zero shows no digits. A
// caption is put before the blank, as in "Paso 50%".
TEST(BarraProgreso, TextIsCaptionBlankRoundedPercentAndSign) {
    const struct {
        double porcentaje;
        const char* leyenda;
        const char* texto;
    } casos[] = {
        {0, "", " %"},        {33.3333, "", " 33%"}, {57, "", " 57%"}, {99.5, "", " 100%"},
        {100, "", " 100%"},   {150, "", " 150%"},    {0.4, "", " %"},  {50, "Paso", "Paso 50%"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(kx::resumen::TextoProgreso(c.porcentaje, QString::fromLatin1(c.leyenda)),
                  QString::fromLatin1(c.texto))
            << c.porcentaje;
}

// The value is read with its low byte as red: 0x0000FF gives red (255,0,0), and kAzul gives blue.
TEST(BarraProgreso, PlatformColourHasRedInTheLowByte) {
    EXPECT_EQ(kx::resumen::ColorDePlataforma(kAzul), QColor(0, 0, 255));
    EXPECT_EQ(kx::resumen::ColorDePlataforma(0x0000FF), QColor(255, 0, 0));
}

// The bottom row of the drawn image: below the text, so only the bar shows there.
struct Fila {
    QImage img;
    QRgb fondo;
    // Maps a fraction of the width to a column, clamped to 0..width-1, and reports whether the
    // bottom pixel there differs from the background. With width 218, 0.32 gives x = 69.
    bool cubierto(double fraccion) const {
        const int x = qBound(0, int(fraccion * img.width()), img.width() - 1);
        return img.pixel(x, img.height() - 1) != fondo;
    }
};

Fila dibuja(QLabel& caja, double porcentaje) {
    FrmAsiento_Resumen::ProgressBar(caja, porcentaje, kAzul, QString());
    return {caja.pixmap().toImage(), caja.palette().color(caja.backgroundRole()).rgb()};
}

TEST(BarraProgreso, BarCoversThePercentOfTheWidthAndEachCallDrawsAnew) {
    QLabel caja;
    // The fixed width makes fractions land on known columns. At 33.3333% the bar spans about 72.7
    // px, so x = 69 (0.32) is covered and x = 76 (0.35) is not.
    caja.setFixedSize(218, 16);

    Fila f = dibuja(caja, 0);
    ASSERT_FALSE(f.img.isNull());
    EXPECT_FALSE(f.cubierto(0.0));
    EXPECT_FALSE(f.cubierto(0.5));

    f = dibuja(caja, 33.3333);
    EXPECT_TRUE(f.cubierto(0.0));
    EXPECT_TRUE(f.cubierto(0.32));
    EXPECT_FALSE(f.cubierto(0.35));
    // Blue over the background through the not-XOR pen.
    const QRgb fondo = f.fondo;
    // The not-XOR of the blue pen and the background, kept to 24 bits.
    EXPECT_EQ(f.img.pixel(0, f.img.height() - 1),
              QColor(~(0x0000FFu ^ fondo) & 0xFFFFFFu).rgb());

    // If the 80% bar survived this call, 0.21 and 0.79 would still read as covered.
    dibuja(caja, 80);
    f = dibuja(caja, 20);
    EXPECT_TRUE(f.cubierto(0.19));
    EXPECT_FALSE(f.cubierto(0.21));
    EXPECT_FALSE(f.cubierto(0.79));

    f = dibuja(caja, 100);
    EXPECT_TRUE(f.cubierto(0.0));
    // 0.999 lands on the last column, 217.
    EXPECT_TRUE(f.cubierto(0.999));
}

}  // namespace
