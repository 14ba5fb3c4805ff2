// Sub-journal, voucher-type and duplicate-voucher checks, voucher data, letter and
// direction of the entry rules, on the demo database.

#include <gtest/gtest.h>

#include "Ado.h"
#include "BaseReglas.h"

namespace {

// Title every duplicate-number question carries in AutomaticNumberingOffersTheNextNumber.
const QString kAtencion = QStringLiteral("Atencion");

// Runs on the demo data, so the voucher types, sub-journals and movements the demo holds are
// present. SetUp adds an own type FC on top of them.
class Comprobantes : public kx::test::BaseReglas {
  protected:
    // Returning true makes BaseReglas::SetUp skip its TA_CONFIGURACION and MV_EJERCICIOS inserts,
    // so the demo's own rows are the ones the rules read.
    bool conDemo() const override { return true; }

    void SetUp() override {
        // Must run first: it clears the configuration cache and connects the shared database
        // before the voucher rows are added. Of the four FC books, unit 1 has books 3 and 2 and
        // unit 2 has books 5 and 4. Book 4 stores its branch padded with spaces and last number
        // 1234; VoucherData expects these as "0004" and "00001234".
        BaseReglas::SetUp();
        // A two-letter own type, stored right-aligned as the suite stores types.
        ejecuta(
            "INSERT INTO TA_COMPROBANTES (CODIGO, UNEGOCIO, TALONARIO, LETRAS, "
            "MODIFICANUMERACION, A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA) VALUES "
            "('  FC', '   1', 3, 'A', 'falso', '0001', 100, 1, 999), "
            "('  FC', '   1', 2, 'A', 'falso', '0002', 200, 1, 999), "
            "('  FC', '   2', 5, 'A', 'falso', '0005', 500, 1, 999), "
            "('  FC', '   2', 4, 'A', 'falso', '   4', 1234, 1, 999)");
        // Puts the own type under sub-journal VTAS, so the sub-journal check can accept "fc" for
        // it.
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('VTAS', '  FC')");
    }

    // One line of a voucher in MV_ASIENTOS.
    void movimiento(const QString& tipoReg, const QString& tc, const QString& numero,
                    const QString& fecha, int mes, int asiento, const QString& cabcuenta = "P0001",
                    int esResumen = 0, const QString& sucursal = "0001",
                    const QString& cuenta = "11010101001") {
        // The markers fill in rising order: mes is %1, asiento %2, the six strings %3 to %8, the
        // sequence %9, the account %10 and esResumen %11. Every line is a debit of 10 in period
        // 2026 with letter A, and the sequence starts at 1 for the first call.
        ejecuta(QStringLiteral(
                    "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, "
                    "FECHA, TC, SUCURSAL, NUMERO, LETRA, CABCUENTA, SECUENCIA, CUENTA, "
                    "[DEBE-HABER], IMPORTE, ESRESUMEN) VALUES ('2026', %1, %2, '%3', '%4', '%5', "
                    "'%6', '%7', 'A', '%8', %9, '%10', 'D', 10, %11)")
                    .arg(mes)
                    .arg(asiento)
                    .arg(tipoReg, fecha, tc, sucursal, numero, cabcuenta)
                    .arg(++secuencia_)
                    .arg(cuenta)
                    .arg(esResumen));
    }

