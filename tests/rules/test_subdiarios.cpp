// The sub-journal report table, on real databases.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "Ado.h"
#include "BaseReglas.h"
#include "Lbc_AsientoInterno.h"
#include "ProgresoKor.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

// The exact question that the cancel tests expect as the only dialog.
const QString kAbortar = QStringLiteral("¿Realmente desea abortar el proceso?");

// Sub-journal VTAS of March 2026: entry 1 with 3 debit lines and 1 credit, entry 2 with
// 1 debit and 2 credit lines, entry 3 with 2 and 2; entry 1 of April; a purchase entry
// numbered 1 in March. The logged user CONTADOR has an old row, OTRO one of his own.
std::string junta(const QStringList& filas);

// Fixture that logs in as CONTADOR and adds five accounts, the journal lines described above, and
// one AUX_SUBDIARIOS row each for CONTADOR and OTRO. Those two rows show which rows a run
// replaces.
class Subdiarios : public kx::test::BaseReglas {
  protected:
    void SetUp() override {
        BaseReglas::SetUp();
        // The logged user's name decides which AUX_SUBDIARIOS rows a run deletes, and the rows it
        // writes carry that name.
        KXStuffContable::gUsuarioLogeado = QStringLiteral("CONTADOR");
        ejecuta(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', 'CAJA'), "
            "('1102', 'BANCO'), ('1103', 'CLIENTES'), ('2102', 'IVA'), ('4101', 'VENTAS')");
        linea("VTAS", 3, 1, "2026-03-05", "1103", "D", 30, "cobro c");
        linea("VTAS", 3, 1, "2026-03-05", "1101", "D", 10, "cobro a");
        linea("VTAS", 3, 1, "2026-03-05", "1102", "D", 20, "cobro b");
        linea("VTAS", 3, 1, "2026-03-05", "4101", "H", 60, "venta");
        linea("VTAS", 3, 2, "2026-03-06", "1101", "D", 100, "caja");
        linea("VTAS", 3, 2, "2026-03-06", "4101", "H", 60, "neto");
        linea("VTAS", 3, 2, "2026-03-06", "2102", "H", 40, "iva");
        linea("VTAS", 3, 3, "2026-03-07", "1101", "D", 5, "d1");
        // 9999 is in no MA_CUENTAS row, so its description comes out empty.
        linea("VTAS", 3, 3, "2026-03-07", "9999", "D", 6, "d2");
        linea("VTAS", 3, 3, "2026-03-07", "4101", "H", 8, "h1");
        linea("VTAS", 3, 3, "2026-03-07", "2102", "H", 3, "h2");
        linea("VTAS", 4, 1, "2026-04-02", "1101", "D", 7, "abril");
        linea("VTAS", 4, 1, "2026-04-02", "4101", "H", 7, "abril");
        linea("CPRA", 3, 1, "2026-03-05", "1101", "D", 99, "compra");
        // ' CONTADOR ' is stored padded. The expected results show that a run still removes it as
        // the logged user's row after trimming, while OTRO's row survives every run.
        ejecuta(
            "INSERT INTO AUX_SUBDIARIOS (USUARIO, [NUMERO ASIENTO], CUENTA_D) VALUES "
            "(' CONTADOR ', 77, 'viejo'), ('OTRO', 88, 'ajeno')");
    }

    // The logged user is cleared before the base TearDown so later tests do not inherit it.
    void TearDown() override {
        KXStuffContable::gUsuarioLogeado.clear();
        BaseReglas::TearDown();
    }

