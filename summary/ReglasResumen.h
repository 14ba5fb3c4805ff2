#pragma once
// The rules of the summary window's header and totals, without widgets: the month
// and its dates, the fiscal year of a date, the entry number typed in the header,
// a sub-journal's voucher types, the checks against the summaries already written,
// and the sums and balance checks of the lines.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "LineaResumen.h"
#include "Moneda.h"

namespace kx::resumen {

// ---- messages the rules give
inline const QString kMsgPeriodo = QStringLiteral("Debe informar MM/AAAA (Mes/Año)");
inline const QString kMsgSinEjercicio =
    QStringLiteral("El período informado no pertenece a ningún ejercicio contable");
inline const QString kMsgNumero = QStringLiteral("Debe informar el numero de asiento resumen!!!");
inline const QString kMsgFechaDesdeHasta = QStringLiteral("Debe Ingresar Fecha Desde-Hasta");
inline const QString kMsgSolapa =
    QStringLiteral("Ya hay Asientos Resumen Generados en este periodo de fechas Desde-Hasta");

// ---- month, dates and fiscal year

// The first and last day (dd/mm/yyyy) of a month typed "MM/AAAA": month 01 to 12
// and a four-digit year, blanks around allowed. nullopt for anything else.
struct RangoMes {
    QString desde;
    QString hasta;
};
std::optional<RangoMes> RangoDelPeriodo(const QString& periodo);

// Days of the month of a year, both numeric texts (28 to 31); 0 when they are not
// a month and a year.
int DiasDelMes(const QString& mes, const QString& anio);

// The date a cell holds, whatever form the engine gives it (a date, a date and time, or
// its text dd/mm/yyyy or ISO); an invalid date when it holds none.
QDate FechaDeValor(const QVariant& v);

// The fiscal year whose range holds the date (dd/mm/yyyy); 0 when none does, when
// the text is no date or when the query fails.
int ObtienePeriodo(const QString& fecha);

// The end-date rule on the two texts: the refusal message, or empty when the pair
// passes. An empty start is refused as a missing range.
QString ValidaRangoFechas(const QString& desde, const QString& hasta);

// The number typed in the header, month "-" number ("03-0000012"), both whole
// numbers; nullopt otherwise.
struct NumeroResumen {
    int mes = 0;
    qint32 numero = 0;
};
std::optional<NumeroResumen> LeeNumeroResumen(const QString& texto);

// ---- voucher types

// The voucher types of a sub-journal, as stored, in the order the database gives
// them. The code is compared trimmed on both sides, so the stored form (right-
// aligned or not) does not matter. A failed query raises.
QStringList TiposDelSubdiario(const QString& subdiario);

// ---- checks against the summaries written

// Which control records a check counts: with a voucher type (per-voucher-type
// mode), only those of that type and those without one.
struct FiltroTipo {
    bool activo = false;
    QString tc;
};

// True when no live summary of the sub-journal shares a day with desde..hasta.
// A summary is live unless ANULADO is true (Null is live); rows without dates are
// passed over. Errors go to the error dialog; leaving it answers false.
bool VerificaAsientoResumen(const QDate& desde, const QDate& hasta, const QString& subdiario,
                            const FiltroTipo& filtro = {});
// The same answer the other way round, for a check inside a transaction: true when a
// live summary shares a day; read on the shared connection, a failed query raises.
bool HayResumenVivo(const QDate& desde, const QDate& hasta, const QString& subdiario,
                    const FiltroTipo& filtro = {});

// The end date of the live summary of the month of `fechaHasta` with the latest
// start date, for a daily sub-journal; nullopt when the month has none. A failed
// query raises.
std::optional<QDate> UltimoHastaDelMes(const QDate& fechaHasta, const QString& subdiario,
                                       const FiltroTipo& filtro = {});

// The day a daily sub-journal's month goes on from: the one after the month's last written
// day, the 1st when none is; the month's last day when that one is written.
QDate PrimerDiaAbierto(const QDate& delMes, const QString& subdiario, const FiltroTipo& filtro = {});

// The summary whose dates hold `dia`: the live one, else the latest cancelled. A failed
// query raises.
struct ResumenDelDia {
    qint32 numero = 0;
    QDate hasta;
    bool anulado = false;
};
std::optional<ResumenDelDia> ResumenQueContiene(const QDate& dia, const QString& subdiario,
                                                const FiltroTipo& filtro = {});

// ---- lines and totals

struct Totales {
    Moneda debe;
    Moneda haber;
};
// Adds the lines; a line keeps its amount on one side only (a debit turns the
// credit text into "0", a credit the debit text).
Totales SumaTotales(LineasResumenArray& lineas);
// The window's one text of an amount (the grid's cells, the totals, the header amount):
// two decimals with the program's decimal separator and a leading zero, so zero reads
// "0.00" and a half "0.50".
QString TextoTotal(Moneda importe);

// The balance check before a write: debit and credit of the lines (element 0
// skipped) apart by less than 0.5.
bool LineasBalancean(const LineasResumenArray& lineas);

// The totals check of the header validation: the message ("Debe difiere del
// haber!", "Totales Incorrecto!", "OK" or empty); `hayError` set only while
// validating before a write.
QString ValidaTotales(const Totales& totales, Moneda cabImporte, bool validandoDatos,
                      bool& hayError);

}  // namespace kx::resumen
