#include "GrillaFlex.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>
#include <numeric>
#include <typeinfo>

#include "ErrorVB.h"

namespace {
// Twips at the usual 96 dots per inch: 15 to a pixel.
constexpr int kTwipsPorPixel = 15;

Qt::Alignment alineacionQt(int a) {
    return a == GrillaFlex::DerechaAbajo ? (Qt::AlignRight | Qt::AlignBottom)
                                         : (Qt::AlignLeft | Qt::AlignVCenter);
}

// The role of the value a cell keeps beside its text.
constexpr int kRolValor = Qt::UserRole;

// A cell made by setTextMatrix. While nothing but its text, alignment and kept value
// has been set, by anyone, and its flags are still a new cell's, a new text, alignment
// and value make it the same as a new cell: it can serve again.
class Celda final : public QTableWidgetItem {
  public:
    void setData(int rol, const QVariant& valor) override {
        if (rol == kRolValor)
            conValor_ = valor.isValid();
        else if (rol != Qt::DisplayRole && rol != Qt::EditRole && rol != Qt::TextAlignmentRole)
            soloTexto_ = false;
        QTableWidgetItem::setData(rol, valor);
    }
    bool reutilizable() const {
        static const Qt::ItemFlags nuevas = QTableWidgetItem().flags();
        return soloTexto_ && flags() == nuevas;
    }
    bool conValor() const { return conValor_; }

  private:
    bool soloTexto_ = true;
    bool conValor_ = false;
};

// The value kept with `celda`, set or dropped; asked only of a cell that may have one, so
// that a grid of texts alone never pays for it.
void fijaValor(QTableWidgetItem* celda, const QVariant& valor) {
    const bool celdaPropia = typeid(*celda) == typeid(Celda);
    if (!valor.isValid() && celdaPropia && !static_cast<const Celda*>(celda)->conValor()) return;
    celda->setData(kRolValor, valor);
}
}  // namespace

GrillaFlex::GrillaFlex(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        col_ = columna;
        fila_ = 1;
        filaSel_ = Rows() - 1;
        emit Click();
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int fila, int columna) {
        if (columna >= colsFijas_) {
            fila_ = fila + 1;
            filaSel_ = fila_;
            col_ = columna;
        }
        emit Click();
    });
    // Any change of the cells forgets the order they were left in.
    const auto olvidaOrden = [this] { ordenadaPor_ = -1; };
    const QAbstractItemModel* m = model();
    avisosDelModelo_ = {
        connect(m, &QAbstractItemModel::dataChanged, this, olvidaOrden),
        connect(m, &QAbstractItemModel::layoutChanged, this, olvidaOrden),
        connect(m, &QAbstractItemModel::modelReset, this, olvidaOrden),
        connect(m, &QAbstractItemModel::rowsInserted, this, olvidaOrden),
        connect(m, &QAbstractItemModel::rowsRemoved, this, olvidaOrden),
        connect(m, &QAbstractItemModel::rowsMoved, this, olvidaOrden),
        connect(m, &QAbstractItemModel::columnsInserted, this, olvidaOrden),
        connect(m, &QAbstractItemModel::columnsRemoved, this, olvidaOrden),
    };
    // Arrow keys and clicks move the view's current cell: Row and Col follow.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int fila, int columna) {
        if (sincronizando_ || fila < 0 || columna < 0) return;
        mueveActual(fila + 1, columna);
    });
}

GrillaFlex::~GrillaFlex() {
    // The table's own destruction empties the model, which would call them on a grid
    // already gone.
    for (const QMetaObject::Connection& c : avisosDelModelo_) disconnect(c);
}

void GrillaFlex::mueveActual(int fila, int columna) {
    if (fila != fila_ || columna != col_) emit LeaveCell();
    fila_ = fila;
    filaSel_ = fila;
    col_ = columna;
    sincronizaActual();
}

