// The column-width file: reading the suite's file (a Latin-1 fixture with CR LF lines),
// the widths a line gives, and rewriting it through the temporary file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "ArchivoAnchos.h"
#include "ErrorVB.h"

namespace {

using namespace kx::lista;

// Path of the fixture under the tests folder that KX_TESTS_DIR names; the fixture tests work on a
// copy in a temporary folder, so the saves below write only to that copy.
QString rutaFixture() {
    return QStringLiteral(KX_TESTS_DIR "/lookups/fixtures/CONSULTASLEN.QVX");
}

// Reads the whole file as raw bytes, so tests compare exact content, with CR LF endings and
// single-byte characters; a file that cannot be opened gives an empty array.
QByteArray lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh temporary folder holding a copy of the fixture under the name
// kArchivoAnchos; QTemporaryDir removes the folder when the test object is destroyed.
class ArchivoDeAnchos : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        // The trailing slash lets every path be built by plain concatenation, as in dir +
        // kArchivoAnchos, and grabaArchivoAnchos is handed the folder in this same form.
        dir = carpeta.path() + u'/';
        ASSERT_TRUE(QFile::copy(rutaFixture(), dir + kArchivoAnchos));
        // QFile::copy carries the fixture's permissions over to the copy; owner read and write are
        // set so that the save tests can rewrite it.
        QFile(dir + kArchivoAnchos).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QTemporaryDir carpeta;
    QString dir;
};

TEST_F(ArchivoDeAnchos, LeeLasLineasDelArchivoDeLaSuite) {
    // The fixture is read as Latin-1, so a name with Ñ comes back as that letter; a file that is
    // not there gives an empty vector rather than an error.
    const std::vector<LineaAnchos> lineas = leeArchivoAnchos(dir + kArchivoAnchos);
    // The fixture holds exactly four lines; these checks name the fields that the save test below
    // relies on.
    ASSERT_EQ(lineas.size(), 4u);
    EXPECT_EQ(lineas[0].tabla, "MA_CUENTAS");
    EXPECT_EQ(lineas[0].anchos, "1000|1500|");
    EXPECT_EQ(lineas[1].tabla, "VT_MA_ARTICULOS");
    EXPECT_EQ(lineas[2].tabla, QStringLiteral("TA_AÑOS"));  // a single-byte Ñ
    EXPECT_EQ(lineas[3].anchos, "1100|1600|800|");
    EXPECT_TRUE(leeArchivoAnchos(dir + "NO_EXISTE.QVX").empty());
}

TEST(AnchosDeLinea, SobranSeIgnoranFaltanCortan) {
    using V = std::vector<std::optional<double>>;
    // The second argument is the column count: widths beyond it are dropped and the line still
    // counts as complete, so three widths for two columns give {900, 2000}.
    const AnchosDeLinea sobran = anchosDeLinea("900|2000|700|", 2);
    EXPECT_TRUE(sobran.completa);
    EXPECT_EQ(sobran.anchos, (V{900, 2000}));
    // Fewer widths than columns gives only those read and completa false, so a caller can tell the
    // line does not cover every column.
    const AnchosDeLinea faltan = anchosDeLinea("900|", 3);
    EXPECT_FALSE(faltan.completa);
    EXPECT_EQ(faltan.anchos, (V{900}));
    // A last width with no closing bar is not counted: "900|2000" for two columns gives only 900
    // and is incomplete.
    const AnchosDeLinea sinBarra = anchosDeLinea("900|2000", 2);
    EXPECT_FALSE(sinBarra.completa);
    EXPECT_EQ(sinBarra.anchos, (V{900}));
    // Comma and dot both read as a decimal separator, so "1234,5" and "1234.5" give the same
    // width.
    EXPECT_EQ(anchosDeLinea("1234,5|1234.5|", 2).anchos, (V{1234.5, 1234.5}));
    // A width that cannot be read is no width; the others are kept.
    const AnchosDeLinea danado =
        anchosDeLinea("99999999999999999999999|-5|abc||2000000|0|1500|", 7);
    // completa counts bar-ended slots, not readable values: seven slots for seven columns is
    // complete even though five are unreadable, and 2000000 is refused just like the negative and
    // overflowing values, while 0 and 1500 are kept.
    EXPECT_TRUE(danado.completa);
    EXPECT_EQ(danado.anchos,
              (V{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 1500}));
}

