#pragma once
// Ending the program at once (the suite's "End"), through one hook that tests
// replace: a test records the call instead of losing its process.

#include <functional>

namespace kx {

using FinDelPrograma = std::function<void(int codigo)>;

// Runs the installed hook. The default one ends the process with `codigo`, so no
// further event of any window runs; a replaced hook returns and the caller goes on.
void terminaPrograma(int codigo = 0);

// Installs `fin` and returns the hook it replaces; an empty one restores the default.
FinDelPrograma instalaFinPrograma(FinDelPrograma fin);

}  // namespace kx
