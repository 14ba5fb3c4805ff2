// Account and fixed-asset identifiers of the entry rules: postable and existing
// accounts, additional data, check digits, the next asset code and event number,
// and the last day of a month.

#include <limits>

#include "Ado.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Lbc_Asiento.h"
#include "Lbc_AsientoInterno.h"
#include "ManejoErrores.h"
#include "SqlTexto.h"
#include "UtilidadesKor.h"
#include "Vb.h"

using namespace kx::reglas;

// True only when an account with the code exists, is not deactivated, and has a Titulo that is not
// true; a null Titulo counts as postable.
bool Lbc_Asiento::CuentaImputable(const QString& Codigo) {
    bool resultado = false;
    QString sentencia;
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("CuentaImputable"));
    h.paso([&] {
        // NUL characters are stripped before the code is quoted into the statement.
        const QString codigo = utilidadesKor().QuitaCaracteres(kx::vb::Trim(Codigo), QChar(0));
        sentencia = QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO =") +
                    kx::sql::texto(codigo) + QStringLiteral(" AND DADA_DE_BAJA=0");
    });
    h.paso([&] { abreLectura(sentencia, rs); });
    h.paso([&] {
        exigeAbierto(rs);
        // Only the first row is read.
        resultado = !rs.Eof() && !esVerdadero(rs.Fields(QStringLiteral("Titulo")).Value());
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

// A deactivated account is not filtered in SQL but after the read, where DADA_DE_BAJA equal to 1
// gives false. The output pointers are written only for an active account that was found, and are
// left untouched otherwise.
bool Lbc_Asiento::ExisteCuentas(const QString& Valor_Buscado, QVariant* Tipo, QVariant* NombreLeido,
                                QVariant* BiendeUso, QVariant* Ajustable) {
    bool resultado = false;
    QString sentencia = QStringLiteral("SELECT * FROM MA_CUENTAS WHERE Codigo = ") +
                        kx::sql::texto(kx::vb::Trim(Valor_Buscado));
    ado::Recordset rs;
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ExisteCuentas"));
    h.paso([&] { abreLectura(sentencia, rs); });
    h.paso([&] {
        exigeAbierto(rs);
        if (rs.Eof()) return;
        const QVariant baja = rs.Fields(QStringLiteral("DADA_DE_BAJA")).Value();
        // A deactivated account counts as absent and hands nothing back.
        if (!esNulo(baja) && baja.toInt() == 1) return;
        resultado = true;
        if (Tipo) *Tipo = rs.Fields(QStringLiteral("Titulo")).Value();
        if (NombreLeido) *NombreLeido = rs.Fields(QStringLiteral("Descripcion")).Value();
        if (BiendeUso) *BiendeUso = rs.Fields(QStringLiteral("BIENES")).Value();
        if (Ajustable) *Ajustable = rs.Fields(QStringLiteral("Ajuste")).Value();
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

// LRsTmp is closed before it is reopened and closed again at the end, so the caller always gets it
// back closed and only the boolean carries the answer.
bool Lbc_Asiento::ExisteDatosAdicionales(const QString& Valor_Buscado, ado::Recordset& LRsTmp) {
    bool resultado = false;
    QString sentencia = QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE Codigo = ") +
                        kx::sql::texto(kx::vb::Trim(Valor_Buscado));
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("ExisteDatosAdicionales"));
    h.paso([&] { gDB().CierraRecordset(LRsTmp); });
    h.paso([&] { abreLectura(sentencia, LRsTmp); });
    h.paso([&] {
        exigeAbierto(LRsTmp);
        resultado = !LRsTmp.Eof();
    });
    h.paso([&] { gDB().CierraRecordset(LRsTmp); });
    return resultado;
}

// Read on the shared connection without a transaction, so no lock holds the number once it has
// been read.
QString Lbc_Asiento::UltimoIDBienDeUso() { return siguienteBien(nullptr); }

// Raises before any read when Conexion holds no transaction, so the lock hints always act inside a
// transaction.
QString Lbc_Asiento::UltimoIDBienDeUsoEnTransaccion(ado::Connection& Conexion) {
    exigeTransaccion(Conexion);
    return siguienteBien(&Conexion);
}

QString Lbc_Asiento::UltimoIDNovedadBienDeUso(const QString& CodigoBien) {
    return siguienteNovedad(nullptr, CodigoBien);
}

QString Lbc_Asiento::UltimoIDNovedadBienDeUsoEnTransaccion(ado::Connection& Conexion,
                                                           const QString& CodigoBien) {
    exigeTransaccion(Conexion);
    return siguienteNovedad(&Conexion, CodigoBien);
}

namespace {

// MAX + 1 of the single column `columna` of a MAX statement, "1" when there is none.
// `sentencia` empty: the statement could not be built and nothing is read.
QString siguienteDe(kx::ManejoErrores& h, QString& sentencia, ado::Connection* conexion,
                    const QString& columna) {
    // Stays empty when the statement could not be built or a step failed, and it is returned as it
    // is.
    QString resultado;
    ado::Recordset rs;
    h.paso([&] {
        if (!sentencia.isEmpty()) abreLectura(sentencia, rs, conexion);
    });
    h.paso([&] {
        if (sentencia.isEmpty()) return;
        exigeAbierto(rs);
        const QVariant maximo = rs.Eof() ? QVariant() : rs.Fields(columna).Value();
        // A null MAX, as from an empty table, gives "1"; otherwise a maximum of 41 gives "42",
        // written by textoDeNumero.
        resultado = esNulo(maximo) ? QStringLiteral("1") : textoDeNumero(maximo.toDouble() + 1);
    });
    h.paso([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

}  // namespace

// MAX(CODIGO) over every fixed asset, plus one; the table is locked only on a SQL Server
// connection.
QString Lbc_Asiento::siguienteBien(ado::Connection* conexion) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("UltimoIdBienDeUso"));
    QString sentencia = QStringLiteral("SELECT MAX(CODIGO) AS [ELCODIGO] FROM ") +
                        tablaParaSorteo(QStringLiteral("MA_BIENES"), conexion);
    return siguienteDe(h, sentencia, conexion, QStringLiteral("ELCODIGO"));
}

// The next event ID for one asset. If CodigoBien is not a whole number from 0 to 2147483647, the
// step fails, sentencia stays empty, and the result is an empty text.
QString Lbc_Asiento::siguienteNovedad(ado::Connection* conexion, const QString& CodigoBien) {
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("UltimoIdNovedadBienDeUso"));
    QString sentencia;
    // The code is compared as a number, unquoted: only a whole number may pass.
    h.paso([&] {
        const qint64 codigo = enteroEnRango(CodigoBien, 0, std::numeric_limits<qint32>::max());
        sentencia = QStringLiteral("SELECT MAX(ID) AS [ELID] FROM ") +
                    tablaParaSorteo(QStringLiteral("MA_BIENES_novedades"), conexion) +
                    QStringLiteral(" WHERE CODIGO = ") + QString::number(codigo);
    });
    return siguienteDe(h, sentencia, conexion, QStringLiteral("ELID"));
}

// A two-digit check value. For "1.23" the weights are 9, 7, 5 and 3; the "." counts 0, so the sum
// is 9+0+10+9 = 28 and the result is 28. A sum above 32767 raises an overflow, and a Null account
// raises invalid use of Null.
qint16 Lbc_Asiento::CalculoDV(const QVariant& Cuenta) {
    if (esNulo(Cuenta)) kx::vb::lanzaError(kx::errInvalidUseOfNull, QStringLiteral("Lbc_Asiento"));
    const QString codigo = Cuenta.toString();
    int suma = 0;
    int peso = 9;
    // Weights 9, 7, 5, 3, 1 over every position, separators included; they count 0.
    for (const QChar c : codigo) {
        // After weight 1 the weight drops to -1 and restarts at 9, so the weights repeat every
        // five positions.
        if (peso == -1) peso = 9;
        if (c >= u'0' && c <= u'9') suma += peso * (c.unicode() - u'0');
        if (suma > std::numeric_limits<qint16>::max())
            kx::vb::lanzaError(kx::errOverflow, QStringLiteral("Lbc_Asiento"));
        peso -= 2;
    }
    while (suma > 99) suma /= 10;
    return static_cast<qint16>(suma);
}

// Days are tried from 31 downward and the first that forms a date wins: for February of a non-leap
// year, 31, 30 and 29 fail and 28 is returned. A month or year that no day makes valid raises a
// type mismatch.
qint16 Lbc_Asiento::UltimoDiaMes(const QString& Mes, const QString& Anio) {
    // The first day that forms a date, from 31 down; day 1 is the last one tried.
    for (int dia = 31; dia >= 1; --dia)
        if (kx::vb::IsDate(QString::number(dia) + u'/' + Mes + u'/' + Anio))
            return static_cast<qint16>(dia);
    kx::vb::lanzaError(kx::errTypeMismatch, QStringLiteral("Lbc_Asiento"));
}
