// SQLite engine: the embedded default. Statements arrive in SQL Server text and are
// rewritten by the dialect; failures are reported with SQL Server's native codes
// because the system's callers judge outcomes by those codes.

#include <sqlite3.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "Engine.h"
#include "Moneda.h"
#include "SqlDialect.h"

namespace ado {

namespace {

int adoTypeOfDeclaredText(const QString& declared, long* size) {
    QString d = declared.trimmed().toUpper();
    if (size) {
        *size = 0;
        static const QRegularExpression re(QStringLiteral("\\((\\d+)"));
        auto m = re.match(d);
        if (m.hasMatch()) *size = m.captured(1).toLong();
    }
    if (d.isEmpty()) return adEmpty;
    if (d.startsWith("NVARCHAR")) return adVarWChar;
    if (d.startsWith("VARCHAR")) return adVarChar;
    if (d.startsWith("NCHAR")) return adWChar;
    if (d.startsWith("CHAR")) return adChar;
    if (d.startsWith("NTEXT")) return adLongVarWChar;
    if (d.startsWith("TEXT")) return adLongVarChar;
    if (d.startsWith("SMALLMONEY") || d.startsWith("MONEY")) return adCurrency;
    if (d.startsWith("SMALLDATETIME") || d.startsWith("DATETIME") || d.startsWith("DATE"))
        return adDBTimeStamp;
    if (d.startsWith("TIME")) return adDBTime;
    if (d.startsWith("BIT")) return adBoolean;
    if (d.startsWith("TINYINT")) return adUnsignedTinyInt;
    if (d.startsWith("SMALLINT")) return adSmallInt;
    if (d.startsWith("BIGINT")) return adBigInt;
    if (d.startsWith("INT")) return adInteger;
    if (d.startsWith("REAL")) return adSingle;
    if (d.startsWith("FLOAT") || d.startsWith("DOUBLE")) return adDouble;
    if (d.startsWith("DECIMAL") || d.startsWith("NUMERIC")) return adNumeric;
    if (d.contains("CHAR") || d.contains("CLOB")) return adVarChar;
    return adVarChar;
}

// The declared type's reading, kept: it is asked for every column of every query, and a
// schema declares few types.
struct Declared {
    int type;
    long size;
    int precision;
    int scale;
};

Declared declaredType(const QString& declared) {
    static thread_local QHash<QString, Declared> known;
    auto it = known.constFind(declared);
    if (it == known.constEnd()) {
        Declared k{};
        k.type = adoTypeOfDeclaredText(declared, &k.size);
        const kx::dialect::TableColumn c = kx::dialect::columnOfDeclared(QString(), declared);
        if (c.numeric == kx::dialect::TableColumn::Decimal) {
            k.precision = c.size;
            k.scale = c.scale;
        } else if (c.numeric == kx::dialect::TableColumn::Whole) {
            static const QHash<QString, int> digits{{QStringLiteral("tinyint"), 3},
                                                    {QStringLiteral("smallint"), 5},
                                                    {QStringLiteral("int"), 10},
                                                    {QStringLiteral("bigint"), 19}};
            k.precision = digits.value(c.numberType, 0);
        }
        if (known.size() >= 1024) known.clear();
        it = known.insert(declared, k);
    }
    return *it;
}

}  // namespace

int adoTypeOfDeclared(const QString& declared, long* size) {
    const Declared k = declaredType(declared);
    if (size) *size = k.size;
    return k.type;
}

namespace {

bool isDateType(int t) { return t == adDBTimeStamp || t == adDate || t == adDBDate; }

QVariant dateFromText(const QString& s) {
    QString t = s.trimmed();
    if (t.isEmpty()) return QVariant();
    QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(t.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) return QVariant(s);  // kept as stored, never silently lost
    return QVariant(dt);
}

Error makeError(sqlite3* db, int rc) {
    int ext = db ? sqlite3_extended_errcode(db) : rc;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    Error e;
    e.Source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    e.Description = msg;
    switch (ext) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            e.NativeError = NATIVE_DUPLICATE_KEY;
            e.SQLState = QStringLiteral("23000");
            e.Number = E_INTEGRITY_VIOLATION;
            e.Description = QStringLiteral("Violation of PRIMARY KEY constraint. Cannot insert duplicate key (%1).").arg(msg);
            return e;
        case SQLITE_CONSTRAINT_NOTNULL:
            e.NativeError = 515;
            e.SQLState = QStringLiteral("23000");
            e.Number = E_INTEGRITY_VIOLATION;
            return e;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
        case SQLITE_CONSTRAINT_CHECK:
            e.NativeError = 547;
            e.SQLState = QStringLiteral("23000");
            e.Number = E_INTEGRITY_VIOLATION;
            return e;
        default: break;
    }
    // The dialect's functions fail with SQL Server's own texts; they keep its codes.
    struct Raised {
        const char* start;
        long native;
        const char* state;
    };
    static const Raised raised[] = {
        {"Divide by zero error encountered.", 8134, "22012"},
        {"String or binary data would be truncated.", NATIVE_TRUNCATION, "22001"},
        {"Arithmetic overflow error for data type", 220, "22003"},
        {"Arithmetic overflow error", 8115, "22003"},
        {"Conversion failed", 245, "22018"},
        {"Error converting data type", 8114, "22018"},
        {"Cannot convert a char value to money", 235, "22018"},
        {"The size (", 131, "42000"},
    };
    for (const Raised& r : raised) {
        if (msg.startsWith(QLatin1String(r.start))) {
            e.NativeError = r.native;
            e.SQLState = QLatin1String(r.state);
            e.Number = E_UNSPECIFIED;
            return e;
        }
    }
    if ((ext & 0xff) == SQLITE_CONSTRAINT) {
        e.NativeError = 547;
        e.SQLState = QStringLiteral("23000");
        e.Number = E_INTEGRITY_VIOLATION;
    } else if ((ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED) {
        // SQL Server's lock time-out.
        e.NativeError = 1222;
        e.SQLState = QStringLiteral("HYT00");
        e.Number = E_UNSPECIFIED;
        e.Description = conDetalle(kAvisoArchivoEnUso, msg);
    } else if ((ext & 0xff) == SQLITE_READONLY) {
        // SQL Server's read-only database.
        e.NativeError = 3906;
        e.SQLState = QStringLiteral("25000");
        e.Number = E_UNSPECIFIED;
        e.Description = conDetalle(kAvisoSoloLectura, msg);
    } else if ((ext & 0xff) == SQLITE_FULL) {
        // SQL Server's full file group.
        e.NativeError = 1105;
        e.SQLState = QStringLiteral("HY000");
        e.Number = E_UNSPECIFIED;
        e.Description = conDetalle(kAvisoDiscoLleno, msg);
    } else if ((ext & 0xff) == SQLITE_CANTOPEN) {
        e.NativeError = ext;
        e.SQLState = QStringLiteral("HY000");
        e.Number = E_UNSPECIFIED;
        e.Description = conDetalle(kAvisoNoSeAbre, msg);
    } else if (msg.startsWith(QStringLiteral("no such table"))) {
        e.NativeError = 208;
        e.SQLState = QStringLiteral("42S02");
        e.Number = E_NO_TABLE;
    } else if (msg.startsWith(QStringLiteral("no such column"))) {
        e.NativeError = 207;
        e.SQLState = QStringLiteral("42S22");
        e.Number = E_ERRORS_IN_COMMAND;
    } else if ((ext & 0xff) == SQLITE_ERROR) {
        e.NativeError = 102;
        e.SQLState = QStringLiteral("42000");
        e.Number = E_ERRORS_IN_COMMAND;
    } else {
        e.NativeError = ext;
        e.SQLState = QStringLiteral("HY000");
        e.Number = E_UNSPECIFIED;
    }
    return e;
}

// GUI thread only: the busy pointer is up; the windows are being painted during a wait; the
// pointer's removal came while they were.
bool punteroPuesto = false;
bool pintandoEnEspera = false;
bool quitaPendiente = false;

void quitaPunteroDeEspera() {
    // Still waiting: the painting's events are no return of the program to its window.
    if (pintandoEnEspera) {
        quitaPendiente = true;
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    punteroPuesto = false;
}

// The busy pointer from the moment a statement has waited for another writer's lock long
// enough to be seen, until the program takes window events again: the message that tells
// of a failed wait, or the window's return after a wait that ended well.
void muestraEsperaPorBloqueo() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (punteroPuesto || !app || QThread::currentThread() != app->thread()) return;
    punteroPuesto = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QMetaObject::invokeMethod(app, &quitaPunteroDeEspera, Qt::QueuedConnection);
}

// Drops every request to close a window while it is installed.
class SinCierres : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Close; }
};

