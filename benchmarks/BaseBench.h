#pragma once
// What every benchmark does around its own work: a fresh database from db/ with the
// program's shared database object connected to it, and the frame of its main.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "OperadorGuionado.h"

namespace kx::bench {

inline void abreBase(const QString& ruta) {
    kx::test::creaBase(ruta);
    DB_Dll& db = gDB();
    db.gConnString = kx::test::textoConexion(ruta);
    db.gCnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

// What a benchmark's body gets: the scripted operator that answers every dialog (a
// dialog would stop the run), a temporary folder, and the messages it expects to see.
struct Corrida {
    kx::test::OperadorGuionado& op;
    QTemporaryDir& dir;
    // A message the body does not expect fails the run: it means the work went wrong.
    std::function<bool(const QString&)> esperado = [](const QString&) { return false; };

    // A fresh database in the folder, connected as the program's database.
    QString abreBase(const QString& nombre) {
        const QString ruta = dir.filePath(nombre);
        kx::bench::abreBase(ruta);
        return ruta;
    }
};

enum class Aplicacion { Consola, Ventanas };

// A benchmark's main: the application (offscreen unless a platform is set), Google
// Benchmark's own arguments, the body (which runs the benchmarks and prints its ratios),
// then the shared connection closed and every unexpected message printed. Returns the
// body's exit code, or 1 when a message showed that it did not expect.
inline int principal(int argc, char** argv, Aplicacion tipo,
                     const std::function<int(Corrida&)>& cuerpo) {
    std::unique_ptr<QCoreApplication> app;
    if (tipo == Aplicacion::Ventanas) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    kx::test::OperadorDePrueba op;
    QTemporaryDir dir;
    Corrida corrida{*op, dir};
    int salida = cuerpo(corrida);
    benchmark::Shutdown();
    if (ado::Connection& cnn = gDB().gCnn(); cnn.State() == ado::adStateOpen) cnn.Close();
    for (const auto& m : op->mensajes)
        if (!corrida.esperado(m.texto)) {
            std::fprintf(stderr, "mensaje: %s\n", qPrintable(m.texto));
            salida = 1;
        }
    return salida;
}

}  // namespace kx::bench
