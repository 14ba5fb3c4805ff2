// Configuration values, accounting settings and account-code structure.

#include "Ado.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "ManejoErrores.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace KXStuffContable {

namespace {

// True only for "SI" in any letter case, so a missing key (whose value is " "), "S" or "YES" all
// give false.
bool esSi(const QString& valor) {
    return valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Overload for callers that need only VALOR; the valoraux value is read into a local and dropped.
QString Cfg(const QString& Clave) {
    QString aux;
    return Cfg(Clave, aux);
}

QString Cfg(const QString& Clave, QString& ValorAux) {
    QString resultado;
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("Cfg"));
    const QString clave = kx::vb::Trim(Clave);
    QString sentencia;
    h.paso([&] {
        // The default table name is written back into the global, so later calls and other readers
        // of gTablaConfiguracion see it too.
        if (kx::vb::Trim(gTablaConfiguracion).isEmpty())
            gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        sentencia = QStringLiteral("SELECT VALOR, valoraux FROM ") + gTablaConfiguracion +
                    QStringLiteral(" WHERE CLAVE = ") + gDB().SQLValue(clave, QStringLiteral("'"));
        // For these two keys the whole statement is upper-cased, table name and quoted key
        // included; every other key keeps its letter case.
        if (clave.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0 ||
            clave.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0)
            sentencia = sentencia.toUpper();
    });
    h.paso([&] {
        gDB().AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                             -1, true);
    });
    h.paso([&] {
        // A recordset that could not be opened is no missing key.
        if (rs.State() == ado::adStateClosed)
            throw kx::ErrorVB(ado::adErrObjectClosed,
                              QStringLiteral("Operation is not allowed when the object is closed."),
                              QStringLiteral("ADODB"));
        // No row means the key is missing: the result is a single blank, not the empty text.
        if (rs.Eof()) {
            resultado = QStringLiteral(" ");
            ValorAux.clear();
        } else {
            resultado = utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("Valor")));
            ValorAux = utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("ValorAux")));
        }
    });
    // Runs outside the guarded steps, so the recordset is closed whatever happened, but only if it
    // was actually opened.
    if (rs.State() != ado::adStateClosed) gDB().CierraRecordset(rs);
    return resultado;
}

void IniContable() {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("IniContable"));
    h.paso([] { gSoloMayusculas = esSi(Cfg(QStringLiteral("ESCRIBE_SOLO_MAYUSCULAS"))); });
    h.paso([] { gBloqueoActivo = esSi(Cfg(QStringLiteral("SS_BloqueoActivo"))); });
    // Stored as the raw configuration text, " " when the key is missing.
    h.paso([] { gPeriodoActual = Cfg(QStringLiteral("PERIODO")); });
    // The user's business unit is read from ta_usuarios by the row whose nombre equals
    // gUsuarioLogeado, then formatted to four characters.
    h.paso([] {
        const QString unidad =
            gDB().DatosTabla(QStringLiteral("ta_usuarios"), gUsuarioLogeado,
                             QStringLiteral("UNegocio"), QStringLiteral("nombre"), 8);
        gUNegocio = utilidadesKor().FormateaCodigo(utilidadesKor().ValorATexto(unidad), 4);
    });
    h.paso([] { gConfidencialidad = esSi(Cfg(QStringLiteral("SS_CONFIDENCIALIDAD"))); });
    // Runs last, so a unit lookup that failed or gave nothing still leaves the four-character
    // default.
    h.paso([] {
        if (gUNegocio.isEmpty()) gUNegocio = QStringLiteral("   1");
    });
}

// The empty text gives true. For example, "falso" gives false, but "no" or "N" give true.
bool ValorBooleano(const QString& texto) {
    const QString t = texto.toUpper();
    return !(t == QLatin1String("FALSE") || t == QLatin1String("FALSO") || t == QLatin1String("0"));
}

namespace {

// The key order is the account-code level order. Both loaders below index this array in step with
// their own variable arrays.
const char* const kClavesDigitos[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO",
                                      "DIGITOS_RUBRO",    "DIGITOS_SUBRUBRO",
                                      "DIGITOS_CUENTA",   "DIGITOS_SUBCUENTA"};

double valorConfiguracion(const char* clave) {
    return kx::vb::Val(Cfg(QString::fromLatin1(clave)));
}

}  // namespace

// Each width is the numeric value of its key. The total is their running sum: widths 1,1,2,2,3,4
// give gDigitosTotal 13.
void CargaDigitosCuenta() {
    qint16* const anchos[] = {&gDigitosCapitulo, &gDigitosSubcapitulo, &gDigitosRubro,
                              &gDigitosSubrubro, &gDigitosCuenta,      &gDigitosSubcuenta};
    for (int i = 0; i < 6; ++i) *anchos[i] = kx::vb::CInt(valorConfiguracion(kClavesDigitos[i]));
    qint16 total = 0;
    for (qint16* ancho : anchos) total = kx::vb::CInt(double(total) + *ancho);
    gDigitosTotal = total;
}

// Reads the same keys again instead of using the gDigitos values, so it does not depend on
// CargaDigitosCuenta having run. Each end is the previous end plus the level's width: widths
// 1,1,2,2,3,4 give ends 1,2,4,6,9,13 and gLargoCuenta 13.
void CargaPosicionesCuenta() {
    qint16* const orden[] = {&gFinCapitulo, &gFinSubcapitulo, &gFinRubro,
                             &gFinSubrubro, &gFinCuenta,      &gFinSubcuenta};
    qint16 anterior = 0;
    for (int i = 0; i < 6; ++i) {
        *orden[i] = kx::vb::CInt(valorConfiguracion(kClavesDigitos[i]) + anterior);
        anterior = *orden[i];
    }
    gLargoCuenta = gFinSubcuenta;
}

}  // namespace KXStuffContable
