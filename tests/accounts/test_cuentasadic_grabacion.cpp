// Saving and deleting an account's additional data through the window, and the
// replication of each change to the point of sale PV01.

#include <utility>

#include <QRegularExpression>

#include "BaseCuentasAdic.h"
#include "GrillaFlex.h"

namespace {

using kx::test::BaseCuentasAdic;

// Matches a stamp of three two-digit groups joined by slashes, a space, then two digits, a colon
// and two digits; the stamp columns are checked by shape because their value comes from the clock
// at save time.
const QRegularExpression kSello(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"));
// What a save in the given-account mode says of the demo's point of sale PV02.
const QString kPV02Omitido = QStringLiteral(
    "No recibieron los datos los puntos de venta marcados como no conectados: PUNTO DE VENTA 02");

// Fixture for saving and deleting; it adds only a filter over the statements recorded during the
// run.
class GrabacionCuentas : public BaseCuentasAdic {
  protected:
    // Keeps every recorded statement that does not begin with "SELECT", so the deletion test can
    // look for its DELETE among the writes. The check is case-sensitive, so a lower-case select
    // would be kept.
    QStringList escrituras() const {
        QStringList l;
        for (const QString& s : ModGruposEmp::detail::sentenciasDeLaCorrida())
            if (!s.startsWith(QLatin1String("SELECT"))) l << s;
        return l;
    }
};

// Opening with an account code is the given-account mode: after a good save the window emits
// descargada and hides itself, handing control back instead of clearing for another account.
TEST_F(GrabacionCuentas, GivenAccountSaveAddsTheRowReplicatesItAndReturnsToTheCaller) {
    auto& w = abre(QStringLiteral("11020101002"));
    bool descargada = false;
    QObject::connect(&w, &frmMA_CUENTASADIC::descargada, [&] { descargada = true; });
    // Fills the required fields before the optional ones are typed; the CALLE and PROVINCIA values
    // checked below come from this call.
    llenaObligatorios();
    campo("CONTACTO")->setText("Luis");
    campo("LIMITE_CREDITO")->setText("2500,5");
    campo("IDCATEGORIA")->setText("b");
    campo("DOCUMENTO_TIPO")->setText("80");
    boton("GRABAR");

    // Only the demo's point of sale that is marked not connected is named.
    EXPECT_EQ(textos(), QStringList{kPV02Omitido});
    // The PV02 notice is informative only: hayError stays false even though a message was shown.
    EXPECT_FALSE(w.hayError());
    EXPECT_TRUE(descargada);
    EXPECT_TRUE(w.isHidden());
    // The save in this mode leaves fin unset.
    EXPECT_FALSE(fin.has_value());
    const QString c = QStringLiteral("11020101002");
    // Texts as typed, codes right-aligned in four places.
    EXPECT_EQ(columna(c, "CONTACTO"), "Luis");
    EXPECT_EQ(columna(c, "CALLE"), "MITRE");
    // Coded fields are padded to four characters: "B" becomes three spaces plus "B", and "80"
    // becomes two spaces plus "80".
    EXPECT_EQ(columna(c, "PROVINCIA"), "   B");
    EXPECT_EQ(columna(c, "IDCATEGORIA"), "   b");
    EXPECT_EQ(columna(c, "DOCUMENTO_TIPO"), "  80");
    EXPECT_EQ(columna(c, "NUMERO_DOCUMENTO"), "30-11111111-1");
    // The comma typed in "2500,5" is stored with a point, as 2500.5.
    EXPECT_EQ(columna(c, "LIMITE_CREDITO"), "2500.5");
    EXPECT_EQ(columna(c, "CLASE"), "1");
    EXPECT_TRUE(kSello.match(columna(c, "FECHAHORA_GRABACION")).hasMatch());
    // On a new row only the recording stamp is set; the modification stamp stays null.
    EXPECT_EQ(columna(c, "FECHAHORA_MODIFICACION"), "<null>");
    // The point of sale and the group database have the same row.
    for (const char* destino : {"pv01.db", "grupo.db"}) {
        const QString ruta = carpeta.filePath(QLatin1String(destino));
        EXPECT_EQ(columna(ruta, c, "CONTACTO"), "Luis") << destino;
        EXPECT_EQ(columna(ruta, c, "CLASE"), "1") << destino;
    }
}

// In standalone mode an existing row is updated, keeping its recording stamp and setting a new
// modification stamp. The window then clears itself with the code field enabled and empty, ready
// for the next account.
TEST_F(GrabacionCuentas, StandaloneUpdateStampsTheModificationAndClearsForTheNextAccount) {
    auto& w = abreCuenta("21010101001");
    campo("TELEFONO")->setText("555");
    boton("GRABAR");
    // An update of an account that is not a customer produces no messages at all, not even the
    // PV02 notice.
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    const QString c = QStringLiteral("21010101001");
    EXPECT_EQ(columna(c, "FECHAHORA_GRABACION"), "05/01/26 10:45");
    EXPECT_TRUE(kSello.match(columna(c, "FECHAHORA_MODIFICACION")).hasMatch());
    EXPECT_EQ(columna(c, "TELEFONO"), "555");
    EXPECT_EQ(columna(c, "CLASE"), "2");
    EXPECT_EQ(columna(pv01(), c, "TELEFONO"), "555");
    EXPECT_FALSE(fin.has_value());
    EXPECT_TRUE(w.txtFields[0]->isEnabled());
    EXPECT_EQ(w.txtFields[0]->text(), "");
    EXPECT_EQ(w.LblTitulo->text(), "...");
    EXPECT_FALSE(w.alta() || w.modificacion() || w.baja());
}

// The class written on save depends on the account's view type. One account is given a view type
// 'XX' so that its stored class '9' must survive the save.
TEST_F(GrabacionCuentas, PriceClassFollowsTheAccountsViewType) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, TIPOVISTA) VALUES "
            "('11020101077', 'OTRO TIPO', 0, 'XX')");
    ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, CLASE) VALUES ('11020101077', 'X', '9')");
    struct Caso {
        const char* cuenta;
        const char* preparacion;
        const char* clase;
    } casos[] = {
        {"11020101001", "", "1"},
        {"21010101001", "", "2"},
        {"11020101077", "", "9"},  // neither customer nor supplier: kept
        {"11020101001", "DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ClaseDePrecioDefault'", " "},
    };
    // The cases run in order on one database. The last one deletes the default-class setting, so
    // it must stay last, or the earlier cases would also see a blank class.
    for (const Caso& k : casos) {
        // An empty preparation string skips the statement.
        if (*k.preparacion) ejecuta(k.preparacion);
        // Every case starts from class '9', so any other result proves the save rewrote it. Only
        // the third case keeps the '9'.
        ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET CLASE = '9' WHERE CODIGO = '%1'")
                    .arg(QLatin1String(k.cuenta)));
        abreCuenta(k.cuenta);
        llenaObligatorios();
        boton("GRABAR");
        EXPECT_TRUE(op->mensajes.empty()) << k.cuenta << textos().join('\n').toStdString();
        EXPECT_EQ(columna(k.cuenta, "CLASE"), k.clase) << k.cuenta;
    }
}

