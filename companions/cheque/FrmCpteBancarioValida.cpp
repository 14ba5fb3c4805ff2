// The check of one field of the cheque dialog, and the cheque checks that depend on
// the side of the journal line.

#include <QLabel>
#include <QLineEdit>
#include <iterator>
#include <optional>

#include "ConsultasCheque.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "FrmCpteBancario.h"
#include "Operador.h"
#include "Reloj.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");

// Case-insensitive comparison, used for field names, the journal side in PDH, the account's
// payment medium and TC.
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// An information box only: unlike falla it leaves ErrorCampo untouched, so the field still passes.
void avisa(const QString& mensaje, const QString& titulo = kAviso) {
    kx::operador().MsgBox(mensaje, kx::mb::Information | kx::mb::OK, titulo);
}

// Clearing days a cheque may carry.
constexpr int kClearings[] = {0, 24, 48, 72, 96, 120, 144, 168};

// Exact match against the table: 48.0 gives 48, while 24.5 or 50 give no value.
std::optional<int> clearingValido(double dias) {
    for (int valido : kClearings)
        if (dias == valido) return valido;
    return std::nullopt;
}

// A number past a double's reach (hundreds of digits) is no value this field takes.
std::optional<double> leeDoble(const QString& texto) {
    try {
        return utilidadesKor().TextoADoble(texto);
    } catch (const kx::ErrorVB&) {
        return std::nullopt;
    }
}

// The table as a sentence: values joined by ", " and the last one by " o ", giving "0, 24, 48, 72,
// 96, 120, 144 o 168".
QString clearingsAdmitidos() {
    QString lista;
    for (int valido : kClearings) {
        if (!lista.isEmpty()) lista += valido == kClearings[std::size(kClearings) - 1] ? u" o " : u", ";
        lista += QString::number(valido);
    }
    return lista;
}

}  // namespace

// Reports and marks the field in error; campoError_ moves to the given box only, otherwise it
// stays on the field CampoValida set.
void FrmCpteBancario::falla(const QString& mensaje, QLineEdit* campo) {
    avisa(mensaje);
    ErrorCampo = true;
    if (campo) campoError_ = campo;
}

// Reads the cheque number from the CpteBancario box, and a text that does not read flags that box.
// The box is rewritten with the read form only when it differs, so callers and the box see the
// same number.
bool FrmCpteBancario::leeNumero(QString& numero) {
    QLineEdit* caja = campo(QStringLiteral("CpteBancario"));
    const std::optional<QString> leido = cheque::numeroLeido(caja->text());
    if (!leido) {
        falla(QStringLiteral("Campo Numero: Debe ingresar una valor numérico (solo dígitos)"), caja);
        return false;
    }
    if (caja->text() != *leido) caja->setText(*leido);
    numero = *leido;
    return true;
}

// Clears the error state and points it at this field before the rule runs, since falla only ever
// sets them. The text is remembered in vistos_ only when the rule passed and the field belongs to
// txtFields.
void FrmCpteBancario::CampoValida(QLineEdit* Texto) {
    ErrorCampo = false;
    campoError_ = Texto;
    reglaDelCampo(Texto);
    const int index = txtFields.indiceDe(Texto);
    if (!ErrorCampo && index >= 0) vistos_[index] = Texto->text();
}

