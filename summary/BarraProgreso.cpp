// The percentage bar of the summary windows' long runs.

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "FrmAsiento_Resumen.h"

namespace kx::resumen {

QString TextoProgreso(double porcentaje, const QString& leyenda) {
    // "###": a whole number rounded half away from zero, and no digit at all for 0.
    const long long entero = std::llround(porcentaje);
    return leyenda + QLatin1Char(' ') + (entero == 0 ? QString() : QString::number(entero)) +
           QLatin1Char('%');
}

QColor ColorDePlataforma(quint32 color) {
    // 00BBGGRR: red in the low byte.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace kx::resumen

void FrmAsiento_Resumen::ProgressBar(QLabel& caja, double porcentaje, const quint32& color,
                                     const QString& leyenda) {
    // The label keeps the drawn image itself, so the bar survives being covered while
    // the run holds the user-interface thread.
    const QSize tam = caja.contentsRect().size().expandedTo(QSize(1, 1));
    QImage imagen(tam, QImage::Format_RGB32);
    imagen.fill(caja.palette().color(caja.backgroundRole()));
    QPainter p(&imagen);
    p.setFont(caja.font());
    p.setPen(caja.palette().color(caja.foregroundRole()));
    p.drawText(imagen.rect(), Qt::AlignCenter, kx::resumen::TextoProgreso(porcentaje, leyenda));
    // The not-XOR pen keeps the text readable where the bar covers it.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.fillRect(QRectF(0, 0, porcentaje * tam.width() / 100.0, tam.height()),
               kx::resumen::ColorDePlataforma(color));
    p.end();
    caja.setPixmap(QPixmap::fromImage(imagen));
    caja.repaint();
}
