// A year of automatic daily runs of a sub-journal summarised per voucher type (two
// types, one pass each), driven through the summary window with scripted answers,
// against the bare SQL writing the same lines, control records and stamps in one
// transaction, each on its own copy of the same file. Both results are compared
// per day, account and side.
//
// Also printed, for reference: the same bare SQL committed once per day and voucher
// type, as the window must commit, on a third copy (checked the same way).
//
// Each iteration runs the three in turn on fresh copies; with KX_REPETICIONES=n there are
// n iterations and the medians are printed: the host's speed drifts over minutes, and n
// runs of one side followed by n of the other would put the drift into the ratio. Process
// CPU time is printed beside the wall time; it leaves out waits for the disk, which the
// window has more of.
//
//   bench_automatico [--benchmark_...]   KX_MOVIMIENTOS_DIA: movements a day (1000)
//                                        KX_REPETICIONES: iterations (1)
//                                        KX_LADOS: which of ventana,sql,diario to run (all)

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

#include "BaseBench.h"
#include "Cronometro.h"
#include "DB_Dll.h"
#include "FrmAsiento_Resumen.h"
#include "KXStuffContable.h"
#include "OperadorGuionado.h"
#include "ResumenPreview.h"

namespace {

int movimientosDia = 1000;  // 4 lines a voucher, half of the vouchers of each type
// Per side ("ventana", "sql", "diario"), per repetition: wall and CPU seconds.
using kx::bench::Tiempo;
std::map<std::string, std::vector<Tiempo>> tiempos;

// Times the work of one benchmark iteration for `lado`.
class Cronometro : public kx::bench::Cronometro {
  public:
    explicit Cronometro(const char* lado) : kx::bench::Cronometro(tiempos[lado]) {}
};
QString rutaPrograma, rutaSql, rutaDiaria;
kx::test::OperadorGuionado* operador = nullptr;

// Widths 1,1,1,2,3,2: codes of 8 and 10 characters are cut to 5. 300 accounts; every
// day of 2026 has movimientosDia balanced lines, FAVE and NCVE alternating; debit
// accounts never take a credit, so no line nets two sides.
void creaAnio() {
    gDB().gCnn().ExecuteNativeScript(QStringLiteral(R"(
        INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026'),
            ('FECHAOPERDESDE', '01/01/2026'), ('FECHAOPERHASTA', '31/12/2026'),
            ('DIGITOS_CAPITULO', '1'), ('DIGITOS_SUBCAPITULO', '1'), ('DIGITOS_RUBRO', '1'),
            ('DIGITOS_SUBRUBRO', '2'), ('DIGITOS_CUENTA', '3'), ('DIGITOS_SUBCUENTA', '2');
        INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta]) VALUES (2026, '2026-01-01', '2026-12-31');
        INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) VALUES ('VTAS', 'VENTAS', 'D', 1);
        INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('VTAS', 'FAVE'), ('VTAS', 'NCVE');
        WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < 149)
        INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION)
            SELECT printf('1%04d', n), 'CAJA ' || n FROM c WHERE n < 100
            UNION ALL SELECT printf('4%04d', n), 'VENTAS ' || n FROM c
            UNION ALL SELECT printf('2%04d', n), 'IVA ' || n FROM c WHERE n < 50;
        BEGIN;
        WITH RECURSIVE
            v(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM v WHERE n < 365 * %1 - 1),
            k(k) AS (SELECT 0 UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)
        INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, FECHA, TC,
                SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, ESRESUMEN)
        SELECT '2026', CAST(strftime('%m', f) AS INTEGER), 1 + v.n, 'VTAS', f,
               IIF(v.n % 2 = 0, 'FAVE', 'NCVE'), '0001', printf('%08d', v.n), 'A', k.k + 1,
               CASE k.k WHEN 0 THEN printf('1%04d', v.n % 100)
                        WHEN 1 THEN printf('1%04d%03d', (v.n / 3) % 100, v.n % 7)
                        WHEN 2 THEN printf('4%04d', v.n % 150)
                        ELSE printf('2%04d%05d', v.n % 50, v.n % 3) END,
               IIF(k.k < 2, 'D', 'H'),
               IIF(k.k % 2 = 0, 10 + v.n % 5 + 0.25, 1.3),
               0
        FROM (SELECT n, date('2026-01-01', '+' || (n / %1) || ' days') AS f FROM v) AS v, k;
        COMMIT;
    )")
                                         .arg(movimientosDia / 4));
}

