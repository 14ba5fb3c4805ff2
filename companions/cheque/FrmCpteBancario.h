#pragma once
// "Carga de Comprobantes": the cheque (bank voucher) of a journal line whose account is
// a means of payment. The calling program sets the public variables, shows the dialog
// with Mostrar() and, once it has hidden itself, reads them back: PCancelar True means
// the user cancelled and the in-and-out variables hold what the caller put there.
//
// Each field is checked when the user leaves it with Enter and all of them again on
// Aceptar; a received cheque is checked against the portfolio, a delivered one against
// the cheque books, the signed cheques, the portfolio and the journal lines. F5 opens
// the lookup of the field last focused: banks, or the cheques held in portfolio. The
// dialog writes nothing to the database.

#include <QDialog>
#include <QString>

#include "ControlesKor.h"
#include "Moneda.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmCpteBancario : public QDialog {
    Q_OBJECT

  public:
    // Explicit, never read from the window's visibility: Cargada once Form_Load ran,
    // Abierta while shown, Oculta after Aceptar or Cancelar.
    enum class Estado { SinCargar, Cargada, Abierta, Oculta };

    explicit FrmCpteBancario(QWidget* parent = nullptr);

    // ---- public variables, in declaration order
    QString PVencimiento;             // in and out: due date as typed
    kx::Moneda PImporte;              // in and out
    QString PNroComprobanteBancario;  // in and out: cheque number without the series
    QString PSerie;                   // in and out: one character
    QString PIdBanco;                 // in and out
    QString PClearing;                // in and out: clearing days
    QString PDH;                      // in: "D" received cheque, "H" delivered (any case)
    QString PCuenta;                  // in: account of the journal line
    QString PCuitLibrador;            // in and out: drawer's CUIT
    bool PCancelar = false;           // out: set by Cancelar only
    QString TC;                       // in: voucher type of the entry being edited
    QString IdComprobante;            // in: branch (4), number (8), letter (1)

    // ---- controls
    kx::ArregloControles txtFields{QStringLiteral("txtFields")};
    QGroupBox* Frame1 = nullptr;
    QLabel* LblDescBco = nullptr;
    QLabel* LblCuitLibrador = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdConsultar = nullptr;

    // The private error mark and last focused field, readable for the caller's tests.
    bool errorCampo() const { return ErrorCampo; }
    int ultimoCampo() const { return UltimoCampo; }
    Estado estado() const { return estado_; }

    // Loads the window on its first show, then shows it modally through the operator
    // seam; returns when the dialog hid itself.
    int Mostrar();

    // Check of one field, chosen by its DataField; ErrorCampo tells whether it failed.
    void CampoValida(QLineEdit* Texto);

    // ---- account and cheque questions (ConsultasCheque.h)
    QString MP_PosiblesValores(QString& CodigosDescripcion, QString& CodigosCuentasMP);
    bool EsMP_EF(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta);
    bool EsMP_CHPropio(const QString& CodigoOpcional, QString& Cuenta, const QString& CodigoCta,
                       QString& Descripcion);
    bool EsMP_CH(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta);
    bool EsMP_TJ(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta);
    bool RangoChequeValido(const QString& IdBanco, const QString& Serie, double Numero,
                           bool Mostrar);
    bool ExisteChFirmado(const QString& Cuenta, const QString& NroCheque);
    bool ExisteChCartera(const QString& CodBanco, const QString& NroCheque,
                         ado::Recordset& LrcsTmp);

    // ---- event handlers, also callable as tests and hosts drive them
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdConsultar_Click();
    bool Form_KeyDown(int KeyCode, int Shift);  // true when it took the key
    void Form_Load();
    void txtFields_GotFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;  // Esc and the close box answer as Cancelar

  private:
    QLineEdit* campo(const QString& dataField) const;
    // The rule of one field; CampoValida runs it and remembers the text that passed.
    void reglaDelCampo(QLineEdit* Texto);
    // Shows a rejected value's message and sets the error mark; the focus goes back to
    // `campo` (the field the message names), by default the field being checked.
    void falla(const QString& mensaje, QLineEdit* campo = nullptr);
    // The focus in the field the last refusal named, its text selected.
    void enfocaError();
    // The typed cheque number read once, shown as read in its field; false, after the
    // refusal that names the field, when it is no number.
    bool leeNumero(QString& numero);
    // A field left with a text that no rule has seen runs its rule.
    void validaAlSalir(int Index);
    void ValidaChequeRecibido();
    void ValidaChequeEntregado();
    void validaLado();
    void consultaCartera();
    void oculta();

    bool ErrorCampo = false;
    int UltimoCampo = 0;
    QLineEdit* campoError_ = nullptr;
    // The rule runs because the field was left by Tab or a click: it leaves the focus
    // where the user put it, unless it refuses the value.
    bool alSalir_ = false;
    // Per Index, the text loaded or last passed by its rule.
    QString vistos_[7];
    Estado estado_ = Estado::SinCargar;
};
