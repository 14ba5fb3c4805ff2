/*
 * Builds a dialog for deleting summaries: filter fields, a checkable list of control records from
 * MV_CONTROL_AS_RES that are not annulled, and buttons to tick or untick all rows. Loading
 * rebuilds the list and stores each row's four keys in its item data. Deleting asks for
 * confirmation and keeps eliminando_ set for the whole run. It then passes each ticked row to
 * eliminaFila, which calls intentaEliminar again while the user retries a file-in-use message.
 * While eliminando_ is set, the commands, list input, closing and Escape do nothing. The run ends
 * with a message naming the summaries that were not deleted, and then the list reloads.
 */
#include "FrmAstResEliminacion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "PuenteEventos.h"
#include "DB_Dll.h"
#include "FrmAsiento_Resumen.h"
#include "LBM_Common1.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "Ado.h"
#include "SqlTexto.h"
#include "Twips.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using kx::vb::Trim;

namespace {

// Title of the confirmation box and of every per-row error box in this window.
const QString kAtencion = QStringLiteral("Atención");
constexpr quint32 kAzul = 0xFF0000;
// The stored keys of a row: fiscal year, month, number and sub-journal as stored.
constexpr int kClaves = Qt::UserRole;
// Set on column 0 of each row in load order: the third row loaded holds "A3".
constexpr int kClaveFila = Qt::UserRole + 1;
// Twips of the list's columns but the last, "Responsable".
constexpr int kAnchos[] = {250, 800, 1000, 1000, 1250, 1250};

// A stored date as the user reads it.
QString fechaTexto(const QVariant& v) {
    // A Null value gives an empty cell.
    if (v.isNull()) return {};
    QDate d = v.toDate();
    // A value that is not already a date is read as ISO text from its first ten characters, so a
    // stored text with a time after the day still shows that day.
    if (!d.isValid()) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    // Anything that still is not a date is shown as the library's text of the value.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : utilidadesKor().ValorATexto(v);
}

}  // namespace

