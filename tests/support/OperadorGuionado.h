#pragma once
// Scripted operator for tests: records every dialog and answers from a script.

#include <QDialog>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Operador.h"

namespace kx::test {

struct Mensaje {
    QString texto;
    int botones = 0;
    QString titulo;
};

class OperadorGuionado : public Operador {
public:
    // Answers for the next message boxes, in order; when the script runs out the
    // first button's natural answer is given (OK, Abort, Yes), and Cancel to Retry/Cancel.
    std::deque<int> respuestas;
    std::deque<std::optional<QString>> entradas;   // InputBox answers
    std::deque<std::optional<QString>> archivos;   // file-dialog answers
    std::deque<std::optional<QDate>> fechas;       // calendar answers
    // Drives a modal window; returns the dialog result. Without one the window is rejected.
    std::deque<std::function<int(QDialog&)>> modales;

    std::vector<Mensaje> mensajes;  // every message box shown
    // Called with each message box's text as it shows, to look at the window then.
    std::function<void(const QString&)> alMostrar;
    std::vector<QString> preguntas;  // every input-box prompt
    int modalesMostrados = 0;
    std::vector<QString> archivosAbiertos;  // every file opened with its program
    bool abreArchivos = true;               // the answer of AbrirConPrograma

    int MsgBox(const QString& texto, int botones, const QString& titulo) override;
    std::optional<QString> InputBox(const QString& texto, const QString& titulo,
                                    const QString& inicial) override;
    std::optional<QString> AbrirArchivo(const QString& titulo, const QString& filtro) override;
    std::optional<QDate> Calendario(const QDate& inicial) override;
    int MostrarModal(QDialog& ventana) override;
    bool AbrirConPrograma(const QString& ruta) override;
};

// Installs a scripted operator for the life of the object and restores the previous one.
class OperadorDePrueba {
public:
    OperadorDePrueba();
    ~OperadorDePrueba();
    OperadorGuionado* operator->() { return op_; }
    OperadorGuionado& operator*() { return *op_; }

private:
    OperadorGuionado* op_;
    std::unique_ptr<Operador> anterior_;
};

}  // namespace kx::test
