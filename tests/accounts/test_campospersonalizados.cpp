// The custom-field grid of the account window on a real MA_CUENTASADIC row, with a
// real grid and editor on a shown page, driven by keys and clicks.

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include "BaseDePrueba.h"
#include "CamposPersonalizados.h"
#include "LocaleDePrueba.h"
#include "OperadorGuionado.h"
#include "UtilidadesKor.h"

namespace {

using namespace CamposPersonalizados;

using kx::test::LocaleDePrueba;

class GrillaPersonalizada : public kx::test::BaseDePrueba {
  protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        // A quota with cents, in its place: the schema's keeps whole numbers only.
        const QString tabla =
            escalar("SELECT sql FROM sqlite_master WHERE name = 'MA_CUENTASADIC'").toString();
        ASSERT_TRUE(tabla.contains(QRegularExpression("P_CUPO\\s+NUMERIC,")));
        cnn.ExecuteNativeScript(QStringLiteral("DROP TABLE MA_CUENTASADIC; ") +
                                QString(tabla).replace(QRegularExpression("P_CUPO\\s+NUMERIC,"),
                                                       QStringLiteral("P_CUPO NUMERIC(18,2),")));
        ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, P_RUBRO, P_CUPO, P_ALTA) VALUES "
                "('1101', 'Ana', 'abc  ', 1500.5, NULL), "
                "('1102', 'Luis', 'Otro rubro', NULL, '2026-03-15 00:00:00')");
        pagina.resize(520, 200);
        grilla = new GrillaFlex(&pagina);
        grilla->setObjectName(QStringLiteral("MSFlexGrid1"));
        grilla->setGeometry(10, 10, 480, 160);
        grilla->setCols(2);
        grilla->setRows(2);
        grilla->setFixedCols(1);
        editor = new QLineEdit(&pagina);
        editor->setObjectName(QStringLiteral("TxtEdit"));
        ConectaGrilla(*grilla, *editor);
        pagina.show();
        pagina.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pagina));
        abre(QStringLiteral("1101"));
    }

    void abre(const QString& codigo) {
        if (rs.State() == ado::adStateOpen) rs.Close();
        rs.Open(QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(codigo), &cnn,
                ado::adOpenDynamic, ado::adLockOptimistic);
        AsignarPersonalizados(*grilla, rs);
    }

    void graba() {
        GrabarPersonalizados(*grilla, rs);
        rs.Update();
    }

    // The row's custom column as stored: its SQLite type and value.
    std::pair<QString, QVariant> guardado(const char* columna, const char* codigo = "1101") {
        const QString sql = QStringLiteral("SELECT %1 FROM MA_CUENTASADIC WHERE CODIGO = '%2'")
                                .arg(QString::fromLatin1(columna), QString::fromLatin1(codigo));
        return {escalar(QStringLiteral("SELECT typeof(%1) FROM MA_CUENTASADIC WHERE CODIGO = '%2'")
                            .arg(QString::fromLatin1(columna), QString::fromLatin1(codigo)))
                    .toString(),
                escalar(sql)};
    }

    void vaA(int fila) {
        grilla->setRow(fila);
        grilla->setCol(1);
        grilla->setFocus();
    }

    // Keys as the user types them: each to the widget that has the focus then.
    static void teclea(const QString& texto) { QTest::keyClicks(static_cast<QWidget*>(nullptr), texto); }

    QPoint centroCelda() { return grilla->viewport()->mapFrom(grilla, grilla->RectanguloCelda().center()); }

    kx::test::OperadorDePrueba op;
    QWidget pagina;
    GrillaFlex* grilla = nullptr;
    QLineEdit* editor = nullptr;
    ado::Recordset rs;
};

