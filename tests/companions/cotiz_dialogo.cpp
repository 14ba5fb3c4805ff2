// The exchange-rate dialog: the currency list, the proposed rate, Aceptar's checks,
// Cancelar and the keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "Captura.h"
#include "LocaleDePrueba.h"
#include "UtilidadesKor.h"
#include "cheque_base.h"
#include "exchange_rate/FrmCotiz.h"

namespace {

// Past what any amount holds: refused in the field, never by the error dialog.
const std::string kEnorme(400, '9');

class DialogoCotiz : public kx::test::BaseCheque {
  protected:
    FrmCotiz& dialogo(const QDate& fecha) {
        w = std::make_unique<FrmCotiz>();
        w->FechaAsiento = QDateTime(fecha, QTime(0, 0));
        w->Form_Load();
        return *w;
    }
    kx::Moneda tasa(const QString& columna, const QString& fecha) {
        return utilidadesKor().TextoAMoneda(utilidadesKor().ValorATexto(
            escalar("SELECT " + columna + " FROM TA_COTIZACION WHERE FECHA_HORA = '" + fecha + "'")));
    }
    std::unique_ptr<FrmCotiz> w;
};

TEST_F(DialogoCotiz, ThirdCurrencyReturnsItsPositionAndTheMoneda3Rate) {
    dialogo(QDate(2026, 3, 10));
    ASSERT_EQ(w->CmbMoneda->count(), 3);
    EXPECT_EQ(w->CmbMoneda->itemText(0), "PESOS");
    EXPECT_EQ(w->CmbMoneda->currentIndex(), 0);
    EXPECT_EQ(utilidadesKor().TextoAMoneda(w->TxtCotiz->text()), kx::Moneda::desdeEntero(1));
    EXPECT_FALSE(w->Cancelar);

    w->CmbMoneda->setCurrentIndex(2);
    const kx::Moneda esperada = tasa("MONEDA3", "2026-03-10");
    EXPECT_EQ(utilidadesKor().TextoAMoneda(w->TxtCotiz->text()), esperada);
    EXPECT_EQ(w->ID, escalar("SELECT ID FROM TA_COTIZACION WHERE FECHA_HORA = '2026-03-10'"));
    w->CmdOK_Click();
    EXPECT_EQ(w->estado(), FrmCotiz::Estado::Oculta);
    EXPECT_EQ(w->Moneda, "3");
    EXPECT_EQ(w->Cotizacion, esperada);
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(DialogoCotiz, AnEntryDateWithATimeLooksForThatTime) {
    ejecuta("INSERT INTO TA_COTIZACION (ID, FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) "
            "VALUES (5000, '2028-01-05 10:30:00', 1, 2, 3)");
    w = std::make_unique<FrmCotiz>();
    w->FechaAsiento = QDateTime(QDate(2028, 1, 5), QTime(10, 30));
    w->Form_Load();
    EXPECT_EQ(w->ID.toInt(), 5000);
    EXPECT_TRUE(op->mensajes.empty());
}

// A date without rates, or a currency without its rate, is told in Spanish beside the
// fields, on loading and on each change of currency, never as an error box; the rate
// box is then empty and takes a typed rate.
TEST_F(DialogoCotiz, ADateWithoutARateSaysSoAndTakesATypedRate) {
    ejecuta("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES (9, 'REALES')");  // no MONEDA4
    dialogo(QDate(2030, 1, 1));
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_EQ(w->LblSinCotizacion->text(),
              QString::fromUtf8("No hay cotización de PESOS para el 01/01/2030:\npuede escribirla en Cotización."));
    EXPECT_EQ(w->TxtCotiz->text(), "");
    EXPECT_TRUE(w->ID.isNull());
    w->CmbMoneda->setCurrentIndex(1);
    EXPECT_TRUE(op->mensajes.empty());
    EXPECT_TRUE(w->LblSinCotizacion->text().startsWith(QString::fromUtf8("No hay cotización de DOLARES")));

    // A date with rates: the fourth currency has no column, and no typed rate is kept.
    w->FechaAsiento = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    w->CmbMoneda->setCurrentIndex(2);
    EXPECT_EQ(w->LblSinCotizacion->text(), "");
    EXPECT_EQ(utilidadesKor().TextoAMoneda(w->TxtCotiz->text()), tasa("MONEDA3", "2026-03-10"));
    w->CmbMoneda->setCurrentIndex(3);
    EXPECT_EQ(w->TxtCotiz->text(), "");
    EXPECT_TRUE(w->LblSinCotizacion->text().startsWith(QString::fromUtf8("No hay cotización de REALES")));
    EXPECT_TRUE(op->mensajes.empty());

    w->TxtCotiz->setText(" 950,5 ");
    w->CmdOK_Click();
    EXPECT_EQ(w->estado(), FrmCotiz::Estado::Oculta);
    EXPECT_EQ(w->Moneda, "4");
    EXPECT_EQ(w->Cotizacion, kx::Moneda::desdeTexto(u"950.5").value());
}

TEST_F(DialogoCotiz, AceptarWantsANonZeroNumber) {
    struct Caso {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"abc", "El campo cotización debe ser numérico"},  // the numeric test comes first
        {"", "El campo cotización debe ser numérico"},
        {"0", "La cotización no puede ser un Cero (0)"},
        {"0,00", "La cotización no puede ser un Cero (0)"},
        {"-1", "El campo cotización debe ser mayor que cero"},
        {"99999999999999999999", "El campo cotización excede el máximo admitido"},
        {kEnorme.c_str(), "El campo cotización excede el máximo admitido"},
    };
    dialogo(QDate(2026, 3, 10));
    for (const Caso& c : casos) {
        op->mensajes.clear();
        w->TxtCotiz->setText(c.texto);
        w->CmdOK_Click();
        EXPECT_EQ(w->estado(), FrmCotiz::Estado::Cargada) << c.texto;
        ASSERT_EQ(op->mensajes.size(), 1u) << c.texto;
        EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(op->mensajes[0].titulo, "Aviso al operador");
        EXPECT_EQ(op->mensajes[0].botones, kx::mb::Critical | kx::mb::OK);
        EXPECT_EQ(w->Moneda, "");
    }
}

TEST_F(DialogoCotiz, CancelKeepsTheValuesAndALaterAceptarIsNotCancelled) {
    dialogo(QDate(2026, 3, 10));
    w->CmbMoneda->setCurrentIndex(1);
    w->CmdOK_Click();
    const kx::Moneda dolar = tasa("MONEDA2", "2026-03-10");
    ASSERT_EQ(w->Moneda, "2");
    ASSERT_EQ(w->Cotizacion, dolar);

    // Shown again, still loaded: another currency, then Cancelar.
    op->modales.push_back([this](QDialog&) {
        w->CmbMoneda->setCurrentIndex(2);
        w->CmdCancelar->click();
        return w->result();
    });
    EXPECT_EQ(w->Mostrar(), QDialog::Rejected);
    EXPECT_TRUE(w->Cancelar);
    EXPECT_EQ(w->Moneda, "2");
    EXPECT_EQ(w->Cotizacion, dolar);

    op->modales.push_back([this](QDialog&) {
        w->CmdOK->click();
        return w->result();
    });
    EXPECT_EQ(w->Mostrar(), QDialog::Accepted);
    EXPECT_FALSE(w->Cancelar);
    EXPECT_EQ(w->Moneda, "3");
}

// The dialog opens on the list with its focus shown; the arrows choose the currency
// (and its rate), other keys leave it, Enter moves on and presses Aceptar.
TEST_F(DialogoCotiz, ArrowsChooseTheCurrencyAndEnterMovesOn) {
    dialogo(QDate(2026, 3, 10));
    muestra(*w);
    ASSERT_TRUE(w->CmbMoneda->hasFocus());
    EXPECT_TRUE(w->testAttribute(Qt::WA_KeyboardFocusChange));  // the style draws the focus
    QTest::keyClick(w->CmbMoneda, Qt::Key_Down);
    EXPECT_EQ(w->CmbMoneda->currentText(), "DOLARES");
    kx::test::captura("cotizacion", *w);
    EXPECT_EQ(utilidadesKor().TextoAMoneda(w->TxtCotiz->text()), tasa("MONEDA2", "2026-03-10"));
    for (Qt::Key k : {Qt::Key_End, Qt::Key_E, Qt::Key_PageDown, Qt::Key_Home}) {
        QTest::keyClick(w->CmbMoneda, k);
        EXPECT_EQ(w->CmbMoneda->currentIndex(), 1) << k;
    }
    QTest::keyClick(w->CmbMoneda, Qt::Key_Up);
    EXPECT_EQ(w->CmbMoneda->currentIndex(), 0);
    QTest::keyClick(w->CmbMoneda, Qt::Key_Down);
    QTest::keyClick(w->CmbMoneda, Qt::Key_Return);
    EXPECT_TRUE(w->TxtCotiz->hasFocus());
    QTest::keyClick(w->TxtCotiz, Qt::Key_Return);
    EXPECT_TRUE(w->CmdOK->hasFocus());
    EXPECT_EQ(w->estado(), FrmCotiz::Estado::Cargada);
    QTest::keyClick(w->CmdOK, Qt::Key_Return);
    EXPECT_EQ(w->estado(), FrmCotiz::Estado::Oculta);
    EXPECT_EQ(w->Moneda, "2");
    EXPECT_EQ(w->Cotizacion, tasa("MONEDA2", "2026-03-10"));
    EXPECT_TRUE(op->mensajes.empty());
}

// Under the users' decimal comma a typed "1.250" is twelve hundred and fifty: the rate
// shows what was read as soon as it is left, and that rate is handed back.
TEST_F(DialogoCotiz, ARateTypedInTheUsersConventionShowsAsReadAndComesBackSo) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    dialogo(QDate(2026, 3, 10));
    muestra(*w);
    QTest::keyClick(w->CmbMoneda, Qt::Key_Return);
    ASSERT_TRUE(w->TxtCotiz->hasFocus());
    w->TxtCotiz->selectAll();
    QTest::keyClicks(w->TxtCotiz, "1.250");
    QTest::keyClick(w->TxtCotiz, Qt::Key_Return);
    EXPECT_EQ(w->TxtCotiz->text(), "1250,00");
    EXPECT_TRUE(w->CmdOK->hasFocus());
    w->CmdOK_Click();
    EXPECT_EQ(w->Cotizacion, kx::Moneda::desdeEntero(1250));
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(DialogoCotiz, AnEmptyCurrencyTableLeavesTheListEmpty) {
    ejecuta("DELETE FROM TA_MONEDAS");
    dialogo(QDate(2026, 3, 10));
    EXPECT_EQ(w->CmbMoneda->count(), 0);
    EXPECT_EQ(w->TxtCotiz->text(), "");
    EXPECT_TRUE(op->mensajes.empty());
}

}  // namespace

