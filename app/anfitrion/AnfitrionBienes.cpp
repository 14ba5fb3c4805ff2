// The fixed-asset register in journal-entry mode: the host asks for the line's asset
// account, its side, amount and date and whether the records already hold the line's
// asset, fills the shared records, opens the register and shows the records it gets back.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>

#include "Ado.h"
#include "Anfitrion.h"
#include "DB_Dll.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "Reloj.h"
#include "UtilidadesKor.h"
#include "fixed_assets/FrmMA_BienesUso.h"
#include "fixed_assets/RegistrosBienDeUso.h"

namespace {

// What the user entered for the journal line. cuenta is the account code, lado is "D" or "H", and
// importe and fecha are trimmed text as typed.
struct Linea {
    QString cuenta;
    QString lado;
    QString importe;
    QString fecha;
    bool cargado = false;
};

// Lists only accounts with BIENES = 1. Returns false, leaving linea untouched, when the user
// cancels or no such account exists.
bool pideLinea(QWidget& padre, Linea& linea) {
    QDialog d(&padre);
    d.setWindowTitle(QStringLiteral("Línea del asiento"));
    auto* f = new QFormLayout(&d);
    auto* cuentas = new QComboBox;
    cuentas->setObjectName(QStringLiteral("cuenta"));
    ado::Recordset rs;
    QString sentencia = QStringLiteral(
        "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE BIENES = 1 ORDER BY CODIGO");
    gDB().AbrirRecordset(sentencia, rs);
    // When the query fails the list stays empty, so even an accepted dialog makes pideLinea return
    // false.
    if (rs.State() == ado::adStateOpen) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString codigo = utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("CODIGO")));
            cuentas->addItem(codigo + QStringLiteral(" - ") +
                                 utilidadesKor().ValorATexto(rs.Fields(QStringLiteral("DESCRIPCION"))),
                             codigo);
        }
        gDB().CierraRecordset(rs);
    }
    auto* lado = new QComboBox;
    lado->setObjectName(QStringLiteral("lado"));
    lado->addItem(QStringLiteral("D - Debe (compra o mejora)"), QStringLiteral("D"));
    lado->addItem(QStringLiteral("H - Haber (baja)"), QStringLiteral("H"));
    auto* importe = new QLineEdit(QLocale().toString(0.0, 'f', 2));  // the users' separator
    importe->setObjectName(QStringLiteral("importe"));
    auto* fecha = new QLineEdit(kx::reloj::hoy().toString(QStringLiteral("dd/MM/yyyy")));
    fecha->setObjectName(QStringLiteral("fecha"));
    auto* cargado = new QCheckBox(QStringLiteral("Los registros ya tienen el bien de esta línea"));
    cargado->setObjectName(QStringLiteral("cargado"));
    // The checkbox starts from the shared flag, which abreRegistro sets after the register accepts
    // a line.
    cargado->setChecked(gBienDeUsoCargado);
    f->addRow(QStringLiteral("Cuenta de bienes de uso"), cuentas);
    f->addRow(QStringLiteral("Lado"), lado);
    f->addRow(QStringLiteral("Importe de la línea"), importe);
    f->addRow(QStringLiteral("Fecha del asiento"), fecha);
    f->addRow(cargado);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    f->addRow(botones);
    if (kx::operador().MostrarModal(d) != QDialog::Accepted || cuentas->count() == 0)
        return false;
    // The account comes from the item data, so it holds the bare code rather than "code -
    // description".
    linea = {cuentas->currentData().toString(), lado->currentData().toString(),
             importe->text().trimmed(), fecha->text().trimmed(), cargado->isChecked()};
    return true;
}

