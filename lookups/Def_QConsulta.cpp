/*
 * Decides which columns a lookup of a table shows and returns, then runs the lookup. ConsultaTabla
 * first asks reglaDe, a rule table matched on the table name and tried from the top, for the
 * description, code and extra columns. When no rule fits, the caller's column names stay, and one
 * rule renames the table. It then runs the lookup through the shared gConsultas() object, either
 * in the form the lookup-definition file calls for or, when MostrarSiempre is set, as a plain
 * select, or it does nothing. After a lookup, CampoCodigo carries the chosen value back from
 * ValorDevuelto.
 */
#include "Def_QConsulta.h"

#include <initializer_list>
#include <optional>

#include "ArchivoConsultas.h"
#include "KXStuffContable.h"
#include "Lib_ClsCons3.h"
#include "SistemaKor.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

// descripcion is the column shown, codigo the column returned as the choice, and extra a third
// column; an empty extra means the rule has none.
struct Columnas {
    QString descripcion;
    QString codigo;
    QString extra;
};

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The rule's own spelling of `tabla` when it is one of `nombres`; the keys derived
// from it keep that spelling whatever case the caller wrote.
std::optional<QString> unoDe(const QString& tabla, std::initializer_list<const char*> nombres) {
    for (const char* nombre : nombres)
        if (igual(tabla, QLatin1String(nombre))) return QString::fromLatin1(nombre);
    return std::nullopt;
}

// Drops only one trailing "s", in either case: "Rubros" becomes "Rubro", and "Cajas" becomes
// "Caja".
QString sinS(QString texto) {
    if (texto.endsWith(u's', Qt::CaseInsensitive)) texto.chop(1);
    return texto;
}

