#include "Reloj.h"

namespace kx {

namespace {
QDate& fijada() {
    static QDate fecha;
    return fecha;
}
}  // namespace

QDate hoy() { return fijada().isValid() ? fijada() : QDate::currentDate(); }

void fijarHoy(const QDate& fecha) { fijada() = fecha; }

}  // namespace kx