    // Inserts one line of fiscal year 2026 with TC 'FAVE', SUCURSAL '0001', LETRA 'A' and
    // CABIMPORTE 100. NUMERO is the entry number padded to eight digits, so entry 2 gives
    // '00000002'. SECUENCIA rises by one with each call.
    void linea(const char* tipoReg, int mes, int numero, const char* fecha, const char* cuenta,
               const char* lado, int importe, const char* detalle) {
        ejecuta(QStringLiteral(
                    "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, "
                    "FECHA, TC, SUCURSAL, NUMERO, LETRA, CABIMPORTE, SECUENCIA, CUENTA, "
                    "[DEBE-HABER], IMPORTE, DETALLE) VALUES ('2026', %1, %2, '%3', '%4', 'FAVE', "
                    "'0001', '%5', 'A', 100, %6, '%7', '%8', %9, '%10')")
                    .arg(mes)
                    .arg(numero)
                    .arg(tipoReg, fecha, QString::number(numero).rightJustified(8, u'0'))
                    .arg(++secuencia_)
                    .arg(cuenta, lado)
                    .arg(importe)
                    .arg(detalle));
    }

    // The user's rows in the order written: entry, date, debit account, description and
    // amount, concept, credit account, description and amount.
    std::string filas(const QString& usuario = QStringLiteral("CONTADOR")) {
        // Reads through the fixture's connection in rowid order. USUARIO is trimmed so the padded
        // ' CONTADOR ' row counts as CONTADOR's.
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT [NUMERO ASIENTO], FECHA, CUENTA_D, DESCRIPCION_D, "
                               "IMPORTE_D, CONCEPTO, CUENTA_H, DESCRIPCION_H, IMPORTE_H FROM "
                               "AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = '%1' ORDER BY rowid")
                    .arg(usuario),
                &cnn);
        QStringList resultado;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Fields(i).Value();
                // Dates are shown as dd/MM to keep the expected lines short. Other values use
                // QVariant text, so Null shows as an empty field.
                campos << (v.typeId() == QMetaType::QDateTime
                               ? v.toDateTime().toString(QStringLiteral("dd/MM"))
                               : v.toString());
            }
            resultado << campos.join(u'|');
        }
        return junta(resultado);
    }

    // The defaults are the VTAS run for March 2026.
    void genera(QString desde = QStringLiteral("01/03/2026"),
                QString hasta = QStringLiteral("31/03/2026"),
                QString tipo = QStringLiteral("VTAS")) {
        // genera passes lvalue locals because GeneraAuxiliarSubdiarios can rewrite its arguments,
        // as RangeAndSubJournal shows for desde.
        reglas().GeneraAuxiliarSubdiarios(desde, hasta, tipo);
    }

    // Presses Cancel of the progress window while it shows `asiento`, once.
    void cancelaEn(const QString& asiento) {
        // On each timeout, while the progress window exists, its first text is recorded. The first
        // time its second text equals `asiento`, Cancel is clicked; `pulsado` keeps the click to
        // once.
        QObject::connect(&reloj, &QTimer::timeout, [this, asiento] {
            ProgresoKor& p = progresoKor();
            if (p.ventana()) textosVistos << p.texto1();
            if (!pulsado && p.ventana() && p.texto2() == asiento) {
                pulsado = true;
                p.botonCancelar()->click();
            }
        });
        // A zero interval runs the check on each pass of the event loop.
        reloj.start(0);
    }

    QTimer reloj;
    // Set once Cancel has been clicked, so later timeouts only record texts.
    bool pulsado = false;
    // Collects the window's first texts so a test can check what it showed.
    QSet<QString> textosVistos;

  private:
    // Numbers SECUENCIA across all linea calls of one test.
    int secuencia_ = 0;
};

// Joins rows with newlines into one std::string so gtest prints whole tables on a mismatch.
std::string junta(const QStringList& filas) { return filas.join(u'\n').toStdString(); }

