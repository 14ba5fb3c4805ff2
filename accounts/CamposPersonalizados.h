#pragma once
// The account's custom fields (the "P_" columns of MA_CUENTASADIC) as a two-column
// grid, "Campo" and "Valor", edited in place through a text box laid over the
// current cell.
//
// The window designs the grid with two columns, one fixed row and one fixed column
// (setCols(2), setFixedCols(1)), puts the editor on the same page, hidden, and calls
// ConectaGrilla once.

#include <optional>

#include "Ado.h"
#include "GrillaFlex.h"

class QLineEdit;
class QWidget;

namespace CamposPersonalizados {

// Rebuilds the grid from the recordset's custom columns, in their order: one row
// per column, its name and its value as text (without a current row, the default a new
// row stores, or empty), the first value current. A value still being edited is
// dropped, as it belongs to the row shown before.
void AsignarPersonalizados(GrillaFlex& MSFlexGrid1, ado::Recordset& Lrcs);

// Copies every grid value into the recordset's column of the same name, after
// taking in a value still being edited. A value that still reads as the grid showed it
// when it was filled leaves its column as it is, whatever the recordset's row holds now
// (an empty cell over Null stays Null); an empty value
// clears a number or date column (Null) and empties a text one. A value its column
// cannot take (letters in a number, a text beyond its length, a fraction in a whole
// number, a number beyond its digits, an empty value where it takes no Null, a date
// beyond the server's) is reported with
// the field's name and the value, over the grid with its cell current, and the
// user's answer decides: retry it, pass over it (the column keeps its value) or
// abandon. False when abandoned: the cell's editor is open with the refused text
// selected, and the caller stores nothing. Otherwise the caller updates the row.
bool GrabarPersonalizados(GrillaFlex& MSFlexGrid1, ado::Recordset& Lrcs);

// GrabarPersonalizados in two halves. The first reads and checks the values (with the
// same reports and answers) and writes nothing, so a save can run it before it takes the
// file's lock and no message of it holds the lock; nullopt when abandoned. The second
// copies what was read into the recordset.
struct ValorPersonalizado {
    QString columna;
    QVariant valor;
};
std::optional<QList<ValorPersonalizado>> LeerPersonalizados(GrillaFlex& MSFlexGrid1,
                                                          ado::Recordset& Lrcs);
void AsignaLeidos(const QList<ValorPersonalizado>& leidos, ado::Recordset& Lrcs);

// The grid's rows (from 1) whose value the user changed since the grid was filled from a
// row, after taking in a value still being edited; every row when it was not so filled.
QList<int> Cambiados(GrillaFlex& MSFlexGrid1);

// Whether a value differs from what the grid showed when it was filled from a row, the
// one still being edited included, which stays in the editor.
bool HayCambios(GrillaFlex& MSFlexGrid1);

// Shows the grid's value cell of `fila`, on its page, with the focus.
void MuestraCelda(GrillaFlex& MSFlexGrid1, int fila);

// Brings up the page that holds `control` in each tab control around it.
void MuestraPagina(QWidget& control);

// Opens the editor over the grid's current cell. A control key, Enter or a space
// (KeyAscii 0 to 32, a double click passes 32) edits the cell's text; another
// character replaces it. KeyAscii is left as it is.
void MsflexGridEdt(GrillaFlex& MSFlexGrid, QLineEdit& Edt, int& KeyAscii);

// The editor's navigation keys (VB key codes or Qt's keys): Enter takes the value
// in and moves to the next value, Esc drops it, Up and Down take it in and move
// one row. Other keys do nothing.
void EditKeyCode(GrillaFlex& MSFlexGrid, QLineEdit& Edt, int KeyCode, int Shift);

// Wires the pair: a key typed on the grid or a double click opens the editor;
// leaving the cell, the grid taking the focus, or the editor left by Tab, a click or
// a page's key takes the value in; the editor's
// keys go to EditKeyCode. In a number column the keypad's decimal key types the
// users' separator, which a value holds once, and a value taken in shows as the
// users' convention reads it ("1.500" as 1500 under a decimal comma). A failure in
// these handlers is reported under the handler's name and never ends the program.
void ConectaGrilla(GrillaFlex& MSFlexGrid, QLineEdit& Edt);

}  // namespace CamposPersonalizados