FrmAstResEliminacion::FrmAstResEliminacion(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Eliminación física de asientos resumen"));
    // Sends the filter fields' key-down and key-press events to txtFields_KeyDown and
    // txtFields_KeyPress, with the array index of the field.
    puente_->arreglo(txtFields,
                     {.KeyDown = [this](int Index, int& KeyCode,
                                        int Shift) { return txtFields_KeyDown(Index, KeyCode, Shift); },
                      .KeyPress = [this](int Index, int& KeyAscii) { txtFields_KeyPress(Index, KeyAscii); }});
    // During a deletion run the list takes no key and no click.
    puente_->controles([this](QObject* o) { return LstV && (o == LstV || o == LstV->viewport()) ? 0 : -1; },
                       QStringLiteral("LstV"), {.Bloqueado = [this] { return eliminando_; }});
    // Converts designed twips to pixels for this widget, so every fixed size below follows the
    // screen's resolution.
    auto tw = [this](int twips) { return kx::twips::aPixeles(twips, this); };
    auto* raiz = new QVBoxLayout(this);

    auto* Frame1 = new QWidget(this);
    Frame1->setFixedHeight(tw(945));
    auto* filtros = new QGridLayout(Frame1);
    filtros->setContentsMargins(0, 0, 0, 0);
    // Makes a filter field limited to `largo` characters, registers it in txtFields under `index`
    // and its field name, and lets the bridge see its events.
    auto dato = [&](int index, const QString& campo, int largo) {
        auto* e = new QLineEdit(Frame1);
        e->setMaxLength(largo);
        txtFields.agregar(index, e, campo);
        puente_->observa(e);
        return e;
    };
    lblLabels1 = new QLabel(QStringLiteral("Resumen:"), Frame1);
    lblLabels8 = new QLabel(QStringLiteral("Fecha Desde:"), Frame1);
    lblLabels3 = new QLabel(QStringLiteral("Fecha Hasta:"), Frame1);
    // Array indexes are not in creation order: the sub-journal is 2 and the dates are 0 and 1.
    // filtro finds the fields by name.
    QLineEdit* sub = dato(2, QStringLiteral("SUBDIARIO"), 50);
    QLineEdit* desde = dato(0, QStringLiteral("FECHA_DESDE"), 10);
    QLineEdit* hasta = dato(1, QStringLiteral("FECHA_Hasta"), 10);
    filtros->addWidget(lblLabels1, 0, 0);
    filtros->addWidget(sub, 0, 1, 1, 3);
    filtros->addWidget(lblLabels8, 1, 0);
    filtros->addWidget(desde, 1, 1);
    filtros->addWidget(lblLabels3, 1, 2);
    filtros->addWidget(hasta, 1, 3);
    // Each date field is at least wide enough to show a sample full date.
    for (QLineEdit* fecha : {desde, hasta})
        controlesKor().AnchoMinimo(*fecha, QStringLiteral("00/00/0000"));
    auto boton = [&](const QString& texto) {
        // Picture above the caption, as on the suite's command buttons.
        auto* b = new QToolButton(Frame1);
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(tw(885), tw(810));
        return b;
    };
    cmdCargar = boton(QStringLiteral("Cargar"));
    cmdEliminar = boton(QStringLiteral("Eliminar"));
    cmdSalir = boton(QStringLiteral("Salir"));
    cmdCargar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdEliminar->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    cmdSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The empty column 4 takes the spare width, which pushes the three buttons to the right edge.
    filtros->setColumnStretch(4, 1);
    // Each button spans both filter rows.
    filtros->addWidget(cmdCargar, 0, 5, 2, 1);
    filtros->addWidget(cmdEliminar, 0, 6, 2, 1);
    filtros->addWidget(cmdSalir, 0, 7, 2, 1);
    raiz->addWidget(Frame1);

    LstV = new QTreeWidget(this);
    LstV->setObjectName(QStringLiteral("LstV"));
    LstV->setRootIsDecorated(false);
    // Wide enough for the designed columns and a usual responsible name beside them.
    // A column is never narrower than the header lets it be, and a full list has its
    // scroll bar beside the columns.
    int columnas = 0;
    // Sum of the six fixed columns, each at least the header's minimum section width.
    for (int ancho : kAnchos) columnas += std::max(tw(ancho), LstV->header()->minimumSectionSize());
    // Space outside the columns: the frame on both sides, the wider of the style's scroll bar
    // extent and the bar's own hint, and the focus margins.
    const int margenes = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, LstV) +
                         std::max(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LstV),
                                  LstV->verticalScrollBar()->sizeHint().width()) +
                         4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LstV);
    // At least the designed width, or more when the columns, margins and a sample responsible name
    // need it.
    LstV->setMinimumWidth(std::max(tw(7365), columnas + margenes +
                                                 LstV->fontMetrics().horizontalAdvance(
                                                     QStringLiteral("CONTADOR GENERAL"))));
    LstV->setHeaderHidden(false);
    // At its smallest the list shows its header and whole rows: the designed height cut
    // down to whole rows, measured on a sample row with its check box.
    ArmaColumnas();
    // A throwaway row with a check box measures the real row height. It is deleted at once.
    auto* muestra = new QTreeWidgetItem(LstV, QStringList{QString(), QStringLiteral("2026")});
    muestra->setCheckState(0, Qt::Unchecked);
    const int fila = LstV->visualItemRect(muestra).height();
    delete muestra;
    const int fijo = 2 * LstV->frameWidth() + LstV->header()->sizeHint().height();
    // Worked example: with fijo 30 px, a designed height of 264 px and rows of 20 px, (264-30)/20
    // = 11 rows, so the minimum is 30+220 = 250 px. It is always at least one row, and a zero row
    // height cannot divide.
    LstV->setMinimumHeight(fijo + std::max(1, (tw(3960) - fijo) / std::max(1, fila)) * fila);
    // The columns are dropped again after measuring. ArmaColumnas rebuilds them on each load.
    LstV->setColumnCount(0);
    // The list and its viewport are watched, so the bridge's filter can refuse their keys and
    // clicks during a run.
    puente_->observa(LstV);
    puente_->observa(LstV->viewport());
    raiz->addWidget(LstV, 1);

    auto* pie = new QHBoxLayout();
    picProgress = new QLabel(this);
    picProgress->setObjectName(QStringLiteral("picProgress"));
    picProgress->setFixedSize(tw(3270), tw(240));
    picProgress->setFrameShape(QFrame::StyledPanel);
    pie->addWidget(picProgress);
    pie->addStretch(1);
    cmdTodo = new QPushButton(QStringLiteral("Marcar Todo"), this);
    cmdNada = new QPushButton(QStringLiteral("Desmarcar Todo"), this);
    pie->addWidget(cmdTodo);
    pie->addWidget(cmdNada);
    raiz->addLayout(pie);

    setTabOrder(sub, desde);
    setTabOrder(desde, hasta);
    setTabOrder(hasta, cmdCargar);
    setTabOrder(cmdCargar, cmdEliminar);
    setTabOrder(cmdEliminar, cmdSalir);
    setTabOrder(cmdSalir, LstV);
    setTabOrder(LstV, cmdTodo);
    setTabOrder(cmdTodo, cmdNada);
    // With autoDefault off, these buttons never become the default button that Enter presses while
    // a field has the focus.
    for (QPushButton* b : {cmdTodo, cmdNada}) b->setAutoDefault(false);

    // During a deletion run the window lets events through: its commands then do nothing.
    auto mientrasNoElimina = [this](auto f) {
        return [this, f] {
            if (!eliminando_) f();
        };
    };
    connect(cmdCargar, &QToolButton::clicked, this, mientrasNoElimina([this] { cmdCargar_Click(); }));
    connect(cmdEliminar, &QToolButton::clicked, this,
            mientrasNoElimina([this] { cmdEliminar_Click(); }));
    connect(cmdSalir, &QToolButton::clicked, this, mientrasNoElimina([this] { cmdSalir_Click(); }));
    connect(cmdTodo, &QPushButton::clicked, this, mientrasNoElimina([this] {
                // MarcaTodos takes a reference, so the value is passed through a local.
                bool v = true;
                MarcaTodos(v);
            }));
    connect(cmdNada, &QPushButton::clicked, this, mientrasNoElimina([this] {
                bool v = false;
                MarcaTodos(v);
            }));
    resize(tw(7380), tw(5100));
}

