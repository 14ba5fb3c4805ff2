// Fiscal-year state checks of the entry rules.

#include <QDate>
#include <limits>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Lbc_Asiento.h"
#include "Lbc_AsientoInterno.h"
#include "ManejoErrores.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx::reglas;

namespace {

// Ordered by PERIODO, so MoveLast reaches the latest fiscal year and MovePrevious reaches the one
// before the current row.
const QString kEjercicios = QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO");
// The largest fiscal year accepted, 32767, so every value fits the qint16 PeriodoActual.
constexpr qint64 kMaxPeriodo = std::numeric_limits<qint16>::max();

// The Periodo field is read as text and then converted to a double, so it compares with
// PeriodoActual and with Val results without any type mismatch.
double numeroDePeriodo(ado::Recordset& rs) {
    return kx::vb::Val(utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("Periodo"))));
}

}  // namespace

// A non-empty Periodo replaces the shared PeriodoActual before the check, and the change stays for
// later calls. The result is true when the year is open and the previous year is closed, missing,
// or of unknown state, and also when the year has no row. Otherwise it is false and Mensaje
// explains why.
bool Lbc_Asiento::ValidaEstadoPeriodoActual(QString& Mensaje, QVariant* lCierre,
                                            QVariant* lCancelacion, bool* lNoCreado,
                                            const QString& Periodo) {
    bool resultado = false;
    QString sentencia = kEjercicios;
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ValidaEstadoPeriodoActual"));
    h.paso([&] {
        // A text that is not a whole number from 0 to 32767 fails this step and leaves
        // PeriodoActual unchanged.
        if (!Periodo.isEmpty())
            PeriodoActual = static_cast<qint16>(enteroEnRango(Periodo, 0, kMaxPeriodo));
    });
    h.paso([&] { abreEditable(sentencia, rs); });
    h.paso([&] {
        exigeAbierto(rs);
        if (rs.Eof()) {
            Mensaje = QStringLiteral("No se han creado Ejercicios!!!") + u'\n' +
                      QStringLiteral(
                          "Para crear un Ejercicio debe hacerlo desde la "
                          "configuración del sistema");
            // An empty table gives false, with lNoCreado set when the caller asked for it.
            if (lNoCreado) *lNoCreado = true;
            return;
        }
        while (!rs.Eof() && numeroDePeriodo(rs) != PeriodoActual) rs.MoveNext();
        // A fiscal year without a row is not judged here.
        if (rs.Eof()) {
            resultado = true;
            return;
        }
        const QVariant cerrado = rs.Fields(QStringLiteral("Cerrado")).Value();
        const QVariant cancelacion = rs.Fields(QStringLiteral("Cancelacion")).Value();
        // Both states are handed back before they are judged, whatever the outcome.
        if (lCierre) *lCierre = cerrado;
        if (lCancelacion) *lCancelacion = cancelacion;
        // When the year is both closed and cancelled, one combined message replaces the two single
        // ones, and the result stays false.
        if (esVerdadero(cerrado) && esVerdadero(cancelacion)) {
            Mensaje = QStringLiteral(
                "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de "
                "resultados");
        } else if (esVerdadero(cerrado)) {
            Mensaje = QStringLiteral("El Periodo tiene realizado el Cierre de libros contables ");
        } else if (esVerdadero(cancelacion)) {
            Mensaje = QStringLiteral(
                "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados");
        } else {
            // In PERIODO order this steps to the year just before; Bof means the current year is
            // the first one.
            rs.MovePrevious();
            const QVariant anterior =
                rs.Bof() ? QVariant() : rs.Fields(QStringLiteral("Cerrado")).Value();
            // No previous year, or one whose state is unknown, does not block.
            if (rs.Bof() || esNulo(anterior) || anterior.toBool())
                resultado = true;
            else
                Mensaje = QStringLiteral("El Periodo anterior (") +
                          utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("Periodo"))) +
                          QStringLiteral(") no tiene realizado el cierre");
        }
    });
    // The close runs in its own step, so it still runs after an earlier step has failed.
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

