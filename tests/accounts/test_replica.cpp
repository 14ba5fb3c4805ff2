// Master-record replication on three real SQLite files in one folder: the master,
// a point of sale and the group database.

#include <gtest/gtest.h>

#include <QFile>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "../foundation/BaseContable.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "ModGruposEmp.h"
#include "Operador.h"
#include "ProgresoKor.h"

namespace {

using ModGruposEmp::ReplicaRegistro;
using kx::test::creaBase;
using kx::test::textoConexion;

const QString kColumnas = QStringLiteral(
    "DESCRIPCION VARCHAR(50)|CONTACTO VARCHAR(50)|IMPORTE MONEY|CANTIDAD INT|ALTA DATETIME|"
    "ACTIVA BIT|NOTA VARCHAR(50)");

// Closes the connection only when it is not already closed, then clears gOpenFlag and the
// connection's error list. TearDown runs it on both the destination handle and the remote handle.
void cierra(DB_Dll& db) {
    if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
    db.gOpenFlag = false;
    db.gCnn().errors().Clear();
}

class Replica : public kx::test::BaseContable {
  protected:
    // The fixture builds its own accounts, points of sale and configuration in SetUp. ReplicaDemo
    // below keeps the base's default instead.
    bool conDemo() const override { return false; }

    // Order matters here. agregaColumnas drops MA_CUENTASADIC, so the master rows can only be
    // inserted after it has run. Each destination file must exist before the group row is written
    // into grp.
    void SetUp() override {
        BaseContable::SetUp();
        agregaColumnas(cnn, kColumnas);
        // The master row carries three awkward values: an apostrophe doubled for SQL, a real NULL
        // and the text 'null'. The tests check that each arrives unchanged.
        ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, DESCRIPCION, CONTACTO, IMPORTE, CANTIDAD, "
                "ALTA, ACTIVA, NOTA) VALUES ('1101', 'O''Brien', NULL, 1234.5, 7, "
                "'2026-01-15 10:30:00', 1, 'null')");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', 'CAJA')");
        // The point of sale lacks CANTIDAD.
        pv1 = destino("pv1.db", QStringLiteral("DESCRIPCION VARCHAR(50)|CONTACTO VARCHAR(50)|"
                                               "IMPORTE MONEY|ALTA DATETIME|ACTIVA BIT|"
                                               "NOTA VARCHAR(50)"));
        pv3 = destino("pv3.db", kColumnas);
        grp = destino("grp.db", kColumnas);
        // The group row differs from the master in DESCRIPCION, CONTACTO, IMPORTE and ACTIVA, and
        // in NOTA only by letter case. CANTIDAD and ALTA are equal. That is why the expected
        // UPDATE sets exactly those four columns.
        en(grp, "INSERT INTO MA_CUENTASADIC (CODIGO, DESCRIPCION, CONTACTO, IMPORTE, CANTIDAD, "
                "ALTA, ACTIVA, NOTA) VALUES ('1101', 'OBrien', 'X', 99, 7, "
                "'2026-01-15 10:30:00', 0, 'NULL')");
        // PV1 is connected and its file exists. PV2 is connected but its file is never created.
        // PV3 is marked disconnected, so it must be skipped.
        ejecuta("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, CONECTADO) VALUES "
                "('PV1', 'SUCURSAL UNO', '', 'pv1.db', 1), "
                "('PV2', 'SUCURSAL DOS', '', 'falta.db', 1), "
                "('PV3', 'SUCURSAL TRES', '', 'pv3.db', 0)");
        // GRP_Tablas keeps its list in valoraux, not VALOR. The GRP_Tipos value '110' is what
        // keeps deletions out of the group (see DeletionFollowsTheGroupsPermissions).
        ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, valoraux) VALUES "
                "('GRP_Deshabilitado', '0', NULL), ('GRP_Tablas', '', '|MA_CUENTAS|MA_CUENTASADIC|'), "
                "('GRP_Tipos', '110', NULL), ('GRP_Server', '', NULL), ('GRP_Base', 'grp.db', NULL)");
    }

    void TearDown() override {
        // Closes the destination and remote handles before the base teardown, so no connection is
        // left open on this test's files.
        cierra(ModGruposEmp::DBDestino());
        cierra(gDBRemota());
        BaseContable::TearDown();
    }

    // The table starts from its key alone, so the statements compared below hold only
    // the columns given here, whatever the schema's own table carries.
    static void agregaColumnas(ado::Connection& c, const QString& columnas) {
        // The table is rebuilt rather than altered. Each call therefore drops every column added
        // by an earlier call, including the seven from SetUp when a test calls it again.
        c.Execute(QStringLiteral("DROP TABLE MA_CUENTASADIC"));
        c.Execute(QStringLiteral(
            "CREATE TABLE MA_CUENTASADIC (CODIGO VARCHAR(15) COLLATE LATIN_CI NOT NULL PRIMARY KEY)"));
        for (const QString& col : columnas.split(u'|'))
            c.Execute(QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD ") + col);
    }

    // Creates a fresh database at the given name inside the test folder and gives its
    // MA_CUENTASADIC exactly the listed columns. Returns the full path, which is what V_TA_TPV and
    // GRP_Base resolve to.
    QString destino(const char* nombre, const QString& columnas) {
        const QString ruta = carpeta.filePath(QLatin1String(nombre));
        creaBase(ruta);
        ado::Connection c;
        c.Open(textoConexion(ruta));
        agregaColumnas(c, columnas);
        c.Close();
        return ruta;
    }

    // Runs one statement on a file through its own connection, opened and closed around it.
    static void en(const QString& ruta, const QString& sql) {
        ado::Connection c;
        c.Open(textoConexion(ruta));
        c.Execute(sql);
        c.Close();
    }

    // The row of account 1101 in a file, its columns joined by "|" (Null as "<null>").
    static QString fila(const QString& ruta, const QString& tabla = QStringLiteral("MA_CUENTASADIC")) {
        ado::Connection c;
        c.Open(textoConexion(ruta));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE CODIGO = '1101'"),
                &c, ado::adOpenStatic, ado::adLockReadOnly);
        // When the row is absent the list stays empty and join gives "". The tests use "" to mean
        // no row.
        QStringList l;
        if (!rs.Eof())
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Fields(i).Value();
                l << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
        rs.Close();
        c.Close();
        return l.join(u'|');
    }

    // Keeps only the writing statements of the run (INSERT, UPDATE, DELETE). The reruns below
    // expect this list empty, so statements from an earlier separate call are not carried over.
    QStringList escrituras() const {
        QStringList l;
        for (const QString& s : ModGruposEmp::detail::sentenciasDeLaCorrida())
            if (!s.startsWith(QLatin1String("SELECT"))) l << s;
        return l;
    }

    QString pv1, pv3, grp;
};

