#pragma once
// The operator seam: every message box, question, input box, file dialog,
// calendar and modal window goes through the installed Operador, so that
// tests can answer for the user.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QDialog;

namespace kx {

// Button and icon codes as the suite's message boxes combine them (VB's MsgBox codes).
namespace mb {
inline constexpr int OK = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;

inline constexpr int ButtonsMask = 0x0F;
inline constexpr int IconMask = 0xF0;
inline constexpr int DefaultMask = 0xF00;

// The same buttons with Reintentar as the default, where they offer it.
constexpr int conReintentarPorDefecto(int botones) {
    switch (botones & ButtonsMask) {
        case AbortRetryIgnore:
            return (botones & ~DefaultMask) | DefaultButton2;
        case RetryCancel:
            return botones & ~DefaultMask;
        default:
            return botones;
    }
}
}  // namespace mb

// Answers of a message box.
namespace resp {
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace resp

class Operador {
public:
    virtual ~Operador() = default;

    // Returns one of resp::*. `botones` combines mb:: button, icon and default codes.
    virtual int MsgBox(const QString& texto, int botones, const QString& titulo) = 0;

    // nullopt when the user cancelled.
    virtual std::optional<QString> InputBox(const QString& texto, const QString& titulo,
                                            const QString& inicial) = 0;

    // nullopt when the user cancelled; otherwise the chosen path.
    virtual std::optional<QString> AbrirArchivo(const QString& titulo, const QString& filtro) = 0;

    // nullopt when the user closed the calendar without choosing.
    virtual std::optional<QDate> Calendario(const QDate& inicial) = 0;

    // Shows a window modally and returns QDialog's result code.
    virtual int MostrarModal(QDialog& ventana) = 0;

    // Opens the file with the program the desktop associates with it; false when
    // nothing could open it.
    virtual bool AbrirConPrograma(const QString& ruta) = 0;
};

// The installed operator; the Qt one when nothing else was installed.
Operador& operador();

// Asks before a window drops what the user typed: "¿Está seguro de abandonar la carga de
// datos?", Sí or No, No as the default button. True when the user answered Sí.
bool abandonaCarga(const QString& titulo);

// Installs `nuevo` as the program's operator and returns the previous one.
std::unique_ptr<Operador> instalarOperador(std::unique_ptr<Operador> nuevo);

// The operator that shows real Qt dialogs.
class OperadorQt : public Operador {
public:
    // A message box takes no key for this long after it shows (milliseconds).
    static constexpr int kLecturaMs = 400;

    int MsgBox(const QString& texto, int botones, const QString& titulo) override;
    std::optional<QString> InputBox(const QString& texto, const QString& titulo,
                                    const QString& inicial) override;
    std::optional<QString> AbrirArchivo(const QString& titulo, const QString& filtro) override;
    std::optional<QDate> Calendario(const QDate& inicial) override;
    int MostrarModal(QDialog& ventana) override;
    bool AbrirConPrograma(const QString& ruta) override;
};

}  // namespace kx
