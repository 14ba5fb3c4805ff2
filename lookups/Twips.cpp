/*
 * Converts twips to pixels and back at 1440 twips per inch, using the widget's logical horizontal
 * DPI, else the primary screen's, else 96.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kx::twips {

double pixelesPorTwip(const QWidget* w) {
    double dpi = 96.0;
    if (w) {
        dpi = w->logicalDpiX();
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
        dpi = s->logicalDotsPerInchX();
    }
    // A DPI of zero or less becomes 96, so desdePixeles never divides by zero.
    if (dpi <= 0) dpi = 96.0;
    return dpi / 1440.0;
}

int aPixeles(double twips, const QWidget* w) {
    return static_cast<int>(std::lround(twips * pixelesPorTwip(w)));
}

double desdePixeles(int pixeles, const QWidget* w) { return pixeles / pixelesPorTwip(w); }

}  // namespace kx::twips
