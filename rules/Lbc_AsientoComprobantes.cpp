// Sub-journal, voucher-type and duplicate-voucher checks, voucher data, letter and
// direction of the entry rules.

#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "LBM_Common1.h"
#include "Lbc_Asiento.h"
#include "Lbc_AsientoInterno.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx::reglas;
using kx::sql::texto;
using kx::vb::Trim;

namespace {

// DatosComprobante checks L against this text as a substring with case ignored, so a single letter
// such as "b" passes, and so does a run of adjacent letters such as "BC".
const QString kLetrasDatos = QStringLiteral("ABCXEMR");

bool mismoTexto(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The voucher type as MV_ASIENTOS and TA_COMPROBANTES store it: right-aligned in four.
QString tipoAlineado(const QString& tc) { return utilidadesKor().FormateaCodigo(Trim(tc), 4); }

// Numeric value of a column's text (Null reads as the empty text, 0), as Format writes
// it with `ancho` zeros.
QString conCeros(const QVariant& valor, int ancho) {
    // The column's text is read with Val and then rounded with llround, which rounds halves away
    // from zero. The sign goes before the padding, so the width counts digits only. For example,
    // 45 with width 8 gives "00000045", and -7 with width 4 gives "-0007".
    const double v = kx::vb::Val(utilidadesKor().ValorATexto(valor));
    const qint64 n = std::llround(v);
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(ancho, u'0');
    return n < 0 ? QStringLiteral("-") + digitos : digitos;
}

// A numbering column of ComprobanteEntrada: Null is no number.
double numeroDe(const QVariant& valor) {
    // A Null column raises invalid use of Null. That fails the caller's step, and
    // ComprobanteEntrada then judges the letter as numbered. A value that does not convert as a
    // number falls back to Val of its text.
    if (esNulo(valor)) kx::vb::lanzaError(kx::errInvalidUseOfNull, QStringLiteral("Lbc_Asiento"));
    bool ok = false;
    const double d = valor.toDouble(&ok);
    return ok ? d : kx::vb::Val(valor.toString());
}

// The number after a taken one. Vouchers are stored zero-padded, so a number that
// came with leading zeros keeps its width ("00000045" gives "00000046"); otherwise
// it is written without blanks ("45" gives "46").
QString numeroSiguienteComprobante(const QString& numero) {
    QString siguiente = textoDeNumero(kx::vb::Val(numero) + 1);
    const QString actual = Trim(numero);
    // Padding needs a trimmed number of at least two characters that starts with '0'. So "0" gives
    // "1", and a next number that is negative or not shorter than the original is left unpadded.
    if (actual.size() > 1 && actual.front() == u'0' && siguiente.size() < actual.size() &&
        !siguiente.startsWith(u'-'))
        siguiente = siguiente.rightJustified(actual.size(), u'0');
    return siguiente;
}

// The existence checks: the statement `arma` builds, opened editable into the caller's
// recordset when one is given (and handed back open) or into one of its own.
bool existeMovimiento(const QString& rutina, const std::function<QString()>& arma,
                      ado::Recordset* lrcsaux) {
    // Set only in the third step, so the answer is false unless a built statement opened and
    // returned at least one row.
    bool resultado = false;
    QString sentencia;
    ado::Recordset propio;
    // Either the caller's recordset or a local one. Only the local one is closed here.
    ado::Recordset& rs = lrcsaux ? *lrcsaux : propio;
    auto h = kx::ManejoErrores::conDialogo(rutina);
    h.paso([&] { sentencia = arma(); });
    // A statement that could not be built is never run.
    h.paso([&] {
        if (!sentencia.isEmpty()) abreEditable(sentencia, rs);
    });
    h.paso([&] {
        if (sentencia.isEmpty()) return;
        exigeAbierto(rs);
        resultado = !rs.Eof();
    });
    // A caller-supplied recordset stays open and positioned on the first match, so the caller can
    // read the matching rows.
    if (!lrcsaux) h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

QString condicionProveedor(const QVariant& Proveedor) {
    // When Proveedor is left out (an invalid QVariant), the counterpart is not filtered. Otherwise
    // CABCUENTA must equal the trimmed text.
    if (!Proveedor.isValid()) return {};
    return QStringLiteral(" AND CABCUENTA = ") + texto(Trim(Proveedor.toString()));
}

}  // namespace

// Opens every row of the trimmed sub-journal and compares each TC trimmed and case-insensitively.
// The loop stops at the first match, so duplicate rows cost nothing.
bool Lbc_Asiento::ValidaSubdiarioTC(const QString& Subdiario, const QString& TC) {
    bool resultado = false;
    QString sentencia =
        QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES WHERE RTRIM(LTRIM(SUBDIARIO)) = ") +
        texto(Trim(Subdiario));
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ValidaSubdiarioTC"));
    h.paso([&] { abreEditable(sentencia, rs); });
    h.paso([&] {
        exigeAbierto(rs);
        for (; !rs.Eof() && !resultado; rs.MoveNext())
            resultado = mismoTexto(
                Trim(utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("TC")))), Trim(TC));
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

// Opened read-only. Any row at all answers true, whatever sub-journal it belongs to.
bool Lbc_Asiento::ValidaTCRegistraciones(const QString& Tipo) {
    bool resultado = false;
    // Trimmed on both sides, as the other checks on this table compare it.
    QString sentencia =
        QStringLiteral("SELECT TC FROM MA_SUBDIARIOSCOMPROBANTES WHERE RTRIM(LTRIM(TC))=") +
        texto(Trim(Tipo));
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ValidaTCRegistraciones"));
    h.paso([&] { abreLectura(sentencia, rs); });
    h.paso([&] {
        exigeAbierto(rs);
        resultado = !rs.Eof();
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

// MV_ASIENTOS keeps TC right-aligned in four characters: both sides are compared
// trimmed, or a type shorter than four would never be found.
bool Lbc_Asiento::ExisteEnMVAsientos(const QString& TC, const QString& suc, const QString& Nro,
                                     const QString& L, const QVariant& Proveedor,
                                     ado::Recordset* lrcsaux) {
    return existeMovimiento(
        QStringLiteral("ExisteEnMVAsientos"),
        [&] {
            return QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TC)) = ") +
                   texto(Trim(TC)) + QStringLiteral(" AND SUCURSAL = ") + texto(suc) +
                   QStringLiteral(" AND NUMERO = ") + texto(Nro) + QStringLiteral(" AND LETRA = ") +
                   texto(Trim(L)) + condicionProveedor(Proveedor);
        },
        lrcsaux);
}

bool Lbc_Asiento::ExisteEnMVAsientos2(const QString& TC, const QString& suc, const QString& Nro,
                                      const QString& L, const QVariant& TipoReg,
                                      const QString& NroAsiento, const QString& MesOP,
                                      const QString& Periodo, const QVariant& Proveedor,
                                      ado::Recordset* lrcsaux) {
    return existeMovimiento(
        QStringLiteral("ExisteEnMVAsientos2"),
        [&] {
            // Spliced unquoted: only whole numbers pass.
            constexpr qint64 maximo = std::numeric_limits<qint32>::max();
            const qint64 numero = enteroEnRango(NroAsiento, 0, maximo);
            const qint64 periodo = enteroEnRango(Periodo, 0, maximo);
            const qint64 mes = enteroEnRango(MesOP, 0, maximo);
            // ESRESUMEN = 0 keeps summary lines out. Tipo_Reg is quoted as text from the variant's
            // string form.
            return QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TC)) = ") +
                   texto(Trim(TC)) + QStringLiteral(" AND SUCURSAL = ") + texto(suc) +
                   QStringLiteral(" AND NUMERO = ") + texto(Nro) + QStringLiteral(" AND LETRA = ") +
                   texto(Trim(L)) + QStringLiteral(" AND [NUMERO ASIENTO] = ") +
                   QString::number(numero) + QStringLiteral(" AND Periodo = ") +
                   QString::number(periodo) + QStringLiteral(" AND MES_OPERATIVO = ") +
                   QString::number(mes) + QStringLiteral(" AND Tipo_Reg = ") +
                   texto(TipoReg.toString()) + QStringLiteral(" AND (ESRESUMEN = 0)") +
                   condicionProveedor(Proveedor);
        },
        lrcsaux);
}

// Looks for the voucher in three queries, each wider than the one before: same sub-journal and
// date, then same sub-journal without the date, then any register type. The first query to find a
// row supplies the entry that is reported. TC is compared here in its four-character aligned form,
// not trimmed.
bool Lbc_Asiento::ValidaComprobante(const QString& TC, const QString& Sucursal, QString& Numero,
                                    const QString& Letra, QString& Mensaje, QString& MesOP,
                                    QString& NroAsiento, const QString& FechaAsto,
                                    const QString& Cuenta) {
    // Kept so that every false answer of the renumbering branch hands the caller's number back
    // unchanged.
    const QString entrante = Numero;
    try {
        DB_Dll& db = gDB();
        // The account filter is added only when Cuenta is not blank, and the account is then
        // compared as given, not trimmed.
        const QString cuenta =
            Trim(Cuenta).isEmpty() ? QString() : QStringLiteral(" AND CUENTA = ") + texto(Cuenta);
        // The sub-journal of this voucher type, read from MA_SUBDIARIOSCOMPROBANTES by TC. It
        // narrows the first two queries to that register type.
        const QString subdiario =
            db.DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), TC,
                          QStringLiteral("SUBDIARIO"), QStringLiteral("TC"), 8, {}, true, false);
        const QString tipo = tipoAlineado(TC);
        const QString clave = QStringLiteral(" AND SUCURSAL = ") + texto(Sucursal) +
                              QStringLiteral(" AND NUMERO = ") + texto(Numero) +
                              QStringLiteral(" AND LETRA = ") + texto(Trim(Letra));
        const QString porSubdiario =
            QStringLiteral("SELECT TOP 1 *  FROM MV_ASIENTOS WHERE TIPO_REG = ") + texto(subdiario);

        ado::Recordset rs;
        // All three queries reuse rs, so the row read from it later belongs to the last query,
        // which is the one that found the voucher.
        const auto halla = [&](QString sentencia) {
            abreLectura(sentencia, rs, &db.gCnn());
            exigeAbierto(rs);
            return !rs.Eof();
        };
        bool hallado = false;
        // An empty or non-date FechaAsto (the repeated check passes one) matches no
        // movement, as the server matches none for ''; the date-free query follows.
        if (const auto fecha = kx::vb::LeeFecha(FechaAsto))
            hallado =
                halla(porSubdiario + QStringLiteral(" AND  TC = ") + texto(tipo) + clave +
                      QStringLiteral(" and Fecha = ") + utilidadesKor().FechaSQL(*fecha) + cuenta);
        if (!hallado)
            hallado =
                halla(porSubdiario + QStringLiteral(" AND TC = ") + texto(tipo) + clave + cuenta);
        if (!hallado)
            hallado = halla(QStringLiteral("SELECT TOP 1 *  FROM MV_ASIENTOS WHERE TC = ") +
                            texto(tipo) + clave + cuenta);
        // No movement holds this voucher, so it is free: Numero and the other outputs are left
        // untouched.
        if (!hallado) {
            db.CierraRecordset(rs);
            return true;
        }

        // Upper-cased so that "falso", "False" and "0" all select automatic renumbering. Any other
        // value, including an empty one, reports the entry that holds the duplicate so the user
        // can change the number.
        const QString modo = db.DatosTabla(QStringLiteral("TA_COMPROBANTES"), TC,
                                           QStringLiteral("ModificaNumeracion"),
                                           QStringLiteral("Codigo"), 8, {}, true, false)
                                 .toUpper();
        if (modo == u"FALSO" || modo == u"FALSE" || modo == u"0") {
            // Proposes the next number with its zero padding kept, for example "00000045" becomes
            // "00000046".
            Numero = numeroSiguienteComprobante(Numero);
            const int respuesta = kx::operador().MsgBox(
                QStringLiteral("El Comprobante Duplicado, el nuevo numero es: ") +
                    LBM_Common1::FormateaNroComprobante(Sucursal, Numero, Letra),
                kx::mb::Exclamation | kx::mb::YesNo, QStringLiteral("Atencion"));
            if (respuesta == kx::resp::Yes) {
                QString propuesto = Numero;
                QString mes, numero;
                // Repeats the check without a date or account, so only the queries free of those
                // filters decide. The nested call may itself propose a further increment and ask
                // again, until a number is free or the user answers No. Its Mensaje becomes this
                // call's message, and its month and entry outputs are discarded.
                const bool libre = ValidaComprobante(TC, Sucursal, propuesto, Letra, Mensaje, mes,
                                                     numero, QString(), QString());
                // True only for a number known to be free; otherwise the caller keeps
                // the number it came with.
                Numero = libre ? propuesto : entrante;
                return libre;
            }
            Numero = entrante;
            Mensaje = QStringLiteral("Comprobante duplicado");
            return false;
        }

        const UtilidadesKor& u = utilidadesKor();
        // For example, month 3 and entry 123 give "Comprobante registrado en el Asiento 3-123".
        // The sub-journal is appended only when Tipo_Reg is not blank.
        MesOP = u.ValorATexto(rs.Fields(QStringLiteral("Mes_Operativo")));
        NroAsiento = u.ValorATexto(rs.Fields(QStringLiteral("NUMERO ASIENTO")));
        Mensaje =
            QStringLiteral("Comprobante registrado en el Asiento ") + MesOP + u'-' + NroAsiento;
        const QString tipoReg = u.ValorATexto(rs.Fields(QStringLiteral("Tipo_Reg")));
        if (!Trim(tipoReg).isEmpty())
            Mensaje += QStringLiteral("\r\n Para el subdiario: ") + tipoReg;
        db.CierraRecordset(rs);
        return false;
    } catch (const std::exception& e) {
        kx::operador().MsgBox(kx::comoErrorVB(e).Description(), kx::mb::OK, QString());
        return false;
    }
}

