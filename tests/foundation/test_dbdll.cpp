// The shared database object on real SQLite files: opening, recordsets,
// statements, literals and the secured-name rewriting.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "Ado.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "Globales.h"
#include "Moneda.h"
#include "OperadorGuionado.h"
#include "UtilidadesKor.h"
#include "frmAcceso.h"

namespace {

using kx::test::OperadorDePrueba;

// Confidentiality is program-wide: every test starts and ends with it off.
struct Confidencialidad {
    // Tests DB_Dll, the object behind gDB and gDBRemota, against SQLite files. It covers the two
    // shared instances, SS_TSinonimos rewriting of secured table names, SQLValue literals,
    // OpenServerADODB and OpenLocalADODB with their dialogs, AbrirRecordset and CierraRecordset,
    // and EjecutaConsultaSQL. Confidencialidad sets the program-wide confidentiality flag for one
    // scope and clears it when destroyed, so a failing test cannot leave it on. The DbDll fixture
    // opens its own DB_Dll through abre, seeds users with agregaUsuario, and scripts the access
    // prompt with aceptaCon. op records every message and supplies the queued answers, modal
    // handlers and file choices.
    explicit Confidencialidad(bool valor) { KXStuffContable::gConfidencialidad = valor; }
    ~Confidencialidad() { KXStuffContable::gConfidencialidad = false; }
};

// Derives from BaseDePrueba, not BaseContable, so gDB is not opened here; a test that uses gDB has
// to restore it itself.
class DbDll : public kx::test::BaseDePrueba {
  protected:
    // Opens `d` on the test file as the program start does.
    void abre(DB_Dll& d, bool muestraError = true, const QString& usuario = "ana") {
        d.gDBName = rutaBase;
        d.gUsuario = usuario;
        // As the tests below show, false shows no access prompt, the empty text makes the
        // connection string come from the fields, and true checks TA_USUARIOS for administrator
        // rights.
        d.OpenServerADODB(false, ado::adUseClient, {}, true, muestraError);
    }
    void agregaUsuario(const QString& nombre, const QString& administrador) {
        QString n = nombre;
        // The name's quotes are doubled. administrador is pasted unquoted, so passing "NULL"
        // stores a real Null.
        n.replace("'", "''");
        ejecuta(QString("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR) VALUES ('%1', %2)")
                    .arg(n, administrador));
    }
    // Drives the connection prompt: checks nothing, types `base` and accepts.
    static std::function<int(QDialog&)> aceptaCon(QString base, int plataforma = 0) {
        return [base, plataforma](QDialog& d) {
            // The cast relies on the dialog passed being the frmAcceso shown by OpenServerADODB. A
            // null base keeps whatever the box was prefilled with.
            auto& f = static_cast<frmAcceso&>(d);
            if (!base.isNull()) f.TxtDbName->setText(base);
            f.CboPlataformaDB->setCurrentIndex(plataforma);
            f.bcAceptar->click();
            return f.result();
        };
    }
    // A path in the test folder that no test creates, used to make openings fail.
    QString faltante() const { return carpeta.filePath("no-existe.db"); }

