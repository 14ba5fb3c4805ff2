// Program start, command line, task rights and access log.

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include "Ado.h"
#include "ArchivoIniKor.h"
#include "ConexionDSNKor.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "Lib_ClsCons3.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "SistemaKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace KXStuffContable {

namespace {

// The present time to the minute, the precision of the logs' date-time format.
QDateTime ahoraAlMinuto() {
    // Seconds and milliseconds are dropped: 10:41:37.5 becomes 10:41.
    const QDateTime ahora = QDateTime::currentDateTime();
    return QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()));
}

QString lineaDelPrograma() {
    const QStringList argumentos = QCoreApplication::arguments();
    // Only the arguments after the program's own name are joined, with single blanks. The ";"
    // separators inside them are what ValorDeLinea splits on.
    return argumentos.mid(1).join(u' ');
}

// Start-up stops with a clear message rather than running on half set up.
bool detenido(const kx::ManejoErrores& h) {
    // The error number and description are shown with any password masked, since connection errors
    // can carry the connection text.
    QString detalle;
    if (const auto& e = h.ultimoError())
        detalle = QStringLiteral("\n\nError %1: %2")
                      .arg(e->Number())
                      .arg(ado::maskPassword(e->Description()));
    kx::operador().MsgBox(QStringLiteral("No se pudo completar el inicio del programa.") + detalle +
                              QStringLiteral("\n\nEl programa se cerrará."),
                          kx::mb::Critical | kx::mb::OK, QStringLiteral("Aviso al Operador"));
    // Always false, so that each caller can simply return detenido(h).
    return false;
}

}  // namespace

QString NombreEjecutable() {
    // An explicit name wins. Without an application object there is no path, and the result is
    // empty.
    if (!gNombreEjecutable.isEmpty()) return gNombreEjecutable;
    if (!QCoreApplication::instance()) return {};
    // Only the last suffix is dropped: "KX000PR.exe" gives "KX000PR".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ValorDeLinea(const QString& lineaComando, const QString& clave, const QString& anterior) {
    // Pairs end in ";"; the key is the start of a pair, followed by blanks, "=" or nothing.
    qsizetype inicio = 0;
    // For example, with key "@Usuario" in "@UsuarioLogeado=ana;@Usuario = sa;", the first pair's
    // remainder starts with "L" and is skipped. The second pair gives " = sa", which becomes "sa".
    // The first matching pair wins.
    while (inicio <= lineaComando.size()) {
        const qsizetype fin = lineaComando.indexOf(u';', inicio);
        const QString par = lineaComando.mid(inicio, fin < 0 ? -1 : fin - inicio);
        const QString recortado = kx::vb::LTrim(par);
        if (recortado.startsWith(clave, Qt::CaseInsensitive)) {
            const QString resto = recortado.mid(clave.size());
            if (resto.isEmpty() || resto.front() == u'=' || resto.front() == u' ') {
                if (fin < 0) return anterior;  // no closing ";": nothing can be cut
                QString valor = resto;
                valor.remove(u'=');
                return kx::vb::Trim(valor);
            }
        }
        // The text after the last ";" (empty when the line ends in ";") has just been checked;
        // there is nothing further to read.
        if (fin < 0) break;
        inicio = fin + 1;
    }
    return {};
}

bool InicioPrograma() { return InicioPrograma(lineaDelPrograma()); }

