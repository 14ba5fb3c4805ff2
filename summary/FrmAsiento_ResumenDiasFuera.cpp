// The summary window's notices of left-out days: movements dated in days the month's live
// summaries have gone past without holding them, told where the month is shown and asked
// about before a write would shut more of them out.

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "FrmAsiento_Resumen.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "Operador.h"
#include "ResumenPreview.h"
#include "Vb.h"

using kx::vb::Trim;

namespace {
const QString kAviso = QStringLiteral("Aviso al Operador");

// The key is the ISO date plus the type trimmed and upper-cased, so one day of one type is told
// once however its type was spelled in case or spacing.
QString claveDia(const kx::resumen::DiaFueraDeResumen& d) {
    return d.dia.toString(Qt::ISODate) + u'|' + Trim(d.tc).toUpper();
}
}  // namespace

// Uses the window's type filter. Returns true whenever any day falls outside, even when every one
// of them was told before and no message shows.
bool FrmAsiento_Resumen::avisaDiasSinResumir(const QDate& desde, const QDate& hasta) {
    return avisaDiasFuera(diasFuera(desde, hasta, false));
}

std::vector<kx::resumen::DiaFueraDeResumen> FrmAsiento_Resumen::diasFuera(const QDate& desde,
                                                                          const QDate& hasta,
                                                                          bool todosLosTipos) {
    const kx::resumen::FiltroTipo filtro = filtroTipo();
    return kx::resumen::DiasFueraDeResumen(Trim(campo(QStringLiteral("SUBDIARIO"))->text()),
                                           Modo.porComprobantes, desde, hasta,
                                           KXStuffContable::gPeriodoActual.toString(),
                                           filtro.activo && !todosLosTipos ? filtro.tc : QString());
}

// The result only says whether days exist. Days told before are removed first, so a repeated call
// with the same days shows nothing but still returns true.
bool FrmAsiento_Resumen::avisaDiasFuera(std::vector<kx::resumen::DiaFueraDeResumen> dias) {
    if (dias.empty()) return false;
    const QString texto = textoDiasFuera(sinAvisar(dias),
                                         Trim(campo(QStringLiteral("SUBDIARIO"))->text()), Modo.diario);
    if (!texto.isEmpty()) kx::operador().MsgBox(texto, kx::mb::Exclamation | kx::mb::OK, kAviso);
    return true;
}

// Edits the vector in place and returns it. Days already in diasAvisados_ are removed, and the
// rest are recorded as told from this call on. A day repeated within one vector keeps only its
// first copy, because the first copy's key is inserted before the second is tested.
std::vector<kx::resumen::DiaFueraDeResumen>& FrmAsiento_Resumen::sinAvisar(
    std::vector<kx::resumen::DiaFueraDeResumen>& dias) {
    std::erase_if(dias, [this](const kx::resumen::DiaFueraDeResumen& d) {
        const QString clave = claveDia(d);
        if (diasAvisados_.contains(clave)) return true;
        diasAvisados_.insert(clave);
        return false;
    });
    return dias;
}

// Always covers the whole month of desde. For example, a desde in the middle of a 30-day month
// checks day 1 to day 30. A given type means voucher-type mode. The days skip sinAvisar, so they
// are told on every call.
void FrmAsiento_Resumen::avisaFueraDelCargado(const QString& subdiario, const QString& tc,
                                              const QDate& desde, int periodo, bool diario) {
    const QDate primero(desde.year(), desde.month(), 1);
    const QString texto = textoDiasFuera(
        kx::resumen::DiasFueraDeResumen(subdiario, !tc.isEmpty(), primero,
                                        primero.addMonths(1).addDays(-1), QString::number(periodo), tc),
        subdiario, diario);
    if (!texto.isEmpty()) kx::operador().MsgBox(texto, kx::mb::Exclamation | kx::mb::OK, kAviso);
}

