/*
 * Edits a journal line's purchase-order number in a modal dialog with one box, the only entry of
 * txtFields, limited to 50 characters. Mostrar runs Form_Load on the first showing only, which
 * fills the box with the trimmed pOrdenCompra. Aceptar writes the trimmed box text back and
 * Cancelar clears it. Both hide through oculta, which marks the state before closing.
 */
#include "FrmOrdenCompra.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Operador.h"
#include "PuenteEventos.h"
#include "UtilidadesKor.h"
#include "Vb.h"

FrmOrdenCompra::FrmOrdenCompra(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Orden de Compra"));
    setModal(true);

    auto* caja = new QLineEdit(this);
    caja->setMaxLength(50);
    caja->setMinimumWidth(260);
    txtFields.agregar(0, caja, QStringLiteral("CpteBancario"));
    auto* puente = new kx::PuenteEventos(this);
    // Key-down events of the array's boxes go to txtFields_KeyDown; the box must also be watched,
    // as on the next lines, for its keys to arrive.
    puente->arreglo(txtFields, {.KeyDown = [this](int Index, int& KeyCode, int Shift) {
                        return txtFields_KeyDown(Index, KeyCode, Shift);
                    }});
    puente->observa(caja);
    auto* etiqueta = new QLabel(QStringLiteral("Nº de Comprobante"), this);
    etiqueta->setBuddy(caja);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(caja);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fila);
    layout->addLayout(botones);

    setTabOrder(caja, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
}

int FrmOrdenCompra::Mostrar() {
    // A later showing skips Form_Load, so the box keeps the text left from before instead of
    // reloading pOrdenCompra.
    if (estado_ == Estado::SinCargar) Form_Load();
    estado_ = Estado::Abierta;
    return kx::operador().MostrarModal(*this);
}

void FrmOrdenCompra::oculta(int resultado) {
    // Marked hidden before closing, so an Esc arriving afterwards is ignored by keyPressEvent.
    estado_ = Estado::Oculta;
    QDialog::done(resultado);
}

void FrmOrdenCompra::Form_Load() {
    adjustSize();
    utilidadesKor().PreparaFormulario(*this, false);  // centred on its host
    txtFields[0]->setText(kx::vb::Trim(pOrdenCompra));
    estado_ = Estado::Cargada;
}

void FrmOrdenCompra::CmdAceptar_Click() {
    pOrdenCompra = kx::vb::Trim(txtFields[0]->text());
    oculta(QDialog::Accepted);
}

void FrmOrdenCompra::CmdCancelar_Click() {
    pOrdenCompra.clear();
    oculta(QDialog::Rejected);
}

void FrmOrdenCompra::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        // Once hidden, Esc no longer cancels, so a number set by Aceptar is not cleared.
        if (estado_ != Estado::Oculta) CmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmOrdenCompra::reject() { oculta(QDialog::Rejected); }

bool FrmOrdenCompra::txtFields_KeyDown(int /*Index*/, int KeyCode, int /*Shift*/) {
    // Keys other than advance keys return false and reach the box as typed.
    if (!controlesKor().EsTeclaAvance(KeyCode)) return false;
    controlesKor().AvanzaFoco(KeyCode, txtFields[0]);
    return true;
}
