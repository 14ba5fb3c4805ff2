#pragma once
// The flexible grid of the suite's windows: a table of text cells whose row 0 is
// the header, addressed as the windows address it (Rows, Cols, TextMatrix, the
// current cell and the selection, widths in twips and the column alignments), on
// a QTableWidget. A click on a column header selects that column's cells under
// the header (Row 1 to the last row), as the suite's grid does, and raises Click.
// The grid is read-only: Tab and Shift+Tab leave it for the window's next and
// previous controls instead of walking its cells.

#include <QHash>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <QVariant>
#include <memory>
#include <vector>

class GrillaFlex : public QTableWidget {
    Q_OBJECT

  public:
    // Alignment settings of the suite's grid.
    enum Alineacion { IzquierdaCentro = 1, DerechaAbajo = 8 };
    // Sort settings: 7 is ascending text order with case taken into account.
    static constexpr int OrdenTextoAscendente = 7;

    explicit GrillaFlex(QWidget* parent = nullptr);
    ~GrillaFlex() override;

    // Every cell and header emptied; the size stays.
    void Clear();

    int Rows() const { return rowCount() + 1; }
    void setRows(int filas);
    int Cols() const { return columnCount(); }
    void setCols(int columnas);

    QString TextMatrix(int fila, int columna) const;
    // A text set alone leaves the cell without a value.
    void setTextMatrix(int fila, int columna, const QString& texto);
    // A cell that shows `texto` and keeps `valor` beside it (an amount shown rounded and
    // kept exact): the value travels with its cell when the rows are sorted.
    void setTextMatrix(int fila, int columna, const QString& texto, const QVariant& valor);
    // The value kept with a cell under the header; invalid when it has none.
    QVariant ValorCelda(int fila, int columna) const;

    // Cells under the header set while a Lote lives reach the views once, when it ends,
    // as a change of the whole table, instead of one by one: for filling a grid.
    class Lote {
      public:
        explicit Lote(GrillaFlex& grilla) : grilla_(grilla) { ++grilla_.lotes_; }
        ~Lote();
        Lote(const Lote&) = delete;
        Lote& operator=(const Lote&) = delete;

      private:
        GrillaFlex& grilla_;
    };

    // The current cell. Moving it, from code or by the user, raises LeaveCell first
    // while Row and Col still name the cell being left.
    int Row() const { return fila_; }
    void setRow(int fila);
    int Col() const { return col_; }
    void setCol(int columna);
    int RowSel() const { return filaSel_; }
    void setRowSel(int fila) { filaSel_ = fila; }

    int ColWidth(int columna) const;
    void setColWidth(int columna, int twips);
    int ColAlignment(int columna) const;
    void setColAlignment(int columna, int alineacion);

    // Fixed rows and columns are headers: the current cell stays out of them, and
    // fixed columns are drawn as headers and take no click. Row 0 is always a header.
    int FixedRows() const { return filasFijas_; }
    void setFixedRows(int filas);
    int FixedCols() const { return colsFijas_; }
    void setFixedCols(int columnas);

    // A value kept with each row under the header.
    QVariant RowData(int fila) const;
    void setRowData(int fila, const QVariant& dato);

    // The current cell in pixels from the grid's top-left corner, scrolled into view
    // first; empty for a header cell.
    QRect RectanguloCelda();
    int CellLeft() { return RectanguloCelda().left(); }
    int CellTop() { return RectanguloCelda().top(); }
    int CellWidth() { return RectanguloCelda().width(); }
    int CellHeight() { return RectanguloCelda().height(); }

    // Sorts the rows under the header by the current column. Only the ascending
    // text setting is known: a stable sort, letter case taken into account; rows
    // without any text go last.
    void setSort(int orden);

  signals:
    void Click();
    void LeaveCell();

  protected:
    void changeEvent(QEvent* evento) override;
    // Taking the focus from the keyboard, the grid shows the cell its keys act on:
    // the current one, or the first cell under the headers.
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

  private:
    void mueveActual(int fila, int columna);
    // The view's current cell placed on Row and Col without raising LeaveCell.
    void sincronizaActual();
    void ajustaCelda(QTableWidgetItem* celda, int columna) const;
    void marcaFijas();
    // Tells the views that every cell may have changed.
    void todoCambiado();
    // The cells of rows [desde, hasta) that setTextMatrix made and nobody else touched
    // are taken out of the table, unannounced (the rows are about to be emptied or
    // removed), and kept for the next new cells.
    void guardaCeldas(int desde, int hasta);
    // A cell as new: a kept one if there is, else made.
    QTableWidgetItem* celdaNueva();

    int fila_ = 0;
    int col_ = 0;
    int filaSel_ = 0;
    int filasFijas_ = 1;
    int colsFijas_ = 0;
    bool sincronizando_ = false;
    int ordenadaPor_ = -1;       // the column the rows are known to be in order by
    std::vector<QMetaObject::Connection> avisosDelModelo_;  // that forget it
    int lotes_ = 0;              // Lote objects alive
    bool cambiosEnLote_ = false;  // a cell was set under them
    QList<int> alineaciones_;
    QList<int> anchos_;  // twips as set, so they read back exactly
    // Header captions measured in the grid's font; the same captions are set again
    // each time a grid is formatted.
    QHash<QString, int> anchosTexto_;
    // Cells kept by guardaCeldas: a grid emptied and filled again and again makes and
    // frees no cells.
    std::vector<std::unique_ptr<QTableWidgetItem>> reserva_;
};
