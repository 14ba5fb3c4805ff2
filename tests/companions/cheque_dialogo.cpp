// The cheque dialog: field checks, the side checks of a received and a delivered
// cheque, Aceptar, Cancelar, the keys and the two lookups.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <memory>

#include "cheque/FrmCpteBancario.h"
#include "LocaleDePrueba.h"
#include "Teclado.h"
#include "UtilidadesKor.h"
#include "cheque_base.h"

namespace {

using kx::test::BaseCheque;

const QString kAviso = "Aviso al Operador";
const QString kNumeroNoValido =
    QString::fromUtf8("Campo Numero: Debe ingresar una valor numérico (solo dígitos)");
const QString kClearingIncorrecto =
    "Campo Clearing: Valor incorrecto. Valores admitidos: 0, 24, 48, 72, 96, 120, 144 o 168";
// Past what a double holds, either way: no reading of them may stop the dialog.
const std::string kEnorme(400, '9');
const std::string kDiminuto = "0," + std::string(399, '0') + "1";
const QString kLibrosBanco7 =
    "Rangos Habilitados: \r\nSerie: A Desde: 1 Hasta: 500\r\nSerie: A Desde: 1001 Hasta: 1500";

class DialogoCheque : public BaseCheque {
  protected:
    // A loaded dialog for a journal line of side `dh` and account `cuenta`.
    FrmCpteBancario& dialogo(const QString& dh = "D", const QString& cuenta = "") {
        w = std::make_unique<FrmCpteBancario>();
        w->PDH = dh;
        w->PCuenta = cuenta;
        w->TC = "RECI";
        w->IdComprobante = "000100000077X";
        w->Form_Load();
        return *w;
    }
    QLineEdit* campo(const char* dataField) {
        return w->txtFields[controlesKor().IndiceCampo(dataField, w->txtFields)];
    }
    // Fills series, number, bank and amount of a cheque.
    void cheque(const QString& serie, const QString& numero, const QString& banco,
                const QString& importe) {
        campo("Serie")->setText(serie);
        campo("CpteBancario")->setText(numero);
        campo("IdBanco")->setText(banco);
        campo("Importe")->setText(importe);
    }
    // CampoValida on the field; true when it passed.
    bool valida(const char* dataField) {
        w->CampoValida(campo(dataField));
        return !w->errorCampo();
    }
    std::unique_ptr<FrmCpteBancario> w;
};

TEST_F(DialogoCheque, CampoValidaRules) {
    struct Caso {
        const char* campo;
        const char* texto;
        bool pasa;
        std::vector<QString> mensajes;
        const char* queda = nullptr;  // the field's text afterwards, when it changes
    } casos[] = {
        {"Clearing", "", true, {}, "48"},
        {"Clearing", "0", true, {}},
        {"Clearing", "24", true, {}},
        {"Clearing", "168", true, {}},
        {"Clearing", "024", true, {}, "24"},  // shown and handed back as read
        {"Clearing", "36", false, {kClearingIncorrecto}},
        {"Clearing", "169", false, {kClearingIncorrecto}},
        {"Clearing", "24,5", false, {kClearingIncorrecto}},  // never read as 24
        {"Clearing", "abc", false, {"Campo Clearing: Se requiere un valor numerico"}},
        {"Clearing", kEnorme.c_str(), false, {kClearingIncorrecto}},
        {"Clearing", kDiminuto.c_str(), false, {kClearingIncorrecto}},
        {"Clearing", "99999999999999999999", false, {kClearingIncorrecto}},
        {"Vencimiento", "", true, {}},
        {"Vencimiento", "14/06/2026", true, {"Aviso: La Fecha Ingresada en Menor a la Actual"}},
        {"Vencimiento", "15/06/2027", true, {}},  // 365 days ahead
        {"Vencimiento", "16/06/2027", false, {QString::fromUtf8("Fecha Incorrecta, verifique el año ingresado")}},
        {"Vencimiento", "11/05/2025", false,  // 400 days back: the warning, then the error
         {"Aviso: La Fecha Ingresada en Menor a la Actual",
          QString::fromUtf8("Fecha Incorrecta, verifique el año ingresado")}},
        {"Vencimiento", "31/02/2026", false, {"Campo Vencimiento: Se requiere una Fecha"}},
        {"Serie", "", true, {}},
        {"Serie", "A", true, {}},
        {"Serie", "AB", false, {"Serie: Incorrecto"}},
        {"IdBanco", "", false, {"Codigo de Banco: Se requiere un valor"}},
        {"IdBanco", "99", false, {"Codigo de Banco Inexistente!!1"}},
        {"IdBanco", "7", true, {}},
        {"IdBanco", kEnorme.c_str(), false, {"Codigo de Banco Inexistente!!1"}},
        {"CpteBancario", "12a4", false, {kNumeroNoValido}},
        {"CpteBancario", "1.500", false, {kNumeroNoValido}},
        {"CpteBancario", "-5", false, {kNumeroNoValido}},
        {"CpteBancario", "1234", true, {}},
        {"CpteBancario", "0101", true, {}, "101"},
        {"CpteBancario", "000", true, {}, "0"},
        {"CpteBancario", kEnorme.c_str(), true, {}},
        {"Importe", "", true, {}},
        {"Importe", "no es importe", false, {QString::fromUtf8("Campo Importe: debe ser un número")}},
        {"Importe", "$1500", false, {QString::fromUtf8("Campo Importe: debe ser un número")}},
        {"Importe", "2OO", false, {QString::fromUtf8("Campo Importe: debe ser un número")}},
        {"CuitLibrador", "cualquiera", true, {}},
    };
    // No side: the bank and clearing rules run without cheque checks.
    dialogo("X");
    for (const Caso& c : casos) {
        op->mensajes.clear();
        QLineEdit* e = campo(c.campo);
        e->setMaxLength(32767);  // as pasted past the box's limit
        e->setText(c.texto);
        EXPECT_EQ(valida(c.campo), c.pasa) << c.campo << " " << c.texto;
        EXPECT_EQ(textos(), c.mensajes) << c.campo << " " << c.texto;
        for (const auto& m : op->mensajes) {
            EXPECT_EQ(m.botones, kx::mb::Information | kx::mb::OK);
            EXPECT_EQ(m.titulo, m.texto.startsWith("Aviso: La Fecha") ? "Aviso!" : kAviso);
        }
        EXPECT_EQ(e->text(), c.queda ? c.queda : c.texto) << c.campo;
    }
}

TEST_F(DialogoCheque, BankRuleShowsTheDescriptionOrEmptiesIt) {
    dialogo("X");
    EXPECT_EQ(w->LblDescBco->text(), "...");  // loading validates nothing
    campo("IdBanco")->setText(" 11");
    EXPECT_TRUE(valida("IdBanco"));
    EXPECT_EQ(w->LblDescBco->text(), "BANCO PROVINCIA");
    campo("IdBanco")->setText("99");
    EXPECT_FALSE(valida("IdBanco"));
    EXPECT_EQ(w->LblDescBco->text(), "");
}

TEST_F(DialogoCheque, BlankNumberEmptiesFiveFieldsAndGoesToTheCuit) {
    dialogo();
    muestra(*w);
    for (const char* c : {"Vencimiento", "Importe", "Clearing", "IdBanco", "Serie", "CuitLibrador"})
        campo(c)->setText("1");
    campo("CpteBancario")->setFocus();
    EXPECT_TRUE(valida("CpteBancario"));
    for (const char* c : {"Vencimiento", "Importe", "Clearing", "IdBanco", "Serie"})
        EXPECT_EQ(campo(c)->text(), "") << c;
    EXPECT_EQ(campo("CuitLibrador")->text(), "1");
    EXPECT_TRUE(campo("CuitLibrador")->hasFocus());
}

// Enter moves on from where the rule put the focus, past the cheque's fields; the next
// Enter presses Aceptar, which has no cheque left to check.
TEST_F(DialogoCheque, EnterOnABlankNumberGoesPastTheChequeToAceptar) {
    dialogo("D");
    cheque("A", "", "7", "100");
    campo("Vencimiento")->setText("30/06/2026");
    campo("CuitLibrador")->setText("20-1");
    muestra(*w);
    campo("CpteBancario")->setFocus();
    QTest::keyClick(campo("CpteBancario"), Qt::Key_Return);
    for (const char* c : {"Vencimiento", "Importe", "Clearing", "IdBanco", "Serie"})
        EXPECT_EQ(campo(c)->text(), "") << c;
    ASSERT_TRUE(w->CmdAceptar->hasFocus()) << QApplication::focusWidget();
    QTest::keyClick(w->CmdAceptar, Qt::Key_Return);
    EXPECT_TRUE(op->mensajes.empty()) << op->mensajes.front().texto.toStdString();
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
    EXPECT_FALSE(w->PCancelar);
    EXPECT_EQ(w->PNroComprobanteBancario, "");
    EXPECT_EQ(w->PCuitLibrador, "20-1");
}

TEST_F(DialogoCheque, ReceivedChequeAgainstThePortfolio) {
    struct Caso {
        const char* tc;
        const char* comprobante;
        const char* importe;
        bool pasa;
        const char* mensaje;
    } casos[] = {
        {"FAVE", "000100000077X", "1500", false, "El cheque informado ya se encuentra en cartera"},
        {"RECI", "000100000078X", "1500", false, "El cheque informado ya se encuentra en cartera"},
        {"RECI", "000100000077X", "1500,00", true, ""},  // the voucher being edited
        {"reci", "000100000077x", "1500", true, ""},
        {"RECI", "000100000077X", "1400", true,
         "Aviso: Ya se encuentra registrado un cheque con el mismo numero y banco!"},
        {"FAVE", "000100000077X", "", true, ""},  // another amount, typed as 0: no word
    };
    for (const Caso& c : casos) {
        dialogo("D");
        w->TC = c.tc;
        w->IdComprobante = c.comprobante;
        cheque("A", "1234", "7", c.importe);
        campo("Clearing")->setText("24");
        // The bank and the clearing rules both run the check.
        for (const char* regla : {"IdBanco", "Clearing"}) {
            op->mensajes.clear();
            EXPECT_EQ(valida(regla), c.pasa) << c.tc << c.comprobante << c.importe << regla;
            EXPECT_EQ(textos(), *c.mensaje ? std::vector<QString>{c.mensaje} : std::vector<QString>{})
                << c.tc << c.comprobante << c.importe;
        }
    }
    // A row without its voucher never counts as the voucher being edited.
    ejecuta("UPDATE V_ChequesEnCartera SET Sucursal = NULL, Numero = NULL, Letra = NULL");
    dialogo("D");
    w->IdComprobante = "";
    cheque("A", "1234", "7", "1500");
    EXPECT_FALSE(valida("IdBanco"));
    // A cheque not in portfolio passes.
    dialogo("D");
    cheque("A", "1235", "7", "1500");
    EXPECT_TRUE(valida("IdBanco"));
}

TEST_F(DialogoCheque, DeliveredChequeByKindOfAccount) {
    const QString libros = kLibrosBanco7;
    struct Caso {
        const char* dh;
        const char* cuenta;
        const char* serie;
        const char* numero;
        const char* banco;
        const char* comprobante;
        bool pasa;
        std::vector<QString> mensajes;
    } casos[] = {
        // Own cheques (CH or DB seen as BC).
        {"H", "11010201001", "A", "600", "7", "", false,
         {libros, "El Numero informado no es valido, verifique el control de Chequeras"}},
        {"H", "11010201001", "A", "101", "7", "", false, {"El Numero de Cheque ya se encuentra registrado"}},
        {"H", "11010201001", "A", "300", "7", "", true, {}},
        {"h", "11010201002", "B", "200", "11", "", true, {}},
        // Cheques of others: in portfolio, delivered by this voucher, or neither.
        {"H", "11010101010", "A", "1234", "7", "000100000001X", true, {}},
        {"H", "11010101010", "B", "5678", "11", "000100000099X", true, {}},
        {"H", "11010101010", "B", "5678", "11", "000100000098X", false, {"El Cheque Informado es Inexistente!!"}},
        {"H", "11010101010", "C", "1", "14", "000100000099X", false, {"El Cheque Informado es Inexistente!!"}},
        // No check: no account, cash or card account, no side.
        {"H", " ", "C", "1", "14", "", true, {}},
        {"H", "11010101001", "C", "1", "14", "", true, {}},
        {"H", "11010101011", "C", "1", "14", "", true, {}},
        {"Z", "11010101010", "C", "1", "14", "", true, {}},
    };
    for (const Caso& c : casos) {
        dialogo(c.dh, c.cuenta);
        w->TC = "OPAG";
        w->IdComprobante = c.comprobante;
        cheque(c.serie, c.numero, c.banco, "800");
        op->mensajes.clear();
        EXPECT_EQ(valida("IdBanco"), c.pasa) << c.cuenta << " " << c.numero;
        EXPECT_EQ(textos(), c.mensajes) << c.cuenta << " " << c.numero;
    }
}

TEST_F(DialogoCheque, TypedQuotesNeverBreakTheChequeQueries) {
    // Through every query of both sides and of Aceptar: a quote only ever fails a check.
    for (const char* cuenta : {"11010201001", "11010101010"}) {
        for (const char* dh : {"D", "H"}) {
            dialogo(dh, cuenta);
            w->TC = "O'P";
            w->IdComprobante = "0'01000000'9X";
            cheque("'", "1", "7", "1");
            op->mensajes.clear();
            w->CmdAceptar_Click();
            for (const auto& m : op->mensajes)
                EXPECT_FALSE(m.titulo.startsWith("Error")) << m.texto.toStdString();
        }
    }
}

TEST_F(DialogoCheque, LoadingFillsTheFieldsFromTheVariables) {
    w = std::make_unique<FrmCpteBancario>();
    w->PNroComprobanteBancario = "1234";
    w->PVencimiento = "01/07/2026";
    w->PImporte = kx::Moneda::desdeEntero(1500);
    w->PSerie = "A";
    w->PIdBanco = "   7";
    w->PClearing = "24";
    w->PCuitLibrador = "20-12345678-9";
    w->Form_Load();
    EXPECT_EQ(campo("CpteBancario")->text(), "1234");
    EXPECT_EQ(campo("Vencimiento")->text(), "01/07/2026");
    EXPECT_EQ(campo("Importe")->text(), "1500" + QLocale().decimalPoint() + "00");
    EXPECT_EQ(campo("Serie")->text(), "A");
    EXPECT_EQ(campo("IdBanco")->text(), "   7");
    EXPECT_EQ(campo("Clearing")->text(), "24");
    EXPECT_EQ(campo("CuitLibrador")->text(), "20-12345678-9");
    dialogo();
    EXPECT_EQ(campo("Importe")->text(), "");  // 0 shows as nothing
}

// Under the users' decimal comma "1.500" is fifteen hundred: the field shows what was
// read once it is left, and that amount is handed back. The keypad's decimal key types
// the comma.
TEST_F(DialogoCheque, AnAmountTypedInTheUsersConventionShowsAsReadAndComesBackSo) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    struct Caso {
        const char* tecleado;
        Qt::Key salida;
        const char* mostrado;
        const char* devuelto;
    } casos[] = {
        {"1.500", Qt::Key_Tab, "1500,00", "1500"},
        {"1.500", Qt::Key_Return, "1500,00", "1500"},
        {"1.234,5", Qt::Key_Tab, "1234,50", "1234.5"},
        {"0.5", Qt::Key_Return, "0,50", "0.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        dialogo("X");
        cheque("A", "1234", "7", "");
        muestra(*w);
        QLineEdit* importe = campo("Importe");
        importe->setFocus();
        QTest::keyClicks(importe, c.tecleado);
        QTest::keyClick(importe, c.salida);
        EXPECT_EQ(importe->text(), c.mostrado);
        EXPECT_NE(QApplication::focusWidget(), importe);
        w->CmdAceptar_Click();
        EXPECT_EQ(w->PImporte, *kx::Moneda::desdeTexto(QString::fromLatin1(c.devuelto)));
    }
    // A click elsewhere leaves it too; the keypad's point is the users' comma.
    dialogo("X");
    cheque("A", "1234", "7", "");
    muestra(*w);
    QLineEdit* importe = campo("Importe");
    importe->setFocus();
    QTest::keyClicks(importe, "12");
    QTest::keyClick(importe, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(importe, "5");
    EXPECT_EQ(importe->text(), "12,5");
    QTest::mouseClick(campo("CuitLibrador"), Qt::LeftButton);
    EXPECT_EQ(importe->text(), "12,50");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->PImporte, *kx::Moneda::desdeTexto(QStringLiteral("12.5")));
}

// An amount that is no number (a slip of the keys) is refused naming the field when it
// is left with Tab or a click, on Enter and on Aceptar; the focus goes back to it, the
// dialog stays open and the caller's amount is never replaced by 0.
TEST_F(DialogoCheque, AnAmountThatIsNoNumberIsRefusedAndNeverHandedBack) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    enum class Salida { Tab, Clic, Enter, Aceptar };
    for (const char* deslice : {"1.500.00", "1.5.0", "--5"})
        for (Salida salida : {Salida::Tab, Salida::Clic, Salida::Enter, Salida::Aceptar}) {
            SCOPED_TRACE(std::string(deslice) + " " + std::to_string(int(salida)));
            dialogo("X");
            w->PImporte = kx::Moneda::desdeEntero(77);
            cheque("A", "1234", "7", "");
            muestra(*w);
            QLineEdit* importe = campo("Importe");
            importe->setFocus();
            QTest::keyClicks(importe, deslice);
            switch (salida) {
                case Salida::Tab: QTest::keyClick(importe, Qt::Key_Tab); break;
                case Salida::Clic: QTest::mouseClick(campo("CuitLibrador"), Qt::LeftButton); break;
                case Salida::Enter: QTest::keyClick(importe, Qt::Key_Return); break;
                case Salida::Aceptar: QTest::mouseClick(w->CmdAceptar, Qt::LeftButton); break;
            }
            EXPECT_EQ(textos(), std::vector<QString>{QString::fromUtf8("Campo Importe: debe ser un número")});
            EXPECT_EQ(QApplication::focusWidget(), importe);
            EXPECT_EQ(importe->text(), deslice);
            op->mensajes.clear();
            w->CmdAceptar_Click();
            EXPECT_EQ(textos(), std::vector<QString>{QString::fromUtf8("Campo Importe: debe ser un número")});
            EXPECT_NE(w->estado(), FrmCpteBancario::Estado::Oculta);
            EXPECT_EQ(w->PImporte, kx::Moneda::desdeEntero(77));
            op->mensajes.clear();
        }
}

