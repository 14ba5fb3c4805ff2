#pragma once
// The additional data of one ledger account ("Plan General de Cuentas - Datos
// Adicionales -"): contact and address, tax identity, commercial defaults and the
// company's custom columns, kept in MA_CUENTASADIC, one row per account.
//
// Two modes. Standalone (FormaIndependiente set before Form_Load): the user types an
// account code, the window loads or starts its row, saves it and clears itself for the
// next one; unloading ends the program. Given account (the default): the caller writes
// KXStuffContable::gCuentaDatosAdicionales, loads and shows the window; saving,
// cancelling or closing unloads it and the caller goes on.
//
// Every save or deletion is repeated at once in the point-of-sale and group databases.
// The mode flags and the other window state are explicit state, never read off the
// widgets; a field "hidden by the account's view" is one whose own flag says so.

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>

#include "ControlesKor.h"

class BarraEstado;
class GrillaFlex;
class Lbc_Asiento;
class QGroupBox;
class QFocusEvent;
class QLabel;
class QLineEdit;
class QTabWidget;
class UtilKor;

namespace ado {
class Recordset;
}
namespace kx {
class GuardaTransaccion;
}

class frmMA_CUENTASADIC : public QDialog {
    Q_OBJECT

  public:
    explicit frmMA_CUENTASADIC(QWidget* parent = nullptr);
    ~frmMA_CUENTASADIC() override;

    // ---- public members
    bool FormaIndependiente = false;
    // Shows or hides the optional commercial fields as the view of the account's range says.
    void DeterminaVista(const QString& Cuenta);
    // Opens (true) or closes the window for editing: fields, toolbar, pages 1 and 2.
    void DetalleOn(bool on);
    // The SQL condition that selects every account code lying in some range.
    QString Rangos_Adicionales();
    // The custom-field grid and its floating editor (the grid module's operations).
    void AsignarPersonalizados(GrillaFlex& MSFlexGrid1, ado::Recordset& Lrcs);
    // False when the user abandoned the save on a custom value its column refused.
    bool GrabarPersonalizados(GrillaFlex& MSFlexGrid1, ado::Recordset& Lrcs);
    void EditKeyCode(GrillaFlex& MSFlexGrid, QLineEdit& Edt, int KeyCode, int Shift);
    void MsflexGridEdt(GrillaFlex& MSFlexGrid, QLineEdit& Edt, int& KeyAscii);

    // ---- life
    void Form_Load();
    void Form_Unload(int& Cancel);
    bool cargada() const { return cargada_; }

    // ---- events, callable as the window and tests drive them
    void UtilKor1_ButtonClick(QString& Clave);
    void Form_KeyDown(int KeyCode, int Shift);
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_MouseDown(int Index, int Button);

    // ---- controls
    UtilKor* UtilKor1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QLabel* LblTitulo = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* FrmMasDatos = nullptr;
    GrillaFlex* MSFlexGrid1 = nullptr;
    QLineEdit* TxtEdit = nullptr;
    kx::ArregloControles txtFields{QStringLiteral("txtFields")};
    std::array<QLabel*, 10> lblDetalle{};
    std::array<QLabel*, 7> Label1{};          // captions of page 1
    std::array<QLabel*, 16> lblLabels{};      // captions of page 0, by field index - 1
    // Its "MENSAJE" panel tells, after each save, which points of sale got nothing.
    BarraEstado* barraEstado = nullptr;

    // The field bound to a column (without regard to case).
    QLineEdit* campo(const QString& dataField) const;

    // ---- window state, readable by callers and tests
    bool alta() const { return Alta; }
    bool baja() const { return Baja; }
    bool modificacion() const { return Modificacion; }
    bool grabando() const { return Grabando; }
    bool hayError() const { return HayError; }
    int campoActivo() const { return CampoActivo; }
    const QString& tabla() const { return Tabla; }
    ado::Recordset* datos() const { return rsDatos.get(); }

  signals:
    // The window has been unloaded; a caller in the given-account mode goes on.
    void descargada();

  protected:
    // ---- private state, in the window's order
    std::unique_ptr<ado::Recordset> rsDatos;
    std::unique_ptr<Lbc_Asiento> clsAsiento;
    bool Alta = false;
    bool Baja = false;
    bool Modificacion = false;
    bool Grabando = false;
    qint16 CampoActivo = 0;
    QString Tabla;
    bool HayError = false;

