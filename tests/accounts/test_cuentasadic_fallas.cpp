// What a save leaves in the master, PV01 and group files, and how each of its
// failures reaches the user: once, naming what failed, with the window kept as typed.

#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QRegularExpression>
#include <sqlite3.h>

#include "BarraEstado.h"
#include "GrillaFlex.h"

#include "BaseCuentasAdic.h"
#include "DiscoConFallas.h"
#include "LocaleDePrueba.h"
#include "UtilidadesKor.h"

namespace {

using kx::test::BaseCuentasAdic;

const QString kOmitidos = QStringLiteral(
    "No recibieron los datos los puntos de venta marcados como no conectados: ");

class FallasCuentas : public BaseCuentasAdic {
  protected:
    QString grupo() const { return carpeta.filePath(QStringLiteral("grupo.db")); }

    // Every column of the account's row in a file, as SQLite's quote() writes it
    // (type and bytes), except the modification stamp; empty without a row.
    static QStringList crudo(const QString& ruta, const QString& cuenta) {
        ado::Connection c;
        c.Open(kx::test::textoConexion(ruta));
        ado::Recordset nombres;
        nombres.Open(QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE 1 = 0"), &c);
        QStringList columnas;
        for (int i = 0; i < nombres.FieldCount(); ++i)
            if (nombres.Fields(i).Name().compare("FECHAHORA_MODIFICACION", Qt::CaseInsensitive))
                columnas << QStringLiteral("'%1=' || quote(%1)").arg(nombres.Fields(i).Name());
        nombres.Close();
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT ") + columnas.join(u',') +
                    QStringLiteral(" FROM MA_CUENTASADIC WHERE CODIGO = '") + cuenta + u'\'',
                &c);
        QStringList valores;
        if (!rs.Eof())
            for (int i = 0; i < rs.FieldCount(); ++i) valores << rs.Fields(i).Value().toString();
        rs.Close();
        c.Close();
        return valores;
    }

    // A save that went through without a word: the account's row in the three files is
    // `esperado`.
    void esperaGuardado(const QString& c, const QStringList& esperado) {
        EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
        EXPECT_FALSE(ventana->hayError());
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_EQ(crudo(ruta, c), esperado) << ruta.toStdString();
    }

    // Runs SQLite's own text on a file of the test.
    static void enArchivo(const QString& ruta, const QString& sql) {
        ado::Connection otra;
        otra.Open(kx::test::textoConexion(ruta));
        otra.ExecuteNativeScript(sql);
        otra.Close();
    }

    QString barra() const { return ventana->barraEstado->TextoPanel(QStringLiteral("MENSAJE")); }

    // The custom-field grid's row of a column.
    int filaDe(const char* columna) const {
        for (int f = 1; f < ventana->MSFlexGrid1->Rows(); ++f)
            if (ventana->MSFlexGrid1->TextMatrix(f, 0) == QLatin1String(columna)) return f;
        return -1;
    }

    void f9(const char* columna) { QTest::keyClick(campo(columna), Qt::Key_F9); }

    // The custom cell of `columna` typed over from the keyboard, then left by `salida`: "|"
    // stands for the keypad's decimal key.
    void tecleaCelda(const char* columna, const QString& texto, Qt::Key salida = Qt::Key_Return) {
        ventana->SSTab1->setCurrentIndex(2);
        ventana->MSFlexGrid1->setRow(filaDe(columna));
        ventana->MSFlexGrid1->setCol(1);
        ventana->MSFlexGrid1->setFocus();
        for (QChar ch : texto) {
            if (ch == u'|')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period, Qt::KeypadModifier);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        }
        QTest::keyClick(QApplication::focusWidget(), salida);
    }

    // F9 from `desde` with the one refusal answered "Omitir": the rest is saved, the other
    // contact in the three files, and the refused column as `guardado` says.
    void omitirGuardaElResto(QWidget* desde, const QString& c, const char* guardado) {
        op->mensajes.clear();
        op->respuestas = {kx::resp::Ignore};
        QTest::keyClick(desde, Qt::Key_F9);
        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        EXPECT_FALSE(ventana->hayError());
        for (const QString& ruta : {rutaBase, pv01(), grupo()}) {
            const QStringList guardada = crudo(ruta, c);
            EXPECT_TRUE(guardada.contains("CONTACTO='OTRO CONTACTO'")) << ruta.toStdString();
            EXPECT_TRUE(guardada.contains(QLatin1String(guardado))) << ruta.toStdString();
        }
    }

    // Adds the custom columns to the table of the three files.
    void agregaColumnas(std::initializer_list<const char*> columnas) {
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            for (const char* columna : columnas)
                enArchivo(ruta, QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD COLUMN ") + QLatin1String(columna));
    }

    // The window on account `c`, standalone or for the account, with another contact
    // typed; `descargada` tells whether it then goes back to its caller.
    kx::test::VentanaCuentas& abreYCambia(bool independiente, const QString& c, bool& descargada) {
        op->mensajes.clear();
        auto& w = independiente ? abreCuenta(c) : abre(c);
        descargada = false;
        QObject::connect(&w, &frmMA_CUENTASADIC::descargada, [&descargada] { descargada = true; });
        campo("CONTACTO")->setText("OTRO CONTACTO");
        return w;
    }

    // A failed save: the window open as typed, in its mode, and the account's row in the
    // three files as it was (`antes` in the master, none in the others).
    void esperaNadaGuardado(const QString& c, const QStringList& antes, bool descargada) {
        EXPECT_TRUE(ventana->hayError());
        EXPECT_FALSE(descargada);
        EXPECT_TRUE(ventana->cargada());
        EXPECT_EQ(campo("CONTACTO")->text(), "OTRO CONTACTO");
        EXPECT_EQ(ventana->txtFields[0]->text(), c);
        EXPECT_TRUE(ventana->modificacion());
        EXPECT_EQ(ventana->datos()->EditMode(), ado::adEditNone);
        EXPECT_EQ(crudo(rutaBase, c), antes);
        EXPECT_TRUE(crudo(pv01(), c).isEmpty());
        EXPECT_TRUE(crudo(grupo(), c).isEmpty());
    }
};

TEST_F(FallasCuentas, AnUntouchedAccountSavedLeavesEveryColumnAsItWasInAllThreeFiles) {
    const QString c = QStringLiteral("11020101001");
    const QStringList antes = crudo(rutaBase, c);
    ASSERT_TRUE(antes.contains("CONTACTO='ANA LOPEZ'"));
    ASSERT_TRUE(antes.contains("PROVINCIA='   C'"));
    abreCuenta(c);
    EXPECT_EQ(campo("CONTACTO")->text(), "ANA LOPEZ");
    f9("CONTACTO");
    esperaGuardado(c, antes);
}

// Under the users' decimal comma "1.500" is fifteen hundred: the limit shows what was
// read as soon as it is left (Tab, Enter, a click elsewhere, or F9 from it), and that
// is what the three files get. The keypad's decimal key types the comma.
TEST_F(FallasCuentas, ALimitTypedInTheUsersConventionShowsAsReadAndIsStoredSoInAllThreeFiles) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    const QString c = QStringLiteral("11020101001");
    struct Caso {
        QString tecleado;  // "|" stands for the keypad's decimal key
        Qt::Key salida;    // 0: a click on another field
        const char* mostrado;
        double guardado;
    } casos[] = {
        {"1.500", Qt::Key_Tab, "1500,00", 1500},
        {"150.000", Qt::Key_Return, "150000,00", 150000},
        {"1.500", Qt::Key_F9, "1500,00", 1500},
        {"1.234,56", Qt::Key(0), "1234,56", 1234.56},
        {"0.500", Qt::Key_Tab, "0,50", 0.5},
        {"15|25", Qt::Key_Tab, "15,25", 15.25},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tecleado.toStdString());
        op->mensajes.clear();
        auto& w = abre(c);
        activa(w);
        w.SSTab1->setCurrentIndex(1);
        QLineEdit* limite = campo("LIMITE_CREDITO");
        limite->setFocus();
        limite->clear();
        for (QChar ch : k.tecleado) {
            if (ch == u'|')
                QTest::keyClick(limite, Qt::Key_Period, Qt::KeypadModifier);
            else
                QTest::keyClicks(limite, QString(ch));
        }
        // The save clears the window: what the field showed is kept as it changes.
        QString mostrado = limite->text();
        QObject::connect(limite, &QLineEdit::textChanged, limite, [&mostrado](const QString& t) {
            if (!t.isEmpty()) mostrado = t;
        });
        if (k.salida == Qt::Key(0))
            QTest::mouseClick(campo("IdVendedor"), Qt::LeftButton);
        else
            QTest::keyClick(limite, k.salida);
        EXPECT_EQ(mostrado, QLatin1String(k.mostrado));
        if (k.salida != Qt::Key_F9) {
            EXPECT_NE(QApplication::focusWidget(), limite);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        }
        EXPECT_TRUE(w.isHidden());  // saved, back to the caller
        EXPECT_FALSE(w.hayError());
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_DOUBLE_EQ(columna(ruta, c, "LIMITE_CREDITO").toDouble(), k.guardado)
                << ruta.toStdString();
    }
}