    OperadorDePrueba op;
    DB_Dll db;
};

// ---------------------------------------------------------------- the object

TEST(DB_DllObjeto, InstanciasYConexionCreadasAlUsarlas) {
    // gDB and gDBRemota each return one lasting instance, and they are two different objects.
    EXPECT_EQ(&gDB(), &gDB());
    EXPECT_NE(&gDB(), &gDBRemota());
    DB_Dll d;
    EXPECT_FALSE(d.gOpenFlag);
    EXPECT_FALSE(d.gEsAdmin);
    // gCnn and CmdDlg return the same object on every call, created closed on first use.
    EXPECT_EQ(&d.gCnn(), &d.gCnn());
    EXPECT_EQ(d.gCnn().State(), ado::adStateClosed);
    EXPECT_EQ(&d.CmdDlg(), &d.CmdDlg());
}

// ---------------------------------------------------------------- secured names

TEST(DB_DllSinonimos, TablaDeReescritura) {
    struct Caso {
        bool admin;
        bool confidencial;
        QString entrada;
        QString salida;
    };
    const Caso casos[] = {
        // administrators keep the tables and lose only the markers
        {true, true, "SELECT * FROM @ADMIN_MV_ASIENTOS INNER JOIN MA_CUENTAS ON A = B",
         "SELECT * FROM MV_ASIENTOS INNER JOIN MA_CUENTAS ON A = B"},
        {true, false, "SELECT * FROM MA_CUENTAS WHERE X = 1",
         "SELECT * FROM MA_CUENTAS WHERE X = 1"},
        // confidentiality on: everything is rewritten
        {false, true, "SELECT * FROM MA_CUENTAS WHERE CODIGO = '1'",
         "SELECT * FROM SS_MA_CUENTAS WHERE CODIGO = '1'"},
        {false, true, "SELECT MA_CUENTAS.CODIGO FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON A = B",
         "SELECT SS_MA_CUENTAS.CODIGO FROM SS_MA_CUENTAS INNER JOIN SS_MV_ASIENTOS ON A = B"},
        {false, true, "SELECT MAX([NUMERO ASIENTO]) FROM @ADMIN_MV_ASIENTOS WHERE X = 1",
         "SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE X = 1"},
        {false, true,
         "SELECT * FROM MA_CUENTAS , V_TA_DEPOSITO , MV_ASIENTOS , V_TA_FAMILIAS , V_TA_CAJAS , "
         "AC_CUENTASDIARIO , AC_CUENTASDIARIO_CCOSTO ",
         "SELECT * FROM SS_MA_CUENTAS , SS_V_TA_DEPOSITO , SS_MV_ASIENTOS , SS_V_TA_FAMILIAS , "
         "SS_V_TA_CAJAS , SS_AC_CUENTASDIARIO , SS_AC_CUENTAS_DIARIO_CCOSTO "},
        // the contexts: "(" before, "." after, "," before ".", and "{" for MA_CUENTAS only
        {false, true, "SELECT A,MA_CUENTAS.B,{MA_CUENTAS.C},{V_TA_CAJAS.D} FROM (MA_CUENTAS X",
         "SELECT A,SS_MA_CUENTAS.B,{SS_MA_CUENTAS.C},{V_TA_CAJAS.D} FROM (SS_MA_CUENTAS X"},
        {false, true, "SELECT (V_TA_FAMILIAS.A) FROM (AC_CUENTASDIARIO T",
         "SELECT (SS_V_TA_FAMILIAS.A) FROM (SS_AC_CUENTASDIARIO T"},
        // after an owner prefix, as in the family tree's outer query
        {false, true,
         "SELECT (SELECT TOP 1 idfamilia FROM v_ta_familias a ) AS [relative] FROM "
         "dbo.V_TA_FAMILIAS b ORDER BY IdFamilia",
         "SELECT (SELECT TOP 1 idfamilia FROM SS_V_TA_FAMILIAS a ) AS [relative] FROM "
         "dbo.SS_V_TA_FAMILIAS b ORDER BY IdFamilia"},
        {false, true, "SELECT dbo.MA_CUENTAS.CODIGO FROM dbo.MA_CUENTAS WHERE X = 1",
         "SELECT dbo.SS_MA_CUENTAS.CODIGO FROM dbo.SS_MA_CUENTAS WHERE X = 1"},
        {true, true, "SELECT * FROM dbo.MA_CUENTAS WHERE X = 1",
         "SELECT * FROM dbo.MA_CUENTAS WHERE X = 1"},
        // confidentiality off: a statement on the journal keeps every table
        {false, false, "SELECT * FROM MA_CUENTAS WHERE TITULO = 0",
         "SELECT * FROM SS_MA_CUENTAS WHERE TITULO = 0"},
        {false, false, "SELECT * FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON A = B",
         "SELECT * FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON A = B"},
        {false, false, "SELECT * FROM @admin_MA_CUENTAS INNER JOIN SS_MV_ASIENTOS ON A = B",
         "SELECT * FROM MA_CUENTAS INNER JOIN SS_MV_ASIENTOS ON A = B"},
        // names outside the listed contexts
        {false, true, "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {false, true, "SELECT * FROM MA_CUENTAS\nWHERE X = 1",
         "SELECT * FROM MA_CUENTAS\nWHERE X = 1"},
        {false, true, "SELECT * FROM MA_CUENTAS\tWHERE X = 1",
         "SELECT * FROM MA_CUENTAS\tWHERE X = 1"},
        {false, true, "SELECT * FROM (SELECT * FROM MA_CUENTAS)",
         "SELECT * FROM (SELECT * FROM MA_CUENTAS)"},
        {false, true, "SELECT * FROM MA_CUENTAS ", "SELECT * FROM SS_MA_CUENTAS "},
        {false, true, "select * from ma_cuentas where x = 1",
         "select * from SS_MA_CUENTAS where x = 1"},
        {false, true, "SELECT * FROM AC_CUENTASDIARIO_CCOSTO WHERE X = 1",
         "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO WHERE X = 1"},
        {false, true, "SELECT * FROM SS_MA_CUENTAS WHERE X = 1",
         "SELECT * FROM SS_MA_CUENTAS WHERE X = 1"},
        {false, false, "SELECT * FROM @aDmIn_V_TA_CAJAS WHERE X = 1",
         "SELECT * FROM V_TA_CAJAS WHERE X = 1"},
        // quoted literals are values: they neither steer the rewriting nor change
        {false, false, "SELECT * FROM MA_CUENTAS WHERE DESCRIPCION = 'ver MV_ASIENTOS'",
         "SELECT * FROM SS_MA_CUENTAS WHERE DESCRIPCION = 'ver MV_ASIENTOS'"},
        {false, true, "UPDATE X SET D = ' MA_CUENTAS ' WHERE C = '@Admin_MV_ASIENTOS'",
         "UPDATE X SET D = ' MA_CUENTAS ' WHERE C = '@Admin_MV_ASIENTOS'"},
        {false, true,
         "SELECT * FROM X WHERE D = 'O''Brien (MA_CUENTAS.' AND (MA_CUENTAS.CODIGO = '1')",
         "SELECT * FROM X WHERE D = 'O''Brien (MA_CUENTAS.' AND (SS_MA_CUENTAS.CODIGO = '1')"},
        {true, true, "SELECT * FROM @Admin_MA_CUENTAS WHERE D = 'x @Admin_ y'",
         "SELECT * FROM MA_CUENTAS WHERE D = 'x @Admin_ y'"},
        // an apostrophe in a [name] or a comment opens no literal; removing the marker
        // never joins two literals into one
        {false, true, "SELECT [it's] AS A FROM MA_CUENTAS WHERE D = 'MA_CUENTAS '",
         "SELECT [it's] AS A FROM SS_MA_CUENTAS WHERE D = 'MA_CUENTAS '"},
        {false, true, "SELECT A /* it's */ FROM MA_CUENTAS WHERE D = 'x' -- don't\n",
         "SELECT A /* it's */ FROM SS_MA_CUENTAS WHERE D = 'x' -- don't\n"},
        {true, true, "SELECT 'a'@Admin_'b' FROM T", "SELECT 'a' 'b' FROM T"},
    };
    for (const Caso& c : casos) {
        // The flag is set before the DB_Dll is built and reset at the end of each loop pass, so
        // cases do not affect each other.
        Confidencialidad conf(c.confidencial);
        DB_Dll d;
        d.gEsAdmin = c.admin;
        QString entrada = c.entrada;
        // SS_TSinonimos returns the rewritten text and leaves its argument as it was, unlike
        // AbrirRecordset and EjecutaConsultaSQL.
        EXPECT_EQ(d.SS_TSinonimos(entrada), c.salida) << c.entrada.toStdString();
        EXPECT_EQ(entrada, c.entrada);  // the argument is left as it was
    }
}

// ---------------------------------------------------------------- literals

TEST(DB_DllSQLValue, LiteralesConComillasDobladasYPuntoDecimal) {
    const QLocale anterior;
    // A decimal-comma locale, so "1.234,5" reads as 1234.5; the literal always uses a point
    // whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    DB_Dll d;
    struct Caso {
        QVariant valor;
        QString tipo;
        QString literal;
    };
    const Caso casos[] = {
        {QString("D'Angelo"), "'", "'D''Angelo'"},
        {QString("x' OR '1'='1"), "'", "'x'' OR ''1''=''1'"},
        {QVariant(), "'", "NULL"},
        {QVariant(), "", "NULL"},
        {QString("1.234,5"), "@", "1234.5"},
        {QString("12,5"), "@", "12.5"},
        {1.5, "@", "1.5"},
        {1.5, "", "1.5"},
        {1.5, "'", "'1.5'"},
        {QString("abc"), "", "abc"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(d.SQLValue(c.valor, c.tipo), c.literal) << c.valor.toString().toStdString();
    // A Null with "'" or "" gives NULL, but as an amount ("@") it raises errInvalidUseOfNull.
    try {
        d.SQLValue(QVariant(), "@");
        ADD_FAILURE() << "a Null amount has no literal";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), kx::errInvalidUseOfNull);
    }
    QLocale::setDefault(anterior);
}

TEST(DB_DllSQLValue, ImportesExactosYNumerosLleganConSuValor) {
    DB_Dll d;
    // 12345678 ten-thousandths is 1234.5678, and the literal keeps all four decimals.
    const QVariant importe = QVariant::fromValue(kx::Moneda::desdeDiezMilesimos(12345678));
    struct Caso {
        QVariant valor;
        QString tipo;
        QString literal;
    };
    const Caso casos[] = {
        {importe, "@", "1234.5678"},
        {importe, "", "1234.5678"},
        {importe, "'", "'1234.5678'"},
        // a double's own text may be in exponent form
        {1e14, "@", "100000000000000"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(d.SQLValue(c.valor, c.tipo), c.literal) << c.tipo.toStdString();
}

// A date is the engine's literal, its time kept; an amount that is no number is error 13.
TEST(DB_DllSQLValue, FechasComoLiteralDelMotorEImportesQueNoSonNumeroDanError13) {
    DB_Dll d;
    const QDateTime conHora(QDate(2026, 1, 31), QTime(23, 30, 5));
    const QDateTime medianoche(QDate(2026, 1, 31), QTime(0, 0));
    struct Caso {
        ado::Connection::Kind motor;
        QVariant valor;
        QString literal;
    };
    const Caso casos[] = {
        {ado::Connection::Kind::SQLite, conHora, "'2026-01-31 23:30:05'"},
        {ado::Connection::Kind::SQLite, medianoche, "'2026-01-31'"},
        {ado::Connection::Kind::SQLite, QDate(2026, 2, 1), "'2026-02-01'"},
        {ado::Connection::Kind::SqlServer, conHora, "'20260131 23:30:05'"},
        {ado::Connection::Kind::SqlServer, QDate(2026, 2, 1), "'20260201'"},
    };
    // The date engine is shared program state, so it is saved here and put back after the cases.
    const auto motor = utilidadesKor().motor();
    for (const Caso& c : casos) {
        utilidadesKor().setMotor(c.motor);
        // SQLite literals use dashes and SQL Server literals use digits only. Midnight and a plain
        // date drop the time; any other time is kept to the second.
        EXPECT_EQ(d.SQLValue(c.valor, "'"), c.literal);
    }
    utilidadesKor().setMotor(motor);
    for (const char* texto : {"abc", "12x", "1.2.3,4,5"}) {
        try {
            d.SQLValue(QString::fromUtf8(texto), "@");
            ADD_FAILURE() << texto;
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), kx::errTypeMismatch) << texto;
        }
    }
    // An empty text as an amount gives "0", not an error.
    EXPECT_EQ(d.SQLValue(QString(""), "@"), "0");
}

// ---------------------------------------------------------------- connection opening

TEST_F(DbDll, AbreElArchivoYSoloEsAdministradorQuienLaBaseDice) {
    agregaUsuario("uno", "1");
    agregaUsuario("cero", "0");
    agregaUsuario("nulo", "NULL");
    agregaUsuario("O'Brien", "1");
    struct Caso {
        QString usuario;
        bool muestraError;
        bool admin;
    };
    // Only ADMINISTRADOR 1 makes an administrator: 0, Null, or a user with no row do not. The name
    // is trimmed (" uno "), a quote in it is matched as a value, and muestraError changes nothing.
    const Caso casos[] = {{"uno", true, true},    {"cero", true, false},  {"nulo", true, false},
                          {"nadie", true, false}, {" uno ", true, true},  {"O'Brien", true, true},
                          {"uno", false, true},   {"cero", false, false}, {"nadie", false, false}};
    for (const Caso& c : casos) {
        DB_Dll d;
        abre(d, c.muestraError, c.usuario);
        EXPECT_TRUE(d.gOpenFlag) << c.usuario.toStdString();
        EXPECT_EQ(d.gCnn().State(), ado::adStateOpen);
        EXPECT_EQ(d.gEsAdmin, c.admin) << c.usuario.toStdString() << " " << c.muestraError;
    }
    EXPECT_TRUE(op->mensajes.empty());

    DB_Dll sinValidar;
    sinValidar.gDBName = rutaBase;
    sinValidar.gUsuario = "nadie";
    // With the check turned off, gEsAdmin is set true for any user.
    sinValidar.OpenServerADODB(false, ado::adUseClient, {}, false, true);
    EXPECT_TRUE(sinValidar.gEsAdmin);
}

TEST_F(DbDll, SinTablaDeUsuariosNadieEsAdministrador) {
    ejecuta("DROP TABLE TA_USUARIOS");
    // gEsAdmin is reset on each opening even when TA_USUARIOS is missing, instead of keeping an
    // earlier true.
    db.gEsAdmin = true;  // left from an earlier opening
    abre(db);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_FALSE(db.gEsAdmin);
}

TEST_F(DbDll, TextoDeConexionConValoresEntrecomilladosYExtendido) {
    db.gDBName = rutaBase;
    // The user and password carry ';' and '=', so they are quoted inside the connection string and
    // each reads back whole.
    db.gUsuario = "ana;Server=servidor-falso";
    db.gUserPassWord = "p=1;Database=otra.db";
    db.gExtended = "Application Name=Conta";
    db.OpenServerADODB(false, ado::adUseClient, {}, true, true);
    // Had the values split the text, the server would have made it an ODBC connection.
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().State(), ado::adStateOpen);
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_TRUE(db.gConnString.startsWith("PROVIDER=SQLOLEDB;Server=;Database ="));
    EXPECT_TRUE(db.gConnString.endsWith(";Application Name=Conta"));
    QString uid, pwd, server, database;
    // The string is parsed back to show that UId, Pwd, Server and Database each keep exactly their
    // own value.
    for (const auto& [k, v] : ado::parseConnectionString(db.gConnString)) {
        if (k == "UId") uid = v;
        if (k == "Pwd") pwd = v;
        if (k == "Server") server = v;
        if (k == "Database") database = v;
    }
    EXPECT_EQ(uid, db.gUsuario);
    EXPECT_EQ(pwd, db.gUserPassWord);
    EXPECT_EQ(server, "");
    EXPECT_EQ(database, rutaBase);

