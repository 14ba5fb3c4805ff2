#pragma once
// What the cheque dialog asks the database about accounts and cheques: the means of
// payment of an account, and whether a cheque number lies in an enabled cheque book,
// is signed already or is held in portfolio. Nothing here writes or touches a widget;
// the dialog's public members of the same names call these.

#include <QString>
#include <optional>

#include "Ado.h"

namespace cheque {

// Optional codes of the accounts that carry a means of payment, each after " , ";
// `CodigosDescripcion` gets one "code: description" line per account and
// `CodigosCuentasMP` their account codes, each after " , ". Accounts without an
// optional code are left out.
QString MP_PosiblesValores(QString& CodigosDescripcion, QString& CodigosCuentasMP);

// Whether the account is a cash ("EF"), cheque ("CH") or card ("TJ") account. A
// non-empty `CodigoCta` names the account by its code, otherwise `CodigoOpcional` by
// its optional code. A found account leaves its description in `Descripcion`;
// EsMP_EF empties it first.
bool EsMP_EF(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta);
bool EsMP_CH(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta);
bool EsMP_TJ(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta);

// Whether the account issues the company's own cheques. Two paths, which hosts rely
// on as they are: without an optional code the account `Cuenta` counts when its means
// of payment is "DB" (and its description comes back); through the optional code it
// counts when it is a "CH" or "DB" account seen as "BC". `Cuenta` receives the code of
// the account found on either path; `CodigoCta` is not read.
bool EsMP_CHPropio(const QString& CodigoOpcional, QString& Cuenta, const QString& CodigoCta,
                   QString& Descripcion);

// The number lies in an enabled cheque book of that bank and series (both bounds
// inclusive). Otherwise False, after telling the user which books are enabled: every
// book of the series, in the order read (only with `Mostrar`), or, when the series has
// no book, every book of the bank (also without `Mostrar`).
bool RangoChequeValido(const QString& IdBanco, const QString& Serie, double Numero, bool Mostrar);

// The own cheque is signed already under that account.
bool ExisteChFirmado(const QString& Cuenta, const QString& NroCheque);

// The cheque of that bank is held in portfolio. `LrcsTmp` is left open on the cheque's
// row (open and empty when it is not there) for the caller to read.
bool ExisteChCartera(const QString& CodBanco, const QString& NroCheque, ado::Recordset& LrcsTmp);

// ---- shared by the dialog's own queries

// Opens a statement read-only on the shared connection; failures are reported by the
// database object and leave `rs` closed.
void abreLectura(const QString& sql, ado::Recordset& rs);
// The recordset is open and on a row.
bool hayFila(const ado::Recordset& rs);
// The cheque number text: series and number, each trimmed, joined by "-".
QString numeroCheque(const QString& serie, const QString& numero);
// A typed cheque number in the one form it is checked, stored and handed back: its
// digits without leading zeros ("0101" is "101"); blank stays empty. nullopt when it
// holds anything but digits ("1.500", "-5", "1 5").
std::optional<QString> numeroLeido(const QString& texto);

}  // namespace cheque
