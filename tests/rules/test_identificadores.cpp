// Account and fixed-asset identifiers of the entry rules, on real databases.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

#include "Ado.h"
#include "BaseReglas.h"
#include "ErrorVB.h"

namespace {

// Fixture over BaseReglas whose SetUp adds the accounts these tests look up. Tests reach the rules
// through reglas() and see the dialogs shown to the scripted operator in op->mensajes.
class Identificadores : public kx::test::BaseReglas {
  protected:
    void SetUp() override {
        // The base SetUp runs before the inserts below.
        BaseReglas::SetUp();
        // Each row feeds one case the account tests check: 1101 has TITULO 1, 11010101001 has
        // AJUSTE 1, 11010101009 has DADA_DE_BAJA 1, and 12010101001 has BIENES 1 with a NULL
        // TITULO.
        ejecuta(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, DADA_DE_BAJA, BIENES, AJUSTE) "
            "VALUES ('1101', 'CAJA Y BANCOS', 1, 0, 0, 0), "
            "('11010101001', 'CAJA PRINCIPAL', 0, 0, 0, 1), "
            "('11010101009', 'CAJA CERRADA', 0, 1, 0, 0), "
            "('12010101001', 'RODADOS', NULL, 0, 1, 1)");
    }

    // An asset writer on its own connection: draws the code inside its transaction,
    // holds the transaction `espera` ms and writes the asset.
    static void escribeBien(Lbc_Asiento& reglas, const QString& ruta, std::atomic<bool>* sorteado,
                            int espera, QString& codigo, QString& error,
                            qint64* esperado = nullptr) {
        // Any std::exception, including the runtime_error for an empty code, is caught and kept as
        // text in `error`. An exception leaving a std::thread function would end the process
        // instead of failing the test.
        try {
            ado::Connection c;
            c.Open(kx::test::textoConexion(ruta));
            QElapsedTimer reloj;
            reloj.start();
            // When `esperado` is given, only BeginTrans is timed. The second writer's wait for the
            // first writer's open transaction shows up here.
            c.BeginTrans();
            if (esperado) *esperado = reloj.elapsed();
            // The code is drawn on this connection inside its open transaction, so rows this
            // transaction has already written count toward it.
            codigo = reglas.UltimoIDBienDeUsoEnTransaccion(c);
            if (codigo.isEmpty()) throw std::runtime_error("sin código");
            // Set only once the code is drawn, so the launching test starts the second writer
            // while this one still holds its transaction.
            if (sorteado) *sorteado = true;
            // Holding the transaction for `espera` ms is what makes the other writer wait. With
            // 300 ms, the test expects the second writer's measured wait to reach at least 150.
            QThread::msleep(espera);
            // The asset is written under the drawn code before commit, so the next writer's draw
            // sees it.
            c.Execute(QStringLiteral("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION) VALUES (%1, 'X')")
                          .arg(codigo));
            // Committing ends the transaction the waiting writer is blocked on. Its draw then
            // counts this row.
            c.CommitTrans();
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
    }
};

// CalculoDV maps code text to a check digit. The cases include dotted, blank, lettered, empty and
// all-zero codes, and a null QVariant must throw ErrorVB rather than give a digit.
TEST_F(Identificadores, CheckDigits) {
    struct Caso {
        const char* codigo;
        int dv;
    } casos[] = {
        {"1101", 19}, {"11010001", 24}, {"1.1.01.001", 24}, {"999999", 30}, {"5", 45},
        {"", 0},      {"0000", 0},      {"A-1", 5},         {"1 1", 14},
    };
    // Streaming c.codigo names the failing code in the gtest message.
    for (const auto& c : casos) EXPECT_EQ(reglas().CalculoDV(QString(c.codigo)), c.dv) << c.codigo;
    EXPECT_THROW(reglas().CalculoDV(QVariant()), kx::ErrorVB);
}

// UltimoDiaMes takes month and year as text. The cases cover leap years 2008 and 2000, non-leap
// 2007 and 1900, and the one-digit month "2".
TEST_F(Identificadores, LastDayOfMonth) {
    struct Caso {
        const char* mes;
        const char* anio;
        int dia;
    } casos[] = {{"02", "2008", 29}, {"02", "2007", 28}, {"04", "2008", 30},
                 {"12", "2026", 31}, {"2", "2000", 29},  {"02", "1900", 28}};
    for (const auto& c : casos)
        EXPECT_EQ(reglas().UltimoDiaMes(c.mes, c.anio), c.dia) << c.mes << "/" << c.anio;

    // No day forms a date: the search stops and says so instead of going on for ever.
    const std::pair<const char*, const char*> sinFecha[] = {
        {"13", "2008"}, {"02", ""}, {"", "2008"}};
    // Each pair must throw ErrorVB with errTypeMismatch. Reaching ADD_FAILURE means a day came
    // back for a month and year that form no date.
    for (const auto& [mes, anio] : sinFecha) {
        try {
            reglas().UltimoDiaMes(mes, anio);
            ADD_FAILURE() << "answered for " << mes << "/" << anio;
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), kx::errTypeMismatch);
        }
    }
    // No dialog reached the operator for any case, the throwing ones included.
    EXPECT_TRUE(op->mensajes.empty());
}

