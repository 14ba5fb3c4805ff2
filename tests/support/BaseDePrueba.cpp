/*
 * Builds a throwaway database for each test and a connection to it. SetUp points KX_PROGRAM_DIR at
 * the temporary folder and creates the file from the schema script, plus the demo script when the
 * fixture's conDemo() says so. It then opens the fixture's connection, which TearDown closes
 * before putting the variable back as it was. ejecuta and escalar run statements on that
 * connection.
 */
#include "BaseDePrueba.h"

#include <QDir>
#include <QFile>

namespace kx::test {

namespace {
QString leeScript(const QString& nombre) {
    QFile f(QStringLiteral(KX_DB_DIR) + QLatin1Char('/') + nombre);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no se puede leer " + nombre.toStdString());
    return QString::fromUtf8(f.readAll());
}
}  // namespace

QString textoConexion(const QString& path) {
    return QStringLiteral("Provider=SQLOLEDB;Server=;Database=%1;").arg(ado::quoteConnectionValue(path));
}

void creaBase(const QString& path, bool conDemo) {
    // Removing first means an existing file cannot keep old tables; the empty file then exists
    // before Open.
    QFile::remove(path);
    QFile nueva(path);
    if (!nueva.open(QIODevice::WriteOnly)) throw std::runtime_error("no se puede crear la base");
    nueva.close();
    ado::Connection c;
    c.Open(textoConexion(path));
    // The schema runs before the demo script, whose rows need its tables.
    c.ExecuteNativeScript(leeScript(QStringLiteral("schema.sql")));
    if (conDemo) c.ExecuteNativeScript(leeScript(QStringLiteral("demo.sql")));
    c.Close();
}

void BaseDePrueba::SetUp() {
    ASSERT_TRUE(carpeta.isValid());
    // Whether the variable was set is kept apart from its value, so TearDown can unset it rather
    // than leave it set to empty.
    habiaProgramDir_ = qEnvironmentVariableIsSet("KX_PROGRAM_DIR");
    programDirAnterior_ = qgetenv("KX_PROGRAM_DIR");
    qputenv("KX_PROGRAM_DIR", QDir::toNativeSeparators(carpeta.path()).toLocal8Bit());
    rutaBase = carpeta.filePath(QStringLiteral("prueba.db"));
    creaBase(rutaBase, conDemo());
    cnn.Open(textoConexion(rutaBase));
}

void BaseDePrueba::TearDown() {
    if (cnn.State() == ado::adStateOpen) cnn.Close();
    if (habiaProgramDir_)
        qputenv("KX_PROGRAM_DIR", programDirAnterior_);
    else
        qunsetenv("KX_PROGRAM_DIR");
}

void BaseDePrueba::ejecuta(const QString& sql) {
    try {
        long n = 0;
        cnn.Execute(sql, &n);
    } catch (const kx::ErrorVB& e) {
        // ADD_FAILURE is non-fatal: the statement and error are reported and the test goes on.
        ADD_FAILURE() << "falló: " << sql.toStdString() << "\n" << e.Description().toStdString();
    }
}

QVariant BaseDePrueba::escalar(const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, &cnn, ado::adOpenStatic, ado::adLockReadOnly);
    // With no rows, Fields(0) is not read and an invalid QVariant is returned.
    if (rs.Eof()) return QVariant();
    return rs.Fields(0).Value();
}

}  // namespace kx::test
