// Replication of one master record to the point-of-sale and group databases. The
// statements are built as text, exactly as the suite's other programs build them,
// so that every peer reads the same destinations the same way.

#include "ModGruposEmp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVariantList>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "Ado.h"
#include "AdoRango.h"
#include "ConsultaLista.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "Moneda.h"
#include "Operador.h"
#include "ProgresoKor.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace ModGruposEmp {

namespace {

using KXStuffContable::Cfg;

const QString kMarcaAdmin = QStringLiteral("@ADMIN_");
// The group's database, as the user knows it.
const QString kGrupo = QStringLiteral("la base de datos del grupo");

// How long a statement waits for a destination that another program holds locked:
// the user waits at the window meanwhile.
constexpr int kEsperaDestinoSegundos = 3;

QStringList& omitidos() {
    static QStringList puntos;
    return puntos;
}

// The destinations of the last run that did not receive the row, by why.
struct SinDatos {
    QStringList sinConexion;   // could not be connected to
    QStringList enUso;         // another program held it locked and the user let it be
    QStringList noAdmite;      // a column of theirs cannot take a value: "name (field)"
    QStringList conError;      // refused the statement otherwise, or a step failed
    QStringList interrumpida;  // the run ended before or while writing them
    QStringList nombrados;     // every destination named above, once
    void limpia() { *this = SinDatos{}; }
    // Names a destination under `porque`, unless it is named already.
    void nombra(QStringList SinDatos::*porque, const QString& nombre, const QString& detalle = {}) {
        if (nombre.isEmpty() || nombrados.contains(nombre)) return;
        nombrados << nombre;
        (this->*porque) << (detalle.isEmpty() ? nombre
                                              : nombre + QStringLiteral(" (") + detalle + u')');
    }
};

SinDatos& sinDatos() {
    static SinDatos destinos;
    return destinos;
}

QStringList& traza() {
    static QStringList texto;
    return texto;
}

void anota(const QString& sentencia) { traza() << sentencia; }

bool igual(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool entre(const QString& nombre, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (igual(nombre, n)) return true;
    return false;
}

QString sinMarcaAdmin(QString tabla) { return tabla.remove(kMarcaAdmin, Qt::CaseInsensitive); }

// The opt-out flag of V_TA_TPV that keeps a point of sale out of this table's family;
// empty for a table of no family.
QString banderaDeExclusion(const QString& tabla) {
    if (entre(tabla, {"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"}))
        return QStringLiteral("OL_ExceptoArticulos");
    if (entre(tabla, {"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_Precios_Borrador"}))
        return QStringLiteral("OL_ExceptoPrecios");
    if (entre(tabla, {"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES"}))
        return QStringLiteral("OL_ExceptoCuentas");
    return {};
}

bool verdadero(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    return KXStuffContable::ValorBooleano(utilidadesKor().ValorATexto(v));
}

// Whether a point of sale's row opts out of the table's family through `bandera`.
bool excluye(ado::Recordset& pv, const QString& bandera) {
    return !bandera.isEmpty() && verdadero(pv.Fields(bandera).Value());
}

bool permite(const QString& permisos, int posicion) {
    return permisos.mid(posicion, 1) == QLatin1String("1");
}

bool esFecha(int tipo) {
    return tipo == ado::adDate || tipo == ado::adDBDate || tipo == ado::adDBTimeStamp ||
           tipo == ado::adDBTime;
}

// A date value as the destination engine's literal, with its time when it keeps one.
QString literalFecha(const QVariant& v, ado::Connection::Kind motor) {
    if (v.typeId() == QMetaType::QTime)
        return kx::sql::texto(v.toTime().toString(QStringLiteral("HH:mm:ss")));
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().time() != QTime(0, 0))
        return kx::sql::texto(kx::lista::literalFechaHora(v.toDateTime(), motor));
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        UtilidadesKor u;
        u.setMotor(motor);
        return u.FechaSQL(v.toDate());
    }
    return kx::sql::texto(utilidadesKor().ValorATexto(v));  // a date kept as some other text
}

// A master number as a literal from which its destination stores what the master holds:
// a whole number with every digit, a floating value with the fewest digits that give the
// same value back (in exponent form only for a floating column, which reads it so on every
// server). Never through money, whose range is narrower than a floating column's. nullopt
// for a value that is no number (a text an earlier program left in the column).
std::optional<QString> numeroExacto(const QVariant& v, int tipo) {
    if (v.metaType() == QMetaType::fromType<kx::Moneda>()) return v.value<kx::Moneda>().aSql();
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (!std::isfinite(d)) return std::nullopt;
            const bool flotante = tipo == ado::adDouble || tipo == ado::adSingle;
            return QString::number(d, flotante ? 'g' : 'f', QLocale::FloatingPointShortest);
        }
        case QMetaType::Bool: return QString(v.toBool() ? u'1' : u'0');
        case QMetaType::ULongLong:
        case QMetaType::UInt: return QString::number(v.toULongLong());
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong: return QString::number(v.toLongLong());
        default: return std::nullopt;
    }
}

