// Statement batches built field by field and run as one transaction.

#include <QDateTime>
#include <algorithm>

#include "Ado.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "SistemaKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace KXStuffContable {

namespace {

const QChar kCR = u'\r';

// Runs one statement on the shared connection; its outcome is read from the
// connection's error list, so anything the call itself raises is left aside.
void ejecutaSinError(QString sentencia) {
    try {
        long afectados = 0;
        gDB().EjecutaConsultaSQL(sentencia, afectados);
    } catch (const std::exception&) {
        // The error list tells what happened.
    }
}

struct Fallo {
    long codigo = 0;
    QString texto;
};

// Takes the errors of the list: the first one's native code, and one line per error
// except the last of two or more (the server's closing "statement terminated").
std::optional<Fallo> tomaErrores() {
    ado::Errors& errores = gDB().gCnn().errors();
    const int n = errores.Count();
    if (n == 0) return std::nullopt;
    Fallo f;
    f.codigo = errores.Item(0).NativeError;
    const int listados = n == 1 ? 1 : n - 1;
    for (int i = 0; i < listados; ++i) {
        const ado::Error& e = errores.Item(i);
        f.texto += QString::number(e.NativeError) + QStringLiteral(" : ") +
                   ado::maskPassword(e.Description) + QStringLiteral("\r\n");
    }
    errores.Clear();
    return f;
}

}  // namespace

void AgregaCampo(const QString& Campo, const QString& Valor, const QString& Tipo, bool NuevaLista) {
    if (NuevaLista) gCamposSentencia.clear();
    CampoSentencia c;
    c.Campo = Campo;
    const bool nulo =
        Valor.size() == 4 && Valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    c.Valor = nulo ? QStringLiteral("Null") : gDB().SQLValue(Valor, Tipo);
    gCamposSentencia.push_back(c);
}

namespace {

void agregaSentencia(QStringList& Sentencias, const QString& sentencia) {
    if (Sentencias.isEmpty()) Sentencias << QString();
    Sentencias.last() = sentencia;
    Sentencias << QString();
}

// "INSERT INTO T (a,b) VALUES (1,2),(3,4)" of the rows [desde, hasta).
QString insercion(const std::vector<std::vector<CampoSentencia>>& filas, size_t desde,
                  size_t hasta, const QString& Tabla) {
    QStringList nombres;
    for (const CampoSentencia& c : filas[desde]) nombres << c.Campo;
    QString sentencia = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" ") + u'(' +
                        nombres.join(u',') + u')' + QStringLiteral(" VALUES ");
    for (size_t f = desde; f < hasta; ++f) {
        if (f > desde) sentencia += u',';
        sentencia += u'(';
        for (size_t i = 0; i < filas[f].size(); ++i) {
            if (i > 0) sentencia += u',';
            sentencia += filas[f][i].Valor;
        }
        sentencia += u')';
    }
    return sentencia;
}

}  // namespace

void ArmaInsercion(std::vector<std::vector<CampoSentencia>>& Filas, QStringList& Sentencias,
                   const QString& Tabla) {
    for (size_t desde = 0; desde < Filas.size(); desde += kFilasPorInsercion)
        agregaSentencia(Sentencias,
                        insercion(Filas, desde,
                                  std::min(Filas.size(), desde + size_t{kFilasPorInsercion}), Tabla));
    Filas.clear();
}

