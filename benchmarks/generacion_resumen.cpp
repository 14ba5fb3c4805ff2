// Preview and write of one sub-journal-month of 1,000,000 movement lines through the
// program's own code, against the bare SQL doing the same work (GROUP BY for the
// voucher checks, the lines and the totals; INSERT of lines and control record;
// UPDATE of the stamp), from the same starting state in the same run. Also prints
// how much the peak memory grew during each: it must follow the accounts (170
// lines), not the movements.
//
//   bench_generacion_resumen

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <map>

#include "BaseBench.h"
#include "DB_Dll.h"
#include "Engine.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "ResumenGrabacion.h"
#include "ResumenPreview.h"
#include "UtilidadesKor.h"

namespace {

// Each voucher has four lines, so 250,000 × 4 = 1,000,000 March FAVE movements. `comprueba`
// expects exactly that many stamped lines.
constexpr int kComprobantes = 250000;  // of 4 lines: 1,000,000 movements
// The cut-back gives 50 debit cash accounts (the 8-character codes fold into the 5-character
// ones), 100 credit sales accounts and 20 credit tax accounts: 50 + 100 + 20 = 170 summary lines,
// grouped by account and side.
constexpr int kLineas = 170;            // accounts and sides after the cut-back

// Filled only when `comprueba` passes, so `cuerpo` prints the ratio only for runs that wrote the
// expected result.
std::map<std::string, double> segundos;
std::map<std::string, long> memoria;  // peak growth, kB

// Reads VmHWM, the process's peak resident memory in kB, from the Linux proc file. It returns 0
// when the file or the line is missing. VmHWM never falls, so a later reading minus an earlier one
// shows only how far the peak rose in between.
long picoKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Widths 1,1,1,2,3,2: codes of 8 and 10 characters are cut to 5. March of FAVE:
// 250,000 balanced vouchers (two debit lines, two credit lines); 200,000 lines of
// noise in April and of another voucher type.
void creaDiario() {
    // The `%1` placeholders take `kComprobantes`, so v runs from 0 to 299,999 and the cross join
    // with k gives four lines per voucher. Vouchers below 250,000 are March FAVE. The next 25,000
    // are March FACO, and the last 25,000 are April FAVE, which makes the 200,000 noise lines.
    // Each voucher balances: for n = 7, debit 12.25 + 1.3 and credit 12.25 + 1.3. The BEGIN/COMMIT
    // puts the 1.2 million inserts in one transaction.
    gDB().gCnn().ExecuteNativeScript(QStringLiteral(R"(
        INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026'),
            ('DIGITOS_CAPITULO', '1'), ('DIGITOS_SUBCAPITULO', '1'), ('DIGITOS_RUBRO', '1'),
            ('DIGITOS_SUBRUBRO', '2'), ('DIGITOS_CUENTA', '3'), ('DIGITOS_SUBCUENTA', '2');
        INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta]) VALUES (2026, '2026-01-01', '2026-12-31');
        INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) VALUES ('VTAS', 'VENTAS', 'M', 0);
        INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('VTAS', 'FAVE');
        WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < 99)
        INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION)
            SELECT printf('1%04d', n), 'CAJA ' || n FROM c WHERE n < 50
            UNION ALL SELECT printf('4%04d', n), 'VENTAS ' || n FROM c
            UNION ALL SELECT printf('2%04d', n), 'IVA ' || n FROM c WHERE n < 20;
        BEGIN;
        WITH RECURSIVE
            v(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM v WHERE n < %1 + 50000 - 1),
            k(k) AS (SELECT 0 UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)
        INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, FECHA, TC,
                SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, ESRESUMEN)
        SELECT '2026', IIF(v.n < %1 + 25000, 3, 4), 1 + v.n, 'VTAS',
               IIF(v.n < %1 + 25000, printf('2026-03-%02d', 1 + v.n % 31), '2026-04-02'),
               IIF(v.n < %1, 'FAVE', IIF(v.n < %1 + 25000, 'FACO', 'FAVE')), '0001',
               printf('%08d', v.n), 'A', k.k + 1,
               CASE k.k WHEN 0 THEN printf('1%04d', v.n % 50)
                        WHEN 1 THEN printf('1%04d%03d', (v.n / 3) % 50, v.n % 7)
                        WHEN 2 THEN printf('4%04d', v.n % 100)
                        ELSE printf('2%04d%05d', v.n % 20, v.n % 3) END,
               IIF(k.k < 2, 'D', 'H'),
               IIF(k.k % 2 = 0, 10 + v.n % 5 + 0.25, 1.3),
               0
        FROM v, k;
        COMMIT;
    )")
                                         .arg(kComprobantes));
}

