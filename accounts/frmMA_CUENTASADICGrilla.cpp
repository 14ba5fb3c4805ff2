// The account window's custom-field grid: filled from the row shown and written back
// into the row being saved.

#include "GrillaFlex.h"
#include "frmMA_CUENTASADIC.h"

void frmMA_CUENTASADIC::asignaGrilla() {}

void frmMA_CUENTASADIC::grabaGrilla() {}
