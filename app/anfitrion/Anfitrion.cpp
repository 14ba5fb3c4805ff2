/*
 * Keeps the host's choice list in a static built on first use.
 */
#include "Anfitrion.h"

namespace kx::anfitrion {

std::vector<Eleccion>& elecciones() {
    static std::vector<Eleccion> lista;
    return lista;
}

}  // namespace kx::anfitrion
