#pragma once
// Stand-in for the suite's closed utility object: the error dialog of trapping
// handlers, value-to-text and text-to-number conversions, text helpers, the SQL
// date literal, the calendar and small window helpers.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <QVariant>

#include "Ado.h"
#include "ErrorVB.h"
#include "Moneda.h"
#include "Operador.h"

class QWidget;

namespace kx {
// The buttons of an error's message box: a file in use by another user's write makes
// Reintentar the default, since a user who waited presses Enter to try again; any other
// error keeps `botones` as given.
int botonesDeError(const QString& descripcion, int botones);
}  // namespace kx

class UtilidadesKor {
  public:
    // Error dialog of trapping handlers, through the operator seam, with the critical
    // icon; the title names the routine. `opcion` is the button set (kx::mb codes):
    // Abort, Retry and Ignore unless told otherwise (5: Retry and Cancel). Returns the
    // answer: 4 (kx::resp::Retry) run the step again, 5 (kx::resp::Ignore) go on,
    // any other leave.
    int ReportaError(const kx::ErrorVB& error, const QString& rutina = {},
                     int opcion = kx::mb::AbortRetryIgnore) const;

    // Text of a value: "" for Null; dates dd/mm/yyyy (with " hh:mm:ss" when a time is
    // kept); numbers in plain form with no grouping and the program's decimal
    // separator (the default QLocale's), a whole one below 1e18 with all its digits,
    // other floating ones to 15 digits; money as Moneda::texto.
    QString ValorATexto(const QVariant& valor) const;
    QString ValorATexto(const ado::Field& campo) const { return ValorATexto(campo.Value()); }

    // Number readings of typed text, in the users' convention (the default QLocale's
    // decimal separator). NUL characters are dropped and surrounding blanks trimmed;
    // then an optional sign, digits and separators:
    //  - both "," and "." present: the last one is the decimal separator, the other
    //    groups thousands ("1.234,5" and "1,234.5" are 1234.5 under any locale);
    //  - the users' decimal separator once: it is the decimal separator;
    //  - the other separator once: it groups thousands where it can (one to three
    //    digits, the first no zero, then exactly three: "1.500" is 1500 under a decimal
    //    comma, "1,500" under a decimal point); otherwise it is the keypad's decimal
    //    key ("1.5", "0.500", "1198.545" under a decimal comma);
    //  - one of them several times: it groups thousands ("1.234.567").
    // Grouping must come in threes. Empty or non-numeric text reads 0 (EsNumerico
    // says False); a number beyond the type's range raises ErrorVB(6).
    kx::Moneda TextoAMoneda(const QString& texto) const;  // more than 4 decimals: half to even
    double TextoADoble(const QString& texto) const;
    qint32 TextoAEntero(const QString& texto) const;  // rounded half to even
    bool EsNumerico(const QString& texto) const;
    // The number as these read it, written plainly for a column ("-1234.5"); nullopt
    // when it is none.
    std::optional<QString> NumeroLeido(const QString& texto) const;
    bool EstaVacio(const QString& texto) const;  // empty or only blanks
    // A typed amount as it was read, in `patron` (Moneda::formatea) with the users'
    // decimal separator ("1.500" gives "1500,00" under a decimal comma); a blank text,
    // one that is no number or one beyond money's range is given back as it is.
    QString ImporteLeido(const QString& texto, QStringView patron) const;

    // The code right-aligned in `ancho` characters, blank-filled ("1", 4 gives "   1").
    // A longer code is kept whole; the empty code stays empty. Without a width (0)
    // the code is returned as it stands: the readable text of a list cell.
    QString FormateaCodigo(const QString& codigo, int ancho = 0) const;

    QString QuitaCaracteres(const QString& texto, QChar c1) const;
    QString QuitaCaracteres(const QString& texto, QChar c1, QChar c2) const;
    QString QuitaCaracteres(const QString& texto, QChar c1, QChar c2, QChar c3) const;
    QString ReemplazaCaracter(const QString& texto, QChar de, QChar a) const;
    // Every occurrence, found without regard to letter case.
    QString ReemplazaTexto(const QString& texto, const QString& buscado, const QString& con) const;
    QString CortaTexto(const QString& texto, int n) const;   // at most n characters
    QString AjustaTexto(const QString& texto, int n) const;  // cut or blank-padded to n
    // Words separated by any run of blanks.
    int CantidadPalabras(const QString& texto) const;
    // Days of the month 1-12 (29 for February); ErrorVB(5) for another month.
    int CantidadDiasMes(int mes) const;
    // The folder ending in a path separator; the empty text stays empty.
    QString RutaConSeparador(const QString& carpeta) const;

    // Date literal that stands right after a comparison operator: 'YYYYMMDD' on SQL
    // Server, 'YYYY-MM-DD' on the other engines (on Oracle the dialect rewriting turns
    // it into TO_DATE). A text is read as a dd/mm/yyyy date (kx::vb::LeeFecha); a text
    // or date that is no date raises ErrorVB(13).
    QString FechaSQL(const QDate& fecha) const;
    QString FechaSQL(const QString& fecha) const;
    // A date with a time of day: the date's literal with " hh:mm:ss" inside the quotes;
    // midnight counts as no time, so a plain date keeps the plain literal.
    QString FechaSQL(const QDateTime& fechaHora) const;
    void setMotor(ado::Connection::Kind motor) { motor_ = motor; }
    ado::Connection::Kind motor() const { return motor_; }

    // Calendar through the operator seam, starting at the date in `fecha` (today when
    // it holds none); the chosen date is left in `fecha` as dd/mm/yyyy, and the empty
    // text when the calendar was closed without choosing.
    void EligeFecha(QString& fecha) const;

    // Busy pointer on or off; repeated calls with the same state change nothing.
    void PunteroEspera(bool activo);
    bool punteroEsperaActivo() const { return esperaActiva_; }
    // First step of a window's load: centres the window on its screen.
    void PreparaFormulario(QWidget& ventana, bool opcion = false) const;

  private:
    ado::Connection::Kind motor_ = ado::Connection::Kind::SQLite;
    bool esperaActiva_ = false;
};

// The program-wide instance.
UtilidadesKor& utilidadesKor();
