#include "ProgresoKor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Closing the window with Esc or its close box counts as Cancel when Cancel is
// watched, and never closes it: the caller decides at its next update.
class VentanaProgreso : public QDialog {
  public:
    std::function<void()> alCancelar;
    void reject() override {
        if (alCancelar) alCancelar();
    }
};

}  // namespace

ProgresoKor::~ProgresoKor() {
    // The program-wide instance may outlive the application; then the window is left to it.
    if (!QCoreApplication::instance()) return;
    if (ventana_) delete ventana_;
    borraGuardada();
}

void ProgresoKor::construye() {
    auto* ventana = new VentanaProgreso;
    ventana->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ventana->setMinimumWidth(360);
    auto* diseno = new QVBoxLayout(ventana);
    linea1_ = new QLabel(ventana);
    linea2_ = new QLabel(ventana);
    auto* barra = new QProgressBar(ventana);
    barra->setRange(0, 0);  // busy indicator: the amount of work is not known
    barra->setTextVisible(false);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), ventana);
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    diseno->addWidget(linea1_);
    diseno->addWidget(linea2_);
    diseno->addWidget(barra);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cancelar_);
    diseno->addLayout(botones);

    // A kept window may be opened again with Cancel or without: the opening decides.
    auto marca = [this] {
        if (vigilaCancelar_) cancelado_ = true;
    };
    QObject::connect(cancelar_, &QPushButton::clicked, ventana, marca);
    ventana->alCancelar = marca;
    ventana_ = ventana;
}

void ProgresoKor::AbreProgreso(const QString& titulo, bool vigilaCancelar) {
    // A kept window opened again without Cancel, soon after events last ran: the events
    // wait for the interval, as between updates, so a run of quick openings paints a few
    // times a second rather than at each one.
    bool reciente = false;
    if (retenciones_ > 0 && (ventana_ || guardada_.ventana)) {
        reciente = !vigilaCancelar && ultimosEventos_.isValid() &&
                   ultimosEventos_.elapsed() < kIntervaloEventosMs;
        if (!ventana_) {
            ventana_ = guardada_.ventana;
            linea1_ = guardada_.linea1;
            linea2_ = guardada_.linea2;
            cancelar_ = guardada_.cancelar;
            guardada_ = {};
        }
        linea1_->clear();
        linea2_->clear();
    } else {
        CierraProgreso();
        construye();
    }
    texto1_.clear();
    texto2_.clear();
    ultimosTextos_.invalidate();
    cancelado_ = false;
    vigilaCancelar_ = vigilaCancelar;
    ventana_->setWindowTitle(titulo);
    cancelar_->setVisible(vigilaCancelar);
    ventana_->show();
    if (reciente) return;
    QCoreApplication::processEvents();
    ultimosEventos_.start();
}

void ProgresoKor::ActualizaProgreso(bool& cancelado, const QString& texto1, const QString& texto2) {
    texto1_ = texto1;
    texto2_ = texto2;
    // The texts reach the window a few times a second: laying it out and painting it anew
    // at each step of a quick loop would cost more than the step itself.
    if (!ultimosTextos_.isValid() || ultimosTextos_.elapsed() >= kIntervaloEventosMs) {
        muestraTextos();
        ultimosTextos_.start();
    }
    // Without Cancel the events only repaint: a loop of quick updates lets them in a few
    // times a second rather than at each step, which would cost more than the work shown.
    if (vigilaCancelar_ || !ultimosEventos_.isValid() ||
        ultimosEventos_.elapsed() >= kIntervaloEventosMs) {
        QCoreApplication::processEvents();
        ultimosEventos_.start();
    }
    cancelado = cancelado_;
}

void ProgresoKor::muestraTextos() {
    if (linea1_) linea1_->setText(texto1_);
    if (linea2_) linea2_->setText(texto2_);
}

void ProgresoKor::MuestraProgreso(bool visible) {
    if (visible) muestraTextos();
    if (ventana_) ventana_->setVisible(visible);
    QCoreApplication::processEvents();
}

void ProgresoKor::CierraProgreso() {
    if (!ventana_) return;
    if (retenciones_ == 0) {
        delete ventana_;
        return;
    }
    ventana_->hide();
    borraGuardada();
    guardada_ = {ventana_, linea1_, linea2_, cancelar_};
    ventana_ = nullptr;
    linea1_ = linea2_ = nullptr;
    cancelar_ = nullptr;
}

void ProgresoKor::borraGuardada() {
    if (guardada_.ventana) delete guardada_.ventana;
    guardada_ = {};
}

ProgresoKor::Retencion::Retencion(ProgresoKor& progreso) : progreso_(progreso) {
    ++progreso_.retenciones_;
}

ProgresoKor::Retencion::~Retencion() {
    if (--progreso_.retenciones_ == 0) progreso_.borraGuardada();
}

QString ProgresoKor::texto1() const { return linea1_ ? texto1_ : QString(); }
QString ProgresoKor::texto2() const { return linea2_ ? texto2_ : QString(); }

ProgresoKor& progresoKor() {
    static ProgresoKor instancia;
    return instancia;
}
