// The real operator's dialogs speak Spanish: every button the user sees is captioned in
// the suite's language, whatever the system's.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTimer>
#include <functional>

#include "Operador.h"

namespace {

// Runs `abre` (which shows a modal dialog) and returns the captions of the visible
// buttons of that dialog's button box; the dialog is then closed with Esc.
QStringList botonesDe(const std::function<void()>& abre) {
    QStringList textos;
    std::function<void()> mira = [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(10, mira);
            return;
        }
        for (const QDialogButtonBox* caja : d->findChildren<QDialogButtonBox*>())
            for (const QAbstractButton* b : caja->buttons())
                if (b->isVisible()) textos << b->text().remove(u'&');
        d->reject();
    };
    QTimer::singleShot(0, mira);
    abre();
    textos.sort();
    return textos;
}

TEST(OperadorQt, LosDialogosHablanCastellano) {
    kx::OperadorQt op;
    std::optional<QString> entrada = QStringLiteral("x");
    EXPECT_EQ(botonesDe([&] { entrada = op.InputBox("Cantidad", "Carga de Datos", "1"); }),
              (QStringList{"Aceptar", "Cancelar"}));
    EXPECT_FALSE(entrada.has_value());  // Esc cancels
    EXPECT_EQ(botonesDe([&] { op.Calendario(QDate(2026, 3, 5)); }),
              (QStringList{"Aceptar", "Cancelar"}));
    EXPECT_EQ(botonesDe([&] { op.MsgBox("¿Sigue?", kx::mb::OKCancel, "Aviso"); }),
              (QStringList{"Aceptar", "Cancelar"}));
    const QStringList archivo = botonesDe([&] { op.AbrirArchivo("Abrir", "Texto |*.TXT"); });
    EXPECT_TRUE(archivo.contains("Abrir")) << archivo.join(',').toStdString();
    EXPECT_TRUE(archivo.contains("Cancelar")) << archivo.join(',').toStdString();
}

}  // namespace
