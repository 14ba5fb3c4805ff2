// Program start from the command line, task rights and the access log.

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include "BaseContable.h"
#include "ConexionDSNKor.h"
#include "DiscoConFallas.h"
#include "Lib_ClsCons3.h"
#include "SinPermisoDeEscritura.h"

using namespace KXStuffContable;

namespace {

TEST(LineaDeComando, KeysAreCutAsWholeKeys) {
    struct Caso {
        const char* linea;
        const char* clave;
        const char* valor;
    } casos[] = {
        {"@Server=srv1;@DbName=base;", "@Server", "srv1"},
        {"@server=srv1;@dbname=base;", "@DbName", "base"},        // keys ignore case
        {"@Server  =  srv1  ;@DbName=base;", "@Server", "srv1"},  // blanks around "="
        {"@Password=a=b==c;@Usuario=u;", "@Password", "abc"},     // every "=" dropped
        {"@Server=srv1;@DbName=base", "@DbName", ""},             // last pair without ";"
        {"@Server=srv1;", "@Caja", ""},                           // missing key
        {"@UsuarioLogeado=ana;@Usuario=sa;", "@Usuario", "sa"},   // whole key only
        {"@UsuarioLogeado=ana;@Usuario=sa;", "@UsuarioLogeado", "ana"},
        {"@UsuarioLogeado=ana;", "@Usuario", ""},
        {"@ParametroAdicional=x y;@Menu=M1;", "@Menu", "M1"},
        {"@Caja = 3 ; @Menu=M1;", "@Menu", "M1"},  // blank after ";"
        {"@Server;@DbName=b;", "@Server", ""},
    };
    // Each case passes a line and a key to ValorDeLinea and compares the value cut out; the note
    // on a case names the rule it checks.
    for (const auto& c : casos)
        EXPECT_EQ(ValorDeLinea(c.linea, c.clave), c.valor) << c.linea << " " << c.clave;
    // A pair without its closing ";" cannot be cut: the value held before stays.
    EXPECT_EQ(ValorDeLinea("@Menu=M1;@Caja=4", "@Caja", "2"), "2");
    // An absent key does not keep the held value: the result is empty, unlike the unterminated
    // pair above, which keeps "2".
    EXPECT_EQ(ValorDeLinea("@Menu=M1;", "@Caja", "2"), "");
}

// The global connection is closed after the base set-up, so each InicioPrograma call here has to
// open it again.
class Inicio : public kx::test::BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        kx::test::cierraGDB();  // start-up opens the connection itself
    }
    // The line carries an empty @Server, the test database as @DbName, a decoy @UsuarioLogeado,
    // the given @Usuario and a password with an "=" that the reading drops ("se=creto" gives
    // "secreto"); `extra` is appended after the last ";", so its keys are read too.
    QString linea(const QString& usuario, const QString& extra = {}) {
        return QStringLiteral(
                   "@ParametroAdicional=ad;@Menu=CT_ASIENTO_RESUMEN;@Server = ;@DbName=") +
               rutaBase + QStringLiteral(";@UsuarioLogeado=otro;@Usuario=") + usuario +
               QStringLiteral(";@Password=se=creto;") + extra;
    }
    // The newest Control_Acceso row is the one with the highest ID.
    QVariant ultimo(const QString& columna) {
        return escalar(QStringLiteral("SELECT ") + columna +
                       QStringLiteral(" FROM Control_Acceso ORDER BY ID DESC LIMIT 1"));
    }
};

// A password with a quote stays quoted in the data-source text, so that masking hides it all.
TEST_F(Inicio, TheDataSourceTextQuotesThePasswordAsTheConnectionTextDoes) {
    ASSERT_TRUE(InicioPrograma(
        linea("operador").replace("@Password=se=creto;", "@Password=se\"cr;et'o;")));
    // The password value opens with a double quote in the data-source text.
    EXPECT_TRUE(gCadenaDSN.contains("; PWD=\"")) << gCadenaDSN.toStdString();
    // Masking the data-source text must hide every character of the password, so "cr" from inside
    // it may not remain.
    EXPECT_FALSE(ado::maskPassword(gCadenaDSN).contains("cr")) << gCadenaDSN.toStdString();
}

