// The flexible grid: what the views are told when many cells change at once.

#include <QBrush>
#include <QSignalSpy>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "GrillaFlex.h"

namespace {

// Sorting and filling under a Lote tell the views once, of the whole table, and only
// when something changed; the cells read back as set.
TEST(GrillaFlex, BulkChangesReachTheViewsOnceForTheWholeTable) {
    GrillaFlex g;
    g.setCols(2);
    g.setRows(4);
    QSignalSpy cambios(g.model(), &QAbstractItemModel::dataChanged);
    const auto unoDeTodo = [&] {
        if (cambios.size() != 1) return false;
        const auto a = cambios[0][0].value<QModelIndex>(), b = cambios[0][1].value<QModelIndex>();
        cambios.clear();
        return a.row() == 0 && a.column() == 0 && b.row() == 2 && b.column() == 1;
    };
    {
        const GrillaFlex::Lote lote(g);
        {
            const GrillaFlex::Lote anidado(g);
            for (int f = 1; f <= 3; ++f) g.setTextMatrix(f, 1, QString::number(4 - f));
        }
        g.setTextMatrix(1, 0, "x");
        EXPECT_EQ(cambios.size(), 0);
    }
    EXPECT_TRUE(unoDeTodo());
    { const GrillaFlex::Lote vacio(g); }
    EXPECT_EQ(cambios.size(), 0);
    g.setTextMatrix(2, 0, "y");  // outside a Lote: at once
    EXPECT_EQ(cambios.size(), 1);
    cambios.clear();

    g.setCol(1);
    g.setSort(GrillaFlex::OrdenTextoAscendente);
    EXPECT_TRUE(unoDeTodo());
    QStringList filas;
    for (int f = 1; f <= 3; ++f) filas << g.TextMatrix(f, 0) + "/" + g.TextMatrix(f, 1);
    EXPECT_EQ(filas, (QStringList{"/1", "y/2", "x/3"}));
}

}  // namespace

namespace {

// A column is never narrower than its caption, measured in the grid's current font.
TEST(GrillaFlex, CaptionWidensItsColumnInTheCurrentFont) {
    GrillaFlex g;
    g.setCols(1);
    g.setColWidth(0, 15);
    const QString titulo = "Descripción de la cuenta";
    g.setTextMatrix(0, 0, titulo);
    EXPECT_EQ(g.columnWidth(0), g.fontMetrics().horizontalAdvance(titulo) + 12);
    QFont grande = g.font();
    grande.setPointSize(grande.pointSize() * 3);
    g.setFont(grande);
    g.setTextMatrix(0, 0, titulo);
    EXPECT_EQ(g.columnWidth(0), g.fontMetrics().horizontalAdvance(titulo) + 12);
    EXPECT_EQ(g.TextMatrix(0, 0), titulo);
}

}  // namespace

