// The register as the bienes-de-uso program runs it, typed by a user from end
// to end: a new asset bought two fiscal years back with its opening sheet, then
// an improvement of it, then its disposal.

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "BaseBienes.h"
#include "Lib_FrmCons3.h"
#include "VistaLista.h"

namespace kx::test {
namespace {

class ExtremoBienes : public BaseBienes {
  protected:
    void SetUp() override {
        BaseBienes::SetUp();
        ejecuta(
            "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [Fecha Hasta], "
            "CERRADO) "
            "VALUES (2024, '2024-01-01', '2024-12-31', 1)");
        ejecuta(
            "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   "
            "1', 'CASA CENTRAL')");
    }

    // Typed into the field and Enter, as a user does; the field must take the
    // keys.
    static void teclea(QLineEdit* e, const QString& texto) {
        // ASSERT_TRUE inside this helper returns only from the helper, so a field that is disabled
        // or hidden fails the test but does not stop it; the message names the field by its data
        // field.
        ASSERT_TRUE(e->isEnabled() && e->isVisible()) << kx::DataField(e).toStdString();
        e->setFocus();
        // Lets the focus change take effect before the text is selected, so the typed keys replace
        // the old text rather than being added to it.
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // F5 on the code field and the asset chosen in the list.
    void eligeBien(FrmMA_BienesUso& v, const QString& codigo) {
        // Queues the answer to the next modal dialog; it must be queued before F5 opens the
        // lookup. The dynamic_cast on a reference throws if that dialog is of another type. If
        // several rows match, the last one is chosen; if none match, the current row stays.
        op->modales.push_back([codigo](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            for (int i = 0; i < w.ListView1->cantidadFilas(); ++i)
                if (w.ListView1->texto(i, 0).trimmed() == codigo) w.ListView1->setFilaActual(i);
            w.CmdAceptar_Click();
            return w.result();
        });
        QLineEdit* e = v.campo(QStringLiteral("CODIGO"));
        e->setFocus();
        QApplication::processEvents();
        QTest::keyClick(e, Qt::Key_F5);
    }

    // Each message gathered since the last call fails the test, then the list is cleared so the
    // next step's checks start from empty.
    void sinMensajes() {
        for (const Mensaje& m : op->mensajes)
            ADD_FAILURE() << m.titulo.toStdString() << ": " << m.texto.toStdString();
        op->mensajes.clear();
    }

    // (Periodo, PERIODO_DE_CALCULO) of the calculation rows.
    std::vector<std::pair<int, int>> filas(int codigo, int id) {
        // Rows are read ordered by PERIODO, so the result can be compared directly with an
        // expected vector, such as {{2024, 0}, {2025, 12}}.
        std::vector<std::pair<int, int>> r;
        auto rs =
            cnn.Execute(QStringLiteral("SELECT PERIODO, PERIODO_DE_CALCULO FROM MV_CALCULO_BIENES "
                                       "WHERE CODIGO = %1 AND ID = %2 ORDER BY PERIODO")
                            .arg(codigo)
                            .arg(id));
        for (; !rs->Eof(); rs->MoveNext())
            r.emplace_back(rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toInt());
        return r;
    }
};

using P = std::vector<std::pair<int, int>>;

TEST_F(ExtremoBienes, NewAssetWithItsSheetThenAnImprovementThenItsDisposal) {
    // The program's one instance, as the executable opens it; released at the
    // end.
    std::unique_ptr<FrmMA_BienesUso> ventana(&frmMA_BienesUso());
    FrmMA_BienesUso& v = *ventana;
    v.Form_Load();
    v.show();
    // Keyboard focus only moves inside an active window, so the window must be exposed and active
    // before teclea sets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.activateWindow();  // a display without a window manager activates nothing
                         // itself
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // c reaches the register's fields and k the calculation sheet's fields, both by their
    // data-field names.
    auto c = [&v](const char* f) { return v.campo(QString::fromLatin1(f)); };
    auto k = [&v](const char* f) { return v.campoCalculo(QString::fromLatin1(f)); };

    // ---- a new asset bought in 2024, two fiscal years before the active 2026
    teclea(c("Cuenta_Contable"), "12010101001");
    // Leaving the account fills in the next free code and the year's expense account, which are
    // checked here.
    EXPECT_EQ(c("CODIGO")->text(), QStringLiteral("3"));
    EXPECT_EQ(c("Cuenta_Ejercicio")->text(), QStringLiteral("52030101001"));
    // With nothing typed, Enter on the code keeps the proposed 3 and moves on.
    teclea(c("CODIGO"), {});
    teclea(c("serie"), "TR-0042");
    teclea(c("Fecha_Compra"), "15/03/2024");
    teclea(c("Costo"), "1200");
    teclea(c("Periodo"), "2024");
    teclea(c("vida_util"), "5");
    // A life of 5 years gives a rate of 100 / 5 = 20.
    EXPECT_EQ(c("porcentaje")->text(), QStringLiteral("20"));
    teclea(c("Valor_Recupero"), "200");
    teclea(c("ubicacion"), "TALLER");
    teclea(c("afecta"), "PRODUCCION");
    teclea(c("descripcion"), "TORNO PARALELO");
    // The sheet appears because the purchase year, 2024, comes before the active year.
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    teclea(k("PERIODO_CALCULO"), "12");
    teclea(k("COSTO_INICIO"), "1200");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    // (1200 - 200) x 20% x 12 / 12 = 200.00.
    EXPECT_EQ(k("DEP_EJERCICIO")->text(), QStringLiteral("200.00"));
    teclea(k("dep_acumulada"), "400");
    sinMensajes();
    // A screenshot of the filled sheet is saved only when KX_CAPTURAS names a folder.
    if (const QByteArray carpeta = qgetenv("KX_CAPTURAS"); !carpeta.isEmpty())
        v.grab().save(
            QDir(QString::fromLocal8Bit(carpeta)).filePath(QStringLiteral("bienes-planilla.png")));
    QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton);
    sinMensajes();
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES WHERE CODIGO = 3").toString(),
              QStringLiteral("TORNO PARALELO"));
    EXPECT_EQ(escalar("SELECT PORCENTAJE FROM MA_BIENES WHERE CODIGO = 3").toString(),
              QStringLiteral("20.00"));
    // 2024 gets a row with 0 months, and 2025 gets the sheet's 12 months.
    EXPECT_EQ(filas(3, 0), (P{{2024, 0}, {2025, 12}}));
    EXPECT_DOUBLE_EQ(escalar("SELECT DEP_ACUMULADA FROM MV_CALCULO_BIENES WHERE "
                             "CODIGO = 3 AND PERIODO = 2025")
                         .toDouble(),
                     400);
    // After a committed save, the window proposes the next code and clears the fields.
    EXPECT_EQ(c("CODIGO")->text(),
              QStringLiteral("4"));  // ready for the next asset
    EXPECT_EQ(c("descripcion")->text(), QString());

