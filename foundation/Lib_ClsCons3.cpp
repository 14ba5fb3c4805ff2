// Creation of the lookup service; its windows and lookups are in the lookups library.

#include "Lib_ClsCons3.h"

#include "KXStuffContable.h"

Lib_ClsCons3::Lib_ClsCons3() {
    using KXStuffContable::Cfg;
    MuestraStock = Cfg(QStringLiteral("MostrarStockenConsultas"));
    QVariant* const niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i) {
        const QString valor = Cfg(QStringLiteral("Stk_Nivel%1").arg(i + 1));
        // A missing key reads as one blank and stays one; only the empty text becomes 0.
        *niveles[i] = valor.isEmpty() ? QVariant(0) : QVariant(valor);
    }
    cfgUsaConsultaLIKE_ =
        Cfg(QStringLiteral("UsaConsultaLike")).compare(QLatin1String("SI"), Qt::CaseInsensitive) ==
        0;
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

Lib_ClsCons3& gConsultas() {
    static Lib_ClsCons3 instancia;
    return instancia;
}
