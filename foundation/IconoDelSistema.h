#pragma once
// The suite's own icon, apart from the module's header so that the programs and the
// window dressing reach it without the rest of the module.

#include <QIcon>

namespace KXStuffContable {

// The icon resource named by the settings file (NombreIconoSistema(), "ICONKOR" by
// default) among the program's resources; null when the program carries none of that
// name. The programs give it to the application as well, so that every window and message
// box without an icon of its own shows it.
QIcon IconoDelSistema();

}  // namespace KXStuffContable