    // ---- an improvement of it, bought in the previous fiscal year
    eligeBien(v, QStringLiteral("3"));
    sinMensajes();
    EXPECT_EQ(c("descripcion")->text(), QStringLiteral("TORNO PARALELO"));
    // The asset has no improvements yet, so its first improvement id is 1.
    EXPECT_EQ(c("Novedad_iD")->text(), QStringLiteral("1"));
    teclea(c("UNEGOCIO"), "1");
    teclea(c("Novedad_Fecha"), "10/06/2025");
    teclea(c("Novedad_Importe"), "500");
    teclea(c("Novedad_Detalle"), "CABEZAL NUEVO");
    teclea(c("Novedad_Vida_Util"), "4");
    // A life of 4 years gives a rate of 100 / 4 = 25.
    EXPECT_EQ(c("Novedad_porcentaje")->text(), QStringLiteral("25"));
    ASSERT_TRUE(v.FrmCalculo->isVisible());
    teclea(k("PERIODO_CALCULO"), "6");
    teclea(k("COSTO_INICIO"), "500");
    teclea(k("FECHA_CIERRE"), "31/12/2025");
    // 500 x 25% x 6 / 12 = 62.50.
    EXPECT_EQ(k("DEP_EJERCICIO")->text(), QStringLiteral("62.50"));
    teclea(k("dep_acumulada"), "62.50");
    sinMensajes();
    QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton);
    sinMensajes();
    EXPECT_EQ(escalar("SELECT DESCRIPCION FROM MA_BIENES_NOVEDADES WHERE CODIGO "
                      "= 3 AND ID = 1")
                  .toString(),
              QStringLiteral("CABEZAL NUEVO"));
    EXPECT_EQ(filas(3, 1), (P{{2024, 0}, {2025, 6}}));
    // The stored rate is prorated over the months: 25 / 12 x 6 = 12.5.
    EXPECT_DOUBLE_EQ(escalar("SELECT PORCENTAJE_DEP FROM MV_CALCULO_BIENES WHERE "
                             "CODIGO = 3 AND ID = 1 AND PERIODO = 2025")
                         .toDouble(),
                     12.5);

    // ---- its disposal
    eligeBien(v, QStringLiteral("3"));
    teclea(c("fecha_baja"), "05/03/2026");
    teclea(c("motivo"), "VENDIDO");
    sinMensajes();
    QTest::mouseClick(v.CmdBusoAceptar, Qt::LeftButton);
    sinMensajes();
    auto rs =
        cnn.Execute(QStringLiteral("SELECT FECHA_BAJA, MOTIVO FROM MA_BIENES WHERE CODIGO = 3"));
    EXPECT_EQ(rs->Fields(0).Value().toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("VENDIDO"));
    // Two rows come from the asset and two from the improvement; the disposal adds none.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM MV_CALCULO_BIENES").toInt(), 4);
    EXPECT_TRUE(fines.empty());
}

}  // namespace
}  // namespace kx::test
