// The event bridge on real widgets: which handlers a Qt event reaches, in what order,
// with what codes, and whether the control still gets the event.

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ControlesKor.h"
#include "ErrorVB.h"
#include "OperadorGuionado.h"
#include "PuenteEventos.h"

namespace {

using kx::PuenteEventos;

// Logs "pasa" for every key or button press that the bridge let through to the control.
class Detras : public QObject {
public:
    explicit Detras(QStringList& log) : log_(log) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
            log_ << QStringLiteral("pasa");
        return false;
    }

private:
    QStringList& log_;
};

enum class Accion { Tecla, BotonDerecho, BotonIzquierdo, Foco };

struct Caso {
    const char* nombre;
    PuenteEventos::Codigos codigos;
    Accion accion;
    int tecla;  // Qt key; its text is the letter for Key_A..Key_Z
    Qt::KeyboardModifiers modificadores;
    bool aLaCaja;           // the named element (Index 3), or an unnamed button
    QString toma;           // handler that takes the key: "Form" or "KeyDown"
    int cambia;             // KeyPress turns the character into this (0 drops it, -1 leaves it)
    QString lanza;          // handler that raises an error
    bool descarga;          // Form_KeyDown unloads the window
    bool bloqueado;
    QString log;            // handlers reached, in order, "|"-separated
    QString texto;          // the box's text afterwards
    QString error;          // title of the error reported, if any
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

constexpr auto VB = PuenteEventos::Codigos::VB;
constexpr auto QT = PuenteEventos::Codigos::Qt;
const QString kF5Qt = QString::number(Qt::Key_F5);

const Caso kCasos[] = {
    {"vb codes, the window first", VB, Accion::Tecla, Qt::Key_F5, Qt::NoModifier, true, "", -1, "",
     false, false, "Form 116 0|KeyDown 3 116 0|pasa", "", ""},
    {"qt codes as Qt gives them", QT, Accion::Tecla, Qt::Key_F5, Qt::ShiftModifier, true, "", -1,
     "", false, false,
     "Form " + kF5Qt + " " + QString::number(Qt::ShiftModifier) + "|KeyDown 3 " + kF5Qt + " " +
         QString::number(Qt::ShiftModifier) + "|pasa",
     "", ""},
    {"vb shift of ctrl+shift", VB, Accion::Tecla, Qt::Key_F2, Qt::ShiftModifier | Qt::ControlModifier,
     true, "", -1, "", false, false, "Form 113 3|KeyDown 3 113 3|pasa", "", ""},
    {"typed letter runs KeyPress", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier, true, "", -1, "",
     false, false, "Form 65 0|KeyDown 3 65 0|KeyPress 3 97|pasa", "a", ""},
    {"the window takes the key", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier, true, "Form", -1, "",
     false, false, "Form 65 0", "", ""},
    {"the control takes the key", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier, true, "KeyDown", -1,
     "", false, false, "Form 65 0|KeyDown 3 65 0", "", ""},
    // The changed copy reaches the box without running the handlers again.
    {"KeyPress changes the character", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier, true, "", 'B',
     "", false, false, "Form 65 0|KeyDown 3 65 0|KeyPress 3 97|pasa", "B", ""},
    {"KeyPress drops the character", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier, true, "", 0, "",
     false, false, "Form 65 0|KeyDown 3 65 0|KeyPress 3 97", "", ""},
    {"an unnamed control has the window's key only", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier,
     false, "", -1, "", false, false, "Form 65 0|pasa", "", ""},
    {"an error in KeyDown is reported and typing goes on", VB, Accion::Tecla, Qt::Key_A,
     Qt::NoModifier, true, "", -1, "KeyDown", false, false,
     "Form 65 0|KeyDown 3 65 0|KeyPress 3 97|pasa", "a", "Error en txtFields_KeyDown"},
    {"an error in the window's handler is reported", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier,
     true, "", -1, "Form", false, false, "Form 65 0|KeyDown 3 65 0|KeyPress 3 97|pasa", "a",
     "Error en Form_KeyDown"},
    {"a window unloaded by its key routes no further", VB, Accion::Tecla, Qt::Key_A,
     Qt::NoModifier, true, "", -1, "", true, false, "Form 65 0", "", ""},
    {"a blocked control takes no key", VB, Accion::Tecla, Qt::Key_A, Qt::NoModifier, true, "", -1,
     "", false, true, "", "", ""},
    {"right button", VB, Accion::BotonDerecho, 0, Qt::ShiftModifier, true, "", -1, "", false, false,
     "MouseDown 3 2 1", "", ""},
    {"left button passes on", VB, Accion::BotonIzquierdo, 0, Qt::NoModifier, true, "", -1, "", false,
     false, "MouseDown 3 1 0|pasa", "", ""},
    {"a blocked control takes no button", VB, Accion::BotonDerecho, 0, Qt::NoModifier, true, "", -1,
     "", false, true, "", "", ""},
    {"an error in MouseDown is reported", VB, Accion::BotonIzquierdo, 0, Qt::NoModifier, true, "",
     -1, "MouseDown", false, false, "MouseDown 3 1 0|pasa", "", "Error en txtFields_MouseDown"},
    {"focus in and out", VB, Accion::Foco, 0, Qt::NoModifier, true, "", -1, "", false, false,
     "GotFocus 3|LostFocus 3", "", ""},
};

class PuenteEventosCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(PuenteEventosCasos, RoutesTheEventToTheNamedHandlers) {
    const Caso& c = GetParam();
    kx::test::OperadorDePrueba op;
    QWidget ventana;
    kx::ArregloControles txt{QStringLiteral("txtFields")};
    auto* caja0 = txt.agregar(0, new QLineEdit(&ventana), QStringLiteral("A"));
    auto* caja = txt.agregar(3, new QLineEdit(&ventana), QStringLiteral("B"));
    auto* boton = new QPushButton(&ventana);
    QStringList log;
    bool cargada = true;
    Detras detras(log);
    auto* puente = new PuenteEventos(&ventana, c.codigos);
    const auto falla = [&](const char* donde) {
        if (c.lanza == QLatin1String(donde)) throw kx::ErrorVB(5, QStringLiteral("falla"));
    };
    puente->mientras([&] { return cargada; });
    puente->formulario([&](int& KeyCode, int Shift) {
        log << QStringLiteral("Form %1 %2").arg(KeyCode).arg(Shift);
        if (c.descarga) cargada = false;
        falla("Form");
        return c.toma == QLatin1String("Form");
    });
    puente->arreglo(
        txt,
        {.KeyDown =
             [&](int Index, int& KeyCode, int Shift) {
                 log << QStringLiteral("KeyDown %1 %2 %3").arg(Index).arg(KeyCode).arg(Shift);
                 falla("KeyDown");
                 return c.toma == QLatin1String("KeyDown");
             },
         .KeyPress =
             [&](int Index, int& KeyAscii) {
                 log << QStringLiteral("KeyPress %1 %2").arg(Index).arg(KeyAscii);
                 if (c.cambia >= 0) KeyAscii = c.cambia;
             },
         .GotFocus = [&](int Index) { log << QStringLiteral("GotFocus %1").arg(Index); },
         .LostFocus = [&](int Index) { log << QStringLiteral("LostFocus %1").arg(Index); },
         .MouseDown =
             [&](int Index, int Button, int Shift, float, float) {
                 log << QStringLiteral("MouseDown %1 %2 %3").arg(Index).arg(Button).arg(Shift);
                 falla("MouseDown");
                 return Button == 2;
             },
         .Bloqueado = [&] { return c.bloqueado; }});
    for (QWidget* w : std::initializer_list<QWidget*>{caja0, caja, boton}) {
        w->installEventFilter(&detras);  // installed first, so it sees what the bridge lets by
        puente->observa(w);
    }

