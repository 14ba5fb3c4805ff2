// The gradient logo, painted with Qt.

#include "cLogo.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "Vb.h"

namespace {

constexpr cLogo::OleColor kMarcaSistema = 0x80000000u;

struct ColorDeSistema {
    int indice;
    QPalette::ColorGroup grupo;
    QPalette::ColorRole papel;
};

// The system colour indexes the application palette has a role for.
constexpr ColorDeSistema kColoresDeSistema[] = {
    {5, QPalette::Active, QPalette::Base},              // window background
    {8, QPalette::Active, QPalette::Text},              // window text
    {13, QPalette::Active, QPalette::Highlight},
    {14, QPalette::Active, QPalette::HighlightedText},
    {15, QPalette::Active, QPalette::Button},           // button face
    {16, QPalette::Active, QPalette::Dark},             // button shadow
    {17, QPalette::Disabled, QPalette::Text},           // grey text
    {18, QPalette::Active, QPalette::ButtonText},
    {20, QPalette::Active, QPalette::Light},            // button highlight
    {21, QPalette::Active, QPalette::Shadow},           // dark 3-D shadow
    {22, QPalette::Active, QPalette::Midlight},         // 3-D light
    {23, QPalette::Active, QPalette::ToolTipText},
    {24, QPalette::Active, QPalette::ToolTipBase},
    {26, QPalette::Active, QPalette::Link},             // hot-tracked item
};

// RGB of an OLE colour. A system colour without a palette role cannot be
// translated and reads black, as an unchecked translation leaves it.
QRgb rgbDeOle(cLogo::OleColor color) {
    if (!(color & kMarcaSistema))
        return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>((color >> 16) & 0xFF));
    if ((color & ~kMarcaSistema) > 0xFF) return qRgb(0, 0, 0);
    const int indice = static_cast<int>(color & 0xFF);
    for (const ColorDeSistema& s : kColoresDeSistema)
        if (s.indice == indice) return QGuiApplication::palette().color(s.grupo, s.papel).rgb();
    return qRgb(0, 0, 0);
}

// The caption's font as the logo writes it: the label's face, its size as a
// character height in pixels, and its weight and style flags.
QFont fuenteDelTitulo(const QLabel& label) {
    const QFont origen = label.font();
    QFont fuente(origen.family());
    if (origen.pointSizeF() > 0) {
        const int puntos = kx::vb::CInt(origen.pointSizeF());
        fuente.setPixelSize(std::max(1, static_cast<int>(std::lround(
                                            puntos * label.logicalDpiY() / 72.0))));
    } else {
        fuente.setPixelSize(std::max(1, origen.pixelSize()));
    }
    fuente.setWeight(origen.bold() ? QFont::Bold : QFont::Normal);
    fuente.setItalic(origen.italic());
    fuente.setUnderline(origen.underline());
    fuente.setStrikeOut(origen.strikeOut());
    return fuente;
}

}  // namespace

cLogo::cLogo() {
    setStartColor(0);  // black, the value a new colour holds: nothing to translate
    setEndColor(0x8000000Fu);  // button face
}

void cLogo::asigna(Color& color, OleColor valor) {
    const QRgb rgb = rgbDeOle(valor);
    color = {valor, qRed(rgb), qGreen(rgb), qBlue(rgb)};
    if (dibujo_) Draw();
}

void cLogo::setStartColor(OleColor color) {
    if (color != inicio_.valor) asigna(inicio_, color);
}

void cLogo::setEndColor(OleColor color) {
    if (color != fin_.valor) asigna(fin_, color);
}

void cLogo::Draw() {
    QLabel* label = dibujo_;
    if (!label) return;
    const int alto = label->height();
    const int ancho = label->width();
    if (alto <= 0 || ancho <= 0) return;

    QPixmap imagen(ancho, alto);
    QPainter p(&imagen);
    const int paso = std::max(1, alto / 255);
    const int difRojo = fin_.rojo - inicio_.rojo;
    const int difVerde = fin_.verde - inicio_.verde;
    const int difAzul = fin_.azul - inicio_.azul;
    int rojo = inicio_.rojo, verde = inicio_.verde, azul = inicio_.azul;
    auto componente = [alto](int inicio, int y, int diferencia) {
        return inicio + kx::vb::CInt(static_cast<double>(alto - y) * diferencia / alto);
    };
    // From the bottom up; each band's colour is worked out after the band below it
    // is painted, so the two lowest bands share the start colour.
    int inferior = alto;
    for (int y = alto; y >= 0; y -= paso) {
        const int superior = inferior - paso;
        p.fillRect(QRect(0, superior, ancho, paso), QColor(rojo, verde, azul));
        inferior = superior;
        rojo = componente(inicio_.rojo, y, difRojo);
        verde = componente(inicio_.verde, y, difVerde);
        azul = componente(inicio_.azul, y, difAzul);
    }

    if (!caption_.isEmpty()) {
        const QFont fuente = fuenteDelTitulo(*label);
        p.setFont(fuente);
        p.setPen(label->palette().color(label->foregroundRole()));
        // The text cell's top-left corner at (0, height - 16), turned to read upwards.
        p.translate(0, alto - 16);
        p.rotate(-90);
        p.drawText(QPoint(0, QFontMetrics(fuente).ascent()), caption_);
    }
    p.end();
    label->setPixmap(imagen);
}
