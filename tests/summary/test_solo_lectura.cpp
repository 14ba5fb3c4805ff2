// The program started by a user who may read the company file but not write in its
// folder (a read-only share, a copy on read-only media): it starts, says so, shows a
// summary of the demo's movements, and refuses to write it in Spanish with nothing written.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>

#include "../foundation/BaseContable.h"
#include "FrmAsiento_Resumen.h"
#include "GrillaFlex.h"
#include "SinPermisoDeEscritura.h"

using namespace kx::test;

namespace {

// The window is held in w and destroyed in TearDown before the base fixture's own teardown runs.
class ResumenSoloLectura : public BaseContable {
  protected:
    void TearDown() override {
        w.reset();
        BaseContable::TearDown();
    }
    QLineEdit* f(const char* columna) const { return w->campo(QString::fromLatin1(columna)); }
    // Clears the field, types the text and presses Return, so the field is confirmed the way a
    // user would confirm it.
    void escribe(const char* columna, const QString& texto) {
        QLineEdit* e = f(columna);
        e->clear();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Grid rows 1.. as "account|debit|credit".
    QStringList grilla() const {
        QStringList r;
        for (int i = 1; i < w->FgResumen->Rows(); ++i)
            if (!w->FgResumen->TextMatrix(i, 1).isEmpty())
                r << w->FgResumen->TextMatrix(i, 1) + u'|' + w->FgResumen->TextMatrix(i, 3) + u'|' +
                         w->FgResumen->TextMatrix(i, 4);
        return r;
    }
    std::unique_ptr<FrmAsiento_Resumen> w;
};

TEST_F(ResumenSoloLectura, TheProgramStartsShowsTheDemoAndRefusesToWriteInSpanish) {
    // Both permission settings must give the same startup warning, the same refused write and
    // unchanged bytes.
    for (const auto permisos : {kLecturaParaTodos, kEscrituraParaTodos}) {
        SCOPED_TRACE(permisos == kLecturaParaTodos ? "read-only file" : "writable file");
        // Each pass drops the window, closes the connection and resets the module, so the previous
        // pass leaves nothing behind.
        w.reset();
        cierraGDB();
        reiniciaModulo();
        op->mensajes.clear();
        CopiaProtegida copia(rutaBase, carpeta.filePath("compartida"), "demo.db",
                             CopiaProtegida::Diario::Wal, permisos);
        const QByteArray antes = copia.bytes();
        const QString linea = "@Server=;@DbName=" + copia.ruta +
                              ";@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;";
        w = std::make_unique<FrmAsiento_Resumen>();
        // Counts calls to the hook that ends the program. It must stay zero, because the window
        // keeps running after a refused write.
        int terminado = 0;
        w->terminaPrograma = [&] { ++terminado; };
        {
            // The other-user identity covers only the startup and its connection.
            ComoOtroUsuario nadie;
            ASSERT_TRUE(w->Form_Load([&] { return KXStuffContable::InicioPrograma(linea); }));
        }
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_TRUE(op->mensajes[0].texto.startsWith("La base de datos \"" + copia.ruta +
                                                     "\" se puede consultar pero no grabar: "));
        op->mensajes.clear();

        // February's sales, which the demo has not summarised yet.
        escribe("PERIODO", "022026");
        escribe("SUBDIARIO", "VTAS");
        escribe("RESPONSABLE", "ANA");
        w->CmdGenerar_Click();
        // The first message is streamed only when the check fails, which is when a message is
        // present.
        EXPECT_TRUE(op->mensajes.empty()) << op->mensajes.front().texto.toStdString();
        const QStringList lineas = grilla();
        EXPECT_GE(lineas.size(), 3) << lineas.join('\n').toStdString();

        w->GrabaAsientoResumen();
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto,
                  ado::conDetalle(ado::kAvisoSoloLectura, "attempt to write a readonly database") +
                      " Grabación abortada! ");
        EXPECT_TRUE(w->HayError);
        // A refused write leaves the previewed lines on screen.
        EXPECT_EQ(grilla(), lineas);
        EXPECT_EQ(terminado, 0);
        // The window and connection are closed first so nothing still open can change the copy.
        // Afterwards the copy's folder must hold only demo.db, with no side files.
        w.reset();
        cierraGDB();
        EXPECT_EQ(copia.bytes(), antes);
        EXPECT_EQ(copia.contenido(), QStringList{"demo.db"});
    }
}

}  // namespace