// Chooses the rule by the field's trimmed DataField, ignoring case; a field with no rule here
// passes. T is the trimmed text.
void FrmCpteBancario::reglaDelCampo(QLineEdit* Texto) {
    UtilidadesKor& u = utilidadesKor();
    const QString T = kx::vb::Trim(Texto->text());
    const QString F = kx::vb::Trim(kx::DataField(Texto));

    if (igual(F, QStringLiteral("Serie"))) {
        // Empty or a single character passes; two or more fail.
        if (!T.isEmpty() && T.size() > 1) falla(QStringLiteral("Serie: Incorrecto"));
    } else if (igual(F, QStringLiteral("IdBanco"))) {
        if (T.isEmpty()) return falla(QStringLiteral("Codigo de Banco: Se requiere un valor"));
        // The bank description is looked up in V_TA_BANCOS by IDBANCO and shown; an empty
        // description is what marks the code as unknown.
        LblDescBco->setText(gDB().DatosTabla(QStringLiteral("V_TA_BANCOS"), T,
                                             QStringLiteral("DESCRIPCION"), QStringLiteral("IDBANCO"),
                                             8, QString(), true, false));
        if (kx::vb::Trim(LblDescBco->text()).isEmpty())
            return falla(QStringLiteral("Codigo de Banco Inexistente!!1"));
        // Only a known bank goes on to the side-dependent cheque checks.
        validaLado();
    } else if (igual(F, QStringLiteral("Vencimiento"))) {
        if (T.isEmpty()) return;
        const std::optional<QDate> fecha = kx::vb::LeeFecha(T);
        if (!fecha) return falla(QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
        const QDate hoy = kx::reloj::hoy();
        // A past date only warns; more than 365 days away in either direction fails, so a date 30
        // days back warns and passes while one 400 days ahead fails.
        if (*fecha < hoy)
            avisa(QStringLiteral("Aviso: La Fecha Ingresada en Menor a la Actual"),
                  QStringLiteral("Aviso!"));
        if (qAbs(hoy.daysTo(*fecha)) > 365)
            return falla(QStringLiteral("Fecha Incorrecta, verifique el año ingresado"));
    } else if (igual(F, QStringLiteral("Clearing"))) {
        if (!T.isEmpty()) {
            if (!u.EsNumerico(T))
                return falla(QStringLiteral("Campo Clearing: Se requiere un valor numerico"));
            // Read as typed, and shown and handed back as read ("024" is 24, "24,5" none).
            const std::optional<double> leido = leeDoble(T);
            // A value that fails to read or is not in the table gets the same refusal, listing the
            // admitted values.
            const std::optional<int> dias = leido ? clearingValido(*leido) : std::nullopt;
            if (!dias)
                return falla(QStringLiteral("Campo Clearing: Valor incorrecto. Valores admitidos: ") +
                             clearingsAdmitidos());
            // Rewritten only when the text differs, e.g. "024" becomes "24".
            if (Texto->text() != QString::number(*dias)) Texto->setText(QString::number(*dias));
        } else {
            // An empty clearing is filled with 48, and the side checks still run.
            campo(QStringLiteral("Clearing"))->setText(QStringLiteral("48"));
        }
        validaLado();
    } else if (igual(F, QStringLiteral("Importe"))) {
        // Letters or misplaced separators would read as 0: a cheque of nothing.
        if (!T.isEmpty() && !u.EsNumerico(T)) falla(QStringLiteral("Campo Importe: debe ser un número"));
    } else if (igual(F, QStringLiteral("CpteBancario"))) {
        // Emptying the number clears the other cheque fields and their remembered texts in
        // vistos_. The focus jumps to CuitLibrador only while alSalir_ is false.
        if (T.isEmpty()) {
            // No cheque: the rest of its data goes too, and the user moves to the CUIT.
            for (const char* otro : {"Vencimiento", "Importe", "Clearing", "IdBanco", "Serie"}) {
                QLineEdit* caja = campo(QString::fromLatin1(otro));
                caja->clear();
                vistos_[txtFields.indiceDe(caja)] = QString();
            }
            if (!alSalir_) campo(QStringLiteral("CuitLibrador"))->setFocus();
        } else {
            QString numero;
            // The result is not needed here: leeNumero reports its own failure through falla.
            leeNumero(numero);
        }
    }
}

// D runs the received-cheque check and H the delivered one; any other side checks nothing.
void FrmCpteBancario::validaLado() {
    if (igual(PDH, QStringLiteral("D")))
        ValidaChequeRecibido();
    else if (igual(PDH, QStringLiteral("H")))
        ValidaChequeEntregado();
}

// A received cheque must not be in portfolio already, unless it is this voucher's own.
void FrmCpteBancario::ValidaChequeRecibido() {
    UtilidadesKor& u = utilidadesKor();
    QString numero;
    if (!leeNumero(numero)) return;
    ado::Recordset rs;
    // The lookup uses the bank in txtFields[3] and the number joined with the series in
    // txtFields[5]; a cheque not in portfolio passes.
    if (!cheque::ExisteChCartera(txtFields[3]->text(), cheque::numeroCheque(txtFields[5]->text(), numero),
                                 rs))
        return;
    // The stored amount goes through text into Moneda so both sides are compared in the same type.
    const kx::Moneda enCartera = u.TextoAMoneda(u.ValorATexto(rs.Fields(QStringLiteral("Importe"))));
    const kx::Moneda tecleado = u.TextoAMoneda(txtFields[2]->text());
    // Same amount: the cheque is allowed only when its row names this voucher, by TC and by
    // branch, number and letter concatenated against IdComprobante. A row with all three null
    // never counts as this voucher's.
    if (enCartera == tecleado) {
        const QVariant tc = rs.Fields(QStringLiteral("TC")).Value();
        const QVariant suc = rs.Fields(QStringLiteral("Sucursal")).Value();
        const QVariant num = rs.Fields(QStringLiteral("Numero")).Value();
        const QVariant letra = rs.Fields(QStringLiteral("Letra")).Value();
        const bool sinComprobante = suc.isNull() && num.isNull() && letra.isNull();
        const bool esDeEste =
            !tc.isNull() && igual(u.ValorATexto(tc), TC) && !sinComprobante &&
            igual(u.ValorATexto(suc) + u.ValorATexto(num) + u.ValorATexto(letra), IdComprobante);
        if (!esDeEste)
            falla(QStringLiteral("El cheque informado ya se encuentra en cartera"), txtFields[0]);
    } else if (!tecleado.esCero()) {
        avisa(QStringLiteral(
            "Aviso: Ya se encuentra registrado un cheque con el mismo numero y banco!"));
    }
}

// A delivered own cheque must lie in an enabled cheque book and not be signed yet; a
// delivered cheque of others must be in portfolio or delivered by this very voucher.
void FrmCpteBancario::ValidaChequeEntregado() {
    // No account, an account missing from ma_cuentas, or a payment medium other than CH or DB
    // leaves nothing to check.
    if (kx::vb::Trim(PCuenta).isEmpty()) return;
    UtilidadesKor& u = utilidadesKor();
    ado::Recordset cuenta;
    if (!gDB().ExisteEnTabla(QStringLiteral("ma_cuentas"), PCuenta, QStringLiteral("Codigo"), &cuenta,
                             8, QString(), true))
        return;
    const QString medio = u.ValorATexto(cuenta.Fields(QStringLiteral("MedioDePago")));
    if (!igual(medio, QStringLiteral("CH")) && !igual(medio, QStringLiteral("DB"))) return;

    QLineEdit* banco = campo(QStringLiteral("IdBanco"));
    QLineEdit* serie = campo(QStringLiteral("Serie"));
    QLineEdit* numero = campo(QStringLiteral("CpteBancario"));
    // Every check below sees the number in the one form handed back.
    QString leido;
    if (!leeNumero(leido)) return;
    const QString nro = cheque::numeroCheque(serie->text(), leido);

    // TipoVista BC marks an own cheque: it must fall in a valid cheque-book range for bank and
    // series, and must not already be signed on this account. Either way the check ends here.
    if (igual(u.ValorATexto(cuenta.Fields(QStringLiteral("TipoVista"))), QStringLiteral("BC"))) {
        if (!cheque::RangoChequeValido(banco->text(), serie->text(), u.TextoADoble(leido), true))
            return falla(QStringLiteral(
                             "El Numero informado no es valido, verifique el control de Chequeras"),
                         numero);
        if (cheque::ExisteChFirmado(PCuenta, nro))
            falla(QStringLiteral("El Numero de Cheque ya se encuentra registrado"), numero);
        return;
    }

    ado::Recordset cartera;
    // A third-party cheque still in portfolio passes; otherwise it must have been delivered by
    // this voucher.
    if (cheque::ExisteChCartera(kx::vb::Trim(banco->text()), nro, cartera)) return;
    using kx::sql::escapa;
    ado::Recordset entregado;
    // Looks for an H line of this voucher with this number and bank. The bank and TC are formatted
    // to four characters, and IdComprobante is split into branch (first 4 characters), number
    // (next 8) and letter (13th), each value passed through escapa.
    cheque::abreLectura(
        QStringLiteral("Select Nrocomprobantebancario from mv_asientos where NroComprobanteBancario = '") +
            escapa(nro) + QStringLiteral("' and idbanco = '") +
            escapa(u.FormateaCodigo(kx::vb::Trim(banco->text()), 4)) +
            QStringLiteral("' and [debe-haber] = 'H' and tc = '") + escapa(u.FormateaCodigo(TC, 4)) +
            QStringLiteral("' and sucursal = '") + escapa(IdComprobante.mid(0, 4)) +
            QStringLiteral("' and numero = '") + escapa(IdComprobante.mid(4, 8)) +
            QStringLiteral("' and letra = '") + escapa(IdComprobante.mid(12, 1)) + u'\'',
        entregado);
    // No such line means the cheque is unknown, and the number field is flagged.
    if (!cheque::hayFila(entregado))
        return falla(QStringLiteral("El Cheque Informado es Inexistente!!"), numero);
    gDB().CierraRecordset(entregado);
}
