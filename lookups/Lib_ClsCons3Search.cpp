// The lookup service's one lookup: the statement for a table, a view or a free query,
// shown in the list or the tree window, and the user's choice handed back.

#include <QStringList>
#include <memory>
#include <optional>

#include "ArchivoConsultas.h"
#include "DB_Dll.h"
#include "KXStuffContable.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

constexpr long kFilasPorDefecto = 1000;

const QString kTituloAviso = QStringLiteral("Aviso al operador");
const QString kConfigurarConsulta = QStringLiteral("Debe configurar la consulta para esta tabla");

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void aviso(const QString& texto) {
    kx::operador().MsgBox(texto, kx::mb::Information | kx::mb::OK, kTituloAviso);
}

// The statement built for a table name, or nothing when the lookup ends before any
// window is shown (the user has been told why).
using Sentencia = std::optional<QString>;

// The table's record in the lookup-definition file.
Sentencia desdeDefinicion(const DefinicionConsulta& d, long n, QString& campoBusqueda,
                          const QString& where) {
    QString tabla = d.tabla;
    const QString& campos = d.campos;
    QString condicion = d.condicion;
    if (campoBusqueda.isEmpty()) {
        const qsizetype coma = campos.indexOf(u',');
        if (coma < 0) {
            aviso(kConfigurarConsulta);
            return std::nullopt;
        }
        campoBusqueda = campos.left(coma);
    }
    // The caller's condition only stands in for a record that has none.
    if (kx::vb::Trim(condicion).isEmpty() && !kx::vb::Trim(where).isEmpty()) condicion = where;
    if (igual(tabla, QStringLiteral("VT_PROVEEDORES")) ||
        igual(tabla, QStringLiteral("VT_CLIENTES"))) {
        if (kx::vb::Trim(condicion).isEmpty()) condicion = QStringLiteral("Dada_De_Baja = 0");
    } else if (igual(tabla, QStringLiteral("V_MA_ARTICULOS"))) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (kx::vb::Trim(condicion).isEmpty()) condicion = QStringLiteral("SUSPENDIDO = 0");
    }
    const QString w = kx::vb::Trim(condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ");
    const QString inicio = QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + campos +
                           QStringLiteral(" FROM ") + tabla;
    if (!campoBusqueda.isEmpty())
        return inicio + QStringLiteral("  with(nolock) ") + w + condicion +
               QStringLiteral(" ORDER BY ") + campoBusqueda;
    return inicio + QStringLiteral(" with(nolock) ") + w + condicion;
}

// The table's own columns, in the reverse of their order, without the key and the
// time stamps; ordered by the description column when there is one.
Sentencia desdeColumnas(kx::ManejoErrores& h, const QString& tabla, long n,
                        QString& campoBusqueda) {
    QString lista;
    if (igual(kx::vb::Trim(tabla), QStringLiteral("V_TA_DEPOSITO"))) {
        lista = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
        campoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        DB_Dll& db = gDB();
        ado::Recordset rs;
        h.paso([&] {
            QString sentencia = QStringLiteral("select top 1 * from ") + tabla;
            db.AbrirRecordset(sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                              -1, true);
        });
        // The database object has shown its own error; without the table's columns
        // there is nothing to show.
        if (rs.State() == ado::adStateClosed) {
            aviso(QStringLiteral("No se pudo consultar la tabla ") + kx::vb::Trim(tabla) +
                  QStringLiteral("."));
            return std::nullopt;
        }
        h.paso([&] {
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QString nombre = rs.Fields(i).Name();
                if (igual(nombre, QStringLiteral("ID")) ||
                    igual(nombre, QStringLiteral("FECHAHORA_MODIFICACION")) ||
                    igual(nombre, QStringLiteral("FECHAHORA_GRABACION")))
                    continue;
                const bool descriptiva = igual(nombre, QStringLiteral("DESCRIPCION")) ||
                                         igual(nombre, QStringLiteral("NOMBRE")) ||
                                         igual(nombre, QStringLiteral("DETALLE"));
                if (descriptiva || kx::vb::Trim(lista).isEmpty())
                    campoBusqueda = gDB().AddBrackets(nombre);
                lista = gDB().AddBrackets(nombre) + u',' + lista;
            }
        });
        h.paso([&] { db.CierraRecordset(rs); });
    }
    if (kx::vb::Trim(lista).isEmpty())
        lista = QStringLiteral(" * ");
    else
        lista.chop(1);
    // A statement ordered by nothing would not run.
    if (campoBusqueda.isEmpty()) {
        aviso(kConfigurarConsulta);
        return std::nullopt;
    }
    return QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + lista +
           QStringLiteral(" FROM ") + tabla + QStringLiteral(" ORDER BY ") + campoBusqueda;
}

}  // namespace

