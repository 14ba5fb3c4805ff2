// Single-row lookups and extremes of the shared database object. The SELECT texts,
// blanks included, are part of the interface: callers append conditions to them.

#include <QVariant>
#include <optional>

#include "Ado.h"
#include "DB_Dll.h"
#include "DB_DllTraza.h"
#include "ErrorVB.h"
#include "ManejoErrores.h"
#include "Moneda.h"
#include "Operador.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

// Function-local static holding the last SQL text built by a lookup. It is shared by every lookup
// here and by anotaSentenciaConsulta, and each new statement overwrites it.
QString& ultimaSentencia() {
    static QString texto;
    return texto;
}

// Replaces the stored text rather than appending, so only the latest statement is kept.
void anota(const QString& sentencia) { ultimaSentencia() = sentencia; }

// The kinds of literal a lookup writes: quoted and escaped text, an engine date, a normalised
// number, or the value pasted as given.
enum class Clase { Texto, Fecha, Numero, Otro };

// The kind of literal a data-type code asks for (text 8, date 7, numbers 3, 5, 4).
Clase claseDeTipo(const QVariant& tipo) {
    // A missing, null or boolean code falls to Otro, so the value is written unquoted.
    if (!tipo.isValid() || tipo.isNull() || tipo.metaType().id() == QMetaType::Bool)
        return Clase::Otro;
    bool ok = false;
    // The code is read through its text, so 8, "8", " 8 " and 8.0 all select Texto, and "7"
    // selects Fecha.
    const double d = tipo.toString().trimmed().toDouble(&ok);
    if (!ok) return Clase::Otro;
    if (d == 8) return Clase::Texto;
    if (d == 7) return Clase::Fecha;
    if (d == 3 || d == 5 || d == 4) return Clase::Numero;
    return Clase::Otro;
}

// The leading number of the value, always written with "." whatever the locale.
QString textoNumero(const QString& valor) {
    // A value with no leading number reads 0 and is written as "0". Otherwise up to 15 significant
    // digits are kept; a large value such as 1e20 comes out in exponent form, upper-cased to
    // "1E+20".
    const double d = kx::vb::Val(valor);
    if (d == 0) return QStringLiteral("0");
    return QString::number(d, 'g', 15).toUpper();
}

// The date literal of the connection's engine; a dd/mm/yyyy text is read as a date.
QString literalFecha(const ado::Connection& cnn, const QString& valor) {
    // A local UtilidadesKor is used. The engine is set on it only when the connection reports a
    // kind, so with Kind::None the helper's own default engine picks the date format.
    UtilidadesKor u;
    if (cnn.kind() != ado::Connection::Kind::None) u.setMotor(cnn.kind());
    return u.FechaSQL(kx::vb::Trim(valor));
}

bool contieneWhere(const QString& condicion) {
    // Matches only " WHERE " with a blank on each side, in any case. A condition that starts with
    // the word and has no leading blank does not count.
    return condicion.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive);
}

// The lookups' own error box: Retry runs the step again, Ignore goes on, Abort leaves.
kx::ManejoErrores avisoAlOperador() {
    // Each failure shows its description with any password masked. The buttons come from
    // botonesDeError on that description, and the operator's answer is turned into the handler's
    // next action by accionDeRespuesta.
    return kx::ManejoErrores::con([](const kx::ErrorVB& e) {
        return kx::accionDeRespuesta(kx::operador().MsgBox(
            ado::maskPassword(e.Description()),
            kx::botonesDeError(e.Description(), kx::mb::AbortRetryIgnore | kx::mb::Critical),
            QStringLiteral("Aviso al Operador")));
    });
}