// The group row as SetUp stored it, read back through fila: DATETIME becomes ISO with
// milliseconds, BIT becomes false, and the text NULL stays as it is. Tests compare against it to
// show the group was not written.
const QString kFilaGrupo =
    QStringLiteral("1101|OBrien|X|99|7|2026-01-15T10:30:00.000|false|NULL");

// The parameter is the operation code passed to ReplicaRegistro. Codes 1 and 2 are expected to
// give identical statements.
class ReplicaAlta : public Replica, public ::testing::WithParamInterface<long> {};

TEST_P(ReplicaAlta, InsertsInThePointOfSaleAndUpdatesTheGroupWithTheChangedColumnsOnly) {
    ReplicaRegistro("MA_CUENTASADIC", GetParam(), "'1101'");

    const QStringList s = ModGruposEmp::detail::sentenciasDeLaCorrida();
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s[0], "SELECT * FROM V_TA_TPV  with(nolock)  WHERE CONECTADO = 1 ORDER BY CODIGO ");
    // The master is read with only the columns pv1 has (CANTIDAD is missing), through the master's
    // path in brackets.
    EXPECT_TRUE(s.contains("SELECT CODIGO,DESCRIPCION,CONTACTO,IMPORTE,ALTA,ACTIVA,NOTA FROM [" +
                           rutaBase + "].DBO.MA_CUENTASADIC WHERE CODIGO = '1101'"))
        << s.join('\n').toStdString();
    // pv1 has no row, so it gets an INSERT of all its columns. The group has the row, so it gets
    // an UPDATE of the four differing columns. NOTA is left out because 'null' and 'NULL' differ
    // only in case. The double spaces are part of the expected text.
    EXPECT_EQ(escrituras(),
              QStringList({"INSERT INTO MA_CUENTASADIC(CODIGO,DESCRIPCION,CONTACTO,IMPORTE,ALTA,"
                           "ACTIVA,NOTA)  VALUES ('1101','O''Brien',Null,1234.5,"
                           "'2026-01-15 10:30:00',1,'null')",
                           "UPDATE MA_CUENTASADIC SET DESCRIPCION='O''Brien'  , CONTACTO=Null  , "
                           "IMPORTE=1234.5  , ACTIVA=1   WHERE CODIGO = '1101'"}));

    // Apostrophe, Null and the text "null" arrive as stored; a case-only difference stays.
    EXPECT_EQ(fila(pv1), "1101|O'Brien|<null>|1234.5|2026-01-15T10:30:00.000|true|null");
    // The group keeps its own CANTIDAD 7 and its uppercase NOTA, since neither was in the UPDATE.
    EXPECT_EQ(fila(grp), "1101|O'Brien|<null>|1234.5|7|2026-01-15T10:30:00.000|true|NULL");
    // PV3 is disconnected, so pv3.db never received the row.
    EXPECT_EQ(fila(pv3), "");

    // The missing point of sale: its message, marked disconnected, no file made.
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, "No se pudo conectar al Punto de ventas SUCURSAL DOS");
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al operador");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::Information);
    EXPECT_FALSE(QFile::exists(carpeta.filePath("falta.db")));
    // Only PV1, first in CODIGO order, is compared here: it must still be marked connected.
    EXPECT_EQ(escalar("SELECT CODIGO || ':' || CONECTADO FROM V_TA_TPV ORDER BY CODIGO").toString(),
              "PV1:1");
    // The failed connection to PV2 turned its CONECTADO to 0.
    EXPECT_EQ(cuenta("V_TA_TPV", "CODIGO = 'PV2' AND CONECTADO = 0"), 1);
    // PV3 was never tried: it is still disconnected and has no detection time.
    EXPECT_EQ(cuenta("V_TA_TPV", "CODIGO = 'PV3' AND CONECTADO = 0 AND ULTIMA_DETECCION IS NULL"), 1);
    EXPECT_EQ(cuenta("AUX_ERR"), 0);

    // Saved again with nothing changed: no statement at all.
    op->mensajes.clear();
    // The second run compares the destinations' values with the master's, finds them all equal and
    // writes nothing.
    ReplicaRegistro("MA_CUENTASADIC", GetParam(), "'1101'");
    EXPECT_TRUE(escrituras().isEmpty()) << escrituras().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operaciones, ReplicaAlta, ::testing::Values(1L, 2L));

