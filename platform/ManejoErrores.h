#pragma once
// The original's "On Error" handling made explicit: a procedure runs its steps
// through one ManejoErrores, and an error raised in a step goes to the handler
// chosen for the procedure, which retries the step, goes on with the next one,
// or makes the procedure leave:
//
//     kx::ManejoErrores h = kx::ManejoErrores::conDialogo("Cfg");
//     if (!h.paso([&] { abre(); })) return {};
//     if (!h.paso([&] { lee(); })) return {};
//
// Once the procedure must leave, later steps are not run and paso() keeps
// returning false, so a list of steps can also be written without checks and
// tested once with debeSalir().

#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "ErrorVB.h"
#include "Operador.h"

namespace kx {

enum class Accion { Reintentar, Siguiente, Salir };

// The error a step raised, in the form the handlers read: kx::ErrorVB as it is,
// other standard exceptions with a runtime number (7 out of memory, 9 out of
// range, 5 invalid argument, 51 otherwise) and their text.
ErrorVB comoErrorVB(const std::exception& e);

// What an error dialog's answer asks of the procedure: Retry runs the failing step
// again, Ignore goes on with the next one, any other answer leaves.
Accion accionDeRespuesta(int respuesta);

class ManejoErrores {
  public:
    using Manejador = std::function<Accion(const ErrorVB&)>;

    // The closed library's error dialog naming `rutina` with the buttons of `opcion`
    // (UtilidadesKor::ReportaError): Retry runs the step again, Ignore goes on with
    // the next step, any other answer leaves.
    static ManejoErrores conDialogo(const QString& rutina = {}, int opcion = mb::AbortRetryIgnore);
    // Every failing step is skipped ("resume next").
    static ManejoErrores seguirSiempre();
    // The procedure's own handler decides.
    static ManejoErrores con(Manejador manejador);

    // Runs one step. Returns false when the procedure must leave (because of this
    // step or an earlier one); the step is then not run.
    template <typename Paso>
    bool paso(Paso&& f) {
        while (!salir_) {
            try {
                f();
                return true;
            } catch (const ErrorVB& e) {
                if (!trata(e)) return !salir_;
            } catch (const std::exception& e) {
                if (!trata(comoErrorVB(e))) return !salir_;
            }
        }
        return false;
    }

    bool debeSalir() const { return salir_; }
    // The last error handled (the original's Err), until limpiaError().
    const std::optional<ErrorVB>& ultimoError() const { return ultimoError_; }
    void limpiaError() { ultimoError_.reset(); }

  private:
    explicit ManejoErrores(Manejador m) : manejador_(std::move(m)) {}
    // Records the error and applies the handler; true when the step must run again.
    bool trata(const ErrorVB& e);

    Manejador manejador_;
    bool salir_ = false;
    std::optional<ErrorVB> ultimoError_;
};

// Runs an event handler that traps nothing of its own: an error that escapes it is
// shown once in the error dialog under `rutina`, and the program goes on.
void reportaSiFalla(const QString& rutina, const std::function<void()>& manejador);

}  // namespace kx