// Text of the two existence checks. `conTop` selects ExisteEnTabla's form (TOP 1 and
// the trimmed column); without it, ExisteEnTablaST's.
QString textoExiste(bool conTop, const QString& Tabla, const QString& ValorBuscado,
                    const QString& Campo, const QVariant& Tipodato, const QString& Condicion,
                    const ado::Connection& cnn) {
    // With a caller condition, ValorBuscado, Campo and Tipodato are not used. For example,
    // Condicion "Codigo = 5" with conTop gives "SELECT TOP 1 * FROM T with(nolock)  WHERE Codigo =
    // 5". A condition already holding " WHERE " is joined with a single blank.
    if (!Condicion.isEmpty()) {
        const QString j =
            contieneWhere(Condicion) ? QStringLiteral(" ") : QStringLiteral(" WHERE ");
        return conTop ? QStringLiteral("SELECT TOP 1 * FROM ") + Tabla +
                            QStringLiteral(" with(nolock) ") + j + Condicion
                      : QStringLiteral("SELECT * FROM ") + Tabla +
                            QStringLiteral(" with(nolock)  ") + j + Condicion;
    }
    // The two forms differ in their blank counts. Callers append to these texts, so the blanks are
    // kept exactly as written.
    const QString p = conTop ? QStringLiteral("SELECT TOP 1 * FROM ") + Tabla +
                                   QStringLiteral(" with(nolock)  WHERE ")
                             : QStringLiteral("SELECT * FROM ") + Tabla +
                                   QStringLiteral(" with(nolock)   WHERE ");
    switch (claseDeTipo(Tipodato)) {
        case Clase::Texto:
            // The TOP form trims both the column (LTRIM/RTRIM) and the value before comparing. Its
            // prefix has two blanks before "*".
            if (conTop)
                return QStringLiteral("SELECT TOP 1  * FROM ") + Tabla +
                       QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo +
                       QStringLiteral(")) ='") + kx::sql::escapa(kx::vb::Trim(ValorBuscado)) +
                       QStringLiteral("'");
            // The form without TOP compares the column untrimmed against the escaped, untrimmed
            // value.
            return p + Campo + QStringLiteral(" ='") + kx::sql::escapa(ValorBuscado) +
                   QStringLiteral("'");
        case Clase::Fecha:
            // The date literal comes from the engine's own format, followed by a trailing blank.
            return p + Campo + QStringLiteral(" = ") + literalFecha(cnn, ValorBuscado) +
                   QStringLiteral(" ");
        case Clase::Numero:
            // Numbers are normalised by textoNumero, so a text with no leading number such as
            // "abc" becomes "= 0".
            return p + Campo + QStringLiteral(" = ") + textoNumero(ValorBuscado);
        case Clase::Otro:
            break;
    }
    // Otro pastes ValorBuscado with no quoting or escaping, so the caller must pass a ready
    // literal.
    return p + Campo + QStringLiteral(" = ") + ValorBuscado;
}

void cierraSiAbierto(ado::Recordset& rs) {
    // Close is called only on an open recordset, so a caller's recordset that is already closed
    // can be reused.
    if (rs.State() != ado::adStateClosed) rs.Close();
}

// Opens a caller's recordset for the existence checks and tells whether it has a row.
void abreDelLlamador(kx::ManejoErrores& h, ado::Recordset& rs, const QString& sentencia,
                     ado::Connection& cnn, bool SoloLectura, bool& resultado) {
    // Each step goes through the handler. After Ignore the next step still runs; after Abort the
    // rest are skipped and resultado keeps its last value.
    h.paso([&] { cierraSiAbierto(rs); });
    h.paso([&] {
        // Read-only asks for a forward-only, read-only cursor. Otherwise the recordset reopens
        // with whatever cursor and lock types it already carries.
        if (SoloLectura)
            rs.Open(sentencia, &cnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        else
            rs.Open(sentencia, &cnn, rs.CursorType(), rs.LockType());
    });
    // Not at BOF right after opening means at least one row. The recordset is left open for the
    // caller to read.
    h.paso([&] { resultado = !rs.Bof(); });
}

// An aggregate's value as a double: Null reads 0; numbers keep their value whatever
// the program's decimal separator; a text is read as typed text.
double comoNumero(const QVariant& v) {
    // A NULL aggregate, such as MAX over rows that are all null, reads 0.
    if (!v.isValid() || v.isNull()) return 0.0;
    // The currency type is checked before the switch because its type id is not a built-in one.
    if (v.metaType() == QMetaType::fromType<kx::Moneda>()) return v.value<kx::Moneda>().aDouble();
    switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return v.toDouble();
        default:
            break;
    }
    // Any other type is turned into text and read back through the program's text-to-number rules.
    const UtilidadesKor& u = utilidadesKor();
    return u.TextoADoble(u.ValorATexto(v));
}