TEST_F(GrillaPersonalizada, ShowsOneRowPerCustomColumnWithItsTrimmedValue) {
    ASSERT_EQ(grilla->Rows(), 4);
    EXPECT_EQ(grilla->TextMatrix(0, 0), "Campo");
    EXPECT_EQ(grilla->TextMatrix(0, 1), "Valor");
    const char* nombres[] = {"P_RUBRO", "P_CUPO", "P_ALTA"};
    const char* valores[] = {"abc", "1500.5", ""};  // Null shows empty
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(grilla->TextMatrix(f, 0), nombres[f - 1]);
        EXPECT_EQ(grilla->TextMatrix(f, 1), kx::test::decimal(valores[f - 1]));
    }
    EXPECT_EQ(grilla->ColWidth(0), 2000);
    EXPECT_EQ(grilla->ColWidth(1), 4000);
    EXPECT_EQ(grilla->FixedRows(), 1);
    EXPECT_EQ(grilla->Row(), 1);
    EXPECT_EQ(grilla->Col(), 1);  // the names are a fixed column

    abre(QStringLiteral("1102"));
    EXPECT_EQ(grilla->Rows(), 4);
    EXPECT_EQ(grilla->TextMatrix(1, 1), "Otro rubro");
    EXPECT_EQ(grilla->TextMatrix(2, 1), "");
    EXPECT_EQ(grilla->TextMatrix(3, 1), "15/03/2026");

    abre(QStringLiteral("no existe"));  // no current row: names only
    ASSERT_EQ(grilla->Rows(), 4);
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(grilla->TextMatrix(f, 1), "") << f;
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(GrillaPersonalizada, WithoutCustomColumnsOnlyTheHeaderAndNothingWritten) {
    rs.Close();
    rs.Open(QStringLiteral("SELECT CODIGO, CONTACTO FROM MA_CUENTASADIC WHERE CODIGO = '1101'"), &cnn,
            ado::adOpenDynamic, ado::adLockOptimistic);
    AsignarPersonalizados(*grilla, rs);
    EXPECT_EQ(grilla->Rows(), 1);
    EXPECT_EQ(grilla->TextMatrix(0, 1), "Valor");
    grilla->setFocus();
    QTest::keyClick(grilla, Qt::Key_X);  // nothing to edit
    EXPECT_TRUE(editor->isHidden());
    GrabarPersonalizados(*grilla, rs);
    EXPECT_EQ(rs.EditMode(), ado::adEditNone);
    EXPECT_TRUE(op->mensajes.empty());
}

// A typed character replaces the value; Enter, space and a double click edit it.
TEST_F(GrillaPersonalizada, EditorOpensOverTheCurrentCell) {
    struct Caso { const char* como; std::function<void()> abre; QString texto; int cursor; };
    const Caso casos[] = {
        {"x", [&] { QTest::keyClick(grilla, Qt::Key_X); }, "x", 1},
        {"Enter", [&] { QTest::keyClick(grilla, Qt::Key_Return); }, "abc", 3},
        {"espacio", [&] { QTest::keyClick(grilla, Qt::Key_Space); }, "abc", 3},
        // One key empties the cell, as one character replaces it.
        {"retroceso", [&] { QTest::keyClick(grilla, Qt::Key_Backspace); }, "", 0},
        {"suprimir", [&] { QTest::keyClick(grilla, Qt::Key_Delete); }, "", 0},
        {"doble clic", [&] { QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, centroCelda()); },
         "abc", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        vaA(1);
        ASSERT_TRUE(editor->isHidden());
        c.abre();
        ASSERT_FALSE(editor->isHidden());
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(editor->text(), c.texto);
        EXPECT_EQ(editor->cursorPosition(), c.cursor);
        const QRect celda = grilla->RectanguloCelda();
        EXPECT_EQ(editor->geometry(), QRect(grilla->pos() + celda.topLeft(), celda.size()));
        EXPECT_EQ(grilla->TextMatrix(1, 1), "abc");  // nothing taken in yet
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(editor->isHidden());
        EXPECT_TRUE(grilla->hasFocus());
    }
}