void abre(const QString& ruta) {
    DB_Dll& db = gDB();
    if (db.gCnn().State() != ado::adStateClosed) db.gCnn().Close();
    db.gConnString = kx::test::textoConexion(ruta);
    db.gCnn().Open(db.gConnString);
}

// The window's run; false when the window did not load.
bool ventana() {
    abre(rutaPrograma);
    KXStuffContable::gTablaConfiguracion.clear();
    KXStuffContable::CargaDigitosCuenta();
    KXStuffContable::CargaPosicionesCuenta();
    KXStuffContable::gCaja.clear();
    KXStuffContable::gUNegocio = QStringLiteral("2");
    {
        const Cronometro crono("ventana");
        FrmAsiento_Resumen w;
        w.terminaPrograma = [] {};
        if (!w.Form_Load([] { return true; })) return false;
        for (int mes = 1; mes <= 12; ++mes) {
            QLineEdit* periodo = w.campo(QStringLiteral("PERIODO"));
            periodo->clear();
            QTest::keyClicks(periodo, QStringLiteral("%1").arg(mes, 2, 10, QChar('0')) + "2026");
            QTest::keyClick(periodo, Qt::Key_Return);
            w.campo(QStringLiteral("SUBDIARIO"))->setText(QStringLiteral("VTAS"));
            QTest::keyClick(w.campo(QStringLiteral("SUBDIARIO")), Qt::Key_Return);
            w.campo(QStringLiteral("RESPONSABLE"))->setText(QStringLiteral("ANA"));
            QTest::keyClick(w.campo(QStringLiteral("RESPONSABLE")), Qt::Key_Return);
            operador->respuestas = {kx::resp::No};  // the end message: do not open the log
            w.cmdAutomatico->click();
        }
    }
    return true;
}

// A live summary of the sub-journal, of the day's voucher type or of none, holding the day
// `d` (an SQL date expression).
QString resumenVivo(const QString& d, const QString& tc) {
    return QStringLiteral(
               "EXISTS (SELECT 1 FROM MV_CONTROL_AS_RES CR WHERE LTRIM(RTRIM(CR.SUBDIARIO)) = 'VTAS' "
               "AND (CR.TC IS NULL OR LTRIM(RTRIM(CR.TC)) = '' OR LTRIM(RTRIM(CR.TC)) = %2) AND "
               "(CR.ANULADO = 0 OR CR.ANULADO IS NULL) AND CR.FECHA_DESDE <= %1 AND CR.FECHA_HASTA >= %1)")
        .arg(d, tc);
}