// The aggregate's only row read as a number; Empty when there was none.
QVariant leeExtremo(ado::Connection& cnn, const QString& sentencia, const QString& columna) {
    // The text is recorded before opening, so a statement that fails to open is still the one
    // stored.
    anota(sentencia);
    ado::Recordset rs;
    // Unlike the other lookups, no ManejoErrores is used here, and errors from Open are not caught
    // in this function.
    rs.Open(sentencia, &cnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QVariant resultado;
    // An aggregate with no WHERE match still returns one row holding NULL, which becomes 0.0. The
    // result stays an empty QVariant only when the set has no row at all.
    if (!rs.Bof()) {
        rs.MoveFirst();
        resultado = comoNumero(rs.Fields(columna).Value());
    }
    rs.Close();
    return resultado;
}

// An extreme's condition: none when missing or blank.
QString condicionExtremo(const QVariant& Condicion) {
    // For example, "  Activo = 1 " gives " WHERE Activo = 1", and an all-blank condition adds
    // nothing.
    if (!Condicion.isValid() || Condicion.isNull()) return {};
    const QString c = kx::vb::Trim(Condicion.toString());
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c;
}

}  // namespace

// These two wrappers let the other files read and set the same stored statement; AddField records
// its ALTER TABLE through the setter.
QString kx::detail::ultimaSentenciaConsulta() { return ultimaSentencia(); }
void kx::detail::anotaSentenciaConsulta(const QString& sentencia) { anota(sentencia); }