TEST_F(GrillaPersonalizada, EscDropsTheEditAndEnterTakesItIn) {
    vaA(1);
    teclea("xyz");  // x opens the editor, y and z go into it
    EXPECT_EQ(editor->text(), "xyz");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(grilla->TextMatrix(1, 1), "abc");
    EXPECT_EQ(grilla->Row(), 1);

    teclea("Ferreteria");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grilla->TextMatrix(1, 1), "Ferreteria");
    EXPECT_TRUE(editor->isHidden());
    EXPECT_TRUE(grilla->hasFocus());
    EXPECT_EQ(grilla->Row(), 2);  // the next custom field's value
    EXPECT_EQ(grilla->Col(), 1);
}

// Called with the runtime's key codes on a window that is not active, so no focus
// event comes: Enter still takes the value in at once.
TEST_F(GrillaPersonalizada, EnterTakesTheValueInWithoutAFocusEvent) {
    QWidget otra;
    GrillaFlex g(&otra);
    QLineEdit e(&otra);
    g.setCols(2);
    g.setFixedCols(1);
    AsignarPersonalizados(g, rs);
    int tecla = 'k';
    MsflexGridEdt(g, e, tecla);
    EXPECT_EQ(tecla, 'k');
    ASSERT_FALSE(e.isHidden());
    e.setText(QStringLiteral("kilo"));
    EditKeyCode(g, e, 13, 0);
    EXPECT_EQ(g.TextMatrix(1, 1), "kilo");
    EXPECT_TRUE(e.isHidden());
    EXPECT_EQ(g.Row(), 2);
    int espacio = 32;
    MsflexGridEdt(g, e, espacio);
    EXPECT_EQ(e.text(), kx::test::decimal("1500.5"));
    EditKeyCode(g, e, 27, 0);
    EXPECT_TRUE(e.isHidden());
    EditKeyCode(g, e, 38, 0);
    EXPECT_EQ(g.Row(), 1);
}

// Enter on the last field and Up on the first take the value in and stay; Down and
// Up move one row.
TEST_F(GrillaPersonalizada, NavigationKeysCommitAndStopAtTheEnds) {
    struct Caso { int desde; Qt::Key tecla; int hasta; };
    const Caso casos[] = {{3, Qt::Key_Return, 3}, {1, Qt::Key_Up, 1}, {2, Qt::Key_Up, 1},
                          {1, Qt::Key_Down, 2}, {3, Qt::Key_Down, 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.tecla) + " desde " + std::to_string(c.desde));
        vaA(c.desde);
        QTest::keyClick(grilla, Qt::Key_Q);
        QTest::keyClick(editor, c.tecla);
        EXPECT_EQ(grilla->TextMatrix(c.desde, 1), "q");
        EXPECT_TRUE(editor->isHidden());
        EXPECT_EQ(grilla->Row(), c.hasta);
        EXPECT_EQ(grilla->Col(), 1);
    }
}

// A click on another cell takes the value into the cell being left, not the new one.
TEST_F(GrillaPersonalizada, LeavingTheCellTakesTheValueIn) {
    vaA(1);
    QTest::keyClick(grilla, Qt::Key_R);
    grilla->setRow(2);
    const QPoint otra = centroCelda();
    grilla->setRow(1);
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, otra);
    EXPECT_EQ(grilla->TextMatrix(1, 1), "r");
    EXPECT_EQ(grilla->TextMatrix(2, 1), kx::test::decimal("1500.5"));
    EXPECT_EQ(grilla->Row(), 2);
    EXPECT_TRUE(editor->isHidden());

    // The names are a fixed column: clicking one keeps the value cell current.
    grilla->setRow(3);
    grilla->setCol(0);
    grilla->setCol(1);
    const QRect nombre = grilla->visualRect(grilla->model()->index(2, 0));
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, nombre.center());
    EXPECT_EQ(grilla->Col(), 1);
}

