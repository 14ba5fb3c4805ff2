// Initial load: the window prepared for the next asset, the depreciation check and
// the save of a new asset, an improvement or a disposal with its calculation rows.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>
#include <optional>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "FormatoBienes.h"
#include "FrmMA_BienesUso.h"
#include "GuardaTransaccion.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "Moneda.h"
#include "Operador.h"
#include "RegistrosBienDeUso.h"
#include "Reloj.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using kx::GuardaTransaccion;

namespace {

// Caption of every message box in this file, both refusals and notices.
const QString kAviso = QStringLiteral("Aviso al Operador...");

// A date as typed (dd/mm/yyyy); a text that is no date is a type mismatch.
QDate fecha(const QString& texto) {
    // An empty result from LeeFecha raises a type mismatch under the name Actualizar_Datos, so
    // inside a step of the save it reaches that save's error handler like any other failed step.
    const std::optional<QDate> f = kx::vb::LeeFecha(texto);
    if (!f) kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("Actualizar_Datos"));
    return *f;
}

// A whole number as the runtime converts a text: blanks and empty text are no number.
qint32 entero(const QString& texto) {
    const UtilidadesKor& u = utilidadesKor();
    // Checked before converting, so a blank or empty field raises a type mismatch instead of
    // becoming 0.
    if (!u.EsNumerico(texto)) kx::vb::lanzaError(kx::errTypeMismatch);
    return kx::vb::CLng(u.TextoADoble(texto));
}

// One new row: a pending edit of a failed try is dropped first, so a retry writes the
// row once.
template <typename Asigna>
void agregaFila(ado::Recordset& rs, Asigna&& asigna) {
    // If asigna threw after AddNew, the recordset stays in edit mode with a half-filled row.
    // Cancelling that row first makes the retried step's AddNew begin clean rather than stack a
    // second pending row.
    if (rs.State() == ado::adStateOpen && rs.EditMode() != ado::adEditNone) rs.CancelUpdate();
    rs.AddNew();
    asigna();
    rs.Update();
}

// The shown code or number while it is still free, the next free one otherwise.
qint64 libre(const QString& mostrado, const QString& siguiente) {
    // Example, with 15 as the next free value: shown "20" gives 20, shown "15" gives 15, shown
    // "12" gives 15 because 12 is below the free range, and shown "" reads 0 and gives 15.
    const qint64 m = static_cast<qint64>(kx::vb::Val(mostrado));
    const qint64 s = static_cast<qint64>(kx::vb::Val(siguiente));
    return m > 0 && m >= s ? m : s;
}

// A code or number shown that another user took first: `que` says what carries `dado`.
QString tomadoPorOtro(const QLineEdit* campo, const QString& propuesto, const QString& dado,
                      const char* que) {
    // Builds "El <rótulo> <propuesto> ya lo tomó otro usuario: <que> <rótulo> <dado>.", with the
    // field's caption repeated before each number.
    const QString rotulo = FrmMA_BienesUso::rotuloDe(campo);
    return QStringLiteral("El ") + rotulo + u' ' + propuesto +
           QStringLiteral(" ya lo tomó otro usuario: ") + QString::fromUtf8(que) + u' ' + rotulo +
           u' ' + dado + u'.';
}

// A notice only: Information icon and a single OK button, so nothing depends on the answer.
void avisa(const QString& texto) {
    kx::operador().MsgBox(texto, kx::mb::Information | kx::mb::OK, kAviso);
}

// The number the save gives in place of the one shown, when another user took that one.
QString tomado(const QString& mostrado, qint64 dado, const QLineEdit* campo, const char* que) {
    const QString m = kx::vb::Trim(mostrado);
    // No notice when the field held no positive number or held exactly the number given. Example:
    // shown " 15 " with 15 given is trimmed to "15" and stays silent; shown "12" with 15 given is
    // told.
    if (kx::vb::Val(m) <= 0 || m == QString::number(dado)) return {};
    return tomadoPorOtro(campo, m, QString::number(dado), que);
}

}  // namespace

