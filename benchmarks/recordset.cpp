// Reading 100,000 movement lines through AbrirRecordset (a streamed forward-only read, every
// field's value taken) against the bare sqlite3 step loop reading the same columns of the same
// file in the same run. The bare loop gives its caller what the recordset gives: a QString per
// text, a date-time per date, a double per amount (each distinct date built once, as the
// recordset does); before timing, both reads are checked to give the same values. Prints that
// ratio, and for scale the one against a loop that only takes sqlite3's bytes.
// Run by hand (not by ctest): ./bench_recordset

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDateTime>
#include <cstdio>
#include <unordered_map>

#include "BaseBench.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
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

// Opened as the engine opens its connections: one thread at a time, no locking per call.
sqlite3* abreBare() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(gRuta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    kx::dialect::registerOn(db);
    return db;
}

// The query's rows as a caller of sqlite3 turns them into values, handed to `valor(columna,
// value)`: the query's date (column 0) as a date-time, its amount (column 6) as a double, the
// others as texts; NULL as nothing. Returns the rows read.
template <typename Valor>
long leeBare(sqlite3* db, const QByteArray& sql, std::unordered_map<int, QDateTime>& fechas, Valor&& valor) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const int campos = sqlite3_column_count(st);
    long filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++filas;
        for (int c = 0; c < campos; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                valor(c, QVariant());
                continue;
            }
            if (c == 6) {
                valor(c, sqlite3_column_double(st, c));
                continue;
            }
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (c == 0 && n == 10) {  // 'yyyy-mm-dd'
                const int y = std::atoi(p), m = std::atoi(p + 5), d = std::atoi(p + 8);
                auto it = fechas.find(y * 10000 + m * 100 + d);
                if (it == fechas.end())
                    it = fechas.emplace(y * 10000 + m * 100 + d, QDateTime(QDate(y, m, d), QTime(0, 0))).first;
                valor(c, it->second);
            } else {
                valor(c, QString::fromUtf8(p, n));
            }
        }
    }
    sqlite3_finalize(st);
    return filas;
}

void BM_Sqlite3Valores(benchmark::State& estado) {
    sqlite3* db = abreBare();
    const QByteArray sql = kx::dialect::toSqlite(kConsulta).toUtf8();
    long filas = 0;
    for (auto _ : estado) {
        std::unordered_map<int, QDateTime> fechas;
        filas = leeBare(db, sql, fechas, [](int, const auto& v) { benchmark::DoNotOptimize(v); });
    }
    sqlite3_close(db);
    if (filas != kFilas) estado.SkipWithError("no se leyeron todas las filas");
}

// For scale: the floor of any read, sqlite3's own bytes taken and turned into nothing.
void BM_Sqlite3PasoAPaso(benchmark::State& estado) {
    sqlite3* db = abreBare();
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

// The two reads compared value by value, type included: the bare loop must give what the
// recordset gives, or the ratio compares different work. Returns the cells that differ.
long diferenciasDeValores() {
    std::vector<std::vector<QVariant>> recordset;
    {
        QString sentencia = kConsulta;
        ado::Recordset rs;
        gDB().AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                             ado::adReadStreamed, false);
        for (; !rs.Eof(); rs.MoveNext()) {
            recordset.emplace_back();
            for (int c = 0; c < rs.FieldCount(); ++c) recordset.back().push_back(rs.Fields(c).Value());
        }
    }
    sqlite3* db = abreBare();
    std::unordered_map<int, QDateTime> fechas;
    long fila = -1, distintas = 0;
    const long filas = leeBare(db, kx::dialect::toSqlite(kConsulta).toUtf8(), fechas, [&](int c, const auto& v) {
        if (c == 0) ++fila;
        const QVariant bare = QVariant::fromValue(v);
        const QVariant& suyo = recordset.at(static_cast<size_t>(fila)).at(static_cast<size_t>(c));
        if (bare.metaType() != suyo.metaType() || bare != suyo) ++distintas;
    });
    sqlite3_close(db);
    return distintas + std::labs(filas - static_cast<long>(recordset.size()));
}

// Medians of several runs: a loaded machine should not decide the ratio.
BENCHMARK(BM_AbrirRecordsetLectura)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sqlite3Valores)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sqlite3PasoAPaso)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida& c) {
    gRuta = c.abreBase(QStringLiteral("lectura.db"));
    {
        ado::Connection cn;
        cn.Open(kx::test::textoConexion(gRuta));
        cn.ExecuteNativeScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, FECHA, TC, "
            "SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE) "
            "SELECT '2026', 1, i / 4, 'VTAS', date('2026-01-01', '+' || (i % 365) || ' days'), "
            "'FAVE', '0001', printf('%08d', i / 4), 'A', i % 4, printf('1.1.%02d', i % 50), "
            "CASE WHEN i % 2 THEN 'D' ELSE 'H' END, (i % 9973) / 100.0, 'Factura de venta ' || i "
            "FROM n;")
                                   .arg(kFilas));
        cn.Close();
    }
    if (const long d = diferenciasDeValores(); d != 0) {
        std::fprintf(stderr, "el recordset y la lectura directa difieren en %ld valores\n", d);
        return 1;
    }
    ReporteConTiempos reporte;
    benchmark::RunSpecifiedBenchmarks(&reporte);
    const std::string a = "BM_AbrirRecordsetLectura/repeats:7_median";
    const auto razon = [&](const char* titulo, const std::string& b) {
        if (reporte.tiempo(a) > 0 && reporte.tiempo(b) > 0)
            std::printf(
                "AbrirRecordset / %s (medianas): %.2fx en tiempo real, %.2fx en CPU "
                "(%.1f ms / %.1f ms)\n",
                titulo, reporte.tiempo(a) / reporte.tiempo(b),
                reporte.tiempoCpu(a) / reporte.tiempoCpu(b), reporte.tiempo(a), reporte.tiempo(b));
    };
    razon("sqlite3 con los mismos valores", "BM_Sqlite3Valores/repeats:7_median");
    razon("sqlite3 sólo bytes", "BM_Sqlite3PasoAPaso/repeats:7_median");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Consola, cuerpo);
}
