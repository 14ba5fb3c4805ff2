// What the account window's save leaves in the point of sale and the group when those files
// meet another user: a destination held locked while another user saves the same account,
// values at the top of their columns, destinations that cannot take the row, and a custom
// value with more decimals than its column keeps.

#include <QApplication>
#include <thread>

#include "BaseCuentasAdic.h"
#include "GrillaFlex.h"
#include "LocaleDePrueba.h"
#include "OtroEscritor.h"

namespace {

using kx::test::BaseCuentasAdic;
using kx::test::OtroEscritor;

const QString kCuenta = QStringLiteral("11020101001");

// The engine's lock, as a box tells it.
QString enUso() {
    return ado::conDetalle(ado::kAvisoArchivoEnUso, QStringLiteral("database is locked"));
}

class ReplicacionCuentas : public BaseCuentasAdic {
  protected:
    QString grupo() const { return carpeta.filePath(QStringLiteral("grupo.db")); }

    // Another user's statements on a file, on a connection and a thread of their own.
    static void otroUsuario(const QString& ruta, const QString& sql) {
        std::thread hilo([&] {
            ado::Connection c;
            c.Open(kx::test::textoConexion(ruta));
            c.ExecuteNativeScript(sql);
            c.Close();
        });
        hilo.join();
    }

    // The account's `columnas` in a file as SQLite's quote() gives them (type and every
    // digit), joined by "|"; "<none>" without a row.
    static QString quoteDe(const QString& ruta, const QStringList& columnas) {
        QStringList q;
        for (const QString& c : columnas) q << QStringLiteral("quote(%1)").arg(c);
        ado::Connection c;
        c.Open(kx::test::textoConexion(ruta));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT ") + q.join(QStringLiteral("||'|'||")) +
                    QStringLiteral(" FROM MA_CUENTASADIC WHERE CODIGO = '") + kCuenta + u'\'',
                &c);
        const QString v = rs.Eof() ? QStringLiteral("<none>") : rs.Fields(0).Value().toString();
        rs.Close();
        c.Close();
        return v;
    }

    void agregaColumnas(const QString& ruta, std::initializer_list<const char*> columnas) {
        for (const char* col : columnas)
            otroUsuario(ruta, QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD COLUMN ") +
                                  QLatin1String(col));
    }

    // The custom cell of `columna` typed over and left by Enter, in the shown window.
    void tecleaCelda(const char* columna, const QString& texto) {
        GrillaFlex& g = *ventana->MSFlexGrid1;
        ventana->SSTab1->setCurrentIndex(2);
        for (int f = 1; f < g.Rows(); ++f)
            if (g.TextMatrix(f, 0) == QLatin1String(columna)) g.setRow(f);
        g.setCol(1);
        g.setFocus();
        // Each key to what has the focus then: the first one opens the cell's editor.
        for (QChar ch : texto) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    void f9() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9); }
};

