/*
 * Exports a query's rows to an .xlsx file through libxlsxwriter and opens it with the desktop's
 * program. ExportaConsulta reads the recordset through the installed Lector and reserves a
 * temporary path. It then writes a title row, a row of field names and one row per record, with
 * each cell typed by claseDe, and closes the workbook. Afterwards, amount cells are rewritten
 * inside the zipped sheet with their exact decimal text by conValoresExactos. Every failure is
 * gathered into one message shown to the operator, after which the partial file is removed and an
 * empty path returned.
 */
#include "PlanillaKor.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <clocale>
#include <string>
#include <xlsxwriter.h>

#include "ErrorVB.h"
#include "Moneda.h"
#include "Operador.h"
#include "SistemaKor.h"
#include "ZipParte.h"

namespace {

const QString kTitulo = QStringLiteral("Aviso al Operador");

enum class Clase { Texto, Numero, Importe, Fecha, Logico };

// Only currency becomes Importe, so only its cells get the exact-text rewrite; every type not
// listed here becomes Texto.
Clase claseDe(int tipo) {
    switch (tipo) {
        case ado::adSmallInt:
        case ado::adInteger:
        case ado::adSingle:
        case ado::adDouble:
        case ado::adDecimal:
        case ado::adTinyInt:
        case ado::adUnsignedTinyInt:
        case ado::adBigInt:
        case ado::adNumeric: return Clase::Numero;
        case ado::adCurrency: return Clase::Importe;
        case ado::adDate:
        case ado::adDBDate:
        case ado::adDBTimeStamp: return Clase::Fecha;
        case ado::adBoolean: return Clase::Logico;
        default: return Clase::Texto;
    }
}

// Sheet names may not hold []:*?/\ and have at most 31 characters.
QString nombreHoja(const QString& titulo) {
    QString nombre = titulo;
    // Each forbidden character becomes a space before the cut, so "Ventas: a/b" becomes "Ventas  a
    // b"; trimming after the cut drops blanks at the ends, and a title left empty falls back to
    // "Hoja1".
    for (QChar& c : nombre)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = u' ';
    nombre = nombre.left(PlanillaKor::LargoMaximoHoja).trimmed();
    return nombre.isEmpty() ? QStringLiteral("Hoja1") : nombre;
}

double comoNumero(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<kx::Moneda>()) return v.value<kx::Moneda>().aDouble();
    return v.toDouble();
}

std::optional<QDateTime> comoFecha(const QVariant& v) {
    // Typed dates are taken as they are, a bare date at midnight; other values are tried as text
    // in three forms in turn (ISO date-time, "yyyy-MM-dd HH:mm:ss" with a space, then a bare ISO
    // date), and nullopt makes the caller write the cell as text.
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    // SQLite keeps dates as ISO text.
    const QString t = v.toString();
    QDateTime fh = QDateTime::fromString(t, Qt::ISODate);
    if (!fh.isValid()) fh = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!fh.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid()) fh = QDateTime(d, QTime(0, 0));
    }
    if (!fh.isValid()) return std::nullopt;
    return fh;
}

QByteArray utf8(const QString& t) { return t.toUtf8(); }

// An amount as its four decimals say, whatever floating value held it.
kx::Moneda comoImporte(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<kx::Moneda>()) return v.value<kx::Moneda>();
    // Any other value goes through a double and is rounded to a Moneda by the MitadPar rule; the
    // number written to the cell and its exact text both come from that one Moneda.
    return kx::Moneda::desdeDouble(v.toDouble(), kx::Redondeo::MitadPar);
}

// An amount cell's value as written into the sheet: its reference ("I3") and its exact text.
struct ValorExacto {
    // Cell reference as lxw_rowcol_to_cell writes it: row index 2, column index 8 gives "I3".
    QByteArray celda;
    // Replacement text put between <v> and </v>, taken from Moneda::aSql as Latin-1 bytes.
    QByteArray texto;
};

// The library writes a number with sixteen significant digits, so the double nearest to
// 619835.56 reads 619835.5600000001: each amount cell gets back its exact text. The cells
// come in the order they were written, which is the sheet's order.
QByteArray conValoresExactos(const QByteArray& hoja, const std::vector<ValorExacto>& valores) {
    // Builds r piece by piece: for each amount it copies from the last cut through the cell's
    // "<v>", appends the exact text, then resumes at "</v>" so the old number is dropped.
    // Searching from desde keeps to one pass and needs the cells in sheet order, and the closing
    // quote in the searched text keeps "I3" from matching "I30". If a cell or its value is not
    // found the loop stops and the rest of the sheet is copied unchanged.
    QByteArray r;
    r.reserve(hoja.size());
    qsizetype desde = 0;
    for (const ValorExacto& v : valores) {
        const qsizetype celda = hoja.indexOf("<c r=\"" + v.celda + '"', desde);
        if (celda < 0) break;
        const qsizetype abre = hoja.indexOf("<v>", celda);
        const qsizetype cierra = abre < 0 ? -1 : hoja.indexOf("</v>", abre);
        if (cierra < 0) break;
        r += QByteArrayView(hoja).sliced(desde, abre + 3 - desde);
        r += v.texto;
        desde = cierra;
    }
    r += QByteArrayView(hoja).sliced(desde);
    return r;
}

}  // namespace