    DB_Dll simple;
    simple.gDBName = rutaBase;
    simple.gUsuario = "ana";
    simple.gUserPassWord = "clave";
    simple.OpenServerADODB(false, ado::adUseClient, {}, true, true);
    // Plain values are appended unquoted after the database part.
    EXPECT_TRUE(simple.gConnString.endsWith("UId=ana;Pwd=clave;"));
}

TEST_F(DbDll, TextoDeConexionDadoSeUsaTalCual) {
    agregaUsuario("ana", "1");
    const QString texto = kx::test::textoConexion(rutaBase);
    db.gServidor = "otro-servidor";
    db.gUsuario = "ana";
    db.gEsAdmin = true;  // left from an earlier opening
    db.OpenServerADODB(false, ado::adUseClient, texto, true, true);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().State(), ado::adStateOpen);
    EXPECT_EQ(db.gConnString, texto);
    // Without a database name the administrator check cannot run: not an administrator.
    EXPECT_FALSE(db.gEsAdmin);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(DbDll, ArchivoInexistenteRespondidoNoDejaLaBanderaEnFalso) {
    db.gDBName = faltante();
    db.gUsuario = "ana";
    db.gUserPassWord = "secreto";
    // No to the retry question ends the opening: the flag stays false and the connection stays
    // closed.
    op->respuestas.push_back(kx::resp::No);
    db.OpenServerADODB(false, ado::adUseClient, {}, true, true);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().State(), ado::adStateClosed);
    ASSERT_EQ(op->mensajes.size(), 1u);
    const auto& m = op->mensajes[0];
    EXPECT_EQ(m.titulo, " Error de Conexion a Base de Datos");
    EXPECT_EQ(m.botones, kx::mb::YesNo | kx::mb::Critical);
    // The message lists the SQL state, the error number, the description and the native code, then
    // asks whether to retry; the expected codes are compared as given.
    EXPECT_TRUE(
        m.texto.startsWith(" Estado de Sql: 08001\nNumero de Error: -2147467259\nDescripcion: "))
        << m.texto.toStdString();
    EXPECT_TRUE(m.texto.endsWith("\nCodigo Nativo: 17\n - Desea Intentarlo Nuevamente??? "));
    // The password set above must not show up in the error message.
    EXPECT_FALSE(m.texto.contains("secreto"));
}