// CONTADOR's VTAS rows for March in the order written. In each entry the side with more lines
// drives, and each driving line, in account order, gets the other side's next line beside it.
const QStringList kMarzo = {
    // 3 debit lines and 1 credit: the credit line beside the first debit line.
    "1|05/03|1101|CAJA|10|cobro a|4101|VENTAS|60",
    "1|05/03|1102|BANCO|20|cobro b|||",
    "1|05/03|1103|CLIENTES|30|cobro c|||",
    // 1 debit and 2 credit lines: the credit lines drive, with their own concept.
    "2|06/03|1101|CAJA|100|iva|2102|IVA|40",
    "2|06/03||||neto|4101|VENTAS|60",
    // Equal counts: the debit lines drive; an unknown account has no description.
    "3|07/03|1101|CAJA|5|d1|2102|IVA|3",
    "3|07/03|9999||6|d2|4101|VENTAS|8",
};

// The count of 2 checks that the columns copied from the driving line (date, fiscal year, month,
// TC, NUMERO, CABIMPORTE and the user) are stored as expected. Afterwards no transaction, progress
// window, wait cursor or dialog may remain.
TEST_F(Subdiarios, EntriesSideBySide) {
    genera();
    EXPECT_EQ(filas(), junta(kMarzo));
    EXPECT_EQ(filas("OTRO"), "88||ajeno||||||");
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE FECHA = '2026-03-06' AND "
                      "PERIODO = 2026 AND MES_OPERATIVO = 3 AND TC = 'FAVE' AND NUMERO = "
                      "'00000002' AND CABIMPORTE = 100 AND USUARIO = 'CONTADOR'")
                  .toInt(),
              2);
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(progresoKor().ventana(), nullptr);
    EXPECT_FALSE(utilidadesKor().punteroEsperaActivo());
    EXPECT_TRUE(op->mensajes.empty());
}

// The arguments are passed by reference. An empty desde becomes "01/01/1990", while tipo " vtas "
// matches VTAS but comes back unchanged.
TEST_F(Subdiarios, RangeAndSubJournal) {
    // An empty start reads from 01/01/1990 and comes back so.
    QString desde, hasta = "30/04/2026", tipo = " vtas ";
    reglas().GeneraAuxiliarSubdiarios(desde, hasta, tipo);
    EXPECT_EQ(desde, "01/01/1990");
    EXPECT_EQ(tipo, " vtas ");
    QStringList esperadas = kMarzo;
    esperadas << "1|02/04|1101|CAJA|7|abril|4101|VENTAS|7";
    EXPECT_EQ(filas(), junta(esperadas));

    // No entry in the range: the user's rows go, nothing is added.
    genera("01/01/2020", "31/12/2020");
    EXPECT_EQ(filas(), "");
    EXPECT_EQ(filas("OTRO"), "88||ajeno||||||");
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_TRUE(op->mensajes.empty());
}

// Cancelling while the window shows "0003-0000002" and answering Yes stops the run but keeps the
// rows already written, here entry 1's three rows. Old row 77 is gone.
TEST_F(Subdiarios, YesToAbortKeepsWhatWasWritten) {
    cancelaEn("0003-0000002");
    op->respuestas = {kx::resp::Yes};
    genera();
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, kAbortar);
    // The question is asked with Yes and No buttons and the question icon.
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::YesNo | kx::mb::Question);
    EXPECT_EQ(filas(), junta(kMarzo.mid(0, 3)));
    EXPECT_EQ(filas("OTRO"), "88||ajeno||||||");
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(progresoKor().ventana(), nullptr);
}

// Answering No resumes the run: every March row is written, and the window shows "Generando el
// Reporte " again.
TEST_F(Subdiarios, NoToAbortGoesOn) {
    cancelaEn("0003-0000002");
    op->respuestas = {kx::resp::No};
    genera();
    EXPECT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(filas(), junta(kMarzo));
    // The window was opened anew and told the entry again.
    EXPECT_TRUE(textosVistos.contains("Generando el Reporte "));
    EXPECT_EQ(progresoKor().ventana(), nullptr);
}

