// The list lookup window on lists of up to 100,000 rows: opening (query, columns, rows,
// widths, layout) against the bare sqlite3 loop over the same query and file, one key
// typed into a search box, and an F5 filter with its reload. The ratios are printed at
// the end of the run.
// Run by hand (not by ctest): QT_QPA_PLATFORM=offscreen ./bench_lookups_lista

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>

#include "BaseBench.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "Lib_FrmCons3.h"
#include "SqlDialect.h"
#include "VistaLista.h"

namespace {

const QString kConsulta =
    QStringLiteral("SELECT CODIGO, DESCRIPCION, TITULO FROM MA_CUENTAS ORDER BY CODIGO");

// Mean milliseconds per iteration of each measure, by name and row count.
std::map<std::pair<std::string, int>, double> medias;

using Reloj = std::chrono::steady_clock;
double ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One database per row count, kept for the whole run.
class Base {
  public:
    explicit Base(int filas) : ruta(carpeta_.filePath(QStringLiteral("bench.db"))) {
        qputenv("KX_PROGRAM_DIR", carpeta_.path().toLocal8Bit());
        kx::test::creaBase(ruta);
        ado::Connection c;
        c.Open(kx::test::textoConexion(ruta));
        c.ExecuteNativeScript(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) "
                "SELECT printf('%06d', i), 'Cuenta numero ' || i, i % 2 FROM n;")
                .arg(filas));
        c.Close();
        DB_Dll& db = gDB();
        if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
        db.gCnn().Open(kx::test::textoConexion(ruta));
        db.gEsAdmin = true;
    }

  private:
    QTemporaryDir carpeta_;

  public:
    const QString ruta;
};

const Base& usaBase(int filas) {
    static std::unique_ptr<Base> base;
    static int actual = 0;
    if (actual != filas) {
        base.reset();
        base = std::make_unique<Base>(filas);
        actual = filas;
    }
    return *base;
}

// The same query with the sqlite3 C API alone, on the same file (with the collation its
// ORDER BY needs): every row stepped and each column's text copied into a QString, as
// the least a list of texts needs.
void BM_ConsultaSqliteDesnuda(benchmark::State& estado) {
    const int filas = static_cast<int>(estado.range(0));
    const Base& base = usaBase(filas);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(base.ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        estado.SkipWithError("no abre");
        return;
    }
    // The text columns' collation, as every connection of the program has it.
    kx::dialect::registerOn(db);
    const QByteArray sql = kConsulta.toUtf8();
    double total = 0;
    for (auto _ : estado) {
        const auto t0 = Reloj::now();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        std::vector<QString> textos;
        textos.reserve(static_cast<size_t>(filas) * 3);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 3; ++c)
                textos.push_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                    sqlite3_column_bytes(st, c)));
        sqlite3_finalize(st);
        total += ms(Reloj::now() - t0);
        if (static_cast<int>(textos.size()) != filas * 3) estado.SkipWithError("filas de menos");
        benchmark::DoNotOptimize(textos.data());
    }
    sqlite3_close(db);
    medias[{"desnuda", filas}] = total / static_cast<double>(estado.iterations());
}
BENCHMARK(BM_ConsultaSqliteDesnuda)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AbrirLista(benchmark::State& estado) {
    const int filas = static_cast<int>(estado.range(0));
    usaBase(filas);
    {
        // One load first, as the others warm up over many iterations: the file's pages
        // and the fonts are then read already.
        Lib_FrmCons3 w;
        w.SQL = kConsulta;
        w.Form_Load();
    }
    double total = 0;
    for (auto _ : estado) {
        Lib_FrmCons3 w;
        w.SQL = kConsulta;
        const auto t0 = Reloj::now();
        w.Form_Load();
        total += ms(Reloj::now() - t0);
        if (w.ListView1->cantidadFilas() != filas) estado.SkipWithError("filas de menos");
        estado.PauseTiming();  // the window's teardown is no part of the load
        w.ListView1->modelo()->quitaFilas();
        estado.ResumeTiming();
    }
    estado.SetItemsProcessed(estado.iterations() * filas);
    medias[{"lista", filas}] = total / static_cast<double>(estado.iterations());
}
BENCHMARK(BM_AbrirLista)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The database layer alone: the query opened as the window opens it and every value read,
// so that what the window adds to the load shows apart from it.
void BM_SoloRecordset(benchmark::State& estado) {
    const int filas = static_cast<int>(estado.range(0));
    usaBase(filas);
    double total = 0;
    for (auto _ : estado) {
        const auto t0 = Reloj::now();
        ado::Recordset rs;
        QString sentencia = kConsulta + u' ';
        gDB().AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                             -1, true);
        int n = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++n)
            for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(rs.Fields(c).Value());
        gDB().CierraRecordset(rs);
        total += ms(Reloj::now() - t0);
        if (n != filas) estado.SkipWithError("filas de menos");
    }
    medias[{"recordset", filas}] = total / static_cast<double>(estado.iterations());
}
BENCHMARK(BM_SoloRecordset)->Arg(100000)->Unit(benchmark::kMillisecond);

