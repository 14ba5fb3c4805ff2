// Remote point-of-sale connection and the server's date.

#include <QDir>
#include <QFileInfo>

#include "Ado.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace KXStuffContable {

namespace {

// The one form of ULTIMA_DETECCION, the day/month/year text the suite's programs read.
const QString kFormatoDeteccion = QStringLiteral("dd/MM/yyyy HH:mm:ss");

struct PendientesPorPrograma {
    const char* programa;
    const char* sentencia;  // followed by the quoted code
};

constexpr PendientesPorPrograma kPendientes[] = {
    {"V_MA_CLIENTES", "UPDATE V_TA_TPV SET PEND_CLIENTES= 1, PEND_PROVEEDORES = 1 WHERE CODIGO = "},
    {"V_TA_TABLAS", "UPDATE V_TA_TPV SET PEND_TABLAS = 1 WHERE CODIGO = "},
    {"V_TA_VENDEDORES", "UPDATE V_TA_TPV SET PEND_TABLAS = 1 WHERE CODIGO = "},
    {"V_MA_ARTICULOS", "UPDATE V_TA_TPV SET PEND_ARTICULOS = 1,PEND_PRECIOS = 1 WHERE CODIGO = "},
    {"V_MA_ARTICULOS2", "UPDATE V_TA_TPV SET PEND_ARTICULOS = 1,PEND_PRECIOS = 1 WHERE CODIGO = "},
    {"EM_PlanillaEditDatos2",
     "UPDATE V_TA_TPV SET PEND_ARTICULOS = 1,PEND_PRECIOS = 1 WHERE CODIGO = "},
    {"EM_PlanillaEditDatos",
     "UPDATE V_TA_TPV SET PEND_ARTICULOS = 1,PEND_PRECIOS = 1 WHERE CODIGO = "},
};

// The pending-flag statement of the running program; empty when it marks none.
QString sentenciaPendientes(const QString& codigo) {
    const QString programa = NombreEjecutable();
    for (const PendientesPorPrograma& p : kPendientes)
        if (programa.compare(QLatin1String(p.programa), Qt::CaseInsensitive) == 0)
            return QLatin1String(p.sentencia) + kx::sql::texto(codigo);
    return {};
}

// Runs a statement on the main database. A failure raises, so that the flags of a
// point of sale are never lost in silence.
void ejecutaEnPrincipal(QString sentencia) {
    ado::Connection& cnn = gDB().gCnn();
    const long antes = cnn.errors().Generation();
    long filas = 0;
    gDB().EjecutaConsultaSQL(sentencia, filas);
    if (cnn.errors().Generation() != antes && cnn.errors().Count() > 0) {
        const ado::Error& e = cnn.errors().Item(0);
        throw kx::ErrorVB(e.Number, ado::maskPassword(e.Description), e.Source);
    }
}

// A server date-time to the second: a date value as it came, or the engine's ISO text.
QDateTime alSegundo(const QVariant& valor) {
    QDateTime fh;
    if (valor.typeId() == QMetaType::QDateTime || valor.typeId() == QMetaType::QDate) {
        fh = valor.toDateTime();
    } else {
        const QString texto = valor.toString().trimmed();
        for (const char* formato : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss",
                                    "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            fh = QDateTime::fromString(texto, QLatin1String(formato));
            if (fh.isValid()) break;
        }
    }
    if (!fh.isValid()) return {};
    const QTime t = fh.time();
    return QDateTime(fh.date(), QTime(t.hour(), t.minute(), t.second()));
}

}  // namespace

QString TextoDespuesDeBarra(const QString& texto) {
    const qsizetype barra = texto.indexOf(u'/');
    return barra < 0 ? texto : texto.mid(barra + 1);
}

QString RutaBaseDestino(const QString& servidor, const QString& base) {
    if (!servidor.trimmed().isEmpty() || base.isEmpty() || QFileInfo(base).isAbsolute())
        return base;
    const DB_Dll& principal = gDB();
    const QString archivoPrincipal = principal.gDBName.trimmed();
    if (!principal.gServidor.trimmed().isEmpty() || archivoPrincipal.isEmpty()) return base;
    return QFileInfo(archivoPrincipal).absoluteDir().filePath(base);
}

QDateTime FechaServidor() {
    ado::Recordset rs;
    QString sentencia = QStringLiteral("select getDate() as fecha");
    gDB().AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                         true);
    // A recordset that could not be opened is no missing date: the caller hears of it.
    if (rs.State() == ado::adStateClosed)
        throw kx::ErrorVB(ado::adErrObjectClosed,
                          QStringLiteral("Operation is not allowed when the object is closed."),
                          QStringLiteral("ADODB"));
    QDateTime fecha;
    if (!rs.Eof()) {
        fecha = alSegundo(rs.Fields(QStringLiteral("Fecha")).Value());
    } else if (gFechaDeConfiguracion) {
        if (const auto hasta = kx::vb::LeeFecha(Cfg(QStringLiteral("FECHAOPERHASTA"))))
            fecha = QDateTime(*hasta, QTime(0, 0));
    }
    gDB().CierraRecordset(rs);
    return fecha;
}

bool ConectaBaseRemota(const QString& Servidor, const QString& Base, const QString& Usuario,
                       const QString& Password, const QString& PuntoDeVenta) {
    auto h =
        kx::ManejoErrores::conDialogo(QStringLiteral("Conexion Base Remota"), kx::mb::RetryCancel);
    DB_Dll& remota = gDBRemota();
    h.paso([&] {
        if (remota.gCnn().State() != ado::adStateClosed) remota.gCnn().Close();
        remota.gOpenFlag = false;
    });
    h.paso([&] {
        remota.gProveedor = DB_Dll::pSQLOLEDB();
        remota.gServidor = TextoDespuesDeBarra(kx::vb::Trim(Servidor));
        remota.gDBName = RutaBaseDestino(remota.gServidor, kx::vb::Trim(Base));
        remota.gUsuario = kx::vb::Trim(Usuario);
        remota.gUserPassWord = kx::vb::Trim(Password);
    });
    // No prompt and no message of its own: an unreachable point of sale is no error.
    h.paso([&] { remota.OpenServerADODB(false, ado::adUseClient, {}, true, false); });
    if (h.debeSalir()) return false;

    QString codigo;
    if (!PuntoDeVenta.isEmpty()) codigo = utilidadesKor().FormateaCodigo(PuntoDeVenta);
    const bool abierta = remota.gOpenFlag && remota.gCnn().State() == ado::adStateOpen;
    if (!abierta) {
        if (codigo.isEmpty()) return false;
        h.paso([&] {
            const QDateTime ahora = FechaServidor();
            const QString deteccion =
                ahora.isValid() ? kx::sql::texto(ahora.toString(kFormatoDeteccion))
                                : QStringLiteral("NULL");
            ejecutaEnPrincipal(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, "
                                              "ULTIMA_DETECCION = ") +
                               deteccion + QStringLiteral(" WHERE CODIGO = ") +
                               kx::sql::texto(codigo));
        });
        h.paso([&] {
            const QString pendientes = sentenciaPendientes(codigo);
            if (!pendientes.isEmpty()) ejecutaEnPrincipal(pendientes);
        });
        return false;
    }

    if (!h.paso([&] { remota.gCnn().setDefaultDatabase(remota.gDBName); })) return false;
    // A write whose error the user cancelled answers False, the connection left open.
    if (!codigo.isEmpty())
        h.paso([&] {
            ejecutaEnPrincipal(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = ") +
                               kx::sql::texto(codigo));
        });
    return !h.debeSalir();
}

}  // namespace KXStuffContable
