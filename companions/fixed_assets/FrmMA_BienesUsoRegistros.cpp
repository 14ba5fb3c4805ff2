// The shared records in the window: showing them, enabling the fields by mode and
// side, and the acceptance that copies the fields back.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "DB_Dll.h"
#include "FormatoBienes.h"
#include "FrmMA_BienesUso.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "RegistrosBienDeUso.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

// Matches only when the whole text equals the side letter, case ignored: "h" matches "H", but a
// padded "H " does not, so a caller that needs the padding gone trims first.
bool esLado(const QString& texto, QStringView lado) {
    return texto.compare(lado, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Fills every field of the window from the shared records gBienDeUso, gBienDeUsoMov and
// gNovedadBienDeUso and from gMotivoBaja. With Nuevo, the two depreciation accounts come from the
// account table instead of the record, and the novelty fields are cleared rather than shown.
void FrmMA_BienesUso::Muestra_DatosBien(bool Nuevo) {
    using kx::bienes::formatoImporte;
    using kx::bienes::muestraTexto;
    // Looks a field up by its window name through campo and writes the text through muestraTexto,
    // so every field here is written the same way.
    auto pon = [this](const char* campoVentana, const QString& texto) {
        muestraTexto(*campo(QString::fromLatin1(campoVentana)), texto);
    };

    // Only a new asset outside initial load shrinks the window. The height passed to acorta is the
    // window height less both frames, plus 50: a height of 6000 with frames of 1500 and 2000 gives
    // 2550.
    if (Nuevo && !EsCargaInicial) {
        const float alto = float(Height()) - (float(HeightDe(frmBusoNovedades)) +
                                              float(HeightDe(FrmCalculo))) + 50.0f;
        acorta(alto, {CmdBusoAceptar, CmdBusoCancelar, CmdConsulta});
    }

    pon("CODIGO", gBienDeUso.CODIGO.limpio());
    pon("Cuenta_Contable", gBienDeUso.CUENTA_CONTABLE.limpio());
    pon("Cuenta_Ejercicio", gBienDeUso.CUENTA_EJERCICIO.limpio());
    pon("Cuenta_Acumulada", gBienDeUso.CUENTA_ACUMULADA.limpio());
    // Runs after the record's accounts are written above, and reads back the account just put in
    // Cuenta_Contable. A new asset therefore shows the depreciation accounts that MA_CUENTAS holds
    // for it, overwriting whatever the record carried.
    if (Nuevo) {
        const QString cuenta = kx::vb::Trim(campo(QStringLiteral("Cuenta_Contable"))->text());
        pon("Cuenta_Ejercicio",
            gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                             QStringLiteral("CODIGO_DEPREC_EJERCICIO"), QStringLiteral("CODIGO"),
                             8, {}, true, false));
        pon("Cuenta_Acumulada",
            gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                             QStringLiteral("CODIGO_DEPREC_ACUMULADA"), QStringLiteral("CODIGO"),
                             8, {}, true, false));
    }

    pon("Fecha_Compra", gBienDeUso.FECHA_COMPRA.limpio());
    pon("Costo", formatoImporte(gBienDeUso.COSTO.limpio()));
    // The residual value takes a different path from the other amounts: record text, then money,
    // then formatted with kFormatoResidual.
    pon("Valor_Residual",
        kx::bienes::formatoMoneda(
            utilidadesKor().TextoAMoneda(utilidadesKor().ValorATexto(gBienDeUso.VALOR_RESIDUAL.texto())),
            kx::bienes::kFormatoResidual));
    pon("Fecha_revaluAcion", gBienDeUso.FECHA_REVALUACION.limpio());
    pon("importe", formatoImporte(gBienDeUso.IMPORTE.limpio()));
    pon("vida_util", gBienDeUso.VIDA_UTIL.limpio());
    pon("porcentaje", gBienDeUso.PORCENTAJE.limpio());
    pon("ubicacion", gBienDeUso.UBICACION.limpio());
    pon("afecta", gBienDeUso.AFECTA.limpio());
    pon("descripcion", gBienDeUso.DESCRIPCION.limpio());
    pon("fecha_baja", gBienDeUso.FECHA_BAJA.limpio());
    {
        // NUL characters are removed before trimming, so a motive made only of them shows as an
        // empty field.
        QString motivo = gMotivoBaja;
        motivo.remove(QChar(u'\0'));
        pon("motivo", kx::vb::Trim(motivo));
    }
    // No recovery value yet is none: it reads zero, as the new asset's amounts do.
    const QString recupero = formatoImporte(gBienDeUsoMov.VALOR_RECUPERO.limpio());
    pon("Valor_Recupero", recupero.isEmpty() ? kx::bienes::ceroMoneda() : recupero);

    // A new asset starts with no novelty. The period is filled with the current one only outside
    // initial load; in initial load it is left for the user.
    if (Nuevo) {
        for (const char* c : {"Novedad_iD", "Novedad_Detalle", "Novedad_Fecha", "Novedad_Importe"})
            campo(QString::fromLatin1(c))->clear();
        if (!EsCargaInicial)
            pon("Periodo", kx::vb::Trim(KXStuffContable::gPeriodoActual.toString()));
    } else {
        // An existing asset shows its stored novelty ID when Val reads it as non-zero. An empty or
        // zero ID is replaced by the last novelty ID that Asiento gives for the code already
        // written into CODIGO above.
        if (kx::vb::Val(gNovedadBienDeUso.NOVEDAD_ID.texto()) != 0)
            pon("Novedad_iD", kx::vb::Trim(gNovedadBienDeUso.NOVEDAD_ID.texto()));
        else
            pon("Novedad_iD", kx::vb::Trim(Asiento().UltimoIDNovedadBienDeUso(
                                  kx::vb::Trim(campo(QStringLiteral("CODIGO"))->text()))));
        pon("Novedad_Detalle", gNovedadBienDeUso.NOVEDAD_DETALLE.limpio());
        pon("Novedad_Fecha", gNovedadBienDeUso.NOVEDAD_FECHA.limpio());
        pon("Novedad_Importe", formatoImporte(gNovedadBienDeUso.NOVEDAD_IMPORTE.limpio()));
    }

    // Shown as stored: the whole fixed-width text, padding and all.
    pon("Novedad_Vida_Util", gBienDeUsoMov.NOVEDAD_VIDA_UTIL.texto());
    pon("Novedad_porcentaje", gBienDeUsoMov.NOVEDAD_PORCENTAJE.texto());
}