// One key, the last of the code of the last row: the search walks the whole list.
void BM_UnaTeclaEnLaBusqueda(benchmark::State& estado) {
    const int filas = static_cast<int>(estado.range(0));
    usaBase(filas);
    Lib_FrmCons3 w;
    w.SQL = kConsulta;
    w.Form_Load();
    const QString codigo = QStringLiteral("%1").arg(filas, 6, 10, QLatin1Char('0'));
    double total = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        w.CmbSearch(0)->setEditText(codigo.chopped(1));
        estado.ResumeTiming();
        const auto t0 = Reloj::now();
        QTest::keyClick(w.CmbSearch(0), codigo.back().toLatin1());
        total += ms(Reloj::now() - t0);
        if (w.ListView1->texto(w.ListView1->filaActual(), 0) != codigo)
            estado.SkipWithError("no la encontró");
    }
    medias[{"tecla", filas}] = total / static_cast<double>(estado.iterations());
}
BENCHMARK(BM_UnaTeclaEnLaBusqueda)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Typing the code of the last row one key at a time: every key searches the whole list.
void BM_BusquedaAlTeclear(benchmark::State& estado) {
    const int filas = static_cast<int>(estado.range(0));
    usaBase(filas);
    Lib_FrmCons3 w;
    w.SQL = kConsulta;
    w.Form_Load();
    const QString codigo = QStringLiteral("%1").arg(filas, 6, 10, QLatin1Char('0'));
    for (auto _ : estado) {
        w.CmbSearch(0)->setEditText(QString());
        QTest::keyClicks(w.CmbSearch(0), codigo);
        if (w.ListView1->texto(w.ListView1->filaActual(), 0) != codigo)
            estado.SkipWithError("no la encontró");
    }
    estado.SetItemsProcessed(estado.iterations() * codigo.size());
}
BENCHMARK(BM_BusquedaAlTeclear)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// F5 on the description box, then &Nueva Busqueda back to the whole list.
void BM_FiltroF5YNuevaBusqueda(benchmark::State& estado) {
    const int filas = static_cast<int>(estado.range(0));
    usaBase(filas);
    Lib_FrmCons3 w;
    w.SQL = kConsulta;
    w.CfgUsaConsultaLIKE = true;
    w.Form_Load();
    for (auto _ : estado) {
        w.CmbSearch(1)->setEditText(QStringLiteral("numero 12"));
        QTest::keyClick(w.CmbSearch(1), Qt::Key_F5);
        w.CmdNueva_Click();
    }
}
BENCHMARK(BM_FiltroF5YNuevaBusqueda)->Arg(5000)->Unit(benchmark::kMillisecond);

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida&) {
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [clave, lista] : medias) {
        if (clave.first != "lista") continue;
        const auto desnuda = medias.find({"desnuda", clave.second});
        if (desnuda == medias.end()) continue;
        std::printf(
            "%d filas: carga de la lista %.1f ms, consulta sqlite3 desnuda %.1f ms, "
            "razón %.2f\n",
            clave.second, lista, desnuda->second, lista / desnuda->second);
        const auto rs = medias.find({"recordset", clave.second});
        if (rs != medias.end())
            std::printf(
                "%d filas: capa de datos sola %.1f ms (razón %.2f), la ventana suma "
                "%.1f ms\n",
                clave.second, rs->second, rs->second / desnuda->second, lista - rs->second);
    }
    for (const auto& [clave, tecla] : medias)
        if (clave.first == "tecla")
            std::printf("%d filas: una tecla en la búsqueda %.2f ms\n", clave.second, tecla);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Ventanas, cuerpo);
}