void Lbc_Asiento::DatosComprobante(const QString& TC, QString& suc, QString& Nro, QString& L,
                                   const QString& Uneg) {
    // An unaccepted or empty letter returns before any query, leaving suc, Nro, L and gTalonario
    // as they were.
    if (L.isEmpty() || !kLetrasDatos.contains(L, Qt::CaseInsensitive)) return;
    // Books are ordered ascending, so the first row read is the lowest voucher book of the type.
    const QString sinUnidad = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ") +
                              texto(tipoAlineado(TC)) + QStringLiteral(" ORDER BY TALONARIO ASC");
    const bool conUnidad = !Trim(Uneg).isEmpty();
    QString sentencia = sinUnidad;
    if (conUnidad)
        sentencia = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ") +
                    texto(tipoAlineado(TC)) + QStringLiteral(" AND UNEGOCIO = ") +
                    texto(utilidadesKor().FormateaCodigo(Uneg, 4)) +
                    QStringLiteral(" ORDER BY TALONARIO ASC");

    ado::Recordset rs;
    bool hay = false;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("DatosComprobante"));
    h.paso([&] { abreEditable(sentencia, rs); });
    h.paso([&] {
        exigeAbierto(rs);
        hay = !rs.Eof();
    });
    // No voucher book of that unit: the lowest book of any unit.
    h.paso([&] {
        if (hay || !conUnidad) return;
        QString otra = sinUnidad;
        abreEditable(otra, rs);
        exigeAbierto(rs);
        hay = !rs.Eof();
    });
    if (h.debeSalir()) return;
    // The voucher type has no book in any unit, so all outputs are emptied and gTalonario is reset
    // to 0.
    if (!hay) {
        suc.clear();
        Nro.clear();
        L.clear();
        gTalonario = 0;
        return;
    }
    // Column names are built from the trimmed letter: "B" reads B_SUC_DEFAULT and B_ULTIMO_NRO.
    // The branch is padded to 4 digits and the number to 8, so 12 gives "0012" and 345 gives
    // "00000345".
    const QString letra = Trim(L);
    h.paso([&] { suc = conCeros(rs.Fields(letra + QStringLiteral("_SUC_DEFAULT")).Value(), 4); });
    h.paso([&] { Nro = conCeros(rs.Fields(letra + QStringLiteral("_ULTIMO_NRO")).Value(), 8); });
    h.paso([&] { L = letra; });
    h.paso([&] {
        // The book is taken from the first row's talonario text through Val and CInt. This is the
        // value the header's gTalonario reports.
        gTalonario = kx::vb::CInt(
            kx::vb::Val(utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("talonario")))));
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
}