// The lines of the movements under `filtro` held by no summary, by day, voucher type, cut
// account and side, numbered from `primero` a month in the order of the days and types; a
// control record each; the stamp. A day and type that a live summary already holds is
// left alone, checked inside the transaction as the window checks it. One transaction.
QString guionSql(const QString& filtro, int primero) {
    const QString corta = QStringLiteral(
        "CASE WHEN LENGTH(TRIM(CUENTA)) IN (8, 10) THEN SUBSTR(TRIM(CUENTA), 1, 5) ELSE TRIM(CUENTA) END");
    const QString movs = QStringLiteral(
        "TIPO_REG = 'VTAS' AND %1 AND (ESRESUMEN = 0 OR ESRESUMEN IS NULL) AND PERIODO = '2026' AND %2")
        .arg(filtro, kx::resumen::kSinResumenVivo);
    return QStringLiteral(R"(
        BEGIN IMMEDIATE;
        CREATE TEMP TABLE RES AS
            WITH m AS MATERIALIZED (
                     SELECT date(FECHA) AS d, TC, %2 AS c, [DEBE-HABER] AS dh, SUM(IMPORTE) AS s,
                            CAST(strftime('%m', FECHA) AS INTEGER) AS mes,
                            SUM(SUM(IIF([DEBE-HABER] = 'D', IMPORTE, 0))) OVER (PARTITION BY date(FECHA), TC) AS cab
                     FROM MV_ASIENTOS WHERE %1 GROUP BY 1, 2, 3, 4),
                 libres AS MATERIALIZED (SELECT d AS ld, TC AS lt FROM (SELECT DISTINCT d, TC FROM m) AS x
                                         WHERE NOT %4)
            SELECT d, TC AS tc, c, dh, s, cab, mes,
                   %3 - 1 + DENSE_RANK() OVER (PARTITION BY mes ORDER BY d, TC) AS id
            FROM m JOIN libres ON ld = d AND lt = TC COLLATE BINARY;
        INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, TC, SUCURSAL, NUMERO, LETRA, CABIMPORTE, CUENTA,
                SECUENCIA, IDCAJAS, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, IMPORTE, [DEBE-HABER],
                MONEDA, TIPO_REG, DETALLE, ESRESUMEN, UNEGOCIO, FECHAHORA_GRABACION)
        SELECT d, d, char(255) || 'RS', '0001', printf('%08d', id), 'R', cab, c,
               ROW_NUMBER() OVER (PARTITION BY d, tc ORDER BY dh, c), '   1', id, mes, '2026', s, dh,
               '   1', char(255) || 'RS',
               'Asiento Resumen de (VTAS) emitido por ANA, Periodo ' || strftime('%d/%m/%Y', d) ||
               '--' || strftime('%d/%m/%Y', d), 1, '   2', datetime('now')
        FROM RES;
        INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, FECHA_HASTA,
                RESPONSABLE, FECHA_ALTA, TC)
        SELECT DISTINCT 'VTAS', mes, 2026, id, d, d, 'ANA', datetime('now'), tc FROM RES;
        CREATE TEMP TABLE NUM (dia TEXT, tipo TEXT, numero INT, PRIMARY KEY (dia, tipo));
        INSERT INTO NUM SELECT DISTINCT d, tc, id FROM RES;
        UPDATE MV_ASIENTOS SET CONTABILIZADO = NUM.numero FROM NUM
            WHERE NUM.dia = date(MV_ASIENTOS.FECHA) AND NUM.tipo = MV_ASIENTOS.TC COLLATE BINARY AND %1;
        DROP TABLE RES;
        DROP TABLE NUM;
        COMMIT;
    )")
        .arg(movs, corta, QString::number(primero), resumenVivo(QStringLiteral("x.d"), QStringLiteral("x.TC")));
}

void sql() {
    abre(rutaSql);
    const QString script = guionSql(QStringLiteral(
        "TC IN ('FAVE', 'NCVE') AND FECHA >= '2026-01-01' AND FECHA <= '2026-12-31'"), 1);
    const Cronometro crono("sql");
    gDB().gCnn().ExecuteNativeScript(script);
}

long escalar(const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, &gDB().gCnn());
    return rs.Fields(0).Value().toLongLong();
}

// The same per day and voucher type, in the window's order: a month's days for one type,
// then for the other. Before each day, as the window's header does, a live summary of
// the type holding the day leaves it unwritten.
void sqlDiario() {
    abre(rutaDiaria);
    {
        const Cronometro crono("diario");
        for (int mes = 1; mes <= 12; ++mes) {
            int numero = 1;
            const QDate primero(2026, mes, 1);
            for (const char* tc : {"FAVE", "NCVE"})
                for (QDate d = primero; d.month() == mes; d = d.addDays(1)) {
                    const QString dia = QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'');
                    const QString tipo = QLatin1Char('\'') + QLatin1String(tc) + QLatin1Char('\'');
                    if (escalar(QStringLiteral("SELECT ") + resumenVivo(dia, tipo)) != 0) continue;
                    gDB().gCnn().ExecuteNativeScript(guionSql(
                        QStringLiteral("TC = %1 AND FECHA >= %2 AND FECHA <= %3")
                            .arg(tipo, dia, QLatin1Char('\'') + d.toString(Qt::ISODate) +
                                                QStringLiteral(" 23:59:59'")),
                        numero++));
                }
        }
    }
}


