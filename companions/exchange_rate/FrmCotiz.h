#pragma once
// "Ingrese Moneda y Cotización": the currency of an entry and its exchange rate. The
// calling program sets FechaAsiento, shows the dialog with Mostrar() and, once it has
// hidden itself, reads Moneda (the currency's 1-based position in the list, as text),
// Cotizacion, ID (the rate row that was proposed) and Cancelar. The dialog proposes the
// rate recorded for that date and lets the user overwrite it; it writes nothing.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <optional>

#include "Ado.h"
#include "Moneda.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmCotiz : public QDialog {
    Q_OBJECT

  public:
    enum class Estado { SinCargar, Cargada, Abierta, Oculta };

    explicit FrmCotiz(QWidget* parent = nullptr);

    // ---- public variables
    QDateTime FechaAsiento;  // in: the entry date (a time of day only when it has one)
    QString Moneda;          // out
    kx::Moneda Cotizacion;   // out
    QVariant ID;             // out
    bool Cancelar = false;   // out

    // ---- controls, in tab order
    QComboBox* CmbMoneda = nullptr;
    QLineEdit* TxtCotiz = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancelar = nullptr;
    // Tells that the date has no rate for the currency, which the user may then type.
    QLabel* LblSinCotizacion = nullptr;

    Estado estado() const { return estado_; }
    // Loads the window on its first show, then shows it modally through the operator seam.
    int Mostrar();

    void Form_Load();
    // Fills the currency list and proposes the rate of the first currency.
    void CargarMonedas();
    // Proposes the rate of currency number `Indice` for FechaAsiento.
    void CargarCotizacionMoneda(int Indice);

    // ---- event handlers
    void CmbMoneda_Click();
    bool CmbMoneda_KeyDown(int& KeyCode, int Shift);  // true when the key was taken
    bool TxtCotiz_KeyDown(int& KeyCode, int Shift);
    void CmdOK_Click();
    void CmdCancelar_Click();

  protected:
    void reject() override;  // Esc and the close box answer as Cancelar
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void oculta();
    // The typed rate, a number above zero; otherwise the refusal naming the field, with
    // the focus back in it and its text selected.
    std::optional<kx::Moneda> leeCotizacion();
    // The rate left with a text no check has seen: true when it passes.
    bool validaAlSalir();

    ado::Recordset rs_;  // shared by the currency and the rate loading
    Estado estado_ = Estado::SinCargar;
    QString vista_;  // the rate's text as proposed or last passed
    bool clicRechazado_ = false;  // a click on the list left a rate that was refused
};
