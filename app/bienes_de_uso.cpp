// bienes-de-uso: the fixed-asset register in initial-load mode, started by the suite's
// menu with its command line. Closing the window ends the program.

#include <QApplication>

#include "IconoDelSistema.h"
#include "ManejoErrores.h"
#include "UtilidadesKor.h"
#include "fixed_assets/FrmMA_BienesUso.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(KXStuffContable::IconoDelSistema());
    FrmMA_BienesUso& ventana = frmMA_BienesUso();
    try {
        ventana.Form_Load();  // start-up with this program's command line
    } catch (const std::exception& e) {
        utilidadesKor().ReportaError(kx::comoErrorVB(e), QStringLiteral("Form_Load"));
        return 1;
    }
    ventana.show();
    return app.exec();
}
