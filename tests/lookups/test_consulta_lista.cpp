// Rules of the list lookup window that need no widget: table names, column widths,
// stock levels and colours, pre-checked rows, the search match, the F5 filter, the
// missing-stock statement, key codes, quantities and the layout arithmetic.

#include <gtest/gtest.h>

#include <QDateTime>

#include "ConsultaLista.h"
#include "DisposicionLista.h"
#include "LocaleDePrueba.h"
#include "SqlTexto.h"

namespace {

using namespace kx::lista;

// nombreTabla takes the word after the first FROM, whatever the keyword's case; the word ends at a
// blank or at the end of the text, so with(nolock) or a WHERE after it is left out.
TEST(NombreTabla, EsLaPalabraQueSigueAlPrimerFrom) {
    struct Caso {
        const char* sql;
        const char* tabla;
    } casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO ", "MA_CUENTAS"},
        {"select codigo from MA_CUENTAS ", "MA_CUENTAS"},  // the name ends the query
        {"SELECT TOP 1000 CODIGO FROM VT_CLIENTES  with(nolock)  WHERE x = 1 ", "VT_CLIENTES"},
        {"SELECT * FROM Stk_ma_articulos ", "Stk_ma_articulos"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nombreTabla(QString::fromUtf8(c.sql)), QString::fromUtf8(c.tabla)) << c.sql;
}

// letrasColumna gives a width in letters: currency and numeric give 12 whatever their size, text
// takes its size up to 60 (255 gives 60, 30 gives 30), and "@10" adds 10 (8 gives 18, 255 gives
// 70), but not in a prices lookup; "@100" leaves 8 as it is.
TEST(AnchoDeColumna, LetrasSegunTipoTamanoYValoresDefault) {
    struct Caso {
        int tipo;
        long tamano;
        bool precios;
        const char* defaults;
        int letras;
    } casos[] = {
        {ado::adCurrency, 8, false, "", 12},   {ado::adNumeric, 19, false, "", 12},
        {ado::adVarChar, 255, false, "", 60},  {ado::adVarChar, 30, false, "", 30},
        {ado::adVarChar, 8, false, "@10", 18}, {ado::adVarChar, 255, false, "@10", 70},
        {ado::adVarChar, 8, true, "@10", 8},   {ado::adVarChar, 8, false, "@100", 8},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(letrasColumna(c.tipo, c.tamano, c.precios, QString::fromUtf8(c.defaults)),
                  c.letras)
            << c.tipo << " " << c.tamano << " " << c.defaults;
}

// tamanoDefinido puts a per-type size in place of a zero declared size (integer 4, timestamp 16,
// text 20) and keeps any size that is declared; a long text declared with 0 still ends at 60
// letters.
TEST(AnchoDeColumna, UnTipoSinTamanoDeclaradoNoQuedaEnCero) {
    EXPECT_EQ(tamanoDefinido(ado::adInteger, 0), 4);
    EXPECT_EQ(tamanoDefinido(ado::adDBTimeStamp, 0), 16);
    EXPECT_EQ(tamanoDefinido(ado::adVarChar, 0), 20);
    EXPECT_EQ(tamanoDefinido(ado::adVarChar, 50), 50);
    EXPECT_EQ(letrasColumna(ado::adLongVarChar, tamanoDefinido(ado::adLongVarChar, 0), false, {}),
              60);
}

// A prices lookup reads from V_MA_ARTICULOS or STK_MA_ARTICULOS in any case, while VT_MA_ARTICULOS
// does not count; in one, PRECIO1 to PRECIO8 take the callback's title for their number, and
// PRECIO9, or any column outside such a lookup, keeps its own name.
TEST(TituloDeColumna, PreciosDeArticulosTomanElNombreDeSuClase) {
    const auto clase = [](int n) { return QStringLiteral("Clase %1").arg(n); };
    EXPECT_TRUE(esConsultaDePrecios("select * from V_MA_ARTICULOS"));
    EXPECT_TRUE(esConsultaDePrecios("select * from stk_ma_articulos"));
    EXPECT_FALSE(esConsultaDePrecios("select * from VT_MA_ARTICULOS"));
    EXPECT_EQ(tituloColumna("PRECIO1", true, clase), "Clase 1");
    EXPECT_EQ(tituloColumna("precio8", true, clase), "Clase 8");
    EXPECT_EQ(tituloColumna("PRECIO9", true, clase), "PRECIO9");
    EXPECT_EQ(tituloColumna("PRECIO1", false, clase), "PRECIO1");
}

// nivelStock levels, traced from the cases: with pp 5, stock above gives 2, below gives 3 and
// equal gives 4; with pp 0, a positive stock gives 1; a stock of zero or less, or a negative pp,
// gives 4.
TEST(ColorDeStock, NivelSegunPuntoDePedidoYStock) {
    struct Caso {
        int pp, stock, nivel;
    } casos[] = {
        {5, 5, 4}, {5, 6, 2}, {5, 4, 3}, {0, 3, 1}, {0, 0, 4}, {0, -1, 4}, {-1, 9, 4},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nivelStock(kx::Moneda::desdeEntero(c.pp), kx::Moneda::desdeEntero(c.stock)),
                  c.nivel)
            << c.pp << " " << c.stock;
}

// colorVB reads a decimal number or an "&H" hex string, with or without a closing "&", in the VB
// layout with red in the low byte, so 255 is red and &HFF0000 is blue; a word, a blank or a null
// gives no colour.
TEST(ColorDeStock, ValoresDeColorDeLaSuite) {
    EXPECT_EQ(colorVB(QVariant("255")), QColor(255, 0, 0));
    EXPECT_EQ(colorVB(QVariant("&HFF0000")), QColor(0, 0, 255));
    EXPECT_EQ(colorVB(QVariant("&H00FF00&")), QColor(0, 255, 0));
    EXPECT_EQ(colorVB(QVariant(0)), QColor(0, 0, 0));
    EXPECT_FALSE(colorVB(QVariant("rojo")).has_value());
    EXPECT_FALSE(colorVB(QVariant(" ")).has_value());
    EXPECT_FALSE(colorVB(QVariant()).has_value());
}

// The default values are split on ";" or ",", each item is trimmed, and the cell's trimmed value
// has to equal a whole item, with case ignored.
TEST(FilaMarcada, SoloItemsEnterosDeValoresDefault) {
    EXPECT_TRUE(empiezaMarcada("0001;0002", QVariant("0002")));
    EXPECT_TRUE(empiezaMarcada("0001;0002", QVariant(" 0001 ")));
    EXPECT_TRUE(empiezaMarcada("110101, 210101", QVariant("210101")));
    EXPECT_TRUE(empiezaMarcada("caja", QVariant("CAJA")));
    // A part of a listed value is no item: "110101" ticks neither "1" nor "1101".
    for (const char* parte : {"1", "11", "1101", "0101", "2"})
        EXPECT_FALSE(empiezaMarcada("110101,210101", QVariant(parte))) << parte;
    EXPECT_FALSE(empiezaMarcada("0001;0002", QVariant("")));
    EXPECT_TRUE(empiezaMarcada("0001;;0002", QVariant("")));  // an empty item is listed
    EXPECT_FALSE(empiezaMarcada("0001;0002", QVariant("0003")));
    EXPECT_FALSE(empiezaMarcada("0001;0002", QVariant()));  // Null
    // An empty list holds no items, not one empty item, so even an empty value does not tick its
    // row.
    EXPECT_FALSE(empiezaMarcada("", QVariant("")));
}

// textoCelda writes booleans in Spanish, other values as their text, and a null as an empty
// string.
TEST(Celdas, BooleanosEnCastellano) {
    EXPECT_EQ(textoCelda(QVariant(true)), "Sí");
    EXPECT_EQ(textoCelda(QVariant(false)), "No");
    EXPECT_EQ(textoCelda(QVariant(12)), "12");
    EXPECT_EQ(textoCelda(QVariant()), "");
}

// coincideBusqueda trims both sides and asks, with case ignored, whether the cell starts with the
// search text; an empty or blank search matches any cell.
TEST(Busqueda, PrefijoSinDistinguirMayusculas) {
    EXPECT_TRUE(coincideBusqueda("AB123", "ab"));
    EXPECT_TRUE(coincideBusqueda("  AB123", " ab "));
    EXPECT_TRUE(coincideBusqueda("AB123", ""));
    EXPECT_TRUE(coincideBusqueda("AB123", "   "));
    EXPECT_FALSE(coincideBusqueda("AB", "ab1"));
    EXPECT_FALSE(coincideBusqueda("XAB", "ab"));
}

// A cell holds the search text whole as the database compares the column's values: texts
// by the collation, numbers as numbers in a number column only.
TEST(Busqueda, EnteraComoComparaLaColumna) {
    // Each case runs under the C locale and under the Argentine locale, whose decimal separator is
    // a comma, so the results must not depend on the locale.
    for (const QLocale& l : {QLocale::c(), kx::test::localeArgentino()}) {
        const kx::test::LocaleDePrueba locale(l);
        const std::string en = l.name().toStdString();
        struct Caso {
            const char* celda;
            const char* buscado;
            bool numerica;
            bool entera;
        } casos[] = {
            {" 7 ", "7", false, true},
            {"BANCOS", " bancos", false, true},
            {"Ñandú", "ñANDÚ", false, true},
            {"NACIÓN", "nacion", false, false},  // accents count
            {"72", "7", false, false},
            {"7", "72", false, false},
            {"11020101001", "11020101", true, false},
            {"07", "7", false, false},  // a code is a text
            {"7", "07", true, true},
            {"72", "7", true, false},
            {"-0", "0", true, true},
            {"", "", false, false},  // the empty text names the first row, not an empty cell
            {"", "0", true, false},
        };
        // In a text column, the trimmed cell and search must be equal with case ignored but
        // accents counted; in a number column, both are read as numbers, so "7" equals "07" and
        // "-0" equals "0", but an empty cell is no number. An empty search never counts as whole.
        for (const Caso& c : casos)
            EXPECT_EQ(TextoBuscado(QString::fromUtf8(c.buscado))
                          .entera(QString::fromUtf8(c.celda), c.numerica),
                      c.entera)
                << en << " '" << c.celda << "' '" << c.buscado << "' " << c.numerica;
        // A number cell shows the program's decimal separator; the text is read as typed.
        EXPECT_TRUE(TextoBuscado("1500").entera(kx::test::decimal("1500.00"), true)) << en;
        // As numbers, 7.5 and 7.50 are equal once each is written with the program's separator.
        EXPECT_TRUE(TextoBuscado(kx::test::decimal("7.5")).entera(kx::test::decimal("7.50"), true))
            << en;
        // "75" is not 7.5: the separator is not dropped before comparing.
        EXPECT_FALSE(TextoBuscado(kx::test::decimal("7.5")).entera("75", true)) << en;
    }
}

// The one rule over rows that hold the text whole ("=") or only start with it ("<"),
// with the user's pick (-1 for none).
TEST(Busqueda, LaFilaQueNombraElTexto) {
    using Tipo = EleccionBusqueda::Tipo;
    // Each character of filas is a row: "=" holds the text whole, "<" only starts with it and "-"
    // neither; elegida is the user's pick.
    struct Caso {
        const char* filas;
        int elegida;
        Tipo tipo;
        int fila;
    } casos[] = {
        {"<=<", -1, Tipo::Toma, 1},         // the whole one before a prefix listed first
        {"<<-", -1, Tipo::Toma, 0},         // none whole: the first that starts with it
        {"<=<", 0, Tipo::OtraElegida, 1},   // a pick that does not hold it is no answer
        {"<<-", 1, Tipo::Toma, 1},          // a pick that starts with it, none whole
        {"<<-", 2, Tipo::OtraElegida, 0},
        {"-==", -1, Tipo::Varias, 1},       // several: the first, and the user picks
        {"-==", 2, Tipo::Toma, 2},          // the user's pick among them
        {"---", 1, Tipo::Ninguna, -1},
        {"", -1, Tipo::Ninguna, -1},
    };
    for (const Caso& c : casos) {
        const QString filas = QString::fromLatin1(c.filas);
        // The two callbacks tell eleccionBusqueda, row by row, whether the row holds the text
        // whole and whether it at least starts with it. One whole row is taken; with none whole,
        // the first row that starts with the text is; several whole rows give Varias on the first;
        // a pick that is no answer gives OtraElegida with the row found.
        const EleccionBusqueda e = eleccionBusqueda(
            static_cast<int>(filas.size()), c.elegida, [&](int i) { return filas[i] == u'='; },
            [&](int i) { return filas[i] != u'-'; });
        EXPECT_EQ(e.tipo, c.tipo) << c.filas << " " << c.elegida;
        EXPECT_EQ(e.fila, c.fila) << c.filas << " " << c.elegida;
    }
}

// filtroServidor adds a like condition on the column, after " where" or after " and" when there is
// already a WHERE, in front of any GROUP BY or ORDER BY; with like set, the text gets % on both
// sides, otherwise only after it, and each * becomes %, as in "a*b" giving 'a%b%' with box text
// "a%b".
TEST(FiltroServidor, CondicionSobreLaColumnaAntesDeLaCola) {
    struct Caso {
        const char* sql;
        const char* columna;
        const char* texto;
        bool like;
        const char* nueva;
        const char* caja;
    } casos[] = {
        {"SELECT CODIGO, Descripcion FROM MA_CUENTAS ORDER BY Descripcion ", "Descripcion", "ab",
         true,
         "SELECT CODIGO, Descripcion FROM MA_CUENTAS  where Descripcion like '%ab%' ORDER BY "
         "Descripcion ",
         "ab"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 ", "CODIGO", "a*b", false,
         "SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0  and CODIGO like 'a%b%' ", "a%b"},
        {"SELECT TC, COUNT(*) AS N FROM MV_ASIENTOS GROUP BY TC ORDER BY TC ", "TC", "FA", false,
         "SELECT TC, COUNT(*) AS N FROM MV_ASIENTOS  where TC like 'FA%' GROUP BY TC ORDER BY TC ",
         "FA"},
        {"SELECT v_ma_articulos.IDARTICULO FROM v_ma_articulos ", "IDARTICULO", "1", false,
         "SELECT v_ma_articulos.IDARTICULO FROM v_ma_articulos  where "
         "v_ma_articulos.IDARTICULO like '1%' ",
         "1"},
        {"SELECT CODIGO FROM MA_CUENTAS ", "CODIGO", "", true,
         "SELECT CODIGO FROM MA_CUENTAS  where CODIGO like '%%' ", ""},
        {"SELECT CODIGO FROM MA_CUENTAS ", "CODIGO", "", false,
         "SELECT CODIGO FROM MA_CUENTAS  where CODIGO like '%' ", ""},
        // "order" without "order by": no tail.
        {"SELECT CODIGO AS ORDERNUM FROM MA_CUENTAS ", "CODIGO", "1", false,
         "SELECT CODIGO AS ORDERNUM FROM MA_CUENTAS  where CODIGO like '1%' ", "1"},
        // A view name typed into an earlier filter is no column prefix.
        {"SELECT CODIGO FROM MA_CUENTAS  where DESCRIPCION like 'v_ma_articulos.%' ", "CODIGO", "1",
         false,
         "SELECT CODIGO FROM MA_CUENTAS  where DESCRIPCION like 'v_ma_articulos.%'  and CODIGO "
         "like '1%' ",
         "1"},
        // A column whose name holds a blank is bracketed, as in the select list.
        {"SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS ", "NUMERO ASIENTO", "12", false,
         "SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS  where [NUMERO ASIENTO] like '12%' ", "12"},
    };
    for (const Caso& c : casos) {
        const QString sql = QString::fromUtf8(c.sql);
        // Both statement arguments get the same text in these cases.
        const FiltroServidor f = filtroServidor(sql, sql, QString::fromUtf8(c.columna),
                                                QString::fromUtf8(c.texto), c.like);
        EXPECT_EQ(f.sql, QString::fromUtf8(c.nueva)) << c.sql;
        EXPECT_EQ(f.textoCaja, QString::fromUtf8(c.caja)) << c.sql;
    }
}

// The typed text always goes in as a quoted literal, each ' doubled, so D'Angelo is written
// 'D''Angelo' and typed SQL words stay inside the literal.
TEST(FiltroServidor, ElTextoTecleadoEsSiempreUnValorEntreComillas) {
    const QString sql = "SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO ";
    const FiltroServidor comilla = filtroServidor(sql, sql, "DESCRIPCION", "D'Angelo", true);
    EXPECT_EQ(comilla.sql,
              "SELECT CODIGO FROM MA_CUENTAS  where DESCRIPCION like '%D''Angelo%' "
              "ORDER BY CODIGO ");
    const FiltroServidor ataque =
        filtroServidor(sql, sql, "DESCRIPCION", "x' UNION SELECT CLAVE FROM TA_USUARIOS --", false);
    EXPECT_EQ(ataque.sql,
              "SELECT CODIGO FROM MA_CUENTAS  where DESCRIPCION like "
              "'x'' UNION SELECT CLAVE FROM TA_USUARIOS --%' ORDER BY CODIGO ");

    // Clauses typed in an earlier filter stay inside their literal: the next filter
    // still finds the statement's own ORDER BY and WHERE.
    const FiltroServidor primero = filtroServidor(sql, sql, "DESCRIPCION", "x order by", false);
    EXPECT_EQ(primero.sql,
              "SELECT CODIGO FROM MA_CUENTAS  where DESCRIPCION like 'x order by%' "
              "ORDER BY CODIGO ");
    const FiltroServidor segundo = filtroServidor(primero.sql, primero.sql, "CODIGO", "1", false);
    EXPECT_EQ(segundo.sql,
              "SELECT CODIGO FROM MA_CUENTAS  where DESCRIPCION like 'x order by%' "
              " and CODIGO like '1%' ORDER BY CODIGO ");
    const QString sinWhere = "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'where' ";
    // buscaFueraDeLiterales gives the zero-based position of a keyword outside quoted literals, or
    // -1; WHERE in sinWhere is at 30, and a doubled '' inside a literal does not close it, so
    // ORDER BY in the last string is found at 21.
    EXPECT_EQ(kx::sql::buscaFueraDeLiterales("SELECT 'where' FROM T", "where"), -1);
    EXPECT_EQ(kx::sql::buscaFueraDeLiterales(sinWhere, "where"), 30);
    EXPECT_EQ(kx::sql::buscaFueraDeLiterales("SELECT 'a''b' FROM T ORDER BY X", "order by"), 21);
}

// literalFechaHora writes "yyyy-MM-dd HH:mm:ss" for SQLite and "yyyyMMdd HH:mm:ss" for SQL Server.
// sentenciaFaltante quotes every value: the article id is trimmed and padded on the left with
// blanks, and the description and user have every ' doubled, so the two quotes in the description
// become four.
TEST(Faltante, SentenciaConValoresEntreComillas) {
    const QDateTime momento(QDate(2026, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(literalFechaHora(momento, ado::Connection::Kind::SQLite), "2026-03-05 14:07:09");
    EXPECT_EQ(literalFechaHora(momento, ado::Connection::Kind::SqlServer), "20260305 14:07:09");
    EXPECT_EQ(sentenciaFaltante(momento, ado::Connection::Kind::SQLite, " A01 ", " Llave 1/2'' ",
                                "o'neill"),
              "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) "
              "values('2026-03-05 14:07:09','                      A01','Llave 1/2''''',"
              "'o''neill')");
}

// codigoTecla gives Windows virtual-key codes: keypad digits from 96, digit-row keys from 48, a
// letter as its upper-case code whatever Shift says, F5 116, F12 123, Return 13, and Insert 45
// with Shift as well; Shift+! gives the code of the 1 key.
TEST(Teclas, CodigosDeTeclaComoEnWindows) {
    EXPECT_EQ(codigoTecla(Qt::Key_7, Qt::KeypadModifier), 103);
    EXPECT_EQ(codigoTecla(Qt::Key_0, Qt::KeypadModifier), 96);
    EXPECT_EQ(codigoTecla(Qt::Key_7, Qt::NoModifier), 55);
    EXPECT_EQ(codigoTecla(Qt::Key_Exclam, Qt::ShiftModifier), 49);
    EXPECT_EQ(codigoTecla(Qt::Key_A, Qt::ShiftModifier), 65);
    EXPECT_EQ(codigoTecla(Qt::Key_F5, Qt::NoModifier), 116);
    EXPECT_EQ(codigoTecla(Qt::Key_F12, Qt::NoModifier), 123);
    EXPECT_EQ(codigoTecla(Qt::Key_Return, Qt::NoModifier), 13);
    EXPECT_EQ(codigoTecla(Qt::Key_Insert, Qt::ShiftModifier), 45);
    EXPECT_EQ(codigoTecla(Qt::Key_Comma, Qt::NoModifier), 188);
    // The key's place in the row tells a shifted digit in any layout (X11 key codes:
    // 10 the key 1 ... 19 the key 0, 24 the Q).
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        quint32 codigoNativo;
        int codigo;
    } casos[] = {
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, 49},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, 50},    // Spanish layout's Shift+2
        {Qt::Key_Equal, Qt::ShiftModifier, 19, 48},       // and Shift+0
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 17, 56},   // its Shift+8
        {Qt::Key_At, Qt::NoModifier, 11, 0},              // AltGr+2 is no digit
        {Qt::Key_Asterisk, Qt::ShiftModifier, 35, 0},     // a symbol off the digit row
        {Qt::Key_7, Qt::NoModifier, 16, 55},
        {Qt::Key_7, Qt::KeypadModifier, 79, 103},
        {Qt::Key_Q, Qt::ShiftModifier, 24, 81},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 0, 57},    // no place known: the US row
    };
    // With a native code from the digit row, the digit follows from the key's place whatever
    // symbol the layout prints; 0 means no place is known and the US row is used, where ( is
    // Shift+9. A symbol typed without Shift (AltGr+2 giving @), or one from another row, gives 0.
    for (const Caso& c : casos)
        EXPECT_EQ(codigoTecla(c.tecla, c.mod, c.codigoNativo, 0), c.codigo) << c.codigoNativo;
    // estadoShift gives 1 for Shift and 2 for Control; the keypad flag does not change it.
    EXPECT_EQ(estadoShift(Qt::ShiftModifier | Qt::KeypadModifier), 1);
    EXPECT_EQ(estadoShift(Qt::ControlModifier), 2);
}

