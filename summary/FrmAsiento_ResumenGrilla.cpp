// The summary window's grid of account lines and its totals: laid out, filled from the
// lines, sorted by account and numbered, and the amounts it keeps exact for the write.

#include <QHeaderView>
#include <QLineEdit>
#include <algorithm>

#include "FrmAsiento_Resumen.h"
#include "GrillaFlex.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using kx::vb::Trim;

namespace {
// The rows of an empty grid, header included: each under the header carries its number.
constexpr int kFilasGrilla = 20;
}  // namespace

void FrmAsiento_Resumen::FormateaGrilla() {
    ColumnasGrilla = {{
        {QStringLiteral("Linea"), QString(), QString(), 5, 0},
        {QStringLiteral("Cuenta"), QStringLiteral("MA_CUENTAS"), QStringLiteral("CUENTA"), 15, 0},
        {QStringLiteral("Descripción"), QString(), QString(), 46, 0},
        {QStringLiteral("Debe             "), QString(), QStringLiteral("DEBE"), 13, 0},
        {QStringLiteral("Haber            "), QString(), QStringLiteral("HABER"), 13, 0},
    }};
    FgResumen->Clear();
    FgResumen->setCols(static_cast<int>(ColumnasGrilla.size()));
    FgResumen->setRows(kFilasGrilla);
    FgResumen->setCol(0);
    FgResumen->setRow(0);
    for (int c = 0; c < FgResumen->Cols(); ++c) {
        const ColumnaGrilla& col = ColumnasGrilla[static_cast<size_t>(c)];
        FgResumen->setCol(c);
        FgResumen->setRow(0);
        FgResumen->setColWidth(c, (col.Ancho + 1) * 80);
        const bool importe = col.Campo.compare(u"DEBE", Qt::CaseInsensitive) == 0 ||
                             col.Campo.compare(u"HABER", Qt::CaseInsensitive) == 0;
        FgResumen->setColAlignment(c, importe ? GrillaFlex::DerechaAbajo : GrillaFlex::IzquierdaCentro);
    }
    for (int c = 0; c < FgResumen->Cols(); ++c)
        FgResumen->setTextMatrix(0, c, ColumnasGrilla[static_cast<size_t>(c)].Encabezado);
    // The description takes the width the window has beyond the designed columns.
    QHeaderView* cabecera = FgResumen->horizontalHeader();
    cabecera->setSectionResizeMode(2, QHeaderView::Stretch);
    // A caption wider than its designed column widens it on screen, so it shows whole.
    for (int c = 0; c < FgResumen->Cols(); ++c)
        if (cabecera->sectionResizeMode(c) != QHeaderView::Stretch)
            FgResumen->setColumnWidth(
                c, std::max(FgResumen->columnWidth(c), cabecera->sectionSizeHint(c)));
    NumeraGrilla();
    // Placing the current cell selects it, and a selection kept while a message had the focus
    // belongs to lines no longer there: the grid selects its cell again when the focus
    // comes back to it.
    if (!FgResumen->hasFocus()) FgResumen->clearSelection();
}

void FrmAsiento_Resumen::CargaGrilla() {
    // Painted once when filled, not after every cell.
    struct Pinta {
        QWidget* w;
        bool antes;
        ~Pinta() { w->setUpdatesEnabled(antes); }
    } pinta{FgResumen, FgResumen->updatesEnabled()};
    FgResumen->setUpdatesEnabled(false);
    const int superior = static_cast<int>(LineasResumen.size()) - 1;
    if (superior > 1) FgResumen->setRows(superior + 1);
    // Shown at two decimals; the exact amount stays with the cell for the write.
    const auto importe = [&](int fila, int columna, const QString& texto) {
        const QString t = Trim(texto);
        if (t.isEmpty()) return FgResumen->setTextMatrix(fila, columna, QString());
        const kx::Moneda m = utilidadesKor().TextoAMoneda(t);
        FgResumen->setTextMatrix(fila, columna, kx::resumen::TextoTotal(m), QVariant::fromValue(m));
    };
    const GrillaFlex::Lote lote(*FgResumen);
    for (int j = 0; j <= superior; ++j) {
        const LineaResumen& l = LineasResumen[static_cast<size_t>(j)];
        // Blank here takes tabs and line breaks too, so a code kept never trims to nothing.
        if (utilidadesKor().EstaVacio(l.Cuenta)) continue;
        FgResumen->setTextMatrix(j, 1, Trim(l.Cuenta));
        FgResumen->setTextMatrix(j, 2, Trim(l.Descripcion));
        importe(j, 3, l.Debe);
        importe(j, 4, l.Haber);
    }
    NumeraGrilla();
}

void FrmAsiento_Resumen::OrdenaGrilla() {
    FgResumen->setCol(1);
    FgResumen->setSort(GrillaFlex::OrdenTextoAscendente);
    NumeraGrilla();
}

void FrmAsiento_Resumen::NumeraGrilla() {
    // Numbers travel with their rows in a sort, so they are written again from the top:
    // the lines read 1 to n whatever their order, and a row without a line has no number.
    // A grid without lines numbers the rows where they will go.
    const GrillaFlex::Lote lote(*FgResumen);
    const int filas = FgResumen->Rows();
    const auto esLinea = [&](int r) { return !FgResumen->TextMatrix(r, 1).isEmpty(); };
    bool conLineas = false;
    for (int r = 1; r < filas && !conLineas; ++r) conLineas = esLinea(r);
    int n = 0;
    for (int r = 1; r < filas; ++r)
        FgResumen->setTextMatrix(r, 0, !conLineas || esLinea(r) ? QString::number(++n) : QString());
}

kx::Moneda FrmAsiento_Resumen::ImporteCelda(int fila, int columna) const {
    const QVariant v = FgResumen->ValorCelda(fila, columna);
    if (v.metaType() == QMetaType::fromType<kx::Moneda>())
        return v.value<kx::Moneda>();
    return utilidadesKor().TextoAMoneda(FgResumen->TextMatrix(fila, columna));
}

void FrmAsiento_Resumen::MuestraCabImporte(const QString& texto, std::optional<kx::Moneda> exacto) {
    QLineEdit* cab = campo(QStringLiteral("CABIMPORTE"));
    cab->setText(texto);
    cabImporte_ = exacto ? std::optional<CabImporte>(CabImporte{texto, *exacto}) : std::nullopt;
}

kx::Moneda FrmAsiento_Resumen::ImporteCabecera() const {
    const QString texto = campo(QStringLiteral("CABIMPORTE"))->text();
    if (cabImporte_ && cabImporte_->texto == texto) return cabImporte_->exacto;
    return utilidadesKor().TextoAMoneda(texto);
}

void FrmAsiento_Resumen::SumaTotales(kx::Moneda& debe, kx::Moneda& haber) {
    const kx::resumen::Totales t = kx::resumen::SumaTotales(LineasResumen);
    debe = t.debe;
    haber = t.haber;
    txtTotal[0]->setText(kx::resumen::TextoTotal(debe));
    txtTotal[1]->setText(kx::resumen::TextoTotal(haber));
}

void FrmAsiento_Resumen::ActualizaTotales() {
    kx::Moneda debe, haber;
    SumaTotales(debe, haber);
}
