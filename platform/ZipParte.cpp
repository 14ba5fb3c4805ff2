/*
 * Rewrites one entry of a zip archive by rebuilding the whole file in memory. The end record is
 * found first, then the central directory is walked into a list of Entrada. Each entry's stored
 * bytes are then copied in directory order, with the named entry replaced by the deflated result
 * of `cambia`. A new central directory and end record with moved offsets follow. lee and pon read
 * and write little-endian fields. The output goes through QSaveFile, so the file on disk changes
 * only on a successful commit.
 */
#include "ZipParte.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <vector>
#include <zlib.h>

namespace kx {

namespace {

// Record signatures of the zip format; the lengths below are the fixed parts of the local header,
// central record and end record.
constexpr quint32 kFirmaLocal = 0x04034b50;
constexpr quint32 kFirmaCentral = 0x02014b50;
constexpr quint32 kFirmaFin = 0x06054b50;
constexpr int kLargoLocal = 30, kLargoCentral = 46, kLargoFin = 22;

// Little-endian read of 1 to 4 bytes at `en`; e.g. bytes 0x34 0x12 give 0x1234.
quint32 lee(const QByteArray& b, qsizetype en, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b[en + i]);
    return v;
}

// Overwrites the low `bytes` bytes of `v` in little-endian order; `b` must already reach en +
// bytes.
void pon(QByteArray& b, qsizetype en, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8) b[en + i] = static_cast<char>(v & 0xFF);
}

// Raw deflate, as a zip stores it.
bool inflaCrudo(const QByteArray& entrada, qsizetype largo, QByteArray& salida) {
    // Negative window bits select raw deflate with no zlib header. The output is sized to the
    // expected length and inflated in one Z_FINISH call. It succeeds only when the stream ends
    // having produced exactly `largo` bytes.
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    salida.resize(largo);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.constData()));
    z.avail_in = static_cast<uInt>(entrada.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = static_cast<uInt>(salida.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return r == Z_STREAM_END && z.total_out == static_cast<uLong>(largo);
}

bool desinflaCrudo(const QByteArray& entrada, QByteArray& salida) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives room enough for a single Z_FINISH call; the buffer is then cut to
    // total_out.
    salida.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(entrada.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.constData()));
    z.avail_in = static_cast<uInt>(entrada.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = static_cast<uInt>(salida.size());
    const int r = deflate(&z, Z_FINISH);
    salida.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

struct Entrada {
    qsizetype central = 0;  // where its central record starts
    qsizetype largoCentral = 0;
    // Kept as the 32-bit offset stored in the central record.
    quint32 local = 0;  // where its local header starts
    QByteArray nombre;
};

}  // namespace

