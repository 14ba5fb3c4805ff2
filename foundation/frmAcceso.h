#pragma once
// The connection prompt: the user types or corrects user, password, database and
// server and picks the platform. The window checks nothing; its caller reads it.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAcceso : public QDialog {
    Q_OBJECT
  public:
    explicit frmAcceso(QWidget* parent = nullptr);

    bool Aceptar = false;  // closed with Aceptar

    QGroupBox* framAcceso;
    QLabel* lbUsuario;
    QLineEdit* TxtUserId;
    QLabel* lbcontrasena;
    QLineEdit* TxtUserPassword;
    QLabel* Label1;
    QLineEdit* TxtDbName;
    QLabel* Label2;
    QLineEdit* TxtServidor;
    QComboBox* CboPlataformaDB;
    QPushButton* bcAceptar;
    QPushButton* bcCancelar;

  protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // Esc and the close box answer as Cancelar
};
