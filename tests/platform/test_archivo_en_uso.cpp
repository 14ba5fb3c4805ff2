// Another writer's lock on the embedded engine's file, and the other failures of a file a
// user can act on: each fails soon, says in Spanish what happened and what to do, and
// keeps the engine's text as detail.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Ado.h"
#include "BaseDePrueba.h"
#include "DiscoConFallas.h"
#include "OperadorGuionado.h"
#include "OtroEscritor.h"
#include "UtilidadesKor.h"

namespace {

using kx::test::OtroEscritor;

class ArchivoEnUso : public kx::test::BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        ejecuta("CREATE TABLE T (ID INTEGER PRIMARY KEY, V INTEGER)");
        ejecuta("INSERT INTO T (ID, V) VALUES (1, 0)");
    }
    void TearDown() override {
        QCoreApplication::processEvents();  // no busy pointer left for the next test
        BaseDePrueba::TearDown();
    }
    // Adds one to V; the failure it raised, if any.
    std::optional<kx::ErrorVB> suma(ado::Connection& c) {
        try {
            c.Execute(QStringLiteral("UPDATE T SET V = V + 1 WHERE ID = 1"));
            return std::nullopt;
        } catch (const kx::ErrorVB& e) {
            return e;
        }
    }
    long valor() { return escalar(QStringLiteral("SELECT V FROM T WHERE ID = 1")).toLongLong(); }
    static bool punteroEspera() {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    }
};

// Start-up sets SQL Server's long command time-out: a statement still waits for another
// writer only the few named seconds, with the busy pointer on until the program takes
// window events again, then fails in Spanish with nothing written. A shorter command
// time-out shortens the wait; a lock let go within it is waited out and the write made once.
TEST_F(ArchivoEnUso, AStatementWaitsTheFewNamedSecondsNotTheCommandTimeOutThenSaysSoInSpanish) {
    const struct {
        int tiempoDeComando;
        qint64 esperaMs;
    } casos[] = {{360, ado::kEsperaPorBloqueoSegundos * 1000}, {1, 1000}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tiempoDeComando);
        ado::Connection c;
        c.Open(kx::test::textoConexion(rutaBase));
        c.setCommandTimeout(k.tiempoDeComando);
        const long antes = valor();
        {
            OtroEscritor otro(rutaBase);
            // Let go well after the wait, so that a longer one shows as a write.
            otro.sueltaEn(static_cast<int>(k.esperaMs) + 1700);
            QElapsedTimer reloj;
            reloj.start();
            const auto error = suma(c);
            const qint64 ms = reloj.elapsed();
            ASSERT_TRUE(error.has_value()) << ms;
            EXPECT_GE(ms, k.esperaMs - 50);
            EXPECT_LT(ms, k.esperaMs + 1500);
            EXPECT_EQ(error->Description(),
                      ado::conDetalle(ado::kAvisoArchivoEnUso, "database is locked"));
            ASSERT_GT(c.errors().Count(), 0);
            EXPECT_EQ(c.errors().Item(0).NativeError, 1222);
            EXPECT_TRUE(punteroEspera());
            QCoreApplication::processEvents();
            EXPECT_FALSE(punteroEspera());
        }
        EXPECT_EQ(valor(), antes);

        OtroEscritor breve(rutaBase);
        breve.sueltaEn(300);
        EXPECT_FALSE(suma(c).has_value());
        EXPECT_EQ(valor(), antes + 1);
        c.Close();
    }
}

