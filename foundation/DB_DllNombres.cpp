// Column types and object names of the shared database object.

#include <QStringView>
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Vb.h"

namespace {

// The type code as a whole number: numeric values compare numerically, a text
// that spells a whole number counts as that number; anything else has no code.
std::optional<qint64> codigoDeTipo(const QVariant& tipo) {
    // For example, a double 200.0 gives 200, while 200.5, a bool, a null or a non-numeric text
    // give no code.
    if (!tipo.isValid() || tipo.isNull()) return std::nullopt;
    switch (tipo.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = tipo.toDouble();
            if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
            return static_cast<qint64>(d);
        }
        case QMetaType::Bool:
            return std::nullopt;
        default:
            break;
    }
    bool ok = false;
    // Types other than floating point are read through their text, so int 7 and " 202 " both
    // parse.
    const qint64 codigo = tipo.toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return codigo;
}

bool enGrupo(const QVariant& tipo, std::initializer_list<int> grupo) {
    const auto codigo = codigoDeTipo(tipo);
    if (!codigo) return false;
    // The grouping functions below rely on this scan; a value with no code belongs to no group.
    for (int c : grupo)
        if (*codigo == c) return true;
    return false;
}

// Raises an invalid-procedure-call error with source "DB_Dll"; it never returns.
[[noreturn]] void argumentoNoValido() {
    kx::vb::lanzaError(kx::errInvalidProcedureCall, QStringLiteral("DB_Dll"));
}

}  // namespace

bool DB_Dll::adodate(const QVariant& Qtype) const {
    // Codes 137 and 64 are written as numbers with their names beside them.
    return enGrupo(Qtype, {ado::adDate, ado::adDBDate, 137 /* adDBFileTime */, ado::adDBTime,
                           ado::adDBTimeStamp, 64 /* adFileTime */});
}

QString DB_Dll::ADOComilla(const QVariant& Qtype) const {
    // Gives a single quote for date and text codes, and an empty string for numbers, booleans or
    // unknown codes.
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

bool DB_Dll::ADOText(const QVariant& Qtype) const {
    return enGrupo(Qtype, {ado::adBSTR, ado::adLongVarChar, ado::adLongVarWChar, ado::adVarChar,
                           ado::adVarWChar, ado::adWChar, ado::adChar});
}

bool DB_Dll::ADONumeric(const QVariant& Qtype) const {
    return enGrupo(Qtype,
                   {ado::adBigInt, ado::adDecimal, ado::adDouble, ado::adInteger, ado::adNumeric,
                    ado::adSingle, ado::adSmallInt, ado::adTinyInt, 21 /* adUnsignedBigInt */,
                    19 /* adUnsignedInt */, 18 /* adUnsignedSmallInt */, ado::adUnsignedTinyInt});
}

bool DB_Dll::ADOCurrency(const QVariant& Qtype) const { return enGrupo(Qtype, {ado::adCurrency}); }

bool DB_Dll::ADOBoolean(const QVariant& Qtype) const { return enGrupo(Qtype, {ado::adBoolean}); }

// With two or more dots the name goes to StripOwner, which also shortens rsName in place
// ("srv.dbo.T" becomes "dbo.T"). Otherwise, for "dbo.Clientes", a non-zero part gives "Clientes"
// and part 0 gives "dbo". Part 0 of a name with no dot raises an error.
QString DB_Dll::stSTF(QString& rsName, qint16 rnPart) const {
    const qsizetype punto = rsName.indexOf(u'.');
    if (punto >= 0 && rsName.indexOf(u'.', punto + 1) >= 0) return StripOwner(rsName);
    if (rnPart != 0) return punto < 0 ? rsName : rsName.mid(punto + 1);
    if (punto < 0) argumentoNoValido();
    return rsName.left(punto);
}

QString DB_Dll::AddBrackets(const QString& rObjName) const {
    // "Mis Datos" becomes "[Mis Datos]". Names without blanks, and names already starting with
    // "[", are returned unchanged.
    if (rObjName.contains(u' ') && !rObjName.startsWith(u'[')) return u'[' + rObjName + u']';
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) const {
    const qsizetype flecha = rsTblName.indexOf(QStringLiteral("->"));
    if (flecha < 0) return rsTblName;
    if (flecha == 0) argumentoNoValido();
    // Cuts one character before "->" as well, so "Tabla ->Srv" gives "Tabla". A name that starts
    // with "->" raises an error.
    return rsTblName.left(flecha - 1);
}

QString DB_Dll::StripBrackets(const QString& rsObjName) const {
    if (!rsObjName.startsWith(u'[')) return rsObjName;
    // Drops the first and last characters, whatever the last one is: "[A]" gives "A", and a lone
    // "[" gives an empty string.
    return rsObjName.mid(1, std::max<qsizetype>(rsObjName.size() - 2, 0));
}

QString DB_Dll::StripOwner(QString& rsTblName) const {
    const qsizetype punto = rsTblName.indexOf(u'.');
    // Only the text up to the first dot is removed, and the argument itself is changed.
    if (punto >= 0) rsTblName = rsTblName.mid(punto + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) const {
    // The suite writes Windows paths; this platform's own separator counts as well.
    const qsizetype barra = std::max(rsFileName.lastIndexOf(u'\\'), rsFileName.lastIndexOf(u'/'));
    // Returns the folder without its trailing separator: "C:\a\b.mdb" gives "C:\a". A bare file
    // name gives an empty string.
    return barra < 0 ? QString() : rsFileName.left(barra);
}
