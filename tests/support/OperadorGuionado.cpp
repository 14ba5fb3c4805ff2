#include "OperadorGuionado.h"

namespace kx::test {

int OperadorGuionado::MsgBox(const QString& texto, int botones, const QString& titulo) {
    mensajes.push_back({texto, botones, titulo});
    if (!respuestas.empty()) {
        int r = respuestas.front();
        respuestas.pop_front();
        return r;
    }
    switch (botones & mb::ButtonsMask) {
        case mb::OKCancel: return resp::OK;
        case mb::AbortRetryIgnore: return resp::Abort;
        case mb::YesNoCancel:
        case mb::YesNo: return resp::Yes;
        case mb::RetryCancel: return resp::Retry;
        default: return resp::OK;
    }
}

std::optional<QString> OperadorGuionado::InputBox(const QString& texto, const QString&,
                                                  const QString&) {
    preguntas.push_back(texto);
    if (entradas.empty()) return std::nullopt;
    auto r = entradas.front();
    entradas.pop_front();
    return r;
}

std::optional<QString> OperadorGuionado::AbrirArchivo(const QString&, const QString&) {
    if (archivos.empty()) return std::nullopt;
    auto r = archivos.front();
    archivos.pop_front();
    return r;
}

std::optional<QDate> OperadorGuionado::Calendario(const QDate&) {
    if (fechas.empty()) return std::nullopt;
    auto r = fechas.front();
    fechas.pop_front();
    return r;
}

int OperadorGuionado::MostrarModal(QDialog& ventana) {
    ++modalesMostrados;
    if (modales.empty()) return QDialog::Rejected;
    auto f = std::move(modales.front());
    modales.pop_front();
    return f(ventana);
}

OperadorDePrueba::OperadorDePrueba() {
    auto nuevo = std::make_unique<OperadorGuionado>();
    op_ = nuevo.get();
    anterior_ = instalarOperador(std::move(nuevo));
}

OperadorDePrueba::~OperadorDePrueba() { instalarOperador(std::move(anterior_)); }

}  // namespace kx::test
