// The lookup service's lookup on the demo database: the statement each route builds
// (checked as text and run by the window on SQLite), the lookup-definition file written
// here byte by byte, the early ends, and the round trip through both windows.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "../foundation/BaseContable.h"
#include "ArchivoConsultas.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "VistaLista.h"

namespace {

// ---------------------------------------------------------------- the definition file

// A record as the suite's tools write it: Latin-1 fields padded to their widths.
struct Registro {
    QString tabla;
    QString campos;
    QString condicion;
    // Pad byte for the table field only; one case sets it to '\0' so the table name reaches its
    // 100-byte width with NUL bytes instead of blanks, and the lookup must still find the record.
    char rellenoTabla = ' ';
};

// Converts the text to Latin-1 and appends as many copies of the pad byte as it takes to reach the
// width, so "ACME" at width 10 gives the four letters followed by six blanks.
QByteArray campo(const QString& texto, int ancho, char relleno = ' ') {
    QByteArray b = texto.toLatin1();
    b.append(QByteArray(ancho - static_cast<int>(b.size()), relleno));
    return b;
}

// Builds one fixed-width record: a 100-byte unused field, the 100-byte table name, 500 bytes of
// column names and 500 bytes of condition, ended by CR LF, for 100 + 100 + 500 + 500 + 2 = 1202
// bytes, checked against the reader's record length.
QByteArray registro(const Registro& r) {
    QByteArray b = campo(QStringLiteral("SIN USO"), 100) + campo(r.tabla, 100, r.rellenoTabla) +
                   campo(r.campos, 500) + campo(r.condicion, 500) + QByteArray("\r\n");
    EXPECT_EQ(b.size(), ArchivoConsultas::kLargoRegistro);
    return b;
}

// Message text expected whenever no lookup can be built for a table; kAviso is the title it is
// shown with.
const QString kConfigurar = QStringLiteral("Debe configurar la consulta para esta tabla");
const QString kAviso = QStringLiteral("Aviso al operador");

class ConsultaSearchTest : public kx::test::BaseContable {
  protected:
    // The base set-up runs first so the database exists before the extra tables below are created
    // and filled through it.
    void SetUp() override {
        BaseContable::SetUp();
        // Client C2 is marked as dropped, so the clients' default condition "Dada_De_Baja = 0"
        // leaves two of the three rows.
        ejecuta(
            "CREATE TABLE VT_CLIENTES (CODIGO VARCHAR(10) COLLATE LATIN_CI, "
            "RAZON_SOCIAL VARCHAR(50) COLLATE LATIN_CI, Dada_De_Baja BIT)");
        ejecuta(
            "INSERT INTO VT_CLIENTES VALUES ('C1', 'ACME', 0), ('C2', 'BETA', 1), "
            "('C3', 'GAMMA', 0)");
        // A3 is suspended and A2 is 'Clavo', so "SUSPENDIDO = 0" and "DESCRIPCION <> 'Clavo'" each
        // leave two rows.
        ejecuta(
            "CREATE TABLE VT_MA_ARTICULOS (IDARTICULO VARCHAR(25) COLLATE LATIN_CI, "
            "DESCRIPCION VARCHAR(100) COLLATE LATIN_CI, SUSPENDIDO BIT)");
        ejecuta(
            "INSERT INTO VT_MA_ARTICULOS VALUES ('A1', 'Tuerca', 0), ('A2', 'Clavo', 0), "
            "('A3', 'Perno', 1)");
        // Columns in this order: the key and the stamp are left out, the rest reversed.
        ejecuta(
            "CREATE TABLE T_PRECIOS (ID INTEGER, CODIGO VARCHAR(10) COLLATE LATIN_CI, "
            "DESCRIPCION VARCHAR(50) COLLATE LATIN_CI, PRECIO MONEY, FECHAHORA_GRABACION "
            "DATETIME)");
        // Three price rows, which is why the row-limit test expects at most three rows in the
        // list.
        ejecuta(
            "INSERT INTO T_PRECIOS VALUES (1, 'P1', 'UNO', 10, NULL), "
            "(2, 'P2', 'DOS', 20, NULL), (3, 'P3', 'TRES', 30, NULL)");
        // Holds only a key and a stamp column, so the fallback finds no column to show and must
        // fall back to " * " and to the caller's ordering column.
        ejecuta("CREATE TABLE T_SOLOID (ID INTEGER, FECHAHORA_MODIFICACION DATETIME)");
        ejecuta("INSERT INTO T_SOLOID VALUES (1, NULL)");
        // V_TA_DEPOSITO is filled here but not created, so it comes with the demo database.
        ejecuta(
            "INSERT INTO V_TA_DEPOSITO VALUES ('   1', 'CENTRAL', '   1'), "
            "('   2', 'NORTE', '   1')");
        // A new service per test, so the request fields and results one test sets never reach
        // another.
        servicio = std::make_unique<Lib_ClsCons3>();
    }