TEST_F(Inicio, StartsFromTheCommandLineAndLogsTheEntry) {
    // "@Caja=2;" comes in through `extra`, after the password pair.
    ASSERT_TRUE(InicioPrograma(linea("operador", "@Caja=2;")));

    DB_Dll& db = gDB();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().State(), ado::adStateOpen);
    // The blank "@Server = ;" is read as empty once the blanks are trimmed.
    EXPECT_EQ(db.gServidor, "");
    EXPECT_EQ(db.gDBName, rutaBase);
    EXPECT_EQ(db.gUsuario, "operador");
    EXPECT_EQ(db.gUserPassWord, "secreto");
    EXPECT_FALSE(db.gEsAdmin);
    EXPECT_EQ(db.gCnn().CommandTimeout(), 360);
    EXPECT_EQ(db.gCnn().DefaultDatabase(), rutaBase);
    EXPECT_EQ(gParametroAdicional, "ad");
    EXPECT_EQ(gMenu, "CT_ASIENTO_RESUMEN");
    EXPECT_EQ(gCaja, "2");
    EXPECT_EQ(gUsuarioLogeado, "operador");  // the database user, not "@UsuarioLogeado"
    EXPECT_EQ(gSeccionIni, seccion());
    EXPECT_TRUE(gBarrasPlanas);  // no settings file
    // The data-source text takes the form "DSN=<base>; UID=<user>; PWD=<password>", here with the
    // password unquoted because it has no quote.
    EXPECT_EQ(gCadenaDSN, "DSN=" + rutaBase + "; UID=operador; PWD=secreto");

    // The program folder is carpeta's path with a trailing "/"; ConexionDSNKor returns it, and the
    // query-mask path appends "consultas.qvx" to it.
    const QString carpetaPrograma = carpeta.path() + u'/';
    EXPECT_EQ(conexionDSNKor().CadenaDSN(), carpetaPrograma);
    EXPECT_EQ(gConsultas().gConnString, db.gConnString);
    EXPECT_TRUE(gConsultas().gUsarMascarasConsultas);
    EXPECT_EQ(gConsultas().gRutaMascaraConsultas, carpetaPrograma + "consultas.qvx");

    // Accounting settings of the demo configuration.
    EXPECT_TRUE(gSoloMayusculas);
    EXPECT_FALSE(gBloqueoActivo);
    EXPECT_FALSE(gConfidencialidad);
    EXPECT_EQ(gPeriodoActual.toString(), "2026");
    // The business unit is padded on the left to four characters: "1" becomes "   1".
    EXPECT_EQ(gUNegocio, "   1");

    // ASSERT stops the test here, so `ultimo` never reads from an empty log.
    ASSERT_EQ(cuenta("Control_Acceso"), 1);
    EXPECT_EQ(ultimo("Tarea").toString(), "ASIENTO RESUMEN DE SUBDIARIOS");
    EXPECT_EQ(ultimo("NombreUsuario").toString(), "operador");
    EXPECT_EQ(ultimo("Formulario").toString(), "");
    // The machine name and the system user are both stored trimmed and in capitals.
    EXPECT_EQ(ultimo("Maquina").toString(), sistemaKor().NombreMaquina().trimmed().toUpper());
    EXPECT_EQ(ultimo("Usuario").toString(), sistemaKor().UsuarioSistema().trimmed().toUpper());
    // gIdControlAcceso holds the ID of the row just written.
    EXPECT_EQ(gIdControlAcceso.toLongLong(), ultimo("ID").toLongLong());
    // The entry time is a date-time the schema's date comparisons can use.
    const QString ingreso = ultimo("CAST(Ingreso AS TEXT)").toString();
    // CAST AS TEXT shows the stored form; the pattern accepts a bare date, or a date with hours
    // and minutes and zero seconds.
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:00)?$").match(ingreso).hasMatch())
        << ingreso.toStdString();
    // The text comparison with yesterday's ISO date only holds if Ingreso is stored in the same
    // sortable form; going back one day keeps the check true just after midnight.
    EXPECT_EQ(cuenta("Control_Acceso",
                     "Ingreso >= '" + QDate::currentDate().addDays(-1).toString(Qt::ISODate) + "'"),
              1);
    // Neither text column of the log holds the password.
    EXPECT_EQ(cuenta("Control_Acceso", "NombreUsuario LIKE '%secreto%' OR Tarea LIKE '%secreto%'"),
              0);
    // `op` keeps every message meant for the operator, so an empty list means start-up showed
    // nothing.
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Inicio, AUserWithoutTheTaskIsLoggedWithAnEmptyTask) {
    // The user has a row in TA_USUARIOS with no administrator flag and unit '7', and no task
    // granted.
    ejecuta(
        "INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR, UNEGOCIO) VALUES ('invitado', 0, '7')");
    ASSERT_TRUE(InicioPrograma(linea("invitado")));
    EXPECT_TRUE(op->mensajes.empty());
    ASSERT_EQ(cuenta("Control_Acceso"), 1);
    // Start-up still succeeds and logs the entry without a message; only the Tarea column is
    // empty.
    EXPECT_EQ(ultimo("Tarea").toString(), "");
    EXPECT_EQ(ultimo("NombreUsuario").toString(), "invitado");
    EXPECT_EQ(gUNegocio, "   7");
}

