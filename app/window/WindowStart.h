#pragma once
// The window program's start, up to its first frame: SDL's video and the window, then the
// renderer (the longest wait: a GL context) while the engine starts and wakes the first scene on
// a thread of its own. That thread touches no SDL and needs only the window's size in pixels;
// nothing else runs until both are done. The benchmarks start the same way.

#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ScratchStore.h"
#include "app/window/AudioOutput.h"
#include "app/window/GameWindow.h"
#include "app/window/RumbleHaptics.h"
#include "platform/Engine.h"

namespace isle {

class WindowStart {
  public:
    // False with `error` when the game cannot start; `noDisplay` tells that there is no display
    // to open a window on at all.
    bool Open(const Options& options, const GameWindow::Settings& settings, std::string& error,
              bool& noDisplay);

    // Closed in reverse order: sound, haptics, the engine, the store, then the window.
    std::unique_ptr<GameWindow> window;
    ScratchStore store;
    std::unique_ptr<Engine> engine;
    std::optional<RumbleHaptics::Installation> haptics;
    std::optional<AudioOutput> sound;  // builds the clips and opens the device on its thread
};

}  // namespace isle
