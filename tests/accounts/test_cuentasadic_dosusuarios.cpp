// Two users on one account: the window and another connection writing the account's row
// in the master file while the window shows it. A save writes what its user changed since
// the account was shown; another user's change to anything else survives it, and a
// column both changed is refused, named, with nothing written in any of the three files.

#include <QRegularExpression>

#include "BaseCuentasAdic.h"
#include "GrillaFlex.h"

namespace {

using kx::test::BaseCuentasAdic;

const QString kCuenta = QStringLiteral("11020101001");

struct Caso {
    bool independiente;  // standalone, or opened for the account
    bool conClave;       // the master's table with its primary key, or without one
};

class DosUsuarios : public BaseCuentasAdic, public ::testing::WithParamInterface<Caso> {
  protected:
    void SetUp() override {
        BaseCuentasAdic::SetUp();
        // Every point of sale there is gets the row: no notice names one left out.
        ejecuta("DELETE FROM V_TA_TPV WHERE ISNULL(CONECTADO, 0) <> 1");
        // A flag an earlier program kept as 'SI' is part of the row whatever the table's key.
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            otro(ruta, QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD COLUMN P_FLAG BIT"));
        otro(rutaBase, QStringLiteral("UPDATE MA_CUENTASADIC SET P_FLAG = 'SI'"));
        if (!GetParam().conClave) {
            const QString sql =
                escalar("SELECT sql FROM sqlite_master WHERE name = 'MA_CUENTASADIC'").toString();
            ASSERT_TRUE(sql.contains("PRIMARY KEY"));
            otro(rutaBase, QStringLiteral("ALTER TABLE MA_CUENTASADIC RENAME TO VIEJA; ") +
                               QString(sql).remove(QStringLiteral(" PRIMARY KEY")) +
                               QStringLiteral("; INSERT INTO MA_CUENTASADIC SELECT * FROM VIEJA; "
                                              "DROP TABLE VIEJA;"));
        }
    }

    QString grupo() const { return carpeta.filePath(QStringLiteral("grupo.db")); }

    // The other user: SQLite's own text on its own connection.
    static void otro(const QString& ruta, const QString& sql) {
        ado::Connection c;
        c.Open(kx::test::textoConexion(ruta));
        c.ExecuteNativeScript(sql);
        c.Close();
    }

    // The account's row in a file, every column as quote() writes it but the stamp.
    static QStringList fila(const QString& ruta) {
        ado::Connection c;
        c.Open(kx::test::textoConexion(ruta));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE CODIGO = '") + kCuenta + u'\'', &c);
        QStringList columnas;
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (rs.Fields(i).Name().compare("FECHAHORA_MODIFICACION", Qt::CaseInsensitive))
                columnas << QStringLiteral("'%1=' || quote(%1)").arg(rs.Fields(i).Name());
        const bool hay = !rs.Eof();
        rs.Close();
        QStringList valores;
        if (hay) {
            rs.Open(QStringLiteral("SELECT ") + columnas.join(u',') +
                        QStringLiteral(" FROM MA_CUENTASADIC WHERE CODIGO = '") + kCuenta + u'\'',
                    &c);
            for (int i = 0; i < rs.FieldCount(); ++i) valores << rs.Fields(i).Value().toString();
            rs.Close();
        }
        c.Close();
        return valores;
    }

    // The window on the account, in the case's mode.
    kx::test::VentanaCuentas& abreLaCuenta() {
        op->mensajes.clear();
        auto& w = GetParam().independiente ? abreCuenta(kCuenta) : abre(kCuenta);
        activa(w);
        return w;
    }

    int filaDe(const char* columna) const {
        for (int f = 1; f < ventana->MSFlexGrid1->Rows(); ++f)
            if (ventana->MSFlexGrid1->TextMatrix(f, 0) == QLatin1String(columna)) return f;
        return -1;
    }

    // Types `texto` over the custom cell of `columna`, then Enter.
    void tecleaCelda(const char* columna, const QString& texto) {
        ventana->SSTab1->setCurrentIndex(2);
        ventana->MSFlexGrid1->setRow(filaDe(columna));
        ventana->MSFlexGrid1->setCol(1);
        ventana->MSFlexGrid1->setFocus();
        // The first key opens the editor: each goes where the focus then is.
        for (QChar ch : texto) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    void f9() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9); }

    // The user's change: a fixed field typed over, or a custom cell.
    void cambia(const char* columna, const QString& texto) {
        if (QLatin1String(columna).startsWith(QLatin1String("P_")))
            tecleaCelda(columna, texto);
        else
            escribe(columna, texto, false);
    }
};

