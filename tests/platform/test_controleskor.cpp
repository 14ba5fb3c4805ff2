// The control-array services on real widgets and a real SQLite recordset.

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>


#include "BaseDePrueba.h"
#include "ControlesKor.h"
#include "ErrorVB.h"
#include "LocaleDePrueba.h"

namespace {

// Fixture with one window and two control arrays. "txtFields" holds three line edits at the sparse
// indices 0, 2 and 5, each bound to a data field, and only index 0 has a tag. "txtOtros" holds one
// edit bound to the same field name CODIGO, so clearing by array name can be told apart from
// clearing every array.
class ControlesKorVentana : public kx::test::BaseDePrueba {
protected:
    // The base setup runs first. Every edit is created with ventana as parent, so Qt destroys them
    // with the window and none is deleted here.
    void SetUp() override {
        BaseDePrueba::SetUp();
        auto* lay = new QVBoxLayout(&ventana);
        // Indices need not be contiguous, as in a window's designed array.
        for (auto [i, campo] : {std::pair{0, "CODIGO"}, {2, "Descripcion"}, {5, "FECHA"}}) {
            auto* e = new QLineEdit(&ventana);
            lay->addWidget(e);
            // The fourth argument is the tag. Only index 0 gets "MA_CUENTAS", and the first test
            // reads it back through kx::Tag; the other two get an empty tag.
            txt.agregar(i, e, campo, i == 0 ? "MA_CUENTAS" : "");
        }
        otro = new QLineEdit(&ventana);
        lay->addWidget(otro);
        otros.agregar(0, otro, "CODIGO");
    }
    // Members are destroyed in reverse order of declaration, so ventana and its child edits are
    // destroyed after both arrays.
    QWidget ventana;
    kx::ArregloControles txt{"txtFields"};
    kx::ArregloControles otros{"txtOtros"};
    QLineEdit* otro = nullptr;
};

// Field names match whatever their letter case and give back the sparse indices: "DESCRIPCION"
// gives 2, not 1. A name no control carries raises ErrorVB number 9.
TEST_F(ControlesKorVentana, IndiceCampoIgnoresCaseAndRaisesWithoutMatch) {
    EXPECT_EQ(controlesKor().IndiceCampo("codigo", txt), 0);
    EXPECT_EQ(controlesKor().IndiceCampo("DESCRIPCION", txt), 2);
    EXPECT_EQ(controlesKor().IndiceCampo("fecha", txt), 5);
    EXPECT_EQ(kx::Tag(txt[0]), "MA_CUENTAS");
    try {
        controlesKor().IndiceCampo("NADA", txt);
        FAIL() << "no error raised";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    // Index 1 is a gap between 0 and 2, and indexing it throws rather than giving a null widget.
    EXPECT_THROW(txt[1], kx::ErrorVB);
}

// The table's columns are spelled codigo, DESCRIPCION and FECHA, and the fields are CODIGO,
// Descripcion and FECHA, so the load can only match them when letter case is ignored.
TEST_F(ControlesKorVentana, CargaControlesCopiesTheRowByDataFieldAndLimpiaControlesByArray) {
    ejecuta("CREATE TABLE T (codigo VARCHAR(10), DESCRIPCION VARCHAR(30), FECHA DATETIME)");
    ejecuta("INSERT INTO T VALUES ('1101', 'Caja', '2026-03-05')");
    // A sentinel text in index 5 shows whether loading from an empty recordset touches the
    // controls.
    txt[5]->setText("queda");
    {
        // Scoped, so the empty recordset is destroyed before the real one opens on the same
        // connection.
        ado::Recordset vacio;
        vacio.Open("SELECT * FROM T WHERE 1 = 0", &cnn);
        controlesKor().CargaControles(txt, vacio);
        EXPECT_EQ(txt[5]->text(), "queda");
    }
    ado::Recordset rs;
    rs.Open("SELECT codigo, DESCRIPCION, FECHA FROM T", &cnn);
    controlesKor().CargaControles(txt, rs);
    EXPECT_EQ(txt[0]->text(), "1101");
    EXPECT_EQ(txt[2]->text(), "Caja");
    // The stored date '2026-03-05' is shown day first as "05/03/2026".
    EXPECT_EQ(txt[5]->text(), "05/03/2026");

    otro->setText("otro");
    // The array name is given in capitals and still selects "txtFields", so the name is compared
    // without letter case. otro belongs to "txtOtros", so it keeps its text.
    controlesKor().LimpiaControles(ventana, 0, 0, "TXTFIELDS");
    EXPECT_TRUE(txt[0]->text().isEmpty());
    EXPECT_TRUE(txt[5]->text().isEmpty());
    EXPECT_EQ(otro->text(), "otro");
    // With only the window given, the controls of every array are cleared, otro included.
    controlesKor().LimpiaControles(ventana);
    EXPECT_TRUE(otro->text().isEmpty());
}

// Focus only moves inside an active window, so the window is shown and activated before any
// setFocus call.
TEST_F(ControlesKorVentana, AvanzaFocoSkipsDisabledAndHiddenControls) {
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    txt[2]->setEnabled(false);
    txt[0]->setFocus();
    // 13 is the advance key that EsTeclaAvance accepts below. The next control after txt[0] is
    // txt[2], which is disabled, so focus lands on txt[5].
    controlesKor().AvanzaFoco(13, txt[0]);
    EXPECT_EQ(QApplication::focusWidget(), txt[5]);
    // otro follows txt[5] in creation order. Hiding it leaves the new button as the next
    // candidate.
    otro->hide();
    auto* boton = new QPushButton("Aceptar", &ventana);
    ventana.layout()->addWidget(boton);
    // The button is added after the window is shown, so it has to be shown explicitly before it
    // can take focus.
    boton->show();
    controlesKor().AvanzaFoco(13, txt[5]);
    EXPECT_EQ(QApplication::focusWidget(), boton);
}

// A KeyPress filter that writes in capitals: the changed key reaches an editable box
// and never a read-only one, where the filter does not even run.
TEST_F(ControlesKorVentana, PasaKeyPressSendsAChangedKeyOnlyToAnEditableBox) {
    // vistas counts filter calls. It shows that the filter never runs for a read-only box.
    int vistas = 0;
    bool reenviando = false;
    // The filter gets the key code by reference and replaces it with its capital, so 'a' (97)
    // becomes 'A' (65).
    auto mayuscula = [&](int& ascii) {
        ++vistas;
        ascii = QChar(ascii).toUpper().unicode();
    };
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The changed key is typed into the box. reenviando is false again once the call returns.
    EXPECT_TRUE(controlesKor().PasaKeyPress(otro, a, mayuscula, reenviando));
    EXPECT_EQ(otro->text(), "A");
    EXPECT_FALSE(reenviando);
    otro->setReadOnly(true);
    // The call still returns true. The text stays "A" and vistas stays at 1, so the filter was
    // skipped.
    EXPECT_TRUE(controlesKor().PasaKeyPress(otro, a, mayuscula, reenviando));
    EXPECT_EQ(otro->text(), "A");
    EXPECT_EQ(vistas, 1);
}

// Both character 13 and Qt's Return and Enter keys count as advance keys; Tab, as 9 or as
// Qt::Key_Tab, does not.
TEST(ControlesKor, KeysFiltersAndSeparator) {
    EXPECT_TRUE(controlesKor().EsTeclaAvance(13));
    EXPECT_TRUE(controlesKor().EsTeclaAvance(Qt::Key_Return));
    EXPECT_TRUE(controlesKor().EsTeclaAvance(Qt::Key_Enter));
    EXPECT_FALSE(controlesKor().EsTeclaAvance(9));
    EXPECT_FALSE(controlesKor().EsTeclaAvance(Qt::Key_Tab));

    // Each edit's "Filtro" property picks its rule. libre has none and lets any key through.
    QLineEdit libre, numero, fecha, periodo, periodoMarcado;
    numero.setProperty("Filtro", "numero");
    fecha.setProperty("Filtro", "fecha");
    periodo.setProperty("Filtro", "periodo");
    // "03/" already holds a slash, so a second '/' is refused. In periodoMarcado the whole text is
    // selected, and there a '/' passes.
    periodo.setText("03/");
    periodoMarcado.setProperty("Filtro", "periodo");
    periodoMarcado.setText("03/2026");
    periodoMarcado.selectAll();
    struct Caso { QLineEdit* control; char tecla; bool pasa; };
    // numero takes digits and ',' but no letters. fecha takes '/' and backspace but not '-'.
    // periodo, apart from the extra slash, lets 'x' through.
    for (auto c : {Caso{&libre, 'a', true}, {&numero, '7', true}, {&numero, ',', true},
                   {&numero, 'a', false}, {&fecha, '/', true}, {&fecha, '-', false},
                   {&fecha, '\b', true}, {&periodo, '/', false}, {&periodo, '2', true},
                   {&periodo, 'x', true}, {&periodoMarcado, '/', true}}) {
        int k = c.tecla;
        controlesKor().FiltraTecla(*c.control, k);
        // A refused key comes back as 0, and any other value counts as passed.
        EXPECT_EQ(k != 0, c.pasa) << c.tecla;
    }
    // SeparadorDecimal follows QLocale's default: a comma under Spanish (Argentina) and a point
    // under C. The default is set back to C so later tests in the process do not inherit the
    // Spanish one.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(controlesKor().SeparadorDecimal().left(1), ",");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(controlesKor().SeparadorDecimal().left(1), ".");
}

// An amount field shows the amount it read once the user leaves it, whole though that
// is longer than what may be typed; a window or a menu taking the focus for a moment
// leaves the text being typed as it is.
TEST(CampoImporte, ShowsTheAmountReadWholeOnlyWhenTheUserLeaves) {
    // The formatted amount "12345678.00" has 11 characters against a maximum length of 10, so it
    // is shown whole even though it is longer than what may be typed.
    QLineEdit e;
    e.setMaxLength(10);
    controlesKor().CampoImporte(e, QStringLiteral("#########0.00"));
    // The text uses points as group separators. When the box is really left, the value is read as
    // 12345678 and shown with two decimals in the test locale's form.
    e.setText(QStringLiteral("12.345.678"));
    // Losing focus to another window or to a popup counts as passing, so the text stays as typed.
    for (Qt::FocusReason pasajero : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent fuera(QEvent::FocusOut, pasajero);
        QApplication::sendEvent(&e, &fuera);
        EXPECT_EQ(e.text(), QStringLiteral("12.345.678")) << pasajero;
    }
    // A Tab focus-out is a real leave, so the text is replaced by the formatted amount.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&e, &tab);
    EXPECT_EQ(e.text(), kx::test::decimal("12345678.00"));
}

// Every kind of text box the windows use drops control characters however they come:
// pasted, typed or set. A NUL would cut short the statement that carries the text.
TEST(TextosSinControles, EveryTextBoxDropsControlCharacters) {
    QWidget ventana;
    auto* lay = new QVBoxLayout(&ventana);
    auto* simple = new QLineEdit(&ventana);
    auto* combo = new QComboBox(&ventana);
    combo->setEditable(true);
    auto* editorDeGrilla = new QLineEdit(&ventana);  // shown over a grid's cell when editing
    for (QWidget* w : {static_cast<QWidget*>(simple),
                       static_cast<QWidget*>(combo), static_cast<QWidget*>(editorDeGrilla)})
        lay->addWidget(w);
    ventana.show();
    // sucio puts NUL, tab, DEL, U+0085 and CR LF around the letters A to D. Only the four letters
    // are expected to remain, so tab is removed as well.
    const QString sucio = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B\tC") + QChar(0x7F) +
                          QChar(0x85) + QStringLiteral("D\r\n");
    struct Caso {
        QLineEdit* caja;
        QString esperado;
    };
    for (const Caso& c : {Caso{simple, "ABCD"}, Caso{combo->lineEdit(), "ABCD"}, Caso{editorDeGrilla, "ABCD"}}) {
        c.caja->clear();
        QGuiApplication::clipboard()->setText(sucio);
        c.caja->setFocus();
        c.caja->paste();
        EXPECT_EQ(c.caja->text(), c.esperado);
        // The cursor ends after the kept text, at 4 for "ABCD", not at the length of the pasted
        // text.
        EXPECT_EQ(c.caja->cursorPosition(), c.esperado.size());
        // Ctrl+@ carries a NUL as its text, and the box must not insert it.
        QKeyEvent nul(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier, QString(QChar(u'\0')));  // Ctrl+@
        QApplication::sendEvent(c.caja, &nul);
        EXPECT_EQ(c.caja->text(), c.esperado);
        // setText filters as well: "x", NUL, "y" becomes "xy".
        c.caja->setText(QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y"));
        EXPECT_EQ(c.caja->text(), "xy");
    }
    EXPECT_EQ(simple->text().indexOf(QChar(u'\0')), -1);
}

}  // namespace

namespace {

// Enter on a focused button presses it in any window, a button made not to be a
// dialog's default included; a check box keeps its state and a held key presses once.
TEST(EnterEnBotones, EnterOnAFocusedButtonPressesIt) {
    // A dialog is used because a push button may take part in a dialog's default-button handling.
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    auto* boton = new QPushButton(QStringLiteral("Aceptar"), &d);
    // With autoDefault off the button is not a default candidate, and Enter must still press it.
    boton->setAutoDefault(false);
    auto* imagen = new QToolButton(&d);
    // StrongFocus lets the tool button hold focus, so the key click reaches it as a focused
    // button.
    imagen->setFocusPolicy(Qt::StrongFocus);
    auto* casilla = new QCheckBox(QStringLiteral("Casilla"), &d);
    for (QWidget* w : std::initializer_list<QWidget*>{boton, imagen, casilla}) lay->addWidget(w);
    int pulsado = 0, pulsadaImagen = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    QObject::connect(imagen, &QToolButton::clicked, [&] { ++pulsadaImagen; });
    // Return and Enter each press the button once, so the count is 2.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(boton, k);
    EXPECT_EQ(pulsado, 2);
    QTest::keyClick(imagen, Qt::Key_Return);
    EXPECT_EQ(pulsadaImagen, 1);
    // Return on a check box must not toggle it.
    QTest::keyClick(casilla, Qt::Key_Return);
    EXPECT_FALSE(casilla->isChecked());
    // A press with no release, followed by an auto-repeat press: only the first one counts, taking
    // the total from 2 to 3.
    QTest::sendKeyEvent(QTest::KeyAction::Press, boton, Qt::Key_Return, QString(), Qt::NoModifier);
    QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(boton, &repetida);
    EXPECT_EQ(pulsado, 3);
    // Another key is the button's own.
    QTest::keyClick(boton, Qt::Key_A);
    EXPECT_EQ(pulsado, 3);
}

}  // namespace
