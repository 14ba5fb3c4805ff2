#pragma once
// Rules of the list lookup window that need no widget: the table name of a query,
// column widths and captions, stock colours, pre-checked rows, the row match of the
// incremental search, the server-side filter, the missing-stock statement, the keys
// of the list and the quantity editing.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <Qt>
#include <functional>
#include <optional>

#include "Ado.h"
#include "Moneda.h"
#include "PuenteEventos.h"

namespace kx::lista {


// The table or view a query reads: the word after its first "from". `sql` carries the
// blank that the load appends, so a name that ends the text is still found.
QString nombreTabla(const QString& sql);

// The size, in letters, that a result column reports. Engines that declare no size for
// a type (SQLite for INT, DATETIME, expressions) get the size SQL Server's provider
// reports for it, so that no column comes out zero wide.
long tamanoDefinido(int tipoAdo, long tamanoDeclarado);

// Width in letters of a result column: currency and numeric 12, at most 60; "@10" as
// the default values widens a column of a query that is not a price list by 10.
int letrasColumna(int tipoAdo, long tamano, bool consultaDePrecios, const QString& valoresDefault);

// A query that lists article prices: its PRECIO1..PRECIO8 columns take the price-class
// names of the configuration as captions.
bool esConsultaDePrecios(const QString& sql);
// Caption of a result column; `nombreClase(n)` gives the configured name of class n.
QString tituloColumna(const QString& nombre, bool consultaDePrecios,
                      const std::function<QString(int)>& nombreClase);

// Stock level (1 to 4) of an article row from its reorder point and stock.
int nivelStock(kx::Moneda puntoPedido, kx::Moneda stock);

// A colour value as the suite stores it (a whole number &HBBGGRR, also written "&H..."),
// or nullopt when the value is no such number.
std::optional<QColor> colorVB(const QVariant& valor);

// A row starts checked when its returned value, trimmed, is one whole item of
// `valoresDefault` (items separated by commas or semicolons, each trimmed, letter case
// ignored). Null never matches, and nothing matches an empty `valoresDefault`.
bool empiezaMarcada(const QString& valoresDefault, const QVariant& valorDevuelto);

// The text a cell shows for a value: Booleans as "Sí"/"No", anything else as the
// suite's value text.
QString textoCelda(const QVariant& valor);

// The incremental search's row match: the cell, trimmed and cut to the length of the
// trimmed search text, equals it without regard to case.
bool coincideBusqueda(const QString& celda, const QString& buscado);

// A search text, read once for a whole pass over the rows: trimmed, and the number it is
// when it is one.
class TextoBuscado {
  public:
    explicit TextoBuscado(const QString& texto);
    const QString& texto() const { return texto_; }
    // The cell holds the text whole, as the database compares a column's values: texts
    // by the collation (letter case and trailing blanks ignored), and in a number column
    // numbers as numbers ("07" is 7, "7" is "7.00"). Both trimmed, as the prefix rule.
    bool entera(const QString& celda, bool numerica) const;
    bool empieza(const QString& celda) const { return coincideBusqueda(celda, texto_); }