// The shown windows painted again while a statement waits for another writer's lock: a
// message just answered or a progress window just closed does not stay on screen over
// them. Only the window system's own events run (exposures, moves); user input, timers
// and socket notices wait, and a request to close a window is dropped, so no command can
// start inside the statement.
void repintaDuranteEspera() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread() || pintandoEnEspera) return;
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (ventana->isVisible() && !ventana->testAttribute(Qt::WA_WState_InPaintEvent))
            ventana->repaint();
    SinCierres sinCierres;
    app->installEventFilter(&sinCierres);
    pintandoEnEspera = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    pintandoEnEspera = false;
    app->removeEventFilter(&sinCierres);
    if (quitaPendiente) {
        quitaPendiente = false;
        QMetaObject::invokeMethod(app, &quitaPunteroDeEspera, Qt::QueuedConnection);
    }
}

[[noreturn]] void fail(sqlite3* db, int rc) {
    EngineFailure f;
    Error e = makeError(db, rc);
    bool constraint = e.SQLState == QLatin1String("23000") || e.NativeError == NATIVE_TRUNCATION ||
                      e.NativeError == 8134 || e.NativeError == 8115 || e.NativeError == 220;
    f.errors.push_back(e);
    // SQL Server follows a failed data change with this second message.
    if (constraint) {
        Error t;
        t.NativeError = NATIVE_STATEMENT_TERMINATED;
        t.SQLState = QStringLiteral("01000");
        t.Number = e.Number;
        t.Source = e.Source;
        t.Description = QStringLiteral("The statement has been terminated.");
        f.errors.push_back(t);
    }
    throw f;
}

