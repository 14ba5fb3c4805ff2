// The sub-journal report table built by the entry rules against the bare SQL that
// builds the same rows in one INSERT ... SELECT, on the same journal in the same run:
// 192,000 lines, of which a busy sub-journal holds 1,000 entries of 4 lines a month.
//
//   bench_subdiarios --benchmark_filter=Subdiarios

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "BaseBench.h"
#include "BaseDePrueba.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "OperadorGuionado.h"

namespace {

constexpr int kEntradasPorMes = 1000;

// Seconds per run of each benchmark and month count, for the ratio printed at the end.
std::map<std::pair<std::string, int>, double> segundos;

// 4,000 lines a month in VTAS (entries of 2+2 or 3+1 lines) and 12,000 in three other
// sub-journals numbered in the same ranges; 200 accounts with descriptions.
void creaDiario() {
    gDB().gCnn().ExecuteNativeScript(QStringLiteral(R"(
        INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026');
        WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 200)
        INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) SELECT printf('%04d', 1000 + n), 'CUENTA ' || n FROM c;
        WITH RECURSIVE
            e(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM e WHERE n < 12 * %1 - 1),
            s(k) AS (SELECT 0 UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3),
            t(tipo) AS (SELECT 'VTAS' UNION ALL SELECT 'CPRA' UNION ALL SELECT 'CAJA' UNION ALL SELECT 'BANC')
        INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, FECHA, TC,
                SUCURSAL, NUMERO, LETRA, CABIMPORTE, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE)
        SELECT '2026', 1 + e.n / %1, 1 + e.n % %1, t.tipo,
               printf('2026-%02d-%02d', 1 + e.n / %1, 1 + e.n % 28), t.tipo, '0001',
               printf('%08d', e.n), 'A', 100, s.k + 1, printf('%04d', 1001 + (e.n * 7 + s.k * 13) % 200),
               CASE WHEN s.k <= 1 OR (s.k = 2 AND e.n % 2 = 0) THEN 'D' ELSE 'H' END,
               10 + s.k, 'LINEA ' || s.k
        FROM e, s, t;
    )")
                                         .arg(kEntradasPorMes));
}

QString hasta(int meses) {
    return QStringLiteral("%1/%2/2026")
        .arg(QDate(2026, meses, 1).daysInMonth())
        .arg(meses, 2, 10, QChar(u'0'));
}

void registra(benchmark::State& state, const char* nombre, double total) {
    const int meses = static_cast<int>(state.range(0));
    segundos[{nombre, meses}] = total / static_cast<double>(state.iterations());
    state.counters["asientos"] = meses * kEntradasPorMes;
}

int filasDelUsuario() {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE USUARIO = 'CONTADOR'"),
            &gDB().gCnn());
    return rs.Fields(0).Value().toInt();
}

// The program's own code: two line queries per entry, one row added per line pair.
void BM_SubdiariosPrograma(benchmark::State& state) {
    const int meses = static_cast<int>(state.range(0));
    Lbc_Asiento reglas;
    double total = 0;
    for (auto _ : state) {
        QString desde = QStringLiteral("01/01/2026"), fin = hasta(meses),
                tipo = QStringLiteral("VTAS");
        QElapsedTimer reloj;
        reloj.start();
        reglas.GeneraAuxiliarSubdiarios(desde, fin, tipo);
        total += reloj.nsecsElapsed() / 1e9;
    }
    // 2+2 entries give 2 rows, 3+1 entries 3.
    if (filasDelUsuario() != meses * kEntradasPorMes * 5 / 2)
        state.SkipWithError("filas de más o de menos");
    registra(state, "programa", total);
}