// A coded field that the view hides is written as null even when it holds text. A visible one,
// such as IDCOND_Cpra_Vta, is padded as usual, here to "   1".
TEST_F(GrabacionCuentas, CodedFieldsHiddenByTheViewAreSavedAsNull) {
    auto& w = abreCuenta("21010101001");  // suppliers: category and credit limit hidden
    ASSERT_TRUE(campo("IDCATEGORIA")->isHidden());
    campo("IDCATEGORIA")->setText("A");
    campo("IDCOND_Cpra_Vta")->setText("1");
    boton("GRABAR");
    EXPECT_FALSE(w.hayError());
    EXPECT_EQ(columna("21010101001", "IDCATEGORIA"), "<null>");
    EXPECT_EQ(columna("21010101001", "IDCOND_CPRA_VTA"), "   1");
}

// Letters, or an amount beyond money's range, are refused before anything is written, by
// the message that names the column, over the field with its page shown and its text
// selected for retyping.
TEST_F(GrabacionCuentas, ATextItsNumberColumnRefusesNamesTheFieldAndKeepsTheWindow) {
    // The salesperson's column made numeric, so a coded field with a Tag can refuse too.
    ejecuta("ALTER TABLE MA_CUENTASADIC RENAME COLUMN IDVENDEDOR TO IDVENDEDOR_TEXTO");
    // Re-adding IDVENDEDOR as INT makes a lookup field with a Tag face a numeric column. The 'X1'
    // row lets the lookup accept the letters, so only the conversion can refuse them.
    ejecuta("ALTER TABLE MA_CUENTASADIC ADD COLUMN IDVENDEDOR INT");
    ejecuta("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('X1', 'CODIGO CON LETRAS')");
    struct Caso {
        const char* columna;
        const char* valor;
        const char* enElCampo;
        const char* motivo;  // the line that names the field by its caption, and why
    } casos[] = {
        {"LIMITE_CREDITO", "12a", "/LIMITE_CREDITO", "Límite de Crédito: debe ser un número"},
        {"LIMITE_CREDITO", "1000000000000000", "/LIMITE_CREDITO",
         "Límite de Crédito: supera el máximo del campo"},
        {"IDVENDEDOR", "X1", "V_TA_Vendedores/IdVendedor", "Vendedor habitual: debe ser un número"},
        // SQLite keeps an amount in a floating value: 15 digits in all.
        {"LIMITE_CREDITO", "922337203685477,5", "/LIMITE_CREDITO", "Límite de Crédito: admite hasta 15 cifras"},
        {"LIMITE_CREDITO", "922337203685478", "/LIMITE_CREDITO", "Límite de Crédito: supera el máximo del campo"},
    };
    // Each case opens a fresh window in given-account mode, so every save is an insert of account
    // 11020101002.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.valor);
        op->mensajes.clear();
        auto& w = abre(QStringLiteral("11020101002"));
        activa(w);
        llenaObligatorios();
        // The value is typed on page 1, then page 0 and CALLE take focus. This proves that the
        // refusal itself brings back the field's page and focus.
        w.SSTab1->setCurrentIndex(1);
        escribe(k.columna, QString::fromLatin1(k.valor), false);
        w.SSTab1->setCurrentIndex(0);
        campo("CALLE")->setFocus();
        int paginaDelAviso = -1;
        // Records the tab showing at the moment the message appears, which shows the page is
        // switched before the message, not after it is closed.
        op->alMostrar = [&](const QString&) { paginaDelAviso = w.SSTab1->currentIndex(); };
        boton("GRABAR");
        op->alMostrar = nullptr;
        // The third case yields "supera el máximo" for 1000000000000000 (16 digits, over the
        // maximum), while 922337203685477,5 (also 16 digits, but under the maximum) yields "admite
        // hasta 15 cifras". 922337203685478 has only 15 digits and is refused as too large.
        ASSERT_EQ(op->mensajes.size(), 1u) << k.columna;
        EXPECT_EQ(op->mensajes[0].titulo, "Error en conversion de datos");
        EXPECT_EQ(op->mensajes[0].botones, kx::mb::OK | kx::mb::Critical);
        EXPECT_EQ(op->mensajes[0].texto,
                  "Verifique las siguientes opciones: \n\n1) Ha ingresado letras donde debe "
                  "ingresar numeros\n\n2) Debe ingresar una fecha y el formato es incorrecto\n\n"
                  "En el campo: " +
                      QString::fromLatin1(k.enElCampo) + u'\n' + QString::fromUtf8(k.motivo));
        EXPECT_TRUE(w.hayError());
        EXPECT_TRUE(w.cargada());
        EXPECT_EQ(campo(k.columna)->text(), k.valor);
        EXPECT_EQ(paginaDelAviso, 1);
        EXPECT_EQ(w.SSTab1->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), campo(k.columna));
        EXPECT_EQ(campo(k.columna)->selectedText(), k.valor);
        EXPECT_EQ(campo("CALLE")->text(), "MITRE");
        // Nothing reaches the table, and EditMode back at adEditNone shows the pending new row was
        // cancelled rather than left open.
        EXPECT_EQ(columna("11020101002", "CODIGO"), "<none>");
        EXPECT_EQ(w.datos()->EditMode(), ado::adEditNone);  // the started row was dropped

        // Mended, the same window saves.
        campo(k.columna)->clear();
        boton("GRABAR");
        EXPECT_FALSE(w.hayError()) << textos().join('\n').toStdString();
        EXPECT_EQ(columna("11020101002", "CALLE"), "MITRE");
        // Removes the saved row so the next case's save is again an insert.
        ejecuta("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '11020101002'");
    }
}

