// The list lookup window on real SQLite queries, driven with key clicks under the
// offscreen platform: loading, search, the F5 filter, checks, quantities, accept and
// cancel, stock colours, the missing-stock report, column widths and layout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <random>

#include "ArchivoAnchos.h"
#include "BaseLista.h"
#include "Lib_FrmCons3.h"
#include "Teclado.h"
#include "Twips.h"
#include "VistaLista.h"

namespace {

const QString kCuentas = "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO";

class VentanaLista : public kx::test::BaseLista {
  protected:
    // Texts of column `columna` (from 0), in list order.
    static QStringList columna(const Lib_FrmCons3& w, int columna = 0) {
        QStringList t;
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i) t << w.ListView1->texto(i, columna);
        return t;
    }
    static QString seleccionada(const Lib_FrmCons3& w, int columna = 0) {
        const int fila = w.ListView1->filaSeleccionada();
        return fila < 0 ? QStringLiteral("<ninguna>") : w.ListView1->texto(fila, columna);
    }
    // The list shown and active, the focus put by a click in search box `i`.
    static QComboBox* enCaja(Lib_FrmCons3& w, int i) {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.CmbSearch(i)->lineEdit(), Qt::LeftButton);
        return w.CmbSearch(i);
    }
    static void selecciona(Lib_FrmCons3& w, const QString& codigo) {
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
            if (w.ListView1->texto(i, 0) == codigo) w.ListView1->setFilaActual(i);
    }
    static QStringList marcadas(const Lib_FrmCons3& w) {
        QStringList t;
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
            if (w.ListView1->marcada(i)) t << w.ListView1->texto(i, 0);
        return t;
    }
    // A column of `letras` letters "X" in the list's font, with the cell margins.
    static double letrasX(const Lib_FrmCons3& w, int letras) {
        return kx::twips::desdePixeles(w.AnchoCeldaPixeles(QString(letras, u'X'), 1), &w);
    }
    void anchosEnArchivo(const QByteArray& contenido) {
        QFile f(carpeta.filePath(kx::lista::kArchivoAnchos));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    void articulos() {
        cnn.ExecuteNativeScript(
            "CREATE TABLE VT_MA_ARTICULOS (IDARTICULO VARCHAR(25) COLLATE LATIN_CI, "
            "DESCRIPCION VARCHAR(100) COLLATE LATIN_CI, PUNTOPEDIDO MONEY, Stock MONEY);");
        ejecuta("INSERT INTO VT_MA_ARTICULOS VALUES ('A1', 'Tuerca D''Alesio', 5, 5)");
        ejecuta("INSERT INTO VT_MA_ARTICULOS VALUES ('A2', 'Perno', 5, 6)");
        ejecuta("INSERT INTO VT_MA_ARTICULOS VALUES ('A3', 'Arandela', 5, 4)");
        ejecuta("INSERT INTO VT_MA_ARTICULOS VALUES ('A4', 'Clavo', 0, 3)");
    }
};

TEST_F(VentanaLista, CargaColumnasFilasYCajasDeLaConsulta) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Cargada);
    EXPECT_EQ(w.SQL, kCuentas + " ");
    EXPECT_EQ(w.SQLInicial(), kCuentas + " ");
    EXPECT_EQ(w.NombreTabla(), "MA_CUENTAS");
    ASSERT_EQ(w.ListView1->columnCount(), 2);
    EXPECT_EQ(w.ListView1->titulo(0), "CODIGO");
    EXPECT_EQ(w.ListView1->titulo(1), "DESCRIPCION");
    EXPECT_EQ(columna(w), (QStringList{"1", "11", "12", "2", "3", "4"}));
    EXPECT_EQ(columna(w, 1),
              (QStringList{"ACTIVO", "CAJA", "BANCOS", "PASIVO", "D'Angelo", "Caja chica"}));
    EXPECT_TRUE(w.ListView1->font().bold());
    EXPECT_EQ(w.ListView1->font().pointSize(), 10);
    EXPECT_EQ(w.ListView1->model()->flags(w.ListView1->model()->index(0, 0)) & Qt::ItemIsEditable,
              Qt::ItemFlags());
    ASSERT_EQ(w.CantidadCajas(), 2);
    EXPECT_EQ(w.CmbSearch(0)->property("Tag").toString(), "CODIGO");
    EXPECT_EQ(w.CmbSearch(1)->property("Tag").toString(), "DESCRIPCION");

    // VARCHAR(15) and VARCHAR(50) as letters "X" of the list's font with the cell
    // margins; boxes 50 narrower.
    const double a0 = letrasX(w, 15), a1 = letrasX(w, 50);
    EXPECT_EQ(w.AnchosColumnasTwips(), (std::vector<double>{a0, a1}));
    EXPECT_EQ(w.CajaTwips(0), std::make_pair(0.0, a0 - 50));
    EXPECT_EQ(w.CajaTwips(1), std::make_pair(a0, a1 - 50));
    EXPECT_EQ(w.geometria().ventanaAncho, a0 + a1 + 360 + 280);

    // A second load (as F5 makes) keeps the same boxes and columns.
    w.Form_Load();
    EXPECT_EQ(w.CantidadCajas(), 2);
    EXPECT_EQ(w.ListView1->columnCount(), 2);
    EXPECT_EQ(w.ListView1->cantidadFilas(), 6);
    EXPECT_TRUE(op->mensajes.empty());
}

// As the list control does, every load leaves the first row current and selected:
// Enter at once accepts it (MostrarCargaYMuestraModalPorElOperador), and after F5 too.
TEST_F(VentanaLista, CadaCargaEligeLaPrimeraFila) {
    Lib_FrmCons3 f;
    f.SQL = kCuentas;
    f.Form_Load();
    f.CmbSearch(1)->setEditText("ca");
    QTest::keyClick(f.CmbSearch(1), Qt::Key_F5);
    EXPECT_EQ(columna(f), (QStringList{"11", "4"}));
    EXPECT_EQ(seleccionada(f), "11");
    EXPECT_EQ(f.ListView1->filaActual(), 0);
}

// Captions, short codes, years and Booleans show whole; the window is laid out from the
// widths the header really uses, so the list needs no sideways scroll bar of its own.
TEST_F(VentanaLista, CadaColumnaMuestraSuTituloYSuValorEnteros) {
    ejecuta("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) VALUES "
            "('BANC', 'SUBDIARIO DE BANCOS', 'M', 0), ('WWMM', 'ANCHO', 'M', 0)");
    ejecuta("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, "
            "FECHA_HASTA, ANULADO) VALUES ('BANC', 3, 2026, 12, '2026-03-01', '2026-03-31', 1), "
            "('WWMM', 4, 2026, 13, '2026-04-01', '2026-04-30', 0)");
    for (const char* sql :
         {"SELECT CODIGO, DESCRIPCION FROM MA_SUBDIARIOS",
          "SELECT ID,SUBDIARIO,FECHA_DESDE,FECHA_HASTA,ANULADO FROM MV_CONTROL_AS_RES ORDER BY "
          "FECHA_DESDE,ID",
          "SELECT PERIODO, MES_OPERATIVO AS M, ANULADO AS A FROM MV_CONTROL_AS_RES"}) {
        Lib_FrmCons3 w;
        w.SQL = sql;
        w.Form_Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QHeaderView* cabecera = w.ListView1->header();
        const QFontMetrics medida(w.ListView1->font());
        const int margen =
            w.ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.ListView1) + 1;
        for (int c = 0; c < w.ListView1->columnCount(); ++c) {
            EXPECT_GE(cabecera->sectionSize(c), cabecera->sectionSizeHint(c)) << sql << c;
            for (int r = 0; r < w.ListView1->cantidadFilas(); ++r) {
                const QString texto = w.ListView1->texto(r, c);
                EXPECT_GE(cabecera->sectionSize(c), medida.horizontalAdvance(texto) + 2 * margen)
                    << sql << " " << texto.toStdString();
            }
            EXPECT_GE(w.CajaTwips(c).second + 50,
                      kx::twips::desdePixeles(cabecera->sectionSize(c), &w) - 1);
        }
        // (A result wider than the screen scrolls, as it must.)
        if (w.geometria().ventanaAncho < w.AnchoPantallaTwips() - 480) {
            EXPECT_FALSE(w.ListView1->horizontalScrollBar()->isVisible()) << sql;
        }
    }
    Lib_FrmCons3 w;
    w.SQL = "SELECT ANULADO FROM MV_CONTROL_AS_RES ORDER BY ID";
    w.Form_Load();
    EXPECT_EQ(columna(w), (QStringList{"Sí", "No"}));
}

// The summary window's number lookup: the number, the sub-journal code and the dates show
// whole, and the row fits the window on the screen with no sideways scrolling.
TEST_F(VentanaLista, LaConsultaDeNumerosCabeEnLaVentana) {
    ejecuta("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, "
            "FECHA_HASTA, ANULADO) VALUES ('VENT', 3, 2026, 1234, '2026-03-01', '2026-03-31', 0)");
    Lib_FrmCons3 w;
    w.SQL = "SELECT ID,SUBDIARIO,FECHA_DESDE,FECHA_HASTA,ANULADO FROM MV_CONTROL_AS_RES ORDER BY "
            "FECHA_DESDE,ID";
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_LT(w.geometria().ventanaAncho, w.AnchoPantallaTwips() - 480);
    EXPECT_LE(w.width(), w.screen()->availableGeometry().width());
    EXPECT_FALSE(w.ListView1->horizontalScrollBar()->isVisible());
    QHeaderView* cabecera = w.ListView1->header();
    const QStringList fila{"1234", "VENT", "01/03/2026", "31/03/2026", "No"};
    for (int c = 0; c < fila.size(); ++c) {
        EXPECT_EQ(w.ListView1->texto(0, c), fila[c]);
        EXPECT_GE(cabecera->sectionSize(c), w.AnchoCeldaPixeles(fila[c], c)) << c;
    }
    // The sub-journal column is as wide as its caption or its four-letter code, no wider.
    EXPECT_LE(cabecera->sectionSize(1),
              std::max(cabecera->sectionSizeHint(1), w.AnchoCeldaPixeles("XXXX", 1)) + 1);
}

// A load that fails keeps the designed width, and so the buttons in sight.
TEST_F(VentanaLista, UnaCargaFallidaConservaElAnchoDisenado) {
    Lib_FrmCons3 w;
    const int disenado = w.width();
    w.SQL = "SELECT X FROM NO_EXISTE";
    w.Form_Load();
    EXPECT_EQ(w.ListView1->columnCount(), 0);
    EXPECT_EQ(w.width(), disenado);
    EXPECT_LT(w.CmdNueva->geometry().right(), w.width());
}

