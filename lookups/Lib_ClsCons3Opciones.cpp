// The lookup service's check list and option menu: the list lookup window without a
// query, one column of option texts.

#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "ManejoErrores.h"

namespace {

constexpr double kTwipsPorLetra = 120;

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
    qsizetype largo = titulo.size();
    for (const QString& opcion : opciones) {
        h.paso([&] {
            if (conCasillas)
                v.AgregaFila(opcion.mid(1), opcion.startsWith(u'1'));
            else
                v.AgregaFila(opcion);
            largo = std::max(largo, opcion.size());
        });
    }
    h.paso([&] {
        const double ancho = static_cast<double>(largo) * kTwipsPorLetra;
        const double pantalla = v.AnchoPantallaTwips();
        v.setAnchoVentanaTwips(ancho < pantalla ? ancho : pantalla);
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
