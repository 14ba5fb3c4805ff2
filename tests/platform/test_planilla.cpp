// The spreadsheet export on a real SQLite query, read back from the .xlsx file.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BaseDePrueba.h"
#include "OperadorGuionado.h"
#include "PlanillaKor.h"

namespace {

class Planilla : public kx::test::BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        planilla.setLector([this](QString& sql, ado::Recordset& rs) { rs.Open(sql, &cnn); });
        ejecuta("CREATE TABLE T (SUCURSAL VARCHAR(4), NUMERO INT, IMPORTE MONEY, FECHA DATETIME,"
                " DETALLE VARCHAR(50))");
        ejecuta("INSERT INTO T VALUES ('0001', 12, 1234.5, '2026-03-05', 'Año <1> & \"2\"'),"
                " ('0002', NULL, -0.25, NULL, NULL)");
    }
    // A part of the .xlsx package as text.
    static QString parte(const QString& archivo, const QString& nombre) {
        QProcess unzip;
        unzip.start("unzip", {"-p", archivo, nombre});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }

    PlanillaKor planilla;
    kx::test::OperadorDePrueba op;
};

TEST_F(Planilla, WritesTypedCellsUnderTitleAndColumnNamesAndOpensTheFile) {
    const QString titulo = "Asientos Resúmenes de Subdiarios";  // 32 characters
    const QString ruta =
        planilla.ExportaConsulta("SELECT * FROM T ORDER BY SUCURSAL", "DSN=x; PWD=secreto", titulo);
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(QFileInfo(ruta).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    ASSERT_EQ(op->archivosAbiertos.size(), 1u);
    EXPECT_EQ(op->archivosAbiertos[0], ruta);

    const QString libro = parte(ruta, "xl/workbook.xml");
    EXPECT_TRUE(libro.contains("name=\"Asientos Resúmenes de Subdiario\"")) << libro.toStdString();
    const QString hoja = parte(ruta, "xl/worksheets/sheet1.xml");
    const auto celda = [&](const QString& ref) {
        const QRegularExpression re("<c r=\"" + ref + "\"[^>]*?(/>|>.*?</c>)");
        return re.match(hoja).captured(0);
    };
    EXPECT_TRUE(celda("A1").contains(titulo)) << celda("A1").toStdString();
    EXPECT_TRUE(celda("A2").contains(">SUCURSAL<"));
    EXPECT_TRUE(celda("E2").contains(">DETALLE<"));
    EXPECT_TRUE(celda("A3").contains("t=\"inlineStr\"") && celda("A3").contains(">0001<"))
        << celda("A3").toStdString();
    EXPECT_TRUE(celda("B3").contains("<v>12</v>")) << celda("B3").toStdString();
    EXPECT_TRUE(celda("C3").contains("<v>1234.5</v>"));
    EXPECT_TRUE(celda("D3").contains("<v>46086</v>")) << celda("D3").toStdString();  // a date serial
    EXPECT_TRUE(celda("E3").contains("Año &lt;1&gt; &amp; \"2\"")) << celda("E3").toStdString();
    EXPECT_TRUE(celda("C4").contains("<v>-0.25</v>"));
    EXPECT_TRUE(celda("B4").isEmpty());  // Null leaves the cell out
    // The connection text goes nowhere.
    EXPECT_FALSE(hoja.contains("secreto"));
    EXPECT_FALSE(libro.contains("secreto"));
    QFile::remove(ruta);

    // Title and an empty text: the account window's call.
    const QString otra = planilla.ExportaConsulta("SELECT SUCURSAL FROM T", "Cuentas", "");
    EXPECT_TRUE(parte(otra, "xl/workbook.xml").contains("name=\"Cuentas\""));
    QFile::remove(otra);
}

TEST_F(Planilla, FailuresAreReportedAndNothingIsOpened) {
    // A query the database refuses.
    planilla.setLector([this](QString& sql, ado::Recordset& rs) {
        try {
            rs.Open(sql, &cnn);
        } catch (...) {
        }
    });
    EXPECT_TRUE(planilla.ExportaConsulta("SELECT * FROM NO_EXISTE", "t", "").isEmpty());
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_TRUE(op->mensajes[0].texto.startsWith("No se pudo exportar la consulta"));

    // A temporary folder where nothing can be written, not even by root.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");
    EXPECT_TRUE(planilla.ExportaConsulta("SELECT * FROM T", "t", "").isEmpty());
    qputenv("TMPDIR", tmp);
    if (tmp.isEmpty()) qunsetenv("TMPDIR");
    EXPECT_EQ(op->mensajes.size(), 2u);
    EXPECT_TRUE(op->archivosAbiertos.empty());
}

TEST_F(Planilla, MoreRowsThanASheetHoldsAreRefusedNotCut) {
    QTemporaryDir tmp;
    const QByteArray anterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    // The title and the column names take two rows of the sheet's 1048576.
    const QString sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                        " SELECT i FROM n";
    const QString llena = planilla.ExportaConsulta(sql.arg(PlanillaKor::FilasMaximas - 2), "t", "");
    EXPECT_FALSE(llena.isEmpty());
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_TRUE(planilla.ExportaConsulta(sql.arg(PlanillaKor::FilasMaximas - 1), "t", "").isEmpty());
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_TRUE(op->mensajes[0].texto.contains("1048574"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);  // the cut file was removed
    if (anterior.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", anterior);
}

}  // namespace
