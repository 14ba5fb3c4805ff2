/*
 * Answers the cheque module's lookups: whether an account in ma_cuentas is a given means of
 * payment, the list of payment codes, whether a cheque number lies in an enabled cheque book, and
 * whether a cheque appears in V_ChequesFirmados or V_ChequesEnCartera. Reads go through
 * abreLectura, a forward-only, read-only recordset walked once, and hayFila. Account lookups go
 * through buscaCuenta, which leaves the found row current for texto to read. Values spliced into
 * SQL text pass through escapa, and messages reach the user through atencion as an information
 * box.
 */
#include "ConsultasCheque.h"

#include <optional>

#include "DB_Dll.h"
#include "Operador.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace cheque {

namespace {

using kx::sql::escapa;
using kx::vb::Trim;

const QString kCrLf = QStringLiteral("\r\n");

// Case-insensitive, so a MedioDePago of 'ch' still counts as 'CH'.
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString texto(ado::Recordset& rs, const QString& columna) {
    return utilidadesKor().ValorATexto(rs.Fields(columna));
}

// A cheque-book bound; Null contains no number.
std::optional<double> cota(ado::Recordset& rs, const QString& columna) {
    // The value is read as text and then parsed to a double, so a bound stored either way compares
    // numerically. A row with a Null bound never matches in RangoChequeValido.
    const QVariant v = rs.Fields(columna).Value();
    if (v.isNull()) return std::nullopt;
    return utilidadesKor().TextoADoble(utilidadesKor().ValorATexto(v));
}

void atencion(const QString& mensaje) {
    kx::operador().MsgBox(mensaje, kx::mb::Information | kx::mb::OK, QStringLiteral("Atención!"));
}

// The account whose `columna`, trimmed, equals `valor` trimmed, left current in `rs`.
bool buscaCuenta(const QString& columna, const QString& valor, ado::Recordset& rs) {
    return gDB().ExisteEnTabla(QStringLiteral("ma_cuentas"), Trim(valor), columna, &rs, 8, {}, true);
}

// With CodigoCta given, the account is looked up by Codigo; otherwise it is looked up by
// CodigoOpcional. Descripcion is set whenever the account is found, even when its MedioDePago is
// another. When no account is found, the result is false and Descripcion is left as it was.
bool esMedio(const QString& codigo, const QString& CodigoOpcional, QString& Descripcion,
             const QString& CodigoCta) {
    ado::Recordset rs;
    const bool porCodigo = !CodigoCta.isEmpty();
    if (!buscaCuenta(porCodigo ? QStringLiteral("Codigo") : QStringLiteral("CodigoOpcional"),
                     porCodigo ? CodigoCta : CodigoOpcional, rs))
        return false;
    const bool es = igual(Trim(texto(rs, QStringLiteral("MedioDePago"))), codigo);
    Descripcion = Trim(texto(rs, QStringLiteral("Descripcion")));
    return es;
}

}  // namespace

void abreLectura(const QString& sql, ado::Recordset& rs) {
    QString sentencia = sql;
    gDB().AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                         true);
}

// State is tested first, so a recordset that did not open counts as having no row instead of being
// asked for Eof.
bool hayFila(const ado::Recordset& rs) { return rs.State() == ado::adStateOpen && !rs.Eof(); }

QString numeroCheque(const QString& serie, const QString& numero) {
    return Trim(serie) + u'-' + Trim(numero);
}

// Digits only after trimming, with leading zeros dropped but the last digit kept: '0070' gives
// '70', '000' gives '0', '12a' gives nothing, and a blank text gives an empty string.
std::optional<QString> numeroLeido(const QString& texto) {
    const QString t = Trim(texto);
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    qsizetype ceros = 0;
    while (ceros + 1 < t.size() && t[ceros] == u'0') ++ceros;
    return t.mid(ceros);
}

// Both out-parameters are cleared first. Accounts with a blank CodigoOpcional are skipped. Each
// other account, in CodigoOpcional order, adds one 'code: description' line and one ' , ' entry to
// both the returned list and CodigosCuentasMP, so the two lists stay in step, for example ' , 01 ,
// 02'.
QString MP_PosiblesValores(QString& CodigosDescripcion, QString& CodigosCuentasMP) {
    CodigosDescripcion.clear();
    CodigosCuentasMP.clear();
    QString codigos;
    ado::Recordset rs;
    abreLectura(QStringLiteral("Select Codigo,CodigoOpcional,Descripcion from ma_cuentas where "
                               "MedioDePago is not null order by CodigoOpcional"),
                rs);
    for (; hayFila(rs); rs.MoveNext()) {
        const QString opcional = texto(rs, QStringLiteral("CodigoOpcional"));
        if (Trim(opcional).isEmpty()) continue;
        CodigosDescripcion += opcional + QStringLiteral(": ") +
                              texto(rs, QStringLiteral("Descripcion")) + kCrLf;
        codigos += QStringLiteral(" , ") + opcional;
        CodigosCuentasMP += QStringLiteral(" , ") + texto(rs, QStringLiteral("Codigo"));
    }
    return codigos;
}

bool EsMP_EF(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta) {
    // Only this variant clears Descripcion, so it comes back empty when no account is found.
    Descripcion.clear();
    return esMedio(QStringLiteral("EF"), CodigoOpcional, Descripcion, CodigoCta);
}

bool EsMP_CH(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta) {
    return esMedio(QStringLiteral("CH"), CodigoOpcional, Descripcion, CodigoCta);
}