// Every value the master's column holds reaches the point of sale and the group as the
// master stores it (quote() of SQLite: type and every digit), at the edges of each column
// type: by the INSERT of a destination without the row and by the UPDATE of one that holds
// another.
TEST_F(Replica, ValuesAtTheEdgesOfTheirColumnsArriveAsTheMasterStoresThem) {
    const QString columnas = QStringLiteral(
        "FL FLOAT|RE REAL|MO MONEY|D38 DECIMAL(38,0)|BI BIGINT|FE DATETIME|N INT|N18 NUMERIC(18,0)|"
        "N19 NUMERIC(19,0)");
    // The master, pv1 and the group all end up with only CODIGO plus these nine columns. The seven
    // from SetUp are dropped by the rebuild.
    agregaColumnas(cnn, columnas);
    for (const QString& ruta : {pv1, grp}) {
        ado::Connection c;
        c.Open(textoConexion(ruta));
        agregaColumnas(c, columnas);
        c.Close();
    }
    // With PV2 disconnected no connection message is expected, so any message here comes from the
    // values themselves.
    ejecuta("UPDATE V_TA_TPV SET CONECTADO = 0 WHERE CODIGO = 'PV2'");
    // SQLite's own literals, as another program may have stored them.
    const char* const filas[] = {
        "1.7976931348623157e308, 3.4028234663852886e38, 922337203685477.5807, "
        "9223372036854775807, 9223372036854775807, '9999-12-31 23:59:59', 2147483647, "
        "999999999999999999, 9223372036854775807",
        "-1.7976931348623157e308, -3.4028234663852886e38, -922337203685477.5808, "
        "-9223372036854775808, -9223372036854775808, '1753-01-01', -2147483648, "
        "-999999999999999999, -9223372036854775808",
        "2.2250738585072014e-308, 1.1754943508222875e-38, 0.0001, 1, 1, '2026-01-15 10:30:00', 0, "
        "999999999999999998, 1000000000000000000",
        "1e15, 2e15, 922337203685477, 1000000000000000, 9007199254740993, '2024-02-29', 1, "
        "9007199254740993, -9007199254740993",
        "2.5e20, -1.5e20, 12345678901.2345, 123456789012345678, 4611686018427387904, NULL, NULL, "
        "NULL, 0",
        "0.30000000000000004, 0.1, -0.0001, -99999999999999999, -4611686018427387905, NULL, 7, "
        "-1, 1",
    };
    // quote() shows each stored value's type and every digit. Comparing the joined string
    // therefore checks both storage class and exact value, not just the displayed text.
    const QString quote = QStringLiteral(
        "SELECT quote(FL)||'|'||quote(RE)||'|'||quote(MO)||'|'||quote(D38)||'|'||quote(BI)||'|'||"
        "quote(FE)||'|'||quote(N)||'|'||quote(N18)||'|'||quote(N19) FROM MA_CUENTASADIC WHERE "
        "CODIGO = '1101'");
    const auto en = [&](const QString& ruta) {
        ado::Connection c;
        c.Open(textoConexion(ruta));
        ado::Recordset rs;
        rs.Open(quote, &c);
        const QString v = rs.Eof() ? QStringLiteral("<none>") : rs.Fields(0).Value().toString();
        rs.Close();
        c.Close();
        return v;
    };
    // ExecuteNativeScript takes several statements separated by semicolons, used here to delete
    // and insert in one call.
    const auto nativo = [&](const QString& ruta, const QString& sql) {
        ado::Connection c;
        c.Open(textoConexion(ruta));
        c.ExecuteNativeScript(sql);
        c.Close();
    };
    for (const char* fila : filas) {
        SCOPED_TRACE(fila);
        nativo(rutaBase, QStringLiteral("DELETE FROM MA_CUENTASADIC; INSERT INTO MA_CUENTASADIC "
                                        "VALUES ('1101', %1)").arg(QLatin1String(fila)));
        const QString maestro = en(rutaBase);
        for (const char* camino : {"INSERT", "UPDATE"}) {
            SCOPED_TRACE(camino);
            // On the INSERT path the destinations are emptied. On the UPDATE path they hold a row
            // of 5s dated 2000-01-01, so each column differs from every master row and the first
            // write must be an UPDATE.
            for (const QString& ruta : {pv1, grp})
                nativo(ruta, camino == std::string_view("INSERT")
                                 ? QStringLiteral("DELETE FROM MA_CUENTASADIC")
                                 : QStringLiteral(
                                       "DELETE FROM MA_CUENTASADIC; INSERT INTO MA_CUENTASADIC "
                                       "VALUES ('1101', 5, 5, 5, 5, 5, '2000-01-01', 5, 5, 5)"));
            ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
            // The streamed text is only evaluated when the check fails, that is when at least one
            // message exists.
            EXPECT_TRUE(op->mensajes.empty()) << op->mensajes.front().texto.toStdString();
            op->mensajes.clear();
            ASSERT_FALSE(escrituras().isEmpty());
            EXPECT_TRUE(escrituras().first().startsWith(QLatin1String(camino)));
            for (const QString& ruta : {pv1, grp})
                EXPECT_EQ(en(ruta), maestro) << ruta.toStdString() << "\n"
                                             << escrituras().join('\n').toStdString();
            // Saved again unchanged: nothing is written.
            ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
            EXPECT_TRUE(escrituras().isEmpty()) << escrituras().join('\n').toStdString();
        }
    }
}

