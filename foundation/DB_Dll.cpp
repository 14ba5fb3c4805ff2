// The shared database object: connection opening, recordsets, statements, SQL
// literals and the secured-name rewriting.

#include "DB_Dll.h"
#include "PlanillaKor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <vector>

#include "DB_DllOracle.h"
#include "Globales.h"
#include "ManejoErrores.h"
#include "Moneda.h"
#include "Operador.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"
#include "frmAcceso.h"

namespace {

const QString kMarcaAdmin = QStringLiteral("@Admin_");
const QString kProveedorOracle = QStringLiteral("OraOLEDB.Oracle.1");
// Refused database passwords of an Access-style file before giving up.
constexpr int kIntentosClave = 3;

// ---------------------------------------------------------------- literals
// Rewritings work on the statement outside its quoted string literals, [names] and
// comments, so that a value never changes which tables a statement reads, nor is itself
// altered, and an apostrophe in a name or comment never turns the rest inside out.

struct Trozo {
    QString texto;
    bool literal;
};

std::vector<Trozo> separaLiterales(const QString& s) {
    std::vector<Trozo> trozos;
    qsizetype desde = 0;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype opaco = kx::sql::opacoEn(s, i);
        if (!opaco) {
            ++i;
            continue;
        }
        if (i > desde) trozos.push_back({s.mid(desde, i - desde), false});
        trozos.push_back({s.mid(i, opaco), true});
        i += opaco;
        desde = i;
    }
    if (desde < s.size()) trozos.push_back({s.mid(desde), false});
    return trozos;
}

QString fueraDeLiterales(const QString& s, const std::function<void(QString&)>& cambio) {
    QString out;
    out.reserve(s.size());
    for (Trozo& t : separaLiterales(s)) {
        if (!t.literal) {
            const bool habia = !t.texto.isEmpty();
            cambio(t.texto);
            // What was removed never joins two literals into one.
            if (habia && t.texto.isEmpty()) t.texto = QStringLiteral(" ");
        }
        out += t.texto;
    }
    return out;
}

bool contieneFuera(const QString& s, const QString& buscado) {
    return kx::sql::buscaFueraDeLiterales(s, buscado) >= 0;
}

QString quitaMarcaAdmin(const QString& s) {
    // Nothing to take out (a long batch seldom holds an '@', which is quickly ruled out).
    if (!s.contains(u'@') || !s.contains(kMarcaAdmin, Qt::CaseInsensitive)) return s;
    return fueraDeLiterales(s, [](QString& t) { t.remove(kMarcaAdmin, Qt::CaseInsensitive); });
}

// ---------------------------------------------------------------- secured names

struct TablaSegura {
    const char* tabla;
    const char* segura;
};

// In the order in which they are rewritten.
constexpr TablaSegura kTablasSeguras[] = {
    {"MA_CUENTAS", "SS_MA_CUENTAS"},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS"},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS"},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"},
};

void reemplazaSeguras(QString& t) {
    // What may stand before and after a table name for it to be rewritten; a "." before
    // it ends an owner prefix ("dbo.").
    static const std::pair<QChar, QChar> kContextos[] = {
        {u' ', u' '}, {u'(', u' '}, {u' ', u'.'}, {u'(', u'.'}, {u',', u'.'}, {u'.', u' '}, {u'.', u'.'}};
    for (const TablaSegura& s : kTablasSeguras) {
        const QString tabla = QLatin1String(s.tabla);
        const QString segura = QLatin1String(s.segura);
        for (const auto& [antes, despues] : kContextos)
            t.replace(antes + tabla + despues, antes + segura + despues, Qt::CaseInsensitive);
        if (tabla == QLatin1String("MA_CUENTAS")) {
            t.replace(QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."),
                      Qt::CaseInsensitive);
            t.replace(QStringLiteral("@Admin_MA_CUENTAS"), tabla, Qt::CaseInsensitive);
        }
    }
}

// ---------------------------------------------------------------- connections

bool esVerdadero(const QVariant& v) { return v.isValid() && !v.isNull() && v.toBool(); }

QString q(const QString& valor) { return ado::quoteConnectionValue(valor); }

// The provider named in a connection text says whether it is an Oracle one; a
// path, server or user that merely holds the word does not.
bool esConexionOracle(const ado::Connection& cnn) {
    return cnn.kind() == ado::Connection::Kind::Oracle ||
           kx::oracle::proveedorOracle(cnn.ConnectionString());
}

