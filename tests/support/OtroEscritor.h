#pragma once
// Another program writing to a database file: a raw sqlite3 connection (as the sqlite3
// shell or a second copy of the program would hold it) that takes the write lock with
// BEGIN EXCLUSIVE and keeps it until suelta(), a set time, or its end.

#include <sqlite3.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace kx::test {

class OtroEscritor {
  public:
    explicit OtroEscritor(const QString& ruta) {
        if (sqlite3_open_v2(ruta.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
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

  private:
    sqlite3* db_ = nullptr;
    std::thread hilo_;
};

}  // namespace kx::test