void GrillaFlex::sincronizaActual() {
    if (fila_ < 1 || fila_ >= Rows() || col_ < 0 || col_ >= Cols()) return;
    const QScopedValueRollback<bool> guarda(sincronizando_, true);
    setCurrentCell(fila_ - 1, col_);
}

void GrillaFlex::ajustaCelda(QTableWidgetItem* celda, int columna) const {
    if (columna < colsFijas_) {
        celda->setFlags(Qt::NoItemFlags);
        celda->setBackground(palette().button());
        celda->setForeground(palette().buttonText());
    } else if (celda->flags() == Qt::NoItemFlags) {
        celda->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        celda->setData(Qt::BackgroundRole, QVariant());
        celda->setData(Qt::ForegroundRole, QVariant());
    }
}

// Every cell of a fixed column gets an item, since an empty cell could be selected.
void GrillaFlex::marcaFijas() {
    for (int f = 0; f < rowCount(); ++f)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(f, c);
            if (!it && c >= colsFijas_) continue;
            if (!it) setItem(f, c, it = new QTableWidgetItem());
            ajustaCelda(it, c);
        }
}

void GrillaFlex::setFixedRows(int filas) {
    filasFijas_ = std::max(1, filas);
    if (fila_ < filasFijas_ && filasFijas_ < Rows()) mueveActual(filasFijas_, col_);
}

void GrillaFlex::setFixedCols(int columnas) {
    colsFijas_ = std::max(0, columnas);
    marcaFijas();
    if (col_ < colsFijas_ && colsFijas_ < Cols()) mueveActual(fila_, colsFijas_);
}

QVariant GrillaFlex::RowData(int fila) const {
    const QTableWidgetItem* it = fila >= 1 && fila < Rows() ? verticalHeaderItem(fila - 1) : nullptr;
    return it ? it->data(Qt::UserRole) : QVariant();
}

void GrillaFlex::setRowData(int fila, const QVariant& dato) {
    if (fila < 1 || fila >= Rows()) return;
    QTableWidgetItem* it = verticalHeaderItem(fila - 1);
    if (!it) setVerticalHeaderItem(fila - 1, it = new QTableWidgetItem());
    it->setData(Qt::UserRole, dato);
}

QRect GrillaFlex::RectanguloCelda() {
    if (fila_ < 1 || fila_ >= Rows() || col_ < 0 || col_ >= Cols()) return {};
    const QModelIndex celda = model()->index(fila_ - 1, col_);
    scrollTo(celda);
    QRect r = visualRect(celda);
    r.moveTopLeft(viewport()->mapTo(this, r.topLeft()));
    return r;
}

void GrillaFlex::Clear() {
    {
        // The header hears of its captions once, not once per column.
        const QSignalBlocker callado(model());
        for (int c = 0; c < columnCount(); ++c)
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    }
    if (columnCount() > 0) emit model()->headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    guardaCeldas(0, rowCount());
    clearContents();
}

void GrillaFlex::setRows(int filas) {
    const int nuevas = std::max(0, filas - 1);
    if (nuevas < rowCount()) guardaCeldas(nuevas, rowCount());
    setRowCount(nuevas);
    if (colsFijas_ > 0) marcaFijas();
    sincronizaActual();
}

void GrillaFlex::setCols(int columnas) {
    setColumnCount(columnas);
    while (alineaciones_.size() < columnas) alineaciones_.append(IzquierdaCentro);
    alineaciones_.resize(columnas);
    while (anchos_.size() < columnas) anchos_.append(-1);
    anchos_.resize(columnas);
}

QString GrillaFlex::TextMatrix(int fila, int columna) const {
    if (fila < 0 || fila >= Rows() || columna < 0 || columna >= Cols())
        throw kx::ErrorVB(381, QStringLiteral("Índice de la matriz de filas/columnas no válido"));
    const QTableWidgetItem* it = fila == 0 ? horizontalHeaderItem(columna) : item(fila - 1, columna);
    return it ? it->text() : QString();
}

