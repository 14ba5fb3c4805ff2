// The lookup-definition file read back from a file the test writes byte by byte.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "ArchivoConsultas.h"

namespace {

// One field as the suite's tools write it: Latin-1 text padded to its width.
QByteArray campo(const QString& texto, int ancho, char relleno = ' ') {
    // toLatin1 gives one byte per character, so Ñ takes a single byte; the field is then padded
    // with relleno up to ancho bytes.
    QByteArray b = texto.toLatin1();
    b.append(QByteArray(ancho - static_cast<int>(b.size()), relleno));
    return b;
}

// The three fields the reader uses; the table and the condition each take their own padding byte,
// and the field list is always padded with blanks.
struct Registro {
    QString tabla;
    QString campos;
    QString condicion;
    char rellenoTabla = ' ';
    char rellenoCondicion = ' ';
};

// A record is four fixed-width fields (100, 100, 500, 500) plus CR LF, 1202 bytes; the check ties
// that sum to kLargoRegistro, so a change in the reader's record length fails here first.
QByteArray registro(const Registro& r) {
    // The unread first field holds another name, so that a reader looking at the
    // wrong bytes would match it.
    QByteArray b = campo(QStringLiteral("MA_CUENTAS"), 100) + campo(r.tabla, 100, r.rellenoTabla) +
                   campo(r.campos, 500) + campo(r.condicion, 500, r.rellenoCondicion) +
                   QByteArray("\r\n");
    EXPECT_EQ(b.size(), ArchivoConsultas::kLargoRegistro);
    return b;
}

class ArchivoConsultasTest : public ::testing::Test {
  protected:
    // Writes the records back to back and then resto, which lets a test append a partial record;
    // each call truncates the same file, so every case in a loop starts from a fresh file.
    QString escribe(const std::vector<Registro>& registros, const QByteArray& resto = {}) {
        const QString ruta = dir.filePath(QStringLiteral("consultas.qvx"));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const Registro& r : registros) f.write(registro(r));
        f.write(resto);
        return ruta;
    }
    QTemporaryDir dir;
};

// The stored name is found whatever the case on either side, blanks around the requested name or
// blanks before the stored one, and whether the stored name is padded with blanks, NUL or 0xFF.
TEST_F(ArchivoConsultasTest, NameMatchesRegardlessOfCaseAndPadding) {
    const char nul = '\0';
    const char ff = '\xFF';
    struct Caso {
        QString guardado;
        char relleno;
        QString pedido;
    } casos[] = {
        {QStringLiteral("V_TA_BANCOS"), nul, QStringLiteral("v_ta_bancos")},
        {QStringLiteral("V_TA_BANCOS"), ff, QStringLiteral("V_TA_Bancos")},
        {QStringLiteral("V_TA_BANCOS"), ' ', QStringLiteral("  V_TA_BANCOS  ")},
        {QStringLiteral("  V_TA_BANCOS"), nul, QStringLiteral("v_ta_bancos")},
        // Single-byte text: Ñ is one byte (0xD1) and still matches its lower case.
        {QStringLiteral("V_TA_AÑOS"), nul, QStringLiteral("v_ta_años")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido.toStdString());
        // A record named OTRA comes first, so a lookup has to pass over a record that does not
        // match.
        ArchivoConsultas archivo(
            escribe({{QStringLiteral("OTRA"), QStringLiteral("X|Y"), {}},
                     {c.guardado, QStringLiteral("CODIGO|DESCRIPCION|"), {}, c.relleno}}));
        const auto d = archivo.BuscaTabla(c.pedido);
        ASSERT_TRUE(d.has_value());
        // tabla comes back as the stored name without its padding, in the stored case, not the
        // requested one.
        EXPECT_EQ(d->tabla, c.guardado.trimmed());
        // The stored "CODIGO|DESCRIPCION|" comes back as a comma list with no trailing separator.
        EXPECT_EQ(d->campos, QStringLiteral("CODIGO,DESCRIPCION"));
    }
    ArchivoConsultas archivo(escribe({{QStringLiteral("V_TA_BANCOS"), QStringLiteral("A"), {}}}));
    // A name that is only a prefix of the stored one does not match, and neither does the name in
    // the first field, which the reader does not compare.
    EXPECT_FALSE(archivo.BuscaTabla(QStringLiteral("V_TA_BANCO")).has_value());
    EXPECT_FALSE(archivo.BuscaTabla(QStringLiteral("MA_CUENTAS")).has_value());
}