TEST_F(FallasCuentas, FreeTextIsStoredAsTypedAndCodesRightAligned) {
    const QString c = QStringLiteral("11020101001");
    // Stored padded by an earlier save: shown trimmed, saved untouched as stored.
    ejecuta("UPDATE MA_CUENTASADIC SET CALLE = '                AV. CORRIENTES', "
            "MAIL = '   ventas@cliente.ar' WHERE CODIGO = '11020101001'");
    abreCuenta(c);
    EXPECT_EQ(campo("CALLE")->text(), "AV. CORRIENTES");
    campo("CONTACTO")->setText("Ana  Lopez  ");  // inner blanks kept, trailing ones not
    campo("OBSERVACIONES")->setText("Paga los viernes");
    campo("IVA")->setText("4");
    campo("PAIS")->setText("UY");
    boton("GRABAR");
    ASSERT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    for (const QString& ruta : {rutaBase, pv01(), grupo()}) {
        const QStringList fila = crudo(ruta, c);
        for (const char* esperado :
             {"CONTACTO='Ana  Lopez'", "CALLE='                AV. CORRIENTES'",
              "MAIL='   ventas@cliente.ar'",
              "OBSERVACIONES='Paga los viernes'", "IVA='   4'", "PAIS='  UY'", "PROVINCIA='   C'",
              "IDCATEGORIA='   A'", "DOCUMENTO_TIPO='  80'", "FAX=NULL"})
            EXPECT_TRUE(fila.contains(QLatin1String(esperado)))
                << ruta.toStdString() << " " << esperado << "\n" << fila.join('\n').toStdString();
    }
}

// The data layer's own sentence comes from the connection; the window adds the field
// and the value the user typed, and the save goes on without that field.
TEST_F(FallasCuentas, ACustomValueItsColumnRefusesIsReportedOnceByFieldAndValue) {
    const QString c = QStringLiteral("11020101001");
    auto& w = abreCuenta(c);
    const int fila = filaDe("P_CUPO");
    ASSERT_GT(fila, 0);
    w.MSFlexGrid1->setTextMatrix(fila, 1, "ABC");
    op->respuestas = {kx::resp::Ignore};
    f9("CONTACTO");
    ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
    const kx::test::Mensaje& m = op->mensajes[0];
    EXPECT_EQ(m.titulo, "Error en GrabarPersonalizados");
    EXPECT_EQ(m.botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
    EXPECT_TRUE(m.texto.startsWith("Error 3421: ")) << m.texto.toStdString();
    EXPECT_EQ(m.texto, "Error 3421: La aplicación usa un valor de tipo incorrecto para la operación actual."
                       "\n\nCampo personalizado: P_CUPO\nValor ingresado: ABC\nP_CUPO: debe ser un número"
                       "\n\nOrigen: ADODB");
    // Ignored, as the user chose: the rest is saved and P_CUPO keeps its value.
    EXPECT_FALSE(w.hayError());
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        EXPECT_TRUE(crudo(ruta, c).contains("P_CUPO=50000")) << ruta.toStdString();
}

// A column the table lacks fails the save's own write: whatever the answer, the
// save has failed, nothing is stored or replicated and the window stays as typed.
TEST_F(FallasCuentas, AFailureInTheSavesOwnFieldsKeepsTheWindowWhateverTheAnswer) {
    ejecuta("ALTER TABLE MA_CUENTASADIC RENAME COLUMN TELEFONO TO TELEFONO_VIEJO");
    const QString c = QStringLiteral("11020101001");
    const QStringList antes = crudo(rutaBase, c);
    bool descargada = false;
    for (const bool independiente : {true, false}) {
        SCOPED_TRACE(independiente ? "standalone" : "given account");
        auto& w = abreYCambia(independiente, c, descargada);
        campo("TELEFONO")->setText("4444-5555");  // a field the save then writes
        op->respuestas = {kx::resp::Retry, kx::resp::Ignore};
        f9("CONTACTO");
        ASSERT_EQ(op->mensajes.size(), 2u) << textos().join('\n').toStdString();
        for (const kx::test::Mensaje& m : op->mensajes) {
            EXPECT_EQ(m.titulo, "Error en ActualizarDatos");
            EXPECT_EQ(m.botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
        }
        EXPECT_EQ(w.LblTitulo->text(), "CLIENTES CAPITAL");
        esperaNadaGuardado(c, antes, descargada);
    }
}

TEST_F(FallasCuentas, EachRequiredFieldLeftEmptyIsOneMessageWithTheFocusOnIt) {
    auto& w = abreCuenta("11020101001");
    activa(w);
    const struct {
        const char* columna;
        const char* mensaje;
    } casos[] = {
        {"CALLE", "Debe ingresar el campo : Calle"},
        {"CPOSTAL", "Debe ingresar el campo : Código Postal"},
        {"PAIS", "Debe ingresar el campo : Pais"},
        {"NUMERO_DOCUMENTO", "Debe ingresar el campo : Número de Documento"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.columna);
        op->mensajes.clear();
        const QString antes = campo(k.columna)->text();
        campo(k.columna)->clear();
        campo(k.columna)->setFocus();
        f9(k.columna);
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(k.mensaje)});
        EXPECT_EQ(QApplication::focusWidget(), campo(k.columna));
        EXPECT_TRUE(w.hayError());
        campo(k.columna)->setText(antes);
    }
}

TEST_F(FallasCuentas, ARefusedCodeClearsTheDescriptionOfTheOldOne) {
    auto& w = abreCuenta("11020101001");
    ASSERT_EQ(w.lblDetalle[3]->text(), "RESPONSABLE INSCRIPTO");
    escribe("IVA", "9");
    EXPECT_EQ(textos(), QStringList{"CODIGO INCORRECTO en el campo : Cond. de IVA"});
    EXPECT_EQ(w.lblDetalle[3]->text(), "...");
    escribe("IVA", "4");
    EXPECT_EQ(w.lblDetalle[3]->text(), "EXENTO");

    // Stored so: the account opens without a word (an empty message once), the code
    // shows no description, and the save refuses it by name.
    ejecuta("UPDATE MA_CUENTASADIC SET IVA = '   9' WHERE CODIGO = '11020101001'");
    op->mensajes.clear();
    abreCuenta("11020101001");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_EQ(ventana->lblDetalle[3]->text(), "...");
    f9("CONTACTO");
    EXPECT_EQ(textos(), QStringList{"CODIGO INCORRECTO en el campo : Cond. de IVA"});
}

// A stored code its table no longer holds: where the account's view shows the field, the
// save names it, with its page shown and the focus on it; where the view hides it, it is
// no part of the account's data and the save goes through, writing it as Null.
TEST_F(FallasCuentas, AStoredCodeItsTableNoLongerHoldsIsNamedOrPassedOverByTheView) {
    struct {
        const char* cuenta;
        bool visible;
    } casos[] = {{"11020101001", true}, {"21010101001", false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cuenta);
        const QString c = QLatin1String(k.cuenta);
        ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IDCATEGORIA = '   Z' WHERE CODIGO = '%1'").arg(c));
        const QStringList antes = crudo(rutaBase, c);
        op->mensajes.clear();
        auto& w = abreCuenta(c);
        activa(w);
        campo("CONTACTO")->setText("OTRO CONTACTO");
        campo("CONTACTO")->setFocus();
        int paginaDelAviso = -1;  // the page in sight while the message shows
        op->alMostrar = [&](const QString&) { paginaDelAviso = w.SSTab1->currentIndex(); };
        f9("CONTACTO");
        op->alMostrar = nullptr;
        if (k.visible) {
            EXPECT_EQ(textos(), QStringList{"CODIGO INCORRECTO en el campo : Categoría"});
            EXPECT_TRUE(w.hayError());
            EXPECT_EQ(paginaDelAviso, 1);
            EXPECT_EQ(w.SSTab1->currentIndex(), 1);
            EXPECT_EQ(QApplication::focusWidget(), campo("IDCATEGORIA"));
            EXPECT_EQ(campo("CONTACTO")->text(), "OTRO CONTACTO");
            EXPECT_EQ(crudo(rutaBase, c), antes);
            EXPECT_TRUE(crudo(pv01(), c).isEmpty());
            // The refused code is selected: what the user types next replaces it.
            EXPECT_EQ(campo("IDCATEGORIA")->selectedText(), "Z");
            QTest::keyClicks(QApplication::focusWidget(), "B");
            EXPECT_EQ(campo("IDCATEGORIA")->text(), "B");
        } else {
            EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
            EXPECT_FALSE(w.hayError());
            for (const QString& ruta : {rutaBase, pv01(), grupo()}) {
                const QStringList fila = crudo(ruta, c);
                EXPECT_TRUE(fila.contains("IDCATEGORIA=NULL")) << ruta.toStdString();
                EXPECT_TRUE(fila.contains("CONTACTO='OTRO CONTACTO'")) << ruta.toStdString();
            }
        }
    }
}

