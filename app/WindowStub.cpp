// Builds without SDL2: the window mode says what to do instead.
#ifndef ISLE_HAVE_WINDOW
#include <cstdio>

#include "app/WindowRunner.h"

namespace isle {

int RunWindow(const Options&) {
    std::fprintf(stderr,
                 "isle: this build has no window (SDL2 was not found); run with --headless\n");
    return 2;
}

}  // namespace isle
#endif