// A value the master's column holds and a destination's column cannot take is told naming
// the field and the destination, which gets nothing; the others get the row.
TEST_F(Replica, AValueADestinationsColumnCannotTakeIsToldWithTheFieldAndTheDestination) {
    agregaColumnas(cnn, QStringLiteral("FL FLOAT|N INT"));
    ado::Connection c;
    c.Open(textoConexion(pv1));
    // Only pv1 declares FL as MONEY. The master's 2e15 fits the master and the group but is
    // refused by pv1.
    agregaColumnas(c, QStringLiteral("FL MONEY|N INT"));
    c.Close();
    c.Open(textoConexion(grp));
    agregaColumnas(c, QStringLiteral("FL FLOAT|N INT"));
    c.Close();
    // With PV2 off, the single expected message is pv1's.
    ejecuta("UPDATE V_TA_TPV SET CONECTADO = 0 WHERE CODIGO = 'PV2'");
    ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, FL, N) VALUES ('1101', 2e15, 1)");
    for (const char* camino : {"INSERT", "UPDATE"}) {
        SCOPED_TRACE(camino);
        // On the UPDATE path, pv1 first gets a row of 5s. The refusal must leave that row as it
        // was.
        if (camino == std::string_view("UPDATE")) en(pv1, "INSERT INTO MA_CUENTASADIC VALUES ('1101', 5, 5)");
        op->mensajes.clear();
        ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(
            op->mensajes[0].texto,
            "No se replicó el registro en el Punto de ventas SUCURSAL UNO: el campo FL no admite "
            "allí el valor 2000000000000000 (supera el máximo del campo).");
        EXPECT_EQ(fila(pv1), camino == std::string_view("INSERT") ? "" : "1101|5|5");
        // On the second pass the group already holds this row, so it gets no write but the row
        // remains.
        EXPECT_EQ(fila(grp), "1101|2e+15|1");
    }
}

