#pragma once
// The column-width file "CONSULTASLEN.QVX": per table, the widths of the list lookup
// window's columns in twips. One line per table, two quoted fields separated by a comma
// ("NAME","1000|1500|500|"), CR LF line ends, single-byte Latin-1 text shared with the
// suite's other programs. It is rewritten through "CONSULTASLEN.AUX" in the same folder.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace kx::lista {

inline const QString kArchivoAnchos = QStringLiteral("CONSULTASLEN.QVX");
inline const QString kArchivoAnchosAux = QStringLiteral("CONSULTASLEN.AUX");

struct LineaAnchos {
    QString tabla;
    QString anchos;  // "w1|w2|...|"
};

// The file to read: beside the program; when the program folder cannot be written, the
// copy in the user's data folder, if the window saved one there.
QString rutaLecturaAnchos();
// The folder the file is written to: the program folder, or the user's data folder when
// the program folder cannot be written.
QString carpetaEscrituraAnchos();

// The lines of a width file; a missing or unreadable file gives none.
std::vector<LineaAnchos> leeArchivoAnchos(const QString& ruta);

// The widths a line gives to the first `columnas` columns, in order. The list stops at
// the first column without its "|" (a short line), so the columns before it keep the
// saved widths; `completa` tells whether every column got one. A width that cannot be
// read (no number, negative, or more than a column can take: a hand-edited or damaged
// file) is nullopt: that column keeps the width the window gave it.
struct AnchosDeLinea {
    std::vector<std::optional<double>> anchos;
    bool completa = false;
};
AnchosDeLinea anchosDeLinea(const QString& anchos, int columnas);

// "w1|w2|...|" of the given widths (whole twips as whole numbers, a fraction with the
// locale's decimal separator).
QString textoAnchos(const std::vector<double>& anchos);

// Writes `tabla`'s line as the last one of the file in `carpeta`, keeping every other
// table's line of `origen` (by default the file being replaced) in its order. Raises
// kx::ErrorVB when `origen` is there but cannot be read, or the file cannot be rewritten.
void grabaArchivoAnchos(const QString& carpeta, const QString& tabla, const QString& anchos,
                        const QString& origen = {});

}  // namespace kx::lista