void armaTextoConexion(DB_Dll& db) {
    if (db.gServidor.contains(u'#')) {
        db.gConnString = QStringLiteral("Provider=") + kProveedorOracle +
                         QStringLiteral(";Data Source=") + q(db.gDBName) +
                         QStringLiteral(";User Id=") + q(db.gUsuario) +
                         QStringLiteral(";Password=") + q(db.gUserPassWord) + QStringLiteral(";");
        return;
    }
    db.gConnString = QStringLiteral("PROVIDER=") + gDB().pSQLOLEDB() + QStringLiteral(";") +
                     QStringLiteral("Server=") + q(db.gServidor) + QStringLiteral(";") +
                     QStringLiteral("Database =") + q(db.gDBName) + QStringLiteral(";") +
                     QStringLiteral("UId=") + q(db.gUsuario) + QStringLiteral(";") +
                     QStringLiteral("Pwd=") + q(db.gUserPassWord) + QStringLiteral(";") +
                     db.gExtended;
}

// The connection prompt. False when the user cancelled.
bool pideParametros(DB_Dll& db) {
    frmAcceso ventana;
    ventana.TxtDbName->setText(db.gDBName);
    ventana.TxtServidor->setText(db.gServidor);
    ventana.TxtUserId->setText(db.gUsuario);
    ventana.TxtUserPassword->setText(db.gUserPassWord);
    ventana.CboPlataformaDB->setCurrentIndex(0);
    kx::operador().MostrarModal(ventana);
    if (!ventana.Aceptar) {
        db.gOpenFlag = false;
        return false;
    }
    db.gOpenFlag = true;
    db.gDBName = ventana.TxtDbName->text();
    db.gServidor = ventana.TxtServidor->text();
    db.gUsuario = ventana.TxtUserId->text();
    db.gUserPassWord = ventana.TxtUserPassword->text();
    if (ventana.CboPlataformaDB->currentIndex() > 0) {
        db.gProveedor = kProveedorOracle;
        if (!db.gServidor.contains(u'#')) db.gServidor += u'#';
    } else {
        db.gProveedor = gDB().pSQLOLEDB();
    }
    return true;
}

// FechaSQL writes the literal of the engine the program's own connection reaches;
// other instances (a point of sale, a replication target) leave it alone.
void fijaMotor(DB_Dll& db) {
    if (&db == &gDB()) utilidadesKor().setMotor(db.gCnn().kind());
}

void cierraSinError(ado::Connection& cnn) {
    try {
        if (cnn.State() != ado::adStateClosed) cnn.Close();
    } catch (const kx::ErrorVB&) {
        // Already closed: nothing to do.
    }
}

QString tituloPrograma() { return QCoreApplication::applicationName(); }

}  // namespace

// ---------------------------------------------------------------- the object

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

ado::Connection& DB_Dll::gCnn() {
    if (!cnn_) cnn_ = std::make_unique<ado::Connection>();
    return *cnn_;
}

DialogoArchivoKor& DB_Dll::CmdDlg() {
    if (!cmdDlg_) cmdDlg_ = std::make_unique<DialogoArchivoKor>();
    return *cmdDlg_;
}

DB_Dll& gDB() {
    static DB_Dll instancia;
    // The spreadsheet export reads its query through the shared object.
    static const bool lectorInstalado = [] {
        planillaKor().setLector([](QString& sql, ado::Recordset& rs) {
            DB_Dll& db = gDB();
            db.AbrirRecordset(sql, rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly,
                              -1, true);
        });
        return true;
    }();
    (void)lectorInstalado;
    return instancia;
}

DB_Dll& gDBRemota() {
    static DB_Dll instancia;
    return instancia;
}

