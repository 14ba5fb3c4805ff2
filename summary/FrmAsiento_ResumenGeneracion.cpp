// The summary window's preview and write: the window gathers its texts, the
// plain routines of ResumenPreview and ResumenGrabacion do the work.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <vector>

#include "ControlesKor.h"
#include "DB_Dll.h"
#include "FrmAsiento_Resumen.h"
#include "GrillaFlex.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "ResumenGrabacion.h"
#include "ResumenPreview.h"
#include "SqlTexto.h"
#include "UtilKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx;
using vb::Trim;

namespace {
const QString kAvisoOperador = QStringLiteral("Aviso al operador");
}

void FrmAsiento_Resumen::vaciaVistaPrevia() {
    LineasResumen.assign(1, LineaResumen{});
    leidos_.reset();
    vistaDe_.reset();
    FormateaGrilla();
    CargaGrilla();
    const QString cero = resumen::TextoTotal({});
    txtTotal[0]->setText(cero);
    txtTotal[1]->setText(cero);
    MuestraCabImporte(cero);
}

void FrmAsiento_Resumen::olvidaVistaPrevia() {
    vaciaVistaPrevia();
    UtilKor1->setGrabarenabled(false);
}

void FrmAsiento_Resumen::CmdGenerar_Click() {
    vaciaVistaPrevia();
    nadaQueResumir_ = false;
    const QString cero = KXStuffContable::FmtMoneda(0);

    const auto valida = [this](const char* columna, QString& copia) {
        const int i = controlesKor().IndiceCampo(QString::fromLatin1(columna), txtFields);
        copia = txtFields[i]->text();
        ValidaCampo(txtFields[i], i, true);
        return !HayError;
    };
    if (!valida("FECHA_DESDE", FechaDesde) || !valida("FECHA_HASTA", FechaHasta)) return;
    Subdiario = campo(QStringLiteral("SUBDIARIO"))->text();
    const auto desde = vb::LeeFecha(FechaDesde);
    const auto hasta = vb::LeeFecha(FechaHasta);
    if (!desde || !hasta) return;

    bool vacia = false;
    try {
        // A voucher type the month has summarised already is told, as the header tells a
        // sub-journal whose month is summarised; nothing is previewed.
        // A month written already may have gone past movements dated in it since: told
        // before anything else of the month, every type's, unless the header told them.
        auto dias = Modo.diario ? std::vector<resumen::DiaFueraDeResumen>{}
                                : diasFuera(*desde, *hasta, true);
        const QString fuera = textoDiasFuera(sinAvisar(dias), Trim(Subdiario), false);
        if (Modo.porComprobantes && !Modo.diario) {
            const QString rechazo = rechazoDeFechas(Trim(Subdiario), filtroTipo(), *desde, *hasta);
            if (!rechazo.isEmpty()) {
                operador().MsgBox(fuera.isEmpty() ? rechazo : rechazo + QStringLiteral("\r\n\r\n") + fuera,
                                  mb::Exclamation | mb::OK, QStringLiteral("Aviso al Operador"));
                return;
            }
        }
        if (!fuera.isEmpty())
            operador().MsgBox(fuera, mb::Exclamation | mb::OK, QStringLiteral("Aviso al Operador"));
        // A day the month's summaries have gone past can no longer be written: movements of
        // it that no summary holds are told, never previewed for a write.
        if (Modo.diario) {
            // A run knows its pass's last written day: read at the pass's start, then its own.
            const auto ultimo = cabeceraRun_ ? cabeceraRun_->ultimoEscrito
                                             : resumen::UltimoHastaDelMes(*hasta, Trim(Subdiario),
                                                                          filtroTipo());
            if (ultimo && *desde <= *ultimo) {
                UtilKor1->setGrabarenabled(false);
                nadaQueResumir_ = !avisaDiasSinResumir(*desde, *hasta);
                return;
            }
        }
        // A live summary of this sub-journal and dates: nothing to preview. A daily one is a
        // day the month has gone past.
        if (!Modo.diario) {
            QString existente =
                QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE SUBDIARIO=") + sql::texto(Subdiario) +
                QStringLiteral(" AND FECHA_DESDE=") + utilidadesKor().FechaSQL(*desde) +
                QStringLiteral(" AND FECHA_HASTA=") + utilidadesKor().FechaSQL(*hasta) +
                QStringLiteral(" AND (ANULADO=0 OR ANULADO IS NULL)");
            if (Modo.porComprobantes)
                existente += QStringLiteral(" AND TC=") + sql::texto(cmbTCs->currentText());
            ado::Recordset rs;
            rs.Open(gDB().SS_TSinonimos(existente), &gDB().gCnn(), ado::adOpenForwardOnly,
                    ado::adLockReadOnly);
            const bool hay = !rs.Eof();
            rs.Close();
            nadaQueResumir_ = hay;
            if (hay) return;
        }

        if (!estructuraDelRun_) {
            KXStuffContable::CargaDigitosCuenta();
            KXStuffContable::CargaPosicionesCuenta();
            estructuraDelRun_ = enAutomatico_;
        }
        if (Subdiario != descripcionesDe_) {
            descripciones_.clear();
            descripcionesDe_ = Subdiario;
        }
        const resumen::DatosVistaPrevia datos{Subdiario, filtroTipo(), *desde, *hasta,
                                              KXStuffContable::gPeriodoActual.toString(),
                                              &descripciones_};
        const auto r = resumen::LeeMovimientos(datos, LineasResumen, [](const QString& m) {
            operador().MsgBox(m, mb::Information | mb::OK, kAvisoOperador);
        });
        SentenciaSQL = r.sentencia;
        leidos_ = r.leidos;
        using Estado = resumen::ResultadoVistaPrevia::Estado;
        switch (r.estado) {
            case Estado::SinTipos:
                nadaQueResumir_ = true;
                operador().MsgBox(resumen::kMsgSinTipos, mb::Exclamation | mb::OK, kAvisoOperador);
                UtilKor1->setGrabarenabled(false);
                break;
            case Estado::MovimientoIncompleto:
                operador().MsgBox(r.mensaje, mb::Exclamation | mb::OK, kAvisoOperador);
                vacia = true;
                break;
            case Estado::SinMovimientos:
                nadaQueResumir_ = true;
                if (!Modo.diario) {
                    operador().MsgBox(
                        QStringLiteral("No hay movimientos para generar el Asiento Resumen , con "
                                       "los datos proporcionados"),
                        mb::Information | mb::OK, kAvisoOperador);
                } else {
                    txtTotal[0]->setText(cero);
                    txtTotal[1]->setText(cero);
                    FormateaGrilla();
                    ActualizaTotales();
                    UtilKor1->setGrabarenabled(false);
                }
                break;
            case Estado::Lineas:
                vistaDe_ = resumen::OrigenVistaPrevia{Subdiario, filtroTipo(), *desde, *hasta};
                CargaGrilla();
                ActualizaTotales();
                UtilKor1->setGrabarenabled(true);
                break;
        }
    } catch (const std::exception& e) {
        utilidadesKor().ReportaError(comoErrorVB(e), QStringLiteral("CmdGenerar"));
        vacia = true;
    }
    if (vacia) {
        LineasResumen.assign(1, LineaResumen{});
        FormateaGrilla();
        ActualizaTotales();
        UtilKor1->setGrabarenabled(false);
    }

    // The exact sums decide and are written; the header shows the debit total as the totals do.
    const resumen::Totales totales = resumen::SumaTotales(LineasResumen);
    if ((totales.debe - totales.haber).abs() <= Moneda::desdeDiezMilesimos(5000))
        MuestraCabImporte(txtTotal[0]->text(), totales.debe);
    OrdenaGrilla();
}

