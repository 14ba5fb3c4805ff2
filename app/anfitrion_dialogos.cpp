/*
 * Builds a panel of three groups, each a form of line edits that set one dialog's public fields. A
 * button in each group creates the dialog, fills it from the edits, calls Mostrar, then writes the
 * results back into the edits or into a status label. The dialog is held by a unique_ptr inside
 * the click handler and destroyed when the handler returns. Nothing carries over between clicks
 * except what the edits hold. The handlers capture widget pointers by value and use the group box
 * as the connection context, so a connection lasts only as long as its group.
 */
#include "anfitrion_dialogos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "Reloj.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "cheque/FrmCpteBancario.h"
#include "exchange_rate/FrmCotiz.h"
#include "purchase_order/FrmOrdenCompra.h"

namespace anfitrion {

namespace {

// Returns the new edit so that click handlers can later read it and write back to it. Adding it as
// a row reparents it to the form's widget.
QLineEdit* caja(QFormLayout* form, const QString& etiqueta, const QString& valor = {}) {
    auto* e = new QLineEdit(valor);
    form->addRow(etiqueta, e);
    return e;
}

// The cheque of a receipt's line: side, account and voucher as a journal-entry program
// passes them, and the cheque data that goes in and comes back.
QGroupBox* grupoCheque() {
    auto* g = new QGroupBox(QStringLiteral("Cheque del renglón"));
    auto* form = new QFormLayout(g);
    auto* lado = new QComboBox;
    lado->addItems({QStringLiteral("D"), QStringLiteral("H")});
    form->addRow(QStringLiteral("Debe/Haber:"), lado);
    QLineEdit* cuenta = caja(form, QStringLiteral("Cuenta:"), QStringLiteral("11010101010"));
    QLineEdit* tc = caja(form, QStringLiteral("Tipo de comprobante:"), QStringLiteral("RECI"));
    QLineEdit* id = caja(form, QStringLiteral("Comprobante (suc., número, letra):"),
                         QStringLiteral("000100000001X"));
    QLineEdit* serie = caja(form, QStringLiteral("Serie:"));
    QLineEdit* numero = caja(form, QStringLiteral("Número:"));
    QLineEdit* vencimiento = caja(form, QStringLiteral("Vencimiento:"));
    QLineEdit* importe = caja(form, QStringLiteral("Importe:"));
    QLineEdit* banco = caja(form, QStringLiteral("Banco:"));
    QLineEdit* clearing = caja(form, QStringLiteral("Clearing:"));
    QLineEdit* cuit = caja(form, QStringLiteral("CUIT librador:"));
    auto* resultado = new QLabel;
    auto* abrir = new QPushButton(QStringLiteral("&Cheque..."));
    form->addRow(abrir, resultado);

    // Every field is copied from the edits at click time, so the dialog always opens with whatever
    // was typed most recently.
    QObject::connect(abrir, &QPushButton::clicked, g, [=] {
        UtilidadesKor& u = utilidadesKor();
        auto w = std::make_unique<FrmCpteBancario>();
        w->PDH = lado->currentText();
        w->PCuenta = cuenta->text();
        w->TC = tc->text();
        w->IdComprobante = id->text();
        w->PSerie = serie->text();
        w->PNroComprobanteBancario = numero->text();
        w->PVencimiento = vencimiento->text();
        // The typed amount goes through TextoAMoneda before reaching the dialog, and comes back at
        // the write-back below formatted with the #########0.00 pattern.
        w->PImporte = u.TextoAMoneda(importe->text());
        w->PIdBanco = banco->text();
        w->PClearing = clearing->text();
        w->PCuitLibrador = cuit->text();
        // PCancelar is cleared before the dialog is shown, so a true value afterwards can only
        // come from that dialog.
        w->PCancelar = false;
        w->Mostrar();
        // On cancel the edits keep what was typed and only the status label changes.
        if (w->PCancelar) {
            resultado->setText(QStringLiteral("Cancelado"));
            return;
        }
        serie->setText(w->PSerie);
        numero->setText(w->PNroComprobanteBancario);
        vencimiento->setText(w->PVencimiento);
        importe->setText(w->PImporte.formatea(u"#########0.00"));
        banco->setText(w->PIdBanco);
        clearing->setText(w->PClearing);
        cuit->setText(w->PCuitLibrador);
        resultado->setText(QStringLiteral("Aceptado"));
    });
    return g;
}

// The currency and rate of an entry dated as typed.
QGroupBox* grupoCotizacion() {
    auto* g = new QGroupBox(QStringLiteral("Moneda y cotización del asiento"));
    auto* form = new QFormLayout(g);
    QLineEdit* fecha = caja(form, QStringLiteral("Fecha del asiento:"),
                            kx::hoy().toString(QStringLiteral("dd/MM/yyyy")));
    auto* resultado = new QLabel;
    auto* abrir = new QPushButton(QStringLiteral("&Moneda y cotización..."));
    form->addRow(abrir, resultado);

    QObject::connect(abrir, &QPushButton::clicked, g, [=] {
        // An empty optional means the text did not read as a date; in that case no dialog is
        // created.
        const std::optional<QDate> dia = kx::vb::LeeFecha(fecha->text());
        if (!dia) {
            resultado->setText(QStringLiteral("La fecha del asiento no es válida"));
            return;
        }
        auto w = std::make_unique<FrmCotiz>();
        // The entry date is passed as midnight of that day.
        w->FechaAsiento = QDateTime(*dia, QTime(0, 0));
        w->Mostrar();
        // When the dialog reports Cancelar, the label shows Cancelado. Otherwise it shows the
        // currency, the rate's text and the ID converted through ValorATexto.
        resultado->setText(w->Cancelar ? QStringLiteral("Cancelado")
                                       : QStringLiteral("Moneda %1, cotización %2, ID %3")
                                             .arg(w->Moneda, w->Cotizacion.texto(),
                                                  utilidadesKor().ValorATexto(w->ID)));
    });
    return g;
}

// A single number goes in and out. The edit takes whatever pOrdenCompra holds after Mostrar, with
// no cancel flag checked.
QGroupBox* grupoOrdenCompra() {
    auto* g = new QGroupBox(QStringLiteral("Orden de compra del renglón"));
    auto* form = new QFormLayout(g);
    QLineEdit* orden = caja(form, QStringLiteral("Número:"));
    auto* abrir = new QPushButton(QStringLiteral("&Orden de compra..."));
    // The empty label only fills the second column of the row, matching the other groups.
    form->addRow(abrir, new QLabel);
    QObject::connect(abrir, &QPushButton::clicked, g, [=] {
        auto w = std::make_unique<FrmOrdenCompra>();
        w->pOrdenCompra = orden->text();
        w->Mostrar();
        orden->setText(w->pOrdenCompra);
    });
    return g;
}

}  // namespace

// The groups are built with no parent and are reparented to the panel by the layouts. The cheque
// group fills the left column. The other two stack on the right, and the stretch keeps them at the
// top.
QWidget* panelDialogos(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* columnas = new QHBoxLayout(panel);
    columnas->addWidget(grupoCheque());
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(grupoCotizacion());
    derecha->addWidget(grupoOrdenCompra());
    derecha->addStretch();
    columnas->addLayout(derecha);
    return panel;
}

}  // namespace anfitrion