bool InicioPrograma(const QString& lineaComando) {
    // An invalid argument or an item not found is passed over, as the suite always
    // did; any other failure stops start-up.
    auto h = kx::ManejoErrores::con([](const kx::ErrorVB& e) {
        if (e.Number() == kx::errInvalidProcedureCall || e.Number() == ado::adErrItemNotFound)
            return kx::Accion::Siguiente;
        return kx::Accion::Salir;
    });
    DB_Dll& db = gDB();

    QString carpeta;
    // The folder keeps a trailing separator, because it is later joined directly with file names
    // such as "consultas.qvx".
    h.paso([&] { carpeta = utilidadesKor().RutaConSeparador(sistemaKor().CarpetaPrograma()); });
    h.paso([&] {
        gSeccionIni =
            sistemaKor().NombreMaquina().toUpper() + u'|' + sistemaKor().UsuarioSistema().toUpper();
    });
    h.paso([&] {
        const QString plana =
            archivoIniKor().LeeValor(QStringLiteral("KX000p.INI"), gSeccionIni,
                                     QStringLiteral("FlatToolbars"), QStringLiteral("1"));
        // The default "1" makes toolbars flat unless the settings file says 0.
        gBarrasPlanas = kx::vb::Val(plana) != 0;
    });
    if (h.debeSalir()) return detenido(h);

    // The command line is read only when no connection is open yet. Otherwise the open
    // connection's values are kept, and gMenu, gCaja and the other keys stay unchanged.
    if (!db.gOpenFlag) {
        QString servidor, base, usuario, clave;
        h.paso([&] {
            const QString& l = lineaComando;
            // Keys read with a previous value keep it when their pair has no closing ";". Server,
            // database, user and password become empty instead.
            gParametroAdicional =
                ValorDeLinea(l, QStringLiteral("@ParametroAdicional"), gParametroAdicional);
            gMenu = ValorDeLinea(l, QStringLiteral("@Menu"), gMenu);
            servidor = ValorDeLinea(l, QStringLiteral("@Server"));
            base = ValorDeLinea(l, QStringLiteral("@DbName"));
            usuario = ValorDeLinea(l, QStringLiteral("@Usuario"));
            clave = ValorDeLinea(l, QStringLiteral("@Password"));
            gUsuarioLogeado = ValorDeLinea(l, QStringLiteral("@UsuarioLogeado"), gUsuarioLogeado);
            gCaja = ValorDeLinea(l, QStringLiteral("@Caja"), gCaja);
        });
        h.paso([&] {
            db.gUsuario = usuario;
            db.gDBName = base;
            db.gUserPassWord = clave;
            db.gServidor = servidor;
        });
        h.paso([&] { db.OpenServerADODB(false, ado::adUseClient, {}, true, true); });
        if (h.debeSalir()) return detenido(h);
        // The connection opening has already shown why it failed.
        if (!db.gOpenFlag) return false;
        h.paso([&] {
            // A 360-second command timeout applies to every statement run on this connection.
            db.gCnn().setCommandTimeout(360);
            db.gCnn().setDefaultDatabase(db.gDBName);
        });
        if (h.debeSalir()) return detenido(h);
        // Told once, before any work: otherwise each save fails on its own, the access
        // log's first of all, without a word.
        if (db.gCnn().soloLectura())
            kx::operador().MsgBox(
                QStringLiteral("La base de datos \"%1\" se puede consultar pero no grabar: el "
                               "archivo es de sólo lectura o no tiene permiso para escribir en "
                               "él o en su carpeta. Para grabar, pida permiso de escritura sobre "
                               "el archivo y su carpeta y vuelva a abrir el programa.")
                    .arg(db.gDBName),
                kx::mb::Exclamation | kx::mb::OK, QStringLiteral("Aviso al operador"));
    }

    // Built in both branches from the connection's current values.
    h.paso([&] {
        // Values quoted as in the connection text, so that masking the password hides all of it.
        gCadenaDSN = QStringLiteral("DSN=") + ado::quoteConnectionValue(db.gDBName) +
                     QStringLiteral("; UID=") + ado::quoteConnectionValue(db.gUsuario) +
                     QStringLiteral("; PWD=") + ado::quoteConnectionValue(db.gUserPassWord);
    });
    h.paso([&] { conexionDSNKor().CadenaDSN(carpeta); });
    h.paso([&] {
        Lib_ClsCons3& consultas = gConsultas();
        consultas.gConnString = db.gConnString;
        consultas.gUsarMascarasConsultas = true;
        consultas.gRutaMascaraConsultas = carpeta + QStringLiteral("consultas.qvx");
    });
    // The connection's user replaces any @UsuarioLogeado value before IniContable looks up the
    // business unit and the rights check runs. Both therefore use this user.
    h.paso([&] { gUsuarioLogeado = db.gUsuario; });
    h.paso([&] { IniContable(); });
    // With MuestraMensaje false the result is always true. The call is made for the access-log row
    // it writes.
    h.paso([&] { (void)VerificaAccesoTarea(QString(), false); });
    if (h.debeSalir()) return detenido(h);
    return true;
}

