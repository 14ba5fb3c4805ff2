#pragma once
// Another program writing to a database file: a raw sqlite3 connection (as the sqlite3
// shell or a second copy of the program would hold it) that takes the write lock with
// BEGIN EXCLUSIVE and keeps it until suelta(), a set time, or its end. What it writes
// meanwhile is seen by others only once it commits (confirmaEn).

#include <sqlite3.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ColacionLatin.h"

namespace kx::test {

class OtroEscritor {
  public:
    explicit OtroEscritor(const QString& ruta) {
        if (sqlite3_open_v2(ruta.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK ||
            // The schema's text columns compare by the collation every connection registers.
            sqlite3_create_collation(db_, "LATIN_CI", SQLITE_UTF8, nullptr, &latinCi) !=
                SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string texto = sqlite3_errmsg(db_);
            sqlite3_close_v2(db_);
            throw std::runtime_error("OtroEscritor: " + texto);
        }
    }
    ~OtroEscritor() {
        if (hilo_.joinable()) hilo_.join();
        suelta();
    }
    OtroEscritor(const OtroEscritor&) = delete;
    OtroEscritor& operator=(const OtroEscritor&) = delete;

    // Lets go of the lock, writing nothing.
    void suelta() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // Lets go of the lock after `ms` milliseconds, while this thread waits on it.
    void sueltaEn(int ms) {
        hilo_ = std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            suelta();
        });
    }
    // Writes `sql` (SQLite's own text) in its transaction, unseen until it commits.
    void ejecuta(const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string texto = error ? error : "";
            sqlite3_free(error);
            throw std::runtime_error("OtroEscritor: " + texto);
        }
    }
    // Commits what it wrote after `ms` milliseconds, and lets go of the lock.
    void confirmaEn(int ms) {
        hilo_ = std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            suelta();
        });
    }

  private:
    static int latinCi(void*, int na, const void* a, int nb, const void* b) {
        return kx::dialect::compareUtf8(static_cast<const unsigned char*>(a), na,
                                        static_cast<const unsigned char*>(b), nb);
    }
    sqlite3* db_ = nullptr;
    std::thread hilo_;
};

}  // namespace kx::test