// ---------------------------------------------------------------- connection opening

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, int lCursor, const QString& ConnString,
                             bool ValidaAdmin, bool MuestraError) {
    bool reintentado = false;
    gOpenFlag = true;
    if (gProveedor.isEmpty()) gProveedor = pSQLOLEDB();
    if (ConnString.trimmed().isEmpty())
        armaTextoConexion(*this);
    else
        gConnString = ConnString;
    if (PideParametrosSQL) {
        if (!pideParametros(*this)) return;
        armaTextoConexion(*this);
    }

    ado::Connection& cnn = gCnn();
    // Runs one step; false when the opening must end (gOpenFlag then tells why).
    auto paso = [&](const std::function<void()>& f) -> bool {
        for (;;) {
            // Only what this step leaves in the list describes its failure.
            const long antes = cnn.errors().Generation();
            try {
                f();
                return true;
            } catch (const std::exception& ex) {
                const kx::ErrorVB e = kx::comoErrorVB(ex);
                const bool yaAbierta = e.Number() == ado::adErrObjectOpen;
                if (!MuestraError) {
                    if (yaAbierta && !reintentado) {
                        reintentado = true;
                        cierraSinError(cnn);
                        continue;
                    }
                    gOpenFlag = false;
                    return false;
                }
                if (cnn.errors().Generation() != antes && cnn.errors().Count() > 0) {
                    const ado::Error& x = cnn.errors().Item(0);
                    const QString texto =
                        QStringLiteral(" Estado de Sql: ") + x.SQLState + u'\n' +
                        QStringLiteral("Numero de Error: ") + QString::number(x.Number) + u'\n' +
                        QStringLiteral("Descripcion: ") + ado::maskPassword(x.Description) + u'\n' +
                        QStringLiteral("Codigo Nativo: ") + QString::number(x.NativeError) + u'\n' +
                        QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
                    const int r =
                        kx::operador().MsgBox(texto, kx::mb::YesNo | kx::mb::Critical,
                                              QStringLiteral(" Error de Conexion a Base de Datos"));
                    if (r != kx::resp::Yes) {
                        gOpenFlag = false;
                        return false;
                    }
                    cnn.errors().Clear();
                    if (!pideParametros(*this)) return false;
                    armaTextoConexion(*this);
                    continue;
                }
                if (yaAbierta && !reintentado) {
                    reintentado = true;
                    cierraSinError(cnn);
                    continue;
                }
                kx::operador().MsgBox(ado::maskPassword(e.Description()), kx::mb::OK,
                                      tituloPrograma());
                gOpenFlag = false;
                return false;
            }
        }
    };

    if (!paso([&] { cnn.setCursorLocation(lCursor); })) return;
    if (!paso([&] { cnn.Open(gConnString, {}, {}, -1); })) return;
    fijaMotor(*this);
    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    // Administrator only when the database says so; a check that cannot run says no.
    gEsAdmin = false;
    if (gDBName.trimmed().isEmpty()) return;
    if (!paso([&] { cnn.setDefaultDatabase(gDBName); })) return;
    bool hayUsuarios = false;
    if (!paso([&] { hayUsuarios = ExisteTablaDB(QStringLiteral("TA_USUARIOS")); })) return;
    if (!hayUsuarios) return;
    QString valor;
    if (!paso([&] {
            valor =
                DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                           QStringLiteral("nombre"), 8, {}, true, !MuestraError);
        }))
        return;
    // A BIT column reads as "True"; a numeric one as "1".
    gEsAdmin = valor.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
               kx::vb::Val(valor) == 1;
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID,
                            const QString& CadenaPWD) {
    auto busca = [this]() -> bool {
        CmdDlg().TituloDialogo = QStringLiteral("Buscar Base de Datos");
        CmdDlg().FiltroArchivos = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
        CmdDlg().MuestraAbrir();
        if (CmdDlg().FueCancelado) return false;
        gDBName = CmdDlg().ArchivoElegido;
        return true;
    };
    ado::Connection& cnn = gCnn();
    QString itemClave;  // the database password after a refusal
    int rechazos = 0;
    for (;;) {
        if (gDBName.trimmed().isEmpty() && !busca()) return;
        QString texto = ConnString;
        if (texto.isEmpty())
            texto = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") +
                    QStringLiteral("Data Source =") + q(gDBName) + QStringLiteral(";") + CadenaID +
                    QStringLiteral("=") + q(gUsuario) + QStringLiteral(";") + CadenaPWD +
                    QStringLiteral("=") + q(gUserPassWord) + QStringLiteral(";") + gExtended;
        texto += itemClave;
        const long antes = cnn.errors().Generation();
        try {
            cnn.Open(texto, {}, {}, -1);
            gConnString = texto;
            fijaMotor(*this);
            return;
        } catch (const std::exception& ex) {
            const kx::ErrorVB e = kx::comoErrorVB(ex);
            const QString estado =
                cnn.errors().Generation() != antes && cnn.errors().Count() > 0
                    ? cnn.errors().Item(0).SQLState
                    : QString();
            // 08001: the embedded engine cannot open the file (missing or not a database).
            if (estado == QLatin1String("3024") || estado == QLatin1String("3051") ||
                estado == QLatin1String("3044") || estado == QLatin1String("08001")) {
                if (!busca()) return;
                continue;
            }
            if (estado == QLatin1String("3031") && ++rechazos <= kIntentosClave) {
                if (esVerdadero(gIgnoraPassWord)) {
                    itemClave = QStringLiteral("Jet OLEDB:Database Password=") + q(gUserPassWord) +
                                QStringLiteral(";");
                } else {
                    const auto clave =
                        kx::operador().InputBox(QStringLiteral("ingrese el password:"),
                                                QStringLiteral("Password Access"), {});
                    if (!clave) return;  // the user gave up
                    itemClave = QStringLiteral(" Jet OLEDB:Database Password=") + q(*clave) +
                                QStringLiteral(";");
                }
                continue;
            }
            kx::operador().MsgBox(QString::number(e.Number()) + QStringLiteral("  ") +
                                      ado::maskPassword(e.Description()),
                                  kx::mb::Critical | kx::mb::OK, tituloPrograma());
            return;
        }
    }
}