QString registros() {
    QStringList l;
    // Brackets make empty and space-padded values visible, as in "COSTO: []".
    auto fila = [&l](const char* nombre, const QString& valor) {
        l << QStringLiteral("%1: [%2]").arg(QString::fromLatin1(nombre), valor);
    };
    fila("CODIGO", gBienDeUso.CODIGO.limpio());
    fila("CUENTA_CONTABLE", gBienDeUso.CUENTA_CONTABLE.limpio());
    fila("CUENTA_EJERCICIO", gBienDeUso.CUENTA_EJERCICIO.limpio());
    fila("CUENTA_ACUMULADA", gBienDeUso.CUENTA_ACUMULADA.limpio());
    fila("SERIE", gBienDeUsoMov.SERIE.limpio());
    fila("FECHA_COMPRA", gBienDeUso.FECHA_COMPRA.limpio());
    fila("COSTO", gBienDeUso.COSTO.limpio());
    fila("VALOR_RECUPERO", gBienDeUsoMov.VALOR_RECUPERO.limpio());
    fila("VIDA_UTIL", gBienDeUso.VIDA_UTIL.limpio());
    fila("PORCENTAJE", gBienDeUso.PORCENTAJE.limpio());
    fila("UBICACION", gBienDeUso.UBICACION.limpio());
    fila("AFECTA", gBienDeUso.AFECTA.limpio());
    fila("DESCRIPCION", gBienDeUso.DESCRIPCION.limpio());
    fila("FECHA_BAJA", gBienDeUso.FECHA_BAJA.limpio());
    fila("MOTIVO", gMotivoBaja);
    fila("NOVEDAD_ID", gNovedadBienDeUso.NOVEDAD_ID.limpio());
    fila("NOVEDAD_FECHA", gNovedadBienDeUso.NOVEDAD_FECHA.limpio());
    fila("NOVEDAD_IMPORTE", gNovedadBienDeUso.NOVEDAD_IMPORTE.limpio());
    fila("NOVEDAD_DETALLE", gNovedadBienDeUso.NOVEDAD_DETALLE.limpio());
    fila("NOVEDAD_VIDA_UTIL", gBienDeUsoMov.NOVEDAD_VIDA_UTIL.limpio());
    fila("NOVEDAD_PORCENTAJE", gBienDeUsoMov.NOVEDAD_PORCENTAJE.limpio());
    return l.join(u'\n');
}

QString abreRegistro(QWidget& padre) {
    Linea linea;
    if (!pideLinea(padre, linea)) return QStringLiteral("(sin abrir)");
    if (!linea.cargado) {
        // A new line holds no asset yet: the register starts from empty records, so that
        // nothing an earlier line left reaches this one, with only the line's amount and
        // date (the cost and purchase of a new asset, the amount and date of an
        // improvement, the date of a disposal).
        gBienDeUso = TipoBienDeUso{};
        gMotivoBaja.clear();
        gNovedadBienDeUso = TipoNovedadBienDeUso{};
        gBienDeUsoMov = TipoBienDeUsoMov{};
        gBienDeUso.COSTO = linea.importe;
        gBienDeUso.FECHA_COMPRA = linea.fecha;
        gNovedadBienDeUso.NOVEDAD_IMPORTE = linea.importe;
        gNovedadBienDeUso.NOVEDAD_FECHA = linea.fecha;
    }
    // Account, side and flag are set in both cases. A line already loaded keeps every other record
    // as the register last left it.
    gBienDeUso.CUENTA_CONTABLE = linea.cuenta;
    gBienDeUsoMov.DebeHaber = linea.lado;
    gBienDeUsoCargado = linea.cargado;
    FrmMA_BienesUso ventana(&padre);
    ventana.pDesdeAsientos = true;
    // An error from the window is reported without reaching the host, and pAceptado is still read
    // below.
    try {
        ventana.Mostrar();
    } catch (const std::exception& e) {
        utilidadesKor().ReportaError(kx::comoErrorVB(e), QStringLiteral("FrmMA_BienesUso"));
    }
    // A line whose asset was accepted reopens it next time.
    if (ventana.pAceptado) gBienDeUsoCargado = true;
    return (ventana.pAceptado ? QStringLiteral("Aceptado: Sí\n") : QStringLiteral("Aceptado: No\n")) +
           registros();
}

const kx::anfitrion::RegistraEleccion eleccion(QStringLiteral("Bien de uso de la línea..."),
                                               abreRegistro);

}  // namespace
