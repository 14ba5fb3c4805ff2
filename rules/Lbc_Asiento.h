#pragma once
// The suite's accounting-entry rules: entry numbering and number texts, the
// summary-entry control checks and operative dates. Every operation reads the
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
}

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
    // reported through the error dialog and answers NoVerificado.
    Anulacion AsientoResumenAnulado(const QString& Subdiario, const QString& NroAsiento_ConFomato);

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

  private:
    std::optional<qint32> numeroSiguiente(ado::Connection* conexion, const QVariant& Mes,
                                          const QVariant& Tipo_Reg, const QVariant& Periodo);

    qint16 PeriodoActual = 0;
};