void GrillaFlex::setTextMatrix(int fila, int columna, const QString& texto) {
    setTextMatrix(fila, columna, texto, QVariant());
}

QVariant GrillaFlex::ValorCelda(int fila, int columna) const {
    if (fila < 1 || fila >= Rows() || columna < 0 || columna >= Cols()) return {};
    const QTableWidgetItem* it = item(fila - 1, columna);
    return it ? it->data(kRolValor) : QVariant();
}

void GrillaFlex::setTextMatrix(int fila, int columna, const QString& texto, const QVariant& valor) {
    if (fila < 0 || fila >= Rows() || columna < 0 || columna >= Cols())
        throw kx::ErrorVB(381, QStringLiteral("Índice de la matriz de filas/columnas no válido"));
    if (fila == 0) {
        auto* encabezado = new QTableWidgetItem(texto);
        encabezado->setTextAlignment(alineacionQt(ColAlignment(columna)));
        setHorizontalHeaderItem(columna, encabezado);
        // Never narrower than its caption.
        auto ancho = anchosTexto_.constFind(texto);
        if (ancho == anchosTexto_.constEnd())
            ancho = anchosTexto_.insert(texto, fontMetrics().horizontalAdvance(texto));
        const int minimo = *ancho + 12;
        if (columnWidth(columna) < minimo) setColumnWidth(columna, minimo);
        return;
    }
    const QSignalBlocker callado(lotes_ > 0 ? model() : nullptr);
    ordenadaPor_ = -1;
    cambiosEnLote_ = cambiosEnLote_ || lotes_ > 0;
    QTableWidgetItem* it = item(fila - 1, columna);
    // A new cell is made whole before it enters the table: one change for the view, not three.
    const bool nueva = !it;
    if (nueva) it = celdaNueva();
    it->setText(texto);
    fijaValor(it, valor);
    it->setTextAlignment(alineacionQt(ColAlignment(columna)));
    ajustaCelda(it, columna);
    if (nueva) setItem(fila - 1, columna, it);
}

GrillaFlex::Lote::~Lote() {
    if (--grilla_.lotes_ > 0 || !grilla_.cambiosEnLote_) return;
    grilla_.cambiosEnLote_ = false;
    grilla_.todoCambiado();
}

void GrillaFlex::guardaCeldas(int desde, int hasta) {
    const QSignalBlocker callado(model());
    for (int f = desde; f < hasta; ++f)
        for (int c = 0; c < columnCount(); ++c) {
            // typeid, not dynamic_cast: a Celda is never subclassed, and this is per cell.
            const QTableWidgetItem* it = item(f, c);
            if (it && typeid(*it) == typeid(Celda) && static_cast<const Celda*>(it)->reutilizable())
                reserva_.emplace_back(takeItem(f, c));
        }
}

QTableWidgetItem* GrillaFlex::celdaNueva() {
    if (reserva_.empty()) return new Celda;
    QTableWidgetItem* celda = reserva_.back().release();
    reserva_.pop_back();
    return celda;
}

void GrillaFlex::todoCambiado() {
    if (rowCount() > 0 && columnCount() > 0)
        emit model()->dataChanged(model()->index(0, 0),
                                  model()->index(rowCount() - 1, columnCount() - 1));
}

void GrillaFlex::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::FontChange) anchosTexto_.clear();
    QTableWidget::changeEvent(evento);
}

void GrillaFlex::focusInEvent(QFocusEvent* evento) {
    QTableWidget::focusInEvent(evento);
    if (evento->reason() == Qt::MouseFocusReason) return;  // the click places the cell
    const int fila = fila_ >= filasFijas_ && fila_ < Rows() ? fila_ : filasFijas_;
    const int columna = col_ >= colsFijas_ && col_ < Cols() ? col_ : colsFijas_;
    if (fila >= Rows() || columna >= Cols()) return;
    if (fila != fila_ || columna != col_) mueveActual(fila, columna);
    else sincronizaActual();
}

