// The custom-field grid inside the account window: filled with each account shown and
// saved with the row, through the window's toolbar.

#include <QRegularExpression>

#include "BaseCuentasAdic.h"
#include "GrillaFlex.h"
#include "LocaleDePrueba.h"

namespace {

using kx::test::BaseCuentasAdic;

class GrillaCuentas : public BaseCuentasAdic {
  protected:
    // The grid's rows under the header as "name=value".
    QStringList filas() const {
        QStringList l;
        for (int r = 1; r < ventana->MSFlexGrid1->Rows(); ++r)
            l << ventana->MSFlexGrid1->TextMatrix(r, 0) + u'=' + ventana->MSFlexGrid1->TextMatrix(r, 1);
        return l;
    }
};

TEST_F(GrillaCuentas, EachAccountShownRebuildsTheGridFromItsRow) {
    abreCuenta("11020101001");
    EXPECT_EQ(filas(), QStringList({"P_RUBRO=ALMACEN", "P_CUPO=50000", "P_ALTA=01/03/2024"}));

    // An accepted account without a row gets its own empty fields, not the previous ones.
    boton("CANCELAR");
    escribe(ventana->txtFields[0], "11020101002");
    ASSERT_TRUE(ventana->alta());
    EXPECT_EQ(filas(), QStringList({"P_RUBRO=", "P_CUPO=", "P_ALTA="}));
}

// On the users' machines (decimal comma) the amount field and the number cells show the
// comma, a grouped amount typed with it is read whole, and both are stored with the point.
TEST_F(GrillaCuentas, UnderADecimalCommaAmountsAndNumbersShowTheCommaAndStoreExactly) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    ejecuta("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 1500000.5, P_CUPO = 12.53 "
            "WHERE CODIGO = '11020101001'");
    abreCuenta("11020101001");
    EXPECT_EQ(campo("LIMITE_CREDITO")->text(), "1500000,50");
    EXPECT_EQ(filas(), QStringList({"P_RUBRO=ALMACEN", "P_CUPO=12,53", "P_ALTA=01/03/2024"}));
    campo("LIMITE_CREDITO")->setText("1.500.000,75");
    boton("GRABAR");
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_EQ(columna("11020101001", "LIMITE_CREDITO"), "1500000.75");
    EXPECT_EQ(columna("11020101001", "P_CUPO"), "12.53");
}

TEST_F(GrillaCuentas, GivenAccountWithoutARowStartsWithEmptyCustomFields) {
    abre(QStringLiteral("11020101002"));
    EXPECT_EQ(filas(), QStringList({"P_RUBRO=", "P_CUPO=", "P_ALTA="}));
}

TEST_F(GrillaCuentas, AValueStillInTheEditorIsSavedWithTheRow) {
    auto& w = abreCuenta("11020101001");
    w.SSTab1->setCurrentIndex(2);
    activa(w);
    w.MSFlexGrid1->setRow(1);
    w.MSFlexGrid1->setCol(1);
    int tecla = 'K';
    w.MsflexGridEdt(*w.MSFlexGrid1, *w.TxtEdit, tecla);
    ASSERT_FALSE(w.TxtEdit->isHidden());
    QTest::keyClicks(w.TxtEdit, "IOSCO");
    boton("GRABAR");  // the toolbar takes no focus: the editor is still open
    EXPECT_TRUE(op->mensajes.empty()) << textos().join('\n').toStdString();
    EXPECT_EQ(columna("11020101001", "P_RUBRO"), "KIOSCO");
    EXPECT_EQ(columna("11020101001", "P_CUPO"), "50000");
    EXPECT_EQ(columna(pv01(), "11020101001", "P_RUBRO"), "KIOSCO");
}

}  // namespace
