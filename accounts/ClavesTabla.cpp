// Key columns of the suite's replicated tables: an ordered list of rules, the first
// that matches the name decides. Nothing is read from the database.

#include <QStringList>
#include <functional>
#include <vector>

#include "ModGruposEmp.h"

namespace ModGruposEmp {

namespace {

using Nombres = std::vector<const char*>;

// ClavesTabla strips every "@ADMIN_" from a table name, walks reglas() in order and lets the first
// rule whose predicate accepts the name produce the key list, which is copied into a Claves value.
// Rules come from three factories: fija (exact names, fixed keys), deNombres (exact names, keys
// built from the name) and conPrefijo (a case-insensitive prefix). Because the scan stops at the
// first match, exact-name rules placed before the "TA_", "MA_" and "MV_" prefix rules override
// them. All name comparisons ignore case. The eight-string overload spreads the same result into
// separate out-parameters.
bool igual(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Linear scan with the case-insensitive igual; an empty list never matches.
bool entre(const QString& nombre, const Nombres& nombres) {
    for (const char* n : nombres)
        if (igual(nombre, n)) return true;
    return false;
}

// Keeps the given order, which is the order the keys land in Claves.
QStringList lista(const Nombres& claves) {
    QStringList l;
    for (const char* c : claves) l << QLatin1String(c);
    return l;
}

// Drops only one trailing "s" or "S", so "Rubros" becomes "Rubro" and "Cajas" becomes "Caja".
QString sinEseFinal(QString s) {
    if (s.endsWith(u's', Qt::CaseInsensitive)) s.chop(1);
    return s;
}

// "ID" and the part of the name after `prefijo` (searched without regard to case), as
// the caller wrote it.
QString derivadaTras(const QString& nombre, const char* prefijo, bool quitaEse) {
    // indexOf finds the first occurrence anywhere in the name, not only at its start. When the
    // prefix is absent, the whole name follows "ID".
    const qsizetype p = nombre.indexOf(QLatin1String(prefijo), 0, Qt::CaseInsensitive);
    // Example: derivadaTras("V_TA_Rubros", "V_TA_", true) gives p = 0 and resto "Rubros", which
    // sinEseFinal turns into "IDRubro".
    const QString resto = p < 0 ? nombre : nombre.mid(p + qsizetype(qstrlen(prefijo)));
    return QStringLiteral("ID") + (quitaEse ? sinEseFinal(resto) : resto);
}

// "ID" and the name from its sixth character.
QString derivadaDesdeSexto(const QString& nombre, bool quitaEse) {
    // Skips five characters whatever they are. Example: "P_TA_Grupos" gives "Grupos", then
    // "IDGrupo"; "P_MA_Empresas" gives "IDEmpresa".
    const QString resto = nombre.mid(5);
    return QStringLiteral("ID") + (quitaEse ? sinEseFinal(resto) : resto);
}

// Exceptions of a family: a name and its keys.
struct Excepcion {
    const char* nombre;
    Nombres claves;
};

// The keys of the first exception naming the table, or `otro` when none does.
QStringList porExcepcion(const QString& nombre, const std::vector<Excepcion>& excepciones,
                         const QStringList& otro) {
    // Whole-name equality, so list order only matters if a name appears twice.
    for (const Excepcion& e : excepciones)
        if (igual(nombre, e.nombre)) return lista(e.claves);
    // The fallback is returned unchanged; an empty fallback leaves every key unfilled.
    return otro;
}

// claves is called only after aplica accepted the same (already stripped) name.
struct Regla {
    std::function<bool(const QString&)> aplica;
    std::function<QStringList(const QString&)> claves;
};

// The vectors are captured by value, so each lambda keeps its own copy after the factory returns;
// the pointers inside refer to string literals.
Regla fija(Nombres nombres, Nombres claves) {
    return {[nombres](const QString& n) { return entre(n, nombres); },
            [claves](const QString&) { return lista(claves); }};
}

Regla deNombres(Nombres nombres, std::function<QStringList(const QString&)> claves) {
    return {[nombres](const QString& n) { return entre(n, nombres); }, std::move(claves)};
}

// The prefix pointer is captured as is; every caller passes a literal.
Regla conPrefijo(const char* prefijo, std::function<QStringList(const QString&)> claves) {
    return {[prefijo](const QString& n) { return n.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive); },
            std::move(claves)};
}

// Names beginning with "MA_" that no earlier rule took, by their first six characters.
QStringList clavesMaestro(const QString& nombre) {
    // Names shorter than six characters give a shorter string, match no branch and fall to the
    // final porExcepcion. Example: "ma_proveedores" gives "MA_PRO", so the keys are Codigo and
    // Razon_Social.
    const QString seis = nombre.left(6).toUpper();
    if (seis == u"MA_PRO" || seis == u"MA_VEN" || seis == u"MA_TRA" || seis == u"MA_AGE")
        return lista({"Codigo", "Razon_Social"});
    if (seis == u"MA_CLI") return lista({"Codigo", "Codigo_sucursal"});
    if (seis == u"MA_CON") return lista({"id"});
    // Any other "MA_CUE…" table, such as one not listed below, gets the single key "CODIGO".
    if (seis == u"MA_CUE")
        return porExcepcion(nombre,
                            {{"MA_CUENTAS_USUARIOS", {"GrupoUser", "Cuenta"}},
                             {"MA_CUENTAS", {"codigo"}},
                             {"MA_CUENTASCCOSTO_UNEG", {"codigo", "UNEGOCIO"}},
                             {"MA_CUENTASCCOSTO", {"CODIGO", "CCOSTO"}},
                             {"MA_CUENTASSUC", {"CODIGO", "SUCURSAL"}}},
                            lista({"CODIGO"}));
    if (seis == u"MA_EST") return lista({"ID"});
    // What remains of "MA_" takes "Codigo" unless listed; "MA_CASH-DETALLE" and "MA_CASH-GRUPO"
    // are compared with the hyphen as written.
    return porExcepcion(nombre,
                        {{"MA_SUBDIARIOSCOMPROBANTES", {"SUBDIARIO", "TC"}},
                         {"MA_CALENDARIO", {"FECHA"}},
                         {"MA_CASH_CONTROL", {"ID"}},
                         {"MA_CASH-DETALLE", {"ID"}},
                         {"MA_CASH_PROYECTADO", {"ID"}},
                         {"MA_CASH_CTAS_PRINCIPALES", {"ID"}},
                         {"MA_CASH-GRUPO", {"CODIGO_CASH"}}},
                        lista({"Codigo"}));
}

const std::vector<Regla>& reglas() {
    // Built once, on the first call, as a function-local static. Order decides ties:
    // "TA_Categoria" is taken by the deNombres rule below and yields "IDCategoria" before the
    // "TA_" prefix rule could give "CODIGO". Likewise "MA_ARTICULOS" and the fija "MA_…" and
    // "MV_…" tables precede their prefix rules.
    static const std::vector<Regla> r = {
        fija({"V_TA_CategoriaArticulo"}, {"IdCategoria"}),
        fija({"s_ta_equiv"}, {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}),
        fija({"AC_VENTASDIARIA", "AC_VENTASMES"}, {"UNEGOCIO", "FECHA", "IDARTICULO"}),
        fija({"ta_cai"}, {"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"}),
        fija({"V_TA_Cpte"}, {"CODIGO", "TALONARIO"}),
        fija({"V_TA_PERCEPCION"}, {"IDPERCEPCION"}),
        fija({"V_TA_RETENCIONES"}, {"IDRETENCION"}),
        fija({"V_ta_PoliticaPrecios"}, {"codigo"}),
        fija({"V_TA_TarifaFlete"}, {"IdTarifaFlete"}),
        fija({"V_TA_UnidadNegocio"}, {"Codigo"}),
        fija({"V_TA_FAMILIAS"}, {"IdFamilia"}),
        fija({"V_TA_FAMILIAS_USUARIOS"}, {"GrupoUser", "IdFamilia"}),
        deNombres({"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra",
                   "V_TA_Deposito", "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad",
                   "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CPRA_VTA",
                   "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"},
                  [](const QString& n) {
                      // Listed exceptions win over derivation: "V_TA_Cajas" gets "IDCajas", where
                      // derivation would give "IDCaja".
                      return porExcepcion(n,
                                          {{"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
                                           {"V_TA_TipoArticulo", {"IDTIPO"}},
                                           {"V_TA_Cajas", {"IDCajas"}}},
                                          {derivadaTras(n, "V_TA_", true)});
                  }),
        deNombres({"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion",
                   "P_TA_CentroMedico", "P_TA_FormasDePago", "P_MA_Empresas",
                   "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso", "P_TA_Grupos",
                   "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs",
                   "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"},
                  [](const QString& n) {
                      // Only "P_TA_Areas" keeps its final s ("IDAreas"); the others lose it, as in
                      // "P_TA_IDIOMAS" to "IDIDIOMA".
                      return QStringList{derivadaDesdeSexto(n, !igual(n, "P_TA_Areas"))};
                  }),
        fija({"P_SINDICATOS"}, {"IdSindicato"}),
        deNombres({"P_TA_Funciones"},
                  [](const QString& n) { return QStringList{derivadaDesdeSexto(n, false)}; }),
        deNombres({"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo",
                   "TA_Rubros"},
                  [](const QString& n) {
                      // "TA_TipoArticulo" is listed; "TA_Deposito" derives "IDDeposito", with no s
                      // to drop.
                      return porExcepcion(n, {{"TA_TipoArticulo", {"IDTIPO"}}},
                                          {derivadaTras(n, "TA_", true)});
                  }),
        fija({"P_MA_Clientes"}, {"IDCLIENTE"}),
        fija({"TA_Cpte"}, {"CODIGO", "DESCRIPCION"}),
        deNombres({"V_MA_ARTICULOS"},
                  [](const QString& n) { return QStringList{derivadaTras(n, "V_MA_", true)}; }),
        deNombres({"MA_ARTICULOS"},
                  [](const QString& n) {
                      // "MA_ARTICULOS" gives "IDARTICULO", then "DESCRIPCION" as the second key.
                      return QStringList{derivadaTras(n, "MA_", true), QStringLiteral("DESCRIPCION")};
                  }),
        fija({"MA_MODELOS"}, {"TIPO_REG", "NOMBRE", "SECUENCIA"}),
        fija({"MA_CHOFERES"}, {"CODIGO", "NOMBRES"}),
        fija({"MA_DESTINATARIOS"}, {"CODIGO", "NOMBRE"}),
        fija({"MA_VEHICULOS"}, {"PATENTE", "MODELO"}),
        fija({"MA_CONTACTOS"}, {"NOMBRE_Y_APELLIDO"}),
        fija({"MV_EJERCICIOS"}, {"PERIODO"}),
        fija({"TA_USUARIOS"}, {"NOMBRE", "GRUPO"}),
        fija({"MV_APLICACION"},
             {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN"}),
        fija({"MV_ASIENTOS"}, {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA",
                               "[NUMERO ASIENTO]", "MES_OPERATIVO"}),
        fija({"TA_REPORTES"}, {"NOMBRE"}),
        conPrefijo("TA_",
                   [](const QString& n) {
                       // Any "TA_" table not taken earlier gets "CODIGO" unless it is one of these
                       // names.
                       return porExcepcion(
                           n,
                           {{"ta_configuracion", {"Clave"}},
                            {"ta_cotizacion", {"FECHA_HORA"}},
                            {"ta_config_form", {"Formulario", "Usuario", "TipoObjeto", "Nombre"}},
                            {"TA_CONFIG_IMP_CPTE", {"tc", "letra", "usuario"}},
                            {"TA_LOGOS", {"IDLOGO"}},
                            {"ta_cuentasiva", {"CFI_IVARI"}},
                            {"ta_menu", {"Menu", "Clave"}},
                            {"TA_RANGOS_DATOS_ADIC", {"DESCRIPCION"}},
                            {"TA_TAREAS", {"USUARIO", "SISTEMA", "TAREA"}},
                            {"TA_VISTAS", {"Nombre", "Campo", "TipoVista"}}},
                           lista({"CODIGO"}));
                   }),
        conPrefijo("MA_", clavesMaestro),
        conPrefijo("[MA",
                   [](const QString& n) {
                       // Any other bracketed "[MA…" name gets an empty list. That still counts as
                       // the match, so the scan stops there with no keys filled.
                       return n.left(6).compare(QLatin1String("[MA_CA"), Qt::CaseInsensitive) == 0
                                  ? lista({"Codigo", "nombre"})
                                  : QStringList();
                   }),
        conPrefijo("MV_",
                   [](const QString& n) {
                       // Other "MV_" names also end the scan with no keys. "MV_EJERCICIOS",
                       // "MV_APLICACION" and "MV_ASIENTOS" are matched by the fija rules above,
                       // never here.
                       const QString seis = n.left(6).toUpper();
                       if (seis == u"MV_PRO") return lista({"ID", "ASUNTO"});
                       if (seis == u"MV_AGE") return lista({"ID"});
                       return QStringList();
                   }),
        fija({"v_ta_input_compras"}, {"IdMotivoCpra", "CondIva"}),
        fija({"v_ta_input_ventas"}, {"IdMotivoVta", "CondIva"}),
        fija({"v_ta_colores"}, {"Color"}),
        fija({"v_ta_ctrl_chequeras"}, {"idbanco", "Serie", "Talonario"}),
        fija({"v_ta_cuentascomision"}, {"id"}),
        fija({"v_ta_interfaces"}, {"nombre"}),
        fija({"V_TA_Interfaces_Detalle"}, {"INTERFACE", "NOMBRE_CAMPO"}),
        fija({"V_TA_Interfaces_asignacionCampos"},
             {"INTERFACE", "CAMPO_ORIGEN", "CAMPO_TABLA", "TABLA_ORIGEN", "CAMPO"}),
        fija({"V_TA_Interfaces_EquiSueldo"}, {"TIPO", "SECUENCIA"}),
        fija({"V_TA_Interfaces_Equivalencia"}, {"INTERFACE", "CAMPO_ORIGEN", "CAMPO"}),
        fija({"V_TA_INTERFACES_FILTROS"}, {"NOMBRE_INTERFACE", "CAMPO"}),
        fija({"v_ta_vendedores", "v_ta_vendedorescm"}, {"idvendedor"}),
        fija({"P_MA_FAMILIAR"}, {"IDEMPRESA", "LEGAJO", "APELLIDO", "NOMBRE"}),
        fija({"P_MA_LEGAJOS"}, {"IDEMPRESA", "LEGAJO"}),
        fija({"V_MA_INSUMOS"}, {"IDARTICULO", "IDARTICULOINSUMO"}),
        fija({"V_MA_PRECIOS"}, {"IDLISTA", "TipoLista", "IDARTICULO"}),
        fija({"V_MA_PRECIOSCAB"}, {"IDLISTA", "TIPOLISTA"}),
        fija({"V_MV_CPTE"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}),
        fija({"V_MV_CPTE_OBSERV"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}),
        fija({"V_MV_CPTEACCIONES"},
             {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA"}),
        fija({"V_MV_CPTEDOC"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"}),
        fija({"V_MV_CPTEENCOMISION"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"}),
        fija({"V_MV_CPTEINSUMOS"},
             {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"}),
        fija({"V_MV_CPTETAREAS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"}),
        fija({"V_MV_CPTETERCEROS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"}),
        fija({"C_MV_CPTE"}, {"TC", "IDCOMPROBANTE", "CUENTA"}),
        fija({"C_MV_CPTE_OBSERV"}, {"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"}),
        fija({"C_MV_CPTEINSUMOS"}, {"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"}),
        fija({"C_MV_CPTETAREAS"}, {"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"}),
        fija({"P_MV_CTROLHORARIOS"}, {"IDEMPRESA", "LEGAJO", "FECHAOPERATIVA"}),
        fija({"V_MV_COMANDA"}, {"COMANDA", "IDCOMPROBANTE", "IDCOMPROBANTEG"}),
        fija({"V_MV_PRECIOSHIS"}, {"FECHAHORA", "IDARTICULO", "USUARIO"}),
        fija({"V_MV_STOCK"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}),
    };
    // The reference stays valid for the life of the program, since it refers to the static.
    return r;
}

}  // namespace

Claves ClavesTabla(const QString& Tabla) {
    Claves claves;
    QString nombre = Tabla;
    // Removes every occurrence, in any case and anywhere in the name, before any rule sees it.
    nombre.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    for (const Regla& r : reglas()) {
        if (!r.aplica(nombre)) continue;
        const QStringList l = r.claves(nombre);
        // Copies no more than Claves can hold; extra keys are dropped, and entries past the list
        // keep what a default Claves holds.
        for (qsizetype i = 0; i < l.size() && i < qsizetype(claves.size()); ++i)
            claves[size_t(i)] = l[i];
        // Stops at the first matching rule even when its list is empty.
        break;
    }
    // A name that no rule accepts returns a default-constructed Claves.
    return claves;
}

void ClavesTabla(const QString& Tabla, QString& Clave1, QString& Clave2, QString& Clave3,
                 QString& Clave4, QString& Clave5, QString& Clave6, QString& Clave7,
                 QString& Clave8) {
    const Claves c = ClavesTabla(Tabla);
    QString* salidas[] = {&Clave1, &Clave2, &Clave3, &Clave4, &Clave5, &Clave6, &Clave7, &Clave8};
    // Each out-parameter takes the key at its position, in the order the rule listed them.
    for (size_t i = 0; i < c.size(); ++i) *salidas[i] = c[i];
}

}  // namespace ModGruposEmp