void Lib_ClsCons3::ConsultaSearch(QString SQL, QStringList* CmpsDevueltos, const QString& Clave,
                                  QString* CampoBusqueda, QString* Where,
                                  const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault) {
    // Every lookup starts with empty results, so that a lookup that ends before the
    // user chose anything never hands back the previous lookup's choice.
    ValorDevuelto = QString();
    Valores.clear();
    Cantidades.clear();

    // A failing step is passed over; the database object reports its own errors.
    auto h = kx::ManejoErrores::seguirSiempre();
    QString campoBusquedaPropio;
    QString wherePropio;
    QString& campoBusqueda = CampoBusqueda ? *CampoBusqueda : campoBusquedaPropio;
    QString& where = Where ? *Where : wherePropio;
    UtilidadesKor& u = utilidadesKor();

    h.paso([&] {
        const QString w = kx::vb::Trim(where);
        if (w.size() > 1 && !w.startsWith(u'('))
            where = QStringLiteral(" (") + where + QStringLiteral(") ");
    });
    long n = 0;
    h.paso(
        [&] { n = kx::vb::CLng(kx::vb::Val(KXStuffContable::Cfg(QStringLiteral("TopConsArt")))); });
    // No limit, or one that means none ("TOP -5" would not run): the default.
    if (n < 1) n = kFilasPorDefecto;

    const bool esSentencia = SQL.contains(QLatin1String("SELECT"), Qt::CaseInsensitive);
    Sentencia sentencia = SQL;
    if (esSentencia) {
        h.paso([&] {
            sentencia = u.ReemplazaTexto(SQL, QStringLiteral("V_MA_ARTICULOS"),
                                         QStringLiteral("VT_MA_ARTICULOS"));
        });
    } else {
        bool buscarColumnas = !gUsarMascarasConsultas;
        if (gUsarMascarasConsultas) {
            const ArchivoConsultas archivo(gRutaMascaraConsultas);
            // Without a file the name takes the fallback route: a bare table name is no
            // statement to run.
            buscarColumnas = !archivo.Existe();
            if (archivo.Existe()) {
                std::optional<DefinicionConsulta> definicion;
                h.paso([&] { definicion = archivo.BuscaTabla(SQL); });
                if (definicion)
                    sentencia = desdeDefinicion(*definicion, n, campoBusqueda, where);
                else
                    buscarColumnas = true;
            }
        }
        if (buscarColumnas) {
            if (!SentenciaOpcional.isEmpty())
                sentencia = SentenciaOpcional;
            else
                sentencia = desdeColumnas(h, SQL, n, campoBusqueda);
        }
    }
    // Ended early: the request stays as the caller set it.
    if (!sentencia) return;
    SQL = *sentencia;

    if (TreeView) {
        auto arbol = std::make_unique<Lib_FrmCons3Tree>();
        Lib_FrmCons3Tree& w = *arbol;
        h.paso([&] {
            w.SQL = SQL;
            w.CampoDevuelto = CampoDevuelto;
            w.CheckBoxes = Checks;
        });
        h.paso([&] { w.Mostrar(); });
        h.paso([&] {
            if (w.ValorDevuelto.isValid()) ValorDevuelto = w.ValorDevuelto;
        });
        // A cancelled tree lets go of its values: the lookup hands back none.
        h.paso([&] { Valores = w.Valores.value_or(QVariantList()); });
        Checks = false;
        h.paso([&] { w.Form_Unload(); });
    } else {
        auto lista = std::make_unique<Lib_FrmCons3>();
        Lib_FrmCons3& w = *lista;
        h.paso([&] {
            w.StkNivel1 = StkNivel1;
            w.StkNivel2 = StkNivel2;
            w.StkNivel3 = StkNivel3;
            w.StkNivel4 = StkNivel4;
            w.MuestraStock = MuestraStock;
            w.CfgUsaConsultaLIKE = cfgUsaConsultaLIKE_;
            // A statement with its own order keeps it; the list sorts any other.
            w.OrdenarPorLwv = !SQL.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
            w.FiltroInicial = Clave;
            w.CampoBusqueda = campoBusqueda;
            w.SQL = SQL;
            w.gConnString = gConnString;
            w.CampoDevuelto = CampoDevuelto;
            w.CheckBoxes = Checks;
            w.UsaCantidades = UsaCantidades;
            w.ValoresDefault = ValoresDefault;
        });
        h.paso([&] {
            w.CmpsDevueltos =
                CmpsDevueltos ? std::optional<QStringList>(*CmpsDevueltos) : std::nullopt;
            w.Valores.clear();
            w.Cantidades.clear();
        });
        h.paso([&] { w.Mostrar(); });
        Checks = false;
        h.paso([&] {
            Valores = w.Valores;
            Cantidades = w.Cantidades;
            // In check-box mode the window sets no value: the lookup hands back "".
            if (w.ValorDevuelto.isValid()) ValorDevuelto = w.ValorDevuelto;
            w.CampoDevuelto.clear();
        });
        h.paso([&] {
            w.Valores.clear();
            w.Cantidades.clear();
        });
        h.paso([&] { w.Form_Unload(); });
    }

    // What every lookup that shows a window resets.
    CampoDevuelto.clear();
    if (CmpsDevueltos) CmpsDevueltos->clear();
}
