#pragma once
// A test hook: pointer taps scripted in the environment variable ISLE_INJECT_TAP and pushed
// into SDL's event queue as real mouse events when their time comes, so they take the same way
// as a person's clicks (SDL event, InputFeed, engine input, UI and world hit tests).
//
//   ISLE_INJECT_TAP="270,480@1.5"            press at window point (270, 480) after 1.5 s of
//                                            game time, release 0.1 s later
//   ISLE_INJECT_TAP="100,200@1+0.8;300,400@3"  taps separated by ';', "+S" holds S seconds
//   ISLE_INJECT_TAP="270,700>270,200@2+1"    a drag: pressed at (270, 700), moved evenly to
//                                            (270, 200) over the hold, released there
//
// Window points are SDL's: from the window's top-left corner.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace isle {

class TapInjector {
  public:
    struct Tap {
        float x = 0, y = 0;
        float toX = 0, toY = 0;  // where the pointer is released (a drag moves there)
        double at = 0;           // seconds of game time
        double hold = 0.1;       // seconds between press and release
        bool pressed = false, released = false;
        float lastX = 0, lastY = 0;  // the position last sent
    };

    // The taps of the environment variable; nullopt with `error` set when it is malformed.
    static std::optional<TapInjector> FromEnvironment(std::string& error);
    static std::optional<TapInjector> Parse(const std::string& text, std::string& error);

    // Pushes the events due by `seconds`.
    void Pump(double seconds, Uint32 windowId);
    bool empty() const { return taps_.empty(); }
    // The time the last release is due, or 0.
    double lastRelease() const;

  private:
    std::vector<Tap> taps_;
};

}  // namespace isle
