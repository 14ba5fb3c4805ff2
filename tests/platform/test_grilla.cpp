// The flexible grid: what the views are told when many cells change at once.

#include <QSignalSpy>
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
