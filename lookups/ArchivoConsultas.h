#pragma once
// Reader of the lookup-definition file "consultas.qvx": which columns and which
// condition a lookup of a table or view by name uses. Other tools of the suite write
// the file; this system only reads it.
//
// The file is a run of fixed-length records of 1202 single-byte (Latin-1) characters,
// with no header or separator:
//   1-100    not read here
//   101-200  table or view name, the key of the record
//   201-700  field list: column names separated by "|"
//   701-1200 condition, without the word WHERE, or blank
//   1201-1202 not read here
// Fields are padded with blanks; the table name and the condition may also be padded
// with Chr(0) or Chr(255).

#include <QByteArray>
#include <QString>
#include <optional>

// One record as stored, each field decoded whole (padding included).
struct RegistroConsulta {
    QString reservado;  // bytes 1-100
    QString tabla;
    QString campos;
    QString condicion;
    QString final;  // bytes 1201-1202
};

// The fields of a record as the lookup uses them.
struct DefinicionConsulta {
    QString tabla;      // padding removed
    QString campos;     // comma-separated column list; "*" when the record lists none
    QString condicion;  // padding removed; may be empty
};

class ArchivoConsultas {
  public:
    static constexpr int kLargoRegistro = 1202;

    explicit ArchivoConsultas(QString ruta) : ruta_(std::move(ruta)) {}

    const QString& ruta() const { return ruta_; }
    bool Existe() const;

    // The definition of the first record whose table name matches `tabla` (blanks at
    // both ends and letter case ignored); later records for the same name are never
    // read. nullopt when no record matches or there is no file. A file that exists but
    // cannot be read raises kx::ErrorVB(75). A trailing piece shorter than a record
    // is not a record and is not read.
    std::optional<DefinicionConsulta> BuscaTabla(const QString& tabla) const;

    // ---- the record format, usable without a file
    static RegistroConsulta LeeRegistro(const QByteArray& bytes);
    // Table name: Chr(0) and Chr(255) removed, then blanks trimmed.
    static QString LimpiaTabla(const QString& tabla);
    // Field list: "|" becomes ",", blanks trimmed, one leading and then one trailing ","
    // dropped; blank means every column ("*"). Padding characters are not removed.
    static QString LimpiaCampos(const QString& campos);
    // Condition: Chr(0) and Chr(255) removed, then blanks trimmed.
    static QString LimpiaCondicion(const QString& condicion);
    static DefinicionConsulta Definicion(const RegistroConsulta& registro);
    // The record is the one asked for `tabla`.
    static bool Coincide(const RegistroConsulta& registro, const QString& tabla);

  private:
    QString ruta_;
};
