// Single-row lookups and extremes, the error dialog with its log file, and the
// schema checks of the shared database object, on real SQLite databases.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "DB_DllTraza.h"
#include "ErrorVB.h"
#include "OperadorGuionado.h"

namespace {

using kx::detail::ultimaSentenciaConsulta;
namespace resp = kx::resp;

// The exact button set the lookups and TratamientoErrores show when the caller asks for none;
// tests compare a box's `botones` with it bit for bit, so any extra flag, such as a default-button
// flag, makes that comparison fail.
constexpr int kAbortarReintentarIgnorarCritico = kx::mb::AbortRetryIgnore | kx::mb::Critical;

// Runs an action before answering, so that a Retry can find the fault mended.
class OperadorQueArregla : public kx::test::OperadorGuionado {
  public:
    // Runs before each box's scripted answer when set; leaving it empty makes MsgBox behave like
    // the plain scripted operator.
    std::function<void()> antesDeResponder;
    int MsgBox(const QString& texto, int botones, const QString& titulo) override {
        if (antesDeResponder) antesDeResponder();
        return OperadorGuionado::MsgBox(texto, botones, titulo);
    }
};

// Returns an empty string when the file cannot be opened, so a missing log reads as empty text. It
// decodes as Latin-1 because the log is written one byte per character, which RegistroDeErrores
// checks with the 0xF3 byte for "ó".
QString leeLatin1(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll());
}

// Each test gets the instance `db` opened on its own database, with rows chosen to separate cases:
// a key with a leading blank, a Null description, a value with a quote, two exercises and one join
// row. `gDB()` is the shared object; it stays closed unless a test calls abreCompartida.
class ConsultasDB : public kx::test::BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        db.gCnn().Open(kx::test::textoConexion(rutaBase));
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('1', 'ACTIVO', 1)");
        // Stored with a leading blank, so the trimmed comparison of ExisteEnTabla and DatosTabla
        // finds it as "12", while the untrimmed one of ExisteEnTablaST needs " 12".
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES (' 12', 'CAJA', 0)");
        // DESCRIPCION is left Null so DatosTabla can show that a Null column comes back as the
        // empty text.
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2', NULL)");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('3', 'D''Angelo')");
        ejecuta("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION) VALUES (1, 'Rodado')");
        ejecuta("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION) VALUES (7, 'Mueble')");
        ejecuta("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION) VALUES (12, 'Equipo')");
        // Ties bien 12 to ID 1, so the join condition with `N.ID = 1` finds a row and the one with
        // `N.ID = 2` does not.
        ejecuta("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID) VALUES (12, 1)");
        ejecuta(
            "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [Fecha Hasta]) "
            "VALUES (2025, 'Ejercicio 2025', '2025-01-01', '2025-12-31')");
        ejecuta(
            "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [Fecha Hasta]) "
            "VALUES (2026, 'Ejercicio 2026', '2026-01-01', '2026-12-31')");
        // The shared object outlives each test, so a log file chosen by an earlier test is cleared
        // here; the empty string stands for the default file, as
        // ArchivoErroresElegidoYVueltaAlDeFabrica shows.
        gDB().setArchivoErrores(QString());
    }

    // Both connections are closed before the base TearDown. `gDB()` is shared, so a connection
    // left open would carry this test's database into the next test.
    void TearDown() override {
        if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
        if (gDB().gCnn().State() != ado::adStateClosed) gDB().gCnn().Close();
        BaseDePrueba::TearDown();
    }

    // The shared instance on this test's database (ExisteEnTablaST and the schema
    // checks' error dialog use it).
    void abreCompartida() {
        // Any earlier connection of the shared object is closed first, so the reopen always points
        // at this test's rutaBase.
        if (gDB().gCnn().State() != ado::adStateClosed) gDB().gCnn().Close();
        gDB().gCnn().Open(kx::test::textoConexion(rutaBase));
    }

    // Scripted operator: tests queue answers in `op->respuestas` and read the boxes it was shown
    // from `op->mensajes`.
    kx::test::OperadorDePrueba op;
    DB_Dll db;
};

// ---------------------------------------------------------------- existence checks

struct CasoExiste {
    const char* tabla;
    const char* valor;
    const char* campo;
    // Type code passed as a QVariant. In the cases below, 8 groups the text keys, 7 the dates, 3,
    // 4 and 5 the numbers, and 11 the code whose value is used as written.
    QVariant tipo;
    // When non-empty it takes the place of the key comparison, and valor and campo are then not
    // used.
    const char* condicion;
    // The exact statement expected in ultimaSentenciaConsulta, with every blank. Text keys give
    // "TOP 1  *" with two blanks and the other kinds give one, so spacing is part of what is
    // checked.
    const char* texto;
    bool existe;
};