// ---------------------------------------------------------------- list

void FrmAstResEliminacion::ArmaColumnas() {
    // Clearing drops every row and its stored keys. The header labels then give seven columns, and
    // only the first six get their designed widths.
    LstV->clear();
    LstV->setColumnCount(0);
    const QStringList titulos{QStringLiteral("   "),         QStringLiteral("Periodo"),
                              QStringLiteral("Asiento"),     QStringLiteral("Resumen"),
                              QStringLiteral("Fecha Desde"), QStringLiteral("Fecha Hasta"),
                              QStringLiteral("Responsable")};
    LstV->setHeaderLabels(titulos);
    for (int i = 0; i < 6; ++i) LstV->setColumnWidth(i, kx::twips::aPixeles(kAnchos[i], this));
}

// Each clause starts with " and " and is appended after the query's own WHERE condition. With no
// filter the result is empty.
QString FrmAstResEliminacion::filtro() const {
    auto texto = [this](const char* campo) {
        return txtFields[controlesKor().IndiceCampo(QString::fromLatin1(campo), txtFields)]->text();
    };
    QString f;
    // Compared trimmed, as the main window's own checks do: codes are stored as typed.
    const QString sub = Trim(texto("SubDiario"));
    if (!sub.isEmpty())
        f += QStringLiteral(" and LTRIM(RTRIM(SUBDIARIO))='%1' ").arg(kx::sql::escapa(sub));
    const QString desde = texto("FECHA_DESDE");
    // A date field that is not a valid date adds no condition. The range keeps only summaries
    // whose whole span lies inside it, with both ends inclusive.
    if (kx::vb::IsDate(desde))
        f += QStringLiteral(" and FECHA_DESDE>=%1 ").arg(utilidadesKor().FechaSQL(desde));
    const QString hasta = texto("FECHA_HASTA");
    if (kx::vb::IsDate(hasta))
        f += QStringLiteral(" and FECHA_HASTA<=%1 ").arg(utilidadesKor().FechaSQL(hasta));
    return f;
}

