#pragma once
// The flexible grid of the suite's windows: a table of text cells whose row 0 is
// the header, addressed as the windows address it (Rows, Cols, TextMatrix, the
// current cell and the selection, widths in twips and the column alignments), on
// a QTableWidget. A click on a column header selects that column's cells under
// the header (Row 1 to the last row), as the suite's grid does, and raises Click.

#include <QString>
#include <QTableWidget>

class GrillaFlex : public QTableWidget {
    Q_OBJECT

  public:
    // Alignment settings of the suite's grid.
    enum Alineacion { IzquierdaCentro = 1, DerechaAbajo = 8 };
    // Sort settings: 7 is ascending text order with case taken into account.
    static constexpr int OrdenTextoAscendente = 7;

    explicit GrillaFlex(QWidget* parent = nullptr);

    // Every cell and header emptied; the size stays.
    void Clear();

    int Rows() const { return rowCount() + 1; }
    void setRows(int filas);
    int Cols() const { return columnCount(); }
    void setCols(int columnas);

    QString TextMatrix(int fila, int columna) const;
    void setTextMatrix(int fila, int columna, const QString& texto);

    int Row() const { return fila_; }
    void setRow(int fila);
    int Col() const { return col_; }
    void setCol(int columna) { col_ = columna; }
    int RowSel() const { return filaSel_; }
    void setRowSel(int fila) { filaSel_ = fila; }

    int ColWidth(int columna) const;
    void setColWidth(int columna, int twips);
    int ColAlignment(int columna) const;
    void setColAlignment(int columna, int alineacion);

    // Sorts the rows under the header by the current column. Only the ascending
    // text setting is known: a stable sort, letter case taken into account.
    void setSort(int orden);

  signals:
    void Click();

  private:
    int fila_ = 0;
    int col_ = 0;
    int filaSel_ = 0;
    QList<int> alineaciones_;
    QList<int> anchos_;  // twips as set, so they read back exactly
};
