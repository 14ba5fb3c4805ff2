// The shared database object's own error dialog and its error-log file.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtDebug>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Operador.h"
#include "SistemaKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

const QString kArchivoLog = QStringLiteral("QVERR.LOG");

QString palabraDeRespuesta(int respuesta) {
    switch (respuesta) {
        case kx::resp::Retry:
            return QStringLiteral("Reintentar");
        case kx::resp::Ignore:
            return QStringLiteral("Ignorar");
        case kx::resp::Abort:
            return QStringLiteral("Abortar");
        case kx::resp::Cancel:
            return QStringLiteral("Cancelar");
        case kx::resp::Yes:
            return QStringLiteral("Sí");
        case kx::resp::No:
            return QStringLiteral("No");
        default:
            return {};
    }
}

// The log is shared with the suite's other programs: single-byte text, CR LF lines.
bool anexaLinea(const QString& ruta, const QString& linea) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = linea.toLatin1() + QByteArrayLiteral("\r\n");
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

// The user's data folder, for a program folder that cannot take the log.
QString rutaAlternativa() {
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) return {};
    return utilidadesKor().RutaConSeparador(carpeta) + kArchivoLog;
}

}  // namespace

int DB_Dll::TratamientoErrores(const kx::ErrorVB* CodErr, const QVariant& Botones,
                               const QVariant& Rutina) {
    if (!CodErr || CodErr->Number() == 0) return 0;
    int respuesta = 0;
    // Nothing in here may reach the caller: the answer matters more than the line.
    try {
        const QString carpeta = utilidadesKor().RutaConSeparador(sistemaKor().CarpetaPrograma());
        const bool porDefecto = gLogErr.isEmpty();
        const QString ruta = porDefecto ? carpeta + kArchivoLog : gLogErr;

        // A description may quote a connection text.
        const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") +
                                QString::number(CodErr->Number()) + QStringLiteral(") ") +
                                kx::vb::Trim(ado::maskPassword(CodErr->Description()));
        const QString rutina =
            Rutina.isValid() ? QStringLiteral(" - ") + Rutina.toString() : QString();
        QString origen = CodErr->Source();
        if (origen.isEmpty() && QCoreApplication::instance())
            origen = QCoreApplication::applicationName();
        const QString titulo = origen + rutina + QStringLiteral(" Aviso al operador!!! ");
        const int botones = kx::botonesDeError(
            CodErr->Description(),
            Botones.isValid() ? Botones.toInt() : kx::mb::AbortRetryIgnore | kx::mb::Critical);

        respuesta = kx::operador().MsgBox(mensaje, botones, titulo);

        const QDateTime ahora = QDateTime::currentDateTime();
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + u' ' +
                              ahora.toString(QStringLiteral("HH:mm:ss")) +
                              QStringLiteral(" Rutina: ") + kx::vb::Trim(rutina) +
                              QStringLiteral(" Mensaje ") + kx::vb::Trim(mensaje) +
                              QStringLiteral(" Respondió : ") + palabraDeRespuesta(respuesta);
        bool escrito = anexaLinea(ruta, linea);
        QString destino = ruta;
        if (!escrito && porDefecto) {
            destino = rutaAlternativa();
            escrito = !destino.isEmpty() && anexaLinea(destino, linea);
        }
        // The operation's answer stands; the lost line is at least told to the log channel.
        if (!escrito)
            qWarning().noquote() << "No se pudo escribir el registro de errores" << destino;
    } catch (...) {
    }
    return respuesta;
}
