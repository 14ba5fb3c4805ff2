#pragma once
// The summary preview without widgets: the voucher-type condition of a
// sub-journal, the one condition of the movements a summary condenses (the
// preview, the stamp and the write's check use it alike), the accumulation of the
// movements into account lines and the forward-only read that feeds it.

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "Ado.h"
#include "LineaResumen.h"
#include "Moneda.h"
#include "ReglasResumen.h"

namespace kx::resumen {

inline const QString kMsgSinTipos =
    QStringLiteral("El Subdiario no tiene tipos de comprobante asociados");

// The SQL condition on TC of the sub-journal's voucher types, between blanks:
// " TC='X' " for the chosen type in per-voucher-type mode, otherwise
// " ( TC='A' OR TC='B') ". Empty when the sub-journal has no voucher types. Every
// value passes the quoting helper. A failed query raises.
QString FiltroComprobantes(const QString& subdiario, const FiltroTipo& filtro);

// A movement no summary holds: never stamped (CONTABILIZADO Null or 0), or stamped by a
// summary deleted since: no control record of that number in the month of the movement's
// date and its fiscal year that could have condensed it (of a sub-journal that takes its
// voucher type, of that type when the summary is of one type, and with the movement's
// date within its dates; a record without dates holds as before). A deleted summary's
// number is drawn again for the next summary of the month, whatever its sub-journal or
// days; a stamp of a live or annulled summary still holds the movement.
inline const QString kSinResumenVivo = QStringLiteral(
    "(CONTABILIZADO IS NULL OR CONTABILIZADO = 0 OR NOT EXISTS (SELECT 1 FROM MV_CONTROL_AS_RES"
    " CR WHERE CR.ID = MV_ASIENTOS.CONTABILIZADO AND CR.MES_OPERATIVO = MONTH(MV_ASIENTOS.FECHA)"
    " AND CR.PERIODO = MV_ASIENTOS.PERIODO AND (CR.TC IS NULL OR CR.TC = '' OR CR.TC ="
    " MV_ASIENTOS.TC) AND (CR.FECHA_DESDE IS NULL OR MV_ASIENTOS.FECHA >= CR.FECHA_DESDE) AND"
    " (CR.FECHA_HASTA IS NULL OR MV_ASIENTOS.FECHA <= CR.FECHA_HASTA) AND EXISTS (SELECT 1 FROM"
    " VT_MA_SUBDIARIOCOMPROBANTES SC WHERE LTRIM(RTRIM(SC.SUBDIARIO)) = LTRIM(RTRIM(CR.SUBDIARIO)) AND SC.TC = MV_ASIENTOS.TC)))");

// The movements a summary of these voucher types, dates and fiscal year condenses:
// not summary lines (ESRESUMEN 0 or Null) and held by no summary (kSinResumenVivo).
// `filtro` must not be empty.
QString CondicionMovimientos(const QString& filtro, const QDate& desde, const QDate& hasta,
                             const QString& periodo);

// A day of a daily sub-journal with movements that no live summary holds and whose amount
// is not zero (a movement of no amount has nothing to summarise), and how many.
struct DiaSinResumir {
    QDate dia;
    int movimientos = 0;
};
// Those days from `desde` to `hasta`, in order, for the sub-journal's voucher types (its
// type in per-type mode). A failed query raises.
std::vector<DiaSinResumir> DiasSinResumir(const QString& subdiario, const FiltroTipo& filtro,
                                          const QDate& desde, const QDate& hasta,
                                          const QString& periodo);

// A day whose movements of nonzero amount no live summary holds, though the month of the
// sub-journal (of their voucher type, when summarised per type) has a live summary on or
// after it: a monthly summary holds its whole month, and a daily month goes on only after its
// last written day. Either way they come in only once those summaries are counter-entered.
struct DiaFueraDeResumen {
    QDate dia;
    QString tc;  // the movements' voucher type when summarised per type; empty otherwise
    int movimientos = 0;
};
// Those days from `desde` to `hasta` (one month), in order of day and type. `porTipo`: the
// sub-journal is summarised per voucher type, each type's month on its own; `soloTipo`, when
// not empty, looks at that type alone. Two reads whatever the month holds. A failed query
// raises.
std::vector<DiaFueraDeResumen> DiasFueraDeResumen(const QString& subdiario, bool porTipo,
                                                  const QDate& desde, const QDate& hasta,
                                                  const QString& periodo,
                                                  const QString& soloTipo = {});

// An account code cut back to its sub-heading level: a code of the account or the
// sub-account level keeps its first gFinSubrubro characters; other lengths stay
// whole. Blanks around and NUL characters are dropped.
QString CortaCuenta(const QString& cuenta);

// `lado` and CortaCuenta(cuenta) in upper case, the key of an account and side, written
// into `clave`, whose storage is reused: reading many movements allocates no key.
void ClaveCuenta(QChar lado, const QString& cuenta, QString& clave);

// Accumulates movements into account lines, one per account and side: a movement
// joins the first line of its (cut) account whose amount on its side is positive,
// or opens a new line. Lines are found through an index, so a movement costs the
// same whatever the number of lines. Amounts are kept exact and written into the
// line texts by vuelca().
class AcumuladorCuentas {
  public:
    // `lineas` keeps its element 0; lines are appended after it. Without
    // `conDescripcion` the account descriptions are not read. With `descripciones`
    // an account's description found there is not read again, and one read is kept;
    // when it is empty, the first description asked fills it from the whole chart.
    explicit AcumuladorCuentas(LineasResumenArray& lineas, bool conDescripcion = true,
                               QHash<QString, QString>* descripciones = nullptr);

