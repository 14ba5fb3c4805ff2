// The journal-entry host opening the fixed-asset register for a line, on the demo
// database: the host's own choice, its line dialog and the register, driven as a
// user would, and the records the host reads back.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <optional>
#include <tuple>

#include "../companions/fixed_assets/BaseBienes.h"
#include "Anfitrion.h"
#include "Captura.h"
#include "LocaleDePrueba.h"
#include "Teclado.h"

namespace kx::test {
namespace {

class AnfitrionBienes : public BaseBienes {
  protected:
    bool conDemo() const override { return true; }

    // The host's line dialog answered with the account and side, amount and date, and
    // when given, the box that says the records already hold the line's asset.
    void linea(const QString& cuenta, const QString& lado, const QString& importe,
               const QString& fecha, std::optional<bool> cargado = std::nullopt) {
        op->modales.push_back([=](QDialog& d) {
            auto* cuentas = d.findChild<QComboBox*>(QStringLiteral("cuenta"));
            auto* lados = d.findChild<QComboBox*>(QStringLiteral("lado"));
            auto* yaCargado = d.findChild<QCheckBox*>(QStringLiteral("cargado"));
            EXPECT_TRUE(cuentas && lados && yaCargado);
            if (!cuentas || !lados || !yaCargado) return int(QDialog::Rejected);
            cuentas->setCurrentIndex(cuentas->findData(cuenta));
            lados->setCurrentIndex(lados->findData(lado));
            d.findChild<QLineEdit*>(QStringLiteral("importe"))->setText(importe);
            d.findChild<QLineEdit*>(QStringLiteral("fecha"))->setText(fecha);
            if (cargado && yaCargado->isChecked() != *cargado) {
                yaCargado->setFocus();
                QTest::keyClick(yaCargado, Qt::Key_Space);
                EXPECT_EQ(yaCargado->isChecked(), *cargado);
            }
            return int(QDialog::Accepted);
        });
    }

    // The register, driven by `usa`; a window left loaded is closed as the user would.
    void registro(std::function<void(FrmMA_BienesUso&)> usa) {
        op->modales.push_back([usa](QDialog& d) {
            auto& v = dynamic_cast<FrmMA_BienesUso&>(d);
            usa(v);
            if (v.estado() == FrmMA_BienesUso::Estado::Cargada) v.close();
            return int(v.pAceptado ? QDialog::Accepted : QDialog::Rejected);
        });
    }

    // A line of furniture whose asset 5 gets an improvement of `vida` years, accepted;
    // `abierto` looks at the asset once it is open, before the improvement is typed.
    void mejoraDelBien5(const char* vida, std::function<void(FrmMA_BienesUso&)> abierto = {}) {
        linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("60000"),
              QStringLiteral("10/03/2026"));
        registro([=](FrmMA_BienesUso& v) {
            v.FG_Bienes->setCurrentCell(2, 1);
            v.CmdModificar->click();
            ASSERT_EQ(v.campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("5"));
            if (abierto) abierto(v);
            pon(v, "Novedad_Detalle", "ESTANTE ADICIONAL");
            pon(v, "Novedad_Vida_Util", vida);
            v.CmdBusoAceptar->click();
        });
    }

    // Runs the host's choice and returns what it shows.
    QString abre() {
        for (const auto& e : kx::anfitrion::elecciones())
            if (e.titulo == QStringLiteral("Bien de uso de la línea...")) {
                QWidget padre;
                return e.abre(padre);
            }
        ADD_FAILURE() << "the host has no fixed-asset choice";
        return {};
    }

