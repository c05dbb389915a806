// The game in a desktop window: the loop object's frames, paced, until the window closes.

#include "app/WindowRunner.h"

#include "app/window/WindowLoop.h"

namespace isle {

int RunWindow(const Options& options) {
    WindowLoop loop(options);
    if (!loop.Open()) return loop.exitCode();
    while (loop.Frame())
        loop.Pace();
    return loop.Finish();  // the engine saves the store as it closes
}

}  // namespace isle