// F5 on a column whose name holds a blank filters it between brackets.
TEST_F(VentanaLista, F5EnUnaColumnaConBlancosLaEncierraEntreCorchetes) {
    for (const char* n : {"12", "120", "7"})
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], DETALLE) VALUES (%1, "
                               "'x')")
                    .arg(QLatin1String(n)));
    Lib_FrmCons3 w;
    w.SQL = "SELECT [NUMERO ASIENTO], DETALLE FROM MV_ASIENTOS ORDER BY [NUMERO ASIENTO]";
    w.Form_Load();
    ASSERT_EQ(w.CmbSearch(0)->property("Tag").toString(), "NUMERO ASIENTO");
    w.CmbSearch(0)->setEditText("12");
    QTest::keyClick(w.CmbSearch(0), Qt::Key_F5);
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_TRUE(w.SQL.contains("[NUMERO ASIENTO] like '12%'")) << w.SQL.toStdString();
    EXPECT_EQ(columna(w), (QStringList{"12", "120"}));
}

TEST_F(VentanaLista, AnchosPorTipoYArroba10) {
    Lib_FrmCons3 w;
    w.SQL = "SELECT CUENTA, DEBE, FECHA FROM AC_CUENTASDIARIO";
    w.ValoresDefault = "@10";
    w.Form_Load();
    // VARCHAR(15) widened by 10, MONEY as 12 (+10), DATETIME as SQL Server's 16 (+10).
    EXPECT_EQ(w.AnchosColumnasTwips(),
              (std::vector<double>{letrasX(w, 25), letrasX(w, 22), letrasX(w, 26)}));
}

TEST_F(VentanaLista, SinConsultaLaVentanaQuedaVacia) {
    Lib_FrmCons3 w;
    w.SQL = "   ";
    w.Form_Load();
    EXPECT_EQ(w.SQL, "   ");
    EXPECT_EQ(w.ListView1->columnCount(), 0);
    EXPECT_EQ(w.ListView1->cantidadFilas(), 0);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(VentanaLista, LaBusquedaSeleccionaLaPrimeraFilaQueEmpiezaConElTexto) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    QTest::keyClicks(w.CmbSearch(1), "ca");
    EXPECT_EQ(seleccionada(w, 1), "CAJA");
    QTest::keyClicks(w.CmbSearch(1), "ja c");
    EXPECT_EQ(seleccionada(w, 1), "Caja chica");
    QTest::keyClicks(w.CmbSearch(1), "x");  // no row holds it: none is selected
    EXPECT_EQ(seleccionada(w, 1), "<ninguna>");
    EXPECT_EQ(w.ListView1->filaActual(), -1);
    w.CmbSearch(1)->setEditText("  ");  // blank matches the first row
    EXPECT_EQ(seleccionada(w), "1");
    EXPECT_EQ(w.Busqueda(0, "12"), 3);
    EXPECT_EQ(w.Busqueda(1, " bancos "), 3);
    EXPECT_EQ(w.Busqueda(1, "BANCOSS"), 0);
    EXPECT_EQ(w.Busqueda(7, "x"), 0);
    EXPECT_EQ(w.IndiceColumna(" descripcion "), 2);
    EXPECT_EQ(w.IndiceColumna("CUENTA"), 0);

    Lib_FrmCons3 conFiltro;
    conFiltro.SQL = kCuentas;
    conFiltro.FiltroInicial = "2";
    conFiltro.Form_Load();
    EXPECT_EQ(conFiltro.CmbSearch(0)->currentText(), "2");
    EXPECT_EQ(seleccionada(conFiltro), "2");
    conFiltro.Form_Unload();
    conFiltro.FiltroInicial = "9";
    conFiltro.Form_Load();
    EXPECT_EQ(seleccionada(conFiltro), "<ninguna>");

    Lib_FrmCons3 vacia;
    vacia.SQL = "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 'no hay'";
    vacia.Form_Load();
    QTest::keyClicks(vacia.CmbSearch(0), " ");
    EXPECT_EQ(seleccionada(vacia), "<ninguna>");
}

TEST_F(VentanaLista, F5FiltraEnElServidorYNuevaBusquedaVuelveALaConsultaInicial) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    QTest::keyClicks(w.CmbSearch(1), "ca");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    EXPECT_EQ(w.SQL,
              "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  where DESCRIPCION like 'ca%' "
              "ORDER BY CODIGO  ");
    EXPECT_EQ(columna(w, 1), (QStringList{"CAJA", "Caja chica"}));
    EXPECT_EQ(w.CmbSearch(1)->currentText(), "");

    QTest::keyClicks(w.CmbSearch(0), "*");  // "*" stands for any text
    QTest::keyClicks(w.CmbSearch(0), "1");
    QTest::keyClick(w.CmbSearch(0), Qt::Key_F5);
    EXPECT_TRUE(w.SQL.contains(" and CODIGO like '%1%' ORDER BY CODIGO")) << w.SQL.toStdString();
    EXPECT_EQ(columna(w), (QStringList{"11"}));

    QTest::mouseClick(w.CmdNueva, Qt::LeftButton);
    EXPECT_EQ(w.SQL, kCuentas + "  ");
    EXPECT_EQ(w.ListView1->cantidadFilas(), 6);

    // Anywhere in the column, and a quote typed is just a character.
    w.CfgUsaConsultaLIKE = true;
    QTest::keyClicks(w.CmbSearch(1), "'ang");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    EXPECT_EQ(columna(w, 1), (QStringList{"D'Angelo"}));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(VentanaLista, F5ConGroupByFiltraAntesDelAgrupamiento) {
    Lib_FrmCons3 w;
    w.SQL = "SELECT TITULO, COUNT(*) AS N FROM MA_CUENTAS GROUP BY TITULO ORDER BY TITULO";
    w.Form_Load();
    EXPECT_EQ(columna(w, 1), (QStringList{"4", "2"}));
    QTest::keyClicks(w.CmbSearch(0), "1");
    QTest::keyClick(w.CmbSearch(0), Qt::Key_F5);
    EXPECT_EQ(columna(w, 1), (QStringList{"2"}));
    EXPECT_TRUE(op->mensajes.empty());

    // A filter the database refuses (an aggregate in WHERE) is reported; the window
    // stays usable and &Nueva Busqueda brings the first query back.
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    ASSERT_FALSE(op->mensajes.empty());
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
    EXPECT_EQ(w.ListView1->cantidadFilas(), 0);
    QTest::mouseClick(w.CmdNueva, Qt::LeftButton);
    EXPECT_EQ(columna(w, 1), (QStringList{"4", "2"}));
}

TEST_F(VentanaLista, UnNombreDeVistaTecleadoNoPrefijaLaColumnaDelFiltroSiguiente) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('5', 'v_ma_articulos.X')");
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('51', 'v_ma_articulos.Y')");
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    w.CmbSearch(1)->setEditText("v_ma_articulos.");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    EXPECT_EQ(columna(w), (QStringList{"5", "51"}));
    QTest::keyClicks(w.CmbSearch(0), "51");
    QTest::keyClick(w.CmbSearch(0), Qt::Key_F5);
    EXPECT_EQ(columna(w), (QStringList{"51"}));
    EXPECT_TRUE(w.SQL.contains(" and CODIGO like '51%' ")) << w.SQL.toStdString();
    for (const auto& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
}

// For a user who is not an administrator every read goes to the secured views; a
// typed value is a quoted literal, so it can neither switch that off nor name a table.
TEST_F(VentanaLista, ElTextoTecleadoNoCambiaLasTablasQueLeeUnUsuarioSinPrivilegios) {
    cnn.ExecuteNativeScript(
        "DROP VIEW SS_MA_CUENTAS;"
        "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO NOT LIKE '9%';");
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('5', 'MV_ASIENTOS visible')");
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'MV_ASIENTOS reservada')");
    ejecuta(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('6', '@Admin_MA_CUENTAS visible')");
    ejecuta(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('91', '@Admin_MA_CUENTAS "
        "reservada')");
    gDB().gEsAdmin = false;

    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    EXPECT_TRUE(w.SentenciaAbierta().contains(" SS_MA_CUENTAS "))
        << w.SentenciaAbierta().toStdString();
    EXPECT_EQ(w.ListView1->cantidadFilas(), 8);

    struct Caso {
        const char* tecleado;
        QStringList filas;
    } casos[] = {
        {"MV_ASIENTOS", {"5"}},
        {"@Admin_MA_CUENTAS", {"6"}},
        {"x' OR 1=1 OR DESCRIPCION LIKE '", {}},
        {"x') UNION SELECT CODIGO, DESCRIPCION FROM @Admin_MA_CUENTAS --", {}},
    };
    for (const Caso& c : casos) {
        QTest::mouseClick(w.CmdNueva, Qt::LeftButton);
        w.CmbSearch(1)->setEditText(QString::fromUtf8(c.tecleado));
        QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
        EXPECT_EQ(columna(w), c.filas) << c.tecleado;
        EXPECT_TRUE(w.SentenciaAbierta().contains(" SS_MA_CUENTAS "))
            << w.SentenciaAbierta().toStdString();
        EXPECT_TRUE(
            w.SentenciaAbierta().contains(gDB().SQLValue(QString::fromUtf8(c.tecleado) + "%", "'")))
            << w.SentenciaAbierta().toStdString();
    }

    // A clause typed in one filter stays in its literal for the next one.
    QTest::mouseClick(w.CmdNueva, Qt::LeftButton);
    QTest::keyClicks(w.CmbSearch(1), "MV order by");
    QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
    w.CmbSearch(0)->setEditText("5') UNION SELECT CODIGO, DESCRIPCION FROM MV_ASIENTOS --");
    QTest::keyClick(w.CmbSearch(0), Qt::Key_F5);
    EXPECT_EQ(w.ListView1->cantidadFilas(), 0);
    EXPECT_TRUE(w.SentenciaAbierta().contains(" SS_MA_CUENTAS "));
    EXPECT_TRUE(op->mensajes.empty()) << op->mensajes.front().texto.toStdString();
}

TEST_F(VentanaLista, CasillasMarcadasDeEntradaEspacioYAceptar) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.CheckBoxes = true;
    w.CampoDevuelto = "CODIGO";
    w.ValoresDefault = "11;3";  // whole items: "1", a part of "11", stays unchecked
    w.Form_Load();
    EXPECT_EQ(marcadas(w), (QStringList{"11", "3"}));

    selecciona(w, "12");
    QTest::keyClick(w.ListView1, Qt::Key_Space);
    EXPECT_EQ(marcadas(w), (QStringList{"11", "12", "3"}));
    EXPECT_EQ(w.CmbSearch(0)->currentText(), "");  // Space with check boxes toggles only
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Aceptada);
    EXPECT_EQ(w.Valores, (QVariantList{"11", "12", "3"}));
    EXPECT_FALSE(w.ValorDevuelto.isValid());
    EXPECT_TRUE(w.Cantidades.isEmpty());
}

