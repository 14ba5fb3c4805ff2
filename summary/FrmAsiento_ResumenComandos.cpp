// The summary window's toolbar commands, the lookups of its header fields, the
// loading of a written summary and the day commands of the daily mode.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ControlesKor.h"
#include "DB_Dll.h"
#include "Def_QConsulta.h"
#include "ErrorVB.h"
#include "FrmAsiento_Resumen.h"
#include "GrillaFlex.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "Lib_ClsCons3.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "PlanillaKor.h"
#include "UtilKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx;
using vb::Trim;

namespace {

const QString kAtencion = QStringLiteral("Atención!");

// Lines of every summary; numbers restart each month of each fiscal year, so the
// summaries are kept apart by year and month before number and line.
const QString kSqlPlanilla = QStringLiteral(
    "SELECT Cuenta,MES_OPERATIVO,[NUMERO ASIENTO] ,Fecha , SUCURSAL , NUMERO , LETRA, "
    "[Debe-haber],Importe,Periodo, detalle as concepto FROM MV_ASIENTOS WHERE "
    "RTRIM(LTRIM(TIPO_REG)) = '\u00FFRS' ORDER BY Periodo,MES_OPERATIVO,[NUMERO "
    "ASIENTO],SECUENCIA");

const QString kSqlControles = QStringLiteral(
    "SELECT ID,SUBDIARIO,FECHA_DESDE,FECHA_HASTA,ANULADO FROM MV_CONTROL_AS_RES ORDER BY "
    "FECHA_DESDE,ID");

QString ddmmyyyy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

void FrmAsiento_Resumen::unoPorVez(const std::function<void()>& comando) {
    if (enComando_) return;
    enComando_ = true;
    struct Libera {
        bool& b;
        ~Libera() { b = false; }
    } libera{enComando_};
    comando();
}

// ---------------------------------------------------------------- toolbar

void FrmAsiento_Resumen::UtilKor1_ButtonClick(QString& clave) {
    const QString k = clave.toUpper();
    if (k == u"NUEVO") {
        LimpiaPantalla();
    } else if (k == u"BORRAR") {
        anulaResumen();
    } else if (k == u"GRABAR") {
        grabaResumen();
    } else if (k == u"PLANILLA") {
        planillaKor().ExportaConsulta(kSqlPlanilla, gDB().gConnString,
                                      QStringLiteral("Asientos Resúmenes de Subdiarios"));
    } else if (k == u"CONSULTAR") {
        ConsultaCampo();
    } else if (k == u"REPORTE") {
        KXStuffContable::LlamaMenu(QStringLiteral("RP_ASIENTOS"));
    } else if (k == u"CERRAR") {
        int cancel = 0;
        Form_Unload(cancel);
    } else if (k == u"CANCELAR") {
        if (CargaEnCurso) {
            if (!kx::abandonaCarga(QStringLiteral("ATENCIÓN!!!"))) return;
            CargaEnCurso = false;
        }
        LimpiaPantalla();
    }
}

void FrmAsiento_Resumen::anulaResumen() {
    // Only a summary loaded whole is reversed: anything else on screen (a preview, a
    // header whose lines were not found) would be written as a counter-entry of
    // lines that summary does not have.
    if (!Consulta || !cargado_) {
        operador().MsgBox(QStringLiteral("Consulte primero el Asiento Resumen a anular"),
                          mb::Exclamation | mb::OK, kAtencion);
        return;
    }
    if (!cargado_->conLineas) {
        operador().MsgBox(QStringLiteral("No se encontraron las líneas de este Asiento Resumen: "
                                         "no puede anularse"),
                          mb::Exclamation | mb::OK, kAtencion);
        return;
    }
    if (ReglasAsiento().AsientoResumenAnulado(cargado_->subdiario, cargado_->numero,
                                              cargado_->periodo) !=
        Lbc_Asiento::Anulacion::NoAnulado)
        return;
    const int r =
        operador().MsgBox(QStringLiteral("Confirma la Anulación de este Asiento Resumen?"),
                          mb::YesNo | mb::Exclamation | mb::DefaultButton2, kAtencion);
    if (r == resp::Yes) {
        const auto concepto = operador().InputBox(
            QStringLiteral("Ingrese un Concepto para anular el asiento Resumen (Se genera un "
                           "contraasiento)"),
            QStringLiteral("Aviso al Opeador..."), QString());
        ConceptoAnulacion = concepto.value_or(QString());
        if (!Trim(ConceptoAnulacion).isEmpty()) {
            Anular = true;
            ContraAsiento = true;
            Grabar = false;
            Consulta = false;
            CargaEnCurso = false;
            KXStuffContable::gPeriodoActual = cargado_->periodo;
            GrabaAsientoResumen();
        }
    }
    cargado_.reset();
    CargaEnCurso = false;
    LimpiaPantalla();
}

void FrmAsiento_Resumen::grabaResumen() {
    // A run has its own header, checked at its start.
    if (!enAutomatico_ && !subdiarioConfirmado()) {
        HayError = true;
        return;
    }
    Anular = false;
    Grabar = true;
    Consulta = false;
    // A day after the month's first shows no number until it is written; the check draws one.
    QLineEdit* id = campo(QStringLiteral("ID"));
    const QString numeroAntes = id->text();
    if (!ValidaDatos()) return;
    // A daily summary is of the day the window shows, whatever dates the header came to hold.
    // Refused here, nothing is written: the day keeps the number it showed.
    if (Modo.diario) {
        struct Devuelve {
            QLineEdit* id;
            const QString& antes;
            bool listo = false;
            ~Devuelve() {
                if (!listo) id->setText(antes);
            }
        } devuelve{id, numeroAntes};
        const auto dia = vb::LeeFecha(Trim(lblDia->text()));
        if (dia && !enMesDeCabecera(*dia)) {
            operador().MsgBox(QStringLiteral("El día %1 no pertenece al período %2 del encabezado: "
                                             "no se graba.")
                                  .arg(lblDia->text(), Trim(campo(QStringLiteral("PERIODO"))->text())),
                              mb::Exclamation | mb::OK, QStringLiteral("Aviso al Operador"));
            HayError = true;
            if (!enAutomatico_) campo(QStringLiteral("PERIODO"))->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!dia || vb::LeeFecha(Trim(campo(QStringLiteral("FECHA_DESDE"))->text())) != dia ||
            vb::LeeFecha(Trim(campo(QStringLiteral("FECHA_HASTA"))->text())) != dia) {
            operador().MsgBox(QStringLiteral("Las fechas Desde-Hasta no son las del día que se "
                                             "muestra (%1). Confirme el Resumen para comenzar el "
                                             "mes desde su primer día.")
                                  .arg(lblDia->text()),
                              mb::Exclamation | mb::OK, QStringLiteral("Aviso al Operador"));
            HayError = true;
            // Enter there starts the month's days again; a run keeps the focus off the header.
            if (!enAutomatico_) campo(QStringLiteral("SUBDIARIO"))->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A day written past days with movements no summary holds shuts them out until it is
        // counter-entered: the user says so first. A run asks for itself.
        const QString texto = ddmmyyyy(*dia);
        if (!enAutomatico_ &&
            !dejaDiasAfuera(resumen::PrimerDiaAbierto(
                                *dia, Trim(campo(QStringLiteral("SUBDIARIO"))->text()), filtroTipo()),
                            *dia,
                            QStringLiteral("Si graba el día ") + texto +
                                QStringLiteral(", esos movimientos no podrán resumirse hasta que "
                                               "se contrasiente el Asiento Resumen de ese día y "
                                               "los de los días posteriores."),
                            QStringLiteral("¿Desea grabar el día ") + texto + u'?')) {
            HayError = true;
            return;
        }
        devuelve.listo = true;
    }
    ContraAsiento = false;
    GrabaAsientoResumen();
    if (HayError) return;
    CargaEnCurso = false;
    if (alGrabarDelRun_) alGrabarDelRun_();
    if (!FrmDiario->isHidden()) {
        cmdSiguiente_Click();
    } else {
        LimpiaPantalla();
        HabilitaCampos(false);
    }
}

// ---------------------------------------------------------------- field lookups

void FrmAsiento_Resumen::ConsultaCampo() {
    if (CampoActual < 0 || CampoActual >= txtFields.Count()) return;
    const int indice = CampoActual;
    QLineEdit* f = txtFields[indice];
    const QString tag = Trim(Tag(f));
    if (tag.isEmpty()) return;
    const auto enter = [&] { txtFields_KeyDown(indice, Qt::Key_Return, 0); };

    if (tag.compare(u"FECHA", Qt::CaseInsensitive) == 0) {
        QString fecha = f->text();
        utilidadesKor().EligeFecha(fecha);
        KXStuffContable::gFechaCalendario = fecha;
        f->setText(KXStuffContable::gFechaCalendario);
        enter();
    } else if (tag.compare(u"MA_SUBDIARIOS", Qt::CaseInsensitive) == 0) {
        QString tabla = tag, descripcion, codigo = QStringLiteral("CODIGO"), extra;
        Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, QString());
        f->setText(Trim(codigo));
        enter();
    } else if (tag.compare(u"MV_CONTROL_AS_RES", Qt::CaseInsensitive) == 0) {
        Lib_ClsCons3& c = gConsultas();
        c.CampoDevuelto = QStringLiteral("SUBDIARIO");
        c.CmpsDevueltos << QStringLiteral("FECHA_HASTA") << QStringLiteral("ID");
        c.ConsultaSearch(kSqlControles, &c.CmpsDevueltos, QString(), nullptr, nullptr, QString(),
                         false, QString());
        const QString subdiario = Trim(c.ValorDevuelto.toString());
        if (subdiario.isEmpty() || c.Valores.size() < 2) return;
        const QDate hasta = resumen::FechaDeValor(c.Valores.at(0));
        const QString numero = Trim(c.Valores.at(1).toString());
        if (!hasta.isValid()) return;
        // The number validation and the load take the fiscal year from the dates, so
        // they get the chosen summary's, whatever the header held.
        campo(QStringLiteral("FECHA_DESDE"))->setText(ddmmyyyy(hasta));
        campo(QStringLiteral("FECHA_HASTA"))->setText(ddmmyyyy(hasta));
        campo(QStringLiteral("SUBDIARIO"))->setText(subdiario);
        f->setText(QStringLiteral("%1-%2")
                       .arg(hasta.month(), 2, 10, QLatin1Char('0'))
                       .arg(numero, 8, QLatin1Char('0')));
        enter();
    }
}

// ---------------------------------------------------------------- loading a summary

void FrmAsiento_Resumen::ConsultaAsientoResumen() {
    try {
        CargaAsientoResumen(campo(QStringLiteral("ID")));
    } catch (const std::exception& e) {
        const ErrorVB err = comoErrorVB(e);
        // No current row: the load just ends there.
        if (err.Number() == 3021) return;
        operador().MsgBox(QStringLiteral("Error detectado: ") + u' ' +
                              QString::number(err.Number()) + u' ' + err.Description(),
                          mb::OK, QString());
    }
}

void FrmAsiento_Resumen::CargaAsientoResumen(QLineEdit* numero) {
    cargado_.reset();
    const QString texto = numero->text();
    const auto n = resumen::LeeNumeroResumen(Trim(texto));
    if (!n) throw ErrorVB(3021, QStringLiteral("No hay registro actual."));
    const int periodo = ObtienePeriodo(campo(QStringLiteral("FECHA_DESDE"))->text());
    KXStuffContable::gPeriodoActual = periodo;

    DB_Dll& db = gDB();
    if (!rsTabla) rsTabla = std::make_unique<ado::Recordset>();
    QString lineas = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE MES_OPERATIVO  =  ") +
                     QString::number(n->mes) + QStringLiteral(" AND [NUMERO ASIENTO] = ") +
                     QString::number(n->numero) + QStringLiteral(" AND PERIODO = '") +
                     QString::number(periodo) + QStringLiteral("' AND TIPO_REG ='") + QChar(0xFF) +
                     QStringLiteral("RS' AND (ESRESUMEN = 1) ORDER BY SECUENCIA");
    db.AbrirRecordset(lineas, *rsTabla, &db.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1,
                      true);

    // In the lines' fiscal year: numbers restart every month of every year.
    QString control = QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE ID = ") +
                      QString::number(n->numero) + QStringLiteral(" AND MONTH(FECHA_DESDE) = ") +
                      QString::number(n->mes) + QStringLiteral(" AND PERIODO = ") +
                      QString::number(periodo);
    ado::Recordset rs;
    db.AbrirRecordset(control, rs, &db.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    const bool hayControl = !rs.Eof();
    QDate fechaDelCargado;
    QString tipoDelCargado;
    if (hayControl) {
        rs.MoveFirst();
        controlesKor().CargaControles(txtFields, rs);
        numero->setText(texto);
        const QDate desde = resumen::FechaDeValor(rs.Fields(QStringLiteral("Fecha_Desde")).Value());
        campo(QStringLiteral("PERIODO"))->setText(desde.toString(QStringLiteral("MM/yyyy")));
        // The daily frame names the day loaded, not the one it showed before.
        lblDia->setText(ddmmyyyy(desde));
        cargado_ = ResumenCargado{
            Trim(utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("SUBDIARIO")))),
            QStringLiteral("%1-%2").arg(n->mes).arg(n->numero), periodo, false};
        fechaDelCargado = desde;
        tipoDelCargado = Trim(utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("TC"))));
    }
    db.CierraRecordset(rs);
    // The frames and the type list are the loaded summary's, whatever they showed before.
    const bool diario =
        cargado_ && Trim(db.DatosTabla(QStringLiteral("MA_SUBDIARIOS"), cargado_->subdiario,
                                       QStringLiteral("PERIODICIDAD"), QStringLiteral("CODIGO"), 8,
                                       QString(), true, false))
                            .compare(u"D", Qt::CaseInsensitive) == 0;
    if (cargado_) {
        muestraModosDelCargado(diario, tipoDelCargado);
        lblDescModelo->setText(db.DatosTabla(QStringLiteral("MA_SUBDIARIOS"), cargado_->subdiario,
                                             QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"),
                                             8, QString(), true, false));
    }
    HabilitaCampos(true);

    LineasResumen.assign(1, LineaResumen{});
    if (!rsTabla->Eof()) {
        rsTabla->MoveFirst();
        const QChar sep = controlesKor().SeparadorDecimal().at(0);
        const Moneda cab = utilidadesKor().TextoAMoneda(
            utilidadesKor().ValorATexto(rsTabla->Fields(QStringLiteral("Cabimporte"))));
        MuestraCabImporte(resumen::TextoTotal(cab), cab);
        LineasResumen.assign(2, LineaResumen{});
        for (; !rsTabla->Eof(); rsTabla->MoveNext()) {
            LineaResumen& l = LineasResumen.back();
            l.Cuenta = utilidadesKor().ValorATexto(rsTabla->Fields(QStringLiteral("CUENTA")));
            l.Descripcion = db.DatosTabla(QStringLiteral("MA_CUENTAS"), Trim(l.Cuenta),
                                          QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"),
                                          8, QString(), true);
            const QString lado =
                utilidadesKor().ValorATexto(rsTabla->Fields(QStringLiteral("DEBE-HABER")));
            // Decimals past the second are kept: a counter-entry reverses the amount exactly.
            const QString monto = utilidadesKor()
                                      .TextoAMoneda(utilidadesKor().ValorATexto(
                                          rsTabla->Fields(QStringLiteral("IMPORTE"))))
                                      .formatea(u"#########.00##", sep);
            if (lado.compare(u"D", Qt::CaseInsensitive) == 0) {
                l.Debe = monto;
                l.Haber = QStringLiteral("0.0");
            } else if (lado.compare(u"H", Qt::CaseInsensitive) == 0) {
                l.Haber = monto;
                l.Debe = QStringLiteral("0.0");
            }
            LineasResumen.emplace_back();
        }
        FormateaGrilla();
        CargaGrilla();
        ActualizaTotales();
        for (QLineEdit* e : txtFields.elementos())
            e->setEnabled(DataField(e).compare(u"ID", Qt::CaseInsensitive) == 0);
        if (cargado_) cargado_->conLineas = true;
    } else {
        // A header without its lines shows no lines of another summary.
        FormateaGrilla();
        ActualizaTotales();
        MuestraCabImporte(QString());
    }
    UtilKor1->setReporteenabled(true);
    // Movements of the summary's month that no live summary holds come in only by
    // counter-entries: they are told with it.
    if (cargado_ && fechaDelCargado.isValid())
        avisaFueraDelCargado(cargado_->subdiario, tipoDelCargado, fechaDelCargado, periodo, diario);
}

