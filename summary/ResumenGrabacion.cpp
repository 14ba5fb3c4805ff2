// Writing a summary entry or its counter-entry in one transaction.

#include "ResumenGrabacion.h"

#include <QDialog>
#include <QPushButton>
#include <optional>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "ProgresoKor.h"
#include "ResumenPreview.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace kx::resumen {

namespace {

// Written as both the TC and the Tipo_Reg of every line of the summary, so those lines carry the
// same mark in both columns.
const QString kMarca = QChar(0xFF) + QStringLiteral("RS");
const QString kAviso = QStringLiteral("Aviso al Operador");

// A literal made elsewhere (a date of FechaSQL, an exact amount) into the field list.
void agregaLiteral(const QString& campo, const QString& literal) {
    // The value is pushed exactly as given, with no quote added, so it must already be a finished
    // SQL literal (a FechaSQL date, an aSql amount). An empty value only reserves a slot that each
    // line fills in later.
    CampoSentencia c;
    c.Campo = campo;
    c.Valor = literal;
    KXStuffContable::gCamposSentencia.push_back(c);
}

void agregaTexto(const QString& campo, const QString& valor, bool nueva = false) {
    // Quoting is left to AgregaCampo with a single quote as the delimiter, so the values of
    // agregaTexto and valorTexto come out in the same form.
    KXStuffContable::AgregaCampo(campo, valor, QStringLiteral("'"), nueva);
}

// The value agregaTexto would list for `valor`.
QString valorTexto(const QString& valor) {
    // Borrows the shared field list: the value is appended under an empty field name, its quoted
    // form is taken off the back, and the entry is popped. The list ends as it started, which lets
    // this run between field lists, as it does when the lines are built.
    agregaTexto(QString(), valor);
    QString v = std::move(KXStuffContable::gCamposSentencia.back().Valor);
    KXStuffContable::gCamposSentencia.pop_back();
    return v;
}

QString ddmmyyyy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

bool mismoTexto(const QString& a, const QString& b) {
    // Blanks and case are ignored on both sides, so a right-aligned stored code matches the typed
    // one.
    return vb::Trim(a).compare(vb::Trim(b), Qt::CaseInsensitive) == 0;
}

// The write condenses what the preview read: the same sub-journal, type and days.
bool deLaVistaPrevia(const DatosGrabacion& d) {
    // Without preview data there is nothing to compare against, so the write goes on. The later
    // sums check in the transaction still applies.
    if (!d.vista) return true;
    const OrigenVistaPrevia& v = *d.vista;
    return mismoTexto(v.subdiario, d.subdiario) && v.filtro.activo == d.filtro.activo &&
           (!v.filtro.activo || mismoTexto(v.filtro.tc, d.filtro.tc)) && v.desde == d.desde &&
           v.hasta == d.hasta;
}

// What the movements of `condicion` add up to in the open transaction: a preview's sums
// while the data stands where the preview read them, else read again.
SumasMovimientos sumasActuales(const std::optional<MovimientosLeidos>& leidos,
                               const QString& condicion, ado::Connection& cnn) {
    // The preview's sums are reused only when the condition text is identical and the connection's
    // dataVersion has not moved since the read. Any other case queries again inside the open
    // transaction.
    if (leidos && leidos->condicion == condicion && cnn.dataVersion() == leidos->version)
        return leidos->sumas;
    return SumasDeMovimientos(condicion);
}

// One line to write: account, amount and side as read from the grid.
struct Renglon {
    QString cuenta;
    Moneda importe;
    // False means the amount came from the credit column.
    bool debe = false;  // the amount came from the debit column
};

// True when the user asks to write again: another user's write held the file, and once
// it is done the same write can go through.
bool muestraError(const ErrorVB& e, const QString& campoActual) {
    // Only the file-in-use case can ask for another attempt, and only when the user picks Retry.
    // Every other error shows a message and answers false, which ends GrabaAsientoResumen's loop.
    Operador& op = operador();
    if (ado::esArchivoEnUso(e.Description())) {
        return op.MsgBox(e.Description(), mb::RetryCancel | mb::Exclamation, QString()) ==
               resp::Retry;
    }
    // 3421 is also the code this file throws for an invalid start or end date, so that case ends
    // in the conversion message naming campoActual.
    if (e.Number() == 3316) {
        op.MsgBox(e.Description(), mb::OK, QString());
    } else if (e.Number() == 3421) {
        op.MsgBox(QStringLiteral("Verifique las siguientes opciones: \r\n\r\n"
                                 "1) Ha ingresado letras donde debe ingresar numeros\r\n\r\n"
                                 "2) Debe ingresar una fecha y el formato es incorrecto\r\n\r\n"
                                 "En el campo: ") +
                      campoActual,
                  mb::Critical | mb::OK, QStringLiteral("Error en conversion de datos"));
    } else {
        op.MsgBox(e.Description() + QStringLiteral(" Grabación abortada! "), mb::OK, QString());
    }
    return false;
}

}  // namespace