// An amount longer than the ten characters that may be typed shows whole, as read when
// the field is left and as the caller's amount when the dialog opens.
TEST_F(DialogoCheque, ALargeAmountShowsWhole) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    dialogo("X");
    cheque("A", "1234", "7", "");
    muestra(*w);
    QLineEdit* importe = campo("Importe");
    importe->setFocus();
    QTest::keyClicks(importe, "12.345.678");
    QTest::keyClick(importe, Qt::Key_Tab);
    EXPECT_EQ(importe->text(), "12345678,00");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->PImporte, kx::Moneda::desdeEntero(12345678));

    w = std::make_unique<FrmCpteBancario>();
    w->PImporte = kx::Moneda::desdeEntero(12345678);
    w->Form_Load();
    EXPECT_EQ(campo("Importe")->text(), "12345678,00");
}

TEST_F(DialogoCheque, AceptarOnABlankDialogReturnsEmptyValues) {
    dialogo("D");
    w->PSerie = "Z";  // what the caller put there is replaced
    w->CmdAceptar_Click();
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(w->PSerie, "");
    EXPECT_EQ(w->PNroComprobanteBancario, "");
    EXPECT_EQ(w->PIdBanco, "");
    EXPECT_TRUE(w->PImporte.esCero());
    EXPECT_FALSE(w->PCancelar);

    dialogo("D");
    campo("CuitLibrador")->setText("20-12345678-9");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
    EXPECT_EQ(w->PCuitLibrador, "20-12345678-9");
}