TEST_F(DbDll, ArchivoInexistenteRespondidoSiPideLosDatosYAbre) {
    db.gDBName = faltante();
    db.gUsuario = "ana";
    db.gUserPassWord = "clave";
    op->respuestas.push_back(kx::resp::Yes);
    QString enVentana;
    // After Yes, the prompt is prefilled with the missing path, the user, the password and the
    // first platform entry. aceptaCon then types the good path.
    op->modales.push_back([&](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        enVentana = f.TxtDbName->text() + "|" + f.TxtUserId->text() + "|" +
                    f.TxtUserPassword->text() + "|" + f.CboPlataformaDB->currentText();
        return aceptaCon(rutaBase)(d);
    });
    db.OpenServerADODB(false, ado::adUseClient, {}, true, true);
    EXPECT_EQ(enVentana, faltante() + "|ana|clave|SQL Server");
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().State(), ado::adStateOpen);
    EXPECT_EQ(db.gDBName, rutaBase);
    EXPECT_EQ(db.gProveedor, "SQLOLEDB");
    // After the retry opens, the error list from the failed first attempt is empty.
    EXPECT_EQ(db.gCnn().errors().Count(), 0);

    // Yes, then the prompt cancelled: nothing opens.
    DB_Dll otra;
    otra.gDBName = faltante();
    // No modal handler is queued for this Yes, so the prompt closes cancelled and nothing opens.
    op->respuestas.push_back(kx::resp::Yes);
    otra.OpenServerADODB(false, ado::adUseClient, {}, true, true);
    EXPECT_FALSE(otra.gOpenFlag);
    EXPECT_EQ(otra.gCnn().State(), ado::adStateClosed);
}