// A stored code its table lost, on a page the account's view closed (the view lists no
// fields), is no more the user's to mend than a hidden one: it is passed over, and the
// account saves with the code as it was.
TEST_F(FallasCuentas, AStaleCodeOnAPageTheViewClosedDoesNotStopTheSave) {
    ejecuta("DELETE FROM TA_VISTAS WHERE NOMBRE = 'PROVEEDORES'");
    ejecuta("UPDATE MA_CUENTASADIC SET IDCATEGORIA = '   Z', IDMOTIVOVTA = '  99' "
            "WHERE CODIGO = '21010101001'");
    const QString c = QStringLiteral("21010101001");
    QStringList esperado = crudo(rutaBase, c);
    esperado.replaceInStrings(QRegularExpression("^CONTACTO=.*"), "CONTACTO='OTRO CONTACTO'");
    auto& w = abreCuenta(c);
    ASSERT_FALSE(w.FrmMasDatos->isEnabled());
    ASSERT_FALSE(campo("IDCATEGORIA")->isHidden());
    campo("CONTACTO")->setText("OTRO CONTACTO");
    f9("CONTACTO");
    esperaGuardado(c, esperado);
}

// Each field takes no more than its column holds: a fifth character of a price-list code
// is never typed, so no save is refused for it.
TEST_F(FallasCuentas, EachFieldTakesNoMoreThanItsColumnHolds) {
    const QString c = QStringLiteral("11020101001");
    auto& w = abreCuenta(c);
    activa(w);
    const struct {
        const char* columna;
        int largo;
    } casos[] = {{"CODIGO", 15},          {"CONTACTO", 30},        {"NUMERO_DOCUMENTO", 13},
                 {"DOCUMENTO_TIPO", 50},  {"IDCATEGORIA", 4},      {"IDMOTIVOVTA", 4},
                 {"IDVENDEDOR", 4},       {"IDLISTA", 4}};
    for (const auto& k : casos) EXPECT_EQ(campo(k.columna)->maxLength(), k.largo) << k.columna;
    w.SSTab1->setCurrentIndex(1);
    escribe("IDLISTA", "12345", false);
    EXPECT_EQ(campo("IDLISTA")->text(), "1234");
    f9("IDLISTA");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_FALSE(w.hayError());
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        EXPECT_TRUE(crudo(ruta, c).contains("IDLISTA='1234'")) << ruta.toStdString();
    EXPECT_EQ(campo("IDLISTA")->maxLength(), 4);  // also once the save cleared the window
}

// Saved with only the phone changed, an amount with more than two decimals and a Null
// custom text are written back as they were, in all three files: the amount shows every
// decimal it holds, and an empty cell over Null is no change.
TEST_F(FallasCuentas, UntouchedAmountsAndEmptyCustomTextsStayByteEqualInAllThreeFiles) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    const struct {
        const char* cuenta;
        const char* cambio;
        const char* mostrado;
    } casos[] = {
        {"11020101001", "LIMITE_CREDITO = 1500.125", "1500,125"},
        {"11020101001", "LIMITE_CREDITO = 1234.5678", "1234,5678"},
        {"11020101001", "LIMITE_CREDITO = 1500", "1500,00"},
        {"21010101001", "P_RUBRO = NULL", ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cambio);
        const QString c = QLatin1String(k.cuenta);
        ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET %1 WHERE CODIGO = '%2'").arg(k.cambio, c));
        QStringList esperado = crudo(rutaBase, c);
        esperado.replaceInStrings(QRegularExpression("^TELEFONO=.*"), "TELEFONO='4444-5555'");
        abreCuenta(c);
        EXPECT_EQ(campo("LIMITE_CREDITO")->text(), QLatin1String(k.mostrado));
        escribe("TELEFONO", "4444-5555", false);
        f9("TELEFONO");
        esperaGuardado(c, esperado);
    }
}

// A custom value the server would refuse (a text beyond its length, a fraction in a whole
// number, a date before DATETIME's first day) is named with its value over its cell, the
// custom page brought up, before anything is written: "Anular" stores nothing anywhere and
// leaves the cell current, "Omitir" stores the rest with the column as it was.
TEST_F(FallasCuentas, ACustomValueTheServerWouldRefuseIsNamedOverItsCell) {
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        enArchivo(ruta, QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD COLUMN P_ENTERO INT"));
    const QString c = QStringLiteral("11020101001");
    const struct {
        const char* columna;
        const char* tecleado;
        const char* guardado;
    } casos[] = {
        {"P_RUBRO", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "P_RUBRO='ALMACEN'"},
        {"P_ENTERO", "12,7", "P_ENTERO=NULL"},
        {"P_ALTA", "15/06/1700", "P_ALTA='2024-03-01'"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.columna);
        for (const QString& ruta : {pv01(), grupo()}) enArchivo(ruta, QStringLiteral("DELETE FROM MA_CUENTASADIC"));
        const QStringList antes = crudo(rutaBase, c);
        op->mensajes.clear();
        bool descargada = false;
        auto& w = abreYCambia(true, c, descargada);
        activa(w);
        const int fila = filaDe(k.columna);
        ASSERT_GT(fila, 0);
        w.SSTab1->setCurrentIndex(2);
        w.MSFlexGrid1->setRow(fila);
        w.MSFlexGrid1->setCol(1);
        w.MSFlexGrid1->setFocus();
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QLatin1String(k.tecleado));
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        const QString valor = w.MSFlexGrid1->TextMatrix(fila, 1);  // as the decimal key left it
        ASSERT_EQ(valor.size(), qsizetype(strlen(k.tecleado)));
        w.SSTab1->setCurrentIndex(0);
        campo("CONTACTO")->setFocus();

        int pagina = -1, filaDelAviso = -1;
        bool resaltada = false;
        op->alMostrar = [&](const QString&) {
            pagina = w.SSTab1->currentIndex();
            filaDelAviso = w.MSFlexGrid1->Row();
            // The message is a window of its own, with the focus: the cell stays selected.
            QDialog aviso(&w);
            aviso.show();
            QApplication::setActiveWindow(&aviso);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&aviso));
            const QModelIndex celda = w.MSFlexGrid1->currentIndex();  // the grid's row 0 is its header
            resaltada = celda.row() == fila - 1 && celda.column() == 1 &&
                        w.MSFlexGrid1->selectionModel()->isSelected(celda);
            aviso.close();
            QApplication::setActiveWindow(&w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        };
        op->respuestas = {kx::resp::Abort};
        f9("CONTACTO");
        op->alMostrar = nullptr;
        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        const kx::test::Mensaje& m = op->mensajes[0];
        EXPECT_EQ(m.titulo, "Error en GrabarPersonalizados");
        EXPECT_EQ(m.botones, kx::mb::AbortRetryIgnore | kx::mb::Critical);
        EXPECT_TRUE(m.texto.contains(QStringLiteral("\n\nCampo personalizado: %1\nValor ingresado: %2")
                                         .arg(QLatin1String(k.columna), valor)))
            << m.texto.toStdString();
        EXPECT_EQ(pagina, 2);
        EXPECT_EQ(filaDelAviso, fila);
        EXPECT_TRUE(resaltada);
        EXPECT_EQ(w.SSTab1->currentIndex(), 2);
        EXPECT_EQ(w.MSFlexGrid1->Row(), fila);
        EXPECT_EQ(w.MSFlexGrid1->Col(), 1);
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(fila, 1), valor);
        // The user goes on in the cell, the refused text selected: the first Backspace
        // takes it all, and what is typed then stands alone.
        EXPECT_EQ(QApplication::focusWidget(), w.TxtEdit);
        EXPECT_TRUE(w.TxtEdit->isVisible());
        EXPECT_EQ(w.TxtEdit->selectedText(), valor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        EXPECT_EQ(w.TxtEdit->text(), "");
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(k.tecleado));
        EXPECT_EQ(w.TxtEdit->text(), QLatin1String(k.tecleado));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(fila, 1), valor);
        esperaNadaGuardado(c, antes, descargada);

        omitirGuardaElResto(w.MSFlexGrid1, c, k.guardado);
    }
}

