#pragma once
// The suite's accounting-entry rules: entry numbering and number texts, the
// summary-entry control checks, operative dates, voucher checks and data, fiscal-year
// states, the sub-journal report table, account and fixed-asset identifiers. Every
// operation reads the
// database afresh through gDB(); an instance keeps only its fiscal year.
//
// Entry number 0 is never a valid number. The operations a writer takes its
// number from (UltimoNumeroAsiento, NumeroAsientoEnTransaccion, FormatNroAsiento)
// answer std::nullopt instead, and a caller that gets nullopt must not write.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace ado {
class Connection;
class Recordset;
}  // namespace ado

// Voucher book of the last DatosComprobante call (0 when none was found).
inline qint16 gTalonario = 0;

class Lbc_Asiento {
  public:
    // Answer of AsientoResumenAnulado. NoVerificado: the check did not run to its
    // end (a number text that is no month-hyphen-number, a failed query); the
    // caller must not go on as if the summary were live.
    enum class Anulacion { NoAnulado, Anulado, NoVerificado };

    // Takes the fiscal year from the configuration key "PERIODO". Raises
    // kx::ErrorVB 13 when the key is missing or holds no number, 6 when the number
    // does not fit 16 bits.
    Lbc_Asiento();

    // The first adjusting movement of the fiscal year: its date (dd/mm/yyyy), the
    // date it adjusts up to (in Periodo) and its entry number; empty texts and 0
    // when there is none.
    void UltimoAjuste(QString& Fecha, QString& Periodo, QVariant& NroAsiento);

    // The dates (dd/mm/yyyy) of a fiscal year, PeriodoActual when Periodo is left
    // out. A missing fiscal year is told to the user and leaves both empty.
    // Periodo must be a whole number (kx::ErrorVB 13 otherwise).
    void EjercicioRango(QString& FhDesde, QString& FhHasta, const QVariant& Periodo = {});

    // "03-0000123" as "3123": the leading number of each side of the separator
    // (CHar, "-" by default). Tipo 2 or 3 gives the 32-bit number of that text
    // (kx::ErrorVB 13 for the empty text); otherwise text.
    QVariant EliminaCarNroAsiento(const QString& QueAsiento, const QVariant& Tipo = {},
                                  const QVariant& CHar = {});

    // True when no live summary of the sub-journal in the fiscal year covers the
    // date. A Fecha that is no date raises kx::ErrorVB 13 before any query; a query
    // that fails raises too: the error reaches the caller, never an answer.
    bool ValidaFechaSubdiario(const QString& Fecha, const QString& Subdiario);

    // Whether the summary NroAsiento_ConFomato ("03-0000123") of the sub-journal was
    // cancelled by its counter-entry; when it was, the user is told so. Month and
    // number must be whole numbers (month 1 to 12, number from 1); anything else is
    // reported through the error dialog and answers NoVerificado. The summary is
    // looked up in `Periodo`, the configured fiscal year when left out.
    Anulacion AsientoResumenAnulado(const QString& Subdiario, const QString& NroAsiento_ConFomato,
                                    std::optional<int> Periodo = std::nullopt);

    // Checks a typed date: empty, no date, or outside the configured operative
    // dates. Only ever sets lhayError; Mensaje is left alone when the date passes.
    void FechaValidada(const QString& Campo, QString& Mensaje, bool& lhayError);

    // The next entry number to show: the highest number of the operative month,
    // fiscal year (PeriodoActual when left out) and register type, plus one; 1
    // when there is none. Without a register type, summary entries and entries
    // with an empty type share one sequence. Nothing is reserved: two callers may
    // get the same number; a writer draws its number with NumeroAsientoEnTransaccion.
    // Mes must be a whole number from 1 to 12. nullopt when the drawing failed
    // (the error dialog was left): there is no number to use.
    [[nodiscard]] std::optional<qint32> UltimoNumeroAsiento(const QVariant& Mes,
                                                            const QVariant& Tipo_Reg = {},
                                                            const QVariant& Periodo = {});

