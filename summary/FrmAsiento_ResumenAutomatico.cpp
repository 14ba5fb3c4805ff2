// The automatic daily run: every day of the period's month, for every voucher type
// in turn when the sub-journal is summarised per voucher type, previewed and written
// when it has an amount, with one run-log line per day and a progress bar.

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FrmAsiento_Resumen.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "ProgresoKor.h"
#include "SistemaKor.h"
#include "ReglasResumen.h"
#include "Vb.h"

using kx::vb::Trim;

namespace {
constexpr quint32 kAzul = 0xFF0000;
}

void FrmAsiento_Resumen::AbreRegistro() {
    registro_ = std::make_unique<RegistroAutomatico>();
    registro_->Abre();
}

void FrmAsiento_Resumen::RegistraPaso(RegistroAutomatico::Resultado resultado,
                                      const QString& subdiario, const QString& tc,
                                      const QString& dia) {
    registro_->Paso(subdiario, tc, dia, resultado, UltimoAsiento);
}

void FrmAsiento_Resumen::PasoAutomatico() {
    using R = RegistroAutomatico::Resultado;
    const QString subdiario = campo(QStringLiteral("SUBDIARIO"))->text();
    const QString tc = FrmPorCptes->isHidden() ? QString() : cmbTCs->currentText();
    const QString dia = lblDia->text();
    if (!ImporteCabecera().esCero()) {
        QString clave = QStringLiteral("GRABAR");
        UtilKor1_ButtonClick(clave);
        if (HayError) {
            RegistraPaso(R::Error, subdiario, tc, dia);
            cmdSiguiente_Click();
        } else {
            RegistraPaso(R::Escrito, subdiario, tc, dia);
        }
        return;
    }
    // A day left unwritten because its totals differ is no day without movements; the exact
    // sums decide, as they did for the header's amount.
    const kx::resumen::Totales t = kx::resumen::SumaTotales(LineasResumen);
    const kx::Moneda diferencia = (t.debe - t.haber).abs();
    RegistraPaso(diferencia > kx::Moneda::desdeDiezMilesimos(5000) ? R::NoBalancea : R::Omitido,
                 subdiario, tc, dia);
    cmdSiguiente_Click();
}

bool FrmAsiento_Resumen::AvanceAutomatico() {
    ++pasos_;
    const int total = diasDelRun_ * (FrmPorCptes->isHidden() ? 1 : cmbTCs->count());
    // Drawn a few times a second, as the progress window is: a quick day would otherwise
    // spend more on the bar than on its work. The last step and a cancel question see it
    // as it stands.
    if (pasos_ >= total || CancelarProceso || !barraPintada_.isValid() ||
        barraPintada_.elapsed() >= ProgresoKor::kIntervaloEventosMs) {
        ProgressBar(*picProgress, pasos_ * 100.0 / total, kAzul, QString());
        barraPintada_.start();
    }
    if (!CancelarProceso) return true;
    if (kx::operador().MsgBox(QStringLiteral("¿Desea cancelar el proceso?"),
                              kx::mb::YesNo | kx::mb::Question,
                              QStringLiteral("Atención")) == kx::resp::Yes)
        return false;
    CancelarProceso = false;
    return true;
}

void FrmAsiento_Resumen::cmdAutomatico_Click() {
    CancelarProceso = false;
    if (!ValidaDatos()) return;
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo();
    enAutomatico_ = true;
    pasos_ = 0;
    barraPintada_.invalidate();
    // Whatever way the run ends, the log is closed and the window takes commands again.
    struct Fin {
        FrmAsiento_Resumen* w;
        ~Fin() {
            if (w->registro_) w->registro_->Cierra();
            w->enAutomatico_ = false;
            // The month's last write cleared the window: no day is left to show.
            if (Trim(w->campo(QStringLiteral("FECHA_DESDE"))->text()).isEmpty()) w->ocultaModos();
            w->estructuraDelRun_ = false;
            w->olvidaDescripciones();
        }
    } fin{this};
    // Every day's write opens the progress window: one window serves the whole run.
    ProgresoKor::Retencion retencion(progresoKor());

    // The last day's write clears the window: later passes start from the run's own
    // period, sub-journal and responsible.
    QLineEdit* desde = campo(QStringLiteral("FECHA_DESDE"));
    const QString periodo = campo(QStringLiteral("PERIODO"))->text();
    const QString subdiario = campo(QStringLiteral("SUBDIARIO"))->text();
    const QString responsable = campo(QStringLiteral("RESPONSABLE"))->text();
    const bool porTipo = !FrmPorCptes->isHidden();

    if (!h.paso([&] { AbreRegistro(); })) return;
    bool cancelado = false;
    for (bool primera = true; !cancelado && !h.debeSalir(); primera = false) {
        h.paso([&] {
            if (!primera) {
                campo(QStringLiteral("PERIODO"))->setText(periodo);
                campo(QStringLiteral("SUBDIARIO"))->setText(subdiario);
                campo(QStringLiteral("RESPONSABLE"))->setText(responsable);
            }
            const QString primero = QStringLiteral("01/") + periodo;
            desde->setText(primero);
            campo(QStringLiteral("FECHA_HASTA"))->setText(primero);
            lblDia->setText(primero);
            cmdSiguiente->setEnabled(true);
        });
        h.paso([&] {
            if (!porTipo) return;
            if (cmbTCs->count() == 0)
                throw kx::ErrorVB(381, QStringLiteral("Índice de matriz de propiedades no válido"));
            cmbTCs->setCurrentIndex(primera ? 0 : cmbTCs->currentIndex() + 1);
        });
        h.paso([&] { CmdGenerar_Click(); });
        h.paso([&] {
            const auto d = kx::vb::LeeFecha(Trim(desde->text()));
            if (!d) throw kx::ErrorVB(13, QStringLiteral("No coinciden los tipos"));
            diasDelRun_ = DiasDelMes(QString::number(d->month()), QString::number(d->year()));
        });
        for (int dia = 1; dia <= diasDelRun_ && !h.debeSalir(); ++dia) {
            // Lets a press of "Cancelar" in; every other command is dropped meanwhile.
            if (dia > 1) QCoreApplication::processEvents();
            h.paso([&] { PasoAutomatico(); });
            h.paso([&] { cancelado = !AvanceAutomatico(); });
            if (cancelado) break;
            if (dia < diasDelRun_ && Trim(desde->text()).isEmpty()) {
                cancelado = true;  // the window was cleared before the month's end
                break;
            }
        }
        if (!porTipo || cmbTCs->count() == cmbTCs->currentIndex() + 1) break;
    }
    if (h.debeSalir()) return;

    registro_->Cierra();
    picProgress->clear();
    const int r = kx::operador().MsgBox(
        QStringLiteral("Proceso Finalizado!!!\r\nSe generó el archivo ") + registro_->Ruta() +
            QStringLiteral("\r\n¿Desea Visualizarlo?"),
        kx::mb::YesNo | kx::mb::Question, QStringLiteral("Aviso al Usuario"));
    if (r == kx::resp::Yes &&
        !sistemaKor().AbreArchivo(this, QStringLiteral("Open"), registro_->Ruta(), {}, {}, 1))
        kx::operador().MsgBox(
            QStringLiteral("El archivo ") + registro_->Ruta() +
                QStringLiteral(" se generó, pero no hay un programa que lo abra."),
            kx::mb::Exclamation | kx::mb::OK, QStringLiteral("Aviso al Usuario"));
}
