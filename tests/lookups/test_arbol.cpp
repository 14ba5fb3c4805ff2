// The tree lookup window on the demo database: building (families and coded
// hierarchies), search as you type, the F5 filter, ticks, accept and cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "../foundation/BaseContable.h"
#include "Lib_FrmCons3Tree.h"
#include "Teclado.h"

namespace {

using kx::test::BaseContable;

// The parent rule as stated for the automatic tree, walked node by node: the present
// key that is the longest prefix of the new key (letter case ignored), the first one
// found among equal lengths. The window must give the same tree through its index.
std::map<QString, QString> padresSegunRegla(const QStringList& clavesEnOrden) {
    std::vector<QString> presentes{QStringLiteral("A")};
    std::map<QString, QString> padres;
    for (const QString& clave : clavesEnOrden) {
        QString mejor;
        for (const QString& n : presentes)
            if (n.size() <= clave.size() &&
                clave.left(n.size()).compare(n, Qt::CaseInsensitive) == 0 &&
                n.size() > mejor.size())
                mejor = n;
        padres[clave] = mejor;
        presentes.push_back(clave);
    }
    return padres;
}

QString claveDelPadre(const QTreeWidgetItem* n) {
    return n->parent() ? Lib_FrmCons3Tree::claveDe(n->parent()) : QString();
}

class ArbolTest : public BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        ejecuta(
            QStringLiteral("CREATE TABLE T_CODIGOS (ORDEN INT, CODIGO VARCHAR(20), "
                           "DESCRIPCION VARCHAR(50))"));
    }

    // Rows of T_CODIGOS in the order given (code, description).
    void codigos(const std::vector<std::pair<QString, QString>>& filas) {
        int orden = 0;
        for (const auto& [codigo, descripcion] : filas)
            ejecuta(QStringLiteral("INSERT INTO T_CODIGOS VALUES (%1, '%2', '%3')")
                        .arg(++orden)
                        .arg(codigo, descripcion));
    }

    void familias() {
        ejecuta(QStringLiteral(
            "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'ALMACEN'), "
            "('0101', 'BEBIDAS'), ('010101', 'GASEOSAS'), ('02', 'LIMPIEZA'), "
            "('0201', 'DETERGENTES')"));
    }

    static constexpr const char* kCuentas =
        "select codigo, descripcion from MA_CUENTAS order by codigo";
    static constexpr const char* kCodigos =
        "select codigo, descripcion from T_CODIGOS order by orden";

    void carga(Lib_FrmCons3Tree& w, const char* sql, bool casillas = false,
               const QString& campo = QStringLiteral("CODIGO")) {
        w.SQL = QLatin1String(sql);
        w.CheckBoxes = casillas;
        w.CampoDevuelto = campo;
        w.Form_Load();
    }

    static void teclea(Lib_FrmCons3Tree& w, const QString& texto) {
        w.CmbSearch->setEditText(QString());
        QTest::keyClicks(w.CmbSearch, texto);
    }
};

// ---------------------------------------------------------------- building

TEST_F(ArbolTest, AutomaticTreeNestsTheSixLevelChartByPrefix) {
    Lib_FrmCons3Tree w;
    carga(w, kCuentas);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta..."));
    EXPECT_EQ(w.CmbSearch->toolTip(), QStringLiteral("F5 realiza nueva busqueda"));
    ASSERT_EQ(w.nodos().size(), 95u);  // the root and the 94 accounts
    QTreeWidgetItem* raiz = w.nodos().front();
    EXPECT_EQ(Lib_FrmCons3Tree::claveDe(raiz), QStringLiteral("A"));
    EXPECT_EQ(raiz->text(0), QStringLiteral("Consulta..."));
    EXPECT_TRUE(raiz->isExpanded());
    EXPECT_EQ(w.TreeV->topLevelItemCount(), 1);

    QTreeWidgetItem* hoja = w.nodo(QStringLiteral("A11010101001"));
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->text(0), QStringLiteral("11010101001 - CAJA PRINCIPAL"));
    QStringList cadena;
    for (QTreeWidgetItem* n = hoja; n; n = n->parent()) cadena << Lib_FrmCons3Tree::claveDe(n);
    EXPECT_EQ(cadena,
              QStringList({"A11010101001", "A11010101", "A110101", "A1101", "A11", "A1", "A"}));
    EXPECT_EQ(raiz->childCount(), 5);  // 1 to 5
    // No check boxes unless asked for.
    EXPECT_FALSE(hoja->data(0, Qt::CheckStateRole).isValid());

    QStringList claves;
    for (size_t i = 1; i < w.nodos().size(); ++i) claves << Lib_FrmCons3Tree::claveDe(w.nodos()[i]);
    const auto padres = padresSegunRegla(claves);
    for (size_t i = 1; i < w.nodos().size(); ++i)
        EXPECT_EQ(claveDelPadre(w.nodos()[i]), padres.at(claves[static_cast<int>(i - 1)]));
}