// "Anular" on a custom value its column refuses abandons the whole save: nothing is
// stored or repeated anywhere, the save has failed and the window keeps every value
// typed, the custom ones too. "Omitir" then saves the rest, the later custom field too.
TEST_F(FallasCuentas, AnAbandonedCustomValueSavesNothingAnywhereAndKeepsTheWindow) {
    const QString c = QStringLiteral("11020101001");
    const QStringList antes = crudo(rutaBase, c);
    bool descargada = false;
    for (const bool independiente : {true, false}) {
        SCOPED_TRACE(independiente ? "standalone" : "given account");
        auto& w = abreYCambia(independiente, c, descargada);
        w.MSFlexGrid1->setTextMatrix(filaDe("P_CUPO"), 1, "ABC");
        w.MSFlexGrid1->setTextMatrix(filaDe("P_ALTA"), 1, "15/06/2025");
        op->respuestas = {kx::resp::Abort};
        f9("CONTACTO");
        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        EXPECT_EQ(op->mensajes[0].titulo, "Error en GrabarPersonalizados");
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(filaDe("P_CUPO"), 1), "ABC");
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(filaDe("P_ALTA"), 1), "15/06/2025");
        esperaNadaGuardado(c, antes, descargada);
    }
    op->mensajes.clear();
    op->respuestas = {kx::resp::Ignore};
    f9("CONTACTO");
    EXPECT_EQ(op->mensajes.size(), 2u) << textos().join('\n').toStdString();  // and PV02's
    EXPECT_FALSE(ventana->hayError());
    for (const QString& ruta : {rutaBase, pv01(), grupo()}) {
        const QStringList fila = crudo(ruta, c);
        EXPECT_TRUE(fila.contains("CONTACTO='OTRO CONTACTO'")) << ruta.toStdString();
        EXPECT_TRUE(fila.contains("P_CUPO=50000")) << ruta.toStdString();
        EXPECT_EQ(fila.filter(QRegularExpression("^P_ALTA='2025-06-15")).size(), 1) << fila.join('\n').toStdString();
    }
}

// A number beyond the digits of its custom column is a custom value like letters: named
// with its value in Spanish and the limit its column applies, and "Omitir" saves the rest
// with the column as it was.
TEST_F(FallasCuentas, ACustomNumberBeyondItsColumnIsNamedAndOmitirSavesTheRest) {
    cnn.ExecuteNativeScript(QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD COLUMN P_CANTIDAD TINYINT;"
                                           "ALTER TABLE MA_CUENTASADIC ADD COLUMN P_N19 NUMERIC(19,0);"
                                           "ALTER TABLE MA_CUENTASADIC ADD COLUMN P_D38 DECIMAL(38,0);"));
    const QString c = QStringLiteral("11020101001");
    const char* const supera = "supera el máximo del campo";
    // 19 digits are taken up to the 64-bit integers' limit, which the refusal states.
    const char* const limite = "admite de -9223372036854775808 a 9223372036854775807";
    const struct {
        const char* columna;
        const char* valor;
        const char* guardado;
        const char* motivo;
    } casos[] = {
        {"P_CUPO", "5000000000000000000", "P_CUPO=50000", supera},
        {"P_CANTIDAD", "256", "P_CANTIDAD=NULL", supera},
        {"P_N19", "9223372036854775808", "P_N19=NULL", limite},
        {"P_D38", "-9223372036854775809", "P_D38=NULL", limite},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.columna);
        op->mensajes.clear();
        auto& w = abreCuenta(c);
        campo("CONTACTO")->setText(QLatin1String(k.valor));
        w.MSFlexGrid1->setTextMatrix(filaDe(k.columna), 1, QLatin1String(k.valor));
        op->respuestas = {kx::resp::Ignore};
        f9("CONTACTO");
        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        const kx::test::Mensaje& m = op->mensajes[0];
        EXPECT_EQ(m.titulo, "Error en GrabarPersonalizados");
        EXPECT_EQ(m.texto, QStringLiteral("Error 3421: La aplicación usa un valor de tipo incorrecto para "
                                          "la operación actual.\n\nCampo personalizado: ") +
                               k.columna + "\nValor ingresado: " + k.valor + "\n" + k.columna +
                               ": " + QString::fromUtf8(k.motivo) + "\n\nOrigen: ADODB");
        EXPECT_FALSE(w.hayError());
        EXPECT_TRUE(crudo(rutaBase, c).contains(QLatin1String(k.guardado)));
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_TRUE(crudo(ruta, c).contains(QStringLiteral("CONTACTO='%1'").arg(k.valor))) << ruta.toStdString();
    }
}

// An empty amount over a Null column leaves it Null, whether the account's view shows the
// field or hides it: 0 would be a limit of nothing. The rest of the row stays byte-equal.
TEST_F(FallasCuentas, AnEmptyAmountOverANullColumnStaysNull) {
    ejecuta("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = NULL WHERE CODIGO = '11020101001'");
    for (const char* cuenta : {"11020101001", "21010101001"}) {
        SCOPED_TRACE(cuenta);
        const QString c = QLatin1String(cuenta);
        QStringList esperado = crudo(rutaBase, c);
        ASSERT_TRUE(esperado.contains("LIMITE_CREDITO=NULL"));
        esperado.replaceInStrings(QRegularExpression("^IVA=.*"), "IVA='   4'");
        abreCuenta(c);
        EXPECT_EQ(campo("LIMITE_CREDITO")->text(), "");
        escribe("IVA", "4");
        f9("CONTACTO");
        EXPECT_FALSE(ventana->hayError()) << textos().join('\n').toStdString();
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_EQ(crudo(ruta, c), esperado) << ruta.toStdString();
    }
}

// The demo's PV02 is marked not connected: it receives nothing, and each save says so,
// on the status line of the standalone window and, as the given-account window closes
// with the save, in one message.
TEST_F(FallasCuentas, EachSaveNamesThePointsOfSaleMarkedNotConnected) {
    ejecuta("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, CONECTADO) VALUES "
            "('PV03', 'PUNTO DE VENTA 03', '', 'pv03.db', NULL)");
    const QString nombres = kOmitidos + "PUNTO DE VENTA 02, PUNTO DE VENTA 03";
    auto& w = abreCuenta("11020101001");
    boton("GRABAR");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_EQ(barra(), nombres);
    // The next account in the window: the last save's word goes.
    escribe(w.txtFields[0], "21010101001");
    EXPECT_EQ(barra(), "");
    boton("GRABAR");
    EXPECT_EQ(barra(), nombres);  // again at the next save
    boton("NUEVO");
    EXPECT_EQ(barra(), "");

    abre(QStringLiteral("11020101001"));
    boton("GRABAR");
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, nombres);
    EXPECT_EQ(op->mensajes[0].titulo, "Aviso al operador...");
    EXPECT_EQ(op->mensajes[0].botones, kx::mb::OK | kx::mb::Information);

    // With every point of sale connected there is nothing to say.
    ejecuta("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = 'PV01'");
    ejecuta("DELETE FROM V_TA_TPV WHERE CODIGO <> 'PV01'");
    op->mensajes.clear();
    abreCuenta("11020101001");
    ventana->barraEstado->setTextoPanel(QStringLiteral("MENSAJE"), "antes");
    boton("GRABAR");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_EQ(barra(), "");
}

