#pragma once
// The program's language: the suite speaks Spanish whatever the system's language,
// while numbers keep the system's decimal separator (the default QLocale's).

#include <QLocale>

namespace kx {

// Qt's own texts (standard buttons, input dialogs, text-box menus) in Spanish: Qt's
// Spanish translations, installed once in the running application. Every program does
// it as its application starts; false when the translations are not installed.
bool instalaTraduccionesQt();

// The locale of month and day names and of Qt's own date texts: Spanish (Argentina).
QLocale localeDeNombres();

}  // namespace kx