// Steps run in order: build and record the text, rewrite synonyms, then open, test and close. On
// Abort the remaining steps are skipped and false (or the last value set) is returned.
bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           ado::Recordset* Lrcs, const QVariant& Tipodato, const QString& Condicion,
                           bool SoloLectura) {
    bool resultado = false;
    QString sentencia;
    kx::ManejoErrores h = avisoAlOperador();
    h.paso([&] {
        sentencia = textoExiste(true, Tabla, ValorBuscado, Campo, Tipodato, Condicion, gCnn());
        anota(sentencia);
    });
    // Synonyms are rewritten after recording, so the stored text is the one before rewriting.
    h.paso([&] { sentencia = SS_TSinonimos(sentencia); });
    // A caller's recordset opens the synonym-rewritten text without ORACLE_Dicc and is left open.
    // The internal recordset below also goes through ORACLE_Dicc.
    if (Lrcs) {
        abreDelLlamador(h, *Lrcs, sentencia, gCnn(), SoloLectura, resultado);
        return resultado;
    }
    ado::Recordset rs;
    h.paso([&] {
        rs.Open(ORACLE_Dicc(sentencia), &gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    h.paso([&] { resultado = !rs.Bof(); });
    h.paso([&] { cierraSiAbierto(rs); });
    return resultado;
}

// Builds the form without TOP and applies neither synonym nor Oracle rewriting.
bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado,
                             const QString& Campo, ado::Recordset* Lrcs, const QVariant& Tipodato,
                             const QString& Condicion, bool SoloLectura) {
    // Always the shared instance's connection, whichever instance is asked.
    ado::Connection& cnn = gDB().gCnn();
    bool resultado = false;
    QString sentencia;
    kx::ManejoErrores h = avisoAlOperador();
    h.paso([&] {
        sentencia = textoExiste(false, Tabla, ValorBuscado, Campo, Tipodato, Condicion, cnn);
        anota(sentencia);
    });
    if (Lrcs) {
        abreDelLlamador(h, *Lrcs, sentencia, cnn, SoloLectura, resultado);
        return resultado;
    }
    ado::Recordset rs;
    h.paso([&] { rs.Open(sentencia, &cnn, ado::adOpenForwardOnly, ado::adLockReadOnly); });
    h.paso([&] { resultado = !rs.Bof(); });
    h.paso([&] { cierraSiAbierto(rs); });
    return resultado;
}

// Returns CampoDevuelto of the first matching row as text, or empty when no row matches or an
// ignored error occurs. The extra condition is always joined with AND, never as its own WHERE.
QString DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                           const QString& CampoDevuelto, const QString& Campo,
                           const QVariant& Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError) {
    QString resultado;
    QString sentencia;
    ado::Recordset rs;
    // IgnoraError: the caller would rather have an empty answer than a message.
    auto callado = [&resultado](const kx::ErrorVB&) {
        resultado.clear();
        return kx::Accion::Salir;
    };
    kx::ManejoErrores h = IgnoraError ? kx::ManejoErrores::con(callado) : avisoAlOperador();
    h.paso([&] {
        const QString p = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla +
                          QStringLiteral(" with(nolock)  WHERE ");
        const QString a =
            kx::vb::Trim(Condicion).isEmpty() ? QString() : QStringLiteral(" AND ") + Condicion;
        switch (claseDeTipo(Tipodato)) {
            case Clase::Texto:
                if (UsaTrim)
                    sentencia = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla +
                                QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo +
                                QStringLiteral(")) ='") +
                                kx::sql::escapa(kx::vb::Trim(ValorBuscado)) + QStringLiteral("' ") +
                                a;
                else
                    sentencia = p + Campo + QStringLiteral(" ='") + kx::sql::escapa(ValorBuscado) +
                                QStringLiteral("' ") + a;
                break;
            case Clase::Fecha:
                sentencia = p + Campo + QStringLiteral(" = ") + literalFecha(gCnn(), ValorBuscado) +
                            QStringLiteral(" ") + a;
                break;
            case Clase::Numero:
                // No blank is added before the condition here; " AND " already starts with one.
                sentencia = p + Campo + QStringLiteral(" = ") + textoNumero(ValorBuscado) + a;
                break;
            case Clase::Otro:
                sentencia = p + Campo + QStringLiteral(" = ") + ValorBuscado + a;
                break;
        }
        anota(sentencia);
    });
    h.paso([&] {
        AbrirRecordset(sentencia, rs, &gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                       true);
    });
    h.paso([&] {
        // With no row at BOF the answer is empty text; otherwise the field is converted by
        // ValorATexto.
        resultado = rs.Bof() ? QString() : utilidadesKor().ValorATexto(rs.Fields(CampoDevuelto));
    });
    h.paso([&] { CierraRecordset(rs); });
    return resultado;
}

// The third argument is ignored. For example, Pedidos, Numero and "Serie = 'A'" give "SELECT
// MAX(Numero) AS MAYOR FROM Pedidos WHERE Serie = 'A'", with no lock hint, unlike BuscaMinimo.
QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant&,
                             const QVariant& Condicion) {
    return leeExtremo(gCnn(),
                      QStringLiteral("SELECT MAX(") + QueCampo +
                          QStringLiteral(") AS MAYOR FROM ") + QueTabla +
                          condicionExtremo(Condicion),
                      QStringLiteral("MAYOR"));
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant&,
                             const QVariant& Condicion) {
    // BuscaMinimo places "  with(nolock) " between the table and the condition.
    return leeExtremo(gCnn(),
                      QStringLiteral("SELECT MIN(") + QueCampo +
                          QStringLiteral(") AS MENOR FROM ") + QueTabla +
                          QStringLiteral("  with(nolock) ") + condicionExtremo(Condicion),
                      QStringLiteral("MENOR"));
}

// Builds the same text as BuscaMaximo, but from a QString condition. That condition is trimmed
// only to test for blankness and is appended untrimmed.
QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                                   const QVariant&, const QString& Condicion) {
    const QString x =
        kx::vb::Trim(Condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condicion;
    return leeExtremo(gCnn(),
                      QStringLiteral("SELECT MAX(") + QueCampo +
                          QStringLiteral(") AS MAYOR FROM ") + QueTabla + x,
                      QStringLiteral("MAYOR"));
}