// The starting state again: no summary written, nothing stamped.
void restaura() {
    // Both benchmarks call this first, so each starts from the same journal whichever runs first.
    gDB().gCnn().ExecuteNativeScript(QStringLiteral(
        "DELETE FROM MV_ASIENTOS WHERE ESRESUMEN = 1; DELETE FROM MV_CONTROL_AS_RES;"
        " UPDATE MV_ASIENTOS SET CONTABILIZADO = NULL WHERE CONTABILIZADO IS NOT NULL;"));
}

// Returns the first column of the first row, so the query must yield at least one row.
long escalar(const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, &gDB().gCnn());
    return rs.Fields(0).Value().toLongLong();
}

// Runs after the timing. It asks for 170 summary lines, every March FAVE line stamped (the noise
// untouched) and one control record. On a mismatch it marks the benchmark as failed and returns
// false, so no time is kept.
bool comprueba(benchmark::State& state) {
    const long lineas = escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE ESRESUMEN = 1"));
    const long sellados =
        escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CONTABILIZADO = 1"));
    const long controles = escalar(QStringLiteral("SELECT COUNT(*) FROM MV_CONTROL_AS_RES"));
    if (lineas != kLineas || sellados != 4L * kComprobantes || controles != 1) {
        state.SkipWithError(qPrintable(QStringLiteral("líneas %1, sellados %2, controles %3")
                                           .arg(lineas)
                                           .arg(sellados)
                                           .arg(controles)));
        return false;
    }
    return true;
}

void BM_ResumenPrograma(benchmark::State& state) {
    restaura();
    // The account digit widths and positions are loaded here, outside the timed loop.
    KXStuffContable::CargaDigitosCuenta();
    KXStuffContable::CargaPosicionesCuenta();
    Lbc_Asiento reglas;
    double total = 0;
    // Taken before the loop, so `memoria` holds only the peak growth of the preview and the write.
    const long pico = picoKb();
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        LineasResumenArray lineas;
        int avisos = 0;
        const kx::resumen::DatosVistaPrevia datos{QStringLiteral("VTAS"), {}, QDate(2026, 3, 1),
                                                  QDate(2026, 3, 31), QStringLiteral("2026")};
        // Each message passed to the callback counts as a warning. Any warning fails the run
        // below.
        kx::resumen::LeeMovimientos(datos, lineas, [&](const QString&) { ++avisos; });
        kx::resumen::DatosGrabacion d;
        d.numero = 1;
        d.desde = QDate(2026, 3, 1);
        d.hasta = QDate(2026, 3, 31);
        d.subdiario = QStringLiteral("VTAS");
        d.responsable = QStringLiteral("ANA");
        d.periodo = 2026;
        // The header amount is the debit total of the preview lines.
        const kx::resumen::Totales t = kx::resumen::SumaTotales(lineas);
        d.cabImporte = t.debe;
        const UtilidadesKor& u = utilidadesKor();
        // Lines from index 1 on are passed to the write, with the account trimmed and the
        // Debe/Haber texts turned into amounts.
        for (size_t i = 1; i < lineas.size(); ++i)
            d.lineas.push_back({lineas[i].Cuenta.trimmed(), u.TextoAMoneda(lineas[i].Debe),
                                u.TextoAMoneda(lineas[i].Haber)});
        const auto r = kx::resumen::GrabaAsientoResumen(d, reglas);
        // One measure covers both the preview read and the write.
        total += reloj.nsecsElapsed() / 1e9;
        if (r.hayError || avisos) state.SkipWithError("no se grabó");
    }
    memoria["programa"] = picoKb() - pico;
    if (comprueba(state)) segundos["programa"] = total;
}