QString Lbc_Asiento::DeterminaLetra(const QString& COND_IVA_CLIEN) {
    // When CONDIVA is 1, a customer condition whose value is above 2 gives "B", and any other
    // value, including an empty one, gives "A". Any other non-blank CONDIVA gives "C", and a blank
    // one gives "Z". For example, CONDIVA "1" with customer "3" gives "B".
    const QString condicion = KXStuffContable::Cfg(QStringLiteral("CONDIVA"));
    if (kx::vb::Val(condicion) == 1)
        return kx::vb::Val(COND_IVA_CLIEN) > 2 ? QStringLiteral("B") : QStringLiteral("A");
    return Trim(condicion).isEmpty() ? QStringLiteral("Z") : QStringLiteral("C");
}

bool Lbc_Asiento::ComprobanteEntrada(const QString& TC) {
    static const QStringList entrada{"FCC", "NDC", "NCC", "FPC", "NCCP", "PGFP"};
    static const QStringList propios{"FC", "ND", "NC", "FP", "NCFP", "CBFP"};
    // The fixed lists are matched whole-element with case ignored, and they decide without a
    // query. Any other type is judged from the Letras column of TA_COMPROBANTES.
    if (entrada.contains(TC, Qt::CaseInsensitive)) return true;
    if (propios.contains(TC, Qt::CaseInsensitive)) return false;

    bool resultado = false;
    QString letras;
    QString sentencia =
        QStringLiteral("SELECT * FROM TA_COMPROBANTES WHERE CODIGO = ") + texto(tipoAlineado(TC));
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ComprobanteEntrada"));
    h.paso([&] { abreLectura(sentencia, rs); });
    h.paso([&] {
        // When the type has no row in TA_COMPROBANTES, letras stays empty, the loop never runs and
        // the answer is false.
        exigeAbierto(rs);
        if (!rs.Eof())
            letras = Trim(utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("Letras"))));
    });
    // Each letter's judgement replaces the one before: the last letter decides.
    for (const QChar letra : letras) {
        bool juzgada = false;
        h.paso([&] {
            const auto columna = [&](const char* sufijo) {
                return numeroDe(rs.Fields(QString(letra) + QLatin1String(sufijo)).Value());
            };
            // A letter counts as numbered by the company when its last, from or to number is above
            // zero. For example, with Letras "AB", where A is numbered and B has all three at
            // zero, B is judged last and the answer is true.
            const bool numeracionPropia = columna("_ULTIMO_NRO") > 0 || columna("_NRO_DESDE") > 0 ||
                                          columna("_NRO_HASTA") > 0;
            resultado = !numeracionPropia;
            juzgada = true;
        });
        if (h.debeSalir()) break;
        // A column passed over on error leaves the letter judged as numbered.
        if (!juzgada) resultado = false;
    }
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}