    // Writes "consultas.qvx" in the program folder and points the service at it.
    void consultas(const std::vector<Registro>& registros) {
        // The file lives in the fixture's program folder and is rewritten in full on each call, so
        // earlier records never survive into the next case.
        const QString ruta = carpeta.filePath(QStringLiteral("consultas.qvx"));
        QFile f(ruta);
        // ASSERT in a void helper only returns from the helper; the test goes on but is already
        // marked failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const Registro& r : registros) f.write(registro(r));
        // Both settings are needed: the service reads the file only when the flag is on and the
        // path names it.
        servicio->gRutaMascaraConsultas = ruta;
        servicio->gUsarMascarasConsultas = true;
    }

    // What the list window was given and what it loaded.
    struct Lista {
        QString sql;      // as given: the window's load appends one blank
        QString abierta;  // as the database object opened it
        // Stays at -1 when no list window was opened since the last reset, so a skipped window
        // shows as a row count mismatch.
        int filas = -1;
        // First-column text of each ticked row, in row order, read before the user's action runs.
        QStringList marcadas;
        // First-column text of the current row, or empty when the window has none selected.
        QString seleccionada;
        bool ordenarPorLwv = false;
        bool casillas = false;
    };
    // The next list window records what it shows, then `accion` answers for the user
    // (no action: the user cancels).
    void enLista(std::function<void(Lib_FrmCons3&)> accion = {}) {
        // The handler is queued and taken by the next modal dialog; the cast to a reference throws
        // if that dialog is not the list window, so a tree window here fails the test.
        op->modales.push_back([this, accion](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            // SQLInicial is the statement as the service handed it over; SentenciaAbierta is what
            // the database object actually ran, which must not be empty.
            lista.sql = w.SQLInicial();
            lista.abierta = w.SentenciaAbierta();
            lista.filas = w.ListView1->cantidadFilas();
            lista.marcadas.clear();
            for (int i = 0; i < lista.filas; ++i)
                if (w.ListView1->marcada(i)) lista.marcadas << w.ListView1->texto(i, 0);
            const int s = w.ListView1->filaSeleccionada();
            lista.seleccionada = s < 0 ? QString() : w.ListView1->texto(s, 0);
            lista.ordenarPorLwv = w.OrdenarPorLwv;
            lista.casillas = w.CheckBoxes;
            // Everything is recorded before the answer, so ticks and selection reflect what the
            // window loaded, not what the action changes.
            if (accion)
                accion(w);
            else
                w.CmdCancelar_Click();
            // The dialog's result stands in for what running it modally would return, and the
            // service reads it as accepted or cancelled.
            return w.result();
        });
    }
    // Makes each row whose first column matches the current one, so with duplicates the last match
    // wins and with none the current row stays as it was.
    static void eligeFila(Lib_FrmCons3& w, const QString& primeraColumna) {
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
            if (w.ListView1->texto(i, 0) == primeraColumna) w.ListView1->setFilaActual(i);
    }

    struct Arbol {
        QString sql;
        // Counted as the window built them; the tree tests expect one more node than the
        // statement's rows.
        size_t nodos = 0;
        bool casillas = false;
    };
    // Unlike enLista there is no default answer: the action is called unconditionally, so every
    // caller must pass one that accepts or cancels.
    void enArbol(std::function<void(Lib_FrmCons3Tree&)> accion) {
        op->modales.push_back([this, accion](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3Tree&>(d);
            arbol.sql = w.SQL;
            arbol.nodos = w.nodos().size();
            arbol.casillas = w.CheckBoxes;
            accion(w);
            return w.result();
        });
    }

    // A previous lookup's outcome, which no later lookup may hand back.
    void resultadosPrevios() {
        // Fills all three results with values no lookup here could produce, so a leftover is told
        // apart from a fresh answer.
        servicio->ValorDevuelto = QStringLiteral("previo");
        servicio->Valores = {QStringLiteral("valor previo")};
        servicio->Cantidades = {7};
    }
    void esperaResultadosVacios() {
        // The value must be a QString-typed variant holding an empty string; a null or invalid
        // variant fails the type check even though its text is empty.
        EXPECT_EQ(servicio->ValorDevuelto.metaType(), QMetaType::fromType<QString>());
        EXPECT_EQ(servicio->ValorDevuelto.toString(), QString());
        EXPECT_TRUE(servicio->Valores.isEmpty());
        EXPECT_TRUE(servicio->Cantidades.isEmpty());
    }

    // Runs a COUNT statement through the fixture's scalar query and gives the count as an int.
    int cuentaFilas(const QString& sql) { return escalar(sql).toInt(); }