// Prepared statements kept for their text: the same queries come back many times (a
// preview per day, a lookup per account), and preparing costs more than running them. A
// statement is lent to one reader at a time; a second reader of the same text prepares its
// own. Shared with the statements it lent, so that one given back after the engine has
// gone is finalized rather than kept.
class StatementCache {
public:
    static constexpr int kKept = 64;
    // Longer texts are mostly one-off, with their values spliced in; a multi-row INSERT of
    // bound values (sixteen report rows are about 4,000 characters) comes back many times.
    static constexpr qsizetype kLongestText = 8000;

    explicit StatementCache(sqlite3* db) : db_(db) {}

    sqlite3_stmt* take(const QString& sql) {
        if (auto it = byText_.find(sql); it != byText_.end()) {
            sqlite3_stmt* st = it->second->second;
            idle_.erase(it->second);
            byText_.erase(it);
            return st;
        }
        return nullptr;
    }

    void giveBack(const QString& sql, sqlite3_stmt* st) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (!db_ || sql.size() > kLongestText || byText_.count(sql)) {
            sqlite3_finalize(st);
            return;
        }
        idle_.emplace_front(sql, st);
        byText_.emplace(sql, idle_.begin());
        if (static_cast<int>(idle_.size()) > kKept) {
            byText_.erase(idle_.back().first);
            sqlite3_finalize(idle_.back().second);
            idle_.pop_back();
        }
    }

    // After a schema change: a statement prepared before it would describe its old columns.
    void forget() {
        for (auto& [sql, st] : idle_) sqlite3_finalize(st);
        idle_.clear();
        byText_.clear();
    }

    // Before the connection closes: what is kept goes, what is lent goes when given back.
    void close() {
        forget();
        db_ = nullptr;
    }

private:
    sqlite3* db_;
    std::list<std::pair<QString, sqlite3_stmt*>> idle_;  // most recently given back first
    std::map<QString, std::list<std::pair<QString, sqlite3_stmt*>>::iterator> byText_;
};

