#pragma once
// The game in an SDL2 window, as one object: Open() starts it up to its first frame, and each
// Frame() takes the events, steps the engine once and draws the picture. The desktop calls
// Frame() in a loop of its own and paces it (Pace); the browser calls it from its animation
// frames, which pace themselves, so everything the loop needs lives here and not on a stack.
//
// The game advances in fixed 1/60 s steps on every screen: each shown frame runs the steps that
// came due in real time (at most a quarter second of them after a stall) and draws the world
// between its last two steps, so motion stays smooth on a 120 Hz screen. With --screenshot or
// --record every shown frame is one step, run as fast as the drawing allows, so the same scene
// and seed give the same pictures.

#include <cstdint>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/window/FrameCapture.h"
#include "app/window/FramePainter.h"
#include "app/window/InputFeed.h"
#include "app/window/SceneBrowser.h"
#include "app/window/TapInjector.h"
#include "app/window/WindowStart.h"
#include "platform/core/InputScript.h"
#include "platform/routines/FixedSteps.h"

namespace isle {

class WindowLoop {
  public:
    explicit WindowLoop(const Options& options) : options_(options) {}

    // Opens the window and starts the game; false with exitCode() set (and the reason on
    // standard error) when it cannot.
    bool Open();
    // One frame; false once the game has ended (the window closed, or a timed run is over).
    bool Frame();
    // Waits out the rest of the frame at the game's target frame rate (the desktop only).
    void Pace();
    // Finishes a recording; the status the program exits with.
    int Finish();
    // The player left (the app went to the background, the page was hidden or closed): lets go
    // of held input and hands the store's changes to its writer.
    void ToBackground();

    Engine& engine() { return *start_.engine; }
    GameWindow& window() { return *start_.window; }
    int exitCode() const { return exitCode_; }

  private:
    bool HandleEvents();  // false when the window was closed

    Options options_;
    bool capturing_ = false;
    std::optional<TapInjector> taps_;
    std::optional<InputScript> script_;
    WindowStart start_;  // the window, the engine and the sound
    std::optional<FramePainter> painter_;
    std::optional<InputFeed> feed_;
    std::optional<SceneBrowser> inspector_;
    std::optional<FrameCapture> capture_;
    FixedSteps steps_;
    uint64_t previous_ = 0;    // the last frame's start, in performance counter ticks
    uint64_t frameStart_ = 0;  // this frame's
    uint64_t recorded_ = 0;
    float frameMs_ = 0;  // drawing time of the last frame, for the inspector
    bool hidden_ = false;
    int exitCode_ = 0;
};

}  // namespace isle
