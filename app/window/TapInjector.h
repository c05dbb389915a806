#pragma once
// A test hook: the pointer script of --taps (platform/core/InputScript.h: taps, holds, drags),
// given in the environment variable ISLE_INJECT_TAP and pushed into SDL's event queue as real
// mouse events when their time comes, so that it takes the same way as a person's clicks (SDL
// event, InputFeed, engine input, UI and world hit tests). --taps feeds the engine's input
// directly, step by step; this is for the tests of the way in between.
//
//   ISLE_INJECT_TAP="270,480@1.5"            press at window point (270, 480) after 1.5 s of
//                                            game time, release 0.1 s later
//   ISLE_INJECT_TAP="270,700>270,200@2+1"    a drag: pressed at (270, 700), moved evenly to
//                                            (270, 200) over the hold, released there
//
// Window points are SDL's: from the window's top-left corner.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/InputScript.h"

namespace isle {

class TapInjector {
  public:
    // The taps of the environment variable; nullopt with `error` set when it is malformed.
    static std::optional<TapInjector> FromEnvironment(std::string& error);

    // Pushes the events due by `seconds` of game time.
    void Pump(double seconds, Uint32 windowId);
    bool empty() const { return taps_.empty(); }

  private:
    struct Sent {
        InputScript::Tap tap;
        bool pressed = false, released = false;
        Vector2 last;  // the position last sent
    };
    std::vector<Sent> taps_;
};

}  // namespace isle
