// The account window's field validation, code descriptions, lookups, editing switch
// and the views that show or hide the optional commercial fields.

#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QTabWidget>

#include "Ado.h"
#include "DB_Dll.h"
#include "Def_QConsulta.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "SqlTexto.h"
#include "UtilKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "frmMA_CUENTASADIC.h"

using kx::vb::Trim;

namespace {

// Case-insensitive whole-string equality against a Latin-1 literal, used for column names and
// configuration values: es("codigo", "CODIGO") is true, es("CODIGO_X", "CODIGO") is false.
bool es(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Case-insensitive prefix test. "V_TA_X" does not start with "TA_", so MostrarDetalle must test
// both prefixes to tell a plain table tag from a view tag.
bool empieza(const QString& texto, const char* prefijo) {
    return texto.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

const QString kDebeIngresar = QStringLiteral("Debe ingresar el campo : ");

// MostrarDetalle sets exactly this text for a code its table lacks, and Campo_valida compares
// against it to append the field's caption only in that case.
const QString kCodigoIncorrecto = QStringLiteral("CODIGO INCORRECTO");

// The field each listed text of a view controls, with its caption in Label1 and its
// description in lblDetalle (-1: none).
struct CampoDeVista {
    const char* texto;
    const char* columna;
    int label1;
    int detalle;
};
// Each entry's label1 and detalle index Label1 and lblDetalle. DeterminaVista shows or hides the
// field and its labels together, depending on whether the view lists the entry's texto.
constexpr CampoDeVista kCamposDeVista[] = {
    {"Condición de Compra Venta", "IDCOND_Cpra_Vta", 0, 4},
    {"Limite de Crédito", "LIMITE_CREDITO", 3, -1},
    {"Categoría", "IDCATEGORIA", 1, 5},
};

// Trimmed text of a column's value, as ValorATexto renders it.
QString texto(ado::Recordset& rs, const char* columna) {
    return Trim(utilidadesKor().ValorATexto(rs.Fields(QString::fromLatin1(columna))));
}

}  // namespace

// ---------------------------------------------------------------- one field

void frmMA_CUENTASADIC::Campo_valida(int Index, QLineEdit* Campo) {
    // HayError is reset first because MostrarDetalle and validaCuenta only ever set it to true; a
    // stale error from an earlier field would otherwise block this one.
    HayError = false;
    const QString valor = Trim(Campo->text());
    // The edit's DataField, not its index, picks which rule below applies; every comparison
    // ignores case.
    const QString columna = kx::DataField(Campo);
    QString mensaje;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("Campo_valida"));
    h.paso([&] {
        const auto falla = [&](const QString& m) {
            HayError = true;
            mensaje = m;
        };
        if (es(columna, "CODIGO")) {
            if (FormaIndependiente) {
                if (!validaCuenta(valor, mensaje)) HayError = true;
            } else {
                // The title describes the account held in gCuentaDatosAdicionales, not the typed
                // value, so an embedded window keeps describing the account it was opened for.
                LblTitulo->setText(gDB().DatosTabla(
                    QStringLiteral("MA_CUENTAS"), KXStuffContable::gCuentaDatosAdicionales,
                    QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), 8, QString(), true,
                    false));
                DeterminaVista(valor);
            }
        } else if (es(columna, "CALLE") || es(columna, "NUMERO") || es(columna, "CPOSTAL") ||
                   es(columna, "LOCALIDAD") || es(columna, "PROVINCIA") || es(columna, "PAIS")) {
            // Address fields only need to be non-empty. The message names the field through its
            // tooltip.
            if (valor.isEmpty()) falla(kDebeIngresar + Campo->toolTip());
        } else if (es(columna, "NUMERO_DOCUMENTO")) {
            // The length check is exact: a document such as "20-12345678-9" has 13 characters and
            // passes, while the same number without dashes fails.
            if (valor.isEmpty()) falla(kDebeIngresar + QStringLiteral("Número de Documento"));
            else if (valor.size() != 13) falla(QStringLiteral("La C.U.I.T. debe tener 13 caracteres"));
        }
    });
    // A code the user cannot change (hidden by the account's view, or on a page its view
    // closed) must not stop the save when its table no longer holds it.
    h.paso([&] {
        // The description lookup runs only when the first step found no error, the field names a
        // table in its Tag, and the user can still edit it.
        if (!HayError && !Trim(kx::Tag(Campo)).isEmpty() && editable(Campo)) {
            MostrarDetalle(columna, mensaje);
            if (HayError && mensaje == kCodigoIncorrecto)
                mensaje += QStringLiteral(" en el campo : ") + rotulo(Campo);
        }
    });
    if (HayError) {
        // The message shows over the field it names, on its page.
        enfocaCampo(txtFields[Index]);
        kx::operador().MsgBox(mensaje, kx::mb::OK | kx::mb::Information,
                              QStringLiteral("Aviso al operador..."));
        mensaje.clear();
        enfocaCampo(txtFields[Index]);
    }
}

