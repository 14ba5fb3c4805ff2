#pragma once
// The account additional-data window on the demo database, with the point of sale
// PV01 and the group database as empty files beside it, a scripted operator and the
// program's end recorded instead of run. The test plays the user: it types with key
// clicks and presses the toolbar through its signal.

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <optional>

#include "../foundation/BaseContable.h"
#include "Ado.h"
#include "FinPrograma.h"
#include "KXStuffContable.h"
#include "ModGruposEmp.h"
#include "UtilKor.h"
#include "frmMA_CUENTASADIC.h"

namespace kx::test {

// The window with its private procedures and state in reach of the tests.
class VentanaCuentas : public frmMA_CUENTASADIC {
  public:
    using frmMA_CUENTASADIC::ActualizarDatos;
    using frmMA_CUENTASADIC::Alta;
    using frmMA_CUENTASADIC::Baja;
    using frmMA_CUENTASADIC::Campo_valida;
    using frmMA_CUENTASADIC::HayError;
    using frmMA_CUENTASADIC::LimpiarFormulario;
    using frmMA_CUENTASADIC::Modificacion;
    using frmMA_CUENTASADIC::MostrarDetalle;
    using frmMA_CUENTASADIC::ValidarCampos;
};

class BaseCuentasAdic : public BaseContable {
  protected:
    void SetUp() override {
        BaseContable::SetUp();
        KXStuffContable::gNombreEjecutable = QStringLiteral("datos-adicionales");
        KXStuffContable::gCuentaDatosAdicionales.clear();
        finAnterior = kx::instalaFinPrograma([this](int codigo) { fin = codigo; });
        for (const char* nombre : {"pv01.db", "grupo.db"}) creaBase(carpeta.filePath(QLatin1String(nombre)));
    }
    void TearDown() override {
        ventana.reset();
        kx::instalaFinPrograma(finAnterior);
        for (DB_Dll* db : {&ModGruposEmp::DBDestino(), &gDBRemota()}) {
            if (db->gCnn().State() != ado::adStateClosed) db->gCnn().Close();
            db->gOpenFlag = false;
        }
        KXStuffContable::gCuentaDatosAdicionales.clear();
        BaseContable::TearDown();
    }

    // Loads the window in the standalone mode, or for `cuenta`.
    VentanaCuentas& abre(const std::optional<QString>& cuenta = std::nullopt) {
        ventana = std::make_unique<VentanaCuentas>();
        ventana->FormaIndependiente = !cuenta.has_value();
        if (cuenta) KXStuffContable::gCuentaDatosAdicionales = *cuenta;
        ventana->Form_Load();
        return *ventana;
    }

    QLineEdit* campo(const char* columna) const { return ventana->campo(QLatin1String(columna)); }

    // Types `texto` into the field in place of what it held, then Enter.
    void escribe(QLineEdit* e, const QString& texto, bool enter = true) {
        e->clear();
        QTest::keyClicks(e, texto);
        if (enter) QTest::keyClick(e, Qt::Key_Return);
    }
    void escribe(const char* columna, const QString& texto, bool enter = true) {
        escribe(campo(columna), texto, enter);
    }

    // The standalone window with `cuenta` typed and accepted.
    VentanaCuentas& abreCuenta(const QString& cuenta) {
        abre();
        escribe(ventana->txtFields[0], cuenta);
        return *ventana;
    }

    // The required fields, filled without validating.
    void llenaObligatorios() {
        campo("CALLE")->setText("MITRE");
        campo("NUMERO")->setText("100");
        campo("CPOSTAL")->setText("B1640");
        campo("LOCALIDAD")->setText("MARTINEZ");
        campo("PROVINCIA")->setText("B");
        campo("PAIS")->setText("AR");
        campo("NUMERO_DOCUMENTO")->setText("30-11111111-1");
    }

    // Shown and active, so that the focus moves as the user sees it.
    void activa(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // A widget's own enabling, whatever its page's.
    static bool propioHabilitado(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

    void boton(const char* clave) { emit ventana->UtilKor1->ButtonClick(QLatin1String(clave)); }

    // One column of an account's row in a database file ("<none>" without a row).
    static QString columna(const QString& ruta, const QString& cuenta, const char* col) {
        ado::Connection c;
        c.Open(textoConexion(ruta));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT %1 FROM MA_CUENTASADIC WHERE CODIGO = '%2'")
                    .arg(QLatin1String(col), cuenta),
                &c, ado::adOpenStatic, ado::adLockReadOnly);
        const QString v = rs.Eof() ? QStringLiteral("<none>")
                                   : rs.Fields(0).isNull() ? QStringLiteral("<null>")
                                                           : rs.Fields(0).Value().toString();
        rs.Close();
        c.Close();
        return v;
    }
    QString columna(const QString& cuenta, const char* col) const {
        return columna(rutaBase, cuenta, col);
    }
    QString pv01() const { return carpeta.filePath(QStringLiteral("pv01.db")); }

    // The texts of the message boxes shown so far.
    QStringList textos() {
        QStringList l;
        for (const Mensaje& m : op->mensajes) l << m.texto;
        return l;
    }

    std::unique_ptr<VentanaCuentas> ventana;
    std::optional<int> fin;
    kx::FinDelPrograma finAnterior;
};

}  // namespace kx::test
