#pragma once
// "Orden de Compra": the purchase-order number of a journal line. The calling program
// puts the current number in pOrdenCompra, shows the dialog with Mostrar() and reads
// the number back once it has hidden itself; Cancelar returns an empty number.

#include <QDialog>
#include <QString>

#include "ControlesKor.h"

class QPushButton;

class FrmOrdenCompra : public QDialog {
    Q_OBJECT

  public:
    enum class Estado { SinCargar, Cargada, Abierta, Oculta };

    explicit FrmOrdenCompra(QWidget* parent = nullptr);

    QString pOrdenCompra;  // in and out

    kx::ArregloControles txtFields{QStringLiteral("txtFields")};
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    Estado estado() const { return estado_; }
    int Mostrar();

    void Form_Load();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    bool txtFields_KeyDown(int Index, int KeyCode, int Shift);  // true when it took the key

  protected:
    void keyPressEvent(QKeyEvent* evento) override;  // Esc is Cancelar
    void reject() override;  // the close box leaves pOrdenCompra as it was

  private:
    void oculta(int resultado);
    Estado estado_ = Estado::SinCargar;
};
