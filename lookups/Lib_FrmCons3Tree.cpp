#include "Lib_FrmCons3Tree.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringBuilder>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVarLengthArray>
#include <algorithm>

#include "ConsultaLista.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "PuenteEventos.h"
#include "SqlDialect.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "VistaLista.h"

namespace kx::arbol {

namespace {

// Each character folded to one case, so that a prefix of the folded key is the folded
// prefix. The hash of every prefix comes out of the same pass (FNV-1a), so that trying
// all the prefixes of a key costs one walk over it.
struct Plegada {
    QVarLengthArray<char16_t, 64> texto;
    QVarLengthArray<quint64, 64> hashes;  // hashes[n - 1]: hash of the first n characters

    explicit Plegada(const QString& clave) : texto(clave.size()), hashes(clave.size()) {
        quint64 h = 14695981039346656037ULL;
        for (qsizetype i = 0; i < clave.size(); ++i) {
            const char16_t u = clave[i].unicode();
            char16_t f = u;
            if (u < 0x80) {
                if (u >= u'A' && u <= u'Z') f = static_cast<char16_t>(u + 32);
            } else {
                f = QChar(u).toCaseFolded().unicode();
            }
            texto[i] = f;
            h = (h ^ f) * 1099511628211ULL;
            hashes[i] = h;
        }
    }
    QStringView prefijo(qsizetype n) const { return QStringView(texto.constData(), n); }
};

}  // namespace

QString textoNodo(const QString& codigo, const QString& descripcion) {
    return codigo % QLatin1String(" - ") % descripcion;
}

PartesTexto partesTexto(const QString& texto) {
    const qsizetype guion = texto.indexOf(u'-');
    if (guion < 0) return {QString(), kx::vb::Trim(texto)};
    return {kx::vb::Trim(texto.left(guion)), kx::vb::Trim(texto.mid(guion + 1))};
}

bool coincideBusqueda(const QString& textoNodo, const QString& tecleado) {
    const PartesTexto p = partesTexto(textoNodo);
    const qsizetype n = tecleado.size();
    return p.codigo.left(n).compare(tecleado, Qt::CaseInsensitive) == 0 ||
           p.descripcion.left(n).compare(tecleado, Qt::CaseInsensitive) == 0;
}

bool coincideEntera(const QString& textoNodo, const QString& tecleado) {
    // The empty text names the root by the prefix rule, not a node with an empty part.
    QStringView buscado(tecleado);
    while (!buscado.isEmpty() && buscado.back() == u' ') buscado.chop(1);
    if (buscado.isEmpty()) return false;
    // In place, without the copies of partesTexto: every key walks every node.
    const QStringView texto(textoNodo);
    const qsizetype guion = texto.indexOf(u'-');
    const QStringView partes[] = {guion < 0 ? QStringView() : texto.left(guion).trimmed(),
                                  (guion < 0 ? texto : texto.mid(guion + 1)).trimmed()};
    // Equal texts under the collation have the same length (it folds only letter case).
    for (const QStringView parte : partes)
        if (parte.size() == buscado.size() &&
            kx::dialect::compareText(parte.toString(), buscado.toString()) == 0)
            return true;
    return false;
}

FiltroServidor filtroServidor(const QString& sql, const QString& columna, const QString& tecleado) {
    FiltroServidor f;
    f.sqlSinOrden = sql;
    const qsizetype orden = kx::sql::buscaFueraDeLiterales(sql, QStringLiteral("order by"));
    if (orden >= 0) {
        f.ordenSQL = sql.mid(orden);
        f.sqlSinOrden = sql.left(orden);
    }
    const QString union_ = kx::sql::buscaFueraDeLiterales(sql, QStringLiteral("where")) >= 0
                               ? QStringLiteral(" and ")
                               : QStringLiteral(" where ");
    f.sql = f.sqlSinOrden + union_ + columna + QStringLiteral(" like ") +
            kx::sql::texto(u'%' + tecleado + u'%') + u' ' + f.ordenSQL;
    return f;
}

bool esConsultaFamilias(const QString& sql) {
    return sql.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive);
}