// The SQL text of a master value, typed by the ADO type of its column. Only a real
// Null is NULL; numbers are written with a point and every digit the master keeps;
// texts keep their quotes (doubled). `paraActualizar` gives the UPDATE's form of flags.
QString literalDe(const ado::Field& campo, ado::Connection::Kind motor, bool paraActualizar) {
    const QVariant v = campo.Value();
    if (!v.isValid() || v.isNull()) return QStringLiteral("Null");
    const int tipo = campo.Type();
    if (tipo == ado::adBoolean) {
        const QString texto = utilidadesKor().ValorATexto(v);
        const QString bit = texto.isEmpty() || !KXStuffContable::ValorBooleano(texto)
                                ? QStringLiteral("0")
                                : QStringLiteral("1");
        return paraActualizar ? gDB().SQLValue(bit, QStringLiteral("@")) : bit;
    }
    if (esFecha(tipo)) return literalFecha(v, motor);
    if (ado::esTipoNumero(tipo)) {
        // Other number types stay quoted, as the suite writes them.
        if (const auto numero = numeroExacto(v, tipo))
            return tipo == ado::adInteger || tipo == ado::adDouble || tipo == ado::adCurrency
                       ? *numero
                       : kx::sql::texto(*numero);
    }
    return kx::sql::texto(utilidadesKor().ValorATexto(v));
}

bool esEntero(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong: return true;
        default: return false;
    }
}

double comoDoble(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<kx::Moneda>() ? v.value<kx::Moneda>().aDouble() : v.toDouble();
}

// Whether the destination holds the master's value already: a number by its value, to the
// last digit its type keeps (the text shows 15), anything else by its text, whatever the
// letter case.
bool mismoValor(const QVariant& maestro, const QVariant& destino) {
    const bool nulo = !maestro.isValid() || maestro.isNull();
    const bool numeros = !nulo && !destino.isNull() && destino.isValid() &&
                         numeroExacto(maestro, ado::adDouble) && numeroExacto(destino, ado::adDouble);
    if (numeros && esEntero(maestro) && esEntero(destino)) return maestro.toLongLong() == destino.toLongLong();
    if (numeros && maestro.typeId() != QMetaType::Bool && destino.typeId() != QMetaType::Bool)
        return comoDoble(maestro) == comoDoble(destino);
    const UtilidadesKor& u = utilidadesKor();
    return u.ValorATexto(maestro).compare(u.ValorATexto(destino), Qt::CaseInsensitive) == 0;
}

// Whether a whole number lies within a destination column's range: compared as a whole
// number, for a double has not the digits (999999999999999999 reads as 1e18).
bool enteroCabe(const ado::Field& destino, qint64 n) {
    if (const auto rango = ado::rangoEntero(destino))
        return n >= rango->first && n <= rango->second;
    switch (destino.Type()) {
        case ado::adCurrency: {
            constexpr qint64 kMaximoMoneda = 922337203685477;  // whole part of money's limit
            return n >= -kMaximoMoneda && n <= kMaximoMoneda;
        }
        case ado::adDecimal:
        case ado::adNumeric: {
            const int enteras = destino.Precision() - destino.NumericScale();
            if (destino.Precision() <= 0 || enteras >= 19) return true;
            qint64 tope = 1;
            for (int i = 0; i < enteras; ++i) tope *= 10;
            return n > -tope && n < tope;
        }
        default:
            return true;  // floating columns hold every 64-bit whole number's magnitude
    }
}