TEST(TextoAnchos, EnterosSinDecimalesYFraccionConElSeparadorDelLocale) {
    // Keeps the default locale so it can be restored at the end; otherwise later tests in the same
    // process would run under the C locale set below.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // Whole numbers are written without decimals and fractions with the default locale's
    // separator, each value followed by "|".
    EXPECT_EQ(textoAnchos({1000, 1234.5, 15}), "1000|1234,5|15|");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(textoAnchos({1000, 1234.5}), "1000|1234.5|");
    EXPECT_EQ(textoAnchos({}), "");
    QLocale::setDefault(anterior);
}

// The first call saves a lower-case name and the second saves it in upper case; the result holds
// one line for the table, in the last spelling, so names match without regard to case.
TEST_F(ArchivoDeAnchos, GrabarDejaUnaLineaPorTablaAlFinalYBorraElTemporal) {
    grabaArchivoAnchos(dir, "ma_cuentas", "1200|1300|1400|");
    grabaArchivoAnchos(dir, "MA_CUENTAS", "1250|1350|1450|");
    const QByteArray esperado =
        "\"VT_MA_ARTICULOS\",\"900|2000|700|\"\r\n"
        "\"TA_A\xd1OS\",\"1200|\"\r\n"
        "\"MA_CUENTAS\",\"1250|1350|1450|\"\r\n";
    // Compared byte for byte: each line is two quoted fields joined by a comma, Ñ is one byte,
    // lines end in CR LF, the other tables keep their order and the saved table comes last.
    EXPECT_EQ(lee(dir + kArchivoAnchos), esperado);
    // The save goes through kArchivoAnchosAux, and no temporary file may be left once it is done.
    EXPECT_FALSE(QFile::exists(dir + kArchivoAnchosAux));

    // With no file to start from, the save creates one that holds only the new line.
    QTemporaryDir vacia;
    const QString otra = vacia.path() + u'/';
    grabaArchivoAnchos(otra, "V_TA_DEPOSITO", "800|");
    EXPECT_EQ(lee(otra + kArchivoAnchos), QByteArray("\"V_TA_DEPOSITO\",\"800|\"\r\n"));
}

TEST_F(ArchivoDeAnchos, UnaEscrituraQueFallaSeInformaYNoTocaElArchivo) {
    // A folder where the temporary file should go makes the write fail.
    ASSERT_TRUE(QDir(dir).mkdir(kArchivoAnchosAux));
    // The bytes before the failing save, to show afterwards that the file is untouched.
    const QByteArray antes = lee(dir + kArchivoAnchos);
    try {
        grabaArchivoAnchos(dir, "MA_CUENTAS", "1|");
        // FAIL() ends the test, so getting here means grabaArchivoAnchos returned without
        // throwing.
        FAIL() << "la escritura debía fallar";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), 75);
        EXPECT_TRUE(e.Description().contains(kArchivoAnchosAux)) << e.Description().toStdString();
    }
    EXPECT_EQ(lee(dir + kArchivoAnchos), antes);
}

// The other tables' lines come from the file being replaced: when it is there but
// cannot be read, the save stops rather than drop them.
TEST_F(ArchivoDeAnchos, UnArchivoQueNoSePuedeLeerNoSeReemplaza) {
    const QString ruta = dir + kArchivoAnchos;
    const QByteArray antes = lee(ruta);
    // Leaves only write permission, so the file exists but cannot be opened for reading.
    QFile::setPermissions(ruta, QFileDevice::WriteOwner);
    QFile prueba(ruta);
    // When this account can still read the file, for example root on POSIX, the case cannot be set
    // up and the test is skipped.
    if (prueba.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "file permissions do not stop this user from reading";
    try {
        grabaArchivoAnchos(dir, "MA_CUENTAS", "1|");
        // ADD_FAILURE, unlike FAIL, lets the test go on, so the permissions below are restored
        // even when nothing is thrown.
        ADD_FAILURE() << "la escritura debía fallar";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), 75);
        // This time the description names the main file, the one that could not be read.
        EXPECT_TRUE(e.Description().contains(kArchivoAnchos)) << e.Description().toStdString();
    }
    // Read permission comes back before the check, so the bytes can be compared and the temporary
    // folder can be removed.
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(lee(ruta), antes);
    // No temporary file is left behind after the refused save.
    EXPECT_FALSE(QFile::exists(dir + kArchivoAnchosAux));
}

}  // namespace