TEST_F(ConsultasDB, ExisteEnTablaEscribeSuTextoYRespondeSobreLaBase) {
    // The injection-shaped value has each quote doubled, so it is compared as one literal and
    // finds nothing. " 7.5 pesos" yields its leading number 7.5, and "abc", having none, yields 0.
    const CasoExiste casos[] = {
        // Text keys: column and value trimmed, quotes doubled.
        {"MA_CUENTAS", "  1 ", "CODIGO", 8, "",
         "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='1'", true},
        {"MA_CUENTAS", "12", "CODIGO", 8, "",
         "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='12'", true},
        {"MA_CUENTAS", "D'Angelo", "DESCRIPCION", 8, "",
         "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(DESCRIPCION)) "
         "='D''Angelo'",
         true},
        {"MA_CUENTAS", "x' OR '1'='1", "CODIGO", 8, "",
         "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) "
         "='x'' OR ''1''=''1'",
         false},
        {"MA_CUENTAS", "99", "CODIGO", 8, "",
         "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='99'", false},
        // Dates: the engine's literal, from dd/mm/yyyy.
        {"MV_EJERCICIOS", " 01/01/2026 ", "[Fecha Desde]", 7, "",
         "SELECT TOP 1 * FROM MV_EJERCICIOS with(nolock)  WHERE [Fecha Desde] = '2026-01-01' ",
         true},
        {"MV_EJERCICIOS", "02/01/2026", "[Fecha Desde]", 7, "",
         "SELECT TOP 1 * FROM MV_EJERCICIOS with(nolock)  WHERE [Fecha Desde] = '2026-01-02' ",
         false},
        // Numbers: the leading number, with a point.
        {"MA_BIENES", "7", "CODIGO", 3, "",
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO = 7", true},
        {"MA_BIENES", " 7.5 pesos", "CODIGO", 5, "",
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO = 7.5", false},
        {"MA_BIENES", "abc", "CODIGO", 4, "",
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO = 0", false},
        // Any other code: the value as the caller wrote it.
        {"MA_BIENES", "12", "CODIGO", 11, "",
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO = 12", true},
        // A condition replaces the key; " WHERE " inside it is not added again.
        {"MA_BIENES", "no se usa", "NOSEUSA", 8, "CODIGO > 10",
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO > 10", true},
        {"MA_BIENES", "", "", 8, "CODIGO > 20",
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO > 20", false},
        {"MA_BIENES", "", "", 8,
         "INNER JOIN MA_BIENES_NOVEDADES N ON N.CODIGO = MA_BIENES.CODIGO where N.ID = 1",
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  INNER JOIN MA_BIENES_NOVEDADES N ON "
         "N.CODIGO = MA_BIENES.CODIGO where N.ID = 1",
         true},
    };
    // SCOPED_TRACE labels each failure with the expected statement. A null recordset means the
    // lookup opens and closes its own.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(db.ExisteEnTabla(c.tabla, c.valor, c.campo, nullptr, c.tipo, c.condicion),
                  c.existe);
        EXPECT_EQ(ultimaSentenciaConsulta(), c.texto);
    }
    // None of the cases may raise the error box, including the ones that find no row.
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ConsultasDB, ExisteEnTablaSTUsaLaConexionCompartidaSinRecortarNiReescribir) {
    abreCompartida();
    // With the asked instance's own connection closed, a correct answer can only come through the
    // shared connection.
    db.gCnn().Close();  // the instance asked has no connection of its own
    // Unlike ExisteEnTabla there is no TOP 1 and no LTRIM(RTRIM()), and three blanks precede
    // WHERE. That is why "12" misses the stored " 12" here while " 12" finds it.
    const CasoExiste casos[] = {
        {"MA_CUENTAS", "1", "CODIGO", 8, "",
         "SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO ='1'", true},
        // Untrimmed: the stored " 12" is not "12".
        {"MA_CUENTAS", "12", "CODIGO", 8, "",
         "SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO ='12'", false},
        {"MA_CUENTAS", " 12", "CODIGO", 8, "",
         "SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO =' 12'", true},
        {"MA_CUENTAS", "D'Angelo", "DESCRIPCION", 8, "",
         "SELECT * FROM MA_CUENTAS with(nolock)   WHERE DESCRIPCION ='D''Angelo'", true},
        {"MV_EJERCICIOS", "31/12/2025", "[Fecha Hasta]", 7, "",
         "SELECT * FROM MV_EJERCICIOS with(nolock)   WHERE [Fecha Hasta] = '2025-12-31' ", true},
        {"MA_BIENES", "12", "CODIGO", 3, "",
         "SELECT * FROM MA_BIENES with(nolock)   WHERE CODIGO = 12", true},
        {"MA_BIENES", "", "", 8, "CODIGO > 10",
         "SELECT * FROM MA_BIENES with(nolock)   WHERE CODIGO > 10", true},
        {"MA_BIENES", "", "", 8,
         "INNER JOIN MA_BIENES_NOVEDADES N ON N.CODIGO = MA_BIENES.CODIGO WHERE N.ID = 2",
         "SELECT * FROM MA_BIENES with(nolock)   INNER JOIN MA_BIENES_NOVEDADES N ON N.CODIGO "
         "= MA_BIENES.CODIGO WHERE N.ID = 2",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(db.ExisteEnTablaST(c.tabla, c.valor, c.campo, nullptr, c.tipo, c.condicion),
                  c.existe);
        EXPECT_EQ(ultimaSentenciaConsulta(), c.texto);
    }
    // No secured-name rewriting, even for a user who is not an administrator.
    gDB().gEsAdmin = false;
    ado::Recordset rs;
    EXPECT_TRUE(db.ExisteEnTablaST("MA_CUENTAS", "1", "CODIGO", &rs));
    EXPECT_EQ(rs.Source(), "SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO ='1'");
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ConsultasDB, RecordsetDelLlamadorQuedaAbiertoEnSuPrimeraFila) {
    // As a non-administrator the read-only path is rewritten to the SS_ view, which the check on
    // Source below relies on.
    db.gEsAdmin = false;
    ado::Recordset rs;
    // Opened beforehand with a static cursor and optimistic lock, so the test can see which of
    // these the lookup keeps.
    rs.Open("SELECT * FROM MA_BIENES", &db.gCnn(), ado::adOpenStatic, ado::adLockOptimistic);

    // SoloLectura False reopens it with its own cursor and lock.
    EXPECT_TRUE(db.ExisteEnTabla("MA_BIENES", "7", "CODIGO", &rs, 3, "", false));
    // With SoloLectura false the caller's cursor and lock survive the reopen, and the recordset
    // stands on the matching row, bien 7, "Mueble".
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.CursorType(), ado::adOpenStatic);
    EXPECT_EQ(rs.LockType(), ado::adLockOptimistic);
    EXPECT_EQ(rs.Fields("DESCRIPCION").Value().toString(), "Mueble");

    // SoloLectura True: forward-only and read-only, read through the secured view.
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "3", "CODIGO", &rs));
    // The default SoloLectura replaces them with forward-only and read-only, whatever the
    // recordset had before.
    EXPECT_EQ(rs.CursorType(), ado::adOpenForwardOnly);
    EXPECT_EQ(rs.LockType(), ado::adLockReadOnly);
    EXPECT_TRUE(rs.Source().contains(" SS_MA_CUENTAS ")) << rs.Source().toStdString();
    EXPECT_EQ(rs.Fields("DESCRIPCION").Value().toString(), "D'Angelo");

    // No row: still open for the caller.
    EXPECT_FALSE(db.ExisteEnTabla("MA_CUENTAS", "99", "CODIGO", &rs));
    // A lookup that finds no row still hands the recordset back open, so the caller may test it
    // for EOF rather than State.
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ConsultasDB, SoloExisteEnTablaYDatosTablaLeenLaVistaSegura) {
    // A secured view that hides account 3 from ordinary users.
    ejecuta("DROP VIEW SS_MA_CUENTAS");
    ejecuta("CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO <> '3'");
    // ExisteEnTablaST runs on the shared connection, which must point at this database.
    abreCompartida();
    for (bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrador" : "usuario");
        // The flag is set on both objects, so the call agrees whichever object's flag it consults.
        db.gEsAdmin = admin;
        gDB().gEsAdmin = admin;
        // An ordinary user reads the view and cannot see account 3; an administrator reads the
        // table and can.
        EXPECT_EQ(db.ExisteEnTabla("MA_CUENTAS", "3", "CODIGO"), admin);
        EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "3", "DESCRIPCION", "CODIGO"),
                  admin ? "D'Angelo" : "");
        // The marker reaches the real table for everyone.
        EXPECT_EQ(db.DatosTabla("@Admin_MA_CUENTAS", "3", "DESCRIPCION", "CODIGO"), "D'Angelo");
        // ExisteEnTablaST and the extremes are never rewritten.
        EXPECT_TRUE(db.ExisteEnTablaST("MA_CUENTAS", "3", "CODIGO"));
        // MAX over the text column CODIGO is '3', since ' 12' sorts first because of its blank. An
        // ordinary user could not get 3 through the view, so this shows the extremes read the real
        // table.
        EXPECT_DOUBLE_EQ(db.BuscaMaximo("MA_CUENTAS", "CODIGO", {}, "CODIGO <> '9'").toDouble(), 3);
    }
    // Restored because `gDB()` carries its flag into later tests.
    gDB().gEsAdmin = false;
    EXPECT_TRUE(op->mensajes.empty());
}