void GrillaFlex::focusOutEvent(QFocusEvent* evento) {
    QTableWidget::focusOutEvent(evento);
    // The cell the keys act on shows selected only while the keys come here; taking the
    // focus back selects it again.
    clearSelection();
}

void GrillaFlex::setRow(int fila) { mueveActual(fila, col_); }

void GrillaFlex::setCol(int columna) {
    if (columna != col_) emit LeaveCell();
    col_ = columna;
    sincronizaActual();
}

int GrillaFlex::ColWidth(int columna) const {
    if (columna >= 0 && columna < anchos_.size() && anchos_[columna] >= 0) return anchos_[columna];
    return columnWidth(columna) * kTwipsPorPixel;
}

void GrillaFlex::setColWidth(int columna, int twips) {
    if (columna < 0 || columna >= Cols()) return;
    anchos_[columna] = twips;
    setColumnWidth(columna, twips / kTwipsPorPixel);
}

int GrillaFlex::ColAlignment(int columna) const {
    return columna >= 0 && columna < alineaciones_.size() ? alineaciones_[columna] : IzquierdaCentro;
}

void GrillaFlex::setColAlignment(int columna, int alineacion) {
    if (columna < 0 || columna >= Cols()) return;
    alineaciones_[columna] = alineacion;
    for (int f = 0; f < rowCount(); ++f)
        if (QTableWidgetItem* it = item(f, columna)) it->setTextAlignment(alineacionQt(alineacion));
}

void GrillaFlex::setSort(int orden) {
    if (orden != OrdenTextoAscendente || rowCount() < 2 || col_ < 0 || col_ >= Cols()) return;
    if (ordenadaPor_ == col_) return;
    // Each row's key is read once, not at every comparison; rows already in order
    // (a grid sorted again before it is written) stay where they are. A row without any
    // text holds no line: it goes after every row that does.
    const int filas = rowCount(), cols = Cols();
    QStringList claves;
    claves.reserve(filas);
    std::vector<char> vacias(static_cast<size_t>(filas));
    for (int f = 0; f < filas; ++f) {
        const QTableWidgetItem* it = item(f, col_);
        claves << (it ? it->text() : QString());
        bool vacia = true;
        for (int c = 0; c < cols && vacia; ++c) {
            const QTableWidgetItem* celda = item(f, c);
            vacia = !celda || celda->text().isEmpty();
        }
        vacias[static_cast<size_t>(f)] = vacia;
    }
    const auto antes = [&](int a, int b) {
        if (vacias[static_cast<size_t>(a)] != vacias[static_cast<size_t>(b)])
            return vacias[static_cast<size_t>(b)] != 0;
        return QString::compare(claves[a], claves[b], Qt::CaseSensitive) < 0;
    };
    std::vector<int> nuevo(static_cast<size_t>(filas));
    std::iota(nuevo.begin(), nuevo.end(), 0);
    if (std::is_sorted(nuevo.cbegin(), nuevo.cend(), antes)) {
        ordenadaPor_ = col_;
        return;
    }
    // The rows' new order first, then every cell moved once to its place.
    std::stable_sort(nuevo.begin(), nuevo.end(), antes);
    std::vector<QTableWidgetItem*> celdas(static_cast<size_t>(filas) * static_cast<size_t>(cols));
    {
        // The views hear of the moves once, for the whole table, not twice per cell.
        const QSignalBlocker callado(model());
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < cols; ++c) celdas[static_cast<size_t>(f * cols + c)] = takeItem(f, c);
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < cols; ++c)
                setItem(f, c, celdas[static_cast<size_t>(nuevo[static_cast<size_t>(f)] * cols + c)]);
    }
    todoCambiado();
    ordenadaPor_ = col_;
}
