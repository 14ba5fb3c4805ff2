// datos-adicionales: the account additional-data window as a program of its own,
// started by the suite's menu with its command line. With the pair "@Cuenta=<code>;"
// it opens for that one account, as sibling programs open it in-process; closing it
// then ends the program. Otherwise the user types the accounts one after another.

#include <QApplication>
#include <QStringList>

#include "IconoDelSistema.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "UtilidadesKor.h"
#include "frmMA_CUENTASADIC.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(KXStuffContable::IconoDelSistema());
    QApplication::setApplicationName(QStringLiteral("Plan General de Cuentas - Datos Adicionales"));
    const QString linea = QCoreApplication::arguments().mid(1).join(u' ');
    if (!KXStuffContable::InicioPrograma(linea)) return 1;
    const QString cuenta = KXStuffContable::ValorDeLinea(linea, QStringLiteral("@Cuenta"));

    frmMA_CUENTASADIC& ventana = frmMA_CUENTASADICInstancia();
    ventana.FormaIndependiente = cuenta.isEmpty();
    if (!ventana.FormaIndependiente) {
        KXStuffContable::gCuentaDatosAdicionales = cuenta;
        QObject::connect(&ventana, &frmMA_CUENTASADIC::descargada, &app, &QApplication::quit,
                         Qt::QueuedConnection);
    }
    try {
        ventana.Form_Load();
    } catch (const std::exception& e) {
        utilidadesKor().ReportaError(kx::comoErrorVB(e), QStringLiteral("Form_Load"));
        return 1;
    }
    ventana.show();
    return app.exec();
}