// A trigger rejects the 1102 row. Leaving the error dialog undoes the whole run, including the
// deletion of CONTADOR's old row 77, and leaves no transaction, window or wait cursor.
TEST_F(Subdiarios, LeavingTheErrorDialogUndoesTheRun) {
    cnn.ExecuteNativeScript(
        "CREATE TRIGGER RECHAZA BEFORE INSERT ON AUX_SUBDIARIOS WHEN NEW.CUENTA_D = '1102' "
        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END;");
    genera();  // the scripted operator answers Abort
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Error en GeneraAuxiliarSubdiarios");
    EXPECT_EQ(filas(), "77||viejo||||||");
    EXPECT_EQ(filas("OTRO"), "88||ajeno||||||");
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(progresoKor().ventana(), nullptr);
    EXPECT_FALSE(utilidadesKor().punteroEsperaActivo());

    // Passing the error over leaves that row out and keeps the rest.
    op->mensajes.clear();
    // With Ignore, only the rejected row is missing: the second March row, account 1102.
    op->respuestas = {kx::resp::Ignore};
    genera();
    EXPECT_EQ(op->mensajes.size(), 1u);
    QStringList sinBanco = kMarzo;
    sinBanco.removeAt(1);
    EXPECT_EQ(filas(), junta(sinBanco));
    EXPECT_FALSE(gDB().gCnn().inTransaction());
}

// Renaming LETRA makes adding each row fail with a message naming (Letra). One Ignore per expected
// row is queued, so there are as many dialogs as March rows. No row is written, yet old row 77 is
// still deleted.
TEST_F(Subdiarios, AReportTableWithoutAColumnFailsEachRow) {
    cnn.ExecuteNativeScript("ALTER TABLE AUX_SUBDIARIOS RENAME COLUMN LETRA TO LETRA_VIEJA;");
    // Each row is passed over, as adding it to the table would fail: nothing is written.
    op->respuestas = std::deque<int>(kMarzo.size(), kx::resp::Ignore);
    genera();
    ASSERT_EQ(op->mensajes.size(), static_cast<size_t>(kMarzo.size()));
    for (const auto& m : op->mensajes)
        EXPECT_TRUE(m.texto.startsWith("Error 3265: ") && m.texto.contains("(Letra)"))
            << m.texto.toStdString();
    EXPECT_EQ(filas(), "");
    EXPECT_EQ(filas("OTRO"), "88||ajeno||||||");
    EXPECT_FALSE(gDB().gCnn().inTransaction());
}

// ---- The table as the row-by-row path wrote it: two line queries per entry and each row
// added through an editable recordset. Kept to prove that the program writes the same rows;
// the comparison runs without errors or cancelling, so their handling is left out.

using namespace kx::reglas;
using kx::sql::texto;

// Writes the logged user's rows one entry at a time inside one transaction. It deletes the user's
// rows, lists the sub-journal's distinct entries in the date range, then opens each entry's debit
// and credit lines and adds paired rows through the editable recordset aux.
void generaFilaPorFila(QString& Fecha_Desde, QString& Fecha_Hasta, QString& TipoSub) {
    DB_Dll& db = gDB();
    ado::Connection& cnn = db.gCnn();
    UtilidadesKor& u = utilidadesKor();
    const QString tipo = kx::vb::Trim(TipoSub);
    ado::Recordset entradas, aux, debe, haber;
    // Each account's description is looked up once per run.
    QHash<QString, QString> descripciones;
    // Keeps each DatosTabla result per account, so each account is read once per run, even when it
    // has no description.
    const auto descripcion = [&](const QString& cuenta) {
        auto it = descripciones.find(cuenta);
        if (it == descripciones.end())
            it = descripciones.insert(
                cuenta,
                db.DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("DESCRIPCION"),
                              QStringLiteral("CODIGO"), 8, {}, true, false));
        return *it;
    };
    // One entry's lines of one side, in account order.
    const auto abreLineas = [&](const QString& base, const char* lado, ado::Recordset& rs) {
        QString sentencia = base + QStringLiteral(" AND [DEBE-HABER] = '") + QLatin1String(lado) +
                            QStringLiteral("' ORDER BY CUENTA");
        db.AbrirRecordset(sentencia, rs, &cnn, ado::adOpenDynamic, ado::adLockReadOnly, -1, true);
    };

    // One transaction covers the delete and every added row. It is committed only at the end.
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = ") +
                    texto(kx::vb::Trim(KXStuffContable::gUsuarioLogeado)),
                nullptr, -1);
    // Entries are chosen by FECHA, so an entry is listed if any of its lines falls in the range.
    // Ordering is by month and then number.
    QString sentencia =
        QStringLiteral(
            "SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO ASIENTO] FROM MV_ASIENTOS "
            "WHERE RTRIM(LTRIM(TIPO_REG)) = ") +
        texto(tipo) + QStringLiteral(" AND FECHA >= ") + u.FechaSQL(Fecha_Desde) +
        QStringLiteral(" AND FECHA <= ") + u.FechaSQL(Fecha_Hasta) +
        QStringLiteral(" ORDER BY [MES_OPERATIVO],[NUMERO ASIENTO]");
    db.AbrirRecordset(sentencia, entradas, &cnn, ado::adOpenDynamic, ado::adLockReadOnly, -1, true);
    QString tabla = QStringLiteral("SELECT * FROM AUX_SUBDIARIOS");
    db.AbrirRecordset(tabla, aux, &cnn, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);

    for (; !entradas.Eof(); entradas.MoveNext()) {
        // Read back from the table but spliced unquoted: whole numbers only.
        constexpr qint64 maximo = std::numeric_limits<qint32>::max();
        const QString periodo = QString::number(
            enteroEnRango(u.ValorATexto(entradas.Fields(QStringLiteral("Periodo"))), 0, maximo));
        const QString mes = QString::number(enteroEnRango(
            u.ValorATexto(entradas.Fields(QStringLiteral("MES_OPERATIVO"))), 0, maximo));
        const QString numero = QString::number(enteroEnRango(
            u.ValorATexto(entradas.Fields(QStringLiteral("NUMERO ASIENTO"))), 0, maximo));

        // The base query matches on register type, entry number, month and trimmed PERIODO, with
        // no date condition. Lines dated outside the range are still paired, as the demo line
        // 'fuera de rango' checks.
        const QString base =
            QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = ") +
            texto(tipo) + QStringLiteral(" AND [NUMERO ASIENTO] = ") + numero +
            QStringLiteral(" AND MES_OPERATIVO = ") + mes +
            QStringLiteral(" AND RTRIM(LTRIM(PERIODO)) = ") + periodo;
        abreLineas(base, "D", debe);
        abreLineas(base, "H", haber);
        // The side with more lines drives, and a tie goes to debit. Entry 2 has 1 debit and 2
        // credit lines, so credit drives.
        const bool porDebe = debe.RecordCount() >= haber.RecordCount();
        // Both sides go back to their first line after RecordCount. An empty side stays at Eof.
        if (!debe.Eof()) debe.MoveFirst();
        if (!haber.Eof()) haber.MoveFirst();

        ado::Recordset& guia = porDebe ? debe : haber;
        ado::Recordset& otra = porDebe ? haber : debe;
        const QString ladoGuia = porDebe ? QStringLiteral("_D") : QStringLiteral("_H");
        const QString ladoOtra = porDebe ? QStringLiteral("_H") : QStringLiteral("_D");
        // Fills one side's account, description and amount columns (_D or _H) from a journal line.
        const auto asignaLado = [&](ado::Recordset& linea, const QString& lado) {
            const QString cuenta = u.ValorATexto(linea.Fields(QStringLiteral("Cuenta")));
            aux.Fields(QStringLiteral("cuenta") + lado).setValue(cuenta);
            aux.Fields(QStringLiteral("descripcion") + lado).setValue(descripcion(cuenta));
            aux.Fields(QStringLiteral("importe") + lado)
                .setValue(linea.Fields(QStringLiteral("Importe")).Value());
        };
        // One aux row per driving line. The other side's lines are paired in order until they run
        // out, after which that side's columns stay empty; in entry 1, 4101 appears only beside
        // the first debit line.
        for (; !guia.Eof(); guia.MoveNext()) {
            aux.AddNew();
            const auto valor = [&](const char* campo) {
                return guia.Fields(QLatin1String(campo)).Value();
            };
            const auto comoTexto = [&](const char* campo) { return u.ValorATexto(valor(campo)); };
            aux.Fields(QStringLiteral("Usuario")).setValue(KXStuffContable::gUsuarioLogeado);
            // Periodo and Mes_Operativo are stored as the Val of their text.
            aux.Fields(QStringLiteral("Periodo")).setValue(kx::vb::Val(comoTexto("Periodo")));
            aux.Fields(QStringLiteral("Mes_Operativo"))
                .setValue(kx::vb::Val(comoTexto("MES_OPERATIVO")));
            aux.Fields(QStringLiteral("numero asiento")).setValue(valor("NUMERO ASIENTO"));
            // FECHA is a date column: the line's date, whichever side drives.
            const QVariant fecha = valor("FECHA");
            aux.Fields(QStringLiteral("Fecha"))
                .setValue(esNulo(fecha) ? QVariant() : QVariant(fechaDeValor(fecha)));
            for (const char* campo : {"TC", "Sucursal", "Numero", "Letra"})
                aux.Fields(QLatin1String(campo)).setValue(comoTexto(campo));
            aux.Fields(QStringLiteral("Cabimporte")).setValue(valor("Cabimporte"));
            asignaLado(guia, ladoGuia);
            // The concept is the driving line's DETALLE. That is why entry 2's rows show "iva" and
            // "neto" rather than the debit line's "caja".
            aux.Fields(QStringLiteral("Concepto")).setValue(comoTexto("Detalle"));
            const bool conOtra = !otra.Eof();
            if (conOtra) asignaLado(otra, ladoOtra);
            aux.Update();
            // The other side advances only after a pairing, so each of its lines is used at most
            // once.
            if (conOtra) otra.MoveNext();
        }
    }
    cnn.CommitTrans();
}