bool FrmAsiento_Resumen::EjercicioCerrado(const QString& Periodo) const {
    return resumen::EjercicioCerrado(Periodo);
}

void FrmAsiento_Resumen::GrabaAsientoResumen() {
    // Written in account order.
    OrdenaGrilla();
    FechaDesde = campo(QStringLiteral("FECHA_DESDE"))->text();
    FechaHasta = campo(QStringLiteral("FECHA_HASTA"))->text();
    Subdiario = campo(QStringLiteral("SUBDIARIO"))->text();

    // The fields become the write's values here, once.
    resumen::DatosGrabacion d;
    d.contraAsiento = ContraAsiento;
    d.anular = Anular;
    const QString id = campo(QStringLiteral("ID"))->text();
    if (const std::optional<QString> numero = ReglasAsiento().FormatNroAsiento(id))
        d.numero = numero->toInt();
    d.desde = vb::LeeFecha(FechaDesde).value_or(QDate());
    d.hasta = vb::LeeFecha(FechaHasta).value_or(QDate());
    d.subdiario = Subdiario;
    d.responsable = Trim(campo(QStringLiteral("RESPONSABLE"))->text());
    d.concepto = ConceptoAnulacion;
    d.cabImporte = ImporteCabecera();
    d.filtro = filtroTipo();
    d.periodo = Trim(KXStuffContable::gPeriodoActual.toString()).toInt();
    d.leidos = leidos_;
    d.vista = vistaDe_;
    if (cabeceraRun_ && !cabeceraRun_->tipos.isEmpty()) d.tiposDelSubdiario = cabeceraRun_->tipos;
    if (CampoActual >= 0 && CampoActual < txtFields.Count()) {
        const QLineEdit* actual = txtFields[CampoActual];
        d.campoActual = Tag(actual) + u'/' + DataField(actual);
    }
    // The amounts as kept, not as shown.
    for (int fila = 1; fila < FgResumen->Rows(); ++fila)
        d.lineas.push_back({Trim(FgResumen->TextMatrix(fila, 1)), ImporteCelda(fila, 3),
                            ImporteCelda(fila, 4)});

    const resumen::ResultadoGrabacion r = resumen::GrabaAsientoResumen(d, ReglasAsiento());
    HayError = r.hayError;
    // A number drawn for a written summary, else the header's as it stood (none when it read
    // as no number).
    UltimoAsiento = !r.ultimoAsiento.isEmpty() ? r.ultimoAsiento : d.numero ? id : QString();
    if (!r.sentencias.isEmpty()) {
        for (qsizetype i = r.sentencias.size() - 1; i >= 0; --i)
            if (!r.sentencias[i].isEmpty()) {
                SentenciaSQL = r.sentencias[i];
                break;
            }
    }
    if (!HayError && !ContraAsiento) campo(QStringLiteral("ID"))->setText(UltimoAsiento);
}
