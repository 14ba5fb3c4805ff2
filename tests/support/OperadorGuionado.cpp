/*
 * Stands in for the user in tests by implementing Operador with queues of scripted answers. Each
 * dialog call records what was asked and takes the front of its queue. OperadorDePrueba installs a
 * new scripted operator for its lifetime and restores the previous one when destroyed, keeping a
 * pointer through which the test scripts answers and reads what was shown.
 */
#include "OperadorGuionado.h"

namespace kx::test {

namespace {
// Takes the next scripted answer; none left means the user cancelled.
template <typename T>
std::optional<T> siguiente(std::deque<std::optional<T>>& guion) {
    // An empty queue and a queued nullopt both mean cancel; the nullopt entry is consumed too.
    if (guion.empty()) return std::nullopt;
    const bool hay = guion.front().has_value();
    // T() is only a placeholder when there is no value.
    T valor = hay ? *guion.front() : T();
    guion.pop_front();
    if (!hay) return std::nullopt;
    return valor;
}
}  // namespace

int OperadorGuionado::MsgBox(const QString& texto, int botones, const QString& titulo) {
    mensajes.push_back({texto, botones, titulo});
    // alMostrar runs before an answer is taken, while the message is still being shown.
    if (alMostrar) alMostrar(texto);
    if (!respuestas.empty()) {
        int r = respuestas.front();
        respuestas.pop_front();
        return r;
    }
    // Only the button bits pick the default answer.
    switch (botones & mb::ButtonsMask) {
        case mb::OKCancel: return resp::OK;
        case mb::AbortRetryIgnore: return resp::Abort;
        case mb::YesNoCancel:
        case mb::YesNo: return resp::Yes;
        // Retry would loop in a test that forgot to script an answer.
        case mb::RetryCancel: return resp::Cancel;
        default: return resp::OK;
    }
}

std::optional<QString> OperadorGuionado::InputBox(const QString& texto, const QString&,
                                                  const QString&) {
    preguntas.push_back(texto);
    return siguiente(entradas);
}

std::optional<QString> OperadorGuionado::AbrirArchivo(const QString&, const QString&) {
    return siguiente(archivos);
}

std::optional<QDate> OperadorGuionado::Calendario(const QDate&) {
    return siguiente(fechas);
}

int OperadorGuionado::MostrarModal(QDialog& ventana) {
    ++modalesMostrados;
    // Calls are counted even when none are scripted; an unscripted window is rejected.
    if (modales.empty()) return QDialog::Rejected;
    // The function is moved out before the front is popped.
    auto f = std::move(modales.front());
    modales.pop_front();
    return f(ventana);
}

bool OperadorGuionado::AbrirConPrograma(const QString& ruta) {
    archivosAbiertos.push_back(ruta);
    return abreArchivos;
}

OperadorDePrueba::OperadorDePrueba() {
    auto nuevo = std::make_unique<OperadorGuionado>();
    // The pointer is taken before ownership moves into the install call.
    op_ = nuevo.get();
    anterior_ = instalarOperador(std::move(nuevo));
}

// Restores the operator that was in place before construction.
OperadorDePrueba::~OperadorDePrueba() { instalarOperador(std::move(anterior_)); }

}  // namespace kx::test
