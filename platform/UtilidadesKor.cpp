/*
 * Converts between typed text and values for the suite's windows: numbers, money, dates as SQL
 * literals, and values shown as text, plus a few string, cursor and window-placement helpers.
 * Every numeric reader (TextoAMoneda, TextoADoble, TextoAEntero, EsNumerico, ImporteLeido,
 * NumeroLeido) goes through normalizaNumero, so whatever it accepts or refuses, all of them accept
 * or refuse. Bad arguments and values out of range are raised with kx::vb::lanzaError under VB
 * error numbers. FechaSQL writes its literal in the form motor_ selects, and PunteroEspera keeps
 * esperaActiva_ so that override-cursor pushes and restores stay paired on the one instance
 * utilidadesKor() gives.
 */
#include "UtilidadesKor.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "Ado.h"
#include "Operador.h"
#include "Vb.h"

namespace {

// The first character of the default locale's decimal point, or '.' when the locale gives none.
QChar separadorDecimal() {
    const QString punto = QLocale().decimalPoint();
    return punto.isEmpty() ? QChar(u'.') : punto.front();
}

// A lone separator that is not the users' decimal one groups thousands where it can:
// one to three digits, the first no zero, then exactly three ("1.500" under a decimal
// comma). Elsewhere it is the keypad's decimal key ("1.5", "0.500", "1198.545").
bool agrupa(QChar separador, qsizetype antes, QChar primera, qsizetype despues) {
    // With a point as the decimal separator, "12,345" groups to 12345, while "12,3456" (four
    // digits after) and "012,345" (leading zero) read the comma as decimal.
    return separador != separadorDecimal() && antes >= 1 && antes <= 3 && primera != u'0' &&
           despues == 3;
}

// A typed number rewritten with an optional "-", digits and "." as decimal point, read
// in the users' convention (see TextoAMoneda); nullopt when it is no number.
std::optional<QString> normalizaNumero(const QString& texto) {
    // The commonest shape (a sign, digits, at most one separator) is read in one pass; when
    // it is already in that form (the amounts the program writes) it is given back as it is.
    {
        const QStringView v = QStringView(texto).trimmed();
        // normal stays true only when trimming removed nothing; it then records whether the text
        // can be returned unchanged.
        bool digito = false, normal = v.size() == texto.size();
        qsizetype i = 0, separador = -1;
        const qsizetype inicio = !v.isEmpty() && (v.front() == u'-' || v.front() == u'+') ? 1 : 0;
        // A leading '+' is dropped from the result, so its text is never given back as it is.
        if (inicio) normal = normal && v.front() == u'-';
        // Stops at the first character that is neither a digit nor the first separator; a second
        // separator stops it too, which sends the text on to the general reading below.
        for (i = inicio; i < v.size(); ++i) {
            const QChar c = v[i];
            if (c >= u'0' && c <= u'9') {
                digito = true;
            } else if ((c == u'.' || c == u',') && separador < 0) {
                separador = i;
            } else {
                break;
            }
        }
        // Only a text consumed to its end with at least one digit is settled here; "-", "." and
        // "1.2.3" go on to the general reading.
        if (i == v.size() && digito) {
            // A separator right after the sign, as in ".5", never groups.
            const bool grupo = separador > inicio &&
                               agrupa(v[separador], separador - inicio, v[inicio],
                                      v.size() - separador - 1);
            // For example "1,5" (no grouping, comma separator) is not normal, so it is rebuilt
            // below as "1.5".
            normal = normal && !grupo && (separador < 0 || v[separador] == u'.');
            if (normal) return texto;
            QString r = (v.front() == u'-' ? QStringLiteral("-") : QString()) +
                        v.mid(inicio).toString();
            if (separador >= 0) {
                // r keeps the "-" that v.mid(inicio) skipped, so the index moves by one: "-1.500"
                // under a decimal comma has separador 2, p = 2 - 1 + 1 = 2, and removing it gives
                // "-1500".
                const qsizetype p = separador - inicio + (r.startsWith(u'-') ? 1 : 0);
                if (grupo)
                    r.remove(p, 1);
                else
                    r[p] = u'.';
            }
            return r;
        }
    }
    // The general reading: NULs dropped, blanks trimmed, then both separators or several of one
    // kind worked out.
    QString s = texto;
    s.remove(QChar(u'\0'));
    s = s.trimmed();
    QString signo;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        if (s.front() == u'-') signo = QStringLiteral("-");
        s.remove(0, 1);
    }
    // Any other character, a blank inside ("1 500") among them, means no number.
    for (QChar c : s)
        if ((c < u'0' || c > u'9') && c != u'.' && c != u',') return std::nullopt;

