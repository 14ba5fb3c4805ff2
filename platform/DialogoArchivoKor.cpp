/*
 * Runs the file-open dialog through the operator and keeps the outcome on one shared instance.
 */
#include "DialogoArchivoKor.h"

#include "Operador.h"

void DialogoArchivoKor::MuestraAbrir() {
    const auto elegido = kx::operador().AbrirArchivo(TituloDialogo, FiltroArchivos);
    // No value means cancelled, and ArchivoElegido is then empty.
    FueCancelado = !elegido.has_value();
    ArchivoElegido = elegido.value_or(QString());
}

DialogoArchivoKor& dialogoArchivoKor() {
    static DialogoArchivoKor instancia;
    return instancia;
}