// ---------------------------------------------------------------- day commands

void FrmAsiento_Resumen::cmdAnterior_Click() {
    QLineEdit* desde = campo(QStringLiteral("FECHA_DESDE"));
    const auto dia = vb::LeeFecha(Trim(desde->text()));
    if (!dia) return;
    // The frame stays in the header's month.
    if (!enMesDeCabecera(dia->addDays(-1))) {
        cmdAnterior->setEnabled(false);
        return;
    }
    desde->setText(ddmmyyyy(dia->addDays(-1)));
    campo(QStringLiteral("FECHA_HASTA"))->setText(desde->text());
    lblDia->setText(desde->text());
    // A day not yet written has no number; the write draws it.
    campo(QStringLiteral("ID"))->clear();
    if (dia->addDays(-1).day() == 1) cmdAnterior->setEnabled(false);
    cmdSiguiente->setEnabled(true);
    CmdGenerar_Click();
}

void FrmAsiento_Resumen::cmdSiguiente_Click() {
    if (!cmdSiguiente->isEnabled()) {
        LimpiaPantalla();
        return;
    }
    QLineEdit* desde = campo(QStringLiteral("FECHA_DESDE"));
    const auto dia = vb::LeeFecha(Trim(desde->text()));
    if (!dia) return;
    const QDate nuevo = dia->addDays(1);
    if (!enMesDeCabecera(nuevo)) {
        cmdSiguiente->setEnabled(false);
        return;
    }
    desde->setText(ddmmyyyy(nuevo));
    campo(QStringLiteral("FECHA_HASTA"))->setText(desde->text());
    lblDia->setText(desde->text());
    campo(QStringLiteral("ID"))->clear();
    cmdAnterior->setEnabled(true);
    if (nuevo.day() == DiasDelMes(QString::number(nuevo.month()), QString::number(nuevo.year()))) {
        // Disabled while it has the focus, ">" would hand it on to "Automático", where the
        // next Enter starts the month's run: it goes back to "<", which writes nothing.
        if (cmdSiguiente->window()->focusWidget() == cmdSiguiente)
            controlesKor().DaFoco(*cmdAnterior);
        cmdSiguiente->setEnabled(false);
    }
    CmdGenerar_Click();
}
