/*
 * Installs Qt's Spanish translations once per run, as soon as the application object exists,
 * through a startup hook; localeDeNombres supplies the locale both for choosing the translation
 * file and for date names.
 */
#include "Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kx {

bool instalaTraduccionesQt() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // Kept across calls, so a second call neither loads nor installs the translations again.
    static QTranslator* instalado = nullptr;
    if (instalado) return true;
    auto* traductor = new QTranslator(app);
    if (!traductor->load(localeDeNombres(), QStringLiteral("qtbase"),
                         QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    instalado = traductor;
    return true;
}

QLocale localeDeNombres() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

}  // namespace kx

namespace {
// Every program of the suite, and the tests, get the translations with their application.
void alIniciar() { kx::instalaTraduccionesQt(); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(alIniciar)
