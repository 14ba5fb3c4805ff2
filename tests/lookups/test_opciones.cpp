// The lookup service's check list and option menu, shown through the scripted operator.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "BaseLista.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "VistaLista.h"

namespace {

// Test fixture whose guion queues one handler for each modal dialog it expects on op's modales
// list; each handler fills vista from the window as it opens and then runs the scripted action.
class Opciones : public kx::test::BaseLista {
  protected:
    // Snapshot of the window as it opens. The lists are only appended to and never cleared, and
    // conCasillas and textosEnteros each flip one way only, so a second guion in the same test
    // adds to what the first recorded: the second check in ListaDeCasillas sees three rows.
    struct Vista {
        QString titulo;
        QStringList columnas;
        QStringList filas;
        QStringList marcadas;
        bool conCasillas = false;
        bool nuevaOculta = false;
        double ancho = 0;
        bool textosEnteros = true;   // every row's text fits its column
        bool botonesEnteros = false;  // both buttons whole, side by side, inside the window
        QString actual;               // the current row when the window opens
    };
    // Records what the window shows, then lets `accion` answer for the user.
    void guion(std::function<void(Lib_FrmCons3&)> accion) {
        op->modales.push_back([this, accion](QDialog& d) {
            // The reference dynamic_cast throws std::bad_cast if the dialog being shown is not a
            // Lib_FrmCons3.
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            vista.titulo = w.windowTitle();
            for (int i = 0; i < w.ListView1->columnCount(); ++i)
                vista.columnas << w.ListView1->titulo(i);
            for (int i = 0; i < w.ListView1->cantidadFilas(); ++i) {
                vista.filas << w.ListView1->texto(i, 0);
                // A row counts as a check box when its model index carries any check state at all,
                // checked or not; a plain menu row carries none.
                if (w.ListView1->model()->index(i, 0).data(Qt::CheckStateRole).isValid())
                    vista.conCasillas = true;
                if (w.ListView1->marcada(i)) vista.marcadas << w.ListView1->texto(i, 0);
            }
            vista.nuevaOculta = w.CmdNueva->isHidden();
            vista.ancho = w.geometria().ventanaAncho;
            // Each row's text is measured in pixels by the form's own AnchoCeldaPixeles and
            // compared with column 0's width; a single overflow is enough to clear the flag.
            for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
                if (w.AnchoCeldaPixeles(w.ListView1->texto(i, 0), 0) > w.ListView1->columnWidth(0))
                    vista.textosEnteros = false;
            const QRect a = w.CmdAceptar->geometry(), c = w.CmdCancelar->geometry();
            // Both buttons must be at least as wide as their size hint, Aceptar must end left of
            // where Cancelar starts, and Cancelar must end inside the window.
            vista.botonesEnteros = a.width() >= w.CmdAceptar->sizeHint().width() &&
                                   c.width() >= w.CmdCancelar->sizeHint().width() &&
                                   a.right() < c.left() && c.right() < w.width();
            // This is read before accion runs, so it is the row that is current when the window
            // opens, not the one the script moves to.
            vista.actual = w.ListView1->texto(w.ListView1->filaActual(), 0);
            accion(w);
            // The dialog's result is what the queued handler hands back in place of the user's
            // answer.
            return w.result();
        });
    }
    Vista vista;
};

// Each option's first character sets its starting mark: 1Activos opens checked and 0Inactivos
// unchecked, and both are shown without that character. The script then checks Inactivos as well
// and accepts.
TEST_F(Opciones, ListaDeCasillasDevuelveLosTextosMarcados) {
    Lib_ClsCons3 servicio;
    servicio.Valores = {"de antes"};
    guion([](Lib_FrmCons3& w) {
        w.ListView1->setMarcada(1, true);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    // The call returns an empty text. The checked texts land in Valores instead and replace "de
    // antes": here both Activos and Inactivos.
    EXPECT_EQ(servicio.CheckOpciones("Estado", {}, {"1Activos", "0Inactivos"}), "");
    EXPECT_EQ(vista.titulo, "Estado");
    EXPECT_EQ(vista.columnas, (QStringList{"Estado"}));
    EXPECT_EQ(vista.filas, (QStringList{"Activos", "Inactivos"}));
    EXPECT_EQ(vista.marcadas, (QStringList{"Activos"}));
    EXPECT_TRUE(vista.conCasillas);
    EXPECT_TRUE(vista.nuevaOculta);
    // Measured in the list's font, and never narrower than the two buttons need.
    EXPECT_TRUE(vista.textosEnteros);
    EXPECT_TRUE(vista.botonesEnteros);
    EXPECT_GT(vista.ancho, 10 * 120);
    EXPECT_EQ(vista.actual, "Activos");
    EXPECT_EQ(servicio.Valores, (QVariantList{"Activos", "Inactivos"}));

    guion([](Lib_FrmCons3& w) { QTest::mouseClick(w.CmdCancelar, Qt::LeftButton); });
    servicio.CheckOpciones("Estado", {}, {"1Activos"});
    EXPECT_EQ(vista.filas, (QStringList{"Activos", "Inactivos", "Activos"}));  // one more row
    // Cancelling empties Valores, even though Activos opened checked.
    EXPECT_TRUE(servicio.Valores.isEmpty());
}

TEST_F(Opciones, MenuDevuelveLaOpcionElegidaOVacioAlCancelar) {
    Lib_ClsCons3 servicio;
    guion([](Lib_FrmCons3& w) {
        // Row 1 is Exportar, and pressing Return on it accepts it as the choice.
        w.ListView1->setFilaActual(1);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(servicio.MenuOpciones("Elija", {"Imprimir", "Exportar", "Salir"}), "Exportar");
    EXPECT_EQ(vista.columnas, (QStringList{"Elija"}));
    EXPECT_EQ(vista.filas, (QStringList{"Imprimir", "Exportar", "Salir"}));
    EXPECT_FALSE(vista.conCasillas);
    EXPECT_TRUE(vista.textosEnteros);
    EXPECT_TRUE(vista.botonesEnteros);

    // Enter at once chooses the first option: it is selected when the menu opens.
    guion([](Lib_FrmCons3& w) { QTest::keyClick(w.ListView1, Qt::Key_Return); });
    EXPECT_EQ(servicio.MenuOpciones("Elija", {"Imprimir", "Exportar"}), "Imprimir");

    guion([](Lib_FrmCons3& w) { QTest::keyClick(w.ListView1, Qt::Key_Escape); });
    EXPECT_EQ(servicio.MenuOpciones("Elija", {"Imprimir"}), "");
    // Three menus were shown, one for each scripted action above.
    EXPECT_EQ(op->modalesMostrados, 3);
}

TEST_F(Opciones, OpcionesMasLargasQueLaPantallaLaOcupanEntera) {
    Lib_ClsCons3 servicio;
    // referencia is a separate form, used only to read the screen width it reports.
    Lib_FrmCons3 referencia;
    guion([](Lib_FrmCons3& w) { w.CmdCancelar_Click(); });
    // A 500-character option is wider than any screen, so the window stops at the screen's width
    // instead of growing to fit the text.
    servicio.MenuOpciones("Elija", {QString(500, u'x')});
    EXPECT_EQ(vista.ancho, referencia.AnchoPantallaTwips());
}

}  // namespace
