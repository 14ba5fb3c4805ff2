// The list lookup window on lists of several thousand rows: opening (query, columns,
// rows, widths, layout), typing into a search box, and an F5 filter with its reload.
// Run by hand (not by ctest): QT_QPA_PLATFORM=offscreen ./bench_lookups_lista

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "Lib_FrmCons3.h"
#include "OperadorGuionado.h"

namespace {

const QString kConsulta =
    QStringLiteral("SELECT CODIGO, DESCRIPCION, TITULO FROM MA_CUENTAS ORDER BY CODIGO");

// One database per row count, kept for the whole run.
class Base {
  public:
    explicit Base(int filas) {
        qputenv("KX_PROGRAM_DIR", carpeta_.path().toLocal8Bit());
        const QString ruta = carpeta_.filePath(QStringLiteral("bench.db"));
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
};

void usaBase(int filas) {
    static std::unique_ptr<Base> base;
    static int actual = 0;
    if (actual == filas) return;
    base.reset();
    base = std::make_unique<Base>(filas);
    actual = filas;
}

void BM_AbrirLista(benchmark::State& estado) {
    const int filas = static_cast<int>(estado.range(0));
    usaBase(filas);
    for (auto _ : estado) {
        Lib_FrmCons3 w;
        w.SQL = kConsulta;
        w.Form_Load();
        if (w.ListView1->topLevelItemCount() != filas) estado.SkipWithError("filas de menos");
    }
    estado.SetItemsProcessed(estado.iterations() * filas);
}
BENCHMARK(BM_AbrirLista)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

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
        if (w.ListView1->currentItem()->text(0) != codigo) estado.SkipWithError("no la encontró");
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::test::OperadorDePrueba operador;  // any dialog answers by script, never blocks
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