TEST_F(DialogoCheque, AceptarChecksEveryFieldAndCopiesThemUntrimmed) {
    dialogo("D");
    cheque("B", "99 ", "11", "250,5");
    campo("Vencimiento")->setText("30/06/2026");
    w->CmdAceptar_Click();
    ASSERT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
    EXPECT_EQ(w->PNroComprobanteBancario, "99");  // the number as read
    EXPECT_EQ(w->PClearing, "48");  // the blank clearing got its default
    EXPECT_EQ(w->PImporte, kx::Moneda::desdeTexto(u"250.5").value());
    EXPECT_EQ(w->PIdBanco, "11");
    EXPECT_EQ(w->PVencimiento, "30/06/2026");

    // A blank number with other fields filled: they are emptied, then the bank fails.
    dialogo("D");
    cheque("B", "", "11", "250");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Cargada);
    EXPECT_EQ(textos(), std::vector<QString>{"Codigo de Banco: Se requiere un valor"});
    EXPECT_EQ(w->PSerie, "");
}

TEST_F(DialogoCheque, AceptarOfADeliveredChequeComparesTheReceivedAmount) {
    struct Caso {
        const char* dh;
        const char* recibido;  // amount of the receiving debit line
        bool pasa;
    } casos[] = {{"H", "1500.00", true}, {"H", "1400", false}, {"h", "1400", false}, {"D", "1400", true}};
    for (const Caso& c : casos) {
        ejecuta(QString("UPDATE MV_ASIENTOS SET IMPORTE = %1 WHERE NroComprobanteBancario = 'A-1234'")
                    .arg(c.recibido));
        dialogo(c.dh);
        cheque("A", "1234", "7", "1500");
        op->mensajes.clear();
        w->CmdAceptar_Click();
        EXPECT_EQ(w->estado() == FrmCpteBancario::Estado::Oculta, c.pasa) << c.dh << c.recibido;
        if (c.pasa) {
            EXPECT_TRUE(op->mensajes.empty());
        } else {
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto, "El importe informado para el cheque es incorrecto!!!");
            EXPECT_EQ(op->mensajes[0].titulo, "Aviso al Usuario");
            EXPECT_TRUE(w->errorCampo());
            EXPECT_EQ(w->PNroComprobanteBancario, "");  // nothing copied
        }
    }
}

