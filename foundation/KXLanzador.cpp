// Launcher call: the suite's menu program opens another menu entry.

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "ArchivoIniKor.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "Operador.h"
#include "SistemaKor.h"

namespace KXStuffContable {

namespace {

// One title is shared by both launcher messages.
const QString kTitulo = QStringLiteral("Aviso al operador");

// The launcher file of the folder; an executable one before one that is not.
QFileInfo buscaLanzador(const QString& carpeta) {
    QFileInfo elegido;
    // Hidden files are included. Only the exact names "KX000R" and "KX000R.EXE", in any letter
    // case, are matched.
    const QFileInfoList archivos = QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : archivos) {
        const QString nombre = f.fileName();
        if (nombre.compare(QLatin1String("KX000R"), Qt::CaseInsensitive) != 0 &&
            nombre.compare(QLatin1String("KX000R.EXE"), Qt::CaseInsensitive) != 0)
            continue;
        // The first match is kept, unless a later match is executable and the kept one is not. An
        // empty path means none was found.
        if (elegido.filePath().isEmpty() || (f.isExecutable() && !elegido.isExecutable()))
            elegido = f;
    }
    return elegido;
}

}  // namespace

QString ParametrosLanzador(const QString& menu) {
    const DB_Dll& db = gDB();
    const QString token = archivoIniKor().LeeValor(
        QStringLiteral("KX000p.INI"), QStringLiteral("Lanzador"), QStringLiteral("Token"),
        QStringLiteral("quib@"));
    // For menu "M01" this gives "@Menu=M01;@Server=…;@DbName=…;@Usuario=…;@Password=…;" followed
    // by the token and ";". Every pair ends in ";", so that ValorDeLinea in the launched program
    // reads each value rather than keeping a previous one.
    return QStringLiteral("@Menu=") + menu + QStringLiteral(";@Server=") + db.gServidor +
           QStringLiteral(";@DbName=") + db.gDBName + QStringLiteral(";@Usuario=") + db.gUsuario +
           QStringLiteral(";@Password=") + db.gUserPassWord + u';' + token + u';';
}

void LlamaMenu(const QString& menu) {
    // A blank menu key returns silently, with no message.
    if (menu.trimmed().isEmpty()) return;
    const QString carpeta = sistemaKor().CarpetaPrograma();
    const QFileInfo lanzador = buscaLanzador(carpeta);
    if (lanzador.filePath().isEmpty()) {
        kx::operador().MsgBox(
            QStringLiteral("Error de integridad en los Archivos del sistema (KX000R), copie este "
                           "mensaje y comuniquese con su proveedor de software"),
            kx::mb::Critical | kx::mb::OK, kTitulo);
        return;
    }
    // No shell stands between: the string reaches the launcher whole, blanks and all.
    QProcess proceso;
    proceso.setProgram(lanzador.absoluteFilePath());
    proceso.setArguments({ParametrosLanzador(menu)});
    proceso.setWorkingDirectory(carpeta);
    // startDetached does not wait for the launcher. On success there is nothing more to do.
    if (proceso.startDetached()) return;
    // The user clicked for a window that will not come: say why.
    const QString motivo =
        lanzador.isExecutable()
            ? QStringLiteral("el sistema no pudo ejecutarlo (%1)").arg(proceso.errorString())
            : QStringLiteral("el archivo no tiene permiso de ejecución");
    kx::operador().MsgBox(QStringLiteral("No se pudo iniciar el lanzador del sistema \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(lanzador.absoluteFilePath()), motivo),
                          kx::mb::Critical | kx::mb::OK, kTitulo);
}

}  // namespace KXStuffContable
