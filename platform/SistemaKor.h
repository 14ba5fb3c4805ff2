#pragma once
// System calls of the suite's closed library: machine and user names, the
// program folder and the suite's common window set-up.

#include <QString>

class QWidget;

class SistemaKor {
  public:
    QString NombreMaquina() const;
    // The operating-system user running the program.
    QString UsuarioSistema() const;
    // The suite's window set-up: the application's name as title when the window
    // has none, and the program's locale for its number and date fields.
    void ConfiguraVentana(QWidget& ventana) const;
    // The folder of the running program, without a trailing separator; the
    // environment variable KX_PROGRAM_DIR, when set, overrides it.
    QString CarpetaPrograma() const;
    // Opens `ruta` with the program associated with it, through the operator seam.
    // The window handle, verb, parameters, folder and show mode of the suite's call
    // are kept for the callers' sake; the desktop decides how the file is shown.
    // False when nothing could open it.
    bool AbreArchivo(QWidget* ventana, const QString& operacion, const QString& ruta,
                     const QString& parametros = {}, const QString& carpeta = {},
                     int mostrar = 1) const;
};

// The program-wide instance.
SistemaKor& sistemaKor();
