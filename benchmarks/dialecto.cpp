// Rewriting SQL Server text for SQLite on statements that grow: nested CONVERTs and chains of
// SELECT TOP ... UNION ALL. The rewriting must grow linearly with the statement; for scale,
// the same run times SQLite preparing the rewritten text (the engine's own reading of it).
// Prints, per shape, the time growth from n to 4n (4 when linear) and the ratio to SQLite.
// Run by hand (not by ctest): ./bench_dialecto

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "BaseBench.h"
#include "SqlDialect.h"
#include "Tiempos.h"

namespace {

QString convertsAnidados(int n) {
    QString s = QStringLiteral("SELECT ");
    for (int i = 0; i < n; ++i) s += QStringLiteral("CONVERT(VARCHAR(20), CAST(");
    s += QStringLiteral("1");
    for (int i = 0; i < n; ++i) s += QStringLiteral(" AS INT))");
    return s;
}

QString unionesConTop(int n) {
    QStringList partes;
    for (int i = 0; i < n; ++i)
        partes << QStringLiteral("SELECT TOP 1 %1 AS A FROM T WHERE B = 'x%1'").arg(i);
    return partes.join(QStringLiteral(" UNION ALL "));
}

using Forma = QString (*)(int);

Forma forma(int cual) { return cual == 0 ? convertsAnidados : unionesConTop; }

void BM_Reescritura(benchmark::State& estado) {
    const QString sql = forma(static_cast<int>(estado.range(0)))(static_cast<int>(estado.range(1)));
    for (auto _ : estado) benchmark::DoNotOptimize(kx::dialect::toSqlite(sql));
}

void BM_Sqlite3Prepare(benchmark::State& estado) {
    const QString sql = forma(static_cast<int>(estado.range(0)))(static_cast<int>(estado.range(1)));
    const QByteArray texto = kx::dialect::toSqlite(sql).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    kx::dialect::registerOn(db);
    sqlite3_exec(db, "CREATE TABLE T (B VARCHAR(10) COLLATE LATIN_CI)", nullptr, nullptr, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 100000);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100000);
    for (auto _ : estado) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, texto.constData(), -1, &st, nullptr) != SQLITE_OK) {
            estado.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

BENCHMARK(BM_Reescritura)->ArgsProduct({{0, 1}, {100, 400}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sqlite3Prepare)->ArgsProduct({{0, 1}, {100, 400}})->Unit(benchmark::kMicrosecond);

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida&) {
    ReporteConTiempos reporte;
    benchmark::RunSpecifiedBenchmarks(&reporte);
    auto tiempo = [&](const char* nombre, int f, int n) {
        return reporte.tiempo(std::string(nombre) + "/" + std::to_string(f) + "/" +
                              std::to_string(n));
    };
    const char* nombres[] = {"CONVERT/CAST anidados", "SELECT TOP ... UNION ALL"};
    for (int f = 0; f < 2; ++f) {
        const double chico = tiempo("BM_Reescritura", f, 100),
                     grande = tiempo("BM_Reescritura", f, 400);
        const double sqlite = tiempo("BM_Sqlite3Prepare", f, 400);
        if (chico > 0)
            std::printf(
                "%s: crecimiento de 100 a 400 = %.2fx (lineal: 4x); reescritura / "
                "sqlite3 = %.2fx (0: SQLite no prepara ese anidamiento)\n",
                nombres[f], grande / chico, sqlite > 0 ? grande / sqlite : 0.0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Consola, cuerpo);
}