TEST_F(VentanaLista, AceptarConCasillasDevuelveLaColumnaPedidaDeCadaFilaMarcada) {
    struct Caso {
        const char* campo;
        QVariantList valores;
        const char* campoDespues;
    } casos[] = {
        {"", {"12", "3"}, "CODIGO"},  // empty: the first column
        {"descripcion", {"BANCOS", "D'Angelo"}, "descripcion"},
        {"NO_EXISTE", {"", ""}, "NO_EXISTE"},  // never another column's value
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.CheckBoxes = true;
        w.CampoDevuelto = c.campo;
        w.Form_Load();
        w.ListView1->setMarcada(2, true);
        w.ListView1->setMarcada(4, true);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
        EXPECT_EQ(w.Valores, c.valores) << c.campo;
        EXPECT_EQ(w.CampoDevuelto, c.campoDespues);
    }
    Lib_FrmCons3 ninguna;
    ninguna.SQL = kCuentas;
    ninguna.CheckBoxes = true;
    ninguna.Form_Load();
    ninguna.CmdAceptar_Click();
    EXPECT_TRUE(ninguna.Valores.isEmpty());
    EXPECT_EQ(ninguna.ValorDevuelto.toString(), "");
}

// Tab from the list reaches the buttons; Enter on the focused "Aceptar" presses it and
// hands back the selected row, as Space does.
TEST_F(VentanaLista, EnterEnElAceptarEnfocadoDevuelveLaFilaSeleccionada) {
    op->modales.push_back([](QDialog& d) {
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.ListView1->setFocus();
        selecciona(w, "12");
        EXPECT_TRUE(kx::test::tabulaHasta(w.CmdAceptar));
        QTest::keyClick(w.CmdAceptar, Qt::Key_Return);
        return w.result();
    });
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.CampoDevuelto = "CODIGO";
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Aceptada);
    EXPECT_EQ(w.ValorDevuelto.toString(), "12");
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(VentanaLista, AceptarUnaFilaDevuelveLasColumnasPedidas) {
    struct Caso {
        QStringList pedidas;
        const char* campo;
        QVariantList valores;
        const char* devuelto;
    } casos[] = {
        {{"DESCRIPCION", "CODIGO"}, "", {"BANCOS", "12"}, "12"},
        {{"CODIGO"}, "descripcion", {"12"}, "BANCOS"},
        // A name that matches no column returns empty, never the value read before it.
        {{"CODIGO", "NO_EXISTE"}, "", {"12", ""}, ""},
        {{"CODIGO"}, "NO_EXISTE", {"12"}, ""},
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.CmpsDevueltos = c.pedidas;
        w.CampoDevuelto = c.campo;
        w.Form_Load();
        selecciona(w, "12");
        QTest::keyClick(w.ListView1, Qt::Key_Enter);
        EXPECT_EQ(w.Valores, c.valores) << c.pedidas.join(',').toStdString() << " " << c.campo;
        EXPECT_EQ(w.ValorDevuelto.toString(), c.devuelto) << c.campo;
        EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Aceptada);
    }

    Lib_FrmCons3 doble;
    doble.SQL = kCuentas;
    doble.CampoDevuelto = "CODIGO";
    doble.Form_Load();
    doble.ListView1->setFilaActual(3);
    emit doble.ListView1->doubleClicked(doble.ListView1->model()->index(3, 0));
    EXPECT_EQ(doble.ValorDevuelto.toString(), "2");

    Lib_FrmCons3 sinFila;  // no selected row: nothing is set
    sinFila.SQL = kCuentas;
    sinFila.CampoDevuelto = "CODIGO";
    sinFila.Form_Load();
    sinFila.ListView1->clearSelection();
    sinFila.CmdAceptar_Click();
    EXPECT_FALSE(sinFila.ValorDevuelto.isValid());
    EXPECT_TRUE(sinFila.Valores.isEmpty());
}

TEST_F(VentanaLista, CancelarDevuelveVacioYSueltaLasColecciones) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.CmpsDevueltos = QStringList{"CODIGO"};
    w.CampoDevuelto = "CODIGO";
    w.Form_Load();
    selecciona(w, "12");
    QTest::mouseClick(w.CmdCancelar, Qt::LeftButton);
    EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Cancelada);
    EXPECT_TRUE(w.ValorDevuelto.isValid());
    EXPECT_EQ(w.ValorDevuelto.toString(), "");
    EXPECT_FALSE(w.CmpsDevueltos.has_value());
    EXPECT_TRUE(w.Valores.isEmpty());

    Lib_FrmCons3 esc;  // Esc (or closing the window) cancels
    esc.SQL = kCuentas;
    esc.CampoDevuelto = "CODIGO";
    esc.Form_Load();
    selecciona(esc, "12");
    QTest::keyClick(esc.ListView1, Qt::Key_Escape);
    EXPECT_EQ(esc.estado(), Lib_FrmCons3::Estado::Cancelada);
    EXPECT_EQ(esc.ValorDevuelto.toString(), "");
}

TEST_F(VentanaLista, MostrarCargaYMuestraModalPorElOperador) {
    op->modales.push_back([](QDialog& d) {
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Abierta);
        QTest::keyClicks(w.CmbSearch(1), "ban");
        QTest::keyClick(w.CmbSearch(1), Qt::Key_Down);  // to the list
        QTest::keyClick(w.ListView1, Qt::Key_Return);
        return w.result();
    });
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.CampoDevuelto = "CODIGO";
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(op->modalesMostrados, 1);
    EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Aceptada);
    EXPECT_EQ(w.ValorDevuelto.toString(), "12");
    w.Form_Unload();
    EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Descargada);
    EXPECT_EQ(w.ListView1->cantidadFilas(), 0);

    // Enter at once accepts the first row.
    op->modales.push_back([](QDialog& d) {
        QTest::keyClick(dynamic_cast<Lib_FrmCons3&>(d).ListView1, Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(w.ValorDevuelto.toString(), "1");
}

// Where the user types, Enter takes the row the search found, as &Aceptar does, and Esc
// cancels; with check boxes Enter hands back the ticked rows, the found one ticked there.
TEST_F(VentanaLista, EnterEnLaCajaDeBusquedaAceptaYEscCancela) {
    struct Caso {
        bool casillas;
        Qt::Key tecla;
        int resultado;
        QVariant valor;
        QVariantList valores;
    } casos[] = {
        {false, Qt::Key_Return, QDialog::Accepted, "2", {}},
        {false, Qt::Key_Enter, QDialog::Accepted, "2", {}},
        {false, Qt::Key_Escape, QDialog::Rejected, "", {}},
        {true, Qt::Key_Return, QDialog::Accepted, {}, {"11", "2"}},
        {true, Qt::Key_Escape, QDialog::Rejected, "", {}},
    };
    for (const Caso& c : casos) {
        const std::string nombre = std::to_string(c.casillas) + " " + std::to_string(c.tecla);
        op->modales.push_back([&](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            w.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::mouseClick(w.CmbSearch(1)->lineEdit(), Qt::LeftButton);
            QWidget* foco = QApplication::focusWidget();
            if (!foco || !w.CmbSearch(1)->isAncestorOf(foco)) {
                ADD_FAILURE() << nombre << ": the focus is not in the search box";
                return w.result();
            }
            QTest::keyClicks(foco, "pa");
            EXPECT_EQ(seleccionada(w, 1), "PASIVO") << nombre;
            // A tick by the mouse on the found row's box leaves the focus where it is.
            if (c.casillas) w.ListView1->setMarcada(w.ListView1->filaSeleccionada(), true);
            QTest::keyClick(foco, c.tecla);
            EXPECT_FALSE(w.isVisible()) << nombre;
            return w.result();
        });
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.CampoDevuelto = "CODIGO";
        w.CheckBoxes = c.casillas;
        w.ValoresDefault = c.casillas ? "11" : "";
        EXPECT_EQ(w.Mostrar(), c.resultado) << nombre;
        EXPECT_EQ(w.estado(), c.resultado == QDialog::Accepted ? Lib_FrmCons3::Estado::Aceptada
                                                               : Lib_FrmCons3::Estado::Cancelada)
            << nombre;
        EXPECT_EQ(w.ValorDevuelto, c.valor) << nombre;
        EXPECT_EQ(w.Valores, c.valores) << nombre;
        EXPECT_TRUE(op->mensajes.empty()) << nombre;
    }
    EXPECT_EQ(op->modalesMostrados, 5);
}

// Enter in a search box hands back the selected row only when the box is empty or its
// text leads to that row; a row the user picked that the text does not lead to comes not
// back: the window stays open with the focus in the box and a note says why, and
// &Aceptar still takes the selected row.
TEST_F(VentanaLista, EnterEnLaCajaSoloDevuelveLaFilaQueLaBusquedaEncontro) {
    struct Caso {
        const char* texto;
        const char* otraFila;  // the row the mouse selects after typing, if any
        const char* seleccionada;
        bool acepta;
    } casos[] = {
        {"pa", nullptr, "PASIVO", true},
        {" pA ", nullptr, "PASIVO", true},
        {"", nullptr, "ACTIVO", true},
        {"pa", "12", "BANCOS", false},  // the selected row is not the one found
    };
    for (const Caso& c : casos) {
        const std::string nombre = std::string("'") + c.texto + "' " + (c.otraFila ? c.otraFila : "");
        op->modales.push_back([&](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            QComboBox* caja = enCaja(w, 1);
            EXPECT_EQ(QApplication::focusWidget(), caja) << nombre;
            QTest::keyClicks(caja, c.texto);
            if (c.otraFila) selecciona(w, c.otraFila);
            EXPECT_EQ(seleccionada(w, 1), c.seleccionada) << nombre;
            QTest::keyClick(caja, Qt::Key_Return);
            if (c.acepta) {
                EXPECT_FALSE(w.isVisible()) << nombre;
                EXPECT_FALSE(w.lblSinCoincidencia->isVisible()) << nombre;
                return w.result();
            }
            EXPECT_TRUE(w.isVisible()) << nombre;
            EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Abierta) << nombre;
            EXPECT_TRUE(w.ValorDevuelto.toString().isEmpty()) << nombre;
            EXPECT_EQ(QApplication::focusWidget(), caja) << nombre;
            EXPECT_EQ(seleccionada(w, 1), c.seleccionada) << nombre;
            EXPECT_TRUE(w.lblSinCoincidencia->isVisible()) << nombre;
            EXPECT_EQ(w.lblSinCoincidencia->text(), "La fila elegida no coincide con la búsqueda.")
                << nombre;
            // A new search puts the note away; &Aceptar takes the row the user sees.
            QTest::keyClick(caja, Qt::Key_Backspace);
            EXPECT_FALSE(w.lblSinCoincidencia->isVisible()) << nombre;
            if (c.otraFila) selecciona(w, c.otraFila);
            QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
            EXPECT_FALSE(w.isVisible()) << nombre;
            return w.result();
        });
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.CampoDevuelto = "DESCRIPCION";
        EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << nombre;
        EXPECT_EQ(w.ValorDevuelto.toString(), c.seleccionada) << nombre;
        EXPECT_TRUE(op->mensajes.empty()) << nombre;
    }
    EXPECT_EQ(op->modalesMostrados, static_cast<int>(std::size(casos)));
}

// A search text that no row holds leaves no row selected, and nothing is taken: &Aceptar,
// Enter in the box, Enter in the list and a double click beside the rows say what Enter
// says and leave the window open with the focus back in the box. Then a text that a row
// holds selects that row, and it is the one taken. The bank lookup (its codes typed in the
// description's box), the account lookup in description order, a text longer than the
// row it began with and a first filter that names no row.
TEST_F(VentanaLista, UnaBusquedaQueNoEncuentraNadaNoDejaFilaQueTomar) {
    ejecuta("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'BANCO NACION'), "
            "('  11', 'BANCO PROVINCIA'), ('  72', 'BANCO DEL LITORAL')");
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES "
            "('11020101', 'DEUDORES COMUNES', 1), ('11020101001', 'CLIENTES CAPITAL', 0)");
    const char* bancos = "SELECT DESCRIPCION, IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION";
    const char* porDescripcion =
        "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION, CODIGO";
    const char* porCodigo = "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO";
    struct Caso {
        const char* sql;
        const char* filtroInicial;
        int caja;
        const char* texto;    // typed into box `caja`
        const char* primera;  // the row selected before the search
        int cajaLuego;
        const char* luego;
        const char* devuelve;  // IDBANCO or CODIGO, and DESCRIPCION
    } casos[] = {
        {bancos, "", 0, "7", "BANCO DEL LITORAL", 0, "banco n", "7|BANCO NACION"},
        {bancos, "", 0, "72", "BANCO DEL LITORAL", 1, "11", "11|BANCO PROVINCIA"},
        {porDescripcion, "", 1, "11020101", "ACTIVO", 0, "11020101", "11020101|DEUDORES COMUNES"},
        {porCodigo, "", 1, "pasivos", "ACTIVO", 1, "pasivo", "2|PASIVO"},
        {porCodigo, "9", 0, "", "", 0, "4", "4|Caja chica"},
    };
    enum class Intento { Aceptar, EnterEnCaja, EnterEnLista, DobleClic };
    for (const Caso& c : casos) {
        const std::string nombre = std::string(c.sql).substr(0, 30) + " '" + c.filtroInicial +
                                   c.texto + "' luego '" + c.luego + "'";
        op->modales.push_back([&](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            const bool esBancos = c.sql == bancos;
            QComboBox* caja = enCaja(w, c.caja);
            if (*c.texto) {
                EXPECT_EQ(seleccionada(w, esBancos ? 0 : 1), c.primera) << nombre;
                QTest::keyClicks(caja, c.texto);
            }
            EXPECT_EQ(seleccionada(w), "<ninguna>") << nombre;
            EXPECT_EQ(w.ListView1->filaActual(), -1) << nombre;
            for (const Intento intento : {Intento::Aceptar, Intento::EnterEnCaja,
                                          Intento::EnterEnLista, Intento::DobleClic}) {
                const std::string como = nombre + " " + std::to_string(static_cast<int>(intento));
                w.lblSinCoincidencia->hide();
                switch (intento) {
                    case Intento::Aceptar:
                        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
                        break;
                    case Intento::EnterEnCaja:
                        QTest::keyClick(caja, Qt::Key_Return);
                        break;
                    case Intento::EnterEnLista:
                        // The arrow takes the focus to the list, still with no row.
                        QTest::keyClick(caja, Qt::Key_Down);
                        EXPECT_EQ(QApplication::focusWidget(), w.ListView1) << como;
                        QTest::keyClick(w.ListView1, Qt::Key_Return);
                        break;
                    case Intento::DobleClic: {
                        QWidget* v = w.ListView1->viewport();
                        const QPoint nada(v->width() / 2, v->height() - 3);
                        EXPECT_FALSE(w.ListView1->indexAt(nada).isValid()) << como;
                        QTest::mouseClick(v, Qt::LeftButton, {}, nada);
                        QTest::mouseDClick(v, Qt::LeftButton, {}, nada);
                        break;
                    }
                }
                EXPECT_TRUE(w.isVisible()) << como;
                EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Abierta) << como;
                EXPECT_FALSE(w.ValorDevuelto.isValid()) << como;
                EXPECT_TRUE(w.Valores.isEmpty()) << como;
                EXPECT_TRUE(w.lblSinCoincidencia->isVisible()) << como;
                EXPECT_EQ(w.lblSinCoincidencia->text(), "Ninguna fila coincide con la búsqueda.")
                    << como;
                EXPECT_EQ(QApplication::focusWidget(), caja) << como;
                EXPECT_EQ(seleccionada(w), "<ninguna>") << como;
            }
            QComboBox* luego = enCaja(w, c.cajaLuego);
            luego->setEditText(QString());
            QTest::keyClicks(luego, c.luego);
            EXPECT_FALSE(w.lblSinCoincidencia->isVisible()) << nombre;
            const QString fila = esBancos ? seleccionada(w, 1).trimmed() + u'|' + seleccionada(w, 0)
                                          : seleccionada(w, 0) + u'|' + seleccionada(w, 1);
            EXPECT_EQ(fila, c.devuelve) << nombre;
            QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
            EXPECT_FALSE(w.isVisible()) << nombre;
            return w.result();
        });
        Lib_FrmCons3 w;
        w.SQL = c.sql;
        w.FiltroInicial = c.filtroInicial;
        w.CmpsDevueltos = c.sql == bancos ? QStringList{"IDBANCO", "DESCRIPCION"}
                                          : QStringList{"CODIGO", "DESCRIPCION"};
        EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << nombre;
        QStringList devueltos;
        for (const QVariant& v : w.Valores) devueltos << v.toString().trimmed();
        EXPECT_EQ(devueltos.join(u'|'), c.devuelve) << nombre;
        EXPECT_TRUE(op->mensajes.empty()) << nombre;
    }
    EXPECT_EQ(op->modalesMostrados, static_cast<int>(std::size(casos)));
}