class Statement {
public:
    Statement(sqlite3* db, const QString& sql, std::shared_ptr<StatementCache> cache = nullptr)
        : cache_(std::move(cache)), sql_(sql) {
        if (cache_) stmt_ = cache_->take(sql);
        if (stmt_) return;
        QByteArray utf8 = sql.toUtf8();
        const unsigned flags = cache_ ? SQLITE_PREPARE_PERSISTENT : 0;
        int rc = sqlite3_prepare_v3(db, utf8.constData(), static_cast<int>(utf8.size()), flags,
                                    &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            fail(db, rc);
        }
    }
    ~Statement() {
        if (cache_ && stmt_)
            cache_->giveBack(sql_, stmt_);
        else
            sqlite3_finalize(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    std::shared_ptr<StatementCache> cache_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Long: sqlite3_bind_int64(st, i, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
        case QMetaType::QDateTime: {
            // Dates without a time are stored as bare dates, so that text comparisons
            // with 'YYYY-MM-DD' bounds keep the last day.
            const QDateTime dt = v.toDateTime();
            QByteArray t = (dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                                     : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                               .toUtf8();
            sqlite3_bind_text(st, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            sqlite3_bind_text(st, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            if (v.metaType() == QMetaType::fromType<kx::Moneda>()) {
                sqlite3_bind_double(st, i, v.value<kx::Moneda>().aDouble());
                break;
            }
            [[fallthrough]];
        case QMetaType::QString: {
            QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// 'YYYY-MM-DD[ HH:MM[:SS]]' read straight from the stored bytes; an invalid date otherwise.
QDateTime storedDate(const unsigned char* p, int n) {
    auto digits = [p](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9') return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    if (n != 10 && n != 16 && n != 19) return {};
    if (p[4] != '-' || p[7] != '-') return {};
    const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
    QTime t(0, 0);
    if (n > 10) {
        if (p[10] != ' ' || p[13] != ':' || (n == 19 && p[16] != ':')) return {};
        t = QTime(digits(11, 2), digits(14, 2), n == 19 ? digits(17, 2) : 0);
    }
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

// A flag an earlier program kept as text: set for a word that says so or a number other
// than 0 ('SI', 'True', '-1'), as the one who wrote it meant.
bool flagOfText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* word : {"True", "Verdadero", "Si", "Sí", "S", "Yes"})
        if (t.compare(QString::fromUtf8(word), Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    const double d = t.toDouble(&number);
    return number && d != 0;
}

// A whole number a double holds exactly; beyond it an integer keeps its digits.
constexpr qlonglong kExactInDouble = qlonglong(1) << 53;

// The value of column `c` of the current row as the recordset shows it for the column's type.
QVariant valueOf(sqlite3_stmt* s, int c, int storage, int type) {
    switch (storage) {
        case SQLITE_INTEGER: {
            const qlonglong i = sqlite3_column_int64(s, c);
            if (type == adBoolean) return QVariant(i != 0);
            // A whole decimal of 16 to 18 digits is kept as an integer: as a double it
            // would lose its last digits.
            if (type == adNumeric && (i > kExactInDouble || i < -kExactInDouble)) return QVariant(i);
            if (type == adCurrency || type == adDouble || type == adNumeric || type == adSingle)
                return QVariant(static_cast<double>(i));
            return QVariant(i);
        }
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(s, c));
        case SQLITE_TEXT: {
            const auto* p = sqlite3_column_text(s, c);
            const int n = sqlite3_column_bytes(s, c);
            if (isDateType(type)) {
                const QDateTime dt = storedDate(p, n);
                if (dt.isValid()) return QVariant(dt);
                return dateFromText(QString::fromUtf8(reinterpret_cast<const char*>(p), n));
            }
            if (type == adBoolean) return QVariant(flagOfText(QString::fromUtf8(reinterpret_cast<const char*>(p), n)));
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(p), n));
        }
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)),
                                       sqlite3_column_bytes(s, c)));
        default:
            return QVariant();
    }
}

// One statement stepped row by row; the values are read as the recordset shows them.
class SqliteStream : public RowStream {
public:
    // `writes` counts the statements that may change what the connection reads: all but
    // queries that write nothing (a ROLLBACK counts, though SQLite calls it read-only).
    SqliteStream(sqlite3* db, const QString& sql, const QVariantList& params,
                 std::shared_ptr<StatementCache> cache = nullptr, quint64* writes = nullptr,
                 const std::vector<int>* dateResults = nullptr)
        : db_(db), st_(db, sql, std::move(cache)) {
        sqlite3_stmt* s = st_.get();
        if (writes && (!sqlite3_stmt_readonly(s) || sqlite3_column_count(s) == 0)) ++*writes;
        for (int i = 0; i < params.size(); ++i) bindValue(s, i + 1, params[i]);
        const int n = sqlite3_column_count(s);
        inferred_.assign(static_cast<size_t>(n), false);
        for (int c = 0; c < n; ++c) {
            ColumnInfo ci;
            ci.name = QString::fromUtf8(sqlite3_column_name(s, c));
            const char* decl = sqlite3_column_decltype(s, c);
            const Declared d = declaredType(decl ? QString::fromUtf8(decl) : QString());
            ci.type = d.type;
            ci.definedSize = d.size;
            ci.precision = d.precision;
            ci.numericScale = d.scale;
            const char* table = sqlite3_column_table_name(s, c);
            if (table) {
                ci.baseTable = QString::fromUtf8(table);
                int notNull = 0;
                if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(s, c), table,
                                                  sqlite3_column_origin_name(s, c), nullptr,
                                                  nullptr, &notNull, nullptr, nullptr) == SQLITE_OK)
                    ci.nullable = notNull == 0;
            }
            inferred_[static_cast<size_t>(c)] = ci.type == adEmpty;
            columns.push_back(ci);
        }
        // Dates made by an expression have no declared type; the dialect tells them.
        if (dateResults)
            for (int c : *dateResults)
                if (c < n && inferred_[static_cast<size_t>(c)]) {
                    columns[static_cast<size_t>(c)].type = adDBTimeStamp;
                    inferred_[static_cast<size_t>(c)] = false;
                }
    }

    bool next(std::vector<QVariant>& row) override {
        if (done_) return false;
        sqlite3_stmt* s = st_.get();
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW) fail(db_, rc);
        const int n = static_cast<int>(columns.size());
        row.resize(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            auto& col = columns[static_cast<size_t>(c)];
            const int t = sqlite3_column_type(s, c);
            if (inferred_[static_cast<size_t>(c)] && t != SQLITE_NULL) {
                col.type = t == SQLITE_INTEGER ? adInteger : t == SQLITE_FLOAT ? adDouble : adVarChar;
                inferred_[static_cast<size_t>(c)] = false;
            }
            QVariant& cell = row[static_cast<size_t>(c)];
            if (t == SQLITE_TEXT && isDateType(col.type)) {
                readDate(s, c, col.type, cell);
            } else if (t == SQLITE_TEXT && col.type != adBoolean) {
                readText(s, c, cell);
            } else if (t == SQLITE_FLOAT) {
                cell.setValue(sqlite3_column_double(s, c));  // in place when it held a number
            } else {
                cell = valueOf(s, c, t, col.type);
            }
        }
        return true;
    }

private:
    // A text cell is read into the string the cell already holds when nobody else holds it,
    // so that stepping through a long read does not allocate a string per cell.
    static void readText(sqlite3_stmt* s, int c, QVariant& cell) {
        const auto* p = sqlite3_column_text(s, c);
        const qsizetype n = sqlite3_column_bytes(s, c);
        unsigned char high = 0;
        for (qsizetype k = 0; k < n; ++k) high |= p[k];
        if (high < 0x80 && cell.typeId() == QMetaType::QString && cell.isDetached()) {
            auto* text = const_cast<QString*>(static_cast<const QString*>(cell.constData()));
            if (text->isDetached() && text->capacity() >= n) {
                if (text->size() != n) text->resize(n);
                char16_t* out = reinterpret_cast<char16_t*>(text->data());
                for (qsizetype k = 0; k < n; ++k) out[k] = p[k];
                return;
            }
        }
        cell = QVariant(QString::fromUtf8(reinterpret_cast<const char*>(p), n));
    }

    // A local date-time costs a time-zone look-up to build; a read repeats few dates.
    void readDate(sqlite3_stmt* s, int c, int type, QVariant& cell) {
        const auto* p = sqlite3_column_text(s, c);
        const int n = sqlite3_column_bytes(s, c);
        // Only the stored form is kept, by its digits as one number (yyyymmdd[hhmm[ss]]).
        const bool stored = (n == 10 || n == 16 || n == 19) && p[4] == '-' && p[7] == '-' &&
                            (n == 10 || (p[10] == ' ' && p[13] == ':' && (n == 16 || p[16] == ':')));
        qint64 key = n;
        for (int i = 0; stored && i < n && key >= 0; ++i) {
            if (p[i] >= '0' && p[i] <= '9') key = key * 10 + (p[i] - '0');
            else if (p[i] != '-' && p[i] != ' ' && p[i] != ':') key = -1;
        }
        if (!stored || key < 0) {
            cell = valueOf(s, c, SQLITE_TEXT, type);
            return;
        }
        auto it = dates_.find(key);
        if (it == dates_.end()) {
            if (dates_.size() >= 4096) dates_.clear();
            it = dates_.emplace(key, valueOf(s, c, SQLITE_TEXT, type)).first;
        }
        cell = it->second;
    }

    sqlite3* db_;
    Statement st_;
    std::unordered_map<qint64, QVariant> dates_;
    std::vector<bool> inferred_;
    bool done_ = false;
};

class SqliteEngine : public Engine {
public:
    explicit SqliteEngine(sqlite3* db)
        : readColumns_(kx::dialect::columnsOfDatabase(db)),
          readTableOfView_(kx::dialect::tableOfViewOfDatabase(db)),
          statements_(std::make_shared<StatementCache>(db)),
          db_(db) {
        static std::atomic<quint64> openings{0};
        opening_ = ++openings;
        sqlite3_busy_handler(db_, &SqliteEngine::esperaBloqueo, this);
    }
    ~SqliteEngine() override {
        statements_->close();
        if (db_) sqlite3_close_v2(db_);
    }