// The demo journal with entries that try the pairing: ties of accounts on one side, sides
// in lower case or with a blank, a line of neither side, an entry's line dated out of the
// range, the same month and number in two fiscal years, a driving line without date.
class SubdiariosDemo : public kx::test::BaseReglas {
  protected:
    bool conDemo() const override { return true; }

    // Every demo line shares TC 'FAVE', SUCURSAL '0001', NUMERO '00009001', LETRA 'A' and
    // CABIMPORTE 60.25. SECUENCIA counts up from 1.
    void SetUp() override {
        BaseReglas::SetUp();
        const char* lineas[] = {
            "'2026', 2, 9001, 'VTAS', '2026-02-10', '1101', 'D', 10, 'empate a'",
            "'2026', 2, 9001, 'VTAS', '2026-02-10', '1101', 'D', 20, 'empate b'",
            "'2026', 2, 9001, 'VTAS', '2026-02-10', 'caja', 'd', 30, 'minuscula'",
            "'2026', 2, 9001, 'VTAS', '2027-01-05', '4101', 'h ', 55, 'fuera de rango'",
            "'2026', 2, 9001, 'VTAS', '2026-02-10', '4102', 'X', 5, 'ningun lado'",
            "'2025', 2, 9001, 'VTAS', '2026-02-11', '2101', 'H', 7, 'otro ejercicio'",
            "'2025', 2, 9001, 'VTAS', '2026-02-11', '2102', 'H', 8, 'otro ejercicio'",
            "'2026', 3, 9002, 'VTAS', '2026-03-02', '1101', 'D', 1, 'uno'",
            "'2026', 3, 9002, 'VTAS', NULL, '4101', 'H', 1, 'sin fecha'",
            "'2026', 3, 9002, 'VTAS', '2026-03-02', '4102', 'H', 0.5, 'medio'",
        };
        int secuencia = 0;
        for (const char* l : lineas)
            ejecuta(QStringLiteral(
                        "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], "
                        "TIPO_REG, FECHA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, TC, "
                        "SUCURSAL, NUMERO, LETRA, CABIMPORTE, SECUENCIA) VALUES (%1, 'FAVE', "
                        "'0001', '00009001', 'A', 60.25, %2)")
                        .arg(QLatin1String(l))
                        .arg(++secuencia));
    }

