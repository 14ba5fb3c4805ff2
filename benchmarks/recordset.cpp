// Reading 100,000 movement lines through AbrirRecordset (a streamed forward-only read, every
// field's value taken) against the bare sqlite3 step loop reading the same columns of the same
// file in the same run. Prints the ratio of the two.
// Run by hand (not by ctest): ./bench_recordset

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "OperadorGuionado.h"
#include "SqlDialect.h"
#include "Tiempos.h"

namespace {

constexpr int kFilas = 100000;
const QString kConsulta = QStringLiteral(
    "SELECT FECHA, TC, SUCURSAL, NUMERO, CUENTA, [DEBE-HABER], IMPORTE, DETALLE FROM MV_ASIENTOS");
QString gRuta;

void BM_AbrirRecordsetLectura(benchmark::State& estado) {
    long filas = 0;
    for (auto _ : estado) {
        QString sentencia = kConsulta;
        ado::Recordset rs;
        gDB().AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                             ado::adReadStreamed, false);
        const int campos = rs.FieldCount();
        filas = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++filas)
            for (int c = 0; c < campos; ++c) benchmark::DoNotOptimize(rs.Fields(c).Value());
        rs.Close();
    }
    if (filas != kFilas) estado.SkipWithError("no se leyeron todas las filas");
    estado.counters["filas"] = static_cast<double>(filas);
}

void BM_Sqlite3PasoAPaso(benchmark::State& estado) {
    sqlite3* db = nullptr;
    // Opened as the engine opens its connections: one thread at a time, no locking per call.
    sqlite3_open_v2(gRuta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    kx::dialect::registerOn(db);
    const QByteArray sql = kx::dialect::toSqlite(kConsulta).toUtf8();
    long filas = 0;
    for (auto _ : estado) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        const int campos = sqlite3_column_count(st);
        filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++filas;
            for (int c = 0; c < campos; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                        break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                        break;
                    default:
                        break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (filas != kFilas) estado.SkipWithError("no se leyeron todas las filas");
}

// Medians of several runs: a loaded machine should not decide the ratio.
BENCHMARK(BM_AbrirRecordsetLectura)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sqlite3PasoAPaso)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    kx::test::OperadorDePrueba op;
    QTemporaryDir dir;
    gRuta = dir.filePath(QStringLiteral("lectura.db"));
    kx::test::creaBase(gRuta);
    {
        ado::Connection c;
        c.Open(kx::test::textoConexion(gRuta));
        c.ExecuteNativeScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, FECHA, TC, "
            "SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE) "
            "SELECT '2026', 1, i / 4, 'VTAS', date('2026-01-01', '+' || (i % 365) || ' days'), "
            "'FAVE', '0001', printf('%08d', i / 4), 'A', i % 4, printf('1.1.%02d', i % 50), "
            "CASE WHEN i % 2 THEN 'D' ELSE 'H' END, (i % 9973) / 100.0, 'Factura de venta ' || i "
            "FROM n;")
                                   .arg(kFilas));
        c.Close();
    }
    DB_Dll& db = gDB();
    db.gConnString = kx::test::textoConexion(gRuta);
    db.gCnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;

    ReporteConTiempos reporte;
    benchmark::RunSpecifiedBenchmarks(&reporte);
    benchmark::Shutdown();
    db.gCnn().Close();
    const std::string a = "BM_AbrirRecordsetLectura/repeats:7_median",
                      b = "BM_Sqlite3PasoAPaso/repeats:7_median";
    if (reporte.tiempo(b) > 0)
        std::printf("AbrirRecordset / sqlite3 (medianas): %.2fx en tiempo real, %.2fx en CPU "
                    "(%.1f ms / %.1f ms)\n",
                    reporte.tiempo(a) / reporte.tiempo(b), reporte.tiempoCpu(a) / reporte.tiempoCpu(b),
                    reporte.tiempo(a), reporte.tiempo(b));
    return op->mensajes.empty() ? 0 : 1;
}
