// The list of the account's live assets and the field lookups.

#include <QFontMetrics>
#include <QTableWidget>
#include <cmath>

#include <QLineEdit>

#include "Ado.h"
#include "ControlesKor.h"
#include "KXStuffContable.h"
#include "Lib_ClsCons3.h"
#include "DB_Dll.h"
#include "FrmMA_BienesUso.h"
#include "RegistrosBienDeUso.h"
#include "SqlTexto.h"
#include "Twips.h"
#include "UtilidadesKor.h"
#include "Vb.h"

void FrmMA_BienesUso::formateaLista() {
    const double unidad = std::round(
        kx::twips::desdePixeles(QFontMetrics(font()).horizontalAdvance(u'Z'), this));
    static const int anchos[] = {6, 8, 15, 50, 12};
    static const char* const titulos[] = {"Línea", "Código", "Cuenta", "Descripción", "Fecha"};
    FG_Bienes->setColumnCount(5);
    QStringList cabecera;
    for (int c = 0; c < 5; ++c) {
        FG_Bienes->setColumnWidth(c, kx::twips::aPixeles(anchos[c] * unidad, this));
        cabecera << QString::fromUtf8(titulos[c]);
        FG_Bienes->setItem(0, c, new QTableWidgetItem(cabecera.back()));
    }
    // Row 0 keeps the headings where the code reads the grid; the user sees them in the
    // header, which stays over an empty grid too, and neither keys nor clicks can make
    // the heading row the one selected.
    FG_Bienes->setHorizontalHeaderLabels(cabecera);
    FG_Bienes->setRowHidden(0, true);
}

bool FrmMA_BienesUso::CargaFlexGrid() {
    formateaLista();

    // The account comes from the journal-entry program: quoted, never spliced as SQL.
    // No account names no asset.
    const QString cuentaLinea = kx::vb::Trim(gBienDeUso.CUENTA_CONTABLE.limpio());
    if (cuentaLinea.isEmpty()) return false;
    QString sentencia =
        QStringLiteral("SELECT * FROM MA_BIENES WHERE LTRIM(RTRIM(CUENTA_CONTABLE)) = ") +
        kx::sql::texto(cuentaLinea) +
        QStringLiteral(" AND FECHA_BAJA IS NULL");
    ado::Recordset rs;
    gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenForwardOnly,
                         ado::adLockReadOnly, -1, true);
    bool hay = false;
    if (rs.State() == ado::adStateOpen && !rs.Bof()) {
        const UtilidadesKor& u = utilidadesKor();
        int n = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            ++n;
            FG_Bienes->setRowCount(n + 1);
            const QString cuenta = u.ValorATexto(rs.Fields(QStringLiteral("Cuenta_Contable")));
            const QString celdas[] = {
                QLatin1Char(' ') + QString::number(n),
                u.ValorATexto(rs.Fields(QStringLiteral("Codigo"))),
                cuenta,
                gDB().DatosTabla(QStringLiteral("ma_cuentas"), cuenta,
                                 QStringLiteral("descripcion"), QStringLiteral("codigo"), 8, {},
                                 true, false),
                u.ValorATexto(rs.Fields(QStringLiteral("Fecha_Compra"))),
            };
            for (int c = 0; c < 5; ++c) FG_Bienes->setItem(n, c, new QTableWidgetItem(celdas[c]));
        }
        hay = true;
        FG_Bienes->setCurrentCell(1, 1);
    }
    if (rs.State() == ado::adStateOpen) gDB().CierraRecordset(rs);
    return hay;
}

void FrmMA_BienesUso::Consulta_Campo() {
    if (IndiceBuso < 0 || !txtbuso.indices().contains(IndiceBuso)) return;
    QLineEdit* e = txtbuso[IndiceBuso];
    const QString tag = kx::vb::Trim(kx::Tag(e));
    if (tag.isEmpty()) return;
    auto es = [&tag](const char* t) {
        return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    };
    auto comoEnter = [this] {
        int tecla = 13;
        txtbuso_KeyDown(IndiceBuso, tecla, 0);
    };
    QString sentencia;
    if (es("ma_cuentas")) {
        sentencia = QStringLiteral("SELECT DESCRIPCION,CODIGO,BIENES FROM MA_CUENTAS WHERE BIENES = 1");
    } else if (es("V_TA_UNIDADNEGOCIO")) {
        sentencia = QStringLiteral("SELECT CODIGO,DESCRIPCION FROM V_TA_UNIDADNEGOCIO");
    } else if (es("ma_bienes")) {
        const QString cuenta = kx::vb::Trim(campo(QStringLiteral("Cuenta_Contable"))->text());
        // The typed account is a value, never part of the statement.
        const QString filtro =
            cuenta.isEmpty()
                ? QStringLiteral(" WHERE FECHA_BAJA IS NULL ")
                : QStringLiteral(" WHERE LTRIM(RTRIM(CUENTA_CONTABLE))=") + kx::sql::texto(cuenta) +
                      QStringLiteral(" AND FECHA_BAJA IS NULL ");
        sentencia = QStringLiteral("SELECT CODIGO,DESCRIPCION,SERIE AS IDENTIFICACION FROM MA_BIENES ") +
                    filtro + QStringLiteral(" ORDER BY CODIGO");
    } else if (es("fecha")) {
        QString& fecha = KXStuffContable::gFechaCalendario;
        utilidadesKor().EligeFecha(fecha);
        // A closed calendar keeps the typed date, as a cancelled list keeps its field.
        if (kx::vb::Trim(fecha).isEmpty()) return;
        e->setText(fecha);
        comoEnter();
        return;
    } else {
        return;
    }
    Lib_ClsCons3& consultas = gConsultas();
    consultas.CampoDevuelto = QStringLiteral("CODIGO");
    QString campoBusqueda, donde;
    consultas.ConsultaSearch(sentencia, nullptr, {}, &campoBusqueda, &donde, {}, false, {});
    const QString valor = kx::vb::Trim(consultas.ValorDevuelto.toString());
    if (valor.isEmpty()) return;
    e->setText(valor);
    // An asset chosen is the one to open, never the new one being typed.
    if (es("ma_bienes")) EsAlta = false;
    comoEnter();
}