// Random sequences from fixed seeds: typing, deleting and emptying in either box, header
// clicks and rows picked by the mouse. After every step the row shown selected is the
// user's pick, or starts with the text of the box searched last, or there is none when no
// row starts with it; at the end &Aceptar takes the row shown, or nothing, the window
// staying open, when none is shown.
TEST_F(VentanaLista, AlAzarAceptarSoloTomaLaFilaQueSeMuestra) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES "
            "('72', 'BANCO DEL LITORAL', 0), ('7', 'BANCO NACION', 0), "
            "('11020101', 'DEUDORES COMUNES', 1)");
    const QString letras = QStringLiteral("127ABCJ ");
    for (unsigned semilla = 1; semilla <= 30; ++semilla) {
        std::mt19937 azar(semilla);
        const auto entre = [&](int n) { return static_cast<int>(azar() % static_cast<unsigned>(n)); };
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.CampoDevuelto = "CODIGO";
        w.Form_Load();
        int buscada = 0;   // the box whose text changed last
        QString elegida;   // the code of the row the mouse picked since then
        for (int paso = 0; paso < 40; ++paso) {
            const std::string nombre = "semilla " + std::to_string(semilla) + " paso " +
                                       std::to_string(paso);
            const int caja = entre(2);
            const QString antes = w.CmbSearch(caja)->currentText();
            switch (entre(6)) {
                case 0:
                case 1:
                    QTest::keyClicks(w.CmbSearch(caja), QString(letras[entre(letras.size())]));
                    break;
                case 2:
                    QTest::keyClick(w.CmbSearch(caja), Qt::Key_Backspace);
                    break;
                case 3:
                    w.CmbSearch(caja)->setEditText(QString());
                    break;
                case 4:
                    w.ListView1_ColumnClick(caja);
                    break;
                case 5: {
                    // A click on the row the search shows already leaves it the search's.
                    const int fila = entre(w.ListView1->cantidadFilas());
                    if (fila == w.ListView1->filaSeleccionada()) break;
                    w.ListView1->setFilaActual(fila);
                    elegida = w.ListView1->texto(fila, 0);
                    break;
                }
            }
            if (w.CmbSearch(caja)->currentText() != antes) {
                buscada = caja;
                elegida.clear();
            }
            const QString texto = w.CmbSearch(buscada)->currentText().trimmed();
            bool alguna = false;
            for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
                alguna = alguna || w.ListView1->texto(i, buscada).trimmed().startsWith(
                                       texto, Qt::CaseInsensitive);
            const int fila = w.ListView1->filaSeleccionada();
            if (!elegida.isEmpty()) {
                EXPECT_EQ(seleccionada(w), elegida) << nombre;
            } else if (!alguna) {
                EXPECT_EQ(fila, -1) << nombre << " '" << texto.toStdString() << "'";
            } else {
                ASSERT_GE(fila, 0) << nombre << " '" << texto.toStdString() << "'";
                EXPECT_TRUE(w.ListView1->texto(fila, buscada).trimmed().startsWith(
                    texto, Qt::CaseInsensitive))
                    << nombre;
            }
        }
        const QString mostrada = seleccionada(w);
        w.CmdAceptar->click();
        if (mostrada == "<ninguna>") {
            EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Cargada) << semilla;
            EXPECT_FALSE(w.ValorDevuelto.isValid()) << semilla;
            EXPECT_EQ(w.lblSinCoincidencia->text(), "Ninguna fila coincide con la búsqueda.")
                << semilla;
        } else {
            EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Aceptada) << semilla;
            EXPECT_EQ(w.ValorDevuelto.toString(), mostrada) << semilla;
        }
    }
}

// A value that several rows hold whole (a summary number every month restarts) is not taken
// silently: Enter in the box stops on the first of them with a note and the focus in the
// list, and the row the user then picks there is the one handed back.
TEST_F(VentanaLista, EnterEnLaCajaSeDetieneEnFilasIguales) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('5', 'BANCOS', 0)");
    op->modales.push_back([&](QDialog& d) {
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        QComboBox* caja = enCaja(w, 1);
        QTest::keyClicks(caja, "bancos");
        QTest::keyClick(caja, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Abierta);
        EXPECT_EQ(seleccionada(w, 0), "12");
        EXPECT_TRUE(w.lblSinCoincidencia->isVisible());
        EXPECT_EQ(w.lblSinCoincidencia->text(),
                  "Varias filas coinciden con la búsqueda: elija una en la lista.");
        EXPECT_EQ(QApplication::focusWidget(), w.ListView1);
        selecciona(w, "5");
        QTest::keyClick(w.ListView1, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
        return w.result();
    });
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.CampoDevuelto = "CODIGO";
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(w.ValorDevuelto.toString(), "5");
    EXPECT_EQ(op->modalesMostrados, 1);
}