bool EsMP_TJ(const QString& CodigoOpcional, QString& Descripcion, const QString& CodigoCta) {
    return esMedio(QStringLiteral("TJ"), CodigoOpcional, Descripcion, CodigoCta);
}

// Without CodigoOpcional, the account is looked up by Cuenta and only a DB account passes;
// Descripcion is filled and Cuenta is rewritten trimmed. With CodigoOpcional, a CH or DB account
// sets Cuenta even when the result is false, the result is whether TipoVista is BC, and
// Descripcion is left untouched.
bool EsMP_CHPropio(const QString& CodigoOpcional, QString& Cuenta, const QString& /*CodigoCta*/,
                   QString& Descripcion) {
    ado::Recordset rs;
    if (CodigoOpcional.isEmpty()) {
        if (!buscaCuenta(QStringLiteral("Codigo"), Cuenta, rs)) return false;
        const bool es = igual(Trim(texto(rs, QStringLiteral("MedioDePago"))), QStringLiteral("DB"));
        Descripcion = Trim(texto(rs, QStringLiteral("Descripcion")));
        Cuenta = Trim(texto(rs, QStringLiteral("Codigo")));
        return es;
    }
    if (!buscaCuenta(QStringLiteral("CodigoOpcional"), CodigoOpcional, rs)) return false;
    const QString medio = texto(rs, QStringLiteral("MedioDePago"));
    if (!igual(medio, QStringLiteral("CH")) && !igual(medio, QStringLiteral("DB"))) return false;
    Cuenta = Trim(texto(rs, QStringLiteral("Codigo")));
    return igual(texto(rs, QStringLiteral("TipoVista")), QStringLiteral("BC"));
}

// Only a book of the series whose inclusive range holds Numero gives true. With books 1-50 and
// 51-100, Numero 75 fails the first and passes the second. Every other outcome returns false.
bool RangoChequeValido(const QString& IdBanco, const QString& Serie, double Numero, bool Mostrar) {
    const QString banco = escapa(utilidadesKor().FormateaCodigo(Trim(IdBanco), 4));
    ado::Recordset rs;
    abreLectura(QStringLiteral("SELECT * FROM V_TA_CTRL_CHEQUERAS Where IDBANCO = '") + banco +
                    QStringLiteral("' and SERIE = '") + escapa(Trim(Serie)) + u'\'',
                rs);
    if (hayFila(rs)) {
        // Every book of the series, in the order read: the user must see them all to
        // know which numbers are enabled.
        QString rangos;
        for (; !rs.Eof(); rs.MoveNext()) {
            const auto d = cota(rs, QStringLiteral("Numero_Desde"));
            const auto h = cota(rs, QStringLiteral("Numero_Hasta"));
            if (d && h && Numero >= *d && Numero <= *h) return true;
            if (!rangos.isEmpty()) rangos += kCrLf;
            rangos += QStringLiteral("Serie: ") + Serie + QStringLiteral(" Desde: ") +
                      texto(rs, QStringLiteral("Numero_Desde")) + QStringLiteral(" Hasta: ") +
                      texto(rs, QStringLiteral("Numero_Hasta"));
        }
        if (Mostrar) atencion(QStringLiteral("Rangos Habilitados: ") + kCrLf + rangos);
        return false;
    }
    // The series has no book: the user sees every book of the bank, newest read first.
    abreLectura(QStringLiteral("SELECT * FROM V_TA_CTRL_CHEQUERAS Where IDBANCO = '") + banco +
                    u'\'',
                rs);
    // Mostrar is not consulted from here on: both messages below are shown either way.
    if (!hayFila(rs)) {
        atencion(QStringLiteral("No hay Chequeras Habilitadas "));
        return false;
    }
    QString lista;
    // Each line is prepended, so rows read A, B, C are listed as C, B, A, each ending in a line
    // break.
    for (; !rs.Eof(); rs.MoveNext())
        lista = QStringLiteral("Serie: ") + texto(rs, QStringLiteral("SERIE")) +
                QStringLiteral(" Desde: ") + texto(rs, QStringLiteral("Numero_Desde")) +
                QStringLiteral(" Hasta: ") + texto(rs, QStringLiteral("Numero_Hasta")) + kCrLf +
                lista;
    atencion(QStringLiteral("Chequeras Habilitadas:") + kCrLf + lista);
    return false;
}

bool ExisteChFirmado(const QString& Cuenta, const QString& NroCheque) {
    ado::Recordset rs;
    abreLectura(QStringLiteral("SELECT * FROM V_ChequesFirmados Where CUENTA = '") +
                    escapa(Trim(Cuenta)) + QStringLiteral("' and NroComprobanteBancario = '") +
                    escapa(Trim(NroCheque)) + u'\'',
                rs);
    return hayFila(rs);
}

// On true, LrcsTmp is left open on the first matching row for the caller to read.
bool ExisteChCartera(const QString& CodBanco, const QString& NroCheque, ado::Recordset& LrcsTmp) {
    abreLectura(QStringLiteral("SELECT * FROM V_ChequesEnCartera Where IdBanco = '") +
                    escapa(utilidadesKor().FormateaCodigo(CodBanco, 4)) +
                    QStringLiteral("' and NroComprobanteBancario = '") + escapa(Trim(NroCheque)) +
                    u'\'',
                LrcsTmp);
    return hayFila(LrcsTmp);
}

}  // namespace cheque
