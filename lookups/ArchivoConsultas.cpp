/*
 * Finds the lookup definition for a table name in a file of fixed-length records. BuscaTabla reads
 * the file one whole record at a time and slices each record into its fields with LeeRegistro. It
 * compares the cleaned table name with the one asked for, and on the first match builds the
 * definition through the three Limpia methods. The static helpers work on bytes and strings alone,
 * so the record format can be used and tested without opening a file.
 */
#include "ArchivoConsultas.h"

#include <QFile>
#include <QFileInfo>

#include "ErrorVB.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

struct Tramo {
    int inicio;
    int largo;
};
// Byte offsets from 0, one per field of the layout in the header. Each range starts where the
// previous one ends, and the last ends at 1202, which is kLargoRegistro.
constexpr Tramo kReservado{0, 100};
constexpr Tramo kTabla{100, 100};
constexpr Tramo kCampos{200, 500};
constexpr Tramo kCondicion{700, 500};
constexpr Tramo kFinal{1200, 2};

// The file is single-byte text: one character per byte, read as Latin-1.
QString campo(const QByteArray& bytes, Tramo t) {
    return QString::fromLatin1(bytes.mid(t.inicio, t.largo));
}

QString sinRelleno(const QString& texto) {
    return utilidadesKor().QuitaCaracteres(texto, QChar(0), QChar(0xFF));
}

}  // namespace

bool ArchivoConsultas::Existe() const { return !ruta_.isEmpty() && QFileInfo(ruta_).isFile(); }

RegistroConsulta ArchivoConsultas::LeeRegistro(const QByteArray& bytes) {
    return {campo(bytes, kReservado), campo(bytes, kTabla), campo(bytes, kCampos),
            campo(bytes, kCondicion), campo(bytes, kFinal)};
}

QString ArchivoConsultas::LimpiaTabla(const QString& tabla) {
    return kx::vb::Trim(sinRelleno(tabla));
}

QString ArchivoConsultas::LimpiaCampos(const QString& campos) {
    // Example: "|CODIGO|NOMBRE|   " becomes ",CODIGO,NOMBRE," after the swap and the trim, then
    // loses one comma at each end: "CODIGO,NOMBRE".
    QString f = kx::vb::Trim(utilidadesKor().ReemplazaCaracter(campos, u'|', u','));
    if (f.startsWith(u',')) f.remove(0, 1);
    if (f.endsWith(u',')) f.chop(1);
    // Trimmed again because dropping the end commas can leave blanks: "| |" becomes ", ," and then
    // " ", which gives "*".
    if (kx::vb::Trim(f).isEmpty()) return QStringLiteral("*");
    return f;
}

QString ArchivoConsultas::LimpiaCondicion(const QString& condicion) {
    return kx::vb::Trim(sinRelleno(condicion));
}

DefinicionConsulta ArchivoConsultas::Definicion(const RegistroConsulta& registro) {
    return {LimpiaTabla(registro.tabla), LimpiaCampos(registro.campos),
            LimpiaCondicion(registro.condicion)};
}

bool ArchivoConsultas::Coincide(const RegistroConsulta& registro, const QString& tabla) {
    return LimpiaTabla(registro.tabla).compare(kx::vb::Trim(tabla), Qt::CaseInsensitive) == 0;
}

std::optional<DefinicionConsulta> ArchivoConsultas::BuscaTabla(const QString& tabla) const {
    // A missing file means no definition, not an error.
    if (!Existe()) return std::nullopt;
    QFile archivo(ruta_);
    if (!archivo.open(QIODevice::ReadOnly))
        throw kx::ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta_,
                          QStringLiteral("ArchivoConsultas"));
    for (;;) {
        const QByteArray bytes = archivo.read(kLargoRegistro);
        // A short read ends the scan, whether at the end of the file or on a trailing piece;
        // QIODevice::read also gives an empty array on a read error, so that ends it too.
        if (bytes.size() < kLargoRegistro) break;
        const RegistroConsulta registro = LeeRegistro(bytes);
        if (Coincide(registro, tabla)) return Definicion(registro);
    }
    return std::nullopt;
}
