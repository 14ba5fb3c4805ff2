/*
 * Builds the toolbar row from the kBotones table and routes both a button's click and a key given
 * to ProcesaTecla into one ButtonClick signal that carries the entry's key. The table drives both
 * paths: the constructor makes one named tool button per entry, in table order, and ProcesaTecla
 * walks the same table to map a key code to that button. The enabled properties and the flat look
 * act on the buttons through botones_, which Boton searches by key.
 */
#include "UtilKor.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// One toolbar entry: the key that becomes the button's object name and ButtonClick's argument, its
// caption, the Qt key code that presses it, and its icon.
struct DefinicionBoton {
    const char* clave;
    const char* titulo;
    int tecla;
    const char* imagen;  // folder and name in the icon theme
};

// Table order is the left-to-right order of the buttons; ProcesaTecla takes the first entry with a
// matching key code, so a repeated code would only ever reach the earlier button.
constexpr DefinicionBoton kBotones[] = {
    {"NUEVO", "Nuevo", Qt::Key_F2, "actions/document-new"},
    {"BORRAR", "Borrar", Qt::Key_F4, "actions/edit-delete"},
    {"GRABAR", "Grabar", Qt::Key_F9, "actions/document-save"},
    {"PLANILLA", "Planilla", Qt::Key_F6, "mimetypes/x-office-spreadsheet"},
    {"CONSULTAR", "Consultar", Qt::Key_F3, "actions/edit-find"},
    {"REPORTE", "Reporte", Qt::Key_F7, "actions/document-print"},
    {"CERRAR", "Cerrar", Qt::Key_F12, "actions/system-log-out"},
    {"CANCELAR", "Cancelar", Qt::Key_Escape, "actions/process-stop"},
};

// The pictures come from the Tango icon theme (public domain, Debian's tango-icon-theme),
// read from its folders whatever theme the desktop uses, so every machine shows the same
// toolbar. A missing theme leaves the captions alone.
QIcon imagenDelTema(const char* imagen) {
    QIcon icono;
    // Each size that is found is added to the same icon, so Qt can pick the nearest to the 16x16
    // asked below; sizes not found are skipped, leaving an empty icon when none is.
    for (const char* tamano : {"16x16", "22x22", "32x32"}) {
        const QString ruta = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("icons/Tango/%1/%2.png").arg(QLatin1String(tamano), QLatin1String(imagen)));
        if (!ruta.isEmpty()) icono.addFile(ruta);
    }
    return icono;
}

}  // namespace

UtilKor::UtilKor(QWidget* parent) : QWidget(parent) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(2, 2, 2, 2);
    fila->setSpacing(2);
    for (const auto& d : kBotones) {
        auto* boton = new QToolButton(this);
        const QString clave = QString::fromLatin1(d.clave);
        boton->setObjectName(clave);
        boton->setText(QString::fromUtf8(d.titulo));
        boton->setIcon(imagenDelTema(d.imagen));
        boton->setIconSize(QSize(16, 16));
        boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        boton->setToolTip(QStringLiteral("%1 (%2)").arg(
            boton->text(), QKeySequence(d.tecla).toString(QKeySequence::NativeText)));
        boton->setFocusPolicy(Qt::NoFocus);  // the window's fields keep the focus
        // The key is captured by value because the lambda outlives this loop's local string.
        connect(boton, &QToolButton::clicked, this, [this, clave] { emit ButtonClick(clave); });
        fila->addWidget(boton);
        botones_.emplace_back(clave, boton);
    }
    fila->addStretch(1);
    // Runs after the buttons exist, since it walks botones_, so that plana_ and every button's
    // auto-raise start out in agreement.
    setStyleBar(false);
}

QToolButton* UtilKor::Boton(const QString& clave) const {
    for (const auto& [nombre, boton] : botones_)
        if (nombre.compare(clave, Qt::CaseInsensitive) == 0) return boton;
    return nullptr;
}

bool UtilKor::ProcesaTecla(int keyCode) {
    for (const auto& d : kBotones) {
        if (d.tecla != keyCode) continue;
        QToolButton* boton = Boton(QString::fromLatin1(d.clave));
        // A missing or disabled button leaves the key untaken, so the window goes on handling it.
        if (!boton || !boton->isEnabled()) return false;
        emit ButtonClick(QString::fromLatin1(d.clave));
        return true;
    }
    return false;
}

void UtilKor::setStyleBar(bool plana) {
    plana_ = plana;
    for (const auto& [nombre, boton] : botones_) boton->setAutoRaise(plana);
}

bool UtilKor::habilitado(const char* clave) const {
    const QToolButton* boton = Boton(QString::fromLatin1(clave));
    // isEnabledTo asks only the button's own state up to this toolbar, so a disabled toolbar still
    // reports an enabled button, unlike the isEnabled check in ProcesaTecla.
    return boton && boton->isEnabledTo(const_cast<UtilKor*>(this));
}

void UtilKor::habilita(const char* clave, bool v) {
    if (QToolButton* boton = Boton(QString::fromLatin1(clave))) boton->setEnabled(v);
}