TEST_F(GrabacionCuentas, BorrarOnlyDeletesTheShownAccountsRowAndReplicatesIt) {
    auto& w = abre();
    // With no account shown, BORRAR is disabled, and pressing it neither asks for confirmation nor
    // deletes.
    EXPECT_FALSE(w.UtilKor1->borrarenabled());
    boton("BORRAR");  // a clear window deletes nothing, not even the table's first row
    EXPECT_TRUE(op->mensajes.empty());
    boton("NUEVO");
    EXPECT_FALSE(w.UtilKor1->borrarenabled());

    // The point of sale holds the row too.
    {
        // The row is put into the point-of-sale copy through a separate connection inside its own
        // block, so that copy has a row for the replicated delete to remove.
        ado::Connection c;
        c.Open(kx::test::textoConexion(pv01()));
        c.Execute("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE) VALUES ('21010101001', 'X')");
    }
    // Typing an existing code loads the account and enables BORRAR.
    escribe(w.txtFields[0], "21010101001");
    ASSERT_TRUE(w.UtilKor1->borrarenabled());
    boton("BORRAR");
    // No answer is queued, yet the deletion proceeds; the only message is the confirmation, whose
    // default button is the second one.
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, "Confirma la baja de este registro?");
    EXPECT_EQ(op->mensajes[0].titulo, "Atención!");
    EXPECT_EQ(op->mensajes[0].botones,
              kx::mb::YesNo | kx::mb::DefaultButton2 | kx::mb::Exclamation);
    EXPECT_EQ(columna("21010101001", "CODIGO"), "<none>");
    // Only the shown account's row goes; another account's row stays.
    EXPECT_EQ(columna("11020101001", "CODIGO"), "11020101001");
    EXPECT_EQ(columna(pv01(), "21010101001", "CODIGO"), "<none>");
    // The replicated delete is recorded as "DELETE MA_CUENTASADIC WHERE ..." without FROM; the
    // recorded writes are printed if the check fails.
    EXPECT_TRUE(escrituras().contains("DELETE MA_CUENTASADIC WHERE CODIGO = '21010101001'"))
        << escrituras().join('\n').toStdString();
    // Cleared, not showing another account.
    EXPECT_EQ(w.LblTitulo->text(), "...");
    EXPECT_EQ(campo("CALLE")->text(), "");
    EXPECT_FALSE(w.modificacion());
    EXPECT_FALSE(w.UtilKor1->borrarenabled());
}

