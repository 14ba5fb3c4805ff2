// The sub-journal report table: each entry's debit and credit lines side by side in
// AUX_SUBDIARIOS, rebuilt for the logged user in one transaction.
//
// The entries' lines are read in one ordered pass and grouped by entry, and the rows go in
// by multi-row inserts prepared once, with each value stored as a recordset's Update would
// store it: two line queries per entry and a row added and read back through an editable
// recordset cost several times the SQL that writes the same rows.

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "Ado.h"
#include "AdoFilas.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "Lbc_AsientoInterno.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "ProgresoKor.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx::reglas;
using kx::sql::texto;

namespace {

// An entry: fiscal year, operative month and number, as whole numbers.
struct Clave {
    qint64 periodo = 0, mes = 0, numero = 0;
    bool operator==(const Clave&) const = default;
};
size_t qHash(const Clave& c, size_t semilla = 0) {
    return qHashMulti(semilla, c.periodo, c.mes, c.numero);
}

// The columns of a line that the report reads, in the order of the line statement.
enum Columna {
    cPeriodo,
    cMes,
    cNumeroAsiento,
    cDebeHaber,
    cFecha,
    cTC,
    cSucursal,
    cNumero,
    cLetra,
    cCabimporte,
    cCuenta,
    cImporte,
    cDetalle,
    cColumnas
};
using Linea = std::vector<QVariant>;

struct Lineas {
    std::vector<Linea> debe, haber;  // each in CUENTA order
};

// The whole number a line's key column compares equal to: the column, or its text with
// blanks trimmed, read as a number. A value that equals no whole number matches no entry.
std::optional<qint64> enteroDeClave(const QVariant& valor) {
    if (esNulo(valor)) return std::nullopt;
    bool ok = false;
    const double d = valor.typeId() == QMetaType::QString
                         ? QLocale::c().toDouble(valor.toString().trimmed(), &ok)
                         : valor.toDouble(&ok);
    if (!ok || d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
    return static_cast<qint64>(d);
}

// The report table's columns in the order a row assigns them.
const char* const kColumnasAux[] = {
    "Usuario",   "Periodo",  "Mes_Operativo", "numero asiento", "Fecha",    "TC",
    "Sucursal",  "Numero",   "Letra",         "Cabimporte",     "cuenta_D", "descripcion_D",
    "importe_D", "Concepto", "cuenta_H",      "descripcion_H",  "importe_H"};
constexpr int kCamposFila = static_cast<int>(std::size(kColumnasAux));
constexpr int kCuentaD = 10, kCuentaH = 14;

// Rows of the report table kept until enough of them fill one statement. A statement that
// fails leaves none of its rows, which are then written one by one, each through the error
// dialog, as they were added. The statements stay short enough for the connection to keep
// them prepared: the engine's text of a row, each value fitted to its column, is about
// 240 characters, and preparing a statement costs more than running it.
class Escritor {
  public:
    // Oracle takes no list of rows after VALUES: one row a statement there. `tabla` is
    // opened on the table, for its columns only.
    Escritor(ado::Connection& cnn, kx::ManejoErrores& h, ado::Recordset& tabla)
        : cnn_(cnn),
          h_(h),
          tabla_(tabla),
          filasPorSentencia_(cnn.kind() == ado::Connection::Kind::Oracle ? 1 : 16) {}

    // The value of column `i` as the table stores it. Until the table's recordset describes
    // every column, each row asks it again and fails as adding the row to it would.
    QVariant valor(int i, const QVariant& v) {
        if (columnas_.empty()) describeColumnas();
        return ado::storedValue(cnn_, columnas_[static_cast<size_t>(i)], v);
    }

    void agrega(std::vector<QVariant> fila) {
        pendientes_.push_back(std::move(fila));
        if (pendientes_.size() == filasPorSentencia_) escribe();
    }

    // Writes what is kept; false when the procedure must leave.
    bool escribe() {
        // Leaving, the rows kept go with the rest of the run.
        if (h_.debeSalir()) pendientes_.clear();
        if (pendientes_.empty()) return !h_.debeSalir();
        std::vector<std::vector<QVariant>> filas;
        filas.swap(pendientes_);
        try {
            inserta(filas, 0, filas.size());
        } catch (const kx::ErrorVB&) {
            for (size_t i = 0; i < filas.size() && !h_.debeSalir(); ++i)
                h_.paso([&] { inserta(filas, i, 1); });
        }
        return !h_.debeSalir();
    }

  private:
    void describeColumnas() {
        std::vector<ado::ColumnInfo> columnas;
        for (const char* nombre : kColumnasAux) {
            const ado::Field& f = tabla_.Fields(QLatin1String(nombre));
            columnas.push_back({f.Name(), f.Type(), f.DefinedSize(), {}});
        }
        columnas_ = std::move(columnas);
    }

    void inserta(const std::vector<std::vector<QVariant>>& filas, size_t desde, size_t cuantas) {
        QString& sentencia = sentencias_[cuantas];
        if (sentencia.isEmpty()) {
            QStringList nombres;
            for (const auto& c : columnas_)
                nombres << QStringLiteral("[") + c.name + QStringLiteral("]");
            const QString marcas = QStringLiteral("(") +
                                   QStringList(kCamposFila, QStringLiteral("?")).join(u',') +
                                   QStringLiteral(")");
            sentencia = QStringLiteral("INSERT INTO AUX_SUBDIARIOS (") + nombres.join(u',') +
                        QStringLiteral(") VALUES ") +
                        QStringList(static_cast<qsizetype>(cuantas), marcas).join(u',');
        }
        QVariantList valores;
        valores.reserve(static_cast<qsizetype>(cuantas) * kCamposFila);
        for (size_t f = desde; f < desde + cuantas; ++f)
            for (const QVariant& v : filas[f]) valores << v;
        long afectadas = 0;
        cnn_.query(sentencia, &afectadas, valores);
    }

    ado::Connection& cnn_;
    kx::ManejoErrores& h_;
    ado::Recordset& tabla_;
    std::vector<ado::ColumnInfo> columnas_;
    const size_t filasPorSentencia_;
    std::vector<std::vector<QVariant>> pendientes_;
    QHash<size_t, QString> sentencias_;
};

}  // namespace

void Lbc_Asiento::GeneraAuxiliarSubdiarios(QString& Fecha_Desde, QString& Fecha_Hasta,
                                           QString& TipoSub, const QVariant& EsArchivoLegal) {
    DB_Dll& db = gDB();
    ado::Connection& cnn = db.gCnn();
    UtilidadesKor& u = utilidadesKor();
    ProgresoKor& progreso = progresoKor();
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("GeneraAuxiliarSubdiarios"));
    const QString tipo = kx::vb::Trim(TipoSub);
    bool enTransaccion = false;
    ado::Recordset entradas, aux, lineas;
    Escritor escritor(cnn, h, aux);
    // Each account's description is looked up once per run.
    QHash<QString, QString> descripciones;
    const auto descripcion = [&](const QString& cuenta) {
        auto it = descripciones.find(cuenta);
        if (it == descripciones.end())
            it = descripciones.insert(
                cuenta,
                db.DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("DESCRIPCION"),
                              QStringLiteral("CODIGO"), 8, {}, true, false));
        return *it;
    };

    h.paso([&] {
        cnn.BeginTrans();
        enTransaccion = true;
    });
    h.paso([&] {
        cnn.Execute(QStringLiteral("DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = ") +
                        texto(kx::vb::Trim(KXStuffContable::gUsuarioLogeado)),
                    nullptr, -1);
    });
    if (kx::vb::Trim(Fecha_Desde).isEmpty()) Fecha_Desde = QStringLiteral("01/01/1990");
    QString sentencia;
    h.paso([&] {
        sentencia = QStringLiteral(
                        "SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO ASIENTO] FROM MV_ASIENTOS "
                        "WHERE RTRIM(LTRIM(TIPO_REG)) = ") +
                    texto(tipo) + QStringLiteral(" AND FECHA >= ") + u.FechaSQL(Fecha_Desde) +
                    QStringLiteral(" AND FECHA <= ") + u.FechaSQL(Fecha_Hasta) +
                    QStringLiteral(" ORDER BY [MES_OPERATIVO],[NUMERO ASIENTO]");
    });
    h.paso([&] {
        if (!sentencia.isEmpty())
            db.AbrirRecordset(sentencia, entradas, &cnn, ado::adOpenDynamic, ado::adLockReadOnly,
                              -1, true);
    });
    // Rows are written by statement; the table is opened for its columns only.
    h.paso([&] {
        QString tabla = QStringLiteral("SELECT * FROM AUX_SUBDIARIOS WHERE 1 = 0");
        db.AbrirRecordset(tabla, aux, &cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    });
    bool hayEntradas = false;
    h.paso([&] {
        exigeAbierto(entradas);
        hayEntradas = !entradas.Eof();
    });

    const QString titulo = EsArchivoLegal.isValid() && EsArchivoLegal.toBool()
                               ? QStringLiteral("Archivo Legal de Información")
                               : QStringLiteral("Generando Reporte de Subdiarios");
    const bool conVentana = hayEntradas && !h.debeSalir();
    if (conVentana) {
        progreso.AbreProgreso(titulo, true);
        u.PunteroEspera(true);
    }

    // Every line of the entries' months, grouped by entry and side in CUENTA order: the
    // lines an entry's two statements (no date condition) would read.
    QHash<Clave, Lineas> porEntrada;
    if (conVentana) {
        qint64 primerMes = std::numeric_limits<qint64>::max(), ultimoMes = -1;
        h.paso([&] {
            for (; !entradas.Eof(); entradas.MoveNext()) {
                // A month that cannot be read is reported when its entry comes.
                const std::optional<qint64> mes =
                    enteroDeClave(u.ValorATexto(entradas.Fields(QStringLiteral("MES_OPERATIVO"))));
                if (mes) {
                    primerMes = std::min(primerMes, *mes);
                    ultimoMes = std::max(ultimoMes, *mes);
                }
            }
            entradas.MoveFirst();
        });
        h.paso([&] {
            if (ultimoMes < 0) return;
            QString texto_lineas =
                QStringLiteral(
                    "SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], [DEBE-HABER], FECHA, TC, "
                    "SUCURSAL, NUMERO, LETRA, CABIMPORTE, CUENTA, IMPORTE, DETALLE FROM "
                    "MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = ") +
                texto(tipo) + QStringLiteral(" AND MES_OPERATIVO >= ") +
                QString::number(primerMes) + QStringLiteral(" AND MES_OPERATIVO <= ") +
                QString::number(ultimoMes) +
                QStringLiteral(
                    " AND [DEBE-HABER] IN ('D', 'H') ORDER BY MES_OPERATIVO, "
                    "[NUMERO ASIENTO], CUENTA");
            db.AbrirRecordset(texto_lineas, lineas, &cnn, ado::adOpenForwardOnly,
                              ado::adLockReadOnly, ado::adReadStreamed, true);
        });
        h.paso([&] {
            if (ultimoMes < 0) return;
            exigeAbierto(lineas);
            for (; !lineas.Eof(); lineas.MoveNext()) {
                const auto periodo = enteroDeClave(lineas.Fields(cPeriodo).Value());
                const auto mes = enteroDeClave(lineas.Fields(cMes).Value());
                const auto numero = enteroDeClave(lineas.Fields(cNumeroAsiento).Value());
                if (!periodo || !mes || !numero) continue;
                Linea linea(cColumnas);
                for (int c = 0; c < cColumnas; ++c) linea[c] = lineas.Fields(c).Value();
                const QString lado = kx::vb::Trim(linea[cDebeHaber].toString()).toUpper();
                Lineas& de = porEntrada[Clave{*periodo, *mes, *numero}];
                (lado == QLatin1String("D") ? de.debe : de.haber).push_back(std::move(linea));
            }
        });
    }

    const Lineas ninguna{};
    for (; conVentana && !h.debeSalir() && !entradas.Eof(); entradas.MoveNext()) {
        QString textoAsiento;
        Clave clave;
        // Read back from the table and matched to the lines: whole numbers only.
        const bool leida = h.paso([&] {
            constexpr qint64 maximo = std::numeric_limits<qint32>::max();
            clave.periodo =
                enteroEnRango(u.ValorATexto(entradas.Fields(QStringLiteral("Periodo"))), 0, maximo);
            clave.mes = enteroEnRango(
                u.ValorATexto(entradas.Fields(QStringLiteral("MES_OPERATIVO"))), 0, maximo);
            clave.numero = enteroEnRango(
                u.ValorATexto(entradas.Fields(QStringLiteral("NUMERO ASIENTO"))), 0, maximo);
            textoAsiento = QString::number(clave.mes).rightJustified(4, u'0') + u'-' +
                           QString::number(clave.numero).rightJustified(7, u'0');
        });
        if (!leida) continue;

        bool cancelado = false;
        progreso.ActualizaProgreso(cancelado, QStringLiteral("Generando el Reporte"), textoAsiento);
        if (cancelado) {
            // The rows of the entries before this one are written, and their errors
            // answered, before the question.
            if (!escritor.escribe()) break;
            progreso.MuestraProgreso(false);
            // Yes is no failure: what was written so far is kept.
            if (kx::operador().MsgBox(QStringLiteral("¿Realmente desea abortar el proceso?"),
                                      kx::mb::YesNo | kx::mb::Question, QString()) == kx::resp::Yes)
                break;
            progreso.CierraProgreso();
            progreso.AbreProgreso(titulo, true);
            progreso.ActualizaProgreso(cancelado, QStringLiteral("Generando el Reporte "),
                                       textoAsiento);
            progreso.MuestraProgreso(true);
        }

        const auto it = porEntrada.constFind(clave);
        const Lineas& de = it == porEntrada.constEnd() ? ninguna : *it;
        // Ties go to the debit lines.
        const bool porDebe = de.debe.size() >= de.haber.size();
        const std::vector<Linea>& guia = porDebe ? de.debe : de.haber;
        const std::vector<Linea>& otra = porDebe ? de.haber : de.debe;
        const int ladoGuia = porDebe ? kCuentaD : kCuentaH;
        const int ladoOtra = porDebe ? kCuentaH : kCuentaD;
        for (size_t n = 0; n < guia.size() && !h.debeSalir(); ++n) {
            h.paso([&] {
                const Linea& linea = guia[n];
                std::vector<QVariant> fila(kCamposFila);
                const auto pon = [&](int i, const QVariant& v) { fila[i] = escritor.valor(i, v); };
                const auto comoTexto = [&](int c) { return u.ValorATexto(linea[c]); };
                const auto asignaLado = [&](const Linea& l, int lado) {
                    const QString cuenta = u.ValorATexto(l[cCuenta]);
                    pon(lado, cuenta);
                    pon(lado + 1, descripcion(cuenta));
                    pon(lado + 2, l[cImporte]);
                };
                pon(0, KXStuffContable::gUsuarioLogeado);
                pon(1, kx::vb::Val(comoTexto(cPeriodo)));
                pon(2, kx::vb::Val(comoTexto(cMes)));
                pon(3, linea[cNumeroAsiento]);
                // FECHA is a date column: the line's date, whichever side drives.
                const QVariant& fecha = linea[cFecha];
                pon(4, esNulo(fecha) ? QVariant() : QVariant(fechaDeValor(fecha)));
                pon(5, comoTexto(cTC));
                pon(6, comoTexto(cSucursal));
                pon(7, comoTexto(cNumero));
                pon(8, comoTexto(cLetra));
                pon(9, linea[cCabimporte]);
                asignaLado(linea, ladoGuia);
                pon(13, comoTexto(cDetalle));
                if (n < otra.size()) asignaLado(otra[n], ladoOtra);
                escritor.agrega(std::move(fila));
            });
        }
    }
    escritor.escribe();

    if (h.debeSalir()) {
        // Left through the error dialog: nothing of this run stays.
        if (enTransaccion && cnn.inTransaction()) {
            try {
                cnn.RollbackTrans();
            } catch (const kx::ErrorVB&) {
                // The failed transaction may already have been undone by the engine.
            }
        }
        if (conVentana) {
            u.PunteroEspera(false);
            progreso.CierraProgreso();
        }
        return;
    }
    if (conVentana) {
        u.PunteroEspera(false);
        progreso.CierraProgreso();
    }
    h.paso([&] {
        if (enTransaccion) cnn.CommitTrans();
    });
    if (h.debeSalir() && enTransaccion && cnn.inTransaction()) {
        try {
            cnn.RollbackTrans();
        } catch (const kx::ErrorVB&) {
            // Nothing more can be undone.
        }
    }
}
