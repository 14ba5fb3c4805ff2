#pragma once
// The tree lookup window: codes shown as a tree (the families, or any two-column
// query nested by code prefix), searched as the user types, narrowed on the server
// with F5, ticked by branches, and handed back verified. The lookup service sets SQL,
// CampoDevuelto and CheckBoxes, shows it with Mostrar() and reads ValorDevuelto and
// Valores afterwards.

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "Ado.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx::lista {
struct EleccionBusqueda;
}

namespace kx::arbol {

// Text of a row's node: the code, " - ", the description.
QString textoNodo(const QString& codigo, const QString& descripcion);

// A node's text split at its first hyphen, both parts trimmed; a text without one
// (the root's) has an empty code part and the whole text as description part.
struct PartesTexto {
    QString codigo;
    QString descripcion;
};
PartesTexto partesTexto(const QString& texto);

// Search as you type: the code part or the description part, cut to the length of the
// typed text, equals it without regard to case. The empty text matches every node.
bool coincideBusqueda(const QString& textoNodo, const QString& tecleado);
// The node holds the typed text whole: its code part or its description part equals it
// as the database's collation compares texts (letter case and trailing blanks ignored).
// The empty text is held by none.
bool coincideEntera(const QString& textoNodo, const QString& tecleado);

// The server-side filter of F5 on `columna`. The statement is split at its first
// "order by"; the condition joins with " and " when the statement already has a
// "where", else with " where ". Both words are looked for outside quoted literals, and
// the typed text goes in as one quoted value, so it can never become part of the SQL.
struct FiltroServidor {
    QString sql;          // the filtered statement
    QString sqlSinOrden;  // the statement before its ordering tail
    QString ordenSQL;     // the ordering tail, from "order by" on; empty when none
};
FiltroServidor filtroServidor(const QString& sql, const QString& columna, const QString& tecleado);

// A statement that names the families view (in any letter case) is shown as the
// family tree, built from sentenciaFamilias() whatever it selected.
bool esConsultaFamilias(const QString& sql);
// The families with, for each one, its parent family in the column "relative": the
// greatest code that sorts before it and is shorter than it.
QString sentenciaFamilias();

// The parent of a node of the automatic tree is the present node whose key is the
// longest prefix of the new key, letter case ignored; among keys equal but for case,
// the one added first. The index finds it by trying the prefixes of the new key from
// the longest down, so each row costs the length of its code, not the size of the tree.
class IndicePrefijos {
  public:
    void limpia();
    void reserva(qsizetype n);
    // Records the key of node `nodo` (a number of the caller's).
    void agrega(const QString& clave, qsizetype nodo);
    // The node whose key is the parent's; -1 when no present key is a prefix.
    qsizetype padre(const QString& clave) const;

  private:
    // One folded key. Keys whose hashes are equal are chained through `siguiente`.
    struct Entrada {
        QString plegada;
        qsizetype nodo;
        qsizetype siguiente;
    };
    // The entry holding `plegada`, looked up by its hash; -1 when absent.
    qsizetype busca(QStringView plegada, quint64 hash) const;