    Connection::Kind kind() const override { return Connection::Kind::SQLite; }

    QString translate(const QString& sqlServer) const override {
        forgetColumnsOnSchemaChange(sqlServer);
        // The same short texts come back all the time (lookups, previews); a text's
        // translation changes only with the schema.
        const bool keep = sqlServer.size() <= kLongestTranslated;
        if (keep) {
            if (auto it = translated_.constFind(sqlServer); it != translated_.constEnd()) return *it;
        }
        kx::dialect::Translation out = kx::dialect::translate(sqlServer, schema_);
        if (!out.dateResults.empty()) {
            if (dateResults_.size() >= kTranslationsKept) {
                // A kept translation must find its dates again.
                dateResults_.clear();
                translated_.clear();
            }
            dateResults_.insert(out.text, std::move(out.dateResults));
        }
        if (keep) {
            if (translated_.size() >= kTranslationsKept) translated_.clear();
            translated_.insert(sqlServer, out.text);
        }
        return out.text;
    }

    ResultSet runSqlServer(const QString& statement, long* affected) override {
        if (auto insert = kx::dialect::literalInsert(statement, schema_))
            return runLiteralInsert(*insert, affected);
        return run(translate(statement), {}, affected);
    }

    QString writtenTable(const QString& table) const override {
        QString name = table.trimmed();
        if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
        const QString written = tableOfView(name);
        return written.isEmpty() ? table : written;
    }