// isHidden is true only for an edit hidden by its own flag, as DeterminaVista sets it. An edit on
// a page disabled by setTabEnabled reports itself as not enabled.
bool frmMA_CUENTASADIC::editable(const QLineEdit* e) { return !e->isHidden() && e->isEnabled(); }

bool frmMA_CUENTASADIC::validaCuenta(const QString& valor, QString& mensaje) {
    // The global account is set before the existence check, so even a rejected code becomes the
    // current account.
    KXStuffContable::gCuentaDatosAdicionales = valor;
    DB_Dll& db = gDB();
    ado::Recordset cuenta;
    const bool existe = db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), valor,
                                         QStringLiteral("CODIGO"), &cuenta, 8, QString(), false);
    if (!existe) {
        db.CierraRecordset(cuenta);
        LblTitulo->setText(QStringLiteral("..."));
        mensaje = QStringLiteral("La cuenta ingresada no existe!!!");
        return false;
    }
    LblTitulo->setText(texto(cuenta, "Descripcion"));
    const QVariant titulo = cuenta.Fields(QStringLiteral("Titulo")).Value();
    const QString vista = texto(cuenta, "TipoVista");
    db.CierraRecordset(cuenta);
    // A null Titulo counts as a title account and is refused. The account passes only when it is
    // not a title account, the USADATOSADIC setting is "SI" in any case, and TipoVista is
    // non-empty.
    const bool esTitulo = titulo.isNull() || titulo.toBool();
    if (esTitulo || !es(KXStuffContable::Cfg(QStringLiteral("USADATOSADIC")), "SI") ||
        vista.isEmpty()) {
        mensaje = QStringLiteral(
            "La cuenta Ingresada no pertenece a ningún rango de datos adicionales!!!");
        return false;
    }
    // A save that failed earlier may have left changes pending in the recordset.
    if (rsDatos->State() != ado::adStateClosed) rsDatos->CancelUpdate();
    // rsDatos is left holding the account's row from Tabla when there is one. Its presence decides
    // between a new record (Alta) and an edit (Modificacion), and exactly one of the three flags
    // ends up true.
    const bool conFila = db.ExisteEnTabla(Tabla, valor, QStringLiteral("Codigo"), rsDatos.get(), 8,
                                          QString(), false);
    if (!conFila) {
        Alta = true;
        Baja = false;
        Modificacion = false;
        // The grid shows the account's (empty) custom fields, not the previous account's;
        // during GRABAR it keeps what was typed.
        if (!Grabando) asignaGrilla();
    } else {
        Modificacion = true;
        Alta = false;
        Baja = false;
        if (!Grabando) {
            MostrarRegistro();
            // A stored code its table no longer holds shows "..." beside it; it is no
            // fault of the account code, which would otherwise show an empty message.
            HayError = false;
        }
    }
    habilitaBorrar();
    DetalleOn(true);
    // DeterminaVista returns early when the account falls in no range or its view is empty,
    // leaving the visibility from the previous account.
    DeterminaVista(valor);
    // During GRABAR the account stays as it was shown, with what the user typed since.
    if (!Grabando) recuerdaMostrado();
    // The last save's word on the points of sale is not about this account.
    limpiaMensaje();
    return true;
}

