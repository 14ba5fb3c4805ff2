// The helpers the registered functions share, and the registration of the collation and
// of every function on a fresh connection.

#include "Functions.h"

#include <QtDebug>

#include "ColacionLatin.h"
#include "SqlDialect.h"
#include "Tokens.h"

namespace kx::dialect {

namespace {

// Adapts SQLite's collation callback to compareUtf8. The lengths are byte counts, and the text
// arrives as UTF-8 because the collation is registered with SQLITE_UTF8, so SQLite converts other
// encodings before calling.
int collationCallback(void*, int na, const void* a, int nb, const void* b) {
    return compareUtf8(static_cast<const unsigned char*>(a), na,
                       static_cast<const unsigned char*>(b), nb);
}

}  // namespace

// The pointer is taken before the byte count, so the count measures the UTF-8 form just produced.
// A SQL NULL has no text pointer and gives a null QString.
QString argText(sqlite3_value* v) {
    const unsigned char* p = sqlite3_value_text(v);
    return p ? QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v))
             : QString();
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, because `b` is freed as soon as this returns.
void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_error(ctx, b.constData(), static_cast<int>(b.size()));
}

// Reads a whole number or a decimal number written with '.' (blanks around allowed).
std::optional<QVariant> parseNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // A whole number is tried first, so "12" stays an integer rather than becoming 12.0.
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return QVariant(i);
    for (QChar c : t)
        if (!(isDigit(c) || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    const double d = t.toDouble(&ok);
    if (ok) return QVariant(d);
    return std::nullopt;
}

// Only a LongLong becomes an SQLite integer; every other variant is given as a double.
void resultNumber(sqlite3_context* ctx, const QVariant& v) {
    if (v.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(ctx, v.toLongLong());
    else
        sqlite3_result_double(ctx, v.toDouble());
}

// Stops at the first failure and returns its code; the functions registered before it stay on the
// connection.
int registerFunctions(sqlite3* db, const Function* first, const Function* last) {
    for (const Function* f = first; f != last; ++f) {
        // SQLITE_DETERMINISTIC lets SQLite treat calls with constant arguments as constants;
        // GETDATE is registered without it.
        const int flags = SQLITE_UTF8 | (f->deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, f->name, f->args, flags, nullptr, f->fn, nullptr, nullptr,
                                                  nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// The collation goes first, then each group only while every step so far succeeded. A failure
// skips the remaining groups and is reported once through qWarning with SQLite's message; the
// caller gets no result code.
void registerOn(sqlite3* db) {
    int rc = sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collationCallback,
                                         nullptr);
    for (int (*group)(sqlite3*) : {registerDateFunctions, registerTextFunctions,
                                   registerConversionFunctions, registerStoringFunctions})
        if (rc == SQLITE_OK) rc = group(db);
    if (rc != SQLITE_OK) qWarning("SQL Server dialect not registered: %s", sqlite3_errmsg(db));
}

// Gives C++ code the same ordering the LATIN_CI collation gives SQL, by feeding both texts to
// compareUtf8 as UTF-8.
int compareText(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareUtf8(
        reinterpret_cast<const unsigned char*>(ua.constData()), static_cast<int>(ua.size()),
        reinterpret_cast<const unsigned char*>(ub.constData()), static_cast<int>(ub.size()));
}

}  // namespace kx::dialect
