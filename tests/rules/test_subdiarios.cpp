// The sub-journal report table, on real databases.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include "Ado.h"
#include "BaseReglas.h"
#include "ProgresoKor.h"
#include "UtilidadesKor.h"

namespace {

const QString kAbortar = QStringLiteral("¿Realmente desea abortar el proceso?");

// Sub-journal VTAS of March 2026: entry 1 with 3 debit lines and 1 credit, entry 2 with
// 1 debit and 2 credit lines, entry 3 with 2 and 2; entry 1 of April; a purchase entry
// numbered 1 in March. The logged user CONTADOR has an old row, OTRO one of his own.
std::string junta(const QStringList& filas);

class Subdiarios : public kx::test::BaseReglas {
  protected:
    void SetUp() override {
        BaseReglas::SetUp();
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
        linea("VTAS", 3, 3, "2026-03-07", "9999", "D", 6, "d2");
        linea("VTAS", 3, 3, "2026-03-07", "4101", "H", 8, "h1");
        linea("VTAS", 3, 3, "2026-03-07", "2102", "H", 3, "h2");
        linea("VTAS", 4, 1, "2026-04-02", "1101", "D", 7, "abril");
        linea("VTAS", 4, 1, "2026-04-02", "4101", "H", 7, "abril");
        linea("CPRA", 3, 1, "2026-03-05", "1101", "D", 99, "compra");
        ejecuta(
            "INSERT INTO AUX_SUBDIARIOS (USUARIO, [NUMERO ASIENTO], CUENTA_D) VALUES "
            "(' CONTADOR ', 77, 'viejo'), ('OTRO', 88, 'ajeno')");
    }

    void TearDown() override {
        KXStuffContable::gUsuarioLogeado.clear();
        BaseReglas::TearDown();
    }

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
                campos << (v.typeId() == QMetaType::QDateTime
                               ? v.toDateTime().toString(QStringLiteral("dd/MM"))
                               : v.toString());
            }
            resultado << campos.join(u'|');
        }
        return junta(resultado);
    }

    void genera(QString desde = QStringLiteral("01/03/2026"),
                QString hasta = QStringLiteral("31/03/2026"),
                QString tipo = QStringLiteral("VTAS")) {
        reglas().GeneraAuxiliarSubdiarios(desde, hasta, tipo);
    }

    // Presses Cancel of the progress window while it shows `asiento`, once.
    void cancelaEn(const QString& asiento) {
        QObject::connect(&reloj, &QTimer::timeout, [this, asiento] {
            ProgresoKor& p = progresoKor();
            if (p.ventana()) textosVistos << p.texto1();
            if (!pulsado && p.ventana() && p.texto2() == asiento) {
                pulsado = true;
                p.botonCancelar()->click();
            }
        });
        reloj.start(0);
    }

    QTimer reloj;
    bool pulsado = false;
    QSet<QString> textosVistos;

  private:
    int secuencia_ = 0;
};

std::string junta(const QStringList& filas) { return filas.join(u'\n').toStdString(); }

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

TEST_F(Subdiarios, YesToAbortKeepsWhatWasWritten) {
    cancelaEn("0003-0000002");
    op->respuestas = {kx::resp::Yes};
    genera();
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, kAbortar);
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::YesNo | kx::mb::Question);
    EXPECT_EQ(filas(), junta(kMarzo.mid(0, 3)));
    EXPECT_EQ(filas("OTRO"), "88||ajeno||||||");
    EXPECT_FALSE(gDB().gCnn().inTransaction());
    EXPECT_EQ(progresoKor().ventana(), nullptr);
}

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
    op->respuestas = {kx::resp::Ignore};
    genera();
    EXPECT_EQ(op->mensajes.size(), 1u);
    QStringList sinBanco = kMarzo;
    sinBanco.removeAt(1);
    EXPECT_EQ(filas(), junta(sinBanco));
    EXPECT_FALSE(gDB().gCnn().inTransaction());
}

}  // namespace