// Another program holds a write transaction on a destination: the statement gives up
// after a few seconds, the message names the destination and offers to try again,
// and trying again once the lock is gone replicates.
TEST_F(FallasCuentas, ALockedDestinationIsNamedAndRetriedOnceReleased) {
    const struct {
        const char* nombre;
        const char* archivo;
        bool conFila;  // the destination holds the row: the UPDATE is what waits
        const char* titulo;
        int icono;
        const char* destino;
    } casos[] = {
        {"point of sale, insert", "pv01.db", false, "Atencion", kx::mb::Information,
         "\nPunto de ventas PUNTO DE VENTA 01"},
        {"group, update", "grupo.db", true, "Atención", kx::mb::Critical,
         "\nNo se pudo actualizar la base de datos del grupo"},
    };
    const QString c = QStringLiteral("11020101001");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString ruta = carpeta.filePath(QLatin1String(k.archivo));
        ado::Connection otro;
        otro.Open(kx::test::textoConexion(ruta));
        otro.Execute(QStringLiteral("DELETE FROM MA_CUENTASADIC"));
        if (k.conFila) otro.Execute(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('") + c + "')");
        otro.BeginTrans();
        otro.Execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('OTRO PROGRAMA', '1')");

        op->mensajes.clear();
        abreCuenta(c);
        campo("CONTACTO")->setText(QLatin1String(k.nombre));
        op->respuestas = {kx::resp::Retry};
        qint64 espera = -1;
        QElapsedTimer reloj;
        op->alMostrar = [&](const QString&) {
            if (espera >= 0) return;
            espera = reloj.elapsed();
            otro.RollbackTrans();  // the other program lets go while the message shows
        };
        reloj.start();
        boton("GRABAR");
        op->alMostrar = nullptr;
        otro.Close();

        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        const kx::test::Mensaje& m = op->mensajes[0];
        EXPECT_EQ(m.titulo, QString::fromUtf8(k.titulo));
        EXPECT_EQ(m.botones, kx::mb::RetryCancel | k.icono);
        EXPECT_TRUE(m.texto.endsWith(QString::fromUtf8(k.destino))) << m.texto.toStdString();
        EXPECT_GE(espera, 1000);
        EXPECT_LT(espera, 10000);
        EXPECT_TRUE(crudo(ruta, c).contains(QStringLiteral("CONTACTO='%1'").arg(k.nombre)))
            << crudo(ruta, c).join('\n').toStdString();
        EXPECT_FALSE(ventana->hayError());
    }
}

// Every connection of the test through a disk that fails on demand.
class DiscoCuentas : public FallasCuentas {
  protected:
    kx::test::DiscoConFallas disco;
};

// The master's file, or one replica's alone, refuses the save at any point: the file
// stays sound and keeps its row as it was, the user is told, and once the disk answers
// the account saved again from the same window reaches every file.
TEST_F(DiscoCuentas, ASaveTheDiskRefusesInTheMasterOrAReplicaIsToldAndGoesThroughOnceItAnswers) {
    using kx::test::DiscoConFallas;
    using kx::test::PuntoDeFalla;
    const QString c = QStringLiteral("11020101001");
    int n = 0;
    auto guarda = [&] {
        const QString valor = QStringLiteral("CONTACTO %1").arg(++n);
        campo("CONTACTO")->setText(valor);
        boton("GRABAR");
        return QStringLiteral("CONTACTO='%1'").arg(valor);
    };
    const QStringList todos{rutaBase, pv01(), grupo()};
    auto filas = [&] {
        QStringList r;
        for (const QString& ruta : todos) r << crudo(ruta, c).join(u' ');
        return r.join(u'\n').toStdString();
    };
    auto enTodos = [&](const QString& valor) {
        for (const QString& ruta : todos)
            if (!crudo(ruta, c).contains(valor)) return false;
        return true;
    };
    const struct {
        const char* nombre;
        QString ruta;
    } archivos[] = {{"master", rutaBase}, {"point of sale", pv01()}};
    for (const auto& a : archivos) {
        SCOPED_TRACE(a.nombre);
        const bool maestra = a.ruta == rutaBase;
        // The first save after the files were made also starts their WAL: the one after it
        // is the save every later one repeats.
        abreCuenta(c);
        guarda();
        abreCuenta(c);
        disco.cuenta(a.ruta);
        ASSERT_TRUE(enTodos(guarda())) << textos().join('\n').toStdString();
        const auto puntos = puntosDeFalla(disco);
        ASSERT_FALSE(puntos.empty()) << disco.llamadas().size();
        for (const PuntoDeFalla& p : puntos) {
            SCOPED_TRACE(describe(p));
            const QString error = QString::fromUtf8(sqlite3_errstr(p.codigo));
            const std::string antes = filas();
            const std::string suyaAntes = crudo(a.ruta, c).join(u' ').toStdString();
            abreCuenta(c);
            op->mensajes.clear();
            QString valor;
            escribeConFalla(
                disco, p, a.ruta, [&] { valor = guarda(); }, a.ruta);
            EXPECT_FALSE(gDB().gCnn().inTransaction());
            EXPECT_TRUE(textos().join('\n').contains(error)) << textos().join('\n').toStdString();
            op->mensajes.clear();
            if (maestra) {
                EXPECT_EQ(filas(), antes);  // nothing reached the replicas either
                EXPECT_TRUE(ventana->hayError());
                EXPECT_TRUE(enTodos(guarda())) << filas();
            } else {
                // The master's save stands; the replica missed it, and gets it when the
                // account is saved again from the same window.
                EXPECT_EQ(crudo(a.ruta, c).join(u' ').toStdString(), suyaAntes);
                EXPECT_TRUE(crudo(rutaBase, c).contains(valor));
                escribe(ventana->txtFields[0], c);
                boton("GRABAR");
                EXPECT_TRUE(enTodos(valor)) << filas();
            }
            EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
            EXPECT_FALSE(ventana->hayError());
        }
    }
}

}  // namespace