TEST_F(DialogoCheque, AceptarIsNotBlockedByAnEarlierFailedEnter) {
    dialogo("D");
    muestra(*w);
    campo("Clearing")->setFocus();
    campo("Clearing")->setText("36");
    QTest::keyClick(campo("Clearing"), Qt::Key_Return);
    ASSERT_TRUE(w->errorCampo());
    EXPECT_TRUE(campo("Clearing")->hasFocus());  // the focus stays
    campo("Clearing")->clear();
    w->CmdAceptar_Click();
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
}

TEST_F(DialogoCheque, CancelarKeepsTheCallersValuesThroughTheOperatorSeam) {
    w = std::make_unique<FrmCpteBancario>();
    w->PSerie = "A";
    w->PNroComprobanteBancario = "1234";
    op->modales.push_back([this](QDialog&) {
        campo("Serie")->setText("B");
        w->CmdCancelar->click();
        return w->result();
    });
    EXPECT_EQ(w->Mostrar(), QDialog::Rejected);
    EXPECT_TRUE(w->PCancelar);
    EXPECT_EQ(w->PSerie, "A");
    EXPECT_EQ(w->PNroComprobanteBancario, "1234");
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
}

TEST_F(DialogoCheque, EnterChecksTheFieldAndMovesOnOnlyWhenItPassed) {
    dialogo("D");
    muestra(*w);
    campo("Serie")->setFocus();
    QTest::keyClicks(campo("Serie"), "A");
    QTest::keyClick(campo("Serie"), Qt::Key_Return);
    EXPECT_TRUE(campo("CpteBancario")->hasFocus());
    EXPECT_EQ(w->ultimoCampo(), 0);
    QTest::keyClicks(campo("CpteBancario"), "12");
    QTest::keyClick(campo("CpteBancario"), Qt::Key_Return);
    EXPECT_TRUE(campo("Vencimiento")->hasFocus());
    // The due date takes digits and "/" only.
    QTest::keyClicks(campo("Vencimiento"), "3x0/06/2026");
    EXPECT_EQ(campo("Vencimiento")->text(), "30/06/2026");
    QTest::keyClick(campo("Vencimiento"), Qt::Key_Return);
    EXPECT_TRUE(campo("Importe")->hasFocus());
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Cargada);  // Enter never pressed Aceptar
}