// Each failure a user can act on, met while writing: the Spanish notice with the engine's
// own text as detail, nothing written. Other engine texts stay as they are.
TEST_F(ArchivoEnUso, TheFailuresAUserCanActOnAreToldInSpanishWithTheEngineTextAsDetail) {
    kx::test::DiscoConFallas disco;
    const struct {
        const char* nombre;
        int codigo;  // the disk's refusal; SQLITE_READONLY: a file opened read-only
        QString descripcion;
    } casos[] = {
        {"read-only file", SQLITE_READONLY,
         ado::conDetalle(ado::kAvisoSoloLectura, "attempt to write a readonly database")},
        {"full disk", SQLITE_FULL, ado::conDetalle(ado::kAvisoDiscoLleno, "database or disk is full")},
        {"file not opened", SQLITE_CANTOPEN,
         ado::conDetalle(ado::kAvisoNoSeAbre, "unable to open database file")},
        {"failed write", SQLITE_IOERR_WRITE, QStringLiteral("disk I/O error")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        const long antes = valor();
        if (k.codigo == SQLITE_READONLY) disco.soloLectura(rutaBase);
        ado::Connection c;
        c.Open(kx::test::textoConexion(rutaBase));
        EXPECT_EQ(c.soloLectura(), k.codigo == SQLITE_READONLY);
        disco.cuenta(rutaBase);
        if (k.codigo != SQLITE_READONLY) disco.falla(1, k.codigo);
        const auto error = suma(c);
        disco.levanta();
        disco.soloLectura({});
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Description(), k.descripcion);
        c.Close();
        EXPECT_EQ(valor(), antes);
        EXPECT_EQ(kx::test::DiscoConFallas::integridad(rutaBase), "ok");
    }
    // A statement the engine refuses for its text keeps the engine's words.
    try {
        cnn.Execute(QStringLiteral("UPDATE NO_HAY SET V = 1"));
        ADD_FAILURE() << "no error";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Description(), "no such table: NO_HAY");
    }
}

kx::ErrorVB enUso() {
    return kx::ErrorVB(ado::E_UNSPECIFIED,
                       ado::conDetalle(ado::kAvisoArchivoEnUso, "database is locked"), "ADODB");
}

// The error dialog puts what to do first and the number, the engine's text and the source
// after it; any other error keeps its form. A file in use makes Reintentar the default
// button, whatever buttons the caller asked for; other errors keep the dialog's default.
TEST(ReportaErrorDeArchivo, TheNoticeComesFirstAndTheEngineTextAfterIt) {
    kx::test::OperadorDePrueba op;
    const kx::ErrorVB otro(3265, "No se encontró el elemento", "ADODB");
    const kx::ErrorVB soloLectura(
        ado::E_UNSPECIFIED,
        ado::conDetalle(ado::kAvisoSoloLectura, "attempt to write a readonly database"), "ADODB");
    utilidadesKor().ReportaError(enUso(), "ActualizarDatos");
    utilidadesKor().ReportaError(otro, "ActualizarDatos");
    utilidadesKor().ReportaError(soloLectura, "ActualizarDatos");
    utilidadesKor().ReportaError(enUso(), "Conexion", kx::mb::RetryCancel);
    ASSERT_EQ(op->mensajes.size(), 4u);
    EXPECT_EQ(op->mensajes[0].texto,
              ado::kAvisoArchivoEnUso +
                  "\n\nDetalle: Error -2147467259: database is locked\nOrigen: ADODB");
    EXPECT_EQ(op->mensajes[0].botones,
              kx::mb::AbortRetryIgnore | kx::mb::Critical | kx::mb::DefaultButton2);
    EXPECT_EQ(op->mensajes[1].texto, "Error 3265: No se encontró el elemento\n\nOrigen: ADODB");
    EXPECT_EQ(op->mensajes[1].botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
    EXPECT_EQ(op->mensajes[2].botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
    EXPECT_EQ(op->mensajes[3].botones, kx::mb::RetryCancel | kx::mb::Critical);
}

// On the real dialog: Enter, pressed once the message can be read, answers Reintentar on a
// file in use and Anular on any other error.
TEST(ReportaErrorDeArchivo, EnterOnAFileInUseTriesAgain) {
    auto anterior = kx::instalarOperador(std::make_unique<kx::OperadorQt>());
    const auto restaura = qScopeGuard([&] { kx::instalarOperador(std::move(anterior)); });
    const struct {
        kx::ErrorVB error;
        int respuesta;
    } casos[] = {{enUso(), kx::resp::Retry},
                 {kx::ErrorVB(3265, "No se encontró el elemento", "ADODB"), kx::resp::Abort}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.error.Description().toStdString());
        std::function<void()> pulsa = [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) {
                QTimer::singleShot(1, pulsa);
                return;
            }
            QTimer::singleShot(kx::OperadorQt::kLecturaMs + 50, d, [d] {
                QWidget* foco = QApplication::focusWidget();
                QTest::keyClick(foco && foco->window() == d ? foco : d, Qt::Key_Return);
            });
        };
        QTimer::singleShot(0, pulsa);
        EXPECT_EQ(utilidadesKor().ReportaError(k.error, "ActualizarDatos"), k.respuesta);
    }
}

}  // namespace