// Every column type a company's custom field can have, with texts at and beyond its limits:
// the field's check accepts exactly the texts its column stores as they read (a decimal
// rounded to its scale, money to four decimals, as the server does), and a value it accepts
// is stored alike in the master, PV01 and group files. Each text is also written past the
// check: `motor` is what the data layer and the engine then make of a refused one, an
// error or a value other than the one typed.
TEST_F(FallasCuentas, TheFieldCheckAcceptsExactlyWhatEachColumnTypeStoresAsItReads) {
    const char* const tipos[][2] = {
        {"P_INT", "INT"},          {"P_SMALL", "SMALLINT"},    {"P_TINY", "TINYINT"},
        {"P_BIG", "BIGINT"},       {"P_N3", "NUMERIC(3,0)"},  {"P_D52", "DECIMAL(5,2)"},
        {"P_D10", "DECIMAL(10)"},  {"P_DINERO", "MONEY"},      {"P_SDINERO", "SMALLMONEY"},
        {"P_FLAG", "BIT"},         {"P_FECHA", "DATETIME"},    {"P_SFECHA", "SMALLDATETIME"},
        {"P_CHAR", "CHAR(4)"},     {"P_VCHAR", "VARCHAR(5)"},  {"P_HORA", "TIME"},
        {"P_NRO", "NUMERIC"},      {"P_D182", "DECIMAL(18,2)"}, {"P_D38", "DECIMAL(38,0)"},
        {"P_FLOAT", "FLOAT"},      {"P_REAL", "REAL"},
        {"P_NN", "INT NOT NULL DEFAULT 0"},
        {"P_NNFECHA", "DATETIME NOT NULL DEFAULT '2024-01-01'"},
        {"P_NNFLAG", "BIT NOT NULL DEFAULT 0"},
    };
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        for (const auto& t : tipos)
            enArchivo(ruta, QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD COLUMN %1 %2")
                                .arg(QLatin1String(t[0]), QLatin1String(t[1])));
    const QString c = QStringLiteral("11020101001");
    const char* const error = "error";
    const struct {
        const char* columna;
        const char* texto;     // nullptr: an emptied number, date or flag (Null)
        const char* guardado;  // as quote() gives it; nullptr: refused by the check
        const char* motor;     // refused: what the column gets when written past the check
    } casos[] = {
        {"P_INT", "-2147483648", "-2147483648", nullptr},
        {"P_INT", " 2147483647 ", "2147483647", nullptr},
        {"P_INT", "+7", "7", nullptr},
        {"P_INT", "2147483648", nullptr, error},
        {"P_INT", "12.0", nullptr, error},
        {"P_INT", "12.5", nullptr, error},
        {"P_INT", "1e3", nullptr, error},
        {"P_INT", "abc", nullptr, error},
        {"P_INT", "   ", nullptr, "0"},
        {"P_SMALL", "-32768", "-32768", nullptr},
        {"P_SMALL", "32767", "32767", nullptr},
        {"P_SMALL", "32768", nullptr, error},
        {"P_SMALL", "-40000", nullptr, error},
        {"P_TINY", "0", "0", nullptr},
        {"P_TINY", "255", "255", nullptr},
        {"P_TINY", "256", nullptr, error},
        {"P_TINY", "-1", nullptr, error},
        {"P_BIG", "9223372036854775807", "9223372036854775807", nullptr},
        {"P_BIG", "-9223372036854775808", "-9223372036854775808", nullptr},
        {"P_BIG", "9223372036854775808", nullptr, error},
        {"P_N3", "-5", "-5", nullptr},
        {"P_N3", "300", "300", nullptr},
        {"P_N3", "999", "999", nullptr},
        {"P_N3", "-999", "-999", nullptr},
        {"P_N3", "999.4", nullptr, "999.4"},
        {"P_N3", "12.0", "12", nullptr},
        {"P_N3", "999.5", nullptr, error},
        {"P_N3", "1000", nullptr, error},
        {"P_N3", "1e2", nullptr, "100"},
        {"P_N3", "x", nullptr, error},
        {"P_D52", "999.99", "999.99", nullptr},
        {"P_D52", "-999.99", "-999.99", nullptr},
        {"P_D52", "1.234", nullptr, "1.234"},
        {"P_D52", "0.005", nullptr, "0.005"},
        {"P_D52", "1.230", "1.23", nullptr},
        {"P_D52", ".5", "0.5", nullptr},
        {"P_D52", "999.995", nullptr, error},
        {"P_D52", "1000", nullptr, error},
        {"P_D52", "1.5e2", nullptr, "150"},
        {"P_D10", "3000000000", "3000000000", nullptr},
        {"P_D10", "-9999999999", "-9999999999", nullptr},
        {"P_D10", "10000000000", nullptr, error},
        {"P_DINERO", "-5", "-5", nullptr},
        {"P_DINERO", "1234.56789", "1234.5679", nullptr},
        {"P_DINERO", "99999999999.9999", "99999999999.9999", nullptr},
        {"P_DINERO", "920000000000000", "920000000000000", nullptr},
        {"P_DINERO", "922337203685477", "922337203685477", nullptr},
        {"P_DINERO", "-922337203685477", "-922337203685477", nullptr},
        {"P_DINERO", "922337203685478", nullptr, error},
        {"P_DINERO", "920000000000000.5", nullptr, "9.20000000000000500016e+14"},
        {"P_DINERO", "1e3", nullptr, error},
        {"P_SDINERO", "214748.3647", "214748.3647", nullptr},
        {"P_FLAG", "1", "1", nullptr},
        {"P_FLAG", "0", "0", nullptr},
        {"P_FLAG", "True", "1", nullptr},
        {"P_FLAG", "false", "0", nullptr},
        {"P_FLAG", "SI", nullptr, error},
        {"P_FLAG", "2", nullptr, "1"},
        {"P_FLAG", "-1", nullptr, "1"},
        {"P_FLAG", "1,5", nullptr, error},
        {"P_FLAG", "", nullptr, error},
        {"P_FECHA", "01/01/1753", "'1753-01-01'", nullptr},
        {"P_FECHA", "31/12/9999", "'9999-12-31'", nullptr},
        {"P_FECHA", "31/12/1752", nullptr, "'1752-12-31'"},
        {"P_FECHA", "32/01/2024", nullptr, error},
        {"P_FECHA", "hoy", nullptr, error},
        {"P_SFECHA", "15/06/2024", "'2024-06-15'", nullptr},
        {"P_CHAR", "ABCD", "'ABCD'", nullptr},
        {"P_CHAR", "ABCD  ", "'ABCD'", nullptr},
        {"P_CHAR", "AB  ", "'AB  '", nullptr},
        {"P_CHAR", "ABCDE", nullptr, error},
        {"P_VCHAR", "Ñandú", "'Ñandú'", nullptr},
        {"P_VCHAR", "Ñandús", nullptr, error},
        {"P_HORA", "12:30", "'12:30'", nullptr},
        {"P_HORA", "25:00", nullptr, "'25:00'"},
        // A whole decimal is kept as a 64-bit integer, exactly; a fraction as a floating
        // value, which keeps 15 digits.
        {"P_NRO", "999999999999999", "999999999999999", nullptr},
        {"P_NRO", "4111111111111111", "4111111111111111", nullptr},
        {"P_NRO", "9007199254740993", "9007199254740993", nullptr},
        {"P_NRO", "123456789012345678", "123456789012345678", nullptr},
        {"P_NRO", "-123456789012345678", "-123456789012345678", nullptr},
        {"P_NRO", "123456789012345678.00", "123456789012345678", nullptr},
        {"P_NRO", "1234567890123456789", nullptr, error},
        {"P_D182", "1234567890123456", "1234567890123456", nullptr},
        {"P_D182", "9999999999999.99", "9999999999999.99", nullptr},
        {"P_D182", "1234567890123456.5", nullptr, "1.23456789012345650004e+15"},
        {"P_D38", "9223372036854775807", "9223372036854775807", nullptr},
        {"P_D38", "9223372036854775808", nullptr, "9.2233720368547758078e+18"},
        {"P_D38", "12345678901234567890", nullptr, "1.23456789012345671677e+19"},
        {"P_FLOAT", "0.1", "0.1", nullptr},
        {"P_FLOAT", "123456789012345", "123456789012345.0", nullptr},
        {"P_FLOAT", "9007199254740993", nullptr, "9.00719925474099199994e+15"},
        {"P_FLOAT", "0.1234567890123456", nullptr, "1.23456789012345594103e-01"},
        {"P_REAL", "1e3", "1000.0", nullptr},
        {"P_REAL", "-2.5", "-2.5", nullptr},
        // Emptied: Null where the column takes it, refused where it takes none.
        {"P_INT", nullptr, "NULL", nullptr},
        {"P_FECHA", nullptr, "NULL", nullptr},
        {"P_NN", "5", "5", nullptr},
        {"P_NN", nullptr, nullptr, error},
        {"P_NNFECHA", nullptr, nullptr, error},
        {"P_NNFLAG", "1", "1", nullptr},
        {"P_NNFLAG", nullptr, nullptr, error},
    };
    const auto enFila = [&](const QString& ruta, const char* columna) {
        const QString prefijo = QLatin1String(columna) + u'=';
        for (const QString& v : crudo(ruta, c))
            if (v.startsWith(prefijo, Qt::CaseInsensitive)) return v.mid(prefijo.size());
        return QStringLiteral("<none>");
    };
    // A stored number as the window shows it, read back plainly ("1000" for 1000.0); a text
    // that reads as none (an exponent) stays as it is.
    const auto mostrado = [&](const char* columna) {
        ado::Recordset leido;
        leido.Open(QStringLiteral("SELECT %1 FROM MA_CUENTASADIC WHERE CODIGO = '%2'").arg(columna, c), &cnn);
        const QString texto = utilidadesKor().ValorATexto(leido.Fields(0).Value());
        leido.Close();
        return utilidadesKor().NumeroLeido(texto).value_or(texto);
    };
    const auto sinCerosDecimales = [](QString n) {
        if (!n.contains(u'.') || n.contains(u'e')) return n;
        while (n.endsWith(u'0')) n.chop(1);
        if (n.endsWith(u'.')) n.chop(1);
        return n;
    };
    bool insertar = true;
    for (const auto& k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(QLatin1String(k.columna), QString::fromUtf8(k.texto)).toStdString());
        const QVariant texto = k.texto ? QVariant(QString::fromUtf8(k.texto)) : QVariant();
        // A column that takes no Null keeps its last value.
        cnn.ExecuteNativeScript(
            QStringLiteral("UPDATE OR IGNORE MA_CUENTASADIC SET %1 = NULL WHERE CODIGO = '%2'").arg(k.columna, c));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(c), &cnn,
                ado::adOpenDynamic, ado::adLockOptimistic);
        ado::Field& campo = rs.Fields(QLatin1String(k.columna));
        const QString motivo = campo.refusal(texto);
        EXPECT_EQ(motivo.isEmpty(), k.guardado != nullptr) << motivo.toStdString();
        if (!k.texto && !k.guardado) {
            EXPECT_EQ(motivo, "no admite vacío");
        }
        QString guardado;
        try {
            campo.setValue(texto);
            rs.Update();
            guardado = enFila(rutaBase, k.columna);
        } catch (const kx::ErrorVB&) {
            rs.CancelUpdate();
            guardado = QLatin1String(error);
        }
        const bool numero = ado::esTipoNumero(campo.Type());
        rs.Close();
        if (!k.guardado) {
            EXPECT_EQ(guardado, QString::fromUtf8(k.motor));
            continue;
        }
        EXPECT_EQ(guardado, QString::fromUtf8(k.guardado));
        // What is stored is what the window then shows, to the last digit.
        if (numero && k.texto) {
            EXPECT_EQ(mostrado(k.columna), sinCerosDecimales(guardado));
        }
        // Inserted in the other files, or updated there, in turn.
        if (insertar)
            for (const QString& ruta : {pv01(), grupo()}) enArchivo(ruta, QStringLiteral("DELETE FROM MA_CUENTASADIC"));
        insertar = !insertar;
        ModGruposEmp::ReplicaRegistro(QStringLiteral("MA_CUENTASADIC"), 1, QLatin1Char('\'') + c + QLatin1Char('\''));
        for (const QString& ruta : {pv01(), grupo()})
            EXPECT_EQ(enFila(ruta, k.columna), guardado)
                << ruta.toStdString() << "\n" << ModGruposEmp::detail::sentenciasDeLaCorrida().join(u'\n').toStdString();
    }
    EXPECT_TRUE(op->mensajes.empty() || textos().filter("Error").isEmpty()) << textos().join('\n').toStdString();
}