    void AcumulaCuenta(const QString& Cuenta, Moneda Importe, const QString& DebeHaber);
    // The same with the side already read (EsDebe).
    void Acumula(const QString& Cuenta, Moneda Importe, bool debe);
    // The amounts as texts in the lines (locale's plain number form).
    void vuelca();

  private:
    QString descripcion(const QString& cuenta);

    LineasResumenArray& lineas_;
    bool conDescripcion_;
    QHash<QString, QString>* descripciones_;
    bool leidas_ = false;  // the chart was read into `descripciones_`
    std::vector<Moneda> importes_;     // per line, its side's amount
    std::vector<bool> debes_;          // per line, its side is the debit
    QHash<QString, qsizetype> indice_; // side + cut account (upper case) -> latest line
    QString clave_;                    // the key of the movement at hand, its storage reused
};

// A side read from a movement: true for "D" (any case).
bool EsDebe(const QString& debeHaber);

// What movements add up to per side and cut account: the key is "D", "H" or "?" (no side)
// and the cut account in upper case. Summed exactly in whole ten-thousandths, each amount
// rounded as the engine rounds kDiezMilesimos; zero sums are left out.
using SumasMovimientos = QHash<QString, Moneda>;

inline const QString kDiezMilesimos = QStringLiteral("ROUND(IMPORTE * 10000, 0)");

// Adds `importe` to the sum under `clave` (a ClaveCuenta), leaving out a sum of zero.
void SumaEn(SumasMovimientos& s, const QString& clave, Moneda importe);

// Adds to `s` what a movement, or movements of one account and side, add up to.
// `clave` only lends its storage.
void SumaMovimiento(SumasMovimientos& s, const QString& cuenta, const QString& lado,
                    qint64 diezMilesimos, QString& clave);

// The sums of the movements of `condicion` (CondicionMovimientos), read on the shared
// connection, inside the caller's transaction if one is open. A failed query raises.
SumasMovimientos SumasDeMovimientos(const QString& condicion);

// The sums of the movements a preview read, and where the data stood before it read them:
// while the connection's data still stands there, SumasDeMovimientos(condicion) gives
// exactly these.
struct MovimientosLeidos {
    QString condicion;
    ado::DataVersion version;
    SumasMovimientos sumas;
};

struct DatosVistaPrevia {
    QString subdiario;
    FiltroTipo filtro;
    QDate desde;
    QDate hasta;
    QString periodo;  // fiscal year, as text
    // Descriptions already read by cut account, shared by previews while the caller
    // trusts them; a description not found (or not read) is never kept, so it is asked again.
    QHash<QString, QString>* descripciones = nullptr;
};

struct ResultadoVistaPrevia {
    enum class Estado { Lineas, SinMovimientos, SinTipos, MovimientoIncompleto };
    Estado estado = Estado::SinMovimientos;
    QString sentencia;  // the movements query
    QString mensaje;    // for MovimientoIncompleto: which voucher
    // With Lineas, when the engine tells where its data stands and every movement could be
    // summed as the engine sums them (codes in ASCII, totals exact in a double).
    std::optional<MovimientosLeidos> leidos;
};

// Reads the movements of the summary, in voucher order, one row at a time, into
// `lineas` (reset to element 0 first), checking that each voucher balances:
// `avisa` receives the message of each one that does not. A failed query raises.
ResultadoVistaPrevia LeeMovimientos(const DatosVistaPrevia& datos, LineasResumenArray& lineas,
                                    const std::function<void(const QString&)>& avisa);

}  // namespace kx::resumen