TEST_F(DbDll, ArchivoInexistenteSinMensajesDejaLaBanderaEnFalso) {
    db.gDBName = faltante();
    // With messages off, a failed opening shows no dialog and only leaves gOpenFlag false.
    db.OpenServerADODB(false, ado::adUseClient, {}, true, false);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(DbDll, SegundaAperturaReabreEnSilencio) {
    for (bool muestraError : {true, false}) {
        DB_Dll d;
        abre(d, muestraError);
        // A failure left in the list by an earlier statement does not count as the opening's.
        QString mala = "SELECT * FROM NO_EXISTE";
        long n = 0;
        d.EjecutaConsultaSQL(mala, n);
        ASSERT_GT(d.gCnn().errors().Count(), 0);
        abre(d, muestraError);
        EXPECT_TRUE(d.gOpenFlag);
        EXPECT_EQ(d.gCnn().State(), ado::adStateOpen);
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(DbDll, VentanaDeAccesoAlAbrirYEleccionDeOracle) {
    // Cancelled: no opening is tried.
    db.gDBName = rutaBase;
    // true shows the access prompt first. With no handler queued it is cancelled, no opening is
    // tried, and exactly one modal was shown.
    db.OpenServerADODB(true, ado::adUseClient, {}, true, true);
    EXPECT_EQ(op->modalesMostrados, 1);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().State(), ado::adStateClosed);
    EXPECT_TRUE(op->mensajes.empty());

    // ORACLE chosen: the server is marked and the Oracle text built; no driver here.
    for (const QString servidor : {"SRV", "SRV#"}) {
        DB_Dll d;
        d.gServidor = servidor;
        d.gDBName = "XE";
        d.gUsuario = "conta";
        d.gUserPassWord = "secreto";
        // Choosing platform index 1 replaces both the provider and the given connection string; No
        // to the failure message ends the attempt.
        op->modales.push_back(aceptaCon({}, 1));
        op->respuestas.push_back(kx::resp::No);
        op->mensajes.clear();
        d.OpenServerADODB(true, ado::adUseClient, "Provider=SQLOLEDB;Server=;Database=x", true,
                          true);
        EXPECT_EQ(d.gServidor, "SRV#");
        EXPECT_EQ(d.gProveedor, "OraOLEDB.Oracle.1");
        EXPECT_EQ(d.gConnString,
                  "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=conta;Password=secreto;");
        EXPECT_FALSE(d.gOpenFlag);
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_TRUE(op->mensajes[0].texto.contains("Oracle"))
            << op->mensajes[0].texto.toStdString();
        // The single failure message must not contain the password.
        EXPECT_FALSE(op->mensajes[0].texto.contains("secreto"));
    }
}

TEST_F(DbDll, SoloLaInstanciaCompartidaFijaElMotorDeLasFechas) {
    utilidadesKor().setMotor(ado::Connection::Kind::SqlServer);
    // Opening a non-shared DB_Dll leaves the date engine as it was.
    abre(db);
    EXPECT_EQ(utilidadesKor().motor(), ado::Connection::Kind::SqlServer);

    DB_Dll& g = gDB();
    abre(g);
    EXPECT_TRUE(g.gOpenFlag);
    EXPECT_EQ(utilidadesKor().motor(), ado::Connection::Kind::SQLite);
    EXPECT_EQ(utilidadesKor().FechaSQL(QDate(2024, 3, 5)), "'2024-03-05'");
    // DbDll does not reset gDB, so the shared instance is closed and blanked by hand for later
    // tests.
    g.gCnn().Close();
    g.gDBName.clear();
    g.gUsuario.clear();
    g.gConnString.clear();
    g.gOpenFlag = false;
    g.gEsAdmin = false;
}

TEST_F(DbDll, AperturaLocalBuscaElArchivo) {
    db.gProveedor = DB_Dll::pJETOLEDB40();
    db.gUsuario = "ana";
    // A cancelled file dialog leaves the connection closed and shows no message.
    op->archivos.push_back(std::nullopt);  // the dialog cancelled: nothing opens
    db.OpenLocalADODB({}, "UID", "PWD");
    EXPECT_EQ(db.gCnn().State(), ado::adStateClosed);
    EXPECT_TRUE(op->mensajes.empty());

    op->archivos.push_back(rutaBase);
    db.OpenLocalADODB({}, "UID", "PWD");
    EXPECT_EQ(db.gCnn().State(), ado::adStateOpen);
    EXPECT_EQ(db.gDBName, rutaBase);
    // The chosen path is quoted in the string, and the password slot after PWD= is empty.
    EXPECT_EQ(db.gConnString, "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" +
                                  ado::quoteConnectionValue(rutaBase) + ";UID=ana;PWD=;");
    EXPECT_EQ(db.CmdDlg().TituloDialogo, "Buscar Base de Datos");
    EXPECT_EQ(db.CmdDlg().FiltroArchivos, "Base de Datos de Microsoft Access |*.MDB");

    // A path that does not open sends the user to look for the file.
    DB_Dll otra;
    // A stored path that fails to open sends the user to the file dialog, and the chosen file is
    // opened in its place.
    otra.gDBName = faltante();
    op->archivos.push_back(rutaBase);
    otra.OpenLocalADODB({}, "UID", "PWD");
    EXPECT_EQ(otra.gCnn().State(), ado::adStateOpen);
    EXPECT_EQ(otra.gDBName, rutaBase);
    EXPECT_TRUE(op->mensajes.empty());
}

// ---------------------------------------------------------------- recordsets

TEST_F(DbDll, AbrirRecordsetDevuelveLaSentenciaReescrita) {
    Confidencialidad conf(true);
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Caja')");
    abre(db);
    ASSERT_FALSE(db.gEsAdmin);
    ado::Recordset rs;
    QString s = "SELECT * FROM MA_CUENTAS WHERE CODIGO = '1' ";
    // The statement is passed by reference and comes back rewritten, here with SS_MA_CUENTAS for a
    // non-administrator with confidentiality on.
    db.AbrirRecordset(s, rs);
    EXPECT_EQ(s, "SELECT * FROM SS_MA_CUENTAS WHERE CODIGO = '1' ");
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs["DESCRIPCION"].toString(), "Caja");

    // An open recordset is closed first; the given connection is used.
    DB_Dll sinAbrir;
    // An administrator on a never-opened object can still query through the given cnn. The marker
    // is stripped, and the recordset already open is closed before reuse.
    sinAbrir.gEsAdmin = true;
    s = "SELECT DESCRIPCION FROM @Admin_MA_CUENTAS WHERE CODIGO = '1'";
    sinAbrir.AbrirRecordset(s, rs, &cnn, ado::adOpenStatic, ado::adLockOptimistic);
    EXPECT_EQ(s, "SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1'");
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.LockType(), ado::adLockOptimistic);
    EXPECT_EQ(rs.FieldCount(), 1);
    EXPECT_TRUE(op->mensajes.empty());

    // A failure goes to the error dialog; Abort leaves without raising.
    s = "SELECT * FROM NO_EXISTE";
    op->respuestas.push_back(kx::resp::Abort);
    // Abort in the error dialog ends the call without an exception and leaves the recordset
    // closed.
    EXPECT_NO_THROW(db.AbrirRecordset(s, rs));
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_TRUE(op->mensajes[0].titulo.contains("AbrirRecordset"));
}