TEST_F(ArbolTest, IndexGivesTheRuleTreeOnEqualPrefixesAndArrivalOrder) {
    // 111 arrives before its prefixes 1 and 11; "a" and "A" are equal prefixes but for
    // case, so the first one added wins for AB; AB and Ab differ only by case too.
    codigos({{"111", "UNO UNO UNO"},
             {"1", "UNO"},
             {"11", "UNO UNO"},
             {"12", "UNO DOS"},
             {"10", "DIEZ"},
             {"2", "DOS"},
             {"a", "a minuscula"},
             {"A", "A mayuscula"},
             {"AB", "A B"},
             {"ab1", "a b uno"},
             {"Ab", "A b"},
             {"x", "equis"}});
    Lib_FrmCons3Tree w;
    carga(w, kCodigos);
    EXPECT_TRUE(op->mensajes.empty());
    ASSERT_EQ(w.nodos().size(), 13u);

    const std::map<QString, QString> esperado = {
        {"A111", "A"}, {"A1", "A"},  {"A11", "A1"}, {"A12", "A1"},   {"A10", "A1"},  {"A2", "A"},
        {"Aa", "A"},   {"AA", "Aa"}, {"AAB", "Aa"}, {"Aab1", "AAB"}, {"AAb", "AAB"}, {"Ax", "A"}};
    QStringList claves;
    for (size_t i = 1; i < w.nodos().size(); ++i) {
        const QString clave = Lib_FrmCons3Tree::claveDe(w.nodos()[i]);
        claves << clave;
        EXPECT_EQ(claveDelPadre(w.nodos()[i]), esperado.at(clave)) << clave.toStdString();
    }
    const auto regla = padresSegunRegla(claves);
    for (const auto& [clave, padre] : esperado) EXPECT_EQ(regla.at(clave), padre);

    // The index alone, outside the window, answers the same.
    kx::arbol::IndicePrefijos indice;
    QStringList agregadas{QStringLiteral("A")};
    indice.agrega(agregadas.front(), 0);
    for (const QString& clave : claves) {
        const qsizetype padre = indice.padre(clave);
        ASSERT_GE(padre, 0);
        EXPECT_EQ(agregadas[padre], regla.at(clave)) << clave.toStdString();
        indice.agrega(clave, agregadas.size());
        agregadas << clave;
    }
    EXPECT_EQ(indice.padre(QStringLiteral("B1")), -1);
}

