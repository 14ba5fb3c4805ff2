#pragma once
// The program-wide records through which the fixed-asset register and the
// journal-entry program exchange an asset. Every field but gMotivoBaja and
// gBienDeUsoCargado is fixed-width text: an assignment cuts the text to the width
// or pads it with blanks; a field never assigned holds NUL characters.

#include <QChar>
#include <QString>

#include "Vb.h"

namespace kx {

template <int Ancho>
class TextoFijo {
    static_assert(Ancho > 0);

  public:
    TextoFijo() : valor_(Ancho, QChar(u'\0')) {}
    TextoFijo(const QString& texto) { *this = texto; }  // NOLINT: assigned as a text is
    TextoFijo& operator=(const QString& texto) {
        valor_ = texto.left(Ancho);
        if (valor_.size() < Ancho) valor_.append(QString(Ancho - valor_.size(), u' '));
        return *this;
    }

    static constexpr int ancho() { return Ancho; }
    // The stored text, NULs and padding included.
    const QString& texto() const { return valor_; }
    operator const QString&() const { return valor_; }  // NOLINT: read as the text it is
    // What readers take: NULs dropped, then the blanks at both ends.
    QString limpio() const {
        QString t = valor_;
        t.remove(QChar(u'\0'));
        return kx::vb::Trim(t);
    }

  private:
    QString valor_;
};

// Width of the two rate fields: the window hands a rate with two decimals ("33,33"),
// and the fields keep room for the longest rate in general number form (15 significant
// digits, the separator and an exponent such as "E-100"), so no rate a host places
// there is cut.
inline constexpr int kAnchoTasa = 21;

}  // namespace kx

// The asset.
struct TipoBienDeUso {
    kx::TextoFijo<15> CODIGO;
    kx::TextoFijo<15> CUENTA_CONTABLE;
    kx::TextoFijo<15> CUENTA_EJERCICIO;
    kx::TextoFijo<15> CUENTA_ACUMULADA;
    kx::TextoFijo<10> FECHA_COMPRA;
    kx::TextoFijo<15> COSTO;
    kx::TextoFijo<15> VALOR_RESIDUAL;
    kx::TextoFijo<10> FECHA_REVALUACION;
    kx::TextoFijo<15> IMPORTE;
    kx::TextoFijo<3> VIDA_UTIL;
    kx::TextoFijo<kx::kAnchoTasa> PORCENTAJE;
    kx::TextoFijo<255> UBICACION;
    kx::TextoFijo<255> AFECTA;
    kx::TextoFijo<255> DESCRIPCION;
    kx::TextoFijo<10> FECHA_BAJA;
};

// The improvement being entered.
struct TipoNovedadBienDeUso {
    kx::TextoFijo<15> NOVEDAD_ID;  // a whole number; 0 or blank means none
    kx::TextoFijo<10> NOVEDAD_FECHA;
    kx::TextoFijo<15> NOVEDAD_IMPORTE;
    kx::TextoFijo<255> NOVEDAD_DETALLE;
};

// The side of the journal line and further asset fields.
struct TipoBienDeUsoMov {
    kx::TextoFijo<1> DebeHaber;  // "D" or "H", any case; set only by the journal-entry program
    kx::TextoFijo<15> VALOR_RECUPERO;
    kx::TextoFijo<20> SERIE;
    kx::TextoFijo<3> NOVEDAD_VIDA_UTIL;
    kx::TextoFijo<kx::kAnchoTasa> NOVEDAD_PORCENTAJE;
};

inline TipoBienDeUso gBienDeUso;
inline QString gMotivoBaja;
inline TipoNovedadBienDeUso gNovedadBienDeUso;
// True when the records already hold the asset entered earlier for the journal line.
inline bool gBienDeUsoCargado = false;
inline TipoBienDeUsoMov gBienDeUsoMov;