void FrmAstResEliminacion::cmdCargar_Click() {
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo();
    ado::Recordset rs;
    // The columns are rebuilt first, which also empties the list, so a failing query leaves an
    // empty list.
    if (!h.paso([&] { ArmaColumnas(); })) return;
    QString sql;
    if (!h.paso([&] {
            sql = QStringLiteral("SELECT ID, PERIODO,MES_OPERATIVO,SUBDIARIO,FECHA_DESDE,FECHA_HASTA,"
                                 "RESPONSABLE FROM MV_CONTROL_AS_RES WHERE (ANULADO = 0 OR ANULADO "
                                 "IS NULL) ") +
                  filtro() + QStringLiteral(" ORDER BY FECHA_DESDE,ID");
            gDB().AbrirRecordset(sql, rs, &gDB().gCnn(), ado::adOpenForwardOnly,
                                 ado::adLockReadOnly, -1, true);
        }))
        return;
    int posicion = 0;
    // The loop also stops if the recordset was never opened.
    while (rs.State() == ado::adStateOpen && !rs.Eof()) {
        auto* fila = new QTreeWidgetItem(LstV);
        fila->setData(0, kClaveFila, QStringLiteral("A%1").arg(++posicion));
        fila->setCheckState(0, Qt::Unchecked);
        // Always four entries (period, month, ID, sub-journal), kept as read and not trimmed. A
        // read that fails leaves its entry empty.
        QStringList claves(4);
        const UtilidadesKor& u = utilidadesKor();
        h.paso([&] { claves[0] = u.ValorATexto(rs[QStringLiteral("PERIODO")]); });
        h.paso([&] { claves[1] = u.ValorATexto(rs[QStringLiteral("MES_OPERATIVO")]); });
        h.paso([&] { claves[2] = u.ValorATexto(rs[QStringLiteral("ID")]); });
        h.paso([&] { claves[3] = u.ValorATexto(rs[QStringLiteral("SUBDIARIO")]); });
        h.paso([&] { fila->setText(1, claves[0]); });
        // The "Asiento" column joins month and ID: month 3 with ID 57 shows "3 - 57".
        h.paso([&] { fila->setText(2, claves[1] + QStringLiteral(" - ") + claves[2]); });
        h.paso([&] { fila->setText(3, claves[3]); });
        h.paso([&] { fila->setText(4, fechaTexto(rs[QStringLiteral("FECHA_DESDE")])); });
        h.paso([&] { fila->setText(5, fechaTexto(rs[QStringLiteral("FECHA_HASTA")])); });
        h.paso([&] { fila->setText(6, u.ValorATexto(rs[QStringLiteral("RESPONSABLE")])); });
        fila->setData(0, kClaves, claves);
        // Stops when moving fails or when the error handler says to leave.
        if (!h.paso([&] { rs.MoveNext(); })) break;
        if (h.debeSalir()) break;
    }
    // The recordset is closed even after a break.
    h.paso([&] { gDB().CierraRecordset(rs); });
}