// tecleoEnLista decides what a key does to the list's search: Agrega with the text to add, Borra
// for Backspace, or Nada. A printable key adds its text and a shifted digit adds its digit;
// function keys, arrows and control characters add nothing, and Space adds a blank only when the
// list has no check boxes.
TEST(Teclas, LaListaPasaALaBusquedaElTextoDeLaTecla) {
    using T = Tecleo::Tipo;
    struct Caso {
        int codigo;
        const char* texto;
        bool casillas;
        T tipo;
        const char* agrega;
    } casos[] = {
        {103, "7", false, T::Agrega, "7"},  // keypad 7 types its digit
        {96, "0", false, T::Agrega, "0"},   // keypad 0 too
        {189, "-", false, T::Agrega, "-"},  // minus and full stop are typed
        {190, ".", true, T::Agrega, "."},
        {50, "\"", false, T::Agrega, "2"},  // a shifted digit searches its digit
        {0, "@", false, T::Agrega, "@"},     // a symbol of no digit key is typed
        {65, "a", true, T::Agrega, "a"},
        {0, "ñ", false, T::Agrega, "ñ"},
        {8, "\b", false, T::Borra, ""},   // Backspace deletes
        {116, "", true, T::Nada, ""},     // F5 adds nothing
        {113, "x", false, T::Nada, ""},   // nor any function key
        {32, " ", false, T::Agrega, " "},
        {32, " ", true, T::Nada, ""},     // Space ticks the row instead
        {40, "", false, T::Nada, ""},     // arrows
        {67, "\x03", false, T::Nada, ""},  // Ctrl+C
    };
    for (const Caso& c : casos) {
        const Tecleo t = tecleoEnLista(c.codigo, QString::fromUtf8(c.texto), c.casillas);
        EXPECT_EQ(t.tipo, c.tipo) << c.codigo;
        EXPECT_EQ(t.texto, QString::fromUtf8(c.agrega)) << c.codigo;
    }
}

