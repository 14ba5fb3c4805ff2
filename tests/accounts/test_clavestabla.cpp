// Key columns of replicated tables: the rules in their order.

#include <gtest/gtest.h>

#include <QStringList>

#include "ModGruposEmp.h"

namespace {

using ModGruposEmp::ClavesTabla;

struct Caso {
    const char* tabla;
    QStringList claves;  // the outputs that must be set; the rest must be empty
};

QStringList fijadas(const ModGruposEmp::Claves& c) {
    QStringList l;
    for (const QString& s : c) l << s;
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

TEST(ClavesTabla, EachRuleFamilyAndTheEdgeCases) {
    const Caso casos[] = {
        // the admin marker in any letter case; the table of the account additional data
        {"@ADMIN_MA_CUENTAS", {"codigo"}},
        {"@admin_MA_CUENTAS", {"codigo"}},
        {"ma_cuentas", {"codigo"}},
        {"MA_CUENTASADIC", {"CODIGO"}},
        {"MA_CUENTAS_USUARIOS", {"GrupoUser", "Cuenta"}},
        {"MA_CUENTASCCOSTO_UNEG", {"codigo", "UNEGOCIO"}},
        // fixed keys
        {"V_TA_CategoriaArticulo", {"IdCategoria"}},
        {"ta_cai", {"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"}},
        {"v_ta_cpte", {"CODIGO", "TALONARIO"}},
        // derived after "V_TA_", keeping the caller's letters
        {"V_TA_Bancos", {"IDBanco"}},
        {"v_ta_bancos", {"IDbanco"}},
        {"V_TA_Cajas", {"IDCajas"}},
        {"V_TA_Unidad", {"IDUnidad"}},
        {"V_TA_Tecnicos", {"IDTecnico"}},
        {"V_TA_CATEGORIA", {"IDCATEGORIA"}},
        {"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
        {"V_TA_TipoArticulo", {"IDTIPO"}},
        // from the sixth character
        {"P_TA_Grupos", {"IDGrupo"}},
        {"P_TA_Areas", {"IDAreas"}},
        {"P_MA_Empresas", {"IDEmpresa"}},
        {"P_TA_TITULOs", {"IDTITULO"}},
        {"P_TA_EstadoCivil", {"IDEstadoCivil"}},
        {"P_TA_Funciones", {"IDFunciones"}},
        // derived after "TA_", "V_MA_", "MA_"
        {"TA_Rubros", {"IDRubro"}},
        {"TA_Deposito", {"IDDeposito"}},
        {"TA_TipoArticulo", {"IDTIPO"}},
        {"V_MA_ARTICULOS", {"IDARTICULO"}},
        {"MA_ARTICULOS", {"IDARTICULO", "DESCRIPCION"}},
        // exact rules that win over the prefix rules after them
        {"MA_CONTACTOS", {"NOMBRE_Y_APELLIDO"}},
        {"TA_REPORTES", {"NOMBRE"}},
        {"TA_USUARIOS", {"NOMBRE", "GRUPO"}},
        {"MV_ASIENTOS",
         {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]",
          "MES_OPERATIVO"}},
        // "TA_" names
        {"TA_CONFIG_IMP_CPTE", {"tc", "letra", "usuario"}},
        {"TA_VISTAS", {"Nombre", "Campo", "TipoVista"}},
        {"ta_configuracion", {"Clave"}},
        {"ta_estados", {"CODIGO"}},
        {"TA_CPRA_VTA", {"CODIGO"}},
        // "MA_" names by their first six characters
        {"MA_PROVEEDORES", {"Codigo", "Razon_Social"}},
        {"MA_CLIENTES", {"Codigo", "Codigo_sucursal"}},
        {"MA_CONDICIONES", {"id"}},
        {"MA_ESTADOS", {"ID"}},
        {"MA_CASH_CTAS_PRINCIPALES", {"ID"}},
        {"MA_CASH-GRUPO", {"CODIGO_CASH"}},
        {"MA_SUBDIARIOSCOMPROBANTES", {"SUBDIARIO", "TC"}},
        {"MA_OTRA", {"Codigo"}},
        // "[MA" and "MV_" names
        {"[MA_CAJAS]", {"Codigo", "nombre"}},
        {"[MA_OTRA]", {}},
        {"MV_PROYECTOS", {"ID", "ASUNTO"}},
        {"MV_AGENDA", {"ID"}},
        {"MV_OTRO", {}},
        // exact rules after the prefix rules
        {"v_ta_vendedorescm", {"idvendedor"}},
        {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
        {"V_MV_STOCK", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}},
        // no rule
        {"TABLA_DESCONOCIDA", {}},
        {"", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(fijadas(ClavesTabla(QString::fromLatin1(c.tabla))), c.claves) << c.tabla;
}

TEST(ClavesTabla, OutputsTheRuleDoesNotSetAreCleared) {
    QString k[8];
    for (QString& s : k) s = QStringLiteral("previo");
    ClavesTabla(QStringLiteral("TA_CONFIG_IMP_CPTE"), k[0], k[1], k[2], k[3], k[4], k[5], k[6],
                k[7]);
    EXPECT_EQ(QStringList({k[0], k[1], k[2]}), QStringList({"tc", "letra", "usuario"}));
    for (int i = 3; i < 8; ++i) EXPECT_TRUE(k[i].isEmpty()) << i;

    for (QString& s : k) s = QStringLiteral("previo");
    ClavesTabla(QStringLiteral("MV_OTRO"), k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(k[i].isEmpty()) << i;
}

}  // namespace
