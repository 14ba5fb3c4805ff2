// The gradient logo painted into a label.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "Vb.h"
#include "cLogo.h"

namespace {

constexpr cLogo::OleColor ole(int r, int g, int b) {
    return static_cast<cLogo::OleColor>(r | (g << 8) | (b << 16));
}

class Logo : public ::testing::Test {
  protected:
    void SetUp() override { paletaAnterior = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(paletaAnterior); }

    void botones(QColor color) {
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Button, color);
        QApplication::setPalette(p);
    }
    QImage imagen(const QLabel& label) { return label.pixmap().toImage(); }
    QRgb en(const QLabel& label, int x, int y) { return imagen(label).pixel(x, y) & 0xFFFFFF; }
    // The logo of these colours drawn into the label, sized first.
    void dibuja(cLogo& logo, QLabel& label, QSize tamano, cLogo::OleColor inicio,
                cLogo::OleColor fin) {
        label.resize(tamano);
        logo.setStartColor(inicio);
        logo.setEndColor(fin);
        logo.setDrawingObject(&label);
        logo.Draw();
    }

    QPalette paletaAnterior;
};

TEST_F(Logo, TheGradientFollowsTheBandRule) {
    // Start (10,20,30) at the bottom, end (210,25,130): differences 200, 5 and 100.
    QLabel label;
    cLogo logo;
    dibuja(logo, label, {40, 100}, ole(10, 20, 30), ole(210, 25, 130));
    ASSERT_EQ(label.pixmap().size(), QSize(40, 100));
    struct Caso {
        int fila;
        QRgb color;
    } casos[] = {
        {99, qRgb(10, 20, 30)},    // the lowest band: the start colour
        {98, qRgb(10, 20, 30)},    // the second band shares it
        {97, qRgb(12, 20, 31)},    // one-pixel bands below 255 pixels high
        {88, qRgb(30, 20, 40)},    // 10 x 5 / 100 = 0.5: half to even, 0
        {68, qRgb(70, 22, 60)},    // 1.5 gives 2
        {48, qRgb(110, 22, 80)},   // 2.5 gives 2
        {0, qRgb(206, 25, 128)},   // the top band: 98/100 of the way
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(en(label, 0, c.fila), c.color & 0xFFFFFF) << c.fila;
        EXPECT_EQ(en(label, 39, c.fila), c.color & 0xFFFFFF) << c.fila;
    }
}

TEST_F(Logo, TallLabelsArePaintedInBandsOfSeveralPixels) {
    // 600 pixels: bands of 2 (600 \ 255), four rows of the start colour at the bottom.
    QLabel label;
    cLogo logo;
    dibuja(logo, label, {10, 600}, ole(0, 0, 0), ole(255, 255, 255));
    for (int fila : {599, 598, 597, 596}) EXPECT_EQ(en(label, 5, fila), 0u) << fila;
    EXPECT_EQ(en(label, 5, 595), 0x010101u);  // 2 x 255 / 600 = 0.85
    EXPECT_EQ(en(label, 5, 594), en(label, 5, 595));
    EXPECT_NE(en(label, 5, 593), en(label, 5, 595));
    const int arriba = kx::vb::CInt(596.0 * 255 / 600);  // band of rows 0 and 1
    EXPECT_EQ(en(label, 5, 0), qRgb(arriba, arriba, arriba) & 0xFFFFFFu);
    EXPECT_EQ(en(label, 5, 1), en(label, 5, 0));
}

