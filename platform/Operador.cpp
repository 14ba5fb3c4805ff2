/*
 * Holds the single dialog operator through which the suite asks the user, and provides its Qt
 * implementation: operador() builds an OperadorQt on first use unless instalarOperador put another
 * in place. MsgBox maps the suite's button and icon flags onto a QMessageBox with Spanish
 * captions, widens it for its title and, through TeclasTempranas, ignores keys that arrive too
 * early. The other dialogs return nullopt when cancelled.
 */
#include "Operador.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include "Idioma.h"

namespace kx {

namespace {
// The suite speaks Spanish in every dialog, whatever the system's language.
const QString kAceptar = QStringLiteral("Aceptar");
const QString kCancelar = QStringLiteral("Cancelar");

// One holder for the process, shared by operador() and instalarOperador.
std::unique_ptr<Operador>& instalado() {
    static std::unique_ptr<Operador> op;
    return op;
}
}  // namespace

bool abandonaCarga(const QString& titulo) {
    // No is the default button, so Enter alone answers No and the call returns false; it returns
    // true only for Yes.
    return operador().MsgBox(QStringLiteral("¿Está seguro de abandonar la carga de datos?"),
                             mb::YesNo | mb::DefaultButton2 | mb::Exclamation, titulo) == resp::Yes;
}

Operador& operador() {
    auto& op = instalado();
    if (!op) op = std::make_unique<OperadorQt>();
    return *op;
}

namespace {
// A message box is as wide as its text, and the window manager cuts a longer title
// ("Asiento R…ubdiarios"): the box is widened until its title bar holds the title.
void anchoParaTitulo(QMessageBox& box) {
    QFont fuente = box.font();
    fuente.setBold(true);  // title bars commonly draw it bold
    // The title bar's icon and buttons take about this much besides the title.
    constexpr int kMarcoTitulo = 160;
    const int ancho = QFontMetrics(fuente).horizontalAdvance(box.windowTitle()) + kMarcoTitulo;
    // A QMessageBox lays its parts out in a grid. A spacer of the needed width, placed in a new
    // row spanning every column, forces the minimum width. Any other layout leaves the box as it
    // is.
    auto* grilla = qobject_cast<QGridLayout*>(box.layout());
    if (!grilla) return;
    grilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                    grilla->rowCount(), 0, 1, grilla->columnCount());
}
}  // namespace

namespace {
// Keys that reach a question before it could be read do not answer it: a second Enter
// pressed right after the one that started a short command, or a held key's repeats.
class TeclasTempranas : public QObject {
  public:
    // Filters every event of the application from construction to destruction, so it covers the
    // box's own exec loop and is removed when MsgBox returns.
    explicit TeclasTempranas(QWidget& caja) : caja_(caja) { qApp->installEventFilter(this); }
    ~TeclasTempranas() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // The reading delay is timed from the box's Show event.
        if (objeto == &caja_ && evento->type() == QEvent::Show) mostrada_.start();
        if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease &&
            evento->type() != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(objeto);
        // Only keys aimed at widgets inside the box are considered; the rest of the application is
        // untouched.
        if (!w || w->window() != &caja_) return false;
        // Returning true drops the key when it is a repeat, arrives before the box is shown, or
        // comes within kLecturaMs of showing it. ShortcutOverride is caught too, so mnemonics such
        // as &Sí cannot answer early.
        return static_cast<QKeyEvent*>(evento)->isAutoRepeat() || !mostrada_.isValid() ||
               mostrada_.elapsed() < OperadorQt::kLecturaMs;
    }

  private:
    QWidget& caja_;
    QElapsedTimer mostrada_;
};
}  // namespace

