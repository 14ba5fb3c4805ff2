#pragma once
// Stand-in for the suite's control-array object: the services windows use on their
// arrays of data-bound text boxes. An array element carries its Index, its bound
// column (DataField) and its lookup source (Tag) as properties of the widget, so a
// window, a test or LimpiaControles can read them from the widget alone.

#include <QList>
#include <functional>
#include <QString>

#include "Ado.h"

class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

namespace kx {

// A window's control array (txtFields, txtbuso, ...): elements by Index, which
// need not be contiguous, in the order they were added.
class ArregloControles {
public:
    explicit ArregloControles(QString nombre = {}) : nombre_(std::move(nombre)) {}

    const QString& nombre() const { return nombre_; }

    // Adds `control` as element `index`, bound to `dataField`, with lookup source `tag`.
    // The widget gets the properties "ArrayName", "Index", "DataField" and "Tag".
    QLineEdit* agregar(int index, QLineEdit* control, const QString& dataField,
                       const QString& tag = {});

    // The element of that Index; ErrorVB(340) when the array has none.
    QLineEdit* operator[](int index) const;
    QLineEdit* elemento(int index) const { return (*this)[index]; }
    bool existe(int index) const;
    // The Index of a widget of the array, or -1.
    int indiceDe(const QWidget* control) const;

    int Count() const { return static_cast<int>(elementos_.size()); }
    QList<int> indices() const;
    const QList<QLineEdit*>& elementos() const { return elementos_; }

private:
    QString nombre_;
    QList<QLineEdit*> elementos_;
};

// Property readers of an array element.
QString DataField(const QWidget* control);
QString Tag(const QWidget* control);
void setDataField(QWidget* control, const QString& dataField);
void setTag(QWidget* control, const QString& tag);

}  // namespace kx

class ControlesKor {
public:
    // Index of the element bound to `campo`, compared without regard to case;
    // ErrorVB(9) (subscript out of range) when no element is bound to it.
    int IndiceCampo(const QString& campo, const kx::ArregloControles& arreglo,
                    int opcion = 0) const;

    // The current row into the elements by DataField (ValorATexto of each field);
    // elements whose column the recordset lacks, or a recordset with no current
    // row, are left as they are.
    void CargaControles(const kx::ArregloControles& arreglo, ado::Recordset& rs) const;

    // Empties every bound text box of the window, or only the elements of the array
    // named `nombreArreglo` (compared without regard to case) when one is given.
    // The mode and option of the suite's object change nothing here.
    void LimpiaControles(QWidget& ventana, int modo = 0, int opcion = 0,
                         const QString& nombreArreglo = {}) const;

    // Kept for the callers' sake: the windows set their own lengths and the
    // connection text is never used here.
    void PreparaControles(const kx::ArregloControles& arreglo, const QString& tabla,
                          const QString& conexion) const;

    // True for Enter (VB's 13, or Qt's Return and Enter keys).
    bool EsTeclaAvance(int keyCode) const;
    // Moves the focus to the next control of the active window in tab order that can
    // take it (enabled, not hidden). `desde` stands for the focused widget when the
    // caller knows it better than the application does (offscreen tests).
    void AvanzaFoco(int keyCode, QWidget* desde = nullptr) const;
    // Gives `control` the focus as Tab does, so that the style shows where it is: for a
    // window that opens on a list, or code that puts the focus where the user goes on.
    void DaFoco(QWidget& control) const;
    // Enter on a focused button presses it, as Space does. True when it was pressed
    // (the key is then spent).
    bool PulsaConEnter(QObject* control, int keyCode) const;

    // Widens a text box so that `muestra` (a date, an amount, a usual name) shows whole.
    void AnchoMinimo(QLineEdit& campo, const QString& muestra) const;

    // First filter of a typed character (VB's KeyAscii, 0 drops it). A text box whose
    // "Filtro" property is "numero" takes digits, sign and decimal separators; one
    // whose property is "fecha", digits and "/"; one whose property is "periodo",
    // no second "/"; control characters always pass.
    void FiltraTecla(QWidget& control, int& keyAscii) const;

    // A window's KeyPress step on a typed key: `filtro` gets the character as KeyAscii
    // and may change it or drop it (0); a read-only line edit takes no character at
    // all (the filter does not run). True when the original event must be dropped;
    // a changed character is sent to `destino` anew, with `reenviando` set meanwhile
    // so that the window's filter lets the copy pass.
    bool PasaKeyPress(QObject* destino, const QKeyEvent& k, const std::function<void(int&)>& filtro,
                      bool& reenviando) const;

    // An amount field: when the user leaves it (the focus goes elsewhere, or Enter, Tab
    // or a function key is pressed in it) a text that reads as a number shows as it was
    // read, in `patron` with the users' separator (UtilidadesKor::ImporteLeido), so that
    // what is written is what is on screen. The keypad's decimal key types the users'
    // separator in it, as in a number field. Called after the window's event bridge
    // observes the field, so that its handlers see the text as shown.
    void CampoImporte(QLineEdit& campo, const QString& patron) const;
    // A number field: the keypad's decimal key types the users' decimal separator.
    void CampoNumero(QLineEdit& campo) const;
    // The keypad's decimal key pressed in `destino`, which must take the users' separator:
    // a copy of the key carrying it is sent there, and true says the original is spent.
    // False for any other key, or when the key already carries the separator.
    bool TeclaDecimal(QObject& destino, const QKeyEvent& k) const;

    // Selects the text of the box that has just taken the focus.
    void MarcaTexto(QWidget& control, const QString& opcion = {}) const;

    // Text whose first character is the program locale's decimal separator.
    QString SeparadorDecimal() const;
};

// The program-wide instance.
ControlesKor& controlesKor();
