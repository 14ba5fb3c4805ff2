#pragma once
// The shared database object.

#include <QString>
#include <QVariant>

class DB_Dll {
  public:
    // Column-type predicates on an ADO type code; a code of no group, or a value
    // that is no whole number, gives false (the empty text for ADOComilla).
    bool adodate(const QVariant& Qtype) const;
    // "'" for a date or text type, the delimiter of its literals; "" otherwise.
    QString ADOComilla(const QVariant& Qtype) const;
    bool ADOText(const QVariant& Qtype) const;
    bool ADONumeric(const QVariant& Qtype) const;  // currency is not numeric here
    bool ADOCurrency(const QVariant& Qtype) const;
    bool ADOBoolean(const QVariant& Qtype) const;

    // Object and file names taken apart. Errors raised: kx::ErrorVB(5).
    // With at most one ".": the part after it (rnPart non-zero; the whole name when
    // there is none) or before it (rnPart zero; no "." raises). With two or more:
    // StripOwner(rsName), which changes the caller's variable.
    QString stSTF(QString& rsName, qint16 rnPart) const;
    // "[name]" when the name holds a blank and does not begin with "[".
    QString AddBrackets(const QString& rObjName) const;
    // The text before the first "->" less the character just before the arrow;
    // a name that begins with "->" raises.
    QString StripConnect(const QString& rsTblName) const;
    // A name that begins with "[" loses its first and last characters.
    QString StripBrackets(const QString& rsObjName) const;
    // The text after the first "." (the caller's variable changes too).
    QString StripOwner(QString& rsTblName) const;
    // The folder part of a path: the text before the last "\" (or "/"); "" when none.
    QString StripFileName(const QString& rsFileName) const;
};