std::unique_ptr<Operador> instalarOperador(std::unique_ptr<Operador> nuevo) {
    // Hands the previous operator back to the caller, who then owns it; a null `nuevo` makes the
    // next operador() build a new OperadorQt.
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
            // Each entry pairs a caption with a Qt role, which Qt uses to place the button, and
            // with the answer MsgBox returns.
            lista = {{kAceptar, QMessageBox::AcceptRole, resp::OK},
                     {kCancelar, QMessageBox::RejectRole, resp::Cancel}};
            break;
        case mb::AbortRetryIgnore:
            lista = {{"&Anular", QMessageBox::RejectRole, resp::Abort},
                     {"&Reintentar", QMessageBox::AcceptRole, resp::Retry},
                     {"&Omitir", QMessageBox::ActionRole, resp::Ignore}};
            break;
        case mb::YesNoCancel:
            lista = {{"&Sí", QMessageBox::YesRole, resp::Yes},
                     {"&No", QMessageBox::NoRole, resp::No},
                     {kCancelar, QMessageBox::RejectRole, resp::Cancel}};
            break;
        case mb::YesNo:
            lista = {{"&Sí", QMessageBox::YesRole, resp::Yes}, {"&No", QMessageBox::NoRole, resp::No}};
            break;
        case mb::RetryCancel:
            lista = {{"&Reintentar", QMessageBox::AcceptRole, resp::Retry},
                     {kCancelar, QMessageBox::RejectRole, resp::Cancel}};
            break;
        default: lista = {{kAceptar, QMessageBox::AcceptRole, resp::OK}}; break;
    }
    std::vector<QAbstractButton*> creados;
    for (const auto& b : lista) creados.push_back(box.addButton(b.texto, b.rol));
    // DefaultButton3 is tested before DefaultButton2. An index past the list, such as the third
    // with OKCancel, leaves Qt's own default.
    int porDefecto = (botones & mb::DefaultButton3) ? 2 : (botones & mb::DefaultButton2) ? 1 : 0;
    if (porDefecto < static_cast<int>(creados.size()))
        box.setDefaultButton(qobject_cast<QPushButton*>(creados[static_cast<size_t>(porDefecto)]));
    anchoParaTitulo(box);
    const TeclasTempranas tempranas(box);
    box.exec();
    // A clicked button gives its paired answer. Otherwise the first RejectRole or NoRole entry
    // does, e.g. No for YesNo and Abort for AbortRetryIgnore, and a lone Aceptar gives OK.
    for (size_t i = 0; i < creados.size(); ++i)
        if (box.clickedButton() == creados[i]) return lista[i].respuesta;
    // Closed with Esc or the window's close box: the cancelling answer, if any.
    for (const auto& b : lista)
        if (b.rol == QMessageBox::RejectRole || b.rol == QMessageBox::NoRole) return b.respuesta;
    return lista.front().respuesta;
}

std::optional<QString> OperadorQt::InputBox(const QString& texto, const QString& titulo,
                                            const QString& inicial) {
    QInputDialog dlg;
    dlg.setWindowTitle(titulo);
    dlg.setLabelText(texto);
    dlg.setTextValue(inicial);
    dlg.setOkButtonText(kAceptar);
    dlg.setCancelButtonText(kCancelar);
    // nullopt only on cancel, so an accepted empty text stays distinct from no answer.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

std::optional<QString> OperadorQt::AbrirArchivo(const QString& titulo, const QString& filtro) {
    // The suite writes filters as "Description |*.EXT"; Qt wants "Description (*.EXT)".
    QString qtFiltro = filtro;
    int barra = filtro.indexOf('|');
    // Only the first '|' splits: "Texto |*.TXT" becomes "Texto (*.TXT)", and a filter without '|'
    // is passed as it is.
    if (barra >= 0) qtFiltro = filtro.left(barra).trimmed() + " (" + filtro.mid(barra + 1).trimmed() + ")";
    QFileDialog dlg(nullptr, titulo, QString(), qtFiltro);
    // Only an existing file can be chosen; the result is nullopt when the dialog is cancelled or
    // nothing is selected.
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    dlg.setLabelText(QFileDialog::Reject, kCancelar);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().front();
}

std::optional<QDate> OperadorQt::Calendario(const QDate& inicial) {
    QDialog dlg;
    dlg.setWindowTitle("Calendario");
    auto* layout = new QVBoxLayout(&dlg);
    auto* cal = new QCalendarWidget(&dlg);
    cal->setLocale(localeDeNombres());
    // An invalid initial date leaves the calendar on its own default selection.
    if (inicial.isValid()) cal->setSelectedDate(inicial);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    botones->button(QDialogButtonBox::Ok)->setText(kAceptar);
    botones->button(QDialogButtonBox::Cancel)->setText(kCancelar);
    layout->addWidget(cal);
    layout->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Activating a date, by double-click or Enter, accepts at once.
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return cal->selectedDate();
}

int OperadorQt::MostrarModal(QDialog& ventana) { return ventana.exec(); }

bool OperadorQt::AbrirConPrograma(const QString& ruta) {
    // The file opens in the program the desktop associates with it; false when that fails.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

}  // namespace kx