TEST_F(ArbolTest, EmptyQueryLeavesOnlyTheRoot) {
    Lib_FrmCons3Tree w;
    carga(w, kCodigos);
    ASSERT_EQ(w.nodos().size(), 1u);
    EXPECT_EQ(w.nodos().front()->text(0), QStringLiteral("Consulta..."));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ArbolTest, RepeatedCodeRaisesTheErrorDialogAtItsSecondOccurrence) {
    codigos({{"1", "UNO"}, {"2", "DOS"}, {"1", "OTRA VEZ UNO"}, {"21", "DOS UNO"}});
    {
        // Ignore goes on with the next row.
        op->respuestas.push_back(kx::resp::Ignore);
        Lib_FrmCons3Tree w;
        carga(w, kCodigos);
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Error en ArmarTreeVAutomatico"));
        EXPECT_EQ(op->mensajes[0].botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
        EXPECT_EQ(w.nodos().size(), 4u);
        EXPECT_EQ(w.nodo(QStringLiteral("A1"))->text(0), QStringLiteral("1 - UNO"));
        EXPECT_EQ(claveDelPadre(w.nodo(QStringLiteral("A21"))), QStringLiteral("A2"));
    }
    {
        // Abort leaves the builder with the nodes added so far.
        op->mensajes.clear();
        Lib_FrmCons3Tree w;
        carga(w, kCodigos);
        EXPECT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(w.nodos().size(), 3u);
        EXPECT_EQ(w.nodo(QStringLiteral("A21")), nullptr);
    }
}

TEST_F(ArbolTest, FamilyTreeHangsEachFamilyUnderItsRelative) {
    familias();
    Lib_FrmCons3Tree w;
    // Any statement naming the view, in any case, is built as the family tree.
    carga(w, "select IDFAMILIA from V_TA_familias where 1 = 0", false, QStringLiteral("IDFAMILIA"));
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(w.SQL, kx::arbol::sentenciaFamilias());
    ASSERT_EQ(w.nodos().size(), 6u);
    const std::pair<const char*, const char*> padres[] = {
        {"A01", "A"}, {"A0101", "A01"}, {"A010101", "A0101"}, {"A02", "A"}, {"A0201", "A02"}};
    for (const auto& [clave, padre] : padres)
        EXPECT_EQ(claveDelPadre(w.nodo(QLatin1String(clave))), QLatin1String(padre)) << clave;
    EXPECT_EQ(w.nodo(QStringLiteral("A0101"))->text(0), QStringLiteral("0101 - BEBIDAS"));
}

// ---------------------------------------------------------------- search and F5

TEST_F(ArbolTest, TypingSelectsTheFirstNodeByCodeOrDescription) {
    Lib_FrmCons3Tree w;
    carga(w, kCuentas);
    const std::pair<QString, QString> casos[] = {
        {"c", "A"},         // the root's description "Consulta..." comes first
        {"1101", "A1101"},  // by code: the first whose code starts with it
        {"ven", "A41"},     // by description, letter case ignored: VENTAS
        {"caja p", "A11010101001"},
        {"", "A"},
    };
    for (const auto& [texto, clave] : casos) {
        teclea(w, texto);
        EXPECT_EQ(Lib_FrmCons3Tree::claveDe(w.TreeV->currentItem()), clave) << texto.toStdString();
    }
    // A match deep in the tree is opened to be seen; a text no node holds selects none.
    teclea(w, QStringLiteral("fondo fijo"));
    EXPECT_TRUE(w.nodo(QStringLiteral("A11010101"))->isExpanded());
    QTest::keyClicks(w.CmbSearch, QStringLiteral("zzz"));
    EXPECT_EQ(w.TreeV->currentItem(), nullptr);
    EXPECT_TRUE(w.TreeV->selectedItems().isEmpty());
    QTest::keyClick(w.CmbSearch, Qt::Key_Backspace);
    EXPECT_EQ(w.TreeV->currentItem(), nullptr);
    teclea(w, QStringLiteral("fondo fijo"));
    EXPECT_EQ(Lib_FrmCons3Tree::claveDe(w.TreeV->currentItem()), QStringLiteral("A11010101002"));
}

TEST(ArbolFiltro, F5StatementTextAndQuoting) {
    using kx::arbol::filtroServidor;
    const QString d = QStringLiteral("Descripcion");
    struct Caso {
        const char* sql;
        QString tecleado;
        const char* esperado;
    } casos[] = {
        {"select codigo, descripcion from t order by codigo", "caja",
         "select codigo, descripcion from t  where Descripcion like '%caja%' order by codigo"},
        {"select codigo, descripcion from t  where Descripcion like '%caja%' order by codigo", "x",
         "select codigo, descripcion from t  where Descripcion like '%caja%'  and Descripcion "
         "like '%x%' order by codigo"},
        {"select codigo, descripcion from t", "a",
         "select codigo, descripcion from t where "
         "Descripcion like '%a%' "},
        // Typed quotes are doubled; words inside a literal are no clause.
        {"select c, d from t", "d'x", "select c, d from t where Descripcion like '%d''x%' "},
        {"select c, d from t where Descripcion like '%a where b order by c%' ", "y",
         "select c, d from t where Descripcion like '%a where b order by c%'  and Descripcion "
         "like '%y%' "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(filtroServidor(QLatin1String(c.sql), d, c.tecleado).sql,
                  QLatin1String(c.esperado))
            << c.sql;
    const auto f = filtroServidor(QStringLiteral("select a from t ORDER BY a"), d, "z");
    EXPECT_EQ(f.ordenSQL, QStringLiteral("ORDER BY a"));
    EXPECT_EQ(f.sqlSinOrden, QStringLiteral("select a from t "));
}

TEST_F(ArbolTest, F5FiltersOnTheServerAndFiltersAccumulate) {
    Lib_FrmCons3Tree w;
    carga(w, kCuentas);
    teclea(w, QStringLiteral("caja"));
    QTest::keyClick(w.CmbSearch, Qt::Key_F5);
    EXPECT_EQ(w.SQL, QStringLiteral("select codigo, descripcion from MA_CUENTAS  where Descripcion "
                                    "like '%caja%' order by codigo"));
    EXPECT_EQ(w.CmbSearch->currentText(), QString());
    QStringList claves;
    for (auto* n : w.nodos()) claves << Lib_FrmCons3Tree::claveDe(n);
    EXPECT_EQ(claves, QStringList({"A", "A1101", "A110101", "A11010101", "A11010101001"}));
    EXPECT_EQ(claveDelPadre(w.nodo(QStringLiteral("A11010101"))), QStringLiteral("A110101"));

    teclea(w, QStringLiteral("pesos"));
    QTest::keyClick(w.CmbSearch->lineEdit(), Qt::Key_F5);
    EXPECT_TRUE(
        w.SQL.endsWith(QStringLiteral("'%caja%'  and Descripcion like '%pesos%' order by codigo")));
    ASSERT_EQ(w.nodos().size(), 2u);
    EXPECT_EQ(Lib_FrmCons3Tree::claveDe(w.nodos()[1]), QStringLiteral("A11010101"));

    // A quote in the typed text stays inside the value: the statement still runs.
    teclea(w, QStringLiteral("x' OR '1'='1"));
    QTest::keyClick(w.CmbSearch, Qt::Key_F5);
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(w.nodos().size(), 1u);
}

TEST_F(ArbolTest, F5OnTheFamilyTreeShowsTheWholeTreeAgain) {
    familias();
    Lib_FrmCons3Tree w;
    carga(w, "select * from v_ta_familias", false, QStringLiteral("IDFAMILIA"));
    teclea(w, QStringLiteral("bebidas"));
    QTest::keyClick(w.CmbSearch, Qt::Key_F5);
    EXPECT_EQ(w.SQL, kx::arbol::sentenciaFamilias());
    EXPECT_EQ(w.nodos().size(), 6u);
}

TEST_F(ArbolTest, NewSearchRebuildsFromTheCurrentStatementKeepingValores) {
    Lib_FrmCons3Tree w;
    carga(w, kCuentas);
    teclea(w, QStringLiteral("caja"));
    QTest::keyClick(w.CmbSearch, Qt::Key_F5);
    w.Valores->append(QStringLiteral("anterior"));
    ejecuta(
        QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES "
                       "('11010101003', 'CAJA CHICA')"));
    QTest::mouseClick(w.CmdNueva, Qt::LeftButton);
    EXPECT_EQ(w.nodos().size(), 6u);  // the filter still holds; the new row shows
    EXPECT_NE(w.nodo(QStringLiteral("A11010101003")), nullptr);
    EXPECT_EQ(*w.Valores, QVariantList({QStringLiteral("anterior")}));
}

TEST_F(ArbolTest, ArrowKeysInTheSearchBoxMoveToTheTree) {
    Lib_FrmCons3Tree w;
    carga(w, kCuentas);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
        w.CmbSearch->setFocus();
        ASSERT_TRUE(w.CmbSearch->lineEdit()->hasFocus());
        QTest::keyClick(w.CmbSearch->lineEdit(), k);
        EXPECT_TRUE(w.TreeV->hasFocus()) << k;
    }
}

// ---------------------------------------------------------------- ticks

TEST_F(ArbolTest, ATickSpreadsSixLevelsDown) {
    codigos({{"1", "N1"},
             {"12", "N2"},
             {"123", "N3"},
             {"1234", "N4"},
             {"12345", "N5"},
             {"123456", "N6"},
             {"1234567", "N7"},
             {"12345678", "N8"},
             {"2", "OTRO"}});
    Lib_FrmCons3Tree w;
    carga(w, kCodigos, true);
    auto estado = [&](const char* clave) { return w.nodo(QLatin1String(clave))->checkState(0); };
    const char* hasta6[] = {"A12", "A123", "A1234", "A12345", "A123456", "A1234567"};

    w.nodo(QStringLiteral("A1"))->setCheckState(0, Qt::Checked);
    for (const char* c : hasta6) EXPECT_EQ(estado(c), Qt::Checked) << c;
    EXPECT_EQ(estado("A12345678"), Qt::Unchecked);  // the seventh level below
    EXPECT_EQ(estado("A2"), Qt::Unchecked);
    EXPECT_EQ(estado("A"), Qt::Unchecked);

    w.nodo(QStringLiteral("A1"))->setCheckState(0, Qt::Unchecked);
    for (const char* c : hasta6) EXPECT_EQ(estado(c), Qt::Unchecked) << c;

    // Ancestors keep their state.
    w.nodo(QStringLiteral("A123"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(estado("A12"), Qt::Unchecked);
    EXPECT_EQ(estado("A12345678"), Qt::Checked);  // six levels below A123 reach it
}

TEST_F(ArbolTest, AcceptWithTicksHandsBackTheTickedCodesInOrder) {
    Lib_FrmCons3Tree w;
    carga(w, kCuentas, true);
    w.nodo(QStringLiteral("A110102"))->setCheckState(0, Qt::Checked);
    w.nodo(QStringLiteral("A52010102"))->setCheckState(0, Qt::Checked);
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    EXPECT_EQ(w.estado(), Lib_FrmCons3Tree::Estado::Aceptada);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_TRUE(w.Valores.has_value());
    EXPECT_EQ(*w.Valores,
              QVariantList({"110102", "11010201", "11010201001", "11010201002", "52010102"}));
    EXPECT_EQ(w.ValorDevuelto.toString(), QString());

    // The root ticked alone (its tick not spread) gives an empty code; accepting again
    // does not repeat the values.
    {
        QSignalBlocker sinPropagar(w.TreeV);
        w.nodos().front()->setCheckState(0, Qt::Checked);
    }
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    ASSERT_EQ(w.Valores->size(), 6);
    EXPECT_EQ(w.Valores->front().toString(), QString());
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ArbolTest, AcceptWithTicksByPositionKeepsOnlyFoundRows) {
    ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES VALUES ('0101', 'BEBIDAS')"));
    familias();
    Lib_FrmCons3Tree w;
    carga(w, "select * from v_ta_familias", true, QStringLiteral("IdPosicion"));
    w.nodo(QStringLiteral("A01"))->setCheckState(0, Qt::Checked);  // 01, 0101, 010101
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    EXPECT_EQ(*w.Valores, QVariantList({"0101"}));

    // Any other returned field hands back nothing.
    w.CampoDevuelto = QStringLiteral("DESCRIPCION");
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    EXPECT_TRUE(w.Valores->isEmpty());
}

// ---------------------------------------------------------------- accept and cancel

TEST_F(ArbolTest, AcceptChecksTheChosenCodeInItsTable) {
    // TA_CCOSTO is asked first; its row keeps its own spelling of the code.
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO VALUES (' 11', 'CENTRO ACTIVO')"));
    struct Caso {
        QString tecleado;
        QString esperado;
    } casos[] = {
        {"caja principal", "11010101001"},  // only in MA_CUENTAS
        {"activo corriente", " 11"},        // in TA_CCOSTO first
        {"consulta", ""},                   // the root: the empty code is nowhere
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3Tree w;
        carga(w, kCuentas, false, QStringLiteral("codigo"));
        teclea(w, c.tecleado);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
        EXPECT_EQ(w.estado(), Lib_FrmCons3Tree::Estado::Aceptada);
        EXPECT_EQ(w.ValorDevuelto.toString(), c.esperado) << c.tecleado.toStdString();
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(ArbolTest, AcceptOnAFamilyAndDoubleClickAccepts) {
    familias();
    Lib_FrmCons3Tree w;
    w.SQL = QStringLiteral("V_TA_FAMILIAS");
    w.CampoDevuelto = QStringLiteral("IdFamilia");
    op->modales.push_back([](QDialog& d) {
        auto& v = static_cast<Lib_FrmCons3Tree&>(d);
        v.show();
        QTreeWidgetItem* n = v.nodo(QStringLiteral("A0201"));
        v.TreeV->setCurrentItem(n);
        v.TreeV->scrollToItem(n);
        const QPoint p = v.TreeV->visualItemRect(n).center();
        QTest::mouseClick(v.TreeV->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(v.TreeV->viewport(), Qt::LeftButton, {}, p);
        return v.result();
    });
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(op->modalesMostrados, 1);
    EXPECT_EQ(w.ValorDevuelto.toString(), QStringLiteral("0201"));
    EXPECT_FALSE(w.isVisible());
}

// Enter on the focused "Aceptar", reached with Tab from the tree, hands back the
// selected node.
TEST_F(ArbolTest, EnterOnTheFocusedAceptarReturnsTheSelectedNode) {
    Lib_FrmCons3Tree w;
    w.SQL = QLatin1String(kCuentas);
    w.CampoDevuelto = QStringLiteral("CODIGO");
    op->modales.push_back([](QDialog& d) {
        auto& v = static_cast<Lib_FrmCons3Tree&>(d);
        v.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
        v.TreeV->setFocus();
        v.TreeV->setCurrentItem(v.nodo(QStringLiteral("A1101")));
        EXPECT_TRUE(kx::test::tabulaHasta(v.CmdAceptar));
        QTest::keyClick(v.CmdAceptar, Qt::Key_Return);
        return v.result();
    });
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(w.estado(), Lib_FrmCons3Tree::Estado::Aceptada);
    EXPECT_EQ(w.ValorDevuelto.toString(), QStringLiteral("1101"));
}

// Enter on the tree accepts; the window opens wide enough for the chart's deepest
// descriptions, stays resizable, and draws branch lines with plus and minus boxes.
TEST_F(ArbolTest, EnterAcceptsAndTheDeepestNodeShowsWhole) {
    Lib_FrmCons3Tree w;
    w.SQL = QLatin1String(kCuentas);
    w.CampoDevuelto = QStringLiteral("CODIGO");
    op->modales.push_back([](QDialog& d) {
        auto& v = static_cast<Lib_FrmCons3Tree&>(d);
        v.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
        EXPECT_GT(v.width(), Lib_FrmCons3Tree::kAnchoDisenado);
        v.TreeV->expandAll();
        const int margen =
            v.TreeV->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v.TreeV) + 1;
        for (QTreeWidgetItem* n : v.nodos()) {
            const int derecha = v.TreeV->visualItemRect(n).left() +
                                v.TreeV->fontMetrics().horizontalAdvance(n->text(0)) + 2 * margen;
            EXPECT_LE(derecha, v.TreeV->viewport()->width()) << n->text(0).toStdString();
        }
        v.TreeV->setCurrentItem(v.nodo(QStringLiteral("A1101")));
        QTest::keyClick(v.TreeV, Qt::Key_Return);
        return v.result();
    });
    EXPECT_EQ(w.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(w.ValorDevuelto.toString(), QStringLiteral("1101"));
    EXPECT_TRUE(w.isSizeGripEnabled());
    EXPECT_LT(w.minimumWidth(), w.maximumWidth());

    // A closed node with children and a sibling below: a line through, a boxed plus.
    QImage imagen(21, 21, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    QStyleOption op;
    op.rect = imagen.rect();
    op.palette = w.TreeV->palette();
    op.state = QStyle::State_Item | QStyle::State_Sibling | QStyle::State_Children;
    w.TreeV->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &op, &p, w.TreeV);
    p.end();
    const auto pintado = [&](int x, int y) { return imagen.pixelColor(x, y) != QColor(Qt::white); };
    EXPECT_TRUE(pintado(10, 0) || pintado(10, 1)) << "vertical line";
    EXPECT_TRUE(pintado(19, 10) || pintado(20, 10)) << "line to the node";
    EXPECT_TRUE(pintado(10, 10) && pintado(10, 8) && pintado(8, 10)) << "plus";
}

// The window opens with the focus in its search box: Enter there takes the node the
// search found, Esc cancels.
TEST_F(ArbolTest, EnterInTheSearchBoxTakesTheFoundNodeAndEscCancels) {
    struct Caso {
        Qt::Key tecla;
        int resultado;
        QString valor;
    } casos[] = {
        {Qt::Key_Return, QDialog::Accepted, QStringLiteral("11010101001")},
        {Qt::Key_Enter, QDialog::Accepted, QStringLiteral("11010101001")},
        {Qt::Key_Escape, QDialog::Rejected, QString()},
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3Tree w;
        w.SQL = QLatin1String(kCuentas);
        w.CampoDevuelto = QStringLiteral("CODIGO");
        op->modales.push_back([&c](QDialog& d) {
            auto& v = static_cast<Lib_FrmCons3Tree&>(d);
            v.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
            QWidget* foco = QApplication::focusWidget();
            if (!foco || (foco != v.CmbSearch && !v.CmbSearch->isAncestorOf(foco))) {
                ADD_FAILURE() << c.tecla << ": the window does not open in its search box";
                return v.result();
            }
            QTest::keyClicks(foco, QStringLiteral("caja princ"));
            EXPECT_EQ(v.TreeV->currentItem(), v.nodo(QStringLiteral("A11010101001")));
            QTest::keyClick(foco, c.tecla);
            EXPECT_FALSE(v.isVisible());
            return v.result();
        });
        EXPECT_EQ(w.Mostrar(), c.resultado) << c.tecla;
        EXPECT_EQ(w.ValorDevuelto.toString(), c.valor) << c.tecla;
        EXPECT_EQ(w.estado(), c.resultado == QDialog::Accepted ? Lib_FrmCons3Tree::Estado::Aceptada
                                                               : Lib_FrmCons3Tree::Estado::Cancelada);
    }
    EXPECT_EQ(op->modalesMostrados, 3);
    EXPECT_TRUE(op->mensajes.empty());
}

// Enter in the search box takes the node whose code or description is the typed text
// whole, even when a node that merely starts with it came first; among several such nodes
// it stops on the first with a note and the focus in the tree, and the node the user then
// picks is handed back by Enter in the box.
TEST_F(ArbolTest, EnterInTheSearchBoxTakesTheNodeThatHoldsTheTextWhole) {
    codigos({{"72", "BANCO DEL LITORAL"}, {"7", "BANCO NACION"}, {"12", "BANCOS"}, {"5", "BANCOS"}});
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('72', 'A'), ('7', 'B'), ('12', 'C'), "
                           "('5', 'D')"));
    struct Caso {
        QString texto;
        QString detieneEn;  // the node Enter stops on, empty when it accepts at once
        QString elige;      // the node then clicked
        QString devuelve;
    } casos[] = {
        {"7", "", "", "7"},
        {"banco nacion", "", "", "7"},
        {"banco", "", "", "72"},  // no node holds it whole: the first that starts with it
        {"Bancos", "A12", "A5", "5"},
        {"bancos", "A12", "A12", "12"},
    };
    for (const Caso& c : casos) {
        const std::string nombre = c.texto.toStdString();
        Lib_FrmCons3Tree w;
        w.SQL = QLatin1String(kCodigos);
        w.CampoDevuelto = QStringLiteral("CODIGO");
        op->modales.push_back([&](QDialog& d) {
            auto& v = static_cast<Lib_FrmCons3Tree&>(d);
            v.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
            QLineEdit* caja = v.CmbSearch->lineEdit();
            QTest::keyClicks(caja, c.texto);
            QTest::keyClick(caja, Qt::Key_Return);
            if (c.detieneEn.isEmpty()) {
                EXPECT_FALSE(v.isVisible()) << nombre;
                return v.result();
            }
            EXPECT_TRUE(v.isVisible()) << nombre;
            EXPECT_EQ(Lib_FrmCons3Tree::claveDe(v.TreeV->currentItem()), c.detieneEn) << nombre;
            EXPECT_TRUE(v.lblSinCoincidencia->isVisible()) << nombre;
            EXPECT_EQ(v.lblSinCoincidencia->text(),
                      "Varias ramas coinciden con la búsqueda: elija una en el árbol.");
            EXPECT_EQ(QApplication::focusWidget(), v.TreeV) << nombre;
            QTreeWidgetItem* n = v.nodo(c.elige);
            QTest::mouseClick(v.TreeV->viewport(), Qt::LeftButton, {},
                              v.TreeV->visualItemRect(n).center());
            QTest::mouseClick(caja, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), v.CmbSearch) << nombre;
            QTest::keyClick(caja, Qt::Key_Return);
            EXPECT_FALSE(v.isVisible()) << nombre;
            return v.result();
        });
        EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << nombre;
        EXPECT_EQ(w.ValorDevuelto.toString(), c.devuelve) << nombre;
    }
    EXPECT_TRUE(op->mensajes.empty());
}

// The node the search as you type shows selected (its branch open, in sight) is the node
// Enter in the box, &Aceptar and a double click on it hand back: the first node, in the
// order added, whose code or description is the typed text whole, else the first that
// starts with it. Among several equal nodes Enter stops on the one shown, and Enter again
// takes it.
TEST_F(ArbolTest, TheNodeTheSearchShowsIsTheOneEnterAceptarAndADoubleClickTake) {
    codigos({{"72", "BANCO DEL LITORAL"},
             {"7", "BANCO NACION"},
             {"12", "BANCOS"},
             {"5", "BANCOS"},
             {"11020101001", "CLIENTES CAPITAL"},
             {"11020101", "DEUDORES COMUNES"}});
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('72', 'A'), ('7', 'B'), ('12', 'C'), "
                           "('5', 'D')"));
    struct Caso {
        const char* texto;
        const char* clave;
        bool varias;
    } casos[] = {
        {"7", "A7", false},
        {"banco", "A72", false},
        {"Banco Nacion ", "A7", false},
        {"11020101", "A11020101", false},
        {"1102010", "A11020101001", false},
        {"bancos", "A12", true},
    };
    enum class Toma { Enter, Aceptar, DobleClic };
    for (const Caso& c : casos) {
        for (const Toma toma : {Toma::Enter, Toma::Aceptar, Toma::DobleClic}) {
            const std::string nombre =
                std::string("'") + c.texto + "' " + std::to_string(static_cast<int>(toma));
            QString mostrada;
            Lib_FrmCons3Tree w;
            w.SQL = QLatin1String(kCodigos);
            w.CampoDevuelto = QStringLiteral("CODIGO");
            op->modales.push_back([&](QDialog& d) {
                auto& v = static_cast<Lib_FrmCons3Tree&>(d);
                v.show();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
                QLineEdit* caja = v.CmbSearch->lineEdit();
                QTest::keyClicks(caja, QString::fromUtf8(c.texto));
                QTreeWidgetItem* n = v.TreeV->currentItem();
                mostrada = Lib_FrmCons3Tree::claveDe(n);
                EXPECT_EQ(mostrada, c.clave) << nombre;
                if (!n) return v.result();
                const QRect r = v.TreeV->visualItemRect(n);
                EXPECT_TRUE(v.TreeV->viewport()->rect().contains(r.center())) << nombre;
                switch (toma) {
                    case Toma::Enter:
                        QTest::keyClick(caja, Qt::Key_Return);
                        if (c.varias) {
                            EXPECT_TRUE(v.isVisible()) << nombre;
                            EXPECT_TRUE(v.lblSinCoincidencia->isVisible()) << nombre;
                            EXPECT_EQ(Lib_FrmCons3Tree::claveDe(v.TreeV->currentItem()), mostrada)
                                << nombre;
                            QTest::mouseClick(caja, Qt::LeftButton);
                            QTest::keyClick(caja, Qt::Key_Return);
                        }
                        break;
                    case Toma::Aceptar:
                        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
                        break;
                    case Toma::DobleClic:
                        // Its first click lands on the node shown, the second makes it double.
                        QTest::mouseClick(v.TreeV->viewport(), Qt::LeftButton, {}, r.center());
                        QTest::mouseDClick(v.TreeV->viewport(), Qt::LeftButton, {}, r.center());
                        break;
                }
                EXPECT_FALSE(v.isVisible()) << nombre;
                return v.result();
            });
            EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << nombre;
            EXPECT_EQ(u'A' + w.ValorDevuelto.toString(), mostrada) << nombre;
        }
    }
    EXPECT_EQ(op->modalesMostrados, static_cast<int>(std::size(casos)) * 3);
    EXPECT_TRUE(op->mensajes.empty());
}

// A typed text that no node holds leaves no node selected, and nothing is taken: &Aceptar,
// Enter in the box and a double click beside the nodes say so and leave the window open
// with the focus back in the box. Then a text that a node holds selects that node, and it
// is the one taken; a text that leads to no node in a tree of codes, by code or by
// description.
TEST_F(ArbolTest, ASearchThatFindsNothingLeavesNoNodeToTake) {
    codigos({{"72", "BANCO DEL LITORAL"}, {"7", "BANCO NACION"}, {"12", "BANCOS"}});
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO VALUES ('72', 'A'), ('7', 'B'), ('12', 'C')"));
    struct Caso {
        const char* texto;
        const char* luego;
        const char* devuelve;
    } casos[] = {{"73", "7", "7"}, {"banco x", "banco n", "7"}, {"bancoss", "bancos", "12"}};
    enum class Intento { Aceptar, EnterEnCaja, DobleClic };
    for (const Caso& c : casos) {
        const std::string nombre = c.texto;
        Lib_FrmCons3Tree w;
        w.SQL = QLatin1String(kCodigos);
        w.CampoDevuelto = QStringLiteral("CODIGO");
        op->modales.push_back([&](QDialog& d) {
            auto& v = static_cast<Lib_FrmCons3Tree&>(d);
            v.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
            QLineEdit* caja = v.CmbSearch->lineEdit();
            QTest::keyClicks(caja, QString::fromUtf8(c.texto));
            EXPECT_EQ(v.TreeV->currentItem(), nullptr) << nombre;
            for (const Intento intento : {Intento::Aceptar, Intento::EnterEnCaja, Intento::DobleClic}) {
                const std::string como = nombre + " " + std::to_string(static_cast<int>(intento));
                v.lblSinCoincidencia->hide();
                switch (intento) {
                    case Intento::Aceptar:
                        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
                        break;
                    case Intento::EnterEnCaja:
                        QTest::keyClick(caja, Qt::Key_Return);
                        break;
                    case Intento::DobleClic: {
                        QWidget* vista = v.TreeV->viewport();
                        const QPoint nada(vista->width() / 2, vista->height() - 3);
                        EXPECT_EQ(v.TreeV->itemAt(nada), nullptr) << como;
                        QTest::mouseClick(vista, Qt::LeftButton, {}, nada);
                        QTest::mouseDClick(vista, Qt::LeftButton, {}, nada);
                        break;
                    }
                }
                EXPECT_TRUE(v.isVisible()) << como;
                EXPECT_EQ(v.estado(), Lib_FrmCons3Tree::Estado::Abierta) << como;
                EXPECT_FALSE(v.ValorDevuelto.isValid() && !v.ValorDevuelto.toString().isEmpty())
                    << como;
                EXPECT_TRUE(v.lblSinCoincidencia->isVisible()) << como;
                EXPECT_EQ(v.lblSinCoincidencia->text(), "Ninguna rama coincide con la búsqueda.")
                    << como;
                EXPECT_EQ(QApplication::focusWidget(), v.CmbSearch) << como;
                EXPECT_EQ(v.TreeV->currentItem(), nullptr) << como;
                EXPECT_TRUE(v.TreeV->selectedItems().isEmpty()) << como;
            }
            v.CmbSearch->setEditText(QString());
            QTest::keyClicks(caja, QString::fromUtf8(c.luego));
            EXPECT_FALSE(v.lblSinCoincidencia->isVisible()) << nombre;
            EXPECT_EQ(Lib_FrmCons3Tree::claveDe(v.TreeV->currentItem()),
                      u'A' + QString::fromUtf8(c.devuelve))
                << nombre;
            QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
            EXPECT_FALSE(v.isVisible()) << nombre;
            return v.result();
        });
        EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << nombre;
        EXPECT_EQ(w.ValorDevuelto.toString(), c.devuelve) << nombre;
    }
    EXPECT_EQ(op->modalesMostrados, static_cast<int>(std::size(casos)));
    EXPECT_TRUE(op->mensajes.empty());
}

// In check-box mode Enter in the search box accepts as &Aceptar does: the ticked nodes,
// whatever the search selected, even where several nodes hold the text or none does.
TEST_F(ArbolTest, EnterInTheSearchBoxWithTicksHandsBackTheTickedNodes) {
    codigos({{"72", "BANCO DEL LITORAL"}, {"7", "BANCO NACION"}, {"12", "BANCOS"}, {"5", "BANCOS"}});
    struct Caso {
        const char* texto;
        bool aceptar;  // &Aceptar rather than Enter
    } casos[] = {{"bancos", false}, {"zzz", false}, {"zzz", true}};
    for (const Caso& c : casos) {
        Lib_FrmCons3Tree w;
        w.SQL = QLatin1String(kCodigos);
        w.CampoDevuelto = QStringLiteral("CODIGO");
        w.CheckBoxes = true;
        op->modales.push_back([&](QDialog& d) {
            auto& v = static_cast<Lib_FrmCons3Tree&>(d);
            v.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
            v.nodo(QStringLiteral("A7"))->setCheckState(0, Qt::Checked);
            v.nodo(QStringLiteral("A5"))->setCheckState(0, Qt::Checked);
            QTest::keyClicks(v.CmbSearch->lineEdit(), QString::fromUtf8(c.texto));
            // A text no node holds shows none selected; the ticks stay the answer.
            EXPECT_EQ(v.TreeV->currentItem() == nullptr, QByteArray(c.texto) == "zzz") << c.texto;
            if (c.aceptar)
                QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
            else
                QTest::keyClick(v.CmbSearch->lineEdit(), Qt::Key_Return);
            EXPECT_FALSE(v.isVisible()) << c.texto;
            return v.result();
        });
        EXPECT_EQ(w.Mostrar(), QDialog::Accepted) << c.texto;
        ASSERT_TRUE(w.Valores.has_value());
        EXPECT_EQ(*w.Valores, QVariantList({"7", "5"})) << c.texto;
        EXPECT_FALSE(w.lblSinCoincidencia->isVisible()) << c.texto;
    }
}

TEST_F(ArbolTest, EveryLookupStartsWithEmptyResults) {
    Lib_FrmCons3Tree w;
    w.ValorDevuelto = QStringLiteral("de la consulta anterior");
    w.Valores = QVariantList({QStringLiteral("viejo")});
    // A returned field that is checked nowhere leaves the value unset by accept.
    carga(w, kCuentas, false, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(w.ValorDevuelto.toString(), QString());
    EXPECT_TRUE(w.Valores.has_value() && w.Valores->isEmpty());
    teclea(w, QStringLiteral("caja"));
    QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    EXPECT_EQ(w.ValorDevuelto.toString(), QString());
}

TEST_F(ArbolTest, CancelReleasesTheResults) {
    QStringList cmps{QStringLiteral("CODIGO")};
    for (bool conEsc : {false, true}) {
        Lib_FrmCons3Tree w;
        w.CmpsDevueltos = &cmps;
        w.SQL = QLatin1String(kCuentas);
        w.CampoDevuelto = QStringLiteral("CODIGO");
        op->modales.push_back([conEsc](QDialog& d) {
            auto& v = static_cast<Lib_FrmCons3Tree&>(d);
            v.TreeV->setCurrentItem(v.nodo(QStringLiteral("A1")));
            QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);  // a value, then cancel
            if (conEsc)
                QTest::keyClick(&v, Qt::Key_Escape);
            else
                QTest::mouseClick(v.CmdCancelar, Qt::LeftButton);
            return v.result();
        });
        EXPECT_EQ(w.Mostrar(), QDialog::Rejected);
        EXPECT_EQ(w.estado(), Lib_FrmCons3Tree::Estado::Cancelada);
        EXPECT_EQ(w.ValorDevuelto.toString(), QString());
        EXPECT_FALSE(w.Valores.has_value());
        EXPECT_EQ(w.CmpsDevueltos, nullptr);
        EXPECT_EQ(cmps, QStringList{QStringLiteral("CODIGO")});  // the caller's list untouched
    }
}

TEST_F(ArbolTest, UnloadRemovesEveryNode) {
    Lib_FrmCons3Tree w;
    carga(w, kCuentas);
    w.Form_Unload();
    EXPECT_TRUE(w.nodos().empty());
    EXPECT_EQ(w.TreeV->topLevelItemCount(), 0);
    EXPECT_EQ(w.nodo(QStringLiteral("A1")), nullptr);
}

}  // namespace
