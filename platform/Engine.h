#pragma once
// The engines behind ado::Connection. Internal to the platform layer.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Ado.h"

namespace ado {

// Raised by engines; Connection turns it into error-list entries and a ComError.
struct EngineFailure {
    std::vector<Error> errors;  // first entry is the one raised
};

struct ColumnSchema {
    QString table;
    QString name;
    int type = adVarChar;
};

// The rows of one statement, read one at a time, so that a long read never holds them all.
class RowStream {
public:
    virtual ~RowStream() = default;
    // The next row into `row`; false after the last one. Raises EngineFailure.
    virtual bool next(std::vector<QVariant>& row) = 0;
    std::vector<ColumnInfo> columns;  // a type the engine infers may be set by the first row
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual Connection::Kind kind() const = 0;
    // Runs one statement of the engine's own dialect.
    virtual ResultSet run(const QString& statement, const QVariantList& params, long* affected) = 0;
    // Opens the rows of one statement of the engine's own dialect for a forward read. This
    // default reads them all first; an engine that can step through them does so.
    virtual std::unique_ptr<RowStream> stream(const QString& statement);
    // Turns SQL Server text into the engine's text (identity for SQL Server).
    virtual QString translate(const QString& sqlServer) const = 0;
    // Runs one statement of SQL Server text. An engine may run some statements otherwise than
    // through their translated text, to the same effect.
    virtual ResultSet runSqlServer(const QString& statement, long* affected) {
        return run(translate(statement), {}, affected);
    }
    // The table that a write to `table` lands in: a view that shows one table whole writes to
    // that table on an engine whose views take no writes of their own.
    virtual QString writtenTable(const QString& table) const { return table; }
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    virtual std::optional<DataVersion> dataVersion() { return std::nullopt; }
    virtual QVariant lastIdentity() = 0;
    // Runs one INSERT and gives the identity it generated (null when none). This default asks
    // lastIdentity(); an engine whose identity lives only in the statement's scope reads it there.
    virtual QVariant insertReturningIdentity(const QString& insert, const QVariantList& params,
                                             long* affected);
    virtual std::vector<std::pair<QString, QString>> tables() = 0;  // name, type
    virtual std::vector<ColumnSchema> columns(const QString& table) = 0;
    // The columns of the table's primary key, in key order; empty when it has none or the
    // engine cannot tell. `table` is a table's bare name, as writtenTable gives it.
    virtual QStringList keyColumns(const QString& table) { Q_UNUSED(table); return {}; }
    // What the engine stores in `column` of `table` when a new row leaves it out, read as a
    // column of ADO type `type` reads; nullopt when the column has no default or the engine
    // cannot tell.
    virtual std::optional<QVariant> columnDefault(const QString& table, const QString& column,
                                                  int type) {
        Q_UNUSED(table);
        Q_UNUSED(column);
        Q_UNUSED(type);
        return std::nullopt;
    }
    virtual void setTimeout(int seconds) = 0;
    // The file or database is open for reading only.
    virtual bool readOnly() { return false; }
    virtual void nativeScript(const QString& script) = 0;
};

std::unique_ptr<Engine> openSqliteEngine(const QString& path);
std::unique_ptr<Engine> openOdbcEngine(const QString& server, const QString& database,
                                       const QString& user, const QString& password);
// Oracle through the ODBC driver `driver`, `service` naming the database.
std::unique_ptr<Engine> openOracleOdbcEngine(const QString& driver, const QString& service,
                                             const QString& user, const QString& password);

// ADO type of a declared SQL type ("VARCHAR(20)", "MONEY", ...); size receives (n).
int adoTypeOfDeclared(const QString& declared, long* size = nullptr);

}  // namespace ado