TEST_F(DbDll, CierraRecordsetDescartaLaEdicionPendiente) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Caja')");
    abre(db);
    ado::Recordset rs;
    // Closing a recordset that is already closed does nothing and shows nothing.
    db.CierraRecordset(rs);  // closed already: nothing happens
    QString s = "SELECT * FROM MA_CUENTAS WHERE CODIGO = '1'";
    db.AbrirRecordset(s, rs, nullptr, ado::adOpenStatic, ado::adLockOptimistic);
    rs.Fields("DESCRIPCION").setValue("Banco");
    ASSERT_EQ(rs.EditMode(), ado::adEditInProgress);
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_EQ(rs.EditMode(), ado::adEditNone);
    EXPECT_TRUE(op->mensajes.empty());
    // The pending edit is cancelled, not saved, so the table still says "Caja".
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1'").toString(), "Caja");
}

// An ordinary user with confidentiality on opens each secured table through its secured
// view and adds, edits and deletes a row there: each change lands in the table, and each
// edit finds its row again.
TEST_F(DbDll, UnUsuarioComunEditaCadaTablaSeguraPorSuVista) {
    Confidencialidad conf(true);
    abre(db);
    ASSERT_FALSE(db.gEsAdmin);
    struct Tabla {
        const char* tabla;  // as the statements name it
        const char* base;   // as the schema names it
        const char* clave;
        // The extra columns needed to insert a row besides the key, such as the journal's month or
        // the diary's date.
        std::vector<std::pair<const char*, QVariant>> alta;  // besides the key
        const char* columna;                                  // the one edited
        QVariant valor;
    };
    const Tabla tablas[] = {
        {"MA_CUENTAS", "MA_CUENTAS", "CODIGO", {{"DESCRIPCION", "alta"}}, "DESCRIPCION", "cambio"},
        {"V_TA_DEPOSITO", "V_TA_DEPOSITO", "IDDEPOSITO", {{"DESCRIPCION", "alta"}}, "DESCRIPCION", "cambio"},
        {"MV_ASIENTOS", "MV_ASIENTOS", "CUENTA", {{"DETALLE", "alta"}, {"MES_OPERATIVO", 3}}, "DETALLE", "cambio"},
        {"V_TA_FAMILIAS", "V_TA_FAMILIAS", "IDFAMILIA", {{"DESCRIPCION", "alta"}}, "DESCRIPCION", "cambio"},
        {"V_TA_CAJAS", "V_TA_Cajas", "IDCAJAS", {{"DESCRIPCION", "alta"}}, "DESCRIPCION", "cambio"},
        {"AC_CUENTASDIARIO", "AC_CUENTASDIARIO", "CUENTA", {{"FECHA", "01/03/2026"}}, "DEBE", 10.5},
        {"AC_CUENTASDIARIO_CCOSTO", "AC_CUENTASDIARIO_CCOSTO", "CUENTA",
         {{"CCOSTO", "C1"}, {"FECHA", "01/03/2026"}}, "HABER", 7.25},
    };
    for (const Tabla& t : tablas) {
        SCOPED_TRACE(t.tabla);
        const QString enBase = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'K1'")
                                   .arg(QLatin1String(t.columna), QLatin1String(t.base), QLatin1String(t.clave));
        ado::Recordset rs;
        QString s = QStringLiteral("SELECT * FROM %1 WHERE %2 = 'K1'").arg(QLatin1String(t.tabla), QLatin1String(t.clave));
        db.AbrirRecordset(s, rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_EQ(rs.State(), ado::adStateOpen) << s.toStdString();
        // The statement was rewritten to a secured SS_ name, while the changes below are checked
        // on the base table named in t.base.
        EXPECT_TRUE(s.contains(QLatin1String(" SS_"))) << s.toStdString();

        rs.AddNew();
        rs.Fields(QLatin1String(t.clave)).setValue(QStringLiteral("K1"));
        for (const auto& [columna, valor] : t.alta) rs.Fields(QLatin1String(columna)).setValue(valor);
        ASSERT_NO_THROW(rs.Update());
        // The new row is counted in the base table, so the insert went through the view.
        EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'K1'")
                              .arg(QLatin1String(t.base), QLatin1String(t.clave)))
                      .toInt(),
                  1);

        rs.Fields(QLatin1String(t.columna)).setValue(t.valor);
        ASSERT_NO_THROW(rs.Update());
        // The edit finds its row again through the view and lands in the base table.
        EXPECT_EQ(escalar(enBase).toString(), t.valor.toString());

        ASSERT_NO_THROW(rs.Delete());
        // After Delete the base table has no row for K1, so escalar returns an invalid QVariant.
        EXPECT_FALSE(escalar(enBase).isValid());
        rs.Close();
    }
    EXPECT_TRUE(op->mensajes.empty());
}