TEST_F(Replica, OtherOperationsConnectButWriteNothing) {
    // Operations 0 and 4 still open the destinations, since the last destination handle ends on
    // the group file, yet they write nothing.
    for (long operacion : {0L, 4L}) {
        ReplicaRegistro("MA_CUENTASADIC", operacion, "'1101'");
        EXPECT_TRUE(escrituras().isEmpty()) << operacion;
        EXPECT_EQ(fila(pv1), "") << operacion;
        EXPECT_EQ(fila(grp), kFilaGrupo) << operacion;
        EXPECT_EQ(ModGruposEmp::DBDestino().gDBName, grp) << operacion;
    }
}

TEST_F(Replica, DeletionFollowsTheGroupsPermissions) {
    en(pv1, "INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('1101')");
    ReplicaRegistro("MA_CUENTASADIC", 3, "'1101'");
    // The single DELETE is pv1's. PV3 is off, PV2 has no file, and the group's settings exclude
    // deletes.
    EXPECT_EQ(escrituras(), QStringList({"DELETE MA_CUENTASADIC WHERE CODIGO = '1101'"}));
    EXPECT_EQ(fila(pv1), "");
    EXPECT_EQ(fila(grp), kFilaGrupo);  // "110": no deletes in the group
}

TEST_F(Replica, ADisabledGroupIsLeftAlone) {
    // Both a blank and "1" disable the group. The last destination opened is then pv1, proving the
    // group file was never reached.
    for (const char* valor : {" ", "1"}) {
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = "
                               "'GRP_Deshabilitado'").arg(QLatin1String(valor)));
        ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
        EXPECT_EQ(fila(grp), kFilaGrupo) << valor;
        EXPECT_EQ(ModGruposEmp::DBDestino().gDBName, pv1) << valor;  // the group never opened
    }
}

