// SQL Server engine: Qt's ODBC driver over FreeTDS. Statements go through unchanged.

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "Engine.h"

namespace ado {

namespace {

// ODBC attribute values go between braces so that ';' or '=' inside them stay values.
QString odbcValue(const QString& v) {
    QString out = v;
    out.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + out + QLatin1Char('}');
}

Error fromQt(const QSqlError& qe) {
    Error e;
    e.Source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    e.Description = qe.databaseText().isEmpty() ? qe.text() : qe.databaseText();
    bool ok = false;
    long native = qe.nativeErrorCode().toLong(&ok);
    e.NativeError = ok ? native : 0;
    e.SQLState = ok ? QString() : qe.nativeErrorCode();
    switch (e.NativeError) {
        case NATIVE_DUPLICATE_KEY:
        case 2601:
        case 515:
        case 547: e.Number = E_INTEGRITY_VIOLATION; e.SQLState = QStringLiteral("23000"); break;
        case 208: e.Number = E_NO_TABLE; e.SQLState = QStringLiteral("42S02"); break;
        case 102:
        case 207: e.Number = E_ERRORS_IN_COMMAND; e.SQLState = QStringLiteral("42000"); break;
        default: e.Number = E_UNSPECIFIED; break;
    }
    return e;
}

int adoTypeOfMeta(int typeId) {
    switch (typeId) {
        case QMetaType::Bool: return adBoolean;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short: return adInteger;
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return adBigInt;
        case QMetaType::Double:
        case QMetaType::Float: return adDouble;
        case QMetaType::QDate:
        case QMetaType::QDateTime: return adDBTimeStamp;
        case QMetaType::QTime: return adDBTime;
        default: return adVarChar;
    }
}

class OdbcEngine : public Engine {
public:
    explicit OdbcEngine(QSqlDatabase db) : db_(std::move(db)) {}
    ~OdbcEngine() override {
        QString name = db_.connectionName();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    Connection::Kind kind() const override { return Connection::Kind::SqlServer; }
    QString translate(const QString& sqlServer) const override { return sqlServer; }

    ResultSet run(const QString& statement, const QVariantList& params, long* affected) override {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        bool ok;
        if (params.isEmpty()) {
            ok = q.exec(statement);
        } else {
            ok = q.prepare(statement);
            for (const auto& p : params) q.addBindValue(p);
            if (ok) ok = q.exec();
        }
        if (!ok) throw EngineFailure{{fromQt(q.lastError())}};
        ResultSet rs;
        rs.hasRows = q.isSelect();
        QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c) {
            ColumnInfo ci;
            ci.name = rec.fieldName(c);
            ci.type = adoTypeOfMeta(rec.field(c).metaType().id());
            ci.definedSize = rec.field(c).length();
            ci.baseTable = rec.field(c).tableName();
            rs.columns.push_back(ci);
        }
        while (q.next()) {
            std::vector<QVariant> row;
            for (int c = 0; c < rec.count(); ++c) row.push_back(q.value(c));
            rs.rows.push_back(std::move(row));
        }
        if (affected) *affected = rs.hasRows ? -1 : q.numRowsAffected();
        // The server reports a failing later statement of a batch only on the results that
        // follow the first; unread, a failed batch would look sound and be committed.
        while (q.nextResult())
            while (q.isSelect() && q.next()) {
            }
        if (q.lastError().type() != QSqlError::NoError)
            throw EngineFailure{{fromQt(q.lastError())}};
        return rs;
    }

    void begin() override {
        if (!db_.transaction()) throw EngineFailure{{fromQt(db_.lastError())}};
        inTx_ = true;
    }
    void commit() override {
        if (!db_.commit()) throw EngineFailure{{fromQt(db_.lastError())}};
        inTx_ = false;
    }
    void rollback() override {
        if (inTx_) db_.rollback();
        inTx_ = false;
    }
    bool inTransaction() const override { return inTx_; }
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
    void setTimeout(int) override {}
    void nativeScript(const QString& script) override { run(script, {}, nullptr); }

private:
    QSqlDatabase db_;
    bool inTx_ = false;
};

}  // namespace

std::unique_ptr<Engine> openOdbcEngine(const QString& server, const QString& database,
                                       const QString& user, const QString& password) {
    static QAtomicInt counter;
    QString name = QStringLiteral("kx_odbc_%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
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
    db.setDatabaseName(text);
    if (!db.open()) {
        Error e = fromQt(db.lastError());
        e.SQLState = QStringLiteral("08001");
        if (e.NativeError == 0) e.NativeError = 17;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw EngineFailure{{e}};
    }
    return std::make_unique<OdbcEngine>(db);
}

}  // namespace ado
