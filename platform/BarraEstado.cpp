/*
 * Keeps the panels as key and label pairs, and Panel searches them in order. The other accessors
 * all go through Panel, so a missing key gives null, empty text or no change.
 */
#include "BarraEstado.h"

#include <QLabel>

BarraEstado::BarraEstado(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

QLabel* BarraEstado::AgregaPanel(const QString& clave, bool estirar, const QString& texto) {
    // Returning the existing label keeps each key unique, so Panel's first match is the only one.
    if (QLabel* existente = Panel(clave)) return existente;
    auto* panel = new QLabel(texto, this);
    panel->setObjectName(clave);
    panel->setTextFormat(Qt::PlainText);  // names from the database are shown as typed
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The bar becomes the label's parent and owns it. A stretch factor of 1 against 0 gives a
    // stretching panel the spare width.
    addPermanentWidget(panel, estirar ? 1 : 0);
    paneles_.emplace_back(clave, panel);
    return panel;
}

QLabel* BarraEstado::Panel(const QString& clave) const {
    for (const auto& [nombre, panel] : paneles_)
        if (nombre.compare(clave, Qt::CaseInsensitive) == 0) return panel;
    return nullptr;
}

bool BarraEstado::TienePanel(const QString& clave) const { return Panel(clave) != nullptr; }

QString BarraEstado::TextoPanel(const QString& clave) const {
    const QLabel* panel = Panel(clave);
    return panel ? panel->text() : QString();
}

void BarraEstado::setTextoPanel(const QString& clave, const QString& texto) {
    if (QLabel* panel = Panel(clave)) panel->setText(texto);
}