// Each detail label whose Tag starts with "TA_" or "V_TA_" and equals the edit's Tag shows the
// description of the edit's code. An empty code shows "..." without error. A code missing from its
// table sets the message and stops at that label, leaving later labels unchanged.
void frmMA_CUENTASADIC::MostrarDetalle(const QString& Campo, QString& Mensaje) {
    // Any failure here counts as a refused code; the caller shows the message. A
    // refused code keeps no description of the code it replaced.
    QLabel* actual = nullptr;
    try {
        for (QLabel* etiqueta : lblDetalle) {
            const QString t = Trim(etiqueta->property("Tag").toString());
            const bool deVista = empieza(t, "V_TA_");
            if (!empieza(t, "TA_") && !deVista) continue;
            QLineEdit* e = campo(Campo);
            if (kx::Tag(e).compare(t, Qt::CaseInsensitive) != 0) continue;
            actual = etiqueta;
            const QString valor = Trim(e->text());
            // For a "TA_CATEGORIAS" tag the key is CODIGO. For a "V_TA_VENDEDORES" tag the key is
            // the edit's own DataField.
            const QString clave = deVista ? Trim(kx::DataField(e)) : QStringLiteral("CODIGO");
            if (valor.isEmpty()) {
                etiqueta->setText(QStringLiteral("..."));
                continue;
            }
            ado::Recordset rs;
            DB_Dll& db = gDB();
            // The stored key is trimmed in SQL so a padded stored code matches the trimmed typed
            // value.
            const bool existe = db.ExisteEnTabla(
                t, QString(), clave, &rs, 8,
                QStringLiteral(" WHERE LTRIM(RTRIM(") + clave + QStringLiteral(")) = ") +
                    kx::sql::texto(valor),
                true);
            if (!existe) {
                db.CierraRecordset(rs);
                etiqueta->setText(QStringLiteral("..."));
                Mensaje = kCodigoIncorrecto;
                HayError = true;
                return;
            }
            const QVariant descripcion =
                rs.Fields(es(t, "V_TA_VENDEDORES") ? QStringLiteral("NOMBRE")
                                                    : QStringLiteral("DESCRIPCION"))
                    .Value();
            db.CierraRecordset(rs);
            // A null description is raised as an error so that it fails like any other lookup
            // error in this method.
            if (descripcion.isNull()) throw kx::ErrorVB(kx::errInvalidUseOfNull, QStringLiteral("Null"));
            etiqueta->setText(descripcion.toString());
        }
    } catch (const std::exception&) {
        if (actual) actual->setText(QStringLiteral("..."));
        HayError = true;
    }
}

void frmMA_CUENTASADIC::ConsultarCampo() {
    // CampoActivo picks the edit. Its Tag names the table ConsultaTabla offers, and the chosen
    // code goes through the same validation as a typed one.
    QLineEdit* activo = txtFields[CampoActivo];
    QString tabla = Trim(kx::Tag(activo));
    if (tabla.isEmpty()) return;  // a free field has nothing to look up
    QString descripcion, codigo, extra;
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, true, QString());
    // A cancelled lookup leaves the field as it was.
    if (Trim(codigo).isEmpty()) return;
    QLineEdit* e = campo(kx::DataField(activo));
    e->setText(Trim(codigo));
    Campo_valida(CampoActivo, e);
    // The edit leaves cambiados_ only when the looked-up code passed validation.
    if (!HayError) cambiados_.remove(e);
}

// ---------------------------------------------------------------- editing and views

void frmMA_CUENTASADIC::DetalleOn(bool on) {
    // Every field follows on. In the standalone window the code field and Nuevo take the opposite
    // state, so an account can be picked only while editing is off. In the embedded window the
    // toolbar stays the same either way.
    for (QLineEdit* e : txtFields.elementos()) e->setEnabled(on);
    if (FormaIndependiente) {
        UtilKor1->setNuevoenabled(!on);
        UtilKor1->setReporteenabled(true);
        UtilKor1->setPlanillaenabled(true);
        UtilKor1->setCerrarenabled(false);
        UtilKor1->setConsultaenabled(false);
        UtilKor1->setCancelarenabled(on);
        UtilKor1->setGrabarenabled(on);
        // This follows the loop so it overrides the state the loop gave the code field.
        txtFields[0]->setEnabled(!on);
    } else {
        UtilKor1->setNuevoenabled(false);
        UtilKor1->setReporteenabled(true);
        UtilKor1->setPlanillaenabled(false);
        UtilKor1->setCerrarenabled(true);
        UtilKor1->setConsultaenabled(false);
        UtilKor1->setCancelarenabled(true);
        UtilKor1->setGrabarenabled(true);
    }
    // Tabs 1 and 2 follow on; tab 0 is left as it is.
    SSTab1->setTabEnabled(1, on);
    SSTab1->setTabEnabled(2, on);
}