// The rights query takes the logged user's task rows whose menu process contains this executable's
// name; the first row's Nombre is the task. After that, a Control_Acceso row is added recording
// machine, system user, form, task, time and user.
bool VerificaAccesoTarea(const QString& Formulario, bool MuestraMensaje) {
    // Every failing statement is passed over: a missing log table or a failing rights
    // query never stops the program.
    auto h = kx::ManejoErrores::seguirSiempre();
    DB_Dll& db = gDB();
    const QString ejecutable = NombreEjecutable();
    QString tarea;

    h.paso([&] {
        if (gUsuarioLogeado.isEmpty()) gUsuarioLogeado = db.gUsuario;
    });
    ado::Recordset rs;
    h.paso([&] {
        QString sentencia =
            QStringLiteral(
                "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
            QStringLiteral(
                " FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
            QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") +
            db.SQLValue(gUsuarioLogeado + u' ', QStringLiteral("'")) +
            QStringLiteral(") AND (TA_MENU.Proceso LIKE ") +
            db.SQLValue(u'%' + ejecutable + u'%', QStringLiteral("'")) + u')';
        db.AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                          true);
    });
    bool sinDerechos = false;
    h.paso([&] {
        if (rs.State() == ado::adStateClosed)
            throw kx::ErrorVB(ado::adErrObjectClosed,
                              QStringLiteral("Operation is not allowed when the object is closed."),
                              QStringLiteral("ADODB"));
        // The main menu program "KX000PR" needs no task row.
        if (!rs.Eof()) {
            rs.MoveFirst();
            tarea = utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("Nombre")));
        } else if (ejecutable.compare(QLatin1String("KX000PR"), Qt::CaseInsensitive) == 0) {
            tarea = QStringLiteral("Menu Principal");
        } else {
            // For any other program without a row, the refusal applies only when MuestraMensaje is
            // set. Otherwise the task stays empty and the log row is still written.
            sinDerechos = MuestraMensaje;
        }
    });
    if (sinDerechos) {
        // The recordset is closed before the message, and the function returns before any log row
        // is added.
        if (rs.State() != ado::adStateClosed) db.CierraRecordset(rs);
        kx::operador().MsgBox(
            QStringLiteral("NO TIENE ACCESO A ESTE PROCESO, UTILICE EL MENU CORRESPONDIENTE!!!"),
            kx::mb::Critical | kx::mb::OK, QStringLiteral("ATENCION!"));
        return false;
    }
    // Closes the rights recordset so that rs can be reopened below on the log table.
    h.paso([&] { db.CierraRecordset(rs); });

    h.paso([&] {
        QString sentencia = QStringLiteral("Select top 1 * from Control_Acceso");
        // A dynamic, optimistically locked recordset is opened, because AddNew and Update below
        // need one that can be written.
        db.AbrirRecordset(sentencia, rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1,
                          true);
    });
    h.paso([&] { rs.AddNew(); });
    h.paso([&] {
        rs.Fields(QStringLiteral("Maquina"))
            .setValue(kx::vb::Trim(sistemaKor().NombreMaquina()).toUpper());
    });
    h.paso([&] {
        rs.Fields(QStringLiteral("Usuario"))
            .setValue(kx::vb::Trim(sistemaKor().UsuarioSistema()).toUpper());
    });
    h.paso([&] {
        rs.Fields(QStringLiteral("Formulario")).setValue(kx::vb::Trim(Formulario).toUpper());
    });
    h.paso([&] { rs.Fields(QStringLiteral("Tarea")).setValue(kx::vb::Trim(tarea).toUpper()); });
    // Kept as a date-time value (ISO text on SQLite), so that date comparisons work.
    h.paso([&] { rs.Fields(QStringLiteral("Ingreso")).setValue(ahoraAlMinuto()); });
    h.paso([&] { rs.Fields(QStringLiteral("NombreUsuario")).setValue(gUsuarioLogeado); });
    h.paso([&] { rs.Update(); });
    // Read back after Update, so that it holds the ID of the row just added.
    h.paso([&] { gIdControlAcceso = rs.Fields(QStringLiteral("ID")).Value(); });
    h.paso([&] { db.CierraRecordset(rs); });
    return true;
}

}  // namespace KXStuffContable
