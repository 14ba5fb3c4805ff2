// Status bar and window dressing shared by every window of the suite.

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QWidget>

#include "ArchivoIniKor.h"
#include "BarraEstado.h"
#include "DB_Dll.h"
#include "IconoDelSistema.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "SistemaKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace KXStuffContable {

namespace {

// "V." and the major, minor and revision numbers of the program's version, unpadded.
QString textoVersion() {
    const QStringList partes = QCoreApplication::applicationVersion().split(u'.');
    QStringList numeros;
    for (int i = 0; i < 3; ++i)
        numeros << QString::number(i < partes.size() ? partes[i].trimmed().toInt() : 0);
    return QStringLiteral("V.") + numeros.join(u'.');
}

// The icon resource of that name among the program's own resources; empty when none.
QIcon iconoDelPrograma(const QString& nombre) {
    // The bare name is tried before the extensions, and the first resource that exists wins, so
    // ":/ICONKOR" is preferred over ":/ICONKOR.ico".
    for (const char* extension : {"", ".ico", ".png", ".svg"}) {
        const QString ruta = QStringLiteral(":/") + nombre + QLatin1String(extension);
        if (QFile::exists(ruta)) return QIcon(ruta);
    }
    return {};
}

}  // namespace

// The message panel is rewritten on every call, while the server, user, database, till and version
// panels are filled only while the SERVER panel is still empty.
void ActualizaBarraEstado(BarraEstado& barra, const QString& mensaje) {
    // A missing panel, a failed lookup or insert: each statement that fails is passed over.
    auto h = kx::ManejoErrores::seguirSiempre();
    DB_Dll& db = gDB();
    h.paso([&] { barra.setTextoPanel(QStringLiteral("MENSAJE"), mensaje); });
    // The connection panels are filled once per window.
    if (!barra.TextoPanel(QStringLiteral("SERVER")).isEmpty()) return;
    h.paso([&] {
        barra.setTextoPanel(QStringLiteral("SERVER"), QStringLiteral("Srv: ") + db.gServidor);
    });
    h.paso([&] {
        barra.setTextoPanel(QStringLiteral("USUARIO"), QStringLiteral("Uid: ") + db.gUsuario);
    });
    h.paso([&] {
        barra.setTextoPanel(QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + db.gDBName);
    });
    h.paso([&] {
        // With no till chosen yet, till "1" is assumed before its description is looked up.
        if (gCaja.isEmpty()) gCaja = QStringLiteral("1");
    });
    QString descripcion;
    h.paso([&] {
        descripcion = db.DatosTabla(QStringLiteral("@Admin_V_TA_Cajas"), gCaja,
                                    QStringLiteral("Descripcion"), QStringLiteral("IdCajas"), 8);
    });
    h.paso([&] {
        // An empty description means the till has no row yet, so one is inserted with the
        // formatted code and the description "CAJA " plus the till, e.g. "CAJA 1".
        if (!kx::vb::Trim(descripcion).isEmpty()) return;
        const QString codigo = utilidadesKor().FormateaCodigo(kx::vb::Trim(gCaja), 4);
        QString sentencia =
            QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(") +
            db.SQLValue(codigo, QStringLiteral("'")) + u',' +
            db.SQLValue(QStringLiteral("CAJA ") + gCaja, QStringLiteral("'")) + u')';
        long afectados = 0;
        db.EjecutaConsultaSQL(sentencia, afectados);
    });
    // The description is read again here, so a row inserted just above already shows next to the
    // till code.
    h.paso([&] {
        barra.setTextoPanel(
            QStringLiteral("CAJA"),
            gCaja + u' ' +
                db.DatosTabla(QStringLiteral("V_TA_Cajas"), gCaja, QStringLiteral("Descripcion"),
                              QStringLiteral("IdCajas"), 8));
    });
    h.paso([&] { barra.setTextoPanel(QStringLiteral("VERSION"), textoVersion()); });
}

QIcon IconoDelSistema() { return iconoDelPrograma(NombreIconoSistema()); }

QString NombreIconoSistema() {
    return archivoIniKor().LeeValor(QStringLiteral("KX000p.INI"), QStringLiteral("Iconos"),
                                    QStringLiteral("IconoDelSistema"), QStringLiteral("ICONKOR"));
}

// The icon is set only when a resource is found; every other step also runs even when an earlier
// one fails.
void ConfiguraFormulario(QWidget& ventana) {
    auto h = kx::ManejoErrores::seguirSiempre();
    QString icono;
    h.paso([&] { icono = NombreIconoSistema(); });
    h.paso([&] {
        const QIcon i = iconoDelPrograma(icono);  // the suite's own: ICONKOR.svg
        if (!i.isNull()) ventana.setWindowIcon(i);
    });
    // A window whose class is named FRMMDI, in any letter case, gets only the icon.
    if (QString::fromLatin1(ventana.metaObject()->className())
            .compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) == 0)
        return;
    h.paso([&] { sistemaKor().ConfiguraVentana(ventana); });
    // Each toolbar name is searched among all the window's descendants, and a name that is absent
    // is passed over.
    for (const char* nombre : {"UtilKor1", "TBarRep1", "Util0011"}) {
        h.paso([&] {
            if (QObject* barra = ventana.findChild<QObject*>(QLatin1String(nombre)))
                barra->setProperty("StyleBar", gBarrasPlanas);
        });
    }
    // Pending events are handled before returning, so the changes above take effect at once.
    h.paso([] { QCoreApplication::processEvents(); });
}

}  // namespace KXStuffContable