    void sinMensajes() {
        for (const Mensaje& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
        op->mensajes.clear();
    }

    // Typed into the field and Enter, which validates it and fills what follows from it.
    static void pon(FrmMA_BienesUso& v, const char* campo, const char* texto) {
        QLineEdit* e = v.campo(QString::fromLatin1(campo));
        e->clear();
        QTest::keyClicks(e, QString::fromUtf8(texto));
        QTest::keyClick(e, Qt::Key_Return);
    }
};

QStringList codigos(const QTableWidget& g) {
    QStringList r;
    for (int f = 1; f < g.rowCount(); ++f) r << g.item(f, 1)->text();
    return r;
}

TEST_F(AnfitrionBienes, NewAssetOnTheDebitSideComesBackInTheRecords) {
    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("1500"),
          QStringLiteral("10/03/2026"));
    registro([](FrmMA_BienesUso& v) {
        EXPECT_EQ(codigos(*v.FG_Bienes), QStringList({"2", "5", "6"}));
        v.CmdAlta->click();
        pon(v, "serie", "MU-2026-09");
        pon(v, "vida_util", "8");
        pon(v, "ubicacion", "DEPOSITO");
        pon(v, "afecta", "ARCHIVO");
        pon(v, "descripcion", "ESTANTERIA");
        QTest::keyClick(v.campo(QStringLiteral("Valor_Recupero")), Qt::Key_Return);
        v.CmdBusoAceptar->click();
    });
    const QString r = abre();
    for (const Mensaje& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
    EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: Sí\n"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("DESCRIPCION: [ESTANTERIA]")));
    EXPECT_EQ(gBienDeUso.CODIGO.limpio(), QStringLiteral("7"));
    EXPECT_EQ(gBienDeUso.CUENTA_CONTABLE.limpio(), QStringLiteral("12010201001"));
    EXPECT_EQ(gBienDeUso.CUENTA_EJERCICIO.limpio(), QStringLiteral("52030101002"));
    EXPECT_EQ(gBienDeUso.CUENTA_ACUMULADA.limpio(), QStringLiteral("12020101002"));
    EXPECT_EQ(gBienDeUso.FECHA_COMPRA.limpio(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(gBienDeUso.COSTO.limpio(), decimal("1500.00"));
    EXPECT_EQ(gBienDeUso.VIDA_UTIL.limpio(), QStringLiteral("8"));
    EXPECT_EQ(gBienDeUso.PORCENTAJE.limpio(), decimal("12.50"));
    EXPECT_EQ(gBienDeUsoMov.SERIE.limpio(), QStringLiteral("MU-2026-09"));
    EXPECT_EQ(gBienDeUsoMov.VALOR_RECUPERO.limpio(), decimal("0.00"));
    EXPECT_EQ(gBienDeUsoMov.DebeHaber.limpio(), QStringLiteral("D"));
    // The host reopens the line's asset next time.
    EXPECT_TRUE(gBienDeUsoCargado);
}

// A rate of 100 / 3 shows, from its first character, with two decimals in the users'
// form, and reaches the host as shown, under a decimal comma and a decimal point.
TEST_F(AnfitrionBienes, ARateShowsAndReachesTheHostWithTwoDecimals) {
    const struct {
        QLocale locale;
        QString tasa;
    } casos[] = {{localeArgentino(), QStringLiteral("33,33")},
                 {QLocale::c(), QStringLiteral("33.33")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tasa.toStdString());
        LocaleDePrueba locale(c.locale);
        linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("1500"),
              QStringLiteral("10/03/2026"), false);
        registro([&c](FrmMA_BienesUso& v) {
            v.CmdAlta->click();
            pon(v, "serie", "MU-2026-10");
            pon(v, "vida_util", "3");
            QLineEdit* tasa = v.campo(QStringLiteral("porcentaje"));
            EXPECT_EQ(tasa->text(), c.tasa);
            EXPECT_EQ(tasa->cursorPosition(), 0);
            pon(v, "ubicacion", "DEPOSITO");
            pon(v, "afecta", "ARCHIVO");
            pon(v, "descripcion", "ESTANTERIA");
            v.CmdBusoAceptar->click();
        });
        const QString r = abre();
        sinMensajes();
        EXPECT_EQ(gBienDeUso.PORCENTAJE.limpio(), c.tasa);
        EXPECT_TRUE(r.contains(QStringLiteral("PORCENTAJE: [") + c.tasa + u']')) << r.toStdString();
    }
}

// A new asset and an improvement whose fields the user leaves with Tab, never Enter:
// each field's rule runs as it is left, so the rate shows before Aceptar, a fraction
// of a year or an amount that is no number is refused there, and the host gets the
// rate and every amount as the window shows them, in the users' decimal form. The
// improved asset has no stored location or assignment: what nobody can type blocks
// nothing.
TEST_F(AnfitrionBienes, FieldsLeftWithTabHandBackWhatTheWindowValidated) {
    ejecuta("UPDATE MA_BIENES SET UBICACION = NULL, AFECTA = NULL WHERE CODIGO = 5");
    LocaleDePrueba argentina(localeArgentino());
    // Types into the focused field, which must be `campo`, and leaves it with Tab.
    auto tabula = [](FrmMA_BienesUso& v, const char* campo, const char* texto) {
        QLineEdit* e = v.campo(QString::fromLatin1(campo));
        ASSERT_EQ(QApplication::focusWidget(), e) << campo;
        QTest::keyClicks(e, QString::fromUtf8(texto));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    // Tab on to "Aceptar" and Enter on it.
    auto aceptaConEnter = [](FrmMA_BienesUso& v) {
        ASSERT_TRUE(tabulaHasta(v.CmdBusoAceptar));
        QTest::keyClick(v.CmdBusoAceptar, Qt::Key_Return);
    };
    // Each record as the field it came from shows it after the acceptance.
    auto comoSeMuestra = [](FrmMA_BienesUso& v,
                            std::initializer_list<std::tuple<const char*, QString, const char*>>
                                casos) {
        for (const auto& [campo, registro, esperado] : casos) {
            EXPECT_EQ(registro, QString::fromUtf8(esperado)) << campo;
            EXPECT_EQ(registro, v.campo(QString::fromLatin1(campo))->text()) << campo;
        }
    };

    linea(QStringLiteral("12010101001"), QStringLiteral("D"), QStringLiteral("500,5"),
          QStringLiteral("10/03/2026"));
    registro([&](FrmMA_BienesUso& v) {
        v.show();
        QApplication::setActiveWindow(&v);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        v.CmdAlta->click();
        tabula(v, "serie", "RD-2026-01");
        // Refused where it is typed, naming the field; typed over, it passes.
        const auto refusado = [&](const char* campo, const char* texto, const char* mensaje) {
            tabula(v, campo, texto);
            QLineEdit* e = v.campo(QString::fromLatin1(campo));
            ASSERT_EQ(QApplication::focusWidget(), e);
            ASSERT_EQ(op->mensajes.size(), 1u);
            EXPECT_EQ(op->mensajes[0].texto, QString::fromUtf8(mensaje));
            op->mensajes.clear();
            e->selectAll();
        };
        refusado("vida_util", "2,5", "debe ser un número entero en el campo : Vida Util");
        EXPECT_EQ(v.campo(QStringLiteral("porcentaje"))->text(), QString());
        tabula(v, "vida_util", "4");
        EXPECT_EQ(v.campo(QStringLiteral("porcentaje"))->text(), QStringLiteral("25,00"));
        refusado("Valor_Recupero", "2OO", "debe ser un número en el campo : Valor de Recupero");
        tabula(v, "Valor_Recupero", "100.5");
        tabula(v, "ubicacion", "GARAGE");
        tabula(v, "afecta", "REPARTO");
        tabula(v, "descripcion", "UTILITARIO");
        aceptaConEnter(v);
        ASSERT_TRUE(v.pAceptado);
        comoSeMuestra(v, {{"Costo", gBienDeUso.COSTO.limpio(), "500,50"},
                          {"Valor_Recupero", gBienDeUsoMov.VALOR_RECUPERO.limpio(), "100,50"},
                          {"vida_util", gBienDeUso.VIDA_UTIL.limpio(), "4"},
                          {"porcentaje", gBienDeUso.PORCENTAJE.limpio(), "25,00"}});
    });
    EXPECT_TRUE(abre().startsWith(QStringLiteral("Aceptado: Sí\n")));
    sinMensajes();

    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("60000"),
          QStringLiteral("10/03/2026"), false);
    registro([&](FrmMA_BienesUso& v) {
        v.show();
        QApplication::setActiveWindow(&v);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        v.FG_Bienes->setCurrentCell(2, 1);
        v.CmdModificar->click();
        ASSERT_EQ(v.campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("5"));
        tabula(v, "Novedad_Detalle", "ESTANTE ADICIONAL");
        tabula(v, "Novedad_Vida_Util", "3");
        EXPECT_EQ(v.campo(QStringLiteral("Novedad_porcentaje"))->text(), QStringLiteral("33,33"));
        aceptaConEnter(v);
        ASSERT_TRUE(v.pAceptado);
        comoSeMuestra(
            v, {{"Novedad_Importe", gNovedadBienDeUso.NOVEDAD_IMPORTE.limpio(), "60000,00"},
                {"Novedad_Vida_Util", gBienDeUsoMov.NOVEDAD_VIDA_UTIL.limpio(), "3"},
                {"Novedad_porcentaje", gBienDeUsoMov.NOVEDAD_PORCENTAJE.limpio(), "33,33"}});
    });
    EXPECT_TRUE(abre().startsWith(QStringLiteral("Aceptado: Sí\n")));
    sinMensajes();
}

TEST_F(AnfitrionBienes, RejectedAcceptanceLeavesTheLineWithoutAnAsset) {
    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("1500"),
          QStringLiteral("10/03/2026"));
    registro([](FrmMA_BienesUso& v) {
        v.CmdAlta->click();
        pon(v, "serie", "MU-2026-09");
        pon(v, "vida_util", "8");
        pon(v, "ubicacion", "DEPOSITO");
        pon(v, "afecta", "ARCHIVO");
        v.CmdBusoAceptar->click();
        EXPECT_EQ(v.estado(), FrmMA_BienesUso::Estado::Cargada);  // the window stays
        EXPECT_FALSE(v.pAceptado);
    });
    const QString r = abre();
    ASSERT_EQ(op->mensajes.size(), 1u);
    EXPECT_EQ(op->mensajes[0].texto, QStringLiteral("Debe Ingresar una Descripción"));
    EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: No\n"))) << r.toStdString();
    EXPECT_FALSE(gBienDeUsoCargado);
    // The rejected acceptance had already copied the texts.
    EXPECT_EQ(gBienDeUsoMov.SERIE.limpio(), QStringLiteral("MU-2026-09"));
}

// A line without an amount gives an improvement without one: the register refuses it
// naming "Importe", stays open, and the host gets no asset and no amount.
TEST_F(AnfitrionBienes, AnImprovementWithoutItsAmountIsRefusedAndHandsNothingBack) {
    for (const char* importe : {"", "   "}) {
        SCOPED_TRACE(std::string("[") + importe + "]");
        linea(QStringLiteral("12010201001"), QStringLiteral("D"), QString::fromLatin1(importe),
              QStringLiteral("10/03/2026"));
        registro([](FrmMA_BienesUso& v) {
            v.FG_Bienes->setCurrentCell(2, 1);
            v.CmdModificar->click();
            pon(v, "Novedad_Vida_Util", "4");
            pon(v, "Novedad_Detalle", "CERRADURA NUEVA");
            v.CmdBusoAceptar->click();
            EXPECT_EQ(v.estado(), FrmMA_BienesUso::Estado::Cargada);
            EXPECT_FALSE(v.pAceptado);
        });
        const QString r = abre();
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, QStringLiteral("Debe informar el campo : Importe"));
        op->mensajes.clear();
        EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: No\n"))) << r.toStdString();
        // The records keep the texts as they were: no amount appears that was not given.
        EXPECT_TRUE(r.contains(QStringLiteral("NOVEDAD_IMPORTE: []"))) << r.toStdString();
    }
}

// The list of an account with several live assets: the chosen row's asset is loaded,
// improved and comes back with the improvement.
TEST_F(AnfitrionBienes, ChosenRowOfTheListIsImproved) {
    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("60000"),
          QStringLiteral("10/03/2026"));
    registro([](FrmMA_BienesUso& v) {
        ASSERT_EQ(v.SSTab1->currentIndex(), 0);
        ASSERT_EQ(v.FG_Bienes->rowCount(), 4);
        EXPECT_EQ(v.FG_Bienes->item(2, 0)->text(), QStringLiteral(" 2"));
        EXPECT_EQ(v.FG_Bienes->item(2, 3)->text(), QStringLiteral("MUEBLES Y UTILES"));
        v.FG_Bienes->setCurrentCell(2, 1);
        v.CmdModificar->click();
        EXPECT_EQ(v.campo(QStringLiteral("descripcion"))->text(), QStringLiteral("ARMARIO METALICO"));
        EXPECT_EQ(v.campo(QStringLiteral("Novedad_iD"))->text(), QStringLiteral("1"));
        pon(v, "Novedad_Vida_Util", "4");
        pon(v, "Novedad_Detalle", "CERRADURA NUEVA");
        v.CmdBusoAceptar->click();
    });
    const QString r = abre();
    for (const Mensaje& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
    EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: Sí\n"))) << r.toStdString();
    EXPECT_EQ(gBienDeUso.CODIGO.limpio(), QStringLiteral("5"));
    EXPECT_EQ(gNovedadBienDeUso.NOVEDAD_ID.limpio(), QStringLiteral("1"));
    EXPECT_EQ(gNovedadBienDeUso.NOVEDAD_FECHA.limpio(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(gNovedadBienDeUso.NOVEDAD_IMPORTE.limpio(), decimal("60000.00"));
    EXPECT_EQ(gNovedadBienDeUso.NOVEDAD_DETALLE.limpio(), QStringLiteral("CERRADURA NUEVA"));
    EXPECT_EQ(gBienDeUsoMov.NOVEDAD_PORCENTAJE.limpio(), decimal("25.00"));
}

// The list the host opens takes the arrows at once, with its focus and selection
// shown; "Modificar" (Alt+M) opens the row the user moved to, whose first field to
// type in takes the focus, and Enter goes on through the improvement in its order.
TEST_F(AnfitrionBienes, TheArrowsChooseTheAssetThatModificarOpens) {
    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("60000"),
          QStringLiteral("10/03/2026"));
    registro([](FrmMA_BienesUso& v) {
        v.show();
        QApplication::setActiveWindow(&v);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        QTableWidget* lista = v.FG_Bienes;
        ASSERT_EQ(QApplication::focusWidget(), lista);
        EXPECT_TRUE(v.testAttribute(Qt::WA_KeyboardFocusChange));  // the focus is drawn
        EXPECT_EQ(lista->currentRow(), 1);
        EXPECT_TRUE(lista->selectionModel()->isRowSelected(1));
        // The headings show over the list; their row takes neither keys nor clicks.
        EXPECT_FALSE(lista->horizontalHeader()->isHidden());
        EXPECT_EQ(lista->horizontalHeaderItem(1)->text(), QStringLiteral("Código"));
        QTest::keyClick(lista, Qt::Key_Up);
        EXPECT_EQ(lista->currentRow(), 1);
        QTest::keyClick(lista, Qt::Key_Down);
        EXPECT_EQ(lista->currentRow(), 2);
        EXPECT_TRUE(lista->selectionModel()->isRowSelected(2));
        captura(QStringLiteral("lista-bienes"), v);

        // The mnemonic presses the button as a click would, a moment later.
        QTest::keyClick(lista, Qt::Key_M, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v.SSTab1->currentIndex() == 1; }));
        EXPECT_EQ(v.campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("5"));
        EXPECT_EQ(v.campo(QStringLiteral("descripcion"))->text(), QStringLiteral("ARMARIO METALICO"));
        EXPECT_EQ(v.campo(QStringLiteral("Costo"))->text(), decimal("420000.00"));
        EXPECT_EQ(v.campo(QStringLiteral("Valor_Recupero"))->text(), decimal("0.00"));
        QLineEdit* detalle = v.campo(QStringLiteral("Novedad_Detalle"));
        EXPECT_EQ(QApplication::focusWidget(), detalle);
        captura(QStringLiteral("bien-cargado"), v);
        QTest::keyClicks(detalle, QStringLiteral("CERRADURA NUEVA"));
        QTest::keyClick(detalle, Qt::Key_Return);
        QLineEdit* vida = v.campo(QStringLiteral("Novedad_Vida_Util"));
        EXPECT_EQ(QApplication::focusWidget(), vida);
        vida->selectAll();
        QTest::keyClicks(vida, QStringLiteral("4"));
        QTest::keyClick(vida, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), v.CmdBusoAceptar);
        QTest::keyClick(v.CmdBusoAceptar, Qt::Key_Return);
    });
    const QString r = abre();
    for (const Mensaje& m : op->mensajes) ADD_FAILURE() << m.texto.toStdString();
    EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: Sí\n"))) << r.toStdString();
    EXPECT_EQ(gBienDeUso.CODIGO.limpio(), QStringLiteral("5"));
    EXPECT_EQ(gNovedadBienDeUso.NOVEDAD_DETALLE.limpio(), QStringLiteral("CERRADURA NUEVA"));
    EXPECT_EQ(gBienDeUsoMov.NOVEDAD_PORCENTAJE.limpio(), decimal("25.00"));
}

