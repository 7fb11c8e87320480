// Sanitizer builds only. The leak checker runs when the program has ended, after the system
// libraries unloaded the modules they opened themselves (Mesa's driver, among others): what such a
// module keeps until the end then shows as a leak "from an unknown module", which no suppression
// can name. Unloading nothing lets the suppression file name those libraries, so that a leak of
// our own still shows. The modules are unmapped at exit anyway.

#include <dlfcn.h>

extern "C" int dlclose(void*) noexcept {
    return 0;
}
