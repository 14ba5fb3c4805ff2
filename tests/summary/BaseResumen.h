#pragma once
// A fresh database with sub-journals of every mode, and the summary window on it.

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "../rules/BaseReglas.h"
#include "FrmAsiento_Resumen.h"
#include "SqlTexto.h"

namespace kx::test {

// True when `texto` shows whole in `e`: drawn with the caret at its start and at its end,
// the box looks the same (a text too long for it scrolls). The box must not have the focus.
inline bool muestraEntero(QLineEdit* e, const QString& texto) {
    const QString antes = e->text();
    e->setText(texto);
    e->setCursorPosition(0);
    const QImage alPrincipio = e->grab().toImage();
    e->setCursorPosition(static_cast<int>(texto.size()));
    const QImage alFinal = e->grab().toImage();
    e->setText(antes);
    return alPrincipio == alFinal;
}

class BaseResumen : public BaseReglas {
  protected:
    void SetUp() override {
        BaseReglas::SetUp();
        KXStuffContable::gPeriodoActual = 2026;
        ejecuta("INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta]) VALUES "
                "(2024, '2024-01-01', '2024-12-31')");
        // "d": daily whatever the letter case; MIXT is daily and per voucher type.
        ejecuta("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) VALUES "
                "('VTAS', 'SUBDIARIO DE VENTAS', 'M', 0), ('CAJA', 'SUBDIARIO DE CAJA', 'd', 0),"
                " ('CPRA', 'SUBDIARIO DE COMPRAS', 'M', 1), ('MIXT', 'MIXTO', 'D', 1),"
                " ('5', 'CORTO', 'M', 1)");
        // The short code is stored right-aligned, as the suite writes it.
        ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES "
                "('VTAS', 'FAVE'), ('CPRA', 'FACO'), ('CPRA', 'NCCO'), ('MIXT', 'RECI'),"
                " ('   5', 'X5'), ('   5', 'Y5')");
    }

    // One control record; `anulado` and `tc` are SQL literals (0, 1, NULL; 'FACO', NULL).
    void control(const QString& sub, const QString& desde, const QString& hasta,
                 const QString& anulado = "0", const QString& tc = "NULL", int id = 0) {
        static int siguiente = 100;
        ejecuta(QStringLiteral("INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID,"
                               " FECHA_DESDE, FECHA_HASTA, RESPONSABLE, TC, ANULADO) VALUES "
                               "('%1', %2, %3, %4, '%5', '%6', 'R', %7, %8)")
                    .arg(kx::sql::escapa(sub))
                    .arg(hasta.mid(5, 2).toInt())
                    .arg(hasta.left(4))
                    .arg(id ? id : ++siguiente)
                    .arg(desde, hasta, tc, anulado));
    }
};

// The window loaded on the test database, without the program start.
class VentanaResumen : public BaseResumen {
  protected:
    void SetUp() override {
        BaseResumen::SetUp();
        w = std::make_unique<FrmAsiento_Resumen>();
        w->terminaPrograma = [this] { ++terminado; };
        ASSERT_TRUE(w->Form_Load([] { return true; }));
    }
    void TearDown() override {
        w.reset();
        BaseResumen::TearDown();
    }

    QLineEdit* f(const char* columna) const { return w->campo(QString::fromLatin1(columna)); }
    // Shown and active, so that focus moves as for a user.
    void activa() {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void enter(QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }
    // Types the month as a user does (the mask adds the "/") and presses Enter.
    void mes(const QString& mmaaaa) {
        QLineEdit* p = f("PERIODO");
        p->clear();
        QTest::keyClicks(p, QString(mmaaaa).remove(u'/'));
        enter(p);
    }
    void subdiario(const QString& codigo) {
        f("SUBDIARIO")->setText(codigo);
        enter(f("SUBDIARIO"));
    }
    // The texts of every message shown since the last call.
    QStringList mensajes() {
        QStringList r;
        for (const auto& m : op->mensajes) r << m.texto;
        op->mensajes.clear();
        return r;
    }

    std::unique_ptr<FrmAsiento_Resumen> w;
    int terminado = 0;
};

}  // namespace kx::test
