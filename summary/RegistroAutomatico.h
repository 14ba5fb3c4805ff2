#pragma once
// The run log of the automatic daily run, "AstReumen.xls": tab-separated Latin-1
// text with CR LF lines, written line by line as the steps end. It lives in the
// temporary folder (TEMP, else the platform's), or in the user's data folder when
// that one cannot take it. That folder is shared, so the file is never opened
// through a symbolic link nor when it belongs to someone else.

#include <QString>

class RegistroAutomatico {
  public:
    // ResumidoPorOtro: a day another summary wrote while the run went on; it is in the books.
    enum class Resultado { Escrito, Error, Omitido, NoBalancea, ResumidoPorOtro };

    RegistroAutomatico() = default;
    ~RegistroAutomatico() { Cierra(); }
    RegistroAutomatico(const RegistroAutomatico&) = delete;
    RegistroAutomatico& operator=(const RegistroAutomatico&) = delete;

    static QString NombreArchivo() { return QStringLiteral("AstReumen.xls"); }
    // TEMP when set, else the platform's temporary folder.
    static QString CarpetaTemporal();
    static QString CarpetaDatosUsuario();

    // Creates or replaces the log and writes its header line. Raises kx::ErrorVB(75)
    // when neither folder takes it.
    void Abre();
    bool Abierto() const { return fd_ >= 0; }
    // The full path in use, once opened.
    const QString& Ruta() const { return ruta_; }

    // One step's line; `asiento` is the fourth field of a written step.
    void Paso(const QString& subdiario, const QString& tc, const QString& dia, Resultado r,
              const QString& asiento = {});
    void Cierra();

    // The line's text without its CR LF.
    static QString Linea(const QString& subdiario, const QString& tc, const QString& dia,
                         Resultado r, const QString& asiento = {});

  private:
    // Opens the log in `carpeta` for this user only; false when it may not be written there.
    bool abreEn(const QString& carpeta);
    void escribe(const QString& linea);

    int fd_ = -1;
    QString ruta_;
};