// PV01 held by another program when the account is saved: its box names the point of sale
// in words and offers Reintentar. While it is up another user saves the same account (the
// master and the group get it; PV01, locked, does not) or deletes it. Reintentar, once the
// lock is gone, writes PV01 as the master then stands: the other user's newer row, or no
// row; the three files end alike, and nothing more is said.
TEST_F(ReplicacionCuentas, APointOfSaleRetryWritesTheMastersRowAsItStandsThen) {
    const QStringList columnas = {"CODIGO", "CONTACTO", "CALLE", "P_CUPO",
                                  "FECHAHORA_MODIFICACION"};
    const struct {
        const char* nombre;
        bool pvConFila;    // PV01 holds the account: the UPDATE waits, else the INSERT
        bool borra;        // the other user deletes the account instead of saving it
        const char* caja;  // the box's last line
        int botones;
    } casos[] = {
        {"insert, other user saves", false, false, "\nPunto de ventas PUNTO DE VENTA 01",
         kx::mb::RetryCancel | kx::mb::Information},
        {"update, other user saves", true, false,
         "\nNo se pudo actualizar el Punto de ventas PUNTO DE VENTA 01",
         kx::mb::RetryCancel | kx::mb::Critical},
        {"insert, other user deletes", false, true, "\nPunto de ventas PUNTO DE VENTA 01",
         kx::mb::RetryCancel | kx::mb::Information},
        {"update, other user deletes", true, true,
         "\nNo se pudo actualizar el Punto de ventas PUNTO DE VENTA 01",
         kx::mb::RetryCancel | kx::mb::Critical},
    };
    ejecuta("DELETE FROM V_TA_TPV WHERE CODIGO <> 'PV01'");  // no notice of PV02
    const QString fila = escalar("SELECT quote(CODIGO)||','||quote(CONTACTO) FROM MA_CUENTASADIC "
                                 "WHERE CODIGO = '" + kCuenta + "'").toString();
    ejecuta("CREATE TABLE COPIA AS SELECT * FROM MA_CUENTASADIC WHERE CODIGO = '" + kCuenta + "'");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        for (const QString& ruta : {pv01(), grupo()})
            otroUsuario(ruta, QStringLiteral("DELETE FROM MA_CUENTASADIC"));
        if (k.pvConFila)
            otroUsuario(pv01(),
                        QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO) VALUES (%1)")
                            .arg(fila));
        otroUsuario(rutaBase, QStringLiteral("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '%1'; "
                                             "INSERT INTO MA_CUENTASADIC SELECT * FROM COPIA").arg(kCuenta));
        op->mensajes.clear();
        abreCuenta(kCuenta);
        activa(*ventana);
        auto otro = std::make_unique<OtroEscritor>(pv01());
        op->respuestas = {kx::resp::Retry};
        op->alMostrar = [&](const QString&) {
            if (!otro) return;
            if (k.borra) {
                otroUsuario(
                    rutaBase,
                    QStringLiteral("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(kCuenta));
            } else {
                otroUsuario(rutaBase,
                            QStringLiteral("UPDATE MA_CUENTASADIC SET CONTACTO = 'USUARIO B', "
                                           "CALLE = 'CALLE B' WHERE CODIGO = '%1'")
                                .arg(kCuenta));
                otroUsuario(grupo(),
                            QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE) "
                                           "VALUES ('%1', 'USUARIO B', 'CALLE B')")
                                .arg(kCuenta));
            }
            otro.reset();  // PV01 is let go while the box is up
        };
        campo("CONTACTO")->setFocus();
        escribe("CONTACTO", QStringLiteral("USUARIO A"), false);
        f9();
        op->alMostrar = nullptr;

        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        EXPECT_TRUE(op->mensajes[0].texto.startsWith(
            k.pvConFila ? enUso() : "Error en base de datos " + enUso()))
            << op->mensajes[0].texto.toStdString();
        EXPECT_TRUE(op->mensajes[0].texto.endsWith(QString::fromUtf8(k.caja)))
            << op->mensajes[0].texto.toStdString();
        EXPECT_FALSE(op->mensajes[0].texto.contains("Server:"));
        EXPECT_FALSE(op->mensajes[0].texto.contains(".db"));
        EXPECT_EQ(op->mensajes[0].botones, k.botones);
        const QString maestro = quoteDe(rutaBase, columnas);
        if (k.borra)
            EXPECT_EQ(maestro, "<none>");
        else
            EXPECT_TRUE(maestro.contains("'USUARIO B'|'CALLE B'")) << maestro.toStdString();
        EXPECT_EQ(quoteDe(pv01(), columnas), maestro);
        // The group takes no deletions ("110"): it never had the row.
        EXPECT_EQ(quoteDe(grupo(), columnas), maestro);
    }
}

// Whole numbers at the top of their columns, typed in custom cells, reach the point of
// sale and the group whose columns are the master's, to the last digit and as whole
// numbers, and without a word.
TEST_F(ReplicacionCuentas, CustomNumbersAtTheirColumnsTopReachEveryFileExactly) {
    ejecuta("DELETE FROM V_TA_TPV WHERE CODIGO <> 'PV01'");
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        agregaColumnas(ruta, {"P_N18 NUMERIC(18,0)", "P_N19 NUMERIC(19,0)"});
    const QStringList columnas = {"P_N18", "P_N19"};
    const struct {
        const char* n18;
        const char* n19;
    } casos[] = {
        {"999999999999999999", "9223372036854775807"},
        {"-999999999999999999", "-9223372036854775808"},
        {"999999999999999998", "9223372036854775806"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.n18);
        op->mensajes.clear();
        abreCuenta(kCuenta);
        activa(*ventana);
        tecleaCelda("P_N18", QLatin1String(k.n18));
        tecleaCelda("P_N19", QLatin1String(k.n19));
        f9();
        EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
        const QString esperado = QLatin1String(k.n18) + u'|' + QLatin1String(k.n19);
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_EQ(quoteDe(ruta, columnas), esperado) << ruta.toStdString();
        EXPECT_EQ(
            escalar("SELECT typeof(P_N18)||typeof(P_N19) FROM MA_CUENTASADIC WHERE CODIGO = '" +
                    kCuenta + "'")
                .toString(),
            "integerinteger");
    }
}