// ---------------------------------------------------------------- statements

TEST_F(DbDll, EjecutaConsultaSQLNuncaLanzaYDejaLosErroresEnLaLista) {
    abre(db);
    struct Caso {
        QString sentencia;
        bool cerrada;     // run on a closed connection
        long nativo;      // native code of the first entry
        bool conMensaje;  // "Aviso al operador!!!" shown
    };
    // The first two cases hit the duplicate key seeded below, and the batch case also fails part
    // way. The closed-connection cases show the operator message only for the MA_CUENTAS
    // statement.
    const Caso casos[] = {
        {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1')", false, ado::NATIVE_DUPLICATE_KEY, false},
        {"BEGIN TRANSACTION \nINSERT INTO MA_CUENTAS (CODIGO) VALUES ('2')\n"
         "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1')\nCOMMIT TRANSACTION",
         false, ado::NATIVE_DUPLICATE_KEY, false},
        {"SELECT * FROM NO_EXISTE", false, 208, false},
        {"SELEC MAL", false, 102, false},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'x'", true, 0, true},
        {"UPDATE TRANSITORIA SET X = 1", true, 0, false},
    };
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1')");
    for (const Caso& c : casos) {
        DB_Dll d;
        if (!c.cerrada) abre(d);
        op->mensajes.clear();
        QString s = c.sentencia;
        long n = -1;
        // EjecutaConsultaSQL never throws: each failure stays in the connection's error list,
        // where the first entry carries the expected native code.
        EXPECT_NO_THROW(d.EjecutaConsultaSQL(s, n)) << s.toStdString();
        ASSERT_GT(d.gCnn().errors().Count(), 0) << s.toStdString();
        EXPECT_EQ(d.gCnn().errors().Item(0).NativeError, c.nativo) << s.toStdString();
        ASSERT_EQ(op->mensajes.size(), c.conMensaje ? 1u : 0u) << s.toStdString();
        if (c.conMensaje) {
            EXPECT_EQ(op->mensajes[0].titulo, "Aviso al operador!!!");
            EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
        }
    }
    // The failed batch left nothing behind; each instance keeps its own failures.
    EXPECT_FALSE(escalar("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '2'").isValid());
    // The fixture's own db recorded no errors, so failures stay with the instance that ran them.
    EXPECT_EQ(db.gCnn().errors().Count(), 0);
}

TEST_F(DbDll, UnaTruncacionAnteriorNoBorraElFalloDeOtraSentencia) {
    abre(db);
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1')");
    // An earlier statement's truncation still stands in the list.
    ado::Error anterior;
    anterior.Number = ado::E_UNSPECIFIED;
    anterior.NativeError = ado::NATIVE_TRUNCATION;
    // A truncation entry is added to the list by hand, as if left over from an earlier statement.
    db.gCnn().errors().Add(anterior);
    QString s = "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1')";
    long n = 0;
    db.EjecutaConsultaSQL(s, n);
    bool duplicado = false;
    // Every entry is searched, because the duplicate must be present even if the old truncation
    // still comes first.
    for (int i = 0; i < db.gCnn().errors().Count(); ++i)
        duplicado |= db.gCnn().errors().Item(i).NativeError == ado::NATIVE_DUPLICATE_KEY;
    EXPECT_TRUE(duplicado) << "the failure must stay readable for the caller";
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(DbDll, EjecutaConsultaSQLMarcadoresYReescritura) {
    Confidencialidad conf(true);
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Caja')");
    abre(db);
    ASSERT_FALSE(db.gEsAdmin);
    struct Caso {
        QString entrada;
        QString salida;
    };
    // Plain INSERT, UPDATE and DELETE statements are not rewritten, only cleared of markers. A
    // DROP and CREATE script is rewritten unless it holds a marker or a DELETE.
    const Caso casos[] = {
        // ordinary changes reach the real tables, markers gone
        {"UPDATE @Admin_MA_CUENTAS SET DESCRIPCION = 'Caja' WHERE CODIGO = '1'",
         "UPDATE MA_CUENTAS SET DESCRIPCION = 'Caja' WHERE CODIGO = '1'"},
        {"DELETE FROM MA_CUENTAS WHERE CODIGO = '9'", "DELETE FROM MA_CUENTAS WHERE CODIGO = '9'"},
        // a script with DROP and CREATE is rewritten, unless it has the marker or DELETE
        {"DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM MA_CUENTAS "
         "WHERE 1 = 1",
         "DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM SS_MA_CUENTAS "
         "WHERE 1 = 1"},
        {"DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM "
         "@admin_MA_CUENTAS WHERE 1 = 1",
         "DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM MA_CUENTAS "
         "WHERE 1 = 1"},
        {"DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM MA_CUENTAS "
         "WHERE 1 = 1\n"
         "DELETE FROM AUX_ERR WHERE 1 = 0",
         "DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM MA_CUENTAS "
         "WHERE 1 = 1\n"
         "DELETE FROM AUX_ERR WHERE 1 = 0"},
        // a marker inside a value neither steers the choice nor is removed
        {"DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM MA_CUENTAS "
         "WHERE "
         "DESCRIPCION <> '@Admin_'",
         "DROP VIEW IF EXISTS V_PRUEBA\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM SS_MA_CUENTAS "
         "WHERE "
         "DESCRIPCION <> '@Admin_'"},
    };
    for (const Caso& c : casos) {
        QString s = c.entrada;
        long n = 0;
        db.EjecutaConsultaSQL(s, n);
        EXPECT_EQ(s, c.salida);
        // Every rewritten statement must also run without error on the test file.
        EXPECT_EQ(db.gCnn().errors().Count(), 0) << s.toStdString();
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(DbDll, EjecutaConsultaSQLGuardaLosValoresTalCual) {
    abre(db);
    // SQLValue doubles the quote, and EjecutaConsultaSQL stores the value unchanged; n gets the
    // affected row count, 1.
    QString s = "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (" + db.SQLValue("1", "'") +
                ", " + db.SQLValue("D'Angelo", "'") + ")";
    long n = 0;
    db.EjecutaConsultaSQL(s, n);
    EXPECT_EQ(db.gCnn().errors().Count(), 0);
    EXPECT_EQ(n, 1);
    // A marker and a table name inside a quoted value are stored as typed, not stripped or
    // rewritten.
    s = "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2', '@Admin_ MA_CUENTAS ')";
    db.EjecutaConsultaSQL(s, n);
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1'").toString(),
              "D'Angelo");
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '2'").toString(),
              "@Admin_ MA_CUENTAS ");

    // The row set of a statement goes to the caller when asked for; the count of a change too.
    std::unique_ptr<ado::Recordset> rs;
    s = "SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO";
    // When a recordset pointer is passed, the rows of a SELECT come back through it.
    db.EjecutaConsultaSQL(s, n, &rs);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    s = "UPDATE MA_CUENTAS SET TITULO = 1";
    db.EjecutaConsultaSQL(s, n);
    // The UPDATE touches both rows, so n is 2.
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(op->mensajes.empty());
}

}  // namespace
