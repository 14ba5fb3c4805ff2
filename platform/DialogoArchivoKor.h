#pragma once
// File-open dialog of the suite's closed library, shown through the operator seam:
// set TituloDialogo and FiltroArchivos, call MuestraAbrir(), then read FueCancelado
// and ArchivoElegido.

#include <QString>

class DialogoArchivoKor {
  public:
    QString TituloDialogo;
    QString FiltroArchivos;  // "Description |*.EXT"
    bool FueCancelado = false;
    QString ArchivoElegido;  // empty when cancelled

    void MuestraAbrir();
};

// The program-wide instance.
DialogoArchivoKor& dialogoArchivoKor();