TEST_F(DialogoCheque, BankLookupFillsOrEmptiesTheField) {
    dialogo();
    muestra(*w);
    campo("IdBanco")->setText("14");
    campo("IdBanco")->setFocus();
    ASSERT_EQ(w->ultimoCampo(), 3);
    eligeEnLista(0, "");
    // F5 is the window's, whichever control has the focus.
    w->CmdAceptar->setFocus();
    QTest::keyClick(w->CmdAceptar, Qt::Key_F5);
    EXPECT_EQ(op->modalesMostrados, 1);
    EXPECT_EQ(campo("IdBanco")->text(), "");

    eligeEnLista(0, "BANCO PROVINCIA");
    QTest::keyClick(campo("Serie"), Qt::Key_F5);
    EXPECT_EQ(campo("IdBanco")->text().trimmed(), "11");
    EXPECT_EQ(w->LblDescBco->text(), "...");  // not validated
}

TEST_F(DialogoCheque, PortfolioLookupFillsTheChequeFromItsRow) {
    dialogo();
    muestra(*w);
    campo("CuitLibrador")->setText("20-1");
    campo("Serie")->setFocus();
    eligeEnLista(1, "A-1234");
    QTest::keyClick(campo("Serie"), Qt::Key_F5);
    EXPECT_EQ(campo("Serie")->text(), "A");
    EXPECT_EQ(campo("CpteBancario")->text(), "1234");
    EXPECT_EQ(campo("Vencimiento")->text(), "01/07/2026");
    EXPECT_EQ(utilidadesKor().TextoAMoneda(campo("Importe")->text()), kx::Moneda::desdeEntero(1500));
    EXPECT_EQ(campo("IdBanco")->text(), "   7");
    EXPECT_EQ(campo("Clearing")->text(), "24");
    EXPECT_EQ(campo("CuitLibrador")->text(), "20-1");
    EXPECT_TRUE(op->mensajes.empty());

    // A stored number without "-": no series, the whole text is the number.
    ejecuta("UPDATE V_ChequesEnCartera SET NroComprobanteBancario = '777'");
    eligeEnLista(1, "777");
    w->CmdConsultar_Click();
    EXPECT_EQ(campo("Serie")->text(), "");
    EXPECT_EQ(campo("CpteBancario")->text(), "777");
}

