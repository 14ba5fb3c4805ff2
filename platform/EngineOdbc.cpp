// SQL Server engine: Qt's ODBC driver over FreeTDS; Oracle through its own ODBC driver when
// one is installed. Statements go through unchanged.
//
// Failures are read from the ODBC handles themselves: Qt's driver keeps one native code per
// failure and passes over what later results of a batch report, while callers judge an
// outcome by the whole error list (a duplicate key is 2627 followed by 3621).

#include <sql.h>
#include <sqlext.h>

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "Engine.h"

namespace ado {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide text is UTF-16");

const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

// ODBC attribute values go between braces only when ';', '=' or braces inside them would
// otherwise end them: some drivers keep the braces of a plain value as part of it.
QString odbcValue(const QString& v) {
    static const QRegularExpression special(QStringLiteral("[;={}]|^\\s|\\s$"));
    if (!v.contains(special)) return v;
    QString out = v;
    out.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + out + QLatin1Char('}');
}

// The error number raised with a SQL Server native code.
long numberOfNative(long native) {
    switch (native) {
        case NATIVE_DUPLICATE_KEY:
        case 2601:
        case 515:
        case 547:
            return E_INTEGRITY_VIOLATION;
        case 208:
            return E_NO_TABLE;
        case 102:
        case 207:
            return E_ERRORS_IN_COMMAND;
        default:
            return E_UNSPECIFIED;
    }
}

QString stateOfNative(long native) {
    switch (numberOfNative(native)) {
        case E_INTEGRITY_VIOLATION:
            return QStringLiteral("23000");
        case E_NO_TABLE:
            return QStringLiteral("42S02");
        case E_ERRORS_IN_COMMAND:
            return QStringLiteral("42000");
        default:
            return {};
    }
}

// "[FreeTDS][SQL Server]Violation of ..." reads "Violation of ...": the tags name the driver
// stack, which the error's source already tells. ODBC puts three tags at most.
QString withoutDriverTags(const QString& text) {
    static const QRegularExpression tags(QStringLiteral("^\\s*(?:\\[[^\\[\\]]*\\]){1,3}"));
    QString out = text;
    out.remove(tags);
    return out.trimmed();
}

Error errorOf(long native, const QString& state, const QString& text) {
    Error e;
    e.Source = kSource;
    e.NativeError = native;
    e.Number = numberOfNative(native);
    e.SQLState = state.isEmpty() ? stateOfNative(native) : state;
    e.Description = withoutDriverTags(text);
    return e;
}

// Qt's account of a failure, for when the handles have nothing to tell.
Error fromQt(const QSqlError& qe) {
    bool ok = false;
    long native = qe.nativeErrorCode().toLong(&ok);
    QString text = qe.databaseText().isEmpty() ? qe.text() : qe.databaseText();
    if (text.trimmed().isEmpty())
        text = QStringLiteral("The driver reported a failure without details.");
    Error e = errorOf(ok ? native : 0, {}, text);
    if (!ok && e.SQLState.isEmpty()) e.SQLState = qe.nativeErrorCode();
    return e;
}

bool sameRecords(const std::vector<Error>& a, const std::vector<Error>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Error& x, const Error& y) {
        return x.NativeError == y.NativeError && x.SQLState == y.SQLState &&
               x.Description == y.Description;
    });
}

// Warnings and notices (class 01) report; they do not fail a statement.
bool isNotice(const Error& e) {
    return e.SQLState.startsWith(QLatin1String("01")) || e.SQLState.startsWith(QLatin1String("00"));
}

QString fromWide(const SQLWCHAR* text, size_t capacity) {
    const auto* p = reinterpret_cast<const char16_t*>(text);
    return QString::fromUtf16(p, static_cast<qsizetype>(std::find(p, p + capacity, u'\0') - p));
}

// Every diagnostic record of a handle, in the driver's order.
std::vector<Error> diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::vector<Error> out;
    if (!handle) return out;
    std::vector<SQLWCHAR> text(SQL_MAX_MESSAGE_LENGTH);
    for (SQLSMALLINT i = 1; i > 0; ++i) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN r = SQLGetDiagRecW(type, handle, i, state, &native, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &length);
        if (r == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size()) &&
            text.size() < 32767) {  // a longer text would not fit the length's type
            text.resize(std::min<size_t>(static_cast<size_t>(length) + 1, 32767));
            r = SQLGetDiagRecW(type, handle, i, state, &native, text.data(),
                               static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(r)) break;
        out.push_back(
            errorOf(native, fromWide(state, std::size(state)), fromWide(text.data(), text.size())));
    }
    return out;
}