  private:
    // gtest builds a new fixture for each test, so the sequence restarts with every test.
    int secuencia_ = 0;
};

// Each case pairs a sub-journal and a type with whether the pair is listed. Padding and lower case
// still match. An unknown sub-journal, an unlisted type or a quote inside the name gives false.
TEST_F(Comprobantes, VoucherTypesOfSubJournals) {
    struct Caso {
        const char* subdiario;
        const char* tc;
        bool listado;
    } casos[] = {
        {"VTAS", "FAVE", true},  {" vtas ", " fave ", true}, {"VTAS", "fc", true},
        {"VTAS", "FACO", false}, {"XXXX", "FAVE", false},    {"VT'AS", "FAVE", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(reglas().ValidaSubdiarioTC(c.subdiario, c.tc), c.listado) << c.subdiario << c.tc;

    // Accepted in any case and with spaces: a demo type and the own type added in SetUp.
    for (const char* tc : {"FAVE", " fave ", "FC", "fc"})
        EXPECT_TRUE(reglas().ValidaTCRegistraciones(tc)) << tc;
    // A type that is missing, a single letter, or text containing quotes and an OR is refused.
    for (const char* tc : {"ZZZZ", "F", "FC' OR '1'='1"})
        EXPECT_FALSE(reglas().ValidaTCRegistraciones(tc)) << tc;
    // A lookup that finds nothing is a plain false and shows no message.
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Comprobantes, MovementsOfAVoucher) {
    // Two lines of voucher FC 0001-00000045 A in entry 3-120. Only their header accounts differ:
    // P0001 and P0002.
    movimiento("VTAS", "  FC", "00000045", "2026-03-15", 3, 120, "P0001");
    movimiento("VTAS", "  FC", "00000045", "2026-03-15", 3, 120, "P0002");
    // A summary line of voucher 46 in entry 121: it has the summary marker as TIPO_REG and
    // ESRESUMEN 1.
    movimiento(QChar(0xFF) + QStringLiteral("RS"), "  FC", "00000046", "2026-03-31", 3, 121,
               "P0001", 1);

    Lbc_Asiento& r = reglas();
    // The type is stored right-aligned; the check finds it however it is typed.
    EXPECT_TRUE(r.ExisteEnMVAsientos("FC", "0001", "00000045", "A"));
    // Case and surrounding spaces are ignored in the type and in the letter.
    EXPECT_TRUE(r.ExisteEnMVAsientos(" fc ", "0001", "00000045", " a "));
    // The optional header account narrows the match to lines carrying it.
    EXPECT_TRUE(r.ExisteEnMVAsientos("FC", "0001", "00000045", "A", QString("P0002")));
    EXPECT_FALSE(r.ExisteEnMVAsientos("FC", "0001", "00000045", "A", QString("P0009")));
    EXPECT_FALSE(r.ExisteEnMVAsientos("FC", "0001", "00000045", "B"));
    // The quoted text is compared as a voucher number and matches no line.
    EXPECT_FALSE(r.ExisteEnMVAsientos("FC", "0001", "45' OR '1'='1", "A"));

    // The caller gets the open recordset and reads the movements from it.
    ado::Recordset rs;
    // With a recordset pointer the method hands back the open rows it matched: both lines of
    // voucher 45, which share the default account.
    EXPECT_TRUE(r.ExisteEnMVAsientos("FC", "0001", "00000045", "A", {}, &rs));
    // ASSERT so the count and field reads below never run on a closed recordset.
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields("CUENTA").Value().toString(), "11010101001");
    // Closed before the same recordset is passed again.
    rs.Close();

    // The second check also matches sub-journal, entry, month and period. The month " 3 " with
    // spaces still matches.
    EXPECT_TRUE(r.ExisteEnMVAsientos2("FC", "0001", "00000045", "A", "VTAS", "120", " 3 ", "2026"));
    // Header account P0001 leaves one of the two lines, so the count is 1.
    EXPECT_TRUE(r.ExisteEnMVAsientos2("FC", "0001", "00000045", "A", "VTAS", "120", "3", "2026",
                                      QString("P0001"), &rs));
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.Close();
    // Wrong entry: the voucher sits in 3-120, not 3-121.
    EXPECT_FALSE(r.ExisteEnMVAsientos2("FC", "0001", "00000045", "A", "VTAS", "121", "3", "2026"));
    // Wrong sub-journal: the lines are VTAS.
    EXPECT_FALSE(r.ExisteEnMVAsientos2("FC", "0001", "00000045", "A", "CPRA", "120", "3", "2026"));
    // Summary lines are never found.
    EXPECT_TRUE(r.ExisteEnMVAsientos("FC", "0001", "00000046", "A"));
    // The line exists for the first check, but the second skips it even when given the marker as
    // sub-journal and the line's own entry, 121.
    EXPECT_FALSE(r.ExisteEnMVAsientos2("FC", "0001", "00000046", "A",
                                       QChar(0xFF) + QStringLiteral("RS"), "121", "3", "2026"));
    EXPECT_TRUE(op->mensajes.empty());
}

// In each case one of entry, month or period is not a whole non-negative number. The month may
// also be empty. The method reports one error instead of querying.
TEST_F(Comprobantes, EntryNumbersThatAreNoNumbersAreNeverQueried) {
    movimiento("VTAS", "  FC", "00000045", "2026-03-15", 3, 120);
    struct Caso {
        const char* asiento;
        const char* mes;
        const char* periodo;
    } casos[] = {{"120 OR 1=1", "3", "2026"},
                 {"120", "", "2026"},
                 {"120", "3", "2026) OR (1=1"},
                 {"-1", "3", "2026"}};
    for (const auto& c : casos) {
        // Cleared so that each case counts only its own message.
        op->mensajes.clear();
        ado::Recordset rs;
        EXPECT_FALSE(reglas().ExisteEnMVAsientos2("FC", "0001", "00000045", "A", "VTAS", c.asiento,
                                                  c.mes, c.periodo, {}, &rs));
        // Nothing was opened, so the recordset the caller passed stays closed.
        EXPECT_EQ(rs.State(), ado::adStateClosed);
        // ASSERT so mensajes[0] is not read when no message came.
        ASSERT_EQ(op->mensajes.size(), 1u) << c.asiento << c.mes << c.periodo;
        EXPECT_EQ(op->mensajes[0].titulo, "Error en ExisteEnMVAsientos2");
    }
    op->mensajes.clear();
    // With the error passed over, the answer is still false, and the error message is the only one
    // shown.
    op->respuestas = {kx::resp::Ignore};
    EXPECT_FALSE(reglas().ExisteEnMVAsientos2("FC", "0001", "00000045", "A", "VTAS", "1 OR 1=1",
                                              "3", "2026"));
    EXPECT_EQ(op->mensajes.size(), 1u);
}

// The demo holds no movement of FC 0001-00000045 A, so the check returns true. It leaves numero
// and mensaje exactly as given.
TEST_F(Comprobantes, NewVoucherIsFree) {
    QString numero = "00000045", mensaje = "previo", mes, asiento;
    EXPECT_TRUE(reglas().ValidaComprobante("FC", "0001", numero, "A", mensaje, mes, asiento,
                                           "15/03/2026", ""));
    EXPECT_EQ(numero, "00000045");
    EXPECT_EQ(mensaje, "previo");
    // A number holding quotes matches nothing either, so it is free too. No message is shown.
    numero = "1' OR '1'='1";
    EXPECT_TRUE(
        reglas().ValidaComprobante("FC", "0001", numero, "A", mensaje, mes, asiento, "", ""));
    EXPECT_TRUE(op->mensajes.empty());
}

// FC is stored with MODIFICANUMERACION 'falso', so a duplicate asks whether to take the next
// number. Taken numbers: 45, 47, 48 (added at 279), and an unpadded "45".
TEST_F(Comprobantes, AutomaticNumberingOffersTheNextNumber) {
    movimiento("VTAS", "  FC", "00000045", "2026-03-15", 3, 120);
    movimiento("VTAS", "  FC", "00000047", "2026-03-16", 3, 121);
    movimiento("VTAS", "  FC", "45", "2026-03-17", 3, 122);
    // The question always shows the offered number with eight digits, even when the caller gave
    // fewer.
    const auto pregunta = [](const char* numero) {
        return QStringLiteral("El Comprobante Duplicado, el nuevo numero es: 0001-%1A").arg(numero);
    };
    struct Caso {
        const char* nombre;
        const char* numero;
        std::deque<int> respuestas;
        bool libre;
        const char* numeroFinal;
        const char* mensaje;
        QStringList preguntas;
    } casos[] = {
        // Yes to a free number: the number keeps the stored width.
        {"si libre",
         "00000045",
         {kx::resp::Yes},
         true,
         "00000046",
         "previo",
         {pregunta("00000046")}},
        {"sin ceros", "45", {kx::resp::Yes}, true, "46", "previo", {pregunta("00000046")}},
        {"no",
         "00000045",
         {kx::resp::No},
         false,
         "00000045",
         "Comprobante duplicado",
         {pregunta("00000046")}},
        // Yes to 48, taken, then No to 49: false, with the number the caller gave.
        {"si tomado",
         "00000047",
         {kx::resp::Yes, kx::resp::No},
         false,
         "00000047",
         "Comprobante duplicado",
         {pregunta("00000048"), pregunta("00000049")}},
        // Yes twice: the first free number after the taken ones.
        {"si dos veces",
         "00000047",
         {kx::resp::Yes, kx::resp::Yes},
         true,
         "00000049",
         "previo",
         {pregunta("00000048"), pregunta("00000049")}},
    };
    // Added after the case table but before any call, so every case sees 48 as taken. It pushes
    // the "si tomado" and "si dos veces" chains past 48 to 49.
    movimiento("VTAS", "  FC", "00000048", "2026-03-18", 3, 123);
    for (const auto& c : casos) {
        op->mensajes.clear();
        op->respuestas = c.respuestas;
        QString numero = c.numero, mensaje = "previo", mes = "m", asiento = "a";
        EXPECT_EQ(reglas().ValidaComprobante("FC", "0001", numero, "A", mensaje, mes, asiento,
                                             "15/03/2026", ""),
                  c.libre)
            << c.nombre;
        // Trace for "sin ceros": "45" is taken, the question offers 00000046, and Yes returns "46"
        // with the two digits the caller used.
        EXPECT_EQ(numero, c.numeroFinal) << c.nombre;
        EXPECT_EQ(mensaje, c.mensaje) << c.nombre;
        EXPECT_EQ(mes, "m") << c.nombre;
        // One question per offered number; the ASSERT keeps the indexing below in range.
        ASSERT_EQ(op->mensajes.size(), static_cast<size_t>(c.preguntas.size())) << c.nombre;
        for (qsizetype i = 0; i < c.preguntas.size(); ++i) {
            EXPECT_EQ(op->mensajes[i].texto, c.preguntas[i]) << c.nombre;
            // Each question is an exclamation with Yes and No buttons.
            EXPECT_EQ(op->mensajes[i].botones, kx::mb::Exclamation | kx::mb::YesNo);
            EXPECT_EQ(op->mensajes[i].titulo, kAtencion);
        }
    }
}

TEST_F(Comprobantes, EditableNumberingNamesTheEntry) {
    // FACO lets the user change the number.
    movimiento("CPRA", "FACO", "00001234", "2026-03-15", 3, 120, "P0001", 0, "0002");
    // Same voucher again in entry 4-7, with a different date and account. A lookup without date or
    // account reports the first entry, 3-120.
    movimiento("CPRA", "FACO", "00001234", "2026-04-10", 4, 7, "P0001", 0, "0002", "52010101001");
    // A voucher whose TIPO_REG is empty, in entry 4-8.
    movimiento("", "FACO", "00005555", "2026-04-10", 4, 8, "P0001", 0, "0002");

    // FACO lets the user change the number, so a duplicate asks no question. It returns false,
    // writes month and entry into mes and asiento, and builds the message from them.
    QString numero = "00001234", mensaje, mes, asiento;
    EXPECT_FALSE(reglas().ValidaComprobante("FACO", "0002", numero, "A", mensaje, mes, asiento,
                                            "15/03/2026", ""));
    EXPECT_EQ(mes, "3");
    EXPECT_EQ(asiento, "120");
    EXPECT_EQ(mensaje, "Comprobante registrado en el Asiento 3-120\r\n Para el subdiario: CPRA");
    EXPECT_EQ(numero, "00001234");

    // The entry's date picks the movement of that date.
    EXPECT_FALSE(reglas().ValidaComprobante("FACO", "0002", numero, "A", mensaje, mes, asiento,
                                            "10/04/2026", ""));
    // The 10/04/2026 date selects the second movement.
    EXPECT_EQ(mes + "-" + asiento, "4-7");
    // So does the account.
    EXPECT_FALSE(reglas().ValidaComprobante("FACO", "0002", numero, "A", mensaje, mes, asiento, "",
                                            "52010101001"));
    EXPECT_EQ(mes + "-" + asiento, "4-7");
    // No movement of 0002-00001234 carries account 99, so the voucher counts as free.
    EXPECT_TRUE(
        reglas().ValidaComprobante("FACO", "0002", numero, "A", mensaje, mes, asiento, "", "99"));

    // Without a register type the message has one line.
    numero = "00005555";
    EXPECT_FALSE(
        reglas().ValidaComprobante("FACO", "0002", numero, "A", mensaje, mes, asiento, "", ""));
    EXPECT_EQ(mensaje, "Comprobante registrado en el Asiento 4-8");
    // None of these calls opened a dialog; the result goes only through mensaje.
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(Comprobantes, DuplicateInAnotherSubJournal) {
    // Only a CAJA line holds the voucher, yet it is still reported, and the message names that
    // sub-journal.
    movimiento("CAJA", "FACO", "00001234", "2026-03-15", 3, 9, "P0001", 0, "0002");
    QString numero = "00001234", mensaje, mes, asiento;
    EXPECT_FALSE(reglas().ValidaComprobante("FACO", "0002", numero, "A", mensaje, mes, asiento,
                                            "15/03/2026", ""));
    EXPECT_EQ(mensaje, "Comprobante registrado en el Asiento 3-9\r\n Para el subdiario: CAJA");
}

TEST_F(Comprobantes, FailedCheckIsNoFreeNumber) {
    // With the table gone the query fails.
    ejecuta("DROP TABLE MV_ASIENTOS");
    QString numero = "00000045", mensaje = "previo", mes, asiento;
    // A failed query gives false, never a free number. numero and mensaje keep what the caller
    // gave.
    EXPECT_FALSE(
        reglas().ValidaComprobante("FC", "0001", numero, "A", mensaje, mes, asiento, "", ""));
    EXPECT_EQ(numero, "00000045");
    EXPECT_EQ(mensaje, "previo");
    // ASSERT before reading back(). The last message is the error report with an OK button and no
    // title.
    ASSERT_FALSE(op->mensajes.empty());
    EXPECT_EQ(op->mensajes.back().botones, kx::mb::OK);
    EXPECT_EQ(op->mensajes.back().titulo, QString());
}

TEST_F(Comprobantes, VoucherData) {
    Lbc_Asiento& r = reglas();
    QString suc = "s", nro = "n", letra = "A";
    // Set to 99 so the test shows the call overwrites the global book number.
    gTalonario = 99;
    // Unit "2" has books 5 and 4, and book 4 is chosen. Its branch comes back padded to four
    // digits and its last number to eight.
    r.DatosComprobante(" FC ", suc, nro, letra, "2");
    EXPECT_EQ(suc, "0004");
    EXPECT_EQ(nro, "00001234");
    EXPECT_EQ(letra, "A");
    EXPECT_EQ(gTalonario, 4);
    // An empty column reads 0.
    ejecuta("UPDATE TA_COMPROBANTES SET A_SUC_DEFAULT = NULL WHERE TALONARIO = 4");
    // A NULL branch pads to "0000".
    r.DatosComprobante("FC", suc, nro, letra, "2");
    EXPECT_EQ(suc, "0000");

    // No voucher book of unit 3: the lowest book of any unit.
    r.DatosComprobante("FC", suc, nro, letra, "3");
    // Book 2 of unit 1: branch 0002 and last number 200 padded, giving "000200000200".
    EXPECT_EQ(suc + nro, "000200000200");
    EXPECT_EQ(gTalonario, 2);
    // An empty unit also falls back to book 2.
    r.DatosComprobante("FC", suc, nro, letra, "");
    EXPECT_EQ(gTalonario, 2);

    letra = "a";
    // A lower-case letter is kept as given and still reads the A columns.
    r.DatosComprobante("FC", suc, nro, letra, "2");
    EXPECT_EQ(letra, "a");
    EXPECT_EQ(nro, "00001234");

    // A letter not in LETRAS, or an empty one, leaves branch, number and letter as they were.
    for (const char* otra : {"Q", ""}) {
        suc = "s", nro = "n", letra = otra;
        r.DatosComprobante("FC", suc, nro, letra, "");
        EXPECT_EQ(suc + nro + letra, QStringLiteral("sn") + otra);
    }

    suc = "s", nro = "n", letra = "A";
    // An unknown type clears all three outputs and sets the book number to 0, without any message.
    r.DatosComprobante("ZZ", suc, nro, letra, "2");
    EXPECT_EQ(suc + nro + letra, "");
    EXPECT_EQ(gTalonario, 0);
    EXPECT_TRUE(op->mensajes.empty());

    // Two letters are found within the list but have no columns.
    letra = "AB";
    // Reading the missing columns fails and is reported as an error titled after the method.
    r.DatosComprobante("FC", suc, nro, letra, "");
    ASSERT_FALSE(op->mensajes.empty());
    EXPECT_EQ(op->mensajes[0].titulo, "Error en DatosComprobante");
}

// Each case sets CONDIVA (or drops it) and asks for the letter for a customer condition. Condition
// 1 gives A for 1, 2 or empty and B for 3. Condition 6 gives C for any condition, and without the
// key the letter is Z.
TEST_F(Comprobantes, InvoiceLetter) {
    struct Caso {
        const char* condiva;  // nullptr: no key
        const char* cliente;
        const char* letra;
    } casos[] = {{"1", "1", "A"}, {"1", "2", "A"}, {"1", "3", "B"},    {"1", "", "A"},
                 {"6", "1", "C"}, {"6", "3", "C"}, {nullptr, "3", "Z"}};
    for (const auto& c : casos) {
        // Deleted first so that no earlier case's value is left for the next one.
        ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CONDIVA'");
        if (c.condiva)
            ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVA', "
                                   "'%1')")
                        .arg(c.condiva));
        EXPECT_EQ(reglas().DeterminaLetra(c.cliente), c.letra)
            << (c.condiva ? c.condiva : "-") << " " << c.cliente;
    }
}

TEST_F(Comprobantes, IncomingVoucherTypes) {
    // In the new FC row every numbering column is NULL. MXAB and MXBA have A_ULTIMO_NRO 5 and all
    // B columns 0. NULO has a NULL B_NRO_DESDE, and SINL has no letters.
    ejecuta(
        "INSERT INTO TA_COMPROBANTES (CODIGO, LETRAS, MODIFICANUMERACION, A_ULTIMO_NRO, "
        "A_NRO_DESDE, A_NRO_HASTA, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA) VALUES "
        "('  FC', 'A', 'SI', NULL, NULL, NULL, NULL, NULL, NULL), "
        "('MXAB', 'AB', 'SI', 5, 0, 0, 0, 0, 0), ('MXBA', 'BA', 'SI', 5, 0, 0, 0, 0, 0), "
        "('NULO', 'AB', 'SI', 0, 0, 0, 0, NULL, 0), ('SINL', '', 'SI', 0, 0, 0, 0, 0, 0)");
    // The new FC row has a NULL UNEGOCIO. A comparison with NULL is never true, so this removes
    // only the unit 2 books added in SetUp and keeps the new row.
    ejecuta("DELETE FROM TA_COMPROBANTES WHERE CODIGO = '  FC' AND UNEGOCIO <> '   1'");
    // Zeroes the A numbering of every remaining FC row, so letter A of the own type has no
    // numbering.
    ejecuta(
        "UPDATE TA_COMPROBANTES SET A_ULTIMO_NRO = 0, A_NRO_DESDE = 0, A_NRO_HASTA = 0 "
        "WHERE CODIGO = '  FC'");
    struct Caso {
        const char* tc;
        bool entrada;
    } casos[] = {
        {"fcc", true},   {"NCCP", true},  {"FC", false},
        {"cbfp", false}, {"FACO", true},  // letters A and C without numbering of their own
        {"DEPO", true},  {"FAVE", false}, {"RECI", false},
        {"FC ", true},                     // not in the lists: the table says incoming
        {"MXAB", true},  {"MXBA", false},  // the last letter decides
        {"SINL", false}, {"ZZZZ", false},
    };
    // Trace for MXAB: its last letter B has all B columns 0, so it is incoming. MXBA's last letter
    // A has last number 5, so it is not.
    for (const auto& c : casos) EXPECT_EQ(reglas().ComprobanteEntrada(c.tc), c.entrada) << c.tc;
    EXPECT_TRUE(op->mensajes.empty());

    // An empty numbering column is reported; passed over, the letter counts as numbered.
    op->respuestas = {kx::resp::Ignore};
    // NULO's last letter B has a NULL column. Passed over, that letter counts as numbered, so the
    // result is false.
    EXPECT_FALSE(reglas().ComprobanteEntrada("NULO"));
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Error en ComprobanteEntrada");
}

}  // namespace