// A message box holds the focus while it is shown; the application gives it back to
// the dialog only after the box has gone. A warning that lets the date pass must still
// move the focus on.
TEST_F(DialogoCheque, EnterPastADueDateWarningMovesOn) {
    dialogo("D");
    muestra(*w);
    op->alMostrar = [](const QString&) {
        QWidget caja;
        QLineEdit boton(&caja);
        caja.show();
        QApplication::setActiveWindow(&caja);
        boton.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&caja));
    };
    QLineEdit* vencimiento = campo("Vencimiento");
    vencimiento->setFocus();
    QTest::keyClicks(vencimiento, "14/06/2026");
    QTest::keyClick(vencimiento, Qt::Key_Return);
    op->alMostrar = nullptr;
    EXPECT_EQ(textos(), std::vector<QString>{"Aviso: La Fecha Ingresada en Menor a la Actual"});
    EXPECT_FALSE(w->errorCampo());
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_TRUE(campo("Importe")->hasFocus());
    EXPECT_EQ(textos().size(), 1u);  // no second warning
}

TEST_F(DialogoCheque, OpensCentredOnItsHost) {
    QWidget anfitrion;
    anfitrion.setGeometry(30, 40, 900, 700);
    anfitrion.show();
    FrmCpteBancario d(&anfitrion);
    d.Form_Load();
    EXPECT_LE((d.frameGeometry().center() - anfitrion.frameGeometry().center()).manhattanLength(),
              6);
    d.show();  // shown, it keeps its place and size
    EXPECT_LE((d.frameGeometry().center() - anfitrion.frameGeometry().center()).manhattanLength(),
              6);
    d.hide();
}

TEST_F(DialogoCheque, F5FromTheDueDateDoesNothing) {
    dialogo();
    muestra(*w);
    campo("Vencimiento")->setFocus();
    QTest::keyClick(campo("Vencimiento"), Qt::Key_F5);
    EXPECT_EQ(op->modalesMostrados, 0);
    EXPECT_TRUE(op->mensajes.empty());
}

}  // namespace