// Returns a null QDate when there are no fiscal years or when a step fails.
QDate Lbc_Asiento::FechaHastaUltimoPeriodo() {
    QDate resultado;
    QString sentencia = kEjercicios;
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("FechaHastaUltimoPeriodo"));
    h.paso([&] { abreEditable(sentencia, rs); });
    h.paso([&] {
        exigeAbierto(rs);
        if (rs.Eof()) return;
        rs.MoveLast();
        resultado = fechaDeValor(rs.Fields(QStringLiteral("fecha hasta")).Value());
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

// Returns false when the given range overlaps any fiscal year other than lPeriodo. The three tests
// cover every overlap of inclusive ranges: an end of the range inside the year, or the year
// starting inside the range. A range that encloses a whole year is caught only by the third test.
bool Lbc_Asiento::ValidaRangoFechaEjercicio(const QString& Fecha_Desde, const QString& Fecha_Hasta,
                                            const QVariant& lPeriodo) {
    QString sentencia = kEjercicios;
    ado::Recordset rs;
    abreEditable(sentencia, rs);
    exigeAbierto(rs);
    // With no fiscal years the answer is true before the two texts are parsed, so a malformed date
    // does not raise in that case.
    if (rs.Eof()) return true;
    const QDate desde = fechaDeValor(Fecha_Desde);
    const QDate hasta = fechaDeValor(Fecha_Hasta);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate inicio = fechaDeValor(rs.Fields(QStringLiteral("Fecha Desde")).Value());
        const QDate fin = fechaDeValor(rs.Fields(QStringLiteral("fecha hasta")).Value());
        const auto dentro = [](const QDate& f, const QDate& a, const QDate& b) {
            return f >= a && f <= b;
        };
        // Either end inside the year, or the year inside the range.
        const bool solapa = dentro(desde, inicio, fin) || dentro(hasta, inicio, fin) ||
                            dentro(inicio, desde, hasta);
        if (!solapa) continue;
        // The fiscal year being edited may overlap itself.
        if (!lPeriodo.isValid() || numeroDePeriodo(rs) != kx::vb::Val(lPeriodo.toString()))
            return false;
    }
    return true;
}

// A QueEjercicio of -1 is replaced, in the caller's string too, by the current fiscal year. Only
// the nearest earlier year is judged, and when no earlier year exists the answer is true.
bool Lbc_Asiento::EjercicioAnteriorCerrado(QString& QueEjercicio) {
    if (kx::vb::Val(QueEjercicio) == -1) QueEjercicio = QString::number(PeriodoActual);
    // Spliced unquoted: only a whole number passes.
    const qint64 ejercicio = enteroEnRango(QueEjercicio, 0, kMaxPeriodo);
    QString sentencia = QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO < ") +
                        QString::number(ejercicio) + QStringLiteral(" ORDER BY PERIODO");
    ado::Recordset rs;
    abreEditable(sentencia, rs);
    exigeAbierto(rs);
    if (rs.Eof()) return true;
    // Because of the ORDER BY, the last row is the year just below the one asked about.
    rs.MoveLast();
    const QVariant cerrado = rs.Fields(QStringLiteral("Cerrado")).Value();
    const QVariant cierre = rs.Fields(QStringLiteral("Cierre")).Value();
    // Either flag being true counts as closed.
    if (esVerdadero(cerrado) || esVerdadero(cierre)) return true;
    // Neither true and one unknown: no answer can be given.
    if (esNulo(cerrado) || esNulo(cierre))
        kx::vb::lanzaError(kx::errInvalidUseOfNull, QStringLiteral("Lbc_Asiento"));
    return false;
}

// Answers Si when some entry of the fiscal year is dated on or before NFecha_Desde, or on or after
// NFecha_Hasta, and No when none is. A failed step leaves NoVerificado.
Lbc_Asiento::MovimientosFuera Lbc_Asiento::ExistenMovFueraPeriodo(const QString& Periodo,
                                                                  const QString& NFecha_Desde,
                                                                  const QString& NFecha_Hasta) {
    MovimientosFuera resultado = MovimientosFuera::NoVerificado;
    QString sentencia;
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ExistenMovFueraPeriodo"));
    h.paso([&] {
        const UtilidadesKor& u = utilidadesKor();
        // If either date cannot be turned into SQL, the step fails and sentencia stays empty.
        const QString desde = u.FechaSQL(NFecha_Desde);
        const QString hasta = u.FechaSQL(NFecha_Hasta);
        // A condition SQL Server, SQLite and the Oracle rewriting all accept.
        sentencia = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(PERIODO)) = ") +
                    QString::number(enteroEnRango(Periodo, 0, kMaxPeriodo)) +
                    QStringLiteral(" AND (FECHA <= ") + desde + QStringLiteral(" OR FECHA >= ") +
                    hasta + QStringLiteral(" )");
    });
    h.paso([&] {
        if (!sentencia.isEmpty()) abreEditable(sentencia, rs);
    });
    // Without a finished query there is no answer: it stays NoVerificado.
    h.paso([&] {
        if (sentencia.isEmpty()) return;
        exigeAbierto(rs);
        resultado = rs.Eof() ? MovimientosFuera::No : MovimientosFuera::Si;
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}
