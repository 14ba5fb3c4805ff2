#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ArchivoIniKor.h"

namespace {

// A program folder with a settings file, written byte by byte as the suite writes it.
class ArchivoIni : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta_.isValid());
        anterior_ = qgetenv("KX_PROGRAM_DIR");
        qputenv("KX_PROGRAM_DIR", carpeta_.path().toLocal8Bit());
        escribe("KX000p.INI",
                "; ajustes de la estaci\xF3n\r\n"
                "[Iconos]\r\n"
                "IconoDelSistema = ICONOCONTA\r\n"
                "\r\n"
                "[PC01|JUAN]\r\n"
                "FlatToolbars=0\r\n"
                "Vacia=\r\n"
                "Compa\xF1\xED"
                "a=El A\xF1o S.A.\r\n"
                "Entrecomillado=\"  con blancos  \"\r\n"
                "FlatToolbars=1\r\n"
                "[  Otra  ]\r\n"
                "IconoDelSistema=OTRO\r\n");
    }
    void TearDown() override {
        if (anterior_.isNull())
            qunsetenv("KX_PROGRAM_DIR");
        else
            qputenv("KX_PROGRAM_DIR", anterior_);
    }
    void escribe(const QString& nombre, const QByteArray& bytes) {
        QFile f(QDir(carpeta_.path()).filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir carpeta_;
    QByteArray anterior_;
    ArchivoIniKor ini_;
};

}  // namespace

TEST_F(ArchivoIni, SeccionYClaveSinDistinguirMayusculas) {
    struct Caso {
        const char* seccion;
        const char* clave;
        QString esperado;
    } casos[] = {
        {"Iconos", "IconoDelSistema", "ICONOCONTA"},
        {"ICONOS", "icONOdelsistema", "ICONOCONTA"},
        {"pc01|juan", "FLATTOOLBARS", "0"},  // the first occurrence counts
        {"PC01|JUAN", "Vacia", ""},          // present but empty: not the default
        {"PC01|JUAN", "Entrecomillado", "  con blancos  "},
        {"otra", "IconoDelSistema", "OTRO"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ini_.LeeValor("KX000p.INI", c.seccion, c.clave, "DEF"), c.esperado)
            << c.seccion << " " << c.clave;
}

TEST_F(ArchivoIni, ValoresPorDefectoCuandoFalta) {
    EXPECT_EQ(ini_.LeeValor("KX000p.INI", "PC02|ANA", "FlatToolbars", "1"), "1");
    EXPECT_EQ(ini_.LeeValor("KX000p.INI", "Iconos", "FlatToolbars", "1"), "1");
    EXPECT_EQ(ini_.LeeValor("NOEXISTE.INI", "Iconos", "IconoDelSistema", "ICONKOR"), "ICONKOR");
    // A key of another section is not found in this one.
    EXPECT_EQ(ini_.LeeValor("KX000p.INI", "PC01|JUAN", "IconoDelSistema", "ICONKOR"), "ICONKOR");
}

TEST_F(ArchivoIni, TextoLatin1) {
    EXPECT_EQ(ini_.LeeValor("KX000p.INI", "PC01|JUAN", QString::fromUtf8("COMPAÑÍA"), ""),
              QString::fromUtf8("El Año S.A."));
}

TEST_F(ArchivoIni, NombreSueltoEnLaCarpetaDelPrograma) {
    // The name is found whatever its letter case, as on the suite's original platform.
    QFile::rename(QDir(carpeta_.path()).filePath("KX000p.INI"),
                  QDir(carpeta_.path()).filePath("kx000p.ini"));
    EXPECT_EQ(ini_.LeeValor("KX000p.INI", "Iconos", "IconoDelSistema", "ICONKOR"), "ICONOCONTA");

    // A name with a folder is used as given, not looked up in the program folder.
    QTemporaryDir otra;
    QFile f(QDir(otra.path()).filePath("KX000p.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Iconos]\nIconoDelSistema=DEOTRACARPETA\n");
    f.close();
    EXPECT_EQ(ini_.LeeValor(f.fileName(), "Iconos", "IconoDelSistema", "ICONKOR"), "DEOTRACARPETA");
}
