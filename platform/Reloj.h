#pragma once
// Today's date as the program sees it. Tests fix it so that date rules (a due date
// a year ahead, a date before today) give the same answer on any day.

#include <QDate>

namespace kx {

// The fixed date when one was set; otherwise the system's date.
QDate hoy();
// Fixes today's date; an invalid date goes back to the system's.
void fijarHoy(const QDate& fecha);

}  // namespace kx
