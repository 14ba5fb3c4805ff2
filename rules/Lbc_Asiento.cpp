// Creation, entry numbering and the entry-number texts of the entry rules.

#include "Lbc_Asiento.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "Lbc_AsientoInterno.h"
#include "ManejoErrores.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace kx::reglas {

// Accepts only ASCII digits after trimming. Leading zeros are dropped before the length check:
// "00000000000042" gives 42, "0" stays "0", and "12345678901", "-3", "1.0" and an empty text give
// nothing.
std::optional<qint64> enteroEscrito(const QString& texto) {
    const QString t = texto.trimmed();
    // Ten digits hold every 32-bit number; longer texts are refused before they overflow.
    QString digitos = t;
    while (digitos.size() > 1 && digitos.front() == u'0') digitos.remove(0, 1);
    if (t.isEmpty() || digitos.size() > 10) return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    return digitos.toLongLong();
}

// Strings go through enteroEscrito; numeric types must be whole and below 1e15 in magnitude, which
// keeps the cast exact. Any other type, or a value outside [minimo, maximo], raises a type
// mismatch: with 1 to 12, 3.0 gives 3, while 3.5 and "13" fail.
qint64 enteroEnRango(const QVariant& valor, qint64 minimo, qint64 maximo) {
    std::optional<qint64> n;
    switch (valor.typeId()) {
        case QMetaType::QString:
            n = enteroEscrito(valor.toString());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = valor.toDouble();
            if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
                n = static_cast<qint64>(d);
            break;
        }
        default:
            break;
    }
    if (!n || *n < minimo || *n > maximo)
        kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("Lbc_Asiento"));
    return *n;
}

// Whole values below 1e15 are written without a point (2024.0 gives "2024"); others get up to 15
// significant digits (2.5 gives "2.5").
QString textoDeNumero(double valor) {
    if (valor == std::floor(valor) && std::abs(valor) < 1e15)
        return QString::number(static_cast<qint64>(valor));
    return QString::number(valor, 'g', 15);
}

// A null or invalid value raises invalid use of null. A string is read with LeeFecha; any other
// type, or a string it rejects, raises a type mismatch.
QDate fechaDeValor(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull())
        kx::vb::lanzaError(kx::errInvalidUseOfNull, QStringLiteral("Lbc_Asiento"));
    switch (valor.typeId()) {
        case QMetaType::QDateTime:
            return valor.toDateTime().date();
        case QMetaType::QDate:
            return valor.toDate();
        case QMetaType::QString:
            if (const auto f = kx::vb::LeeFecha(valor.toString())) return *f;
            break;
        default:
            break;
    }
    kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("Lbc_Asiento"));
}

// Strings are read with the C locale, so the decimal mark is a point. A Bool leaves ok false and
// raises a type mismatch, as does an unreadable string.
qint32 aLong(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull())
        kx::vb::lanzaError(kx::errInvalidUseOfNull, QStringLiteral("Lbc_Asiento"));
    bool ok = false;
    double d = 0;
    if (valor.typeId() == QMetaType::QString)
        d = QLocale::c().toDouble(valor.toString().trimmed(), &ok);
    else if (valor.typeId() != QMetaType::Bool)
        d = valor.toDouble(&ok);
    if (!ok) kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("Lbc_Asiento"));
    return kx::vb::CLng(d);
}

void exigeAbierto(const ado::Recordset& rs) {
    if (rs.State() == ado::adStateClosed)
        throw kx::ErrorVB(ado::adErrObjectClosed,
                          QStringLiteral("Operation is not allowed when the object is closed."),
                          QStringLiteral("ADODB"));
}

}  // namespace kx::reglas

using namespace kx::reglas;

namespace {

// "0000000" of the runtime's Format: at least seven digits, the sign before them.
QString sieteDigitos(qint64 n) {
    // The magnitude is padded and the sign goes in front: 123 gives "0000123", -45 gives
    // "-0000045", and 12345678 keeps all eight digits.
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(7, u'0');
    return n < 0 ? QStringLiteral("-") + digitos : digitos;
}

// Rounds half away from zero before padding, so 2.5 gives "0000003". A value that is not finite,
// or is too large for qint64, is written unpadded with no decimals.
QString sieteDigitos(double v) {
    if (!std::isfinite(v) || std::abs(v) >= 9e18) return QString::number(v, 'f', 0);
    return sieteDigitos(static_cast<qint64>(std::round(v)));
}

}  // namespace

