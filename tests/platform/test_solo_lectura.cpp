// A company file opened by a user who may read it but not write it, or not write in its
// folder (a read-only share or medium): it opens for reading and every write is refused
// in Spanish with nothing written. A file the user cannot open at all says why and what
// to do, the engine's words as detail.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <cerrno>
#include <system_error>

#include "Ado.h"
#include "BaseDePrueba.h"
#include "SinPermisoDeEscritura.h"

namespace {

using kx::test::ComoOtroUsuario;
using kx::test::CopiaProtegida;
using Diario = kx::test::CopiaProtegida::Diario;

class SoloLectura : public kx::test::BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        ejecuta("CREATE TABLE T (ID INTEGER PRIMARY KEY, V INTEGER)");
        ejecuta("INSERT INTO T (ID, V) VALUES (1, 7)");
    }
    static long valor(ado::Connection& c) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT V FROM T WHERE ID = 1"), &c);
        return rs.Fields(0).Value().toLongLong();
    }
    // The failure of a write of V, if any.
    static std::optional<kx::ErrorVB> graba(ado::Connection& c) {
        try {
            c.Execute(QStringLiteral("UPDATE T SET V = V + 1 WHERE ID = 1"));
            return std::nullopt;
        } catch (const kx::ErrorVB& e) {
            return e;
        }
    }
    QString carpetaNueva(const char* nombre) const {
        return carpeta.filePath(QLatin1String(nombre));
    }
};

// The engine would need companion files beside a WAL database, or a journal beside any
// other, to write: where the user may not write the file or create them, the file opens
// for reading alone, says so, reads, and refuses the write whole.
TEST_F(SoloLectura, AFileTheUserCannotWriteOrWhoseFolderCannotBeWrittenOpensForReading) {
    const struct {
        const char* nombre;
        Diario diario;
        QFileDevice::Permissions archivo;
        bool carpetaEscribible;
    } casos[] = {
        {"read-only file in a read-only folder, WAL", Diario::Wal, kx::test::kLecturaParaTodos,
         false},
        {"writable file in a read-only folder, WAL", Diario::Wal, kx::test::kEscrituraParaTodos,
         false},
        {"read-only file in a read-only folder, rollback journal", Diario::Rollback,
         kx::test::kLecturaParaTodos, false},
        {"writable file in a read-only folder, rollback journal", Diario::Rollback,
         kx::test::kEscrituraParaTodos, false},
        {"read-only file in a writable folder", Diario::Wal, kx::test::kLecturaParaTodos, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        CopiaProtegida copia(rutaBase, carpetaNueva(k.nombre), "empresa.db", k.diario, k.archivo,
                             k.carpetaEscribible);
        const QByteArray antes = copia.bytes();
        {
            ComoOtroUsuario nadie;
            ado::Connection c;
            ASSERT_NO_THROW(c.Open(kx::test::textoConexion(copia.ruta)));
            EXPECT_TRUE(c.soloLectura());
            EXPECT_EQ(valor(c), 7);
            const auto error = graba(c);
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(
                error->Description(),
                ado::conDetalle(ado::kAvisoSoloLectura, "attempt to write a readonly database"));
            ASSERT_GT(c.errors().Count(), 0);
            EXPECT_EQ(c.errors().Item(0).NativeError, 3906);
            EXPECT_EQ(valor(c), 7);
            c.Close();
        }
        EXPECT_EQ(copia.bytes(), antes);
        if (!k.carpetaEscribible) {
            EXPECT_EQ(copia.contenido(), QStringList{"empresa.db"});
        }
    }
}

// While a user who may write has the file open, its companion files are there: the file
// is read through them, with what that user wrote and has not yet put into the file, and
// a user who may write the file and those companions writes.
TEST_F(SoloLectura, AFileAnotherUserHasOpenIsReadWithTheirChangesInAReadOnlyFolder) {
    for (const bool escribible : {false, true}) {
        SCOPED_TRACE(escribible ? "writable file" : "read-only file");
        CopiaProtegida copia(
            rutaBase, carpetaNueva(escribible ? "abierta-rw" : "abierta-ro"), "empresa.db",
            Diario::Wal, escribible ? kx::test::kEscrituraParaTodos : kx::test::kLecturaParaTodos);
        sqlite3* otro = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(copia.ruta.toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(otro, "PRAGMA wal_autocheckpoint=0; UPDATE T SET V = 20 WHERE ID = 1",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        {
            ComoOtroUsuario nadie;
            ado::Connection c;
            c.Open(kx::test::textoConexion(copia.ruta));
            EXPECT_EQ(c.soloLectura(), !escribible);
            EXPECT_EQ(valor(c), 20);
            EXPECT_EQ(graba(c).has_value(), !escribible);
            EXPECT_EQ(valor(c), escribible ? 21 : 20);
            c.Close();
        }
        sqlite3_close(otro);
    }
}

// What the connection says of a file it cannot open: the reason and what to do, then
// the engine's or the system's words; never a new file.
TEST_F(SoloLectura, AFileThatCannotBeOpenedAtAllSaysWhyAndWhatToDo) {
    const QString falta = carpeta.filePath("no-existe.db");
    CopiaProtegida ilegible(rutaBase, carpetaNueva("ilegible"), "empresa.db", Diario::Wal, {});
    CopiaProtegida cerrada(rutaBase, carpetaNueva("cerrada"), "empresa.db", Diario::Wal,
                           kx::test::kLecturaParaTodos);
    QFile::setPermissions(cerrada.carpeta, {});
    const QString texto = carpeta.filePath("texto.db");
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const struct {
        const char* nombre;
        QString ruta;
        QString descripcion;
    } casos[] = {
        {"missing file", falta, ado::kAvisoBaseInexistente.arg(falta)},
        {"file the user cannot read", ilegible.ruta,
         ado::conDetalle(ado::kAvisoSinPermisoDeLectura.arg(ilegible.ruta),
                         "unable to open database file")},
        {"folder the user cannot enter", cerrada.ruta,
         ado::conDetalle(ado::kAvisoSinPermisoDeLectura.arg(cerrada.ruta),
                         QString::fromStdString(std::generic_category().message(EACCES)))},
        {"not a database", texto,
         ado::conDetalle(ado::kAvisoNoEsBase.arg(texto), "file is not a database")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        ComoOtroUsuario nadie;
        ado::Connection c;
        try {
            c.Open(kx::test::textoConexion(k.ruta));
            ADD_FAILURE() << "se abrió";
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Description(), k.descripcion);
        }
        ASSERT_GT(c.errors().Count(), 0);
        EXPECT_EQ(c.errors().Item(0).NativeError, 17);
    }
    EXPECT_FALSE(QFile::exists(falta));
}

}  // namespace