// The error list of a failure: the records in order, less the notices ahead of the first
// error (PRINT output and the like), which would hide it from callers that judge by entry 0.
EngineFailure failureOf(std::vector<Error> records, const QSqlError& qtError) {
    auto firstError =
        std::find_if(records.begin(), records.end(), [](const Error& e) { return !isNotice(e); });
    if (firstError != records.end()) records.erase(records.begin(), firstError);
    if (records.empty()) records.push_back(fromQt(qtError));
    return EngineFailure{std::move(records)};
}

SQLHANDLE handleOf(const QVariant& v) {
    if (v.metaType().id() != QMetaType::VoidStar) return nullptr;
    return *static_cast<const SQLHANDLE*>(v.constData());
}

SQLHANDLE statementHandle(const QSqlQuery& q) {
    return q.result() ? handleOf(q.result()->handle()) : nullptr;
}

// Reads the results after the first into `records`; true when one of them failed. The server
// reports a failing later statement of a batch only there: unread, a failed batch would look
// sound and be committed. Qt's nextResult() would let a failure reported as a warning pass.
bool readLaterResults(SQLHSTMT stmt, std::vector<Error>& records) {
    bool failed = false;
    std::vector<Error> lastFailure;
    for (;;) {
        SQLRETURN r = SQLMoreResults(stmt);
        if (r == SQL_SUCCESS) continue;
        if (r != SQL_SUCCESS_WITH_INFO && r != SQL_ERROR) break;  // no more results
        std::vector<Error> found = diagnostics(SQL_HANDLE_STMT, stmt);
        if (r == SQL_ERROR) {
            failed = true;
            // A driver that cannot move past a failure repeats it.
            if (found.empty() || sameRecords(found, lastFailure)) break;
            lastFailure = found;
        } else if (std::any_of(found.begin(), found.end(),
                               [](const Error& e) { return !isNotice(e); })) {
            failed = true;
        }
        records.insert(records.end(), found.begin(), found.end());
    }
    return failed;
}

// Owns one ODBC handle.
class OdbcHandle {
  public:
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) handle_ = SQL_NULL_HANDLE;
    }
    ~OdbcHandle() {
        if (handle_) SQLFreeHandle(type_, handle_);
    }
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;
    SQLHANDLE get() const { return handle_; }

  private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Qt's driver frees the handles of a refused connection, and its records with them, keeping
// one line of text; an attempt of our own first keeps them all. On refusal, `records` gets
// the driver's account of it.
bool connects(const QString& text, std::vector<Error>& records) {
    OdbcHandle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!env.get()) return true;  // Qt's attempt will tell
    SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION,
                  reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_OV_ODBC3)), 0);
    OdbcHandle dbc(SQL_HANDLE_DBC, env.get());
    if (!dbc.get()) return true;
    std::u16string wide = text.toStdU16String();
    SQLRETURN r = SQLDriverConnectW(dbc.get(), nullptr, reinterpret_cast<SQLWCHAR*>(wide.data()),
                                    SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (SQL_SUCCEEDED(r)) {
        SQLDisconnect(dbc.get());
        return true;
    }
    records = diagnostics(SQL_HANDLE_DBC, dbc.get());
    return false;
}

int adoTypeOfMeta(int typeId) {
    switch (typeId) {
        case QMetaType::Bool:
            return adBoolean;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
            return adInteger;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return adBigInt;
        case QMetaType::Double:
        case QMetaType::Float:
            return adDouble;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return adDBTimeStamp;
        case QMetaType::QTime:
            return adDBTime;
        default:
            return adVarChar;
    }
}

// Digits of a whole or decimal column, by its ODBC type: what a recordset refuses beyond.
void numberDigits(const QSqlField& field, ColumnInfo& column) {
    switch (field.typeID()) {
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            column.precision = field.length();
            column.numericScale = std::max(field.precision(), 0);
            break;
        case SQL_TINYINT: column.precision = 3; break;
        case SQL_SMALLINT: column.precision = 5; break;
        case SQL_INTEGER: column.precision = 10; break;
        case SQL_BIGINT: column.precision = 19; break;
        default: break;
    }
}