QString FrmMA_BienesUso::bajaDeOtroUsuario(const QString& codigo) {
    const UtilidadesKor& u = utilidadesKor();
    // Val turns the code into a plain number, so leading zeros or blanks still match the numeric
    // CODIGO, and a non-numeric or empty code queries CODIGO = 0.
    const QString clave = QString::number(static_cast<qint64>(kx::vb::Val(codigo)));
    ado::Recordset rs;
    QString sentencia =
        QStringLiteral("SELECT FECHA_BAJA, MOTIVO FROM MA_BIENES WHERE CODIGO = ") + clave;
    gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenForwardOnly,
                         ado::adLockReadOnly, -1, true);
    // A read that could not open throws an ErrorVB, so callers running this inside a handler step
    // see it as a failed step, not as "no disposal".
    if (rs.State() != ado::adStateOpen)
        throw kx::ErrorVB(ado::adErrObjectClosed,
                          QStringLiteral("No se pudo leer el Bien de Uso ") + clave);
    QString aviso;
    // No row means no asset with that code, and the notice stays empty. A refusal for a missing
    // code is decided by the callers.
    if (!rs.Bof()) {
        const QString baja = u.ValorATexto(rs.Fields(QStringLiteral("FECHA_BAJA")).Value());
        // Disposed of already when opened (a journal line reopened): not another user's.
        if (!baja.isEmpty() && baja != u.ValorATexto(bajaAlAbrir_)) {
            aviso = QStringLiteral("Otro usuario ya dio de baja el Bien de Uso ") + clave +
                    QStringLiteral(" el ") + baja;
            // The reason is appended in parentheses only when the stored MOTIVO is not blank after
            // trimming.
            const QString motivo = kx::vb::Trim(u.ValorATexto(rs.Fields(QStringLiteral("MOTIVO")).Value()));
            if (!motivo.isEmpty()) aviso += QStringLiteral(" (Motivo: ") + motivo + u')';
        }
    }
    // Closed on the normal path before returning. If the read throws, execution leaves before this
    // line.
    gDB().CierraRecordset(rs);
    return aviso;
}

// Only reads and may rewrite the CODIGO and Novedad_iD fields. The caller relies on the returned
// flag, and any message has already been shown by the time it returns.
bool FrmMA_BienesUso::aceptaFrenteAOtros() {
    QLineEdit* codigo = campo(QStringLiteral("CODIGO"));
    const QString clave = kx::vb::Trim(codigo->text());
    auto existe = [](const char* tabla, const QString& condicion) {
        return gDB().ExisteEnTabla(QString::fromLatin1(tabla), {}, QStringLiteral("CODIGO"),
                                   nullptr, 3, condicion, true);
    };
    // Normalised the same way as bajaDeOtroUsuario's key, so " 012" checks CODIGO = 12.
    const QString numero = QString::number(static_cast<qint64>(kx::vb::Val(clave)));
    // For a new asset, only a clash with a stored code matters. An empty code or one nobody stored
    // yet is accepted unchanged.
    if (EsAlta) {
        // The code the list proposed: the host stores the asset under what comes back.
        if (clave.isEmpty() || !existe("MA_BIENES", QStringLiteral("CODIGO = ") + numero))
            return true;
        const QString siguiente = kx::vb::Trim(Asiento().UltimoIDBienDeUso());
        if (siguiente.isEmpty()) return false;  // its error dialog was left
        codigo->setText(siguiente);
        avisa(tomadoPorOtro(codigo, clave, siguiente, "el Bien de Uso lleva el"));
        return true;
    }
    // With neither an improvement nor a disposal there is nothing another user could have changed,
    // so the acceptance goes on.
    if (!EsModificacion && !EsBaja) return true;
    if (const QString baja = bajaDeOtroUsuario(clave); !baja.isEmpty()) {
        kx::operador().MsgBox(baja + QStringLiteral(": no se puede aceptar."),
                              kx::mb::Exclamation | kx::mb::OK, kAviso);
        // The way back to the list: the asset shown cannot be accepted.
        controlesKor().DaFoco(*CmdBusoCancelar);
        return false;
    }
    // A number the window drew for an improvement it shows; one the records brought is
    // the line's own.
    QLineEdit* mejora = campo(QStringLiteral("Novedad_iD"));
    const QString id = kx::vb::Trim(mejora->text());
    // The improvement number is checked for a clash only when every condition holds: an
    // improvement, an asset not brought by the records (gBienDeUsoCargado false), a visible field,
    // a positive number, and that CODIGO/ID pair already stored. Any miss accepts as is.
    if (!EsModificacion || gBienDeUsoCargado || !mejora->isVisibleTo(this) ||
        kx::vb::Val(id) <= 0 ||
        !existe("MA_BIENES_NOVEDADES", QStringLiteral("CODIGO = ") + numero +
                                           QStringLiteral(" AND ID = ") +
                                           QString::number(static_cast<qint64>(kx::vb::Val(id)))))
        return true;
    // The next free improvement number of this asset. As with the code above, an empty answer
    // means its error dialog was left, and the acceptance stops.
    const QString siguiente = kx::vb::Trim(Asiento().UltimoIDNovedadBienDeUso(clave));
    if (siguiente.isEmpty()) return false;
    mejora->setText(siguiente);
    avisa(tomadoPorOtro(mejora, id, siguiente, "la mejora lleva el"));
    return true;
}