    QHash<quint64, qsizetype> porHash_;  // hash of a folded key -> its latest entry
    std::vector<Entrada> entradas_;
};

// What a chosen code is checked against, by the returned field (letter case ignored).
enum class Verificacion { Familia, Posicion, Codigo, Ninguna };
Verificacion verificacionDe(const QString& campoDevuelto);

}  // namespace kx::arbol

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
  public:
    enum class Estado { SinCargar, Abierta, Aceptada, Cancelada };

    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // ---- members set and read by the lookup service. The tree uses SQL, CampoDevuelto,
    // CheckBoxes, ValorDevuelto and Valores; the others mirror the list window's.
    QString SQL;                           // column 0 the code, column 1 the description
    QString CampoDevuelto;                 // "IDFAMILIA", "IDPOSICION" or "CODIGO"
    QStringList* CmpsDevueltos = nullptr;  // the caller's list; Cancelar lets go of it
    bool CheckBoxes = false;               // nodes carry check boxes
    QString gConnString;
    QVariant ValorDevuelto;  // the chosen value of a single selection
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    std::optional<QVariantList> Valores;  // ticked values; nullopt once released
    std::optional<QVariantList> Cantidades;
    bool UsaCantidades = false;

    // Builds the family tree (SQL becomes the family statement).
    void ArmarTreeVFamilias();

    // Starts the lookup with empty results and builds the tree from SQL.
    void Form_Load();
    // Form_Load, then the window shown modally through the operator seam; returns the
    // dialog's result (Accepted after Aceptar, Rejected after Cancelar).
    int Mostrar();
    // Unloading: every node is removed.
    void Form_Unload();
    // Widens the window (never past the screen) so that the deepest and longest node
    // shows whole; the user may resize it afterwards. Mostrar() calls it.
    void AjustarAncho();
    int AnchoNecesario() const;  // pixels the window needs for that
    static constexpr int kAnchoDisenado = 420;
    static constexpr int kAltoDisenado = 480;

    Estado estado() const { return estado_; }

    // Nodes in the order they were added (the root first), and by key ("A" + code).
    const std::vector<QTreeWidgetItem*>& nodos() const { return orden_; }
    QTreeWidgetItem* nodo(const QString& clave) const { return porClave_.value(clave); }
    static QString claveDe(const QTreeWidgetItem* nodo);
    static QString codigoDe(const QTreeWidgetItem* nodo);  // the key without its "A"

    QTreeWidget* TreeV;
    QComboBox* CmbSearch;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;
    QPushButton* CmdNueva;
    // Says why Enter in the search box handed nothing back; hidden until then.
    QLabel* lblSinCoincidencia;

  protected:
    void reject() override;  // Esc and the close box answer as Cancelar

  private:
    void construye();  // the builder the statement asks for
    void ArmarTreeVAutomatico();
    // The common frame of both builders: a fresh tree, the rows of SQL read at once,
    // `agregaFila` given each row's column reader, the tree shown; a failing row goes
    // to the error dialog under `rutina`.
    using Columna = std::function<const QVariant&(size_t)>;
    void armaDesdeFilas(const QString& rutina, const QString& sentencia,
                        const std::function<void(const Columna&)>& agregaFila);
    void iniciaArbol();
    void reservaNodos(size_t filas);
    void muestraArbol();
    // Adds a node under `padre` (none for the root); a repeated key raises.
    QTreeWidgetItem* agregaNodo(QTreeWidgetItem* padre, const QString& clave, const QString& texto);
    QTreeWidgetItem* nodoExistente(const QString& clave) const;  // raises when absent

    void CmbSearch_Change();
    bool CmbSearch_KeyDown(int codigoTecla);  // true when it took the key
    // Enter in the search box: with check boxes, accept the ticked nodes; else the node
    // the typed text names (kx::lista::eleccionBusqueda), which the search as you type
    // selected, else the user's pick; among several equal nodes, or none, it stops and
    // says so.
    void aceptaDesdeCaja();
    // The node the typed text names; `elegido` the user's pick (its place) or -1.
    kx::lista::EleccionBusqueda eleccion(const QString& tecleado, int elegido) const;
    // Selects the node the search named, its branch open, and brings it into sight.
    void muestraNodo(QTreeWidgetItem* n);
    // A single choice finds no node to take, because the box holds a text that no node
    // holds (the search then shows none selected).
    bool sinNodoQueTomar() const;
    // Nothing was taken: the note says why and the focus goes back to the box.
    void avisaSinCoincidencia();
    void TreeV_NodeCheck(QTreeWidgetItem* nodo);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    // The value a ticked node adds to Valores, or nullopt for none.
    std::optional<QString> valorMarcado(const QString& codigo);
    // The chosen code checked in its table: the found row's value, or "" when absent;
    // nullopt when the returned field is checked nowhere.
    std::optional<QString> valorVerificado(const QString& codigo);

    Estado estado_ = Estado::SinCargar;
    QString SQLSinOrden_;
    QString OrdenSQL_;
    ado::Recordset rs_;  // the window's own recordset
    std::vector<QTreeWidgetItem*> orden_;
    QTreeWidgetItem* raiz_ = nullptr;
    QHash<QString, QTreeWidgetItem*> porClave_;
    kx::arbol::IndicePrefijos prefijos_;
    bool propagando_ = false;  // ticks set by the window itself are no user tick
    // The current node is where the search put it, not one the user picked.
    bool nodoDeLaBusqueda_ = false;
    bool poniendoNodo_ = false;
};
