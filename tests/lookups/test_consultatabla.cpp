// Lookup of a code table by its name: the rule table, the plain two-column query on
// the demo's code tables, and the route through the lookup-definition file.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTest>
#include <functional>

#include "../foundation/BaseContable.h"
#include "ArchivoConsultas.h"
#include "Def_QConsulta.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "VistaLista.h"

namespace {

// Pads the Latin-1 bytes of `texto` with blanks up to `ancho`, so every field of a record keeps a
// fixed width; for example, "VT_CLIENTES" (11 bytes) at width 100 gets 89 blanks.
QByteArray campo(const QString& texto, int ancho) {
    QByteArray b = texto.toLatin1();
    b.append(QByteArray(ancho - static_cast<int>(b.size()), ' '));
    return b;
}

// One record of "consultas.qvx": table, field list, condition.
QByteArray registro(const QString& tabla, const QString& campos, const QString& condicion = {}) {
    // The record is a blank 100-byte field, then the table (100), the field list (500) and the
    // condition (500), closed by CR LF, for 1202 bytes in all. The check below fails if that
    // differs from the record length the reader expects.
    QByteArray b = campo({}, 100) + campo(tabla, 100) + campo(campos, 500) + campo(condicion, 500) +
                   QByteArray("\r\n");
    EXPECT_EQ(b.size(), ArchivoConsultas::kLargoRegistro);
    return b;
}

// Each test sends the shared lookup service to a consultas.qvx in the test folder and scripts the
// list window it opens through the handlers queued on `op->modales`.
class ConsultaTablaTest : public kx::test::BaseContable {
  protected:
    void SetUp() override {
        // The base setup runs first because the file path below is built from its `carpeta`.
        BaseContable::SetUp();
        // The program-wide service outlives each test: its request starts clean.
        Lib_ClsCons3& s = gConsultas();
        // These fields belong to an object that survives between tests, so a value a previous test
        // left in them would leak into this one.
        s.CampoDevuelto.clear();
        s.Checks = false;
        s.CmpsDevueltos.clear();
        s.gUsarMascarasConsultas = true;
        // The file at this path exists only once `consultas` has written it. Until then, this path
        // is the only thing that turns the file route on.
        s.gRutaMascaraConsultas = carpeta.filePath(QStringLiteral("consultas.qvx"));
    }
    void TearDown() override {
        // Turning the file route off again stops later tests from reading a path in a folder that
        // the base teardown removes.
        gConsultas().gUsarMascarasConsultas = false;
        gConsultas().gRutaMascaraConsultas.clear();
        BaseContable::TearDown();
    }