// Asset 5 improved on one line; the next line, whose box says the records hold no
// asset yet, opens the register with nothing of that asset or its improvement: a new
// asset starts from the line's amount and date only, and so does an improvement of
// another asset.
TEST_F(AnfitrionBienes, ANewLineOpensTheRegisterOnEmptyRecords) {
    mejoraDelBien5("5");
    ASSERT_TRUE(abre().startsWith(QStringLiteral("Aceptado: Sí\n")));
    sinMensajes();
    ASSERT_TRUE(gBienDeUsoCargado);

    // What a window shows of the records besides the line's own values.
    static const char* const kDeLosRegistros[] = {
        "serie",          "vida_util",       "porcentaje",        "ubicacion",
        "afecta",         "descripcion",     "fecha_baja",        "motivo",
        "Novedad_Detalle", "Novedad_Vida_Util", "Novedad_porcentaje"};
    linea(QStringLiteral("12010101001"), QStringLiteral("D"), QStringLiteral("500"),
          QStringLiteral("11/03/2026"), false);
    registro([](FrmMA_BienesUso& v) {
        ASSERT_EQ(v.SSTab1->currentIndex(), 0);
        v.CmdAlta->click();
        for (const char* f : kDeLosRegistros)
            EXPECT_EQ(v.campo(QString::fromLatin1(f))->text(), QString()) << "alta " << f;
        EXPECT_EQ(v.campo(QStringLiteral("Cuenta_Contable"))->text(),
                  QStringLiteral("12010101001"));
        EXPECT_EQ(v.campo(QStringLiteral("Costo"))->text(), decimal("500.00"));
        EXPECT_EQ(v.campo(QStringLiteral("Valor_Recupero"))->text(), decimal("0.00"));
        EXPECT_EQ(v.campo(QStringLiteral("Fecha_Compra"))->text(), QStringLiteral("11/03/2026"));

        // Back to the list, and the account's asset 1 opened for an improvement.
        v.CmdBusoCancelar->click();
        ASSERT_EQ(v.FG_Bienes->item(1, 1)->text(), QStringLiteral("1"));
        v.FG_Bienes->setCurrentCell(1, 1);
        v.CmdModificar->click();
        EXPECT_EQ(v.campo(QStringLiteral("descripcion"))->text(),
                  QStringLiteral("PICK-UP UTILITARIA"));
        for (const char* f : {"Novedad_Detalle", "Novedad_Vida_Util", "Novedad_porcentaje"})
            EXPECT_EQ(v.campo(QString::fromLatin1(f))->text(), QString()) << "mejora " << f;
        EXPECT_EQ(v.campo(QStringLiteral("Novedad_Importe"))->text(), decimal("500.00"));
        EXPECT_EQ(v.campo(QStringLiteral("Novedad_Fecha"))->text(), QStringLiteral("11/03/2026"));
    });
    EXPECT_TRUE(abre().startsWith(QStringLiteral("Aceptado: No\n")));
    sinMensajes();
    EXPECT_FALSE(gBienDeUsoCargado);
}

