// The launcher call: the parameter string and a real launcher process.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "BaseContable.h"

using namespace KXStuffContable;

namespace {

// `conexion` sets the four connection fields of gDB() that the launcher string is built from.
class Lanzador : public kx::test::BaseContable {
  protected:
    void conexion(const QString& servidor, const QString& base, const QString& usuario,
                  const QString& clave) {
        gDB().gServidor = servidor;
        gDB().gDBName = base;
        gDB().gUsuario = usuario;
        gDB().gUserPassWord = clave;
    }
};

TEST_F(Lanzador, TheParameterStringKeepsTheOrderAndTheValuesAsGiven) {
    struct Caso {
        const char* menu;
        const char* servidor;
        const char* base;
        const char* usuario;
        const char* clave;
        const char* ini;  // KX000p.INI contents; nullptr: no file
        const char* esperado;
    } casos[] = {
        {"RP_ASIENTOS", "SRV01", "CONTAB", "ana", "secreta", nullptr,
         "@Menu=RP_ASIENTOS;@Server=SRV01;@DbName=CONTAB;@Usuario=ana;@Password=secreta;quib@;"},
        // Passed as it is: the launcher's own reading cuts it.
        {"Rp_PlanCtas", "", "/datos/conta.db", "ana", "a;b=c", nullptr,
         "@Menu=Rp_PlanCtas;@Server=;@DbName=/datos/conta.db;@Usuario=ana;@Password=a;b=c;quib@;"},
        {" RP ASIENTOS ", "SRV01", "CONTAB", "ana", "x", nullptr,
         "@Menu= RP ASIENTOS ;@Server=SRV01;@DbName=CONTAB;@Usuario=ana;@Password=x;quib@;"},
        {"M", "S", "B", "U", "P", "[Lanzador]\r\nToken=otr0@\r\n",
         "@Menu=M;@Server=S;@DbName=B;@Usuario=U;@Password=P;otr0@;"},
        {"M", "S", "B", "U", "P", "[Otra]\nToken=otr0@\n",
         "@Menu=M;@Server=S;@DbName=B;@Usuario=U;@Password=P;quib@;"},
    };
    // The settings file is removed before each case and written only when `ini` is set, so no case
    // sees the file of the case before.
    for (const Caso& c : casos) {
        QFile::remove(carpeta.filePath("KX000p.INI"));
        if (c.ini) escribeIni(c.ini);
        conexion(c.servidor, c.base, c.usuario, c.clave);
        // After the five key pairs in fixed order comes a closing token: the Token from the
        // [Lanzador] section plus ";", or "quib@;" when there is no file or no such section, as in
        // the [Otra] case.
        EXPECT_EQ(ParametrosLanzador(c.menu), c.esperado) << c.menu;
    }
}

// A program folder whose path holds a blank, with a launcher script that records
// its arguments.
class LanzadorReal : public Lanzador {
  protected:
    void SetUp() override {
        Lanzador::SetUp();
        ASSERT_TRUE(programa.isValid());
        // The program folder is set to the temporary folder with native separators, so the
        // launcher is looked for there.
        qputenv("KX_PROGRAM_DIR", QDir::toNativeSeparators(programa.path()).toLocal8Bit());
        // A server with a blank and a password with ";" and "=" show that these pass inside one
        // argument and never appear in a message.
        conexion("SRV 01", "/datos/conta.db", "ana", "clave;con=raros");
    }
    // BaseDePrueba's TearDown puts KX_PROGRAM_DIR back.

