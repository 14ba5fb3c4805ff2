/*
 * Finds, reads, parses and rewrites the column-width file. The read path and the write folder both
 * prefer the program folder and fall back to the per-user data folder when the program folder
 * cannot be written. lineasDe and campo turn the file into table and width-text pairs.
 * anchosDeLinea splits a width text into per-column numbers, and textoAnchos builds one back.
 * grabaArchivoAnchos keeps the other tables' lines, puts the new line last, writes everything to
 * the auxiliary file and swaps it in. Its failures raise kx::ErrorVB with number 75.
 */
#include "ArchivoAnchos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "ErrorVB.h"
#include "SistemaKor.h"
#include "UtilidadesKor.h"

namespace kx::lista {

namespace {

// VB's "Path/File access error" and "File not found" numbers.
constexpr long kErrAccesoArchivo = 75;

// The trailing separator lets the file name be appended directly.
QString carpetaPrograma() {
    return utilidadesKor().RutaConSeparador(sistemaKor().CarpetaPrograma());
}

// A folder that does not exist counts as not writable.
bool carpetaEscribible(const QString& carpeta) {
    const QFileInfo info(carpeta);
    return info.isDir() && info.isWritable();
}

// The data folder is created when missing. When the platform gives no location, the empty text
// means "no user folder" to the callers.
QString carpetaUsuario() {
    const QString c = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (c.isEmpty()) return {};
    QDir().mkpath(c);
    return utilidadesKor().RutaConSeparador(c);
}

// One field of a comma-separated line, as the sequential read takes it: a quoted text
// up to its closing quote, or a bare text up to the comma. `i` moves past the comma.
QString campo(const QString& linea, qsizetype& i) {
    while (i < linea.size() && linea[i] == u' ') ++i;
    QString valor;
    // For the line "CLI","100|200|", the first field is CLI and i ends at 6. A quote with no
    // closing quote takes the rest of the line.
    if (i < linea.size() && linea[i] == u'"') {
        const qsizetype fin = linea.indexOf(u'"', i + 1);
        valor = fin < 0 ? linea.mid(i + 1) : linea.mid(i + 1, fin - i - 1);
        i = fin < 0 ? linea.size() : fin + 1;
        while (i < linea.size() && linea[i] != u',') ++i;
    } else {
        // A bare field is trimmed, while the spaces inside a quoted field are kept.
        const qsizetype fin = linea.indexOf(u',', i);
        valor = (fin < 0 ? linea.mid(i) : linea.mid(i, fin - i)).trimmed();
        i = fin < 0 ? linea.size() : fin;
    }
    if (i < linea.size() && linea[i] == u',') ++i;
    return valor;
}

std::vector<LineaAnchos> lineasDe(const QByteArray& contenido) {
    std::vector<LineaAnchos> lineas;
    // Each byte maps to one character, matching the file's single-byte text.
    const QString texto = QString::fromLatin1(contenido);
    for (QString linea : texto.split(u'\n')) {
        // Splitting on LF leaves the CR of a CR LF end, so it is removed here.
        if (linea.endsWith(u'\r')) linea.chop(1);
        if (linea.trimmed().isEmpty()) continue;
        qsizetype i = 0;
        LineaAnchos l;
        l.tabla = campo(linea, i);
        l.anchos = campo(linea, i);
        lineas.push_back(l);
    }
    return lineas;
}

[[noreturn]] void fallaArchivo(const QString& que, const QString& ruta, const QString& detalle) {
    throw kx::ErrorVB(
        kErrAccesoArchivo,
        QStringLiteral("No se pudo %1 %2: %3").arg(que, QDir::toNativeSeparators(ruta), detalle),
        QStringLiteral("Lib_FrmCons3"));
}

// Wider than any screen many times over: such a width comes from a damaged file.
constexpr double kAnchoMaximo = 1'000'000;

// A width is read only when it is numeric, converts to a currency value and lies between 0 and
// kAnchoMaximo; any other text gives nullopt.
std::optional<double> anchoLeido(const QString& texto) {
    const UtilidadesKor& u = utilidadesKor();
    if (!u.EsNumerico(texto)) return std::nullopt;
    double ancho = 0;
    try {
        ancho = u.TextoAMoneda(texto).aDouble();
    } catch (const std::exception&) {
        return std::nullopt;  // beyond the currency range: an overflow, not a width
    }
    if (ancho < 0 || ancho > kAnchoMaximo) return std::nullopt;
    return ancho;
}

}  // namespace

// The user copy is read only when the program folder is not writable and that copy exists.
// Otherwise the program-folder path is returned even when the file is absent.
QString rutaLecturaAnchos() {
    const QString programa = carpetaPrograma();
    if (!carpetaEscribible(programa)) {
        const QString usuario = carpetaUsuario();
        if (!usuario.isEmpty() && QFile::exists(usuario + kArchivoAnchos))
            return usuario + kArchivoAnchos;
    }
    return programa + kArchivoAnchos;
}

QString carpetaEscrituraAnchos() {
    const QString programa = carpetaPrograma();
    if (carpetaEscribible(programa)) return programa;
    const QString usuario = carpetaUsuario();
    // With no user folder, the unwritable program folder is returned, and the save then fails with
    // ErrorVB.
    return usuario.isEmpty() ? programa : usuario;
}

std::vector<LineaAnchos> leeArchivoAnchos(const QString& ruta) {
    QFile f(ruta);
    // A file that cannot be opened gives no lines here, while the save stops on it instead.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return lineasDe(f.readAll());
}

// For "1000|abc|500" with 3 columns the result is 1000, then nullopt, then a stop at "500", which
// has no bar: two entries and completa false. Widths past `columnas` are ignored.
AnchosDeLinea anchosDeLinea(const QString& anchos, int columnas) {
    AnchosDeLinea r;
    QString resto = anchos;
    for (int i = 0; i < columnas; ++i) {
        const qsizetype barra = resto.indexOf(u'|');
        if (barra < 0) return r;
        r.anchos.push_back(anchoLeido(resto.left(barra)));
        resto = resto.mid(barra + 1);
    }
    r.completa = true;
    return r;
}

QString textoAnchos(const std::vector<double>& anchos) {
    // 'g' keeps up to ten significant digits: 1000 gives "1000", and 1234.5 gives "1234,5" under a
    // comma locale.
    const QString punto = QLocale().decimalPoint();
    QString texto;
    for (double w : anchos) {
        QString n = QString::number(w, 'g', 10);
        n.replace(u'.', punto);
        texto += n + u'|';
    }
    return texto;
}

void grabaArchivoAnchos(const QString& carpeta, const QString& tabla, const QString& anchos,
                        const QString& origen) {
    const QString ruta = carpeta + kArchivoAnchos;
    const QString rutaAux = carpeta + kArchivoAnchosAux;
    const QString leida = origen.isEmpty() ? ruta : origen;
    const auto linea = [](const QString& t, const QString& a) {
        // toLatin1 turns any character outside Latin-1 into '?'.
        return (u'"' + t + QStringLiteral("\",\"") + a + QStringLiteral("\"\r\n")).toLatin1();
    };
    // Every other table's line is carried over: a file that is there but cannot be read
    // would lose them, so the save stops.
    std::vector<LineaAnchos> lineas;
    if (QFile::exists(leida)) {
        QFile actual(leida);
        if (!actual.open(QIODevice::ReadOnly))
            fallaArchivo(QStringLiteral("leer"), leida, actual.errorString());
        lineas = lineasDe(actual.readAll());
    }
    QByteArray contenido;
    for (const LineaAnchos& l : lineas)
        if (l.tabla.compare(tabla, Qt::CaseInsensitive) != 0) contenido += linea(l.tabla, l.anchos);
    contenido += linea(tabla, anchos);

    QFile aux(rutaAux);
    if (!aux.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fallaArchivo(QStringLiteral("crear"), rutaAux, aux.errorString());
    // A short write or a failed flush deletes the partial auxiliary file. The main file is
    // untouched up to this point.
    if (aux.write(contenido) != contenido.size() || !aux.flush()) {
        const QString error = aux.errorString();
        aux.close();
        QFile::remove(rutaAux);
        fallaArchivo(QStringLiteral("escribir"), rutaAux, error);
    }
    aux.close();
    // QFile::rename does not overwrite an existing file, so the old file is removed first. If the
    // rename then fails, the full content remains in the auxiliary file.
    if (QFile::exists(ruta) && !QFile::remove(ruta))
        fallaArchivo(QStringLiteral("reemplazar"), ruta, QStringLiteral("no se puede borrar"));
    if (!QFile::rename(rutaAux, ruta))
        fallaArchivo(QStringLiteral("renombrar"), rutaAux, QStringLiteral("no se puede renombrar"));
}

}  // namespace kx::lista
