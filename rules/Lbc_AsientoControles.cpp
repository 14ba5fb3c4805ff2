// Summary-entry control checks, operative dates and fiscal-year range of the
// entry rules.

#include <QDate>
#include <limits>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "Lbc_AsientoInterno.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx::reglas;

namespace {

// The source name attached to the errors raised in this file.
const QString kOrigen = QStringLiteral("Lbc_Asiento");

// Day and month are always two digits; a null or non-date value raises inside fechaDeValor rather
// than giving an empty text.
QString ddmmyyyy(const QVariant& valor) {
    return fechaDeValor(valor).toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

// The formatted number has the form "month-number": "3-125" gives month 3 and entry 125, looked up
// by sub-journal, ID, the month of FECHA_DESDE and the fiscal year, which is PeriodoActual when
// Periodo is empty. If the first step fails, sentencia stays empty and the later steps do nothing,
// so only a completed read answers Anulado or NoAnulado.
Lbc_Asiento::Anulacion Lbc_Asiento::AsientoResumenAnulado(const QString& Subdiario,
                                                          const QString& NroAsiento_ConFomato,
                                                          std::optional<int> Periodo) {
    Anulacion resultado = Anulacion::NoVerificado;
    QString sentencia;
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("AsientoResumenAnulado"));

    h.paso([&] {
        const qsizetype guion = NroAsiento_ConFomato.indexOf(u'-');
        // A missing dash is reported as a subscript error, as splitting the text on the dash would
        // report it.
        if (guion < 0)
            throw kx::ErrorVB(9, QStringLiteral("Subíndice fuera del intervalo"), kOrigen);
        // Month and number are spliced unquoted: only whole numbers pass.
        const qint64 mes = enteroEnRango(NroAsiento_ConFomato.left(guion), 1, 12);
        // A text like "3-" or "3-abc" fails here because the part after the dash is not a whole
        // number from 1 upward.
        const qint64 numero = enteroEnRango(NroAsiento_ConFomato.mid(guion + 1), 1,
                                            std::numeric_limits<qint32>::max());
        sentencia = QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE SUBDIARIO=") +
                    gDB().SQLValue(kx::vb::Trim(Subdiario), QStringLiteral("'")) +
                    QStringLiteral(" AND ID=") + QString::number(numero) +
                    QStringLiteral(" AND MONTH(FECHA_DESDE) = ") + QString::number(mes) +
                    QStringLiteral(" AND PERIODO = ") + QString::number(Periodo.value_or(PeriodoActual));
    });
    h.paso([&] {
        if (!sentencia.isEmpty()) abreEditable(sentencia, rs);
    });
    h.paso([&] {
        // Without a statement there was no check: the answer stays NoVerificado.
        if (sentencia.isEmpty()) return;
        exigeAbierto(rs);
        // Only the first matching row is judged; when no row matches, the answer is NoAnulado.
        if (!rs.Eof() && esVerdadero(rs.Fields(QStringLiteral("ANULADO")).Value())) {
            kx::operador().MsgBox(QStringLiteral("Este Asiento Resumen ya fue Contrasentado!!!"),
                                  kx::mb::Critical | kx::mb::OK, QString());
            resultado = Anulacion::Anulado;
        } else {
            resultado = Anulacion::NoAnulado;
        }
    });
    return resultado;
}

// Returns false as soon as the date falls, bounds included, inside the range of a control row of
// this sub-journal and the current fiscal year that is not annulled. Rows with a null ANULADO,
// FECHA_DESDE or FECHA_HASTA are skipped, so no rows at all gives true.
bool Lbc_Asiento::ValidaFechaSubdiario(const QString& Fecha, const QString& Subdiario) {
    // Read before the query, so that no text that is not a date ever gets an answer.
    const QDate fecha = fechaDeValor(Fecha);
    QString sentencia =
        QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE RTRIM(LTRIM(SUBDIARIO)) = ") +
        gDB().SQLValue(kx::vb::Trim(Subdiario), QStringLiteral("'")) +
        QStringLiteral(" AND PERIODO = ") + QString::number(PeriodoActual);
    ado::Recordset rs;
    abreEditable(sentencia, rs);
    exigeAbierto(rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant anulado = rs.Fields(QStringLiteral("ANULADO")).Value();
        const QVariant desde = rs.Fields(QStringLiteral("FECHA_DESDE")).Value();
        const QVariant hasta = rs.Fields(QStringLiteral("FECHA_HASTA")).Value();
        const auto nulo = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
        if (nulo(anulado) || nulo(desde) || nulo(hasta)) continue;
        if (!anulado.toBool() && fecha >= fechaDeValor(desde) && fecha <= fechaDeValor(hasta))
            return false;
    }
    return true;
}

// lhayError is also read on entry: if the caller passes true, the operative-range check is skipped
// and Mensaje is left as it was.
void Lbc_Asiento::FechaValidada(const QString& Campo, QString& Mensaje, bool& lhayError) {
    if (kx::vb::Trim(Campo).isEmpty()) {
        lhayError = true;
        Mensaje = QStringLiteral("Debe ingresar una fecha");
    } else if (!kx::vb::IsDate(Campo)) {
        lhayError = true;
        Mensaje = QStringLiteral("La fecha ingresada no es correcta!!");
    }
    if (lhayError) return;
    // Both bounds come from configuration and are inclusive; a missing or non-date setting raises
    // inside fechaDeValor.
    const QDate desde = fechaDeValor(KXStuffContable::Cfg(QStringLiteral("FECHAOPERDESDE")));
    const QDate hasta = fechaDeValor(KXStuffContable::Cfg(QStringLiteral("FECHAOPERHASTA")));
    // Reached only after IsDate has accepted Campo.
    const QDate fecha = *kx::vb::LeeFecha(Campo);
    if (fecha < desde || fecha > hasta) {
        Mensaje = QStringLiteral("La fecha ingresada No es una Fecha Operativa posible!");
        lhayError = true;
    }
}

// Both outputs are cleared first, so a fiscal year with no row returns them empty after the
// message. An invalid Periodo means PeriodoActual, and any other value must be a whole number
// within the 16-bit range or it raises.
void Lbc_Asiento::EjercicioRango(QString& FhDesde, QString& FhHasta, const QVariant& Periodo) {
    FhDesde.clear();
    FhHasta.clear();
    // The fiscal year goes into the statement unquoted: only a whole number passes.
    const qint64 periodo = Periodo.isValid()
                               ? enteroEnRango(Periodo, std::numeric_limits<qint16>::min(),
                                               std::numeric_limits<qint16>::max())
                               : PeriodoActual;
    QString sentencia =
        QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = ") + QString::number(periodo);
    ado::Recordset rs;
    abreEditable(sentencia, rs);
    exigeAbierto(rs);
    if (rs.Eof()) {
        kx::operador().MsgBox(QStringLiteral("No se han creado Ejercicios!!!") + u'\r' +
                                  QStringLiteral("Para crear un Ejercicio debe hacerlo desde la "
                                                 "configuración del sistema"),
                              kx::mb::OK, QString());
        return;
    }
    FhDesde = ddmmyyyy(rs.Fields(QStringLiteral("Fecha Desde")).Value());
    FhHasta = ddmmyyyy(rs.Fields(QStringLiteral("fecha hasta")).Value());
}

// Outputs start as empty texts and zero, and keep those values when the current fiscal year has no
// adjustment entry.
void Lbc_Asiento::UltimoAjuste(QString& Fecha, QString& Periodo, QVariant& NroAsiento) {
    Fecha.clear();
    Periodo.clear();
    NroAsiento = 0;
    QString sentencia = QStringLiteral("SELECT top 1  * FROM MV_ASIENTOS WHERE PERIODO = ") +
                        QString::number(PeriodoActual) + QStringLiteral(" AND EsAjuste = 1");
    ado::Recordset rs;
    abreEditable(sentencia, rs);
    exigeAbierto(rs);
    if (!rs.Eof()) {
        Fecha = ddmmyyyy(rs.Fields(QStringLiteral("Fecha")).Value());
        const QVariant ajusteHasta = rs.Fields(QStringLiteral("Ajuste_Hasta")).Value();
        // A null Ajuste_Hasta raises after Fecha has already been filled, so the caller may see a
        // partly set result.
        if (!ajusteHasta.isValid() || ajusteHasta.isNull())
            kx::vb::lanzaError(kx::errInvalidUseOfNull, kOrigen);
        Periodo = utilidadesKor().ValorATexto(ajusteHasta);
        NroAsiento = rs.Fields(QStringLiteral("numero asiento")).Value();
    }
    // This close is reached only when no step above has raised.
    rs.Close();
}