    std::unique_ptr<Lib_ClsCons3> servicio;
    Lista lista;
    Arbol arbol;
};

// ---------------------------------------------------------------- the statement of each route

TEST_F(ConsultaSearchTest, EachRouteBuildsItsStatementAndTheWindowRunsIt) {
    // Column names end with a bar; the cases show both forms, with and without the trailing bar,
    // giving the same column list.
    const Registro clientes{"VT_CLIENTES", "CODIGO|RAZON_SOCIAL|", ""};
    struct Caso {
        const char* que;
        // Per case: the file's records, the three caller inputs and the optional statement, then
        // the statement the list must receive and what the two in-out variables must hold
        // afterwards.
        std::vector<Registro> archivo;  // empty: the definition file is not used
        QString sql;
        QString campoBusqueda;
        QString where;
        QString opcional;
        QString esperada;
        QString campoBusquedaFinal;
        QString whereFinal;
        QString conteo;  // counts the rows the statement must give
    } casos[] = {
        {"record: its columns, the clients' default condition, ordered by the first column",
         {clientes},
         "VT_CLIENTES",
         "",
         "",
         "",
         "SELECT TOP 1000 CODIGO,RAZON_SOCIAL FROM VT_CLIENTES  with(nolock)  WHERE "
         "Dada_De_Baja = 0 ORDER BY CODIGO",
         "CODIGO",
         "",
         "SELECT COUNT(*) FROM VT_CLIENTES WHERE Dada_De_Baja = 0"},
        {"record: the caller's ordering column",
         {clientes},
         "vt_clientes",
         "RAZON_SOCIAL",
         "",
         "",
         "SELECT TOP 1000 CODIGO,RAZON_SOCIAL FROM VT_CLIENTES  with(nolock)  WHERE "
         "Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL",
         "RAZON_SOCIAL",
         "",
         "SELECT COUNT(*) FROM VT_CLIENTES WHERE Dada_De_Baja = 0"},
        {"record on the articles view: its condition kept, the table replaced",
         {{"V_MA_ARTICULOS", "IDARTICULO|DESCRIPCION|", "DESCRIPCION <> 'Clavo'"}},
         "V_MA_ARTICULOS",
         "",
         "",
         "",
         "SELECT TOP 1000 IDARTICULO,DESCRIPCION FROM VT_MA_ARTICULOS  with(nolock)  WHERE "
         "DESCRIPCION <> 'Clavo' ORDER BY IDARTICULO",
         "IDARTICULO",
         "",
         "SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE DESCRIPCION <> 'Clavo'"},
        {"record on the articles view without a condition: suspended ones left out",
         {{"V_MA_ARTICULOS", "IDARTICULO|DESCRIPCION|", ""}},
         "V_MA_ARTICULOS",
         "",
         "",
         "",
         "SELECT TOP 1000 IDARTICULO,DESCRIPCION FROM VT_MA_ARTICULOS  with(nolock)  WHERE "
         "SUSPENDIDO = 0 ORDER BY IDARTICULO",
         "IDARTICULO",
         "",
         "SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE SUSPENDIDO = 0"},
        {"record's condition wins over the caller's",
         {{"MA_SUBDIARIOS", "CODIGO|DESCRIPCION|", "PERIODICIDAD = 'M'"}},
         "MA_SUBDIARIOS",
         "",
         "CODIGO = 'CAJA'",
         "",
         "SELECT TOP 1000 CODIGO,DESCRIPCION FROM MA_SUBDIARIOS  with(nolock)  WHERE "
         "PERIODICIDAD = 'M' ORDER BY CODIGO",
         "CODIGO",
         " (CODIGO = 'CAJA') ",
         "SELECT COUNT(*) FROM MA_SUBDIARIOS WHERE PERIODICIDAD = 'M'"},
        {"record without a condition takes the caller's; padded name, lower-case request",
         {{"V_TA_CAJAS", "IDCAJAS|DESCRIPCION", "", '\0'}},
         "v_ta_cajas",
         "",
         "IDCAJAS = '   1'",
         "",
         "SELECT TOP 1000 IDCAJAS,DESCRIPCION FROM V_TA_CAJAS  with(nolock)  WHERE  (IDCAJAS = "
         "'   1')  ORDER BY IDCAJAS",
         "IDCAJAS",
         " (IDCAJAS = '   1') ",
         "SELECT COUNT(*) FROM V_TA_Cajas"},
        {"first of two records for the table",
         {{"MA_CUENTAS", "CODIGO|DESCRIPCION|", "TITULO = 1"},
          {"ma_cuentas", "DESCRIPCION|CODIGO", "1 = 0"}},
         "MA_CUENTAS",
         "",
         "",
         "",
         "SELECT TOP 1000 CODIGO,DESCRIPCION FROM MA_CUENTAS  with(nolock)  WHERE TITULO = 1 "
         "ORDER BY CODIGO",
         "CODIGO",
         "",
         "SELECT COUNT(*) FROM MA_CUENTAS WHERE TITULO = 1"},
        {"record without columns: every column, the caller's ordering column",
         {{"MA_SUBDIARIOS", "", ""}},
         "MA_SUBDIARIOS",
         "CODIGO",
         "",
         "",
         "SELECT TOP 1000 * FROM MA_SUBDIARIOS  with(nolock)  ORDER BY CODIGO",
         "CODIGO",
         "",
         "SELECT COUNT(*) FROM MA_SUBDIARIOS"},
        {"statement in lower case: used as given, no record looked up",
         {{"ma_subdiarios", "CODIGO", ""}},
         "select codigo, descripcion from ma_subdiarios where periodicidad = 'M'",
         "",
         "",
         "",
         "select codigo, descripcion from ma_subdiarios where periodicidad = 'M'",
         "",
         "",
         "SELECT COUNT(*) FROM MA_SUBDIARIOS WHERE PERIODICIDAD = 'M'"},
        {"statement on the articles view reads the articles table",
         {},
         "select IDARTICULO, DESCRIPCION from V_MA_ARTICULOS where SUSPENDIDO = 0",
         "",
         "",
         "",
         "select IDARTICULO, DESCRIPCION from VT_MA_ARTICULOS where SUSPENDIDO = 0",
         "",
         "",
         "SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE SUSPENDIDO = 0"},
        {"statement on the articles table stays as it is",
         {},
         "SELECT * FROM vt_ma_articulos",
         "",
         "",
         "",
         "SELECT * FROM vt_ma_articulos",
         "",
         "",
         "SELECT COUNT(*) FROM VT_MA_ARTICULOS"},
        {"fallback: the table's own columns reversed, ordered by the description",
         {},
         "T_PRECIOS",
         "",
         "a = 1",
         "",
         "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM T_PRECIOS ORDER BY DESCRIPCION",
         "DESCRIPCION",
         " (a = 1) ",
         "SELECT COUNT(*) FROM T_PRECIOS"},
        {"no record for the table: the fallback",
         {clientes},
         "T_PRECIOS",
         "PRECIO",
         "",
         "",
         "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM T_PRECIOS ORDER BY DESCRIPCION",
         "DESCRIPCION",
         "",
         "SELECT COUNT(*) FROM T_PRECIOS"},
        {"fallback with the caller's statement",
         {clientes},
         "MA_SUBDIARIOS",
         "",
         "",
         "select Descripcion,Codigo from MA_SUBDIARIOS ",
         "select Descripcion,Codigo from MA_SUBDIARIOS ",
         "",
         "",
         "SELECT COUNT(*) FROM MA_SUBDIARIOS"},
        {"fallback on the deposits view",
         {},
         "V_TA_DEPOSITO",
         "",
         "",
         "",
         "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO ORDER BY "
         "IDDEPOSITO",
         "IDDEPOSITO",
         "",
         "SELECT COUNT(*) FROM V_TA_DEPOSITO"},
        {"fallback on columns whose names hold blanks",
         {},
         "MV_EJERCICIOS",
         "",
         "",
         "",
         "SELECT TOP 1000 CIERRE,CANCELACION,CERRADO,[Fecha Hasta],[Fecha Desde],DESCRIPCION,"
         "PERIODO FROM MV_EJERCICIOS ORDER BY DESCRIPCION",
         "DESCRIPCION",
         "",
         "SELECT COUNT(*) FROM MV_EJERCICIOS"},
        {"fallback with every column skipped and the caller's ordering column",
         {},
         "T_SOLOID",
         "ID",
         "",
         "",
         "SELECT TOP 1000  *  FROM T_SOLOID ORDER BY ID",
         "ID",
         "",
         "SELECT COUNT(*) FROM T_SOLOID"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // File use is switched off and the file removed before each case, so cases with no records
        // really run without definitions; consultas switches it back on.
        servicio->gUsarMascarasConsultas = false;
        QFile::remove(carpeta.filePath(QStringLiteral("consultas.qvx")));
        if (!c.archivo.empty()) consultas(c.archivo);
        op->mensajes.clear();
        op->modalesMostrados = 0;
        // Clearing the record, messages and modal count per case keeps a case from passing on the
        // previous case's window.
        lista = {};
        // No action given, so each case's window is cancelled after recording; the statement is
        // what is checked, not the choice.
        enLista();
        QString campoBusqueda = c.campoBusqueda;
        QString where = c.where;
        // The caller's variables are passed by address because the service rewrites them: the
        // ordering column it settled on and the condition wrapped in brackets, as in "CODIGO =
        // 'CAJA'" coming back as " (CODIGO = 'CAJA') " while the record's own condition is what
        // the statement uses.
        servicio->ConsultaSearch(c.sql, nullptr, {}, &campoBusqueda, &where, c.opcional);

        EXPECT_EQ(op->modalesMostrados, 1);
        // The window's load appends one blank, so the statement handed over is the expected text
        // plus a trailing space.
        EXPECT_EQ(lista.sql, c.esperada + u' ');
        EXPECT_EQ(campoBusqueda, c.campoBusquedaFinal);
        EXPECT_EQ(where, c.whereFinal);
        // It ran on SQLite: no error dialog, and the rows the statement stands for.
        EXPECT_FALSE(lista.abierta.isEmpty());
        // Any recorded message is the database object's error dialog for a statement SQLite could
        // not run, and is reported as a failure with its text.
        for (const auto& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
        // The list's row count must match a separate COUNT over the same rows, and must not be
        // zero, so an empty table could not hide a wrong condition.
        EXPECT_EQ(lista.filas, cuentaFilas(c.conteo));
        EXPECT_GT(lista.filas, 0);
    }
}

// The limit is the TopConsArt value rounded to a whole number, and anything that is missing, not a
// number or rounds below 1 keeps 1000: "0.4" rounds to 0 and "-0.6" to -1, both giving 1000, while
// " 1 " gives 1 despite its blanks. Halves go to the even number: 2.5 and 1.5 both give 2.
TEST_F(ConsultaSearchTest, RowLimitComesFromTopConsArtAsAWholeNumber) {
    struct Caso {
        const char* valor;  // nullptr: no such key
        int n;
    } casos[] = {{nullptr, 1000}, {"", 1000}, {"0", 1000}, {"abc", 1000}, {"0.4", 1000},
                 {"2", 2},        {"2.5", 2}, {"1.5", 2},  {" 1 ", 1},   {"-5", 1000},
                 {"-0.6", 1000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(sin clave)");
        // The key is deleted first so the case without a key really has none and each insert is
        // the only row for it.
        ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TopConsArt'");
        if (c.valor)
            ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                   "('TopConsArt', '%1')")
                        .arg(QLatin1String(c.valor)));
        enLista();
        servicio->ConsultaSearch(QStringLiteral("T_PRECIOS"));
        EXPECT_TRUE(lista.sql.startsWith(QStringLiteral("SELECT TOP %1 PRECIO,").arg(c.n)))
            << lista.sql.toStdString();
        // T_PRECIOS has three rows, so a limit of 2 shows two and 1000 shows all three.
        EXPECT_EQ(lista.filas, std::min(c.n, 3));
    }
}

// Text already starting with "(" or " (", empty text, blanks only and a single character come back
// unchanged; anything else is wrapped once as " (...) ", so running the lookup again with the same
// variable does not add a second pair.
TEST_F(ConsultaSearchTest, WhereIsBracketedOnceInTheCallersVariable) {
    const std::pair<QString, QString> casos[] = {
        {"", ""},
        {"x", "x"},  // one character stays
        {"   ", "   "},
        {"a = 1", " (a = 1) "},
        {"(a = 1) OR b = 2", "(a = 1) OR b = 2"},
        {" (a = 1) ", " (a = 1) "},  // a second lookup with the same variable
    };
    for (const auto& [antes, despues] : casos) {
        QString where = antes;
        // A full statement is passed, so the condition only changes in the caller's variable and
        // is never added to what runs.
        servicio->ConsultaSearch(QStringLiteral("SELECT CODIGO FROM MA_SUBDIARIOS"), nullptr, {},
                                 nullptr, &where);
        EXPECT_EQ(where, despues) << antes.toStdString();
    }
}

// A bare table name is never run as a statement: without the file the lookup is built
// as without definitions (the caller's statement, else the table's own columns).
TEST_F(ConsultaSearchTest, NoDefinitionFileTakesTheFallbackRoute) {
    // No consultas call in this test, so the path names a file this test never wrote, and the
    // lookup must neither fail nor run the bare name.
    servicio->gUsarMascarasConsultas = true;
    servicio->gRutaMascaraConsultas = carpeta.filePath(QStringLiteral("consultas.qvx"));
    enLista();
    servicio->ConsultaSearch(QStringLiteral("MA_SUBDIARIOS"));
    EXPECT_TRUE(lista.sql.startsWith(QStringLiteral("SELECT TOP 1000 "))) << lista.sql.toStdString();
    EXPECT_TRUE(lista.sql.contains(QStringLiteral(" FROM MA_SUBDIARIOS ORDER BY DESCRIPCION")))
        << lista.sql.toStdString();
    EXPECT_GT(lista.filas, 0);
    enLista();
    // The optional statement, when given, is used as it stands, with only the window's trailing
    // blank added.
    servicio->ConsultaSearch(QStringLiteral("MA_SUBDIARIOS"), nullptr, {}, nullptr, nullptr,
                             QStringLiteral("SELECT CODIGO FROM MA_SUBDIARIOS"));
    EXPECT_EQ(lista.sql, QStringLiteral("SELECT CODIGO FROM MA_SUBDIARIOS "));
}

// ---------------------------------------------------------------- early ends

TEST_F(ConsultaSearchTest, RecordWithOneColumnAndNoOrderingColumnEndsWithTheMessage) {
    // One column written without a bar and no ordering column from the caller: this combination
    // must stop before any window opens.
    consultas({{"MA_SUBDIARIOS", "CODIGO", "PERIODICIDAD = 'M'"}});
    resultadosPrevios();
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    servicio->Checks = true;
    servicio->CmpsDevueltos = {QStringLiteral("DESCRIPCION")};
    QString campoBusqueda;
    // The service's own CmpsDevueltos is passed as the collection, so a later reset of the request
    // and the caller's list are the same object.
    servicio->ConsultaSearch(QStringLiteral("MA_SUBDIARIOS"), &servicio->CmpsDevueltos, {},
                             &campoBusqueda);

    EXPECT_EQ(op->modalesMostrados, 0);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, kConfigurar);
    EXPECT_EQ(op->mensajes[0].titulo, kAviso);
    // The message is an information box with a single OK button.
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::Information | kx::mb::OK);
    // The previous lookup's choice is gone; the request stays as the caller set it.
    esperaResultadosVacios();
    EXPECT_EQ(servicio->CampoDevuelto, QStringLiteral("CODIGO"));
    EXPECT_TRUE(servicio->Checks);
    EXPECT_EQ(servicio->CmpsDevueltos, QStringList{QStringLiteral("DESCRIPCION")});

