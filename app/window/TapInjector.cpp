/*
 * Parses a pointer script once, then on each Pump compares every tap with the clock and queues the
 * mouse events that have come due. Flags kept per tap make the press and the release go out once
 * each, however often Pump is called.
 */
#include "app/window/TapInjector.h"

#include <cmath>
#include <cstdlib>

namespace isle {

std::optional<TapInjector> TapInjector::FromEnvironment(std::string& error) {
    const char* env = std::getenv("ISLE_INJECT_TAP");
    TapInjector out;
    // An unset or empty variable gives an injector with no taps, not an error.
    if (!env || !*env) return out;
    auto taps = InputScript::ParseTaps(env, "ISLE_INJECT_TAP", error);
    if (!taps) return std::nullopt;
    for (const InputScript::Tap& t : *taps)
        out.taps_.push_back({t, false, false, {}});
    return out;
}

void TapInjector::Pump(double seconds, Uint32 windowId) {
    for (Sent& s : taps_) {
        const InputScript::Tap& t = s.tap;
        auto push = [&](Uint32 type, Vector2 p) {
            SDL_Event e{};
            s.last = p;
            const auto x = static_cast<Sint32>(std::lround(p.x));
            const auto y = static_cast<Sint32>(std::lround(p.y));
            if (type == SDL_MOUSEMOTION) {
                e.motion.type = type;
                e.motion.windowID = windowId;
                e.motion.x = x;
                e.motion.y = y;
                e.motion.state = s.pressed && !s.released ? SDL_BUTTON_LMASK : 0;
            } else {
                e.button.type = type;
                e.button.windowID = windowId;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = x;
                e.button.y = y;
            }
            SDL_PushEvent(&e);
        };
        // For a tap at 1.5 held 0.1, the first call at or after 1.5 moves and presses, and the
        // first at or after 1.6 releases. One late call can do both, still in that order.
        if (!s.pressed && seconds >= t.at) {
            push(SDL_MOUSEMOTION, t.point);
            // Set between the two pushes, so the first motion reports no button held and the drag
            // motions do.
            s.pressed = true;
            push(SDL_MOUSEBUTTONDOWN, t.point);
        }
        if (s.pressed && !s.released) {
            const Vector2 p = t.At(seconds - t.at);
            if (p.x != s.last.x || p.y != s.last.y) push(SDL_MOUSEMOTION, p);
        }
        if (s.pressed && !s.released && seconds >= t.at + t.hold) {
            // Releases at the end point itself, however late the call comes.
            push(SDL_MOUSEBUTTONUP, t.to);
            s.released = true;
        }
    }
}

}  // namespace isle
