/*
 * Emulates ADO's Connection, Recordset and Field objects on top of an Engine that runs SQL against
 * SQLite or, through ODBC, SQL Server or Oracle. Connection::Open reads the connection string and
 * picks the engine. Each engine failure is copied into the Errors collection and rethrown as a
 * ComError with the ADODB source. A Recordset holds a result's rows in memory, or just one row of
 * a stream when opened forward-only, read-only and streamed. Edits collect in a buffer that Update
 * turns into an INSERT, or an UPDATE located by key or by the values as read. Field::refusal
 * checks a value against SQL Server's limits for its column even when the store is SQLite.
 */
#include "Ado.h"
#include "AdoRango.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "AdoFilas.h"
#include "Engine.h"
#include "Moneda.h"
#include "SqlDialect.h"

namespace ado {

namespace {

// Source of each ComError thrown in this file; the entries of the Errors collection keep their own
// Source.
const QString kAdoSource = QStringLiteral("ADODB");

// Codes ADO raises for itself, next to the adErr and E_ codes declared in the header;
// descripcionAdo gives each its text.
constexpr long adErrNotUpdatable = 3251;
constexpr long adErrDataConversion = 3421;
constexpr long adErrConnectionUnusable = 3709;
constexpr long adErrRowNotLocated = -2147217864;  // 80040E38

// ADO's own errors, described as the data-access layer of a Spanish system gives them.
QString descripcionAdo(long numero) {
    // Any number without a case gets the generic text, so errorAdo never yields an empty
    // description.
    switch (numero) {
        case adErrNoCurrentRecord:
            return QStringLiteral("BOF o EOF es True, o el registro actual se eliminó; la "
                                  "operación solicitada requiere un registro actual.");
        case adErrIllegalOperation:
            return QStringLiteral("No se permite realizar la operación en este contexto.");
        case adErrNotUpdatable:
            return QStringLiteral("El conjunto de registros actual no admite actualizaciones. "
                                  "Puede que se trate de una limitación del proveedor o del tipo "
                                  "de bloqueo seleccionado.");
        case adErrItemNotFound:
            return QStringLiteral("No se encontró el elemento en la colección que corresponde "
                                  "al nombre o al ordinal solicitado.");
        case adErrDataConversion:
            return QStringLiteral("La aplicación usa un valor de tipo incorrecto para la "
                                  "operación actual.");
        case adErrObjectClosed:
            return QStringLiteral("No se permite realizar esta operación si el objeto está cerrado.");
        case adErrObjectOpen:
            return QStringLiteral("No se permite realizar esta operación si el objeto está abierto.");
        case adErrConnectionUnusable:
            return QStringLiteral("No se puede usar la conexión para realizar esta operación. "
                                  "Está cerrada o no es válida en este contexto.");
        case E_CANNOT_FETCH_BACKWARD:
            return QStringLiteral("El conjunto de filas no admite recuperar hacia atrás.");
        case adErrRowNotLocated:
            return QStringLiteral("No se encuentra la fila para actualizarla. Algunos valores "
                                  "pueden haber cambiado desde la última lectura.");
        default:
            return QStringLiteral("Error no especificado");
    }
}

// The error ADO raises with that number and its own description.
ComError errorAdo(long numero, const QString& detalle = {}) {
    // The detail is appended right after the description with no separator, so callers begin it
    // with a blank, as Fields does with " (name)".
    return ComError(numero, descripcionAdo(numero) + detalle, kAdoSource);
}

// Case-insensitive match against any alias, so "USER ID", "User Id" and "user" all set the same
// value in Open.
bool keyIs(const QString& key, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (key.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Strips one layer of matching quotes or braces and undoes the doubling inside: "a""b" gives a"b,
// and {x}}y} gives x}y. Unwrapped values are only trimmed, and a lone quote character (size 1)
// comes back as it is.
QString unquote(const QString& v) {
    QString t = v.trimmed();
    if (t.size() >= 2) {
        QChar q = t.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && t.back() == q) {
            QString inner = t.mid(1, t.size() - 2);
            inner.replace(QString(2, q), QString(q));
            return inner;
        }
        if (q == QLatin1Char('{') && t.back() == QLatin1Char('}')) {
            QString inner = t.mid(1, t.size() - 2);
            inner.replace(QStringLiteral("}}"), QStringLiteral("}"));
            return inner;
        }
    }
    return t;
}

}  // namespace

// Splits on ';' outside quoted values into key/value pairs, keeping order and duplicates, so a
// later key wins in Open's loop. Items with no '=' or an empty key are dropped. Example:
// Provider=SQLOLEDB;Pwd="a;b";Server=x gives three pairs, with Pwd holding a;b.
std::vector<std::pair<QString, QString>> parseConnectionString(const QString& text) {
    std::vector<std::pair<QString, QString>> out;
    QString item;
    // Null while outside a quoted value; inside one it holds the opening character.
    QChar quote;
    // Splits at the first '=', so a value may itself contain '='; the key is trimmed and the value
    // unquoted.
    auto flush = [&]() {
        int eq = item.indexOf(QLatin1Char('='));
        if (eq > 0) out.emplace_back(item.left(eq).trimmed(), unquote(item.mid(eq + 1)));
        item.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (!quote.isNull()) {
            item += c;
            // A brace value closes with '}', a quoted value with the same quote.
            QChar closing = quote == QLatin1Char('{') ? QLatin1Char('}') : quote;
            if (c == closing) {
                // A doubled closing character is an escaped one and keeps the value open; both
                // characters stay in the item so unquote can undo the doubling.
                if (i + 1 < text.size() && text[i + 1] == closing) {
                    item += text[++i];
                } else {
                    quote = QChar();
                }
            }
            continue;
        }
        // Only a ';' outside quotes ends an item.
        if (c == QLatin1Char(';')) {
            flush();
            continue;
        }
        // A quote only opens a quoted value right after the '=' (blanks allowed).
        if ((c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('{')) &&
            item.contains(QLatin1Char('=')) && item.mid(item.indexOf(QLatin1Char('=')) + 1).trimmed().isEmpty())
            quote = c;
        item += c;
    }
    // The last item needs no trailing ';'.
    flush();
    return out;
}

// The first installed driver whose name contains "Oracle" in any case; empty when there is none,
// which Open reports as no Oracle driver.
QString oracleDriverOf(const QStringList& drivers) {
    for (const QString& d : drivers)
        if (d.contains(QLatin1String("Oracle"), Qt::CaseInsensitive)) return d;
    return {};
}

namespace {
// Sits between a warning meant for the user and the engine's own text; separaDetalle looks for it.
const QString kMarcaDetalle = QStringLiteral("\n(Detalle: ");
}  // namespace

// Builds "aviso\n(Detalle: detalle)", the exact shape separaDetalle takes apart.
QString conDetalle(const QString& aviso, const QString& detalleDelMotor) {
    return aviso + kMarcaDetalle + detalleDelMotor + u')';
}

// Splits at the first marker and drops only the final ')', so a ')' inside the detail survives.
// Example: "No se abrió\n(Detalle: x (y))" gives aviso "No se abrió" and detalle "x (y)". A text
// with no marker, or one not ending in ')', gives nullopt.
std::optional<AvisoYDetalle> separaDetalle(const QString& descripcion) {
    const qsizetype marca = descripcion.indexOf(kMarcaDetalle);
    if (marca < 0 || !descripcion.endsWith(u')')) return std::nullopt;
    const qsizetype desde = marca + kMarcaDetalle.size();
    return AvisoYDetalle{descripcion.left(marca),
                         descripcion.mid(desde, descripcion.size() - desde - 1)};
}

// True only for a description built by conDetalle whose warning is exactly kAvisoArchivoEnUso.
bool esArchivoEnUso(const QString& descripcion) {
    const std::optional<AvisoYDetalle> partes = separaDetalle(descripcion);
    return partes && partes->aviso == kAvisoArchivoEnUso;
}

// Values holding a separator, quote or brace, or with a blank at either end, are wrapped in double
// quotes with inner '"' doubled, so parseConnectionString and unquote read them back unchanged.
// Example: a;b becomes "a;b", and say"x becomes "say""x".
QString quoteConnectionValue(const QString& value) {
    static const QRegularExpression special(QStringLiteral("[;=\"'{}]|^\\s|\\s$"));
    if (!value.contains(special)) return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Replaces the value of any key ending in pwd or password (at the start or after ';') with ****,
// keeping the key and '='. Quoted and braced values match whole, escapes included, so a ';' inside
// them does not end the match. Example: Server=s;Pwd="a;b";X=1 becomes Server=s;Pwd=****;X=1.
QString maskPassword(const QString& connectionText) {
    static const QRegularExpression re(
        QStringLiteral("((?:^|;)\\s*[^;=]*(?:pwd|password)\\s*=)(\\s*\"(?:[^\"]|\"\")*\"|\\s*'(?:[^']|'')*'|"
                       "\\s*\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = connectionText;
    out.replace(re, QStringLiteral("\\1****"));
    return out;
}

// ---------------------------------------------------------------- Engine

namespace {
// The rows of a whole result handed over one at a time.
class WholeResult : public RowStream {
public:
    // Columns are copied to the stream's own list so callers see them before the first next.
    explicit WholeResult(ResultSet rs) : rs_(std::move(rs)) { columns = rs_.columns; }
    // Each row is moved out of the held result, so a row can be read only once; past the end it
    // returns false and leaves row untouched.
    bool next(std::vector<QVariant>& row) override {
        if (at_ >= rs_.rows.size()) return false;
        row = std::move(rs_.rows[at_++]);
        return true;
    }

private:
    ResultSet rs_;
    size_t at_ = 0;
};
}  // namespace

// Runs the whole statement at once and hands its rows out one by one. A statement without rows
// gets a stream with no columns, which Recordset::Open reads as "no recordset".
std::unique_ptr<RowStream> Engine::stream(const QString& statement) {
    ResultSet rs = run(statement, {}, nullptr);
    if (!rs.hasRows) return std::make_unique<WholeResult>(ResultSet{});
    return std::make_unique<WholeResult>(std::move(rs));
}

// Runs the insert and then asks the same engine for its last identity, so nothing may run on the
// engine between the two calls.
QVariant Engine::insertReturningIdentity(const QString& insert, const QVariantList& params,
                                         long* affected) {
    run(insert, params, affected);
    return lastIdentity();
}

// Accepts one to three dot-separated parts, each bracketed or an identifier starting with a
// letter, '_', '@' or '#', with an optional trailing ';'. Example: " dbo.[Mis Datos]; " gives
// "dbo.[Mis Datos]", while "SELECT * FROM t" gives empty because of the blanks between words.
QString bareTableName(const QString& source) {
    static const QRegularExpression name(
        QStringLiteral("^\\s*((?:\\[[^\\]]+\\]|[A-Za-z_@#][\\w@#$]*)(?:\\.(?:\\[[^\\]]+\\]|[A-Za-z_@#][\\w@#$]*)){0,2})\\s*;?\\s*$"));
    const auto m = name.match(source);
    return m.hasMatch() ? m.captured(1) : QString();
}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;
Connection::~Connection() = default;

// Engine failures reach the caller only through fail, so the Errors collection always holds them
// before the throw.
void Connection::raise(const EngineFailure& f) { fail(f.errors); }

// Replaces the Errors collection with the whole list, then throws the first entry's number and
// description. The list must hold at least one error, and the function never returns.
void Connection::fail(std::vector<Error> errors) {
    errors_.Replace(std::move(errors));
    const Error& e = errors_.Item(0);
    throw ComError(e.Number, e.Description, kAdoSource);
}

// Having an engine is what "open" means here; State, kind and soloLectura read the same pointer.
void Connection::requireOpen() const {
    if (!engine_)
        throw errorAdo(adErrObjectClosed);
}

// Reports closed whenever there is no engine.
int Connection::State() const { return engine_ ? adStateOpen : adStateClosed; }

// Kind::None when closed, so callers comparing with SQLite see false.
Connection::Kind Connection::kind() const { return engine_ ? engine_->kind() : Kind::None; }

// A closed connection counts as writable.
bool Connection::soloLectura() const { return engine_ && engine_->readOnly(); }

// The value is kept while closed as well, so Open applies it to the next engine.
void Connection::setCommandTimeout(int seconds) {
    commandTimeout_ = seconds;
    if (engine_) engine_->setTimeout(seconds);
}

// On an open SQL Server connection runs USE with ']' doubled: "a]b" becomes USE [a]]b]. A failing
// USE throws before the name is recorded. Blank names and other engines only record the name.
void Connection::setDefaultDatabase(const QString& name) {
    // A SQLite file is its own database; on SQL Server the name selects one.
    if (engine_ && engine_->kind() == Kind::SqlServer && !name.trimmed().isEmpty()) {
        QString n = name;
        n.replace(QLatin1Char(']'), QStringLiteral("]]"));
        long affected = 0;
        Execute(QStringLiteral("USE [%1]").arg(n), &affected);
    }
    defaultDatabase_ = name;
}

// Must be called while closed. An empty string reuses the last one given. The user and password
// arguments override those in the string. Oracle providers go through an ODBC driver, Jet opens a
// SQLite file named by Data Source, and anything else goes to SQL Server over ODBC when there is a
// server, or to SQLite when there is none. The options argument is ignored.
void Connection::Open(const QString& connectionString, const QString& user, const QString& password,
                      long) {
    if (engine_) throw errorAdo(adErrObjectOpen);
    // The string is kept, so Open("") after Close reopens the same source.
    if (!connectionString.isEmpty()) connectionString_ = connectionString;
    QString provider, server, database, dataSource, uid, pwd;
    for (const auto& [key, value] : parseConnectionString(connectionString_)) {
        if (keyIs(key, {"Provider"})) provider = value;
        else if (keyIs(key, {"Server", "Address", "Addr"})) server = value;
        else if (keyIs(key, {"Database", "Initial Catalog"})) database = value;
        else if (keyIs(key, {"Data Source"})) dataSource = value;
        else if (keyIs(key, {"UId", "User Id", "User"})) uid = value;
        else if (keyIs(key, {"Pwd", "Password"})) pwd = value;
    }
    // Explicit arguments win over the string's values only when they are non-empty.
    if (!user.isEmpty()) uid = user;
    if (!password.isEmpty()) pwd = password;
    try {
        if (provider.contains(QLatin1String("OraOLEDB"), Qt::CaseInsensitive) ||
            provider.contains(QLatin1String("Oracle"), Qt::CaseInsensitive)) {
            // Through the ODBC driver manager when it lists a driver for Oracle.
            const QString driver = oracleDriverOf(installedOdbcDrivers());
            // No Oracle driver: the failure goes through raise like any engine error, with the
            // ODBC state for a missing driver.
            if (driver.isEmpty()) {
                Error e;
                e.Number = E_UNSPECIFIED;
                e.SQLState = QStringLiteral("IM002");
                e.Source = QStringLiteral("OraOLEDB");
                e.Description = QStringLiteral("No hay un controlador de Oracle instalado en este equipo; "
                                               "no se puede abrir la base de datos \"%1\".")
                                    .arg(dataSource);
                throw EngineFailure{{e}};
            }
            engine_ = openOracleOdbcEngine(driver, dataSource, uid, pwd);
        } else if (provider.contains(QLatin1String("Jet"), Qt::CaseInsensitive)) {
            engine_ = openSqliteEngine(dataSource);
        } else {
            // A provider other than SQLOLEDB with no Server uses Data Source as the server.
            // Example: Provider=MSDASQL;Data Source=srv goes to server srv. With no provider, Data
            // Source=x.db has no server, so SQLite opens x.db, or the Database file when one is
            // given.
            if (server.isEmpty() && !provider.isEmpty() &&
                !provider.contains(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive))
                server = dataSource;
            if (server.trimmed().isEmpty())
                engine_ = openSqliteEngine(database.isEmpty() ? dataSource : database);
            else
                engine_ = openOdbcEngine(server.trimmed(), database, uid, pwd);
        }
    } catch (const EngineFailure& f) {
        // raise always throws, so a failed open leaves engine_ empty and the lines below never
        // run.
        raise(f);
    }
    // The engine gets the timeout before its first statement. tranDepth_ counts open BEGIN levels
    // from scripts and BeginTrans together; apiDepth_ counts those opened by BeginTrans.
    engine_->setTimeout(commandTimeout_);
    tranDepth_ = apiDepth_ = 0;
}

// Closing a connection that is already closed raises the object-closed error. Dropping the engine
// is what makes State closed and makes later calls fail in requireOpen.
void Connection::Close() {
    requireOpen();
    engine_.reset();
    tranDepth_ = apiDepth_ = 0;
}

// Reads the engine's own state, not the depth counters.
bool Connection::inTransaction() const { return engine_ && engine_->inTransaction(); }

// nullopt when closed; otherwise whatever the engine reports.
std::optional<DataVersion> Connection::dataVersion() {
    if (!engine_) return std::nullopt;
    return engine_->dataVersion();
}

// Without parameters the text goes to the engine in SQL Server dialect as a batch. With parameters
// it is translated first and run with them. raise never returns, so the end of the function is
// never reached.
ResultSet Connection::query(const QString& text, long* recordsAffected, const QVariantList& params) {
    requireOpen();
    try {
        if (params.isEmpty()) return engine_->runSqlServer(text, recordsAffected);
        return engine_->run(engine_->translate(text), params, recordsAffected);
    } catch (const EngineFailure& f) {
        raise(f);
    }
}

// Used by Recordset::Open for streamed reads; the text is translated to the engine's dialect.
std::unique_ptr<RowStream> Connection::openStream(const QString& text) {
    requireOpen();
    try {
        return engine_->stream(engine_->translate(text));
    } catch (const EngineFailure& f) {
        raise(f);
    }
}

// Checks that the connection is open on each row, so reading a stream after Close raises
// object-closed rather than using a dropped engine.
bool Connection::fetch(RowStream& stream, std::vector<QVariant>& row) {
    requireOpen();
    try {
        return stream.next(row);
    } catch (const EngineFailure& f) {
        raise(f);
    }
}

// On servers the whole text goes to query and the server handles its batches and transactions.
// SQLite has no nested transactions, so the text is split into statements and BEGIN, COMMIT and
// ROLLBACK are counted here. Only the first rowset is returned. recordsAffected holds the count of
// the last statement that returned no rows. Null means no statement returned rows.
std::unique_ptr<Recordset> Connection::Execute(const QString& text, long* recordsAffected, long) {
    requireOpen();
    // Zeroed first, so a text without row-changing statements reports 0.
    if (recordsAffected) *recordsAffected = 0;
    if (engine_->kind() != Kind::SQLite) {
        // The server runs batches and their transactions itself.
        ResultSet rs = query(text, recordsAffected);
        if (!rs.hasRows) return nullptr;
        auto r = std::make_unique<Recordset>();
        r->attach(this, text, std::move(rs), adOpenForwardOnly, adLockReadOnly);
        return r;
    }
    std::unique_ptr<Recordset> first;
    bool batchOpened = false;  // this text began a transaction of its own
    try {
        for (const QString& statement : kx::dialect::splitStatements(text)) {
            switch (kx::dialect::controlOf(statement)) {
                case kx::dialect::Control::Begin:
                    // Only the outermost BEGIN starts an engine transaction. Example: after
                    // BeginTrans (depths 1,1), "BEGIN TRAN; INSERT…; COMMIT" raises tranDepth_ to
                    // 2 and back to 1 without touching the engine, and BeginTrans's transaction
                    // stays open.
                    if (tranDepth_ == 0 && !engine_->inTransaction()) {
                        engine_->begin();
                        batchOpened = true;
                    }
                    ++tranDepth_;
                    break;
                case kx::dialect::Control::Commit:
                    // A COMMIT with nothing open fails with SQL Server's own error fields, so
                    // callers see the same error on either engine.
                    if (tranDepth_ == 0) {
                        Error e;
                        e.Number = E_UNSPECIFIED;
                        e.NativeError = 3902;
                        e.SQLState = QStringLiteral("25000");
                        e.Source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
                        e.Description = QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
                        throw EngineFailure{{e}};
                    }
                    // A script that commits below the levels BeginTrans opened pulls apiDepth_
                    // down with it. Example: BeginTrans (1,1), then Execute "COMMIT": tranDepth_
                    // becomes 0, apiDepth_ becomes min(1,0)=0, and the engine commits.
                    apiDepth_ = std::min(apiDepth_, --tranDepth_);
                    if (tranDepth_ == 0) engine_->commit();
                    break;
                case kx::dialect::Control::Rollback:
                    // A failed batch was already rolled back; rolling back again is harmless.
                    engine_->rollback();
                    tranDepth_ = apiDepth_ = 0;
                    break;
                case kx::dialect::Control::None: {
                    long affected = 0;
                    // Each statement keeps its own count; only one without rows overwrites
                    // recordsAffected.
                    ResultSet rs = engine_->runSqlServer(statement, &affected);
                    if (rs.hasRows) {
                        // Later rowsets are run but dropped.
                        if (!first) {
                            first = std::make_unique<Recordset>();
                            first->attach(this, statement, std::move(rs), adOpenForwardOnly, adLockReadOnly);
                        }
                    } else if (recordsAffected) {
                        *recordsAffected = affected;
                    }
                    break;
                }
            }
        }
    } catch (const EngineFailure& f) {
        // A failed statement of a transaction batch leaves nothing behind. Inside a
        // transaction of BeginTrans alone only the statement fails, as on SQL Server.
        if (batchOpened || tranDepth_ > apiDepth_) {
            engine_->rollback();
            tranDepth_ = apiDepth_ = 0;
        } else if (!engine_->inTransaction()) {
            tranDepth_ = apiDepth_ = 0;  // the engine gave the transaction up itself
        }
        raise(f);
    }
    return first;
}

// Each call asks the engine to begin, and both counters rise only after it succeeds.
void Connection::BeginTrans() {
    requireOpen();
    try {
        engine_->begin();
        ++tranDepth_;
        ++apiDepth_;
    } catch (const EngineFailure& f) {
        raise(f);
    }
}

// Commits the engine's whole transaction whatever the depth, then zeroes both counters. Called
// with none open, it raises its own error rather than going to the engine.
void Connection::CommitTrans() {
    if (!engine_ || !engine_->inTransaction())
        throw ComError(E_UNSPECIFIED, QStringLiteral("No hay ninguna transacción activa."), kAdoSource);
    try {
        engine_->commit();
        tranDepth_ = apiDepth_ = 0;
    } catch (const EngineFailure& f) {
        raise(f);
    }
}

// Like CommitTrans, this ends every level at once and checks for an open transaction first.
void Connection::RollbackTrans() {
    if (!engine_ || !engine_->inTransaction())
        throw ComError(E_UNSPECIFIED, QStringLiteral("No hay ninguna transacción activa."), kAdoSource);
    engine_->rollback();
    tranDepth_ = apiDepth_ = 0;
}

// Null QVariant when closed; otherwise the engine's last identity.
QVariant Connection::lastIdentity() { return engine_ ? engine_->lastIdentity() : QVariant(); }

// The insert is translated and run with its parameters; Recordset::Update reads the row back with
// the identity returned here.
QVariant Connection::insertReturningIdentity(const QString& insert, long* recordsAffected,
                                             const QVariantList& params) {
    requireOpen();
    try {
        return engine_->insertReturningIdentity(engine_->translate(insert), params, recordsAffected);
    } catch (const EngineFailure& f) {
        raise(f);
    }
}

// Builds an in-memory static, read-only recordset. Restrictions follow ADO's positions: for
// tables, 2 is the name and 3 the type; for columns, 2 is the table and 3 the column. An empty or
// missing restriction matches all, and matches ignore case. Catalog and schema come back null.
// Example: {QVariant(), QVariant(), "Clientes"} lists only Clientes.
std::unique_ptr<Recordset> Connection::OpenSchema(SchemaEnum schema, const QVariantList& restrictions) {
    requireOpen();
    auto restriction = [&](int i) {
        return i < restrictions.size() ? restrictions[i].toString().trimmed() : QString();
    };
    ResultSet rs;
    // Marked as a rowset even when no row matches, so the result is an empty recordset rather than
    // none.
    rs.hasRows = true;
    try {
        if (schema == adSchemaTables) {
            rs.columns = {{"TABLE_CATALOG", adVarWChar, 128, {}}, {"TABLE_SCHEMA", adVarWChar, 128, {}},
                          {"TABLE_NAME", adVarWChar, 128, {}}, {"TABLE_TYPE", adVarWChar, 32, {}}};
            QString table = restriction(2), type = restriction(3);
            for (const auto& [name, kind] : engine_->tables()) {
                if (!table.isEmpty() && name.compare(table, Qt::CaseInsensitive) != 0) continue;
                if (!type.isEmpty() && kind.compare(type, Qt::CaseInsensitive) != 0) continue;
                rs.rows.push_back({QVariant(), QVariant(), name, kind});
            }
        } else if (schema == adSchemaColumns) {
            rs.columns = {{"TABLE_CATALOG", adVarWChar, 128, {}}, {"TABLE_SCHEMA", adVarWChar, 128, {}},
                          {"TABLE_NAME", adVarWChar, 128, {}}, {"COLUMN_NAME", adVarWChar, 128, {}},
                          {"DATA_TYPE", adInteger, 0, {}}};
            QString column = restriction(3);
            // The table restriction goes to the engine as it is; only the column restriction is
            // filtered here.
            for (const auto& c : engine_->columns(restriction(2))) {
                if (!column.isEmpty() && c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
                rs.rows.push_back({QVariant(), QVariant(), c.table, c.name, c.type});
            }
        } else {
            // Thrown directly as a ComError, so it bypasses raise and leaves the Errors collection
            // untouched.
            throw ComError(E_UNSPECIFIED, QStringLiteral("El proveedor no admite este esquema."), kAdoSource);
        }
    } catch (const EngineFailure& f) {
        raise(f);
    }
    auto r = std::make_unique<Recordset>();
    // Opened static with no source text, so RecordCount and every move work on the held rows.
    r->attach(this, QString(), std::move(rs), adOpenStatic, adLockReadOnly);
    return r;
}

// The script goes to the engine untranslated, in the engine's own dialect; failures become
// ComError.
void Connection::ExecuteNativeScript(const QString& script) {
    requireOpen();
    try {
        engine_->nativeScript(script);
    } catch (const EngineFailure& f) {
        raise(f);
    }
}

// ---------------------------------------------------------------- Field

void Field::setValue(const QVariant& v) { owner_->setValueAt(index_, v); }

// The table is the column's base table, or else the recordset's target table as the engine writes
// it. nullopt when the connection is closed, no table is known, or the engine fails. Example: a
// column from "SELECT * FROM Clientes" with no base table asks the engine for Clientes's default.
std::optional<QVariant> Field::DefaultValue() const {
    Connection* c = owner_->connection_;
    if (!c || !c->engine()) return std::nullopt;
    const ColumnInfo& info = owner_->columns_[static_cast<size_t>(index_)];
    const QString table = !info.baseTable.isEmpty()
                              ? info.baseTable
                              : c->engine()->writtenTable(owner_->targetTable());
    if (table.isEmpty()) return std::nullopt;
    try {
        return c->engine()->columnDefault(table, name_, type_);
    } catch (const EngineFailure&) {
        // Not knowing it is no failure of the read that asked.
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

// Resets the stream, so Open must set stream_ after this call. Builds one Field per column with
// its index into columns_ and each row, positions on the first row and ends any edit.
void Recordset::attach(Connection* connection, const QString& source, ResultSet rs, int cursorType,
                       int lockType) {
    stream_.reset();
    fetched_ = 0;
    connection_ = connection;
    source_ = source;
    cursorType_ = cursorType;
    lockType_ = lockType;
    columns_ = std::move(rs.columns);
    rows_ = std::move(rs.rows);
    fields_.clear();
    for (size_t i = 0; i < columns_.size(); ++i)
        fields_.push_back(std::unique_ptr<Field>(
            new Field(this, static_cast<int>(i), columns_[i])));
    position_ = 0;
    editMode_ = adEditNone;
    open_ = true;
}

// Must be called while closed and with a connection. A bare table name opens as SELECT * FROM it.
// A stream is used only with adReadStreamed, forward-only and read-only; otherwise the whole
// result is read into memory.
void Recordset::Open(const QString& source, Connection* connection, int cursorType, int lockType, long options) {
    if (open_) throw errorAdo(adErrObjectOpen);
    if (!connection) throw ComError(E_UNSPECIFIED, descripcionAdo(adErrConnectionUnusable), kAdoSource);
    // ADO opens a bare table name as the whole table.
    const QString table = bareTableName(source);
    const QString text = table.isEmpty() ? source : QStringLiteral("SELECT * FROM ") + table;
    // -1 has every bit set, so it is excluded outright rather than read as asking for a stream.
    const bool streamed = options != -1 && (options & adReadStreamed) &&
                          cursorType == adOpenForwardOnly && lockType == adLockReadOnly;
    ResultSet rs;
    std::unique_ptr<RowStream> stream;
    if (streamed) {
        stream = connection->openStream(text);
        // A statement without a result set has no columns, which is how it is told apart from an
        // empty result.
        rs.hasRows = !stream->columns.empty();
        std::vector<QVariant> row;
        // The first row is read now, so rows_ starts with at most one row.
        if (rs.hasRows && connection->fetch(*stream, row)) rs.rows.push_back(std::move(row));
        rs.columns = stream->columns;  // with the types the first row told
    } else {
        rs = connection->query(text, nullptr);
    }
    // Statements that return no rowset are refused before attach, so the recordset stays closed.
    if (!rs.hasRows)
        throw ComError(E_UNSPECIFIED, QStringLiteral("La instrucción no devolvió ningún conjunto de registros."), kAdoSource);
    // The source is kept as given, bare table name included, for targetTable.
    attach(connection, source, std::move(rs), cursorType, lockType);
    if (stream) {
        stream_ = std::move(stream);
        // fetched_ counts rows read from the stream so far: 1 here, or 0 when the result was
        // empty.
        fetched_ = static_cast<long>(rows_.size());
    }
}

// Refused while an edit is pending: Update or CancelUpdate must come first. The connection pointer
// is kept.
void Recordset::Close() {
    requireOpen();
    if (editMode_ != adEditNone)
        throw errorAdo(adErrIllegalOperation);
    open_ = false;
    stream_.reset();
    rows_.clear();
    columns_.clear();
    fields_.clear();
}

void Recordset::requireOpen() const {
    if (!open_) throw errorAdo(adErrObjectClosed);
}

void Recordset::requireCurrent() const {
    requireOpen();
    if (Bof() || Eof())
        throw errorAdo(adErrNoCurrentRecord);
}

// position_ runs from -1 (before the first row) to the row count (after the last). Example: with 3
// rows, position 3 is Eof; an empty recordset is both Bof and Eof.
bool Recordset::Bof() const { return rows_.empty() || position_ < 0; }
bool Recordset::Eof() const { return rows_.empty() || position_ >= static_cast<long>(rows_.size()); }
// A streamed recordset does not know its total, so it reports -1.
long Recordset::RecordCount() const {
    requireOpen();
    if (streamed()) return -1;
    return static_cast<long>(rows_.size());
}

namespace {
[[noreturn]] void cannotFetchBackward() {
    throw errorAdo(E_CANNOT_FETCH_BACKWARD);
}
}  // namespace

// On a stream this is allowed only while the first row is the one held (fetched_ at most 1);
// position_ is 0 there anyway.
void Recordset::MoveFirst() {
    requireOpen();
    if (streamed() && fetched_ > 1) cannotFetchBackward();
    position_ = 0;
}
// Always refused on a stream. An empty recordset is placed at 0, which is still Eof.
void Recordset::MoveLast() {
    requireOpen();
    if (streamed()) cannotFetchBackward();
    position_ = rows_.empty() ? 0 : static_cast<long>(rows_.size()) - 1;
}
// Past the end it raises no-current-record. On a stream position_ stays 0 and the one held row is
// overwritten by the next.
void Recordset::MoveNext() {
    requireOpen();
    if (Eof()) throw errorAdo(adErrNoCurrentRecord);
    if (streamed()) {
        // The one row held is replaced by the next; after the last none is held.
        bool more = false;
        try {
            more = connection_->fetch(*stream_, rows_.front());
        } catch (...) {
            // A failing read drops the held row, so the recordset sits at Eof instead of showing a
            // half-read row.
            rows_.clear();
            throw;
        }
        if (more)
            ++fetched_;
        else
            rows_.clear();
        return;
    }
    ++position_;
}
// Refused on a stream. From Eof it goes back to the last row; from the first row it moves to -1,
// which is Bof.
void Recordset::MovePrevious() {
    requireOpen();
    if (streamed()) cannotFetchBackward();
    if (Bof()) throw errorAdo(adErrNoCurrentRecord);
    --position_;
}

// A closed recordset reports object-closed before not-found.
void Recordset::notAField() const {
    requireOpen();
    throw errorAdo(adErrItemNotFound);
}

// Matches ignore case and the first match wins. A missing name is appended to the description,
// e.g. " (Nombre)".
Field& Recordset::Fields(const QString& name) {
    requireOpen();
    for (auto& f : fields_)
        if (f->Name().compare(name, Qt::CaseInsensitive) == 0) return *f;
    throw errorAdo(adErrItemNotFound, QStringLiteral(" (%1)").arg(name));
}

// Does not check that the recordset is open; a closed one has no fields, so the answer is false.
bool Recordset::hasField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->Name().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The three ADO date types; adDBTime is handled apart from them.
bool esTipoFecha(int type) { return type == adDBTimeStamp || type == adDate || type == adDBDate; }
// Includes money and decimals but not flags, so adBoolean never reaches the numeric checks.
bool esTipoNumero(int type) {
    switch (type) {
    case adSmallInt: case adInteger: case adSingle: case adDouble: case adCurrency:
    case adDecimal: case adTinyInt: case adUnsignedTinyInt: case adBigInt: case adNumeric:
        return true;
    default:
        return false;
    }
}

namespace {

// Whether a number, written plainly with "." ("-123.45"), fits a NUMERIC/DECIMAL column of
// `precision` digits, `scale` of them decimals, once rounded to its scale as the server
// stores it.
bool fitsDigits(int precision, int scale, const QString& number) {
    // The sign is dropped; only digit counts matter here.
    QString text = number;
    if (text.startsWith(u'-') || text.startsWith(u'+')) text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    while (whole.startsWith(u'0')) whole.remove(0, 1);
    // Whole digits allowed = precision − scale. Example: NUMERIC(5,2) allows 3, so "0123.4" fits
    // once its leading zero goes, and "1234" does not.
    const qsizetype allowed = precision - scale;
    if (whole.size() > allowed) return false;
    // Example of the carry: NUMERIC(2,2) with "0.995" has an empty whole part (0 digits allowed,
    // and all_of of nothing is true), fraction "995", first two "99" and a third digit '5', so it
    // is refused. "0.994" fits.
    const auto allNines = [](QStringView t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'9'; });
    };
    // 99.995 in two decimals is 100.00: the rounding carries into a new digit.
    return !(whole.size() == allowed && allNines(whole) && fraction.size() > scale &&
             allNines(QStringView(fraction).left(scale)) && fraction.at(scale) >= u'5');
}

// Both tinyint forms count as whole numbers.
bool esTipoEntero(int type) {
    return type == adTinyInt || type == adUnsignedTinyInt || type == adSmallInt ||
           type == adInteger || type == adBigInt;
}

// Only these four get the length check in refusal and valueToStore.
bool esTipoTexto(int type) {
    return type == adVarChar || type == adChar || type == adVarWChar || type == adWChar;
}

// SQL Server's whole-number types by their ADO types: tinyint has no sign. A column of 19
// digits is a bigint whatever its ADO type (SQLite's INTEGER row key reads as an int).
std::pair<qint64, qint64> wholeRange(int type, int precision) {
    // Example: an adInteger column with precision 19 gets the full 64-bit range; adTinyInt gets
    // 0..255.
    if (precision >= 19) return {INT64_MIN, INT64_MAX};
    switch (type) {
        case adTinyInt:
        case adUnsignedTinyInt: return {0, 255};
        case adSmallInt: return {INT16_MIN, INT16_MAX};
        case adInteger: return {INT32_MIN, INT32_MAX};
        default: return {INT64_MIN, INT64_MAX};
    }
}

// A flag's value in the words SQL Server converts to a bit: 1 or 0, True or False.
std::optional<bool> bitOfText(const QString& text) {
    // "true" and "TRUE" both count as set. "-1" and "2" give nullopt here; only convertedForColumn
    // reads them as flags.
    const QString t = text.trimmed();
    if (t == u"1" || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t == u"0" || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// A text given for a date, number or flag column is converted as the original data layer
// does, or refused with its conversion error (3421): SQLite would store any text as typed.
// A number may carry "." or the locale's decimal separator; it travels with ".".
QVariant convertedForColumn(int type, const QVariant& v) {
    // Only text is converted; numbers, dates and flags given as such pass unchanged.
    if (v.typeId() != QMetaType::QString) return v;
    const QString text = v.toString().trimmed();
    const auto refuse = [] {
        return errorAdo(adErrDataConversion);
    };
    // Date text is only checked here and comes back unchanged; valueToStore turns it into a date
    // for SQLite.
    if (esTipoFecha(type)) {
        if (kx::dialect::isoOfTypedDate(text, true) || kx::dialect::isoOfDateLiteral(text)) return v;
        throw refuse();
    }
    if (type == adBoolean) {
        if (const auto bit = bitOfText(text)) return *bit;
        // Any other whole number is a flag to the server: set unless 0 (VB's True is -1).
        bool whole = false;
        // Example: "-1" and "2" become true, "0" becomes false, and "si" is refused.
        const qlonglong n = text.toLongLong(&whole);
        if (whole) return n != 0;
        throw refuse();
    }
    // Blank text passes unchanged, so refusal must catch it. "1.5" is kept as typed. "1,5" fails
    // in C, then under a locale with a decimal comma reads as 1.5 and travels as "1.5".
    if (esTipoNumero(type) && !text.isEmpty()) {
        bool ok = false;
        // A comma is never a thousands group here: "1,234" typed under a decimal comma is 1.234.
        QLocale conPunto = QLocale::c();
        conPunto.setNumberOptions(QLocale::RejectGroupSeparator);
        conPunto.toDouble(text, &ok);
        if (ok) return text;
        const double number = QLocale().toDouble(text, &ok);
        if (!ok) throw refuse();
        // The shortest text that reads back as the same double, always with '.'.
        return QLocale::c().toString(number, 'g', QLocale::FloatingPointShortest);
    }
    return v;
}

// A number as plain text with "." ("-12.5"), as setValue would give it to the column; a
// text is given back as it is.
QString plainNumber(const QVariant& v) {
    // Turns each kind of value into the text the numeric checks read. Example: the double 1e20
    // becomes "100000000000000000000", true becomes "1", and an infinite or NaN double becomes
    // "x", which no number check accepts.
    constexpr int shortest = QLocale::FloatingPointShortest;
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed();
    if (v.metaType() == QMetaType::fromType<kx::Moneda>()) return v.value<kx::Moneda>().texto(u'.');
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) ? QString::number(d, 'f', shortest) : QStringLiteral("x");
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.canConvert<qlonglong>()) return QString::number(v.toLongLong());
    return v.toString().trimmed();
}

// Digits written plainly: a sign, digits and at most one "." ("-12", "0.5", ".5", "5."), as
// SQL Server converts a text to a whole or decimal number or money: no exponent, no blanks.
bool isPlainNumber(QStringView t) {
    // Examples: "-12", ".5" and "5." pass; "1e5", "." (no digit), "1.2.3" and non-ASCII digits do
    // not.
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) t = t.mid(1);
    bool digit = false, point = false;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) digit = true;
        else if (c == u'.' && !point) point = true;
        else return false;
    }
    return digit;
}

// The significant digits of a plain number: what a floating value keeps exactly (15).
qsizetype significantDigits(QString t) {
    // Example: "-0012.300" becomes "0012300", then "12300", then, since it had a point, "123": 3
    // digits. "1200" has no point and keeps 4.
    t.remove(u'-').remove(u'+');
    const bool fraction = t.contains(u'.');
    t.remove(u'.');
    while (t.startsWith(u'0')) t.remove(0, 1);
    if (fraction)
        while (t.endsWith(u'0')) t.chop(1);
    return t.size();
}

// The decimals a plain number carries, trailing zeros aside ("1.50" carries one).
qsizetype decimalesDe(const QString& t) {
    // Examples: "1.50" gives 1, "2." gives 0, "3" gives 0.
    const qsizetype punto = t.indexOf(u'.');
    if (punto < 0) return 0;
    qsizetype fin = t.size();
    while (fin > punto + 1 && t.at(fin - 1) == u'0') --fin;
    return fin - punto - 1;
}

// The date of a date column's value, invalid when it is none.
QDate dateOf(const QVariant& v) {
    // Text is read by the same two dialect recognisers convertedForColumn accepts, and only its
    // first ten ISO characters count as the date.
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    auto iso = kx::dialect::isoOfTypedDate(text, true);
    if (!iso) iso = kx::dialect::isoOfDateLiteral(text);
    return iso ? QDate::fromString(iso->left(10), Qt::ISODate) : QDate();
}

// Reasons refusal gives back; an empty QString means the value is accepted.
const QString kNoEsNumero = QStringLiteral("debe ser un número");
const QString kNoEsEntero = QStringLiteral("debe ser un número entero");
const QString kSupera = QStringLiteral("supera el máximo del campo");
// More digits than a floating value keeps exactly: SQLite holds money and decimals so.
const QString kCifras = QStringLiteral("admite hasta 15 cifras");
// A whole value beyond SQLite's 64-bit integers, which keep it exactly: the limit as it is,
// since it falls inside the 19th digit.
const QString kCifrasEnteras = QStringLiteral("admite de -9223372036854775808 a 9223372036854775807");
// Given only for null or invalid values on a column that does not accept null.
const QString kVacio = QStringLiteral("no admite vacío");

// The digits of a plain number between its first and last nonzero digit: what a floating
// value must keep of it ("1200" and "0.012" keep two).
qsizetype digitsToKeep(QString t) {
    // Unlike significantDigits, trailing zeros go even without a point. Example: "-10.50" becomes
    // "1050", then "105": 3.
    t.remove(u'-').remove(u'+').remove(u'.');
    while (t.startsWith(u'0')) t.remove(0, 1);
    while (t.endsWith(u'0')) t.chop(1);
    return t.size();
}


}  // namespace

// Returns an empty string when the value is accepted, otherwise a reason for the user; conversion
// errors are turned into reasons, never thrown. Checks run in this order: null, conversion, text
// length, date range, time, flag, then numbers by kind.
QString Field::refusal(const QVariant& value) const {
    if (value.isNull() || !value.isValid()) return nullable_ ? QString() : kVacio;
    QVariant v;
    try {
        v = convertedForColumn(type_, value);
    } catch (const ComError&) {
        if (esTipoFecha(type_)) return QStringLiteral("no es una fecha válida");
        if (type_ == adBoolean) return QStringLiteral("debe ser Sí o No");
        return esTipoEntero(type_) ? kNoEsEntero : kNoEsNumero;
    }
    // Example: with size 5, "hola   " (7 characters) loses blanks down to "hola " and fits, while
    // "holaxyz" is refused. Blanks before the limit stay.
    if (esTipoTexto(type_) && definedSize_ > 0) {
        // Trailing blanks beyond the length are dropped, as the server drops them.
        QString text = v.toString();
        while (text.size() > definedSize_ && text.endsWith(u' ')) text.chop(1);
        if (text.size() > definedSize_) return QStringLiteral("admite hasta %1 caracteres").arg(definedSize_);
        return {};
    }
    if (esTipoFecha(type_)) {
        const QDate d = dateOf(v);
        // The server's DATETIME begins in 1753; its DATE in year 1.
        if (!d.isValid()) return QStringLiteral("no es una fecha válida");
        // Example: a year-1700 value is refused for adDBTimeStamp and adDate but accepted for
        // adDBDate.
        if (type_ != adDBDate && d < QDate(1753, 1, 1)) return QStringLiteral("fecha anterior a 1753");
        if (d > QDate(9999, 12, 31)) return QStringLiteral("fecha posterior a 9999");
        return {};
    }
    // Time values are accepted as they are. Text passes when empty or written as H:mm or H:mm:ss,
    // e.g. "9:05"; "25:00" is refused.
    if (type_ == adDBTime) {
        if (v.typeId() == QMetaType::QTime || v.typeId() == QMetaType::QDateTime) return {};
        const QString t = v.toString().trimmed();
        if (t.isEmpty() || QTime::fromString(t, QStringLiteral("H:mm:ss")).isValid() ||
            QTime::fromString(t, QStringLiteral("H:mm")).isValid())
            return {};
        return QStringLiteral("no es una hora válida");
    }
    if (type_ == adBoolean) {
        // Shown as it is stored: 1 or 0, True or False, not another number the flag reads.
        const QString t = value.typeId() == QMetaType::QString ? value.toString() : plainNumber(v);
        return bitOfText(t) ? QString() : QStringLiteral("debe ser Sí o No");
    }
    // Types not handled above (e.g. binary) are accepted without checks.
    if (!esTipoNumero(type_)) return {};
    // A blank is no number: the column would take it as 0.
    const QString text = plainNumber(v);
    // Floating columns accept any finite number. The 15-digit limit applies only to plainly
    // written ones, so "1e300" passes and "1234567890123456" (16 digits) does not.
    if (type_ == adSingle || type_ == adDouble) {
        bool ok = false;
        const double d = QLocale::c().toDouble(text, &ok);
        if (!ok || !std::isfinite(d)) return kNoEsNumero;
        return isPlainNumber(text) && digitsToKeep(text) > 15 ? kCifras : QString();
    }
    const bool whole = esTipoEntero(type_);
    // After conversion a blank or a text like "1e5" is no plain number and is refused here.
    if (!isPlainNumber(text)) return whole ? kNoEsEntero : kNoEsNumero;
    const bool sqlite = owner_ && owner_->connection_ &&
                        owner_->connection_->kind() == Connection::Kind::SQLite;
    if (whole) {
        // "12.0" is no whole number to the server, which fails the whole row on it.
        if (text.contains(u'.')) return kNoEsEntero;
        const auto [lo, hi] = wholeRange(type_, precision_);
        bool ok = false;
        // Examples for tinyint: "-1" gets the negative message, "300" gets kSupera, and
        // "99999999999999999999" fails toLongLong and also gets kSupera.
        const qint64 n = text.toLongLong(&ok);
        if (ok && n < lo && lo == 0) return QStringLiteral("no admite números negativos");
        if (!ok || n < lo || n > hi) return kSupera;
        return {};
    }
    // Money is read with half-up rounding. A throw means the amount is outside money's range, and
    // nullopt means it is no number. On SQLite more than 15 significant digits is refused.
    if (type_ == adCurrency) {
        std::optional<kx::Moneda> monto;
        try {
            monto = kx::Moneda::desdeTexto(text, kx::Redondeo::MitadArriba);
        } catch (const kx::ErrorVB&) {
            return kSupera;  // beyond money's range
        }
        if (!monto) return kNoEsNumero;
        if (sqlite && significantDigits(monto->texto(u'.')) > 15) return kCifras;
        return {};
    }
    // Decimals beyond the scale are refused, not rounded. Example: NUMERIC(10,2) refuses "1.234"
    // but accepts "1.230", whose trailing zero does not count; a scale of 0 refuses "1.5".
    if (precision_ > 0) {
        // The server would round the decimals it does not keep, SQLite would keep them: the
        // value stored would not be the one typed, in one file or in another.
        if (const qsizetype decimales = decimalesDe(text); decimales > numericScale_)
            return numericScale_ == 0
                       ? QStringLiteral("no admite decimales")
                       : QStringLiteral("admite hasta %1 decimales").arg(numericScale_);
        // Runs after the scale check, so extra fraction digits can only be zeros here; e.g.
        // "99.9900" for NUMERIC(4,2) fits.
        if (!fitsDigits(precision_, numericScale_, text)) return kSupera;
        // SQLite keeps the decimals as typed, in a floating value.
        const qsizetype point = text.indexOf(u'.');
        const bool fraction = point >= 0 && std::any_of(text.begin() + point + 1, text.end(),
                                                        [](QChar c) { return c != u'0'; });
        if (sqlite && fraction && significantDigits(text) > 15) return kCifras;
        // A whole value is kept as a 64-bit integer, exactly; beyond, as a floating value.
        if (sqlite && !fraction) {
            // Example: "12345678901234567890.00" leaves "12345678901234567890", which overflows
            // toLongLong and gets kCifrasEnteras; ".0" leaves "", checked as "0".
            QString digits = point < 0 ? text : text.left(point);
            if (digits.isEmpty() || digits == u"-" || digits == u"+") digits += u'0';  // ".0"
            bool entero = false;
            digits.toLongLong(&entero);
            if (!entero) return kCifrasEnteras;
        }
    }
    return {};
}

// The reason is written out before the throw, empty when accepted, so a caller can show why the
// conversion error was raised.
void Field::checkValue(const QVariant& value, QString* motivo) const {
    const QString razon = refusal(value);
    if (motivo) *motivo = razon;
    if (!razon.isEmpty()) throw errorAdo(adErrDataConversion);
}

// Refused on read-only recordsets. The value is converted first (a 3421 error can come before the
// no-current-row check). The first change copies the current row into the buffer. Touch flags
// decide which columns Update writes. Refusal's checks are not applied here.
void Recordset::setValueAt(int index, const QVariant& given) {
    requireOpen();
    if (lockType_ == adLockReadOnly)
        throw errorAdo(adErrNotUpdatable);
    const QVariant v = convertedForColumn(columns_[static_cast<size_t>(index)].type, given);
    if (editMode_ == adEditNone) {
        requireCurrent();
        editBuffer_ = rows_[static_cast<size_t>(position_)];
        editTouched_.assign(columns_.size(), false);
        editMode_ = adEditInProgress;
    }
    editBuffer_[static_cast<size_t>(index)] = v;
    editTouched_[static_cast<size_t>(index)] = true;
}

// A pending edit is saved first; if that Update throws, the old edit stays. Untouched columns are
// left out of the INSERT, so their defaults apply.
void Recordset::AddNew() {
    requireOpen();
    if (lockType_ == adLockReadOnly)
        throw errorAdo(adErrNotUpdatable);
    if (editMode_ != adEditNone) Update();
    editBuffer_.assign(columns_.size(), QVariant());
    editTouched_.assign(columns_.size(), false);
    editMode_ = adEditAdd;
}

// Only while closed; attach later stores the type Open receives.
void Recordset::setCursorType(int cursorType) {
    if (open_) throw errorAdo(adErrObjectOpen);
    cursorType_ = cursorType;
}

// Only while closed, like setCursorType.
void Recordset::setLockType(int lockType) {
    if (open_) throw errorAdo(adErrObjectOpen);
    lockType_ = lockType;
}

// Does not require an open recordset and leaves rows_ untouched; Update and Delete call it to end
// an edit.
void Recordset::CancelUpdate() {
    editMode_ = adEditNone;
    editBuffer_.clear();
    editTouched_.clear();
}

// A bare table name is used as it is; otherwise the first word after FROM: "SELECT a FROM [Mis
// Datos] WHERE …" gives "[Mis Datos]". With neither, the first column that has a base table gives
// it. Empty when nothing is found.
QString Recordset::targetTable() const {
    if (const QString bare = bareTableName(source_); !bare.isEmpty()) return bare;
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\[[^\\]]+\\]|[\\w.@#]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto m = from.match(source_);
    QString table = m.hasMatch() ? m.captured(1) : QString();
    if (table.isEmpty())
        for (const auto& c : columns_)
            if (!c.baseTable.isEmpty()) return c.baseTable;
    return table;
}

namespace {
// A typed date given for a date column is stored as that date, as the original data layer
// converts it; SQLite would keep the text as typed. Money keeps four decimals; text longer
// than its column is refused as SQL Server refuses it.
QVariant valueToStore(Connection& connection, const ColumnInfo& column, const QVariant& value) {
    // Values change only on SQLite and only when non-null. Example: money given as the double
    // 1.23456 is stored as 1.2346.
    const bool dateColumn =
        column.type == adDBTimeStamp || column.type == adDate || column.type == adDBDate;
    if (connection.kind() != Connection::Kind::SQLite || value.isNull() || !value.isValid())
        return value;
    if (column.type == adCurrency && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float))
        return std::round(value.toDouble() * 10000.0) / 10000.0;
    // Example: "12.00" is stored as "12" and "-.0" as "-0", while "12.50" stays as it is.
    if ((column.type == adNumeric || column.type == adDecimal) && value.typeId() == QMetaType::QString) {
        // A whole value goes as an integer text, which the column keeps as a 64-bit integer:
        // "….00" would become a floating value first and lose digits beyond 15.
        QString text = value.toString().trimmed();
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0 && isPlainNumber(text) &&
            std::all_of(text.begin() + point + 1, text.end(), [](QChar c) { return c == u'0'; })) {
            text.truncate(point);
            if (text.isEmpty() || text == u"-" || text == u"+") text += u'0';
            return text;
        }
        return value;
    }
    const bool textColumn = column.type == adVarChar || column.type == adChar ||
                            column.type == adVarWChar || column.type == adWChar;
    // Over-long text loses trailing blanks first. If it is still too long, fail throws both of SQL
    // Server's errors, so the Errors collection shows the pair. Otherwise the shortened text is
    // stored.
    if (textColumn && column.definedSize > 0 && value.toString().size() > column.definedSize) {
        QString text = value.toString();
        while (text.size() > column.definedSize && text.endsWith(QLatin1Char(' '))) text.chop(1);
        if (text.size() > column.definedSize) {
            Error e;
            e.Number = E_UNSPECIFIED;
            e.NativeError = NATIVE_TRUNCATION;
            e.SQLState = QStringLiteral("22001");
            e.Source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
            e.Description = QStringLiteral("String or binary data would be truncated.");
            Error t = e;
            t.NativeError = NATIVE_STATEMENT_TERMINATED;
            t.SQLState = QStringLiteral("01000");
            t.Description = QStringLiteral("The statement has been terminated.");
            connection.fail({e, t});
        }
        return text;
    }
    // Date text becomes a date: "yyyy-MM-dd" gives midnight, a longer ISO text is read with its
    // seconds, and text neither recogniser accepts stays text.
    if (!dateColumn || value.typeId() != QMetaType::QString) return value;
    const auto iso = kx::dialect::isoOfTypedDate(value.toString(), true);
    if (!iso) return value;
    if (iso->size() == 10) return QDateTime(QDate::fromString(*iso, Qt::ISODate), QTime(0, 0));
    return QDateTime::fromString(*iso, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Names already in brackets are kept; otherwise ']' is doubled: "a]b" becomes "[a]]b]".
QString bracket(const QString& name) {
    if (name.startsWith(QLatin1Char('['))) return name;
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// The columns of `columns` that hold the primary key of the table written through `table`,
// when they hold all of it and the row has every one of them; empty otherwise.
std::vector<size_t> keyOfRow(Connection& connection, const QString& table,
                             const std::vector<ColumnInfo>& columns, const std::vector<QVariant>& row) {
    // "dbo." and one pair of brackets are dropped before the engine is asked for key columns. A
    // key column missing from the recordset or null in the row gives an empty result, as does a
    // table without a key, and the caller then compares every column.
    Engine* engine = connection.engine();
    if (!engine) return {};
    QString bare = engine->writtenTable(table).trimmed();
    if (bare.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) bare.remove(0, 4);
    if (bare.startsWith(u'[') && bare.endsWith(u']')) bare = bare.mid(1, bare.size() - 2);
    std::vector<size_t> key;
    for (const QString& name : engine->keyColumns(bare)) {
        size_t i = 0;
        while (i < columns.size() && columns[i].name.compare(name, Qt::CaseInsensitive) != 0) ++i;
        if (i == columns.size() || row[i].isNull() || !row[i].isValid()) return {};
        key.push_back(i);
    }
    return key;
}

// The condition that finds a row: by its key when the recordset holds it, as a keyset
// cursor does, so that a value stored otherwise than it reads (a flag kept as 'SI') never
// loses the row; by all its original values otherwise, as an optimistic cursor does.
QStringList rowCondition(Connection& connection, const QString& table,
                         const std::vector<ColumnInfo>& columns,
                         const std::vector<QVariant>& original, QVariantList& params) {
    // Conditions and parameters are appended in the same order after any parameters already in
    // params, so Update's SET values stay first. A null compares with IS NULL and adds no
    // parameter.
    QStringList where;
    const bool sqlite = connection.kind() == Connection::Kind::SQLite;
    std::vector<size_t> compared = keyOfRow(connection, table, columns, original);
    if (compared.empty())
        for (size_t i = 0; i < columns.size(); ++i) compared.push_back(i);
    for (size_t i : compared) {
        if (original[i].isNull()) {
            where << bracket(columns[i].name) + QStringLiteral(" IS NULL");
        } else if (sqlite && columns[i].type == adBoolean) {
            // A flag is compared as it was read: a word or a number an earlier program
            // stored ('SI', 'True', 2) reads as set, and is the row's all the same.
            where << QStringLiteral(
                         "(CASE WHEN typeof(%1) IN ('integer','real') THEN %1 <> 0 "
                         "WHEN typeof(%1) = 'text' THEN lower(trim(%1)) IN "
                         "('true','verdadero','si','sí','sÍ','s','yes') OR "
                         "(trim(%1) NOT GLOB '*[^0-9.+-]*' AND trim(%1) GLOB '*[1-9]*') END) = ?")
                         .arg(bracket(columns[i].name));
            // The CASE yields 1 or 0 for numbers and text. Other storage classes give NULL, which
            // matches no parameter.
            params << (original[i].toBool() ? 1 : 0);
        } else if (sqlite && original[i].typeId() == QMetaType::QDateTime) {
            // A date may be stored with or without its midnight time.
            where << QStringLiteral("datetime(%1) = datetime(?)").arg(bracket(columns[i].name));
            // datetime() brings both sides to the same form, so a date stored without time equals
            // the same date with 00:00:00.
            params << original[i];
        } else {
            where << bracket(columns[i].name) + QStringLiteral(" = ?");
            params << original[i];
        }
    }
    return where;
}
}  // namespace

// The same two steps a value takes through setValueAt and Update: conversion (3421 on bad text),
// then the SQLite storage form, which may throw the truncation errors.
QVariant storedValue(Connection& connection, const ColumnInfo& column, const QVariant& value) {
    return valueToStore(connection, column, convertedForColumn(column.type, value));
}

// Does nothing without a pending edit. Only touched columns are written, each in its stored form.
// A new row is inserted and read back by identity. An edit becomes an UPDATE located by
// rowCondition on the row as read, and the held row is replaced only after the server reports a
// changed row.
void Recordset::Update() {
    requireOpen();
    if (editMode_ == adEditNone) return;
    QString table = targetTable();
    if (table.isEmpty())
        throw ComError(E_UNSPECIFIED, QStringLiteral("No se puede determinar la tabla que se debe actualizar."), kAdoSource);
    QStringList names, marks;
    QVariantList params;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!editTouched_[i]) continue;
        // The buffer keeps the stored form, so the held row shows what was written.
        editBuffer_[i] = valueToStore(*connection_, columns_[i], editBuffer_[i]);
        names << bracket(columns_[i].name);
        marks << QStringLiteral("?");
        params << editBuffer_[i];
    }
    if (editMode_ == adEditAdd) {
        // With no touched column the row is inserted with all defaults.
        QString sql = names.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(','));
        long affected = 0;
        const QVariant id = connection_->insertReturningIdentity(sql, &affected, params);
        std::vector<QVariant> row = editBuffer_;
        // Read the stored row back so identity and default values show, as a client cursor does.
        const bool sqlite = connection_->kind() == Connection::Kind::SQLite;
        // The row is read back only when an identity came back: by rowid of the written table on
        // SQLite, and through a $IDENTITY condition on other engines.
        if (id.isValid() && !id.isNull()) {
            try {
                Engine* engine = connection_->engine();
                ResultSet back = engine->run(
                    sqlite ? QStringLiteral("SELECT * FROM %1 WHERE rowid = ?")
                                 .arg(engine->translate(engine->writtenTable(table)))
                           : QStringLiteral("SELECT * FROM %1 WHERE $IDENTITY = ?").arg(table),
                    {id}, nullptr);
                // Only an exact single row is copied, by case-insensitive column name; columns not
                // in the recordset are ignored.
                if (back.rows.size() == 1)
                    for (size_t c = 0; c < back.columns.size(); ++c)
                        for (size_t i = 0; i < columns_.size(); ++i)
                            if (columns_[i].name.compare(back.columns[c].name, Qt::CaseInsensitive) == 0)
                                row[i] = back.rows[0][c];
            } catch (const EngineFailure&) {
                // A view has no rowid (nor a table without identity its $IDENTITY); the row
                // keeps the values that were written.
            }
        }
        // The new row goes at the end and becomes current, whatever the query's order.
        rows_.push_back(std::move(row));
        position_ = static_cast<long>(rows_.size()) - 1;
    } else {
        // An edit that touched nothing sends no statement.
        if (names.isEmpty()) {
            CancelUpdate();
            return;
        }
        QStringList sets, where;
        for (int i = 0; i < names.size(); ++i) sets << names[i] + QStringLiteral(" = ?");
        where = rowCondition(*connection_, table, columns_, rows_[static_cast<size_t>(position_)], params);
        long affected = 0;
        connection_->query(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(','), where.join(QStringLiteral(" AND "))),
                           &affected, params);
        // No row matched: it changed or went away since it was read. The edit stays pending, so
        // the caller can retry or cancel.
        if (affected == 0)
            throw errorAdo(adErrRowNotLocated);
        rows_[static_cast<size_t>(position_)] = editBuffer_;
    }
    CancelUpdate();
}