QString sentenciaFamilias() {
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM v_ta_familias a  ") +
           QStringLiteral(
               " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) "
               "< Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(
               " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b "
               "ORDER BY IdFamilia");
}

void IndicePrefijos::limpia() {
    porHash_.clear();
    entradas_.clear();
}

void IndicePrefijos::reserva(qsizetype n) {
    porHash_.reserve(n);
    entradas_.reserve(static_cast<size_t>(n));
}

qsizetype IndicePrefijos::busca(QStringView plegada, quint64 hash) const {
    const auto it = porHash_.constFind(hash);
    if (it == porHash_.cend()) return -1;
    for (qsizetype e = it.value(); e >= 0; e = entradas_[static_cast<size_t>(e)].siguiente)
        if (entradas_[static_cast<size_t>(e)].plegada == plegada) return e;
    return -1;
}

void IndicePrefijos::agrega(const QString& clave, qsizetype nodo) {
    if (clave.isEmpty()) return;
    const Plegada p(clave);
    const qsizetype n = clave.size();
    const quint64 hash = p.hashes[n - 1];
    // Among keys equal but for case the first one added stays the one found.
    if (busca(p.prefijo(n), hash) >= 0) return;
    const auto it = porHash_.constFind(hash);
    const qsizetype siguiente = it == porHash_.cend() ? -1 : it.value();
    entradas_.push_back({p.prefijo(n).toString(), nodo, siguiente});
    porHash_.insert(hash, static_cast<qsizetype>(entradas_.size()) - 1);
}

qsizetype IndicePrefijos::padre(const QString& clave) const {
    const Plegada p(clave);
    for (qsizetype n = clave.size(); n > 0; --n) {
        const qsizetype e = busca(p.prefijo(n), p.hashes[n - 1]);
        if (e >= 0) return entradas_[static_cast<size_t>(e)].nodo;
    }
    return -1;
}

Verificacion verificacionDe(const QString& campoDevuelto) {
    auto es = [&](const char* nombre) {
        return campoDevuelto.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
    };
    if (es("IDFAMILIA")) return Verificacion::Familia;
    if (es("IDPOSICION")) return Verificacion::Posicion;
    if (es("CODIGO")) return Verificacion::Codigo;
    return Verificacion::Ninguna;
}

}  // namespace kx::arbol

namespace {

const QString kRaiz = QStringLiteral("A");
const QString kTituloRaiz = QStringLiteral("Consulta...");
constexpr int kNivelesMarca = 6;  // a tick reaches this many levels below the node

QString comoTexto(const QVariant& v) { return utilidadesKor().ValorATexto(v); }

// The rows of a statement as fetched at once: values row after row.
struct Filas {
    size_t columnas = 0;
    std::vector<QVariant> valores;

    size_t size() const { return columnas ? valores.size() / columnas : 0; }
    const QVariant& at(size_t fila, size_t columna) const {
        if (columna >= columnas)
            throw kx::ErrorVB(9, QStringLiteral("Subíndice fuera del intervalo"));
        return valores[fila * columnas + columna];
    }
};

// The rows of `sql` read through the shared database object into `rs`; no rows leaves
// `filas` empty.
void leeFilas(kx::ManejoErrores& h, ado::Recordset& rs, const QString& sql, Filas& filas) {
    filas = {};
    // The window's statement stays as written; the rewritten text is the server's.
    QString sentencia = sql;
    h.paso([&] {
        gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenForwardOnly,
                             ado::adLockReadOnly, -1, true);
    });
    bool vacio = true;
    h.paso([&] { vacio = rs.Bof() && rs.Eof(); });
    if (vacio) return;
    h.paso([&] {
        rs.MoveFirst();
        rs.MoveLast();
        rs.MoveFirst();
    });
    h.paso([&] {
        const long n = rs.RecordCount();
        const int columnas = rs.FieldCount();
        filas.columnas = static_cast<size_t>(columnas);
        filas.valores.reserve(static_cast<size_t>(n) * filas.columnas);
        for (long i = 0; i < n && !rs.Eof(); ++i) {
            for (int c = 0; c < columnas; ++c) filas.valores.push_back(rs.Fields(c).Value());
            rs.MoveNext();
        }
    });
}

