#pragma once
// The rows of the list lookup window: a table model that keeps every cell as one text,
// row after row (a list of 100,000 rows costs no object per row), with the check box of
// column 0, the colour of a row and the sort by column; and the view that shows it, with
// the row-level reads and writes the window needs.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTreeView>
#include <deque>
#include <functional>
#include <vector>

namespace kx::lista {

class ModeloLista : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows built apart and added in one piece: `celdas` row after row, `columnCount()`
    // texts each, kept in blocks (a growing vector moved every cell into fresh memory
    // again and again, which cost more than reading the rows); `marcas` (one per row)
    // only with check boxes; `colores` (one per row, -1 none, else an index given by
    // agregaColor) may be empty.
    struct Filas {
        std::deque<QString> celdas;
        std::vector<quint8> marcas;
        std::vector<qint16> colores;
    };

    void setCasillas(bool casillas);
    bool casillas() const { return casillas_; }
    // The font of a coloured row.
    void setFuenteColor(const QFont& fuente) { fuenteColor_ = fuente; }
    qint16 agregaColor(const QColor& color);

    // New columns; the rows go.
    void ponColumnas(const QStringList& titulos);
    void agregaColumna(const QString& titulo);
    void agregaFilas(Filas&& filas);
    void quitaFilas();

    int filas() const { return filas_; }
    QString titulo(int columna) const { return titulos_.value(columna); }
    const QString& texto(int fila, int columna) const;
    void setTexto(int fila, int columna, const QString& texto);
    bool marcada(int fila) const;
    void setMarcada(int fila, bool marcada);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    // Stable, by the column's text ignoring letter case, as the list control sorts; the
    // current and selected rows follow their rows.
    void sort(int columna, Qt::SortOrder orden) override;

  private:
    bool valida(int fila, int columna) const {
        return fila >= 0 && fila < filas_ && columna >= 0 && columna < titulos_.size();
    }

    QStringList titulos_;
    int filas_ = 0;
    std::deque<QString> celdas_;
    std::vector<quint8> marcas_;
    std::vector<qint16> colorFila_;
    std::vector<QColor> colores_;
    QFont fuenteColor_;
    bool casillas_ = false;
};

class VistaLista : public QTreeView {
  public:
    explicit VistaLista(QWidget* padre = nullptr);

    ModeloLista* modelo() const { return modelo_; }
    int cantidadFilas() const { return modelo_->filas(); }
    int columnCount() const { return modelo_->columnCount(); }
    QString titulo(int columna) const { return modelo_->titulo(columna); }
    QString texto(int fila, int columna) const { return modelo_->texto(fila, columna); }
    bool marcada(int fila) const { return modelo_->marcada(fila); }
    void setMarcada(int fila, bool marcada) { modelo_->setMarcada(fila, marcada); }
    // The current row (from 0), -1 for none; making a row current selects it alone.
    int filaActual() const;
    void setFilaActual(int fila);
    // No current row and none selected.
    void quitaFilaActual();
    // The selected row (from 0), -1 for none.
    int filaSeleccionada() const;

  private:
    ModeloLista* modelo_;
};

// Calls `accion` on a double click in `vista` beside its rows (a double click on a row is
// the view's own doubleClicked).
void alDobleClicSinFila(QAbstractItemView& vista, std::function<void()> accion);

}  // namespace kx::lista
