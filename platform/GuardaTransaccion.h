#pragma once
// A transaction on a connection that is rolled back unless committed, so no way out of a
// save leaves it open or half written. On the embedded engine it begins by taking the
// write lock (waiting for another writer's), so what is read inside it stays as read
// until the commit.

#include <exception>

#include "Ado.h"

namespace kx {

class GuardaTransaccion {
  public:
    explicit GuardaTransaccion(ado::Connection& cnn) : cnn_(cnn) {}
    GuardaTransaccion(const GuardaTransaccion&) = delete;
    GuardaTransaccion& operator=(const GuardaTransaccion&) = delete;
    ~GuardaTransaccion() { deshace(); }

    void abre() {
        cnn_.BeginTrans();
        abierta_ = true;
    }
    void confirma() {
        cnn_.CommitTrans();
        abierta_ = false;
    }
    void deshace() {
        if (!abierta_) return;  // never begun here: nothing to undo
        abierta_ = false;
        try {
            if (cnn_.inTransaction()) cnn_.RollbackTrans();
        } catch (const std::exception&) {
            // The engine drops an unfinished transaction with the connection anyway.
        }
    }
    bool abierta() const { return abierta_; }

  private:
    ado::Connection& cnn_;
    bool abierta_ = false;
};

}  // namespace kx