// A PERIODO setting that does not parse as a number raises a type mismatch here, so no object is
// built without a period.
Lbc_Asiento::Lbc_Asiento() {
    bool ok = false;
    const double periodo =
        QLocale::c().toDouble(kx::vb::Trim(KXStuffContable::Cfg(QStringLiteral("PERIODO"))), &ok);
    if (!ok) kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("Lbc_Asiento"));
    PeriodoActual = kx::vb::CInt(periodo);
}

// Passes no connection and returns the number after the highest stored one.
std::optional<qint32> Lbc_Asiento::UltimoNumeroAsiento(const QVariant& Mes,
                                                       const QVariant& Tipo_Reg,
                                                       const QVariant& Periodo) {
    return numeroSiguiente(nullptr, Mes, Tipo_Reg, Periodo);
}

std::optional<qint32> Lbc_Asiento::NumeroAsientoEnTransaccion(ado::Connection& Conexion,
                                                              const QVariant& Mes,
                                                              const QVariant& Tipo_Reg,
                                                              const QVariant& Periodo) {
    // Outside a transaction the number would be free only at the moment of reading.
    if (!Conexion.inTransaction())
        throw kx::ErrorVB(ado::adErrIllegalOperation,
                          QStringLiteral("Operation is not allowed in this context."),
                          QStringLiteral("Lbc_Asiento"));
    return numeroSiguiente(&Conexion, Mes, Tipo_Reg, Periodo);
}

// Builds the query in the first step, runs it in the second and reads it in the third. The later
// steps check sentencia, so if building fails, resultado stays empty.
std::optional<qint32> Lbc_Asiento::numeroSiguiente(ado::Connection* conexion, const QVariant& Mes,
                                                   const QVariant& Tipo_Reg,
                                                   const QVariant& Periodo) {
    std::optional<qint32> resultado;
    QString sentencia;
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("UltimoNumeroAsiento"));

    h.paso([&] {
        // Mes must be a whole number from 1 to 12. A given Periodo is read with Val and written
        // with textoDeNumero; otherwise the constructor's PeriodoActual is used.
        const QString mes = QString::number(enteroEnRango(Mes, 1, 12));
        const QString periodo = Periodo.isValid() ? textoDeNumero(kx::vb::Val(Periodo.toString()))
                                                  : QString::number(PeriodoActual);
        const QString tipo = Tipo_Reg.isValid() ? kx::vb::Trim(Tipo_Reg.toString()) : QString();
        QString tabla = QStringLiteral("@ADMIN_MV_ASIENTOS");
        // SQL Server's shared locks end with the read; these keep the month's range
        // locked until the writer's transaction ends. SQLite's write lock covers it.
        if (conexion && conexion->kind() == ado::Connection::Kind::SqlServer)
            tabla += QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)");
        // The quote opened after PERIODO = is closed by whichever branch follows. Example: Mes 3,
        // period 2024 and a type give "... WHERE MES_OPERATIVO = 3 AND PERIODO = '2024' AND
        // TIPO_REG = " followed by the quoted type.
        sentencia = QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ") + tabla +
                    QStringLiteral(" WHERE MES_OPERATIVO = ") + mes +
                    QStringLiteral(" AND PERIODO = '") + periodo;
        if (!tipo.isEmpty())
            sentencia += QStringLiteral("' AND TIPO_REG = ") +
                         gDB().SQLValue(tipo, QStringLiteral("'")) + QStringLiteral(" ");
        else
            sentencia += QStringLiteral("' AND (TIPO_REG = '") + QChar(0xFF) +
                         QStringLiteral("RS' OR TIPO_REG = '') ");
    });
    // A statement that could not be built is never run, even when its error was passed over.
    h.paso([&] {
        if (sentencia.isEmpty()) return;
        gDB().AbrirRecordset(sentencia, rs, conexion, ado::adOpenForwardOnly, ado::adLockReadOnly,
                             -1, true);
    });
    h.paso([&] {
        if (sentencia.isEmpty()) return;
        exigeAbierto(rs);
        // An empty month (Eof or a NULL maximum) starts at 1; a maximum of 41 gives 42.
        const QVariant maximo =
            rs.Eof() ? QVariant() : rs.Fields(QStringLiteral("NRO_ASIENTO")).Value();
        // Numbers start at 1; a stray 0 or negative number in the table does not change that.
        if (!maximo.isValid() || maximo.isNull() || maximo.toDouble() < 1)
            resultado = 1;
        else
            resultado = kx::vb::CLng(maximo.toDouble() + 1);
    });
    return resultado;
}

