// Loading an asset into the window.

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "Ado.h"
#include "DB_Dll.h"
#include "FormatoBienes.h"
#include "FrmMA_BienesUso.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "RegistrosBienDeUso.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

// An asset code as the register keeps it: a whole number. Anything else (the empty
// text included) names no asset, and never reaches a statement.
bool esCodigoBien(const QString& codigo) {
    // One to nine digits only: "0042" passes, while "-1", "1.5", "" and a ten-digit code do not.
    // The code is spliced unquoted into the statement below, so nothing but digits ever reaches
    // it.
    static const QRegularExpression entero(QStringLiteral("^[0-9]{1,9}$"));
    return entero.match(codigo).hasMatch();
}

// Trims before comparing, so " h " counts as the credit side.
bool esLadoHaber(const QString& lado) {
    return kx::vb::Trim(lado).compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Loads the asset named in CODIGO into the fields. Every database and field step runs through
// h.paso, and a step that returns false ends the method at that point.
void FrmMA_BienesUso::AsignarDatosBien() {
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo(QStringLiteral("AsignarDatosBien"));
    const UtilidadesKor& u = utilidadesKor();
    const QString clave = kx::vb::Trim(campo(QStringLiteral("CODIGO"))->text());
    // The side is read once, before loading, and drives both the disposal date and the
    // depreciation warning below.
    const QString lado = gBienDeUsoMov.DebeHaber.limpio();

    ado::Recordset rs;
    bool hayFila = false;
    // A code that is not a whole number skips the query entirely, leaving hayFila false, so the
    // window is treated as holding no stored asset.
    if (esCodigoBien(clave)) {
        QString sentencia =
            QStringLiteral("SELECT * FROM MA_BIENES WHERE LTRIM(RTRIM(CODIGO)) = ") + clave;
        if (!h.paso([&] {
                gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                hayFila = rs.State() == ado::adStateOpen && !rs.Bof();
            }))
            return;
    }

    // Whether the asset was disposed of as it opened tells a disposal another user
    // stores meanwhile (FrmMA_BienesUsoGraba.cpp).
    bajaAlAbrir_ = QVariant();
    // A code found stored is an existing asset, so the code proposed for a new one no longer
    // applies.
    if (hayFila) codigoPropuesto_.clear();
    if (hayFila && !h.paso([&] { bajaAlAbrir_ = rs.Fields(QStringLiteral("Fecha_Baja")).Value(); }))
        return;
    // With no row only the two depreciation accounts are filled from the typed account, and the
    // remaining fields keep what they hold. Both lookups are tried, since their results are not
    // checked, and the Accept button is left untouched.
    if (!hayFila) {
        const QString cuenta = kx::vb::Trim(campo(QStringLiteral("CUENTA_CONTABLE"))->text());
        h.paso([&] {
            campo(QStringLiteral("CUENTA_EJERCICIO"))
                ->setText(gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                                           QStringLiteral("CODIGO_DEPREC_EJERCICIO"),
                                           QStringLiteral("CODIGO"), 8, {}, true, false));
        });
        h.paso([&] {
            campo(QStringLiteral("CUENTA_ACUMULADA"))
                ->setText(gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                                           QStringLiteral("CODIGO_DEPREC_ACUMULADA"),
                                           QStringLiteral("CODIGO"), 8, {}, true, false));
        });
        if (rs.State() == ado::adStateOpen) gDB().CierraRecordset(rs);
        return;
    }

    // Numbers show one way wherever they come from: amounts and rates with two decimals
    // and the users' separator; the business unit as its code (the save pads it again
    // to the four characters it is stored in).
    using Muestra = QString (*)(const QString&);
    // Captureless lambdas convert to the plain function pointer Muestra, which lets a single table
    // hold every formatter.
    const Muestra comoTexto = [](const QString& t) { return t; };
    const Muestra importe = [](const QString& t) { return kx::bienes::formatoImporte(t); };
    const Muestra residual = [](const QString& t) {
        return kx::bienes::formatoImporte(t, kx::bienes::kFormatoResidual);
    };
    const Muestra unidad = [](const QString& t) { return kx::vb::Trim(t); };
    struct Columna {
        const char* columna;
        const char* campo;
        Muestra muestra;
    };
    // Columns are copied in this order; the first failing step returns, so the fields after it
    // keep their previous text. The rate uses the amount formatter, with two decimals.
    const Columna columnas[] = {
        {"Cuenta_Contable", "CUENTA_CONTABLE", comoTexto},
        {"Cuenta_Ejercicio", "CUENTA_EJERCICIO", comoTexto},
        {"Cuenta_Acumulada", "CUENTA_ACUMULADA", comoTexto},
        {"Fecha_Compra", "FECHA_COMPRA", comoTexto},
        {"COSTO", "COSTO", importe},
        {"Valor_Residual", "VALOR_RESIDUAL", residual},
        {"Fecha_Revaluacion", "FECHA_REVALUACION", comoTexto},
        {"Importe", "IMPORTE", importe},
        {"Vida_Util", "VIDA_UTIL", comoTexto},
        {"Porcentaje", "PORCENTAJE", importe},
        {"Ubicacion", "UBICACION", comoTexto},
        {"Afecta", "AFECTA", comoTexto},
        {"Descripcion", "DESCRIPCION", comoTexto},
        {"Valor_Recupero", "Valor_Recupero", importe},
        {"Serie", "serie", comoTexto},
        {"Periodo", "periodo", comoTexto},
        {"Unegocio", "UNEGOCIO", unidad},
    };
    for (const Columna& c : columnas) {
        if (!h.paso([&] {
                const QString texto = u.ValorATexto(rs.Fields(QString::fromLatin1(c.columna)));
                campo(QString::fromLatin1(c.campo))->setText(c.muestra(texto));
            }))
            return;
    }

    // In initial load the novelty ID becomes the asset's last one. Otherwise, on the credit side
    // only, the disposal date is taken from the novelty.
    if (EsCargaInicial) {
        h.paso([&] {
            campo(QStringLiteral("NOVEDAD_ID"))->setText(Asiento().UltimoIDNovedadBienDeUso(clave));
        });
    } else if (esLadoHaber(lado)) {
        h.paso([&] {
            kx::bienes::muestraTexto(*campo(QStringLiteral("FECHA_BAJA")),
                                     gNovedadBienDeUso.NOVEDAD_FECHA.texto());
        });
    }
    // Accept is enabled here, and the depreciation check below may disable it again.
    CmdBusoAceptar->setEnabled(true);

    // On the credit side an asset depreciated in earlier years cannot leave the books
    // before last year's depreciation was calculated.
    if (esLadoHaber(lado)) {
        // The warning needs every condition to hold: the last year in MV_EJERCICIOS is the active
        // one, the life is positive, and the purchase date falls before the active year's start.
        // For an active period of 12 it then looks for a calculation row of period 11.
        const double activo = kx::vb::Val(KXStuffContable::gPeriodoActual.toString());
        bool advierte = false;
        if (!h.paso([&] {
                advierte = false;
                if (kx::vb::Val(u.ValorATexto(gDB().BuscaMaximo(QStringLiteral("MV_EJERCICIOS"),
                                                                QStringLiteral("PERIODO")))) !=
                    activo)
                    return;
                const QVariant vida = rs.Fields(QStringLiteral("Vida_Util")).Value();
                if (vida.isNull() || vida.toDouble() <= 0) return;
                const QVariant compra = rs.Fields(QStringLiteral("Fecha_Compra")).Value();
                if (compra.isNull()) return;
                QString desde, hasta;
                Asiento().EjercicioRango(desde, hasta, KXStuffContable::gPeriodoActual);
                const auto inicio = kx::vb::LeeFecha(desde);
                const auto fechaCompra = kx::vb::LeeFecha(u.ValorATexto(compra));
                if (!inicio || !fechaCompra || !(*fechaCompra < *inicio)) return;
                const QString anterior = QString::number(static_cast<qint64>(activo) - 1);
                // The code is passed both as the searched value and inside the extra condition,
                // quoted there by kx::sql::texto.
                advierte = !gDB().ExisteEnTabla(
                    QStringLiteral("mv_calculo_bienes"), clave, QStringLiteral("CODIGO"),
                    nullptr, 8,
                    QStringLiteral("  codigo = ") + kx::sql::texto(clave) +
                        QStringLiteral(" and PERIODO = ") + anterior,
                    true);
            }))
            return;
        if (advierte) {
            kx::operador().MsgBox(
                QStringLiteral("Debe realizar el Calculo de Depreciaciones del Ejercicio ") +
                    QString::number(static_cast<qint64>(activo) - 1),
                kx::mb::Information | kx::mb::OK, QStringLiteral("ATENCION!"));
            // After the message the asset can still be viewed, but it cannot be accepted.
            CmdBusoAceptar->setEnabled(false);
        }
    }
    if (rs.State() == ado::adStateOpen) gDB().CierraRecordset(rs);
}
