/*
 * Counts SQLite file calls and injects faults through a file-system layer placed over "unix". The
 * constructor registers a copy of the unix VFS as the default, and the copy's xOpen wraps each
 * file in an Archivo header followed by the real file. Writes, truncates and syncs pass through
 * registra, which records each call in the process-wide Estado. Once falla has armed a position,
 * registra answers with the chosen code instead of forwarding the call. cuenta clears the record,
 * and puntosDeFalla and escribeConFalla turn one undisturbed counted run into failure points that
 * are then replayed and checked with integridad. All state is static, so only one instance may
 * live at a time.
 */
#include "DiscoConFallas.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <cstring>
#include <stdexcept>
#include <string>

#include "SqlDialect.h"

namespace kx::test {

namespace {

// One shared state, since SQLite hands the callbacks only the file handle.
struct Estado {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs capa{};
    bool activo = false;
    std::vector<DiscoConFallas::Llamada> llamadas;
    std::string soloBase;  // empty: every database counts
    // 1-based position in llamadas of the last journal or WAL sync that came right after a journal
    // or WAL write; 0 if none.
    int sincronizacionDelCommit = 0;
    // Whether the last counted call was a write to a journal or WAL file, so the next sync can be
    // told apart.
    bool trasEscrituraDeDiario = false;
    std::string soloLectura;  // the database that opens read-only; empty: none
    // 1-based position from which every counted call fails.
    int desde = 0;  // 0: not armed
    int codigo = SQLITE_OK;
    int rechazadas = 0;
    DiscoConFallas::Llamada primera = DiscoConFallas::Llamada::Escritura;
};

// A function-local static, built on first use by either the constructor or a callback.
Estado& estado() {
    static Estado e;
    return e;
}

// Our file handle, followed in the same block by the real file of "unix".
struct Archivo {
    // base must come first so the sqlite3_file* SQLite passes can be cast to Archivo*; szOsFile is
    // enlarged so the real file fits after it.
    sqlite3_file base;
    bool contado;
    bool diario;         // a rollback journal or a WAL file
    const char* nombre;  // SQLite keeps it until the file closes
    // this + 1 is the first byte past the header, where the real file's storage starts.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f)->real(); }

// Counts one call; the code it must fail with, or SQLITE_OK to let it through.
int registra(sqlite3_file* f, DiscoConFallas::Llamada tipo) {
    Estado& e = estado();
    const Archivo* a = reinterpret_cast<Archivo*>(f);
    // Files opened without the main database, journal or WAL flags are never counted or failed.
    if (!a->contado) return SQLITE_OK;
    // The match is a prefix match, so with soloBase "/t/a.db" the files "/t/a.db-wal" and
    // "/t/a.db-journal" count too.
    if (!e.soloBase.empty() &&
        (!a->nombre || std::strncmp(a->nombre, e.soloBase.c_str(), e.soloBase.size()) != 0))
        return SQLITE_OK;
    e.llamadas.push_back(tipo);
    // A commit syncs the frames it has just written; a checkpoint's sync follows none.
    if (tipo == DiscoConFallas::Llamada::Sincronizacion && a->diario && e.trasEscrituraDeDiario)
        e.sincronizacionDelCommit = static_cast<int>(e.llamadas.size());
    e.trasEscrituraDeDiario = tipo == DiscoConFallas::Llamada::Escritura && a->diario;
    // With desde = 3, calls 1 and 2 pass, and call 3 and every later one fail until levanta sets
    // desde back to 0.
    if (e.desde == 0 || static_cast<int>(e.llamadas.size()) < e.desde) return SQLITE_OK;
    // Only the first refusal sets primera; rechazadas keeps counting.
    if (e.rechazadas++ == 0) e.primera = tipo;
    return e.codigo;
}

// The remaining methods forward unchanged; only write, truncate and sync are counted or failed.
int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (int rc = registra(f, DiscoConFallas::Llamada::Escritura)) return rc;
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 n) {
    if (int rc = registra(f, DiscoConFallas::Llamada::Truncado)) return rc;
    return real(f)->pMethods->xTruncate(real(f), n);
}
int xSync(sqlite3_file* f, int flags) {
    if (int rc = registra(f, DiscoConFallas::Llamada::Sincronizacion)) return rc;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* n) {
    return real(f)->pMethods->xFileSize(real(f), n);
}
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) {
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int xFileControl(sqlite3_file* f, int op, void* a) {
    return real(f)->pMethods->xFileControl(real(f), op, a);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The shared-memory index is mapped, not written through calls: it passes untouched.
int xShmMap(sqlite3_file* f, int i, int n, int w, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, n, w, p);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) {
    return real(f)->pMethods->xShmLock(real(f), o, n, fl);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

// Version 3 because the table fills the shared-memory slots and the fetch slots as well.
const sqlite3_io_methods kMetodos = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, const char* nombre, sqlite3_file* f, int flags, int* salida) {
    auto* a = reinterpret_cast<Archivo*>(f);
    // pMethods stays null unless the real open sets its own, so SQLite calls this layer's xClose
    // exactly when it would call the real one's.
    a->base.pMethods = nullptr;
    a->nombre = nombre;
    a->diario = (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
    a->contado = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
    sqlite3_vfs* u = estado().real;
    const std::string& soloLectura = estado().soloLectura;
    // Only the main database whose name equals soloLectura exactly loses READWRITE and CREATE and
    // gains READONLY.
    if ((flags & SQLITE_OPEN_MAIN_DB) && nombre && !soloLectura.empty() && soloLectura == nombre)
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = u->xOpen(u, nombre, a->real(), flags, salida);
    if (a->real()->pMethods) a->base.pMethods = &kMetodos;
    return rc;
}

}  // namespace

DiscoConFallas::DiscoConFallas() {
    Estado& e = estado();
    // Two layers would share one Estado.
    if (e.activo) throw std::logic_error("DiscoConFallas: ya hay uno activo");
    // The layer is built once and reused by later instances; only the counters are reset per
    // instance.
    if (!e.real) {
        e.real = sqlite3_vfs_find("unix");
        if (!e.real || e.real->iVersion < 1)
            throw std::runtime_error("DiscoConFallas: sin VFS unix");
        // The rest of the file system's calls are the real one's.
        e.capa = *e.real;
        // pNext is cleared before registering, so the copied link to the real VFS is not carried
        // over.
        e.capa.pNext = nullptr;
        e.capa.zName = "kx_disco_con_fallas";
        e.capa.szOsFile = static_cast<int>(sizeof(Archivo)) + e.real->szOsFile;
        e.capa.xOpen = xOpen;
    }
    e.activo = true;
    e.llamadas.clear();
    e.desde = 0;
    e.rechazadas = 0;
    // The second argument 1 makes the layer the default for connections opened from now on.
    sqlite3_vfs_register(&e.capa, 1);
}

DiscoConFallas::~DiscoConFallas() {
    Estado& e = estado();
    // Disarming first stops files still open through the layer from failing after the instance is
    // gone.
    levanta();
    // Files still open through the layer keep working: its methods stay in place.
    sqlite3_vfs_register(e.real, 1);
    sqlite3_vfs_unregister(&e.capa);
    e.soloLectura.clear();
    e.activo = false;
}

// desde is left as it is, but positions count from the fresh start, since llamadas is cleared.
void DiscoConFallas::cuenta(const QString& soloBase) {
    Estado& e = estado();
    e.llamadas.clear();
    e.sincronizacionDelCommit = 0;
    e.trasEscrituraDeDiario = false;
    // canonicalFilePath is empty for a file that does not exist, so the text as given is used; an
    // empty path keeps every database counting.
    const QString canonica = QFileInfo(soloBase).canonicalFilePath();
    e.soloBase = (canonica.isEmpty() ? soloBase : canonica).toStdString();
}

const std::vector<DiscoConFallas::Llamada>& DiscoConFallas::llamadas() const {
    return estado().llamadas;
}

void DiscoConFallas::falla(int k, int codigo) {
    Estado& e = estado();
    // k below 1 is treated as 1, so a fault always strikes from the first call.
    e.desde = k < 1 ? 1 : k;
    e.codigo = codigo;
    e.rechazadas = 0;
}

void DiscoConFallas::levanta() { estado().desde = 0; }

void DiscoConFallas::soloLectura(const QString& ruta) {
    const QString canonica = QFileInfo(ruta).canonicalFilePath();
    estado().soloLectura = (canonica.isEmpty() ? ruta : canonica).toStdString();
}

int DiscoConFallas::rechazadas() const { return estado().rechazadas; }

DiscoConFallas::Llamada DiscoConFallas::primeraRechazada() const { return estado().primera; }

// Opens through "unix" directly, so these reads are neither counted nor failed.
std::string DiscoConFallas::integridad(const QString& ruta) {
    sqlite3* db = nullptr;
    std::string r;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, "unix") ==
        SQLITE_OK) {
        // Without the collation, the check could not compare the schema's indexed text.
        kx::dialect::registerOn(db);  // the schema's collation
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            // Each row is joined with "\n", so the result is exactly "ok" only for a sound file.
            while (sqlite3_step(st) == SQLITE_ROW)
                r += (r.empty() ? "" : "\n") +
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        } else {
            // A failed prepare or open yields SQLite's message instead.
            r = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    } else {
        r = sqlite3_errmsg(db);
    }
    sqlite3_close_v2(db);
    return r;
}