// Through the window, custom cells of the types a company adds: a NUMERIC(3,0) takes -5 and
// 999; a flag typed "Sí" is stored as 1 in the three files, shows "Sí" again and the account
// saves again afterwards; "12.0" in a whole-number cell and a word in a flag are named in
// Spanish with the reason, never with the engine's English refusal.
TEST_F(FallasCuentas, CustomNumbersAndFlagsOfTheCompanysTypesSaveThroughTheWindow) {
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        enArchivo(ruta, QStringLiteral("ALTER TABLE MA_CUENTASADIC ADD COLUMN P_N3 NUMERIC(3,0);"
                                       "ALTER TABLE MA_CUENTASADIC ADD COLUMN P_FLAG BIT;"
                                       "ALTER TABLE MA_CUENTASADIC ADD COLUMN P_ENTERO INT;"));
    const QString c = QStringLiteral("11020101001");
    const auto tipea = [&](const char* columna, const QString& texto) {
        ventana->SSTab1->setCurrentIndex(2);
        ventana->MSFlexGrid1->setRow(filaDe(columna));
        ventana->MSFlexGrid1->setCol(1);
        ventana->MSFlexGrid1->setFocus();
        // Letters beyond ASCII ("í", "ñ") reach the editor as typed text.
        for (QChar ch : texto)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                                ch.unicode() < 128 ? QTest::asciiToKey(char(ch.unicode())) : Qt::Key_unknown,
                                QString(ch), Qt::NoModifier);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    };
    const auto enLosTres = [&](const QStringList& valores) {
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            for (const QString& v : valores)
                EXPECT_TRUE(crudo(ruta, c).contains(v)) << ruta.toStdString() << " " << v.toStdString();
    };
    const struct {
        const char* n3;
        const char* flag;
    } pasos[] = {{"-5", "Sí"}, {"999", nullptr}, {nullptr, "no"}, {"0", "1"}};
    const char* esperado[][2] = {{"P_N3=-5", "P_FLAG=1"}, {"P_N3=999", "P_FLAG=1"},
                                 {"P_N3=999", "P_FLAG=0"}, {"P_N3=0", "P_FLAG=1"}};
    for (size_t i = 0; i < std::size(pasos); ++i) {
        SCOPED_TRACE(i);
        op->mensajes.clear();
        auto& w = abreCuenta(c);
        activa(w);
        if (i == 1) {
            EXPECT_EQ(w.MSFlexGrid1->TextMatrix(filaDe("P_FLAG"), 1), "Sí");
            EXPECT_EQ(w.MSFlexGrid1->TextMatrix(filaDe("P_N3"), 1), "-5");
        }
        if (pasos[i].n3) tipea("P_N3", QString::fromUtf8(pasos[i].n3));
        if (pasos[i].flag) tipea("P_FLAG", QString::fromUtf8(pasos[i].flag));
        QTest::keyClick(w.MSFlexGrid1, Qt::Key_F9);
        EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
        EXPECT_FALSE(w.hayError());
        enLosTres({QLatin1String(esperado[i][0]), QLatin1String(esperado[i][1])});
    }

    op->mensajes.clear();
    auto& w = abreCuenta(c);
    activa(w);
    tipea("P_ENTERO", QStringLiteral("12.0"));
    tipea("P_FLAG", QStringLiteral("SI señor"));
    op->respuestas = {kx::resp::Ignore, kx::resp::Ignore};
    QTest::keyClick(w.MSFlexGrid1, Qt::Key_F9);
    const QStringList vistos = textos();
    ASSERT_EQ(vistos.size(), 2) << vistos.join('\n').toStdString();
    EXPECT_TRUE(vistos[0].contains("\nValor ingresado: SI señor\nP_FLAG: debe ser Sí o No\n"))
        << vistos[0].toStdString();
    EXPECT_TRUE(vistos[1].contains("\nP_ENTERO: debe ser un número entero\n")) << vistos[1].toStdString();
    for (const QString& t : vistos) EXPECT_FALSE(t.contains("onver")) << t.toStdString();
    EXPECT_FALSE(w.hayError());
    enLosTres({"P_ENTERO=NULL", "P_FLAG=1", "CONTACTO='ANA LOPEZ'"});
}

// A field the user did not change is written back as stored, to the byte, also what no
// save of this window would have written (a name with blanks around it, a code stored
// unpadded); what the user types is stored as typed, a code right-aligned.
TEST_F(FallasCuentas, UntouchedFieldsOfALegacyRowStayByteEqualButThePhone) {
    const QString c = QStringLiteral("11020101001");
    ejecuta("UPDATE MA_CUENTASADIC SET CALLE = '  MITRE', CONTACTO = 'ANA LOPEZ   ', "
            "PROVINCIA = 'C' WHERE CODIGO = '11020101001'");
    QStringList esperado = crudo(rutaBase, c);
    ASSERT_TRUE(esperado.contains("CALLE='  MITRE'"));
    esperado.replaceInStrings(QRegularExpression("^TELEFONO=.*"), "TELEFONO='4444-5555'");
    abreCuenta(c);
    EXPECT_EQ(campo("CALLE")->text(), "MITRE");
    EXPECT_EQ(campo("PROVINCIA")->text(), "C");
    escribe("TELEFONO", "4444-5555", false);
    f9("TELEFONO");
    esperaGuardado(c, esperado);

    abreCuenta(c);
    escribe("PROVINCIA", "B", false);
    escribe("CALLE", " MITRE 100 ", false);
    f9("CALLE");
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        for (const char* v : {"PROVINCIA='   B'", "CALLE=' MITRE 100'", "CONTACTO='ANA LOPEZ   '"})
            EXPECT_TRUE(crudo(ruta, c).contains(QLatin1String(v))) << ruta.toStdString() << " " << v;
}

// A credit limit the field takes is one the engine stores, up to money's limit, alike in
// the three files.
TEST_F(FallasCuentas, ACreditLimitUpToMoneysLimitIsStoredAlikeInTheThreeFiles) {
    const QString c = QStringLiteral("11020101001");
    for (const char* limite : {"920000000000000", "922337203685477", "-922337203685477"}) {
        SCOPED_TRACE(limite);
        op->mensajes.clear();
        abreCuenta(c);
        escribe("LIMITE_CREDITO", QLatin1String(limite), false);
        f9("LIMITE_CREDITO");
        EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_TRUE(crudo(ruta, c).contains(QStringLiteral("LIMITE_CREDITO=") + QLatin1String(limite)))
                << ruta.toStdString() << "\n" << crudo(ruta, c).join('\n').toStdString();
    }
}