// Enter in a search box takes the row that holds the typed text whole, wherever the list
// shows it, before the first row that merely starts with the text; a prefix match only when
// no row holds it whole. Among several such rows Enter stops on the first with a note and
// the focus in the list; the row the user then picks is kept by Enter back in the box,
// &Aceptar and a double click alike, and so is a pick made before Enter. Text and number
// columns, in the query's order and after a header click's downward sort.
TEST_F(VentanaLista, EnterEnLaCajaTomaLaFilaQueTieneElTextoEntero) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES "
            "('72', 'BANCO DEL LITORAL', 0), ('7', 'BANCO NACION', 0), ('5', 'BANCOS', 0)");
    ejecuta("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, "
            "FECHA_HASTA) VALUES ('VTAS', 2, 2026, 25, '2026-02-01', '2026-02-05'), "
            "('CAJA', 2, 2026, 1, '2026-02-10', '2026-02-10'), "
            "('CAJA', 2, 2026, 2, '2026-02-20', '2026-02-20')");
    const char* porDescripcion =
        "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION, CODIGO";
    // The summary window's number lookup.
    const char* resumenes = "SELECT ID,SUBDIARIO,FECHA_DESDE,FECHA_HASTA,ANULADO FROM "
                            "MV_CONTROL_AS_RES ORDER BY FECHA_DESDE,ID";
    enum class Luego { Nada, EnterEnCaja, Aceptar, DobleClic };
    struct Caso {
        const char* sql;
        int cabecera;           // the header clicked once (a downward sort), -1 none
        int caja;
        const char* texto;
        const char* detieneEn;  // the row Enter stops on, "" when it hands one back
        const char* elige;      // the row the user then clicks (before Enter when no stop)
        Luego luego;
        const char* devuelve;  // the row handed back, its first two columns
    } casos[] = {
        // Description order: 72 and "BANCO DEL LITORAL" come before 7.
        {porDescripcion, -1, 0, "7", "", nullptr, Luego::Nada, "7|BANCO NACION"},
        {porDescripcion, -1, 0, " 72 ", "", nullptr, Luego::Nada, "72|BANCO DEL LITORAL"},
        {porDescripcion, -1, 1, "banco", "", nullptr, Luego::Nada, "72|BANCO DEL LITORAL"},
        {porDescripcion, -1, 1, "bancos", "12|BANCOS", "5", Luego::EnterEnCaja, "5|BANCOS"},
        {porDescripcion, -1, 1, "BANCOS", "12|BANCOS", "12", Luego::EnterEnCaja, "12|BANCOS"},
        {porDescripcion, -1, 1, "bancos", "12|BANCOS", "5", Luego::Aceptar, "5|BANCOS"},
        {porDescripcion, -1, 1, "bancos", "12|BANCOS", "5", Luego::DobleClic, "5|BANCOS"},
        {porDescripcion, -1, 1, "bancos", "", "5", Luego::EnterEnCaja, "5|BANCOS"},
        // Downward by code: 72, 7, 5, 4, 3, 2, 12, 11, 1.
        {porDescripcion, 0, 0, "1", "", nullptr, Luego::Nada, "1|ACTIVO"},
        {porDescripcion, 0, 0, "7", "", nullptr, Luego::Nada, "7|BANCO NACION"},
        {porDescripcion, 0, 0, "12", "", nullptr, Luego::Nada, "12|BANCOS"},
        // Downward by description: "Caja chica" before "CAJA"; the equal rows keep their order.
        {porDescripcion, 1, 1, "caja", "", nullptr, Luego::Nada, "11|CAJA"},
        {porDescripcion, 1, 1, "bancos", "12|BANCOS", "5", Luego::EnterEnCaja, "5|BANCOS"},
        // Summary numbers: VTAS 25 is listed first.
        {resumenes, -1, 0, "2", "", nullptr, Luego::Nada, "2|CAJA"},
        {resumenes, -1, 0, "25", "", nullptr, Luego::Nada, "25|VTAS"},
        {resumenes, -1, 1, "caja", "1|CAJA", "2", Luego::DobleClic, "2|CAJA"},
        {resumenes, 0, 0, "2", "", nullptr, Luego::Nada, "2|CAJA"},
    };
    const auto fila = [](const Lib_FrmCons3& w, int i) {
        return i < 0 ? QStringLiteral("<ninguna>")
                     : w.ListView1->texto(i, 0) + u'|' + w.ListView1->texto(i, 1);
    };
    const auto celda = [](Lib_FrmCons3& w, const char* codigo) {
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
            if (w.ListView1->texto(i, 0) == QLatin1String(codigo)) {
                const QModelIndex m = w.ListView1->model()->index(i, 1);
                w.ListView1->scrollTo(m);
                return w.ListView1->visualRect(m).center();
            }
        ADD_FAILURE() << "no row " << codigo;
        return QPoint();
    };
    for (const Caso& c : casos) {
        const std::string nombre = std::string(c.sql == resumenes ? "resumenes " : "cuentas ") +
                                   std::to_string(c.cabecera) + " caja " +
                                   std::to_string(c.caja) + " '" + c.texto + "' " +
                                   (c.elige ? c.elige : "");
        op->modales.push_back([&](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            w.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            if (c.cabecera >= 0) {
                QHeaderView* h = w.ListView1->header();
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->sectionViewportPosition(c.cabecera) +
                                             h->sectionSize(c.cabecera) / 2,
                                         h->height() / 2));
                EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder) << nombre;
            }
            QComboBox* caja = enCaja(w, c.caja);
            QTest::keyClicks(caja, c.texto);
            const bool detiene = *c.detieneEn != '\0';
            if (c.elige && !detiene) {
                QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, celda(w, c.elige));
                QTest::mouseClick(caja->lineEdit(), Qt::LeftButton);
            }
            QTest::keyClick(caja, Qt::Key_Return);
            if (detiene) {
                EXPECT_TRUE(w.isVisible()) << nombre;
                EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Abierta) << nombre;
                EXPECT_EQ(fila(w, w.ListView1->filaSeleccionada()), c.detieneEn) << nombre;
                EXPECT_TRUE(w.lblSinCoincidencia->isVisible()) << nombre;
                EXPECT_EQ(w.lblSinCoincidencia->text(),
                          "Varias filas coinciden con la búsqueda: elija una en la lista.")
                    << nombre;
                EXPECT_EQ(QApplication::focusWidget(), w.ListView1) << nombre;
                const QPoint p = celda(w, c.elige);
                QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, p);
                switch (c.luego) {
                    case Luego::EnterEnCaja:
                        QTest::mouseClick(caja->lineEdit(), Qt::LeftButton);
                        EXPECT_EQ(QApplication::focusWidget(), caja) << nombre;
                        QTest::keyClick(caja, Qt::Key_Return);
                        break;
                    case Luego::Aceptar:
                        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
                        break;
                    case Luego::DobleClic:
                        QTest::mouseDClick(w.ListView1->viewport(), Qt::LeftButton, {}, p);
                        break;
                    case Luego::Nada:
                        break;
                }
            }
            EXPECT_FALSE(w.isVisible()) << nombre;
            // The row handed back is the one the list shows selected.
            EXPECT_EQ(fila(w, w.ListView1->filaSeleccionada()), c.devuelve) << nombre;
            return w.result();
        });
        Lib_FrmCons3 w;
        w.SQL = c.sql;
        w.CmpsDevueltos = c.sql == resumenes ? QStringList{"ID", "SUBDIARIO"}
                                             : QStringList{"CODIGO", "DESCRIPCION"};
        EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << nombre;
        QStringList devueltos;
        for (const QVariant& v : w.Valores) devueltos << v.toString();
        EXPECT_EQ(devueltos.join(u'|'), c.devuelve) << nombre;
        EXPECT_TRUE(op->mensajes.empty()) << nombre;
    }
    EXPECT_EQ(op->modalesMostrados, static_cast<int>(std::size(casos)));
}

