// Two users on one account: the window and another connection writing the account's row
// in the master file while the window shows it. A save writes what its user changed since
// the account was shown; another user's change to anything else survives it, and a
// column both changed is refused, named, with nothing written in any of the three files,
// however the other write falls: before the save, while it waits for the file, or while
// its message is up.

#include <QElapsedTimer>
#include <QRegularExpression>
#include <memory>

#include "BaseCuentasAdic.h"
#include "GrillaFlex.h"
#include "LocaleDePrueba.h"
#include "OtroEscritor.h"

namespace {

using kx::test::BaseCuentasAdic;
using kx::test::OtroEscritor;

const QString kCuenta = QStringLiteral("11020101001");

struct Caso {
    bool independiente;  // standalone, or opened for the account
    bool conClave;       // the master's table with its primary key, or without one
};

class DosUsuarios : public BaseCuentasAdic, public ::testing::WithParamInterface<Caso> {
  protected:
    void SetUp() override {
        BaseCuentasAdic::SetUp();
        // The program's own wait for another writer, whatever an earlier test shortened.
        gDB().gCnn().setCommandTimeout(30);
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

    static QString cambioDeCuenta(const QString& asignaciones) {
        return QStringLiteral("UPDATE MA_CUENTASADIC SET %1 WHERE CODIGO = '%2'")
            .arg(asignaciones, kCuenta);
    }

    // The refusal of a save for a field another user changed.
    static QString refusada(const QString& nombre) {
        return QStringLiteral(
                   "Otro usuario modificó el campo %1 desde que se mostró esta cuenta. "
                   "No se grabó nada: vuelva a cargar la cuenta para ver lo que grabó.")
            .arg(nombre);
    }

    // The point of sale and the group hold the master's row, as after an earlier save.
    void replicaFilaMaestra() {
        for (const QString& ruta : {pv01(), grupo()})
            otro(ruta,
                 QStringLiteral("ATTACH '%1' AS maestra; DELETE FROM MA_CUENTASADIC; "
                                "INSERT INTO MA_CUENTASADIC SELECT * FROM maestra.MA_CUENTASADIC "
                                "WHERE CODIGO = '%2'; DETACH maestra;")
                     .arg(rutaBase, kCuenta));
    }

    // The account's row as the fixture made it, kept aside in a file of its own...
    void guardaFila() {
        kx::test::creaBase(carpeta.filePath("copia.db"));
        otro(rutaBase,
             QStringLiteral("ATTACH '%1' AS copia; CREATE TABLE copia.FILA AS SELECT * FROM "
                            "MA_CUENTASADIC WHERE CODIGO = '%2'; DETACH copia;")
                 .arg(carpeta.filePath("copia.db"), kCuenta));
        original_ = fila(rutaBase);
    }
    // ... and put back, with the other files emptied, for the next case.
    void restaura() {
        otro(rutaBase,
             QStringLiteral("ATTACH '%1' AS copia; DELETE FROM MA_CUENTASADIC WHERE CODIGO = "
                            "'%2'; INSERT INTO MA_CUENTASADIC SELECT * FROM copia.FILA; "
                            "DETACH copia;")
                 .arg(carpeta.filePath("copia.db"), kCuenta));
        for (const QString& ruta : {pv01(), grupo()})
            otro(ruta, QStringLiteral("DELETE FROM MA_CUENTASADIC"));
        ASSERT_EQ(fila(rutaBase), original_);
    }
    QStringList original_;

    // The three files hold the same row.
    // The three files hold the same row; the flag an earlier program kept as 'SI' is set
    // in the others as their flag columns keep it.
    void igualesEnLosTres() {
        const auto sinFlag = [](QStringList v) {
            v.removeIf([](const QString& c) { return c.startsWith(QLatin1String("P_FLAG=")); });
            return v.join(u' ').toStdString();
        };
        const QStringList maestra = fila(rutaBase);
        for (const QString& ruta : {pv01(), grupo()}) {
            EXPECT_EQ(sinFlag(fila(ruta)), sinFlag(maestra)) << ruta.toStdString();
            EXPECT_TRUE(fila(ruta).contains(QStringLiteral("P_FLAG=1"))) << ruta.toStdString();
        }
    }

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

// Another program holds the file with its change to the account written but not committed,
// and commits while the save waits for the file. The save sees it: a column both changed
// is refused and named, nothing written anywhere; a change to anything else is kept beside
// this user's, in the three files alike.
TEST_P(DosUsuarios, AWriteCommittedWhileTheSaveWaitsForTheFileIsNeverWrittenOver) {
    const struct {
        const char* otro;     // the other user's change, as SQL
        const char* columna;  // what this user types over
        const char* tecleado;
        const char* nombre;    // the field the refusal names; none: the save goes through
        const char* guardado;  // what the master then holds of the other user's
    } casos[] = {
        {"CONTACTO = 'OTRO Z'", "CONTACTO", "USUARIO A", "Contacto", "CONTACTO='OTRO Z'"},
        {"P_CUPO = 777", "P_CUPO", "555", "P_CUPO", "P_CUPO=777"},
        {"CALLE = 'CALLE Z'", "CONTACTO", "USUARIO A", nullptr, "CALLE='CALLE Z'"},
    };
    guardaFila();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.otro);
        auto& w = abreLaCuenta();
        cambia(k.columna, QLatin1String(k.tecleado));
        QElapsedTimer reloj;
        {
            OtroEscritor otroUsuario(rutaBase);
            otroUsuario.ejecuta(cambioDeCuenta(QLatin1String(k.otro)));
            otroUsuario.confirmaEn(1500);
            reloj.start();
            f9();
        }
        EXPECT_GE(reloj.elapsed(), 1400);  // the save waited for the other program
        const QStringList maestra = fila(rutaBase);
        EXPECT_TRUE(maestra.contains(QLatin1String(k.guardado))) << maestra.join(' ').toStdString();
        if (k.nombre) {
            ASSERT_EQ(textos(), QStringList{refusada(QLatin1String(k.nombre))});
            EXPECT_TRUE(w.hayError());
            EXPECT_TRUE(fila(pv01()).isEmpty());
            EXPECT_TRUE(fila(grupo()).isEmpty());
        } else {
            EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
            EXPECT_FALSE(w.hayError());
            EXPECT_TRUE(maestra.contains(QStringLiteral("CONTACTO='USUARIO A'")));
            igualesEnLosTres();
        }
        restaura();
    }
}

// The file is held by another program when the user saves; while the "in use" message is
// up, the other program lets go and another user saves the account. Reintentar runs the
// whole save again: a column both changed is refused and named, nothing written over; the
// other user's change to anything else is kept beside this user's, in the three files.
TEST_P(DosUsuarios, ReintentarAfterAnotherUsersSaveChecksTheRowAgain) {
    const struct {
        const char* otro;
        const char* nombre;  // the field the refusal names; none: the retry goes through
        QStringList guardado;
    } casos[] = {
        {"CONTACTO = 'OTRO Z', CALLE = 'CALLE Z'",
         "Contacto",
         {"CONTACTO='OTRO Z'", "CALLE='CALLE Z'"}},
        {"CALLE = 'CALLE Z', P_CUPO = 777",
         nullptr,
         {"CONTACTO='BLOQUEO A'", "CALLE='CALLE Z'", "P_CUPO=777"}},
    };
    guardaFila();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.otro);
        auto& w = abreLaCuenta();
        escribe("CONTACTO", QStringLiteral("BLOQUEO A"), false);
        gDB().gCnn().setCommandTimeout(1);  // the test's shorter wait
        auto bloqueo = std::make_unique<OtroEscritor>(rutaBase);
        op->respuestas = {kx::resp::Retry};
        op->alMostrar = [&](const QString&) {
            if (!bloqueo) return;
            bloqueo.reset();
            otro(rutaBase, cambioDeCuenta(QLatin1String(k.otro)));
        };
        f9();
        op->alMostrar = nullptr;
        ASSERT_FALSE(op->mensajes.empty());
        EXPECT_EQ(op->mensajes[0].titulo, "Error en ActualizarDatos");
        const QStringList maestra = fila(rutaBase);
        for (const QString& v : k.guardado) EXPECT_TRUE(maestra.contains(v)) << v.toStdString();
        if (k.nombre) {
            ASSERT_EQ(op->mensajes.size(), 2u) << textos().join('\n').toStdString();
            EXPECT_EQ(op->mensajes[1].texto, refusada(QLatin1String(k.nombre)));
            EXPECT_TRUE(w.hayError());
            EXPECT_EQ(campo("CONTACTO")->text(), "BLOQUEO A");
            EXPECT_TRUE(fila(pv01()).isEmpty());
            EXPECT_TRUE(fila(grupo()).isEmpty());
        } else {
            EXPECT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
            EXPECT_FALSE(w.hayError());
            igualesEnLosTres();
        }
        restaura();
    }
}