TEST_F(GrabacionCuentas, ANoToTheConfirmationDeletesNothing) {
    auto& w = abreCuenta("21010101001");
    // Answering No leaves the row, the modify mode and the loaded values untouched.
    op->respuestas = {kx::resp::No};
    boton("BORRAR");
    EXPECT_EQ(columna("21010101001", "CODIGO"), "21010101001");
    EXPECT_TRUE(w.modificacion());
    EXPECT_EQ(campo("CALLE")->text(), "SAN MARTIN");
}

TEST_F(GrabacionCuentas, AFailedDeletionKeepsTheWindowAndReplicatesNothing) {
    {
        ado::Connection c;
        c.Open(kx::test::textoConexion(pv01()));
        c.Execute("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE) VALUES ('21010101001', 'X')");
    }
    auto& w = abre(QStringLiteral("21010101001"));
    // Another writer removes the row meanwhile: the deletion finds none by its code.
    ejecuta("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '21010101001'");
    // Yes answers the confirmation and Ignore answers the error that follows, giving exactly two
    // messages.
    op->respuestas = {kx::resp::Yes, kx::resp::Ignore};
    boton("BORRAR");
    ASSERT_EQ(op->mensajes.size(), 2u);
    EXPECT_TRUE(op->mensajes[1].titulo.contains("ActualizarDatos")) << op->mensajes[1].titulo.toStdString();
    EXPECT_TRUE(w.hayError());
    EXPECT_TRUE(w.cargada());
    EXPECT_EQ(campo("CONTACTO")->text(), "CARLOS DIAZ");
    // After the failure nothing is replicated, so the point of sale still holds its 'X' row.
    EXPECT_EQ(columna(pv01(), "21010101001", "CALLE"), "X");
}

