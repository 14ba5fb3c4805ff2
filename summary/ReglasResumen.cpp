/*
 * Holds the summary rules shared by the window and the automatic run: reading dates, month ranges,
 * input checks, looking up control records in MV_CONTROL_AS_RES, and money totals. Queries are
 * built as text, with values quoted by sql::texto and dates by FechaSQL. Reads go through
 * abreLectura, which opens a read-only recordset and throws when it stays closed. Control records
 * count as live when ANULADO is 0 or Null. In per-type mode, records without a type also count.
 */
#include "ReglasResumen.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "Ado.h"
#include "DB_Dll.h"
#include "ManejoErrores.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace kx::resumen {

// Tries in this order: a native date, a date-time's day, the library's date reading, and ISO text
// in the first ten characters. If none works, the result is an invalid date.
QDate FechaDeValor(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = vb::Trim(v.toString());
    if (auto d = vb::LeeFecha(t)) return *d;
    return QDate::fromString(t.left(10), Qt::ISODate);
}

namespace {

// Only the type chosen and the records without a type count in per-type mode.
QString condicionTipo(const FiltroTipo& filtro) {
    // An inactive filter adds nothing. An active one keeps records whose TC is Null, blank, or
    // equal to the trimmed type.
    if (!filtro.activo) return {};
    return QStringLiteral(" AND (TC IS NULL OR LTRIM(RTRIM(TC)) = '' OR LTRIM(RTRIM(TC)) = ") +
           sql::texto(vb::Trim(filtro.tc)) + QStringLiteral(")");
}

QString condicionSubdiario(const QString& subdiario) {
    return QStringLiteral("LTRIM(RTRIM(SUBDIARIO)) = ") + sql::texto(vb::Trim(subdiario));
}

void abreLectura(QString& sentencia, ado::Recordset& rs, int cursor = ado::adOpenForwardOnly) {
    DB_Dll& db = gDB();
    db.AbrirRecordset(sentencia, rs, &db.gCnn(), cursor, ado::adLockReadOnly, -1, true);
    // A failed opening whose dialog was left leaves it closed: no answer to give.
    if (rs.State() != ado::adStateOpen)
        throw ErrorVB(ado::adErrObjectClosed, QStringLiteral("No se pudo leer ") + sentencia);
}

Moneda monedaDe(const QString& texto) { return utilidadesKor().TextoAMoneda(texto); }

}  // namespace

// Accepts only "MM/YYYY" after trimming. For February in a non-leap year, the library's 29 is not
// a valid day, so the range ends on the 28th.
std::optional<RangoMes> RangoDelPeriodo(const QString& periodo) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const auto m = forma.match(vb::Trim(periodo));
    if (!m.hasMatch()) return std::nullopt;
    const QString mes = m.captured(1), anio = m.captured(2);
    const int dias = DiasDelMes(mes, anio);
    if (dias == 0) return std::nullopt;
    // The month's days as the closed library counts them (29 for February), and the
    // 28th when that day does not exist.
    int ultimo = utilidadesKor().CantidadDiasMes(mes.toInt());
    if (!QDate(anio.toInt(), mes.toInt(), ultimo).isValid()) ultimo = 28;
    return RangoMes{QStringLiteral("01/") + mes + u'/' + anio,
                    QString::number(ultimo) + u'/' + mes + u'/' + anio};
}

// Returns 0 for a month or year that is not a number or is out of range. Otherwise it takes the
// first of the next month minus a day: month 4 gives 30.
int DiasDelMes(const QString& mes, const QString& anio) {
    bool okMes = false, okAnio = false;
    const int m = vb::Trim(mes).toInt(&okMes);
    const int a = vb::Trim(anio).toInt(&okAnio);
    if (!okMes || !okAnio || m < 1 || m > 12 || a < 1 || a > 9999) return 0;
    return QDate(a, m, 1).addMonths(1).addDays(-1).day();
}

// Returns 0 when the text is not a date, no fiscal year contains it, its Periodo is not a number,
// or the read throws.
int ObtienePeriodo(const QString& fecha) {
    if (!vb::IsDate(fecha)) return 0;
    const QString literal = utilidadesKor().FechaSQL(fecha);
    QString sentencia = QStringLiteral("Select * from MV_EJERCICIOS where [Fecha Desde] <= ") +
                        literal + QStringLiteral(" and [Fecha Hasta] >= ") + literal;
    ado::Recordset rs;
    int periodo = 0;
    try {
        abreLectura(sentencia, rs);
        if (!rs.Eof()) {
            bool ok = false;
            periodo = utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("Periodo"))).toInt(&ok);
            if (!ok) periodo = 0;
        }
    } catch (const ErrorVB&) {
        periodo = 0;  // the data object has reported it already
    }
    gDB().CierraRecordset(rs);
    return periodo;
}