class OdbcEngine : public Engine {
  public:
    OdbcEngine(QSqlDatabase db, Connection::Kind kind) : db_(std::move(db)), kind_(kind) {}
    ~OdbcEngine() override {
        QString name = db_.connectionName();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    Connection::Kind kind() const override { return kind_; }
    QString translate(const QString& sqlServer) const override { return sqlServer; }

    ResultSet run(const QString& statement, const QVariantList& params, long* affected) override {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        // Prepared, the statement has its handle before it runs: the time-out goes on it.
        bool ok = prepare(q, statement);
        for (const auto& p : params) q.addBindValue(p);
        if (ok) ok = q.exec();
        if (!ok) throw failureOf(diagnostics(SQL_HANDLE_STMT, statementHandle(q)), q.lastError());
        ResultSet rs;
        rs.hasRows = q.isSelect();
        QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c) {
            ColumnInfo ci;
            ci.name = rec.fieldName(c);
            ci.type = adoTypeOfMeta(rec.field(c).metaType().id());
            ci.definedSize = rec.field(c).length();
            ci.baseTable = rec.field(c).tableName();
            ci.nullable = rec.field(c).requiredStatus() != QSqlField::Required;
            numberDigits(rec.field(c), ci);
            rs.columns.push_back(ci);
        }
        while (q.next()) {
            std::vector<QVariant> row;
            for (int c = 0; c < rec.count(); ++c) row.push_back(q.value(c));
            rs.rows.push_back(std::move(row));
        }
        // A row the server could not produce ends the rows with an error, not with their end.
        if (q.lastError().isValid())
            throw failureOf(diagnostics(SQL_HANDLE_STMT, statementHandle(q)), q.lastError());
        if (affected) *affected = rs.hasRows ? -1 : q.numRowsAffected();
        std::vector<Error> later;
        if (SQLHANDLE stmt = statementHandle(q); stmt && readLaterResults(stmt, later))
            throw failureOf(std::move(later), QSqlError());
        return rs;
    }

    void begin() override {
        if (!db_.transaction()) throw failureOf(connectionRecords(), db_.lastError());
        inTx_ = true;
    }
    void commit() override {
        if (!db_.commit()) throw failureOf(connectionRecords(), db_.lastError());
        inTx_ = false;
    }
    void rollback() override {
        if (inTx_) db_.rollback();
        inTx_ = false;
    }
    bool inTransaction() const override { return inTx_; }
    // SCOPE_IDENTITY() answers only inside the INSERT's own batch: asked in a batch of its
    // own it is NULL, and @@IDENTITY could give a trigger's row.
    QVariant insertReturningIdentity(const QString& insert, const QVariantList& params,
                                     long* affected) override {
        // Other servers behind the driver (the plumbing tests use SQLite's) take one
        // statement at a time.
        if (db_.driver()->dbmsType() != QSqlDriver::MSSqlServer)
            return Engine::insertReturningIdentity(insert, params, affected);
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        bool ok = prepare(q, insert + QStringLiteral("; SELECT CAST(SCOPE_IDENTITY() AS BIGINT)"));
        for (const auto& p : params) q.addBindValue(p);
        if (ok) ok = q.exec();
        if (!ok) throw failureOf(diagnostics(SQL_HANDLE_STMT, statementHandle(q)), q.lastError());
        if (affected) *affected = q.numRowsAffected();
        while (!q.isSelect() && q.nextResult()) {
        }
        if (q.isSelect() && q.next()) return q.value(0);
        return QVariant();
    }
    QVariant lastIdentity() override {
        QSqlQuery q(db_);
        if (q.exec(QStringLiteral("SELECT @@IDENTITY")) && q.next()) return q.value(0);
        return QVariant();
    }
    std::vector<std::pair<QString, QString>> tables() override {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& t : db_.tables(QSql::Tables)) out.emplace_back(t, QStringLiteral("TABLE"));
        for (const auto& t : db_.tables(QSql::Views)) out.emplace_back(t, QStringLiteral("VIEW"));
        return out;
    }
    std::vector<ColumnSchema> columns(const QString& table) override {
        std::vector<ColumnSchema> out;
        QSqlRecord rec = db_.record(table);
        for (int c = 0; c < rec.count(); ++c)
            out.push_back({table, rec.fieldName(c), adoTypeOfMeta(rec.field(c).metaType().id())});
        return out;
    }
    QStringList keyColumns(const QString& table) override {
        // A catalog query each time would slow every save: the keys are asked once a table.
        auto it = keys_.find(table.toUpper());
        if (it == keys_.end()) {
            QStringList key;
            const QSqlIndex index = db_.primaryIndex(table);
            for (int c = 0; c < index.count(); ++c) key << index.fieldName(c);
            it = keys_.emplace(table.toUpper(), key).first;
        }
        return it->second;
    }
    // ADO's command time-out: how long a statement may wait for the server (a lock held by
    // another program included) before it gives up; 0 waits without end.
    void setTimeout(int seconds) override { timeout_ = std::max(seconds, 0); }
    void nativeScript(const QString& script) override { run(script, {}, nullptr); }

  private:
    // Prepares `statement` on `q` and gives its statement handle the command time-out, as
    // ODBC bounds a statement's wait (its query time-out attribute).
    bool prepare(QSqlQuery& q, const QString& statement) const {
        if (!q.prepare(statement)) return false;
        if (SQLHANDLE stmt = statementHandle(q))
            SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(timeout_)), SQL_IS_UINTEGER);
        return true;
    }

    std::vector<Error> connectionRecords() const {
        return db_.driver() ? diagnostics(SQL_HANDLE_DBC, handleOf(db_.driver()->handle()))
                            : std::vector<Error>();
    }

    QSqlDatabase db_;
    Connection::Kind kind_;
    bool inTx_ = false;
    int timeout_ = 30;
    std::map<QString, QStringList> keys_;  // primary keys by table, upper-cased
};