// The tree's branches as the suite's tree control draws them: dotted lines joining the
// nodes, from the root on, and a boxed plus or minus on every node with children.
class EstiloRamas : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* op, QPainter* p,
                       const QWidget* w) const override {
        if (elemento != PE_IndicatorBranch) {
            QProxyStyle::drawPrimitive(elemento, op, p, w);
            return;
        }
        const QRect r = op->rect;
        const QPoint c = r.center();
        p->save();
        QPen linea(op->palette.color(QPalette::Mid));
        linea.setStyle(Qt::DotLine);
        p->setPen(linea);
        if (op->state & State_Item) p->drawLine(c.x(), c.y(), r.right(), c.y());
        if (op->state & State_Sibling)
            p->drawLine(c.x(), r.top(), c.x(), r.bottom());
        else if (op->state & State_Item)
            p->drawLine(c.x(), r.top(), c.x(), c.y());
        if (op->state & State_Children) {
            const QRect caja(c.x() - 4, c.y() - 4, 8, 8);
            p->setPen(op->palette.color(QPalette::Mid));
            p->setBrush(op->palette.base());
            p->drawRect(caja);
            p->setPen(op->palette.color(QPalette::Text));
            p->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
            if (!(op->state & State_Open)) p->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
        }
        p->restore();
    }
};

// Nodes measured for the window's width: the demo chart many times over, and a bound
// that keeps opening a very large tree quick.
constexpr size_t kNodosMedidos = 5000;

void marcaDescendientes(QTreeWidgetItem* nodo, Qt::CheckState estado, int niveles) {
    if (niveles == 0) return;
    for (int i = 0; i < nodo->childCount(); ++i) {
        QTreeWidgetItem* hijo = nodo->child(i);
        hijo->setCheckState(0, estado);
        marcaDescendientes(hijo, estado, niveles - 1);
    }
}

}  // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTituloRaiz);
    setModal(true);

    CmbSearch = new QComboBox(this);
    CmbSearch->setEditable(true);
    CmbSearch->setInsertPolicy(QComboBox::NoInsert);
    CmbSearch->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    auto* puente = new kx::PuenteEventos(this, kx::PuenteEventos::Codigos::VBPorPosicion);
    puente->controles(
        [this](QObject* o) { return o == CmbSearch || o == CmbSearch->lineEdit() ? 0 : -1; },
        QStringLiteral("CmbSearch"),
        {.KeyDown = [this](int, int& KeyCode, int) { return CmbSearch_KeyDown(KeyCode); }});
    puente->observa(CmbSearch);
    puente->observa(CmbSearch->lineEdit());

    TreeV = new QTreeWidget(this);
    TreeV->setHeaderHidden(true);
    TreeV->setColumnCount(1);
    TreeV->setRootIsDecorated(true);
    TreeV->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* estilo = new EstiloRamas(QApplication::style()->name());
    estilo->setParent(TreeV);
    TreeV->setStyle(estilo);
    // Enter on the tree accepts, as a double click does.
    puente->control(TreeV, QStringLiteral("TreeV"), {.KeyDown = [this](int, int& KeyCode, int) {
                        if (KeyCode != 13) return false;
                        CmdAceptar_Click();
                        return true;
                    }});
    puente->observa(TreeV);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdNueva}) b->setAutoDefault(false);

    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdNueva);
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    lblSinCoincidencia = new QLabel(this);
    lblSinCoincidencia->setObjectName(QStringLiteral("lblSinCoincidencia"));
    lblSinCoincidencia->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CmbSearch);
    layout->addWidget(TreeV, 1);
    layout->addWidget(lblSinCoincidencia);
    layout->addLayout(botones);
    setSizeGripEnabled(true);
    resize(kAnchoDisenado, kAltoDisenado);

    connect(CmbSearch, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(); });
    connect(CmbSearch, &QComboBox::activated, this, [this] { CmbSearch_Change(); });
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int col) {
        if (!propagando_ && col == 0) TreeV_NodeCheck(item);
    });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // Beside the nodes a double click takes nothing; after a search that found nothing it
    // says so, as Aceptar does.
    kx::lista::alDobleClicSinFila(*TreeV, [this] {
        if (sinNodoQueTomar()) avisaSinCoincidencia();
    });
    connect(TreeV, &QTreeWidget::currentItemChanged, this, [this] {
        if (!poniendoNodo_) nodoDeLaBusqueda_ = false;
    });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() { Form_Unload(); }

