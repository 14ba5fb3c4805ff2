#pragma once
// Layout of the list lookup window, in twips: fitting the window to its columns, and
// placing the search strip, the list, the scroll bar and the button panel whenever
// the window's size changes. The window converts the result to pixels.

#include <optional>
#include <vector>

namespace kx::lista {

// The window fitted to its columns.
struct AnchoCalculado {
    std::vector<double> cajaIzquierda;  // search box i over column i + 1
    std::vector<double> cajaAncho;
    double anchoLista = 0;
    double anchoTira = 0;
    double anchoBarra = 0;
    double anchoVentana = 0;
};
// `izquierdas` and `anchos` are the columns' left edges and widths.
AnchoCalculado calcularAncho(const std::vector<double>& izquierdas,
                             const std::vector<double>& anchos, double anchoPantalla);

// What the resize layout reads and sets.
struct Geometria {
    double ventanaAncho = 0;
    double ventanaAlto = 0;
    double tiraAlto = 0;
    double tiraAncho = 0;
    double listaAlto = 0;
    double listaAncho = 0;
    double panelTop = 0;
    double panelIzquierda = 0;
    double panelAncho = 0;
    double panelAlto = 0;
    double barraTop = 0;
    double barraAncho = 0;
    double barraAlto = 0;
    double aceptarIzquierda = 0;
    double aceptarAncho = 0;
    double cancelarIzquierda = 0;
    double cancelarAncho = 0;
    double nuevaIzquierda = 0;
    bool nuevaVisible = true;
};

// The resize layout. A size that would come out negative (a very small window) is left
// as it was, and the later steps go on. With &Nueva Busqueda hidden and no room for the
// two other buttons, both take half of &Aceptar's designed width (`anchoAceptarDisenado`),
// so that repeated resizes never shrink them further.
void disponer(Geometria& g, double anchoAceptarDisenado);

}  // namespace kx::lista