// Any pending edit is discarded before the current row is checked. The row is located as in
// Update, and zero deleted rows raises the same not-located error.
void Recordset::Delete() {
    requireOpen();
    if (lockType_ == adLockReadOnly)
        throw errorAdo(adErrNotUpdatable);
    CancelUpdate();
    requireCurrent();
    const QString table = targetTable();
    if (table.isEmpty())
        throw ComError(E_UNSPECIFIED, QStringLiteral("No se puede determinar la tabla de la que se debe eliminar."), kAdoSource);
    QVariantList params;
    const QStringList where = rowCondition(*connection_, table, columns_, rows_[static_cast<size_t>(position_)], params);
    long affected = 0;
    connection_->query(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))),
                       &affected, params);
    if (affected == 0)
        throw errorAdo(adErrRowNotLocated);
    // position_ is kept, so the next row becomes current; deleting the last row leaves the
    // recordset at Eof.
    rows_.erase(rows_.begin() + position_);
}


// nullopt for types that are not whole numbers; otherwise the same range refusal checks, e.g.
// adSmallInt gives −32768..32767.
std::optional<std::pair<qint64, qint64>> rangoEntero(const Field& campo) {
    if (!esTipoEntero(campo.Type())) return std::nullopt;
    return wholeRange(campo.Type(), campo.Precision());
}

}  // namespace ado