namespace {

// Esc in each control is Cancelar: nothing is handed back as accepted. Enter on the
// focused Cancelar presses it.
TEST_F(DialogoCotiz, EscInEveryControlAndEnterOnCancelarCancel) {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        dialogo(QDate(2026, 3, 10));
        muestra(*w);
        QWidget* controles[] = {w->CmbMoneda, w->TxtCotiz, w->CmdOK, w->CmdCancelar, w->CmdCancelar};
        QWidget* foco = controles[i];
        foco->setFocus();
        if (foco == w->TxtCotiz) QTest::keyClicks(foco, "5");
        QTest::keyClick(foco, i == 4 ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_TRUE(w->Cancelar);
        EXPECT_EQ(w->estado(), FrmCotiz::Estado::Oculta);
        EXPECT_EQ(w->Moneda, "");
        EXPECT_TRUE(w->Cotizacion.esCero());
        EXPECT_TRUE(op->mensajes.empty());
    }
}

// A rate that is no number above zero is refused when the field is left or at Aceptar,
// naming the field, with the focus back in it and its text selected to be typed over.
TEST_F(DialogoCotiz, ARateSlipIsRefusedWithTheFocusBackInTheField) {
    kx::test::LocaleDePrueba coma(kx::test::localeArgentino());
    enum class Salida { Enter, AtrasConTab, ClicEnMoneda, Aceptar };
    struct Caso {
        const char* tecleado;
        const char* mensaje;
    } casos[] = {
        {"1.500.00", "El campo cotización debe ser numérico"},
        {"2OO", "El campo cotización debe ser numérico"},
        {"-1", "El campo cotización debe ser mayor que cero"},
        {"0", "La cotización no puede ser un Cero (0)"},
        {kEnorme.c_str(), "El campo cotización excede el máximo admitido"},
    };
    for (const Caso& c : casos)
        for (Salida salida : {Salida::Enter, Salida::AtrasConTab, Salida::ClicEnMoneda, Salida::Aceptar}) {
            SCOPED_TRACE(std::string(c.tecleado) + " " + std::to_string(int(salida)));
            dialogo(QDate(2026, 3, 10));
            muestra(*w);
            op->mensajes.clear();
            w->TxtCotiz->setFocus();
            w->TxtCotiz->selectAll();
            QTest::keyClicks(w->TxtCotiz, c.tecleado);
            switch (salida) {
                case Salida::Enter: QTest::keyClick(w->TxtCotiz, Qt::Key_Return); break;
                case Salida::AtrasConTab: QTest::keyClick(w->TxtCotiz, Qt::Key_Backtab, Qt::ShiftModifier); break;
                case Salida::ClicEnMoneda: QTest::mouseClick(w->CmbMoneda, Qt::LeftButton); break;
                case Salida::Aceptar: QTest::mouseClick(w->CmdOK, Qt::LeftButton); break;
            }
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the click opened no list
            QCoreApplication::processEvents();
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(QApplication::focusWidget(), w->TxtCotiz);
            EXPECT_FALSE(w->TxtCotiz->text().isEmpty());
            EXPECT_EQ(w->TxtCotiz->selectedText(), w->TxtCotiz->text());
            EXPECT_NE(w->estado(), FrmCotiz::Estado::Oculta);
            EXPECT_EQ(w->Moneda, "");
        }
    // Emptied, it may be left to choose another currency; Aceptar then asks for it.
    op->mensajes.clear();
    dialogo(QDate(2026, 3, 10));
    muestra(*w);
    w->TxtCotiz->setFocus();
    w->TxtCotiz->clear();
    QTest::keyClick(w->TxtCotiz, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w->CmbMoneda->hasFocus());
    EXPECT_TRUE(op->mensajes.empty());
    w->TxtCotiz->clear();
    QTest::keyClick(w->CmbMoneda, Qt::Key_Return);
    QTest::keyClick(w->TxtCotiz, Qt::Key_Return);
    ASSERT_TRUE(w->CmdOK->hasFocus());
    QTest::keyClick(w->CmdOK, Qt::Key_Return);
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8("El campo cotización debe ser numérico"));
    EXPECT_EQ(QApplication::focusWidget(), w->TxtCotiz);
    EXPECT_NE(w->estado(), FrmCotiz::Estado::Oculta);
}

}  // namespace