// Checks run in this order, and the first failure gives the message. An empty result means the
// range is accepted; both ends must be in the same calendar month.
QString ValidaRangoFechas(const QString& desde, const QString& hasta) {
    if (hasta.isEmpty()) return QStringLiteral("Debe ingresar una fecha");
    if (vb::Trim(desde).isEmpty() || !vb::IsDate(desde)) return kMsgFechaDesdeHasta;
    const auto fh = vb::LeeFecha(hasta);
    if (!fh) return QStringLiteral("La fecha ingresada no es correcta!!");
    const QDate fd = *vb::LeeFecha(desde);
    if (fd > *fh) return QStringLiteral("La fecha desde es mayor que la fecha Hasta");
    if (fd.month() != fh->month() || fd.year() != fh->year())
        return QStringLiteral("El rango maximo de fechas debe ser de un mes ");
    return {};
}

// Accepts one or two digits, a dash, and up to ten digits. "3-57" gives {3, 57}, while
// "3-9999999999" exceeds qint32 and gives nothing.
std::optional<NumeroResumen> LeeNumeroResumen(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})-(\\d{1,10})$"));
    const auto m = forma.match(vb::Trim(texto));
    if (!m.hasMatch()) return std::nullopt;
    const qint64 numero = m.captured(2).toLongLong();
    if (numero > std::numeric_limits<qint32>::max()) return std::nullopt;
    return NumeroResumen{m.captured(1).toInt(), static_cast<qint32>(numero)};
}

// Gives every TC listed for the trimmed sub-journal, in the order read. A failed read throws.
QStringList TiposDelSubdiario(const QString& subdiario) {
    QString sentencia =
        QStringLiteral("SELECT TC FROM VT_MA_SUBDIARIOCOMPROBANTES WHERE LTRIM(RTRIM(SUBDIARIO)) = ") +
        sql::texto(vb::Trim(subdiario));
    ado::Recordset rs;
    abreLectura(sentencia, rs);
    QStringList tipos;
    for (; !rs.Eof(); rs.MoveNext())
        tipos.append(utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("TC"))));
    gDB().CierraRecordset(rs);
    return tipos;
}

namespace {

// The first live control record of the sub-journal sharing a day with desde..hasta. The
// dates are compared in the engine, so one row at most is read whatever the number of
// summaries: a record is live unless ANULADO is true (Null is live), and a record without
// dates shares no day. A stored date may carry a time: its day still counts whole.
QString sentenciaSolape(const QDate& desde, const QDate& hasta, const QString& subdiario,
                        const FiltroTipo& filtro) {
    const UtilidadesKor& u = utilidadesKor();
    return QStringLiteral("SELECT TOP 1 ID FROM MV_CONTROL_AS_RES WHERE ") +
           condicionSubdiario(subdiario) + condicionTipo(filtro) +
           QStringLiteral(" AND (ANULADO = 0 OR ANULADO IS NULL) AND FECHA_DESDE < ") +
           u.FechaSQL(hasta.addDays(1)) + QStringLiteral(" AND FECHA_HASTA >= ") + u.FechaSQL(desde);
}

}  // namespace

// True when no live record overlaps the range. A failing step shows its dialog, and when the
// handler says to leave, the answer is false.
bool VerificaAsientoResumen(const QDate& desde, const QDate& hasta, const QString& subdiario,
                            const FiltroTipo& filtro) {
    auto h = ManejoErrores::conDialogo(QStringLiteral("VerificaAsientoResumen"));
    QString sentencia;
    ado::Recordset rs;
    bool libre = true;
    h.paso([&] { sentencia = sentenciaSolape(desde, hasta, subdiario, filtro); });
    h.paso([&] { abreLectura(sentencia, rs); });
    h.paso([&] { libre = rs.Eof(); });
    gDB().CierraRecordset(rs);
    return h.debeSalir() ? false : libre;
}

// Runs the same overlap query without the dialog handler, through the connection's synonym
// rewrite. It answers true when a live record shares a day.
bool HayResumenVivo(const QDate& desde, const QDate& hasta, const QString& subdiario,
                    const FiltroTipo& filtro) {
    ado::Recordset rs;
    rs.Open(gDB().SS_TSinonimos(sentenciaSolape(desde, hasta, subdiario, filtro)), &gDB().gCnn(),
            ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool hay = !rs.Eof();
    rs.Close();
    return hay;
}

std::optional<QDate> UltimoHastaDelMes(const QDate& fechaHasta, const QString& subdiario,
                                       const FiltroTipo& filtro) {
    // The month as a date range: a function on the column is evaluated for every
    // control record of every year, at every day of an automatic run. Only the column
    // read is asked for: each date of each row read is converted.
    const QDate primero(fechaHasta.year(), fechaHasta.month(), 1);
    const UtilidadesKor& u = utilidadesKor();
    QString sentencia = QStringLiteral("SELECT FECHA_HASTA FROM MV_CONTROL_AS_RES WHERE "
                                       "FECHA_HASTA >= ") +
                        u.FechaSQL(primero) + QStringLiteral(" AND FECHA_HASTA < ") +
                        u.FechaSQL(primero.addMonths(1)) +
                        QStringLiteral(" AND (ANULADO = 0 OR ANULADO IS NULL) AND ") +
                        condicionSubdiario(subdiario) + condicionTipo(filtro) +
                        QStringLiteral(" ORDER BY FECHA_DESDE");
    ado::Recordset rs;
    // The rows come ordered by FECHA_DESDE and each one replaces the last, so the answer is the
    // FECHA_HASTA of the latest-starting record. If that last date is unreadable, the answer is
    // nothing.
    abreLectura(sentencia, rs, ado::adOpenDynamic);
    std::optional<QDate> ultimo;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate a = FechaDeValor(rs.Fields(QStringLiteral("FECHA_HASTA")).Value());
        ultimo = a.isValid() ? std::optional<QDate>(a) : std::nullopt;
    }
    gDB().CierraRecordset(rs);
    return ultimo;
}