// BORRAR on an account another user changed since it was shown (before the deletion, or
// committed while it waits for the file) deletes nothing in any file and says so; with no
// other change it deletes the row everywhere.
TEST_P(DosUsuarios, ADeletionOfARowAnotherUserChangedIsRefused) {
    enum class Cuando { Nunca, Antes, DuranteLaEspera };
    const QString cambio = cambioDeCuenta(QStringLiteral("CONTACTO = 'CAMBIO DOS', P_CUPO = 1234"));
    guardaFila();
    for (const Cuando cuando : {Cuando::Antes, Cuando::DuranteLaEspera, Cuando::Nunca}) {
        SCOPED_TRACE(static_cast<int>(cuando));
        replicaFilaMaestra();
        auto& w = abreLaCuenta();
        bool descargada = false;
        QObject::connect(&w, &frmMA_CUENTASADIC::descargada, [&descargada] { descargada = true; });
        if (cuando == Cuando::Antes) otro(rutaBase, cambio);
        op->respuestas = {kx::resp::Yes};
        {
            std::unique_ptr<OtroEscritor> otroUsuario;
            if (cuando == Cuando::DuranteLaEspera) {
                otroUsuario = std::make_unique<OtroEscritor>(rutaBase);
                otroUsuario->ejecuta(cambio);
                otroUsuario->confirmaEn(1500);
            }
            boton("BORRAR");
        }
        ASSERT_FALSE(op->mensajes.empty());
        EXPECT_EQ(op->mensajes[0].texto, "Confirma la baja de este registro?");
        if (cuando == Cuando::Nunca) {
            EXPECT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
            // The group takes no deletions (its types of operation say so).
            for (const QString& ruta : {rutaBase, pv01()})
                EXPECT_TRUE(fila(ruta).isEmpty()) << ruta.toStdString();
            EXPECT_FALSE(fila(grupo()).isEmpty());
            continue;  // the last case: the row is gone
        }
        ASSERT_EQ(op->mensajes.size(), 2u) << textos().join('\n').toStdString();
        EXPECT_EQ(op->mensajes[1].texto.toStdString(),
                  "Otro usuario modificó los datos adicionales de esta cuenta desde que se mostró. "
                  "No se borró nada: vuelva a cargar la cuenta para ver lo que grabó.");
        EXPECT_TRUE(w.hayError());
        EXPECT_FALSE(descargada);
        const QStringList maestra = fila(rutaBase);
        for (const char* v : {"CONTACTO='CAMBIO DOS'", "P_CUPO=1234"})
            EXPECT_TRUE(maestra.contains(QLatin1String(v))) << v;
        for (const QString& ruta : {pv01(), grupo()})
            EXPECT_FALSE(fila(ruta).isEmpty()) << ruta.toStdString();
        restaura();
    }
}

