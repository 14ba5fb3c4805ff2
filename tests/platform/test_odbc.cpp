// The SQL Server engine's plumbing (Qt's ODBC driver, the driver manager, the error list),
// run through the SQLite ODBC driver, and through FreeTDS against a port nobody listens on.
// The native codes are those drivers' own, not SQL Server's.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "Ado.h"

using namespace ado;

namespace {

// The driver library as its Debian package installs it, or empty.
QString driverFile(const QString& name) {
    QStringList dirs{QStringLiteral("/usr/lib/odbc")};
    for (const QString& d :
         QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
        dirs << QStringLiteral("/usr/lib/%1/odbc").arg(d);
    for (const QString& d : dirs)
        if (QFile::exists(d + QLatin1Char('/') + name)) return d + QLatin1Char('/') + name;
    return {};
}

const QString kSqliteDriver = driverFile(QStringLiteral("libsqlite3odbc.so"));
const QString kFreeTdsDriver = driverFile(QStringLiteral("libtdsodbc.so"));

QTemporaryDir& iniFolder() {
    static QTemporaryDir folder;
    return folder;
}

// The driver manager's trace of every ODBC call the process makes.
QString traceFile() { return iniFolder().filePath(QStringLiteral("trace.log")); }

// The driver manager reads ODBCSYSINI once per process, so one declaration of the drivers
// serves every test and outlives them all. It traces the calls, so that a test can see
// what the engine asks of the driver.
void declareDrivers() {
    static bool done = false;
    if (done) return;
    done = true;
    QFile ini(iniFolder().filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ODBC]\nTrace=Yes\nTraceFile=%3\n\n"
                             "[SQLite3]\nDriver=%1\n\n[FreeTDS]\nDriver=%2\n")
                  .arg(kSqliteDriver, kFreeTdsDriver, traceFile())
                  .toUtf8());
    ini.close();
    qputenv("ODBCSYSINI", QFile::encodeName(iniFolder().path()));
}

// One call of the driver manager's trace: its function and its "name = value" entries.
struct TracedCall {
    QString function;
    QMap<QString, QString> args;
};

