#pragma once
// The window that removes chosen summaries from the database for good: it lists the
// control records of the summaries not annulled, narrowed by sub-journal and dates,
// and deletes each ticked one, lines and control record, in a transaction of its own.

#include <QDialog>
#include <QString>

#include "ControlesKor.h"
#include "PuenteEventos.h"

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class FrmAstResEliminacion : public QDialog {
    Q_OBJECT

  public:
    explicit FrmAstResEliminacion(QWidget* parent = nullptr);

    kx::ArregloControles txtFields{QStringLiteral("txtFields")};
    QLabel* lblLabels1 = nullptr;
    QLabel* lblLabels8 = nullptr;
    QLabel* lblLabels3 = nullptr;
    QToolButton* cmdCargar = nullptr;
    QToolButton* cmdEliminar = nullptr;
    QToolButton* cmdSalir = nullptr;
    QTreeWidget* LstV = nullptr;
    QPushButton* cmdTodo = nullptr;
    QPushButton* cmdNada = nullptr;
    QLabel* picProgress = nullptr;

    void cmdCargar_Click();
    void ArmaColumnas();
    void cmdEliminar_Click();
    void EliminaSeleccionados();
    void MarcaTodos(bool& valor);
    void cmdSalir_Click();
    bool txtFields_KeyDown(int Index, int KeyCode, int Shift);  // true when it took the key
    void txtFields_KeyPress(int Index, int& KeyAscii);

    // True from the confirmed deletion to its end message.
    bool Eliminando() const { return eliminando_; }

  protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

  private:
    QString filtro() const;
    // Deletes the summary of one row by the keys stored with it; false when it was
    // rolled back (its message already shown) and the user did not have it tried again.
    bool eliminaFila(QTreeWidgetItem& fila);
    // One attempt, committed or rolled back: empty when deleted, else why not.
    QString intentaEliminar(const QTreeWidgetItem& fila);
    // A row's summary as messages name it: number, fiscal year and sub-journal.
    static QString descripcion(const QTreeWidgetItem& fila);

    bool eliminando_ = false;
    kx::PuenteEventos* puente_ = new kx::PuenteEventos(this, kx::PuenteEventos::Codigos::Qt);
};