// True only when MV_EJERCICIOS holds the trimmed period with CERRADO=1. An unknown period
// therefore counts as open.
bool EjercicioCerrado(const QString& Periodo) {
    const QString p = vb::Trim(Periodo);
    return gDB().ExisteEnTabla(QStringLiteral("MV_EJERCICIOS"), p, QStringLiteral("PERIODO"),
                               nullptr, 8,
                               QStringLiteral("PERIODO=") + sql::texto(p) +
                                   QStringLiteral(" AND CERRADO=1"),
                               true);
}

// The date literal from FechaSQL loses its last character, and the time plus a closing quote take
// its place. A literal ending in a quote becomes the same date followed by " 13:05:09'".
QString FechaHoraSQL(const QDateTime& momento) {
    QString f = utilidadesKor().FechaSQL(momento.date());
    f.chop(1);
    return f + u' ' + momento.time().toString(QStringLiteral("HH:mm:ss")) + u'\'';
}

namespace {

// One attempt at the write; `otraVez` is set when the user asked for another.
ResultadoGrabacion grabaUnaVez(const DatosGrabacion& datos, Lbc_Asiento& reglas, bool& otraVez) {
    using namespace KXStuffContable;
    // Every early refusal returns this default value. Only the commit path sets hayError to false.
    ResultadoGrabacion r;
    Operador& op = operador();
    ado::Connection& cnn = gDB().gCnn();
    ProgresoKor& progreso = progresoKor();
    // Guards the rollback in the catch, so an exception thrown before BeginTrans never rolls back
    // a transaction this attempt did not open.
    bool abierta = false;  // this write's transaction is open
    // The refusal is held here and shown only after the rollback, so no dialog opens while the
    // transaction is open.
    std::optional<QString> rechazo;  // shown once the transaction is closed
    int iconoRechazo = mb::Exclamation;

    try {
        // ---- everything that needs no transaction, progress included
        if (!datos.numero) {
            op.MsgBox(kMsgNumeroInvalido, mb::Exclamation | mb::OK, kAviso);
            return r;
        }
        const qint32 numeroCabecera = *datos.numero;
        const QDate& desde = datos.desde;
        const QDate& hasta = datos.hasta;
        // Goes to the catch below, which shows the conversion message with the field being edited.
        if (!desde.isValid() || !hasta.isValid())
            throw ErrorVB(3421, QStringLiteral("Data type conversion error."));
        // The month comes from the end date and names both the entry's Mes_Operativo and the
        // control record.
        const int mes = hasta.month();
        const QString periodo = QString::number(datos.periodo);
        // The default is written into the global itself, so later writes in the session keep it.
        if (vb::Trim(gCaja).isEmpty()) gCaja = QStringLiteral("   1");

        std::vector<Renglon> renglones;
        SumasMovimientos sumasLineas;
        QString clave;
        // Grid rows without an account are skipped. A nonzero debit is kept as a debit and any
        // credit on the same row is ignored; otherwise the credit is taken. Debit 0 and credit 150
        // gives a credit of 150, and a row with both at 0 becomes a credit of 0.
        for (const LineaGrilla& g : datos.lineas) {
            if (g.cuenta.isEmpty()) continue;
            Renglon l{g.cuenta, g.debe, true};
            if (l.importe == Moneda()) {
                l.importe = g.haber;
                l.debe = false;
            }
            // Sums are kept per side-and-account key, so the check in the transaction compares
            // each account's debit and credit separately, not just the totals.
            ClaveCuenta(l.debe ? u'D' : u'H', g.cuenta, clave);
            SumaEn(sumasLineas, clave, l.importe);
            renglones.push_back(l);
        }
        if (renglones.empty()) {
            op.MsgBox(kMsgSinLineas, mb::Exclamation | mb::OK, kAviso);
            return r;
        }
        QString filtro;
        // A counter-entry writes what the cancelled summary holds, so it has no movements to
        // check, no type to verify and no condition.
        if (!datos.contraAsiento) {
            if (!deLaVistaPrevia(datos)) {
                op.MsgBox(kMsgMovimientosCambiaron, mb::Exclamation | mb::OK, kAviso);
                return r;
            }
            // A summary of one voucher type is of a type its sub-journal takes.
            if (datos.filtro.activo) {
                // The list read with the header is used when given. Otherwise it is queried, and a
                // failed query lands in the catch.
                bool propio = false;
                const QStringList tipos = datos.tiposDelSubdiario ? *datos.tiposDelSubdiario
                                                                  : TiposDelSubdiario(datos.subdiario);
                for (const QString& tc : tipos)
                    propio = propio || mismoTexto(tc, datos.filtro.tc);
                if (!propio) {
                    op.MsgBox(kMsgTipoAjeno.arg(vb::Trim(datos.filtro.tc), vb::Trim(datos.subdiario)),
                              mb::Exclamation | mb::OK, kAviso);
                    return r;
                }
            }
            // An empty filter means no voucher types to condense, so the write stops before any
            // transaction.
            filtro = FiltroComprobantes(datos.subdiario, datos.filtro);
            if (vb::Trim(filtro).isEmpty()) {
                op.MsgBox(kMsgSinTipos, mb::Exclamation | mb::OK, kAviso);
                return r;
            }
        }
        const QString condicion = datos.contraAsiento
                                      ? QString()
                                      : CondicionMovimientos(filtro, desde, hasta, periodo);
        // Movements are stamped with the summary number when datos.anular is set or the fiscal
        // year is still open. A new summary in a closed year leaves them unstamped.
        const bool sella = datos.anular || !EjercicioCerrado(periodo);

        // The progress window is opened, run through and closed entirely before BeginTrans, so
        // none of its updates fall inside the transaction.
        progreso.AbreProgreso(QStringLiteral("Generando Asiento Resumen de Subdiarios"), false);
        bool cancelado = false;
        for (const Renglon& l : renglones)
            progreso.ActualizaProgreso(cancelado, QStringLiteral("Actualizando Datos "),
                                       QStringLiteral("Cuenta ") + l.cuenta);
        progreso.ActualizaProgreso(cancelado, QStringLiteral("Actualizando Controles"));
        progreso.ActualizaProgreso(cancelado, QStringLiteral("Finalizando"));
        progreso.CierraProgreso();

        // ---- the transaction: no window event from here until it is closed
        cnn.BeginTrans();
        abierta = true;
        // The header number, period and month identify the control record. The same text keys both
        // the SELECT below and the ANULADO update.
        const QString claveControl = QStringLiteral(" WHERE ID = ") + QString::number(numeroCabecera) +
                                     QStringLiteral(" AND PERIODO = ") + sql::texto(periodo) +
                                     QStringLiteral(" AND MES_OPERATIVO = ") + QString::number(mes);
        if (datos.contraAsiento) {
            // The cancelled summary must still be live, so it is never reversed twice.
            QString sentencia = QStringLiteral("SELECT ANULADO FROM MV_CONTROL_AS_RES") + claveControl;
            ado::Recordset rs;
            rs.Open(gDB().SS_TSinonimos(sentencia), &cnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
            bool viva = false, existe = false;
            // Any row whose ANULADO is null, missing or false makes the summary live. No row at
            // all refuses with kMsgSinControl; rows that are all cancelled refuse with
            // kMsgYaContrasentado.
            for (; !rs.Eof(); rs.MoveNext()) {
                existe = true;
                const QVariant a = rs.Fields(0).Value();
                if (!a.isValid() || a.isNull() || !a.toBool()) viva = true;
            }
            rs.Close();
            if (!viva) {
                rechazo = existe ? kMsgYaContrasentado : kMsgSinControl;
                iconoRechazo = mb::Critical;
            }
        } else if (HayResumenVivo(desde, hasta, datos.subdiario, datos.filtro)) {
            // Another writer's summary of these days, committed since the header's check: in
            // a closed year no stamp would tell.
            rechazo = kMsgSolapa;
        } else if (sumasActuales(datos.leidos, condicion, cnn) != sumasLineas) {
            rechazo = kMsgMovimientosCambiaron;
        }
        if (rechazo) {
            // The rollback comes before the message, keeping the window event outside the
            // transaction.
            cnn.RollbackTrans();
            abierta = false;
            op.MsgBox(*rechazo, iconoRechazo | mb::OK, kAviso);
            return r;
        }

        // The number is drawn where no other writer can take it before the commit.
        const std::optional<qint32> libre =
            reglas.NumeroAsientoEnTransaccion(cnn, mes, QVariant(), periodo);
        if (!libre) throw ErrorVB(5, QStringLiteral("No se pudo obtener el número de asiento."));
        // A new summary keeps the header number unless the free one is higher: header 12 and free
        // 15 give 15, header 20 and free 15 give 20. A counter-entry always takes the free number.
        const qint32 numero =
            datos.contraAsiento ? *libre : (*libre > numeroCabecera ? *libre : numeroCabecera);
        r.numero = numero;
        // Only a new summary reports a number for the header to show.
        if (!datos.contraAsiento) r.ultimoAsiento = reglas.FormatDisplayNroAsiento(numero, hasta);

        // ---- the batch
        const UtilidadesKor& u = utilidadesKor();
        const QString fechaHasta = u.FechaSQL(hasta);
        const QString ahora = FechaHoraSQL(QDateTime::currentDateTime());
        // The counter-entry's text ends with the cancelled entry as month and number, zero-padded:
        // month 3 and number 12 read "Asiento 03-00000012". Either text is cut to 200 characters
        // when listed.
        const QString detalle =
            datos.contraAsiento
                ? datos.concepto + QStringLiteral("-Periodo: ") + periodo + QStringLiteral(" (") +
                      ddmmyyyy(desde) + QStringLiteral("--") + ddmmyyyy(hasta) +
                      QStringLiteral(") ") + vb::Trim(datos.subdiario) +
                      QStringLiteral(" Asiento ") + QString::number(mes).rightJustified(2, u'0') +
                      u'-' + QString::number(numeroCabecera).rightJustified(8, u'0')
                : QStringLiteral("Asiento Resumen de (") + vb::Trim(datos.subdiario) +
                      QStringLiteral(") emitido por ") + datos.responsable +
                      QStringLiteral(", Periodo ") + ddmmyyyy(desde) + QStringLiteral("--") +
                      ddmmyyyy(hasta);
        const QString caja = u.FormateaCodigo(vb::Trim(gCaja), 4);
        const QString unegocio = u.FormateaCodigo(vb::Trim(gUNegocio), 4);
        QStringList& lote = r.sentencias;
        // All lines in one statement (or one per thousand): the server parses one. The values
        // the lines share are quoted once; each line fills in its account, order, amount, side.
        gCamposSentencia.clear();
        agregaLiteral(QStringLiteral("Fecha"), fechaHasta);
        agregaLiteral(QStringLiteral("FechaSubDiario"), fechaHasta);
        agregaTexto(QStringLiteral("TC"), kMarca);
        agregaTexto(QStringLiteral("Sucursal"), QStringLiteral("0001"));
        agregaTexto(QStringLiteral("Numero"), QString::number(numero).rightJustified(8, u'0'));
        agregaTexto(QStringLiteral("Letra"), QStringLiteral("R"));
        agregaLiteral(QStringLiteral("Cabimporte"), datos.cabImporte.aSql());
        // Secuencia sits at iCuenta + 1 and DEBE-HABER at iImporte + 1 only because each is added
        // right after the other. Reordering these calls breaks the slots each line fills in.
        const size_t iCuenta = gCamposSentencia.size();
        agregaLiteral(QStringLiteral("Cuenta"), QString());
        agregaLiteral(QStringLiteral("Secuencia"), QString());
        agregaTexto(QStringLiteral("IdCajas"), caja);
        agregaLiteral(QStringLiteral("[NUMERO ASIENTO]"), QString::number(numero));
        agregaLiteral(QStringLiteral("Mes_Operativo"), QString::number(mes));
        agregaTexto(QStringLiteral("Periodo"), periodo);
        const size_t iImporte = gCamposSentencia.size();
        agregaLiteral(QStringLiteral("IMPORTE"), QString());
        agregaLiteral(QStringLiteral("[DEBE-HABER]"), QString());
        agregaTexto(QStringLiteral("MONEDA"), QStringLiteral("   1"));
        agregaTexto(QStringLiteral("Tipo_Reg"), kMarca);
        agregaTexto(QStringLiteral("Detalle"), detalle.left(200));
        agregaTexto(QStringLiteral("Esresumen"), QStringLiteral("1"));
        agregaTexto(QStringLiteral("UNegocio"), unegocio);
        agregaLiteral(QStringLiteral("fechahora_grabacion"), ahora);
        // A moved-from vector is valid but its contents are unspecified, so it is cleared before
        // valorTexto uses the list again.
        const std::vector<CampoSentencia> comunes = std::move(gCamposSentencia);
        gCamposSentencia.clear();
        const QString ladoDebe = valorTexto(QStringLiteral("D"));
        const QString ladoHaber = valorTexto(QStringLiteral("H"));
        std::vector<std::vector<CampoSentencia>> filas;
        filas.reserve(renglones.size());
        // Lines are numbered 1..n in the order written, whatever rows the grid left empty.
        int secuencia = 0;
        for (const Renglon& l : renglones) {
            // Each line starts as a full copy of the common fields, and only its four slots
            // differ.
            std::vector<CampoSentencia>& fila = filas.emplace_back(comunes);
            fila[iCuenta].Valor = valorTexto(l.cuenta);
            fila[iCuenta + 1].Valor = QString::number(++secuencia);
            fila[iImporte].Valor = l.importe.aSql();
            // A new summary keeps each line's side. A counter-entry flips it, so a debit line is
            // written with the H side.
            fila[iImporte + 1].Valor = l.debe != datos.contraAsiento ? ladoDebe : ladoHaber;
        }
        ArmaInsercion(filas, lote, QStringLiteral("MV_ASIENTOS"));
        if (!datos.contraAsiento) {
            // The control record ties the summary's number to its sub-journal, month, period and
            // date range. Its TC is written only in per-voucher-type mode.
            agregaTexto(QStringLiteral("Subdiario"), datos.subdiario, true);
            agregaTexto(QStringLiteral("Mes_Operativo"), QString::number(mes));
            agregaTexto(QStringLiteral("Periodo"), periodo);
            agregaTexto(QStringLiteral("ID"), QString::number(numero));
            agregaLiteral(QStringLiteral("Fecha_Desde"), u.FechaSQL(desde));
            agregaLiteral(QStringLiteral("Fecha_Hasta"), fechaHasta);
            agregaTexto(QStringLiteral("RESPONSABLE"), datos.responsable);
            agregaLiteral(QStringLiteral("FECHA_ALTA"), ahora);
            if (datos.filtro.activo) agregaTexto(QStringLiteral("TC"), datos.filtro.tc);
            ArmaSentencia(gCamposSentencia, lote, QStringLiteral("MV_CONTROL_AS_RES"), false);
            if (sella)
                lote.last() = QStringLiteral("UPDATE MV_ASIENTOS SET CONTABILIZADO = ") +
                              QString::number(numero) + QStringLiteral(" WHERE ") + condicion;
        } else {
            lote.last() = QStringLiteral("UPDATE MV_CONTROL_AS_RES SET ANULADO = 1") + claveControl +
                          QStringLiteral(" AND (ANULADO = 0 OR ANULADO IS NULL)");
            // What the cancelled summary stamped, within its dates and fiscal year.
            lote << QStringLiteral("UPDATE MV_ASIENTOS SET CONTABILIZADO = NULL WHERE CONTABILIZADO = ") +
                        QString::number(numeroCabecera) + QStringLiteral(" AND FECHA >= ") +
                        u.FechaSQL(desde) + QStringLiteral(" AND FECHA <= ") + fechaHasta +
                        QStringLiteral(" AND PERIODO = ") + sql::texto(periodo) +
                        QStringLiteral(" AND (ESRESUMEN = 0 OR ESRESUMEN IS NULL)");
        }

        // The batch runs as a whole. The commit happens only when it reports no error, and only
        // then does the result carry hayError false.
        bool hayError = false;
        long codigo = 0;
        EjecutaTransaccion(lote, hayError, codigo);
        if (!hayError) {
            cnn.CommitTrans();
            abierta = false;
            r.hayError = false;
            return r;
        }
        // A failed batch has rolled the transaction back and reported itself.
        if (cnn.inTransaction()) cnn.RollbackTrans();
        abierta = false;
        // The drawn number and the display text are cleared, so a failed write shows no number.
        r.numero = 0;
        r.ultimoAsiento.clear();
        return r;
    } catch (const std::exception& e) {
        // The catch resets all the shared state this attempt may have touched: the global field
        // list, the progress window, its own transaction and the wait pointer. The result then
        // goes back to the default.
        gCamposSentencia.clear();
        progreso.CierraProgreso();
        if (abierta && cnn.inTransaction()) cnn.RollbackTrans();
        utilidadesKor().PunteroEspera(false);
        r = ResultadoGrabacion{};
        otraVez = muestraError(comoErrorVB(e), datos.campoActual);
        return r;
    }
}

}  // namespace

// Each new attempt repeats every check and rereads the data, so a write retried after the file was
// in use is checked against data as it stands then.
ResultadoGrabacion GrabaAsientoResumen(const DatosGrabacion& datos, Lbc_Asiento& reglas) {
    for (;;) {
        bool otraVez = false;
        ResultadoGrabacion r = grabaUnaVez(datos, reglas, otraVez);
        if (!otraVez) return r;
    }
}

}  // namespace kx::resumen