// The calls traced from byte `from` on.
std::vector<TracedCall> tracedCalls(qint64 from) {
    QFile f(traceFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    f.seek(from);
    std::vector<TracedCall> calls;
    static const QRegularExpression header(QStringLiteral("^\\[ODBC\\]\\[[^]]*\\]\\[[^]]*\\]\\[(\\w+)\\.c\\]"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (const auto m = header.match(line); m.hasMatch()) {
            calls.push_back({m.captured(1), {}});
        } else if (!calls.empty()) {
            const qsizetype eq = line.indexOf(QLatin1String(" = "));
            if (eq > 0) calls.back().args.insert(line.left(eq).trimmed(), line.mid(eq + 3).trimmed());
        }
    }
    return calls;
}

// Sets KX_ODBC_DRIVER for one test.
class DriverChoice {
  public:
    explicit DriverChoice(const char* name)
        : had_(qEnvironmentVariableIsSet("KX_ODBC_DRIVER")), before_(qgetenv("KX_ODBC_DRIVER")) {
        qputenv("KX_ODBC_DRIVER", name);
    }
    ~DriverChoice() {
        if (had_)
            qputenv("KX_ODBC_DRIVER", before_);
        else
            qunsetenv("KX_ODBC_DRIVER");
    }

  private:
    bool had_;
    QByteArray before_;
};

bool odbcConnectionsLeft() {
    for (const QString& n : QSqlDatabase::connectionNames())
        if (n.startsWith(QLatin1String("kx_odbc_"))) return true;
    return false;
}

// A connection text that names a server, so the ODBC engine opens `database`.
QString textFor(const QString& server, const QString& database) {
    return QStringLiteral("Provider=SQLOLEDB;Server=%1;Database=%2;UId=kx;Pwd=s3creto;")
        .arg(quoteConnectionValue(server), quoteConnectionValue(database));
}

class OdbcSqlite : public ::testing::Test {
  protected:
    void SetUp() override {
        if (kSqliteDriver.isEmpty())
            GTEST_SKIP() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
        declareDrivers();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("odbc.db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        cnn.Open(textFor(QStringLiteral("servidor"), path));
        cnn.Execute(QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B VARCHAR(10))"));
        for (const char* v : {"(1, 'uno')", "(2, 'dos')"}) {
            long n = 0;
            cnn.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES ") + QLatin1String(v), &n);
            ASSERT_EQ(n, 1);
        }
    }
    long count() {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT COUNT(*) AS N FROM T"), &cnn);
        return rs[QStringLiteral("N")].toLongLong();
    }

    DriverChoice choice{"SQLite3"};
    QTemporaryDir dir;
    QString path;
    Connection cnn;
};

TEST_F(OdbcSqlite, OpensReadsRowsAndCountsAffectedRows) {
    EXPECT_EQ(cnn.kind(), Connection::Kind::SqlServer);
    EXPECT_EQ(cnn.State(), adStateOpen);

    auto rs = cnn.Execute(QStringLiteral("SELECT A, B FROM T ORDER BY A DESC"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(rs->Fields(0).Name(), "A");
    EXPECT_EQ(rs->Fields(1).Name(), "B");
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields(QStringLiteral("a")).Value().toInt(), 2);
    EXPECT_EQ((*rs)[QStringLiteral("B")].toString(), "dos");
    rs->MoveNext();
    EXPECT_EQ((*rs)[QStringLiteral("B")].toString(), "uno");

    long n = -1;
    EXPECT_EQ(cnn.Execute(QStringLiteral("UPDATE T SET B = 'x' WHERE A >= 1"), &n), nullptr);
    EXPECT_EQ(n, 2);
    cnn.Execute(QStringLiteral("DELETE FROM T WHERE A = 99"), &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cnn.errors().Count(), 0);
}

// Each failure leaves the driver's records in the error list, in order after the earlier
// ones, and raises the first of its own.
TEST_F(OdbcSqlite, FailingStatementsLeaveTheDriversRecords) {
    struct Case {
        const char* sql;
        long native;
        const char* text;
    };
    const Case cases[] = {
        {"INSERT INTO T (A, B) VALUES (1, 'otra')", 19, "UNIQUE constraint failed: T.A"},
        {"SELECT * FROM NO_EXISTE", 1, "no such table: NO_EXISTE"},
        {"SELEC A FROM T", 1, "near \"SELEC\": syntax error"},
        // The SQLite driver refuses a batch whole: nothing of it runs.
        {"INSERT INTO T (A, B) VALUES (3, 'tres'); INSERT INTO T (A, B) VALUES (1, 'dup')", -1,
         "only one SQL statement allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            cnn.Execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error raised";
        } catch (const kx::ErrorVB& e) {
            ASSERT_EQ(cnn.errors().Count(), 1);  // each failure replaces the list
            const Error& r = cnn.errors().Item(0);
            EXPECT_EQ(r.NativeError, c.native);
            EXPECT_TRUE(r.Description.startsWith(QLatin1String(c.text)))
                << r.Description.toStdString();
            EXPECT_EQ(r.SQLState.size(), 5) << r.SQLState.toStdString();
            EXPECT_EQ(r.Number, E_UNSPECIFIED);  // SQLite's codes are none of SQL Server's
            EXPECT_EQ(e.Number(), r.Number);
            EXPECT_EQ(e.Description(), r.Description);
        }
    }
    EXPECT_EQ(count(), 2);
}

TEST_F(OdbcSqlite, FailingParameterisedWriteLeavesItsRecord) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT A, B FROM T WHERE A = 1"), &cnn, adOpenKeyset, adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("A")).setValue(2);
    rs.Fields(QStringLiteral("B")).setValue(QStringLiteral("repetida"));
    EXPECT_THROW(rs.Update(), kx::ErrorVB);
    ASSERT_EQ(cnn.errors().Count(), 1);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, 19);
    EXPECT_TRUE(
        cnn.errors().Item(0).Description.startsWith(QLatin1String("UNIQUE constraint failed")));
    rs.CancelUpdate();
    EXPECT_EQ(count(), 2);
}

TEST_F(OdbcSqlite, TransactionsCommitAndRollBack) {
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (3, 'tres')"));
    cnn.RollbackTrans();
    EXPECT_EQ(count(), 2);
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (3, 'tres')"));
    cnn.CommitTrans();
    EXPECT_FALSE(cnn.inTransaction());
    EXPECT_EQ(count(), 3);
}

TEST_F(OdbcSqlite, ClosedConnectionRefusesWorkAndLetsTheDriverGo) {
    cnn.Close();
    EXPECT_EQ(cnn.State(), adStateClosed);
    EXPECT_FALSE(odbcConnectionsLeft());
    try {
        cnn.Execute(QStringLiteral("SELECT A FROM T"));
        FAIL() << "no error raised";
    } catch (const kx::ErrorVB& e) {
        EXPECT_EQ(e.Number(), adErrObjectClosed);
    }
    // The same object opens again.
    cnn.Open(textFor(QStringLiteral("servidor"), path));
    EXPECT_EQ(count(), 2);
}

// The command time-out bounds every statement as ODBC bounds one: its query time-out
// attribute, set on the statement's own handle before it runs, with or without parameters.
// (The SQLite driver takes the attribute without acting on it, so the test reads the
// driver manager's trace; a server's driver such as FreeTDS gives up after it.)
TEST_F(OdbcSqlite, EveryStatementRunsUnderTheCommandTimeOut) {
    for (const int segundos : {30, 3, 0}) {
        SCOPED_TRACE(segundos);
        cnn.setCommandTimeout(segundos);
        const qint64 desde = QFileInfo(traceFile()).size();
        const QString sentencia = QStringLiteral("UPDATE T SET B = 'x%1' WHERE A = 1").arg(segundos);
        cnn.Execute(sentencia);
        Recordset rs;
        rs.Open(QStringLiteral("SELECT A, B FROM T WHERE A = 2"), &cnn, adOpenKeyset, adLockOptimistic);
        rs.Fields(QStringLiteral("B")).setValue(QStringLiteral("y%1").arg(segundos));
        rs.Update();  // a statement with parameters

        const std::vector<TracedCall> calls = tracedCalls(desde);
        // The driver manager keeps the files it found at its first use in the process:
        // after another test used it first, it traces nothing (ctest runs each test alone).
        if (calls.empty()) GTEST_SKIP() << "the driver manager was set up before the trace was declared";
        QStringList textos;
        for (size_t i = 0; i < calls.size(); ++i) {
            // Entries only: a call's exit is traced under the same name, without arguments.
            const QString handle = calls[i].args.value(QStringLiteral("Statement"));
            if (!calls[i].function.startsWith(QLatin1String("SQLPrepare")) || handle.isEmpty()) continue;
            const QString texto = calls[i].args.value(QStringLiteral("SQL"));
            textos << texto;
            bool puesto = false;
            for (size_t j = i + 1; j < calls.size(); ++j) {
                const TracedCall& c = calls[j];
                if (c.args.value(QStringLiteral("Statement")) != handle) continue;
                if (c.function.startsWith(QLatin1String("SQLExecute"))) break;
                if (c.function.startsWith(QLatin1String("SQLSetStmtAttr")) &&
                    c.args.value(QStringLiteral("Attribute")) == QLatin1String("SQL_ATTR_QUERY_TIMEOUT")) {
                    EXPECT_EQ(c.args.value(QStringLiteral("Value")).toULongLong(nullptr, 16),
                              static_cast<qulonglong>(segundos)) << texto.toStdString();
                    puesto = true;
                }
            }
            EXPECT_TRUE(puesto) << texto.toStdString();
        }
        // The UPDATE, the SELECT and the recordset's parameterised UPDATE, at least.
        EXPECT_GE(textos.size(), 3) << textos.join(u'\n').toStdString();
        EXPECT_TRUE(textos.join(u'\n').contains(sentencia)) << textos.join(u'\n').toStdString();
    }
}

// A refused connection leaves every record the driver gave, in its order, without the
// driver's tags, and nothing of the attempt stays open.
TEST(OdbcOpen, RefusedConnectionLeavesTheDriversRecords) {
    if (kSqliteDriver.isEmpty() || kFreeTdsDriver.isEmpty())
        GTEST_SKIP()
            << "the SQLite ODBC driver (libsqliteodbc) or FreeTDS (tdsodbc) is not installed";
    declareDrivers();

    // A port that was just free: FreeTDS is refused at once.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(s);
    const QString closedPort = QStringLiteral("127.0.0.1,%1").arg(ntohs(addr.sin_port));

    QTemporaryDir dir;
    struct Record {
        const char* state;
        long native;
        const char* text;
    };
    struct Case {
        const char* driver;
        QString server;
        QString database;
        std::vector<Record> records;
    };
    const Case cases[] = {
        {"FreeTDS",
         closedPort,
         QStringLiteral("Contable"),
         {{"08S01", 20009, "Unable to connect: Adaptive Server is unavailable or does not exist"},
          {"08001", 0, "Unable to connect to data source"}}},
        {"SQLite3",
         QStringLiteral("servidor"),
         dir.filePath(QStringLiteral("no/existe.db")),
         {{"HY000", 14, "connect failed"}}},
        {"NoSuchDriver",
         QStringLiteral("servidor"),
         QStringLiteral("Contable"),
         {{"01000", 0, "Can't open lib 'NoSuchDriver' : file not found"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        DriverChoice choice(c.driver);
        Connection cnn;
        try {
            cnn.Open(textFor(c.server, c.database));
            ADD_FAILURE() << "opened";
            continue;
        } catch (const kx::ErrorVB& e) {
            ASSERT_EQ(cnn.errors().Count(), static_cast<int>(c.records.size()));
            for (int i = 0; i < cnn.errors().Count(); ++i) {
                const Error& r = cnn.errors().Item(i);
                EXPECT_EQ(r.SQLState, c.records[i].state) << i;
                EXPECT_EQ(r.NativeError, c.records[i].native) << i;
                EXPECT_EQ(r.Description, c.records[i].text) << i;
                EXPECT_FALSE(r.Description.contains(QLatin1String("s3creto")));
            }
            EXPECT_EQ(e.Description(), cnn.errors().Item(0).Description);
            EXPECT_EQ(e.Number(), E_UNSPECIFIED);
        }
        EXPECT_EQ(cnn.State(), adStateClosed);
        EXPECT_FALSE(odbcConnectionsLeft());
    }
}

// An Oracle connection opens through the driver manager only when it lists a driver for
// Oracle; the opening itself needs a real Oracle driver and server.
TEST(OracleDriver, FirstListedDriverWhoseNameHoldsOracle) {
    EXPECT_EQ(oracleDriverOf({}), "");
    EXPECT_EQ(oracleDriverOf({"FreeTDS", "SQLite3"}), "");
    EXPECT_EQ(oracleDriverOf({"FreeTDS", "Oracle 21 ODBC driver", "ORACLE in OraClient19"}),
              "Oracle 21 ODBC driver");
    EXPECT_EQ(oracleDriverOf({"SQLite3", "oracle in instantclient_21"}), "oracle in instantclient_21");
}

TEST(OracleDriver, WithoutOneListedTheConnectionSaysNoneIsInstalled) {
    if (kSqliteDriver.isEmpty() || kFreeTdsDriver.isEmpty())
        GTEST_SKIP() << "the SQLite and FreeTDS ODBC drivers are not both installed";
    declareDrivers();
    const QStringList drivers = installedOdbcDrivers();
    EXPECT_TRUE(drivers.contains(QStringLiteral("SQLite3"))) << drivers.join(u',').toStdString();
    EXPECT_TRUE(drivers.contains(QStringLiteral("FreeTDS")));
    EXPECT_EQ(oracleDriverOf(drivers), "");
    Connection c;
    try {
        c.Open("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
        ADD_FAILURE() << "opened";
    } catch (const kx::ErrorVB& e) {
        EXPECT_TRUE(e.Description().contains("Oracle"));
        EXPECT_EQ(c.errors().Item(0).SQLState, "IM002");
    }
}

}  // namespace