// The file refuses to store the row until the trigger is dropped.
const QString kRechazaGrabar = QStringLiteral(
    "CREATE TRIGGER RECHAZA BEFORE UPDATE ON MA_CUENTASADIC BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;");

TEST_F(GrabacionCuentas, AStoreThatFailsOnRetryAndIgnoreKeepsTheTypedValues) {
    auto& w = abre(QStringLiteral("11020101001"));
    // The trigger aborts every UPDATE on the table, so each store attempt fails until it is
    // dropped.
    cnn.ExecuteNativeScript(kRechazaGrabar);
    llenaObligatorios();
    campo("TELEFONO")->setText("999");
    // Retry makes a second attempt that fails again; Ignore then gives up, so two error messages
    // appear.
    op->respuestas = {kx::resp::Retry, kx::resp::Ignore};
    boton("GRABAR");
    EXPECT_EQ(op->mensajes.size(), 2u) << textos().join('\n').toStdString();
    EXPECT_TRUE(w.hayError());
    EXPECT_TRUE(w.cargada());
    EXPECT_EQ(campo("TELEFONO")->text(), "999");
    // The failed edit is cancelled (adEditNone), but the typed "999" stays in the field for
    // another try.
    EXPECT_EQ(w.datos()->EditMode(), ado::adEditNone);
    EXPECT_EQ(columna("11020101001", "TELEFONO"), "011-4321-0000");
    EXPECT_EQ(columna(pv01(), "11020101001", "CODIGO"), "<none>");
}

TEST_F(GrabacionCuentas, ARetryThatSucceedsIsASuccessfulSave) {
    auto& w = abre(QStringLiteral("11020101001"));
    cnn.ExecuteNativeScript(kRechazaGrabar);
    llenaObligatorios();
    campo("TELEFONO")->setText("999");
    op->respuestas = {kx::resp::Retry};
    // While the error shows, the file takes writes again: the retry stores the row.
    bool devuelta = false;
    // std::exchange lets the trigger be dropped only on the first message shown, before Retry is
    // answered. The later PV02 notice leaves the database alone.
    op->alMostrar = [this, &devuelta](const QString&) {
        if (!std::exchange(devuelta, true)) cnn.ExecuteNativeScript(QStringLiteral("DROP TRIGGER RECHAZA"));
    };
    boton("GRABAR");
    // The first message is the store error and the second is the PV02 notice of the successful
    // retried save.
    ASSERT_EQ(op->mensajes.size(), 2u) << textos().join('\n').toStdString();
    EXPECT_EQ(op->mensajes[1].texto, kPV02Omitido);
    EXPECT_FALSE(w.hayError());
    EXPECT_FALSE(w.cargada());  // saved: back to the caller
    EXPECT_EQ(columna("11020101001", "TELEFONO"), "999");
    EXPECT_EQ(columna(pv01(), "11020101001", "TELEFONO"), "999");
}

TEST_F(GrabacionCuentas, ARequiredFieldStopsTheSaveAtTheFirstFailingField) {
    auto& w = abreCuenta("11020101002");
    llenaObligatorios();
    // Two required fields are emptied, but only the first one checked, Código Postal, is reported,
    // and the save stops there.
    campo("CPOSTAL")->clear();
    campo("PAIS")->clear();
    boton("GRABAR");
    EXPECT_EQ(textos(), QStringList{"Debe ingresar el campo : Código Postal"});
    EXPECT_TRUE(w.hayError());
    // The window stays in insert mode and writes nothing.
    EXPECT_TRUE(w.alta());
    EXPECT_EQ(columna("11020101002", "CODIGO"), "<none>");
}

TEST_F(GrabacionCuentas, ACodeWithAQuoteReachesTheReplicationAsOneLiteral) {
    // In the SQL literal the quote is doubled; the window below receives the raw code with a
    // single quote.
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, TIPOVISTA) VALUES "
            "('11020101''9', 'CON COMILLA', 0, 'CL')");
    abre(QStringLiteral("11020101'9"));
    llenaObligatorios();
    boton("GRABAR");
    EXPECT_EQ(textos(), QStringList{kPV02Omitido});
    // The point-of-sale row is looked up with the quote doubled, as in the INSERT above. Finding
    // it with CALLE set shows the replicated statement carried the code as one literal.
    EXPECT_EQ(columna(pv01(), "11020101''9", "CALLE"), "MITRE");
}

}  // namespace