bool empieza(const QString& tabla, const char* prefijo) {
    return tabla.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

// The rule table, tried from the top. `tabla` may be renamed by the first rule.
std::optional<Columnas> reglaDe(QString& tabla) {
    const QString nada;
    if (unoDe(tabla, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        // Tabla is the caller's reference, so the caller sees the new name, and so does the
        // statement ConsultaTabla builds.
        tabla = QStringLiteral("VT_TA_Cpte");
        return Columnas{QStringLiteral("Descripcion"), QStringLiteral("Codigo"), nada};
    }
    if (unoDe(tabla, {"V_TA_PERCEPCION"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("IDPERCEPCION"), nada};
    if (unoDe(tabla, {"V_TA_RETENCIONES"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("IDRETENCION"), nada};
    if (unoDe(tabla, {"V_TA_UNIDADNEGOCIO"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), nada};
    if (unoDe(tabla, {"V_ta_PoliticaPrecios"}))
        return Columnas{QStringLiteral("Descripcion"), QStringLiteral("codigo"), nada};
    if (unoDe(tabla, {"V_TA_CATEGORIAARTICULO"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("idcategoria"), nada};
    if (const auto n =
            unoDe(tabla, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra",
                          "V_TA_Deposito", "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad",
                          "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CPRA_VTA",
                          "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // Example: "V_TA_Bancos" has "V_TA_" at 0, so mid(5) gives "Bancos" and the key is
        // "IDBanco". The three names below replace the derived key, so "V_TA_Cajas" gets "IDCajas"
        // and not "IDCaja".
        QString clave =
            QStringLiteral("ID") +
            sinS(n->mid(n->indexOf(QLatin1String("V_TA_"), 0, Qt::CaseInsensitive) + 5));
        if (igual(*n, QStringLiteral("V_TA_CPRA_VTA"))) clave = QStringLiteral("IDCOND_CPRA_VTA");
        if (igual(*n, QStringLiteral("V_TA_TipoArticulo"))) clave = QStringLiteral("IDTIPO");
        if (igual(*n, QStringLiteral("V_TA_Cajas"))) clave = QStringLiteral("IDCajas");
        const QString descripcion = igual(*n, QStringLiteral("V_TA_Tecnicos"))
                                        ? QStringLiteral("NOMBRE")
                                        : QStringLiteral("DESCRIPCION");
        return Columnas{descripcion, clave, nada};
    }
    if (const auto n = unoDe(
            tabla, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion",
                    "P_TA_CentroMedico", "P_TA_FormasDePago", "P_MA_Empresas",
                    "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso", "P_TA_Grupos",
                    "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs",
                    "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // mid(5) skips "P_TA_" or "P_MA_". "P_TA_IDIOMAS" gives "IDIDIOMA" and "P_MA_Empresas"
        // gives "IDEmpresa", while "P_TA_Areas" keeps its "s" and gives "IDAreas".
        const QString resto = n->mid(5);
        const QString clave =
            QStringLiteral("ID") + (igual(*n, QStringLiteral("P_TA_Areas")) ? resto : sinS(resto));
        const QString descripcion = igual(*n, QStringLiteral("P_MA_Empresas"))
                                        ? QStringLiteral("NombreEmpresa")
                                        : QStringLiteral("Descripcion");
        return Columnas{descripcion, clave, nada};
    }
    if (unoDe(tabla, {"P_SINDICATOS"}))
        return Columnas{QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), nada};
    if (const auto n = unoDe(tabla, {"P_TA_Funciones"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("ID") + n->mid(5), nada};
    if (const auto n = unoDe(tabla, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock",
                                     "TA_TipoArticulo", "TA_Rubros", "TA_CPRA_VTA"})) {
        // Example: "TA_Rubros" gives "IDRubro"; "TA_CPRA_VTA" and "TA_TipoArticulo" are replaced
        // by the fixed keys below.
        QString clave = QStringLiteral("ID") +
                        sinS(n->mid(n->indexOf(QLatin1String("TA_"), 0, Qt::CaseInsensitive) + 3));
        if (igual(*n, QStringLiteral("TA_CPRA_VTA"))) clave = QStringLiteral("IDCOND_CPRA_VTA");
        if (igual(*n, QStringLiteral("TA_TipoArticulo"))) clave = QStringLiteral("IDTIPO");
        return Columnas{QStringLiteral("DESCRIPCION"), clave, nada};
    }
    if (unoDe(tabla, {"P_MA_Clientes"}))
        return Columnas{QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), nada};
    if (unoDe(tabla, {"TA_Cpte"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"),
                        QStringLiteral("DESCRIPCION")};
    if (unoDe(tabla, {"V_TA_VENDEDORES"}))
        return Columnas{QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"),
                        QStringLiteral("NOMBRE")};
    if (const auto n = unoDe(tabla, {"V_MA_ARTICULOS"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("ID") + sinS(n->mid(5)),
                        QStringLiteral("DESCRIPCION")};
    if (unoDe(tabla, {"V_MV_COTIZAR"}))
        return Columnas{QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"),
                        QStringLiteral("COT_OBSERVACIONES")};
    if (const auto n = unoDe(tabla, {"MA_ARTICULOS"}))
        return Columnas{
            QStringLiteral("DESCRIPCION"),
            QStringLiteral("ID") +
                sinS(n->mid(n->indexOf(QLatin1String("MA_"), 0, Qt::CaseInsensitive) + 3)),
            QStringLiteral("DESCRIPCION")};
    if (unoDe(tabla, {"MA_MODELOS"}))
        return Columnas{QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"),
                        QStringLiteral("NOMBRE")};
    if (unoDe(tabla, {"MA_CHOFERES"}))
        return Columnas{QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"),
                        QStringLiteral("NOMBRES")};
    if (unoDe(tabla, {"MA_DESTINATARIOS"}))
        return Columnas{QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"),
                        QStringLiteral("NOMBRE")};
    if (unoDe(tabla, {"MA_VEHICULOS"}))
        return Columnas{QStringLiteral("PATENTE"), QStringLiteral("PATENTE"),
                        QStringLiteral("MODELO")};
    if (unoDe(tabla, {"MV_EJERCICIOS"}))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("PERIODO"),
                        QStringLiteral("DESCRIPCION")};
    if (unoDe(tabla, {"TA_USUARIOS"}))
        return Columnas{QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), nada};
    // The prefix rules come after every exact name. An exact "TA_..." or "MA_..." name above must
    // be matched before these fallbacks would give it the generic columns.
    if (empieza(tabla, "TA_"))
        return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"),
                        QStringLiteral("DESCRIPCION")};
    if (empieza(tabla, "MA_")) {
        // Only the first six letters are compared, in upper case: "ma_proveedores" gives "MA_PRO".
        const QString seis = tabla.left(6).toUpper();
        for (const char* p : {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE"})
            if (seis == QLatin1String(p))
                return Columnas{QStringLiteral("Razon_Social"), QStringLiteral("Codigo"),
                                QStringLiteral("Razon_Social")};
        if (seis == QLatin1String("MA_CLI"))
            return Columnas{QStringLiteral("Razon_Social"), QStringLiteral("Codigo"),
                            QStringLiteral("Codigo_sucursal")};
        return Columnas{QStringLiteral("Descripcion"), QStringLiteral("Codigo"),
                        QStringLiteral("Descripcion")};
    }
    // Matches a bracketed name, for example "[MA_CAMPOS]".
    if (empieza(tabla, "[MA_CA"))
        return Columnas{QStringLiteral("nombre"), QStringLiteral("Codigo"),
                        QStringLiteral("nombre")};
    if (empieza(tabla, "MV_PRO"))
        return Columnas{QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO")};
    // No rule: the caller's column names stay unchanged.
    return std::nullopt;
}

// The lookup-definition file is used when it lies in the program folder and the
// running program is not one of those that bring their own lookups.
bool usaArchivoConsultas() {
    // The file is looked up again on every call, with the separator added to the program folder
    // before the file name.
    const QString ruta = utilidadesKor().RutaConSeparador(sistemaKor().CarpetaPrograma()) +
                         QStringLiteral("consultas.qvx");
    if (!ArchivoConsultas(ruta).Existe()) return false;
    const QString programa = KXStuffContable::NombreEjecutable();
    // The excluded names are compared with the executable's name without regard to case.
    for (const char* excluido : {"qvtrans", "dravin", "kzt"})
        if (igual(programa, QLatin1String(excluido))) return false;
    return true;
}

}  // namespace

namespace Def_QConsulta {

void ConsultaTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoCodigo,
                   QString& CampoExtra, bool MostrarSiempre, const QString& Filtro) {
    // The rule may rename Tabla before anything below uses it.
    if (const std::optional<Columnas> c = reglaDe(Tabla)) {
        CampoDescripcion = c->descripcion;
        CampoCodigo = c->codigo;
        CampoExtra = c->extra;
    }
    Lib_ClsCons3& consultas = gConsultas();
    if (usaArchivoConsultas()) {
        // On this path the code column of these two views is always "CODIGO", whatever the rule or
        // the caller set.
        if (igual(Tabla, QStringLiteral("VT_CLIENTES")) ||
            igual(Tabla, QStringLiteral("VT_PROVEEDORES")))
            CampoCodigo = QStringLiteral("CODIGO");
        // Filtro is appended after one blank exactly as given, so it must carry its own WHERE
        // clause.
        const QString sentencia = QStringLiteral("select ") + CampoDescripcion + u',' +
                                  CampoCodigo + QStringLiteral(" from ") + Tabla + u' ' + Filtro;
        consultas.CampoDevuelto = CampoCodigo;
        QString campoBusqueda;
        QString where = Filtro;
        // This path gives ConsultaSearch the table name, the filter as its where text and the
        // built statement.
        consultas.ConsultaSearch(Tabla, nullptr, QString(), &campoBusqueda, &where, sentencia);
    } else if (MostrarSiempre) {
        // A blank description column becomes " * ", so the statement still lists columns: "select
        // * ,CODIGO from T ".
        if (kx::vb::Trim(CampoDescripcion).isEmpty()) CampoDescripcion = QStringLiteral(" * ");
        consultas.CampoDevuelto = CampoCodigo;
        consultas.ConsultaSearch(QStringLiteral("select ") + CampoDescripcion + u',' + CampoCodigo +
                                 QStringLiteral(" from ") + Tabla + u' ' + Filtro);
    } else {
        // Neither path applies: no lookup runs, and CampoCodigo keeps the column name the rule or
        // the caller set, not a chosen value.
        return;
    }
    // Every lookup starts with an empty result, so an early end reads as no choice.
    CampoCodigo = consultas.ValorDevuelto.toString();
}

}  // namespace Def_QConsulta