    const qsizetype puntos = s.count(u'.'), comas = s.count(u',');
    QChar decimal, grupo;
    // With both marks, the one that appears last is the decimal and must appear once:
    // "1.234.567,89" gives "1234567.89".
    if (puntos > 0 && comas > 0) {
        decimal = s.lastIndexOf(u'.') > s.lastIndexOf(u',') ? QChar(u'.') : QChar(u',');
        grupo = decimal == u'.' ? QChar(u',') : QChar(u'.');
        if (s.count(decimal) != 1) return std::nullopt;
    } else if (puntos + comas == 1) {
        const QChar unico = puntos ? QChar(u'.') : QChar(u',');
        const qsizetype p = s.indexOf(unico);
        if (p > 0 && agrupa(unico, p, s.front(), s.size() - p - 1))
            grupo = unico;
        else
            decimal = unico;
    } else if (puntos + comas > 1) {
        grupo = puntos ? QChar(u'.') : QChar(u',');
    }

    QString entera = s, fraccion;
    bool conDecimal = false;
    if (!decimal.isNull()) {
        const qsizetype p = s.indexOf(decimal);
        entera = s.left(p);
        fraccion = s.mid(p + 1);
        conDecimal = true;
    }
    if (!grupo.isNull()) {
        const QStringList grupos = entera.split(grupo);
        for (qsizetype i = 0; i < grupos.size(); ++i) {
            const qsizetype largo = grupos[i].size();
            // The first group holds one to three digits and every later one exactly three, so
            // "12,34,567" is refused.
            if (i == 0 ? (largo < 1 || largo > 3) : largo != 3) return std::nullopt;
        }
        entera.remove(grupo);
    }
    // A sign alone, or nothing at all, is no number; "5." and ".5" pass as they are, and
    // TextoADoble completes them.
    if (entera.isEmpty() && fraccion.isEmpty()) return std::nullopt;
    return signo + entera + (conDecimal ? QStringLiteral(".") + fraccion : QString());
}

}  // namespace

int kx::botonesDeError(const QString& descripcion, int botones) {
    // Only a description that ado::esArchivoEnUso recognises passes the buttons through
    // mb::conReintentarPorDefecto; every other description keeps them as given.
    return ado::esArchivoEnUso(descripcion) ? mb::conReintentarPorDefecto(botones) : botones;
}

// Only the button bits of opcion are kept and the critical icon is always added; the answer of
// MsgBox is returned to the caller.
int UtilidadesKor::ReportaError(const kx::ErrorVB& error, const QString& rutina,
                                int opcion) const {
    const QString titulo =
        rutina.trimmed().isEmpty() ? QStringLiteral("Error") : QStringLiteral("Error en ") + rutina;
    QString texto;
    if (const auto partes = ado::separaDetalle(error.Description())) {
        // A failure the user can act on: what to do first, the engine's words after it.
        texto = partes->aviso + QStringLiteral("\n\nDetalle: Error %1: %2")
                                    .arg(error.Number())
                                    .arg(partes->detalle);
        if (!error.Source().isEmpty()) texto += QStringLiteral("\nOrigen: ") + error.Source();
    } else {
        texto = QStringLiteral("Error %1: %2").arg(error.Number()).arg(error.Description());
        if (!error.Source().isEmpty()) texto += QStringLiteral("\n\nOrigen: ") + error.Source();
    }
    return kx::operador().MsgBox(
        texto,
        kx::botonesDeError(error.Description(), (opcion & kx::mb::ButtonsMask) | kx::mb::Critical),
        titulo);
}

QString UtilidadesKor::ValorATexto(const QVariant& valor) const {
    // An invalid or null value shows as empty text.
    if (!valor.isValid() || valor.isNull()) return {};
    const QMetaType tipo = valor.metaType();
    if (tipo == QMetaType::fromType<kx::Moneda>())
        return valor.value<kx::Moneda>().texto(separadorDecimal());
    switch (tipo.id()) {
        case QMetaType::QDate:
            return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime fh = valor.toDateTime();
            if (fh.time() == QTime(0, 0)) return fh.date().toString(QStringLiteral("dd/MM/yyyy"));
            return fh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        case QMetaType::QTime:
            return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::Bool:
            return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = valor.toDouble();
            // -0 compares equal to 0.0, so both land here.
            if (d == 0.0) return QStringLiteral("0");  // also for -0
            // A whole number shows every digit it holds, never in exponent form.
            if (std::abs(d) < 1e18 && d == std::trunc(d)) return QString::number(static_cast<qint64>(d));
            QString texto = QString::number(d, 'g', 15).toUpper();
            return texto.replace(u'.', separadorDecimal());
        }
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return QString::number(valor.toLongLong());
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return QString::number(valor.toULongLong());
        default:
            return valor.toString();
    }
}