// The differences between the SQL copy's summaries, stamps and control records and those
// of the file at `ruta` (0 when both wrote the same), on the SQL copy's connection with
// the other attached; `quien` names the other in the counts printed.
long diferencias(const QString& ruta, const char* quien) {
    abre(rutaSql);
    gDB().gCnn().ExecuteNativeScript(QStringLiteral("ATTACH DATABASE '%1' AS P").arg(ruta));
    const QString lineas = QStringLiteral(
        "SELECT date(FECHA), CUENTA, [DEBE-HABER], COUNT(*), ROUND(SUM(IMPORTE), 4) FROM %1MV_ASIENTOS "
        "WHERE ESRESUMEN = 1 GROUP BY 1, 2, 3");
    const QString sellos = QStringLiteral(
        "SELECT date(FECHA), TC, COUNT(*) FROM %1MV_ASIENTOS WHERE CONTABILIZADO > 0 GROUP BY 1, 2");
    const QString controles = QStringLiteral(
        "SELECT date(FECHA_DESDE), date(FECHA_HASTA), TRIM(SUBDIARIO), TC, COUNT(*) FROM "
        "%1MV_CONTROL_AS_RES WHERE ANULADO = 0 OR ANULADO IS NULL GROUP BY 1, 2, 3, 4");
    long n = 0;
    for (const QString& q : {lineas, sellos, controles}) {
        const QString a = q.arg(QString()), b = q.arg(QStringLiteral("P."));
        n += escalar("SELECT COUNT(*) FROM (SELECT * FROM (" + a + ") EXCEPT SELECT * FROM (" + b +
                     ") UNION ALL SELECT * FROM (" + b + ") EXCEPT SELECT * FROM (" + a + "))");
    }
    std::printf("líneas %ld/%ld, controles %ld/%ld, sellados %ld/%ld (%s/SQL)\n",
                escalar("SELECT COUNT(*) FROM P.MV_ASIENTOS WHERE ESRESUMEN = 1"),
                escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE ESRESUMEN = 1"),
                escalar("SELECT COUNT(*) FROM P.MV_CONTROL_AS_RES"),
                escalar("SELECT COUNT(*) FROM MV_CONTROL_AS_RES"),
                escalar("SELECT COUNT(*) FROM P.MV_ASIENTOS WHERE CONTABILIZADO > 0"),
                escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CONTABILIZADO > 0"), quien);
    gDB().gCnn().Close();
    return n;
}

// The run itself, inside the frame every benchmark shares.
int cuerpo(kx::bench::Corrida& c) {
    if (const int n = qEnvironmentVariableIntValue("KX_MOVIMIENTOS_DIA"); n >= 4)
        movimientosDia = n;
    operador = &c.op;
    // The run's closing message is expected; any other means the run went wrong.
    c.esperado = [](const QString& m) {
        return m.startsWith(QStringLiteral("Proceso Finalizado!!!"));
    };
    qputenv("TEMP", c.dir.path().toLocal8Bit());  // the run log
    rutaPrograma = c.dir.filePath(QStringLiteral("ventana.db"));
    rutaSql = c.dir.filePath(QStringLiteral("sql.db"));
    rutaDiaria = c.dir.filePath(QStringLiteral("diario.db"));
    const QString base = c.abreBase(QStringLiteral("base.db"));
    KXStuffContable::gPeriodoActual = 2026;
    creaAnio();
    gDB().gCnn().Close();
    const int repeticiones = std::max(1, qEnvironmentVariableIntValue("KX_REPETICIONES"));

    const QString lados = qEnvironmentVariableIsSet("KX_LADOS")
                              ? qEnvironmentVariable("KX_LADOS")
                              : QStringLiteral("ventana,sql,diario");
    const auto corre = [&](const char* lado) { return lados.split(u',').contains(QLatin1String(lado)); };

    int salida = 0;
    benchmark::RegisterBenchmark("BM_Automatico", [&](benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            for (const QString& ruta : {rutaPrograma, rutaSql, rutaDiaria}) {
                for (const char* resto : {"", "-wal", "-shm"}) QFile::remove(ruta + QLatin1String(resto));
                if (!QFile::copy(base, ruta)) state.SkipWithError("no se pudo copiar la base");
            }
            KXStuffContable::gPeriodoActual = 2026;
            state.ResumeTiming();
            if (corre("ventana") && !ventana()) state.SkipWithError("la ventana no cargó");
            if (corre("sql")) sql();
            if (corre("diario")) sqlDiario();
            state.PauseTiming();
            for (const auto& [lado, ruta] : {std::pair{"ventana", rutaPrograma}, {"diario", rutaDiaria}})
                if (corre("sql") && corre(lado))
                    if (const long d = diferencias(ruta, lado)) {
                        std::fprintf(stderr, "%ld grupos distintos entre %s y SQL\n", d, lado);
                        salida = 1;
                    }
            state.ResumeTiming();
        }
    })->Unit(benchmark::kSecond)->Iterations(repeticiones);
    benchmark::RunSpecifiedBenchmarks();

    // Per repetition, then the medians of the ratios.
    using kx::bench::mediana;
    const auto& sql = tiempos["sql"];
    std::vector<double> razon, razonCpu, razonDiario, razonDiarioCpu, diarioSql;
    for (size_t r = 0; r < sql.size(); ++r) {
        std::printf("%zu: SQL %.3f s (CPU %.3f)", r + 1, sql[r].pared, sql[r].cpu);
        if (tiempos["ventana"].size() > r) {
            const Tiempo& v = tiempos["ventana"][r];
            razon.push_back(v.pared / sql[r].pared);
            razonCpu.push_back(v.cpu / sql[r].cpu);
            std::printf(", ventana %.3f s (CPU %.3f), razón %.2f (CPU %.2f)", v.pared, v.cpu,
                        razon.back(), razonCpu.back());
        }
        if (tiempos["diario"].size() > r) {
            const Tiempo& d = tiempos["diario"][r];
            diarioSql.push_back(d.pared / sql[r].pared);
            std::printf(", SQL diario %.3f s (CPU %.3f)", d.pared, d.cpu);
            if (tiempos["ventana"].size() > r) {
                razonDiario.push_back(tiempos["ventana"][r].pared / d.pared);
                razonDiarioCpu.push_back(tiempos["ventana"][r].cpu / d.cpu);
                std::printf(", ventana / SQL diario %.2f (CPU %.2f)", razonDiario.back(),
                            razonDiarioCpu.back());
            }
        }
        std::printf("\n");
    }
    if (!razon.empty())
        std::printf("%d movimientos por día, 12 meses, %zu veces: razón ventana / SQL, mediana %.2f "
                    "(CPU %.2f)\n",
                    movimientosDia, razon.size(), mediana(razon), mediana(razonCpu));
    if (!razonDiario.empty())
        std::printf("SQL con una transacción por día y tipo: %.2f veces la de una sola; ventana / SQL "
                    "diario, mediana %.2f (CPU %.2f)\n",
                    mediana(diarioSql), mediana(razonDiario), mediana(razonDiarioCpu));
    return salida;
}

}  // namespace

int main(int argc, char** argv) {
    return kx::bench::principal(argc, argv, kx::bench::Aplicacion::Ventanas, cuerpo);
}