// Why a destination column cannot take a master value that its own column holds (a floating
// value beyond money or a whole number's range, more whole digits than a decimal keeps, a
// Null where it takes none); empty when it takes it. The master's own column type may be
// wider than the destination's.
QString rechazoDeDestino(const ado::Field& destino, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return destino.Nullable() ? QString() : QStringLiteral("no admite vacío");
    const int tipo = destino.Type();
    if (!ado::esTipoNumero(tipo)) return {};
    const QString supera = QStringLiteral("supera el máximo del campo");
    double d = 0;
    if (v.metaType() == QMetaType::fromType<kx::Moneda>()) {
        d = v.value<kx::Moneda>().aDouble();
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        d = v.toDouble();
    } else if (esEntero(v)) {
        return enteroCabe(destino, v.toLongLong()) ? QString() : supera;
    } else {
        return {};  // a text is the destination's to read
    }
    const auto fuera = [&](double lo, double hi) { return d < lo || d > hi; };
    switch (tipo) {
        case ado::adCurrency: return fuera(-922337203685477.5808, 922337203685477.5807) ? supera : QString();
        case ado::adSingle: return fuera(-3.40282347e38, 3.40282347e38) ? supera : QString();
        case ado::adTinyInt:
        case ado::adUnsignedTinyInt: return fuera(0, 255) ? supera : QString();
        case ado::adSmallInt: return fuera(-32768, 32767) ? supera : QString();
        case ado::adInteger: return fuera(-2147483648.0, 2147483647.0) ? supera : QString();
        case ado::adBigInt:
            // 2^63 is the first double beyond the type.
            return d < -9223372036854775808.0 || d >= 9223372036854775808.0 ? supera : QString();
        case ado::adDecimal:
        case ado::adNumeric: {
            const int enteras = destino.Precision() - destino.NumericScale();
            if (destino.Precision() <= 0 || enteras >= 308) return {};
            return std::abs(d) >= std::pow(10.0, enteras) ? supera : QString();
        }
        default: return {};
    }
}

// The condition that finds the row: empty, or beginning with a blank.
QString condicionClave(const Claves& claves, const QString (&valores)[6], const QString& filtro) {
    QString condicion;
    if (!filtro.isEmpty())
        condicion = filtro.contains(QLatin1String("WHERE "), Qt::CaseInsensitive)
                        ? filtro
                        : QStringLiteral(" WHERE ") + filtro;
    for (int n = 0; n < 6; ++n) {
        if (valores[n].isEmpty()) continue;
        QString apertura = QStringLiteral(" AND ");
        if (condicion.isEmpty())
            apertura = n == 1 ? QStringLiteral(" Where ") : QStringLiteral(" WHERE ");
        condicion += apertura + claves[size_t(n)] + QStringLiteral(" = ") + valores[n];
    }
    return condicion;
}

// The first error of the destination's list; null when it holds none.
const ado::Error* primerError(DB_Dll& db) {
    const ado::Errors& errores = db.gCnn().errors();
    return errores.Count() > 0 ? &errores.Item(0) : nullptr;
}

// Runs a statement on the destination; its first error, if it recorded any. A
// failure replaces the list, so a count would miss the second of two alike.
std::optional<ado::Error> ejecutaEnDestino(QString sentencia) {
    anota(sentencia);
    DB_Dll& destino = DBDestino();
    const ado::Errors& errores = destino.gCnn().errors();
    const long antes = errores.Generation();
    long filas = 0;
    destino.EjecutaConsultaSQL(sentencia, filas);
    if (errores.Generation() != antes && errores.Count() > 0) return errores.Item(0);
    return std::nullopt;
}

// A destination busy with another program's write (SQL Server's lock time-out,
// SQLite's busy file): once that program lets go the statement can run.
bool esBloqueo(const ado::Error& e) {
    return e.NativeError == 1222 || e.SQLState == QLatin1String("HYT00");
}

// The buttons of a refused statement's message: a lock may be waited out.
int botonesDeRechazo(const ado::Error& e, int icono) {
    return esBloqueo(e) ? kx::mb::RetryCancel | icono : icono;
}

// How a statement on the destination ended.
enum class Resultado { Escrito, Rechazado, Reintentar };

// Runs a statement on the destination; `informa` reports a refusal and gives the user's
// answer. Reintentar is for a lock only: the statement was built from the master's row as
// it was before the wait, so the caller builds it again rather than run it again.
Resultado ejecutaUnaVez(const QString& sentencia,
                        const std::function<int(const ado::Error&)>& informa,
                        std::optional<ado::Error>& rechazo) {
    rechazo = ejecutaEnDestino(sentencia);
    if (!rechazo) return Resultado::Escrito;
    if (informa(*rechazo) == kx::resp::Retry && esBloqueo(*rechazo)) return Resultado::Reintentar;
    return Resultado::Rechazado;
}

// One call, kept while an earlier run is under way.
struct Pedido {
    QString tabla;
    long operacion = 0;
    QString valores[6];
    QString filtro;
};

bool& enCurso() {
    static bool activo = false;
    return activo;
}

std::deque<Pedido>& pendientes() {
    static std::deque<Pedido> cola;
    return cola;
}

// One run. Every step goes through `h`: an error answered with anything but Retry
// or Ignore ends the whole run.
class Replicacion {
  public:
    explicit Replicacion(const Pedido& p)
        : p_(p), h_(kx::ManejoErrores::conDialogo()) {}