// Enables or disables both frames together. The disposal rule turns them off and clearing the
// disposal date turns them back on.
void FrmMA_BienesUso::habilitaMarcos(bool habilitados) {
    FrmCalculo->setEnabled(habilitados);
    frmBusoNovedades->setEnabled(habilitados);
}

// Sets which fields can be edited from EsCargaInicial and Nuevo. Later calls override earlier
// ones, so the order matters: CODIGO is enabled first and then disabled outside initial load, and
// serie is enabled in initial load and then set to Nuevo further down.
void FrmMA_BienesUso::Habilita_BienDeUso(bool Nuevo) {
    auto habilita = [this](std::initializer_list<const char*> campos, bool valor) {
        for (const char* c : campos) campo(QString::fromLatin1(c))->setEnabled(valor);
    };
    const bool inicial = EsCargaInicial;
    // Another asset, or a new one: a disposal typed before no longer holds the frames.
    habilitaMarcos(true);

    habilita({"CODIGO"}, true);
    habilita({"Cuenta_Contable", "Cuenta_Ejercicio", "Cuenta_Acumulada", "porcentaje",
              "Novedad_porcentaje", "Fecha_Compra", "Novedad_iD"},
             false);
    // In initial load the cost, residual value and period can be typed only for a new asset.
    if (inicial) {
        habilita({"Costo", "Valor_Residual", "Periodo"}, Nuevo);
        habilita({"Fecha_revaluAcion", "importe"}, false);
    } else {
        habilita({"Costo", "Valor_Residual", "Periodo", "Fecha_revaluAcion", "importe",
                  "Periodo_revaluacion", "CODIGO"},
                 false);
        LblMensajeDepreciable->setVisible(false);
    }
    habilita({"vida_util", "ubicacion", "descripcion", "afecta"}, Nuevo);
    habilita({"fecha_baja", "motivo"}, !Nuevo);

    // On the credit side the disposal takes the date of the journal line, as stored.
    if (esLado(gBienDeUsoMov.DebeHaber.texto(), u"H")) {
        // Comes after fecha_baja was enabled for an existing asset, so on the credit side it ends
        // up locked and showing the novelty date.
        QLineEdit* baja = campo(QStringLiteral("fecha_baja"));
        baja->setEnabled(false);
        kx::bienes::muestraTexto(*baja, gNovedadBienDeUso.NOVEDAD_FECHA.texto());
    }

    if (inicial) {
        habilita({"Novedad_Fecha", "Novedad_Importe", "Novedad_Vida_Util", "Novedad_Detalle",
                  "serie"},
                 true);
        // The purchase-data frame opens for a modification or a new asset. The purchase date is
        // emptied in either case and can be typed only for a new one.
        FrmBusoDatosCompra->setEnabled(EsModificacion || Nuevo);
        QLineEdit* compra = campo(QStringLiteral("Fecha_Compra"));
        compra->clear();
        compra->setEnabled(Nuevo);
        habilita({"Fecha_revaluAcion", "importe"}, false);
    } else {
        habilita({"Novedad_Fecha", "Novedad_Importe"}, false);
        habilita({"Novedad_Detalle"}, !Nuevo);
    }
    habilita({"Valor_Recupero", "serie"}, Nuevo);

    // The business unit can be edited only in initial load; outside it the field and its label,
    // when it has one, are hidden.
    QLineEdit* unegocio = campo(QStringLiteral("UNEGOCIO"));
    unegocio->setEnabled(inicial);
    if (!inicial) {
        unegocio->setVisible(false);
        if (QLabel* r = etiquetaDe(unegocio)) r->setVisible(false);
    }

    // In initial load the novelty frame shows for any asset except a new one that is not being
    // modified. Outside initial load everything is hidden first, and only an existing asset on the
    // trimmed debit side gets the frame back.
    if (inicial) {
        frmBusoNovedades->setVisible(!EsAlta || EsModificacion);
    } else {
        frmBusoNovedades->setVisible(false);
        LblMensajeNovedad->setVisible(false);
        FrmCalculo->setVisible(false);
        if (esLado(kx::vb::Trim(gBienDeUsoMov.DebeHaber.texto()), u"D") && !Nuevo)
            frmBusoNovedades->setVisible(true);
    }
}

