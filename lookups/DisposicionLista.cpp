/*
 * Computes the list lookup window's layout in twips: calcularAncho fits the list, strip, scroll
 * bar and window to the columns, and disponer places the strip, list, bar and button panel from
 * the window's current size. Both work on plain numbers only and set nothing on screen.
 */
#include "DisposicionLista.h"

#include <cmath>

namespace kx::lista {

namespace {

// A control refuses a negative size; the old one stays.
void ponTamano(double& destino, double valor) {
    if (valor >= 0) destino = valor;
}

// Whole twips, an exact half to the even neighbour (the runtime's rounding).
double redondea(double v) { return std::nearbyint(v); }

}  // namespace

AnchoCalculado calcularAncho(const std::vector<double>& izquierdas,
                             const std::vector<double>& anchos, double anchoPantalla) {
    AnchoCalculado r;
    double suma = 0;
    // Example: widths {1000, 2000} with no left edges give boxes at 0 and 1000, 950 and 1950 wide,
    // and suma ends at 3000.
    for (size_t i = 0; i < anchos.size(); ++i) {
        r.cajaIzquierda.push_back(i < izquierdas.size() ? izquierdas[i] : suma);
        r.cajaAncho.push_back(anchos[i] - 50);
        suma += anchos[i];
    }
    r.anchoLista = suma + 360;
    r.anchoTira = redondea(suma) + 360;
    r.anchoBarra = suma;
    // With suma 3000 the list is 3360 wide; on a 15360-twip screen 3720 fits, so the window gets
    // 3640.
    r.anchoVentana = r.anchoLista + 360 >= anchoPantalla ? anchoPantalla - 480 : r.anchoLista + 280;
    return r;
}

void disponer(Geometria& g, double anchoAceptarDisenado) {
    ponTamano(g.tiraAlto, g.ventanaAlto - g.panelAlto - 480);
    // Uses tiraAlto as just set: a 6000 window with a 600 panel gives a 4920 strip and a 3720
    // list.
    ponTamano(g.listaAlto, g.tiraAlto - g.panelAlto - 600);
    ponTamano(g.tiraAncho, g.ventanaAncho - 120);
    ponTamano(g.listaAncho, g.tiraAncho - 20);
    g.panelTop = g.ventanaAlto - g.panelAlto - 420;
    g.barraTop = g.tiraAlto - g.barraAlto - 120;
    ponTamano(g.barraAncho, g.ventanaAncho - 120);
    g.panelIzquierda = 0;
    ponTamano(g.panelAncho, g.ventanaAncho);
    g.aceptarIzquierda = g.panelIzquierda + 100;
    g.cancelarIzquierda = (g.panelAncho - g.cancelarAncho) / 2;
    g.nuevaIzquierda = g.panelAncho - (g.cancelarAncho + 150);
    if (g.nuevaVisible) return;
    if (g.aceptarAncho + g.cancelarAncho + 400 > g.panelAncho) {
        g.aceptarAncho = anchoAceptarDisenado / 2;
        g.cancelarAncho = g.aceptarAncho;
        g.aceptarIzquierda = g.panelIzquierda + 100;
        g.cancelarIzquierda = g.panelAncho - (g.cancelarAncho + 150);
        g.nuevaIzquierda = g.cancelarIzquierda;
    } else {
        g.cancelarIzquierda = g.nuevaIzquierda;
    }
}

}  // namespace kx::lista