    void corre() {
        ado::Recordset& pvs = rsPuntosVenta();
        QString sentencia = QStringLiteral(
            "SELECT * FROM V_TA_TPV  with(nolock)  WHERE CONECTADO = 1 ORDER BY CODIGO ");
        anota(sentencia);
        h_.paso([&] {
            gDB().AbrirRecordset(sentencia, pvs, nullptr, ado::adOpenForwardOnly,
                                 ado::adLockReadOnly, -1, true);
        });
        const QString bandera = banderaDeExclusion(p_.tabla);
        omitidos().clear();
        sinDatos().limpia();
        h_.paso([&] { anotaOmitidos(bandera); });
        while (quedaFila(pvs)) {
            puntoDeVenta(pvs, bandera);
            if (h_.debeSalir() || !h_.paso([&] { pvs.MoveNext(); })) {
                anotaNoAlcanzados(pvs, bandera);
                return;
            }
        }
        if (h_.debeSalir()) {
            anotaNoAlcanzados(pvs, bandera);
            return;
        }
        bool alGrupo = false;
        h_.paso([&] { alGrupo = TablaEnGrupo(p_.tabla); });
        if (!alGrupo) return;
        QString servidor, base;
        h_.paso([&] {
            permisos_ = Cfg(QStringLiteral("GRP_Tipos"));
            servidor = Cfg(QStringLiteral("GRP_Server"));
            base = Cfg(QStringLiteral("GRP_Base"));
        });
        destino_ = QStringLiteral("Base de datos del grupo");
        nombre_ = kGrupo;
        replicaEnDestino(servidor, base);
        if (h_.debeSalir()) anotaInterrumpido();
    }