QString PlanillaKor::ExportaConsulta(const QString& sql, const QString& texto1,
                                     const QString& texto2) {
    // Cleared first, so a failed export leaves ultimoArchivo empty rather than naming an earlier
    // file.
    ultimoArchivo_.clear();
    // texto2 wins unless it is blank: ("conexión", "Ventas") gives "Ventas", and ("Ventas", "")
    // gives "Ventas".
    const QString titulo = texto2.trimmed().isEmpty() ? texto1 : texto2;

    ado::Recordset rs;
    try {
        // A missing Lector, one that throws ErrorVB, or a recordset left closed ends the export
        // here, before any file exists.
        if (!lector_) throw kx::ErrorVB(3704, QStringLiteral("No hay una base de datos abierta"));
        QString sentencia = sql;
        lector_(sentencia, rs);
        if (rs.State() != ado::adStateOpen)
            throw kx::ErrorVB(3704, QStringLiteral("No se pudo leer la consulta"));
    } catch (const kx::ErrorVB& e) {
        kx::operador().MsgBox(QStringLiteral("No se pudo exportar la consulta: ") + e.Description(),
                              kx::mb::Critical | kx::mb::OK, kTitulo);
        return {};
    }

    // A fresh file of our own: created exclusively, never one that was there.
    QTemporaryFile reserva(QDir::tempPath() + QStringLiteral("/Planilla-XXXXXX.xlsx"));
    // The file stays on disk when reserva goes out of scope, and it is closed at once, so the
    // library opens the same path by name and overwrites the empty reserved file.
    reserva.setAutoRemove(false);
    if (!reserva.open()) {
        kx::operador().MsgBox(QStringLiteral("No se pudo crear el archivo de la planilla en ") +
                                  QDir::toNativeSeparators(QDir::tempPath()),
                              kx::mb::Critical | kx::mb::OK, kTitulo);
        return {};
    }
    const QString ruta = reserva.fileName();
    reserva.close();

    // The library writes numbers with the C runtime's printf, which follows the numeric
    // locale: under a decimal comma "1234,5" would reach the sheet's XML and spoil it.
    struct NumerosConPunto {
        std::string antes;
        NumerosConPunto() {
            const char* a = std::setlocale(LC_NUMERIC, nullptr);
            antes = a ? a : "C";
            std::setlocale(LC_NUMERIC, "C");
        }
        ~NumerosConPunto() { std::setlocale(LC_NUMERIC, antes.c_str()); }
    } numerosConPunto;
    // In constant-memory mode the library flushes each row as the next begins, so rows must be
    // written top to bottom, as the single pass over the recordset does.
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    const QByteArray rutaLocal = QFile::encodeName(ruta);
    lxw_workbook* libro = workbook_new_opt(rutaLocal.constData(), &opciones);
    // falla holds the first error only; once it is set, later writes are skipped, but the workbook
    // and the recordset are still closed.
    QString falla;
    if (!libro) falla = QStringLiteral("no se pudo crear el libro");
    lxw_worksheet* hoja = nullptr;
    lxw_format* formatoFecha = nullptr;
    lxw_format* formatoTitulo = nullptr;
    lxw_format* formatoImporte = nullptr;
    std::vector<ValorExacto> importes;
    if (falla.isEmpty()) {
        hoja = workbook_add_worksheet(libro, utf8(nombreHoja(titulo)).constData());
        formatoFecha = workbook_add_format(libro);
        format_set_num_format(formatoFecha, "dd/mm/yyyy");
        formatoTitulo = workbook_add_format(libro);
        format_set_bold(formatoTitulo);
        formatoImporte = workbook_add_format(libro);
        format_set_num_format(formatoImporte, "0.00");
        if (!hoja) falla = QStringLiteral("no se pudo crear la hoja");
    }

    // Keeps the library's message for the first failing call; later errors leave it unchanged.
    const auto anota = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && falla.isEmpty()) falla = QString::fromUtf8(lxw_strerror(e));
    };
    long fila = 0;
    if (falla.isEmpty()) {
        anota(worksheet_write_string(hoja, 0, 0, utf8(titulo).constData(), formatoTitulo));
        const int columnas = rs.FieldCount();
        std::vector<Clase> clases;
        for (int c = 0; c < columnas; ++c) {
            clases.push_back(claseDe(rs.Fields(c).Type()));
            anota(worksheet_write_string(hoja, 1, static_cast<lxw_col_t>(c),
                                         utf8(rs.Fields(c).Name()).constData(), formatoTitulo));
        }
        // Data starts at row index 2, under the title at 0 and the names at 1.
        fila = 2;
        try {
            for (; falla.isEmpty() && !rs.Eof(); rs.MoveNext(), ++fila) {
                // Row indices start at 0, so index 1048576 is the first beyond the sheet; the
                // message counts data rows, 1048576 minus the two header rows, which is 1048574.
                if (fila >= FilasMaximas) {
                    falla = QStringLiteral("la consulta tiene más filas de las %1 que admite una hoja")
                                .arg(FilasMaximas - 2);
                    break;
                }
                const auto r = static_cast<lxw_row_t>(fila);
                for (int c = 0; c < columnas && falla.isEmpty(); ++c) {
                    const QVariant v = rs.Fields(c).Value();
                    // Null or invalid fields leave the cell blank rather than writing 0 or an
                    // empty string.
                    if (!v.isValid() || v.isNull()) continue;
                    const auto col = static_cast<lxw_col_t>(c);
                    switch (clases[static_cast<size_t>(c)]) {
                        case Clase::Numero:
                            anota(worksheet_write_number(hoja, r, col, comoNumero(v), nullptr));
                            break;
                        case Clase::Importe: {
                            const kx::Moneda m = comoImporte(v);
                            // The double goes into the sheet now with two shown decimals; the
                            // cell's reference and exact text are kept for the rewrite after the
                            // workbook is closed.
                            anota(worksheet_write_number(hoja, r, col, m.aDouble(), formatoImporte));
                            char celda[LXW_MAX_CELL_NAME_LENGTH];
                            lxw_rowcol_to_cell(celda, r, col);
                            importes.push_back({QByteArray(celda), m.aSql().toLatin1()});
                            break;
                        }
                        case Clase::Logico:
                            anota(worksheet_write_boolean(hoja, r, col, v.toBool() ? 1 : 0, nullptr));
                            break;
                        case Clase::Fecha:
                            if (auto fh = comoFecha(v)) {
                                // Seconds are whole, so any fraction of a second in the value is
                                // dropped.
                                lxw_datetime d{fh->date().year(), fh->date().month(),
                                               fh->date().day(), fh->time().hour(),
                                               fh->time().minute(), static_cast<double>(fh->time().second())};
                                anota(worksheet_write_datetime(hoja, r, col, &d, formatoFecha));
                                break;
                            }
                            // A date that none of comoFecha's forms reads is written as its text
                            // instead of being lost.
                            [[fallthrough]];
                        case Clase::Texto:
                            anota(worksheet_write_string(hoja, r, col, utf8(v.toString()).constData(),
                                                         nullptr));
                            break;
                    }
                }
            }
        } catch (const kx::ErrorVB& e) {
            // An ErrorVB from moving through or reading the recordset stops the rows; what was
            // written so far is removed with the file below.
            falla = e.Description();
        }
    }
    // Closing writes the package; it runs after a failure too, to free the workbook, and its error
    // counts only when none came before.
    if (libro) anota(workbook_close(libro));
    rs.Close();
    // Only one sheet is ever added, so its XML is sheet1.xml in the package; the rewrite runs only
    // on a complete file holding at least one amount, and reports through falla.
    if (falla.isEmpty() && !importes.empty())
        kx::ReescribeParteZip(ruta, QByteArrayLiteral("xl/worksheets/sheet1.xml"),
                              [&importes](const QByteArray& xml) {
                                  return conValoresExactos(xml, importes);
                              },
                              falla);

    if (!falla.isEmpty()) {
        // The path was created for this export alone, so removing it drops only the partial
        // output.
        QFile::remove(ruta);
        kx::operador().MsgBox(QStringLiteral("No se pudo exportar la consulta: ") + falla,
                              kx::mb::Critical | kx::mb::OK, kTitulo);
        return {};
    }
    ultimoArchivo_ = ruta;
    // A file no program opens still counts as written: the path is kept and returned, and the
    // operator is told where it is.
    if (!sistemaKor().AbreArchivo(nullptr, QStringLiteral("Open"), ruta, {}, {}, 1))
        kx::operador().MsgBox(QStringLiteral("La planilla se guardó en ") +
                                  QDir::toNativeSeparators(ruta) +
                                  QStringLiteral(", pero no hay un programa que la abra."),
                              kx::mb::Exclamation | kx::mb::OK, kTitulo);
    return ruta;
}

// One instance for the program, built on the first call; its Lector must be set before
// ExportaConsulta can read anything.
PlanillaKor& planillaKor() {
    static PlanillaKor instancia;
    return instancia;
}
