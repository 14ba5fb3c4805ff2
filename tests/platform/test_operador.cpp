// The real operator's dialogs speak Spanish: every button the user sees is captioned in
// the suite's language, whatever the system's.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "Captura.h"
#include "Idioma.h"
#include "LocaleDePrueba.h"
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

namespace {

// Runs `abre` (which shows a modal dialog), hands the dialog to `mira` and closes it.
void conDialogo(const std::function<void()>& abre, const std::function<void(QDialog&)>& mira) {
    std::function<void()> espera = [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(10, espera);
            return;
        }
        mira(*d);
        d->reject();
    };
    QTimer::singleShot(0, espera);
    abre();
}

// Qt's own texts come from its Spanish translations, which every program installs as its
// application starts; the C locale alone would give them in English.
TEST(OperadorQt, LosBotonesEstandarDeQtHablanCastellano) {
    kx::test::LocaleDePrueba c(QLocale::c());
    ASSERT_TRUE(kx::instalaTraduccionesQt());
    QDialogButtonBox caja(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                          QDialogButtonBox::No);
    QStringList textos;
    for (auto b : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Yes,
                   QDialogButtonBox::No})
        textos << caja.button(b)->text().remove(u'&');
    EXPECT_EQ(textos, (QStringList{"Aceptar", "Cancelar", "Sí", "No"}));
}

TEST(OperadorQt, ElCalendarioNombraMesesYDiasEnCastellano) {
    kx::test::LocaleDePrueba c(QLocale::c());
    kx::OperadorQt op;
    QString mes, lunes;
    conDialogo([&] { op.Calendario(QDate(2026, 12, 7)); },
               [&](QDialog& d) {
                   kx::test::captura(QStringLiteral("calendario"), d);
                   if (auto* boton = d.findChild<QToolButton*>("qt_calendar_monthbutton"))
                       mes = boton->text();
                   if (auto* vista = d.findChild<QTableView*>("qt_calendar_calendarview")) {
                       // Row 0 heads the days; Monday is the first column in this locale.
                       const QAbstractItemModel* m = vista->model();
                       for (int col = 0; col < m->columnCount(); ++col) {
                           const QString dia = m->data(m->index(0, col)).toString();
                           if (dia.startsWith(u'l', Qt::CaseInsensitive)) lunes = dia;
                       }
                   }
               });
    EXPECT_EQ(mes.toLower(), "diciembre");
    EXPECT_TRUE(lunes.startsWith("lun", Qt::CaseInsensitive)) << lunes.toStdString();
}

// A short message does not cut its title: the box is at least as wide as the title.
TEST(OperadorQt, LaCajaDeMensajeMuestraTodoElTitulo) {
    kx::OperadorQt op;
    for (const QString& titulo : {QStringLiteral("Asiento Resumen de Subdiarios"),
                                  QStringLiteral("Aviso al operador!!! ")}) {
        SCOPED_TRACE(titulo.toStdString());
        int ancho = 0, necesario = 0;
        conDialogo([&] { op.MsgBox("Listo", kx::mb::OK, titulo); },
                   [&](QDialog& d) {
                       kx::test::captura(QStringLiteral("mensaje-") + titulo.left(5).trimmed(), d);
                       ancho = d.width();
                       QFont negrita = d.font();
                       negrita.setBold(true);
                       necesario = QFontMetrics(negrita).horizontalAdvance(titulo);
                   });
        EXPECT_GT(necesario, 0);
        EXPECT_GE(ancho, necesario + 100);
    }
}

}  // namespace

namespace {

// Enter pressed as the question shows, and a held Enter's repeats, do not answer it; Enter
// pressed once it could be read takes its default.
TEST(OperadorQt, UnaTeclaAntesDeLeerLaPreguntaNoLaContesta) {
    kx::OperadorQt op;
    bool seguiaAbierta = false;
    std::function<void()> espera = [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            QTimer::singleShot(1, espera);
            return;
        }
        QWidget* foco = QApplication::focusWidget();
        QWidget* destino = foco && foco->window() == d ? foco : d;
        QTest::keyClick(destino, Qt::Key_Return);
        QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(destino, &repetida);
        seguiaAbierta = d->isVisible();
        QTimer::singleShot(kx::OperadorQt::kLecturaMs + 50, d,
                           [destino] { QTest::keyClick(destino, Qt::Key_Return); });
    };
    QTimer::singleShot(0, espera);
    EXPECT_EQ(op.MsgBox("Proceso Finalizado!!!", kx::mb::YesNo | kx::mb::Question, "Aviso"),
              kx::resp::Yes);
    EXPECT_TRUE(seguiaAbierta);
}

}  // namespace
