// SQL Server text for an Oracle connection: the dialect rewriting and the script runner.

#include "DB_DllOracle.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <array>

#include "DB_Dll.h"
#include "SqlDialect.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace kx::oracle {

namespace {

using kx::sql::finDeLiteral;
using kx::sql::palabraEn;
using kx::sql::recorreFueraDeLiterales;

[[noreturn]] void argumentoInvalido() {
    kx::vb::lanzaError(kx::errInvalidProcedureCall, QStringLiteral("DB_Dll"));
}

bool esBlanco(QChar c) { return c.isSpace(); }

// Whole words, outside literals.
qsizetype busca(const QString& s, const QString& palabra, qsizetype desde = 0) {
    // Word matching and literal skipping are done by the shared SQL helpers; text inside quotes is
    // never matched.
    return kx::sql::buscaFueraDeLiterales(s, palabra, desde, true);
}
bool contiene(const QString& s, const QString& palabra) { return busca(s, palabra) >= 0; }
QString reemplaza(const QString& s, const QString& palabra, const QString& por) {
    return kx::sql::reemplazaFueraDeLiterales(s, palabra, por, true);
}

qsizetype saltaBlancos(const QString& s, qsizetype i) {
    while (i < s.size() && esBlanco(s[i])) ++i;
    return i;
}

// The ")" that closes the "(" at `abre`, outside literals; -1 when none does.
qsizetype cierreDe(const QString& s, qsizetype abre) {
    // Nested "(" raise the depth and each ")" lowers it. The ")" met at depth zero is the answer.
    int profundidad = 0;
    return recorreFueraDeLiterales(s, abre + 1, [&](qsizetype i) {
        if (s[i] == u'(') ++profundidad;
        if (s[i] != u')') return false;
        return profundidad-- == 0;
    });
}

// "with(nolock)" (blanks allowed inside) is SQL Server's alone.
QString quitaNolock(const QString& s) {
    // For each WITH found, the text checks whether "(", NOLOCK and ")" follow with any blanks
    // between. A full hint is dropped whole, so "T with ( nolock ) WHERE" becomes "T  WHERE". Any
    // other WITH is kept and the search resumes after it.
    QString out;
    qsizetype desde = 0;
    for (qsizetype p; (p = busca(s, QStringLiteral("WITH"), desde)) >= 0;) {
        qsizetype j = saltaBlancos(s, p + 4);
        bool es = j < s.size() && s[j] == u'(';
        if (es) j = saltaBlancos(s, j + 1);
        es = es && palabraEn(s, j, u"NOLOCK");
        if (es) j = saltaBlancos(s, j + 6);
        es = es && j < s.size() && s[j] == u')';
        const qsizetype hasta = es ? j + 1 : p + 4;
        out += QStringView(s).mid(desde, p - desde);
        if (!es) out += QStringView(s).mid(p, 4);
        desde = hasta;
    }
    return out.append(QStringView(s).mid(desde));
}

// ---------------------------------------------------------------- row limit

// Where a TOP stands: its parenthesis depth, the SELECT that holds it, where that
// SELECT ends, and whether the outer statement has a condition.
struct LugarTop {
    // Parenthesis depth at the TOP; zero means the outer statement.
    int profundidad = 0;
    // Position of the SELECT last seen at that depth before the TOP, or -1 when there is none.
    qsizetype select = -1;
    // The ")" closing the TOP's subquery, or the text's end for the outer statement.
    qsizetype fin = 0;
    // Set by a WHERE at depth zero anywhere in the text, before or after the TOP.
    bool whereExterior = false;
};

// Makes one pass over the text outside literals. It stops early only at the ")" that closes the
// TOP's own parenthesis.
LugarTop lugarDe(const QString& s, qsizetype p) {
    LugarTop l;
    l.fin = s.size();
    std::vector<qsizetype> selects{-1};  // the last SELECT seen at each open depth
    int prof = 0;
    bool pasado = false;
    recorreFueraDeLiterales(s, 0, [&](qsizetype i) {
        if (i == p) {
            pasado = true;
            l.profundidad = prof;
            l.select = selects[static_cast<size_t>(prof)];
        } else if (s[i] == u'(') {
            ++prof;
            if (selects.size() <= static_cast<size_t>(prof)) selects.push_back(-1);
            // Entering a parenthesis forgets the SELECT of an earlier sibling at that depth.
            selects[static_cast<size_t>(prof)] = -1;
        } else if (s[i] == u')') {
            if (pasado && prof == l.profundidad && prof > 0) {
                l.fin = i;
                return true;
            }
            if (prof > 0) --prof;
        } else if (prof == 0 && palabraEn(s, i, u"WHERE")) {
            l.whereExterior = true;
        } else if (!pasado && palabraEn(s, i, u"SELECT")) {
            selects[static_cast<size_t>(prof)] = i;
        }
        return false;
    });
    return l;
}

// Oracle numbers rows before it sorts, groups or drops duplicates, and a ROWNUM test
// joined to an OR limits one side only: then the SELECT is wrapped and limited outside.
bool necesitaEnvoltura(const QString& s, const LugarTop& l) {
    static const std::array<QString, 4> kPalabras{QStringLiteral("ORDER BY"),
                                                  QStringLiteral("GROUP BY"),
                                                  QStringLiteral("DISTINCT"), QStringLiteral("OR")};
    // A TOP inside a subquery is always wrapped. The keywords are searched in the whole text, not
    // just the TOP's SELECT.
    if (l.profundidad > 0) return true;
    for (const QString& w : kPalabras)
        if (contiene(s, w)) return true;
    return false;
}

QString limitaFilas(QString s) {
    // Each pass removes or moves the TOP it finds, and the loop repeats until no "TOP " is left.
    for (qsizetype p; (p = busca(s, QStringLiteral("TOP "))) >= 0;) {
        const qsizetype inicioN = saltaBlancos(s, p + 3);
        qsizetype finN = inicioN;
        while (finN < s.size() && !esBlanco(s[finN])) ++finN;
        const qsizetype siguiente = saltaBlancos(s, finN);
        if (siguiente >= s.size()) argumentoInvalido();  // nothing after "TOP n"
        const QString n = s.mid(inicioN, finN - inicioN);
        if (n == u"100" && palabraEn(s, siguiente, u"PERCENT")) {
            // "TOP 100 PERCENT" and the blanks after it are removed.
            s.remove(p, saltaBlancos(s, siguiente + 7) - p);  // limits nothing
            continue;
        }
        const LugarTop l = lugarDe(s, p);
        if (necesitaEnvoltura(s, l) && l.select >= 0) {
            // For example, "SELECT TOP 5 * FROM T ORDER BY A" gives "SELECT * FROM (SELECT * FROM
            // T ORDER BY A) WHERE ROWNUM <= 5".
            QString interior = s.mid(l.select, l.fin - l.select);
            interior.remove(p - l.select, siguiente - p);
            s = s.left(l.select) + QStringLiteral("SELECT * FROM (") + interior +
                QStringLiteral(") WHERE ROWNUM <= ") + n + s.mid(l.fin);
            continue;
        }
        // The limit joins the condition; no tail is left to move after it, so the two
        // closing blanks stand for the empty grouping and ordering.
        const QString t = kx::vb::Trim(s.mid(p + 3));
        const QString resto = t.mid(n.size() + 1);
        const QString limite = (l.whereExterior ? QStringLiteral(" AND ROWNUM <= ")
                                                : QStringLiteral(" WHERE ROWNUM <= ")) +
                               n;
        s = s.left(p) + u' ' + resto + u' ' + limite + QStringLiteral("  ");
    }
    return s;
}

// ---------------------------------------------------------------- lengths, names, dates,
// functions, empty texts

QString longitudes(QString s) {
    // Covers zero to four blanks before "(". A LEN must have a blank before it to match.
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s = reemplaza(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    return s;
}

QString nombresEntreComillas(const QString& s) {
    using kx::sql::reemplazaFueraDeLiterales;
    // The brackets are replaced as plain characters, not whole words, but only outside literals.
    return reemplazaFueraDeLiterales(
        reemplazaFueraDeLiterales(s, QStringLiteral("["), QStringLiteral("\""), false),
        QStringLiteral("]"), QStringLiteral("\""), false);
}

QString fechas(const QString& s) {
    QString out;
    qsizetype desde = 0;
    for (qsizetype q; (q = recorreFueraDeLiterales(
                           s, desde, [&](qsizetype i) { return s[i] == u'\''; })) >= 0;) {
        const qsizetype fin = finDeLiteral(s, q);
        if (fin < 0) argumentoInvalido();  // a quote that is never closed
        const QString fecha = fechaDeLiteral(s.mid(q + 1, fin - q - 2));
        // A literal already handed to TO_DATE keeps its own format.
        const bool envuelta = s.left(q).endsWith(QLatin1String("TO_DATE("), Qt::CaseInsensitive);
        out += QStringView(s).mid(desde, q - desde);
        // A content of 10 characters (date only) gets the DD/MM/YYYY mask; a longer content gets
        // the mask with the time. Non-dates are copied unchanged.
        if (!fecha.isEmpty() && !envuelta)
            out += QStringLiteral("TO_DATE('") + fecha +
                   (fecha.size() > 10 ? QStringLiteral("','DD/MM/YYYY HH24:MI:SS')")
                                      : QStringLiteral("','DD/MM/YYYY')"));
        else
            out += QStringView(s).mid(q, fin - q);
        desde = fin;
    }
    return out.append(QStringView(s).mid(desde));
}

// CHARINDEX(find, text[, start]) is INSTR(text, find[, start]).
QString instr(const QString& s) {
    // Splits the arguments at commas at depth zero, swaps the first two, and rewrites each one, so
    // nested CHARINDEX calls convert too. For example, "CHARINDEX('a', Nombre)" becomes
    // "InStr(Nombre, 'a')".
    QString out;
    qsizetype desde = 0;
    for (qsizetype p; (p = busca(s, QStringLiteral("CHARINDEX"), desde)) >= 0;) {
        out += QStringView(s).mid(desde, p - desde);
        const qsizetype abre = saltaBlancos(s, p + 9);
        const qsizetype cierra = abre < s.size() && s[abre] == u'(' ? cierreDe(s, abre) : -1;
        QStringList args;
        if (cierra >= 0) {
            int prof = 0;
            qsizetype inicio = abre + 1;
            recorreFueraDeLiterales(s, abre + 1, [&](qsizetype i) {
                if (i == cierra) return true;
                if (s[i] == u'(') ++prof;
                if (s[i] == u')') --prof;
                if (s[i] == u',' && prof == 0) {
                    args << s.mid(inicio, i - inicio);
                    inicio = i + 1;
                }
                return false;
            });
            args << s.mid(inicio, cierra - inicio);
        }
        // Without parentheses or a second argument, only the name is changed and the scan resumes
        // after it.
        if (args.size() < 2) {
            out += QStringLiteral("InStr");
            desde = p + 9;
            continue;
        }
        args.swapItemsAt(0, 1);
        for (QString& a : args) a = instr(a.trimmed());
        out += QStringLiteral("InStr(") + args.join(QStringLiteral(", ")) + u')';
        desde = cierra + 1;
    }
    return out.append(QStringView(s).mid(desde));
}

QString conversiones(const QString& s) {
    // Only these exact spellings, with no blank before the comma, change. For example,
    // "CONVERT(INT, Codigo)" becomes "TO_NUMBER( Codigo)".
    return reemplaza(reemplaza(s, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR(")),
                     QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
}

// `igual` ("= ''" or "=''") from the first WHERE on, where '' is a whole empty literal
// and the "=" no part of "<=", ">=" or "!=".
QString vaciosComoNulos(const QString& s, const QString& igual) {
    const qsizetype where = busca(s, QStringLiteral("WHERE"));
    // Text before the first WHERE is copied untouched.
    if (where < 0) return s;
    auto vacio = [&](qsizetype i) {
        if (!QStringView(s).mid(i).startsWith(igual)) return false;
        const qsizetype fin = i + igual.size();
        // A quote right after the match means the '' begins a longer literal, so it is not an
        // empty test.
        if (fin < s.size() && s[fin] == u'\'') return false;
        return i == 0 || !QStringView(u"<>!").contains(s[i - 1]);
    };
    QString out = s.left(where);
    qsizetype desde = where;
    // Each match becomes " IS NULL ": "WHERE A = ''" gives "WHERE A  IS NULL ".
    for (qsizetype p; (p = recorreFueraDeLiterales(s, desde, vacio)) >= 0; desde = p + igual.size())
        out.append(QStringView(s).mid(desde, p - desde)).append(QStringLiteral(" IS NULL "));
    return out.append(QStringView(s).mid(desde));
}

// Style 103 of a TO_CHAR is Oracle's day/month/year format.
QString estilo103(const QString& s) {
    std::vector<qsizetype> abiertos;
    std::vector<qsizetype> estilos;
    // Tracks open parentheses and notes each whole-word 103 whose innermost parenthesis is the one
    // opened by "TO_CHAR(".
    recorreFueraDeLiterales(s, 0, [&](qsizetype i) {
        if (s[i] == u'(') {
            abiertos.push_back(i);
        } else if (s[i] == u')') {
            if (!abiertos.empty()) abiertos.pop_back();
        } else if (!abiertos.empty() && palabraEn(s, i, u"103")) {
            const qsizetype a = abiertos.back();
            if (a >= 7 && palabraEn(s, a - 7, u"TO_CHAR(")) estilos.push_back(i);
        }
        return false;
    });
    QString out = s;
    // Replacing from the back keeps the earlier noted positions valid.
    for (auto it = estilos.rbegin(); it != estilos.rend(); ++it)
        out.replace(*it, 3, QStringLiteral("'DD/MM/YYYY'"));
    return out;
}

}  // namespace

bool proveedorOracle(const QString& textoConexion) {
    // The first Provider key, in any case, decides. A connection text with no Provider is not
    // Oracle.
    for (const auto& [clave, valor] : ado::parseConnectionString(textoConexion))
        if (clave.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0)
            return valor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive);
    return false;
}

QString fechaDeLiteral(const QString& contenido) {
    // An empty content, or one with leading or trailing blanks, is not read as a date.
    if (contenido.isEmpty() || contenido != contenido.trimmed()) return {};
    QDate fecha;
    QTime hora(0, 0);
    if (contenido.contains(u'/')) {
        if (const auto iso = kx::dialect::isoOfTypedDate(contenido, true)) {
            // The typed date's ISO text holds the date in its first ten characters and any time
            // after one separator.
            fecha = QDate::fromString(iso->left(10), QStringLiteral("yyyy-MM-dd"));
            if (iso->size() > 10)
                hora = QTime::fromString(iso->mid(11), QStringLiteral("HH:mm:ss"));
        }
    } else {
        // What FechaSQL writes on this engine, with a time when one is kept.
        static const QRegularExpression iso(QStringLiteral(
            "^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: +([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$"));
        const auto m = iso.match(contenido);
        if (m.hasMatch()) {
            fecha = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            // Missing time groups read 0, so a date alone gets midnight.
            hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        }
    }
    // An impossible date or time, such as month 13, gives an empty answer and the literal stays as
    // written.
    if (!fecha.isValid() || !hora.isValid()) return {};
    const QString dia = fecha.toString(QStringLiteral("dd/MM/yyyy"));
    // A time written in the literal is kept: a recording moment or an end-of-day bound
    // cut to its date would move to midnight.
    if (!contenido.contains(u':')) return dia;
    return dia + u' ' + hora.toString(QStringLiteral("HH:mm:ss"));
}

QString reescribe(const QString& valor) {
    // A single word is renamed only when it is LEN; any other single word is returned as given.
    if (utilidadesKor().CantidadPalabras(valor) <= 1)
        return valor.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("LENGTH")
                   : valor;
    // Order matters: NOLOCK is removed before the row limit moves text around, and CONVERT becomes
    // TO_CHAR before estilo103 looks for it. So "CONVERT(NVARCHAR,F,103)" ends as
    // "TO_CHAR(F,'DD/MM/YYYY')".
    QString s = limitaFilas(quitaNolock(valor));
    s = fechas(nombresEntreComillas(longitudes(s)));
    s = conversiones(instr(s));
    // The comparison is rewritten twice, once for each spelling, with and without the blank.
    s = vaciosComoNulos(vaciosComoNulos(s, QStringLiteral("= ''")), QStringLiteral("=''"));
    s = estilo103(s);
    s = reemplaza(s, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    return reemplaza(s, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
}

// ---------------------------------------------------------------- script runner

QString normalizaScript(const QString& script) {
    // After carriage returns become blanks no carriage-return line-feed pair is left;
    // line feeds stay in the text.
    static const std::array<std::pair<const char*, const char*>, 12> kCambios{{
        {"SET NOCOUNT ON", ""},
        {"SET NOCOUNT OFF", ""},
        {" GO ", " "},
        {"\r\nGO ", " "},
        {"\r\nGO\r\n", " "},
        {"\r", " "},
        {"BEGIN TRANSACTION", "SET TRANSACTION"},
        {"BEGIN TRANS", "SET TRANSACTION"},
        {"COMMIT TRANSACTION", "COMMIT"},
        {"COMMIT TRANS", "COMMIT"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"ROLLBACK TRANS", "ROLLBACK"},
    }};
    QString s = script;
    // The rules apply in list order: GO with CR LF is matched before lone carriage returns become
    // blanks, and the long transaction spellings are matched before the short ones.
    for (const auto& [de, por] : kCambios) s = reemplaza(s, QLatin1String(de), QLatin1String(por));
    return s;
}

namespace {

// "IF NOT EXIST" and "IF EXIST" stand for their EXISTS spellings too.
const std::array<QStringView, 14> kClaves{
    u"INSERT ",      u"DELETE ",         u"UPDATE ",  u"CREATE ",  u"DROP ",
    u"ALTER ",       u"SET TRANSACTION", u"COMMIT",   u"ROLLBACK", u"IF NOT EXISTS",
    u"IF NOT EXIST", u"IF EXISTS",       u"IF EXIST", u"GRANT "};

Paso guarda(const QString& texto, qsizetype desde) {
    // The prefix length assumes single blanks, as the step cut matched exactly: "IF NOT EXIST" is
    // 12 characters and "IF EXIST" is 8, and an optional S follows.
    const bool niega = texto.startsWith(QLatin1String("IF NOT"), Qt::CaseInsensitive);
    qsizetype i = niega ? 12 : 8;
    if (i < texto.size() && texto[i].toUpper() == u'S') ++i;
    i = saltaBlancos(texto, i);
    const qsizetype cierra = i < texto.size() && texto[i] == u'(' ? cierreDe(texto, i) : -1;
    const QString consulta = cierra < 0 ? QString() : texto.mid(i + 1, cierra - i - 1).trimmed();
    // An empty query, or text after its closing parenthesis, makes the guard unreadable. For
    // example, "IF EXISTS (SELECT 1 FROM T)" gives SiExiste with "SELECT 1 FROM T".
    if (consulta.isEmpty() || !texto.mid(cierra + 1).trimmed().isEmpty())
        return {TipoPaso::GuardaIlegible, texto, desde};
    return {niega ? TipoPaso::SiNoExiste : TipoPaso::SiExiste, consulta, desde};
}

Paso pasoDe(const QString& texto, qsizetype desde) {
    auto es = [&](const char* w) {
        return texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    // Transaction words count only when they make up the whole step; "COMMIT WORK" runs as a plain
    // statement.
    if (es("SET TRANSACTION")) return {TipoPaso::Comienza, texto, desde};
    if (es("COMMIT")) return {TipoPaso::Confirma, texto, desde};
    if (es("ROLLBACK")) return {TipoPaso::Deshace, texto, desde};
    if (texto.startsWith(QLatin1String("IF "), Qt::CaseInsensitive)) return guarda(texto, desde);
    return {TipoPaso::Sentencia, texto, desde};
}

bool esGuarda(TipoPaso t) {
    return t == TipoPaso::SiExiste || t == TipoPaso::SiNoExiste || t == TipoPaso::GuardaIlegible;
}

bool tieneFila(ado::Connection& cnn, const QString& consulta) {
    ado::Recordset rs;
    rs.Open(consulta, &cnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Being at EOF right after opening means there are no rows.
    const bool hay = !rs.Eof();
    rs.Close();
    return hay;
}

// Oracle's notice that a statement ended with nothing to report.
constexpr long kAvisoOracle = 265929;

}  // namespace

Corte cortaScript(const QString& script) {
    Corte c;
    c.normalizado = normalizaScript(script);
    const QString& s = c.normalizado;
    std::vector<qsizetype> inicios;
    // Every position outside literals where a key word begins starts a step, and the step runs to
    // the next start. Text before the first key is dropped, and SELECT starts no step, so the
    // statement a guard protects becomes its own step.
    recorreFueraDeLiterales(s, 0, [&](qsizetype i) {
        for (QStringView clave : kClaves)
            if (palabraEn(s, i, clave)) {
                inicios.push_back(i);
                break;
            }
        return false;
    });
    for (size_t k = 0; k < inicios.size(); ++k) {
        const qsizetype fin = k + 1 < inicios.size() ? inicios[k + 1] : s.size();
        c.pasos.push_back(pasoDe(s.mid(inicios[k], fin - inicios[k]).trimmed(), inicios[k]));
    }
    return c;
}

QString filtraSentencia(const QString& sentencia) {
    // Whole-word search means "IF NOT EXIST" does not match inside "IF NOT EXISTS", so both
    // spellings are tested. An emptied statement is skipped by the runner.
    if (contiene(sentencia, QStringLiteral("SET NOCOUNT")) ||
        contiene(sentencia, QStringLiteral("IF NOT EXIST")) ||
        contiene(sentencia, QStringLiteral("IF NOT EXISTS")))
        return {};
    return sentencia;
}

void ejecutaScript(ado::Connection& cnn, QString& script, long& total,
                   const Reescrituras& reescrituras) {
    const Corte corte = cortaScript(script);
    // The caller's script becomes the normalised text. From the second step on it holds the text
    // from the current step onward, so after a throw it shows where the run stopped.
    script = corte.normalizado;
    bool salta = false;  // a guard said no: its step (and a guard's own step) is passed over
    for (size_t k = 0; k < corte.pasos.size(); ++k) {
        const Paso& paso = corte.pasos[k];
        if (k > 0) script = corte.normalizado.mid(paso.desde);
        // A skipped step that is itself a guard keeps the skip going, so the step it guards is
        // passed over too.
        if (salta) {
            salta = esGuarda(paso.tipo);
            continue;
        }
        switch (paso.tipo) {
            case TipoPaso::Comienza:
                cnn.BeginTrans();
                break;
            case TipoPaso::Confirma:
                cnn.CommitTrans();
                break;
            case TipoPaso::Deshace:
                cnn.RollbackTrans();
                break;
            case TipoPaso::Sentencia: {
                const QString texto = reescrituras.sentencia(paso.texto);
                // A statement left blank by rewriting or filtering is not sent.
                if (kx::vb::Trim(texto).isEmpty()) break;
                long afectadas = 0;
                cnn.Execute(texto, &afectadas, -1);
                // Negative counts, such as those reported for statements without rows, are not
                // added. The total accumulates onto the caller's value.
                if (afectadas > 0) total += afectadas;
                break;
            }
            case TipoPaso::SiExiste:
            case TipoPaso::SiNoExiste:
                // SiExiste lets the next step run only when the query finds a row; SiNoExiste lets
                // it run only when it finds none.
                salta = tieneFila(cnn, reescrituras.consulta(paso.texto)) !=
                        (paso.tipo == TipoPaso::SiExiste);
                break;
            case TipoPaso::GuardaIlegible:
                // Run unguarded, the statement it guards could write its rows twice.
                throw kx::ErrorVB(ado::E_ERRORS_IN_COMMAND,
                                  QStringLiteral("No se puede leer la consulta de la condición "
                                                 "de existencia: ") +
                                      paso.texto,
                                  QStringLiteral("DB_Dll"));
        }
    }
    // A script that produced no steps is left as its normalised text.
    if (!corte.pasos.empty()) script.clear();
    ado::Errors& errores = cnn.errors();
    // Only a lone notice is cleared; any other set of errors stays for the caller.
    if (errores.Count() == 1 && errores.Item(0).Number == kAvisoOracle) errores.Clear();
}

}  // namespace kx::oracle

// ---------------------------------------------------------------- the object's operations

QString DB_Dll::ORACLE_Dicc(const QString& Sentencia) {
    // The provider is checked from the connection text on each call.
    if (!kx::oracle::proveedorOracle(gConnString)) return Sentencia;
    return kx::oracle::reescribe(Sentencia);
}

QString DB_Dll::FiltraSentenciaOracle(QString& Sentencia) {
    // The filtered text is stored back into the argument and also returned.
    Sentencia = kx::oracle::filtraSentencia(Sentencia);
    return Sentencia;
}

void DB_Dll::EjecutaScriptOracle(QString& Script, long& RecordsAffected) {
    kx::oracle::Reescrituras r;
    // Statements are rewritten and then filtered. Guard queries are only rewritten.
    r.sentencia = [this](const QString& s) {
        QString t = ORACLE_Dicc(s);
        return FiltraSentenciaOracle(t);
    };
    r.consulta = [this](const QString& s) { return ORACLE_Dicc(s); };
    kx::oracle::ejecutaScript(gCnn(), Script, RecordsAffected, r);
}