// The other user changes a fixed field and a custom cell this user does not touch; this
// user changes the contact and saves: the three files hold both users' changes.
TEST_P(DosUsuarios, AnotherUsersChangeToWhatThisUserDidNotTouchSurvivesTheSave) {
    auto& w = abreLaCuenta();
    ASSERT_EQ(campo("CALLE")->text(), "AV. CORRIENTES");
    otro(rutaBase, QStringLiteral("UPDATE MA_CUENTASADIC SET CALLE = 'CALLE DE B', P_CUPO = 777 "
                                  "WHERE CODIGO = '%1'").arg(kCuenta));
    QStringList esperado = fila(rutaBase);
    esperado.replaceInStrings(QRegularExpression("^CONTACTO=.*"), "CONTACTO='OTRO CONTACTO'");
    escribe("CONTACTO", QStringLiteral("OTRO CONTACTO"), false);
    f9();
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_FALSE(w.hayError());
    for (const QString& ruta : {rutaBase, pv01(), grupo()}) {
        const QStringList guardada = fila(ruta);
        for (const char* v : {"CALLE='CALLE DE B'", "P_CUPO=777", "CONTACTO='OTRO CONTACTO'"})
            EXPECT_TRUE(guardada.contains(QLatin1String(v))) << ruta.toStdString() << " " << v;
    }
    QStringList guardada = fila(rutaBase);
    guardada.removeIf([](const QString& v) { return v.startsWith("FECHAHORA_GRABACION"); });
    esperado.removeIf([](const QString& v) { return v.startsWith("FECHAHORA_GRABACION"); });
    EXPECT_EQ(guardada, esperado);
}

// Both users change one column, a fixed field or a custom cell: the save is refused with a
// message naming the field, nothing is written in any file, and what this user typed stays
// on screen, with the focus on it.
TEST_P(DosUsuarios, AChangeByBothToOneColumnIsRefusedNamedWithNothingWritten) {
    const struct {
        const char* columna;
        const char* otro;      // the other user's value, as SQL
        const char* tecleado;  // this user's
        const char* nombre;    // as the message names the field
    } casos[] = {
        {"CALLE", "'CALLE DE B'", "CALLE DE A", "Calle"},
        {"P_CUPO", "777", "555", "P_CUPO"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.columna);
        auto& w = abreLaCuenta();
        bool descargada = false;
        QObject::connect(&w, &frmMA_CUENTASADIC::descargada, [&descargada] { descargada = true; });
        otro(rutaBase, QStringLiteral("UPDATE MA_CUENTASADIC SET %1 = %2 WHERE CODIGO = '%3'")
                           .arg(QLatin1String(k.columna), QLatin1String(k.otro), kCuenta));
        const QStringList antes = fila(rutaBase);
        escribe("CONTACTO", QStringLiteral("OTRO CONTACTO"), false);
        cambia(k.columna, QLatin1String(k.tecleado));
        f9();
        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        EXPECT_EQ(op->mensajes[0].texto,
                  QStringLiteral("Otro usuario modificó el campo %1 desde que se mostró esta cuenta. "
                                 "No se grabó nada: vuelva a cargar la cuenta para ver lo que grabó.")
                      .arg(QLatin1String(k.nombre)));
        EXPECT_EQ(op->mensajes[0].titulo, "Aviso al operador...");
        EXPECT_TRUE(w.hayError());
        EXPECT_FALSE(descargada);
        EXPECT_EQ(fila(rutaBase), antes);
        EXPECT_TRUE(fila(pv01()).isEmpty());
        EXPECT_TRUE(fila(grupo()).isEmpty());
        EXPECT_EQ(campo("CONTACTO")->text(), "OTRO CONTACTO");
        if (QLatin1String(k.columna) == QLatin1String("CALLE")) {
            EXPECT_EQ(campo("CALLE")->text(), "CALLE DE A");
            EXPECT_EQ(QApplication::focusWidget(), campo("CALLE"));
        } else {
            EXPECT_EQ(w.MSFlexGrid1->TextMatrix(filaDe(k.columna), 1), QLatin1String(k.tecleado));
            EXPECT_EQ(QApplication::focusWidget(), w.MSFlexGrid1);
            EXPECT_EQ(w.MSFlexGrid1->Row(), filaDe(k.columna));
        }
        // Put back for the next case.
        otro(rutaBase, QStringLiteral("UPDATE MA_CUENTASADIC SET CALLE = 'AV. CORRIENTES', "
                                      "P_CUPO = 50000 WHERE CODIGO = '%1'").arg(kCuenta));
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, DosUsuarios,
                         ::testing::Values(Caso{true, true}, Caso{false, true}, Caso{true, false},
                                           Caso{false, false}),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return std::string(i.param.independiente ? "Independiente" : "DeUnaCuenta") +
                                    (i.param.conClave ? "ConClave" : "SinClave");
                         });

}  // namespace
