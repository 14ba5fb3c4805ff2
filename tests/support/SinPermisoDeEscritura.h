#pragma once
// A company file in a folder that the user cannot write, and that user's rights: root
// passes every permission, so a test that runs as root takes on the rights of the
// unprivileged user "nobody" around what must meet the file system's refusal.

#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace kx::test {

// While an instance lives, this thread reaches files as "nobody" does (its file-system
// user and group); another user already has only its own rights, and nothing changes.
class ComoOtroUsuario {
  public:
    ComoOtroUsuario();
    ~ComoOtroUsuario();
    ComoOtroUsuario(const ComoOtroUsuario&) = delete;
    ComoOtroUsuario& operator=(const ComoOtroUsuario&) = delete;

  private:
    bool cambiado_ = false;
};

// Permissions of the copy: 0444 and 0666.
inline constexpr QFileDevice::Permissions kLecturaParaTodos =
    QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
    QFileDevice::ReadOther;
inline constexpr QFileDevice::Permissions kEscrituraParaTodos =
    kLecturaParaTodos | QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
    QFileDevice::WriteOther;

// A copy of the database `original` (open or not: what it holds is copied) as `nombre`
// in the new folder `carpeta`, left in WAL mode or in rollback-journal mode with no
// companion file beside it. The copy takes the permissions `archivo`; the folder lets
// every user read and enter it and, unless `carpetaEscribible`, only its owner (root or
// this user) write in it; the folder above lets every user in. The folder can be
// written again once the instance ends.
class CopiaProtegida {
  public:
    enum class Diario { Wal, Rollback };
    CopiaProtegida(const QString& original, const QString& carpeta, const QString& nombre,
                   Diario diario, QFileDevice::Permissions archivo, bool carpetaEscribible = false);
    ~CopiaProtegida();
    CopiaProtegida(const CopiaProtegida&) = delete;
    CopiaProtegida& operator=(const CopiaProtegida&) = delete;

    // The names in the folder, sorted: what a refused write must leave as it was.
    QStringList contenido() const;
    // The bytes of the copy.
    QByteArray bytes() const;

    const QString carpeta;
    const QString ruta;
};

}  // namespace kx::test