    // The same number drawn on `Conexion` inside the write transaction that will
    // write it (BeginTrans already called: on SQLite that holds the write lock), so
    // no other writer can take it before this transaction commits or rolls back.
    // Raises kx::ErrorVB 3219 when `Conexion` holds no transaction.
    [[nodiscard]] std::optional<qint32> NumeroAsientoEnTransaccion(ado::Connection& Conexion,
                                                                   const QVariant& Mes,
                                                                   const QVariant& Tipo_Reg = {},
                                                                   const QVariant& Periodo = {});

    // "03-0000123": the month of Fecha, a hyphen, the number in at least 7 digits.
    QString FormatDisplayNroAsiento(const QVariant& NroAsiento, const QDate& Fecha);

    // The number of a display text ("03-0000123" gives "123"); nullopt when the text
    // holds no valid entry number (nothing after the hyphen, 0, negative, not whole,
    // beyond 32 bits).
    [[nodiscard]] std::optional<QString> FormatNroAsiento(const QString& Nro_Con_Formato);

    // A typed number ("03123", "03-123") in display form; a text of fewer than three
    // characters without its hyphens comes back unchanged.
    QString FMTNroAsiento(const QString& NroAsiento);

    // ---- sub-journals, voucher types and duplicate vouchers

    // Whether the voucher type is listed for the sub-journal (blanks and case ignored).
    bool ValidaSubdiarioTC(const QString& Subdiario, const QString& TC);
    // Whether the voucher type is listed for any sub-journal.
    bool ValidaTCRegistraciones(const QString& Tipo);
    // Whether movements of the voucher exist (of the counterpart Proveedor when given).
    // With lrcsaux the query is opened into it and handed back open; the caller closes it.
    bool ExisteEnMVAsientos(const QString& TC, const QString& suc, const QString& Nro,
                            const QString& L, const QVariant& Proveedor = {},
                            ado::Recordset* lrcsaux = nullptr);
    // The same within one entry, summary lines never counted. NroAsiento, MesOP and
    // Periodo must be whole numbers: anything else is reported as error 13 and no
    // query runs.
    bool ExisteEnMVAsientos2(const QString& TC, const QString& suc, const QString& Nro,
                             const QString& L, const QVariant& TipoReg, const QString& NroAsiento,
                             const QString& MesOP, const QString& Periodo,
                             const QVariant& Proveedor = {}, ado::Recordset* lrcsaux = nullptr);
    // The duplicate-voucher check. True: the voucher may be registered under the number
    // Numero holds on return, and that number is free. False: a duplicate (Mensaje says
    // why, MesOP and NroAsiento name its entry when the user may change the number) or a
    // failure; Numero then holds the number it came in with.
    bool ValidaComprobante(const QString& TC, const QString& Sucursal, QString& Numero,
                           const QString& Letra, QString& Mensaje, QString& MesOP,
                           QString& NroAsiento, const QString& FechaAsto, const QString& Cuenta);

    // ---- voucher data, letter and direction

    // Default branch, last number issued and voucher book (gTalonario) of a voucher type
    // and letter L, of business unit Uneg when it has one. A letter not among "ABCXEMR"
    // changes nothing; an unknown type empties the outputs.
    void DatosComprobante(const QString& TC, QString& suc, QString& Nro, QString& L,
                          const QString& Uneg);
    // "A", "B", "C" or "Z" from the company's and the customer's VAT condition.
    QString DeterminaLetra(const QString& COND_IVA_CLIEN);
    // Whether the voucher type is one the company receives rather than numbers itself.
    bool ComprobanteEntrada(const QString& TC);

    // ---- fiscal-year states

    // Answer of ExistenMovFueraPeriodo. NoVerificado: the check did not run to its end.
    enum class MovimientosFuera { No, Si, NoVerificado };

