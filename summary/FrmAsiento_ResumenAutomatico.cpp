// The automatic daily run: every day of the period's month, for every voucher type
// in turn when the sub-journal is summarised per voucher type, previewed and written
// when it has an amount, with one run-log line per day and a progress bar.

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "FrmAsiento_Resumen.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "ProgresoKor.h"
#include "SistemaKor.h"
#include "ReglasResumen.h"
#include "ResumenPreview.h"
#include "Vb.h"

using kx::vb::Trim;

namespace {
constexpr quint32 kAzul = 0xFF0000;

// While one day of a run is handled, every message begins with the sub-journal and the day
// then shown: the run shows many days' messages, an engine's failure text among them.
class MensajesDelDia : public kx::Operador {
  public:
    explicit MensajesDelDia(std::function<QString()> contexto) : contexto_(std::move(contexto)) {
        base_ = kx::instalarOperador(nullptr);
        if (!base_) base_ = std::make_unique<kx::OperadorQt>();
    }
    int MsgBox(const QString& texto, int botones, const QString& titulo) override {
        return base_->MsgBox(contexto_() + texto, botones, titulo);
    }
    std::optional<QString> InputBox(const QString& texto, const QString& titulo,
                                    const QString& inicial) override {
        return base_->InputBox(texto, titulo, inicial);
    }
    std::optional<QString> AbrirArchivo(const QString& titulo, const QString& filtro) override {
        return base_->AbrirArchivo(titulo, filtro);
    }
    std::optional<QDate> Calendario(const QDate& inicial) override {
        return base_->Calendario(inicial);
    }
    int MostrarModal(QDialog& ventana) override { return base_->MostrarModal(ventana); }
    bool AbrirConPrograma(const QString& ruta) override { return base_->AbrirConPrograma(ruta); }

    std::unique_ptr<kx::Operador> base_;  // the operator it stands in front of

  private:
    std::function<QString()> contexto_;
};

// True when another summary wrote `dia` while the run went on: a live summary of the
// sub-journal (of its type) holds the day, and no movement of it is left outside one.
bool resumidoPorOtro(const QString& subdiario, const kx::resumen::FiltroTipo& filtro,
                     const std::optional<QDate>& dia) {
    if (!dia) return false;
    const auto suyo = kx::resumen::ResumenQueContiene(*dia, subdiario, filtro);
    return suyo && !suyo->anulado &&
           kx::resumen::DiasSinResumir(subdiario, filtro, *dia, *dia,
                                       KXStuffContable::gPeriodoActual.toString())
               .empty();
}

// Puts MensajesDelDia in front of the installed operator for its life.
class EnElDia {
  public:
    explicit EnElDia(std::function<QString()> contexto) {
        kx::instalarOperador(std::make_unique<MensajesDelDia>(std::move(contexto)));
    }
    ~EnElDia() {
        std::unique_ptr<kx::Operador> propio = kx::instalarOperador(nullptr);
        if (auto* m = dynamic_cast<MensajesDelDia*>(propio.get()))
            kx::instalarOperador(std::move(m->base_));
        else
            kx::instalarOperador(std::move(propio));
    }
    EnElDia(const EnElDia&) = delete;
    EnElDia& operator=(const EnElDia&) = delete;
};
}  // namespace

bool FrmAsiento_Resumen::eventFilter(QObject* objeto, QEvent* evento) {
    // F4 is the toolbar's "Borrar" in every control: the type list does not also open.
    if (objeto == cmbTCs && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F4 &&
        static_cast<QKeyEvent*>(evento)->modifiers() == Qt::NoModifier) {
        if (!enAutomatico_) Form_KeyDown(Qt::Key_F4, 0);
        return true;
    }
    if (!enAutomatico_) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return QWidget::eventFilter(objeto, evento);
    }
}