TEST_F(Replica, AccountOptOutSkipsTheChartButNotTheAdditionalData) {
    // The opt-out on PV1 stops chart rows (MA_CUENTAS) reaching pv1. The group still gets them,
    // and MA_CUENTASADIC still reaches pv1.
    ejecuta("UPDATE V_TA_TPV SET OL_ExceptoCuentas = 1 WHERE CODIGO = 'PV1'");
    ReplicaRegistro("MA_CUENTAS", 1, "'1101'");
    EXPECT_EQ(fila(pv1, "MA_CUENTAS"), "");
    // The chart's first columns: later columns belong to other windows' data.
    EXPECT_EQ(fila(grp, "MA_CUENTAS").section(u'|', 0, 5), "1101|CAJA|false|false|false|false");
    // The group's row is looked for in the real table, not its secured view.
    EXPECT_TRUE(ModGruposEmp::detail::sentenciasDeLaCorrida().contains(
        "SELECT * FROM @admin_MA_CUENTAS WHERE codigo = '1101'"));

    ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
    EXPECT_EQ(fila(pv1), "1101|O'Brien|<null>|1234.5|2026-01-15T10:30:00.000|true|null");
}

TEST_F(Replica, ADestinationColumnTheMasterLacksAnsweredAbortEndsTheRun) {
    // pv1's table gets a column the master lacks, which makes the replication's recordset fail.
    en(pv1, "ALTER TABLE MA_CUENTASADIC ADD EXTRA VARCHAR(10)");
    // The recordset's own error dialog, then the replication's: Ignore, then Abort.
    op->respuestas = {kx::resp::Ignore, kx::resp::Abort};
    ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_TRUE(op->mensajes[0].titulo.contains("AbrirRecordset")) << op->mensajes[0].titulo.toStdString();
    EXPECT_EQ(op->mensajes[1].botones & kx::mb::ButtonsMask, kx::mb::AbortRetryIgnore);
    // Nothing after the abort: the next point of sale is not even tested.
    EXPECT_EQ(cuenta("V_TA_TPV", "CODIGO = 'PV2' AND CONECTADO = 1"), 1);
    EXPECT_EQ(fila(pv1), "");
    EXPECT_EQ(fila(grp), kFilaGrupo);
    EXPECT_TRUE(escrituras().isEmpty());
}

TEST_F(Replica, AMissingGroupFileIsOneMessageAndOneErrorRow) {
    // PV2 is turned off so that the only message can come from the missing group file.
    ejecuta("UPDATE V_TA_TPV SET CONECTADO = 0 WHERE CODIGO = 'PV2'");
    ejecuta("UPDATE TA_CONFIGURACION SET VALOR = 'nogrp.db' WHERE CLAVE = 'GRP_Base'");
    op->respuestas = {kx::resp::No};  // do not try again
    ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
    EXPECT_EQ(op->mensajes.size(), 1u);
    // The connection's own question; the login never shows.
    EXPECT_EQ(op->mensajes[0].titulo, " Error de Conexion a Base de Datos");
    EXPECT_FALSE(op->mensajes[0].texto.contains("Pwd", Qt::CaseInsensitive));
    EXPECT_FALSE(QFile::exists(carpeta.filePath("nogrp.db")));
    EXPECT_EQ(fila(pv1), "1101|O'Brien|<null>|1234.5|2026-01-15T10:30:00.000|true|null");
    ASSERT_EQ(cuenta("AUX_ERR"), 1);
    const QString descripcion = escalar("SELECT Descripcion FROM AUX_ERR").toString();
    // The description ends in " Server: " followed by nothing, because GRP_Server is blank.
    EXPECT_EQ(descripcion, "No se pudo conectar a la base de datos " +
                               carpeta.filePath("nogrp.db") + " Server: ");
}