void FrmAstResEliminacion::MarcaTodos(bool& valor) {
    for (int i = 0; i < LstV->topLevelItemCount(); ++i)
        LstV->topLevelItem(i)->setCheckState(0, valor ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------- deletion

void FrmAstResEliminacion::cmdEliminar_Click() { EliminaSeleccionados(); }

// Answering No skips the loop: the success message still shows and the list reloads.
void FrmAstResEliminacion::EliminaSeleccionados() {
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo();
    QStringList quedan;  // the ticked summaries not deleted
    const int r = kx::operador().MsgBox(
        QStringLiteral("Va a eliminar físicamente los asientos resumen seleccionados\n¿Confirma?"),
        kx::mb::YesNo | kx::mb::Question, kAtencion);
    if (r == kx::resp::Yes) {
        eliminando_ = true;
        // The row count is read once, and rows are visited by 1-based position.
        const int k = LstV->topLevelItemCount();
        for (int i = 1; i <= k && !h.debeSalir(); ++i) {
            h.paso([&] {
                const int filas = LstV->topLevelItemCount();
                // Example: the third of twelve rows shows 3*100/12 = 25 percent.
                FrmAsiento_Resumen::ProgressBar(*picProgress, i * 100.0 / filas, kAzul, QString());
            });
            QTreeWidgetItem* fila = LstV->topLevelItem(i - 1);
            if (fila && fila->checkState(0) == Qt::Checked) {
                bool eliminado = false;
                // If eliminaFila throws, the handler catches it and eliminado stays false, so the
                // row is named as not deleted.
                h.paso([&] { eliminado = eliminaFila(*fila); });
                if (!eliminado) quedan << descripcion(*fila);
                // Events are handled between rows so the window repaints. Input stays blocked
                // because eliminando_ is set.
                QCoreApplication::processEvents();
            }
        }
        // Cleared before any end message, so closing and the commands work again.
        eliminando_ = false;
        // When the handler says to leave, no end message is shown and the list is not reloaded.
        if (h.debeSalir()) return;
    }
    // The end never reads as a success while a ticked summary is still there.
    if (quedan.isEmpty())
        kx::operador().MsgBox(QStringLiteral("Proceso Finalizado!!!"),
                              kx::mb::OK | kx::mb::Information, QStringLiteral("Aviso al Usuario"));
    else
        kx::operador().MsgBox(QStringLiteral("Proceso finalizado. No se eliminaron:\n") +
                                  quedan.join(u'\n'),
                              kx::mb::OK | kx::mb::Exclamation, QStringLiteral("Aviso al Usuario"));
    // Reloading removes the deleted rows and clears every tick.
    cmdCargar_Click();
}

// Tries again only when a file-in-use message gets Retry. Any other message is shown once as
// critical, and the result is false.
bool FrmAstResEliminacion::eliminaFila(QTreeWidgetItem& fila) {
    for (;;) {
        const QString mensaje = intentaEliminar(fila);
        if (mensaje.isEmpty()) return true;
        // Another user's write held the file: once it is done, the whole deletion, its
        // checks included, can run again.
        if (ado::esArchivoEnUso(mensaje)) {
            if (kx::operador().MsgBox(mensaje, kx::mb::RetryCancel | kx::mb::Exclamation,
                                      kAtencion) == kx::resp::Retry)
                continue;
            return false;
        }
        kx::operador().MsgBox(mensaje, kx::mb::OK | kx::mb::Critical, kAtencion);
        return false;
    }
}

QString FrmAstResEliminacion::intentaEliminar(const QTreeWidgetItem& fila) {
    const QStringList c = fila.data(0, kClaves).toStringList();
    // A row without exactly four keys raises error 5, which the caller's handler reports.
    if (c.size() != 4) throw kx::ErrorVB(5, QStringLiteral("Fila sin claves"));
    const QString periodo = kx::sql::escapa(c[0]);
    // A key that is not a number becomes 0 and matches no row.
    const long mes = c[1].toLong();
    const long numero = c[2].toLong();
    DB_Dll& db = gDB();
    // The control record goes first so that its count is known before the lines go:
    // exactly one, still not annulled, or nothing of the summary is deleted.
    QString sql = QStringLiteral(
                      "BEGIN TRANSACTION\r\n\r\nDELETE FROM MV_CONTROL_AS_RES WHERE PERIODO='%1'"
                      " AND MES_OPERATIVO=%2 AND ID=%3 AND SUBDIARIO='%4'"
                      " AND (ANULADO = 0 OR ANULADO IS NULL)")
                      .arg(periodo)
                      .arg(mes)
                      .arg(numero)
                      .arg(kx::sql::escapa(c[3]));
    long controles = 0;
    // Errors are cleared first, so the checks below see only this attempt's statements.
    db.gCnn().errors().Clear();
    db.EjecutaConsultaSQL(sql, controles);
    // The lines are deleted only when the control delete raised no error. The summary's ID is
    // matched as the lines' entry number.
    if (db.gCnn().errors().Count() == 0) {
        QString lineas = QStringLiteral("DELETE FROM MV_ASIENTOS WHERE PERIODO='%1' AND "
                                        "MES_OPERATIVO=%2 AND [NUMERO ASIENTO]=%3 AND TIPO_REG='%4'")
                             .arg(periodo)
                             .arg(mes)
                             .arg(numero)
                             .arg(QChar(0xFF) + QStringLiteral("RS"));
        long borradas = 0;
        // The number of lines deleted is not checked: a summary with no lines still commits.
        db.EjecutaConsultaSQL(lineas, borradas);
    }
    QString mensaje;
    // A database error takes precedence. Otherwise any count other than one, such as 0 when the
    // record is gone or already annulled, stops the deletion.
    if (db.gCnn().errors().Count() > 0)
        mensaje = db.gCnn().errors().Item(0).Description;
    else if (controles != 1)
        mensaje = QStringLiteral("El asiento resumen %1 ya no está vigente: no se eliminó.")
                      .arg(descripcion(fila));
    long n = 0;
    if (mensaje.isEmpty()) {
        // A full disk or a failing write shows at the commit: then nothing was deleted.
        QString commit = QStringLiteral("COMMIT TRANSACTION");
        db.EjecutaConsultaSQL(commit, n);
        // Empty means committed.
        if (db.gCnn().errors().Count() == 0) return {};
        mensaje = db.gCnn().errors().Item(0).Description;
    }
    // Reached on any failure, a failed commit included. The first error's message is the one
    // returned.
    QString rollback = QStringLiteral("ROLLBACK TRANSACTION");
    db.EjecutaConsultaSQL(rollback, n);
    return mensaje;
}

// Joins the row's "Asiento" text, the period key and the trimmed sub-journal.
QString FrmAstResEliminacion::descripcion(const QTreeWidgetItem& fila) {
    const QStringList c = fila.data(0, kClaves).toStringList();
    return QStringLiteral("%1 del período %2 (%3)").arg(fila.text(2), c.value(0), Trim(c.value(3)));
}

// ---------------------------------------------------------------- closing and keys

void FrmAstResEliminacion::cmdSalir_Click() { hide(); }

void FrmAstResEliminacion::closeEvent(QCloseEvent* evento) {
    // During a run, closing the window is refused.
    if (eliminando_) evento->ignore();
    else QDialog::closeEvent(evento);
}

void FrmAstResEliminacion::reject() {
    // During a run, Escape does nothing.
    if (!eliminando_) QDialog::reject();
}

// Advance keys move the focus and count as taken. Any other key is left to the field.
bool FrmAstResEliminacion::txtFields_KeyDown(int Index, int KeyCode, int) {
    if (!controlesKor().EsTeclaAvance(KeyCode)) return false;
    controlesKor().AvanzaFoco(KeyCode, txtFields[Index]);
    return true;
}

// The field's own filter runs first, and then the key is made upper case in place.
void FrmAstResEliminacion::txtFields_KeyPress(int Index, int& KeyAscii) {
    controlesKor().FiltraTecla(*txtFields[Index], KeyAscii);
    KeyAscii = LBM_Common1::ConvierteMayuscula(static_cast<quint16>(KeyAscii));
}

// The main window's button "Eliminación Física".
void FrmAsiento_Resumen::cmdEliminacion_Click() {
    // A fresh window each time: empty filters and an empty list.
    FrmAstResEliminacion ventana(this);
    // The window lives on this stack frame, so it is destroyed as soon as the modal call returns.
    kx::operador().MostrarModal(ventana);
}