kx::Moneda UtilidadesKor::TextoAMoneda(const QString& texto) const {
    const auto numero = normalizaNumero(texto);
    // Text that is no number gives a default-constructed Moneda.
    if (!numero) return {};
    // The normalized text is scaled to four decimals, the ten-thousandths that desdeDiezMilesimos
    // builds the amount from.
    return kx::Moneda::desdeDiezMilesimos(
        *kx::escalaTextoDecimal(*numero, 4, kx::Redondeo::MitadPar));
}

double UtilidadesKor::TextoADoble(const QString& texto) const {
    auto numero = normalizaNumero(texto);
    if (!numero) return 0.0;
    // from_chars wants digits on both sides of the point: "5." and "-.5" are numbers here.
    if (numero->endsWith(u'.')) *numero += u'0';
    // ".5" becomes "0.5" and "-.5" becomes "-0.5".
    const qsizetype punto = numero->indexOf(u'.');
    if (punto == 0 || (punto == 1 && numero->front() == u'-')) numero->insert(punto, u'0');
    const std::string s = numero->toStdString();
    double valor = 0.0;
    const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), valor);
    Q_UNUSED(fin);
    // Only result_out_of_range is acted on, raising errOverflow; normalizaNumero has already
    // shaped the text from_chars reads.
    if (ec == std::errc::result_out_of_range) kx::vb::lanzaError(kx::errOverflow);
    return valor;
}

qint32 UtilidadesKor::TextoAEntero(const QString& texto) const {
    const auto numero = normalizaNumero(texto);
    // Text that is no number gives 0 rather than an error.
    if (!numero) return 0;
    const std::int64_t valor = *kx::escalaTextoDecimal(*numero, 0, kx::Redondeo::MitadPar);
    // Rounded to a whole number first, then refused with errOverflow when it falls outside qint32.
    if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
        kx::vb::lanzaError(kx::errOverflow);
    return static_cast<qint32>(valor);
}

bool UtilidadesKor::EsNumerico(const QString& texto) const {
    return normalizaNumero(texto).has_value();
}

QString UtilidadesKor::ImporteLeido(const QString& texto, QStringView patron) const {
    // Blank or non-numeric text comes back as typed, so the field keeps what the user wrote.
    if (EstaVacio(texto) || !EsNumerico(texto)) return texto;
    try {
        return TextoAMoneda(texto).formatea(patron, separadorDecimal());
    } catch (const kx::ErrorVB&) {
        return texto;  // beyond money's range: the field's own check refuses it
    }
}

std::optional<QString> UtilidadesKor::NumeroLeido(const QString& texto) const {
    return normalizaNumero(texto);
}

// The blanks trimmed() would drop, looked at in place rather than in a trimmed copy.
bool UtilidadesKor::EstaVacio(const QString& texto) const {
    // An empty text counts as empty, since all_of holds on no characters.
    return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isSpace(); });
}

QString UtilidadesKor::FormateaCodigo(const QString& codigo, int ancho) const {
    if (codigo.isEmpty() || ancho <= 0) return codigo;
    // rightJustified never cuts: "12" at width 5 becomes "   12", while a code longer than the
    // width comes back whole.
    return codigo.rightJustified(ancho, u' ');
}

QString UtilidadesKor::QuitaCaracteres(const QString& texto, QChar c1) const {
    QString r = texto;
    return r.remove(c1);
}

QString UtilidadesKor::QuitaCaracteres(const QString& texto, QChar c1, QChar c2) const {
    return QuitaCaracteres(QuitaCaracteres(texto, c1), c2);
}

QString UtilidadesKor::QuitaCaracteres(const QString& texto, QChar c1, QChar c2, QChar c3) const {
    return QuitaCaracteres(QuitaCaracteres(texto, c1, c2), c3);
}

QString UtilidadesKor::ReemplazaCaracter(const QString& texto, QChar de, QChar a) const {
    QString r = texto;
    return r.replace(de, a);
}

QString UtilidadesKor::ReemplazaTexto(const QString& texto, const QString& buscado,
                                      const QString& con) const {
    if (buscado.isEmpty()) return texto;
    QString r = texto;
    return r.replace(buscado, con, Qt::CaseInsensitive);
}

QString UtilidadesKor::CortaTexto(const QString& texto, int n) const {
    // A negative length raises errInvalidProcedureCall; a length beyond the text gives the whole
    // text.
    if (n < 0) kx::vb::lanzaError(kx::errInvalidProcedureCall);
    return texto.left(n);
}