// ---------------------------------------------------------------- DatosTabla

TEST_F(ConsultasDB, DatosTablaEscribeSuTextoYDevuelveLaColumna) {
    struct Caso {
        const char* tabla;
        const char* valor;
        const char* devuelto;
        const char* campo;
        QVariant tipo;
        const char* condicion;
        // When false, the column is compared untrimmed, so "12" misses the stored " 12" and the
        // result is "".
        bool recorta;
        const char* texto;
        const char* resultado;
    };
    // A blank condition counts as none. A real one is joined with " AND ", and a failing one gives
    // "" (TITULO 0 on account 1, PERIODO 2026 on the 2025 end date). Without a condition, text and
    // date statements end in a blank.
    const Caso casos[] = {
        {"MA_CUENTAS", " 1 ", "DESCRIPCION", "CODIGO", 8, "", true,
         "SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='1' ", "ACTIVO"},
        {"MA_CUENTAS", "12", "DESCRIPCION", "CODIGO", 8, "   ", true,
         "SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='12' ", "CAJA"},
        {"MA_CUENTAS", "12", "DESCRIPCION", "CODIGO", 8, "", false,
         "SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE CODIGO ='12' ", ""},
        {"MA_CUENTAS", "1", "DESCRIPCION", "CODIGO", 8, " TITULO = 0", true,
         "SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='1'  AND  "
         "TITULO = 0",
         ""},
        {"MA_CUENTAS", "D'Angelo", "CODIGO", "DESCRIPCION", 8, "", true,
         "SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(DESCRIPCION)) "
         "='D''Angelo' ",
         "3"},
        // A Null column reads as the empty text.
        {"MA_CUENTAS", "2", "DESCRIPCION", "CODIGO", 8, "", true,
         "SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='2' ", ""},
        {"MV_EJERCICIOS", "31/12/2025", "PERIODO", "[Fecha Hasta]", 7, "", true,
         "SELECT TOP 1 * FROM MV_EJERCICIOS with(nolock)  WHERE [Fecha Hasta] = '2025-12-31' ",
         "2025"},
        {"MV_EJERCICIOS", "31/12/2025", "PERIODO", "[Fecha Hasta]", 7, "PERIODO = 2026", true,
         "SELECT TOP 1 * FROM MV_EJERCICIOS with(nolock)  WHERE [Fecha Hasta] = '2025-12-31'  AND "
         "PERIODO = 2026",
         ""},
        {"MA_BIENES", "12", "DESCRIPCION", "CODIGO", 3, "DESCRIPCION <> ''", true,
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO = 12 AND DESCRIPCION <> ''",
         "Equipo"},
        {"MA_BIENES", "1", "DESCRIPCION", "CODIGO", 2, "", true,
         "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE CODIGO = 1", "Rodado"},
    };
    // Besides the returned column, each case checks the statement recorded for it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(
            db.DatosTabla(c.tabla, c.valor, c.devuelto, c.campo, c.tipo, c.condicion, c.recorta),
            c.resultado);
        EXPECT_EQ(ultimaSentenciaConsulta(), c.texto);
    }
    EXPECT_TRUE(op->mensajes.empty());
}

// ---------------------------------------------------------------- extremes

