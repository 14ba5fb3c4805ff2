// The summary window's overlap check and the spreadsheet export, each against the bare
// work on the same data in the same run: the overlap as one SQL count on sqlite3, the
// export as the rows stepped with sqlite3 and written with libxlsxwriter directly.
//
//   bench_resumen

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include "BaseBench.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "PlanillaKor.h"
#include "ReglasResumen.h"

namespace {

// Path of the database the run frame opens. cuerpo sets it before any benchmark runs, and both
// bare benchmarks open their own sqlite3 connection on it.
QString rutaBase;
// The control script counts i from 0 to kAnios * 365 inclusive, so it writes 3,651 records, one a
// day from 2016-01-01. The summary line prints that same count.
constexpr int kAnios = 10;        // a daily sub-journal: one control record a day
constexpr int kFilasPlanilla = 100000;

// One script on the program's own connection, run before any timing: the CAJA control records,
// every fiftieth marked ANULADO (i = 0, 50, 100...), then table T with the rows both exports read.
void llena() {
    QString script = QStringLiteral("WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d "
                                    "WHERE i < %1) INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, "
                                    "MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, FECHA_HASTA, ANULADO) "
                                    "SELECT 'CAJA', CAST(strftime('%m', date('2016-01-01', '+' || i || "
                                    "' days')) AS INTEGER), 2016 + i / 366, i + 1, date('2016-01-01', "
                                    "'+' || i || ' days'), date('2016-01-01', '+' || i || ' days'), "
                                    "i % 50 = 0 FROM d;\n")
                         .arg(kAnios * 365);
    // T's four columns are what exportaBare writes by position: text, number, number, text. For i
    // = 12345, SUCURSAL is '2346' (12345 % 9999) and IMPORTE is 15431.25.
    script += QStringLiteral("CREATE TABLE T (SUCURSAL VARCHAR(4), NUMERO INT, IMPORTE MONEY, "
                             "DETALLE VARCHAR(50));\nWITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                             "SELECT i + 1 FROM n WHERE i < %1) INSERT INTO T SELECT printf('%04d', "
                             "i % 9999), i, i * 1.25, 'DETALLE ' || i FROM n;\n")
                  .arg(kFilasPlanilla);
    gDB().gCnn().ExecuteNativeScript(script);
}

// A day after every summary: every record is read and none overlaps.
const QDate kLibre(2030, 6, 1);

// The program's overlap rule on kLibre, which solapaBare writes as the literal '2030-06-01'. The
// two must change together, or they check different days.
void BM_SolapaVentana(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kx::resumen::VerificaAsientoResumen(kLibre, kLibre, "CAJA"));
}

bool solapaBare(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE TRIM(SUBDIARIO) = 'CAJA' "
                       "AND (ANULADO IS NULL OR ANULADO = 0) AND FECHA_DESDE <= '2030-06-01' "
                       "AND FECHA_HASTA >= '2030-06-01'",
                       -1, &st, nullptr);
    // COUNT(*) without GROUP BY yields exactly one row even when nothing matches, so a single step
    // reaches the count.
    sqlite3_step(st);
    const bool libre = sqlite3_column_int(st, 0) == 0;
    sqlite3_finalize(st);
    return libre;
}

// The connection opens outside the timed loop, but each iteration prepares, steps and finalizes
// the statement anew inside solapaBare.
void BM_SolapaSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(rutaBase.toUtf8().constData(), &db);
    for (auto _ : state) benchmark::DoNotOptimize(solapaBare(db));
    sqlite3_close(db);
}

// The returned file is deleted each time, so repeated runs leave no workbook behind.
void exportaVentana() {
    const QString ruta = planillaKor().ExportaConsulta(QStringLiteral("SELECT * FROM T"), QString(),
                                                       QStringLiteral("Planilla"));
    QFile::remove(ruta);
}