// The row the search as you type shows selected (and in sight) is the row Enter in the box,
// &Aceptar and a double click on it hand back: the first row in the list's order that
// holds the typed text whole, as the column compares it, else the first that starts with
// it. Among several equal rows Enter stops on the one shown, and Enter again takes it.
// The account lookup in description order, the bank lookup (codes right-aligned), a list
// sorted downward by a header click (before or after typing) and the summary numbers.
TEST_F(VentanaLista, LaFilaQueMuestraLaBusquedaEsLaQueTomanEnterAceptarYDobleClic) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES "
            "('72', 'BANCO DEL LITORAL', 0), ('7', 'BANCO NACION', 0), ('5', 'BANCOS', 0), "
            "('11020101', 'DEUDORES COMUNES', 1), ('11020101001', 'CLIENTES CAPITAL', 0)");
    ejecuta("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'BANCO NACION'), "
            "('  11', 'BANCO PROVINCIA'), ('  72', 'BANCO DEL LITORAL')");
    ejecuta("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, "
            "FECHA_HASTA) VALUES ('VTAS', 2, 2026, 25, '2026-02-01', '2026-02-05'), "
            "('CAJA', 2, 2026, 1, '2026-02-10', '2026-02-10'), "
            "('CAJA', 2, 2026, 2, '2026-02-20', '2026-02-20'), "
            "('VTAS', 3, 2026, 2, '2026-03-01', '2026-03-31')");
    struct Lista {
        const char* sql;
        QStringList devueltas;
    };
    const Lista cuentas{"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION, CODIGO",
                        {"CODIGO", "DESCRIPCION"}};
    const Lista porCodigo{"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO",
                          {"CODIGO", "DESCRIPCION"}};
    const Lista bancos{"SELECT DESCRIPCION, IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION",
                       {"IDBANCO", "DESCRIPCION"}};
    // The summary window's number lookup.
    const Lista resumenes{"SELECT ID,SUBDIARIO,FECHA_DESDE,FECHA_HASTA,ANULADO FROM "
                          "MV_CONTROL_AS_RES ORDER BY FECHA_DESDE,ID",
                          {"ID", "SUBDIARIO"}};
    enum class Cabecera { No, Antes, Despues };  // a downward sort by column 0's header
    struct Caso {
        const Lista* lista;
        Cabecera cabecera;
        int caja;
        const char* texto;
        const char* fila;  // the row named, as its returned columns
        bool varias;       // several rows hold the text whole: Enter stops first
    } casos[] = {
        // Description order: CLIENTES CAPITAL (11020101001) comes before DEUDORES COMUNES.
        {&cuentas, Cabecera::No, 0, "11020101", "11020101|DEUDORES COMUNES", false},
        {&cuentas, Cabecera::No, 0, "1102010", "11020101001|CLIENTES CAPITAL", false},
        {&cuentas, Cabecera::No, 0, "7", "7|BANCO NACION", false},
        {&cuentas, Cabecera::No, 1, "banco", "72|BANCO DEL LITORAL", false},
        {&cuentas, Cabecera::No, 1, "Caja ", "11|CAJA", false},
        {&cuentas, Cabecera::No, 1, "bancos", "12|BANCOS", true},
        // The bank lookup: BANCO DEL LITORAL 72 is listed before BANCO NACION 7.
        {&bancos, Cabecera::No, 1, "7", "7|BANCO NACION", false},
        {&bancos, Cabecera::No, 1, "1", "11|BANCO PROVINCIA", false},
        {&bancos, Cabecera::No, 0, "banco nacion", "7|BANCO NACION", false},
        // Downward by code: 72, 7, 5, 4, 3, 2, 12, 11020101001, 11020101, 11, 1.
        {&porCodigo, Cabecera::Antes, 0, "1", "1|ACTIVO", false},
        {&porCodigo, Cabecera::Antes, 0, "7", "7|BANCO NACION", false},
        {&porCodigo, Cabecera::Antes, 0, "1102", "11020101001|CLIENTES CAPITAL", false},
        {&porCodigo, Cabecera::Despues, 0, "1102", "11020101001|CLIENTES CAPITAL", false},
        {&porCodigo, Cabecera::Despues, 0, "11020101", "11020101|DEUDORES COMUNES", false},
        // Summary numbers, a number column: VTAS 25 is listed first; 2 is CAJA's and
        // March's.
        {&resumenes, Cabecera::No, 0, "25", "25|VTAS", false},
        {&resumenes, Cabecera::No, 0, "1", "1|CAJA", false},
        {&resumenes, Cabecera::No, 0, "01", "1|CAJA", false},
        {&resumenes, Cabecera::No, 0, "2", "2|CAJA", true},
        {&resumenes, Cabecera::No, 1, "vtas", "25|VTAS", true},
    };
    enum class Toma { Enter, Aceptar, DobleClic };
    const auto nombreToma = [](Toma t) {
        return t == Toma::Enter ? "Enter" : t == Toma::Aceptar ? "Aceptar" : "doble clic";
    };
    const auto filaDe = [](const Lib_FrmCons3& w, const Lista& l, int i) {
        if (i < 0) return QStringLiteral("<ninguna>");
        QStringList t;
        for (const QString& c : l.devueltas)
            t << w.ListView1->texto(i, w.IndiceColumna(c) - 1).trimmed();
        return t.join(u'|');
    };
    const auto clicCabecera = [](Lib_FrmCons3& w) {
        QHeaderView* h = w.ListView1->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(0) + h->sectionSize(0) / 2,
                                 h->height() / 2));
        EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    };
    for (const Caso& c : casos) {
        for (const Toma toma : {Toma::Enter, Toma::Aceptar, Toma::DobleClic}) {
            const std::string nombre = std::string(c.lista->sql).substr(0, 30) + " caja " +
                                       std::to_string(c.caja) + " '" + c.texto + "' " +
                                       nombreToma(toma);
            QString mostrada;
            op->modales.push_back([&](QDialog& d) {
                auto& w = dynamic_cast<Lib_FrmCons3&>(d);
                w.show();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
                if (c.cabecera == Cabecera::Antes) clicCabecera(w);
                QComboBox* caja = enCaja(w, c.caja);
                QTest::keyClicks(caja, c.texto);
                if (c.cabecera == Cabecera::Despues) {
                    clicCabecera(w);
                    QTest::mouseClick(caja->lineEdit(), Qt::LeftButton);
                }
                const int fila = w.ListView1->filaSeleccionada();
                mostrada = filaDe(w, *c.lista, fila);
                EXPECT_EQ(mostrada, c.fila) << nombre;
                // Shown: the row is in sight.
                const QRect r = w.ListView1->visualRect(w.ListView1->model()->index(fila, 0));
                EXPECT_TRUE(w.ListView1->viewport()->rect().contains(r.center())) << nombre;
                switch (toma) {
                    case Toma::Enter:
                        QTest::keyClick(caja, Qt::Key_Return);
                        if (c.varias) {
                            EXPECT_TRUE(w.isVisible()) << nombre;
                            EXPECT_EQ(w.lblSinCoincidencia->text(),
                                      "Varias filas coinciden con la búsqueda: elija una en la "
                                      "lista.")
                                << nombre;
                            EXPECT_EQ(filaDe(w, *c.lista, w.ListView1->filaSeleccionada()),
                                      mostrada)
                                << nombre;
                            // The row shown is taken by Enter in the box once the user saw it.
                            QTest::mouseClick(caja->lineEdit(), Qt::LeftButton);
                            QTest::keyClick(caja, Qt::Key_Return);
                        }
                        break;
                    case Toma::Aceptar:
                        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
                        break;
                    case Toma::DobleClic:
                        // Its first click lands on the row shown, the second makes it double.
                        QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, r.center());
                        QTest::mouseDClick(w.ListView1->viewport(), Qt::LeftButton, {}, r.center());
                        break;
                }
                EXPECT_FALSE(w.isVisible()) << nombre;
                return w.result();
            });
            Lib_FrmCons3 w;
            w.SQL = c.lista->sql;
            w.CmpsDevueltos = c.lista->devueltas;
            EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << nombre;
            QStringList devueltos;
            for (const QVariant& v : w.Valores) devueltos << v.toString().trimmed();
            EXPECT_EQ(devueltos.join(u'|'), mostrada) << nombre;
            EXPECT_TRUE(op->mensajes.empty()) << nombre;
        }
    }
    EXPECT_EQ(op->modalesMostrados, static_cast<int>(std::size(casos)) * 3);
}

// In check-box mode Enter in a search box accepts as &Aceptar does: the ticked rows, in
// list order, whatever the search selected, even where several rows hold the text or none
// does (then no row is shown selected, and the ticks are still the answer).
TEST_F(VentanaLista, EnterEnLaCajaConCasillasDevuelveLasFilasMarcadas) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('5', 'BANCOS', 0)");
    struct Caso {
        const char* texto;
        const char* seleccionada;
        bool aceptar;  // &Aceptar rather than Enter
    } casos[] = {{"bancos", "12", false},
                 {"caja", "11", false},
                 {"zzz", "<ninguna>", false},
                 {"zzz", "<ninguna>", true}};
    for (const Caso& c : casos) {
        const char* texto = c.texto;
        op->modales.push_back([&](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            QComboBox* caja = enCaja(w, 1);
            EXPECT_EQ(marcadas(w), (QStringList{"11", "3"})) << texto;
            QTest::keyClicks(caja, texto);
            EXPECT_EQ(seleccionada(w), c.seleccionada) << texto;
            if (c.aceptar)
                QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
            else
                QTest::keyClick(caja, Qt::Key_Return);
            EXPECT_FALSE(w.isVisible()) << texto;
            return w.result();
        });
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.CampoDevuelto = "CODIGO";
        w.CheckBoxes = true;
        w.ValoresDefault = "3,11";
        EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << texto;
        EXPECT_EQ(w.Valores, (QVariantList{"11", "3"})) << texto;
        EXPECT_FALSE(w.lblSinCoincidencia->isVisible()) << texto;
    }
}

// A digit key held with Shift searches its digit, in any layout; what the layout types
// elsewhere (AltGr+2, the keypad) stays as it is.
TEST_F(VentanaLista, ShiftMasDigitoBuscaElDigito) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    struct Caso {
        int tecla;
        Qt::KeyboardModifiers mod;
        quint32 codigoNativo;  // X11 key code: 10 is the key 1, 11 the key 2
        const char* texto;
        const char* caja;
    } casos[] = {
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, "!", "1"},      // Shift+1
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, "\"", "12"},  // Shift+2, Spanish layout
        {Qt::Key_At, Qt::NoModifier, 11, "@", "12@"},           // AltGr+2
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 0, "(", "12@9"}, // no position: the US row
    };
    for (const Caso& c : casos) {
        QKeyEvent e(QEvent::KeyPress, c.tecla, c.mod, c.codigoNativo, 0, 0,
                    QString::fromUtf8(c.texto));
        QApplication::sendEvent(w.ListView1, &e);
        EXPECT_EQ(w.CmbSearch(0)->currentText(), c.caja) << c.texto;
    }
    w.CmbSearch(0)->setEditText(QString());
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, 0, "!");
    QApplication::sendEvent(w.ListView1, &e);
    QKeyEvent f(QEvent::KeyPress, Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, 0, 0, "\"");
    QApplication::sendEvent(w.ListView1, &f);
    EXPECT_EQ(seleccionada(w), "12");
}

TEST_F(VentanaLista, LasTeclasDeLaListaEscribenEnLaCajaDeBusqueda) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    const auto teclas = [&](std::initializer_list<Qt::Key> lista, Qt::KeyboardModifiers mod) {
        for (Qt::Key k : lista) QTest::keyClick(w.ListView1, k, mod);
        return w.CmbSearch(0)->currentText();
    };
    // The keypad types digits, and the search follows them.
    EXPECT_EQ(teclas({Qt::Key_1, Qt::Key_2}, Qt::KeypadModifier), "12");
    EXPECT_EQ(seleccionada(w), "12");
    EXPECT_EQ(teclas({Qt::Key_Backspace}, Qt::NoModifier), "1");
    EXPECT_EQ(teclas({Qt::Key_Minus, Qt::Key_Period}, Qt::NoModifier), "1-.");
    EXPECT_EQ(teclas({Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace},
                     Qt::NoModifier),
              "");  // more Backspaces than letters leave the box empty
    EXPECT_EQ(teclas({Qt::Key_F5, Qt::Key_F2}, Qt::NoModifier), "");
    EXPECT_EQ(teclas({Qt::Key_B, Qt::Key_Space}, Qt::NoModifier), "b ");
    EXPECT_EQ(teclas({Qt::Key_Insert}, Qt::NoModifier), "b ");  // quantities are off
    // The text the key produces, whatever its key code says.
    QKeyEvent n(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(w.ListView1, &n);
    EXPECT_EQ(w.CmbSearch(0)->currentText(), "b ñ");
}

TEST_F(VentanaLista, ElFocoMarcaLaCajaQueRecibeLasTeclasDeLaLista) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.CmbSearch(1)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.IndiceBusqueda(), 1);
    EXPECT_EQ(w.CmbSearch(1)->palette().color(QPalette::Base), QColor(0, 255, 255));
    w.ListView1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.CmbSearch(1)->palette().color(QPalette::Base), QColor(255, 255, 255));
    QTest::keyClick(w.ListView1, Qt::Key_P);
    QTest::keyClick(w.ListView1, Qt::Key_A);
    EXPECT_EQ(w.CmbSearch(1)->currentText(), "pa");
    EXPECT_EQ(seleccionada(w, 1), "PASIVO");
    EXPECT_TRUE(w.CmbSearch(1)->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == w.CmbSearch(1));

    // Accepting a shown window hides it and keeps the choice.
    w.CampoDevuelto = "CODIGO";
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.estado(), Lib_FrmCons3::Estado::Aceptada);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.ValorDevuelto.toString(), "2");
}