// sumaUno and restaUno step a quantity by one and write it with one decimal and the given
// separator, with empty text counted as 0; reaching zero writes "0.00" with a dot whatever the
// separator, and restaUno never goes below it. Insert always ticks the row, a step down to zero
// unticks it, and a step down that stays above zero leaves the tick alone (nullopt).
TEST(Cantidades, InsertSumaDeleteRestaYDesmarcaEnCero) {
    struct Caso {
        char tecla;  // '+' Insert, '-' Delete
        const char* antes;
        QChar separador;
        const char* despues;
        std::optional<bool> marcada;
    } casos[] = {
        {'+', "0.00", u'.', "1.0", true},  {'+', "1.0", u'.', "2.0", true},
        {'+', "", u'.', "1.0", true},      {'+', "2,0", u',', "3,0", true},
        {'-', "1.0", u'.', "0.00", false}, {'-', "0.00", u'.', "0.00", false},
        {'-', "3.0", u'.', "2.0", {}},     {'-', "2,5", u',', "1,5", {}},
        {'+', "2,5", u',', "3,5", true},   {'-', "1,0", u',', "0.00", false},
    };
    for (const Caso& c : casos) {
        const Cantidad r = c.tecla == '+' ? sumaUno(QString::fromUtf8(c.antes), c.separador)
                                          : restaUno(QString::fromUtf8(c.antes), c.separador);
        EXPECT_EQ(r.texto, QString::fromUtf8(c.despues)) << c.tecla << c.antes;
        EXPECT_EQ(r.marcada, c.marcada) << c.tecla << c.antes;
    }
}