// The line's box ticked: the register reopens what the records hold, the line's
// improvement with it.
TEST_F(AnfitrionBienes, ALineWhoseRecordsHoldItsAssetReopensIt) {
    mejoraDelBien5("5");
    ASSERT_TRUE(abre().startsWith(QStringLiteral("Aceptado: Sí\n")));
    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("60000"),
          QStringLiteral("10/03/2026"), true);
    registro([](FrmMA_BienesUso& v) {
        EXPECT_EQ(v.SSTab1->currentIndex(), 1);
        EXPECT_EQ(v.campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("5"));
        EXPECT_EQ(v.campo(QStringLiteral("Novedad_Detalle"))->text(),
                  QStringLiteral("ESTANTE ADICIONAL"));
        EXPECT_EQ(v.campo(QStringLiteral("Novedad_Importe"))->text(), decimal("60000.00"));
    });
    abre();
    sinMensajes();
}

// Under the users' locale every amount and rate the register hands the host, and the
// rate it shows, carry the decimal comma, and read in that locale they are the values
// of the asset and its improvement.
TEST_F(AnfitrionBienes, RecordsHandTheHostOneDecimalForm) {
    LocaleDePrueba argentina(localeArgentino());
    mejoraDelBien5("8", [](FrmMA_BienesUso& v) {
        EXPECT_EQ(v.campo(QStringLiteral("porcentaje"))->text(), QStringLiteral("10,00"));
        EXPECT_EQ(v.campo(QStringLiteral("Costo"))->text(), QStringLiteral("420000,00"));
    });
    const QString r = abre();
    sinMensajes();
    ASSERT_TRUE(r.startsWith(QStringLiteral("Aceptado: Sí\n"))) << r.toStdString();
    const struct {
        const char* nombre;
        QString texto;
        double valor;
    } casos[] = {
        {"COSTO", gBienDeUso.COSTO.limpio(), 420000},
        {"PORCENTAJE", gBienDeUso.PORCENTAJE.limpio(), 10},
        {"VALOR_RECUPERO", gBienDeUsoMov.VALOR_RECUPERO.limpio(), 0},
        {"NOVEDAD_IMPORTE", gNovedadBienDeUso.NOVEDAD_IMPORTE.limpio(), 60000},
        {"NOVEDAD_PORCENTAJE", gBienDeUsoMov.NOVEDAD_PORCENTAJE.limpio(), 12.5},
    };
    const QLocale usuarios;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(c.texto.contains(u'.')) << c.texto.toStdString();
        bool ok = false;
        EXPECT_EQ(usuarios.toDouble(c.texto, &ok), c.valor) << c.texto.toStdString();
        EXPECT_TRUE(ok) << c.texto.toStdString();
        EXPECT_TRUE(
            r.contains(QStringLiteral("%1: [%2]").arg(QString::fromLatin1(c.nombre), c.texto)));
    }
    // What is stored keeps its own form.
    EXPECT_EQ(escalar("SELECT PORCENTAJE FROM MA_BIENES WHERE CODIGO = 5").toString(),
              QStringLiteral("10.00"));
}