// ---------------------------------------------------------------- recordsets

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs,
                            ado::Connection* Conexionactiva, int CursorType, int LockType,
                            long Options, bool ConvOracle) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("AbrirRecordset"));
    h.paso([&] { CierraRecordset(Lrcs); });
    h.paso([&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); });
    ado::Connection* cnn = nullptr;
    h.paso([&] { cnn = Conexionactiva ? Conexionactiva : &gCnn(); });
    QString fuente = SentenciaSQL;
    // The Oracle text is for the server only; the caller keeps the SQL Server text.
    h.paso([&] {
        if (ConvOracle && cnn && esConexionOracle(*cnn)) fuente = ORACLE_Dicc(SentenciaSQL);
    });
    h.paso([&] { Lrcs.Open(fuente, cnn, CursorType, LockType, Options); });
}

void DB_Dll::CierraRecordset(ado::Recordset& LrcsTemp) {
    auto h = kx::ManejoErrores::con([&LrcsTemp](const kx::ErrorVB& e) {
        if (e.Number() == ado::adErrIllegalOperation) {
            // A pending edit is dropped without a word and the recordset closed.
            try {
                LrcsTemp.CancelUpdate();
                if (LrcsTemp.State() != ado::adStateClosed) LrcsTemp.Close();
            } catch (const kx::ErrorVB&) {
                // From here on errors are ignored.
            }
            return kx::Accion::Salir;
        }
        return kx::accionDeRespuesta(
            utilidadesKor().ReportaError(e, QStringLiteral("CierraRecordset")));
    });
    h.paso([&] {
        if (LrcsTemp.State() != ado::adStateClosed) LrcsTemp.Close();
    });
}