QString Lib_FrmCons3Tree::claveDe(const QTreeWidgetItem* nodo) {
    return nodo ? nodo->data(0, Qt::UserRole).toString() : QString();
}

QString Lib_FrmCons3Tree::codigoDe(const QTreeWidgetItem* nodo) { return claveDe(nodo).mid(1); }

// ---------------------------------------------------------------- load and builders

void Lib_FrmCons3Tree::Form_Load() {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("FORM_LOAD"));
    // Every lookup starts with empty results, so a lookup that ends before a choice
    // never hands back the previous one's.
    h.paso([&] {
        ValorDevuelto = QString();
        Valores = QVariantList();
    });
    h.paso([&] { Form_Unload(); });
    estado_ = Estado::Abierta;
    h.paso([&] { construye(); });
}

int Lib_FrmCons3Tree::Mostrar() {
    Form_Load();
    AjustarAncho();
    return kx::operador().MostrarModal(*this);
}

int Lib_FrmCons3Tree::AnchoNecesario() const {
    const QStyle* estilo = TreeV->style();
    const int margen = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, TreeV) + 1;
    const int casilla =
        CheckBoxes ? estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, TreeV) + 2 * margen
                   : 0;
    const QFontMetrics medida(TreeV->font());
    int texto = 0;
    for (size_t i = 0; i < orden_.size() && i < kNodosMedidos; ++i) {
        int nivel = 1;  // the root's own branch column
        for (const QTreeWidgetItem* p = orden_[i]->parent(); p; p = p->parent()) ++nivel;
        texto = std::max(texto, nivel * TreeV->indentation() + casilla +
                                    medida.horizontalAdvance(orden_[i]->text(0)) + 2 * margen);
    }
    const QMargins m = layout()->contentsMargins();
    // A few pixels more, so that the longest text does not touch the scroll bar.
    constexpr int kHolgura = 12;
    return texto + 2 * TreeV->frameWidth() + TreeV->verticalScrollBar()->sizeHint().width() +
           m.left() + m.right() + kHolgura;
}

void Lib_FrmCons3Tree::AjustarAncho() {
    int ancho = std::max(kAnchoDisenado, AnchoNecesario());
    if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        ancho = std::min(ancho, pantalla->availableGeometry().width() - 40);
    resize(ancho, height());
}

void Lib_FrmCons3Tree::Form_Unload() {
    if (raiz_ && !raiz_->treeWidget()) delete raiz_;  // a tree never shown
    raiz_ = nullptr;
    TreeV->clear();
    orden_.clear();
    porClave_.clear();
    prefijos_.limpia();
}