// Clears and closes every txtbuso field, then reopens only those a new asset is typed into, and
// proposes the next code. Each statement is its own handler step, so an error is answered for that
// statement alone.
void FrmMA_BienesUso::Datos_CargaInicial() {
    kx::ManejoErrores h = kx::ManejoErrores::con([](const kx::ErrorVB& e) {
        // Focus asked while the window loads, not yet shown: nothing to tell.
        if (e.Number() == kx::errInvalidProcedureCall) return kx::Accion::Siguiente;
        return kx::accionDeRespuesta(
            utilidadesKor().ReportaError(e, QStringLiteral("Datos_CargaInicial")));
    });
    QList<int> indices = txtbuso.indices();
    // Sorted so the fields are cleared and disabled in index order regardless of the order the
    // array returns.
    std::sort(indices.begin(), indices.end());
    for (int i : indices) {
        h.paso([&] { txtbuso[i]->setText(QString()); });
        h.paso([&] { txtbuso[i]->setEnabled(false); });
    }
    auto habilita = [&](const char* dataField) {
        h.paso([&] { campo(QString::fromLatin1(dataField))->setEnabled(true); });
    };
    habilita("CODIGO");
    // Enabled so it shows the proposed code, but read-only so the user cannot type over it.
    h.paso([&] { campo(QStringLiteral("CODIGO"))->setReadOnly(true); });
    habilita("Cuenta_Contable");
    habilita("Fecha_Compra");
    h.paso([&] {
        // The purchase date starts as today's date from kx::reloj, in the dd/MM/yyyy form that
        // fecha() reads back.
        campo(QStringLiteral("Fecha_Compra"))
            ->setText(kx::reloj::hoy().toString(QStringLiteral("dd/MM/yyyy")));
    });
    for (const char* f : {"Costo", "vida_util", "ubicacion", "afecta", "Periodo"}) habilita(f);
    // The amounts read zero as when the window opened, not empty.
    for (const char* f : {"Costo", "importe"})
        h.paso([&] { campo(QString::fromLatin1(f))->setText(kx::bienes::ceroMoneda()); });
    habilita("Valor_Recupero");
    h.paso([&] { campo(QStringLiteral("Valor_Recupero"))->setText(kx::bienes::ceroMoneda()); });
    h.paso([&] { LBLvALORrESIDUAL->setVisible(false); });
    // The residual value and its caption are hidden for a new asset. Only the recovery value is
    // offered.
    h.paso([&] { campo(QStringLiteral("Valor_Residual"))->setVisible(false); });
    habilita("descripcion");
    h.paso([&] {
        QLineEdit* codigo = campo(QStringLiteral("CODIGO"));
        // Remembered trimmed so that Actualizar_Datos can tell a form still holding this proposed
        // code (formNuevo) from one that opened a stored asset.
        codigo->setText(Asiento().UltimoIDBienDeUso());
        codigoPropuesto_ = kx::vb::Trim(codigo->text());
    });
    // Asked while the window may not be shown yet. That is the invalid-procedure-call case the
    // handler above skips silently.
    h.paso([&] { campo(QStringLiteral("Cuenta_Contable"))->setFocus(); });
    // The year's depreciation is calculated, not typed; the accumulated depreciation is typed.
    h.paso([&] { campoCalculo(QStringLiteral("DEP_EJERCICIO"))->setEnabled(false); });
    h.paso([&] { campoCalculo(QStringLiteral("dep_acumulada"))->setEnabled(true); });
    // Disposal date and reason are offered only in initial-load mode, and there the coefficient
    // cannot be typed.
    if (EsCargaInicial) {
        habilita("fecha_baja");
        habilita("motivo");
        h.paso([&] { campoCalculo(QStringLiteral("COEFICIENTE"))->setEnabled(false); });
    }
    h.paso([&] { FrmCalculo->setVisible(true); });
    h.paso([&] { lblDescPeriodo->setText(QStringLiteral("...")); });
}