TEST_F(Logo, ColoursRedrawOnlyWhenTheyChangeAndALabelIsSet) {
    cLogo logo;
    EXPECT_EQ(logo.StartColor(), 0u);
    EXPECT_EQ(logo.EndColor(), 0x8000000Fu);

    // Set before the label: stored, nothing drawn.
    QLabel label;
    label.resize(20, 50);
    logo.setStartColor(ole(1, 2, 3));
    logo.setDrawingObject(&label);
    EXPECT_EQ(logo.StartColor(), ole(1, 2, 3));
    EXPECT_TRUE(label.pixmap().isNull());
    logo.Draw();
    EXPECT_EQ(en(label, 0, 49), qRgb(1, 2, 3) & 0xFFFFFFu);

    // The same value again, or a caption, leaves the label's picture alone.
    QPixmap marca(20, 50);
    marca.fill(Qt::magenta);
    label.setPixmap(marca);
    const qint64 clave = label.pixmap().cacheKey();
    logo.setStartColor(ole(1, 2, 3));
    logo.setEndColor(0x8000000Fu);
    logo.setCaption("LOGO");
    EXPECT_EQ(label.pixmap().cacheKey(), clave);
    logo.setStartColor(ole(4, 5, 6));
    EXPECT_NE(label.pixmap().cacheKey(), clave);
    EXPECT_EQ(en(label, 0, 49), qRgb(4, 5, 6) & 0xFFFFFFu);
}

TEST_F(Logo, ASystemColourIsTakenWhenItIsSet) {
    botones(QColor(200, 100, 50));
    cLogo logo;  // the end colour is the button face of this moment
    logo.setStartColor(0x8000000Fu);
    botones(QColor(1, 1, 1));
    QLabel label;
    label.resize(10, 100);
    logo.setDrawingObject(&label);
    logo.Draw();
    EXPECT_EQ(en(label, 0, 99), qRgb(200, 100, 50) & 0xFFFFFFu);
    EXPECT_EQ(en(label, 0, 0), qRgb(200, 100, 50) & 0xFFFFFFu);

    // Other roles of the palette; an index it has no role for reads black.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Highlight, QColor(9, 8, 7));
    QApplication::setPalette(p);
    logo.setStartColor(0x8000000Du);
    EXPECT_EQ(en(label, 0, 99), qRgb(9, 8, 7) & 0xFFFFFFu);
    logo.setStartColor(0x80000001u);
    EXPECT_EQ(en(label, 0, 99), 0u);
}

TEST_F(Logo, TheCaptionWritesNearTheLeftEdgeOnly) {
    QLabel label;
    QFont fuente = label.font();
    fuente.setPointSize(12);
    fuente.setBold(true);
    label.setFont(fuente);
    QPalette p = label.palette();
    p.setColor(label.foregroundRole(), Qt::white);
    label.setPalette(p);
    cLogo logo;
    dibuja(logo, label, {200, 300}, ole(0, 0, 128), ole(0, 0, 0));
    const QImage sinTitulo = imagen(label);
    logo.setCaption("");
    logo.Draw();
    EXPECT_EQ(imagen(label), sinTitulo);

    logo.setCaption("Contabilidad");
    logo.Draw();
    const QImage conTitulo = imagen(label);
    int cambiados = 0;
    bool fueraDelBorde = false;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            if (conTitulo.pixel(x, y) != sinTitulo.pixel(x, y)) {
                ++cambiados;
                // A text of 12 points stands in a column of about 16 pixels, above y = 284.
                if (x > 40 || y > 300 - 16 + 2) fueraDelBorde = true;
            }
    EXPECT_GT(cambiados, 50);
    EXPECT_FALSE(fueraDelBorde);
}

TEST_F(Logo, NoLabelOrNoHeightDrawsNothing) {
    cLogo logo;
    logo.Draw();  // no label: nothing, no message
    QLabel label;
    label.resize(30, 0);
    logo.setDrawingObject(&label);
    logo.Draw();
    logo.setStartColor(ole(1, 1, 1));
    EXPECT_TRUE(label.pixmap().isNull());
    {
        // A label that went away is no label.
        auto* corta = new QLabel;
        corta->resize(10, 10);
        logo.setDrawingObject(corta);
        delete corta;
        logo.Draw();
    }
    SUCCEED();
}

}  // namespace