void frmMA_CUENTASADIC::DeterminaVista(const QString& Cuenta) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("DeterminaVista"));
    DB_Dll& db = gDB();
    const QString c = Trim(Cuenta);
    QString vista;
    ado::Recordset rs;
    h.paso([&] {
        QString sql = QStringLiteral("SELECT * FROM TA_RANGOS_DATOS_ADIC");
        db.AbrirRecordset(sql, rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    h.paso([&] {
        // A recordset that failed to open stays closed, so the loop does nothing and vista stays
        // empty.
        for (; rs.State() != ado::adStateClosed && !rs.Eof(); rs.MoveNext()) {
            const QString desde = texto(rs, "CUENTA-DESDE");
            const QString hasta = texto(rs, "CUENTA-HASTA");
            // Ranges compare as text, not numbers: "1105" falls in "11"–"12", but "2" falls
            // outside "10"–"30" because "2" sorts after "10" and after "30". The first matching
            // row wins.
            if (c.compare(desde, Qt::CaseInsensitive) >= 0 &&
                c.compare(hasta, Qt::CaseInsensitive) <= 0) {
                vista = texto(rs, "Vista");
                break;
            }
        }
    });
    h.paso([&] { db.CierraRecordset(rs); });
    if (h.debeSalir() || vista.isEmpty()) return;

    // Each field name is followed by '|', so two fields give "|Categoría|Limite de Crédito|".
    QString lista = QStringLiteral("|");
    h.paso([&] {
        QString sql =
            QStringLiteral("SELECT * FROM TA_VISTAS WHERE LTRIM(RTRIM(NOMBRE)) = ") + kx::sql::texto(vista);
        db.AbrirRecordset(sql, rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    h.paso([&] {
        for (; rs.State() != ado::adStateClosed && !rs.Eof(); rs.MoveNext())
            lista += texto(rs, "Campo") + u'|';
    });
    h.paso([&] { db.CierraRecordset(rs); });
    if (h.debeSalir()) return;
    h.paso([&] {
        // A view with no field rows leaves only pipes, so FrmMasDatos is disabled and the
        // individual fields keep their previous visibility.
        if (utilidadesKor().QuitaCaracteres(lista, u'|').isEmpty()) {
            FrmMasDatos->setEnabled(false);
            return;
        }
        FrmMasDatos->setEnabled(true);
        for (const CampoDeVista& v : kCamposDeVista) {
            // This is a substring test on the whole list, not a match against each listed name.
            const bool muestra = lista.contains(QString::fromUtf8(v.texto), Qt::CaseInsensitive);
            campo(QString::fromLatin1(v.columna))->setHidden(!muestra);
            Label1[static_cast<size_t>(v.label1)]->setHidden(!muestra);
            if (v.detalle >= 0) lblDetalle[static_cast<size_t>(v.detalle)]->setHidden(!muestra);
        }
    });
}

// Builds one SQL condition per range row, joined with OR and ordered by the range's DESCRIPCION.
// With no rows, or a failed query, the result is an empty string.
QString frmMA_CUENTASADIC::Rangos_Adicionales() {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("Rangos_Adicionales"));
    DB_Dll& db = gDB();
    QStringList terminos;
    ado::Recordset rs;
    h.paso([&] {
        QString sql = QStringLiteral("SELECT * FROM TA_RANGOS_DATOS_ADIC ORDER BY DESCRIPCION");
        db.AbrirRecordset(sql, rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    h.paso([&] {
        for (; rs.State() != ado::adStateClosed && !rs.Eof(); rs.MoveNext())
            terminos << QStringLiteral(" (LTRIM(RTRIM(CODIGO))>= ") +
                            kx::sql::texto(texto(rs, "CUENTA-DESDE")) +
                            QStringLiteral(" AND LTRIM(RTRIM(CODIGO))<= ") +
                            kx::sql::texto(texto(rs, "CUENTA-HASTA")) + QStringLiteral(" ) ");
    });
    h.paso([&] { db.CierraRecordset(rs); });
    return terminos.join(QStringLiteral(" OR "));
}