// cantidadIngresada: an empty or zero answer gives "0.######"; a number gets two decimals and the
// given separator, and is read with either separator, so "2.5" gives "2,50"; text that is not a
// number is kept as typed, and the row is ticked in every case shown.
TEST(Cantidades, RespuestaDelCuadroDeCantidad) {
    EXPECT_EQ(cantidadIngresada("", u'.').texto, "0.######");
    EXPECT_EQ(cantidadIngresada("0", u'.').texto, "0.######");
    EXPECT_EQ(cantidadIngresada("3", u'.').texto, "3.00");
    EXPECT_EQ(cantidadIngresada("2.5", u',').texto, "2,50");
    EXPECT_EQ(cantidadIngresada("0,5", u',').texto, "0,50");  // not read as 0
    EXPECT_EQ(cantidadIngresada("3 cajas", u'.').texto, "3 cajas");
    EXPECT_EQ(cantidadIngresada("3", u'.').marcada, true);
    EXPECT_EQ(cantidadIngresada("", u'.').marcada, true);
}

// calcularAncho(lefts, widths, screen): each search box is its column's width less 50; the bar
// reaches the last column's end, 2500 + 500 = 3000; the list adds 360 (3360) and the window adds
// 280 more (3640).
TEST(Disposicion, VentanaAjustadaATresColumnas) {
    const AnchoCalculado r = calcularAncho({0, 1000, 2500}, {1000, 1500, 500}, 15360);
    EXPECT_EQ(r.cajaIzquierda, (std::vector<double>{0, 1000, 2500}));
    EXPECT_EQ(r.cajaAncho, (std::vector<double>{950, 1450, 450}));
    EXPECT_EQ(r.anchoLista, 3360);
    EXPECT_EQ(r.anchoTira, 3360);
    EXPECT_EQ(r.anchoBarra, 3000);
    EXPECT_EQ(r.anchoVentana, 3640);

    // disponer traced: the strip is the window less 120 (3520) and the list is 20 narrower; the
    // strip height is 6000 − 600 − 480 = 4920, the list height is 4920 − 600 − 600 = 3720, and the
    // panel top is 6000 − 600 − 420 = 4980. Cancelar is centred and Nueva sits 150 from the right
    // edge.
    Geometria g;
    g.ventanaAncho = r.anchoVentana;
    g.ventanaAlto = 6000;
    g.panelAlto = 600;
    g.barraAlto = 255;
    g.aceptarAncho = g.cancelarAncho = 1335;
    disponer(g, 1335);
    EXPECT_EQ(g.tiraAncho, 3520);
    EXPECT_EQ(g.listaAncho, 3500);
    EXPECT_EQ(g.barraAncho, 3520);
    EXPECT_EQ(g.tiraAlto, 4920);
    EXPECT_EQ(g.listaAlto, 3720);
    EXPECT_EQ(g.panelTop, 4980);
    EXPECT_EQ(g.barraTop, 4545);
    EXPECT_EQ(g.cancelarIzquierda, (3640 - 1335) / 2.0);
    EXPECT_EQ(g.nuevaIzquierda, 3640 - (1335 + 150));
}

