// The remote point-of-sale connection and the server's date.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "BaseContable.h"
#include "SqlTexto.h"

using namespace KXStuffContable;

namespace {

// Tests ConectaBaseRemota and FechaServidor. ConectaBaseRemota opens the second shared connection,
// gDBRemota, on a point-of-sale file and records in the main database's V_TA_TPV whether that
// point was reached. The fixture creates two extra files and tags each with its own
// TA_CONFIGURACION row, so remotaLee can tell which file the remote connection reached. It also
// seeds four V_TA_TPV codes. fila shows one code's CONECTADO and five pending flags as digits, and
// todas joins all four with the count of set detection times. TearDown closes gDBRemota itself,
// because BaseContable only resets gDB.
TEST(TextoDespuesDeBarra, CutsAtTheFirstBar) {
    // The server name is the text after the first '/', or the whole text when there is none.
    // Spaces are kept, so " a / b " gives " b ".
    const char* casos[][2] = {
        {"SUCURSAL/SRV01", "SRV01"}, {"SRV01", "SRV01"},   {"A/B/C", "B/C"},
        {"/SRV01", "SRV01"},         {"PREFIJO/", ""},     {"", ""},
        {" a / b ", " b "},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoDespuesDeBarra(c[0]), c[1]) << c[0];
}

class BaseRemota : public kx::test::BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        kx::test::creaBase(carpeta.filePath("pv1.db"));
        kx::test::creaBase(carpeta.filePath("pv2.db"));
        // O''NEIL is the SQL form of a code holding a quote, used to check that the code is quoted
        // when the status is written.
        ejecuta("INSERT INTO V_TA_TPV (CODIGO, CONECTADO) VALUES ('PV1', 0), ('PV2', 0), "
                "('O''NEIL', 1), ('OTRO', 1)");
        marca("pv1.db", "UNO");
        marca("pv2.db", "DOS");
    }
    void TearDown() override {
        DB_Dll& r = gDBRemota();
        if (r.gCnn().State() != ado::adStateClosed) r.gCnn().Close();
        r.gCnn().errors().Clear();
        r.gOpenFlag = false;
        gFechaDeConfiguracion = false;
        BaseContable::TearDown();
    }
    // Tells the files apart: one configuration row of their own.
    void marca(const QString& archivo, const QString& valor) {
        ado::Connection c;
        c.Open(kx::test::textoConexion(carpeta.filePath(archivo)));
        long n = 0;
        // The value is pasted between quotes without doubling them; the callers pass plain words.
        c.Execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ARCHIVO', '" + valor + "')",
                  &n);
    }
    // The file the remote connection reaches.
    QString remotaLee() {
        ado::Recordset rs;
        rs.Open("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'ARCHIVO'", &gDBRemota().gCnn());
        // An empty string when the tag row is missing, so a wrong file shows as a mismatch instead
        // of an error.
        return rs.Eof() ? QString() : rs.Fields(0).Value().toString();
    }
    QString fila(const QString& codigo) {
        ado::Recordset rs;
        rs.Open("SELECT CONECTADO, PEND_CLIENTES, PEND_PROVEEDORES, PEND_TABLAS, PEND_ARTICULOS, "
                "PEND_PRECIOS FROM V_TA_TPV WHERE CODIGO = " + kx::sql::texto(codigo),
                &cnn);
        QStringList v;
        for (int i = 0; i < rs.FieldCount(); ++i) v << QString::number(rs.Fields(i).Value().toInt());
        return v.join(u' ');
    }
    QString todas() {
        return fila("PV1") + "|" + fila("PV2") + "|" + fila("O'NEIL") + "|" + fila("OTRO") + "|" +
               escalar("SELECT COUNT(*) FROM V_TA_TPV WHERE ULTIMA_DETECCION IS NOT NULL").toString();
    }
};

