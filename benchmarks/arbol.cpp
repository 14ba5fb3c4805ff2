// Building the automatic tree of the tree lookup window against the time of its query
// alone, for a six-level chart of codes; and, for contrast at smaller sizes, finding
// each parent by walking every node already added.
//
//   bench_arbol --benchmark_filter=Arbol

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "BaseBench.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "Lib_FrmCons3Tree.h"

namespace {

// Codes of a chart with levels of 1, 1, 2, 2, 2 and 3 digits (codes of 1, 2, 4, 6, 8
// and 11 characters): 2,625 headings and the rest leaves spread over the 2,000
// fifth-level codes, `n` codes in all.
QStringList plan(int n) {
    const int anchos[] = {1, 1, 2, 2, 2};
    const int ramas[] = {5, 4, 5, 5, 4};
    QStringList nivel{QString()};
    QStringList todos;
    for (int l = 0; l < 5; ++l) {
        QStringList siguiente;
        for (const QString& padre : nivel)
            for (int i = 1; i <= ramas[l]; ++i)
                siguiente << padre + QString::number(i).rightJustified(anchos[l], u'0');
        todos << siguiente;
        nivel = siguiente;
    }
    for (int i = 0; todos.size() < n; ++i)
        todos << nivel[i % nivel.size()] +
                     QString::number(i / nivel.size() + 1).rightJustified(3, u'0');
    return todos;
}

std::map<int, QStringList> codigosPorTabla;

// A table T_PLAN_<n> with the chart's codes in code order, made on first use.
QString sentencia(int n) {
    if (!codigosPorTabla.count(n)) {
        const QStringList codigos = plan(n);
        QString script = QStringLiteral(
                             "CREATE TABLE T_PLAN_%1 (CODIGO VARCHAR(15) NOT NULL "
                             "PRIMARY KEY, DESCRIPCION VARCHAR(50));\n")
                             .arg(n);
        for (qsizetype i = 0; i < codigos.size(); i += 1000) {
            script += QStringLiteral("INSERT INTO T_PLAN_%1 VALUES ").arg(n);
            for (qsizetype j = i; j < std::min(codigos.size(), i + 1000); ++j)
                script += QStringLiteral("%1('%2', 'CUENTA %2')")
                              .arg(j == i ? QString() : QStringLiteral(","), codigos[j]);
            script += QStringLiteral(";\n");
        }
        gDB().gCnn().ExecuteNativeScript(script);
        codigosPorTabla[n] = codigos;
    }
    return QStringLiteral("select codigo, descripcion from T_PLAN_%1 order by codigo").arg(n);
}

// The query alone: opened through the shared database object and every row read, as
// the builder reads it.
void BM_ArbolSoloConsulta(benchmark::State& state) {
    const QString sql = sentencia(static_cast<int>(state.range(0)));
    ado::Recordset rs;
    for (auto _ : state) {
        QString s = sql;
        gDB().AbrirRecordset(s, rs, &gDB().gCnn());
        std::vector<std::pair<QVariant, QVariant>> filas;
        filas.reserve(static_cast<size_t>(rs.RecordCount()));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            filas.emplace_back(rs.Fields(0).Value(), rs.Fields(1).Value());
        benchmark::DoNotOptimize(filas.data());
        gDB().CierraRecordset(rs);
    }
    state.counters["codigos"] = static_cast<double>(state.range(0));
}

// The whole load of the window: the query, the rows read, every node added under its
// parent.
void BM_ArbolArmado(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Lib_FrmCons3Tree w;
    w.SQL = sentencia(n);
    for (auto _ : state) {
        state.PauseTiming();
        w.Form_Unload();
        state.ResumeTiming();
        w.Form_Load();
    }
    if (static_cast<int>(w.nodos().size()) != n + 1) state.SkipWithError("árbol incompleto");
    state.counters["codigos"] = static_cast<double>(n);
}

// For contrast: each parent found by walking every node already added.
void BM_ArbolPadreRecorriendoNodos(benchmark::State& state) {
    const QStringList codigos = plan(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<QString> presentes{QStringLiteral("A")};
        presentes.reserve(static_cast<size_t>(codigos.size()) + 1);
        for (const QString& codigo : codigos) {
            const QString clave = u'A' + codigo;
            const QString* mejor = &presentes.front();
            for (const QString& p : presentes)
                if (p.size() > mejor->size() && p.size() <= clave.size() &&
                    QStringView(clave).left(p.size()).compare(p, Qt::CaseInsensitive) == 0)
                    mejor = &p;
            benchmark::DoNotOptimize(mejor);
            presentes.push_back(clave);
        }
    }
}

// The same parents through the window's prefix index.
void BM_ArbolPadrePorIndice(benchmark::State& state) {
    const QStringList codigos = plan(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kx::arbol::IndicePrefijos indice;
        qsizetype n = 0;
        indice.agrega(QStringLiteral("A"), n++);
        for (const QString& codigo : codigos) {
            const QString clave = u'A' + codigo;
            benchmark::DoNotOptimize(indice.padre(clave));
            indice.agrega(clave, n++);
        }
    }
}

BENCHMARK(BM_ArbolSoloConsulta)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArbolArmado)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArbolPadreRecorriendoNodos)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArbolPadrePorIndice)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida& c) {
    c.abreBase(QStringLiteral("arbol.db"));
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Ventanas, cuerpo);
}
