#pragma once
// The game in an SDL2 window (app/window/); builds without SDL2 get a message instead.

#include "app/Options.h"

namespace isle {

int RunWindow(const Options& options);

}  // namespace isle
