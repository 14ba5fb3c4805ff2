/*
 * Keeps a flat table in a row-major deque of texts, with per-row check marks and colour indices in
 * parallel vectors that are kept only when in use. Columns are set first, because agregaFilas
 * splits its cells by the column count and adds nothing while there are no columns. Changing the
 * columns drops every row. data() serves each cell's text, the column 0 check state and a row's
 * colour and font. sort() reorders every parallel array together and moves the persistent indexes.
 * The view only forwards row-level calls to its model.
 */
#include "VistaLista.h"

#include <QBrush>
#include <QCollator>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <algorithm>
#include <numeric>

namespace kx::lista {

namespace {
// Out-of-range cells return a reference to this empty text, so texto can return by const
// reference.
const QString kVacio;

// Parented to the viewport, so it is deleted with it; returning false lets the view still handle
// the double click.
class DobleClicSinFila : public QObject {
  public:
    DobleClicSinFila(QAbstractItemView& vista, std::function<void()> accion)
        : QObject(vista.viewport()), vista_(vista), accion_(std::move(accion)) {}

    bool eventFilter(QObject* /*objeto*/, QEvent* evento) override {
        if (evento->type() == QEvent::MouseButtonDblClick) {
            const auto* m = static_cast<const QMouseEvent*>(evento);
            // The filter sits on the viewport, so the position is already in viewport coordinates;
            // an invalid index means no row is under the click.
            if (m->button() == Qt::LeftButton && !vista_.indexAt(m->position().toPoint()).isValid())
                accion_();
        }
        return false;
    }

  private:
    QAbstractItemView& vista_;
    std::function<void()> accion_;
};
}  // namespace

void alDobleClicSinFila(QAbstractItemView& vista, std::function<void()> accion) {
    // Each call installs one more filter; none is ever removed.
    vista.viewport()->installEventFilter(new DobleClicSinFila(vista, std::move(accion)));
}

void ModeloLista::setCasillas(bool casillas) {
    casillas_ = casillas;
    // Turning check boxes on gives every existing row a cleared mark; turning them off drops all
    // marks.
    marcas_.resize(casillas ? static_cast<size_t>(filas_) : 0, 0);
}

qint16 ModeloLista::agregaColor(const QColor& color) {
    const auto hallado = std::find(colores_.begin(), colores_.end(), color);
    // An equal colour reuses its index, so a colour appears at most once in colores_.
    if (hallado != colores_.end()) return static_cast<qint16>(hallado - colores_.begin());
    colores_.push_back(color);
    return static_cast<qint16>(colores_.size() - 1);
}

void ModeloLista::ponColumnas(const QStringList& titulos) {
    // Rows go first, because their cells are laid out by the old column count and would no longer
    // line up.
    quitaFilas();
    if (!titulos_.isEmpty()) {
        beginRemoveColumns({}, 0, static_cast<int>(titulos_.size()) - 1);
        titulos_.clear();
        endRemoveColumns();
    }
    colores_.clear();
    if (titulos.isEmpty()) return;
    beginInsertColumns({}, 0, static_cast<int>(titulos.size()) - 1);
    titulos_ = titulos;
    endInsertColumns();
}

void ModeloLista::agregaColumna(const QString& titulo) {
    quitaFilas();
    const int n = static_cast<int>(titulos_.size());
    beginInsertColumns({}, n, n);
    titulos_ << titulo;
    endInsertColumns();
}

void ModeloLista::agregaFilas(Filas&& nuevas) {
    const int columnas = static_cast<int>(titulos_.size());
    if (columnas == 0 || nuevas.celdas.empty()) return;
    // The number of rows is the cell count over the column count; for example, 6 cells with 3
    // columns add rows filas_ and filas_+1.
    const int cuantas = static_cast<int>(nuevas.celdas.size()) / columnas;
    nuevas.marcas.resize(casillas_ ? static_cast<size_t>(cuantas) : 0, 0);
    beginInsertRows({}, filas_, filas_ + cuantas - 1);
    // The first block is moved whole instead of cell by cell.
    if (celdas_.empty()) {
        celdas_ = std::move(nuevas.celdas);
        marcas_ = std::move(nuevas.marcas);
    } else {
        std::move(nuevas.celdas.begin(), nuevas.celdas.end(), std::back_inserter(celdas_));
        marcas_.insert(marcas_.end(), nuevas.marcas.begin(), nuevas.marcas.end());
    }
    // Row colours are kept only once some row has one.
    if (!nuevas.colores.empty() || !colorFila_.empty()) {
        // Earlier rows are padded with -1 (no colour) and the new block with -1 up to its row
        // count. For example, 5 plain rows followed by 3 rows with colours {2} give -1 five times,
        // then 2, -1, -1.
        colorFila_.resize(static_cast<size_t>(filas_), -1);
        nuevas.colores.resize(static_cast<size_t>(cuantas), -1);
        colorFila_.insert(colorFila_.end(), nuevas.colores.begin(), nuevas.colores.end());
    }
    // The count must change before endInsertRows so that views read the new rowCount.
    filas_ += cuantas;
    endInsertRows();
}

void ModeloLista::quitaFilas() {
    if (filas_ == 0) return;
    beginRemoveRows({}, 0, filas_ - 1);
    filas_ = 0;
    // Assigning empty containers also frees their memory, not just their contents.
    celdas_ = {};
    marcas_ = {};
    colorFila_ = {};
    endRemoveRows();
}

const QString& ModeloLista::texto(int fila, int columna) const {
    if (!valida(fila, columna)) return kVacio;
    // Row-major index: with 3 columns, row 2 column 1 is cell 2*3+1 = 7.
    return celdas_[static_cast<size_t>(fila) * static_cast<size_t>(titulos_.size()) +
                   static_cast<size_t>(columna)];
}

void ModeloLista::setTexto(int fila, int columna, const QString& texto) {
    if (!valida(fila, columna)) return;
    celdas_[static_cast<size_t>(fila) * static_cast<size_t>(titulos_.size()) +
            static_cast<size_t>(columna)] = texto;
    const QModelIndex i = index(fila, columna);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

bool ModeloLista::marcada(int fila) const {
    // marcas_ has entries only while casillas_ is set, so that is checked before indexing.
    return casillas_ && fila >= 0 && fila < filas_ && marcas_[static_cast<size_t>(fila)] != 0;
}

void ModeloLista::setMarcada(int fila, bool marcada) {
    // Without check boxes a row has no check to show.
    if (!casillas_ || fila < 0 || fila >= filas_) return;
    marcas_[static_cast<size_t>(fila)] = marcada ? 1 : 0;
    const QModelIndex i = index(fila, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

// A flat table: every valid parent has no children.
int ModeloLista::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : filas_; }

int ModeloLista::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(titulos_.size());
}

QVariant ModeloLista::data(const QModelIndex& indice, int rol) const {
    const int fila = indice.row();
    const int columna = indice.column();
    if (!valida(fila, columna)) return {};
    switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return texto(fila, columna);
        case Qt::CheckStateRole:
            if (casillas_ && columna == 0) return marcada(fila) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            // An empty colorFila_ means no row is coloured; a coloured row gets both the brush and
            // fuenteColor_.
            if (colorFila_.empty()) return {};
            const qint16 color = colorFila_[static_cast<size_t>(fila)];
            if (color < 0) return {};
            if (rol == Qt::FontRole) return fuenteColor_;
            return QBrush(colores_[static_cast<size_t>(color)]);
        }
        default:
            return {};
    }
}