TEST_F(Replica, AKeyTheMasterLacksIsARefusedInsertWithoutAnErrorRow) {
    ejecuta("UPDATE V_TA_TPV SET CONECTADO = 0 WHERE CODIGO = 'PV2'");
    // A progress window is opened first, to show that the run closes it before showing its
    // messages.
    progresoKor().AbreProgreso(QStringLiteral("Grabando"), false);
    ReplicaRegistro("MA_CUENTASADIC", 1, "'9999'");
    EXPECT_EQ(progresoKor().ventana(), nullptr);  // closed before the message
    // Key 9999 is absent in the master, so the INSERT gets an empty VALUES list. Both destinations
    // refuse it, giving two messages and no AUX_ERR row.
    EXPECT_EQ(escrituras().first(),
              "INSERT INTO MA_CUENTASADIC(CODIGO,DESCRIPCION,CONTACTO,IMPORTE,ALTA,ACTIVA,NOTA)  "
              "VALUES ()");
    ASSERT_EQ(op->mensajes.size(), 2u);  // the point of sale and the group
    for (const kx::test::Mensaje& m : op->mensajes) {
        EXPECT_TRUE(m.texto.startsWith("Error en base de datos ")) << m.texto.toStdString();
        EXPECT_EQ(m.titulo, "Atencion");
        EXPECT_EQ(m.botones, kx::mb::Information);
    }
    EXPECT_EQ(cuenta("AUX_ERR"), 0);
}

TEST_F(Replica, NoKeyAndNoFilterWritesNothingAndSaysSo) {
    en(pv1, "INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('1101')");
    // With no key values and a blank filter no condition can be built. Nothing is deleted and one
    // warning is shown.
    ReplicaRegistro("MA_CUENTASADIC", 3, "", "", "", "", "", "", "  ");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Atención");
    // pv1's row survives with its six other columns still NULL.
    EXPECT_EQ(fila(pv1), "1101|<null>|<null>|<null>|<null>|<null>|<null>");
    EXPECT_EQ(fila(grp), kFilaGrupo);
}

TEST_F(Replica, KeyConditionWithFilters) {
    ejecuta("UPDATE V_TA_TPV SET CONECTADO = 0 WHERE CODIGO = 'PV2'");
    struct Caso {
        const char* tabla;
        const char* valor1;
        const char* valor2;
        const char* filtro;
        const char* sentencia;
    };
    // A filter is joined before the key with AND. A filter that starts with "where" is used as
    // given, with its leading space dropped. A second key alone produces "Where". Only pv1
    // receives each DELETE: the group takes no deletes, and MA_CUENTASSUC is not in its table
    // list.
    const Caso casos[] = {
        {"MA_CUENTASADIC", "'1101'", "", "", "DELETE MA_CUENTASADIC WHERE CODIGO = '1101'"},
        {"MA_CUENTASADIC", "", "", "CODIGO = '1101'", "DELETE MA_CUENTASADIC WHERE CODIGO = '1101'"},
        {"MA_CUENTASADIC", "'1101'", "", "NOTA IS NULL",
         "DELETE MA_CUENTASADIC WHERE NOTA IS NULL AND CODIGO = '1101'"},
        {"MA_CUENTASADIC", "", "", " where CODIGO = '1101'", "DELETE MA_CUENTASADIC where CODIGO = '1101'"},
        {"MA_CUENTASSUC", "'1101'", "'02'", "",
         "DELETE MA_CUENTASSUC WHERE CODIGO = '1101' AND SUCURSAL = '02'"},
        {"MA_CUENTASSUC", "", "'02'", "", "DELETE MA_CUENTASSUC Where SUCURSAL = '02'"},
    };
    for (const Caso& c : casos) {
        ReplicaRegistro(c.tabla, 3, c.valor1, c.valor2, "", "", "", "", c.filtro);
        EXPECT_EQ(escrituras(), QStringList({c.sentencia})) << c.sentencia;
    }
    // MA_CUENTASSUC is in no destination: each refused DELETE left an error row and a message.
    EXPECT_EQ(cuenta("AUX_ERR", "SQL LIKE 'DELETE MA_CUENTASSUC%'"), 2);
    ASSERT_FALSE(op->mensajes.empty());
    const kx::test::Mensaje& m = op->mensajes.back();
    EXPECT_EQ(m.titulo, "Atención");
    EXPECT_TRUE(m.texto.endsWith("\nNo se pudo actualizar el Punto de ventas SUCURSAL UNO"))
        << m.texto.toStdString();
}