    ResultSet run(const QString& statement, const QVariantList& params, long* affected) override {
        SqliteStream st(db_, statement, params, statements_, &ownWrites_, dateResultsOf(statement));
        ResultSet rs;
        rs.hasRows = !st.columns.empty();
        std::vector<QVariant> row;
        while (st.next(row)) rs.rows.push_back(row);
        rs.columns = std::move(st.columns);
        for (auto& col : rs.columns)
            if (col.type == adEmpty) col.type = adVarChar;
        if (affected) *affected = rs.hasRows ? -1 : sqlite3_changes(db_);
        return rs;
    }

    std::unique_ptr<RowStream> stream(const QString& statement) override {
        return std::make_unique<SqliteStream>(db_, statement, QVariantList(), statements_,
                                              &ownWrites_, dateResultsOf(statement));
    }

    void begin() override { exec("BEGIN IMMEDIATE"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override {
        ++ownWrites_;
        if (inTransaction()) exec("ROLLBACK");
    }
    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

    std::optional<DataVersion> dataVersion() override {
        try {
            Statement st(db_, QStringLiteral("PRAGMA data_version"), statements_);
            if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
            return DataVersion{opening_, sqlite3_column_int64(st.get(), 0), ownWrites_};
        } catch (const EngineFailure&) {
            return std::nullopt;
        }
    }
    QVariant lastIdentity() override { return QVariant(static_cast<qlonglong>(sqlite3_last_insert_rowid(db_))); }

    std::vector<std::pair<QString, QString>> tables() override {
        std::vector<std::pair<QString, QString>> out;
        ResultSet rs = run(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') "
                                          "AND name NOT LIKE 'sqlite_%' ORDER BY name"),
                           {}, nullptr);
        for (const auto& r : rs.rows)
            out.emplace_back(r[0].toString(), r[1].toString() == QLatin1String("view")
                                                  ? QStringLiteral("VIEW")
                                                  : QStringLiteral("TABLE"));
        return out;
    }

    std::vector<ColumnSchema> columns(const QString& table) override {
        std::vector<ColumnSchema> out;
        ResultSet rs = run(QStringLiteral("SELECT m.name, p.name, p.type FROM sqlite_master m, "
                                          "pragma_table_info(m.name) p WHERE m.type IN ('table','view') "
                                          "AND (?1 = '' OR m.name = ?1 COLLATE NOCASE) ORDER BY m.name, p.cid"),
                           {table.trimmed()}, nullptr);
        for (const auto& r : rs.rows) out.push_back({r[0].toString(), r[1].toString(), adoTypeOfDeclared(r[2].toString())});
        return out;
    }

    QStringList keyColumns(const QString& table) override {
        QStringList key;
        ResultSet rs = run(QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk"),
                           {table}, nullptr);
        for (const auto& r : rs.rows) key << r[0].toString();
        return key;
    }

    std::optional<QVariant> columnDefault(const QString& table, const QString& column,
                                          int type) override {
        ResultSet rs =
            run(QStringLiteral(
                    "SELECT dflt_value FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"),
                {table, column}, nullptr);
        if (rs.rows.empty() || rs.rows[0][0].isNull()) return std::nullopt;
        // The schema keeps the default as SQLite's own expression.
        Statement st(db_, QStringLiteral("SELECT ") + rs.rows[0][0].toString());
        if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
        return valueOf(st.get(), 0, sqlite3_column_type(st.get(), 0), type);
    }

    // The command time-out has no counterpart here (a statement is never cut short); it
    // only shortens the wait for another writer's lock below its usual few seconds.
    void setTimeout(int seconds) override {
        esperaMs_ = seconds > 0 && seconds < kEsperaPorBloqueoSegundos
                        ? seconds * 1000
                        : kEsperaPorBloqueoSegundos * 1000;
    }

    bool readOnly() override { return sqlite3_db_readonly(db_, "main") == 1; }

    void nativeScript(const QString& script) override {
        QByteArray utf8 = script.toUtf8();
        ++ownWrites_;
        forgetSchema();
        char* err = nullptr;
        int rc = sqlite3_exec(db_, utf8.constData(), nullptr, nullptr, &err);
        if (err) sqlite3_free(err);
        if (rc != SQLITE_OK) fail(db_, rc);
    }

private:
    // The declared columns of a table or view, as the dialect asks for them; kept until
    // a statement changes the schema.
    std::vector<kx::dialect::TableColumn> columnsOf(const QString& table) const {
        const QString key = table.toUpper();
        auto it = columnCache_.find(key);
        if (it == columnCache_.end()) it = columnCache_.emplace(key, readColumns_(table)).first;
        return it->second;
    }
    void forgetColumnsOnSchemaChange(const QString& statement) const {
        static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (ddl.match(statement).hasMatch()) forgetSchema();
    }
    void forgetSchema() const {
        columnCache_.clear();
        viewCache_.clear();
        translated_.clear();
        dateResults_.clear();
        statements_->forget();
    }
    // The table a view over one table writes to (through views of views), kept as the
    // columns are; empty for anything else.
    QString tableOfView(const QString& name) const {
        const QString key = name.toUpper();
        auto it = viewCache_.find(key);
        if (it == viewCache_.end()) {
            QString table = readTableOfView_(name);
            for (int depth = 0; depth < 8 && !table.isEmpty(); ++depth) {
                const QString further = readTableOfView_(table);
                if (further.isEmpty()) break;
                table = further;
            }
            it = viewCache_.emplace(key, table).first;
        }
        return it->second;
    }
    // The result columns of a translated SELECT that hold dates the statement does not declare.
    const std::vector<int>* dateResultsOf(const QString& statement) const {
        if (dateResults_.isEmpty()) return nullptr;
        const auto it = dateResults_.constFind(statement);
        return it == dateResults_.constEnd() ? nullptr : &*it;
    }

    // The rows of a literal INSERT one by one through prepared statements, all or none.
    ResultSet runLiteralInsert(const kx::dialect::LiteralInsert& insert, long* affected) {
        ++ownWrites_;
        exec("SAVEPOINT kx_filas");
        long changed = 0;
        try {
            std::vector<std::unique_ptr<Statement>> statements;
            for (const QString& sql : insert.statements)
                statements.push_back(std::make_unique<Statement>(db_, sql, statements_));
            for (const auto& row : insert.rows) {
                sqlite3_stmt* st = statements[static_cast<size_t>(row.statement)]->get();
                int i = 0;
                for (const auto& v : row.values) {
                    ++i;
                    if (v.integer) {
                        sqlite3_bind_int64(st, i, v.number);
                    } else {
                        // The value outlives the step.
                        sqlite3_bind_text(st, i, insert.text(v), static_cast<int>(v.size), SQLITE_STATIC);
                    }
                }
                const int rc = sqlite3_step(st);
                if (rc != SQLITE_DONE) fail(db_, rc);
                changed += sqlite3_changes(db_);
                sqlite3_reset(st);
            }
        } catch (const EngineFailure&) {
            // The statements are given back (and reset) before the rows are undone.
            sqlite3_exec(db_, "ROLLBACK TO kx_filas; RELEASE kx_filas", nullptr, nullptr, nullptr);
            throw;
        }
        exec("RELEASE kx_filas");
        if (affected) *affected = changed;
        return ResultSet{};
    }
    kx::dialect::ColumnsOf readColumns_;
    std::function<QString(const QString&)> readTableOfView_;
    const kx::dialect::Schema schema_{[this](const QString& table) { return columnsOf(table); },
                                      [this](const QString& view) { return tableOfView(view); }};
    mutable std::map<QString, std::vector<kx::dialect::TableColumn>> columnCache_;
    mutable std::map<QString, QString> viewCache_;
    mutable QHash<QString, std::vector<int>> dateResults_;
    static constexpr qsizetype kLongestTranslated = 2000;
    static constexpr qsizetype kTranslationsKept = 512;
    mutable QHash<QString, QString> translated_;
    std::shared_ptr<StatementCache> statements_;
    quint64 opening_ = 0;
    quint64 ownWrites_ = 0;

    void exec(const char* sql) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(db_, rc);
    }

