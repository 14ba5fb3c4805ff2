#pragma once
// kx-anfitrion stands in for the suite's journal-entry program, which lies outside this
// system: it opens the companion windows the way that program does and shows what they
// hand back. Each file of this folder adds its choices to the host's menu with one
// RegistraEleccion object.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace kx::anfitrion {

struct Eleccion {
    QString titulo;
    // Opens the companion window over `padre` and returns the text to show of what
    // came back.
    std::function<QString(QWidget& padre)> abre;
};

// The host's choices, in the order the files registered them.
std::vector<Eleccion>& elecciones();

struct RegistraEleccion {
    RegistraEleccion(const QString& titulo, std::function<QString(QWidget&)> abre) {
        elecciones().push_back({titulo, std::move(abre)});
    }
};

}  // namespace kx::anfitrion
