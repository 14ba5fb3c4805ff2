/*
 * Turns any caught exception into the ErrorVB form and routes it to a handler that answers retry,
 * next or leave. trata keeps the last error and sets the leave flag that paso reads, and
 * reportaSiFalla shows an escaped error once.
 */
#include "ManejoErrores.h"

#include <new>
#include <stdexcept>

#include "Operador.h"
#include "UtilidadesKor.h"

namespace kx {

ErrorVB comoErrorVB(const std::exception& e) {
    // Checked first, so an ErrorVB keeps its own number and text even though it is also a
    // std::exception.
    if (const auto* vb = dynamic_cast<const ErrorVB*>(&e)) return *vb;
    const QString texto = QString::fromLocal8Bit(e.what());
    if (dynamic_cast<const std::bad_alloc*>(&e)) return ErrorVB(7, "Memoria insuficiente");
    if (dynamic_cast<const std::out_of_range*>(&e)) return ErrorVB(9, texto);
    if (dynamic_cast<const std::invalid_argument*>(&e))
        return ErrorVB(errInvalidProcedureCall, texto);
    return ErrorVB(51, texto);
}

Accion accionDeRespuesta(int respuesta) {
    switch (respuesta) {
        case resp::Retry: return Accion::Reintentar;
        case resp::Ignore: return Accion::Siguiente;
        default: return Accion::Salir;
    }
}

ManejoErrores ManejoErrores::conDialogo(const QString& rutina, int opcion) {
    return ManejoErrores([rutina, opcion](const ErrorVB& e) {
        return accionDeRespuesta(utilidadesKor().ReportaError(e, rutina, opcion));
    });
}

ManejoErrores ManejoErrores::seguirSiempre() {
    return ManejoErrores([](const ErrorVB&) { return Accion::Siguiente; });
}

ManejoErrores ManejoErrores::con(Manejador manejador) {
    return ManejoErrores(std::move(manejador));
}

bool ManejoErrores::trata(const ErrorVB& e) {
    // Recorded before the handler runs, so ultimoError holds it whichever action is chosen.
    ultimoError_ = e;
    switch (manejador_(e)) {
        case Accion::Reintentar:
            return true;
        case Accion::Siguiente:
            return false;
        case Accion::Salir:
            break;
    }
    // Sticky: from now on paso returns false without running any step.
    salir_ = true;
    return false;
}

void reportaSiFalla(const QString& rutina, const std::function<void()>& manejador) {
    try {
        manejador();
    } catch (const std::exception& e) {
        utilidadesKor().ReportaError(comoErrorVB(e), rutina);
    }
}

}  // namespace kx
