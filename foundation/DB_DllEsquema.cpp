// Schema checks and column addition of the shared database object.

#include <QVariantList>
#include <memory>

#include "Ado.h"
#include "DB_Dll.h"
#include "DB_DllTraza.h"
#include "ErrorVB.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "Vb.h"

namespace {

// The object's own error dialog and log, on the program's shared instance.
kx::ManejoErrores conTratamiento(const QString& rutina) {
    // Each failure goes to TratamientoErrores of the shared gDB() instance under the given routine
    // name, even when another instance is called. Its answer becomes the handler's next action.
    return kx::ManejoErrores::con([rutina](const kx::ErrorVB& e) {
        return kx::accionDeRespuesta(gDB().TratamientoErrores(&e, QVariant(), rutina));
    });
}

bool mismoNombre(const QVariant& enEsquema, const QString& buscado) {
    // Both sides are trimmed and compared case-insensitively, so " clientes " matches "CLIENTES".
    return kx::vb::Trim(enEsquema.toString()).compare(kx::vb::Trim(buscado), Qt::CaseInsensitive) ==
           0;
}

// Walks a schema row set from its first row looking for `nombre` in `columna`.
bool hayFila(ado::Recordset* rs, const QString& columna, const QString& nombre) {
    // A missing or empty row set gives false. The walk moves the recordset and leaves it on the
    // matching row or at EOF.
    if (!rs || (rs->Bof() && rs->Eof())) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (mismoNombre(rs->Fields(columna).Value(), nombre)) return true;
    return false;
}

}  // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    bool resultado = false;
    std::unique_ptr<ado::Recordset> rs;
    kx::ManejoErrores h = conTratamiento(QStringLiteral("VerificaCampos"));
    // If OpenSchema fails and the handler goes on, rs stays null and hayFila answers false.
    h.paso([&] { rs = gCnn().OpenSchema(ado::adSchemaTables); });
    h.paso([&] { resultado = hayFila(rs.get(), QStringLiteral("TABLE_NAME"), Tabla); });
    return resultado;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // Column checks are not run on Oracle: every column counts as present there.
    if (gProveedor.contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive)) return true;
    bool resultado = false;
    std::unique_ptr<ado::Recordset> rs;
    kx::ManejoErrores h = conTratamiento(QStringLiteral("VerificaCampos"));
    h.paso([&] {
        // The restrictions are catalog, schema, table and column: this database, any schema,
        // Tabla, and any column.
        rs = gCnn().OpenSchema(ado::adSchemaColumns,
                               QVariantList{gDBName, QVariant(), Tabla, QVariant()});
    });
    h.paso([&] { resultado = hayFila(rs.get(), QStringLiteral("COLUMN_NAME"), Campo); });
    return resultado;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo,
                      bool PermiteNulos, const QVariant& ValorDefault) {
    QString sentencia;
    kx::ManejoErrores h = conTratamiento(QStringLiteral("errAddField"));
    h.paso([&] {
        const QString nulos =
            PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
        // The default is the caller's own SQL literal, quotes included.
        const QString porDefecto =
            ValorDefault.isValid() ? QStringLiteral(" CONSTRAINT DF_") + kx::vb::Trim(Tabla) +
                                         u'_' + kx::vb::Trim(Campo) + QStringLiteral(" DEFAULT (") +
                                         ValorDefault.toString() + u')'
                                   : QString();
        // For example, Clientes, Zona, varchar(10), nulls allowed and default "'N'" give "ALTER
        // TABLE dbo.Clientes ADD Zona varchar(10) Null  CONSTRAINT DF_Clientes_Zona DEFAULT
        // ('N')".
        sentencia = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                    u' ' + Tipo + nulos + porDefecto;
        kx::detail::anotaSentenciaConsulta(sentencia);
    });
    h.paso([&] {
        long afectados = 0;
        // The affected-row count is not used.
        EjecutaConsultaSQL(sentencia, afectados);
    });
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar,
                        const QString& Tipo, bool PermiteNulos, const QVariant& ValorDefault) {
    // The answer is always true. A missing table is left alone, and a missing column is added only
    // when Agregar is set.
    if (!ExisteTablaDB(Tabla)) return true;
    if (!ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}