// The credit side locks the new-asset button and the life fields. The debit side acts only when
// the asset is not a disposal and is either new or being modified; any other side text changes
// nothing.
void FrmMA_BienesUso::Habilita_SegunDebeHaber(const QString& DebeHaber, bool Alta, bool Baja,
                                              bool Modificacion) {
    auto habilita = [this](const char* c, bool valor) {
        campo(QString::fromLatin1(c))->setEnabled(valor);
    };
    if (esLado(DebeHaber, u"H")) {
        CmdAlta->setEnabled(false);
        habilita("Novedad_Detalle", false);
        habilita("Novedad_Vida_Util", false);
        habilita("vida_util", false);
    } else if (esLado(DebeHaber, u"D") && !Baja && (Alta || Modificacion)) {
        // Modificacion wins over Alta: an existing asset keeps its useful life.
        habilita("vida_util", !Modificacion);
        habilita("fecha_baja", false);
        habilita("motivo", false);
    }
}

// Copies each field's untrimmed text back by name. The series, the novelty rate and life, and the
// recovery value go to gBienDeUsoMov, and the motive goes to gMotivoBaja.
void FrmMA_BienesUso::copiaRegistros() {
    auto texto = [this](const char* c) { return campo(QString::fromLatin1(c))->text(); };
    gBienDeUso.CODIGO = texto("CODIGO");
    gBienDeUso.CUENTA_CONTABLE = texto("CUENTA_CONTABLE");
    gBienDeUso.CUENTA_EJERCICIO = texto("CUENTA_EJERCICIO");
    gBienDeUsoMov.SERIE = texto("serie");
    gBienDeUso.CUENTA_ACUMULADA = texto("CUENTA_ACUMULADA");
    gBienDeUso.FECHA_COMPRA = texto("FECHA_COMPRA");
    gBienDeUso.COSTO = texto("COSTO");
    gBienDeUso.VALOR_RESIDUAL = texto("VALOR_RESIDUAL");
    gBienDeUso.FECHA_REVALUACION = texto("FECHA_REVALUACION");
    gBienDeUso.IMPORTE = texto("IMPORTE");
    gBienDeUso.VIDA_UTIL = texto("VIDA_UTIL");
    gBienDeUso.PORCENTAJE = texto("PORCENTAJE");
    gBienDeUso.UBICACION = texto("UBICACION");
    gBienDeUso.AFECTA = texto("AFECTA");
    gBienDeUso.DESCRIPCION = texto("DESCRIPCION");
    gBienDeUso.FECHA_BAJA = texto("FECHA_BAJA");
    gMotivoBaja = texto("MOTIVO");
    gNovedadBienDeUso.NOVEDAD_ID = texto("NOVEDAD_ID");
    gNovedadBienDeUso.NOVEDAD_DETALLE = texto("NOVEDAD_DETALLE");
    gNovedadBienDeUso.NOVEDAD_FECHA = texto("NOVEDAD_FECHA");
    gNovedadBienDeUso.NOVEDAD_IMPORTE = texto("NOVEDAD_IMPORTE");
    gBienDeUsoMov.NOVEDAD_PORCENTAJE = texto("Novedad_porcentaje");
    gBienDeUsoMov.NOVEDAD_VIDA_UTIL = texto("Novedad_Vida_Util");
    gBienDeUsoMov.VALOR_RECUPERO = texto("Valor_Recupero");
}

void FrmMA_BienesUso::CmdBusoAceptar_Click() {
    // A refused acceptance leaves the texts as typed in the records; one that passes
    // fills them again from the validated fields (the save does it in initial load),
    // since validation fills the rates and rewrites the amounts.
    copiaRegistros();

    // In initial load, validation and storing are left to Actualizar_Datos. Only when it returns
    // true is the window reset for the next asset.
    if (EsCargaInicial) {
        // Only a committed save starts the next asset; otherwise the typed data stays.
        if (Actualizar_Datos()) {
            Inicializa();
            Datos_CargaInicial();
        }
        return;
    }
    // aceptaFrenteAOtros runs only after Valida_Campos passes; either refusal leaves the window
    // open with the texts already copied.
    if (!Valida_Campos() || !aceptaFrenteAOtros()) return;
    copiaRegistros();
    // Acceptance is complete: the window takes the height given by altoCompleto and pAceptado is
    // set before Descargar closes it.
    setHeight(altoCompleto());
    pAceptado = true;
    Descargar();
}