  private:
    QString texto_;
    std::optional<QString> numero_;  // plain "-123.45" when the text is a number
};

// The one rule that says which row (or tree node) a search text names, for the search
// as you type and for Enter alike: the first row, in list order, that holds the text
// whole (`entera`), else the first that starts with it (`empieza`). `elegida` is the
// row the user picked (-1 when the selection is where the search put it): it is kept
// when it holds the text (whole, when any row does; else starting with it), and a pick
// the text does not lead to is told apart, never replaced behind the user's back.
//  - Toma: `fila` is the row named.
//  - Varias: several rows hold the text whole; `fila` is the first, and Enter waits for
//    the user to pick one.
//  - OtraElegida: the user's pick is not what the text names (`fila` is).
//  - Ninguna: no row holds or starts with the text.
struct EleccionBusqueda {
    enum class Tipo { Ninguna, Toma, Varias, OtraElegida } tipo = Tipo::Ninguna;
    int fila = -1;
};
EleccionBusqueda eleccionBusqueda(int filas, int elegida, const std::function<bool(int)>& entera,
                                  const std::function<bool(int)>& empieza);

// The server-side filter (F5) on one column.
struct FiltroServidor {
    QString sql;        // the new query
    QString textoCaja;  // the box's text after "*" became "%" (before the box is emptied)
};
// `sql` is the query of the last load and `sqlBase` the base the filter builds on when the
// query has no ORDER BY or GROUP BY tail. The typed text goes into the statement as one
// quoted value, its quotes doubled.
// A column name with blanks goes between brackets, as in the select list.
FiltroServidor filtroServidor(const QString& sql, const QString& sqlBase, const QString& columna,
                              const QString& textoCaja, bool usaLike);

// The date and time literal of the missing-stock row: 'YYYYMMDD HH:MM:SS' on SQL Server,
// ISO text on the other engines.
QString literalFechaHora(const QDateTime& momento, ado::Connection::Kind motor);
// INSERT of one missing-stock report; every value quoted with its quotes doubled.
QString sentenciaFaltante(const QDateTime& momento, ado::Connection::Kind motor,
                          const QString& codigo, const QString& descripcion,
                          const QString& usuario);

// ---- keys

// The VB key code and Shift argument, as the event bridge gives them to every window.
using kx::codigoTecla;
using kx::estadoShift;

inline constexpr int kTeclaBackspace = 8;
inline constexpr int kTeclaEnter = 13;
inline constexpr int kTeclaEscape = 27;
inline constexpr int kTeclaEspacio = 32;
inline constexpr int kTeclaRePag = 33;
inline constexpr int kTeclaAvPag = 34;
inline constexpr int kTeclaArriba = 38;
inline constexpr int kTeclaAbajo = 40;
inline constexpr int kTeclaInsert = 45;
inline constexpr int kTeclaSupr = 46;
inline constexpr int kTeclaF1 = 112;
inline constexpr int kTeclaF5 = 116;
inline constexpr int kTeclaF12 = 123;
inline constexpr int kTeclaF24 = 135;

// Enter and Esc in a search box: the window's accept or cancel, as its buttons give them
// (the row or node the search found is taken where the user types). True when taken.
template <typename Acepta, typename Cancela>
bool aceptaOCancela(int codigo, Acepta&& acepta, Cancela&& cancela) {
    if (codigo == kTeclaEnter)
        acepta();
    else if (codigo == kTeclaEscape)
        cancela();
    else
        return false;
    return true;
}

// What a key typed in the list does to the search box: `texto` is what the key
// produces (QKeyEvent::text()), so the keypad types digits and every layout its own
// symbols, except that a digit key (codes 48-57) types its digit whatever the shift state.
// Backspace deletes the last character; function keys and keys that produce no printable
// text add nothing; Space adds only while the list has no check boxes.
struct Tecleo {
    enum class Tipo { Nada, Agrega, Borra } tipo = Tipo::Nada;
    QString texto;
};
Tecleo tecleoEnLista(int codigo, const QString& texto, bool conCasillas);

// ---- quantities (written with `separador`, read back with the same separator)

// The number a quantity text holds, read by the leading-number rule with `separador`
// as its decimal point.
double leeCantidad(const QString& texto, QChar separador);

struct Cantidad {
    QString texto;
    std::optional<bool> marcada;  // nullopt: the check stays as it was
};
// Insert: one more, one decimal; the row is checked.
Cantidad sumaUno(const QString& actual, QChar separador);
// Delete: one less; at 0 or below the row is unchecked and shows "0.00".
Cantidad restaUno(const QString& actual, QChar separador);
// The answer the quantity box was accepted with; the row is checked. (A cancelled box
// changes nothing: the window does not call this.)
Cantidad cantidadIngresada(const QString& respuesta, QChar separador);

}  // namespace kx::lista
