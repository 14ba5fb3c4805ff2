#pragma once
// One account line of the summary on screen.

#include <QString>
#include <vector>

struct LineaResumen {
    QString Cuenta;       // account code, fixed 15 characters
    QString Descripcion;  // account description, fixed 50 characters
    QString Debe;         // debit amount as text; empty or "0" on a credit line
    QString Haber;        // credit amount as text; empty or "0" on a debit line
};

// The window's lines; element 0 is always there and always empty.
using LineasResumenArray = std::vector<LineaResumen>;