// Answers True when the years from the purchase to the last closed fiscal year, minus one, do not
// exceed VidaUtil. Both references are only read here. Example: last closed period 20, purchase
// 15, life 5 gives limit 4, and 4 > 5 is false, so True. Purchase 13 gives 6 and False.
bool FrmMA_BienesUso::PermiteCalcularDep(qint32& VidaUtil, qint32& Codigo) {
    kx::ManejoErrores h = kx::ManejoErrores::conDialogo(QStringLiteral("PermiteCalcularDep"));
    const UtilidadesKor& u = utilidadesKor();
    qint32 ultimoCerrado = 0;
    qint32 compra = 0;
    bool resultado = false;
    bool hayCierre = false;
    ado::Recordset rsCierre, rsEjercicio, rsBien;
    auto lee = [](QString sentencia, ado::Recordset& rs) {
        gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenForwardOnly,
                             ado::adLockReadOnly, -1, true);
    };
    auto periodoDelCampo = [&] { compra = entero(campo(QStringLiteral("Periodo"))->text()); };

    h.paso([&] {
        lee(QStringLiteral(
                "SELECT MAX([fecha hasta]) AS [FECHA] FROM MV_EJERCICIOS WHERE (CERRADO = 1)"),
            rsCierre);
    });
    // Nothing closed limits nothing: the answer is True, as without a closing year.
    h.paso([&] {
        // MAX over no closed years still returns one row, with a NULL date. Both the NULL date and
        // the absence of a row mean nothing is closed.
        hayCierre = !rsCierre.Bof() && !rsCierre.Fields(QStringLiteral("Fecha")).isNull();
        if (!hayCierre) resultado = true;
    });
    // A step the error dialog told to leave turns the answer to False even when nothing was
    // closed.
    if (!hayCierre) return !h.debeSalir() && resultado;

    bool sigue = true;
    h.paso([&] {
        const QString cierre = u.FechaSQL(u.ValorATexto(rsCierre.Fields(QStringLiteral("Fecha"))));
        lee(QStringLiteral("SELECT PERIODO FROM MV_EJERCICIOS WHERE [FECHA HASTA]=") + cierre +
                QStringLiteral(" AND (CERRADO = 1)"),
            rsEjercicio);
    });
    h.paso([&] {
        // No period carries that closing date. The purchase period then comes from the Periodo
        // field and ultimoCerrado stays 0, so the limit is negative and the answer is True for any
        // life of 0 or more.
        if (rsEjercicio.Bof()) {
            sigue = false;
            return;
        }
        // Goes through entero, so a blank or non-numeric stored period is a type mismatch for the
        // dialog, not a zero.
        ultimoCerrado = entero(u.ValorATexto(rsEjercicio.Fields(QStringLiteral("Periodo"))));
    });
    if (!sigue) h.paso(periodoDelCampo);
    if (sigue) {
        h.paso([&] {
            lee(QStringLiteral("SELECT PERIODO FROM MA_BIENES WHERE CODIGO=") +
                    QString::number(Codigo),
                rsBien);
        });
        bool hayBien = false;
        h.paso([&] {
            hayBien = !rsBien.Bof();
            // The stored asset's own period takes precedence over whatever the field now shows.
            if (hayBien) compra = entero(u.ValorATexto(rsBien.Fields(QStringLiteral("Periodo"))));
        });
        if (!hayBien) h.paso(periodoDelCampo);  // an asset not saved yet
    }
    h.paso([&] {
        // Computed in 64 bits and checked against the 32-bit range, as Long arithmetic would
        // overflow. Out of range raises an overflow through the dialog, and the answer becomes
        // False.
        const qint64 limite = qint64(ultimoCerrado) - compra - 1;
        if (limite < std::numeric_limits<qint32>::min() ||
            limite > std::numeric_limits<qint32>::max())
            kx::vb::lanzaError(kx::errOverflow);
        resultado = !(limite > VidaUtil);
    });
    return !h.debeSalir() && resultado;
}