  private:
    // The points of sale marked not connected that would have received the table:
    // the run passes them over without a word, so the caller names them.
    void anotaOmitidos(const QString& bandera) {
        ado::Recordset rs;
        QString sentencia = QStringLiteral(
            "SELECT * FROM V_TA_TPV  with(nolock)  WHERE ISNULL(CONECTADO, 0) <> 1 ORDER BY CODIGO ");
        anota(sentencia);
        gDB().AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                             -1, true);
        for (; rs.State() != ado::adStateClosed && !rs.Eof(); rs.MoveNext()) {
            if (excluye(rs, bandera)) continue;
            omitidos() << kx::vb::Trim(
                utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("Descripcion")).Value()));
        }
        gDB().CierraRecordset(rs);
    }

    // The run ended at the destination being written (named already, if it refused
    // a statement): it and those it did not reach get nothing. Read without the run's
    // error dialog: the user has just ended the run.
    void anotaNoAlcanzados(ado::Recordset& pvs, const QString& bandera) {
        anotaInterrumpido();
        try {
            if (pvs.State() != ado::adStateClosed && !pvs.Eof()) {
                for (pvs.MoveNext(); !pvs.Eof(); pvs.MoveNext())
                    if (!excluye(pvs, bandera))
                        sinDatos().nombra(&SinDatos::interrumpida,
                                          kx::vb::Trim(utilidadesKor().ValorATexto(
                                              pvs.Fields(QStringLiteral("Descripcion")).Value())));
            }
            if (TablaEnGrupo(p_.tabla)) sinDatos().nombra(&SinDatos::interrumpida, kGrupo);
        } catch (const std::exception&) {
            // What could not be read is not named; the run has already said why it ended.
        }
    }

    // The destination being written when the run ended, unless already named.
    void anotaInterrumpido() { sinDatos().nombra(&SinDatos::interrumpida, nombre_); }

    // How a statement ended: a refusal that stood leaves the destination without the row, a
    // lock answered Reintentar has the destination written again from the master's row.
    void anotaResultado(Resultado r, const std::optional<ado::Error>& e) {
        if (r == Resultado::Reintentar) reintentar_ = true;
        if (r != Resultado::Rechazado || !e) return;
        sinDatos().nombra(esBloqueo(*e) ? &SinDatos::enUso : &SinDatos::conError, nombre_);
    }

    // The destination being written, as the user knows it: "\n" and its name.
    QString enDestino() const { return u'\n' + destino_; }

    // The destination in a sentence: the point of sale by its name, or the group's database.
    QString enFrase() const {
        return nombre_ == kGrupo ? kGrupo : QStringLiteral("el ") + destino_;
    }

    // True on a row. A recordset that failed to open is an error of the run; when
    // that error is passed over the walk ends.
    bool quedaFila(ado::Recordset& rs) {
        bool hay = false;
        h_.paso([&] {
            if (rs.State() == ado::adStateClosed)
                throw kx::ErrorVB(ado::adErrObjectClosed,
                                  QStringLiteral("Operation is not allowed when the object is closed."),
                                  QStringLiteral("ADODB"));
            hay = !rs.Eof();
        });
        return hay && !h_.debeSalir();
    }

    void puntoDeVenta(ado::Recordset& pv, const QString& bandera) {
        nombre_.clear();
        bool excluido = false;
        QString servidor, base, codigo, descripcion;
        h_.paso([&] { excluido = excluye(pv, bandera); });
        if (excluido) return;
        h_.paso([&] {
            const UtilidadesKor& u = utilidadesKor();
            servidor = u.ValorATexto(pv.Fields(QStringLiteral("Server")).Value());
            base = u.ValorATexto(pv.Fields(QStringLiteral("DBName")).Value());
            codigo = u.ValorATexto(pv.Fields(QStringLiteral("CODIGO")).Value());
            descripcion = u.ValorATexto(pv.Fields(QStringLiteral("Descripcion")).Value());
        });
        bool conectado = false;
        h_.paso([&] {
            conectado = KXStuffContable::ConectaBaseRemota(servidor, base, base, base, codigo);
        });
        if (h_.debeSalir()) return;
        nombre_ = kx::vb::Trim(descripcion);
        if (!conectado) {
            sinDatos().nombra(&SinDatos::sinConexion, nombre_);
            kx::operador().MsgBox(QStringLiteral("No se pudo conectar al Punto de ventas ") +
                                      descripcion,
                                  kx::mb::Information, QStringLiteral("Aviso al operador"));
            return;
        }
        h_.paso([&] {
            DB_Dll& prueba = gDBRemota();
            if (prueba.gCnn().State() != ado::adStateClosed) prueba.gCnn().Close();
            prueba.gOpenFlag = false;
        });
        permisos_ = QStringLiteral("111");
        destino_ = QStringLiteral("Punto de ventas ") + kx::vb::Trim(descripcion);
        replicaEnDestino(KXStuffContable::TextoDespuesDeBarra(kx::vb::Trim(servidor)), base);
    }

    void replicaEnDestino(const QString& servidor, const QString& base) {
        if (h_.debeSalir()) return;
        if (!h_.paso([&] { ConectaDestino(servidor, base); })) return;
        DB_Dll& destino = DBDestino();
        if (!destino.gOpenFlag || destino.gCnn().State() != ado::adStateOpen) {
            // The connection has told the user why; nothing more may run on it.
            sinDatos().nombra(&SinDatos::sinConexion, nombre_);
            const ado::Error* e = primerError(destino);
            KXStuffContable::GrabaErrorAux({}, KXStuffContable::NombreEjecutable(),
                                           e ? e->NativeError : 0,
                                           QStringLiteral("No se pudo conectar a la base de datos ") +
                                               destino.gDBName + QStringLiteral(" Server: ") +
                                               destino.gServidor);
            return;
        }
        h_.paso([&] { claves_ = ClavesTabla(p_.tabla); });
        h_.paso([&] {
            QString tipos;
            QStringList columnas =
                VerificaCampos(sinMarcaAdmin(p_.tabla), destino, QStringLiteral("ID"),
                               QStringLiteral("IMAGEN"), QStringLiteral("TRANSMISION"),
                               QStringLiteral("RECEPCION"), false, tipos)
                    .split(u',', Qt::SkipEmptyParts);
            columnas.removeIf([](const QString& c) { return igual(c, "IMAGE"); });
            columnas_ = columnas.join(u',');
        });
        h_.paso([&] { condicion_ = condicionClave(claves_, p_.valores, p_.filtro); });
        if (h_.debeSalir()) return;
        if (p_.operacion != 1 && p_.operacion != 2 && p_.operacion != 3) return;
        // A step whose failure the user passed over may leave it without the row: named then.
        recibio_ = false;
        do {
            reintentar_ = false;
            if (segunElMaestro_)
                comoElMaestro();
            else if (p_.operacion == 3)
                borra();
            else
                insertaOActualiza();
            // From a retry on, the run follows the master as it stands: another user may
            // have changed or deleted the row while the message was up.
            if (reintentar_) segunElMaestro_ = true;
        } while (reintentar_ && !h_.debeSalir());
        if (!recibio_ && !h_.debeSalir()) sinDatos().nombra(&SinDatos::conError, nombre_);
    }

    // The destination made as the master's row stands now: written when the master holds
    // it, deleted when it does not.
    void comoElMaestro() {
        ado::Recordset rs;
        QString sentencia = QStringLiteral("SELECT * FROM  ") + p_.tabla + condicion_;
        anota(sentencia);
        h_.paso([&] { gDB().AbrirRecordset(sentencia, rs); });
        const bool hay = quedaFila(rs);
        if (h_.debeSalir()) return;
        h_.paso([&] { gDB().CierraRecordset(rs); });
        if (hay)
            insertaOActualiza();
        else
            borra();
    }

    void insertaOActualiza() {
        ado::Recordset enDestino;
        QString tabla = p_.tabla;
        if (entre(tabla, {"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS",
                          "V_TA_CAJAS"}))
            tabla = QStringLiteral("@admin_") + tabla;
        QString sentencia = QStringLiteral("SELECT * FROM ") + tabla + condicion_;
        anota(sentencia);
        h_.paso([&] {
            gDB().AbrirRecordset(sentencia, enDestino, &DBDestino().gCnn(),
                                 ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        });
        const bool vacio = !quedaFila(enDestino);
        if (h_.debeSalir()) return;
        if (vacio)
            inserta(enDestino);
        else
            actualiza(enDestino);
        h_.paso([&] { gDB().CierraRecordset(enDestino); });
    }

    // False, after telling the user, when the destination's column cannot take the master's
    // value: nothing is written there, rather than a row that differs from the master's.
    bool tomaValor(ado::Recordset& filaDestino, const ado::Field& maestro) {
        if (!filaDestino.hasField(maestro.Name())) return true;
        const QString motivo = rechazoDeDestino(filaDestino.Fields(maestro.Name()), maestro.Value());
        if (motivo.isEmpty()) return true;
        sinDatos().nombra(&SinDatos::noAdmite, nombre_, maestro.Name());
        progresoKor().CierraProgreso();
        kx::operador().MsgBox(QStringLiteral("No se replicó el registro en ") + enFrase() +
                                  QStringLiteral(": el campo ") + maestro.Name() +
                                  QStringLiteral(" no admite allí el valor ") +
                                  utilidadesKor().ValorATexto(maestro.Value()) +
                                  QStringLiteral(" (") + motivo + QStringLiteral(")."),
                              kx::mb::Information, QStringLiteral("Atención"));
        return false;
    }

    void inserta(ado::Recordset& filaDestino) {
        if (!permite(permisos_, 0)) {
            recibio_ = true;  // the group's permissions keep it out: nothing is owed
            return;
        }
        DB_Dll& maestro = gDB();
        const ado::Connection::Kind motor = DBDestino().gCnn().kind();
        ado::Recordset rs;
        QString sentencia = QStringLiteral("SELECT ") + columnas_ + QStringLiteral(" FROM [") +
                            maestro.gDBName + QStringLiteral("].DBO.") + p_.tabla + condicion_;
        anota(sentencia);
        h_.paso([&] { maestro.AbrirRecordset(sentencia, rs); });
        QString valores;
        bool toma = true;
        while (quedaFila(rs)) {
            QCoreApplication::processEvents();
            valores.clear();
            h_.paso([&] {
                for (int i = 0; i < rs.FieldCount(); ++i) {
                    if (i > 0) valores += u',';
                    valores += literalDe(rs.Fields(i), motor, false);
                }
                for (int i = 0; toma && i < rs.FieldCount(); ++i) toma = tomaValor(filaDestino, rs.Fields(i));
            });
            if (!h_.paso([&] { rs.MoveNext(); })) return;
        }
        if (h_.debeSalir()) return;
        h_.paso([&] { maestro.CierraRecordset(rs); });
        if (!toma) return;
        const QString insercion = QStringLiteral("INSERT INTO ") + p_.tabla + u'(' + columnas_ +
                                  QStringLiteral(") ") + QStringLiteral(" VALUES (") + valores +
                                  u')';
        h_.paso([&] {
            std::optional<ado::Error> rechazo;
            const Resultado r = ejecutaUnaVez(
                insercion,
                [&](const ado::Error& e) {
                    progresoKor().CierraProgreso();
                    return kx::operador().MsgBox(QStringLiteral("Error en base de datos ") +
                                                     ado::maskPassword(e.Description) + enDestino(),
                                                 botonesDeRechazo(e, kx::mb::Information),
                                                 QStringLiteral("Atencion"));
                },
                rechazo);
            recibio_ = r == Resultado::Escrito;
            anotaResultado(r, rechazo);
        });
    }

    void actualiza(ado::Recordset& enDestino) {
        if (!permite(permisos_, 1)) {
            recibio_ = true;
            return;
        }
        DB_Dll& maestro = gDB();
        const ado::Connection::Kind motor = DBDestino().gCnn().kind();
        ado::Recordset rs;
        QString sentencia = QStringLiteral("SELECT * FROM  ") + p_.tabla + condicion_;
        anota(sentencia);
        h_.paso([&] { maestro.AbrirRecordset(sentencia, rs); });
        const bool hayFila = quedaFila(rs);
        QString entradas;
        bool toma = true;
        for (int i = 0; hayFila && i < enDestino.FieldCount() && !h_.debeSalir(); ++i) {
            h_.paso([&] {
                const ado::Field& d = enDestino.Fields(i);
                if (igual(d.Name(), "ID") || igual(d.Name(), "IMAGE")) return;
                const ado::Field& m = rs.Fields(d.Name());
                if (mismoValor(m.Value(), d.Value())) return;
                entradas += d.Name() + u'=' + literalDe(m, motor, true) + QStringLiteral("  , ");
                if (toma) toma = tomaValor(enDestino, m);
            });
        }
        if (h_.debeSalir()) return;
        h_.paso([&] { maestro.CierraRecordset(rs); });
        if (!toma) return;
        if (entradas.isEmpty()) {
            recibio_ = true;  // it holds the master's row already
            return;
        }
        entradas = kx::vb::Trim(entradas);
        entradas.chop(1);
        ejecutaConInforme(QStringLiteral("UPDATE ") + p_.tabla + QStringLiteral(" SET ") +
                          entradas + condicion_);
    }

    void borra() {
        if (!permite(permisos_, 2)) {
            recibio_ = true;
            return;
        }
        ejecutaConInforme(QStringLiteral("DELETE ") + p_.tabla + condicion_);
    }

    // An UPDATE or DELETE the destination refused: an error row, then the message.
    void ejecutaConInforme(const QString& sentencia) {
        h_.paso([&] {
            std::optional<ado::Error> rechazo;
            const Resultado r = ejecutaUnaVez(
                sentencia,
                [&](const ado::Error& e) {
                    const QString descripcion = ado::maskPassword(e.Description);
                    KXStuffContable::GrabaErrorAux(sentencia, KXStuffContable::NombreEjecutable(),
                                                   e.NativeError, descripcion);
                    progresoKor().CierraProgreso();
                    // Named in words: a file's path and an empty server tell the user nothing.
                    return kx::operador().MsgBox(
                        descripcion + u'\n' + QStringLiteral("No se pudo actualizar ") + enFrase(),
                        botonesDeRechazo(e, kx::mb::Critical), QStringLiteral("Atención"));
                },
                rechazo);
            recibio_ = r == Resultado::Escrito;
            anotaResultado(r, rechazo);
        });
    }

    const Pedido& p_;
    kx::ManejoErrores h_;
    QString permisos_;
    Claves claves_;
    QString columnas_;
    QString condicion_;
    QString destino_;
    QString nombre_;  // the destination in the end notice
    bool recibio_ = false;         // the destination holds what the master sends it
    bool reintentar_ = false;      // a lock answered Reintentar: written again
    bool segunElMaestro_ = false;  // from a retry on, every destination as the master stands
};

}  // namespace

