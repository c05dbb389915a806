// Builds without SDL2 (the build adds this file only then): the window mode says what to do
// instead.
#include <cstdio>

#include "app/WindowRunner.h"

namespace isle {

int RunWindow(const Options&) {
    std::fprintf(stderr,
                 "isle: this build has no window (SDL2 was not found); run with --headless\n");
    return 2;
}

}  // namespace isle