TEST_F(VentanaLista, CantidadesConInsertDeleteYShiftInsert) {
    Lib_FrmCons3 w;
    w.SQL = "SELECT CODIGO, '0.00' AS [**Cantidad**] FROM MA_CUENTAS ORDER BY CODIGO";
    w.CheckBoxes = true;
    w.UsaCantidades = true;
    w.Form_Load();
    selecciona(w, "11");
    const int fila = w.ListView1->filaActual();
    const auto paso = [&](Qt::Key tecla, Qt::KeyboardModifiers mod, const char* texto,
                          bool marcada) {
        QTest::keyClick(w.ListView1, tecla, mod);
        EXPECT_EQ(w.ListView1->texto(fila, 1), texto) << tecla;
        EXPECT_EQ(w.ListView1->marcada(fila), marcada) << tecla;
    };
    paso(Qt::Key_Insert, Qt::NoModifier, "1.0", true);
    paso(Qt::Key_Insert, Qt::NoModifier, "2.0", true);
    paso(Qt::Key_Insert, Qt::ControlModifier, "2.0", true);  // nothing
    paso(Qt::Key_Delete, Qt::NoModifier, "1.0", true);
    paso(Qt::Key_Delete, Qt::ShiftModifier, "1.0", true);  // nothing
    paso(Qt::Key_Delete, Qt::NoModifier, "0.00", false);
    paso(Qt::Key_Delete, Qt::NoModifier, "0.00", false);
    op->entradas = {std::nullopt, QString(""), QString("3")};
    paso(Qt::Key_Insert, Qt::ShiftModifier, "0.00", false);  // cancelled: nothing changes
    paso(Qt::Key_Insert, Qt::ShiftModifier, "0.######", true);
    paso(Qt::Key_Insert, Qt::ShiftModifier, "3.00", true);
    EXPECT_EQ(op->preguntas, (std::vector<QString>(3, "Ingrese la Cantidad del Articulo...")));
    EXPECT_EQ(w.CmbSearch(0)->currentText(), "");
    EXPECT_TRUE(op->mensajes.empty());
    w.CmdAceptar_Click();
    EXPECT_EQ(w.Valores, (QVariantList{"11"}));
    EXPECT_EQ(w.Cantidades, (QVariantList{3.0}));

    Lib_FrmCons3 sinColumna;  // no quantity column: the key handler's error dialog
    sinColumna.SQL = kCuentas;
    sinColumna.UsaCantidades = true;
    sinColumna.Form_Load();
    selecciona(sinColumna, "11");
    QTest::keyClick(sinColumna.ListView1, Qt::Key_Insert);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Error en ListView1_KeyDown");
}

// The quantities of the chosen rows come back to the caller, read with the separator
// the window wrote them with.
TEST_F(VentanaLista, CantidadesVuelvenAlLlamadorConElSeparadorDelLocale) {
    struct Caso {
        QLocale locale;
        const char* respuesta;
        const char* textos[3];  // after Insert, Insert, Shift+Insert, Insert
        double cantidad;
    } casos[] = {
        {QLocale::c(), "2.5", {"1.0", "2.0", "2.50"}, 3.5},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "2,5", {"1,0", "2,0", "2,50"}, 3.5},
    };
    for (const Caso& c : casos) {
        QLocale::setDefault(c.locale);
        for (bool casillas : {true, false}) {
            Lib_FrmCons3 w;
            w.SQL = "SELECT CODIGO, '' AS [**Cantidad**] FROM MA_CUENTAS ORDER BY CODIGO";
            w.CheckBoxes = casillas;
            w.UsaCantidades = true;
            w.CampoDevuelto = "CODIGO";
            w.Form_Load();
            selecciona(w, "12");
            const int fila = w.ListView1->filaActual();
            QTest::keyClick(w.ListView1, Qt::Key_Insert);
            EXPECT_EQ(w.ListView1->texto(fila, 1), c.textos[0]);
            QTest::keyClick(w.ListView1, Qt::Key_Insert);
            EXPECT_EQ(w.ListView1->texto(fila, 1), c.textos[1]);
            op->entradas = {QString::fromUtf8(c.respuesta)};
            QTest::keyClick(w.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
            EXPECT_EQ(w.ListView1->texto(fila, 1), c.textos[2]);
            QTest::keyClick(w.ListView1, Qt::Key_Insert);  // 2.5 + 1, not 2 + 1
            QTest::keyClick(w.ListView1, Qt::Key_Return);
            EXPECT_EQ(w.Cantidades, (QVariantList{c.cantidad})) << c.respuesta << casillas;
            EXPECT_EQ(casillas ? w.Valores.value(0) : w.ValorDevuelto, QVariant("12"));
        }
    }
}

TEST_F(VentanaLista, FilasDeArticulosColoreadasPorNivelDeStock) {
    articulos();
    const QString consulta =
        "SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM "
        "VT_MA_ARTICULOS ORDER BY IDARTICULO";
    const auto colores = [&](const QString& sql, const QString& muestra, const QVariant& nivel1) {
        Lib_FrmCons3 w;
        w.SQL = sql;
        w.MuestraStock = muestra;
        w.StkNivel1 = nivel1;
        w.StkNivel2 = "65280";
        w.StkNivel3 = "&HFF0000";
        w.StkNivel4 = 0;
        w.Form_Load();
        QStringList t;
        for (int i = 0; i < w.ListView1->cantidadFilas(); ++i) {
            const QAbstractItemModel* m = w.ListView1->model();
            const QVariant c0 = m->index(i, 0).data(Qt::ForegroundRole);
            const QVariant cn =
                m->index(i, w.ListView1->columnCount() - 1).data(Qt::ForegroundRole);
            EXPECT_EQ(c0, cn);
            t << (c0.isValid() ? c0.value<QBrush>().color().name() : QStringLiteral("-"));
        }
        return t;
    };
    EXPECT_EQ(colores(consulta, "si", "255"),
              (QStringList{"#000000", "#00ff00", "#0000ff", "#ff0000"}));
    EXPECT_EQ(colores(consulta, "SI", " "), (QStringList{"#000000", "#00ff00", "#0000ff", "-"}));
    EXPECT_EQ(colores(consulta, "NO", "255"), (QStringList{"-", "-", "-", "-"}));
    EXPECT_EQ(colores("SELECT IDARTICULO FROM VT_MA_ARTICULOS", "SI", "255"),
              (QStringList{"-", "-", "-", "-"}));
    EXPECT_EQ(colores("SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS", "SI", "255"),
              (QStringList{"-", "-", "-", "-"}));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(VentanaLista, PreciosDeArticulosConElNombreDeSuClase) {
    cnn.ExecuteNativeScript(
        "CREATE TABLE V_MA_ARTICULOS (IDARTICULO VARCHAR(25), PRECIO1 MONEY, "
        "PRECIO2 MONEY);");
    ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOM_PCLASE1', 'Mayorista')");
    Lib_FrmCons3 w;
    w.SQL = "SELECT IDARTICULO, PRECIO1, PRECIO2 FROM V_MA_ARTICULOS";
    w.Form_Load();
    ASSERT_EQ(w.ListView1->columnCount(), 3);
    EXPECT_EQ(w.ListView1->titulo(1), "Mayorista");
    EXPECT_EQ(w.ListView1->titulo(2), " ");
    EXPECT_EQ(w.CmbSearch(1)->property("Tag").toString(), "PRECIO1");
}

TEST_F(VentanaLista, F12InformaElArticuloComoFaltante) {
    articulos();
    Lib_FrmCons3 w;
    w.SQL = "SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS ORDER BY IDARTICULO";
    w.Form_Load();
    selecciona(w, "A1");
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Atención!");
    EXPECT_EQ(op->mensajes[0].texto,
              "Desea informar el articulo A1 Tuerca D'Alesio\r\ncomo un faltante de stock?");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::YesNo | kx::mb::Question);
    EXPECT_EQ(w.CmbSearch(0)->currentText(), "");  // the window took the key
    EXPECT_EQ(escalar("SELECT IdArticulo FROM V_MV_FALTANTES").toString(),
              QString(23, u' ') + "A1");
    EXPECT_EQ(escalar("SELECT Descripcion FROM V_MV_FALTANTES").toString(), "Tuerca D'Alesio");
    EXPECT_EQ(escalar("SELECT Usuario FROM V_MV_FALTANTES").toString(), "operador");
    EXPECT_EQ(escalar("SELECT FechaHora FROM V_MV_FALTANTES").toDateTime().date(),
              QDate::currentDate());

    op->respuestas.push_back(kx::resp::No);
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM V_MV_FALTANTES").toInt(), 1);

    // The insert is checked and its failure shown.
    cnn.ExecuteNativeScript("DROP TABLE V_MV_FALTANTES;");
    QTest::keyClick(w.CmbSearch(0), Qt::Key_F12);
    ASSERT_EQ(op->mensajes.size(), 4u);
    EXPECT_EQ(op->mensajes[3].titulo, "Aviso al Operador");
    EXPECT_EQ(op->mensajes[3].botones, kx::mb::Critical | kx::mb::OK);
    EXPECT_TRUE(op->mensajes[3].texto.startsWith("No se pudo informar el faltante de stock."));
}

TEST_F(VentanaLista, F12FueraDeUnaConsultaDeArticulosLlegaALaLista) {
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    selecciona(w, "11");
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(w.CmbSearch(0)->currentText(), "");  // a function key types nothing
}

TEST_F(VentanaLista, AnchosGuardadosSeAplicanAlCargarYLaVentanaSeAjusta) {
    anchosEnArchivo("\"OTRA\",\"1|2|3|\"\r\n\"MA_CUENTAS\",\"1000|1500|500|\"\r\n");
    Lib_FrmCons3 w;
    w.SQL = "SELECT CODIGO, DESCRIPCION, TITULO FROM MA_CUENTAS";
    w.Form_Load();
    EXPECT_EQ(w.AnchosColumnasTwips(), (std::vector<double>{1000, 1500, 500}));
    EXPECT_EQ(w.ListView1->header()->sectionSize(1), kx::twips::aPixeles(1500, &w));
    EXPECT_EQ(w.CajaTwips(0), std::make_pair(0.0, 950.0));
    EXPECT_EQ(w.CajaTwips(1), std::make_pair(1000.0, 1450.0));
    EXPECT_EQ(w.CajaTwips(2), std::make_pair(2500.0, 450.0));
    // 3640 fits the columns, but the window keeps room for its three buttons.
    const kx::lista::Geometria& g = w.geometria();
    const double ancho = std::max(3640.0, w.AnchoMinimoTwips());
    EXPECT_GT(ancho, 3640);
    EXPECT_EQ(g.ventanaAncho, ancho);
    EXPECT_EQ(g.tiraAncho, ancho - 120);
    EXPECT_EQ(g.listaAncho, ancho - 140);
    EXPECT_EQ(g.barraAncho, ancho - 120);
    EXPECT_EQ(w.width(), kx::twips::aPixeles(ancho, &w));
    EXPECT_EQ(w.ListView1->width(), kx::twips::aPixeles(ancho - 140, &w));
}