DB_Dll& DBDestino() {
    static DB_Dll instancia;
    return instancia;
}

ado::Recordset& rsPuntosVenta() {
    static ado::Recordset rs;
    return rs;
}

bool ReplicacionEnCurso() { return enCurso(); }

QStringList PuntosDeVentaOmitidos() { return omitidos(); }

QString AvisoDeDestinosSinDatos() {
    const SinDatos& s = sinDatos();
    QStringList partes;
    const auto agrega = [&partes](const QString& porque, const QStringList& nombres) {
        if (!nombres.isEmpty()) partes << porque + nombres.join(QStringLiteral(", "));
    };
    agrega(QStringLiteral("los puntos de venta marcados como no conectados: "), omitidos());
    agrega(QStringLiteral("por no poder conectarse: "), s.sinConexion);
    agrega(QStringLiteral("por estar en uso por otro usuario: "), s.enUso);
    agrega(QStringLiteral("porque un campo no admite allí el valor: "), s.noAdmite);
    agrega(QStringLiteral("por un error al grabar: "), s.conError);
    agrega(QStringLiteral("por haberse interrumpido la réplica: "), s.interrumpida);
    if (partes.isEmpty()) return {};
    return QStringLiteral("No recibieron los datos ") + partes.join(QStringLiteral("; "));
}

