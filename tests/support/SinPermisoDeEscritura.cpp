/*
 * Helps tests reproduce files and folders the program may not write. ComoOtroUsuario, only when
 * the process runs as root, switches the file-system user and group ids to nobody so permission
 * bits apply, and switches them back to 0 on destruction. CopiaProtegida copies a database into a
 * folder through SQLite's backup, sets its journal mode and checks that no companion files remain.
 * It then applies the requested permissions to the file and the folder, and its destructor makes
 * the folder writable again. contenido and bytes show the test what the folder and file hold
 * afterwards.
 */
#include "SinPermisoDeEscritura.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace kx::test {

ComoOtroUsuario::ComoOtroUsuario() {
    // A non-root process is already bound by permissions, so nothing changes and cambiado_ stays
    // false.
    if (geteuid() != 0) return;
    const passwd* nadie = getpwnam("nobody");
    // 65534 is used for both ids when there is no nobody entry.
    const uid_t usuario = nadie ? nadie->pw_uid : 65534;
    const gid_t grupo = nadie ? nadie->pw_gid : 65534;
    setfsgid(grupo);
    setfsuid(usuario);
    cambiado_ = true;
    // An invalid id changes nothing and answers the one in force.
    if (static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) != usuario)
        throw std::runtime_error("ComoOtroUsuario: no se pudo tomar el usuario nobody");
}

ComoOtroUsuario::~ComoOtroUsuario() {
    if (!cambiado_) return;
    // Only the file-system ids change, so restoring both to 0 returns to root's access.
    setfsuid(0);
    setfsgid(0);
}

namespace {

// Runs one statement on a fresh connection and throws with the statement and SQLite's text on
// failure.
void sqlite(const QString& ruta, const char* sql) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* error = nullptr;
    // If the open failed, its code stands as the result and nothing runs.
    const int rc2 = rc == SQLITE_OK ? sqlite3_exec(db, sql, nullptr, nullptr, &error) : rc;
    // When exec gave no message, the text of the result code is used.
    const std::string texto = error ? error : sqlite3_errstr(rc2);
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc2 != SQLITE_OK)
        throw std::runtime_error("CopiaProtegida: " + std::string(sql) + ": " + texto);
}

// What the original holds, its WAL included, page by page into a new file.
void copia(const QString& original, const QString& destino) {
    sqlite3* de = nullptr;
    sqlite3* a = nullptr;
    // The source is opened read-only, yet the backup still copies what its WAL holds.
    int rc = sqlite3_open_v2(original.toUtf8().constData(), &de, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(destino.toUtf8().constData(), &a,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(a, "main", de, "main");
        // -1 copies every page in one step; if init failed, the destination's error code is taken
        // instead.
        rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(a);
        if (b) sqlite3_backup_finish(b);
    }
    sqlite3_close(a);
    sqlite3_close(de);
    // Only SQLITE_DONE means the whole copy finished; SQLITE_OK also throws.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("CopiaProtegida: copia: ") + sqlite3_errstr(rc));
}

// Read and search for everyone, with write for no one.
const QFileDevice::Permissions kCarpetaAbierta = QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                                 QFileDevice::ExeGroup | QFileDevice::ExeOther;
const QFileDevice::Permissions kCarpetaEscribible =
    kCarpetaAbierta | QFileDevice::WriteOwner | QFileDevice::WriteUser;

}  // namespace

CopiaProtegida::CopiaProtegida(const QString& original, const QString& carpeta_,
                               const QString& nombre, Diario diario,
                               QFileDevice::Permissions archivo, bool carpetaEscribible)
    : carpeta(carpeta_), ruta(QDir(carpeta_).filePath(nombre)) {
    if (!QDir().mkpath(carpeta)) throw std::runtime_error("CopiaProtegida: sin carpeta");
    // The parent folder is given write and search access for its owner, so the folder can be
    // created and later cleaned.
    QFile::setPermissions(QFileInfo(carpeta).absolutePath(), kCarpetaEscribible | kCarpetaAbierta);
    QFile::remove(ruta);
    copia(original, ruta);
    // The last connection to close takes the companion files away.
    sqlite(ruta, diario == Diario::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    for (const char* companion : {"-wal", "-shm", "-journal"})
        if (QFile::exists(ruta + QLatin1String(companion)))
            throw std::runtime_error("CopiaProtegida: quedó un archivo acompañante");
    // The file permissions come after the copy and the mode change, which both write to the file.
    QFile::setPermissions(ruta, archivo);
    // The writable case grants write to everyone, so a user switched to nobody can still create
    // companion files there.
    QFile::setPermissions(carpeta, carpetaEscribible
                                       ? kCarpetaAbierta | QFileDevice::WriteOwner |
                                             QFileDevice::WriteUser | QFileDevice::WriteGroup |
                                             QFileDevice::WriteOther
                                       : kCarpetaAbierta);
}

// Only the owner regains write access, enough to remove the file afterwards.
CopiaProtegida::~CopiaProtegida() { QFile::setPermissions(carpeta, kCarpetaEscribible); }

QStringList CopiaProtegida::contenido() const {
    // Hidden and system entries are listed too, so any leftover file shows up, sorted by name.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray CopiaProtegida::bytes() const {
    QFile f(ruta);
    // An unreadable file yields an empty array instead of an error.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace kx::test