TEST_F(Inicio, ASecondCallDoesNotConnectAgainButLogsAgain) {
    ASSERT_TRUE(InicioPrograma(linea("demo", "@Caja=2;")));
    // The second line names another server, base, user and Caja; the checks below show that none
    // of them replaced the first call's values, while a second log row is still written.
    ASSERT_TRUE(InicioPrograma("@Server=otro;@DbName=otra;@Usuario=x;@Caja=9;"));
    EXPECT_EQ(gDB().gDBName, rutaBase);
    EXPECT_EQ(gDB().gUsuario, "demo");
    EXPECT_EQ(gCaja, "2");
    EXPECT_EQ(cuenta("Control_Acceso"), 2);
    EXPECT_EQ(gIdControlAcceso.toLongLong(), ultimo("ID").toLongLong());
}

TEST_F(Inicio, FlatToolbarsComeFromTheSettingsFile) {
    struct Caso {
        QString contenido;
        bool plana;
    } casos[] = {
        {"[" + seccion() + "]\nFlatToolbars=0\n", false},
        {"[" + seccion() + "]\nFlatToolbars=no\n", false},  // numeric value 0
        {"[" + seccion() + "]\nFlatToolbars=1\n", true},
        {"[OTRA|SECCION]\nFlatToolbars=0\n", true},  // missing key: "1"
    };
    // Each case rewrites the settings file and closes the connection, so InicioPrograma runs a
    // full start that reads the file again.
    for (const auto& c : casos) {
        escribeIni(c.contenido);
        kx::test::cierraGDB();
        ASSERT_TRUE(InicioPrograma(linea("demo")));
        EXPECT_EQ(gBarrasPlanas, c.plana) << c.contenido.toStdString();
    }
}

TEST_F(Inicio, AConnectionThatCannotBeOpenedEndsTheProgram) {
    op->respuestas.push_back(kx::resp::No);  // do not try again
    const QString falta = carpeta.filePath("no_existe.db");
    // The database path names a file that does not exist, so the connection fails instead of
    // opening it.
    EXPECT_FALSE(InicioPrograma("@Server=;@DbName=" + falta + ";@Usuario=demo;@Password=clave1;"));
    EXPECT_FALSE(gDB().gOpenFlag);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, " Error de Conexion a Base de Datos");
    // The description holds the missing-base notice formatted with the full path.
    EXPECT_TRUE(
        op->mensajes[0].texto.contains("Descripcion: " + ado::kAvisoBaseInexistente.arg(falta)))
        << op->mensajes[0].texto.toStdString();
    // The password never appears in the error text.
    EXPECT_FALSE(op->mensajes[0].texto.contains("clave1"));
    // No step after the connection ran.
    EXPECT_TRUE(gCadenaDSN.isEmpty());
    // The data-source text and the logged user are set only by steps after the connection, so both
    // staying empty shows that start-up stopped there.
    EXPECT_TRUE(gUsuarioLogeado.isEmpty());
}

