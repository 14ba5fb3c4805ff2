// The automatic run's log: its bytes, its folder, and the files it refuses to write.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ErrorVB.h"
#include "RegistroAutomatico.h"

namespace {

using R = RegistroAutomatico::Resultado;

// Every test gets its own HOME, its own TEMP and Qt's standard-paths test mode. TearDown gives the
// process its earlier environment back.
class Registro : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(datos.isValid());
        ASSERT_TRUE(casa.isValid());
        // ctest runs each test in its own process at once: a home of its own keeps
        // their user data folders apart.
        casaAntes = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(casa.path()));
        tempAntes = qgetenv("TEMP");
        qputenv("TEMP", temp.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        // This is read only after HOME and test mode are set, so the fallback folder lies under
        // this test's own home.
        datosUsuario = RegistroAutomatico::CarpetaDatosUsuario();
        // A log left in the fallback folder would make the fallback checks pass on stale bytes.
        QFile::remove(datosUsuario + "/AstReumen.xls");
    }
    void TearDown() override {
        QFile::remove(datosUsuario + "/AstReumen.xls");
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", casaAntes);
        // qgetenv returns a null array when TEMP was unset, so TEMP is unset again rather than set
        // to empty.
        if (tempAntes.isNull()) qunsetenv("TEMP");
        else qputenv("TEMP", tempAntes);
    }
    // An unopenable file reads as empty, so a missing log compares like an empty one.
    static QByteArray lee(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir temp, datos, casa;
    QString datosUsuario;
    QByteArray tempAntes, casaAntes;
};

TEST_F(Registro, WritesLatin1TabSeparatedCrLfLinesStepByStep) {
    RegistroAutomatico r;
    r.Abre();
    const QString ruta = temp.path() + "/AstReumen.xls";
    EXPECT_EQ(r.Ruta(), QDir::toNativeSeparators(ruta));
    EXPECT_EQ(lee(ruta), QByteArray("Resumen\tTC\tFecha\tAsiento\r\n"));
    r.Paso("CAJA", "", "01/05/2008", R::Escrito, "05-0000012");
    // Each line is in the file as soon as its step ends.
    EXPECT_EQ(lee(ruta).size(), 26 + 29);
    r.Paso("CAJA", "RECI", "02/05/2008", R::Error);
    r.Paso("CAJA", "RECI", "03/05/2008", R::Omitido);
    r.Paso("AÑO", "RECI", "04/05/2008", R::NoBalancea);
    r.Cierra();
    // Only an Escrito line carries a number. The other results write their label followed by a
    // trailing tab. Ñ is the single byte 0xD1 in Latin-1.
    EXPECT_EQ(lee(ruta), QByteArray("Resumen\tTC\tFecha\tAsiento\r\n"
                                    "CAJA\t\t01/05/2008\t05-0000012\r\n"
                                    "CAJA\tRECI\t02/05/2008\tError\t\r\n"
                                    "CAJA\tRECI\t03/05/2008\tOmitido / Sin Mov\t\r\n"
                                    "A\xD1O\tRECI\t04/05/2008\tNo balancea\t\r\n"));
}

// A 500-byte file of the same name must be replaced, not appended to.
TEST_F(Registro, ALaterRunReplacesTheFile) {
    const QString ruta = temp.path() + "/AstReumen.xls";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(500, 'x'));
    }
    RegistroAutomatico r;
    r.Abre();
    r.Cierra();
    EXPECT_EQ(lee(ruta), QByteArray("Resumen\tTC\tFecha\tAsiento\r\n"));
}

TEST_F(Registro, APlantedLinkOrASecondNameSendsTheLogToTheUserDataFolder) {
    const QString ruta = temp.path() + "/AstReumen.xls";
    const QString victima = datos.path() + "/victima.txt";
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto");
    }
    for (int caso = 0; caso < 2; ++caso) {
        QFile::remove(ruta);
        // Case 0 plants a symbolic link and case 1 a hard link to the other file. In both, the log
        // must leave that file unchanged and be written in the user data folder instead.
        if (caso == 0) ASSERT_EQ(::symlink(QFile::encodeName(victima), QFile::encodeName(ruta)), 0);
        else ASSERT_EQ(::link(QFile::encodeName(victima), QFile::encodeName(ruta)), 0);
        RegistroAutomatico r;
        r.Abre();
        r.Cierra();
        EXPECT_EQ(lee(victima), QByteArray("intacto")) << caso;
        EXPECT_EQ(r.Ruta(), QDir::toNativeSeparators(datosUsuario + "/AstReumen.xls")) << caso;
        EXPECT_EQ(lee(datosUsuario + "/AstReumen.xls"),
                  QByteArray("Resumen\tTC\tFecha\tAsiento\r\n"));
    }
}

TEST_F(Registro, AnUnwritableTempFolderFallsBackAndNoFolderRaises) {
    // A TEMP folder that does not exist moves the log to the user data folder.
    qputenv("TEMP", QFile::encodeName(temp.path() + "/no/existe"));
    RegistroAutomatico r;
    r.Abre();
    EXPECT_EQ(r.Ruta(), QDir::toNativeSeparators(datosUsuario + "/AstReumen.xls"));
    r.Cierra();
    // Once the log is closed, a further step throws instead of writing.
    EXPECT_THROW(r.Paso("CAJA", "", "01/05/2008", R::Omitido), kx::ErrorVB);
}

TEST_F(Registro, WithoutTempThePlatformTemporaryFolder) {
    qunsetenv("TEMP");
    EXPECT_EQ(RegistroAutomatico::CarpetaTemporal(), QDir::tempPath());
}

}  // namespace
