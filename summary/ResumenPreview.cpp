// The summary preview without widgets.

#include "ResumenPreview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "Ado.h"
#include "ControlesKor.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace kx::resumen {

namespace {

QChar separadorDecimal() {
    const QString s = controlesKor().SeparadorDecimal();
    return s.isEmpty() ? QChar(u'.') : s.at(0);
}

QString texto(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

// texto(v) without a copy when the cell holds a string; otherwise made in `aparte`. The
// reference holds as long as the cell and `aparte` do.
const QString& textoEn(const QVariant& v, QString& aparte) {
    if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
    aparte = texto(v);
    return aparte;
}

bool esAscii(const QString& t) {
    for (const QChar c : t)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// `destino` made equal to `t` in its own storage, reusing it when it has room.
void copiaTexto(QString& destino, const QString& t) {
    destino.resize(0);
    destino.append(t);
}

QString fechaTexto(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

// Fixed-width text field: left-aligned, blank-filled, cut.
QString fijo(const QString& s, int ancho) { return s.left(ancho).leftJustified(ancho, u' '); }

// A code as the collation tells codes apart at most: each character case-folded. Two
// codes the collation takes as equal give the same text here.
QString plegado(const QString& codigo) {
    QString r;
    r.reserve(codigo.size());
    for (const char32_t c : codigo.toUcs4()) {
        const char32_t p = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(p)) {
            r += QChar(QChar::highSurrogate(p));
            r += QChar(QChar::lowSurrogate(p));
        } else {
            r += QChar(static_cast<char16_t>(p));
        }
    }
    return r;
}

// Every account's description by its trimmed code, as the lookup by trimmed code finds
// it, in one read of the chart. A code that another row's could match (letter case,
// blanks around) is left out, since the lookup takes whichever row comes first; so is a
// blank description. A code found here is found exactly, so an account asked in another
// letter case still goes to the lookup.
QHash<QString, QString> leeDescripciones() {
    struct Cuenta {
        QString codigo, descripcion;
        bool repetida = false;
    };
    QHash<QString, Cuenta> porPlegado;
    ado::Recordset rs;
    rs.Open(gDB().SS_TSinonimos(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS")),
            &gDB().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adReadStreamed);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant codigo = rs.Fields(0).Value();
        if (!codigo.isValid() || codigo.isNull()) continue;
        const QString recortado = vb::Trim(codigo.toString());
        const QString clave = plegado(recortado);
        const auto it = porPlegado.find(clave);
        if (it != porPlegado.end())
            it->repetida = true;
        else
            porPlegado.insert(clave, {recortado, utilidadesKor().ValorATexto(rs.Fields(1))});
    }
    rs.Close();
    QHash<QString, QString> porCodigo;
    for (const Cuenta& c : std::as_const(porPlegado))
        if (!c.repetida && !c.descripcion.isEmpty()) porCodigo.insert(c.codigo, c.descripcion);
    return porCodigo;
}

}  // namespace

QString FiltroComprobantes(const QString& subdiario, const FiltroTipo& filtro) {
    if (filtro.activo) return QStringLiteral(" TC=") + sql::texto(vb::Trim(filtro.tc)) + u' ';
    const QStringList tipos = TiposDelSubdiario(subdiario);
    if (tipos.isEmpty()) return {};
    QString r = QStringLiteral(" (");
    for (qsizetype i = 0; i < tipos.size(); ++i)
        r += (i == 0 ? QStringLiteral(" TC=") : QStringLiteral(" OR TC=")) + sql::texto(tipos[i]);
    return r + QStringLiteral(") ");
}

QString CondicionMovimientos(const QString& filtro, const QDate& desde, const QDate& hasta,
                             const QString& periodo) {
    const UtilidadesKor& u = utilidadesKor();
    return filtro + QStringLiteral(" AND FECHA >= ") + u.FechaSQL(desde) +
           QStringLiteral(" AND FECHA <= ") + u.FechaSQL(hasta) +
           QStringLiteral(" AND (ESRESUMEN = 0 OR ESRESUMEN IS NULL) AND PERIODO = ") +
           sql::texto(vb::Trim(periodo)) + QStringLiteral(" AND ") + kSinResumenVivo +
           u' ';
}

namespace {

// The days from `desde` to `hasta` with movements of `tipos` (a FiltroComprobantes condition)
// of nonzero amount that no live summary holds, and how many, in order; by voucher type too
// with `porTipo`. A date stored with a time is still its day.
std::vector<DiaFueraDeResumen> diasConMovimientos(const QString& tipos, const QDate& desde,
                                                  const QDate& hasta, const QString& periodo,
                                                  bool porTipo) {
    std::vector<DiaFueraDeResumen> dias;
    const QString sentencia =
        QStringLiteral("SELECT FECHA, TC, COUNT(*) FROM MV_ASIENTOS WHERE ") +
        CondicionMovimientos(tipos, desde, hasta, periodo) + QStringLiteral("AND ") +
        kDiezMilesimos + QStringLiteral(" <> 0 GROUP BY FECHA, TC ORDER BY FECHA, TC");
    ado::Recordset rs;
    rs.Open(gDB().SS_TSinonimos(sentencia), &gDB().gCnn(), ado::adOpenForwardOnly,
            ado::adLockReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate d = FechaDeValor(rs.Fields(0).Value());
        const QString tc = porTipo ? vb::Trim(texto(rs.Fields(1).Value())) : QString();
        const int n = rs.Fields(2).Value().toInt();
        // Types that differ only in letter case are one.
        const auto mismo = std::find_if(dias.begin(), dias.end(), [&](const DiaFueraDeResumen& f) {
            return f.dia == d && f.tc.compare(tc, Qt::CaseInsensitive) == 0;
        });
        if (mismo != dias.end()) mismo->movimientos += n;
        else dias.push_back({d, tc, n});
    }
    rs.Close();
    std::stable_sort(dias.begin(), dias.end(), [](const DiaFueraDeResumen& a, const DiaFueraDeResumen& b) {
        return a.dia != b.dia ? a.dia < b.dia : a.tc.compare(b.tc, Qt::CaseInsensitive) < 0;
    });
    return dias;
}

}  // namespace

std::vector<DiaSinResumir> DiasSinResumir(const QString& subdiario, const FiltroTipo& filtro,
                                          const QDate& desde, const QDate& hasta,
                                          const QString& periodo) {
    std::vector<DiaSinResumir> dias;
    const QString tipos = FiltroComprobantes(subdiario, filtro);
    if (vb::Trim(tipos).isEmpty()) return dias;
    for (const DiaFueraDeResumen& d : diasConMovimientos(tipos, desde, hasta, periodo, false))
        dias.push_back({d.dia, d.movimientos});
    return dias;
}

std::vector<DiaFueraDeResumen> DiasFueraDeResumen(const QString& subdiario, bool porTipo,
                                                  const QDate& desde, const QDate& hasta,
                                                  const QString& periodo,
                                                  const QString& soloTipo) {
    std::vector<DiaFueraDeResumen> dias;
    const QString codigo = vb::Trim(subdiario);
    const QString tipo = vb::Trim(soloTipo);
    const QString tipos = FiltroComprobantes(codigo, FiltroTipo{!tipo.isEmpty(), tipo});
    if (vb::Trim(tipos).isEmpty()) return dias;
    const UtilidadesKor& u = utilidadesKor();

    // The month's last day a live summary holds, by its voucher type (upper case; empty for
    // a summary of every type, which holds each type's days).
    const QDate primero(desde.year(), desde.month(), 1);
    QHash<QString, QDate> ultimos;
    const QString sentencia =
        QStringLiteral("SELECT TC, FECHA_HASTA FROM MV_CONTROL_AS_RES WHERE LTRIM(RTRIM(SUBDIARIO)) = ") +
        sql::texto(codigo) + QStringLiteral(" AND (ANULADO = 0 OR ANULADO IS NULL) AND FECHA_HASTA >= ") +
        u.FechaSQL(primero) + QStringLiteral(" AND FECHA_HASTA < ") + u.FechaSQL(primero.addMonths(1));
    ado::Recordset rs;
    rs.Open(gDB().SS_TSinonimos(sentencia), &gDB().gCnn(), ado::adOpenForwardOnly,
            ado::adLockReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tc = porTipo ? vb::Trim(texto(rs.Fields(0).Value())).toUpper() : QString();
        const QDate a = FechaDeValor(rs.Fields(1).Value());
        QDate& ultimo = ultimos[tc];
        if (a.isValid() && (!ultimo.isValid() || a > ultimo)) ultimo = a;
    }
    rs.Close();
    if (ultimos.isEmpty()) return dias;
    const auto ultimoDe = [&](const QString& tc) {
        QDate r = ultimos.value(QString());
        if (porTipo) {
            const QDate propio = ultimos.value(tc.toUpper());
            if (propio.isValid() && (!r.isValid() || propio > r)) r = propio;
        }
        return r;
    };
    for (const DiaFueraDeResumen& d : diasConMovimientos(tipos, desde, hasta, periodo, porTipo)) {
        const QDate ultimo = ultimoDe(d.tc);
        if (d.dia.isValid() && ultimo.isValid() && d.dia <= ultimo) dias.push_back(d);
    }
    return dias;
}

namespace {

// The length an account code of `largo` characters (trimmed) is cut back to.
qsizetype largoCortado(qsizetype largo) {
    using namespace KXStuffContable;
    // As QString::left: a length out of range keeps the whole.
    const auto corta = [](qsizetype l, qsizetype n) { return size_t(n) >= size_t(l) ? l : n; };
    for (;;) {
        if (largo == gFinSubrubro) break;
        if (largo == gFinCuenta)
            largo = corta(largo, gFinSubrubro);
        else if (largo == gFinSubcuenta)
            largo = corta(largo, gFinCuenta);
        else
            break;
    }
    return largo;
}

// ClaveCuenta for a code in ASCII, without allocating once `clave` has room. False, with
// `clave` unusable, for a code beyond ASCII, whose upper case is left to toUpper.
bool claveAscii(QChar lado, const QString& cuenta, QString& clave) {
    clave.resize(1 + cuenta.size());
    char16_t* o = reinterpret_cast<char16_t*>(clave.data());
    qsizetype n = 0;
    for (const QChar c : cuenta) {
        const char16_t u = c.unicode();
        if (u >= 0x80) return false;
        if (u != 0) o[1 + n++] = u;
    }
    const QStringView codigo = vb::TrimVista(QStringView(o + 1, n));
    const qsizetype desde = codigo.data() - reinterpret_cast<const QChar*>(o + 1);
    const qsizetype largo = largoCortado(codigo.size());
    o[0] = lado.unicode();
    for (qsizetype i = 0; i < largo; ++i) {
        const char16_t u = o[1 + desde + i];
        o[1 + i] = u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    }
    clave.resize(1 + largo);
    return true;
}

}  // namespace

void SumaEn(SumasMovimientos& s, const QString& clave, Moneda importe) {
    const auto it = s.find(clave);
    if (it == s.end()) {
        // A copy of its own, so that the caller's key storage stays unshared and reused.
        if (importe != Moneda()) s.insert(QString(clave.constData(), clave.size()), importe);
        return;
    }
    *it += importe;
    if (*it == Moneda()) s.erase(it);
}

void SumaMovimiento(SumasMovimientos& s, const QString& cuenta, const QString& lado,
                    qint64 diezMilesimos, QString& clave) {
    const QStringView l = vb::TrimVista(lado);
    ClaveCuenta(l.isEmpty() ? u'?' : (EsDebe(lado) ? u'D' : u'H'), cuenta, clave);
    SumaEn(s, clave, Moneda::desdeDiezMilesimos(diezMilesimos));
}

SumasMovimientos SumasDeMovimientos(const QString& condicion) {
    const QString sentencia = QStringLiteral("SELECT CUENTA, [DEBE-HABER] AS LADO, SUM(") +
                              kDiezMilesimos + QStringLiteral(") AS DIEZMILESIMOS FROM MV_ASIENTOS WHERE ") +
                              condicion + QStringLiteral("GROUP BY CUENTA, [DEBE-HABER]");
    ado::Recordset rs;
    rs.Open(gDB().SS_TSinonimos(sentencia), &gDB().gCnn(), ado::adOpenForwardOnly,
            ado::adLockReadOnly, ado::adReadStreamed);
    SumasMovimientos s;
    QString clave;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant& v = rs.Fields(2).Value();
        if (!v.isValid() || v.isNull()) continue;
        SumaMovimiento(s, rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(),
                       std::llround(v.toDouble()), clave);
    }
    rs.Close();
    return s;
}

QString CortaCuenta(const QString& cuenta) {
    const QString c = vb::Trim(QString(cuenta).remove(QChar(0)));
    return c.left(largoCortado(c.size()));
}

void ClaveCuenta(QChar lado, const QString& cuenta, QString& clave) {
    if (!claveAscii(lado, cuenta, clave)) clave = lado + CortaCuenta(cuenta).toUpper();
}

bool EsDebe(const QString& debeHaber) {
    return vb::TrimVista(debeHaber).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
}

AcumuladorCuentas::AcumuladorCuentas(LineasResumenArray& lineas, bool conDescripcion,
                                     QHash<QString, QString>* descripciones)
    : lineas_(lineas), conDescripcion_(conDescripcion), descripciones_(descripciones) {
    if (lineas_.empty()) lineas_.emplace_back();
    importes_.resize(lineas_.size());
    debes_.resize(lineas_.size());
}

void AcumuladorCuentas::AcumulaCuenta(const QString& Cuenta, Moneda Importe,
                                      const QString& DebeHaber) {
    Acumula(Cuenta, Importe, EsDebe(DebeHaber));
}

void AcumuladorCuentas::Acumula(const QString& Cuenta, Moneda Importe, bool debe) {
    if (Importe == Moneda()) return;
    ClaveCuenta(debe ? u'D' : u'H', Cuenta, clave_);
    // Only the latest line of an account and side can still take movements: an
    // earlier one was passed over because its amount was no longer positive, and
    // amounts change only by taking movements.
    const auto it = indice_.constFind(clave_);
    if (it != indice_.constEnd() && importes_[static_cast<size_t>(*it)] > Moneda()) {
        importes_[static_cast<size_t>(*it)] += Importe;
        return;
    }
    // Line indexes are 16-bit in the suite.
    if (lineas_.size() > static_cast<size_t>(std::numeric_limits<qint16>::max()))
        vb::lanzaError(errOverflow, QStringLiteral("AcumulaCuenta"));
    const QString cuenta = CortaCuenta(Cuenta);
    LineaResumen l;
    l.Cuenta = fijo(cuenta, 15);
    l.Descripcion = fijo(conDescripcion_ ? descripcion(cuenta) : QString(), 50);
    lineas_.push_back(std::move(l));
    importes_.push_back(Importe);
    debes_.push_back(debe);
    // A copy of its own, so that the key's storage is not shared and stays reused.
    indice_.insert(QString(clave_.constData(), clave_.size()),
                   static_cast<qsizetype>(lineas_.size() - 1));
}

QString AcumuladorCuentas::descripcion(const QString& cuenta) {
    if (descripciones_) {
        // Each lookup scans the chart: with nothing kept yet, the chart is read once.
        if (descripciones_->isEmpty() && !leidas_) {
            leidas_ = true;
            try {
                *descripciones_ = leeDescripciones();
            } catch (const std::exception&) {
                // Left to the lookups, which report a chart they cannot read.
            }
        }
        const auto guardada = descripciones_->constFind(cuenta);
        if (guardada != descripciones_->constEnd()) return *guardada;
    }
    const QString desc = gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                                          QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
    if (descripciones_ && !desc.isEmpty()) descripciones_->insert(cuenta, desc);
    return desc;
}

void AcumuladorCuentas::vuelca() {
    const QChar sep = separadorDecimal();
    for (size_t i = 1; i < lineas_.size() && i < importes_.size(); ++i)
        (debes_[i] ? lineas_[i].Debe : lineas_[i].Haber) = importes_[i].texto(sep);
}

ResultadoVistaPrevia LeeMovimientos(const DatosVistaPrevia& datos, LineasResumenArray& lineas,
                                    const std::function<void(const QString&)>& avisa) {
    using Estado = ResultadoVistaPrevia::Estado;
    ResultadoVistaPrevia r;
    lineas.assign(1, LineaResumen{});
    const QString filtro = FiltroComprobantes(datos.subdiario, datos.filtro);
    if (vb::Trim(filtro).isEmpty()) {
        r.estado = Estado::SinTipos;
        return r;
    }
    const QString condicion = CondicionMovimientos(filtro, datos.desde, datos.hasta, datos.periodo);
    const QString columnas = QStringLiteral(
        "SELECT PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, [DEBE-HABER], IMPORTE");
    const QString resto =
        QStringLiteral(" FROM MV_ASIENTOS WHERE ") + condicion +
        QStringLiteral("ORDER BY PERIODO, TIPO_REG , TC, SUCURSAL, NUMERO, LETRA, SECUENCIA");
    r.sentencia = columnas + resto;

    // Where the data stands is asked before reading: a change that comes between the
    // two moves it, so the sums are never trusted for data newer than they are.
    std::optional<MovimientosLeidos> leidos;
    if (const auto version = gDB().gCnn().dataVersion())
        leidos = MovimientosLeidos{condicion, *version, {}};
    // Forward-only and streamed: one movement is held at a time.
    ado::Recordset rs;
    rs.Open(gDB().SS_TSinonimos(leidos ? columnas + u',' + kDiezMilesimos + resto : r.sentencia),
            &gDB().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adReadStreamed);
    if (rs.Eof()) {
        rs.Close();
        return r;
    }

    const QChar sep = separadorDecimal();
    AcumuladorCuentas acumulador(lineas, true, datos.descripciones);
    // A voucher is told by its key text in upper case. Most rows repeat the previous
    // row's fields exactly, and so its key: the fields are compared where the row holds
    // them, and the key is made only when one differs.
    constexpr int kCamposClave = 6;
    std::array<QString, kCamposClave> campos, camposPrevios;  // of this row, of the one before
    std::array<QString, kCamposClave> aparte;                 // a field not held as text
    const auto escribeClave = [](QString& k, const std::array<QString, kCamposClave>& c) {
        k.resize(0);
        k.append(c[0]).append(u' ').append(c[1]).append(QLatin1String("  ")).append(c[2]);
        k.append(u' ').append(c[3]).append(u'-').append(c[4]).append(c[5]);
    };
    const auto claveDe = [&](const std::array<QString, kCamposClave>& c) {
        QString k;
        escribeClave(k, c);
        return k;
    };
    bool hayPrevio = false;
    QString claveComparada;  // the previous row's key in upper case
    QString comparada;       // this row's, in storage kept from row to row
    QVariant fechaPrevia;    // made text only for a message
    Moneda debe, haber;
    const auto cierraComprobante = [&] {
        if (debe.redondear(2) != haber.redondear(2))
            avisa(QStringLiteral("El asiento del comprobante ") + fechaTexto(fechaPrevia) + u' ' +
                  claveDe(camposPrevios) + QStringLiteral("\r\nNo balancea! \r\nDebe: ") +
                  debe.texto(sep) + QStringLiteral(" Haber: ") + haber.texto(sep) +
                  QStringLiteral(" Diferencia:") + (debe - haber).texto(sep));
        debe = haber = Moneda();
    };
    QString cuentaAparte, ladoAparte;
    // The engine's sum of whole ten-thousandths as doubles is exact while every partial
    // sum stays below 2^53; the sum of the absolute values bounds them all.
    constexpr double kExacto = 9007199254740992.0;
    double absolutos = 0;
    QString claveSuma;
    for (; !rs.Eof(); rs.MoveNext()) {
        bool igual = hayPrevio;
        for (int i = 0; igual && i < kCamposClave; ++i)
            igual = textoEn(rs.Fields(i).Value(), aparte[size_t(i)]) == camposPrevios[size_t(i)];
        if (!igual) {
            // Copied, not shared, so that the row's strings can take the next row in place.
            for (int i = 0; i < kCamposClave; ++i)
                copiaTexto(campos[size_t(i)], textoEn(rs.Fields(i).Value(), aparte[size_t(i)]));
            escribeClave(comparada, campos);
            comparada = std::move(comparada).toUpper();
            if (!claveComparada.isEmpty() && comparada != claveComparada) cierraComprobante();
            std::swap(comparada, claveComparada);
            std::swap(campos, camposPrevios);
        }

        const QVariant& valor = rs.Fields(9).Value();
        const Moneda importe = valor.isValid() && !valor.isNull()
                                   ? Moneda::desdeDouble(valor.toDouble(), Redondeo::MitadPar)
                                   : Moneda();
        const QString& cuenta = textoEn(rs.Fields(7).Value(), cuentaAparte);
        const QString& lado = textoEn(rs.Fields(8).Value(), ladoAparte);
        // A movement without account or side would be stamped without a line.
        if (importe != Moneda() && (vb::TrimVista(cuenta).isEmpty() || vb::TrimVista(lado).isEmpty())) {
            r.mensaje = QStringLiteral("El movimiento del comprobante ") +
                        fechaTexto(rs.Fields(6).Value()) + u' ' + claveDe(camposPrevios) +
                        QStringLiteral(" no tiene cuenta o Debe/Haber.");
            rs.Close();
            lineas.assign(1, LineaResumen{});
            r.estado = Estado::MovimientoIncompleto;
            return r;
        }
        if (leidos) {
            // The engine groups codes equal but for letter case and trailing blanks, which
            // share one key; beyond ASCII its equal letters and toUpper's could part.
            const QVariant& d = rs.Fields(10).Value();
            const double v = d.isValid() && !d.isNull() ? d.toDouble() : 0;
            absolutos += std::fabs(v);
            if (!esAscii(cuenta) || !esAscii(lado) || !(absolutos < kExacto))
                leidos.reset();
            else if (v != 0)
                SumaMovimiento(leidos->sumas, cuenta, lado, std::llround(v), claveSuma);
        }
        const bool esDebe = EsDebe(lado);
        if (esDebe)
            debe += importe;
        else
            haber += importe;
        acumulador.Acumula(cuenta, importe, esDebe);
        fechaPrevia = rs.Fields(6).Value();
        hayPrevio = true;
    }
    cierraComprobante();
    rs.Close();
    acumulador.vuelca();
    // Movements all of no amount make no line: nothing to summarise.
    r.estado = lineas.size() > 1 ? Estado::Lineas : Estado::SinMovimientos;
    r.leidos = std::move(leidos);
    return r;
}

}  // namespace kx::resumen