// Another user at work on the demo file while the host's register is open on a line,
// writing on a raw connection of their own: a code or improvement number they took
// comes back as the next free one, told; an asset they disposed of meanwhile cannot be
// improved or disposed of again: refused, told, and the line gets no asset.
TEST_F(AnfitrionBienes, AnotherUsersWorkMeanwhileIsToldAndNothingTakenComesBack) {
    auto fila = [](const QTableWidget& g, const char* codigo) {
        for (int f = 1; f < g.rowCount(); ++f)
            if (g.item(f, 1)->text() == QLatin1String(codigo)) return f;
        return -1;
    };
    auto abreBien = [&](FrmMA_BienesUso& v, const char* codigo) {
        const int f = fila(*v.FG_Bienes, codigo);
        ASSERT_GT(f, 0) << codigo;
        v.FG_Bienes->setCurrentCell(f, 1);
        v.CmdModificar->click();
        ASSERT_EQ(v.campo(QStringLiteral("CODIGO"))->text(), QString::fromLatin1(codigo));
    };
    auto unAviso = [&](const QString& texto, int icono) {
        ASSERT_EQ(op->mensajes.size(), 1u);
        EXPECT_EQ(op->mensajes[0].texto, texto);
        EXPECT_EQ(op->mensajes[0].titulo, QStringLiteral("Aviso al Operador..."));
        EXPECT_EQ(op->mensajes[0].botones, icono | kx::mb::OK);
        op->mensajes.clear();
    };

    // ---- a new asset whose code another user stored meanwhile
    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("1500"),
          QStringLiteral("10/03/2026"), false);
    registro([&](FrmMA_BienesUso& v) {
        v.CmdAlta->click();
        ASSERT_EQ(v.campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("7"));
        pon(v, "serie", "MU-2026-09");
        pon(v, "vida_util", "8");
        pon(v, "ubicacion", "DEPOSITO");
        pon(v, "afecta", "ARCHIVO");
        pon(v, "descripcion", "ESTANTERIA");
        escribeOtro("INSERT INTO MA_BIENES (CODIGO, CUENTA_CONTABLE, DESCRIPCION, PERIODO) "
                    "VALUES (7, '12010101001', 'AJENO', 2026)");
        v.CmdBusoAceptar->click();
        EXPECT_EQ(v.campo(QStringLiteral("CODIGO"))->text(), QStringLiteral("8"));
    });
    QString r = abre();
    unAviso(QStringLiteral("El Nº Control Interno 7 ya lo tomó otro usuario: el Bien de Uso "
                           "lleva el Nº Control Interno 8."),
            kx::mb::Information);
    EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: Sí\n"))) << r.toStdString();
    EXPECT_EQ(gBienDeUso.CODIGO.limpio(), QStringLiteral("8"));
    EXPECT_EQ(gBienDeUso.DESCRIPCION.limpio(), QStringLiteral("ESTANTERIA"));
    EXPECT_TRUE(gNovedadBienDeUso.NOVEDAD_ID.limpio().isEmpty());

    // ---- an improvement whose number another user stored meanwhile
    linea(QStringLiteral("12010201001"), QStringLiteral("D"), QStringLiteral("60000"),
          QStringLiteral("10/03/2026"), false);
    registro([&](FrmMA_BienesUso& v) {
        abreBien(v, "2");
        ASSERT_EQ(v.campo(QStringLiteral("Novedad_iD"))->text(), QStringLiteral("1"));
        pon(v, "Novedad_Detalle", "SILLAS NUEVAS");
        pon(v, "Novedad_Vida_Util", "5");
        escribeOtro("INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID, DESCRIPCION) VALUES (2, 1, 'AJENA')");
        v.CmdBusoAceptar->click();
    });
    r = abre();
    unAviso(QStringLiteral("El Nº Id. Mejoras 1 ya lo tomó otro usuario: la mejora lleva el Nº "
                           "Id. Mejoras 2."),
            kx::mb::Information);
    EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: Sí\n"))) << r.toStdString();
    EXPECT_EQ(gBienDeUso.CODIGO.limpio(), QStringLiteral("2"));
    EXPECT_EQ(gNovedadBienDeUso.NOVEDAD_ID.limpio(), QStringLiteral("2"));

    // ---- an improvement, and a disposal on the credit side, of an asset another user
    // disposed of while the register showed it
    struct Caso {
        const char* lado;
        const char* codigo;
        const char* sql;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"D", "5",
         "UPDATE MA_BIENES SET FECHA_BAJA = '2026-03-05', MOTIVO = 'VENDIDO' WHERE CODIGO = 5",
         "Otro usuario ya dio de baja el Bien de Uso 5 el 05/03/2026 (Motivo: VENDIDO): no se "
         "puede aceptar."},
        {"H", "6", "UPDATE MA_BIENES SET FECHA_BAJA = '2026-03-04', MOTIVO = 'ROBO' WHERE CODIGO = 6",
         "Otro usuario ya dio de baja el Bien de Uso 6 el 04/03/2026 (Motivo: ROBO): no se puede "
         "aceptar."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        linea(QStringLiteral("12010201001"), QString::fromLatin1(c.lado), QStringLiteral("60000"),
              QStringLiteral("10/03/2026"), false);
        registro([&](FrmMA_BienesUso& v) {
            abreBien(v, c.codigo);
            if (QLatin1String(c.lado) == QLatin1String("D")) {
                pon(v, "Novedad_Detalle", "CERRADURA NUEVA");
                pon(v, "Novedad_Vida_Util", "4");
            } else {
                EXPECT_EQ(v.campo(QStringLiteral("fecha_baja"))->text(), QStringLiteral("10/03/2026"));
                pon(v, "motivo", "VENDIDO");
            }
            sinMensajes();
            escribeOtro(c.sql);
            v.CmdBusoAceptar->click();
            EXPECT_FALSE(v.pAceptado);
            EXPECT_EQ(v.estado(), FrmMA_BienesUso::Estado::Cargada);  // the window stays
            EXPECT_EQ(v.focusWidget(), v.CmdBusoCancelar);
        });
        r = abre();
        unAviso(QString::fromUtf8(c.mensaje), kx::mb::Exclamation);
        EXPECT_TRUE(r.startsWith(QStringLiteral("Aceptado: No\n"))) << r.toStdString();
        EXPECT_FALSE(gBienDeUsoCargado);
    }
    // The first disposal's date and reason stay.
    EXPECT_EQ(escalar("SELECT MOTIVO FROM MA_BIENES WHERE CODIGO = 6").toString(),
              QStringLiteral("ROBO"));
}

}  // namespace
}  // namespace kx::test