// A custom value its column refuses is reported before the save takes the file: while the
// message is up another user saves at once, and nothing of theirs is written over.
TEST_P(DosUsuarios, ARefusedCustomValueHoldsNoLockWhileItsMessageIsUp) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    guardaFila();
    auto& w = abreLaCuenta();
    escribe("CONTACTO", QStringLiteral("USUARIO A"), false);
    tecleaCelda("P_CUPO", QStringLiteral("1,5"));  // the column keeps no decimals
    bool otroGrabo = false;
    std::string porque;
    op->respuestas = {kx::resp::Abort};
    op->alMostrar = [&](const QString&) {
        if (otroGrabo || !porque.empty()) return;
        try {
            // Takes the lock at once or not at all: no wait.
            OtroEscritor otroUsuario(rutaBase);
            otroUsuario.ejecuta(cambioDeCuenta(QStringLiteral("CALLE = 'CALLE Z'")));
            otroUsuario.confirmaEn(0);
            otroGrabo = true;
        } catch (const std::exception& e) {
            porque = e.what();
        }
    };
    f9();
    op->alMostrar = nullptr;
    EXPECT_TRUE(otroGrabo) << porque;
    ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
    EXPECT_EQ(op->mensajes[0].titulo, "Error en GrabarPersonalizados");
    EXPECT_TRUE(w.hayError());
    EXPECT_EQ(QApplication::focusWidget(), w.TxtEdit);  // back in the refused cell
    const QStringList maestra = fila(rutaBase);
    EXPECT_TRUE(maestra.contains(QStringLiteral("CALLE='CALLE Z'")));
    EXPECT_FALSE(maestra.contains(QStringLiteral("CONTACTO='USUARIO A'")));
    EXPECT_TRUE(fila(pv01()).isEmpty());
    EXPECT_TRUE(fila(grupo()).isEmpty());
    restaura();
}

INSTANTIATE_TEST_SUITE_P(Modos, DosUsuarios,
                         ::testing::Values(Caso{true, true}, Caso{false, true}, Caso{true, false},
                                           Caso{false, false}),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return std::string(i.param.independiente ? "Independiente" : "DeUnaCuenta") +
                                    (i.param.conClave ? "ConClave" : "SinClave");
                         });

}  // namespace