bool FrmMA_BienesUso::Actualizar_Datos() {
    const UtilidadesKor& u = utilidadesKor();
    ado::Connection& cnn = gDB().gCnn();
    // All writes below run on this connection. Leaving the method without confirma lets the guard
    // undo them.
    GuardaTransaccion transaccion(cnn);
    // Retry runs the failing step again; any other answer undoes the whole save.
    kx::ManejoErrores h = kx::ManejoErrores::con([&](const kx::ErrorVB& e) {
        return utilidadesKor().ReportaError(e, QStringLiteral("Actualizar_Datos")) ==
                       kx::resp::Retry
                   ? kx::Accion::Reintentar
                   : kx::Accion::Salir;
    });
    auto texto = [this](const char* f) { return campo(QString::fromLatin1(f))->text(); };
    auto textoCalculo = [this](const char* f) {
        return campoCalculo(QString::fromLatin1(f))->text();
    };
    // Returns false so a refusal can end the save with "return rechaza(...)".
    auto rechaza = [](const QString& mensaje) {
        kx::operador().MsgBox(mensaje, kx::mb::Exclamation | kx::mb::OK, kAviso);
        return false;
    };
    // A refusal that names a field leaves the user there.
    auto rechazaEn = [&rechaza](QLineEdit* campoNombrado, const QString& mensaje) {
        rechaza(mensaje);
        controlesKor().DaFoco(*campoNombrado);
        return false;
    };

    // A form that opened no stored asset holds a new one: a code another user took
    // meanwhile is theirs, never improved or disposed of from here.
    const bool formNuevo = !EsAlta && !codigoPropuesto_.isEmpty() &&
                           kx::vb::Trim(texto("CODIGO")) == codigoPropuesto_;
    // Example: the list proposed code 15, and the user chose an improvement without opening a
    // stored asset, so CODIGO still reads 15. The save then stores a new asset instead of an
    // improvement under a code that may now belong to someone else.
    if (formNuevo && EsModificacion) {
        EsAlta = true;
        EsModificacion = false;
    }

    // The fields first: what they hold is read only once they passed.
    if (!Valida_Campos()) return false;
    copiaRegistros();  // the records hold what passed, as the window shows it

    qint32 compra = 0, anterior = 0;
    if (!h.paso([&] {
            // compra is the purchase period. anterior is the period before the active one: active
            // period 10 gives anterior 9.
            compra = u.TextoAEntero(texto("PERIODO"));
            anterior = u.TextoAEntero(KXStuffContable::gPeriodoActual.toString()) - 1;
        }))
        return false;

    ado::Recordset rsCalculo, rsNovedades;
    // Whole tables opened dynamic with optimistic locking so that AddNew can append rows. A failed
    // open ends the save before the transaction begins.
    auto abre = [](ado::Recordset& rs, const char* tabla) {
        QString sentencia = QString::fromLatin1(tabla);
        gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenDynamic,
                             ado::adLockOptimistic, -1, true);
    };
    if (!h.paso([&] { abre(rsCalculo, "MV_CALCULO_BIENES"); })) return false;
    if (!h.paso([&] { AbrirRecordset(QStringLiteral("MA_BIENES")); })) return false;
    if (!h.paso([&] { abre(rsNovedades, "MA_BIENES_NOVEDADES"); })) return false;

    // A save that would write nothing is refused before anything begins.
    if (!EsAlta && !EsModificacion && !EsBaja)
        return rechaza(
            QStringLiteral("No hay nada para grabar: informe el código del Bien de Uso."));
    if (!EsAlta && EsModificacion && texto("NOVEDAD_ID").isEmpty())
        return rechaza(QStringLiteral("La mejora no tiene Nº Id. Mejoras: no se grabó nada."));
    // Reached only as a disposal, because the first refusal already excluded the case with no
    // mode.
    if (!EsAlta && !EsModificacion && texto("FECHA_BAJA").isEmpty())
        return rechaza(QStringLiteral("Debe informar la Fecha de Baja: no se grabó nada."));

    // Every row from here on lies inside this transaction.
    if (!h.paso([&] { transaccion.abre(); })) return false;

    // Key of the calculation rows: the asset's code, with ID 0 for a new asset or the
    // improvement's number for an improvement. A disposal writes no calculation rows.
    qint32 codigoFila = 0, idFila = 0;
    // The rows of the fiscal years before the active one: zeros for the older ones,
    // the opening sheet for the previous one.
    auto filasCalculo = [&](const char* campoTasa) {
        // Without a depreciation sheet, no calculation rows are written at all.
        if (SinPlanilla) return;
        const QString cuenta = texto("CUENTA_CONTABLE");
        // Example: purchase 5, anterior 9 (active 10) gives zero rows for 5, 6, 7 and 8, and then
        // the sheet row for 9. With purchase 9 the loop adds nothing.
        for (qint32 periodo = compra; anterior - compra > 0 && periodo <= anterior - 1; ++periodo) {
            h.paso([&] {
                agregaFila(rsCalculo, [&] {
                    rsCalculo.Fields(QStringLiteral("Codigo")).setValue(codigoFila);
                    rsCalculo.Fields(QStringLiteral("ID")).setValue(idFila);
                    rsCalculo.Fields(QStringLiteral("Periodo")).setValue(periodo);
                    rsCalculo.Fields(QStringLiteral("Cuenta")).setValue(cuenta);
                    for (const char* c : {"PERIODO_DE_CALCULO", "CA_VC", "COSTO", "Coeficiente",
                                          "PORCENTAJE_DEP", "DEP_EJERCICIO", "DEP_ACUMULADA"})
                        rsCalculo.Fields(QString::fromLatin1(c)).setValue(0);
                });
            });
        }
        // Bought in the active period, there is no earlier year for an opening sheet. Example:
        // active 10 and purchase 10 write no calculation rows.
        if (static_cast<qint64>(kx::vb::Val(KXStuffContable::gPeriodoActual.toString())) == compra)
            return;
        h.paso([&] {
            agregaFila(rsCalculo, [&] {
                const kx::Moneda costoInicio = u.TextoAMoneda(textoCalculo("COSTO_INICIO"));
                // Typed with the system's separator, as its check reads it.
                const double coeficiente = u.TextoADoble(textoCalculo("COEFICIENTE"));
                const QString meses = textoCalculo("PERIODO_CALCULO");
                rsCalculo.Fields(QStringLiteral("Codigo")).setValue(codigoFila);
                rsCalculo.Fields(QStringLiteral("ID")).setValue(idFila);
                rsCalculo.Fields(QStringLiteral("Cuenta")).setValue(kx::vb::Trim(cuenta));
                rsCalculo.Fields(QStringLiteral("Periodo")).setValue(anterior);
                rsCalculo.Fields(QStringLiteral("FECHA_CIERRE"))
                    .setValue(kx::vb::Trim(textoCalculo("FECHA_CIERRE")));
                rsCalculo.Fields(QStringLiteral("PERIODO_DE_CALCULO"))
                    .setValue(kx::vb::Trim(meses));
                // Adjusted cost is the opening cost times the coefficient. Example: 1000 × 1.25
                // stores 1250.
                rsCalculo.Fields(QStringLiteral("CA_VC"))
                    .setValue(costoInicio.aDouble() * coeficiente);
                rsCalculo.Fields(QStringLiteral("COSTO")).setValue(costoInicio.aDouble());
                rsCalculo.Fields(QStringLiteral("Coeficiente")).setValue(coeficiente);
                // Only the new asset's row (ID 0) carries the recovery value. An improvement's row
                // leaves it untouched.
                if (idFila == 0)
                    rsCalculo.Fields(QStringLiteral("Valor_Recupero"))
                        .setValue(u.TextoAMoneda(texto("Valor_Recupero")).aDouble());
                // The annual rate prorated by the months calculated. Example: a rate of 20 over 6
                // months stores 10.
                const double tasa =
                    u.TextoAMoneda(kx::bienes::tasaDe(*campo(QString::fromLatin1(campoTasa)))).aDouble();
                rsCalculo.Fields(QStringLiteral("PORCENTAJE_DEP"))
                    .setValue(tasa / 12 * kx::vb::Val(meses));
                rsCalculo.Fields(QStringLiteral("DEP_EJERCICIO"))
                    .setValue(u.TextoAMoneda(textoCalculo("DEP_EJERCICIO")).aDouble());
                rsCalculo.Fields(QStringLiteral("DEP_ACUMULADA"))
                    .setValue(u.TextoAMoneda(textoCalculo("DEP_ACUMULADA")).aDouble());
            });
        });
    };

    bool rechazado = false;
    QString motivoRechazo;
    // Shown only after the commit, so the user is never told of a number that a rolled-back save
    // did not store.
    QString aviso;  // what the user is told once the save committed
    // An improvement or a disposal of an asset another user disposed of meanwhile.
    auto dadoDeBaja = [&](const QString& codigo) {
        h.paso([&] { motivoRechazo = bajaDeOtroUsuario(codigo); });
        // A step the dialog told to leave is not counted as a refusal. The h.debeSalir() check at
        // the end handles that case.
        rechazado = !h.debeSalir() && !motivoRechazo.isEmpty();
        if (rechazado) motivoRechazo += QStringLiteral(": no se grabó nada.");
        return rechazado;
    };
    if (EsAlta) {
        // Drawn where no other writer can take it before the commit.
        QString siguiente;
        // Drawn on the transaction's own connection, so the number is read where the commit will
        // store it.
        h.paso([&] { siguiente = Asiento().UltimoIDBienDeUsoEnTransaccion(cnn); });
        if (!h.debeSalir() && siguiente.isEmpty()) return false;  // its dialog was left
        h.paso([&] {
            QLineEdit* codigo = campo(QStringLiteral("CODIGO"));
            // The shown code is kept if it is still free; otherwise the next free one is used, and
            // the difference is told after the commit.
            codigoFila = kx::vb::CLng(static_cast<double>(libre(codigo->text(), siguiente)));
            aviso = tomado(codigo->text(), codigoFila, codigo, "el Bien de Uso se grabó con el");
            // Written back before the row is filled. The row reads Codigo from this field, so it
            // carries the final number.
            codigo->setText(QString::number(codigoFila));
            idFila = 0;
        });
        h.paso([&] {
            agregaFila(*rsBienes, [&] {
                ado::Recordset& rs = *rsBienes;
                rs.Fields(QStringLiteral("Codigo")).setValue(kx::vb::Val(texto("CODIGO")));
                rs.Fields(QStringLiteral("Cuenta_Contable")).setValue(texto("CUENTA_CONTABLE"));
                rs.Fields(QStringLiteral("Cuenta_Ejercicio")).setValue(texto("CUENTA_EJERCICIO"));
                rs.Fields(QStringLiteral("Cuenta_Acumulada")).setValue(texto("CUENTA_ACUMULADA"));
                rs.Fields(QStringLiteral("Serie")).setValue(kx::vb::Trim(texto("serie")));
                rs.Fields(QStringLiteral("Fecha_Compra")).setValue(fecha(texto("FECHA_COMPRA")));
                rs.Fields(QStringLiteral("COSTO"))
                    .setValue(u.TextoAMoneda(texto("COSTO")).aDouble());
                rs.Fields(QStringLiteral("Vida_Util")).setValue(u.TextoADoble(texto("VIDA_UTIL")));
                // Always a point: every machine writes the rate in one form.
                rs.Fields(QStringLiteral("Porcentaje"))
                    .setValue(kx::Moneda::desdeDouble(u.TextoADoble(kx::bienes::tasaDe(*campo(QStringLiteral("PORCENTAJE")))))
                                  .formatea(u"00.00", u'.'));
                rs.Fields(QStringLiteral("Ubicacion")).setValue(texto("UBICACION"));
                rs.Fields(QStringLiteral("Afecta")).setValue(texto("AFECTA"));
                rs.Fields(QStringLiteral("Descripcion")).setValue(texto("DESCRIPCION"));
                rs.Fields(QStringLiteral("Periodo")).setValue(kx::vb::Val(texto("PERIODO")));
                rs.Fields(QStringLiteral("Valor_Recupero"))
                    .setValue(u.TextoAMoneda(texto("VALOR_RECUPERO")).aDouble());
                rs.Fields(QStringLiteral("PERIODO_TIEMPO")).setValue(0);
                rs.Fields(QStringLiteral("Unegocio"))
                    .setValue(u.FormateaCodigo(texto("UNEGOCIO"), 4));
            });
        });
        // The new asset's calculation rows prorate by the asset's own rate field.
        filasCalculo("PORCENTAJE");
    } else if (EsModificacion && !dadoDeBaja(kx::vb::Trim(texto("CODIGO")))) {
        const QString codigo = kx::vb::Trim(texto("CODIGO"));
        QString siguiente;
        h.paso([&] { siguiente = Asiento().UltimoIDNovedadBienDeUsoEnTransaccion(cnn, codigo); });
        if (!h.debeSalir() && siguiente.isEmpty()) return false;  // its dialog was left
        h.paso([&] {
            QLineEdit* mejora = campo(QStringLiteral("Novedad_iD"));
            codigoFila = kx::vb::CLng(u.TextoADoble(codigo));
            idFila = kx::vb::CLng(static_cast<double>(libre(mejora->text(), siguiente)));
            aviso = tomado(mejora->text(), idFila, mejora, "la mejora se grabó con el");
            mejora->setText(QString::number(idFila));
        });
        h.paso([&] {
            agregaFila(rsNovedades, [&] {
                ado::Recordset& rs = rsNovedades;
                rs.Fields(QStringLiteral("Codigo")).setValue(kx::vb::Val(codigo));
                rs.Fields(QStringLiteral("ID")).setValue(kx::vb::Val(texto("NOVEDAD_ID")));
                rs.Fields(QStringLiteral("Fecha")).setValue(fecha(texto("Novedad_Fecha")));
                rs.Fields(QStringLiteral("COSTO"))
                    .setValue(u.TextoAMoneda(texto("Novedad_Importe")).aDouble());
                rs.Fields(QStringLiteral("Valor_Recupero")).setValue(0.0);
                rs.Fields(QStringLiteral("Descripcion"))
                    .setValue(kx::vb::Trim(texto("NOVEDAD_DETALLE")));
                rs.Fields(QStringLiteral("Vida_Util"))
                    .setValue(u.TextoADoble(texto("NOVEDAD_Vida_Util")));
                rs.Fields(QStringLiteral("Porcentaje"))
                    .setValue(u.TextoADoble(kx::bienes::tasaDe(*campo(QStringLiteral("NOVEDAD_Porcentaje")))));
                rs.Fields(QStringLiteral("Periodo"))
                    .setValue(kx::vb::Val(u.ValorATexto(texto("periodo"))));
                rs.Fields(QStringLiteral("Mes_Operativo")).setValue(0);
                rs.Fields(QStringLiteral("Tipo_Reg")).setValue(QString());
                rs.Fields(QStringLiteral("Nro_Asiento")).setValue(0);
            });
        });
        // Improvement rows prorate by the improvement's own rate, with ID idFila.
        filasCalculo("Novedad_PORCENTAJE");
    } else if (!EsModificacion && (formNuevo || !dadoDeBaja(kx::vb::Trim(texto("CODIGO"))))) {
        const QString codigo = kx::vb::Trim(texto("CODIGO"));
        ado::Recordset rsBaja;
        h.paso([&] {
            QString sentencia =
                QStringLiteral("SELECT * FROM MA_BIENES WHERE CODIGO=") + kx::sql::texto(codigo);
            gDB().AbrirRecordset(sentencia, rsBaja, &gDB().gCnn(), ado::adOpenDynamic,
                                 ado::adLockOptimistic, -1, true);
        });
        h.paso([&] {
            // Refused when no asset has the code, or when the code is the proposed new one, whose
            // stored row, if any, belongs to another user.
            if (rsBaja.Bof() || formNuevo) {
                // A new asset typed with a disposal date ends here too: never dropped unsaid.
                rechazado = true;
                motivoRechazo =
                    (rsBaja.Bof()
                         ? QStringLiteral("No existe un Bien de Uso con el código ") + codigo
                         : QStringLiteral("El ") + rotuloDe(campo(QStringLiteral("CODIGO"))) +
                               u' ' + codigo + QStringLiteral(" ya lo tomó otro usuario")) +
                    QStringLiteral(": no se puede registrar su baja y no se grabó nada.\n"
                                   "Para un Bien de Uso nuevo deje vacía la Fecha de Baja.");
                return;
            }
            // Drops a pending edit left by a failed try, then edits the single selected row in
            // place.
            if (rsBaja.EditMode() != ado::adEditNone) rsBaja.CancelUpdate();
            rsBaja.MoveFirst();
            rsBaja.Fields(QStringLiteral("Fecha_Baja")).setValue(fecha(texto("FECHA_BAJA")));
            rsBaja.Fields(QStringLiteral("Motivo"))
                .setValue(kx::vb::Trim(u.QuitaCaracteres(texto("Motivo"), QChar(0))));
            rsBaja.Update();
        });
        // Closed in its own step, so a failed close is handled by the dialog like any other step.
        h.paso([&] { rsBaja.Close(); });
    }

    if (h.debeSalir()) return false;  // the guard undoes every row of this save
    // A refusal found within the transaction undoes every row already added, then leaves the user
    // on the code field.
    if (rechazado) {
        transaccion.deshace();
        return rechazaEn(campo(QStringLiteral("CODIGO")), motivoRechazo);
    }
    // A failed commit also returns False. The notice below is shown only after the commit
    // succeeds.
    if (!h.paso([&] { transaccion.confirma(); })) return false;
    if (!aviso.isEmpty()) avisa(aviso);
    return true;
}