void BM_ResumenSQL(benchmark::State& state) {
    restaura();
    // The same movement filter the program applies: March FAVE of 2026, no summary lines, nothing
    // already stamped.
    const QString cond = QStringLiteral(
        "TC = 'FAVE' AND FECHA >= '2026-03-01' AND FECHA <= '2026-03-31' AND (ESRESUMEN = 0 OR "
        "ESRESUMEN IS NULL) AND PERIODO = '2026' AND (CONTABILIZADO IS NULL OR CONTABILIZADO = 0)");
    // Cuts 8- and 10-character codes to their first 5 characters, as the widths do. For example,
    // '10003002' becomes '10003', and 5-character codes stay whole.
    const QString corta = QStringLiteral(
        "CASE WHEN LENGTH(TRIM(CUENTA)) IN (8, 10) THEN SUBSTR(TRIM(CUENTA), 1, 5) ELSE TRIM(CUENTA) END");
    // BEGIN IMMEDIATE takes the write lock at the start. The first SELECT is the check for
    // unbalanced vouchers. The inner grouping by cut account and side yields the 170 lines, and
    // ROW_NUMBER numbers them 1 to 170 as SECUENCIA. The UPDATE must come last: the filter
    // excludes stamped lines, so stamping first would leave nothing to sum for CABIMPORTE or the
    // lines.
    const QString script = QStringLiteral(R"(
        BEGIN IMMEDIATE;
        SELECT PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS WHERE %1
            GROUP BY PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, LETRA
            HAVING ROUND(SUM(IIF([DEBE-HABER] = 'D', IMPORTE, 0)), 2) <> ROUND(SUM(IIF([DEBE-HABER] = 'D', 0, IMPORTE)), 2);
        INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, TC, SUCURSAL, NUMERO, LETRA, CABIMPORTE, CUENTA,
                SECUENCIA, IDCAJAS, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, IMPORTE, [DEBE-HABER],
                MONEDA, TIPO_REG, DETALLE, ESRESUMEN, UNEGOCIO, FECHAHORA_GRABACION)
        SELECT '2026-03-31', '2026-03-31', char(255) || 'RS', '0001', '00000001', 'R',
               (SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE %1 AND [DEBE-HABER] = 'D'),
               c, ROW_NUMBER() OVER (ORDER BY c), '   1', 1, 3, '2026', s, dh, '   1', char(255) || 'RS',
               'Asiento Resumen de (VTAS) emitido por ANA, Periodo 01/03/2026--31/03/2026', 1, '   1',
               datetime('now')
        FROM (SELECT %2 AS c, [DEBE-HABER] AS dh, SUM(IMPORTE) AS s FROM MV_ASIENTOS WHERE %1
              GROUP BY 1, 2);
        INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, FECHA_HASTA,
                RESPONSABLE, FECHA_ALTA) VALUES ('VTAS', 3, 2026, 1, '2026-03-01', '2026-03-31', 'ANA', datetime('now'));
        UPDATE MV_ASIENTOS SET CONTABILIZADO = 1 WHERE %1;
        COMMIT;
    )")
                               .arg(cond, corta);
    double total = 0;
    const long pico = picoKb();
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        // The whole script runs as one call and is timed as one measure.
        gDB().gCnn().ExecuteNativeScript(script);
        total += reloj.nsecsElapsed() / 1e9;
    }
    memoria["sql"] = picoKb() - pico;
    if (comprueba(state)) segundos["sql"] = total;
}

// Each benchmark runs once. The loops do not call `restaura`, and after the first pass every
// matching line is stamped, so a second pass would find none.
BENCHMARK(BM_ResumenPrograma)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResumenSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida& c) {
    c.abreBase(QStringLiteral("resumen.db"));
    KXStuffContable::gPeriodoActual = 2026;
    creaDiario();

    // How the engine plans the preview's read, as the program sends it.
    QString previa = QStringLiteral("EXPLAIN QUERY PLAN SELECT CUENTA FROM MV_ASIENTOS WHERE ") +
                     kx::resumen::CondicionMovimientos(kx::resumen::FiltroComprobantes("VTAS", {}),
                                                       QDate(2026, 3, 1), QDate(2026, 3, 31),
                                                       QStringLiteral("2026"));
    {
        // The fourth column of an EXPLAIN QUERY PLAN row is the plan step's detail text.
        ado::Recordset rs;
        rs.Open(previa, &gDB().gCnn());
        for (; !rs.Eof(); rs.MoveNext())
            std::printf("plan: %s\n", qPrintable(rs.Fields(3).Value().toString()));
    }

    // After this run, the ratio is printed only when both benchmarks passed `comprueba` and the
    // SQL time is not zero. A ratio above 1 means the program took longer than the bare SQL.
    benchmark::RunSpecifiedBenchmarks();
    if (segundos.count("programa") && segundos.count("sql") && segundos["sql"] > 0)
        std::printf(
            "1,000,000 movimientos: programa %.3f s (+%ld kB pico), SQL %.3f s (+%ld kB "
            "pico), razón %.2f\n",
            segundos["programa"], memoria["programa"], segundos["sql"], memoria["sql"],
            segundos["programa"] / segundos["sql"]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Ventanas, cuerpo);
}