    // This replaces the whole file with `registros`. If the open fails, the ASSERT returns from
    // this helper and the test is marked failed.
    void consultas(const QByteArray& registros) {
        QFile f(gConsultas().gRutaMascaraConsultas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(registros);
    }

    // The next list window records its statement; then the row whose first column is
    // `fila` is accepted, or the window cancelled when `fila` is empty.
    void elige(const QString& fila) {
        // The handler runs later, from inside ConsultaTabla. It therefore captures `this` to reach
        // `sql` and `filas`, and it keeps its own copy of `fila`.
        op->modales.push_back([this, fila](QDialog& d) {
            // A reference dynamic_cast throws std::bad_cast if the dialog shown is not the list
            // window.
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            // The statement and the row count are read before the window closes, so the test can
            // check what was built.
            sql = w.SQLInicial();
            filas = w.ListView1->cantidadFilas();
            if (fila.isEmpty()) {
                w.CmdCancelar_Click();
                return w.result();
            }
            // This loop has no break, so the last row whose first column matches becomes current.
            // If no row matches, the current row stays wherever the load left it.
            for (int i = 0; i < filas; ++i)
                if (w.ListView1->texto(i, 0) == fila) w.ListView1->setFilaActual(i);
            // Return on the list accepts the current row as the choice.
            QTest::keyClick(w.ListView1, Qt::Key_Return);
            return w.result();
        });
    }

    // Each expectation compared with `sql` carries that extra blank at its end.
    QString sql;  // as the window got it: its load appends one blank
    // A value of -1 means no window has opened since the fixture was built.
    int filas = -1;
};

// Every case runs with display off and no filter, so only the rules can change the four arguments,
// and no window or message may appear.
TEST_F(ConsultaTablaTest, RulesPickTheColumnsByTableName) {
    struct Caso {
        QString tabla;
        QString descripcion;
        QString codigo;
        QString extra;
        // Only the comprobantes tables carry a value here; both of their spellings map to
        // "VT_TA_Cpte".
        QString tablaFinal = {};  // empty: unchanged
    } casos[] = {
        {"TA_COMPROBANTES", "Descripcion", "Codigo", "", "VT_TA_Cpte"},
        {"v_ta_cpte", "Descripcion", "Codigo", "", "VT_TA_Cpte"},
        {"V_TA_PERCEPCION", "DESCRIPCION", "IDPERCEPCION", ""},
        {"V_TA_RETENCIONES", "DESCRIPCION", "IDRETENCION", ""},
        {"V_TA_UNIDADNEGOCIO", "DESCRIPCION", "CODIGO", ""},
        {"V_TA_POLITICAPRECIOS", "Descripcion", "codigo", ""},
        {"V_TA_CATEGORIAARTICULO", "DESCRIPCION", "idcategoria", ""},
        // Keys derived from the rule's own spelling of the name.
        {"v_ta_bancos", "DESCRIPCION", "IDBanco", ""},
        {"V_TA_Tareas", "DESCRIPCION", "IDTarea", ""},
        {"V_TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"V_TA_Deposito", "DESCRIPCION", "IDDeposito", ""},
        {"V_TA_DESTINO", "DESCRIPCION", "IDDESTINO", ""},
        {"V_TA_MotivoVta", "DESCRIPCION", "IDMotivoVta", ""},
        {"V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_CAJAS", "DESCRIPCION", "IDCajas", ""},
        {"P_TA_Grupos", "Descripcion", "IDGrupo", ""},
        {"P_TA_IDIOMAS", "Descripcion", "IDIDIOMA", ""},
        {"P_TA_TITULOs", "Descripcion", "IDTITULO", ""},
        {"P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_EstadoCivil", "Descripcion", "IDEstadoCivil", ""},
        {"P_TA_FormasDePago", "Descripcion", "IDFormasDePago", ""},
        {"P_SINDICATOS", "Descripcion", "IdSindicato", ""},
        {"P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"ta_deposito", "DESCRIPCION", "IDDeposito", ""},
        {"TA_Categoria", "DESCRIPCION", "IDCategoria", ""},
        {"TA_MotivoStock", "DESCRIPCION", "IDMotivoStock", ""},
        {"TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"P_MA_Clientes", "RAZON_SOCIAL", "IDCLIENTE", ""},
        {"TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"V_TA_VENDEDORES", "NOMBRE", "idvendedor", "NOMBRE"},
        {"V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"V_MV_COTIZAR", "COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES"},
        {"MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_MODELOS", "NOMBRE", "NOMBRE", "NOMBRE"},
        {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES"},
        {"MA_DESTINATARIOS", "NOMBRE", "CODIGO", "NOMBRE"},
        {"MA_VEHICULOS", "PATENTE", "PATENTE", "MODELO"},
        {"MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "DESCRIPCION"},
        {"TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        // By prefix.
        {"TA_CCOSTO", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"ma_proveedores", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_Vendedores", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_TRANSPORTES", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CONTACTOS", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_AGENTES", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_SUBDIARIOS", "Descripcion", "Codigo", "Descripcion"},
        {"[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
        {"MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
        // No rule: the caller's columns stay.
        {"V_TA_FAMILIAS", "D0", "K0", "X0"},
        {"[MA_OTROS]", "D0", "K0", "X0"},
        {"MV_ASIENTOS", "D0", "K0", "X0"},
        {" TA_USUARIOS", "D0", "K0", "X0"},  // names are compared whole
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla.toStdString());
        QString tabla = c.tabla;
        // Starting values D0, K0 and X0 show through unchanged when no rule matches. The last four
        // cases expect exactly those values.
        QString descripcion = QStringLiteral("D0");
        QString codigo = QStringLiteral("K0");
        QString extra = QStringLiteral("X0");
        // Not shown: without the definition file only the rules apply.
        Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, false, {});
        EXPECT_EQ(descripcion, c.descripcion);
        EXPECT_EQ(codigo, c.codigo);
        EXPECT_EQ(extra, c.extra);
        EXPECT_EQ(tabla, c.tablaFinal.isEmpty() ? c.tabla : c.tablaFinal);
    }
    // The count and the messages are checked once, after every case, because they accumulate
    // across the loop.
    EXPECT_EQ(op->modalesMostrados, 0);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ConsultaTablaTest, PlainQueryOnTheDemoCodeTablesHandsBackTheChosenKey) {
    // The two rows inserted here are why the TA_CCOSTO case expects 2 rows and gets "VEN" back for
    // "VENTAS".
    ejecuta("INSERT INTO TA_CCOSTO VALUES ('ADM', 'ADMINISTRACION'), ('VEN', 'VENTAS')");
    struct Caso {
        QString tabla;
        QString filtro;
        QString fila;  // first column of the row the user accepts
        QString esperada;
        int filas;
        QString codigo;
    } casos[] = {
        {"MA_SUBDIARIOS", "", "SUBDIARIO DE CAJA", "select Descripcion,Codigo from MA_SUBDIARIOS ",
         4, "CAJA"},
        {"MA_SUBDIARIOS", "WHERE PERIODICIDAD = 'M'", "SUBDIARIO DE BANCOS",
         "select Descripcion,Codigo from MA_SUBDIARIOS WHERE PERIODICIDAD = 'M'", 3, "BANC"},
        {"V_TA_Cajas", "", "CAJA PRINCIPAL", "select DESCRIPCION,IDCajas from V_TA_Cajas ", 1,
         "   1"},
        {"MV_EJERCICIOS", "", "EJERCICIO 2025", "select DESCRIPCION,PERIODO from MV_EJERCICIOS ", 4,
         "2025"},
        {"TA_USUARIOS", "", "operador", "select NOMBRE,NOMBRE from TA_USUARIOS ", 2, "operador"},
        {"TA_COMPROBANTES", "", "ORDEN DE PAGO", "select Descripcion,Codigo from VT_TA_Cpte ", 8,
         "OPAG"},
        {"TA_CCOSTO", "", "VENTAS", "select DESCRIPCION,CODIGO from TA_CCOSTO ", 2, "VEN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperada.toStdString());
        QString tabla = c.tabla;
        QString descripcion;
        // The key starts as a column name; after the window is accepted it holds the first-column
        // value of the chosen row's key.
        QString codigo = QStringLiteral("CODIGO");
        QString extra;
        elige(c.fila);
        Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, c.filtro);
        // With no filter, the built statement already ends in a blank after the table name, and
        // the window adds one more; for example, "...from TA_CCOSTO " becomes "...from TA_CCOSTO
        // ".
        EXPECT_EQ(sql, c.esperada + u' ');
        EXPECT_EQ(filas, c.filas);
        EXPECT_EQ(codigo, c.codigo);
        // The plain two-column route leaves no returned field on the shared service.
        EXPECT_TRUE(gConsultas().CampoDevuelto.isEmpty());
    }
    // Any message shown during the loop fails the test, and its text appears in the failure.
    for (const auto& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
}

TEST_F(ConsultaTablaTest, UnknownTableWithoutDescriptionSelectsEveryColumnAndTheKey) {
    ejecuta("INSERT INTO V_TA_FAMILIAS VALUES ('01', 'ALMACEN'), ('02', 'LIMPIEZA')");
    QString tabla = QStringLiteral("V_TA_FAMILIAS");
    QString descripcion;
    QString codigo = QStringLiteral("IDFAMILIA");
    QString extra;
    elige(QStringLiteral("02"));
    // With no rule and an empty description, the description becomes " * ", and the key is
    // appended after every column. The window matches "02" against the first column, which holds
    // the inserted codes.
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, {});
    EXPECT_EQ(sql, QStringLiteral("select  * ,IDFAMILIA from V_TA_FAMILIAS  "));
    EXPECT_EQ(descripcion, QStringLiteral(" * "));
    EXPECT_EQ(codigo, QStringLiteral("02"));
}

TEST_F(ConsultaTablaTest, CancelLeavesTheKeyEmpty) {
    QString tabla = QStringLiteral("MA_SUBDIARIOS");
    QString descripcion;
    QString codigo = QStringLiteral("CODIGO");
    QString extra;
    // An empty row makes the queued handler press Cancel.
    elige({});
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, {});
    EXPECT_EQ(op->modalesMostrados, 1);
    // Cancel empties the key rather than leaving the "CODIGO" that was passed in.
    EXPECT_EQ(codigo, QString());
}

TEST_F(ConsultaTablaTest, DefinitionFileRouteUsesTheRecordOrTheTwoColumnQuery) {
    ejecuta(
        "CREATE TABLE VT_CLIENTES (CODIGO VARCHAR(10) COLLATE LATIN_CI, RAZON_SOCIAL "
        "VARCHAR(50) COLLATE LATIN_CI, IDCLIENTE INT, Dada_De_Baja BIT)");
    ejecuta(
        "INSERT INTO VT_CLIENTES VALUES ('C1', 'ACME', 11, 0), ('C2', 'BETA', 12, 1), "
        "('C3', 'GAMMA', 13, 0)");
    // The MA_CUENTAS record, with its own condition, is present but not read by either call below.
    consultas(registro("VT_CLIENTES", "CODIGO|RAZON_SOCIAL|") +
              registro("MA_CUENTAS", "CODIGO|DESCRIPCION|", "TITULO = 1"));

    // The clients' key is CODIGO whatever the caller passed.
    QString tabla = QStringLiteral("VT_CLIENTES");
    QString descripcion = QStringLiteral("RAZON_SOCIAL");
    QString codigo = QStringLiteral("IDCLIENTE");
    QString extra;
    elige(QStringLiteral("C3"));
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, {});
    // The record's first field also orders the rows. The statement takes at most 1000 rows and
    // reads with nolock.
    EXPECT_EQ(sql, QStringLiteral("SELECT TOP 1000 CODIGO,RAZON_SOCIAL FROM VT_CLIENTES  "
                                  "with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY CODIGO "));
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(codigo, QStringLiteral("C3"));

    // A table without a record: the two-column query.
    tabla = QStringLiteral("MA_SUBDIARIOS");
    codigo = QStringLiteral("CODIGO");
    elige(QStringLiteral("SUBDIARIO DE VENTAS"));
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, {});
    EXPECT_EQ(sql, QStringLiteral("select Descripcion,Codigo from MA_SUBDIARIOS  "));
    EXPECT_EQ(codigo, QStringLiteral("VTAS"));
    for (const auto& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
}

TEST_F(ConsultaTablaTest, ProgramsThatBringTheirOwnLookupsIgnoreTheFile) {
    // This record has no condition, which is why the one program that reads it gets no WHERE.
    consultas(registro("MA_SUBDIARIOS", "CODIGO|PERIODICIDAD|"));
    const std::pair<QString, QString> casos[] = {
        {"asiento-resumen",
         "SELECT TOP 1000 CODIGO,PERIODICIDAD FROM MA_SUBDIARIOS  with(nolock)  ORDER BY CODIGO "},
        {"KZT", "select Descripcion,Codigo from MA_SUBDIARIOS  "},
        {"qvtrans", "select Descripcion,Codigo from MA_SUBDIARIOS  "},
        {"Dravin", "select Descripcion,Codigo from MA_SUBDIARIOS  "},
    };
    for (const auto& [programa, esperada] : casos) {
        // The global executable name decides whether the file is read, and it is changed before
        // each call.
        KXStuffContable::gNombreEjecutable = programa;
        QString tabla = QStringLiteral("MA_SUBDIARIOS");
        QString descripcion;
        QString codigo;
        QString extra;
        // Each window is cancelled; the test looks only at the statement it was given.
        elige({});
        Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, {});
        EXPECT_EQ(sql, esperada) << programa.toStdString();
    }
    // Without MostrarSiempre the excluded program shows nothing and keeps the rule's key.
    KXStuffContable::gNombreEjecutable = QStringLiteral("kzt");
    op->modalesMostrados = 0;
    QString tabla = QStringLiteral("MA_SUBDIARIOS");
    QString descripcion;
    QString codigo = QStringLiteral("CODIGO");
    QString extra;
    // With display off and the file ignored, only the rule applies. No window opens, and the key
    // takes the rule's spelling, "Codigo".
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, false, {});
    EXPECT_EQ(op->modalesMostrados, 0);
    EXPECT_EQ(codigo, QStringLiteral("Codigo"));
}

TEST_F(ConsultaTablaTest, RecordThatEndsTheLookupEarlyGivesNoKey) {
    // The field list "CODIGO" has no '|' separator.
    consultas(registro("MA_SUBDIARIOS", "CODIGO"));
    // A previous lookup chose a value; this one must not hand it back as the choice.
    gConsultas().ValorDevuelto = QStringLiteral("CAJA");
    QString tabla = QStringLiteral("MA_SUBDIARIOS");
    QString descripcion;
    QString codigo = QStringLiteral("CODIGO");
    QString extra;
    // No handler is queued because the lookup is expected to stop before any window opens. The
    // single message asks for the lookup to be configured.
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, {});
    EXPECT_EQ(op->modalesMostrados, 0);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, QStringLiteral("Debe configurar la consulta para esta tabla"));
    EXPECT_EQ(codigo, QString());
}

}  // namespace
