/*
 * Builds the connection prompt: a group box holding a grid of four labelled text rows, a platform
 * combo and the Aceptar and Cancelar buttons. Aceptar sets the public flag Aceptar and closes the
 * dialog as accepted. Cancelar, Esc and the close box all go through reject, which clears the
 * flag. Each time the dialog is shown it is centred on its screen.
 */
#include "frmAcceso.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    setModal(true);

    framAcceso = new QGroupBox(this);
    auto* grid = new QGridLayout(framAcceso);
    QFont fija(QStringLiteral("Courier"));
    fija.setStyleHint(QFont::TypeWriter);

    // Each label gets the fixed-pitch font and becomes its box's buddy, so the "&" key of its
    // caption moves the focus to the box: Alt+U goes to TxtUserId.
    auto fila = [&](int row, QLabel*& label, const QString& caption, QLineEdit*& box) {
        label = new QLabel(caption, framAcceso);
        label->setFont(fija);
        box = new QLineEdit(framAcceso);
        box->setMinimumWidth(220);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    fila(0, lbUsuario, QStringLiteral("&Usuario"), TxtUserId);
    fila(1, lbcontrasena, QStringLiteral("&Contraseña"), TxtUserPassword);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    fila(2, Label1, QStringLiteral("&Base de Datos"), TxtDbName);
    fila(3, Label2, QStringLiteral("&Servidor"), TxtServidor);

    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    grid->addWidget(CboPlataformaDB, 4, 1);

    bcAceptar = new QPushButton(QStringLiteral("Aceptar"), framAcceso);
    bcCancelar = new QPushButton(QStringLiteral("Cancelar"), framAcceso);
    bcAceptar->setDefault(true);
    bcAceptar->setAutoDefault(true);
    // Enter on a focused button presses that button; in a box it is Aceptar.
    bcCancelar->setAutoDefault(true);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bcAceptar);
    botones->addWidget(bcCancelar);
    grid->addLayout(botones, 5, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(framAcceso);

    // The tab order runs down the rows and then across the buttons.
    setTabOrder(TxtUserId, TxtUserPassword);
    setTabOrder(TxtUserPassword, TxtDbName);
    setTabOrder(TxtDbName, TxtServidor);
    setTabOrder(TxtServidor, CboPlataformaDB);
    setTabOrder(CboPlataformaDB, bcAceptar);
    setTabOrder(bcAceptar, bcCancelar);

    // The flag is set before done() so that a caller reading Aceptar after exec() sees true.
    connect(bcAceptar, &QPushButton::clicked, this, [this] {
        Aceptar = true;
        done(QDialog::Accepted);
    });
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::reject);
}

// The flag is cleared here so that a dialog shown again after an earlier Aceptar reports the
// cancel.
void frmAcceso::reject() {
    Aceptar = false;
    QDialog::reject();
}

void frmAcceso::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // This runs after the base showEvent, so width() and height() are the laid-out size. With an
    // available area at (0,0) of 1920x1040 and a 400x200 dialog, the dialog moves to (760,420).
    if (QScreen* s = screen()) {
        QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}
