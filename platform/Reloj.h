#pragma once
// Today's date for the whole program. Tests fix it, so that rules that compare
// with today give the same answer on any day.

#include <QDate>

namespace kx::reloj {

// The fixed date when one is set, the system's date otherwise.
QDate hoy();
// Fixes today's date; an invalid date gives the system's date back.
void fijaHoy(const QDate& fecha);

}  // namespace kx::reloj