// The same rows from one statement: lines numbered per entry and side, the driving
// side joined with the other by position.
void BM_SubdiariosSQL(benchmark::State& state) {
    const int meses = static_cast<int>(state.range(0));
    const QString fin = QDate::fromString(hasta(meses), QStringLiteral("dd/MM/yyyy"))
                            .toString(QStringLiteral("yyyy-MM-dd"));
    const QString script = QStringLiteral(R"(
        BEGIN IMMEDIATE;
        DELETE FROM AUX_SUBDIARIOS WHERE TRIM(USUARIO) = 'CONTADOR';
        INSERT INTO AUX_SUBDIARIOS (USUARIO, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], FECHA, TC,
                SUCURSAL, NUMERO, LETRA, CABIMPORTE, CUENTA_D, DESCRIPCION_D, IMPORTE_D, CONCEPTO,
                CUENTA_H, DESCRIPCION_H, IMPORTE_H)
        WITH e AS (SELECT DISTINCT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO] FROM MV_ASIENTOS
                   WHERE TRIM(TIPO_REG) = 'VTAS' AND FECHA >= '2026-01-01' AND FECHA <= '%1'),
             l AS (SELECT m.*,
                          ROW_NUMBER() OVER (PARTITION BY m.PERIODO, m.MES_OPERATIVO, m.[NUMERO ASIENTO],
                                             m.[DEBE-HABER] ORDER BY m.CUENTA) AS n,
                          SUM(m.[DEBE-HABER] = 'D') OVER w AS nd, SUM(m.[DEBE-HABER] = 'H') OVER w AS nh
                   FROM MV_ASIENTOS m JOIN e ON e.PERIODO = m.PERIODO AND e.MES_OPERATIVO = m.MES_OPERATIVO
                        AND e.[NUMERO ASIENTO] = m.[NUMERO ASIENTO]
                   WHERE TRIM(m.TIPO_REG) = 'VTAS'
                   WINDOW w AS (PARTITION BY m.PERIODO, m.MES_OPERATIVO, m.[NUMERO ASIENTO])),
             g AS (SELECT * FROM l WHERE CASE WHEN nd >= nh THEN 'D' ELSE 'H' END = [DEBE-HABER]),
             p AS (SELECT g.*, o.CUENTA AS OCUENTA, o.IMPORTE AS OIMPORTE FROM g LEFT JOIN l o
                   ON o.PERIODO = g.PERIODO AND o.MES_OPERATIVO = g.MES_OPERATIVO
                      AND o.[NUMERO ASIENTO] = g.[NUMERO ASIENTO] AND o.n = g.n
                      AND o.[DEBE-HABER] <> g.[DEBE-HABER])
        SELECT 'CONTADOR', p.PERIODO, p.MES_OPERATIVO, p.[NUMERO ASIENTO], p.FECHA, p.TC, p.SUCURSAL,
               p.NUMERO, p.LETRA, p.CABIMPORTE,
               IIF(p.[DEBE-HABER] = 'D', p.CUENTA, p.OCUENTA), cd.DESCRIPCION,
               IIF(p.[DEBE-HABER] = 'D', p.IMPORTE, p.OIMPORTE), p.DETALLE,
               IIF(p.[DEBE-HABER] = 'H', p.CUENTA, p.OCUENTA), ch.DESCRIPCION,
               IIF(p.[DEBE-HABER] = 'H', p.IMPORTE, p.OIMPORTE)
        FROM p LEFT JOIN MA_CUENTAS cd ON cd.CODIGO = IIF(p.[DEBE-HABER] = 'D', p.CUENTA, p.OCUENTA)
               LEFT JOIN MA_CUENTAS ch ON ch.CODIGO = IIF(p.[DEBE-HABER] = 'H', p.CUENTA, p.OCUENTA)
        ORDER BY p.MES_OPERATIVO, p.[NUMERO ASIENTO], p.n;
        COMMIT;
    )")
                               .arg(fin);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        gDB().gCnn().ExecuteNativeScript(script);
        total += reloj.nsecsElapsed() / 1e9;
    }
    if (filasDelUsuario() != meses * kEntradasPorMes * 5 / 2)
        state.SkipWithError("filas de más o de menos");
    registra(state, "sql", total);
}

BENCHMARK(BM_SubdiariosPrograma)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SubdiariosSQL)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // A dialog would stop the run: every message is answered and counted instead.
    kx::test::OperadorDePrueba op;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("subdiarios.db"));
    kx::bench::abreBase(ruta);
    DB_Dll& db = gDB();
    KXStuffContable::gUsuarioLogeado = QStringLiteral("CONTADOR");
    creaDiario();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const int meses : {1, 12}) {
        const auto p = segundos.find({"programa", meses});
        const auto s = segundos.find({"sql", meses});
        if (p != segundos.end() && s != segundos.end() && s->second > 0)
            std::printf("%2d mes(es), %5d asientos: programa %.3f s, SQL %.3f s, razón %.1f\n",
                        meses, meses * kEntradasPorMes, p->second, s->second,
                        p->second / s->second);
    }
    db.gCnn().Close();
    for (const auto& m : op->mensajes) std::fprintf(stderr, "mensaje: %s\n", qPrintable(m.texto));
    return op->mensajes.empty() ? 0 : 1;
}