namespace {

TEST_F(DialogoCheque, AnUntrappedRunTimeErrorGoesToTheErrorDialogAndTheDialogStays) {
    dialogo("D");
    campo("Importe")->setMaxLength(32767);
    cheque("A", "1235", "7", "99999999999999999999");  // beyond the money range
    w->CmdAceptar_Click();
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].titulo, "Error en CmdAceptar_Click");
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Cargada);
    EXPECT_TRUE(w->PImporte.esCero());
}

}  // namespace

namespace {

// Types `texto` into the field with the focus and presses `tecla` there.
void teclea(const QString& texto, Qt::Key tecla = Qt::Key_Return) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClicks(foco, texto);
    QTest::keyClick(foco, tecla);
}

// Against the signed cheque A-101 of the own-cheque account, typed through the keys: every
// spelling of 101 is refused as that cheque, and what passes comes back as it was checked.
TEST_F(DialogoCheque, AChequeNumberIsCheckedAndHandedBackInTheOneFormRead) {
    const QString firmado = "El Numero de Cheque ya se encuentra registrado";
    struct Caso {
        const char* tecleado;
        const char* leido;  // the number field once checked
        std::vector<QString> mensajes;
        const char* devuelto;  // nullptr: refused, nothing handed back
    } casos[] = {
        {"101", "101", {firmado}, nullptr},
        {"0101", "101", {firmado}, nullptr},
        {"00101", "101", {firmado}, nullptr},
        {"0300", "300", {}, "300"},
        {"1.500", "1.500", {kNumeroNoValido}, nullptr},  // refused at the number itself
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        op->mensajes.clear();
        dialogo("H", "11010201001");
        muestra(*w);
        campo("Serie")->setFocus();
        teclea("A");
        teclea(c.tecleado);
        EXPECT_EQ(campo("CpteBancario")->text(), c.leido);
        if (campo("CpteBancario")->hasFocus()) {
            EXPECT_EQ(textos(), c.mensajes);
        } else {
            teclea("30/06/2026");
            teclea("800");
            teclea("7");
            EXPECT_EQ(textos(), c.mensajes);
        }
        if (!c.mensajes.empty()) {
            EXPECT_TRUE(campo("CpteBancario")->hasFocus());
        }
        op->mensajes.clear();
        QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
        if (c.devuelto) {
            EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
            EXPECT_EQ(w->PNroComprobanteBancario, c.devuelto);
            EXPECT_TRUE(op->mensajes.empty());
        } else {
            EXPECT_EQ(textos(), c.mensajes);
            EXPECT_NE(w->estado(), FrmCpteBancario::Estado::Oculta);
            EXPECT_EQ(w->PNroComprobanteBancario, "");
        }
    }
    // A number the caller passed is read the same way by the checks that never saw it typed.
    w = std::make_unique<FrmCpteBancario>();
    w->PDH = "H";
    w->PCuenta = "11010201001";
    w->PSerie = "A";
    w->PNroComprobanteBancario = "0101";
    w->PIdBanco = "7";
    w->Form_Load();
    op->mensajes.clear();
    EXPECT_FALSE(valida("IdBanco"));
    EXPECT_EQ(textos(), std::vector<QString>{firmado});
    // The portfolio check too: A-01234 is the portfolio's A-1234.
    dialogo("D");
    w->TC = "FAVE";
    cheque("A", "01234", "7", "1500");
    op->mensajes.clear();
    EXPECT_FALSE(valida("IdBanco"));
    EXPECT_EQ(textos(), std::vector<QString>{"El cheque informado ya se encuentra en cartera"});
    EXPECT_EQ(campo("CpteBancario")->text(), "1234");
}

