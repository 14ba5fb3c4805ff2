// The account window's custom-field grid: filled from the row shown and written back
// into the row being saved, through the grid module.

#include "Ado.h"
#include "CamposPersonalizados.h"
#include "GrillaFlex.h"
#include "frmMA_CUENTASADIC.h"

void frmMA_CUENTASADIC::AsignarPersonalizados(GrillaFlex& Grilla, ado::Recordset& Lrcs) {
    CamposPersonalizados::AsignarPersonalizados(Grilla, Lrcs);
}

bool frmMA_CUENTASADIC::GrabarPersonalizados(GrillaFlex& Grilla, ado::Recordset& Lrcs) {
    return CamposPersonalizados::GrabarPersonalizados(Grilla, Lrcs);
}

void frmMA_CUENTASADIC::EditKeyCode(GrillaFlex& Grilla, QLineEdit& Edt, int KeyCode, int Shift) {
    CamposPersonalizados::EditKeyCode(Grilla, Edt, KeyCode, Shift);
}

void frmMA_CUENTASADIC::MsflexGridEdt(GrillaFlex& Grilla, QLineEdit& Edt, int& KeyAscii) {
    CamposPersonalizados::MsflexGridEdt(Grilla, Edt, KeyAscii);
}

void frmMA_CUENTASADIC::asignaGrilla() { AsignarPersonalizados(*MSFlexGrid1, *rsDatos); }
