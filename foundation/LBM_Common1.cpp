#include "LBM_Common1.h"

#include <cmath>

#include "KXStuffContable.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace LBM_Common1 {

namespace {

// The number rounded to a whole one (halves away from zero, as number formats do)
// and written with at least `ancho` digits.
QString conCeros(const QString& texto, int ancho) {
    const double redondeado = std::round(kx::vb::Val(texto));
    const QString digitos =
        QString::number(std::fabs(redondeado), 'f', 0).rightJustified(ancho, u'0');
    return redondeado < 0 ? u'-' + digitos : digitos;
}

const QString kFiltro =
    QStringLiteral("0123456789.ABCDEFGHIJKLMNÑOPQRSTUVWXYZ.abcdefghijklmnñopqrstuvwxyz");

}  // namespace

QString FormateaNroComprobante(const QString& Sucursal, const QString& Numero,
                               const QString& Letra) {
    return conCeros(Sucursal, 4) + u'-' + conCeros(Numero, 8) +
           utilidadesKor().AjustaTexto(Letra, 1);
}

quint16 ConvierteMayuscula(quint16 KeyAscii) {
    const QChar c(KeyAscii);
    if (!KXStuffContable::gSoloMayusculas || !kFiltro.contains(c)) return KeyAscii;
    return c.toUpper().unicode();
}

}  // namespace LBM_Common1
