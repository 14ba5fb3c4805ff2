#pragma once
// Writing a summary entry, or the counter-entry of one, without widgets: the grid's
// lines become the rows of MV_ASIENTOS, the control record and
// the stamp of the condensed movements (or the annulled mark and the release of
// the stamp), all in one transaction on the shared connection. Inside it the
// movements are checked against the lines and the entry number is drawn again,
// so a change since the preview or another writer is never written over.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "ReglasResumen.h"
#include "ResumenPreview.h"

class Lbc_Asiento;

namespace kx::resumen {

inline const QString kMsgSinLineas =
    QStringLiteral("El Asiento Resumen no tiene líneas para grabar");
inline const QString kMsgMovimientosCambiaron = QStringLiteral(
    "Los movimientos del Subdiario cambiaron desde la vista previa. "
    "Vuelva a ver el Asiento Resumen antes de grabarlo.");
inline const QString kMsgYaContrasentado =
    QStringLiteral("Este Asiento Resumen ya fue Contrasentado!!!");
inline const QString kMsgSinControl =
    QStringLiteral("No se encontró el registro de control del Asiento Resumen a contrasentar");
inline const QString kMsgNumeroInvalido =
    QStringLiteral("El número de Asiento Resumen no es válido");

inline const QString kMsgTipoAjeno =
    QStringLiteral("El tipo de comprobante %1 no pertenece al Subdiario %2: no se graba.");

// What a preview was made of: a write condenses the same movements or nothing.
struct OrigenVistaPrevia {
    QString subdiario;
    FiltroTipo filtro;
    QDate desde;
    QDate hasta;
};

// One grid row: its account, trimmed (an empty one is no line), and its exact amounts.
struct LineaGrilla {
    QString cuenta;
    Moneda debe;
    Moneda haber;
};

// What the window hands the write, read from its fields once, at its edge.
struct DatosGrabacion {
    bool contraAsiento = false;
    bool anular = false;
    std::optional<qint32> numero;  // the header's number; empty when it reads as none
    QDate desde;                   // invalid when the field held no date
    QDate hasta;
    QString subdiario;    // as the header keeps it: the control record's key
    QString responsable;  // trimmed
    QString concepto;     // of a counter-entry
    Moneda cabImporte;
    FiltroTipo filtro;  // per-voucher-type mode and its type
    int periodo = 0;    // fiscal year
    std::vector<LineaGrilla> lineas;
    // The latest preview's sums, if it had them: spares reading the movements again
    // while the data has not changed since.
    std::optional<MovimientosLeidos> leidos;
    // What the lines on screen were previewed from, when a preview made them.
    std::optional<OrigenVistaPrevia> vista;
    // The sub-journal's voucher types as read once for many writes (an automatic run's);
    // without them they are read here.
    std::optional<QStringList> tiposDelSubdiario;
    // The header field named by a conversion error: its Tag and bound column.
    QString campoActual;
};

struct ResultadoGrabacion {
    bool hayError = true;
    qint32 numero = 0;       // the entry number written
    QString ultimoAsiento;   // the written summary's number text; empty when none was drawn
    QStringList sentencias;  // the batch sent
};

// True when the fiscal year is closed (MV_EJERCICIOS.CERRADO = 1).
bool EjercicioCerrado(const QString& Periodo);

// A date and time literal of the engine: FechaSQL's date with the time.
QString FechaHoraSQL(const QDateTime& momento);

// Writes the summary or the counter-entry. Messages (refusals, failures) are shown
// through the operator, never while the transaction is open; `progreso` reports
// the steps before it opens.
ResultadoGrabacion GrabaAsientoResumen(const DatosGrabacion& datos, Lbc_Asiento& reglas);

}  // namespace kx::resumen
