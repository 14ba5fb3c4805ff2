#pragma once
// A disk that fills up or fails, for the tests of the write paths: while an instance
// lives, SQLite's default file system is a thin layer over "unix" that counts the
// write, sync and truncate calls on database, journal and WAL files and, once armed,
// refuses them with a chosen code. Connections opened before it are not affected:
// open (or reopen) them after creating it, e.g. by making it a member of the fixture.

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace kx::test {

class DiscoConFallas {
  public:
    enum class Llamada { Escritura, Sincronizacion, Truncado };

    DiscoConFallas();
    ~DiscoConFallas();
    DiscoConFallas(const DiscoConFallas&) = delete;
    DiscoConFallas& operator=(const DiscoConFallas&) = delete;

    // Starts counting again from zero and forgets the calls seen; with a path, only the
    // calls on that database (and its journal and WAL) count and fail from then on.
    void cuenta(const QString& soloBase = QString());
    // The calls seen since the last cuenta(), in order.
    const std::vector<Llamada>& llamadas() const;
    // The position (1-based) among them of the last sync of a journal or WAL file right
    // after a write to one, the sync that makes a commit durable; 0 without one.
    int sincronizacionDelCommit() const;
    // From the k-th call after the last cuenta() on (1-based), every call fails with
    // `codigo` (SQLITE_FULL, SQLITE_IOERR_WRITE, ...) until levanta().
    void falla(int k, int codigo);
    void levanta();
    // From now on the database at `ruta` opens for reading only, as the real file system
    // opens a file the user may not write (root writes through any permission); an empty
    // path ends it. Connections opened before keep their access.
    void soloLectura(const QString& ruta);
    // The calls refused since falla(); the kind of the first one.
    int rechazadas() const;
    Llamada primeraRechazada() const;

    // What PRAGMA integrity_check says of the file, read past this layer ("ok" when sound).
    static std::string integridad(const QString& ruta);
};

// Where a write is made to fail: at its first call, at one in its middle and at its
// commit's sync (its last), each with a full disk and with a failed write.
struct PuntoDeFalla {
    const char* nombre;
    int llamada;
    int codigo;
    bool sincronizacion;  // the call is the commit's sync
};
// The points of the write `disco` has just counted undisturbed; none without a commit's sync.
std::vector<PuntoDeFalla> puntosDeFalla(const DiscoConFallas& disco);
// The point and its code, for a test's trace.
std::string describe(const PuntoDeFalla& p);
// Runs `escribe` with the disk failing at `p` (counting on `soloBase` alone when given),
// lifts the fault, and fails the test unless the fault struck (at a sync for the
// commit's point) and the file at `ruta` is sound.
void escribeConFalla(DiscoConFallas& disco, const PuntoDeFalla& p, const QString& ruta,
                     const std::function<void()>& escribe, const QString& soloBase = QString());

}  // namespace kx::test
