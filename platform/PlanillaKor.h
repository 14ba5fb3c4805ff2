#pragma once
// The suite's spreadsheet export: the rows of a query written as an .xlsx file in
// the user's temporary folder and opened with the program the desktop associates
// with it.

#include <QString>
#include <functional>

#include "Ado.h"

class PlanillaKor {
  public:
    // Opens the query into the recordset; the shared database object installs its
    // own AbrirRecordset here, so the export reads through it.
    using Lector = std::function<void(QString& sql, ado::Recordset& rs)>;
    void setLector(Lector lector) { lector_ = std::move(lector); }

    // Rows an .xlsx sheet holds, the title and column-name rows included.
    static constexpr long FilasMaximas = 1048576;
    // Characters of a sheet name.
    static constexpr int LargoMaximoHoja = 31;

    // Writes the rows of `sql` under a title row and a row of column names, cells
    // typed by their column (texts stay texts: "0001" is not a number), into a fresh
    // file of the temporary folder, and opens it. The callers pass either the
    // connection text and the title, or the title and an empty text: the title is the
    // last non-empty one, and a connection text is never used, kept or shown. A query
    // that cannot be read, more rows than a sheet holds or a failed write is told to
    // the user and nothing is opened (a partly written file is removed). Returns the
    // file written, empty when there is none.
    QString ExportaConsulta(const QString& sql, const QString& texto1, const QString& texto2);

    // Path of the last file written, for the callers that show it.
    const QString& ultimoArchivo() const { return ultimoArchivo_; }

  private:
    Lector lector_;
    QString ultimoArchivo_;
};

// The program-wide instance.
PlanillaKor& planillaKor();