bool ModeloLista::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    // Only check toggles in column 0 are written; cell texts never change through the view.
    if (rol != Qt::CheckStateRole || !casillas_ || indice.column() != 0 || !valida(indice.row(), 0))
        return false;
    setMarcada(indice.row(), valor.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ModeloLista::flags(const QModelIndex& indice) const {
    if (!indice.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (casillas_ && indice.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ModeloLista::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole) return titulos_.value(seccion);
    return QAbstractTableModel::headerData(seccion, orientacion, rol);
}

void ModeloLista::sort(int columna, Qt::SortOrder orden) {
    const int columnas = static_cast<int>(titulos_.size());
    if (columna < 0 || columna >= columnas || filas_ < 2) return;
    // Built once and shared by every model; it compares texts without regard to letter case.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // nueva[i] is the old row that comes i-th.
    std::vector<int> nueva(static_cast<size_t>(filas_));
    // Sorting row numbers instead of cells lets every parallel array be permuted once afterwards.
    std::iota(nueva.begin(), nueva.end(), 0);
    const auto menor = [&](int a, int b) {
        return collator.compare(texto(a, columna), texto(b, columna)) < 0;
    };
    if (orden == Qt::AscendingOrder)
        std::stable_sort(nueva.begin(), nueva.end(), menor);
    else
        std::stable_sort(nueva.begin(), nueva.end(), [&](int a, int b) { return menor(b, a); });

    std::deque<QString> celdas(celdas_.size());
    std::vector<quint8> marcas(marcas_.size());
    std::vector<qint16> colores(colorFila_.size());
    // destino is the inverse permutation. For nueva = {2,0,1}, destino[2]=0, destino[0]=1 and
    // destino[1]=2.
    std::vector<int> destino(static_cast<size_t>(filas_));
    for (size_t i = 0; i < nueva.size(); ++i) {
        const auto vieja = static_cast<size_t>(nueva[i]);
        destino[vieja] = static_cast<int>(i);
        for (int c = 0; c < columnas; ++c)
            celdas[i * static_cast<size_t>(columnas) + static_cast<size_t>(c)] =
                std::move(celdas_[vieja * static_cast<size_t>(columnas) + static_cast<size_t>(c)]);
        // These arrays are empty when there are no check boxes or no colours, and are then left
        // empty.
        if (!marcas.empty()) marcas[i] = marcas_[vieja];
        if (!colores.empty()) colores[i] = colorFila_[vieja];
    }
    celdas_ = std::move(celdas);
    marcas_ = std::move(marcas);
    colorFila_ = std::move(colores);

    // Persistent indexes, such as the current and selected rows, move to their rows' new places.
    const QModelIndexList antes = persistentIndexList();
    QModelIndexList despues;
    despues.reserve(antes.size());
    for (const QModelIndex& i : antes)
        despues << index(destino[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(antes, despues);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- view

VistaLista::VistaLista(QWidget* padre) : QTreeView(padre), modelo_(new ModeloLista(this)) {
    setModel(modelo_);
}

int VistaLista::filaActual() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void VistaLista::setFilaActual(int fila) {
    if (fila < 0 || fila >= cantidadFilas()) return;
    setCurrentIndex(modelo_->index(fila, 0));
}

// Clearing the selection model drops both the selection and the current index.
void VistaLista::quitaFilaActual() { selectionModel()->clear(); }

int VistaLista::filaSeleccionada() const {
    const QModelIndexList celdas = selectionModel()->selectedIndexes();
    // With several cells selected, this is the row of the first cell the selection model lists.
    return celdas.isEmpty() ? -1 : celdas.front().row();
}

}  // namespace kx::lista