QStringList detail::sentenciasDeLaCorrida() { return traza(); }

void ReplicaRegistro(const QString& Tabla, long Operacion, const QString& Valor1,
                     const QString& Valor2, const QString& Valor3, const QString& Valor4,
                     const QString& Valor5, const QString& Valor6, const QString& Filtro,
                     const QString&, bool) {
    Pedido pedido{Tabla, Operacion, {Valor1, Valor2, Valor3, Valor4, Valor5, Valor6}, Filtro};
    bool sinClave = kx::vb::Trim(Filtro).isEmpty();
    for (const QString& v : pedido.valores) sinClave = sinClave && v.isEmpty();
    if (sinClave) {
        // With no condition an UPDATE or DELETE would reach every row of every destination.
        kx::operador().MsgBox(QStringLiteral("No se replicó ") + Tabla +
                                  QStringLiteral(": falta la clave del registro."),
                              kx::mb::Critical, QStringLiteral("Atención"));
        return;
    }
    // A run lets window events through; a save made meanwhile is replicated after it.
    pendientes().push_back(std::move(pedido));
    if (enCurso()) return;
    enCurso() = true;
    traza().clear();
    struct Fin {
        ~Fin() { enCurso() = false; }
    } fin;
    while (!pendientes().empty()) {
        const Pedido actual = pendientes().front();
        pendientes().pop_front();
        Replicacion(actual).corre();
    }
}

