// Saving the account's additional data: add, update or delete its row through the
// window's recordset, then repeat the change in the point-of-sale and group databases.

#include <QDateTime>
#include <QLineEdit>
#include <algorithm>
#include <functional>

#include "Ado.h"
#include "BarraEstado.h"
#include "CamposPersonalizados.h"
#include "DB_Dll.h"
#include "GrillaFlex.h"
#include "GuardaTransaccion.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "ModGruposEmp.h"
#include "Operador.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "frmMA_CUENTASADIC.h"

using kx::vb::Trim;

namespace {

bool es(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

constexpr long kErrConversion = 3421;

// The current date and time in the stamp format "dd/mm/yy hh:mm".
QString ahoraTexto() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
}

void replica(long operacion, const QString& codigo) {
    ModGruposEmp::ReplicaRegistro(QStringLiteral("MA_CUENTASADIC"), operacion,
                                  kx::sql::texto(codigo), QString(), QString(), QString(),
                                  QString(), QString(), QString(), QString(), false);
}

}  // namespace

void frmMA_CUENTASADIC::informaOmitidos() {
    const QString texto = ModGruposEmp::AvisoDeDestinosSinDatos();
    barraEstado->setTextoPanel(QStringLiteral("MENSAJE"), texto);
    // The window returns to its caller after the save: a status line would go unseen.
    if (!FormaIndependiente && !texto.isEmpty())
        kx::operador().MsgBox(texto, kx::mb::OK | kx::mb::Information,
                              QStringLiteral("Aviso al operador..."));
}

void frmMA_CUENTASADIC::escribeCampo(QLineEdit* e) {
    const QString columna = kx::DataField(e);
    ado::Field& f = rsDatos->Fields(columna);
    const UtilidadesKor& u = utilidadesKor();
    // Refused here, a value its column cannot hold is named with its field and why; the
    // server would refuse the whole row later, naming none.
    const auto pon = [this, &f](const QVariant& v) {
        f.checkValue(v, &motivo_);
        f.setValue(v);
    };
    const QString valor = Trim(e->text());
    if (es(columna, "CODIGO")) {
        pon(valor.isEmpty() ? QVariant() : QVariant(valor));
        return;
    }
    if (es(columna, "IDCATEGORIA") || es(columna, "IDCOND_Cpra_Vta") ||
        es(columna, "DOCUMENTO_TIPO")) {
        // A field hidden by the account's view is no part of its data.
        pon(valor.isEmpty() || e->isHidden() ? QVariant() : QVariant(u.FormateaCodigo(valor, 4)));
        return;
    }
    const QString texto = u.ValorATexto(e->text());
    // An empty field over a column that holds nothing leaves it so: an empty amount is no
    // limit of 0.
    if (Trim(texto).isEmpty() && f.isNull()) return;
    DB_Dll& db = gDB();
    if (db.ADOText(f.Type())) {
        // Saving an untouched row changes none of its bytes: an empty field leaves a
        // column that holds nothing (Null or blanks) as it is.
        if (Trim(texto).isEmpty() && Trim(u.ValorATexto(f.Value())).isEmpty()) return;
        // A code of a lookup table is stored right-aligned, the way the suite's other
        // programs compare codes; names, streets, mails and notes are stored as typed.
        const bool esCodigo = !Trim(kx::Tag(e)).isEmpty();
        pon(esCodigo ? u.FormateaCodigo(texto, static_cast<int>(f.DefinedSize()))
                     : kx::vb::RTrim(texto));
    } else if (db.ADOCurrency(f.Type()) || db.ADONumeric(f.Type())) {
        // Letters would read as 0, and an amount beyond money's range overflows: both are
        // refused as the column refuses them.
        const kx::ErrorVB refusado(kErrConversion,
                                   QStringLiteral("La aplicación usa un valor de tipo incorrecto "
                                                  "para la operación actual."),
                                   QStringLiteral("ADODB"));
        if (!Trim(texto).isEmpty() && !u.EsNumerico(texto)) {
            motivo_ = QStringLiteral("debe ser un número");
            throw refusado;
        }
        kx::Moneda monto;
        try {
            monto = u.TextoAMoneda(texto);
        } catch (const kx::ErrorVB&) {
            motivo_ = QStringLiteral("supera el máximo del campo");
            throw refusado;
        }
        pon(QVariant::fromValue(monto));
    } else {
        pon(Trim(texto));
    }
}

