// The list of the account's live assets and the field lookups.

#include <QFontMetrics>
#include <QTableWidget>
#include <cmath>

#include "Ado.h"
#include "DB_Dll.h"
#include "FrmMA_BienesUso.h"
#include "RegistrosBienDeUso.h"
#include "SqlTexto.h"
#include "Twips.h"
#include "UtilidadesKor.h"
#include "Vb.h"

bool FrmMA_BienesUso::CargaFlexGrid() {
    const double unidad = std::round(
        kx::twips::desdePixeles(QFontMetrics(font()).horizontalAdvance(u'Z'), this));
    static const int anchos[] = {6, 8, 15, 50, 12};
    static const char* const titulos[] = {"Línea", "Código", "Cuenta", "Descripción", "Fecha"};
    FG_Bienes->setColumnCount(5);
    for (int c = 0; c < 5; ++c) {
        FG_Bienes->setColumnWidth(c, kx::twips::aPixeles(anchos[c] * unidad, this));
        auto* titulo = new QTableWidgetItem(QString::fromUtf8(titulos[c]));
        QFont negrita = titulo->font();
        negrita.setBold(true);
        titulo->setFont(negrita);
        FG_Bienes->setItem(0, c, titulo);
    }

    // The account comes from the journal-entry program: quoted, never spliced as SQL.
    QString sentencia =
        QStringLiteral("SELECT * FROM MA_BIENES WHERE LTRIM(RTRIM(CUENTA_CONTABLE)) = ") +
        kx::sql::texto(kx::vb::Trim(gBienDeUso.CUENTA_CONTABLE.limpio())) +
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

// The lookups of the fields come with the field rules; until then F5, the button
// and the right button open nothing.
void FrmMA_BienesUso::Consulta_Campo() {}