int DiscoConFallas::sincronizacionDelCommit() const { return estado().sincronizacionDelCommit; }

// With the commit's sync at 7, medio is 4, giving points 1, 4 and 7 for each of the two codes, six
// in all; only the one at 7 (or 1 when the sync is first) expects a sync.
std::vector<PuntoDeFalla> puntosDeFalla(const DiscoConFallas& disco) {
    const int sincronizacion = disco.sincronizacionDelCommit();
    if (sincronizacion == 0) return {};
    // Halfway to the commit: a later call may belong to a checkpoint after it.
    const int medio = (sincronizacion + 1) / 2;
    std::vector<PuntoDeFalla> r;
    for (int codigo : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
        // When the sync is call 1, all three points fall on call 1 and each expects a sync.
        r.push_back({"primera", 1, codigo, sincronizacion == 1});
        r.push_back({"del medio", medio, codigo, sincronizacion == medio});
        r.push_back({"sincronización del commit", sincronizacion, codigo, true});
    }
    return r;
}

std::string describe(const PuntoDeFalla& p) {
    return std::string(p.nombre) + ", " + sqlite3_errstr(p.codigo);
}

// cuenta comes before falla so p.llamada counts from the start of this write.
void escribeConFalla(DiscoConFallas& disco, const PuntoDeFalla& p, const QString& ruta,
                     const std::function<void()>& escribe, const QString& soloBase) {
    disco.cuenta(soloBase);
    disco.falla(p.llamada, p.codigo);
    escribe();
    // The fault is lifted before the checks so later writes in the test go through.
    disco.levanta();
    EXPECT_GT(disco.rechazadas(), 0) << "the fault never struck";
    if (p.sincronizacion) {
        EXPECT_EQ(disco.primeraRechazada(), DiscoConFallas::Llamada::Sincronizacion);
    }
    EXPECT_EQ(DiscoConFallas::integridad(ruta), "ok");
}

}  // namespace kx::test
