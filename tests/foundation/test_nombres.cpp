/*
 * Checks DB_Dll's type-code predicates and name helpers with table-driven gtest cases. The type
 * cases cover which integer codes fall into the date, text, numeric, currency and boolean groups,
 * which quote ADOComilla gives each, and how a QVariant is read as a code. The name cases cover
 * how brackets, connection arrows, owner prefixes and file names are added or stripped.
 * numeroDeError turns a thrown kx::ErrorVB into its number so that error cases compare like
 * ordinary results.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DB_Dll.h"
#include "ErrorVB.h"

namespace {

// Returns the Number() of a kx::ErrorVB thrown by f, or 0 when f returns normally; any other
// exception escapes to gtest and fails the test.
long numeroDeError(const std::function<void()>& f) {
    try {
        f();
    } catch (const kx::ErrorVB& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace

// Every code must pass its group's predicate and fail the two others checked in its loop; among
// these codes only date and text ones get a single quote.
TEST(DB_DllTipos, PredicadosPorGrupoDeCodigos) {
    DB_Dll db;
    const int fechas[] = {7, 133, 137, 134, 135, 64};
    const int textos[] = {8, 201, 203, 200, 202, 130, 129};
    const int numeros[] = {20, 14, 5, 3, 131, 4, 2, 16, 21, 19, 18, 17};
    for (int c : fechas) {
        EXPECT_TRUE(db.adodate(c)) << c;
        EXPECT_EQ(db.ADOComilla(c), "'") << c;
        EXPECT_FALSE(db.ADOText(c) || db.ADONumeric(c)) << c;
    }
    for (int c : textos) {
        EXPECT_TRUE(db.ADOText(c)) << c;
        EXPECT_EQ(db.ADOComilla(c), "'") << c;
        EXPECT_FALSE(db.adodate(c) || db.ADONumeric(c)) << c;
    }
    for (int c : numeros) {
        EXPECT_TRUE(db.ADONumeric(c)) << c;
        EXPECT_EQ(db.ADOComilla(c), "") << c;
        EXPECT_FALSE(db.ADOCurrency(c) || db.ADOText(c)) << c;
    }
    // Currency and boolean are in no other group.
    EXPECT_TRUE(db.ADOCurrency(6));
    EXPECT_TRUE(db.ADOBoolean(11));
    for (int c : {6, 11}) {
        EXPECT_EQ(db.ADOComilla(c), "") << c;
        EXPECT_FALSE(db.ADONumeric(c) || db.ADOText(c) || db.adodate(c)) << c;
    }
    EXPECT_FALSE(db.ADOCurrency(11));
    EXPECT_FALSE(db.ADOBoolean(6));
}

// A non-integral 135.5 is rejected although 135 is a date code, while the same code as a double, a
// long long, a short or a digit string is accepted.
TEST(DB_DllTipos, ValoresSinCodigoDanFalso) {
    DB_Dll db;
    const QVariant valores[] = {QVariant(),      QVariant(QMetaType::fromType<int>()),
                                QVariant(0),     QVariant(999),
                                QVariant("abc"), QVariant(135.5)};
    for (const QVariant& v : valores) {
        EXPECT_FALSE(db.adodate(v) || db.ADOText(v) || db.ADONumeric(v) || db.ADOCurrency(v) ||
                     db.ADOBoolean(v))
            << v.toString().toStdString();
        EXPECT_EQ(db.ADOComilla(v), "");
    }
    // Whatever numeric form the code comes in.
    EXPECT_TRUE(db.adodate(QVariant(135.0)));
    EXPECT_TRUE(db.adodate(QVariant(qlonglong(135))));
    EXPECT_TRUE(db.ADOCurrency(QVariant(short(6))));
    EXPECT_TRUE(db.ADOText(QVariant("200")));
}

// A name with a blank gets brackets. StripBrackets drops the first and last character only when
// the name starts with '['. StripConnect keeps what precedes '->' minus one character, so
// "MA_CUENTAS->BASE" loses its final S. StripFileName cuts at the last slash or backslash and
// gives empty text when there is none.
TEST(DB_DllNombres, OperacionesSobreNombres) {
    DB_Dll db;
    struct Caso {
        const char* operacion;
        const char* entrada;
        const char* resultado;
    } casos[] = {
        {"AddBrackets", "FECHA DESDE", "[FECHA DESDE]"},
        {"AddBrackets", "[FECHA DESDE]", "[FECHA DESDE]"},
        {"AddBrackets", "CODIGO", "CODIGO"},
        {"StripBrackets", "[FECHA DESDE]", "FECHA DESDE"},
        {"StripBrackets", "[FECHA DESDE", "FECHA DESD"},  // the last character goes whatever it is
        {"StripBrackets", "FECHA]", "FECHA]"},
        {"StripBrackets", "[", ""},
        {"StripConnect", "MA_CUENTAS ->BASE", "MA_CUENTAS"},
        {"StripConnect", "MA_CUENTAS->BASE", "MA_CUENTA"},
        {"StripConnect", "X->BASE", ""},
        {"StripConnect", "MA_CUENTAS", "MA_CUENTAS"},
        {"StripFileName", "C:\\DATOS\\CONTA.MDB", "C:\\DATOS"},
        {"StripFileName", "C:\\", "C:"},
        {"StripFileName", "CONTA.MDB", ""},
        {"StripFileName", "", ""},
        {"StripFileName", "/srv/datos/conta.db", "/srv/datos"},
    };
    for (const auto& c : casos) {
        const QString op = c.operacion, entrada = c.entrada;
        QString r;
        if (op == "AddBrackets") r = db.AddBrackets(entrada);
        if (op == "StripBrackets") r = db.StripBrackets(entrada);
        if (op == "StripConnect") r = db.StripConnect(entrada);
        if (op == "StripFileName") r = db.StripFileName(entrada);
        EXPECT_EQ(r, c.resultado) << c.operacion << "(" << c.entrada << ")";
    }
    // With '->' at position zero there is nothing before it to keep, and this raises
    // errInvalidProcedureCall instead of returning empty as "X->BASE" does.
    EXPECT_EQ(numeroDeError([&] { db.StripConnect("->BASE"); }), kx::errInvalidProcedureCall);
}

// stSTF returns the text after the first dot for parte 1 and before it for parte 0. With two or
// more dots it removes the first segment from the caller's variable, and both parts then return
// that remainder.
TEST(DB_DllNombres, StripOwnerYStSTFCambianLaVariableDelLlamador) {
    DB_Dll db;
    struct Caso {
        const char* nombre;
        qint16 parte;
        const char* resultado;
        const char* variableDespues;
    } casos[] = {
        {"dbo.MA_CUENTAS", 1, "MA_CUENTAS", "dbo.MA_CUENTAS"},
        {"dbo.MA_CUENTAS", 0, "dbo", "dbo.MA_CUENTAS"},
        {"MA_CUENTAS", 1, "MA_CUENTAS", "MA_CUENTAS"},
        {"base.dbo.T", 0, "dbo.T", "dbo.T"},
        {"base.dbo.T", 1, "dbo.T", "dbo.T"},
        {"a.b.c.d", 1, "b.c.d", "b.c.d"},
    };
    for (const auto& c : casos) {
        QString nombre = c.nombre;
        EXPECT_EQ(db.stSTF(nombre, c.parte), c.resultado) << c.nombre << " " << c.parte;
        EXPECT_EQ(nombre, c.variableDespues) << c.nombre << " " << c.parte;
    }
    QString sinPunto = "MA_CUENTAS";
    // With no dot, parte 0 raises errInvalidProcedureCall, while parte 1 returned the whole name.
    EXPECT_EQ(numeroDeError([&] { db.stSTF(sinPunto, 0); }), kx::errInvalidProcedureCall);

    // Unlike stSTF, StripOwner writes its result back into the variable even when there is a
    // single dot.
    QString tabla = "dbo.MA_CUENTAS";
    EXPECT_EQ(db.StripOwner(tabla), "MA_CUENTAS");
    EXPECT_EQ(tabla, "MA_CUENTAS");
    tabla = "A.B.C";
    EXPECT_EQ(db.StripOwner(tabla), "B.C");
    tabla = "T";
    EXPECT_EQ(db.StripOwner(tabla), "T");
}