TEST_F(BaseRemota, AReachableFileIsOpenAndRecordedAsConnected) {
    // A relative name lies beside the main database; a server text of a prefix and a
    // bar with nothing after it is no server.
    for (const char* servidor : {"", "SUCURSAL/", " / "}) {
        ejecuta("UPDATE V_TA_TPV SET CONECTADO = 0");
        // The arguments are trimmed: " pv1.db " is resolved beside the main database, and " usr "
        // is stored as "usr".
        EXPECT_TRUE(ConectaBaseRemota(servidor, " pv1.db ", " usr ", " clave ", "PV1")) << servidor;
        EXPECT_EQ(fila("PV1"), "1 0 0 0 0 0");
        EXPECT_EQ(fila("PV2"), "0 0 0 0 0 0");
        EXPECT_EQ(remotaLee(), "UNO");
        EXPECT_EQ(gDBRemota().gDBName, QDir(carpeta.path()).filePath("pv1.db"));
        EXPECT_EQ(gDBRemota().gUsuario, "usr");
        EXPECT_EQ(gDBRemota().gUserPassWord, "clave");
        EXPECT_EQ(gDBRemota().gCnn().DefaultDatabase(), gDBRemota().gDBName);
    }
    // An absolute path is taken as it is; a code holding a quote is quoted.
    EXPECT_TRUE(ConectaBaseRemota("", carpeta.filePath("pv2.db"), "u", "p", "O'NEIL"));
    EXPECT_EQ(remotaLee(), "DOS");
    EXPECT_EQ(fila("O'NEIL"), "1 0 0 0 0 0");
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(BaseRemota, AMissingFileIsRecordedWithTheServerTimeAndThePendingFlags) {
    struct Caso {
        const char* programa;
        const char* esperado;  // CONECTADO and the five flags of PV2
    } casos[] = {
        {"asiento-resumen", "0 0 0 0 0 0"},  {"V_MA_CLIENTES", "0 1 1 0 0 0"},
        {"v_ma_clientes", "0 1 1 0 0 0"},    {"V_TA_TABLAS", "0 0 0 1 0 0"},
        {"V_TA_VENDEDORES", "0 0 0 1 0 0"},  {"V_MA_ARTICULOS", "0 0 0 0 1 1"},
        {"V_MA_ARTICULOS2", "0 0 0 0 1 1"},  {"EM_PlanillaEditDatos", "0 0 0 0 1 1"},
        {"em_planillaeditdatos2", "0 0 0 0 1 1"}, {"V_MA_ARTICULOS3", "0 0 0 0 0 0"},
    };
    // The text written is day/month/year whatever the locale's order.
    const QLocale anterior;
    // A month-first locale is set on purpose. If the write used the locale's order, the stored day
    // and month would swap and the range check below would fail.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Caso& c : casos) {
        ejecuta("UPDATE V_TA_TPV SET CONECTADO = 1, ULTIMA_DETECCION = NULL, PEND_CLIENTES = 0, "
                "PEND_PROVEEDORES = 0, PEND_TABLAS = 0, PEND_ARTICULOS = 0, PEND_PRECIOS = 0");
        gNombreEjecutable = c.programa;
        // A one-second margin on each side, since the stored time has no milliseconds.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        EXPECT_FALSE(ConectaBaseRemota("", "no-existe.db", "u", "p", "PV2")) << c.programa;
        const QDateTime despues = QDateTime::currentDateTime().addSecs(1);
        // The flags follow the whole program name in any case. Client screens set PEND_CLIENTES
        // and PEND_PROVEEDORES. V_TA_TABLAS and V_TA_VENDEDORES set PEND_TABLAS. The article and
        // sheet screens set PEND_ARTICULOS and PEND_PRECIOS. V_MA_ARTICULOS3 sets none, so a
        // longer name that starts the same matches nothing.
        EXPECT_EQ(fila("PV2"), c.esperado) << c.programa;
        // Only the code passed is written; PV1 keeps the connected state set in SetUp.
        EXPECT_EQ(fila("PV1"), "1 0 0 0 0 0") << c.programa;
        const QVariant deteccion = escalar("SELECT ULTIMA_DETECCION FROM V_TA_TPV WHERE CODIGO = 'PV2'");
        ASSERT_EQ(deteccion.typeId(), QMetaType::QDateTime) << deteccion.toString().toStdString();
        EXPECT_GE(deteccion.toDateTime(), antes);
        EXPECT_LE(deteccion.toDateTime(), despues);
        // Stored as the engine's date-time text, so that dates compare as dates.
        EXPECT_EQ(escalar("SELECT typeof(ULTIMA_DETECCION) || length(ULTIMA_DETECCION) FROM "
                          "V_TA_TPV WHERE CODIGO = 'PV2'").toString(), "text19");
        EXPECT_EQ(escalar("SELECT COUNT(*) FROM V_TA_TPV WHERE ULTIMA_DETECCION IS NOT NULL").toInt(), 1);
    }
    QLocale::setDefault(anterior);
    // A failed attempt must not create the missing file as an empty database.
    EXPECT_FALSE(QFileInfo::exists(carpeta.filePath("no-existe.db")));
    EXPECT_FALSE(gDBRemota().gOpenFlag);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(BaseRemota, AnOracleOrUnreachableServerCountsAsNotConnected) {
    // The Oracle marker reports that no driver is installed, without a dialog.
    EXPECT_FALSE(ConectaBaseRemota("SUC/ORA#", "pv1.db", "u", "p", "PV1"));
    EXPECT_EQ(fila("PV1"), "0 0 0 0 0 0");
    EXPECT_EQ(gDBRemota().gServidor, "ORA#");
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(BaseRemota, AnEmptyCodeWritesNothing) {
    gNombreEjecutable = "V_MA_CLIENTES";
    const QString inicial = todas();
    // An empty code still opens or fails the connection but writes no row and no detection time,
    // so todas is unchanged.
    EXPECT_TRUE(ConectaBaseRemota("", "pv1.db", "u", "p", ""));
    EXPECT_FALSE(ConectaBaseRemota("", "no-existe.db", "u", "p", ""));
    EXPECT_EQ(todas(), inicial);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(BaseRemota, ASecondCallClosesTheFirstConnection) {
    ASSERT_TRUE(ConectaBaseRemota("", "pv1.db", "u", "p", "PV1"));
    ASSERT_EQ(remotaLee(), "UNO");
    EXPECT_TRUE(ConectaBaseRemota("", "pv2.db", "u", "p", "PV2"));
    EXPECT_EQ(remotaLee(), "DOS");
    // A failing call still closes the connection from the previous call, and it records
    // not-connected only for the code it was given.
    EXPECT_FALSE(ConectaBaseRemota("", "no-existe.db", "u", "p", "PV1"));
    EXPECT_EQ(gDBRemota().gCnn().State(), ado::adStateClosed);
    EXPECT_EQ(fila("PV1"), "0 0 0 0 0 0");
    EXPECT_EQ(fila("PV2"), "1 0 0 0 0 0");
}

TEST_F(BaseRemota, AFailedRecordIsShownAndCancelAnswersFalse) {
    // Dropping V_TA_TPV makes the status write fail while the remote file itself can still open.
    ejecuta("DROP TABLE V_TA_TPV");
    gNombreEjecutable = "V_TA_TABLAS";
    struct Caso {
        const char* base;
        std::deque<int> respuestas;
        bool resultado;
        size_t mensajes;
    } casos[] = {
        // Retry runs the statement again; Cancel leaves with False, the other statements
        // unrun, though the remote connection itself opened.
        {"pv1.db", {kx::resp::Retry, kx::resp::Cancel}, false, 2},
        {"no-existe.db", {kx::resp::Cancel}, false, 1},
    };
    for (const Caso& c : casos) {
        op->mensajes.clear();
        op->respuestas = c.respuestas;
        EXPECT_EQ(ConectaBaseRemota("", c.base, "u", "p", "PV1"), c.resultado) << c.base;
        EXPECT_EQ(gDBRemota().gCnn().State() == ado::adStateOpen,
                  QString(c.base) == "pv1.db")
            << c.base;
        ASSERT_EQ(op->mensajes.size(), c.mensajes) << c.base;
        for (const auto& m : op->mensajes) {
            EXPECT_EQ(m.botones, kx::mb::RetryCancel | kx::mb::Critical);
            EXPECT_TRUE(m.titulo.contains("Conexion Base Remota"));
            EXPECT_TRUE(m.texto.contains("V_TA_TPV", Qt::CaseInsensitive)) << m.texto.toStdString();
        }
    }
}

TEST_F(BaseRemota, TheServerDateIsTakenToTheSecond) {
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime fecha = FechaServidor();
    ASSERT_TRUE(fecha.isValid());
    EXPECT_GE(fecha, antes);
    EXPECT_LE(fecha, QDateTime::currentDateTime().addSecs(1));
    // FechaServidor drops the milliseconds, so the value compares to the second.
    EXPECT_EQ(fecha.time().msec(), 0);

    // Without a connection the error reaches the caller after the opening's own dialog.
    gDB().gCnn().Close();
    // Closing gDB's connection makes the date query fail, and the error reaches the caller as
    // kx::ErrorVB.
    EXPECT_THROW(FechaServidor(), kx::ErrorVB);
}

}  // namespace
