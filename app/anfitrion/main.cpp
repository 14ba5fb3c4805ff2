// kx-anfitrion: after the suite's start-up, one button per companion window; the
// text below shows what the last window handed back.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "Anfitrion.h"
#include "IconoDelSistema.h"
#include "KXStuffContable.h"

// Runs the suite's start-up and exits with code 1 if it fails, before any window is built. It then
// lays out one button per entry of kx::anfitrion::elecciones() above a read-only text box. Each
// click calls that entry's abre with the host window and replaces the box's text with what it
// returns. Each lambda copies its own entry, so it keeps working after the loop ends. The window
// itself is captured by reference, which holds because it lives until app.exec() returns.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(KXStuffContable::IconoDelSistema());
    if (!KXStuffContable::InicioPrograma()) return 1;

    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Anfitrión de asientos (programa de prueba)"));
    auto* disposicion = new QVBoxLayout(&ventana);
    disposicion->addWidget(new QLabel(
        QStringLiteral("Abre las ventanas que el programa de asientos abre junto a una línea:")));
    auto* resultado = new QPlainTextEdit;
    resultado->setReadOnly(true);
    for (const kx::anfitrion::Eleccion& e : kx::anfitrion::elecciones()) {
        auto* boton = new QPushButton(e.titulo);
        QObject::connect(boton, &QPushButton::clicked, &ventana, [&ventana, resultado, e] {
            resultado->setPlainText(e.abre(ventana));
        });
        disposicion->addWidget(boton);
    }
    disposicion->addWidget(new QLabel(QStringLiteral("Lo que devolvió la ventana:")));
    disposicion->addWidget(resultado, 1);
    ventana.resize(620, 560);
    ventana.show();
    return app.exec();
}