QString UtilidadesKor::AjustaTexto(const QString& texto, int n) const {
    if (n < 0) kx::vb::lanzaError(kx::errInvalidProcedureCall);
    // Cuts, then pads with blanks to exactly n: "abc" at 5 gives "abc  ", "abcdef" at 3 gives
    // "abc".
    return texto.left(n).leftJustified(n, u' ');
}

int UtilidadesKor::CantidadPalabras(const QString& texto) const {
    // Compiled once; skipping empty parts keeps leading and trailing blanks from counting as
    // words, so a blank text counts 0.
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return static_cast<int>(texto.split(blancos, Qt::SkipEmptyParts).size());
}

int UtilidadesKor::CantidadDiasMes(int mes) const {
    if (mes < 1 || mes > 12) kx::vb::lanzaError(kx::errInvalidProcedureCall);
    return QDate(2000, mes, 1).daysInMonth();  // a leap year: February has 29
}

QString UtilidadesKor::RutaConSeparador(const QString& carpeta) const {
    // An empty folder stays empty rather than becoming "/"; a folder already ending in either
    // slash is left as is.
    if (carpeta.isEmpty() || carpeta.endsWith(u'/') || carpeta.endsWith(u'\\')) return carpeta;
    return carpeta + u'/';
}

QString UtilidadesKor::FechaSQL(const QDate& fecha) const {
    if (!fecha.isValid()) kx::vb::lanzaError(kx::errTypeMismatch);
    // The engine in motor_ decides the form: SQL Server gets the compact yyyyMMdd form, any other
    // engine the dashed ISO form.
    const QString formato = motor_ == ado::Connection::Kind::SqlServer
                                ? QStringLiteral("yyyyMMdd")
                                : QStringLiteral("yyyy-MM-dd");
    return u'\'' + fecha.toString(formato) + u'\'';
}

QString UtilidadesKor::FechaSQL(const QString& fecha) const {
    const auto leida = kx::vb::LeeFecha(fecha);
    // Text that kx::vb::LeeFecha cannot read raises errTypeMismatch.
    if (!leida) kx::vb::lanzaError(kx::errTypeMismatch);
    return FechaSQL(*leida);
}

QString UtilidadesKor::FechaSQL(const QDateTime& fechaHora) const {
    if (!fechaHora.isValid()) kx::vb::lanzaError(kx::errTypeMismatch);
    QString literal = FechaSQL(fechaHora.date());
    const QTime hora = fechaHora.time();
    if (hora == QTime(0, 0)) return literal;
    // The time goes in before the closing quote, giving 'date HH:mm:ss'; midnight was already
    // returned as the date alone.
    literal.insert(literal.size() - 1, u' ' + hora.toString(QStringLiteral("HH:mm:ss")));
    return literal;
}

void UtilidadesKor::EligeFecha(QString& fecha) const {
    // Unreadable text opens the calendar on today; a cancelled or invalid choice leaves the text
    // empty.
    const QDate inicial = kx::vb::LeeFecha(fecha).value_or(QDate::currentDate());
    const auto elegida = kx::operador().Calendario(inicial);
    fecha =
        elegida && elegida->isValid() ? elegida->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void UtilidadesKor::PunteroEspera(bool activo) {
    // esperaActiva_ keeps repeated calls from pushing the wait cursor twice, so one false always
    // undoes one true.
    if (activo == esperaActiva_) return;
    esperaActiva_ = activo;
    // Without a QGuiApplication the cursor calls are skipped, but the flag has already been
    // updated.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (activo)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void UtilidadesKor::PreparaFormulario(QWidget& ventana, bool /*opcion*/) const {
    // Only top-level windows are placed; an embedded widget keeps its position.
    if (!ventana.isWindow()) return;
    // A window opened over a shown host is centred on it; any other on the screen.
    const QWidget* anfitrion =
        ventana.parentWidget() ? ventana.parentWidget()->window() : nullptr;
    QRect area;
    if (anfitrion && anfitrion->isVisible()) {
        area = anfitrion->frameGeometry();
    } else {
        QScreen* pantalla = ventana.screen();
        // With no screen the window is left where it is.
        if (!pantalla) return;
        area = pantalla->availableGeometry();
    }
    // The frame geometry includes the title bar, so the whole window is centred, not only its
    // contents.
    QRect marco = ventana.frameGeometry();
    marco.moveCenter(area.center());
    ventana.move(marco.topLeft());
}

UtilidadesKor& utilidadesKor() {
    // A function-local static: built on the first call and shared by every caller after it.
    static UtilidadesKor instancia;
    return instancia;
}