TEST_F(ConsultasDB, ExtremosEscribenSuTextoYLeenUnNumero) {
    struct Caso {
        // A callable per case, since the three functions are called with different argument lists.
        std::function<QVariant(DB_Dll&)> llamada;
        const char* texto;
        double valor;
    };
    // BuscaMinimo adds "with(nolock)" and BuscaMaximo does not. BuscaMaximo trims its condition,
    // while BuscaUltimoCodigo keeps its leading blank, giving "WHERE  CODIGO < 10". A condition of
    // only blanks drops the WHERE in all three.
    const Caso casos[] = {
        {[](DB_Dll& d) { return d.BuscaMaximo("MA_BIENES", "CODIGO"); },
         "SELECT MAX(CODIGO) AS MAYOR FROM MA_BIENES", 12},
        {[](DB_Dll& d) { return d.BuscaMaximo("MA_BIENES", "CODIGO", {}, " CODIGO < 10 "); },
         "SELECT MAX(CODIGO) AS MAYOR FROM MA_BIENES WHERE CODIGO < 10", 7},
        // A blank condition is no condition.
        {[](DB_Dll& d) { return d.BuscaMaximo("MA_BIENES", "CODIGO", {}, "  "); },
         "SELECT MAX(CODIGO) AS MAYOR FROM MA_BIENES", 12},
        // No row: the aggregate's Null reads 0.
        {[](DB_Dll& d) { return d.BuscaMaximo("MA_BIENES", "CODIGO", {}, "CODIGO > 100"); },
         "SELECT MAX(CODIGO) AS MAYOR FROM MA_BIENES WHERE CODIGO > 100", 0},
        {[](DB_Dll& d) { return d.BuscaMinimo("MA_BIENES", "CODIGO"); },
         "SELECT MIN(CODIGO) AS MENOR FROM MA_BIENES  with(nolock) ", 1},
        {[](DB_Dll& d) { return d.BuscaMinimo("MA_BIENES", "CODIGO", 3, " CODIGO > 1"); },
         "SELECT MIN(CODIGO) AS MENOR FROM MA_BIENES  with(nolock)  WHERE CODIGO > 1", 7},
        {[](DB_Dll& d) { return d.BuscaMinimo("MA_BIENES", "CODIGO", {}, "  "); },
         "SELECT MIN(CODIGO) AS MENOR FROM MA_BIENES  with(nolock) ", 1},
        {[](DB_Dll& d) { return d.BuscaUltimoCodigo("MA_BIENES", "CODIGO", {}, " CODIGO < 10"); },
         "SELECT MAX(CODIGO) AS MAYOR FROM MA_BIENES WHERE  CODIGO < 10", 7},
        {[](DB_Dll& d) { return d.BuscaUltimoCodigo("MA_BIENES", "CODIGO", {}, " "); },
         "SELECT MAX(CODIGO) AS MAYOR FROM MA_BIENES", 12},
        {[](DB_Dll& d) { return d.BuscaUltimoCodigo("MA_BIENES", "CODIGO", {}, "CODIGO < 0"); },
         "SELECT MAX(CODIGO) AS MAYOR FROM MA_BIENES WHERE CODIGO < 0", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QVariant v = c.llamada(db);
        // The result is always a Double, even when MAX or MIN over no rows yields Null, which
        // reads as 0.
        EXPECT_EQ(v.metaType().id(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(v.toDouble(), c.valor);
        EXPECT_EQ(ultimaSentenciaConsulta(), c.texto);
    }
}

TEST_F(ConsultasDB, ExtremoDeImporteNoDependeDelSeparadorDelPrograma) {
    ejecuta(
        "INSERT INTO AC_CUENTASDIARIO (CUENTA, FECHA, DEBE) VALUES ('1', '2026-01-02', 1234.5)");
    ejecuta("INSERT INTO AC_CUENTASDIARIO (CUENTA, FECHA, DEBE) VALUES ('1', '2026-01-03', 99.25)");
    // A default-constructed QLocale captures the current default, so it can be put back
    // afterwards.
    const QLocale anterior;
    // The Argentine Spanish locale uses a decimal comma, so reading 1234.5 through locale-aware
    // text would give a different number.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const QVariant maximo = db.BuscaMaximo("AC_CUENTASDIARIO", "DEBE");
    const QVariant minimo = db.BuscaMinimo("AC_CUENTASDIARIO", "DEBE");
    // Restored right after the calls and before any expectation, so later tests see the original
    // default locale.
    QLocale::setDefault(anterior);
    EXPECT_DOUBLE_EQ(maximo.toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(minimo.toDouble(), 99.25);
}

TEST_F(ConsultasDB, ExtremosDejanSusErroresAlLlamador) {
    // Errors from the extremes reach the caller as kx::ErrorVB without a box, unlike the lookups,
    // which show the dialog.
    EXPECT_THROW(db.BuscaMaximo("NO_EXISTE", "CODIGO"), kx::ErrorVB);
    EXPECT_THROW(db.BuscaMinimo("MA_BIENES", "NO_EXISTE"), kx::ErrorVB);
    EXPECT_THROW(db.BuscaUltimoCodigo("NO_EXISTE", "CODIGO", {}, ""), kx::ErrorVB);
    EXPECT_TRUE(op->mensajes.empty());
}

// ---------------------------------------------------------------- the lookups' error box

TEST_F(ConsultasDB, AvisoAbortarDejaElResultadoAlcanzado) {
    // A condition beginning with WHERE gets a second one, which the database refuses.
    EXPECT_FALSE(db.ExisteEnTabla("MA_BIENES", "", "", nullptr, 8, "WHERE CODIGO = 1"));
    EXPECT_EQ(ultimaSentenciaConsulta(),
              "SELECT TOP 1 * FROM MA_BIENES with(nolock)  WHERE WHERE CODIGO = 1");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al Operador");
    EXPECT_EQ(op->mensajes[0].botones, kAbortarReintentarIgnorarCritico);
    EXPECT_FALSE(op->mensajes[0].texto.isEmpty());

    // ExisteEnTablaST needs the shared connection open before its failure can be shown.
    abreCompartida();
    // Abort ends the lookup with its negative result, false, with one box per call.
    op->respuestas = {resp::Abort};
    EXPECT_FALSE(db.ExisteEnTablaST("NO_EXISTE", "1", "CODIGO"));
    op->respuestas = {resp::Abort};
    // The missing column fails on reading, and Abort leaves DatosTabla returning the empty text.
    EXPECT_EQ(db.DatosTabla("MA_BIENES", "7", "NO_EXISTE", "CODIGO", 3), "");
    ASSERT_EQ(op->mensajes.size(), 3u);
    EXPECT_EQ(op->mensajes[2].titulo, "Aviso al Operador");
    EXPECT_EQ(op->mensajes[2].botones, kAbortarReintentarIgnorarCritico);
}

TEST_F(ConsultasDB, AvisoReintentarRepiteElPasoQueFallo) {
    // The fixture's operator is swapped for one that can change the database before it answers.
    auto propio = std::make_unique<OperadorQueArregla>();
    OperadorQueArregla* arregla = propio.get();
    // The returned previous operator is kept so it can be installed again at the end.
    auto anterior = kx::instalarOperador(std::move(propio));
    // The operator creates the missing table before answering Retry.
    arregla->antesDeResponder = [&] {
        // Creating the missing table inside the box means the Retry repeats the failed open and
        // now finds the row.
        ejecuta("CREATE TABLE T_NUEVA (CODIGO VARCHAR(10))");
        ejecuta("INSERT INTO T_NUEVA (CODIGO) VALUES ('A')");
        // Cleared so any later box does not try to create the table a second time.
        arregla->antesDeResponder = nullptr;
    };
    arregla->respuestas = {resp::Retry};
    // The lowercase "a" still finds the stored 'A'.
    const bool existe = db.ExisteEnTabla("T_NUEVA", "a", "CODIGO");
    // Read before restoring, because the pointer the second install returns is discarded at once,
    // freeing the operator that `arregla` points to.
    const auto mensajes = arregla->mensajes.size();
    kx::instalarOperador(std::move(anterior));
    EXPECT_TRUE(existe);
    EXPECT_EQ(mensajes, 1u);

    // A fault that stays: each Retry shows the box again, until Abort.
    op->respuestas = {resp::Retry, resp::Retry, resp::Abort};
    // Every Retry repeats the same failing read and shows another box, so three answers give three
    // boxes before Abort ends with "".
    EXPECT_EQ(db.DatosTabla("MA_BIENES", "7", "NO_EXISTE", "CODIGO", 3), "");
    EXPECT_EQ(op->mensajes.size(), 3u);
}

TEST_F(ConsultasDB, AvisoIgnorarSigueConElPasoSiguiente) {
    // The date cannot be written; Ignore goes on and opens the empty text, which fails too.
    op->respuestas = {resp::Ignore, resp::Abort};
    EXPECT_FALSE(db.ExisteEnTabla("MV_EJERCICIOS", "31/02/2026", "[Fecha Desde]", nullptr, 7));
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_NE(op->mensajes[0].texto, op->mensajes[1].texto);

    // The missing column is ignored; the recordset is still closed without another box.
    op->mensajes.clear();
    op->respuestas = {resp::Ignore};
    EXPECT_EQ(db.DatosTabla("MA_BIENES", "7", "NO_EXISTE", "CODIGO", 3), "");
    // Only the failed read raises a box; closing the recordset afterwards does not add one.
    EXPECT_EQ(op->mensajes.size(), 1u);
}

TEST_F(ConsultasDB, IgnoraErrorDevuelveVacioSinAviso) {
    // The eighth argument suppresses the box: a missing column or an unconvertible date returns ""
    // silently.
    EXPECT_EQ(db.DatosTabla("MA_BIENES", "7", "NO_EXISTE", "CODIGO", 3, "", true, true), "");
    EXPECT_EQ(db.DatosTabla("MV_EJERCICIOS", "no es fecha", "PERIODO", "[Fecha Desde]", 7, "", true,
                            true),
              "");
    EXPECT_TRUE(op->mensajes.empty());
    // The same lookup without the flag reads normally.
    EXPECT_EQ(db.DatosTabla("MA_BIENES", "7", "DESCRIPCION", "CODIGO", 3, "", true, true),
              "Mueble");
}

// ---------------------------------------------------------------- error log

class RegistroDeErrores : public ::testing::Test {
  protected:
    // The default log, QVERR.LOG, goes to KX_PROGRAM_DIR, so it is pointed at a fresh temporary
    // folder. The earlier value is kept for TearDown.
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        habia_ = qEnvironmentVariableIsSet("KX_PROGRAM_DIR");
        anterior_ = qgetenv("KX_PROGRAM_DIR");
        qputenv("KX_PROGRAM_DIR", carpeta.path().toLocal8Bit());
    }
    // Puts the variable back as it was: restored if it was set, even to empty, and removed if it
    // was not.
    void TearDown() override {
        if (habia_)
            qputenv("KX_PROGRAM_DIR", anterior_);
        else
            qunsetenv("KX_PROGRAM_DIR");
    }
    // Where TratamientoErrores writes when no file has been chosen.
    QString logPorDefecto() const { return carpeta.filePath("QVERR.LOG"); }

    // The lines of a log, each checked to begin with the date and time and returned
    // from " Rutina: " on.
    QStringList lineas(const QString& ruta) const {
        const QString texto = leeLatin1(ruta);
        // Every line, the last included, must end in CRLF.
        EXPECT_TRUE(texto.endsWith("\r\n"));
        QStringList out;
        // Group 1 is the month, group 2 the day and group 3 the year, as the QDate below shows.
        // Group 5 keeps the text from " Rutina: " on.
        static const QRegularExpression inicio(
            R"(^(\d\d)-(\d\d)-(\d{4}) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d( Rutina: .*)$)");
        for (const QString& l : texto.split("\r\n", Qt::SkipEmptyParts)) {
            const auto m = inicio.match(l);
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            if (!m.hasMatch()) continue;
            const QDate fecha(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
            // Up to one day's difference is allowed, so a run that crosses midnight still passes.
            EXPECT_LE(qAbs(fecha.daysTo(QDate::currentDate())), 1) << l.toStdString();
            // Only the part after the timestamp is returned, so expected lines need no clock.
            out << m.captured(5);
        }
        return out;
    }

    QTemporaryDir carpeta;
    kx::test::OperadorDePrueba op;
    DB_Dll db;

  private:
    // Tells an unset variable from one set to empty, which TearDown restores differently.
    bool habia_ = false;
    QByteArray anterior_;
};

TEST_F(RegistroDeErrores, MensajeTituloYLineaConYSinRutina) {
    // The blanks around the description must disappear from the shown text.
    const kx::ErrorVB error(3265, "  No se encontró el elemento.  ", "ADODB");
    // Answers are consumed in order, one per box, and TratamientoErrores returns each as given.
    op->respuestas = {resp::Abort, resp::Retry};
    EXPECT_EQ(db.TratamientoErrores(&error), resp::Abort);
    // Empty buttons mean the default set. The routine name joins the source with " - " in the
    // title.
    EXPECT_EQ(db.TratamientoErrores(&error, {}, "errAddField"), resp::Retry);

    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_EQ(op->mensajes[0].texto,
              "Ha ocurrido el Siguiente Error (3265) No se encontró el elemento.");
    // Title is the source, then " Aviso al operador!!! " with its trailing blank.
    EXPECT_EQ(op->mensajes[0].titulo, "ADODB Aviso al operador!!! ");
    EXPECT_EQ(op->mensajes[0].botones, kAbortarReintentarIgnorarCritico);
    EXPECT_EQ(op->mensajes[1].titulo, "ADODB - errAddField Aviso al operador!!! ");

    // Without a routine the line reads " Rutina:  Mensaje", with two blanks. The answer is written
    // as a Spanish word after " Respondió : ".
    EXPECT_EQ(
        lineas(logPorDefecto()),
        QStringList({" Rutina:  Mensaje Ha ocurrido el Siguiente Error (3265) No se encontró "
                     "el elemento. Respondió : Abortar",
                     " Rutina: - errAddField Mensaje Ha ocurrido el Siguiente Error (3265) No "
                     "se encontró el elemento. Respondió : Reintentar"}));
    // Single-byte file, as the suite's other programs read it.
    QFile f(logPorDefecto());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The "ó" must be the single Latin-1 byte, not a multi-byte sequence.
    EXPECT_TRUE(f.readAll().contains("Respondi\xf3 : Abortar\r\n"));
}

TEST_F(RegistroDeErrores, PalabraDeCadaRespuesta) {
    struct Caso {
        int botones;
        int respuesta;
        const char* palabra;
    };
    // An OK answer has no word, so its line ends in " Respondió : ".
    const Caso casos[] = {
        {kx::mb::AbortRetryIgnore, resp::Retry, "Reintentar"},
        {kx::mb::AbortRetryIgnore, resp::Ignore, "Ignorar"},
        {kx::mb::AbortRetryIgnore, resp::Abort, "Abortar"},
        {kx::mb::YesNoCancel, resp::Cancel, "Cancelar"},
        {kx::mb::YesNo, resp::Yes, "S\u00ed"},
        {kx::mb::YesNo, resp::No, "No"},
        {kx::mb::OK, resp::OK, ""},
    };
    const kx::ErrorVB error(5, "Llamada no válida", "Prueba");
    for (const auto& c : casos) {
        op->respuestas = {c.respuesta};
        EXPECT_EQ(db.TratamientoErrores(&error, c.botones, "R"), c.respuesta);
        // The box shows exactly the buttons the caller asked for.
        EXPECT_EQ(op->mensajes.back().botones, c.botones);
    }
    const QStringList l = lineas(logPorDefecto());
    // One line per call, in call order.
    ASSERT_EQ(l.size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_TRUE(l[static_cast<int>(i)].endsWith(QStringLiteral(" Respondió : ") +
                                                    QString::fromUtf8(casos[i].palabra)))
            << l[static_cast<int>(i)].toStdString();
}

// Another user's write holding the file: Enter on the box tries again, whatever buttons
// were asked for; any other error keeps the box's default.
TEST_F(RegistroDeErrores, UnArchivoEnUsoOfreceReintentarPorDefecto) {
    const kx::ErrorVB enUso(
        -2147467259, ado::conDetalle(ado::kAvisoArchivoEnUso, "database is locked"), "ADODB");
    // With default buttons, DefaultButton2 is added to the critical Abort/Retry/Ignore set.
    db.TratamientoErrores(&enUso);
    db.TratamientoErrores(&enUso, kx::mb::AbortRetryIgnore | kx::mb::Exclamation, "R");
    db.TratamientoErrores(&enUso, kx::mb::OK, "R");
    ASSERT_EQ(op->mensajes.size(), 3u);
    EXPECT_EQ(op->mensajes[0].botones, kAbortarReintentarIgnorarCritico | kx::mb::DefaultButton2);
    EXPECT_EQ(op->mensajes[1].botones,
              kx::mb::AbortRetryIgnore | kx::mb::Exclamation | kx::mb::DefaultButton2);
    // An OK-only box keeps its buttons unchanged.
    EXPECT_EQ(op->mensajes[2].botones, kx::mb::OK);
}

TEST_F(RegistroDeErrores, SinErrorNoMuestraNiEscribeNada) {
    const kx::ErrorVB cero(0, "nada", "Prueba");
    // A zero error number, like a null error, returns 0 with no box and no log file.
    EXPECT_EQ(db.TratamientoErrores(&cero, kx::mb::OK, "R"), 0);
    EXPECT_EQ(db.TratamientoErrores(nullptr), 0);
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_FALSE(QFile::exists(logPorDefecto()));
}

TEST_F(RegistroDeErrores, ArchivoElegidoYVueltaAlDeFabrica) {
    const QString propio = carpeta.filePath("otro.log");
    // A chosen path is reported back by ArchivoErrores and replaces the default for writing.
    db.setArchivoErrores(propio);
    EXPECT_EQ(db.ArchivoErrores().toString(), propio);
    const kx::ErrorVB error(13, "No coinciden los tipos", "Prueba");
    db.TratamientoErrores(&error);
    EXPECT_EQ(lineas(propio).size(), 1);
    EXPECT_FALSE(QFile::exists(logPorDefecto()));

    // The empty string returns to the default. The chosen file is not written again, and the
    // default gets the next line.
    db.setArchivoErrores(QString());
    EXPECT_EQ(db.ArchivoErrores().toString(), "");
    db.TratamientoErrores(&error);
    EXPECT_EQ(lineas(propio).size(), 1);
    EXPECT_EQ(lineas(logPorDefecto()).size(), 1);
}

TEST_F(RegistroDeErrores, LaClaveNoLlegaAlMensajeNiAlRegistro) {
    // A connection text with a password, as a provider error could carry it.
    const kx::ErrorVB error(
        -2147467259, "Login failed: Provider=SQLOLEDB;Server=srv;UId=sa;Pwd=Secreto9;Database=C",
        "ADODB");
    db.TratamientoErrores(&error);
    ASSERT_EQ(op->mensajes.size(), 1u);
    // The password is removed from the box and the log, while the user and the error number
    // remain.
    EXPECT_FALSE(op->mensajes[0].texto.contains("Secreto9"));
    EXPECT_TRUE(op->mensajes[0].texto.contains("UId=sa"));
    const QString log = leeLatin1(logPorDefecto());
    EXPECT_FALSE(log.contains("Secreto9"));
    EXPECT_TRUE(log.contains("(-2147467259) Login failed"));
}

TEST_F(RegistroDeErrores, CarpetaSinEscrituraPasaALaCarpetaDeDatos) {
    QTemporaryDir datos;
    // Saved so both cases of the variable, set or unset, can be restored at the end.
    const QByteArray xdgAnterior = qgetenv("XDG_DATA_HOME");
    const bool habiaXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // AppDataLocation follows XDG_DATA_HOME on Linux, so the fallback log lands in a temporary
    // folder.
    qputenv("XDG_DATA_HOME", datos.path().toLocal8Bit());
    // A program folder that does not exist cannot take the file.
    qputenv("KX_PROGRAM_DIR", carpeta.filePath("no-existe").toLocal8Bit());
    // Computed after the environment change, so it names the same folder TratamientoErrores falls
    // back to.
    const QString alternativo =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/QVERR.LOG";

    const kx::ErrorVB error(9, "Subíndice fuera del intervalo", "Prueba");
    op->respuestas = {resp::Ignore};
    EXPECT_EQ(db.TratamientoErrores(&error, {}, "VerificaCampos"), resp::Ignore);
    EXPECT_TRUE(alternativo.startsWith(datos.path()));
    EXPECT_EQ(lineas(alternativo).size(), 1);

    // A file chosen by the caller that cannot be written only loses the line.
    db.setArchivoErrores(carpeta.filePath("no-existe/otro.log"));
    op->respuestas = {resp::Retry};
    EXPECT_EQ(db.TratamientoErrores(&error), resp::Retry);
    EXPECT_EQ(lineas(alternativo).size(), 1);

    // XDG_DATA_HOME is put back the same way the fixture restores KX_PROGRAM_DIR.
    if (habiaXdg)
        qputenv("XDG_DATA_HOME", xdgAnterior);
    else
        qunsetenv("XDG_DATA_HOME");
}

// ---------------------------------------------------------------- schema checks

TEST_F(ConsultasDB, ExisteTablaYCampoIgnoranBlancosYMayusculas) {
    // Names are trimmed and compared without regard to case, and views count as tables.
    EXPECT_TRUE(db.ExisteTablaDB(" ma_cuentas "));
    EXPECT_TRUE(db.ExisteTablaDB("SS_MA_CUENTAS"));
    EXPECT_FALSE(db.ExisteTablaDB("MA_CUENTA"));
    EXPECT_TRUE(db.ExisteCampoDB("MA_CUENTAS", " descripcion "));
    // A column with a blank in its name is found without brackets.
    EXPECT_TRUE(db.ExisteCampoDB("mv_ejercicios", "Fecha Desde"));
    EXPECT_FALSE(db.ExisteCampoDB("MA_CUENTAS", "CODIGO_DEPREC"));
    // A missing table simply answers false, with no box.
    EXPECT_FALSE(db.ExisteCampoDB("NO_EXISTE", "CODIGO"));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ConsultasDB, AddFieldEscribeSuSentenciaYLaColumnaFunciona) {
    // The false argument gives "Not Null", and the default text gives a constraint named
    // DF_<table>_<column>.
    db.AddField("MA_BIENES", "OBSERVA", "VARCHAR(50)", false, "''");
    EXPECT_EQ(ultimaSentenciaConsulta(),
              "ALTER TABLE dbo.MA_BIENES ADD OBSERVA VARCHAR(50) Not Null  CONSTRAINT "
              "DF_MA_BIENES_OBSERVA DEFAULT ('')");
    // The connection's error collection must stay empty after a successful ALTER.
    EXPECT_EQ(db.gCnn().errors().Count(), 0);
    EXPECT_TRUE(db.ExisteCampoDB("MA_BIENES", "OBSERVA"));
    // The default fills old and new rows; Null is refused.
    EXPECT_EQ(escalar("SELECT OBSERVA FROM MA_BIENES WHERE CODIGO = 7").toString(), "");
    ejecuta("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION) VALUES (20, 'Nuevo')");
    // 4 counts the three seeded bienes plus the one just inserted, all filled by the default.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES WHERE OBSERVA = ''").toInt(), 4);
    long n = 0;
    // Goes through the fixture's base connection, where refusing the Null surfaces as kx::ErrorVB.
    EXPECT_THROW(cnn.Execute("INSERT INTO MA_BIENES (CODIGO, OBSERVA) VALUES (21, NULL)", &n),
                 kx::ErrorVB);
    ejecuta("UPDATE MA_BIENES SET OBSERVA = 'Con D''Angelo' WHERE CODIGO = 7");
    // The column works through DatosTabla, with the doubled quote read back as one.
    EXPECT_EQ(db.DatosTabla("MA_BIENES", "7", "OBSERVA", "CODIGO", 3), "Con D'Angelo");

    // Table and column names are used untrimmed, keeping their blanks. With no default there is no
    // constraint clause.
    db.AddField(" MA_BIENES", "CANTIDAD ", "INT", true);
    EXPECT_EQ(ultimaSentenciaConsulta(), "ALTER TABLE dbo. MA_BIENES ADD CANTIDAD  INT Null ");
    db.AddField("MA_BIENES", "TASA", "MONEY", true, "0");
    EXPECT_EQ(
        ultimaSentenciaConsulta(),
        "ALTER TABLE dbo.MA_BIENES ADD TASA MONEY Null  CONSTRAINT DF_MA_BIENES_TASA DEFAULT (0)");
    EXPECT_EQ(db.gCnn().errors().Count(), 0);
    EXPECT_TRUE(db.ExisteCampoDB("MA_BIENES", "CANTIDAD"));
    // A column with a default fills the old rows; one without stays Null.
    EXPECT_EQ(escalar("SELECT TASA FROM MA_BIENES WHERE CODIGO = 1").toDouble(), 0.0);
    EXPECT_TRUE(escalar("SELECT CANTIDAD FROM MA_BIENES WHERE CODIGO = 1").isNull());
}

TEST_F(ConsultasDB, VerCampoDBAgregaSoloCuandoSePideYLaTablaExiste) {
    // Clearing the recorded statement means an empty one afterwards proves no ALTER ran.
    kx::detail::anotaSentenciaConsulta({});
    // A missing table is answered with true, and nothing is added.
    EXPECT_TRUE(db.VerCampoDB("NO_EXISTE", "C", true, "INT", true));
    EXPECT_EQ(ultimaSentenciaConsulta(), "");
    EXPECT_FALSE(db.ExisteTablaDB("NO_EXISTE"));

    // With the add flag false, a missing column is still answered with true but is not created.
    EXPECT_TRUE(db.VerCampoDB("MA_BIENES", "C", false, "INT", true));
    EXPECT_FALSE(db.ExisteCampoDB("MA_BIENES", "C"));

    EXPECT_TRUE(db.VerCampoDB("MA_BIENES", "C", true, "INT", true));
    EXPECT_TRUE(db.ExisteCampoDB("MA_BIENES", "C"));
    // Present now: nothing is added a second time.
    kx::detail::anotaSentenciaConsulta({});
    // " c " matches the new column C after trimming and case folding, so no second ALTER is
    // issued.
    EXPECT_TRUE(db.VerCampoDB("MA_BIENES", " c ", true, "INT", true));
    EXPECT_EQ(ultimaSentenciaConsulta(), "");
    EXPECT_EQ(db.gCnn().errors().Count(), 0);

    // On Oracle every column counts as present, so none is added.
    db.gProveedor = "OraOLEDB.Oracle.1";
    // With this provider string ExisteCampoDB answers true for any column, so VerCampoDB never
    // adds.
    EXPECT_TRUE(db.ExisteCampoDB("MA_BIENES", "NO_EXISTE"));
    EXPECT_TRUE(db.VerCampoDB("MA_BIENES", "NO_EXISTE", true, "INT", true));
    // Restoring the provider restores the normal check.
    db.gProveedor = "SQLOLEDB";
    EXPECT_FALSE(db.ExisteCampoDB("MA_BIENES", "NO_EXISTE"));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ConsultasDB, ErrorDeEsquemaVaAlDialogoDelObjetoYASuRegistro) {
    // This instance is never opened, so every schema query fails.
    DB_Dll sinConexion;
    // Retry repeats the failing check and raises a second box, and Abort ends it with false. Both
    // boxes carry the "VerificaCampos" routine.
    op->respuestas = {resp::Retry, resp::Abort};
    EXPECT_FALSE(sinConexion.ExisteTablaDB("MA_CUENTAS"));
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_TRUE(op->mensajes[0].titulo.endsWith(" - VerificaCampos Aviso al operador!!! "))
        << op->mensajes[0].titulo.toStdString();
    EXPECT_EQ(op->mensajes[0].botones, kAbortarReintentarIgnorarCritico);

    op->respuestas = {resp::Ignore};
    // Ignore also yields false, after a single box.
    EXPECT_FALSE(sinConexion.ExisteCampoDB("MA_CUENTAS", "CODIGO"));
    EXPECT_EQ(op->mensajes.size(), 3u);

    // The log sits in the base fixture's program folder, the one named by KX_PROGRAM_DIR.
    const QString log = leeLatin1(carpeta.filePath("QVERR.LOG"));
    // One log line per box, each with the routine and its answer's word.
    EXPECT_EQ(log.count(" Rutina: - VerificaCampos Mensaje Ha ocurrido el Siguiente Error ("), 3);
    EXPECT_TRUE(log.contains(" Respondió : Reintentar\r\n"));
    EXPECT_TRUE(log.contains(" Respondió : Abortar\r\n"));
    EXPECT_TRUE(log.contains(" Respondió : Ignorar\r\n"));
}

}  // namespace