    // ---- private operations
    void AbrirTabla(const QString& NombreTabla);
    bool ValidarCampos();
    void MostrarRegistro();
    void LimpiarFormulario();
    void ActualizarDatos();
    void Campo_valida(int Index, QLineEdit* Campo);
    void ConsultarCampo();
    void MostrarDetalle(const QString& Campo, QString& Mensaje);

    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;  // Esc reaches the toolbar as CANCELAR instead

  private:
    void construye();
    QWidget* construyeCarga();
    QWidget* construyeMasDatos();
    QWidget* construyeGrilla();
    QLineEdit* agregaCampo(int index, QWidget* padre, const char* dataField, const char* tag,
                           int maxLength, const QString& toolTip);
    // The account lookup of the code field in the standalone mode; false when refused.
    bool validaCuenta(const QString& valor, QString& mensaje);
    // BORRAR only while the window shows the account's stored row.
    void habilitaBorrar();
    // The three view-controlled fields, their captions and descriptions and the frame as
    // designed.
    void restauraVista();
    // The field where typing starts: the code field standalone, else the first one open.
    QLineEdit* primerCampo() const;
    // A refused field's caption as the user reads it beside the field.
    QString rotulo(const QLineEdit* e) const;
    // Shows the page that holds the field and gives it the focus, its text selected.
    void enfocaCampo(QLineEdit* e);
    // Each field takes no more than its column holds.
    void limitaLongitudes();
    // A field the user can change: neither hidden by the account's view nor on a frame
    // it closed.
    static bool editable(const QLineEdit* e);
    // Runs a toolbar command unless another one (or a replication) is under way.
    void comando(const QString& clave);
    // Writes one field's column into rsDatos by its rules.
    void escribeCampo(QLineEdit* e);
    // The custom-field grid from rsDatos's row (or no row).
    void asignaGrilla();
    // Names the points of sale the last replication left out as marked not connected;
    // the word stays on the status line until the window turns to another account.
    void informaOmitidos();
    void limpiaMensaje();

    // The account as it was shown: whether it had a row, each column's value as read (by
    // name in upper case) and each field's text. A save writes what the user changed since,
    // and only where no other user changed the column meanwhile.
    struct Mostrado {
        bool conFila = false;
        QHash<QString, QVariant> valores;
        QHash<int, QString> textos;
    };
    void recuerdaMostrado();
    // Whether this save writes field `index`'s column: the user changed its text, or the
    // account's view hides a code the row holds.
    bool escribe(int index) const;
    // Reopens rsDatos on the account's stored row and checks that no column this save
    // writes (a deletion: no column at all) changed since the account was shown; false,
    // after undoing `transaccion` and telling the user, when one did (or the row is gone).
    bool filaSinCambiosAjenos(kx::GuardaTransaccion& transaccion);
    // The code field left for another control (Tab, a click) with a code typed.
    void dejaCodigo(const QFocusEvent& salida);
    // Any other field left so with a text typed since its rule last ran: the rule runs as
    // on Enter, and a refusal keeps the focus there.
    void dejaCampo(int index, const QFocusEvent& salida);
    // Whether a field or a custom value differs from what was shown of the account.
    bool hayCambios() const;
    // Asks before CANCELAR (or Esc) drops typed changes; false, with the focus where it
    // was, when the user keeps them.
    bool abandonaCambios();

    Mostrado mostrado_;
    QSet<const QLineEdit*> cambiados_;  // typed into since their rule last ran or was shown
    bool cargada_ = false;
    bool enComando_ = false;
    bool teclaDeBarra_ = false;  // the last key reached the toolbar and ran its command
    bool dejando_ = false;       // a field is handling its own focus loss
    QLineEdit* escribiendo_ = nullptr;  // the field ActualizarDatos is writing
    QString motivo_;                    // why its column refused it, in the user's words
};

// The program's one instance of the window, created on first reference.
frmMA_CUENTASADIC& frmMA_CUENTASADICInstancia();
// Releases the program's reference: the next reference is a new window.
void liberaFrmMA_CUENTASADIC();