// Each search box stands over its column's header section, as wide less a small gap
// and never past the columns in sight, when the window opens, when its columns scroll
// (by the window's one sideways scroll bar, right below the list, or by the list's
// keys) and when a column or the window is resized; the window is never wider than the
// screen leaves it.
TEST_F(VentanaLista, CadaCajaSobreSuColumnaYLaVentanaCabeEnLaPantalla) {
    const auto alineadas = [](const Lib_FrmCons3& w, const std::string& paso) {
        const QHeaderView* cabecera = w.ListView1->header();
        const int margen = kx::twips::aPixeles(50, &w);
        const QWidget* vista = w.ListView1->viewport();
        const int finVisible = vista->mapTo(&w, QPoint(vista->width(), 0)).x();
        for (int c = 0; c < w.ListView1->columnCount(); ++c) {
            const QComboBox* caja = w.CmbSearch(c);
            const QRect r(caja->mapTo(&w, QPoint(0, 0)), caja->size());
            const QPoint seccion =
                cabecera->viewport()->mapTo(&w, QPoint(cabecera->sectionViewportPosition(c), 0));
            EXPECT_EQ(r.left(), seccion.x()) << paso << " " << c;
            EXPECT_EQ(r.width(), std::max(0, std::min(cabecera->sectionSize(c) - margen,
                                                      finVisible - seccion.x())))
                << paso << " " << c;
            EXPECT_LE(r.bottom(), seccion.y()) << paso << " " << c;  // above the header
        }
    };
    struct Caso {
        const char* sql;
        bool desborda;
    } casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", false},
        {"SELECT CODIGO, DESCRIPCION, DESCRIPCION AS D2, DESCRIPCION AS D3, DESCRIPCION AS D4, "
         "DESCRIPCION AS D5 FROM MA_CUENTAS",
         true},
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3 w;
        w.SQL = c.sql;
        w.Form_Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QRect pantalla = w.screen()->availableGeometry();
        EXPECT_LE(w.frameGeometry().width(), pantalla.width()) << c.sql;
        QScrollBar* barraLista = w.ListView1->horizontalScrollBar();
        EXPECT_FALSE(barraLista->isVisible()) << c.sql;
        EXPECT_EQ(w.HScroll1->isVisible(), c.desborda) << c.sql;
        EXPECT_EQ(w.HScroll1->geometry().top(), w.ListView1->geometry().bottom() + 1) << c.sql;
        // The first box starts where the list's first column does, inside the window.
        EXPECT_GT(w.CmbSearch(0)->mapTo(&w, QPoint(0, 0)).x(), 0) << c.sql;
        alineadas(w, std::string(c.sql) + " al abrir");
        if (!c.desborda) continue;

        w.HScroll1->setValue(w.HScroll1->maximum());
        EXPECT_GT(barraLista->value(), 0);
        EXPECT_EQ(barraLista->value(), barraLista->maximum());
        alineadas(w, "barra al final");
        EXPECT_LT(w.CmbSearch(0)->mapTo(&w, QPoint(0, 0)).x(), 0);  // scrolled out of sight
        // A search in a column in sight finds its row without scrolling that box away.
        QTest::keyClicks(w.CmbSearch(5), "caja c");
        EXPECT_EQ(seleccionada(w, 5), "Caja chica");
        EXPECT_EQ(barraLista->value(), barraLista->maximum());
        alineadas(w, "busqueda en la ultima columna");

        // The list's own keys scroll the columns: the window's bar and the boxes follow.
        w.ListView1->setFocus();
        QTest::keyClick(w.ListView1, Qt::Key_Left);
        EXPECT_LT(barraLista->value(), barraLista->maximum());
        EXPECT_EQ(kx::twips::aPixeles(w.HScroll1->value(), &w), barraLista->value());
        alineadas(w, "flecha izquierda");

        w.ListView1->header()->resizeSection(1, w.ListView1->header()->sectionSize(1) + 40);
        alineadas(w, "columna ensanchada");
        w.HScroll1->setValue(w.HScroll1->maximum() / 2);
        alineadas(w, "barra a medias");
        w.resize(w.width() - 100, w.height());
        QTest::qWait(0);
        alineadas(w, "ventana angostada");
        EXPECT_EQ(kx::twips::aPixeles(w.HScroll1->maximum(), &w), barraLista->maximum());
    }
}

TEST_F(VentanaLista, ArchivoDeAnchosDeLaSuite) {
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KX_TESTS_DIR "/lookups/fixtures/CONSULTASLEN.QVX"),
                    carpeta.filePath(kx::lista::kArchivoAnchos)));
    Lib_FrmCons3 cuentas;  // two lines for the table: the last one wins
    cuentas.SQL = kCuentas;
    cuentas.Form_Load();
    EXPECT_EQ(cuentas.AnchosColumnasTwips(), (std::vector<double>{1100, 1600}));

    // The table Stk_ma_articulos reads the line of VT_MA_ARTICULOS, whose widths run out.
    cnn.ExecuteNativeScript(
        "CREATE TABLE Stk_ma_articulos (IDARTICULO VARCHAR(25), "
        "DESCRIPCION VARCHAR(40), PRECIO1 MONEY, Stock MONEY);");
    Lib_FrmCons3 stock;
    stock.SQL = "SELECT IDARTICULO, DESCRIPCION, PRECIO1, Stock FROM Stk_ma_articulos";
    stock.Form_Load();
    EXPECT_EQ(stock.NombreTabla(), "VT_MA_ARTICULOS");
    EXPECT_EQ(stock.AnchosColumnasTwips(),
              (std::vector<double>{900, 2000, 700, letrasX(stock, 12)}));
}

TEST_F(VentanaLista, LineaCortaTerminaLaLectura) {
    anchosEnArchivo("\"MA_CUENTAS\",\"700|\"\r\n\"MA_CUENTAS\",\"1|2|\"\r\n");
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.Form_Load();
    EXPECT_EQ(w.AnchosColumnasTwips(), (std::vector<double>{700, letrasX(w, 50)}));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(VentanaLista, UnAnchoDanadoNoCuentaYLaConsultaAbreSinAvisos) {
    anchosEnArchivo("\"MA_CUENTAS\",\"99999999999999999999999|1800|\"\r\n");
    for (int vez = 0; vez < 2; ++vez) {
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.Form_Load();
        EXPECT_EQ(w.AnchosColumnasTwips(), (std::vector<double>{letrasX(w, 15), 1800}));
        EXPECT_EQ(w.ListView1->cantidadFilas(), 6);
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(VentanaLista, AlDescargarseGuardanLosAnchosSoloSiSePide) {
    anchosEnArchivo("\"MA_CUENTAS\",\"1000|1500|\"\r\n\"OTRA\",\"1|\"\r\n");
    const QString ruta = carpeta.filePath(kx::lista::kArchivoAnchos);
    const auto lee = [&ruta] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        Lib_FrmCons3 w;
        w.SQL = kCuentas;
        w.Form_Load();
        w.ListView1->header()->resizeSection(0, kx::twips::aPixeles(1200, &w));
        w.Form_Unload();  // GrabarCfg off
        EXPECT_EQ(lee(), QByteArray("\"MA_CUENTAS\",\"1000|1500|\"\r\n\"OTRA\",\"1|\"\r\n"));
    }
    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.GrabarCfg = true;
    w.Form_Load();
    w.ListView1->header()->resizeSection(0, kx::twips::aPixeles(1200, &w));
    const double arrastrado = kx::twips::desdePixeles(kx::twips::aPixeles(1200, &w), &w);
    w.Form_Unload();
    EXPECT_EQ(lee(), "\"OTRA\",\"1|\"\r\n\"MA_CUENTAS\",\"" +
                         kx::lista::textoAnchos({arrastrado, 1500}).toLatin1() + "\"\r\n");
    EXPECT_TRUE(op->mensajes.empty());

    // A save that fails is reported; the window unloads all the same.
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(kx::lista::kArchivoAnchosAux));
    Lib_FrmCons3 falla;
    falla.SQL = kCuentas;
    falla.GrabarCfg = true;
    falla.Form_Load();
    falla.Form_Unload();
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al Operador");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
    EXPECT_EQ(falla.estado(), Lib_FrmCons3::Estado::Descargada);
    EXPECT_EQ(falla.ListView1->cantidadFilas(), 0);
}

// A program folder that cannot be written sends the file to the user's data folder;
// the first save there keeps the lines the window was reading beside the program.
TEST_F(VentanaLista, GuardarEnLaCarpetaDelUsuarioConservaLasOtrasTablas) {
    QTemporaryDir programa;
    QTemporaryDir datos;
    QFile compartido(programa.filePath(kx::lista::kArchivoAnchos));
    ASSERT_TRUE(compartido.open(QIODevice::WriteOnly));
    compartido.write("\"OTRA\",\"1|2|\"\r\n\"MA_CUENTAS\",\"1000|1500|\"\r\n");
    compartido.close();
    const bool habiaXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray xdgAnterior = qgetenv("XDG_DATA_HOME");
    qputenv("KX_PROGRAM_DIR", programa.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", datos.path().toLocal8Bit());
    QFile::setPermissions(programa.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto restaura = qScopeGuard([&] {
        QFile::setPermissions(programa.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        if (habiaXdg)
            qputenv("XDG_DATA_HOME", xdgAnterior);
        else
            qunsetenv("XDG_DATA_HOME");
    });
    if (QFileInfo(programa.path()).isWritable())
        GTEST_SKIP() << "folder permissions do not stop this user from writing";
    const QString copia = kx::lista::carpetaEscrituraAnchos() + kx::lista::kArchivoAnchos;
    ASSERT_TRUE(copia.startsWith(datos.path())) << copia.toStdString();

    Lib_FrmCons3 w;
    w.SQL = kCuentas;
    w.GrabarCfg = true;
    w.Form_Load();
    EXPECT_EQ(w.AnchosColumnasTwips(), (std::vector<double>{1000, 1500}));
    w.ListView1->header()->resizeSection(0, kx::twips::aPixeles(1200, &w));
    const double arrastrado = kx::twips::desdePixeles(kx::twips::aPixeles(1200, &w), &w);
    w.Form_Unload();
    for (const auto& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"OTRA\",\"1|2|\"\r\n\"MA_CUENTAS\",\"" +
                               kx::lista::textoAnchos({arrastrado, 1500}).toLatin1() + "\"\r\n");
    EXPECT_EQ(kx::lista::rutaLecturaAnchos(), copia);
}

TEST_F(VentanaLista, OrdenPropioYClicEnLaCabecera) {
    Lib_FrmCons3 w;
    w.SQL = "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS";
    w.OrdenarPorLwv = true;
    w.Form_Load();
    EXPECT_EQ(columna(w), (QStringList{"1", "11", "12", "2", "3", "4"}));
    emit w.ListView1->header()->sectionClicked(1);
    EXPECT_EQ(columna(w, 1),
              (QStringList{"PASIVO", "D'Angelo", "Caja chica", "CAJA", "BANCOS", "ACTIVO"}));
    emit w.ListView1->header()->sectionClicked(1);
    EXPECT_EQ(columna(w, 1).front(), "ACTIVO");
    // A reload keeps the list sorted as the user left it.
    w.Form_Load();
    EXPECT_EQ(columna(w, 1).front(), "ACTIVO");
    EXPECT_EQ(columna(w, 1).back(), "PASIVO");
}

}  // namespace