bool ReescribeParteZip(const QString& ruta, const QByteArray& nombre,
                       const std::function<QByteArray(const QByteArray&)>& cambia, QString& falla) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        falla = archivo.errorString();
        return false;
    }
    const QByteArray zip = archivo.readAll();
    archivo.close();
    const auto malo = [&falla] {
        falla = QStringLiteral("el archivo no tiene la forma esperada");
        return false;
    };

    // The end record, searched back over a comment of any length.
    qsizetype fin = zip.size() - kLargoFin;
    while (fin >= 0 && lee(zip, fin, 4) != kFirmaFin) --fin;
    // No end record anywhere in the file means it is not a zip archive.
    if (fin < 0) return malo();
    // The end record holds the entry count at offset 10 and the central directory's start at
    // offset 16.
    const quint32 cantidad = lee(zip, fin + 10, 2);
    const quint32 inicioCentral = lee(zip, fin + 16, 4);
    if (inicioCentral > static_cast<quint32>(fin)) return malo();

    std::vector<Entrada> entradas;
    // Exactly `cantidad` records are read. Each one is 46 bytes plus the name, extra and comment
    // lengths stored at 28, 30 and 32, with its local-header offset at 42.
    for (qsizetype p = inicioCentral; entradas.size() < cantidad; ) {
        if (p + kLargoCentral > fin || lee(zip, p, 4) != kFirmaCentral) return malo();
        Entrada e;
        e.central = p;
        e.largoCentral = kLargoCentral + lee(zip, p + 28, 2) + lee(zip, p + 30, 2) + lee(zip, p + 32, 2);
        e.local = lee(zip, p + 42, 4);
        e.nombre = zip.mid(p + kLargoCentral, lee(zip, p + 28, 2));
        // Every local header must lie before the central directory; finDe relies on this to bound
        // the last entry.
        if (e.local >= inicioCentral) return malo();
        entradas.push_back(e);
        p += e.largoCentral;
    }
    // A part's stored bytes reach up to the next part (or the central directory): copied
    // whole, a trailing data descriptor goes along.
    std::vector<quint32> inicios;
    for (const Entrada& e : entradas) inicios.push_back(e.local);
    std::sort(inicios.begin(), inicios.end());
    // For starts 0, 120 and 500 with the directory at 900, the entry at 120 is copied as bytes 120
    // to 499.
    const auto finDe = [&](quint32 local) {
        const auto siguiente = std::upper_bound(inicios.begin(), inicios.end(), local);
        return siguiente == inicios.end() ? inicioCentral : *siguiente;
    };

    QByteArray nuevo, central;
    bool hallada = false;
    for (const Entrada& e : entradas) {
        QByteArray registro = zip.mid(e.central, e.largoCentral);
        // Offsets are renumbered to where each entry lands in the output, because the replaced
        // entry may change size and shift the ones after it.
        pon(registro, 42, static_cast<quint32>(nuevo.size()), 4);
        if (e.nombre != nombre) {
            nuevo += zip.mid(e.local, finDe(e.local) - e.local);
        } else {
            const qsizetype l = e.local;
            if (lee(zip, l, 4) != kFirmaLocal) return malo();
            const quint32 metodo = lee(registro, 10, 2);
            // Data starts after the local header's own name and extra lengths (26, 28), which may
            // differ from those in the central record.
            const qsizetype datos = l + kLargoLocal + lee(zip, l + 26, 2) + lee(zip, l + 28, 2);
            const QByteArray guardado = zip.mid(datos, lee(registro, 20, 4));
            QByteArray contenido;
            // A stored entry (method 0) is used as it is and a deflated one is inflated; any other
            // method counts as malformed. The new content is always stored deflated.
            if (metodo == 0)
                contenido = guardado;
            else if (metodo != Z_DEFLATED || !inflaCrudo(guardado, lee(registro, 24, 4), contenido))
                return malo();
            contenido = cambia(contenido);
            QByteArray comprimido;
            if (!desinflaCrudo(contenido, comprimido)) return malo();
            const quint32 crc = static_cast<quint32>(
                crc32(0, reinterpret_cast<const Bytef*>(contenido.constData()),
                      static_cast<uInt>(contenido.size())));
            QByteArray local = zip.mid(l, kLargoLocal);
            // Bit 3 is cleared because the CRC and sizes are now written into the headers and no
            // data descriptor follows.
            const quint32 marcas = lee(local, 6, 2) & ~0x0008u;  // sizes in the header now
            for (QByteArray* r : {&local, &registro}) {
                // The central record's fields sit two bytes further on, because it begins with an
                // extra version field.
                const int d = r == &local ? 0 : 2;  // the central record has one field more
                pon(*r, 6 + d, marcas, 2);
                pon(*r, 8 + d, Z_DEFLATED, 2);
                pon(*r, 14 + d, crc, 4);
                pon(*r, 18 + d, static_cast<quint32>(comprimido.size()), 4);
                pon(*r, 22 + d, static_cast<quint32>(contenido.size()), 4);
            }
            // The local header gets the name again and drops its extra field, so the data follows
            // the name directly.
            pon(local, 26, static_cast<quint32>(nombre.size()), 2);
            pon(local, 28, 0, 2);
            nuevo += local + nombre + comprimido;
            hallada = true;
        }
        central += registro;
    }
    // When the part is absent nothing has been written, so the file on disk is untouched.
    if (!hallada) {
        falla = QStringLiteral("no se encontró la parte ") + QString::fromLatin1(nombre);
        return false;
    }
    // The end record is copied together with its comment; only the directory's size (12) and start
    // (16) change, and the entry count stays as it was.
    QByteArray cierre = zip.mid(fin);
    pon(cierre, 12, static_cast<quint32>(central.size()), 4);
    pon(cierre, 16, static_cast<quint32>(nuevo.size()), 4);

    QSaveFile salida(ruta);
    if (!salida.open(QIODevice::WriteOnly) || salida.write(nuevo + central + cierre) < 0 ||
        !salida.commit()) {
        falla = salida.errorString();
        return false;
    }
    return true;
}

}  // namespace kx