// Under a decimal comma a number cell reads as the amount fields do: "." groups where it
// groups and is otherwise the decimal point; the keypad's decimal key types the comma, which
// a number holds once. Left, the cell shows what was read, and that is what is stored.
TEST_F(GrillaPersonalizada, ANumberCellReadsTheUsersConventionAndShowsWhatWasRead) {
    const LocaleDePrueba coma(QLocale(QLocale::Spanish, QLocale::Argentina));
    const struct {
        const char* tecleado;  // "|" stands for the keypad's decimal key
        const char* editor;
        const char* celda;
        double guardado;
    } casos[] = {
        {"1.500", "1.500", "1500", 1500},       {"150.000", "150.000", "150000", 150000},
        {"1.5", "1.5", "1,5", 1.5},             {"0.500", "0.500", "0,500", 0.5},
        {"12|5|3", "12,53", "12,53", 12.53},    {"12,5,3", "12,53", "12,53", 12.53},
        {"1.234,5", "1.234,5", "1234,5", 1234.5},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        vaA(2);  // P_CUPO
        for (QChar ch : QString::fromLatin1(k.tecleado)) {
            if (ch == u'|')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period, Qt::KeypadModifier);
            else
                teclea(QString(ch));
        }
        EXPECT_EQ(editor->text(), k.editor);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(grilla->TextMatrix(2, 1), k.celda);
        graba();
        EXPECT_EQ(guardado("P_CUPO").first, k.guardado == std::floor(k.guardado) ? "integer" : "real");
        EXPECT_DOUBLE_EQ(guardado("P_CUPO").second.toDouble(), k.guardado);
        // Read back, it shows the number it showed.
        abre(QStringLiteral("1101"));
        EXPECT_DOUBLE_EQ(utilidadesKor().TextoADoble(grilla->TextMatrix(2, 1)), k.guardado);
    }
    vaA(1);  // P_RUBRO is text: every key types itself
    teclea("Av. 9, 1.5");
    QTest::keyClick(editor, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(editor->text(), "Av. 9, 1.5.");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grilla->TextMatrix(1, 1), "Av. 9, 1.5.");
    EXPECT_TRUE(op->mensajes.empty());
}

// A floating cell left shows the value as read, as every number cell does: an exponent as
// a stored one shows, a grouped number whole; that is what is stored, and shown again.
TEST_F(GrillaPersonalizada, AFloatCellShowsTheValueAsRead) {
    const LocaleDePrueba coma(QLocale(QLocale::Spanish, QLocale::Argentina));
    ejecuta("ALTER TABLE MA_CUENTASADIC ADD COLUMN P_FL FLOAT");
    abre(QStringLiteral("1101"));
    ASSERT_EQ(grilla->TextMatrix(4, 0), "P_FL");
    const struct {
        const char* tecleado;
        const char* celda;
        double guardado;
    } casos[] = {
        {"1,5e20", "1,5E+20", 1.5e20},
        {"-2.5E-3", "-0,0025", -0.0025},
        {"2.000.000.000.000.000", "2000000000000000", 2e15},
        {"1e15", "1000000000000000", 1e15},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        vaA(4);
        teclea(QString::fromLatin1(k.tecleado));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(grilla->TextMatrix(4, 1), k.celda);
        graba();
        EXPECT_EQ(guardado("P_FL").first, "real");
        EXPECT_EQ(guardado("P_FL").second.toDouble(), k.guardado);
        abre(QStringLiteral("1101"));
        EXPECT_EQ(grilla->TextMatrix(4, 1), k.celda);
    }
    EXPECT_TRUE(op->mensajes.empty());
}