// Example: in a 30-day month whose last summary ends on the 12th, the 13th is open. With no
// summary the 1st is open, and when one reaches the month's end, the last day is returned.
QDate PrimerDiaAbierto(const QDate& delMes, const QString& subdiario, const FiltroTipo& filtro) {
    const QDate primero(delMes.year(), delMes.month(), 1);
    const QDate ultimoDelMes = primero.addMonths(1).addDays(-1);
    const auto ultimo = UltimoHastaDelMes(delMes, subdiario, filtro);
    if (!ultimo) return primero;
    return *ultimo < ultimoDelMes ? std::max(primero, ultimo->addDays(1)) : ultimoDelMes;
}

std::optional<ResumenDelDia> ResumenQueContiene(const QDate& dia, const QString& subdiario,
                                                const FiltroTipo& filtro) {
    const UtilidadesKor& u = utilidadesKor();
    // Live records sort first, then the latest start, then the highest ID, so the first row read
    // is the answer.
    QString sentencia = QStringLiteral("SELECT ID, FECHA_HASTA, ANULADO FROM MV_CONTROL_AS_RES WHERE ") +
                        condicionSubdiario(subdiario) + condicionTipo(filtro) +
                        QStringLiteral(" AND FECHA_DESDE < ") + u.FechaSQL(dia.addDays(1)) +
                        QStringLiteral(" AND FECHA_HASTA >= ") + u.FechaSQL(dia) +
                        QStringLiteral(" ORDER BY CASE WHEN ANULADO = 0 OR ANULADO IS NULL THEN 0 "
                                       "ELSE 1 END, FECHA_DESDE DESC, ID DESC");
    ado::Recordset rs;
    abreLectura(sentencia, rs);
    std::optional<ResumenDelDia> r;
    if (!rs.Eof()) {
        const QVariant anulado = rs.Fields(QStringLiteral("ANULADO")).Value();
        r = ResumenDelDia{rs.Fields(QStringLiteral("ID")).Value().toInt(),
                          FechaDeValor(rs.Fields(QStringLiteral("FECHA_HASTA")).Value()),
                          anulado.isValid() && !anulado.isNull() && anulado.toBool()};
    }
    gDB().CierraRecordset(rs);
    return r;
}

// Changes the lines as it sums. A nonzero debit forces Haber to "0" before the credit is read, so
// Debe "10" with Haber "4" adds 10 to debits and nothing to credits.
Totales SumaTotales(LineasResumenArray& lineas) {
    Totales t;
    for (LineaResumen& l : lineas) {
        const Moneda debe = monedaDe(l.Debe);
        t.debe += debe;
        if (!debe.esCero()) l.Haber = QStringLiteral("0");
        const Moneda haber = monedaDe(l.Haber);
        t.haber += haber;
        if (!haber.esCero()) l.Debe = QStringLiteral("0");
    }
    return t;
}

QString TextoTotal(Moneda importe) {
    // Two decimals with the locale's decimal point and no grouping.
    return importe.formatea(u"########0.00", QLocale().decimalPoint().at(0));
}

bool LineasBalancean(const LineasResumenArray& lineas) {
    Moneda debe, haber;
    // Starts at 1 because element 0 is the empty line.
    for (size_t i = 1; i < lineas.size(); ++i) {
        debe += monedaDe(lineas[i].Debe);
        haber += monedaDe(lineas[i].Haber);
    }
    // Tolerance below half a unit: 100.30 against 100.00 balances, while 100.60 does not.
    return (debe - haber).abs() < Moneda::desdeDiezMilesimos(5000);
}

// When validating, any debit/credit difference is an error, then a header more than a cent away
// from the debits. Otherwise "OK" comes back only when both differences are within half a unit.
// hayError is only ever set, never cleared.
QString ValidaTotales(const Totales& t, Moneda cab, bool validandoDatos, bool& hayError) {
    const Moneda medio = Moneda::desdeDiezMilesimos(5000);
    const Moneda centavo = Moneda::desdeDiezMilesimos(100);
    if (t.debe != t.haber && validandoDatos) {
        hayError = true;
        return QStringLiteral("Debe difiere del haber!");
    }
    if ((t.debe - cab).abs() > centavo && validandoDatos) {
        hayError = true;
        return QStringLiteral("Totales Incorrecto!");
    }
    if (validandoDatos) return {};
    if ((t.debe - t.haber).abs() > medio) return {};
    if (cab != t.debe && (t.debe - cab).abs() > medio) return {};
    return QStringLiteral("OK");
}

}  // namespace kx::resumen