// Two records share a name in different case; BuscaTabla returns the first, and its condition,
// padded with NUL, comes back without the padding.
TEST_F(ArchivoConsultasTest, FirstOfTwoRecordsWinsAndFieldsAreCleaned) {
    ArchivoConsultas archivo(escribe({
        {QStringLiteral("VT_CLIENTES"), QStringLiteral("CODIGO|RAZON_SOCIAL|"),
         QStringLiteral("Dada_De_Baja = 0"), ' ', '\0'},
        {QStringLiteral("vt_clientes"), QStringLiteral("CUIT|NOMBRE"), QStringLiteral("1 = 0")},
    }));
    const auto d = archivo.BuscaTabla(QStringLiteral("VT_CLIENTES"));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->tabla, QStringLiteral("VT_CLIENTES"));
    EXPECT_EQ(d->campos, QStringLiteral("CODIGO,RAZON_SOCIAL"));
    EXPECT_EQ(d->condicion, QStringLiteral("Dada_De_Baja = 0"));
}

// A one-column list has no bar, and cleaning adds no comma to it.
TEST_F(ArchivoConsultasTest, OneColumnRecordKeepsItsSingleName) {
    ArchivoConsultas archivo(escribe({{QStringLiteral("TA_MONEDAS"), QStringLiteral("CODIGO"),
                                       QStringLiteral("ACTIVA = 1"), ' ', '\xFF'}}));
    const auto d = archivo.BuscaTabla(QStringLiteral("ta_monedas"));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->campos, QStringLiteral("CODIGO"));
    EXPECT_FALSE(d->campos.contains(u','));
    EXPECT_EQ(d->condicion, QStringLiteral("ACTIVA = 1"));
}

// Bars become commas, bars and blanks at either end are dropped, and an empty or blank list
// becomes "*"; commas already stored stay as they are, apart from the trailing one.
TEST(ArchivoConsultasFormato, FieldListCleaning) {
    const std::pair<const char*, const char*> casos[] = {
        {"CODIGO|DESCRIPCION|", "CODIGO,DESCRIPCION"},
        {"|CODIGO|DESCRIPCION|  ", "CODIGO,DESCRIPCION"},
        {"  CODIGO,NOMBRE,,", "CODIGO,NOMBRE,"},  // one trailing comma only
        {"CODIGO", "CODIGO"},
        {"", "*"},
        {"   |  ", "*"},
    };
    for (const auto& [guardado, esperado] : casos)
        EXPECT_EQ(ArchivoConsultas::LimpiaCampos(QLatin1String(guardado)), QLatin1String(esperado))
            << guardado;
    // The field list is not cleaned of padding characters; the table and condition are.
    EXPECT_EQ(ArchivoConsultas::LimpiaCampos(QStringLiteral("A|B\u00FF")),
              QStringLiteral("A,B\u00FF"));
    // LimpiaTabla strips blanks, 0xFF and NUL from both ends, in any mix.
    EXPECT_EQ(ArchivoConsultas::LimpiaTabla(QStringLiteral(" T\u00FF\u0000 ")),
              QStringLiteral("T"));
    // LimpiaCondicion does the same, here with a NUL in front and a 0xFF at the end around the
    // blanks.
    EXPECT_EQ(
        ArchivoConsultas::LimpiaCondicion(QString(QChar(0)) + QStringLiteral(" a = 1 \u00FF")),
        QStringLiteral("a = 1"));
}

// A missing file reports Existe false, and every lookup on it gives no value rather than throwing.
TEST_F(ArchivoConsultasTest, MissingFileAndShortTailReadAsNoRecord) {
    ArchivoConsultas falta(dir.filePath(QStringLiteral("no-existe.qvx")));
    EXPECT_FALSE(falta.Existe());
    EXPECT_FALSE(falta.BuscaTabla(QStringLiteral("V_TA_BANCOS")).has_value());

    // A piece shorter than a record at the end is not a record.
    const QByteArray cola = registro({QStringLiteral("V_TA_RUBROS"), QStringLiteral("A|B"), {}});
    // The tail is one byte short of a record, 1201 bytes, so only the V_TA_BANCOS record is read.
    ArchivoConsultas archivo(escribe({{QStringLiteral("V_TA_BANCOS"), QStringLiteral("A|B"), {}}},
                                     cola.left(ArchivoConsultas::kLargoRegistro - 1)));
    EXPECT_TRUE(archivo.Existe());
    EXPECT_TRUE(archivo.BuscaTabla(QStringLiteral("V_TA_BANCOS")).has_value());
    EXPECT_FALSE(archivo.BuscaTabla(QStringLiteral("V_TA_RUBROS")).has_value());
}

}  // namespace
