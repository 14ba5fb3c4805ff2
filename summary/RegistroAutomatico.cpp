/*
 * Writes a run log. Opening tries the temporary folder first and then the user's data folder. In
 * each folder, open flags and descriptor checks refuse links and files owned by someone else, and
 * the file is emptied only after those checks pass. After the header line, each Paso adds one line
 * through escribe, which loops until every byte is written. escribe throws when the log is not
 * open or a write fails.
 */
#include "RegistroAutomatico.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ErrorVB.h"
#include "UtilidadesKor.h"

QString RegistroAutomatico::CarpetaTemporal() {
    const QString temp = qEnvironmentVariable("TEMP");
    return temp.isEmpty() ? QDir::tempPath() : temp;
}

QString RegistroAutomatico::CarpetaDatosUsuario() {
    const QString c = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The data folder is created so the first open in it can succeed.
    if (!c.isEmpty()) QDir().mkpath(c);
    return c;
}

bool RegistroAutomatico::abreEn(const QString& carpeta) {
    if (carpeta.isEmpty()) return false;
    const QString ruta = utilidadesKor().RutaConSeparador(carpeta) + NombreArchivo();
    const QByteArray nativa = QFile::encodeName(ruta);
    // There is no O_TRUNC here: an existing file is emptied only after the checks below.
    // O_NOFOLLOW refuses a link as the last path part, and a new file gets owner-only access.
    const int fd = ::open(nativa.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    // Someone else's file, or one with a second name, is not ours to replace.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    ruta_ = QDir::toNativeSeparators(ruta);
    return true;
}

void RegistroAutomatico::Abre() {
    Cierra();
    // Any earlier descriptor is closed first. The data folder is tried only when the temporary one
    // refuses.
    if (!abreEn(CarpetaTemporal()) && !abreEn(CarpetaDatosUsuario()))
        throw kx::ErrorVB(75, QStringLiteral("No se pudo crear el archivo ") + NombreArchivo());
    escribe(QStringLiteral("Resumen\tTC\tFecha\tAsiento"));
}

QString RegistroAutomatico::Linea(const QString& subdiario, const QString& tc, const QString& dia,
                                  Resultado r, const QString& asiento) {
    const QString inicio = subdiario + u'\t' + tc + u'\t' + dia + u'\t';
    // Every result but Escrito ends with a tab, so each line has four fields: Error gives
    // "sub\ttc\tday\tError\t".
    switch (r) {
        case Resultado::Escrito: return inicio + asiento;
        case Resultado::Error: return inicio + QStringLiteral("Error\t");
        case Resultado::Omitido: return inicio + QStringLiteral("Omitido / Sin Mov\t");
        case Resultado::NoBalancea: return inicio + QStringLiteral("No balancea\t");
        case Resultado::ResumidoPorOtro:
            return inicio + QStringLiteral("Omitido / Resumido por otro\t");
    }
    return inicio;
}

void RegistroAutomatico::Paso(const QString& subdiario, const QString& tc, const QString& dia,
                              Resultado r, const QString& asiento) {
    escribe(Linea(subdiario, tc, dia, r, asiento));
}

void RegistroAutomatico::escribe(const QString& linea) {
    if (fd_ < 0) throw kx::ErrorVB(52, QStringLiteral("El registro no está abierto"));
    // toLatin1 replaces characters outside Latin-1 with '?'.
    const QByteArray bytes = linea.toLatin1() + QByteArrayLiteral("\r\n");
    qsizetype hecho = 0;
    // A partial write continues from the byte where the last one stopped.
    while (hecho < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + hecho, size_t(bytes.size() - hecho));
        if (n < 0) throw kx::ErrorVB(57, QStringLiteral("No se pudo escribir ") + ruta_);
        hecho += n;
    }
}

void RegistroAutomatico::Cierra() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