// The end notice of a save names every destination that did not receive the row, and why:
// the point of sale marked not connected, PV01 whose custom column is too narrow for the
// master's value, and the group held by another program and let be.
TEST_F(ReplicacionCuentas, TheEndNoticeNamesEveryDestinationLeftWithoutTheRowAndWhy) {
    agregaColumnas(rutaBase, {"P_GRANDE NUMERIC(18,0)"});
    agregaColumnas(pv01(), {"P_GRANDE NUMERIC(5,0)"});
    agregaColumnas(grupo(), {"P_GRANDE NUMERIC(18,0)"});
    abre(kCuenta);
    activa(*ventana);
    tecleaCelda("P_GRANDE", QStringLiteral("123456"));
    OtroEscritor otro(grupo());
    op->respuestas = {kx::resp::OK, kx::resp::Cancel, kx::resp::OK};
    f9();
    otro.suelta();

    ASSERT_EQ(op->mensajes.size(), 3u) << textos().join('\n').toStdString();
    EXPECT_EQ(
        op->mensajes[0].texto,
        "No se replicó el registro en el Punto de ventas PUNTO DE VENTA 01: el campo P_GRANDE no "
        "admite allí el valor 123456 (supera el máximo del campo).");
    EXPECT_EQ(op->mensajes[1].texto,
              "Error en base de datos " + enUso() + "\nBase de datos del grupo");
    EXPECT_EQ(op->mensajes[2].titulo, "Aviso al operador...");
    EXPECT_EQ(op->mensajes[2].texto,
              "No recibieron los datos los puntos de venta marcados como no conectados: PUNTO DE "
              "VENTA 02; "
              "por estar en uso por otro usuario: la base de datos del grupo; "
              "porque un campo no admite allí el valor: PUNTO DE VENTA 01 (P_GRANDE)");
    EXPECT_EQ(quoteDe(rutaBase, {"P_GRANDE"}), "123456");
    EXPECT_EQ(quoteDe(pv01(), {"P_GRANDE"}), "<none>");
    EXPECT_EQ(quoteDe(grupo(), {"P_GRANDE"}), "<none>");
}

// A custom decimal given more decimals than its column keeps is refused at its cell, naming
// the field and its decimals, with nothing stored anywhere; as many as it keeps, or trailing
// zeros beyond them, are stored as typed in the three files.
TEST_F(ReplicacionCuentas, ACustomDecimalWithMoreDecimalsThanItsColumnKeepsIsRefusedAtTheCell) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    ejecuta("DELETE FROM V_TA_TPV WHERE CODIGO <> 'PV01'");
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        agregaColumnas(ruta, {"P_D52 DECIMAL(5,2)"});
    const struct {
        const char* columna;
        const char* tecleado;
        const char* guardado;  // quote() in the three files; nullptr: refused
        const char* motivo;
    } casos[] = {
        {"P_D52", "0,005", nullptr, "admite hasta 2 decimales"},
        {"P_D52", "12,345", nullptr, "admite hasta 2 decimales"},
        {"P_CUPO", "1,5", nullptr, "no admite decimales"},
        {"P_D52", "0,05", "0.05", nullptr},
        {"P_D52", "12,500", "12.5", nullptr},
        {"P_CUPO", "7,00", "7", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        for (const QString& ruta : {pv01(), grupo()})
            otroUsuario(ruta, QStringLiteral("DELETE FROM MA_CUENTASADIC"));
        const QString antes = quoteDe(rutaBase, {"P_D52", "P_CUPO"});
        op->mensajes.clear();
        abreCuenta(kCuenta);
        activa(*ventana);
        tecleaCelda(k.columna, QLatin1String(k.tecleado));
        op->respuestas = {kx::resp::Abort};
        f9();
        if (!k.guardado) {
            ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
            EXPECT_EQ(op->mensajes[0].titulo, "Error en GrabarPersonalizados");
            EXPECT_TRUE(op->mensajes[0].texto.contains(
                QStringLiteral("\n%1: %2\n").arg(k.columna, k.motivo)))
                << op->mensajes[0].texto.toStdString();
            EXPECT_EQ(QApplication::focusWidget(), ventana->TxtEdit);  // back in the cell
            EXPECT_EQ(quoteDe(rutaBase, {"P_D52", "P_CUPO"}), antes);
            EXPECT_EQ(quoteDe(pv01(), {"P_D52"}), "<none>");
            continue;
        }
        EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_EQ(quoteDe(ruta, {k.columna}), QLatin1String(k.guardado)) << ruta.toStdString();
    }
}

}  // namespace
