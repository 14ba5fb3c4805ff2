// The summary program: starts the suite's program start through the window's load
// and shows the summary window. Its base name is the program's identity.

#include <QApplication>
#include <QLocale>

#include "FrmAsiento_Resumen.h"
#include "IconoDelSistema.h"
#include "KXStuffContable.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(KXStuffContable::IconoDelSistema());
    QApplication::setApplicationName(QStringLiteral("Asiento Resumen de Subdiarios"));
    FrmAsiento_Resumen ventana;
    if (!ventana.Form_Load([] { return KXStuffContable::InicioPrograma(); })) return 1;
    ventana.show();
    return app.exec();
}
