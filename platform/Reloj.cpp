/*
 * A function-local date, when valid, replaces the system date that hoy returns to every caller.
 */
#include "Reloj.h"

namespace kx::reloj {

namespace {
QDate& fijada() {
    static QDate fecha;
    return fecha;
}
}  // namespace

QDate hoy() { return fijada().isValid() ? fijada() : QDate::currentDate(); }

void fijaHoy(const QDate& fecha) { fijada() = fecha; }

}  // namespace kx::reloj