// ---------------------------------------------------------------- statements and literals

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected,
                                std::unique_ptr<ado::Recordset>* Lrcs) {
    ado::Connection& cnn = gCnn();
    const long antes = cnn.errors().Generation();
    try {
        const QString& s = SentenciaSQL;
        if (contieneFuera(s, QStringLiteral("DROP")) &&
            contieneFuera(s, QStringLiteral("CREATE"))) {
            const bool conMarca = contieneFuera(s, QStringLiteral("@ADMIN_"));
            if (contieneFuera(s, QStringLiteral("DELETE")))
                SentenciaSQL = conMarca ? quitaMarcaAdmin(s) : s;
            else
                SentenciaSQL = conMarca ? quitaMarcaAdmin(s) : SS_TSinonimos(s);
        } else {
            SentenciaSQL = quitaMarcaAdmin(s);
        }
        if (esConexionOracle(cnn)) {
            EjecutaScriptOracle(SentenciaSQL, RecordsAffected);
        } else {
            std::unique_ptr<ado::Recordset> rs = cnn.Execute(SentenciaSQL, &RecordsAffected, -1);
            if (Lrcs) *Lrcs = std::move(rs);
        }
        const ado::Errors& errores = cnn.errors();
        if ((errores.Count() == 1 || errores.Count() == 2) &&
            !SentenciaSQL.contains(QLatin1String("TRANS"), Qt::CaseInsensitive) &&
            errores.Item(0).NativeError == ado::NATIVE_TRUNCATION)
            cnn.errors().Clear();
    } catch (const std::exception& ex) {
        const kx::ErrorVB e = kx::comoErrorVB(ex);
        // Callers judge the outcome by the error list alone, so a failure that the
        // engine did not record (a closed connection, say) is recorded here.
        if (cnn.errors().Generation() == antes || cnn.errors().Count() == 0) {
            ado::Error x;
            x.Number = e.Number();
            x.Description = ado::maskPassword(e.Description());
            x.Source = e.Source();
            cnn.errors().Replace({x});
        }
        const bool conTrans = SentenciaSQL.contains(QLatin1String("TRANS"), Qt::CaseInsensitive);
        // The list holds this statement's errors only: its first tells whether it was a
        // lone truncation.
        if (!conTrans && cnn.errors().Item(0).NativeError == ado::NATIVE_TRUNCATION) {
            cnn.errors().Clear();
            return;
        }
        const long n = e.Number();
        if (n != ado::E_UNSPECIFIED && n != ado::E_INTEGRITY_VIOLATION && n != ado::E_NO_TABLE &&
            n != ado::E_ERRORS_IN_COMMAND && !conTrans)
            kx::operador().MsgBox(ado::maskPassword(e.Description()), kx::mb::Critical | kx::mb::OK,
                                  QStringLiteral("Aviso al operador!!!"));
    }
}

QString DB_Dll::SQLValue(const QVariant& Valor, const QString& Tipo) {
    const bool nulo = !Valor.isValid() || Valor.isNull();
    const bool esMoneda = Valor.metaType() == QMetaType::fromType<kx::Moneda>();
    if (Tipo == QLatin1String("@")) {
        if (nulo) kx::vb::lanzaError(kx::errInvalidUseOfNull, QStringLiteral("DB_Dll"));
        // Money always reaches SQL with a point, whatever the locale. An exact amount
        // has no text of its own, and a double's may be in exponent form ("1e+14"):
        // neither may pass through the text reading.
        if (esMoneda) return Valor.value<kx::Moneda>().aSql();
        const int tipo = Valor.metaType().id();
        if (tipo == QMetaType::Double || tipo == QMetaType::Float)
            return kx::Moneda::desdeDouble(Valor.toDouble()).aSql();
        // A text that is no amount is a type mismatch, as in FmtMoneda; never a silent 0.
        const QString texto = utilidadesKor().ValorATexto(Valor);
        if (!utilidadesKor().EstaVacio(texto) && !utilidadesKor().EsNumerico(texto))
            kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("DB_Dll"));
        return utilidadesKor().TextoAMoneda(texto).aSql();
    }
    if (nulo) return QStringLiteral("NULL");
    // A date is the engine's date literal, with its time when it has one.
    if (Valor.typeId() == QMetaType::QDate) return utilidadesKor().FechaSQL(Valor.toDate());
    if (Valor.typeId() == QMetaType::QDateTime) {
        const QDateTime fecha = Valor.toDateTime();
        const QString dia = utilidadesKor().FechaSQL(fecha.date());
        if (fecha.time() == QTime(0, 0)) return dia;
        return dia.chopped(1) + fecha.time().toString(QStringLiteral(" HH:mm:ss")) + u'\'';
    }
    // QVariant writes numbers with a point and no grouping, whatever the locale.
    QString texto = esMoneda ? Valor.value<kx::Moneda>().aSql() : Valor.toString();
    if (Tipo == QLatin1String("'")) return kx::sql::texto(texto);
    return texto;
}

// ---------------------------------------------------------------- rewritings

QString DB_Dll::SS_TSinonimos(const QString& Sentencia) {
    const bool reescribe = !gEsAdmin && (!contieneFuera(Sentencia, QStringLiteral("MV_ASIENTOS")) ||
                                         KXStuffContable::gConfidencialidad);
    return fueraDeLiterales(Sentencia, [reescribe](QString& t) {
        if (reescribe) reemplazaSeguras(t);
        t.remove(kMarcaAdmin, Qt::CaseInsensitive);
    });
}
