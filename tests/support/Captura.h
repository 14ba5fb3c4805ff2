#pragma once
// Screenshots for a person to look at: with KX_CAPTURAS naming a folder, the screen
// (title bars included, when a window manager runs and ImageMagick's import is at
// hand) or else the widget is saved there as <nombre>.png. Without it nothing happens.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace kx::test {

inline void captura(const QString& nombre, QWidget& w) {
    const QString carpeta = qEnvironmentVariable("KX_CAPTURAS");
    if (carpeta.isEmpty()) return;
    const QString ruta = QDir(carpeta).filePath(nombre + QStringLiteral(".png"));
    QTest::qWait(300);  // let the window manager frame and paint it
    QApplication::processEvents();
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (!qEnvironmentVariable("DISPLAY").isEmpty() && !import.isEmpty() &&
        QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), ruta}) == 0)
        return;
    w.grab().save(ruta);
}

}  // namespace kx::test