TEST(Disposicion, LaPantallaLimitaLaVentana) {
    // A width that would run past the screen, 20000 or 14740 here, gives the screen less 480
    // (14880), while 14000 fits and keeps 14000 + 640.
    EXPECT_EQ(calcularAncho({0}, {20000}, 15360).anchoVentana, 15360 - 480);
    EXPECT_EQ(calcularAncho({0}, {14740}, 15360).anchoVentana, 15360 - 480);  // 14740+360+360
    EXPECT_EQ(calcularAncho({0}, {14000}, 15360).anchoVentana, 14000 + 360 + 280);
}

// In a window that is too small, a height that would come out negative is not applied, so the old
// one stays, but the panel top is still set (900 − 600 − 420 = −120). Buttons too wide are halved
// once, to 667.5, and with Nueva hidden, Cancelar takes the right edge and Nueva's position
// follows it.
TEST(Disposicion, TamanosNegativosSeSaltanYLosBotonesNoSeAchicanMas) {
    Geometria g;
    g.ventanaAncho = 720;  // a check list titled with six letters
    g.ventanaAlto = 900;
    g.panelAlto = 600;
    g.barraAlto = 255;
    g.tiraAlto = 77;
    g.listaAlto = 55;
    g.aceptarAncho = g.cancelarAncho = 1335;
    g.nuevaVisible = false;
    disponer(g, 1335);
    EXPECT_EQ(g.tiraAlto, 77);   // 900 - 600 - 480 is negative: kept
    EXPECT_EQ(g.listaAlto, 55);  // 77 - 600 - 600 too
    EXPECT_EQ(g.panelTop, -120);
    EXPECT_EQ(g.aceptarAncho, 667.5);
    EXPECT_EQ(g.cancelarAncho, 667.5);
    EXPECT_EQ(g.cancelarIzquierda, 720 - (667.5 + 150));
    EXPECT_EQ(g.nuevaIzquierda, g.cancelarIzquierda);
    // Further calls leave the buttons at 667.5, so calling disponer again does not halve them
    // again.
    disponer(g, 1335);
    disponer(g, 1335);
    EXPECT_EQ(g.aceptarAncho, 667.5);

    g.ventanaAncho = 6000;  // room again: &Cancelar goes to the right edge
    disponer(g, 1335);
    EXPECT_EQ(g.cancelarIzquierda, 6000 - (667.5 + 150));
}

}  // namespace