bool TablaEnGrupo(const QString& Tabla) {
    QString lista;
    const QString deshabilitado = Cfg(QStringLiteral("GRP_Deshabilitado"));
    Cfg(QStringLiteral("GRP_Tablas"), lista);
    lista = kx::vb::Trim(lista);
    if (deshabilitado != QLatin1String("0") || lista.isEmpty()) return false;
    if (!lista.startsWith(u'|')) lista.prepend(u'|');
    if (!lista.endsWith(u'|')) lista.append(u'|');  // else the last name is never found
    return lista.contains(u'|' + sinMarcaAdmin(Tabla) + u'|', Qt::CaseInsensitive);
}

QString VerificaCampos(const QString& Tabla, DB_Dll& BaseDatos, const QString& Excluir1,
                       const QString& Excluir2, const QString& Excluir3,
                       const QString& Excluir4, bool ConCorchetes, QString& Tipos) {
    QString lista;
    Tipos.clear();
    std::unique_ptr<ado::Recordset> rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("VerificaCampos"));
    h.paso([&] {
        rs = BaseDatos.gCnn().OpenSchema(ado::adSchemaColumns,
                                         QVariantList{BaseDatos.gDBName, QVariant(), Tabla, QVariant()});
    });
    h.paso([&] {
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString nombre = rs->Fields(QStringLiteral("COLUMN_NAME")).Value().toString();
            if (nombre.compare(Excluir1, Qt::CaseInsensitive) == 0 ||
                nombre.compare(Excluir2, Qt::CaseInsensitive) == 0 ||
                nombre.compare(Excluir3, Qt::CaseInsensitive) == 0 ||
                nombre.compare(Excluir4, Qt::CaseInsensitive) == 0)
                continue;
            const QString tipo = rs->Fields(QStringLiteral("DATA_TYPE")).Value().toString();
            const QString columna = ConCorchetes ? u'[' + nombre + u']' : nombre;
            lista += kx::vb::Trim(lista).isEmpty() ? columna : u',' + columna;
            Tipos += Tipos.isEmpty() ? tipo : u',' + tipo;
        }
    });
    return h.debeSalir() ? QString() : lista;
}

void ConectaDestino(const QString& Servidor, const QString& Base) {
    QString servidor = kx::vb::Trim(Servidor);
    QString base = kx::vb::Trim(Base);
    // A database without a server is a SQLite file: only a call naming neither goes
    // to the group's server.
    if (servidor.isEmpty() && base.isEmpty()) servidor = kx::vb::Trim(Cfg(QStringLiteral("GRP_Server")));
    if (base.isEmpty()) base = kx::vb::Trim(Cfg(QStringLiteral("GRP_Base")));
    DB_Dll& destino = DBDestino();
    if (destino.gOpenFlag || destino.gCnn().State() != ado::adStateClosed) {
        if (destino.gCnn().State() != ado::adStateClosed) destino.gCnn().Close();
        destino.gOpenFlag = false;
    }
    // A connection that fails is reported with the list's first entry: none may be left
    // from the last destination.
    destino.gCnn().errors().Clear();
    const qsizetype puerto = servidor.indexOf(u':');
    destino.gServidor = puerto < 0 ? servidor : servidor.left(puerto);
    destino.gDBName = KXStuffContable::RutaBaseDestino(destino.gServidor, base);
    destino.gUsuario = base;
    destino.gUserPassWord = base;
    destino.gCnn().setCommandTimeout(kEsperaDestinoSegundos);
    destino.OpenServerADODB(false, ado::adUseClient, {}, true, true);
}

}  // namespace ModGruposEmp
