#include <gtest/gtest.h>

#include <stdexcept>

#include "ErrorVB.h"
#include "ManejoErrores.h"
#include "OperadorGuionado.h"
#include "UtilidadesKor.h"

using kx::Accion;
using kx::ErrorVB;
using kx::ManejoErrores;

TEST(ReportaError, MuestraElErrorYDevuelveLaRespuesta) {
    kx::test::OperadorDePrueba op;
    // Each scripted answer is used once, in order, and comes back as a number: Retry gives 4,
    // Ignore gives 5 and Abort gives 3. The box always shows AbortRetryIgnore with the Critical
    // icon.
    op->respuestas = {kx::resp::Retry, kx::resp::Ignore, kx::resp::Abort};
    const ErrorVB error(3265, "No se encontró el elemento", "ADODB");
    EXPECT_EQ(utilidadesKor().ReportaError(error, "IniContable"), 4);
    EXPECT_EQ(utilidadesKor().ReportaError(error, "IniContable"), 5);
    // Without a procedure name the title is still not empty.
    EXPECT_EQ(utilidadesKor().ReportaError(error), 3);

    ASSERT_EQ(op->mensajes.size(), 3u);
    const auto& primero = op->mensajes[0];
    EXPECT_EQ(primero.botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
    EXPECT_TRUE(primero.titulo.contains("IniContable"));
    EXPECT_TRUE(primero.texto.contains("3265"));
    EXPECT_TRUE(primero.texto.contains("No se encontró el elemento"));
    EXPECT_FALSE(op->mensajes[2].titulo.isEmpty());
}

TEST(ReportaError, LaOpcionCincoOfreceReintentarYCancelar) {
    kx::test::OperadorDePrueba op;
    op->respuestas = {kx::resp::Retry, kx::resp::Cancel};
    // With RetryCancel as the buttons, Retry runs the failing step again and Cancel leaves. So the
    // step runs twice, two boxes are shown, and paso returns false once the procedure has to exit.
    ManejoErrores h = ManejoErrores::conDialogo("Conexion Base Remota", kx::mb::RetryCancel);
    int ejecuciones = 0;
    EXPECT_FALSE(h.paso([&] {
        ++ejecuciones;
        throw ErrorVB(-2147217865, "No existe la tabla");
    }));
    EXPECT_EQ(ejecuciones, 2);
    EXPECT_TRUE(h.debeSalir());
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::RetryCancel | kx::mb::Critical);
    EXPECT_TRUE(op->mensajes[0].titulo.contains("Conexion Base Remota"));
}

namespace {

// A step that fails its first `fallos` runs.
struct PasoQueFalla {
    // The number of runs that throw before the step succeeds.
    int fallos;
    int ejecuciones = 0;
    void operator()() {
        ++ejecuciones;
        // Runs 1 to fallos throw error 13. With fallos = 2, runs one and two fail and run three
        // succeeds.
        if (ejecuciones <= fallos) throw ErrorVB(13, "No coinciden los tipos");
    }
};

}  // namespace

TEST(ManejoErrores, ReintentarVuelveAEjecutarElPaso) {
    kx::test::OperadorDePrueba op;
    op->respuestas = {kx::resp::Retry, kx::resp::Retry};
    ManejoErrores h = ManejoErrores::conDialogo("Cfg");
    PasoQueFalla paso{2};
    int siguiente = 0;
    // Two Retry answers cover two failures, so the third run succeeds, paso returns true, and the
    // next step runs normally.
    EXPECT_TRUE(h.paso([&] { paso(); }));
    EXPECT_TRUE(h.paso([&] { ++siguiente; }));
    EXPECT_EQ(paso.ejecuciones, 3);
    EXPECT_EQ(siguiente, 1);
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_TRUE(op->mensajes[0].titulo.contains("Cfg"));
    EXPECT_FALSE(h.debeSalir());
}

TEST(ManejoErrores, OmitirSigueConElPasoSiguiente) {
    kx::test::OperadorDePrueba op;
    op->respuestas = {kx::resp::Ignore};
    ManejoErrores h = ManejoErrores::conDialogo("Cfg");
    // With fallos = 5 and a single Ignore, the step runs once and is skipped. Its error stays
    // available through ultimoError.
    PasoQueFalla paso{5};
    int siguiente = 0;
    EXPECT_TRUE(h.paso([&] { paso(); }));
    EXPECT_TRUE(h.paso([&] { ++siguiente; }));
    EXPECT_EQ(paso.ejecuciones, 1);
    EXPECT_EQ(siguiente, 1);
    ASSERT_TRUE(h.ultimoError().has_value());
    EXPECT_EQ(h.ultimoError()->Number(), 13);
}

