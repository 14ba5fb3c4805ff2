// kx-creabase <file.db> <script.sql>...: creates a SQLite database from scratch and
// runs the scripts in order. An existing file is replaced, so running it twice
// gives the same database.

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "Ado.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: kx-creabase <base.db> <script.sql>...\n");
        return 2;
    }
    const QString path = args[1];
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    QFile nueva(path);
    if (!nueva.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "no se puede crear %s\n", qPrintable(path));
        return 1;
    }
    nueva.close();
    try {
        ado::Connection cnn;
        cnn.Open(QStringLiteral("Provider=SQLOLEDB;Server=;Database=%1;").arg(ado::quoteConnectionValue(path)));
        for (int i = 2; i < args.size(); ++i) {
            QFile f(args[i]);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(args[i]));
                return 1;
            }
            cnn.ExecuteNativeScript(QString::fromUtf8(f.readAll()));
        }
        cnn.Close();
    } catch (const kx::ErrorVB& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
        return 1;
    }
    return 0;
}