void FrmAsiento_Resumen::ponCabeceraDelRun() {
    const CabeceraDelRun& c = *cabeceraRun_;
    const auto pon = [this](const char* columna, const QString& valor) {
        QLineEdit* e = campo(QString::fromLatin1(columna));
        if (e->text() != valor) e->setText(valor);
    };
    pon("PERIODO", c.periodo);
    pon("SUBDIARIO", c.subdiario);
    pon("RESPONSABLE", c.responsable);
    if (!c.tipos.isEmpty() && cmbTCs->currentIndex() != c.tipo) cmbTCs->setCurrentIndex(c.tipo);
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

bool FrmAsiento_Resumen::PasoAutomatico() {
    using R = RegistroAutomatico::Resultado;
    const QString& subdiario = cabeceraRun_->subdiario;
    const QString tc = cabeceraRun_->tipos.value(cabeceraRun_->tipo);
    const QString dia = lblDia->text();
    if (!ImporteCabecera().esCero()) {
        // Writing this day shuts out the days the pass left behind it, until it and every day
        // after it are counter-entered: asked once for the days met since the last answer, and
        // only when the pass has met one, so the run reads nothing more on its other days.
        if (dejadosEnPasada_) {
            const auto fecha = kx::vb::LeeFecha(Trim(dia));
            const auto desde = aceptadosHasta_ ? aceptadosHasta_ : primeroDelPeriodo();
            if (fecha && desde &&
                !dejaDiasAfuera(*desde, *fecha,
                                QStringLiteral("Si el proceso sigue con los días siguientes, para "
                                               "resumir esos movimientos habrá que contrasentar "
                                               "también los Asientos Resumen que genere desde el "
                                               "día ") +
                                    dia + u'.',
                                QStringLiteral("¿Desea seguir con los días siguientes?")))
                return false;
            dejadosEnPasada_ = false;
            aceptadosHasta_ = fecha;
        }
        QString clave = QStringLiteral("GRABAR");
        bool registrado = false;
        alGrabarDelRun_ = [&] {
            registrado = true;
            cabeceraRun_->ultimoEscrito = kx::vb::LeeFecha(Trim(dia));
            RegistraPaso(R::Escrito, subdiario, tc, dia);
        };
        struct Suelta {
            std::function<void()>& f;
            ~Suelta() { f = nullptr; }
        } suelta{alGrabarDelRun_};
        UtilKor1_ButtonClick(clave);
        if (HayError && !registrado) {
            // Refused because another user wrote the day meanwhile: it is in the books.
            const auto fecha = kx::vb::LeeFecha(Trim(dia));
            if (resumidoPorOtro(Trim(subdiario), filtroTipo(), fecha)) {
                cabeceraRun_->ultimoEscrito =
                    std::max(*fecha, cabeceraRun_->ultimoEscrito.value_or(*fecha));
                RegistraPaso(R::ResumidoPorOtro, subdiario, tc, dia);
            } else {
                ++diasSinResumir_;
                dejadosEnPasada_ = true;
                RegistraPaso(R::Error, subdiario, tc, dia);
            }
            cmdSiguiente_Click();
        }
        return true;
    }
    // A day left unwritten because its totals differ is no day without movements; the exact
    // sums decide, as they did for the header's amount. Nor is a day whose preview could not
    // tell what it holds.
    const kx::resumen::Totales t = kx::resumen::SumaTotales(LineasResumen);
    const kx::Moneda diferencia = (t.debe - t.haber).abs();
    R r = diferencia > kx::Moneda::desdeDiezMilesimos(5000) ? R::NoBalancea
          : nadaQueResumir_                                 ? R::Omitido
                                                            : R::Error;
    // Past the month's last written day the run knows of, a day with nothing to summarise
    // may be one another user wrote since the run began.
    if (r == R::Omitido) {
        const auto fecha = kx::vb::LeeFecha(Trim(dia));
        const auto& ultimo = cabeceraRun_->ultimoEscrito;
        if (fecha && (!ultimo || *fecha > *ultimo) &&
            resumidoPorOtro(Trim(subdiario), filtroTipo(), fecha)) {
            r = R::ResumidoPorOtro;
            cabeceraRun_->ultimoEscrito = fecha;
        }
    }
    if (r != R::Omitido && r != R::ResumidoPorOtro) {
        ++diasSinResumir_;
        dejadosEnPasada_ = true;
    }
    RegistraPaso(r, subdiario, tc, dia);
    cmdSiguiente_Click();
    return true;
}

bool FrmAsiento_Resumen::AvanceAutomatico() {
    ++pasos_;
    const int total = diasDelRun_ * std::max<int>(1, static_cast<int>(cabeceraRun_->tipos.size()));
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
    // A run writes new summaries: with one loaded, every day's write would load it again.
    if (Consulta) {
        QLineEdit* numero = campo(QStringLiteral("ID"));
        kx::operador().MsgBox(
            QStringLiteral("El Asiento Resumen ") + Trim(numero->text()) +
                QStringLiteral(" está en pantalla: el proceso automático genera Asientos Resumen "
                               "nuevos. Presione Cancelar (Esc) para comenzar uno nuevo."),
            kx::mb::Exclamation | kx::mb::OK, QStringLiteral("Aviso al Operador"));
        if (numero->isEnabled()) numero->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!subdiarioConfirmado()) return;
    // The run goes over the whole month; its header is checked on the day the month goes on from.
    // Refused, the frame goes back to the day it showed, whose lines are still on screen.
    struct Marco {
        QString desde, hasta, dia;
        bool anterior = false, siguiente = false;
    } marco{campo(QStringLiteral("FECHA_DESDE"))->text(), campo(QStringLiteral("FECHA_HASTA"))->text(),
            lblDia->text(), cmdAnterior->isEnabled(), cmdSiguiente->isEnabled()};
    if (Modo.diario && !FrmDiario->isHidden()) {
        kx::ManejoErrores h = kx::ManejoErrores::conDialogo();
        h.paso([&] { ponPrimerDiaAbierto(false); });
        if (h.debeSalir()) return;
    }
    if (!ValidaDatos()) {
        campo(QStringLiteral("FECHA_DESDE"))->setText(marco.desde);
        campo(QStringLiteral("FECHA_HASTA"))->setText(marco.hasta);
        lblDia->setText(marco.dia);
        cmdAnterior->setEnabled(marco.anterior);
        cmdSiguiente->setEnabled(marco.siguiente);
        return;
    }
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo();
    // Read once: what the header and the type list hold later is not the run's.
    CabeceraDelRun cabecera{campo(QStringLiteral("PERIODO"))->text(),
                            campo(QStringLiteral("SUBDIARIO"))->text(),
                            campo(QStringLiteral("RESPONSABLE"))->text(),
                            {},
                            0,
                            {}};
    const bool porTipo = !FrmPorCptes->isHidden();
    if (porTipo)
        for (int i = 0; i < cmbTCs->count(); ++i) cabecera.tipos << cmbTCs->itemText(i);
    cabeceraRun_ = std::move(cabecera);
    enAutomatico_ = true;
    pasos_ = 0;
    diasSinResumir_ = 0;
    barraPintada_.invalidate();
    // Whatever way the run ends, the log is closed and the window takes commands again.
    struct Fin {
        FrmAsiento_Resumen* w;
        std::vector<std::pair<QWidget*, Qt::FocusPolicy>> politicas;
        ~Fin() {
            if (w->registro_) w->registro_->Cierra();
            w->enAutomatico_ = false;
            w->cabeceraRun_.reset();
            for (const auto& [control, politica] : politicas) control->setFocusPolicy(politica);
            // The month's last write cleared the window: no day is left to show, and the
            // focus goes where a cleared window has it.
            if (Trim(w->campo(QStringLiteral("FECHA_DESDE"))->text()).isEmpty()) {
                w->ocultaModos();
                w->confirmado_.reset();
                w->campo(QStringLiteral("PERIODO"))->setFocus(Qt::OtherFocusReason);
            }
            w->estructuraDelRun_ = false;
            w->olvidaDescripciones();
        }
    } fin{this, {}};
    // Nor does the focus go there, by a click or by Tab, to leave the user typing into nothing.
    std::vector<QWidget*> bloqueados = {cmbTCs};
    for (QLineEdit* e : txtFields.elementos()) bloqueados.push_back(e);
    for (QWidget* control : bloqueados) {
        fin.politicas.emplace_back(control, control->focusPolicy());
        control->setFocusPolicy(Qt::NoFocus);
    }
    // Every day's write opens the progress window: one window serves the whole run.
    ProgresoKor::Retencion retencion(progresoKor());
    const auto delDia = [this] {
        const QString tc = cabeceraRun_->tipos.value(cabeceraRun_->tipo);
        return QStringLiteral("Subdiario ") + Trim(cabeceraRun_->subdiario) +
               (tc.isEmpty() ? QString() : QStringLiteral(", tipo ") + Trim(tc)) +
               QStringLiteral(", día ") + lblDia->text() + QStringLiteral(":\r\n");
    };

    QLineEdit* desde = campo(QStringLiteral("FECHA_DESDE"));
    if (!h.paso([&] { AbreRegistro(); })) return;
    bool cancelado = false;
    for (bool primera = true; !cancelado && !h.debeSalir(); primera = false) {
        h.paso([&] {
            // The last day's write cleared the window: every pass starts from the run's own.
            ponCabeceraDelRun();
            const QString primero = QStringLiteral("01/") + cabeceraRun_->periodo;
            desde->setText(primero);
            campo(QStringLiteral("FECHA_HASTA"))->setText(primero);
            lblDia->setText(primero);
            cmdSiguiente->setEnabled(true);
        });
        // Each type's days are written apart: a pass shuts out only its own type's days.
        dejadosEnPasada_ = false;
        aceptadosHasta_.reset();
        h.paso([&] {
            if (!porTipo) return;
            if (cabeceraRun_->tipos.isEmpty())
                throw kx::ErrorVB(381, QStringLiteral("Índice de matriz de propiedades no válido"));
            if (!primera) ++cabeceraRun_->tipo;
            cmbTCs->setCurrentIndex(cabeceraRun_->tipo);
        });
        h.paso([&] {
            const auto primero = primeroDelPeriodo();
            cabeceraRun_->ultimoEscrito =
                primero ? kx::resumen::UltimoHastaDelMes(*primero, Trim(cabeceraRun_->subdiario),
                                                         filtroTipo())
                        : std::nullopt;
        });
        {
            const EnElDia enElDia(delDia);
            h.paso([&] { CmdGenerar_Click(); });
        }
        h.paso([&] {
            const auto d = kx::vb::LeeFecha(Trim(desde->text()));
            if (!d) throw kx::ErrorVB(13, QStringLiteral("No coinciden los tipos"));
            diasDelRun_ = DiasDelMes(QString::number(d->month()), QString::number(d->year()));
        });
        for (int dia = 1; dia <= diasDelRun_ && !h.debeSalir(); ++dia) {
            // Lets a press of "Cancelar" in; every other command is dropped meanwhile, and
            // the header takes no input.
            if (dia > 1) QCoreApplication::processEvents();
            {
                const EnElDia enElDia(delDia);
                h.paso([&] {
                    ponCabeceraDelRun();
                    cancelado = !PasoAutomatico();
                });
            }
            if (cancelado) break;
            h.paso([&] { cancelado = !AvanceAutomatico(); });
            if (cancelado) break;
            if (dia < diasDelRun_ && Trim(desde->text()).isEmpty()) {
                cancelado = true;  // the window was cleared before the month's end
                break;
            }
        }
        if (!porTipo || cabeceraRun_->tipo + 1 >= cabeceraRun_->tipos.size()) break;
    }
    if (h.debeSalir()) return;

    registro_->Cierra();
    picProgress->clear();
    QString aviso = QStringLiteral("Proceso Finalizado!!!\r\n");
    // Days the run could not write are told here, not left to the log alone.
    if (diasSinResumir_ == 1)
        aviso += QStringLiteral("1 día con movimientos quedó sin resumir.\r\n");
    else if (diasSinResumir_ > 1)
        aviso += QStringLiteral("%1 días con movimientos quedaron sin resumir.\r\n").arg(diasSinResumir_);
    const int r = kx::operador().MsgBox(
        aviso + QStringLiteral("Se generó el archivo ") + registro_->Ruta() +
            QStringLiteral("\r\n¿Desea Visualizarlo?"),
        kx::mb::YesNo | kx::mb::Question, QStringLiteral("Aviso al Usuario"));
    if (r == kx::resp::Yes &&
        !sistemaKor().AbreArchivo(this, QStringLiteral("Open"), registro_->Ruta(), {}, {}, 1))
        kx::operador().MsgBox(
            QStringLiteral("El archivo ") + registro_->Ruta() +
                QStringLiteral(" se generó, pero no hay un programa que lo abra."),
            kx::mb::Exclamation | kx::mb::OK, QStringLiteral("Aviso al Usuario"));
}