    // Another connection holds the lock a statement needs: wait for it in short steps,
    // with the busy pointer and the windows painted again once the wait is long enough to
    // be seen, up to esperaMs_.
    static int esperaBloqueo(void* engine, int intentos) {
        auto* self = static_cast<SqliteEngine*>(engine);
        if (intentos == 0) {
            self->esperando_.start();
            self->repintado_ = -kRepintaCadaMs;
        }
        const qint64 transcurrido = self->esperando_.elapsed();
        if (transcurrido >= self->esperaMs_) return 0;
        if (transcurrido >= 200) {
            muestraEsperaPorBloqueo();
            if (transcurrido - self->repintado_ >= kRepintaCadaMs) {
                repintaDuranteEspera();
                self->repintado_ = transcurrido;
            }
        }
        static constexpr int pasos[] = {1, 2, 5, 10, 15, 20, 25};
        const int paso = pasos[std::min<size_t>(static_cast<size_t>(intentos), std::size(pasos) - 1)];
        sqlite3_sleep(static_cast<int>(std::min<qint64>(paso, self->esperaMs_ - transcurrido)));
        return 1;
    }

    sqlite3* db_;
    int esperaMs_ = kEsperaPorBloqueoSegundos * 1000;
    QElapsedTimer esperando_;
    static constexpr qint64 kRepintaCadaMs = 250;
    qint64 repintado_ = 0;  // ms into the wait when the windows were last painted
};

}  // namespace