TEST_F(Replica, ASaveMadeDuringARunIsReplicatedAfterIt) {
    ejecuta("UPDATE V_TA_TPV SET CONECTADO = 0 WHERE CODIGO = 'PV2'");
    bool enCurso = false;
    // A deletion asked while the insert lets events through must not run in its middle.
    QTimer::singleShot(0, [&] {
        enCurso = ModGruposEmp::ReplicacionEnCurso();
        ReplicaRegistro("MA_CUENTASADIC", 3, "'1101'");
    });
    ReplicaRegistro("MA_CUENTASADIC", 1, "'1101'");
    EXPECT_TRUE(enCurso);
    EXPECT_FALSE(ModGruposEmp::ReplicacionEnCurso());
    EXPECT_EQ(fila(pv1), "");
    // The delayed deletion appears in the same statement list, after the INSERT, and leaves pv1
    // empty.
    EXPECT_EQ(escrituras().first().left(11), "INSERT INTO");
    EXPECT_EQ(escrituras().last(), "DELETE MA_CUENTASADIC WHERE CODIGO = '1101'");
}

TEST_F(Replica, GroupTableList) {
    struct Caso {
        const char* deshabilitado;
        const char* lista;
        const char* tabla;
        bool enGrupo;
    };
    // Matching ignores case and accepts the @admin_ view name of a listed table. A list without
    // outer bars still matches its entries, while a blank list matches nothing. "1" or an empty
    // setting disables every table, and "0" enables the list.
    const Caso casos[] = {
        {"0", "|MA_CUENTAS|MA_CUENTASADIC|", "MA_CUENTASADIC", true},
        {"0", "|MA_CUENTAS|MA_CUENTASADIC|", "@admin_ma_cuentas", true},
        {"0", "MA_CUENTAS|MA_CUENTASADIC", "MA_CUENTASADIC", true},  // bars supplied
        {"0", "MA_CUENTAS|MA_CUENTASADIC", "MA_CUENTAS", true},
        {"0", "|MA_CUENTASADIC|", "MA_CUENTAS", false},
        {"0", "  ", "MA_CUENTAS", false},
        {"1", "|MA_CUENTAS|", "MA_CUENTAS", false},
        {"", "|MA_CUENTAS|", "MA_CUENTAS", false},
    };
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = "
                               "'GRP_Deshabilitado'").arg(QLatin1String(c.deshabilitado)));
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET valoraux = '%1' WHERE CLAVE = "
                               "'GRP_Tablas'").arg(QLatin1String(c.lista)));
        EXPECT_EQ(ModGruposEmp::TablaEnGrupo(c.tabla), c.enGrupo) << c.lista << " " << c.tabla;
    }
}

}  // namespace

namespace {

// The demo's own settings: an account reaches PV01 and the group files beside it.
class ReplicaDemo : public kx::test::BaseContable {
  protected:
    void TearDown() override {
        cierra(ModGruposEmp::DBDestino());
        cierra(gDBRemota());
        BaseContable::TearDown();
    }
};

// The two files are created empty beside the master. After one save, each must hold the demo
// account with its description, and no message may be shown.
TEST_F(ReplicaDemo, AnAccountReachesThePointOfSaleAndTheGroup) {
    for (const char* nombre : {"pv01.db", "grupo.db"}) creaBase(carpeta.filePath(nombre));
    ReplicaRegistro("MA_CUENTAS", 1, "'11010101001'");
    for (const char* nombre : {"pv01.db", "grupo.db"}) {
        ado::Connection c;
        c.Open(textoConexion(carpeta.filePath(nombre)));
        ado::Recordset rs;
        rs.Open("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '11010101001'", &c);
        ASSERT_FALSE(rs.Eof()) << nombre;
        EXPECT_EQ(rs.Fields(0).Value().toString(), "CAJA PRINCIPAL") << nombre;
        rs.Close();
        c.Close();
    }
    EXPECT_TRUE(op->mensajes.empty());
}

}  // namespace
