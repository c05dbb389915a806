/*
 * Plays scripted taps and drags by pushing made-up mouse events onto SDL's queue. Parse turns the
 * text into a list of Tap records, all or nothing, and FromEnvironment feeds it from an
 * environment variable. Pump is then called again and again with the current time; each Tap
 * remembers whether it was pressed and released, so every step is sent once. Positions are window
 * points, as in real mouse events.
 */
#include "app/window/TapInjector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace isle {

namespace {
// Accepts a string only if strtod uses all of it and the result is finite: "3x", "" and "inf"
// fail. `out` is written even on failure.
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

std::optional<TapInjector> TapInjector::FromEnvironment(std::string& error) {
    const char* env = std::getenv("ISLE_INJECT_TAP");
    // Unset or empty gives an injector without taps; nullopt is kept for text that does not parse.
    if (!env || !*env) return TapInjector{};
    auto t = Parse(env, error);
    if (!t) error = "ISLE_INJECT_TAP=\"" + std::string(env) + "\": " + error;
    return t;
}

std::optional<TapInjector> TapInjector::Parse(const std::string& text, std::string& error) {
    TapInjector out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        if (item.empty()) continue;
        size_t comma = item.find(','), at = item.find('@');
        if (comma == std::string::npos || at == std::string::npos || at < comma) {
            error = "a tap is X,Y@SECONDS (optionally +HOLD), got \"" + item + "\"";
            return std::nullopt;
        }
        std::string when = item.substr(at + 1), hold;
        if (size_t plus = when.find('+'); plus != std::string::npos) {
            hold = when.substr(plus + 1);
            when = when.substr(0, plus);
        }
        std::string where = item.substr(0, at), to;
        if (size_t arrow = where.find('>'); arrow != std::string::npos) {
            to = where.substr(arrow + 1);
            where = where.substr(0, arrow);
        }
        double x, y, t, h = 0.1;
        double toX = 0, toY = 0;
        const size_t toComma = to.find(',');
        const bool badTo =
            !to.empty() && (toComma == std::string::npos || !Number(to.substr(0, toComma), toX) ||
                            !Number(to.substr(toComma + 1), toY));
        // The comma was searched for in the whole item, so it may belong to the part after '>', as
        // in "5>6,7@1". This test comes first because substr past the end of `where` would throw.
        if (where.find(',') != comma || !Number(where.substr(0, comma), x) ||
            !Number(where.substr(comma + 1), y) || badTo || !Number(when, t) || t < 0 ||
            (!hold.empty() && (!Number(hold, h) || h < 0))) {
            error =
                "a tap is X,Y@SECONDS or a drag X,Y>X2,Y2@SECONDS, optionally +HOLD, numbers "
                ">= 0, got \"" +
                item + "\"";
            return std::nullopt;
        }
        // A plain tap is a drag that ends where it starts.
        if (to.empty()) toX = x, toY = y;
        Tap tap;
        tap.x = static_cast<float>(x);
        tap.y = static_cast<float>(y);
        tap.toX = static_cast<float>(toX);
        tap.toY = static_cast<float>(toY);
        tap.at = t;
        tap.hold = h;
        out.taps_.push_back(tap);
    }
    return out;
}

// The latest end, not the end of the last entry: 0.5 held for 2 and then 1 held for 0.1 gives 2.5.
// Without taps it is 0.
double TapInjector::lastRelease() const {
    double last = 0;
    for (const Tap& t : taps_)
        last = std::max(last, t.at + t.hold);
    return last;
}

void TapInjector::Pump(double seconds, Uint32 windowId) {
    for (Tap& t : taps_) {
        auto push = [&](Uint32 type, float x, float y) {
            // Zeroing leaves `which` at 0, so InputFeed does not take the event for a mouse event
            // made from a touch.
            SDL_Event e{};
            t.lastX = x, t.lastY = y;
            if (type == SDL_MOUSEMOTION) {
                e.motion.type = type;
                e.motion.windowID = windowId;
                e.motion.x = static_cast<Sint32>(std::lround(x));
                e.motion.y = static_cast<Sint32>(std::lround(y));
                e.motion.state = t.pressed && !t.released ? SDL_BUTTON_LMASK : 0;
            } else {
                e.button.type = type;
                e.button.windowID = windowId;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = static_cast<Sint32>(std::lround(x));
                e.button.y = static_cast<Sint32>(std::lround(y));
            }
            SDL_PushEvent(&e);
        };
        // The three steps run in order and may all happen in one call, so a late call still sends
        // a full press and release.
        if (!t.pressed && seconds >= t.at) {
            push(SDL_MOUSEMOTION, t.x, t.y);
            // Set between the two pushes: the first motion reports no button held, and those of
            // the drag report the left one.
            t.pressed = true;
            push(SDL_MOUSEBUTTONDOWN, t.x, t.y);
        }
        if (t.pressed && !t.released) {
            // A drag moves evenly from the press to the release point over the hold.
            const double share = t.hold > 0 ? std::clamp((seconds - t.at) / t.hold, 0.0, 1.0) : 1.0;
            // Going from 100 to 300 from 1.5 s over 0.5 s, a call at 1.75 s has share 0.5 and
            // gives 200.
            const float x = t.x + (t.toX - t.x) * static_cast<float>(share);
            const float y = t.y + (t.toY - t.y) * static_cast<float>(share);
            // lastX and lastY hold the point sent last, so a tap that stays put sends no motion
            // while held.
            if (x != t.lastX || y != t.lastY) push(SDL_MOUSEMOTION, x, y);
        }
        if (t.pressed && !t.released && seconds >= t.at + t.hold) {
            push(SDL_MOUSEBUTTONUP, t.toX, t.toY);
            t.released = true;
        }
    }
}

}  // namespace isle