    // With an ordering column the same record is shown.
    campoBusqueda = QStringLiteral("CODIGO");
    enLista();
    servicio->ConsultaSearch(QStringLiteral("MA_SUBDIARIOS"), nullptr, {}, &campoBusqueda);
    // Same record, and with an ordering column the single-column statement is built and run,
    // giving the three monthly rows.
    EXPECT_EQ(lista.sql, QStringLiteral("SELECT TOP 1000 CODIGO FROM MA_SUBDIARIOS  with(nolock)  "
                                        "WHERE PERIODICIDAD = 'M' ORDER BY CODIGO "));
    EXPECT_EQ(lista.filas, 3);
}

TEST_F(ConsultaSearchTest, FallbackWithoutAnOrderingColumnOrATableEndsWithAMessage) {
    resultadosPrevios();
    // T_SOLOID's only columns are skipped by the fallback and no ordering column is given, so no
    // statement can be ordered and the lookup stops.
    servicio->ConsultaSearch(QStringLiteral("T_SOLOID"));
    EXPECT_EQ(op->modalesMostrados, 0);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, kConfigurar);
    EXPECT_EQ(op->mensajes[0].titulo, kAviso);
    esperaResultadosVacios();

    op->mensajes.clear();
    resultadosPrevios();
    // A table the database lacks makes reading its columns fail; the lookup then ends with its own
    // message naming the table.
    servicio->ConsultaSearch(QStringLiteral("T_NO_EXISTE"));
    EXPECT_EQ(op->modalesMostrados, 0);
    // The database object's own error dialog, then the lookup's word on it.
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_TRUE(op->mensajes[0].texto.contains(QLatin1String("T_NO_EXISTE")))
        << op->mensajes[0].texto.toStdString();
    EXPECT_EQ(op->mensajes[1].texto, QStringLiteral("No se pudo consultar la tabla T_NO_EXISTE."));
    EXPECT_EQ(op->mensajes[1].titulo, kAviso);
    esperaResultadosVacios();
}

