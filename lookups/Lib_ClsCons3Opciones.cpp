// The lookup service's check list and option menu: the list lookup window without a
// query, one column of option texts.

#include <QHeaderView>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "ManejoErrores.h"
#include "Twips.h"
#include "VistaLista.h"

namespace {

// Shows the options modally and hands the window back for its caller to read.
std::unique_ptr<Lib_FrmCons3> muestraOpciones(const QString& titulo, const QStringList& opciones,
                                              bool conCasillas) {
    // Every step that fails is passed over; nothing is reported.
    auto h = kx::ManejoErrores::seguirSiempre();
    auto ventana = std::make_unique<Lib_FrmCons3>();
    Lib_FrmCons3& v = *ventana;
    // The load runs first and finds no query.
    h.paso([&] { v.Form_Load(); });
    h.paso([&] { v.setWindowTitle(titulo); });
    h.paso([&] { v.CmdNueva->hide(); });
    h.paso([&] {
        v.OrdenarPorLwv = true;
        v.SQL.clear();
        v.gConnString.clear();
        v.CampoDevuelto = titulo;
        v.CheckBoxes = conCasillas;
    });
    h.paso([&] { v.setAnchoCajaTwips(0, v.AnchoListaTwips()); });
    h.paso([&] {
        v.QuitaColumnas();
        v.AgregaColumna(titulo, v.AnchoListaTwips());
    });
    // Measured in the list's own font, so that the longest text shows whole; the
    // window never narrower than its two buttons need.
    int ancho = v.ListView1->header()->sectionSizeHint(0);
    for (const QString& opcion : opciones) {
        h.paso([&] {
            const QString texto = conCasillas ? opcion.mid(1) : opcion;
            v.AgregaFila(texto, conCasillas && opcion.startsWith(u'1'));
            ancho = std::max(ancho, v.AnchoCeldaPixeles(texto, 0));
        });
    }
    h.paso([&] {
        const double pantalla = v.AnchoPantallaTwips();
        const double pedido =
            kx::twips::desdePixeles(ancho, &v) + Lib_FrmCons3::MargenVentanaTwips();
        v.setAnchoVentanaTwips(std::min(pedido, pantalla));
        // The one column and the search box fill the list, and no sideways scroll bar
        // shows.
        v.ListView1->setColumnWidth(0, kx::twips::aPixeles(v.AnchoListaTwips() - 360, &v));
        v.setAnchoCajaTwips(0, v.AnchoListaTwips());
    });
    h.paso([&] { v.Mostrar(); });
    return ventana;
}

}  // namespace

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, const QVariant& /*CmpsDevueltos*/,
                                    const QStringList& Opc) {
    std::unique_ptr<Lib_FrmCons3> ventana = muestraOpciones(Titulo, Opc, true);
    Valores = ventana->Valores;
    ventana->Form_Unload();
    return {};
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) {
    std::unique_ptr<Lib_FrmCons3> ventana = muestraOpciones(Titulo, Opc, false);
    const QString elegida = ventana->ValorDevuelto.toString();
    ventana->Form_Unload();
    return elegida;
}