// The month of Fecha is padded to two digits and the number to seven: 123 with a date in March
// gives "03-0000123". An invalid date raises a type mismatch.
QString Lbc_Asiento::FormatDisplayNroAsiento(const QVariant& NroAsiento, const QDate& Fecha) {
    if (!Fecha.isValid()) kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("Lbc_Asiento"));
    const QString mes = QString::number(Fecha.month()).rightJustified(2, u'0');
    return mes + u'-' + sieteDigitos(static_cast<qint64>(aLong(NroAsiento)));
}

// Traces: "03-0000123" and "123" give "123"; "03-12A" gives "12"; "12A" has no month and gives
// nothing; "13-5" and "03-1.5" give nothing; "2024-03-05" gives nothing because "2024" is too long
// for a month.
std::optional<QString> Lbc_Asiento::FormatNroAsiento(const QString& Nro_Con_Formato) {
    // Read only as month and number ("03-0000123", or the number alone): any other text,
    // a date among them, is no entry number, never the number it happens to start with.
    const QString texto = Nro_Con_Formato.trimmed();
    auto digitos = [](QStringView s) {
        qsizetype n = 0;
        while (n < s.size() && s[n] >= u'0' && s[n] <= u'9') ++n;
        return n;
    };
    const qsizetype guion = texto.indexOf(u'-');
    if (guion >= 0) {
        const QString mes = texto.left(guion).trimmed();
        if (mes.isEmpty() || mes.size() > 2 || digitos(mes) != mes.size() || mes.toInt() < 1 ||
            mes.toInt() > 12)
            return std::nullopt;
    }
    const QString numero = guion >= 0 ? texto.mid(guion + 1).trimmed() : texto;
    const qsizetype n = digitos(numero);
    // Leading zeros count toward the ten digits, so "03-00000000001" gives nothing.
    if (n == 0 || n > 10) return std::nullopt;
    // Letters may follow the number typed after a month ("03-12A"); what would continue a
    // number (a decimal part, an exponent) may not.
    if (n < numero.size() && (guion < 0 || QStringLiteral(".,eEdD&+-").contains(numero[n])))
        return std::nullopt;
    const qint64 valor = numero.left(n).toLongLong();
    // Ten digits can still exceed qint32, as 9999999999 does; 0 is refused too.
    if (valor < 1 || valor > std::numeric_limits<qint32>::max()) return std::nullopt;
    return QString::number(valor);
}

QString Lbc_Asiento::FMTNroAsiento(const QString& NroAsiento) {
    // Texts under three characters come back exactly as given. Otherwise the first two characters
    // of the cleaned text are the month and the rest is read with Val: "030000123" gives
    // "03-0000123".
    const QString limpio = kx::vb::Trim(utilidadesKor().QuitaCaracteres(NroAsiento, u'-'));
    if (limpio.size() < 3) return NroAsiento;
    const QString mes = kx::vb::Trim(limpio.left(2));
    return mes + u'-' + sieteDigitos(kx::vb::Val(kx::vb::Trim(limpio.mid(2))));
}

QVariant Lbc_Asiento::EliminaCarNroAsiento(const QString& QueAsiento, const QVariant& Tipo,
                                           const QVariant& CHar) {
    // The text is split at the first separator and the numeric values of both sides are joined. If
    // Val reads "03" as 3 and "0000123" as 123, "03-0000123" gives "3123". An empty separator
    // leaves the text whole.
    const QString separador = CHar.isValid() ? CHar.toString() : QStringLiteral("-");
    QString resultado;
    const qsizetype p = separador.isEmpty() ? -1 : QueAsiento.indexOf(separador);
    if (QueAsiento.isEmpty())
        resultado.clear();
    else if (p >= 0)
        resultado = textoDeNumero(kx::vb::Val(QueAsiento.left(p))) +
                    textoDeNumero(kx::vb::Val(QueAsiento.mid(p + separador.size())));
    else
        resultado = QueAsiento;

    bool esNumero = false;
    const double tipo = Tipo.isValid() ? Tipo.toDouble(&esNumero) : 0;
    // A Tipo of 2 or 3, numeric or numeric text, returns a qint32 through aLong, so an empty text
    // then raises a type mismatch; any other Tipo returns the text.
    if (esNumero && (tipo == 2 || tipo == 3)) return aLong(resultado);
    return resultado;
}
