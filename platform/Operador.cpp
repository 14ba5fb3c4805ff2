#include "Operador.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kx {

namespace {
std::unique_ptr<Operador>& instalado() {
    static std::unique_ptr<Operador> op;
    return op;
}
}  // namespace

Operador& operador() {
    auto& op = instalado();
    if (!op) op = std::make_unique<OperadorQt>();
    return *op;
}

std::unique_ptr<Operador> instalarOperador(std::unique_ptr<Operador> nuevo) {
    auto anterior = std::move(instalado());
    instalado() = std::move(nuevo);
    return anterior;
}

int OperadorQt::MsgBox(const QString& texto, int botones, const QString& titulo) {
    QMessageBox box;
    box.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
    box.setText(texto);
    switch (botones & mb::IconMask) {
        case mb::Critical: box.setIcon(QMessageBox::Critical); break;
        case mb::Question: box.setIcon(QMessageBox::Question); break;
        case mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case mb::Information: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    struct Boton {
        QString texto;
        QMessageBox::ButtonRole rol;
        int respuesta;
    };
    std::vector<Boton> lista;
    switch (botones & mb::ButtonsMask) {
        case mb::OKCancel:
            lista = {{"Aceptar", QMessageBox::AcceptRole, resp::OK},
                     {"Cancelar", QMessageBox::RejectRole, resp::Cancel}};
            break;
        case mb::AbortRetryIgnore:
            lista = {{"&Anular", QMessageBox::RejectRole, resp::Abort},
                     {"&Reintentar", QMessageBox::AcceptRole, resp::Retry},
                     {"&Omitir", QMessageBox::ActionRole, resp::Ignore}};
            break;
        case mb::YesNoCancel:
            lista = {{"&Sí", QMessageBox::YesRole, resp::Yes},
                     {"&No", QMessageBox::NoRole, resp::No},
                     {"Cancelar", QMessageBox::RejectRole, resp::Cancel}};
            break;
        case mb::YesNo:
            lista = {{"&Sí", QMessageBox::YesRole, resp::Yes}, {"&No", QMessageBox::NoRole, resp::No}};
            break;
        case mb::RetryCancel:
            lista = {{"&Reintentar", QMessageBox::AcceptRole, resp::Retry},
                     {"Cancelar", QMessageBox::RejectRole, resp::Cancel}};
            break;
        default: lista = {{"Aceptar", QMessageBox::AcceptRole, resp::OK}}; break;
    }
    std::vector<QAbstractButton*> creados;
    for (const auto& b : lista) creados.push_back(box.addButton(b.texto, b.rol));
    int porDefecto = (botones & mb::DefaultButton3) ? 2 : (botones & mb::DefaultButton2) ? 1 : 0;
    if (porDefecto < static_cast<int>(creados.size()))
        box.setDefaultButton(qobject_cast<QPushButton*>(creados[static_cast<size_t>(porDefecto)]));
    box.exec();
    for (size_t i = 0; i < creados.size(); ++i)
        if (box.clickedButton() == creados[i]) return lista[i].respuesta;
    // Closed with Esc or the window's close box: the cancelling answer, if any.
    for (const auto& b : lista)
        if (b.rol == QMessageBox::RejectRole || b.rol == QMessageBox::NoRole) return b.respuesta;
    return lista.front().respuesta;
}

std::optional<QString> OperadorQt::InputBox(const QString& texto, const QString& titulo,
                                            const QString& inicial) {
    bool ok = false;
    QString valor = QInputDialog::getText(nullptr, titulo, texto, QLineEdit::Normal, inicial, &ok);
    if (!ok) return std::nullopt;
    return valor;
}

std::optional<QString> OperadorQt::AbrirArchivo(const QString& titulo, const QString& filtro) {
    // The suite writes filters as "Description |*.EXT"; Qt wants "Description (*.EXT)".
    QString qtFiltro = filtro;
    int barra = filtro.indexOf('|');
    if (barra >= 0) qtFiltro = filtro.left(barra).trimmed() + " (" + filtro.mid(barra + 1).trimmed() + ")";
    QString elegido = QFileDialog::getOpenFileName(nullptr, titulo, QString(), qtFiltro);
    if (elegido.isEmpty()) return std::nullopt;
    return elegido;
}

std::optional<QDate> OperadorQt::Calendario(const QDate& inicial) {
    QDialog dlg;
    dlg.setWindowTitle("Calendario");
    auto* layout = new QVBoxLayout(&dlg);
    auto* cal = new QCalendarWidget(&dlg);
    if (inicial.isValid()) cal->setSelectedDate(inicial);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(cal);
    layout->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return cal->selectedDate();
}

int OperadorQt::MostrarModal(QDialog& ventana) { return ventana.exec(); }

bool OperadorQt::AbrirConPrograma(const QString& ruta) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

}  // namespace kx