namespace {

// Whether two values of one column, read alike, are the same value.
bool mismoValor(const QVariant& a, const QVariant& b) {
    const bool nuloA = !a.isValid() || a.isNull(), nuloB = !b.isValid() || b.isNull();
    if (nuloA || nuloB) return nuloA == nuloB;
    return a == b || utilidadesKor().ValorATexto(a) == utilidadesKor().ValorATexto(b);
}

}  // namespace

void frmMA_CUENTASADIC::recuerdaMostrado() {
    mostrado_ = Mostrado();
    mostrado_.conFila = rsDatos && rsDatos->State() != ado::adStateClosed && !rsDatos->Bof() &&
                        !rsDatos->Eof();
    if (mostrado_.conFila)
        for (int i = 0; i < rsDatos->FieldCount(); ++i)
            mostrado_.valores.insert(rsDatos->Fields(i).Name().toUpper(), rsDatos->Fields(i).Value());
    for (int i : txtFields.indices()) mostrado_.textos.insert(i, txtFields[i]->text());
}

bool frmMA_CUENTASADIC::escribe(int index) const {
    QLineEdit* e = txtFields[index];
    const QString columna = kx::DataField(e);
    // A field the user did not change is written back as stored, to the byte, whoever
    // stored it since: a legacy code stored unpadded, a name with blanks around it.
    if (e->text() != mostrado_.textos.value(index)) return true;
    // A code the account's view hides is no part of its data.
    const bool oculto = e->isHidden() && (es(columna, "IDCATEGORIA") || es(columna, "IDCOND_Cpra_Vta") ||
                                          es(columna, "DOCUMENTO_TIPO"));
    const QVariant v = mostrado_.valores.value(columna.toUpper());
    return oculto && v.isValid() && !v.isNull();
}

bool frmMA_CUENTASADIC::filaSinCambiosAjenos(kx::GuardaTransaccion& transaccion) {
    DB_Dll& db = gDB();
    if (rsDatos->State() != ado::adStateClosed) rsDatos->CancelUpdate();
    const bool conFila = db.ExisteEnTabla(Tabla, Trim(campo(QStringLiteral("CODIGO"))->text()),
                                          QStringLiteral("Codigo"), rsDatos.get(), 8, QString(), false);
    const auto rechaza = [&](const QString& mensaje, const std::function<void()>& enfoca) {
        // Nothing stays locked while the user reads.
        transaccion.deshace();
        HayError = true;
        utilidadesKor().PunteroEspera(false);
        enfoca();
        kx::operador().MsgBox(mensaje, kx::mb::OK | kx::mb::Exclamation,
                              QStringLiteral("Aviso al operador..."));
        enfoca();
        return false;
    };
    const bool borra = Baja && !Alta && !Modificacion;
    // A deletion that finds no row fails in its own step, as one of an account without data.
    if (borra && !conFila) return true;
    if (mostrado_.conFila && !conFila)
        return rechaza(QStringLiteral("Otro usuario eliminó los datos adicionales de esta cuenta "
                                      "desde que se mostró. No se grabó nada."),
                       [] {});
    const auto ajeno = [&](const QString& columna) {
        const QVariant antes = mostrado_.valores.value(columna.toUpper());
        const QVariant ahora =
            conFila && rsDatos->hasField(columna) ? rsDatos->Fields(columna).Value() : QVariant();
        return !mismoValor(antes, ahora);
    };
    if (borra) {
        // Another user's work on the row is not deleted unseen.
        bool cambiada = false;
        for (int i = 0; i < rsDatos->FieldCount() && !cambiada; ++i)
            cambiada = ajeno(rsDatos->Fields(i).Name());
        if (!cambiada) return true;
        return rechaza(QStringLiteral("Otro usuario modificó los datos adicionales de esta cuenta "
                                      "desde que se mostró. No se borró nada: vuelva a cargar la "
                                      "cuenta para ver lo que grabó."),
                       [] {});
    }
    // A row another user added meanwhile is updated, not added twice.
    if (conFila) {
        Alta = false;
        Modificacion = true;
    } else {
        Alta = true;
    }
    const auto mensaje = [](const QString& nombre) {
        return QStringLiteral("Otro usuario modificó el campo %1 desde que se mostró esta cuenta. "
                              "No se grabó nada: vuelva a cargar la cuenta para ver lo que "
                              "grabó.").arg(nombre);
    };
    QList<int> indices = txtFields.indices();
    std::sort(indices.begin(), indices.end());
    for (int i : indices) {
        QLineEdit* e = txtFields[i];
        if (i == 0 || !escribe(i) || !ajeno(kx::DataField(e))) continue;
        return rechaza(mensaje(rotulo(e)), [this, e] { enfocaCampo(e); });
    }
    for (int fila : CamposPersonalizados::Cambiados(*MSFlexGrid1)) {
        const QString columna = MSFlexGrid1->TextMatrix(fila, 0);
        if (!ajeno(columna)) continue;
        return rechaza(mensaje(columna), [this, fila] { CamposPersonalizados::MuestraCelda(*MSFlexGrid1, fila); });
    }
    return true;
}