// CuentaImputable must accept the padded form of 11010101001 and the form split by a NUL
// character. A code carrying quotes must simply match nothing.
TEST_F(Identificadores, PostableAccounts) {
    struct Caso {
        QString codigo;
        bool imputable;
    } casos[] = {
        {"11010101001", true},
        {"  11010101001 ", true},
        {QStringLiteral("1101010") + QChar(0) + QStringLiteral("1001"), true},
        {"12010101001", true},   // a Null heading flag takes postings
        {"1101", false},         // heading
        {"11010101009", false},  // deactivated
        {"99", false},
        {"1' OR '1'='1", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(reglas().CuentaImputable(c.codigo), c.imputable) << c.codigo.toStdString();
    EXPECT_TRUE(op->mensajes.empty());
}

// ExisteCuentas writes its optional outputs only when it finds the account. A nullptr output is
// skipped.
TEST_F(Identificadores, ExistingAccountsHandBackWhatWasAskedFor) {
    QVariant tipo = "t", nombre = "n", bienes = "b", ajuste = "a";
    // Deactivated: absent, and no output is written.
    EXPECT_FALSE(reglas().ExisteCuentas("11010101009", &tipo, &nombre, &bienes, &ajuste));
    // After a miss, the four outputs still hold "t", "n", "b" and "a".
    EXPECT_EQ(tipo, "t");
    EXPECT_EQ(nombre, "n");
    EXPECT_EQ(bienes, "b");
    EXPECT_EQ(ajuste, "a");
    EXPECT_FALSE(reglas().ExisteCuentas("77", &tipo, &nombre));
    EXPECT_EQ(nombre, "n");

    // Blanks around the code are trimmed before the lookup. Only nombre is asked for, so tipo
    // keeps "t".
    EXPECT_TRUE(reglas().ExisteCuentas(" 12010101001 ", nullptr, &nombre));
    EXPECT_EQ(nombre.toString(), "RODADOS");
    EXPECT_EQ(tipo, "t");

    // For 11010101001 the outputs mirror the row from SetUp: TITULO 0, BIENES 0 and AJUSTE 1.
    EXPECT_TRUE(reglas().ExisteCuentas("11010101001", &tipo, &nombre, &bienes, &ajuste));
    EXPECT_FALSE(tipo.toBool());
    EXPECT_EQ(nombre.toString(), "CAJA PRINCIPAL");
    EXPECT_FALSE(bienes.toBool());
    EXPECT_TRUE(ajuste.toBool());
    // A heading counts as existing here, though CuentaImputable refuses it. Of the four seeded
    // accounts, only the deactivated one is reported absent.
    EXPECT_TRUE(reglas().ExisteCuentas("1101"));
    // A code with a quote and a comment marker matches no row and shows no dialog.
    EXPECT_FALSE(reglas().ExisteCuentas("1101' --"));
    EXPECT_TRUE(op->mensajes.empty());
}

// ExisteDatosAdicionales reuses the caller's recordset and hands it back closed, whether the row
// was found or not.
TEST_F(Identificadores, AdditionalDataComesBackClosed) {
    ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('11010101001')");
    ado::Recordset rs;
    // A recordset the caller left open is closed first.
    rs.Open("SELECT * FROM MA_CUENTAS", &gDB().gCnn());
    EXPECT_TRUE(reglas().ExisteDatosAdicionales(" 11010101001 ", rs));
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_FALSE(reglas().ExisteDatosAdicionales("1101", rs));
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    // The quote-bearing code is read as a plain value: no match and no dialog.
    EXPECT_FALSE(reglas().ExisteDatosAdicionales("x' OR 'a'='a", rs));
    EXPECT_TRUE(op->mensajes.empty());
}

// With empty tables both counters give "1". After the inserts, the asset code is the highest
// CODIGO plus one (41 gives 42). The event number is the highest ID of that asset plus one (3
// gives 4); the 8 of asset 9 is ignored.
TEST_F(Identificadores, NextAssetCodeAndEventNumber) {
    EXPECT_EQ(reglas().UltimoIDBienDeUso(), "1");
    EXPECT_EQ(reglas().UltimoIDNovedadBienDeUso("41"), "1");
    ejecuta("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION) VALUES (9, 'A'), (41, 'B'), (7, 'C')");
    ejecuta("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID) VALUES (41, 1), (41, 3), (9, 8)");
    EXPECT_EQ(reglas().UltimoIDBienDeUso(), "42");
    EXPECT_EQ(reglas().UltimoIDNovedadBienDeUso("41"), "4");
    // " 0041 " is read as asset 41, so blanks and leading zeros do not change the number.
    EXPECT_EQ(reglas().UltimoIDNovedadBienDeUso(" 0041 "), "4");
    // Asset 7 has no events, so its numbering starts at "1" even though other assets have events.
    EXPECT_EQ(reglas().UltimoIDNovedadBienDeUso("7"), "1");
    EXPECT_TRUE(op->mensajes.empty());
}

// Codes that are not a bare run of digits after trimming never reach the query. Each returns ""
// and shows exactly one dialog titled "Error en UltimoIdNovedadBienDeUso".
TEST_F(Identificadores, AssetCodeThatIsNoNumberIsNeverQueried) {
    ejecuta("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID) VALUES (41, 3)");
    for (const char* codigo : {"", "  ", "41 OR 1=1", "4.1", "-41", "x"}) {
        // Cleared for each code so that the count of one belongs to that code alone.
        op->mensajes.clear();
        EXPECT_EQ(reglas().UltimoIDNovedadBienDeUso(codigo), "") << codigo;
        ASSERT_EQ(op->mensajes.size(), 1u) << codigo;
        EXPECT_EQ(op->mensajes[0].titulo, "Error en UltimoIdNovedadBienDeUso");
        EXPECT_TRUE(op->mensajes[0].texto.startsWith("Error 13:"))
            << op->mensajes[0].texto.toStdString();
    }
    // Passing the error over still runs nothing and gives no number.
    op->mensajes.clear();
    // One Ignore is queued for the dialog. The result must still be "", with one dialog shown.
    op->respuestas = {kx::resp::Ignore};
    EXPECT_EQ(reglas().UltimoIDNovedadBienDeUso("41 OR 1=1"), "");
    EXPECT_EQ(op->mensajes.size(), 1u);
}

// With MA_BIENES dropped the read fails: "" comes back, and the last dialog names
// UltimoIdBienDeUso.
TEST_F(Identificadores, FailedReadGivesNoCode) {
    ejecuta("DROP TABLE MA_BIENES");
    EXPECT_EQ(reglas().UltimoIDBienDeUso(), "");
    ASSERT_FALSE(op->mensajes.empty());
    EXPECT_EQ(op->mensajes.back().titulo, "Error en UltimoIdBienDeUso");
    op->mensajes.clear();
    // Six Ignore answers are queued so the call can pass over each failing step. It must still
    // return "" and not a code.
    op->respuestas = {kx::resp::Ignore, kx::resp::Ignore, kx::resp::Ignore,
                      kx::resp::Ignore, kx::resp::Ignore, kx::resp::Ignore};
    EXPECT_EQ(reglas().UltimoIDBienDeUso(), "");
}

// Both transactional draws refuse a connection with no open transaction by throwing ErrorVB with
// adErrIllegalOperation.
TEST_F(Identificadores, DrawingInsideATransaction) {
    ado::Connection c;
    c.Open(kx::test::textoConexion(rutaBase));
    // forma 0 tries the asset code; forma 1 tries the event number of asset "1".
    for (int forma = 0; forma < 2; ++forma) {
        try {
            (void)(forma == 0 ? reglas().UltimoIDBienDeUsoEnTransaccion(c)
                              : reglas().UltimoIDNovedadBienDeUsoEnTransaccion(c, "1"));
            ADD_FAILURE() << "drawn outside a transaction";
        } catch (const kx::ErrorVB& e) {
            EXPECT_EQ(e.Number(), ado::adErrIllegalOperation);
        }
    }
    // This row is inserted and committed through the fixture before c begins its transaction, so
    // c's draw for asset 5 sees ID 2 and gives "3".
    ejecuta("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID) VALUES (5, 2)");
    c.BeginTrans();
    EXPECT_EQ(reglas().UltimoIDBienDeUsoEnTransaccion(c), "1");
    EXPECT_EQ(reglas().UltimoIDNovedadBienDeUsoEnTransaccion(c, "5"), "3");
    // The writer sees its own uncommitted rows.
    c.Execute("INSERT INTO MA_BIENES (CODIGO) VALUES (1)");
    EXPECT_EQ(reglas().UltimoIDBienDeUsoEnTransaccion(c), "2");
    // The rollback discards the row with code 1, so a draw outside the transaction gives "1"
    // again.
    c.RollbackTrans();
    EXPECT_EQ(reglas().UltimoIDBienDeUso(), "1");
}

// Two asset writers on two connections: the second cannot draw until the first has
// committed, so both assets are written under different codes.
TEST_F(Identificadores, TwoWritersNeverDrawTheSameAssetCode) {
    // With 41 present, the first writer must draw 42. The second, after the commit, must draw 43,
    // and a final count of 3 rows shows both inserts were committed.
    ejecuta("INSERT INTO MA_BIENES (CODIGO) VALUES (41)");
    // Atomic because escribeBien sets it on t1 while this thread polls it.
    std::atomic<bool> sorteado{false};
    QString c1, c2, e1, e2;
    qint64 esperaSegundo = 0;
    // Each writer has its own Lbc_Asiento, passed through std::ref because std::thread copies its
    // arguments otherwise.
    Lbc_Asiento primero, segundo;
    std::thread t1(escribeBien, std::ref(primero), rutaBase, &sorteado, 300, std::ref(c1),
                   std::ref(e1), nullptr);
    while (!sorteado && e1.isEmpty()) QThread::msleep(5);
    // The loop above waits until t1 has drawn or failed. Only then does t2 start, with no hold,
    // timing its BeginTrans into esperaSegundo.
    std::thread t2(escribeBien, std::ref(segundo), rutaBase, nullptr, 0, std::ref(c2), std::ref(e2),
                   &esperaSegundo);
    t1.join();
    t2.join();
    EXPECT_TRUE(e1.isEmpty()) << e1.toStdString();
    EXPECT_TRUE(e2.isEmpty()) << e2.toStdString();
    EXPECT_EQ(c1, "42");
    EXPECT_EQ(c2, "43");
    EXPECT_GE(esperaSegundo, 150);  // it waited for the first writer's commit
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MA_BIENES").toInt(), 3);
}

}  // namespace