    // Every column of a user's rows but the user, with its stored type, in the order written.
    QStringList tabla(const QString& usuario) {
        ado::Recordset rs;
        // quote() returns each value as literal text, so a number stored as text differs from a
        // number. USUARIO is compared untrimmed because both runs store the name exactly as given.
        rs.Open(QStringLiteral(
                    "SELECT quote(PERIODO), quote(MES_OPERATIVO), quote([NUMERO ASIENTO]), "
                    "quote(FECHA), quote(TC), quote(SUCURSAL), quote(NUMERO), quote(LETRA), "
                    "quote(CABIMPORTE), quote(CUENTA_D), quote(DESCRIPCION_D), quote(IMPORTE_D), "
                    "quote(CONCEPTO), quote(CUENTA_H), quote(DESCRIPCION_H), quote(IMPORTE_H) "
                    "FROM AUX_SUBDIARIOS WHERE USUARIO = '%1' ORDER BY rowid")
                    .arg(usuario),
                &cnn);
        QStringList filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Value().toString();
            filas << campos.join(u'|');
        }
        return filas;
    }
};

// For each sub-journal, including the one named by marca, both paths run over 2026 under different
// users, so their rows sit side by side in one table. Every row must match.
TEST_F(SubdiariosDemo, AYearWritesWhatTheRowByRowPathWrote) {
    const QString marca = QChar(0xFF) + QStringLiteral("RS");
    for (const QString& sub : {QStringLiteral("VTAS"), QStringLiteral("CPRA"),
                               QStringLiteral("CAJA"), QStringLiteral("BANC"), marca}) {
        SCOPED_TRACE(sub.toStdString());
        QString desde = QStringLiteral("01/01/2026"), hasta = QStringLiteral("31/12/2026"),
                tipo = sub;
        // The user name keeps the two runs apart: each run deletes and writes only its own user's
        // rows.
        KXStuffContable::gUsuarioLogeado = QStringLiteral("FILAPORFILA");
        generaFilaPorFila(desde, hasta, tipo);
        KXStuffContable::gUsuarioLogeado = QStringLiteral("PROGRAMA");
        reglas().GeneraAuxiliarSubdiarios(desde, hasta, tipo);
        // viejas holds FILAPORFILA's rows and nuevas the program's. value(i) gives an empty string
        // past the end, so a missing row shows as a difference.
        const QStringList viejas = tabla(QStringLiteral("FILAPORFILA")),
                          nuevas = tabla(QStringLiteral("PROGRAMA"));
        EXPECT_FALSE(viejas.isEmpty());
        // Row for row, so that the first difference shows.
        for (qsizetype i = 0; i < std::max(viejas.size(), nuevas.size()); ++i)
            ASSERT_EQ(nuevas.value(i).toStdString(), viejas.value(i).toStdString()) << "fila " << i;
        // The pairing cases were there to compare.
        if (sub == QLatin1String("VTAS")) {
            // Seven rows for entries 9001 and 9002 show the tie, case, blank, out-of-range and
            // no-date lines all took part in the VTAS comparison.
            EXPECT_EQ(escalar("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE USUARIO = 'PROGRAMA' AND "
                              "[NUMERO ASIENTO] IN (9001, 9002)")
                          .toInt(),
                      7);
        }
    }
    EXPECT_TRUE(op->mensajes.empty());
    // Cleared so the user set by this test does not reach later tests.
    KXStuffContable::gUsuarioLogeado.clear();
}

}  // namespace
