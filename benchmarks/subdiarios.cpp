// The sub-journal report table built by the entry rules against the bare SQL that
// builds the same rows in one INSERT ... SELECT, on the same journal in the same run:
// 192,000 lines, of which a busy sub-journal holds 1,000 entries of 4 lines a month.
// Both sides' rows are compared first (EXCEPT both ways, with each row's place); then the
// two take turns, KX_REPETICIONES times (1), and the medians of wall and CPU time and of
// their ratios are printed: the host's speed drifts, and runs of one side followed by runs
// of the other would put the drift into the ratio.
//
//   bench_subdiarios [--benchmark_filter=Subdiarios/12]   KX_REPETICIONES: turns (1)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BaseBench.h"
#include "BaseDePrueba.h"
#include "Cronometro.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"

namespace {

constexpr int kEntradasPorMes = 1000;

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

// The program's own code, for `usuario`.
void programa(int meses, const QString& usuario) {
    KXStuffContable::gUsuarioLogeado = usuario;
    QString desde = QStringLiteral("01/01/2026"), fin = hasta(meses), tipo = QStringLiteral("VTAS");
    Lbc_Asiento().GeneraAuxiliarSubdiarios(desde, fin, tipo);
}

// The same rows from one statement: lines numbered per entry and side, the driving
// side joined with the other by position.
QString guionSql(int meses, const QString& usuario) {
    const QString fin = QDate::fromString(hasta(meses), QStringLiteral("dd/MM/yyyy"))
                            .toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral(R"(
        BEGIN IMMEDIATE;
        DELETE FROM AUX_SUBDIARIOS WHERE TRIM(USUARIO) = '%2';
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
        SELECT '%2', p.PERIODO, p.MES_OPERATIVO, p.[NUMERO ASIENTO], p.FECHA, p.TC, p.SUCURSAL,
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
        .arg(fin, usuario);
}

long escalar(const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, &gDB().gCnn());
    return rs.Fields(0).Value().toLongLong();
}

// The rows that one user's table holds and the other's not, both ways: every column but
// the user, with each row's place in the order written. Also checks the number of rows.
long diferencias(int meses) {
    const QString filas = QStringLiteral(
        "SELECT ROW_NUMBER() OVER (ORDER BY rowid), PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], "
        "FECHA, TC, SUCURSAL, NUMERO, LETRA, CABIMPORTE, CUENTA_D, DESCRIPCION_D, IMPORTE_D, "
        "CONCEPTO, CUENTA_H, DESCRIPCION_H, IMPORTE_H FROM AUX_SUBDIARIOS WHERE USUARIO = '%1'");
    const QString p = filas.arg(QStringLiteral("PROGRAMA")), s = filas.arg(QStringLiteral("SQL"));
    const long n =
        escalar("SELECT COUNT(*) FROM (SELECT * FROM (" + p + ") EXCEPT SELECT * FROM (" + s +
                ") UNION ALL SELECT * FROM (" + s + ") EXCEPT SELECT * FROM (" + p + "))");
    const long programa = escalar("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE USUARIO = 'PROGRAMA'");
    const long sql = escalar("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE USUARIO = 'SQL'");
    // 2+2 entries give 2 rows, 3+1 entries 3.
    const long esperadas = static_cast<long>(meses) * kEntradasPorMes * 5 / 2;
    std::printf("%2d mes(es): filas programa %ld, SQL %ld, esperadas %ld, distintas %ld\n", meses,
                programa, sql, esperadas, n);
    return n + (programa != esperadas) + (sql != esperadas);
}

// Per month count and side ("programa", "sql"), per repetition.
std::map<std::pair<int, std::string>, std::vector<kx::bench::Tiempo>> tiempos;
int salida = 0;

// Both sides write the same rows (checked first, each under its own user; benchmark's own
// time includes it), then take turns, each writing its rows over the other's under one
// user, so that each deletes as many.
void BM_Subdiarios(benchmark::State& state) {
    const int meses = static_cast<int>(state.range(0));
    programa(meses, QStringLiteral("PROGRAMA"));
    gDB().gCnn().ExecuteNativeScript(guionSql(meses, QStringLiteral("SQL")));
    if (diferencias(meses) != 0) {
        salida = 1;
        state.SkipWithError("el programa y el SQL escriben filas distintas");
    }
    gDB().gCnn().ExecuteNativeScript(
        QStringLiteral("DELETE FROM AUX_SUBDIARIOS WHERE USUARIO IN ('PROGRAMA', 'SQL')"));
    const QString guion = guionSql(meses, QStringLiteral("CONTADOR"));
    for (auto _ : state) {
        {
            const kx::bench::Cronometro crono(tiempos[{meses, "programa"}]);
            programa(meses, QStringLiteral("CONTADOR"));
        }
        const kx::bench::Cronometro crono(tiempos[{meses, "sql"}]);
        gDB().gCnn().ExecuteNativeScript(guion);
    }
    state.counters["asientos"] = meses * kEntradasPorMes;
}

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida& c) {
    c.abreBase(QStringLiteral("subdiarios.db"));
    creaDiario();

    const int repeticiones = std::max(1, qEnvironmentVariableIntValue("KX_REPETICIONES"));
    benchmark::RegisterBenchmark("BM_Subdiarios", BM_Subdiarios)
        ->Arg(1)
        ->Arg(12)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(repeticiones);
    benchmark::RunSpecifiedBenchmarks();

    // Per repetition, then the medians.
    using kx::bench::mediana;
    for (const int meses : {1, 12}) {
        const auto& p = tiempos[{meses, "programa"}];
        const auto& s = tiempos[{meses, "sql"}];
        std::vector<double> razon, razonCpu;
        for (size_t r = 0; r < p.size() && r < s.size(); ++r) {
            razon.push_back(p[r].pared / s[r].pared);
            razonCpu.push_back(p[r].cpu / s[r].cpu);
            std::printf(
                "%2d mes(es) %zu: programa %.3f s (CPU %.3f), SQL %.3f s (CPU %.3f), razón %.2f "
                "(CPU %.2f)\n",
                meses, r + 1, p[r].pared, p[r].cpu, s[r].pared, s[r].cpu, razon.back(),
                razonCpu.back());
        }
        if (razon.empty()) continue;
        std::vector<double> pp, pc, sp, sc;
        for (const auto& t : p) pp.push_back(t.pared), pc.push_back(t.cpu);
        for (const auto& t : s) sp.push_back(t.pared), sc.push_back(t.cpu);
        std::printf(
            "%2d mes(es), %5d asientos, %zu veces, medianas: programa %.3f s (CPU %.3f), SQL "
            "%.3f s (CPU %.3f), razón %.2f (CPU %.2f)\n",
            meses, meses * kEntradasPorMes, razon.size(), mediana(pp), mediana(pc), mediana(sp),
            mediana(sc), mediana(razon), mediana(razonCpu));
    }
    return salida;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Ventanas, cuerpo);
}
