// The collation as a loadable extension: the sqlite3 shell reads the demo database with it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Ado.h"
#include "BaseDePrueba.h"

namespace {

// Runs the sqlite3 shell on `base`, loading the extension when asked; its output, or its
// error text.
QString shell(const QString& base, const QString& sql, bool conExtension) {
    QStringList args;
    if (conExtension) args << "-cmd" << QStringLiteral(".load %1").arg(KX_LATIN_CI_EXTENSION);
    args << "-bail" << base << sql;
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args);
    if (!p.waitForFinished(30000)) return QStringLiteral("no terminó");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

TEST(ExtensionLatinCi, TheSqliteShellGroupsTextAsTheProgramDoes) {
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sqlite3 shell not installed (scripts/setup installs it)";
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("demo.db"));
    kx::test::creaBase(base, true);

    const QString grupos = QStringLiteral(
        "SELECT TIPO_REG, COUNT(*) FROM MV_ASIENTOS GROUP BY TIPO_REG ORDER BY TIPO_REG");
    QStringList esperado;
    {
        ado::Connection cnn;
        cnn.Open(kx::test::textoConexion(base));
        for (auto rs = cnn.Execute(grupos); !rs->Eof(); rs->MoveNext())
            esperado << rs->Fields(0).Value().toString() + u'|' + rs->Fields(1).Value().toString();
        cnn.Close();
    }
    ASSERT_GE(esperado.size(), 4);

    EXPECT_TRUE(shell(base, grupos, false).contains("no such collation sequence"));
    EXPECT_EQ(shell(base, grupos, true).toStdString(), esperado.join(u'\n').toStdString());
    // Spellings that differ in case and trailing blanks still fall in one group.
    const QString mezcla = QStringLiteral(
        "UPDATE MV_ASIENTOS SET TIPO_REG = lower(TIPO_REG) || '  ' WHERE rowid % 2 = 0; ");
    const QString contados = shell(
        base, mezcla + QString(grupos).replace("SELECT TIPO_REG", "SELECT UPPER(RTRIM(TIPO_REG))"),
        true);
    // The shell's UPPER folds ASCII letters only.
    QStringList mayusculas;
    for (const QString& g : esperado) mayusculas << g.toUpper().replace(u'Ÿ', u'ÿ');
    EXPECT_EQ(contados.toStdString(), mayusculas.join(u'\n').toStdString());
}

}  // namespace