// ---------------------------------------------------------------- round trip: list window

const QString kSubdiarios =
    QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_SUBDIARIOS ORDER BY CODIGO");

// Return on the list after the search text "CP" accepts the row the search box moved to; values
// come back in the order of CmpsDevueltos, description first.
TEST_F(ConsultaSearchTest, ListAcceptHandsBackTheRowAndResetsTheRequest) {
    resultadosPrevios();
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    servicio->CmpsDevueltos = {QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")};
    enLista([](Lib_FrmCons3& w) { QTest::keyClick(w.ListView1, Qt::Key_Return); });
    // The third argument is the text typed into the search box when the window opens.
    servicio->ConsultaSearch(kSubdiarios, &servicio->CmpsDevueltos, QStringLiteral("CP"));

    EXPECT_EQ(lista.seleccionada, QStringLiteral("CPRA"));  // the key went to the search box
    EXPECT_EQ(servicio->ValorDevuelto.toString(), QStringLiteral("CPRA"));
    EXPECT_EQ(servicio->Valores,
              (QVariantList{QStringLiteral("SUBDIARIO DE COMPRAS"), QStringLiteral("CPRA")}));
    EXPECT_TRUE(servicio->Cantidades.isEmpty());
    // Accepting resets the request: returned field, collection and check boxes are cleared for the
    // next lookup.
    EXPECT_TRUE(servicio->CampoDevuelto.isEmpty());
    EXPECT_TRUE(servicio->CmpsDevueltos.isEmpty());
    EXPECT_FALSE(servicio->Checks);
}

TEST_F(ConsultaSearchTest, ListWindowReceivesTheRequest) {
    servicio->StkNivel1 = QStringLiteral("255");
    servicio->StkNivel4 = 0;
    servicio->MuestraStock = QStringLiteral("SI");
    servicio->gConnString = QStringLiteral("Provider=x;");
    servicio->UsaCantidades = true;
    servicio->CampoDevuelto = QStringLiteral("DESCRIPCION");
    servicio->CmpsDevueltos = {QStringLiteral("CODIGO")};
    // A window object used only as a holder for the copied fields; it is never shown.
    Lib_FrmCons3 recibido;
    op->modales.push_back([&recibido](QDialog& d) {
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        recibido.StkNivel1 = w.StkNivel1;
        recibido.StkNivel4 = w.StkNivel4;
        recibido.MuestraStock = w.MuestraStock;
        recibido.gConnString = w.gConnString;
        recibido.UsaCantidades = w.UsaCantidades;
        recibido.CampoDevuelto = w.CampoDevuelto;
        recibido.CmpsDevueltos = w.CmpsDevueltos;
        recibido.CampoBusqueda = w.CampoBusqueda;
        recibido.ValoresDefault = w.ValoresDefault;
        recibido.OrdenarPorLwv = w.OrdenarPorLwv;
        w.CmdCancelar_Click();
        return w.result();
    });
    QString campoBusqueda = QStringLiteral("DESCRIPCION");
    // The seventh argument picks the tree window when true; the eighth reaches the window as its
    // default values.
    servicio->ConsultaSearch(kSubdiarios, &servicio->CmpsDevueltos, {}, &campoBusqueda, nullptr, {},
                             false, QStringLiteral("@10"));
    EXPECT_EQ(recibido.StkNivel1, QVariant(QStringLiteral("255")));
    EXPECT_EQ(recibido.StkNivel4, QVariant(0));
    EXPECT_EQ(recibido.MuestraStock, QStringLiteral("SI"));
    EXPECT_EQ(recibido.gConnString, QStringLiteral("Provider=x;"));
    EXPECT_TRUE(recibido.UsaCantidades);
    EXPECT_EQ(recibido.CampoDevuelto, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(recibido.CmpsDevueltos, QStringList{QStringLiteral("CODIGO")});
    EXPECT_EQ(recibido.CampoBusqueda, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(recibido.ValoresDefault, QStringLiteral("@10"));
    EXPECT_FALSE(recibido.OrdenarPorLwv);  // the statement brings its own order

    // Without an ORDER BY the list sorts itself; no collection given, none handed over.
    enLista();
    servicio->ConsultaSearch(QStringLiteral("SELECT CODIGO FROM MA_SUBDIARIOS"));
    EXPECT_TRUE(lista.ordenarPorLwv);
    // Without ORDER BY the list is asked to sort itself, and MA_SUBDIARIOS has four rows in all.
    EXPECT_EQ(lista.filas, 4);
}

TEST_F(ConsultaSearchTest, ListTicksComeBackInValoresWithoutAValue) {
    resultadosPrevios();
    // Check boxes plus default value "VTAS": that row is ticked when the list loads, before the
    // action ticks CAJA.
    servicio->Checks = true;
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    enLista([](Lib_FrmCons3& w) {
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
            if (w.ListView1->texto(i, 0) == QLatin1String("CAJA")) w.ListView1->setMarcada(i, true);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    servicio->ConsultaSearch(kSubdiarios, nullptr, {}, nullptr, nullptr, {}, false,
                             QStringLiteral("VTAS"));
    EXPECT_TRUE(lista.casillas);
    EXPECT_EQ(lista.marcadas, QStringList{QStringLiteral("VTAS")});  // ticked from the start
    // Ticked rows come back in list order, and kSubdiarios orders by code, so CAJA comes before
    // VTAS even though it was ticked second.
    EXPECT_EQ(servicio->Valores, (QVariantList{QStringLiteral("CAJA"), QStringLiteral("VTAS")}));
    EXPECT_EQ(servicio->ValorDevuelto.toString(), QString());
    EXPECT_TRUE(servicio->Cantidades.isEmpty());
    EXPECT_FALSE(servicio->Checks);
    EXPECT_TRUE(servicio->CampoDevuelto.isEmpty());

    // The next lookup has no check boxes unless asked again.
    enLista();
    servicio->ConsultaSearch(kSubdiarios);
    EXPECT_FALSE(lista.casillas);
}

// The first lookup accepts BANC to prove results are set; the second then shows that Escape clears
// them rather than keeping the previous lookup's values.
TEST_F(ConsultaSearchTest, ListCancelHandsBackNothing) {
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    servicio->CmpsDevueltos = {QStringLiteral("DESCRIPCION")};
    enLista([](Lib_FrmCons3& w) {
        eligeFila(w, QStringLiteral("BANC"));
        w.CmdAceptar_Click();
    });
    servicio->ConsultaSearch(kSubdiarios, &servicio->CmpsDevueltos);
    ASSERT_EQ(servicio->ValorDevuelto.toString(), QStringLiteral("BANC"));
    ASSERT_EQ(servicio->Valores, QVariantList{QStringLiteral("SUBDIARIO DE BANCOS")});

    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    servicio->CmpsDevueltos = {QStringLiteral("DESCRIPCION")};
    enLista([](Lib_FrmCons3& w) {
        eligeFila(w, QStringLiteral("CAJA"));
        QTest::keyClick(w.ListView1, Qt::Key_Escape);
    });
    servicio->ConsultaSearch(kSubdiarios, &servicio->CmpsDevueltos);
    esperaResultadosVacios();
    EXPECT_TRUE(servicio->CampoDevuelto.isEmpty());
    EXPECT_TRUE(servicio->CmpsDevueltos.isEmpty());
}

// ---------------------------------------------------------------- round trip: tree window

const QString kCuentas =
    QStringLiteral("select codigo, descripcion from MA_CUENTAS order by codigo");

TEST_F(ConsultaSearchTest, TreeAcceptHandsBackTheVerifiedCode) {
    resultadosPrevios();
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    enArbol([](Lib_FrmCons3Tree& w) {
        // The tests reach nodes by "A" followed by the code, and the value handed back is the code
        // alone: node A1101 gives "1101".
        w.TreeV->setCurrentItem(w.nodo(QStringLiteral("A1101")));
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    servicio->ConsultaSearch(kCuentas, nullptr, {}, nullptr, nullptr, {}, true);
    EXPECT_EQ(arbol.sql, kCuentas);
    EXPECT_FALSE(arbol.casillas);
    // One node more than the account rows.
    EXPECT_EQ(arbol.nodos, static_cast<size_t>(cuentaFilas("SELECT COUNT(*) FROM MA_CUENTAS")) + 1);
    EXPECT_EQ(servicio->ValorDevuelto.toString(), QStringLiteral("1101"));
    EXPECT_TRUE(servicio->Valores.isEmpty());
    EXPECT_TRUE(servicio->Cantidades.isEmpty());
    EXPECT_TRUE(servicio->CampoDevuelto.isEmpty());
    EXPECT_FALSE(servicio->Checks);
}

TEST_F(ConsultaSearchTest, TreeTicksComeBackInValores) {
    servicio->Checks = true;
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    enArbol([](Lib_FrmCons3Tree& w) {
        // Ticking a node must hand back its own code and the codes of all accounts under it, here
        // every code starting with 110101.
        w.nodo(QStringLiteral("A110101"))->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    servicio->ConsultaSearch(kCuentas, nullptr, {}, nullptr, nullptr, {}, true);
    EXPECT_TRUE(arbol.casillas);
    QVariantList esperados;
    {
        // The expected codes are read straight from the database in code order; the recordset
        // lives only inside this block.
        ado::Recordset rs;
        rs.Open("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '110101%' ORDER BY CODIGO", &cnn,
                ado::adOpenStatic, ado::adLockReadOnly, -1);
        for (; !rs.Eof(); rs.MoveNext()) esperados << rs.Fields(0).Value().toString();
    }
    // More than one code is required so the check really covers accounts under the ticked node,
    // not just the node itself.
    ASSERT_GT(esperados.size(), 1);  // the node and what hangs from it
    EXPECT_EQ(servicio->Valores, esperados);
    EXPECT_EQ(servicio->ValorDevuelto.toString(), QString());
    EXPECT_FALSE(servicio->Checks);
}

TEST_F(ConsultaSearchTest, TreeCancelHandsBackNothing) {
    resultadosPrevios();
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    enArbol([](Lib_FrmCons3Tree& w) {
        w.TreeV->setCurrentItem(w.nodo(QStringLiteral("A11")));
        // A current node is set before cancelling, so an empty result shows the cancel, not a
        // missing selection.
        QTest::mouseClick(w.CmdCancelar, Qt::LeftButton);
    });
    servicio->ConsultaSearch(kCuentas, nullptr, {}, nullptr, nullptr, {}, true);
    esperaResultadosVacios();
    EXPECT_TRUE(servicio->CampoDevuelto.isEmpty());
}

// A bare table name on the tree route is built from its record like the list route, but the tree
// receives the statement without the trailing blank the list's load adds.
TEST_F(ConsultaSearchTest, TreeOfATableNameIsBuiltFromItsRecord) {
    consultas({{"MA_CUENTAS", "CODIGO|DESCRIPCION|", "TITULO = 1"}});
    servicio->CampoDevuelto = QStringLiteral("CODIGO");
    enArbol([](Lib_FrmCons3Tree& w) {
        w.TreeV->setCurrentItem(w.nodo(QStringLiteral("A1")));
        w.CmdAceptar->click();
    });
    servicio->ConsultaSearch(QStringLiteral("MA_CUENTAS"), nullptr, {}, nullptr, nullptr, {}, true);
    EXPECT_EQ(arbol.sql, QStringLiteral("SELECT TOP 1000 CODIGO,DESCRIPCION FROM MA_CUENTAS  "
                                        "with(nolock)  WHERE TITULO = 1 ORDER BY CODIGO"));
    EXPECT_EQ(
        arbol.nodos,
        static_cast<size_t>(cuentaFilas("SELECT COUNT(*) FROM MA_CUENTAS WHERE TITULO = 1")) + 1);
    // Accepting node A1 hands back the code "1".
    EXPECT_EQ(servicio->ValorDevuelto.toString(), QStringLiteral("1"));
}

}  // namespace
