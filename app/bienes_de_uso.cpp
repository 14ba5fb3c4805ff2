// bienes-de-uso: the fixed-asset register in initial-load mode, started by the suite's
// menu with its command line. Closing the window ends the program.

#include <QApplication>

#include "fixed_assets/FrmMA_BienesUso.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FrmMA_BienesUso& ventana = frmMA_BienesUso();
    ventana.Form_Load();  // start-up with this program's command line
    ventana.show();
    return app.exec();
}
