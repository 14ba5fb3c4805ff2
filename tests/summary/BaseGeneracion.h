#pragma once
// The summary window on a database with an account plan, level widths 1,1,1,2,3,2
// (ends 5, 8, 10) and movements of the sub-journals' voucher types.

#include <QDateTime>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "BaseResumen.h"
#include "FrmAstResEliminacion.h"
#include "GrillaFlex.h"

namespace kx::test {

// TEMP names a folder of the test's own while it lives: an automatic run writes its log there.
class TempPropio {
  public:
    TempPropio() : antes_(qgetenv("TEMP")) { qputenv("TEMP", dir.path().toLocal8Bit()); }
    ~TempPropio() {
        if (antes_.isNull()) qunsetenv("TEMP");
        else qputenv("TEMP", antes_);
    }
    TempPropio(const TempPropio&) = delete;
    TempPropio& operator=(const TempPropio&) = delete;
    QTemporaryDir dir;

  private:
    QByteArray antes_;
};

class VentanaGeneracion : public VentanaResumen {
  protected:
    void SetUp() override {
        VentanaResumen::SetUp();
        ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('DIGITOS_CAPITULO', '1'),"
                " ('DIGITOS_SUBCAPITULO', '1'), ('DIGITOS_RUBRO', '1'), ('DIGITOS_SUBRUBRO', '2'),"
                " ('DIGITOS_CUENTA', '3'), ('DIGITOS_SUBCUENTA', '2')");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11101', 'CAJA'),"
                " ('21101', 'IVA DEBITO'), ('41101', 'VENTAS')");
        KXStuffContable::gTablaConfiguracion.clear();
        KXStuffContable::CargaDigitosCuenta();
        KXStuffContable::CargaPosicionesCuenta();
        KXStuffContable::gCaja.clear();
        KXStuffContable::gUNegocio = QStringLiteral("2");
    }

    // One movement; `importe`, `esresumen` and `contabilizado` are SQL literals.
    void mov(const QString& tc, const QString& numero, const QString& fecha, const QString& cuenta,
             const QString& dh, const QString& importe, const QString& esresumen = "0",
             const QString& contabilizado = "NULL", const QString& letra = "A") {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO],"
                               " TIPO_REG, FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA,"
                               " [DEBE-HABER], IMPORTE, ESRESUMEN, CONTABILIZADO) VALUES ('2026', %1,"
                               " 900, 'VTAS', '%2', '%3', '0001', '%4', '%5', %6, %7, %8, %9, %10, %11)")
                    .arg(fecha.mid(5, 2).toInt())
                    .arg(fecha, tc, numero, letra)
                    .arg(++secuencia_)
                    .arg(cuenta, dh, importe, esresumen, contabilizado));
    }

    // A voucher of `tc` numbered by its day (ISO): cash debited, sales credited.
    void asiento(const QString& tc, const QString& dia, const QString& debe, const QString& haber) {
        mov(tc, dia.right(2), dia, "'11101'", "'D'", debe);
        mov(tc, dia.right(2), dia, "'41101'", "'H'", haber);
    }

    // A March of FAVE: two balanced invoices at the account and sub-account level,
    // a stamped movement, a Null-marked one, and noise of other months and types.
    // Its summary's control record is of sub-journal OTRO, which the counts leave out.
    void marzo() {
        mov("FAVE", "00000001", "2026-03-05", "'11101001'", "'D'", "121");
        mov("FAVE", "00000001", "2026-03-05", "'41101'", "'H'", "100");
        mov("FAVE", "00000001", "2026-03-05", "'21101'", "'h'", "21");
        mov("FAVE", "00000002", "2026-03-10", "' 1110100101 '", "'D'", "60.5", "NULL");
        mov("FAVE", "00000002", "2026-03-10", "'41101'", "'H'", "50", "NULL");
        mov("FAVE", "00000002", "2026-03-10", "'21101'", "'H'", "10.5", "NULL", "0");
        mov("FAVE", "00000003", "2026-03-11", "'11101'", "'D'", "999", "0", "7");  // stamped
        // ... by a summary that still exists (of a sub-journal no test writes).
        ejecuta("DELETE FROM MV_CONTROL_AS_RES WHERE SUBDIARIO = 'OTRO'");
        ejecuta("INSERT OR IGNORE INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('OTRO', 'FAVE')");
        control("OTRO", "2026-03-11", "2026-03-11", "0", "NULL", 7);
        mov("FAVE", "00000004", "2026-04-01", "'11101'", "'D'", "5");              // April
        mov("FACO", "00000005", "2026-03-12", "'11101'", "'D'", "5");              // other type
        mov("FAVE", "00000006", "2026-03-12", "'11101'", "'D'", "5", "1");         // a summary
    }

    // A new summary of `sub` in March 2026, up to the preview.
    void cabecera(const QString& sub, const QString& responsable = "ANA") {
        mes("03/2026");
        subdiario(sub);
        f("RESPONSABLE")->setText(responsable);
        enter(f("RESPONSABLE"));
    }

    // Grid rows 1.. as "account|description|debit|credit".
    QStringList grilla() const {
        QStringList r;
        for (int i = 1; i < w->FgResumen->Rows(); ++i) {
            if (w->FgResumen->TextMatrix(i, 1).isEmpty()) continue;
            QStringList c;
            for (int j = 1; j <= 4; ++j) c << w->FgResumen->TextMatrix(i, j);
            r << c.join(u'|');
        }
        return r;
    }

    // Every row of a query, each as its values joined by "|" (dates as ISO text).
    QStringList filas(QString sql) {
        ado::Recordset rs;
        rs.Open(sql, &gDB().gCnn());
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Fields(i).Value();
                if (v.isNull() || !v.isValid())
                    c << QStringLiteral("NULL");
                else if (v.typeId() == QMetaType::QDateTime)
                    c << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else if (v.typeId() == QMetaType::QDate)
                    c << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                else
                    c << v.toString();
            }
            r << c.join(u'|');
        }
        return r;
    }

    // Deletes the listed summaries of `sub` through "Eliminación Física": loaded, the
    // ones numbered `ids` ticked, confirmed.
    void eliminaFisicamente(const QString& sub, const QList<int>& ids) {
        op->modales.push_back([=, this](QDialog& d) {
            auto& v = dynamic_cast<FrmAstResEliminacion&>(d);
            v.txtFields[2]->setText(sub);
            v.cmdCargar_Click();
            for (int i = 0; i < v.LstV->topLevelItemCount(); ++i)
                if (ids.contains(v.LstV->topLevelItem(i)->text(2).section(" - ", 1).toInt()))
                    v.LstV->topLevelItem(i)->setCheckState(0, Qt::Checked);
            op->respuestas.push_back(kx::resp::Yes);
            v.cmdEliminar_Click();
            return 0;
        });
        w->cmdEliminacion->click();
        mensajes();
    }

  private:
    int secuencia_ = 0;
};

}  // namespace kx::test