void exportaBare(sqlite3* db, const QString& carpeta) {
    const QByteArray ruta = (carpeta + QStringLiteral("/bare.xlsx")).toUtf8();
    lxw_workbook_options o{};
    // In constant-memory mode libxlsxwriter flushes each row once a later one is started, so rows
    // must be written in increasing order, as here: title at row 0, column names at row 1, data
    // from row 2.
    o.constant_memory = LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(ruta.constData(), &o);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Planilla");
    worksheet_write_string(hoja, 0, 0, "Planilla", nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM T", -1, &st, nullptr);
    const int cols = sqlite3_column_count(st);
    for (int c = 0; c < cols; ++c)
        worksheet_write_string(hoja, 1, static_cast<lxw_col_t>(c), sqlite3_column_name(st, c), nullptr);
    lxw_row_t fila = 2;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Columns are written by position to match T as llena creates it; a different query would
        // need these four writes changed.
        worksheet_write_string(hoja, fila, 0, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), nullptr);
        worksheet_write_number(hoja, fila, 1, sqlite3_column_double(st, 1), nullptr);
        worksheet_write_number(hoja, fila, 2, sqlite3_column_double(st, 2), nullptr);
        worksheet_write_string(hoja, fila, 3, reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), nullptr);
        ++fila;
    }
    sqlite3_finalize(st);
    workbook_close(libro);
    QFile::remove(QString::fromUtf8(ruta));
}

// Points at the run's own temporary folder (c.dir) and is not owned here. cuerpo sets it before
// BM_ExportaLibxlsxwriter dereferences it.
QTemporaryDir* carpetaBare = nullptr;

void BM_ExportaVentana(benchmark::State& state) {
    for (auto _ : state) exportaVentana();
}

void BM_ExportaLibxlsxwriter(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(rutaBase.toUtf8().constData(), &db);
    for (auto _ : state) exportaBare(db, carpetaBare->path());
    sqlite3_close(db);
}

BENCHMARK(BM_SolapaVentana)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolapaSqlite)->Unit(benchmark::kMillisecond);
// Each export writes 100,000 rows, so these are held to three iterations instead of letting the
// library choose.
BENCHMARK(BM_ExportaVentana)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportaLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// Best of `veces` runs, in milliseconds.
double mejor(const std::function<void()>& f, int veces) {
    // Starts far above any real time, so the first run always replaces it; with veces at zero the
    // result stays 1e18.
    double m = 1e18;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        // Nanoseconds become milliseconds, so 2,500,000 ns gives 2.5 ms.
        m = std::min(m, t.nsecsElapsed() / 1e6);
    }
    return m;
}

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida& c) {
    carpetaBare = &c.dir;
    rutaBase = c.abreBase(QStringLiteral("resumen.db"));
    llena();

    benchmark::RunSpecifiedBenchmarks();

    // Apart from the library's report, each side is timed again here as its best run (20 runs for
    // the overlap check, 3 for the exports), and the printed ratios come from these times.
    sqlite3* bare = nullptr;
    sqlite3_open(rutaBase.toUtf8().constData(), &bare);
    const double solapa =
        mejor([] { kx::resumen::VerificaAsientoResumen(kLibre, kLibre, "CAJA"); }, 20);
    const double solapaSql = mejor([bare] { solapaBare(bare); }, 20);
    const double exporta = mejor(exportaVentana, 3);
    const double exportaSql = mejor([bare, &c] { exportaBare(bare, c.dir.path()); }, 3);
    sqlite3_close(bare);
    std::printf("Solapamiento (%d registros): ventana %.2f ms, SQL directo %.2f ms, razón %.1f\n",
                kAnios * 365 + 1, solapa, solapaSql, solapa / solapaSql);
    std::printf(
        "Planilla (%d filas): ExportaConsulta %.1f ms, libxlsxwriter directo %.1f ms, "
        "razón %.2f\n",
        kFilasPlanilla, exporta, exportaSql, exporta / exportaSql);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Ventanas, cuerpo);
}