TEST(ManejoErrores, AnularSaleDelProcedimiento) {
    // Abort and Cancel both leave. From then on paso returns false and does not run its step, so
    // siguiente stays 0 and only one box is shown.
    for (int respuesta : {kx::resp::Abort, kx::resp::Cancel}) {
        kx::test::OperadorDePrueba op;
        op->respuestas = {respuesta};
        ManejoErrores h = ManejoErrores::conDialogo("IniContable");
        PasoQueFalla paso{5};
        int siguiente = 0;
        EXPECT_FALSE(h.paso([&] { paso(); }));
        EXPECT_FALSE(h.paso([&] { ++siguiente; }));
        EXPECT_TRUE(h.debeSalir());
        EXPECT_EQ(paso.ejecuciones, 1);
        EXPECT_EQ(siguiente, 0);
        EXPECT_EQ(op->mensajes.size(), 1u);
    }
}

TEST(ManejoErrores, SeguirSiempreSaltaCadaPasoQueFalla) {
    kx::test::OperadorDePrueba op;
    // seguirSiempre shows no box and skips every failing step. ultimoError keeps only the latest
    // error, and a std::runtime_error comes back with its what() text as the Description.
    // limpiaError empties it.
    ManejoErrores h = ManejoErrores::seguirSiempre();
    int hechos = 0;
    EXPECT_TRUE(h.paso([] { throw ErrorVB(5, "a"); }));
    EXPECT_TRUE(h.paso([&] { ++hechos; }));
    EXPECT_TRUE(h.paso([] { throw std::runtime_error("b"); }));
    EXPECT_TRUE(h.paso([&] { ++hechos; }));
    EXPECT_EQ(hechos, 2);
    EXPECT_TRUE(op->mensajes.empty());
    ASSERT_TRUE(h.ultimoError().has_value());
    EXPECT_EQ(h.ultimoError()->Description(), "b");
    h.limpiaError();
    EXPECT_FALSE(h.ultimoError().has_value());
}

TEST(ManejoErrores, ManejadorPropioDecidePorNumero) {
    // Error 5 and 3265 go on, any other leaves.
    ManejoErrores h = ManejoErrores::con([](const ErrorVB& e) {
        return e.Number() == 5 || e.Number() == 3265 ? Accion::Siguiente : Accion::Salir;
    });
    std::vector<int> hechos;
    h.paso([] { throw ErrorVB(5, "corte"); });
    h.paso([&] { hechos.push_back(1); });
    h.paso([] { throw ErrorVB(3265, "elemento"); });
    h.paso([&] { hechos.push_back(2); });
    // This error maps to Salir, so the step that would push 3 never runs and debeSalir becomes
    // true.
    h.paso([] { throw ErrorVB(-2147467259, "conexión"); });
    h.paso([&] { hechos.push_back(3); });
    EXPECT_EQ(hechos, (std::vector<int>{1, 2}));
    EXPECT_TRUE(h.debeSalir());
}

TEST(ManejoErrores, ExcepcionesEstandarLleganComoErrorVB) {
    kx::test::OperadorDePrueba op;
    op->respuestas = {kx::resp::Ignore};
    ManejoErrores h = ManejoErrores::conDialogo("LeeArchivo");
    EXPECT_TRUE(h.paso([] { throw std::out_of_range("índice fuera del intervalo"); }));
    ASSERT_EQ(op->mensajes.size(), 1u);
    // A std::out_of_range is reported as error 9 with its own text. std::invalid_argument becomes
    // 5, and an ErrorVB keeps its own number.
    EXPECT_TRUE(op->mensajes[0].texto.contains("9"));
    EXPECT_TRUE(op->mensajes[0].texto.contains("índice fuera del intervalo"));
    EXPECT_EQ(kx::comoErrorVB(std::invalid_argument("x")).Number(), 5);
    EXPECT_EQ(kx::comoErrorVB(ErrorVB(6, "Desbordamiento")).Number(), 6);
}