// Opens Qt's ODBC connection with the driver-manager text `text`.
std::unique_ptr<Engine> openWith(const QString& text, Connection::Kind kind) {
    // Without the driver's own records, a refusal reads as the server not being reached.
    auto unreached = [](const QSqlError& qe) {
        Error e = fromQt(qe);
        e.SQLState = QStringLiteral("08001");
        if (e.NativeError == 0) e.NativeError = 17;
        return e;
    };
    std::vector<Error> refusal;
    if (!connects(text, refusal)) {
        if (refusal.empty()) throw EngineFailure{{unreached(QSqlError())}};
        throw failureOf(std::move(refusal), QSqlError());
    }

    static QAtomicInt counter;
    QString name = QStringLiteral("kx_odbc_%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    db.setDatabaseName(text);
    if (!db.open()) {
        Error e = unreached(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw EngineFailure{{e}};
    }
    return std::make_unique<OdbcEngine>(db, kind);
}

}  // namespace

std::unique_ptr<Engine> openOdbcEngine(const QString& server, const QString& database,
                                       const QString& user, const QString& password) {
    QString driver = qEnvironmentVariable("KX_ODBC_DRIVER", QStringLiteral("FreeTDS"));
    QString host = server;
    QString port;
    int comma = server.indexOf(QLatin1Char(','));
    if (comma > 0) {
        host = server.left(comma).trimmed();
        port = server.mid(comma + 1).trimmed();
    }
    QString text = QStringLiteral("DRIVER=%1;SERVER=%2;").arg(odbcValue(driver), odbcValue(host));
    if (!port.isEmpty()) text += QStringLiteral("PORT=%1;").arg(odbcValue(port));
    text += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;TDS_Version=7.4;ClientCharset=UTF-8;")
                .arg(odbcValue(database), odbcValue(user), odbcValue(password));

    return openWith(text, Connection::Kind::SqlServer);
}

std::unique_ptr<Engine> openOracleOdbcEngine(const QString& driver, const QString& service,
                                             const QString& user, const QString& password) {
    return openWith(QStringLiteral("DRIVER=%1;DBQ=%2;UID=%3;PWD=%4;")
                        .arg(odbcValue(driver), odbcValue(service), odbcValue(user),
                             odbcValue(password)),
                    Connection::Kind::Oracle);
}

QStringList installedOdbcDrivers() {
    QStringList out;
    OdbcHandle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!env.get()) return out;
    SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION,
                  reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_OV_ODBC3)), 0);
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         SQL_SUCCEEDED(SQLDriversW(env.get(), direction, name, std::size(name), &nameLength,
                                   attributes, std::size(attributes), &attributesLength));
         direction = SQL_FETCH_NEXT)
        out << fromWide(name, std::size(name));
    return out;
}

}  // namespace ado