// A company file that can be read but not written is told once at start-up, in Spanish,
// and the program goes on for reading; a writable file starts without a word.
TEST_F(Inicio, AFileThatCannotBeWrittenIsToldAtStartUp) {
    // A first start on the writable file shows no notice and logs one row.
    ASSERT_TRUE(InicioPrograma(linea("demo")));
    EXPECT_TRUE(op->mensajes.empty());
    // Closing the connection makes the next start reopen the file in its read-only state.
    kx::test::cierraGDB();

    kx::test::DiscoConFallas disco;
    // The file stays read-only while `disco` lives, that is, for the rest of the test.
    disco.soloLectura(rutaBase);
    ASSERT_TRUE(InicioPrograma(linea("demo")));
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto,
              "La base de datos \"" + rutaBase +
                  "\" se puede consultar pero no grabar: el archivo es de sólo lectura o no "
                  "tiene permiso para escribir en él o en su carpeta. Para grabar, pida permiso "
                  "de escritura sobre el archivo y su carpeta y vuelva a abrir el programa.");
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al operador");
    // The notice has an exclamation icon and a single OK button.
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::Exclamation | kx::mb::OK);
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, "demo");
    EXPECT_EQ(cuenta("Control_Acceso"), 1);  // only the writable start's entry
}

// The same for a user who may read the file but not write in its folder, whether the file
// itself is read-only or not (a read-only share, a copy on read-only media): the program
// starts for reading, reads the company's data and refuses a write with nothing written.
TEST_F(Inicio, AFileInAFolderTheUserCannotWriteStartsForReading) {
    // Two passes: a read-only file and a writable one, each in a folder the running user may not
    // write.
    for (const auto permisos : {kx::test::kLecturaParaTodos, kx::test::kEscrituraParaTodos}) {
        SCOPED_TRACE(permisos == kx::test::kLecturaParaTodos ? "read-only file" : "writable file");
        // Each pass starts with a closed connection, reset module state and an empty message list,
        // so the first pass's notice is not counted in the second.
        kx::test::cierraGDB();
        kx::test::reiniciaModulo();
        op->mensajes.clear();
        // The copy is "compartida/empresa.db", in WAL journal mode and with the given permissions.
        kx::test::CopiaProtegida copia(rutaBase, carpeta.filePath("compartida"), "empresa.db",
                                       kx::test::CopiaProtegida::Diario::Wal, permisos);
        // The file's bytes before start-up, compared at the end to show that nothing was written.
        const QByteArray antes = copia.bytes();
        QString lineaCopia = linea("demo");
        lineaCopia.replace(rutaBase, copia.ruta);
        {
            // Start-up runs as another user only inside this block; the reads and the update below
            // run after it has ended.
            kx::test::ComoOtroUsuario nadie;
            ASSERT_TRUE(InicioPrograma(lineaCopia));
        }
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_TRUE(op->mensajes[0].texto.startsWith("La base de datos \"" + copia.ruta +
                                                     "\" se puede consultar pero no grabar: "))
            << op->mensajes[0].texto.toStdString();
        EXPECT_TRUE(gDB().gOpenFlag);
        EXPECT_EQ(gUsuarioLogeado, "demo");
        EXPECT_EQ(gPeriodoActual.toString(), "2026");  // the configuration was read
        // A read from MA_CUENTAS still works on the file that cannot be written.
        EXPECT_EQ(gDB().DatosTabla("MA_CUENTAS", "11010101001", "DESCRIPCION", "CODIGO", 8),
                  "CAJA PRINCIPAL");
        QString sentencia =
            "UPDATE MA_CUENTAS SET DESCRIPCION = 'OTRA' WHERE CODIGO = '11010101001'";
        long filas = 0;
        // The update fails; the connection's error list gets the read-only notice, with the
        // driver's text as its detail.
        gDB().EjecutaConsultaSQL(sentencia, filas);
        ASSERT_GT(gDB().gCnn().errors().Count(), 0);
        EXPECT_EQ(gDB().gCnn().errors().Item(0).Description,
                  ado::conDetalle(ado::kAvisoSoloLectura, "attempt to write a readonly database"));
        kx::test::cierraGDB();
        EXPECT_EQ(copia.bytes(), antes);
        // After closing, the folder holds only empresa.db, with no journal file left beside it.
        EXPECT_EQ(copia.contenido(), QStringList{"empresa.db"});
    }
}

