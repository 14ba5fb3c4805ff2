// kx-anfitrion: stands in for the suite's journal-entry program, which opens the
// companion windows beside a journal line.

#include <QApplication>
#include <QMainWindow>

#include "KXStuffContable.h"
#include "anfitrion_dialogos.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!KXStuffContable::InicioPrograma()) return 1;
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Asientos (anfitrión de demostración)"));
    ventana.setCentralWidget(anfitrion::panelDialogos());
    ventana.show();
    return app.exec();
}