namespace {

bool sinPermisoParaGrabar(int rc) { return (rc & 0xff) == SQLITE_READONLY; }

// A file that cannot be opened at all, as the connection's error: what happened and what
// to do, the engine's (or the system's) words as detail.
[[noreturn]] void noSeAbre(const QString& path, const QString& aviso, const QString& detalle) {
    Error e;
    e.NativeError = 17;
    e.SQLState = QStringLiteral("08001");
    e.Number = E_UNSPECIFIED;
    e.Source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    const QString texto = aviso.arg(path);
    e.Description = detalle.isEmpty() ? texto : conDetalle(texto, detalle);
    throw EngineFailure{{e}};
}

[[noreturn]] void noSeAbre(const QString& path, sqlite3* db, int rc) {
    const QString detalle = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int sistema = db ? sqlite3_system_errno(db) : 0;
    if (db) sqlite3_close_v2(db);
    if ((rc & 0xff) == SQLITE_NOTADB) noSeAbre(path, kAvisoNoEsBase, detalle);
    if (sistema == EACCES || sistema == EPERM) noSeAbre(path, kAvisoSinPermisoDeLectura, detalle);
    noSeAbre(path, kAvisoBaseNoDisponible, detalle);
}

// Opens the file ready for the dialect; the engine's code when it cannot.
int abre(const QByteArray& nombre, int flags, sqlite3** db) {
    const int rc = sqlite3_open_v2(nombre.constData(), db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(*db, 1);
    kx::dialect::registerOn(*db);
    // Another copy's write is waited for while opening too; the engine's own wait follows.
    sqlite3_busy_timeout(*db, kEsperaPorBloqueoSegundos * 1000);
    return SQLITE_OK;
}

// A file that is not a database shows up here rather than at the first query.
int leeEsquema(sqlite3* db) {
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

}  // namespace

std::unique_ptr<Engine> openSqliteEngine(const QString& path) {
    // Opening never creates a file: a wrong path is a connection error.
    if (path.trimmed().isEmpty()) noSeAbre(path, kAvisoBaseInexistente, {});
    const QFileInfo archivo(path);
    if (!archivo.isFile()) {
        std::error_code error;
        if (!std::filesystem::exists(path.toStdString(), error) &&
            error == std::errc::permission_denied)
            noSeAbre(path, kAvisoSinPermisoDeLectura, QString::fromStdString(error.message()));
        noSeAbre(path, kAvisoBaseInexistente, {});
    }
    const QByteArray nombre = path.toUtf8();
    sqlite3* db = nullptr;
    int rc = abre(nombre, SQLITE_OPEN_READWRITE, &db);
    if (rc != SQLITE_OK) noSeAbre(path, db, rc);
    // Several copies of the program share one file.
    const int diario = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    rc = leeEsquema(db);
    // A file this user may read but not write, or whose folder cannot take the companion
    // files the engine writes beside it (a read-only share or medium), is opened for
    // reading alone: every write is then refused whole, before anything is written.
    const bool soloLectura =
        rc == SQLITE_OK ? sqlite3_db_readonly(db, "main") == 0 && sinPermisoParaGrabar(diario)
                        : sinPermisoParaGrabar(rc);
    if (soloLectura) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = abre(nombre, SQLITE_OPEN_READONLY, &db);
        if (rc == SQLITE_OK) rc = leeEsquema(db);
        if (sinPermisoParaGrabar(rc)) {
            // A database left in WAL mode is read through its shared index, which nobody
            // has made and this user cannot make: the file is read as it stands. A change
            // that a user who may write makes meanwhile shows when the program opens again.
            sqlite3_close_v2(db);
            db = nullptr;
            const QByteArray uri =
                "file:" + QUrl::toPercentEncoding(archivo.absoluteFilePath(), "/") + "?immutable=1";
            rc = abre(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &db);
            if (rc == SQLITE_OK) rc = leeEsquema(db);
        }
    }
    if (rc != SQLITE_OK) noSeAbre(path, db, rc);
    auto engine = std::make_unique<SqliteEngine>(db);
    // A day's summary reads the same movements more than once (preview, stamp, the check): with
    // SQLite's 2 MB default they would be read from the file again each time.
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    return engine;
}

}  // namespace ado
