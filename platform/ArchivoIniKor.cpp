/*
 * Finds one key of a settings file by resolving its path, reading the whole file as Latin-1 and
 * scanning it line by line while tracking whether the current section matches. The program-wide
 * instance is a function-local static, made on first use.
 */
#include "ArchivoIniKor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SistemaKor.h"

namespace {

// A name with a slash or backslash is used as given. Otherwise the exact name in the program
// folder is tried, then any file there matching without regard to case. If neither exists, the
// exact path is returned and opening it fails.
QString rutaDelArchivo(const QString& archivo) {
    if (archivo.contains(u'/') || archivo.contains(u'\\')) return archivo;
    const QDir carpeta(sistemaKor().CarpetaPrograma());
    const QString exacta = carpeta.filePath(archivo);
    if (QFileInfo::exists(exacta)) return exacta;
    const QStringList nombres = carpeta.entryList(QDir::Files);
    for (const QString& nombre : nombres)
        if (nombre.compare(archivo, Qt::CaseInsensitive) == 0) return carpeta.filePath(nombre);
    return exacta;
}

}  // namespace

QString ArchivoIniKor::LeeValor(const QString& archivo, const QString& seccion,
                                const QString& clave, const QString& porDefecto) const {
    QFile f(rutaDelArchivo(archivo));
    if (!f.open(QIODevice::ReadOnly)) return porDefecto;
    const QString contenido = QString::fromLatin1(f.readAll());
    const QString seccionBuscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();

    bool enSeccion = false;
    for (QStringView linea : QStringView(contenido).split(u'\n')) {
        // Trimming also drops the carriage return that ends lines in files with Windows line ends.
        linea = linea.trimmed();
        if (linea.startsWith(u'[')) {
            qsizetype cierre = linea.indexOf(u']');
            // A header with no closing bracket names its section with the rest of the line, so
            // "[Datos" reads as "Datos".
            if (cierre < 0) cierre = linea.size();
            const QStringView nombre = linea.mid(1, cierre - 1).trimmed();
            enSeccion = nombre.compare(seccionBuscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion) continue;
        const qsizetype igual = linea.indexOf(u'=');
        // Lines without "=" inside the section, such as comments, are skipped.
        if (igual < 0) continue;
        if (linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) != 0) continue;
        QStringView valor = linea.mid(igual + 1).trimmed();
        // For example, "abc" in double quotes gives abc, while a lone quote character is kept as
        // it is.
        if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        return valor.toString();
    }
    return porDefecto;
}

ArchivoIniKor& archivoIniKor() {
    static ArchivoIniKor instancia;
    return instancia;
}
