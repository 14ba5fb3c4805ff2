#include "UtilKor.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

namespace {

struct DefinicionBoton {
    const char* clave;
    const char* titulo;
    int tecla;
};

constexpr DefinicionBoton kBotones[] = {
    {"NUEVO", "Nuevo", Qt::Key_F2},         {"BORRAR", "Borrar", Qt::Key_F4},
    {"GRABAR", "Grabar", Qt::Key_F9},       {"PLANILLA", "Planilla", Qt::Key_F6},
    {"CONSULTAR", "Consultar", Qt::Key_F3}, {"REPORTE", "Reporte", Qt::Key_F7},
    {"CERRAR", "Cerrar", Qt::Key_F12},      {"CANCELAR", "Cancelar", Qt::Key_Escape},
};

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
        boton->setToolTip(QStringLiteral("%1 (%2)").arg(
            boton->text(), QKeySequence(d.tecla).toString(QKeySequence::NativeText)));
        boton->setFocusPolicy(Qt::NoFocus);  // the window's fields keep the focus
        connect(boton, &QToolButton::clicked, this, [this, clave] { emit ButtonClick(clave); });
        fila->addWidget(boton);
        botones_.emplace_back(clave, boton);
    }
    fila->addStretch(1);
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
    return boton && boton->isEnabledTo(const_cast<UtilKor*>(this));
}

void UtilKor::habilita(const char* clave, bool v) {
    if (QToolButton* boton = Boton(QString::fromLatin1(clave))) boton->setEnabled(v);
}
