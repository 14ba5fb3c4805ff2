// The journal-line dialogs: for each, the host asks for the inputs a journal-entry
// program would pass (the line's side, account and voucher, the current cheque, the
// entry date, the current order number), opens the dialog and shows what came back.

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStringList>
#include <memory>

#include "Anfitrion.h"
#include "ControlesKor.h"
#include "Reloj.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "cheque/FrmCpteBancario.h"
#include "exchange_rate/FrmCotiz.h"
#include "purchase_order/FrmOrdenCompra.h"

namespace {

// A small form of inputs; false when the user cancelled it.
class Entradas {
  public:
    // The dialog is held by value. The layout is parented to it, so the inputs added through the
    // layout are destroyed with this object.
    Entradas(QWidget& padre, const QString& titulo) : d_(&padre), form_(new QFormLayout(&d_)) {
        d_.setWindowTitle(titulo);
    }
    QLineEdit* caja(const QString& etiqueta, const QString& valor = {}) {
        auto* e = new QLineEdit(valor);
        form_->addRow(etiqueta, e);
        return e;
    }
    QComboBox* lista(const QString& etiqueta, const QStringList& valores) {
        auto* c = new QComboBox;
        c->addItems(valores);
        form_->addRow(etiqueta, c);
        return c;
    }
    // The buttons are added when pide is called, so they sit below every input added before the
    // call.
    bool pide() {
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(botones, &QDialogButtonBox::accepted, &d_, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::rejected, &d_, &QDialog::reject);
        form_->addRow(botones);
        return d_.exec() == QDialog::Accepted;
    }

  private:
    QDialog d_;
    QFormLayout* form_;
};

// What the host shows of an amount it got back uses the users' separator.
QChar separador() { return controlesKor().SeparadorDecimal().at(0); }

// The cheque the host keeps for its line between openings, as a caller keeps it.
struct ChequeDeLinea {
    // The cheque starts empty and is replaced only when the window returns without PCancelar.
    QString serie, numero, vencimiento, banco, clearing, cuit;
    kx::Moneda importe;
} cheque;

QString abreCheque(QWidget& padre) {
    Entradas e(padre, QStringLiteral("Línea del asiento"));
    QComboBox* lado = e.lista(QStringLiteral("Debe/Haber"), {QStringLiteral("D"), QStringLiteral("H")});
    QLineEdit* cuenta = e.caja(QStringLiteral("Cuenta (medio de pago)"), QStringLiteral("11010101010"));
    QLineEdit* tc = e.caja(QStringLiteral("Tipo de comprobante"), QStringLiteral("RECI"));
    QLineEdit* id = e.caja(QStringLiteral("Comprobante (sucursal, número, letra)"),
                           QStringLiteral("000100000001X"));
    if (!e.pide()) return QStringLiteral("No se abrió el cheque.");

    // The window starts from the line's inputs plus the cheque kept from the last accepted
    // opening.
    auto w = std::make_unique<FrmCpteBancario>(&padre);
    w->PDH = lado->currentText();
    w->PCuenta = cuenta->text();
    w->TC = tc->text();
    w->IdComprobante = id->text();
    w->PSerie = cheque.serie;
    w->PNroComprobanteBancario = cheque.numero;
    w->PVencimiento = cheque.vencimiento;
    w->PImporte = cheque.importe;
    w->PIdBanco = cheque.banco;
    w->PClearing = cheque.clearing;
    w->PCuitLibrador = cheque.cuit;
    w->PCancelar = false;
    w->Mostrar();
    // PCancelar, set false before showing, is read after the window closes to decide whether the
    // kept cheque changes.
    if (w->PCancelar) return QStringLiteral("Cheque: cancelado; la línea conserva su cheque.");
    cheque = {w->PSerie, w->PNroComprobanteBancario, w->PVencimiento, w->PIdBanco, w->PClearing,
              w->PCuitLibrador, w->PImporte};
    return QStringLiteral("Cheque aceptado\nSerie: %1\nNúmero: %2\nVencimiento: %3\nImporte: %4\n"
                          "Banco: %5\nClearing: %6\nCUIT librador: %7")
        .arg(cheque.serie, cheque.numero, cheque.vencimiento, cheque.importe.formatea(u"#########0.00", separador()),
             cheque.banco, cheque.clearing, cheque.cuit);
}

QString abreCotizacion(QWidget& padre) {
    Entradas e(padre, QStringLiteral("Asiento"));
    QLineEdit* fecha = e.caja(QStringLiteral("Fecha del asiento"),
                              kx::reloj::hoy().toString(QStringLiteral("dd/MM/yyyy")));
    if (!e.pide()) return QStringLiteral("No se abrió la cotización.");
    const std::optional<QDate> dia = kx::vb::LeeFecha(fecha->text());
    // An unreadable date stops here, before the window is created.
    if (!dia) return QStringLiteral("La fecha del asiento no es válida.");

    auto w = std::make_unique<FrmCotiz>(&padre);
    // The entry date is passed at midnight.
    w->FechaAsiento = QDateTime(*dia, QTime(0, 0));
    w->Mostrar();
    if (w->Cancelar) return QStringLiteral("Cotización: cancelada.");
    return QStringLiteral("Moneda: %1\nCotización: %2\nID de la cotización: %3")
        .arg(w->Moneda, w->Cotizacion.texto(separador()), utilidadesKor().ValorATexto(w->ID));
}

// The order number kept for the line between openings; it starts empty.
QString ordenDeLinea;

QString abreOrdenCompra(QWidget& padre) {
    auto w = std::make_unique<FrmOrdenCompra>(&padre);
    w->pOrdenCompra = ordenDeLinea;
    w->Mostrar();
    // Whatever the window leaves in pOrdenCompra is kept, with no cancel check.
    ordenDeLinea = w->pOrdenCompra;
    return QStringLiteral("Orden de compra: \"%1\"").arg(ordenDeLinea);
}

// Within this file, choices register in declaration order: cheque, exchange rate, purchase order.
// Their position relative to other files' choices follows the unspecified initialisation order of
// C++ translation units.
const kx::anfitrion::RegistraEleccion eleccionCheque(QStringLiteral("Cheque de la línea..."), abreCheque);
const kx::anfitrion::RegistraEleccion eleccionCotizacion(QStringLiteral("Moneda y cotización..."),
                                                         abreCotizacion);
const kx::anfitrion::RegistraEleccion eleccionOrden(QStringLiteral("Orden de compra..."),
                                                    abreOrdenCompra);

}  // namespace