namespace {

// Every cell as the user and the views see it: text, alignment, flags and colours.
std::string estado(const GrillaFlex& g) {
    QStringList r{QString::number(g.Rows())};
    for (int f = 0; f < g.rowCount(); ++f)
        for (int c = 0; c < g.columnCount(); ++c) {
            const QTableWidgetItem* it = g.item(f, c);
            if (!it) {
                r << QStringLiteral("-");
                continue;
            }
            QStringList celda{it->text(), QString::number(it->data(Qt::TextAlignmentRole).toInt()),
                              QString::number(int(it->flags()))};
            for (int rol : {int(Qt::BackgroundRole), int(Qt::ForegroundRole)}) {
                const QVariant v = it->data(rol);
                celda << (v.isValid() ? v.value<QBrush>().color().name() : QStringLiteral("nada"));
            }
            r << celda.join(u'|');
        }
    return r.join(u'\n').toStdString();
}

// A grid emptied and filled again, shorter and with other alignments, reads exactly
// as a new grid given the same fill: nothing of the earlier cells is left, not even
// from a cell somebody else coloured, disabled or made a header of.
TEST(GrillaFlex, RefilledGridReadsAsANewOne) {
    const auto llena = [](GrillaFlex& g, int filas, const QString& prefijo, int alineacion) {
        g.Clear();
        g.setCols(3);
        g.setRows(filas + 1);
        g.setColAlignment(1, alineacion);
        const GrillaFlex::Lote lote(g);
        for (int f = 1; f <= filas; ++f)
            for (int c = 0; c < 3; ++c)
                if (f != 2 || c != 2) g.setTextMatrix(f, c, prefijo + QString::number(f * 10 + c));
    };
    GrillaFlex usada;
    llena(usada, 6, "viejo", GrillaFlex::DerechaAbajo);
    usada.item(0, 1)->setBackground(Qt::red);
    usada.item(1, 1)->setFlags(Qt::ItemIsEnabled);
    usada.setFixedCols(1);
    usada.setFixedCols(0);
    llena(usada, 3, "nuevo", GrillaFlex::IzquierdaCentro);
    usada.setRows(5);  // rows added after the fill are empty

    GrillaFlex nueva;
    llena(nueva, 3, "nuevo", GrillaFlex::IzquierdaCentro);
    nueva.setRows(5);
    EXPECT_EQ(estado(usada), estado(nueva));
    EXPECT_EQ(usada.TextMatrix(1, 1), "nuevo11");
    EXPECT_EQ(usada.TextMatrix(2, 2), "");

    // Rows dropped by fewer rows serve later cells just as well.
    usada.setRows(2);
    nueva.setRows(2);
    usada.setRows(4);
    nueva.setRows(4);
    for (GrillaFlex* g : {&usada, &nueva}) g->setTextMatrix(3, 1, "otra");
    EXPECT_EQ(estado(usada), estado(nueva));
}

// Sorting again what is in order moves nothing; any change of the cells, however it
// is made, or another column, is sorted anew.
TEST(GrillaFlex, SortAgainAfterAnyChange) {
    struct Caso {
        const char* nombre;
        std::function<void(GrillaFlex&)> cambia;
        QStringList esperado;  // column 0 after sorting again
    };
    const std::vector<Caso> casos{
        {"nada", [](GrillaFlex&) {}, {"a", "b", "c"}},
        {"setTextMatrix", [](GrillaFlex& g) { g.setTextMatrix(1, 0, "z"); }, {"b", "c", "z"}},
        {"en un Lote",
         [](GrillaFlex& g) {
             const GrillaFlex::Lote lote(g);
             g.setTextMatrix(1, 0, "z");
             g.setSort(GrillaFlex::OrdenTextoAscendente);
         },
         {"b", "c", "z"}},
        {"la celda misma", [](GrillaFlex& g) { g.item(0, 0)->setText("z"); }, {"b", "c", "z"}},
        {"otra columna", [](GrillaFlex& g) { g.setCol(1); }, {"c", "b", "a"}},
        {"claves iguales",
         [](GrillaFlex& g) {
             g.setTextMatrix(1, 1, "1");
             g.setTextMatrix(3, 1, "1");
             g.setCol(1);
         },
         {"a", "c", "b"}},
        {"filas nuevas",  // a row without any text goes last
         [](GrillaFlex& g) {
             g.setRows(6);
             g.setTextMatrix(5, 0, "0");
         },
         {"0", "a", "b", "c", ""}},
        {"clave vacía en una fila con texto",  // sorts as text: first
         [](GrillaFlex& g) { g.setTextMatrix(1, 0, ""); },
         {"", "b", "c"}},
    };
    for (const Caso& caso : casos) {
        GrillaFlex g;
        g.setCols(2);
        g.setRows(4);
        for (int f = 1; f <= 3; ++f) {
            g.setTextMatrix(f, 0, QString(QChar('d' - f)));  // c b a
            g.setTextMatrix(f, 1, QString::number(f));
        }
        g.setCol(0);
        g.setSort(GrillaFlex::OrdenTextoAscendente);
        g.setSort(GrillaFlex::OrdenTextoAscendente);
        caso.cambia(g);
        g.setSort(GrillaFlex::OrdenTextoAscendente);
        QStringList columna;
        for (int f = 1; f < g.Rows(); ++f) columna << g.TextMatrix(f, 0);
        EXPECT_EQ(columna, caso.esperado) << caso.nombre;
    }
}

}  // namespace

namespace {

// A value kept with a cell travels with it in a sort, and goes when the cell's text is
// set alone or the cell serves again after the grid was emptied.
TEST(GrillaFlex, AKeptValueGoesWithItsCellOnly) {
    GrillaFlex g;
    g.setCols(2);
    g.setRows(4);
    g.setTextMatrix(1, 0, "b");
    g.setTextMatrix(1, 1, "1.00", 1.004);
    g.setTextMatrix(2, 0, "a");
    g.setTextMatrix(2, 1, "2.00", 2.004);
    g.setTextMatrix(3, 0, "c");
    g.setTextMatrix(3, 1, "3.00");
    g.setCol(0);
    g.setSort(GrillaFlex::OrdenTextoAscendente);
    EXPECT_EQ(g.TextMatrix(1, 1), "2.00");
    EXPECT_EQ(g.ValorCelda(1, 1).toDouble(), 2.004);
    EXPECT_EQ(g.ValorCelda(2, 1).toDouble(), 1.004);
    EXPECT_FALSE(g.ValorCelda(3, 1).isValid());
    EXPECT_FALSE(g.ValorCelda(0, 1).isValid());  // the header keeps none

    g.setTextMatrix(1, 1, "9.00");
    EXPECT_FALSE(g.ValorCelda(1, 1).isValid());
    g.Clear();
    for (int f = 1; f < g.Rows(); ++f) g.setTextMatrix(f, 1, "x");
    for (int f = 1; f < g.Rows(); ++f) EXPECT_FALSE(g.ValorCelda(f, 1).isValid()) << f;
}

}  // namespace