// After each refusal the focus is on the field the message names, its text selected,
// whether the rule ran on Enter, on Tab, on a click or on Aceptar.
TEST_F(DialogoCheque, AfterARefusalTheFocusIsOnTheFieldTheMessageNames) {
    const QString fueraDeChequera = "El Numero informado no es valido, verifique el control de Chequeras";
    enum class Salida { Enter, Tab, Clic, Aceptar };
    for (Salida salida : {Salida::Enter, Salida::Tab, Salida::Clic, Salida::Aceptar}) {
        SCOPED_TRACE(int(salida));
        op->mensajes.clear();
        dialogo("H", "11010201001");
        cheque("A", "600", "", "800");
        muestra(*w);
        QLineEdit* banco = campo("IdBanco");
        banco->setFocus();
        QTest::keyClicks(banco, "7");
        switch (salida) {
            case Salida::Enter: QTest::keyClick(banco, Qt::Key_Return); break;
            case Salida::Tab: QTest::keyClick(banco, Qt::Key_Tab); break;
            case Salida::Clic: QTest::mouseClick(campo("CuitLibrador"), Qt::LeftButton); break;
            case Salida::Aceptar: QTest::mouseClick(w->CmdAceptar, Qt::LeftButton); break;
        }
        QCoreApplication::processEvents();
        // Every enabled book of the bank and series, then the refusal.
        EXPECT_EQ(textos(), (std::vector<QString>{kLibrosBanco7, fueraDeChequera}));
        EXPECT_EQ(QApplication::focusWidget(), campo("CpteBancario"));
        EXPECT_EQ(campo("CpteBancario")->selectedText(), "600");
    }

    // A refused clearing keeps the focus, its text selected, however far it is from a value.
    for (const QString& tecleado : {QString("36"), QString::fromStdString(kEnorme)}) {
        op->mensajes.clear();
        dialogo("X");
        muestra(*w);
        campo("Clearing")->setFocus();
        teclea(tecleado);
        QCoreApplication::processEvents();
        EXPECT_EQ(textos(), std::vector<QString>{kClearingIncorrecto});
        EXPECT_EQ(QApplication::focusWidget(), campo("Clearing"));
        EXPECT_EQ(campo("Clearing")->selectedText(), tecleado);
    }

    // The amount of a delivered cheque that differs from the one it was received with.
    op->mensajes.clear();
    dialogo("H");
    cheque("A", "1234", "7", "1400");
    muestra(*w);
    w->CmdAceptar->setFocus();
    QTest::keyClick(w->CmdAceptar, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(textos(), std::vector<QString>{"El importe informado para el cheque es incorrecto!!!"});
    EXPECT_EQ(QApplication::focusWidget(), campo("Importe"));
    EXPECT_EQ(campo("Importe")->selectedText(), campo("Importe")->text());
}

// The bank's rule runs however its field is left with a new code, typed or taken from
// the lookup: its description shows, and the focus goes where the user sent it. Tab
// through fields nobody changed runs no rule.
TEST_F(DialogoCheque, TheBankShowsItsDescriptionWhenLeftByTabOrAClick) {
    const QString banco7 = escalar("SELECT DESCRIPCION FROM V_TA_BANCOS WHERE IDBANCO = '   7'").toString();
    ASSERT_FALSE(banco7.isEmpty());
    dialogo("D");
    muestra(*w);
    campo("Serie")->setFocus();
    ASSERT_TRUE(kx::test::tabulaHasta(w->CmdAceptar));
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(w->LblDescBco->text(), "...");

    QLineEdit* banco = campo("IdBanco");
    banco->setFocus();
    eligeEnLista(0, "BANCO PROVINCIA");
    QTest::keyClick(banco, Qt::Key_F5);
    ASSERT_EQ(banco->text().trimmed(), "11");
    QTest::keyClick(banco, Qt::Key_Tab);
    EXPECT_EQ(w->LblDescBco->text(), "BANCO PROVINCIA");
    EXPECT_TRUE(campo("Clearing")->hasFocus());

    banco->setFocus();
    banco->selectAll();
    QTest::keyClicks(banco, "7");
    QTest::mouseClick(campo("CuitLibrador"), Qt::LeftButton);
    EXPECT_EQ(w->LblDescBco->text(), banco7);
    EXPECT_TRUE(campo("CuitLibrador")->hasFocus());
    EXPECT_TRUE(op->mensajes.empty());
}

// Esc wherever the focus is, a field just typed in included, is Cancelar: the caller's
// values stay. Enter on the focused Cancelar presses it.
TEST_F(DialogoCheque, EscAnywhereAndEnterOnCancelarCancel) {
    auto abre = [this] {
        w = std::make_unique<FrmCpteBancario>();
        w->PDH = "H";
        w->PSerie = "A";
        w->PNroComprobanteBancario = "1234";
        w->Form_Load();
        muestra(*w);
    };
    for (int index : {5, 0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(index);
        abre();
        QLineEdit* caja = w->txtFields[index];
        caja->setFocus();
        QTest::keyClicks(caja, "9");
        QTest::keyClick(caja, Qt::Key_Escape);
        EXPECT_TRUE(w->PCancelar);
        EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
        EXPECT_EQ(w->PSerie, "A");
        EXPECT_EQ(w->PNroComprobanteBancario, "1234");
        EXPECT_TRUE(op->mensajes.empty());
    }
    for (QPushButton* (*boton)(FrmCpteBancario&) :
         {+[](FrmCpteBancario& d) { return d.CmdAceptar; }, +[](FrmCpteBancario& d) { return d.CmdConsultar; },
          +[](FrmCpteBancario& d) { return d.CmdCancelar; }}) {
        abre();
        boton(*w)->setFocus();
        QTest::keyClick(boton(*w), Qt::Key_Escape);
        EXPECT_TRUE(w->PCancelar);
        EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
    }
    abre();
    w->CmdCancelar->setFocus();
    QTest::keyClick(w->CmdCancelar, Qt::Key_Return);
    EXPECT_TRUE(w->PCancelar);
    EXPECT_EQ(w->estado(), FrmCpteBancario::Estado::Oculta);
}

}  // namespace