TEST_F(Inicio, StartUpCompletesWhenTheConfigurationCannotBeRead) {
    // Cfg reports each failure through its error dialog (scripted: Abort); the stale
    // entries in the connection's error list must not cut start-up short.
    ejecuta("DROP TABLE TA_CONFIGURACION");
    // With TA_CONFIGURACION dropped, each configuration read fails, yet start-up still returns
    // true and the later steps still run.
    ASSERT_TRUE(InicioPrograma(linea("demo")));
    EXPECT_FALSE(op->mensajes.empty());
    EXPECT_EQ(cuenta("Control_Acceso"), 1);
    EXPECT_EQ(gUsuarioLogeado, "demo");
    EXPECT_EQ(gUNegocio, "   1");
    // gSoloMayusculas stays false, not the true that the demo configuration gives.
    EXPECT_FALSE(gSoloMayusculas);
}

// The connection from the base set-up stays open here, so VerificaAccesoTarea is tested without
// InicioPrograma.
class Acceso : public kx::test::BaseContable {
  protected:
    QVariant ultimo(const QString& columna) {
        return escalar(QStringLiteral("SELECT ") + columna +
                       QStringLiteral(" FROM Control_Acceso ORDER BY ID DESC LIMIT 1"));
    }
};

TEST_F(Acceso, WithTheMessageAUserWithoutRightsIsStoppedAndNotLogged) {
    gUsuarioLogeado = "nadie";
    // "nadie" has no right to the task; with the message flag true the refusal shows a critical
    // message and writes no log row.
    EXPECT_FALSE(VerificaAccesoTarea("", true));
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto,
              "NO TIENE ACCESO A ESTE PROCESO, UTILICE EL MENU CORRESPONDIENTE!!!");
    EXPECT_EQ(op->mensajes[0].titulo, "ATENCION!");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
    EXPECT_EQ(cuenta("Control_Acceso"), 0);

    gUsuarioLogeado = "demo";
    // For "demo" the same call passes and logs the task.
    EXPECT_TRUE(VerificaAccesoTarea("", true));
    EXPECT_EQ(ultimo("Tarea").toString(), "ASIENTO RESUMEN DE SUBDIARIOS");
}

TEST_F(Acceso, TheMenuProgramWithoutATaskLogsMenuPrincipal) {
    // With the executable name kx000pr and no task given, the entry is logged as MENU PRINCIPAL
    // and no message is shown.
    gNombreEjecutable = "kx000pr";
    gUsuarioLogeado = "demo";
    EXPECT_TRUE(VerificaAccesoTarea("", true));
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(ultimo("Tarea").toString(), "MENU PRINCIPAL");
}

TEST_F(Acceso, TheProgramNameIsMatchedAsPartOfTheMenuEntry) {
    // The entry's PROCESO is a full path with an argument, and the program name is matched as a
    // part of it.
    ejecuta(
        "INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES "
        "('CONTABILIDAD', 'CT_OTRO', 'Otro nombre', 'C:\\SUITE\\asiento-resumen.exe /x')");
    ejecuta("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('O''Brien', '', 'CT_OTRO')");
    // An apostrophe in the user name is a value, not SQL.
    gUsuarioLogeado = "O'Brien";
    EXPECT_TRUE(VerificaAccesoTarea(" frmPrueba ", false));
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(ultimo("Tarea").toString(), "OTRO NOMBRE");
    EXPECT_EQ(ultimo("Formulario").toString(), "FRMPRUEBA");
    EXPECT_EQ(ultimo("NombreUsuario").toString(), "O'Brien");
}

TEST_F(Acceso, AnEmptyLoggedUserBecomesTheDatabaseUser) {
    // gUsuarioLogeado is left as the base set-up has it, and the call fills it from
    // gDB().gUsuario.
    gDB().gUsuario = "operador";
    EXPECT_TRUE(VerificaAccesoTarea());
    EXPECT_EQ(gUsuarioLogeado, "operador");
    EXPECT_EQ(ultimo("NombreUsuario").toString(), "operador");
    EXPECT_EQ(ultimo("Tarea").toString(), "ASIENTO RESUMEN DE SUBDIARIOS");
}

TEST_F(Acceso, AMissingLogTableLeavesTheProgramRunning) {
    ejecuta("DROP TABLE Control_Acceso");
    gUsuarioLogeado = "demo";
    // Without the log table the insert fails, but the call still returns true.
    EXPECT_TRUE(VerificaAccesoTarea("", false));
    // The row ID is left invalid or null, since no row was written.
    EXPECT_FALSE(gIdControlAcceso.isValid() && !gIdControlAcceso.isNull());
}

}  // namespace
