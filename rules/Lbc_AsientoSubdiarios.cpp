// The sub-journal report table: each entry's debit and credit lines side by side in
// AUX_SUBDIARIOS, rebuilt for the logged user in one transaction.

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <limits>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "Lbc_AsientoInterno.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "ProgresoKor.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx::reglas;
using kx::sql::texto;

namespace {

// One entry's lines of one side, in account order.
void abreLineas(kx::ManejoErrores& h, const QString& base, const char* lado, ado::Recordset& rs) {
    h.paso([&] {
        QString sentencia = base + QStringLiteral(" AND [DEBE-HABER] = '") + QLatin1String(lado) +
                            QStringLiteral("' ORDER BY CUENTA");
        gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenDynamic, ado::adLockReadOnly,
                             -1, true);
    });
}

}  // namespace

void Lbc_Asiento::GeneraAuxiliarSubdiarios(QString& Fecha_Desde, QString& Fecha_Hasta,
                                           QString& TipoSub, const QVariant& EsArchivoLegal) {
    DB_Dll& db = gDB();
    ado::Connection& cnn = db.gCnn();
    UtilidadesKor& u = utilidadesKor();
    ProgresoKor& progreso = progresoKor();
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("GeneraAuxiliarSubdiarios"));
    const QString tipo = kx::vb::Trim(TipoSub);
    bool enTransaccion = false;
    ado::Recordset entradas, aux, debe, haber;
    // Each account's description is looked up once per run.
    QHash<QString, QString> descripciones;
    const auto descripcion = [&](const QString& cuenta) {
        auto it = descripciones.find(cuenta);
        if (it == descripciones.end())
            it = descripciones.insert(
                cuenta,
                db.DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("DESCRIPCION"),
                              QStringLiteral("CODIGO"), 8, {}, true, false));
        return *it;
    };

    h.paso([&] {
        cnn.BeginTrans();
        enTransaccion = true;
    });
    h.paso([&] {
        cnn.Execute(QStringLiteral("DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = ") +
                        texto(kx::vb::Trim(KXStuffContable::gUsuarioLogeado)),
                    nullptr, -1);
    });
    if (kx::vb::Trim(Fecha_Desde).isEmpty()) Fecha_Desde = QStringLiteral("01/01/1990");
    QString sentencia;
    h.paso([&] {
        sentencia = QStringLiteral(
                        "SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO ASIENTO] FROM MV_ASIENTOS "
                        "WHERE RTRIM(LTRIM(TIPO_REG)) = ") +
                    texto(tipo) + QStringLiteral(" AND FECHA >= ") + u.FechaSQL(Fecha_Desde) +
                    QStringLiteral(" AND FECHA <= ") + u.FechaSQL(Fecha_Hasta) +
                    QStringLiteral(" ORDER BY [MES_OPERATIVO],[NUMERO ASIENTO]");
    });
    h.paso([&] {
        if (!sentencia.isEmpty())
            db.AbrirRecordset(sentencia, entradas, &cnn, ado::adOpenDynamic, ado::adLockReadOnly,
                              -1, true);
    });
    h.paso([&] {
        QString tabla = QStringLiteral("SELECT * FROM AUX_SUBDIARIOS");
        db.AbrirRecordset(tabla, aux, &cnn, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
    bool hayEntradas = false;
    h.paso([&] {
        exigeAbierto(entradas);
        hayEntradas = !entradas.Eof();
    });

    const QString titulo = EsArchivoLegal.isValid() && EsArchivoLegal.toBool()
                               ? QStringLiteral("Archivo Legal de Información")
                               : QStringLiteral("Generando Reporte de Subdiarios");
    const bool conVentana = hayEntradas && !h.debeSalir();
    if (conVentana) {
        progreso.AbreProgreso(titulo, true);
        u.PunteroEspera(true);
    }
    for (; conVentana && !h.debeSalir() && !entradas.Eof(); entradas.MoveNext()) {
        QString periodo, mes, numero, textoAsiento;
        // Read back from the table but spliced unquoted: whole numbers only.
        const bool leida = h.paso([&] {
            constexpr qint64 maximo = std::numeric_limits<qint32>::max();
            periodo = QString::number(enteroEnRango(
                u.ValorATexto(entradas.Fields(QStringLiteral("Periodo"))), 0, maximo));
            mes = QString::number(enteroEnRango(
                u.ValorATexto(entradas.Fields(QStringLiteral("MES_OPERATIVO"))), 0, maximo));
            numero = QString::number(enteroEnRango(
                u.ValorATexto(entradas.Fields(QStringLiteral("NUMERO ASIENTO"))), 0, maximo));
            textoAsiento = mes.rightJustified(4, u'0') + u'-' + numero.rightJustified(7, u'0');
        });
        if (!leida || numero.isEmpty()) continue;

        bool cancelado = false;
        progreso.ActualizaProgreso(cancelado, QStringLiteral("Generando el Reporte"), textoAsiento);
        if (cancelado) {
            progreso.MuestraProgreso(false);
            // Yes is no failure: what was written so far is kept.
            if (kx::operador().MsgBox(QStringLiteral("¿Realmente desea abortar el proceso?"),
                                      kx::mb::YesNo | kx::mb::Question, QString()) == kx::resp::Yes)
                break;
            progreso.CierraProgreso();
            progreso.AbreProgreso(titulo, true);
            progreso.ActualizaProgreso(cancelado, QStringLiteral("Generando el Reporte "),
                                       textoAsiento);
            progreso.MuestraProgreso(true);
        }

        const QString base =
            QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = ") +
            texto(tipo) + QStringLiteral(" AND [NUMERO ASIENTO] = ") + numero +
            QStringLiteral(" AND MES_OPERATIVO = ") + mes +
            QStringLiteral(" AND RTRIM(LTRIM(PERIODO)) = ") + periodo;
        abreLineas(h, base, "D", debe);
        abreLineas(h, base, "H", haber);
        bool porDebe = true;
        if (!h.paso([&] {
                exigeAbierto(debe);
                exigeAbierto(haber);
                porDebe = debe.RecordCount() >= haber.RecordCount();
                if (!debe.Eof()) debe.MoveFirst();
                if (!haber.Eof()) haber.MoveFirst();
            }))
            break;
        if (debe.State() == ado::adStateClosed || haber.State() == ado::adStateClosed) continue;

        ado::Recordset& guia = porDebe ? debe : haber;
        ado::Recordset& otra = porDebe ? haber : debe;
        const QString ladoGuia = porDebe ? QStringLiteral("_D") : QStringLiteral("_H");
        const QString ladoOtra = porDebe ? QStringLiteral("_H") : QStringLiteral("_D");
        const auto asignaLado = [&](ado::Recordset& linea, const QString& lado) {
            const QString cuenta = u.ValorATexto(linea.Fields(QStringLiteral("Cuenta")));
            aux.Fields(QStringLiteral("cuenta") + lado).setValue(cuenta);
            aux.Fields(QStringLiteral("descripcion") + lado).setValue(descripcion(cuenta));
            aux.Fields(QStringLiteral("importe") + lado)
                .setValue(linea.Fields(QStringLiteral("Importe")).Value());
        };
        for (; !h.debeSalir() && !guia.Eof(); guia.MoveNext()) {
            h.paso([&] {
                // A row retried or passed over after an error starts afresh.
                if (aux.EditMode() != ado::adEditNone) aux.CancelUpdate();
                aux.AddNew();
                const auto valor = [&](const char* campo) {
                    return guia.Fields(QLatin1String(campo)).Value();
                };
                const auto comoTexto = [&](const char* campo) {
                    return u.ValorATexto(valor(campo));
                };
                aux.Fields(QStringLiteral("Usuario")).setValue(KXStuffContable::gUsuarioLogeado);
                aux.Fields(QStringLiteral("Periodo")).setValue(kx::vb::Val(comoTexto("Periodo")));
                aux.Fields(QStringLiteral("Mes_Operativo"))
                    .setValue(kx::vb::Val(comoTexto("MES_OPERATIVO")));
                aux.Fields(QStringLiteral("numero asiento")).setValue(valor("NUMERO ASIENTO"));
                // FECHA is a date column: the line's date, whichever side drives.
                const QVariant fecha = valor("FECHA");
                aux.Fields(QStringLiteral("Fecha"))
                    .setValue(esNulo(fecha) ? QVariant() : QVariant(fechaDeValor(fecha)));
                for (const char* campo : {"TC", "Sucursal", "Numero", "Letra"})
                    aux.Fields(QLatin1String(campo)).setValue(comoTexto(campo));
                aux.Fields(QStringLiteral("Cabimporte")).setValue(valor("Cabimporte"));
                asignaLado(guia, ladoGuia);
                aux.Fields(QStringLiteral("Concepto")).setValue(comoTexto("Detalle"));
                const bool conOtra = !otra.Eof();
                if (conOtra) asignaLado(otra, ladoOtra);
                aux.Update();
                if (conOtra) otra.MoveNext();
            });
        }
    }

    if (h.debeSalir()) {
        // Left through the error dialog: nothing of this run stays.
        if (aux.State() != ado::adStateClosed) aux.CancelUpdate();
        if (enTransaccion && cnn.inTransaction()) {
            try {
                cnn.RollbackTrans();
            } catch (const kx::ErrorVB&) {
                // The failed transaction may already have been undone by the engine.
            }
        }
        if (conVentana) {
            u.PunteroEspera(false);
            progreso.CierraProgreso();
        }
        return;
    }
    if (aux.State() != ado::adStateClosed) aux.CancelUpdate();
    if (conVentana) {
        u.PunteroEspera(false);
        progreso.CierraProgreso();
    }
    h.paso([&] {
        if (enTransaccion) cnn.CommitTrans();
    });
    if (h.debeSalir() && enTransaccion && cnn.inTransaction()) {
        try {
            cnn.RollbackTrans();
        } catch (const kx::ErrorVB&) {
            // Nothing more can be undone.
        }
    }
}