// Under the users' decimal comma a custom number reads as the credit limit does: "." groups
// where it groups and is otherwise the decimal point, the keypad's decimal key types the
// comma. The cell shows what was read once left (by Enter or Tab), and that is what the
// three files get.
TEST_F(FallasCuentas, ACustomNumberTypedInTheUsersConventionIsStoredAsReadInTheThreeFiles) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    agregaColumnas({"P_DEC DECIMAL(10,2)"});
    const QString c = QStringLiteral("11020101001");
    const struct {
        const char* columna;
        const char* tecleado;  // "|": the keypad's decimal key
        Qt::Key salida;
        const char* celda;
        const char* guardado;
    } casos[] = {
        {"P_DEC", "1.500", Qt::Key_Return, "1500", "P_DEC=1500"},
        {"P_DEC", "150.000", Qt::Key_Tab, "150000", "P_DEC=150000"},
        {"P_DEC", "1.5", Qt::Key_Return, "1,5", "P_DEC=1.5"},
        {"P_DEC", "15|25", Qt::Key_Tab, "15,25", "P_DEC=15.25"},
        {"P_DEC", "1.234,5", Qt::Key_Return, "1234,5", "P_DEC=1234.5"},
        {"P_CUPO", "150.000", Qt::Key_Tab, "150000", "P_CUPO=150000"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        op->mensajes.clear();
        auto& w = abreCuenta(c);
        activa(w);
        tecleaCelda(k.columna, QLatin1String(k.tecleado), k.salida);
        EXPECT_TRUE(w.TxtEdit->isHidden());
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(filaDe(k.columna), 1), QLatin1String(k.celda));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
        EXPECT_FALSE(w.hayError());
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            EXPECT_TRUE(crudo(ruta, c).contains(QLatin1String(k.guardado)))
                << ruta.toStdString() << "\n" << crudo(ruta, c).join('\n').toStdString();
    }
}

// An emptied cell of a column that takes no Null (a number, a date, a flag) is named in
// Spanish with its reason before anything is written: "Anular" stores nothing anywhere and
// leaves the user in the cell; "Omitir" saves the rest with the column as it was.
TEST_F(FallasCuentas, AnEmptiedCellOfAColumnThatTakesNoNullIsRefusedAtTheCell) {
    agregaColumnas({"P_NN INT NOT NULL DEFAULT 0", "P_NNFECHA DATETIME NOT NULL DEFAULT '2024-01-01'",
                    "P_NNFLAG BIT NOT NULL DEFAULT 0"});
    const QString c = QStringLiteral("11020101001");
    ejecuta("UPDATE MA_CUENTASADIC SET P_NN = 5, P_NNFECHA = '2024-05-01', P_NNFLAG = 1 "
            "WHERE CODIGO = '11020101001'");
    const struct {
        const char* columna;
        const char* guardado;
    } casos[] = {
        {"P_NN", "P_NN=5"},
        {"P_NNFECHA", "P_NNFECHA='2024-05-01'"},
        {"P_NNFLAG", "P_NNFLAG=1"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.columna);
        for (const QString& ruta : {pv01(), grupo()}) enArchivo(ruta, QStringLiteral("DELETE FROM MA_CUENTASADIC"));
        const QStringList antes = crudo(rutaBase, c);
        bool descargada = false;
        auto& w = abreYCambia(true, c, descargada);
        activa(w);
        const int fila = filaDe(k.columna);
        tecleaCelda(k.columna, QString());  // Enter opens the cell's text...
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);  // ...emptied
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(w.MSFlexGrid1->TextMatrix(fila, 1), "");
        op->respuestas = {kx::resp::Abort};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        ASSERT_EQ(op->mensajes.size(), 1u) << textos().join('\n').toStdString();
        EXPECT_EQ(op->mensajes[0].titulo, "Error en GrabarPersonalizados");
        EXPECT_TRUE(op->mensajes[0].texto.contains(QStringLiteral("\nCampo personalizado: %1\nValor ingresado: \n%1: no admite vacío\n")
                                                       .arg(QLatin1String(k.columna))))
            << op->mensajes[0].texto.toStdString();
        EXPECT_EQ(w.MSFlexGrid1->Row(), fila);
        EXPECT_EQ(QApplication::focusWidget(), w.TxtEdit);
        esperaNadaGuardado(c, antes, descargada);

        omitirGuardaElResto(QApplication::focusWidget(), c, k.guardado);
    }
}

// A new account's custom cells show what its row will store: the default of a column that
// takes no Null (or of any column that has one), not an empty cell that is stored as 0.
// Saved as shown, the three files hold what was on screen, and showing it is no change.
TEST_F(FallasCuentas, ANewAccountShowsTheDefaultsItsRowWillStore) {
    agregaColumnas({"P_NN INT NOT NULL DEFAULT 0",
                    "P_NNFECHA DATETIME NOT NULL DEFAULT '2024-01-01'",
                    "P_NNFLAG BIT NOT NULL DEFAULT 1", "P_NNTEXTO VARCHAR(5) NOT NULL DEFAULT 'AB'",
                    "P_CINCO INT DEFAULT 5"});
    const QString c = QStringLiteral("11020101002");
    const QStringList mostrado = {
        "P_RUBRO=",    "P_CUPO=",      "P_ALTA=",  "P_NN=0", "P_NNFECHA=01/01/2024",
        "P_NNFLAG=Sí", "P_NNTEXTO=AB", "P_CINCO=5"};
    const auto celdas = [this] {
        QStringList l;
        for (int f = 1; f < ventana->MSFlexGrid1->Rows(); ++f)
            l << ventana->MSFlexGrid1->TextMatrix(f, 0) + u'=' +
                     ventana->MSFlexGrid1->TextMatrix(f, 1);
        return l;
    };
    for (bool independiente : {true, false}) {
        SCOPED_TRACE(independiente ? "standalone" : "given account");
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            enArchivo(ruta,
                      QStringLiteral("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(c));
        op->mensajes.clear();
        auto& w = independiente ? abreCuenta(c) : abre(c);
        ASSERT_TRUE(w.alta());
        EXPECT_EQ(celdas(), mostrado);
        llenaObligatorios();
        boton("GRABAR");
        ASSERT_FALSE(w.hayError()) << textos().join('\n').toStdString();
        // Only the notice of the point of sale marked not connected, told in a box when
        // the window returns to its caller.
        for (const QString& t : textos()) EXPECT_TRUE(t.startsWith(kOmitidos)) << t.toStdString();
        for (const QString& ruta : {rutaBase, pv01(), grupo()})
            for (const char* guardado : {"P_NN=0", "P_NNFECHA='2024-01-01'", "P_NNFLAG=1",
                                         "P_NNTEXTO='AB'", "P_CINCO=5", "P_CUPO=NULL"})
                EXPECT_TRUE(crudo(ruta, c).contains(QLatin1String(guardado)))
                    << ruta.toStdString() << " " << guardado << "\n"
                    << crudo(ruta, c).join('\n').toStdString();
        // Shown again, the stored row reads as the new one was shown.
        abre(c);
        EXPECT_EQ(celdas(), mostrado);
    }
    // The defaults a new account shows are no change of the user's: Esc asks nothing.
    for (const QString& ruta : {rutaBase, pv01(), grupo()})
        enArchivo(ruta, QStringLiteral("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(c));
    op->mensajes.clear();
    abre(c);
    boton("CANCELAR");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_FALSE(ventana->cargada());
}

// A flag an earlier program stored otherwise ('SI', 'True', 2, -1) shows "Sí", and the
// account saves again: the row is found by its code, only the changed field is written and
// the flag stays as stored.
TEST_F(FallasCuentas, AFlagStoredOtherwiseShowsSiAndTheAccountSavesAgain) {
    agregaColumnas({"P_FLAG BIT"});
    const QString c = QStringLiteral("11020101001");
    for (const char* almacenado : {"'SI'", "'True'", "2", "-1"}) {
        SCOPED_TRACE(almacenado);
        // Written past the dialect, which would store a flag as SQL Server does.
        cnn.ExecuteNativeScript(QStringLiteral("UPDATE MA_CUENTASADIC SET P_FLAG = %1 WHERE CODIGO = '%2'")
                                    .arg(QLatin1String(almacenado), c));
        QStringList esperado = crudo(rutaBase, c);
        ASSERT_TRUE(esperado.contains(QStringLiteral("P_FLAG=") + QLatin1String(almacenado)));
        esperado.replaceInStrings(QRegularExpression("^CONTACTO=.*"), "CONTACTO='OTRO CONTACTO'");
        bool descargada = false;
        auto& w = abreYCambia(true, c, descargada);
        EXPECT_EQ(w.MSFlexGrid1->TextMatrix(filaDe("P_FLAG"), 1), "Sí");
        f9("CONTACTO");
        EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
        EXPECT_FALSE(w.hayError());
        EXPECT_EQ(crudo(rutaBase, c), esperado);
        for (const QString& ruta : {pv01(), grupo()})
            EXPECT_TRUE(crudo(ruta, c).contains("CONTACTO='OTRO CONTACTO'")) << ruta.toStdString();
    }
}
