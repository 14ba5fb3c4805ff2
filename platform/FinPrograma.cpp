/*
 * Keeps one replaceable end-of-program hook in a function-local static. terminaPrograma calls the
 * hook when one is set, and otherwise flushes every C stream and exits.
 */
#include "FinPrograma.h"

#include <cstdio>
#include <cstdlib>

namespace kx {

namespace {
// Empty until a hook is installed, so terminaPrograma falls back to exiting the process.
FinDelPrograma& instalado() {
    static FinDelPrograma fin;
    return fin;
}
}  // namespace

void terminaPrograma(int codigo) {
    if (instalado()) {
        instalado()(codigo);
        return;
    }
    std::fflush(nullptr);
    std::exit(codigo);
}

FinDelPrograma instalaFinPrograma(FinDelPrograma fin) {
    FinDelPrograma anterior = std::move(instalado());
    instalado() = std::move(fin);
    return anterior;
}

}  // namespace kx
