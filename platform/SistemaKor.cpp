/*
 * Answers SistemaKor's system questions from Qt and, on Unix, the password database, and opens
 * files through kx::operador(). The methods keep no state; sistemaKor returns one function-local
 * instance, made on its first call.
 */
#include "SistemaKor.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSysInfo>
#include <QWidget>

#include "Operador.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

QString SistemaKor::NombreMaquina() const { return QSysInfo::machineHostName(); }

QString SistemaKor::UsuarioSistema() const {
#ifdef Q_OS_UNIX
    // The effective user's password entry comes first; USER, then USERNAME, serve when it has no
    // name or the platform is not Unix.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    QString usuario = qEnvironmentVariable("USER");
    if (usuario.isEmpty()) usuario = qEnvironmentVariable("USERNAME");
    return usuario;
}

void SistemaKor::ConfiguraVentana(QWidget& ventana) const {
    if (ventana.windowTitle().isEmpty())
        ventana.setWindowTitle(QCoreApplication::applicationName());
    ventana.setLocale(QLocale());
}

QString SistemaKor::CarpetaPrograma() const {
    const QString forzada = qEnvironmentVariable("KX_PROGRAM_DIR");
    if (!forzada.isEmpty()) return QDir::cleanPath(forzada);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

bool SistemaKor::AbreArchivo(QWidget*, const QString&, const QString& ruta, const QString&,
                             const QString&, int) const {
    // A blank path gives false without asking the operator; the other arguments are not used.
    if (ruta.trimmed().isEmpty()) return false;
    return kx::operador().AbrirConPrograma(ruta);
}

SistemaKor& sistemaKor() {
    static SistemaKor instancia;
    return instancia;
}
