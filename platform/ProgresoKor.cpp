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
    if (ventana_ && QCoreApplication::instance()) delete ventana_;
}

void ProgresoKor::AbreProgreso(const QString& titulo, bool vigilaCancelar) {
    CierraProgreso();
    cancelado_ = false;

    auto* ventana = new VentanaProgreso;
    ventana->setWindowTitle(titulo);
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
    cancelar_->setVisible(vigilaCancelar);
    diseno->addWidget(linea1_);
    diseno->addWidget(linea2_);
    diseno->addWidget(barra);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cancelar_);
    diseno->addLayout(botones);

    if (vigilaCancelar) {
        auto marca = [this] { cancelado_ = true; };
        QObject::connect(cancelar_, &QPushButton::clicked, ventana, marca);
        ventana->alCancelar = marca;
    }
    ventana_ = ventana;
    vigilaCancelar_ = vigilaCancelar;
    ventana_->show();
    QCoreApplication::processEvents();
    ultimosEventos_.start();
}

void ProgresoKor::ActualizaProgreso(bool& cancelado, const QString& texto1, const QString& texto2) {
    if (linea1_) linea1_->setText(texto1);
    if (linea2_) linea2_->setText(texto2);
    // Without Cancel the events only repaint: a loop of quick updates lets them in a few
    // times a second rather than at each step, which would cost more than the work shown.
    if (vigilaCancelar_ || !ultimosEventos_.isValid() ||
        ultimosEventos_.elapsed() >= kIntervaloEventosMs) {
        QCoreApplication::processEvents();
        ultimosEventos_.start();
    }
    cancelado = cancelado_;
}

void ProgresoKor::MuestraProgreso(bool visible) {
    if (ventana_) ventana_->setVisible(visible);
    QCoreApplication::processEvents();
}

void ProgresoKor::CierraProgreso() {
    if (ventana_) delete ventana_;
}

QString ProgresoKor::texto1() const { return linea1_ ? linea1_->text() : QString(); }
QString ProgresoKor::texto2() const { return linea2_ ? linea2_->text() : QString(); }

ProgresoKor& progresoKor() {
    static ProgresoKor instancia;
    return instancia;
}