    void creaLanzador(const QString& nombre, bool ejecutable, const QByteArray& cuerpo) {
        QFile f(programa.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cuerpo);
        f.close();
        // The owner gets read and write only; the execute bit is added only when `ejecutable` is
        // true.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (ejecutable) p |= QFile::ExeOwner;
        f.setPermissions(p);
    }
    // Writes the count of its arguments, then each one ended by a NUL; renamed at the
    // end so that the test never reads half a file.
    void creaLanzadorQueAnota(const QString& nombre) {
        // The script counts its arguments and writes each one ended by a NUL.
        creaLanzador(nombre, true,
                     "#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")/argumentos\"\n"
                     "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
                     " > \"$out.tmp\"\n"
                     "mv \"$out.tmp\" \"$out\"\n");
    }
    // What the launcher recorded, waiting at most a few seconds; empty when nothing came.
    QByteArray anotado(int milisegundos = 10000) {
        QFile f(programa.filePath("argumentos"));
        // Polls every 20 ms until the file exists or the deadline passes; qWait keeps the event
        // loop running meanwhile.
        QDeadlineTimer limite(milisegundos);
        while (!f.exists() && !limite.hasExpired()) QTest::qWait(20);
        // When the file never came, the open fails and an empty array is returned.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

    // QTemporaryDir replaces "XXXXXX" with random characters; the blank in the name puts a space
    // in every path under it.
    QTemporaryDir programa{QDir::tempPath() + "/kx programa XXXXXX"};
};

TEST_F(LanzadorReal, TheLauncherReceivesTheStringAsItsOneArgument) {
    // The path must really contain a blank for this test to mean anything.
    ASSERT_TRUE(programa.path().contains(' '));
    creaLanzadorQueAnota("kx000r");
    LlamaMenu("RP ASIENTOS");
    // A count of "1", then the whole string and its NUL: a string split at the blank or at a ";"
    // would give a larger count.
    const QByteArray esperado = "1\n" + ParametrosLanzador("RP ASIENTOS").toUtf8() + '\0';
    EXPECT_EQ(anotado(), esperado);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(LanzadorReal, AnExecutableLauncherIsChosenBeforeOneThatIsNot) {
    // KX000R exists but cannot be run, while KX000R.exe can; the recorded call shows the second
    // one ran.
    creaLanzador("KX000R", false, "#!/bin/sh\nexit 0\n");
    creaLanzadorQueAnota("KX000R.exe");
    LlamaMenu("RP_ASIENTOS");
    EXPECT_TRUE(anotado().startsWith("1\n@Menu=RP_ASIENTOS;"));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(LanzadorReal, ABlankKeyStartsNothingAndSaysNothing) {
    creaLanzadorQueAnota("KX000R");
    // A key made only of blanks counts as empty, like "".
    LlamaMenu("   ");
    LlamaMenu("");
    // The wait is only 500 ms, since nothing is expected to come.
    EXPECT_TRUE(anotado(500).isEmpty());
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(LanzadorReal, AMissingLauncherShowsTheIntegrityMessage) {
    // The only file is KX000R.bak, which does not count as the launcher.
    creaLanzador("KX000R.bak", true, "#!/bin/sh\nexit 0\n");
    LlamaMenu("RP_ASIENTOS");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto,
              "Error de integridad en los Archivos del sistema (KX000R), copie este mensaje y "
              "comuniquese con su proveedor de software");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al operador");
}

TEST_F(LanzadorReal, ALauncherThatCannotRunIsReportedWithoutThePassword) {
    struct Caso {
        bool ejecutable;
        QByteArray cuerpo;
        const char* motivo;
    } casos[] = {
        {false, "#!/bin/sh\nexit 0\n", "no tiene permiso de ejecución"},
        {true, "#!/no/existe/interprete\n", "el sistema no pudo ejecutarlo"},
    };
    // The two cases are a file without the execute bit and an executable whose interpreter does
    // not exist.
    for (const Caso& c : casos) {
        op->mensajes.clear();
        creaLanzador("KX000R", c.ejecutable, c.cuerpo);
        LlamaMenu("RP_ASIENTOS");
        ASSERT_EQ(op->mensajes.size(), 1u) << c.motivo;
        const kx::test::Mensaje& m = op->mensajes[0];
        // The message starts with the launcher's full path in quotes, followed by the reason.
        EXPECT_TRUE(m.texto.startsWith("No se pudo iniciar el lanzador del sistema \"" +
                                       programa.filePath("KX000R") + "\": "))
            << m.texto.toStdString();
        EXPECT_TRUE(m.texto.contains(c.motivo)) << m.texto.toStdString();
        // The password is never shown in the message.
        EXPECT_FALSE(m.texto.contains("clave;con=raros"));
        EXPECT_EQ(m.botones, kx::mb::Critical | kx::mb::OK);
        EXPECT_EQ(m.titulo, "Aviso al operador");
        // The launcher is removed after each case, so the next case writes a new file.
        QFile::remove(programa.filePath("KX000R"));
    }
}

}  // namespace
