#pragma once
// A demo database whose cheque data is replaced by a small, known world, today fixed
// at 15/06/2026, the lookup service's request clean, and helpers to show a dialog.

#include <QApplication>
#include <QTest>

#include "../foundation/BaseContable.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "Reloj.h"
#include "VistaLista.h"

namespace kx::test {

class BaseCheque : public BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        kx::reloj::fijaHoy(QDate(2026, 6, 15));
        Lib_ClsCons3& s = gConsultas();
        s.CampoDevuelto.clear();
        s.CmpsDevueltos.clear();
        s.Checks = false;
        s.gUsarMascarasConsultas = false;
        // Banks 7, 11, 14 and 72, the cheque books of bank 7 (A 1-500, A 1001-1500) and
        // bank 11 (B 1-200), signed of account 11010201001 and the
        // accounts per means of payment come from the demo; the rest is set here.
        ejecuta("DELETE FROM V_ChequesEnCartera");
        ejecuta("UPDATE MV_ASIENTOS SET NroComprobanteBancario = NULL, IdBanco = NULL");
        // A-1234 of bank 7, received by RECI X 0001-00000077 for 1500.
        ejecuta("INSERT INTO V_ChequesEnCartera (IdBanco, NroComprobanteBancario, Importe, "
                "Vencimiento, Clearing, ChPropio, Cuenta, TC, Sucursal, Numero, Letra) VALUES "
                "('   7', 'A-1234', 1500, '2026-07-01', 24, 0, '11010101010', 'RECI', '0001', "
                "'00000077', 'X')");
        // Its receiving debit line, and B-5678 of bank 11 delivered by OPAG X 0001-00000099.
        ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], "
                "IMPORTE, NroComprobanteBancario, IdBanco) VALUES "
                "('RECI', '0001', '00000077', 'X', '11010101010', 'D', 1500.00, 'A-1234', '   7'), "
                "('OPAG', '0001', '00000099', 'X', '11010101010', 'H', 800.00, 'B-5678', '  11')");
    }
    void TearDown() override {
        kx::reloj::fijaHoy(QDate());
        BaseContable::TearDown();
    }

    // Shows a window and makes it the active one, so that focus moves as for a user.
    static void muestra(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // The texts of the messages shown so far.
    std::vector<QString> textos() {
        std::vector<QString> r;
        for (const Mensaje& m : op->mensajes) r.push_back(m.texto);
        return r;
    }

    // The next list lookup picks the row whose column `columna` reads `valor`, or is
    // cancelled when `valor` is empty.
    void eligeEnLista(int columna, const QString& valor) {
        op->modales.push_back([columna, valor](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            if (valor.isEmpty()) {
                w.CmdCancelar_Click();
                return w.result();
            }
            for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
                if (w.ListView1->texto(i, columna).trimmed() == valor) w.ListView1->setFilaActual(i);
            w.CmdAceptar_Click();
            return w.result();
        });
    }
};

}  // namespace kx::test