void Lib_FrmCons3Tree::construye() {
    if (kx::arbol::esConsultaFamilias(SQL))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::iniciaArbol() {
    Form_Unload();
    // The nodes hang from a root that joins the view once they are all added
    // (muestraArbol): one change for the view instead of one per node.
    raiz_ = agregaNodo(nullptr, kRaiz, kTituloRaiz);
}

void Lib_FrmCons3Tree::reservaNodos(size_t filas) {
    porClave_.reserve(static_cast<qsizetype>(filas) + 1);
    prefijos_.reserva(static_cast<qsizetype>(filas) + 1);
}

void Lib_FrmCons3Tree::muestraArbol() {
    if (!raiz_ || raiz_->treeWidget()) return;
    TreeV->addTopLevelItem(raiz_);
    raiz_->setExpanded(true);
    TreeV->setCurrentItem(raiz_);
}

QTreeWidgetItem* Lib_FrmCons3Tree::nodoExistente(const QString& clave) const {
    QTreeWidgetItem* n = porClave_.value(clave);
    if (!n)
        throw kx::ErrorVB(35601, QStringLiteral("No se encontró el elemento: ") + clave,
                          QStringLiteral("TreeView"));
    return n;
}

QTreeWidgetItem* Lib_FrmCons3Tree::agregaNodo(QTreeWidgetItem* padre, const QString& clave,
                                              const QString& texto) {
    QTreeWidgetItem*& lugar = porClave_[clave];
    if (lugar)
        throw kx::ErrorVB(35602, QStringLiteral("La clave no es única en la colección: ") + clave,
                          QStringLiteral("TreeView"));
    // The item is filled before it joins the tree, so that no change signal reads
    // as the user's tick.
    auto* item = new QTreeWidgetItem;
    item->setText(0, texto);
    item->setData(0, Qt::UserRole, clave);
    if (CheckBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (padre) padre->addChild(item);
    lugar = item;
    prefijos_.agrega(clave, static_cast<qsizetype>(orden_.size()));
    orden_.push_back(item);
    return item;
}

void Lib_FrmCons3Tree::armaDesdeFilas(const QString& rutina, const QString& sentencia,
                                      const std::function<void(const Columna&)>& agregaFila) {
    auto h = kx::ManejoErrores::conDialogo(rutina);
    h.paso([&] { iniciaArbol(); });
    Filas filas;
    leeFilas(h, rs_, sentencia, filas);
    reservaNodos(filas.size());
    for (size_t i = 0; i < filas.size(); ++i) {
        const Columna columna = [&filas, i](size_t c) -> const QVariant& { return filas.at(i, c); };
        if (!h.paso([&] { agregaFila(columna); })) break;
    }
    muestraArbol();
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
    SQL = kx::arbol::sentenciaFamilias();
    armaDesdeFilas(QStringLiteral("ArmarTreeVFamilias"), SQL, [this](const Columna& columna) {
        const QString codigo = comoTexto(columna(0));
        const QVariant& relativo = columna(2);
        const QString padre = relativo.isNull() ? kRaiz : kRaiz + comoTexto(relativo);
        agregaNodo(nodoExistente(padre), kRaiz + codigo,
                   kx::arbol::textoNodo(codigo, comoTexto(columna(1))));
    });
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
    armaDesdeFilas(QStringLiteral("ArmarTreeVAutomatico"), SQL, [this](const Columna& columna) {
        const QString codigo = comoTexto(columna(0));
        const QString clave = kRaiz + codigo;
        // The root's key is a prefix of every key, so with the root present a
        // parent is always found.
        const qsizetype padre = prefijos_.padre(clave);
        if (padre < 0) throw kx::ErrorVB(35601, QStringLiteral("No se encontró el elemento"));
        agregaNodo(orden_[static_cast<size_t>(padre)], clave,
                   kx::arbol::textoNodo(codigo, comoTexto(columna(1))));
    });
}

// ---------------------------------------------------------------- search and keys

kx::lista::EleccionBusqueda Lib_FrmCons3Tree::eleccion(const QString& tecleado,
                                                       int elegido) const {
    return kx::lista::eleccionBusqueda(
        static_cast<int>(orden_.size()), elegido,
        [&](int i) { return kx::arbol::coincideEntera(orden_[static_cast<size_t>(i)]->text(0), tecleado); },
        [&](int i) {
            return kx::arbol::coincideBusqueda(orden_[static_cast<size_t>(i)]->text(0), tecleado);
        });
}

void Lib_FrmCons3Tree::muestraNodo(QTreeWidgetItem* n) {
    for (QTreeWidgetItem* p = n->parent(); p; p = p->parent()) p->setExpanded(true);
    {
        const QScopedValueRollback poniendo(poniendoNodo_, true);
        TreeV->setCurrentItem(n);
    }
    nodoDeLaBusqueda_ = true;
    TreeV->scrollToItem(n);
}

void Lib_FrmCons3Tree::CmbSearch_Change() {
    lblSinCoincidencia->hide();
    // The node Enter would take: one that holds the text whole before one that only
    // starts with it.
    const kx::lista::EleccionBusqueda e = eleccion(CmbSearch->currentText(), -1);
    if (e.tipo != kx::lista::EleccionBusqueda::Tipo::Ninguna) {
        muestraNodo(orden_[static_cast<size_t>(e.fila)]);
    } else if (!CmbSearch->currentText().isEmpty()) {
        // A text no node holds leaves no node to take, not the one it was on before.
        const QScopedValueRollback poniendo(poniendoNodo_, true);
        TreeV->selectionModel()->clear();
        nodoDeLaBusqueda_ = true;
    }
}

bool Lib_FrmCons3Tree::sinNodoQueTomar() const {
    const QString tecleado = CmbSearch->currentText();
    return !CheckBoxes && !TreeV->currentItem() && !tecleado.isEmpty() &&
           eleccion(tecleado, -1).tipo == kx::lista::EleccionBusqueda::Tipo::Ninguna;
}

void Lib_FrmCons3Tree::avisaSinCoincidencia() {
    lblSinCoincidencia->setText(QStringLiteral("Ninguna rama coincide con la búsqueda."));
    lblSinCoincidencia->show();
    CmbSearch->setFocus();
}

bool Lib_FrmCons3Tree::CmbSearch_KeyDown(int codigoTecla) {
    switch (codigoTecla) {
        case kx::lista::kTeclaF5: {
            OrdenSQL_.clear();
            // The filter column travels in the box's Tag; it is always the description.
            CmbSearch->setProperty("Tag", QStringLiteral("Descripcion"));
            const QString columnaFiltro = CmbSearch->property("Tag").toString();
            const kx::arbol::FiltroServidor f =
                kx::arbol::filtroServidor(SQL, columnaFiltro, CmbSearch->currentText());
            SQLSinOrden_ = f.sqlSinOrden;
            OrdenSQL_ = f.ordenSQL;
            SQL = f.sql;
            CmbSearch->setEditText(QString());
            SQLSinOrden_ = SQL;
            Form_Load();
            return true;
        }
        case kx::lista::kTeclaAbajo:
        case kx::lista::kTeclaArriba:
        case kx::lista::kTeclaAvPag:
        case kx::lista::kTeclaRePag:
            TreeV->setFocus();
            return true;
        default:
            // The window opens with the focus here.
            return kx::lista::aceptaOCancela(codigoTecla, [this] { aceptaDesdeCaja(); },
                                             [this] { CmdCancelar_Click(); });
    }
}

void Lib_FrmCons3Tree::aceptaDesdeCaja() {
    const QString tecleado = CmbSearch->currentText();
    // With check boxes the ticked nodes are the answer, whatever the search selected.
    if (CheckBoxes || tecleado.isEmpty()) {
        CmdAceptar_Click();
        return;
    }
    // The rule the search as you type applied: Enter takes the node it selected, or the
    // user's own pick when the text leads to it.
    QTreeWidgetItem* actual = TreeV->currentItem();
    const auto pos = std::find(orden_.begin(), orden_.end(), actual);
    const int elegido =
        nodoDeLaBusqueda_ || pos == orden_.end() ? -1 : static_cast<int>(pos - orden_.begin());
    const kx::lista::EleccionBusqueda e = eleccion(tecleado, elegido);
    if (e.tipo == kx::lista::EleccionBusqueda::Tipo::Varias) {
        muestraNodo(orden_[static_cast<size_t>(e.fila)]);
        // From here the node selected is the user's pick, even if it stays this one.
        nodoDeLaBusqueda_ = false;
        lblSinCoincidencia->setText(
            QStringLiteral("Varias ramas coinciden con la búsqueda: elija una en el árbol."));
        lblSinCoincidencia->show();
        TreeV->setFocus();
        return;
    }
    if (e.tipo == kx::lista::EleccionBusqueda::Tipo::Ninguna) {
        avisaSinCoincidencia();
        return;
    }
    // The node the search named is the one selected (a stale one is brought up first);
    // a pick the text does not lead to stays the node shown.
    if (e.tipo == kx::lista::EleccionBusqueda::Tipo::Toma &&
        orden_[static_cast<size_t>(e.fila)] != actual)
        muestraNodo(orden_[static_cast<size_t>(e.fila)]);
    CmdAceptar_Click();
}

// ---------------------------------------------------------------- ticks

void Lib_FrmCons3Tree::TreeV_NodeCheck(QTreeWidgetItem* nodo) {
    propagando_ = true;
    marcaDescendientes(nodo, nodo->checkState(0), kNivelesMarca);
    propagando_ = false;
}

// ---------------------------------------------------------------- return

std::optional<QString> Lib_FrmCons3Tree::valorMarcado(const QString& codigo) {
    using kx::arbol::Verificacion;
    switch (kx::arbol::verificacionDe(CampoDevuelto)) {
        case Verificacion::Familia:
        case Verificacion::Codigo:
            return kx::vb::Trim(codigo);
        case Verificacion::Posicion:
            if (gDB().ExisteEnTabla(QStringLiteral("MA_POSICIONES"), codigo,
                                    QStringLiteral("IDPOSICION"), &rs_, ado::adBSTR, {}, true))
                return comoTexto(rs_.Fields(CampoDevuelto).Value());
            return std::nullopt;
        case Verificacion::Ninguna:
            break;
    }
    return std::nullopt;
}

std::optional<QString> Lib_FrmCons3Tree::valorVerificado(const QString& codigo) {
    using kx::arbol::Verificacion;
    auto existe = [&](const char* tabla, const char* columna) {
        return gDB().ExisteEnTabla(QLatin1String(tabla), codigo, QLatin1String(columna), &rs_,
                                   ado::adBSTR, {}, true);
    };
    bool encontrado = false;
    switch (kx::arbol::verificacionDe(CampoDevuelto)) {
        case Verificacion::Familia:
            encontrado = existe("@admin_V_TA_FAMILIAS", "IDFAMILIA");
            break;
        case Verificacion::Posicion:
            encontrado = existe("MA_POSICIONES", "IDPOSICION");
            break;
        case Verificacion::Codigo:
            encontrado = existe("TA_CCOSTO", "CODIGO") || existe("MA_CUENTAS", "CODIGO");
            break;
        case Verificacion::Ninguna:
            return std::nullopt;
    }
    return encontrado ? comoTexto(rs_.Fields(CampoDevuelto).Value()) : QString();
}

void Lib_FrmCons3Tree::CmdAceptar_Click() {
    if (sinNodoQueTomar()) {
        avisaSinCoincidencia();
        return;
    }
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("CmdAceptar_Click"));
    if (CheckBoxes) {
        // Filled afresh, so that accepting again after an interrupted accept does not
        // hand back the same codes twice.
        Valores = QVariantList();
        for (QTreeWidgetItem* n : orden_) {
            if (!h.paso([&] {
                    if (n->checkState(0) != Qt::Checked) return;
                    if (const auto valor = valorMarcado(codigoDe(n))) Valores->append(*valor);
                }))
                return;
        }
    } else {
        QString codigo;
        if (!h.paso([&] {
                QTreeWidgetItem* elegido = TreeV->currentItem();
                if (!elegido)
                    throw kx::ErrorVB(91, QStringLiteral("No hay ningún elemento seleccionado"));
                codigo = codigoDe(elegido);
            }))
            return;
        if (!h.paso([&] {
                if (const auto valor = valorVerificado(codigo)) ValorDevuelto = *valor;
            }))
            return;
    }
    estado_ = Estado::Aceptada;
    done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdCancelar_Click() {
    ValorDevuelto = QString();
    CmpsDevueltos = nullptr;
    Valores.reset();
    estado_ = Estado::Cancelada;
    QDialog::reject();
}

void Lib_FrmCons3Tree::reject() { CmdCancelar_Click(); }

void Lib_FrmCons3Tree::CmdNueva_Click() {
    auto h = kx::ManejoErrores::seguirSiempre();
    h.paso([&] { construye(); });
}