    QWidget* destino = c.aLaCaja ? static_cast<QWidget*>(caja) : boton;
    switch (c.accion) {
        case Accion::Tecla: {
            const bool letra = c.tecla >= Qt::Key_A && c.tecla <= Qt::Key_Z;
            const QString texto = letra ? QString(QChar(c.tecla - Qt::Key_A + 'a')) : QString();
            QKeyEvent k(QEvent::KeyPress, c.tecla, c.modificadores, texto);
            QCoreApplication::sendEvent(destino, &k);
            break;
        }
        case Accion::BotonDerecho:
        case Accion::BotonIzquierdo:
            QTest::mousePress(destino,
                              c.accion == Accion::BotonDerecho ? Qt::RightButton : Qt::LeftButton,
                              c.modificadores);
            break;
        case Accion::Foco: {
            QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(destino, &entra);
            QFocusEvent sale(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(destino, &sale);
            break;
        }
    }
    EXPECT_EQ(log.join(u'|').toStdString(), c.log.toStdString());
    EXPECT_EQ(caja->text().toStdString(), c.texto.toStdString());
    QStringList titulos;
    for (const auto& m : op->mensajes) titulos << m.titulo;
    EXPECT_EQ(titulos.join(u'|').toStdString(), c.error.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Casos, PuenteEventosCasos, ::testing::ValuesIn(kCasos),
                         [](const auto& info) {
                             QString n = QString::fromLatin1(info.param.nombre);
                             for (QChar& ch : n)
                                 if (!ch.isLetterOrNumber()) ch = u'_';
                             return n.toStdString();
                         });

TEST(PuenteEventos, VbKeyCodes) {
    EXPECT_EQ(kx::codigoTecla(Qt::Key_Return, Qt::NoModifier), 13);
    EXPECT_EQ(kx::codigoTecla(Qt::Key_Enter, Qt::KeypadModifier), 13);
    EXPECT_EQ(kx::codigoTecla(Qt::Key_Backtab, Qt::ShiftModifier), 9);
    EXPECT_EQ(kx::codigoTecla(Qt::Key_5, Qt::KeypadModifier), 101);
    EXPECT_EQ(kx::codigoTecla(Qt::Key_Percent, Qt::ShiftModifier), 53);
    EXPECT_EQ(kx::estadoShift(Qt::AltModifier | Qt::ShiftModifier), 5);
}

}  // namespace