void ArmaSentencia(std::vector<CampoSentencia>& Campos, QStringList& Sentencias,
                   const QString& Tabla, bool Actualiza, const QString& Condicion) {
    QString sentencia;
    if (!Actualiza) {
        sentencia = insercion({Campos}, 0, 1, Tabla);
    } else {
        QStringList asignaciones;
        for (const CampoSentencia& c : Campos)
            asignaciones << c.Campo + QStringLiteral(" = ") + c.Valor;
        QString condicion = Condicion;
        if (!condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            condicion = QStringLiteral(" WHERE ") + condicion;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") +
                    asignaciones.join(u',') + QStringLiteral(" ") + condicion;
    }
    agregaSentencia(Sentencias, sentencia);
    Campos.clear();
}

void EjecutaTransaccion(const QStringList& Sentencias, bool& HayError, long& CodigoError,
                        bool IgnoraDuplicados) {
    HayError = false;
    CodigoError = 0;
    // Made in place: a summary's batch holds a long INSERT.
    qsizetype largo = 24;
    for (const QString& s : Sentencias) largo += s.size() + 1;
    QString lote;
    lote.reserve(largo);
    lote += QStringLiteral("BEGIN TRANSACTION ");
    lote += kCR;
    lote += kCR;
    for (const QString& s : Sentencias) {
        if (kx::vb::Trim(s).isEmpty()) continue;
        lote += kCR;
        lote += s;
    }
    lote += kCR;

    // Entries left by earlier statements are not this batch's: they would roll back a
    // sound batch and be reported as its failure.
    gDB().gCnn().errors().Clear();
    std::optional<kx::ErrorVB> lanzado;
    try {
        long afectados = 0;
        gDB().EjecutaConsultaSQL(lote, afectados);
    } catch (const std::exception& e) {
        lanzado = kx::comoErrorVB(e);
    }

    std::optional<Fallo> fallo = tomaErrores();
    // Raised without a trace in the list: the batch may not have run at all.
    if (!fallo && lanzado)
        fallo = Fallo{lanzado->Number(),
                      QString::number(lanzado->Number()) + QStringLiteral(" : ") +
                          ado::maskPassword(lanzado->Description()) + QStringLiteral("\r\n")};
    if (!fallo) {
        ejecutaSinError(QStringLiteral("COMMIT TRANSACTION"));
        // A batch that did not commit is a failed batch.
        fallo = tomaErrores();
        if (!fallo) return;
    }

    HayError = true;
    CodigoError = fallo->codigo;
    if (IgnoraDuplicados && fallo->codigo == ado::NATIVE_DUPLICATE_KEY) fallo->texto.clear();
    ejecutaSinError(QStringLiteral("ROLLBACK TRANSACTION"));
    gDB().gCnn().errors().Clear();
    GrabaErrorAux(lote, NombreEjecutable(), fallo->codigo, fallo->texto);
    if (!kx::vb::Trim(fallo->texto).isEmpty())
        kx::operador().MsgBox(fallo->texto, kx::mb::Critical | kx::mb::OK,
                              QStringLiteral("Aviso al Operador!"));
}

void GrabaErrorAux(const QString& SQL, const QString& /*Programa*/, long CodigoError,
                   const QString& TextoError) {
    DB_Dll& db = gDB();
    ado::Recordset rs;
    QString sentencia = QStringLiteral("select  top 1 * from AUX_ERR");
    db.AbrirRecordset(sentencia, rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    rs.AddNew();
    rs.Fields(QStringLiteral("Proceso")).setValue(NombreEjecutable());
    // A date-time value (ISO text on SQLite) to the minute, so that date comparisons work.
    const QDateTime ahora = QDateTime::currentDateTime();
    rs.Fields(QStringLiteral("Fecha"))
        .setValue(QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute())));
    rs.Fields(QStringLiteral("Error")).setValue(qlonglong(CodigoError));
    rs.Fields(QStringLiteral("Descripcion"))
        .setValue(utilidadesKor().CortaTexto(ado::maskPassword(TextoError), 250));
    rs.Fields(QStringLiteral("SQL")).setValue(SQL);
    rs.Fields(QStringLiteral("PC")).setValue(sistemaKor().NombreMaquina());
    rs.Fields(QStringLiteral("Usuario")).setValue(db.gUsuario);
    rs.Update();
    db.CierraRecordset(rs);
}

}  // namespace KXStuffContable