void frmMA_CUENTASADIC::ActualizarDatos() {
    HayError = false;
    bool hecho = false;  // the row was stored or deleted
    QString codigo;
    const long operacion = Alta || Modificacion ? 1 : 3;

    // Retry runs the failing step again; any other answer leaves, and the save has failed.
    const auto informa = [this](const kx::ErrorVB& e) {
        utilidadesKor().PunteroEspera(false);
        const kx::Accion accion = kx::accionDeRespuesta(
            utilidadesKor().ReportaError(e, QStringLiteral("ActualizarDatos")));
        if (accion != kx::Accion::Reintentar) HayError = true;
        return accion;
    };

    // One try of the save: the re-read, the check against what was shown and the write,
    // in one transaction that holds the file's write lock from before the re-read to the
    // commit, so another user's write either is seen by the check or waits for this one.
    // True when the user asked to try it all again.
    const auto intenta = [&]() -> bool {
        HayError = false;
        // The custom values are read and checked first: a refusal's message then holds no
        // lock that another user's save would wait for.
        std::optional<QList<CamposPersonalizados::ValorPersonalizado>> personalizados;
        if (Alta || Modificacion) {
            personalizados = CamposPersonalizados::LeerPersonalizados(*MSFlexGrid1, *rsDatos);
            // Abandoned on a custom value, the save stores nothing at all.
            if (!personalizados) {
                HayError = true;
                return false;
            }
        }
        utilidadesKor().PunteroEspera(true);
        escribiendo_ = nullptr;
        kx::GuardaTransaccion transaccion(gDB().gCnn());
        bool otraVez = false;
        auto h = kx::ManejoErrores::con([&](const kx::ErrorVB& e) {
            // Nothing stays locked or half written while the user reads the message.
            transaccion.deshace();
            if (e.Number() != kErrConversion) {
                // A retry of the write alone would write over whatever another user saved
                // while the message was up: the whole save runs again instead.
                otraVez = informa(e) == kx::Accion::Reintentar;
                HayError = true;
                return kx::Accion::Salir;
            }
            utilidadesKor().PunteroEspera(false);
            HayError = true;
            const QString tag = escribiendo_ ? kx::Tag(escribiendo_) : QString();
            const QString columna = escribiendo_ ? kx::DataField(escribiendo_) : QString();
            // The message shows over the field it names, on its page, and leaves it there.
            QLineEdit* refusado = escribiendo_;
            if (refusado) enfocaCampo(refusado);
            kx::operador().MsgBox(
                QStringLiteral("Verifique las siguientes opciones: \n\n"
                               "1) Ha ingresado letras donde debe ingresar numeros\n\n"
                               "2) Debe ingresar una fecha y el formato es incorrecto\n\n"
                               "En el campo: ") +
                    tag + u'/' + columna +
                    (refusado && !motivo_.isEmpty() ? u'\n' + rotulo(refusado) + QStringLiteral(": ") + motivo_
                                                    : QString()),
                kx::mb::OK | kx::mb::Critical, QStringLiteral("Error en conversion de datos"));
            if (refusado) enfocaCampo(refusado);
            return kx::Accion::Salir;
        });

        if (!h.paso([&] { transaccion.abre(); })) return otraVez;
        // The row as stored now: what the user did not change keeps it, and what another
        // user changed since the account was shown is neither written over nor deleted.
        if (Alta || Modificacion || Baja) {
            bool sigue = false;
            if (!h.paso([&] { sigue = filaSinCambiosAjenos(transaccion); })) return otraVez;
            if (!sigue) return false;
        }

        if (Alta) {
            h.paso([&] { rsDatos->AddNew(); });
            h.paso([&] {
                rsDatos->Fields(QStringLiteral("fechahora_grabacion")).setValue(ahoraTexto());
            });
        } else if (Modificacion) {
            h.paso([&] {
                rsDatos->Fields(QStringLiteral("fechahora_modificacion")).setValue(ahoraTexto());
            });
        } else if (Baja) {
            h.paso([&] {
                codigo =
                    Trim(utilidadesKor().ValorATexto(rsDatos->Fields(QStringLiteral("Codigo"))));
                rsDatos->Delete();
                transaccion.confirma();
                hecho = true;
            });
            return otraVez;
        }

        QList<int> indices = txtFields.indices();
        std::sort(indices.begin(), indices.end());
        for (int i : indices) {
            // A new row takes its code whatever the field showed.
            if (!escribe(i) && !(Alta && i == 0)) continue;
            escribiendo_ = txtFields[i];
            motivo_.clear();
            h.paso([&] { escribeCampo(txtFields[i]); });
        }
        escribiendo_ = nullptr;

        h.paso([&] {
            const QString cuenta = campo(QStringLiteral("CODIGO"))->text();
            const auto tipoVista = [&] {
                return gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                                        QStringLiteral("TIPOVISTA"), QStringLiteral("CODIGO"), 8,
                                        QString(), true, false);
            };
            if (es(Trim(tipoVista()), "CL"))
                rsDatos->Fields(QStringLiteral("CLASE"))
                    .setValue(KXStuffContable::Cfg(QStringLiteral("ClaseDePrecioDefault")));
            if (es(Trim(tipoVista()), "PR"))
                rsDatos->Fields(QStringLiteral("CLASE"))
                    .setValue(KXStuffContable::Cfg(QStringLiteral("ClaseDePrecioDefaultCompras")));
        });
        h.paso([&] {
            if (personalizados) CamposPersonalizados::AsignaLeidos(*personalizados, *rsDatos);
        });
        // A row that lacks a field the user typed is not stored, nor repeated elsewhere: the
        // save as a whole failed.
        if ((Alta || Modificacion) && !HayError) {
            h.paso([&] {
                rsDatos->Update();
                codigo =
                    Trim(utilidadesKor().ValorATexto(rsDatos->Fields(QStringLiteral("Codigo"))));
                transaccion.confirma();
                hecho = true;
            });
        }
        return otraVez;
    };
    while (intenta()) {
    }

    utilidadesKor().PunteroEspera(false);
    if (!hecho) {
        // Nothing was stored: nothing is replicated and the typed values stay.
        HayError = true;
        if (rsDatos && rsDatos->State() != ado::adStateClosed) rsDatos->CancelUpdate();
        return;
    }
    auto h = kx::ManejoErrores::con(informa);
    h.paso([&] { replica(operacion, codigo); });
    if (!HayError) LimpiarFormulario();
    // Told on the cleared window, where it stays until the next account.
    h.paso([&] { informaOmitidos(); });
}