    // Whether the current fiscal year (Periodo, when given, becomes it) is open for
    // entries; Mensaje says why not. Outputs left null are not written.
    bool ValidaEstadoPeriodoActual(QString& Mensaje, QVariant* lCierre = nullptr,
                                   QVariant* lCancelacion = nullptr, bool* lNoCreado = nullptr,
                                   const QString& Periodo = {});
    // The last day of the fiscal year with the highest number; a null date when none.
    QDate FechaHastaUltimoPeriodo();
    // False when the range overlaps a fiscal year other than lPeriodo. Errors reach
    // the caller.
    bool ValidaRangoFechaEjercicio(const QString& Fecha_Desde, const QString& Fecha_Hasta,
                                   const QVariant& lPeriodo = {});
    // Whether the fiscal year before QueEjercicio is closed (true when there is none);
    // -1 stands for the current one and is replaced by it. Errors reach the caller.
    bool EjercicioAnteriorCerrado(QString& QueEjercicio);
    // Whether the fiscal year has movements on or outside the given bounds.
    MovimientosFuera ExistenMovFueraPeriodo(const QString& Periodo, const QString& NFecha_Desde,
                                            const QString& NFecha_Hasta);

    // ---- sub-journal report table

    // Rebuilds the logged user's rows of AUX_SUBDIARIOS: one row per debit-credit line
    // pair of each entry of sub-journal TipoSub dated in the range, in one transaction.
    // An empty Fecha_Desde becomes "01/01/1990".
    void GeneraAuxiliarSubdiarios(QString& Fecha_Desde, QString& Fecha_Hasta, QString& TipoSub,
                                  const QVariant& EsArchivoLegal = {});

    // ---- account and fixed-asset identifiers

    // Whether the account exists, is active and takes postings.
    bool CuentaImputable(const QString& Codigo);
    // The last day of a month (28 to 31). Month and year that form no date raise
    // kx::ErrorVB 13.
    qint16 UltimoDiaMes(const QString& Mes, const QString& Anio);
    // Check digits of an account code (0 to 99).
    qint16 CalculoDV(const QVariant& Cuenta);
    // Whether the account has a row of additional data; LRsTmp comes back closed.
    bool ExisteDatosAdicionales(const QString& Valor_Buscado, ado::Recordset& LRsTmp);
    // Whether the account exists and is not deactivated; when it does, each output
    // passed receives Titulo, Descripcion, BIENES and Ajuste.
    bool ExisteCuentas(const QString& Valor_Buscado, QVariant* Tipo = nullptr,
                       QVariant* NombreLeido = nullptr, QVariant* BiendeUso = nullptr,
                       QVariant* Ajustable = nullptr);
    // The next fixed-asset code and the next event number of an asset: the highest one
    // plus 1, "1" when there is none. Nothing is reserved: a writer draws them with the
    // forms below. The empty text (the error dialog was left) is never a code or number.
    // CodigoBien must be a whole number (error 13, no query, otherwise).
    [[nodiscard]] QString UltimoIDBienDeUso();
    [[nodiscard]] QString UltimoIDNovedadBienDeUso(const QString& CodigoBien);
    // The same drawn on `Conexion` inside the transaction that writes the asset or event
    // (BeginTrans already called), so no other writer gets the same one. Raise
    // kx::ErrorVB 3219 when `Conexion` holds no transaction.
    [[nodiscard]] QString UltimoIDBienDeUsoEnTransaccion(ado::Connection& Conexion);
    [[nodiscard]] QString UltimoIDNovedadBienDeUsoEnTransaccion(ado::Connection& Conexion,
                                                                const QString& CodigoBien);

  private:
    std::optional<qint32> numeroSiguiente(ado::Connection* conexion, const QVariant& Mes,
                                          const QVariant& Tipo_Reg, const QVariant& Periodo);

    QString siguienteBien(ado::Connection* conexion);
    QString siguienteNovedad(ado::Connection* conexion, const QString& CodigoBien);

    qint16 PeriodoActual = 0;
};