QString FrmAsiento_Resumen::textoDiasFuera(const std::vector<kx::resumen::DiaFueraDeResumen>& dias,
                                           const QString& codigo, bool diario) {
    if (dias.empty()) return {};
    QString texto = lineasDiasFuera(dias, codigo);
    // One typed day is enough for the advice to speak of "that type".
    const bool porTipo = std::any_of(dias.begin(), dias.end(),
                                     [](const kx::resumen::DiaFueraDeResumen& d) { return !d.tc.isEmpty(); });
    // Daily summaries go in ascending order: the day is written again only once no later
    // day of its month has a live one. A month's summary is written again whole.
    // Per type, each type's days and summaries go apart: only that type's are counter-entered.
    const QString deEseTipo = porTipo ? QStringLiteral(" de ese tipo") : QString();
    texto += diario ? QStringLiteral("Para resumirlos, contrasiente los Asientos Resumen") +
                          deEseTipo +
                          QStringLiteral(" del mes desde el último día hasta ese día (los días se "
                                         "resumen en orden ascendente) y vuelva a generar los días") +
                          deEseTipo + QStringLiteral(" desde ese día.")
                    : QStringLiteral("Para resumirlos, contrasiente ese Asiento Resumen y vuelva a "
                                     "generar el mes") +
                          deEseTipo + u'.';
    return texto;
}

QString FrmAsiento_Resumen::lineasDiasFuera(const std::vector<kx::resumen::DiaFueraDeResumen>& dias,
                                            const QString& codigo) {
    QString texto;
    for (const kx::resumen::DiaFueraDeResumen& d : dias) {
        const QString tipo = d.tc.isEmpty() ? QString() : QStringLiteral(" de tipo ") + d.tc;
        texto += QStringLiteral("El día ") + d.dia.toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral(" tiene ") +
                 (d.movimientos == 1
                      ? QStringLiteral("1 movimiento") + tipo + QStringLiteral(" que no está")
                      : QString::number(d.movimientos) + QStringLiteral(" movimientos") + tipo +
                            QStringLiteral(" que no están"));
        // Looks up the summary whose range holds the day, under that day's own type filter, to
        // name it in the line.
        const auto suyo = kx::resumen::ResumenQueContiene(
            d.dia, codigo, kx::resumen::FiltroTipo{!d.tc.isEmpty(), d.tc});
        const QString numero =
            suyo ? ReglasAsiento().FormatDisplayNroAsiento(suyo->numero, suyo->hasta) : QString();
        // There are three cases: a live summary holds the date, its summary was counter-entered,
        // or no summary covers it.
        if (suyo && !suyo->anulado)
            texto += QStringLiteral(" en su Asiento Resumen ") + numero;
        else if (suyo)
            texto += QStringLiteral(" en ningún Asiento Resumen (su Asiento Resumen ") + numero +
                     QStringLiteral(" fue contrasentado)");
        else
            texto += QStringLiteral(" en ningún Asiento Resumen");
        // Each line ends in CRLF, so whatever text is appended starts on its own line.
        texto += QStringLiteral(".\r\n");
    }
    return texto;
}

// Returns true to go on. That happens when dia is not after desde, when no unsummarised day lies
// between them, or when the operator answers Yes; No is the default button. False means the
// operator declined.
bool FrmAsiento_Resumen::dejaDiasAfuera(const QDate& desde, const QDate& dia,
                                        const QString& siSigue, const QString& pregunta) {
    if (dia <= desde) return true;
    const QString codigo = Trim(campo(QStringLiteral("SUBDIARIO"))->text());
    const kx::resumen::FiltroTipo filtro = filtroTipo();
    std::vector<kx::resumen::DiaFueraDeResumen> dias;
    // The range stops the day before dia, so dia itself is never counted. Each day found is tagged
    // with the filter's trimmed type, or none when the filter is off.
    for (const kx::resumen::DiaSinResumir& d :
         kx::resumen::DiasSinResumir(codigo, filtro, desde, dia.addDays(-1),
                                     KXStuffContable::gPeriodoActual.toString()))
        dias.push_back({d.dia, filtro.activo ? Trim(filtro.tc) : QString(), d.movimientos});
    if (dias.empty()) return true;
    if (kx::operador().MsgBox(lineasDiasFuera(dias, codigo) + siSigue + QStringLiteral("\r\n") +
                                  pregunta,
                              kx::mb::YesNo | kx::mb::Question | kx::mb::DefaultButton2,
                              QStringLiteral("Atención!")) != kx::resp::Yes)
        return false;
    // Written past knowingly: they are not told again as left out.
    sinAvisar(dias);
    return true;
}