TEST_F(GrillaPersonalizada, SavesEveryValueAndClearsNumberAndDateWithNull) {
    grilla->setTextMatrix(1, 1, "Nuevo rubro");
    grilla->setTextMatrix(2, 1, "250.75");
    grilla->setTextMatrix(3, 1, "01/02/2026");
    graba();
    EXPECT_EQ(guardado("P_RUBRO").second.toString(), "Nuevo rubro");
    EXPECT_DOUBLE_EQ(guardado("P_CUPO").second.toDouble(), 250.75);
    EXPECT_EQ(escalar("SELECT P_ALTA FROM MA_CUENTASADIC WHERE CODIGO = '1101'").toDate(),
              QDate(2026, 2, 1));
    EXPECT_EQ(guardado("CONTACTO").second.toString(), "Ana");  // other columns untouched

    abre(QStringLiteral("1101"));  // shown again as saved, then emptied
    for (int f = 1; f <= 3; ++f) grilla->setTextMatrix(f, 1, f == 2 ? "  " : "");
    graba();
    EXPECT_EQ(guardado("P_RUBRO").first, "text");
    EXPECT_EQ(guardado("P_RUBRO").second.toString(), "");
    EXPECT_EQ(guardado("P_CUPO").first, "null");
    EXPECT_EQ(guardado("P_ALTA").first, "null");
    EXPECT_TRUE(op->mensajes.empty());
}

// A value its column cannot take is reported under the routine's name; Ignore goes
// on with the next field, Retry tries it again, another answer leaves the rest.
TEST_F(GrillaPersonalizada, ValueItsColumnCannotTakeIsReported) {
    struct Caso { const char* nombre; std::deque<int> respuestas; size_t mensajes; bool siguiente; };
    const Caso casos[] = {{"Ignorar", {kx::resp::Ignore}, 1, true},
                          {"Reintentar", {kx::resp::Retry, kx::resp::Ignore}, 2, true},
                          {"Anular", {kx::resp::Abort}, 1, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        abre(QStringLiteral("1101"));
        op->mensajes.clear();
        op->respuestas = c.respuestas;
        grilla->setTextMatrix(1, 1, "Rubro");
        grilla->setTextMatrix(2, 1, "doce");
        grilla->setTextMatrix(3, 1, "31/12/2026");
        graba();
        ASSERT_EQ(op->mensajes.size(), c.mensajes);
        EXPECT_EQ(op->mensajes[0].titulo, "Error en GrabarPersonalizados");
        EXPECT_TRUE(op->mensajes[0].texto.startsWith("Error 3421:")) << op->mensajes[0].texto.toStdString();
        EXPECT_EQ(guardado("P_RUBRO").second.toString(), "Rubro");
        EXPECT_DOUBLE_EQ(guardado("P_CUPO").second.toDouble(), 1500.5);
        EXPECT_EQ(guardado("P_ALTA").first, c.siguiente ? "text" : "null");
        ejecuta("UPDATE MA_CUENTASADIC SET P_ALTA = NULL WHERE CODIGO = '1101'");
    }
}

// The toolbar takes no focus, so the save runs with the editor still open.
TEST_F(GrillaPersonalizada, SaveWithTheEditorOpenTakesItsValue) {
    vaA(1);
    teclea("Escrito");
    ASSERT_FALSE(editor->isHidden());
    graba();
    EXPECT_EQ(guardado("P_RUBRO").second.toString(), "Escrito");
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(grilla->TextMatrix(1, 1), "Escrito");
}

// A value being typed belongs to the account shown then, never to the next one.
TEST_F(GrillaPersonalizada, ShowingAnotherRowDropsTheOpenEdit) {
    vaA(1);
    teclea("Para la 1101");
    abre(QStringLiteral("1102"));
    EXPECT_TRUE(editor->isHidden());
    grilla->setFocus();
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, centroCelda());
    graba();
    EXPECT_EQ(guardado("P_RUBRO", "1102").second.toString(), "Otro rubro");
    EXPECT_EQ(guardado("P_RUBRO").second.toString(), "abc  ");
}

TEST_F(GrillaPersonalizada, ScreenshotWithTheEditorOpen) {
    vaA(2);
    teclea("2500,");
    const QString ruta = QDir::temp().filePath(QStringLiteral("grilla_personalizada.png"));
    ASSERT_TRUE(pagina.grab().save(ruta));
    EXPECT_FALSE(editor->isHidden());
}

}  // namespace
