#pragma once
// Exact money: a signed count of ten-thousandths in 64 bits, the range and
// precision of the original currency type (about ±922 337 203 685 477.5807).
// Every conversion that can lose digits names its rounding; an amount out of
// range raises kx::ErrorVB(6).

#include <QChar>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace kx {

enum class Redondeo {
    MitadPar,     // an exact half goes to the even neighbour
    VB,           // as the original runtime converts: half to even on the binary value
    MitadArriba,  // an exact half goes away from zero (as number formats round)
};

// Exact value of a decimal text ("-12.345": optional sign, digits, "." as decimal
// point, no blanks, no grouping) multiplied by 10^decimales and rounded as asked.
// nullopt when the text is not such a number; ErrorVB(6) beyond 64 bits.
std::optional<std::int64_t> escalaTextoDecimal(QStringView texto, int decimales, Redondeo r);

class Moneda {
  public:
    static constexpr std::int64_t Escala = 10000;

    constexpr Moneda() = default;

    static constexpr Moneda desdeDiezMilesimos(std::int64_t valor) { return Moneda(valor); }
    static Moneda desdeEntero(std::int64_t unidades);
    // MitadPar and MitadArriba round the shortest decimal text of the double (what
    // the user typed or saw: 2.00005 is an exact half); VB rounds valor * 10000 as
    // computed in binary, as the original currency conversion does.
    static Moneda desdeDouble(double valor, Redondeo r = Redondeo::VB);
    // Text with optional surrounding blanks, optional sign, digits and at most one
    // `separador`; more than four decimals are rounded as asked. nullopt when the
    // text is not a number.
    static std::optional<Moneda> desdeTexto(QStringView texto, Redondeo r = Redondeo::MitadPar,
                                            QChar separador = u'.');

    constexpr std::int64_t diezMilesimos() const { return valor_; }
    double aDouble() const { return static_cast<double>(valor_) / Escala; }
    constexpr bool esCero() const { return valor_ == 0; }

    // Rounded to `decimales` (0 to 4; more leaves the amount as it is).
    // ErrorVB(5) for a negative count.
    Moneda redondear(int decimales, Redondeo r = Redondeo::MitadPar) const;
    Moneda abs() const;

    // Plain text: no grouping, no trailing zeros ("1234.5", "-0.25", "0").
    QString texto(QChar separador = u'.') const;
    // Literal for SQL text: plain, with "." as decimal point.
    QString aSql() const { return texto(u'.'); }
    // Number pattern of '0' (digit always shown), '#' (digit shown when needed) and
    // one '.' (the decimal separator, always shown when the pattern has it):
    // "############0.00", "#########.00" (zero reads ".00"), "00.00", "0000".
    // Rounds half away from zero; a result that rounds to zero has no sign.
    // ErrorVB(5) for any other pattern character.
    QString formatea(QStringView patron, QChar separador = u'.') const;

    Moneda operator-() const;
    Moneda& operator+=(Moneda otra);
    Moneda& operator-=(Moneda otra);
    friend Moneda operator+(Moneda a, Moneda b) { return a += b; }
    friend Moneda operator-(Moneda a, Moneda b) { return a -= b; }
    // Product of two amounts, rounded to four decimals half to even.
    friend Moneda operator*(Moneda a, Moneda b);
    friend Moneda operator*(Moneda a, std::int64_t n);
    friend Moneda operator*(std::int64_t n, Moneda a) { return a * n; }

    friend constexpr auto operator<=>(Moneda, Moneda) = default;
    friend constexpr bool operator==(Moneda, Moneda) = default;

  private:
    constexpr explicit Moneda(std::int64_t v) : valor_(v) {}
    std::int64_t valor_ = 0;
};

}  // namespace kx

Q_DECLARE_METATYPE(kx::Moneda)
