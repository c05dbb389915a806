#include "app/window/TapInjector.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace isle {

namespace {
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

std::optional<TapInjector> TapInjector::FromEnvironment(std::string& error) {
    const char* env = std::getenv("ISLE_INJECT_TAP");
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
        double x, y, t, h = 0.1;
        if (!Number(item.substr(0, comma), x) ||
            !Number(item.substr(comma + 1, at - comma - 1), y) || !Number(when, t) || t < 0 ||
            (!hold.empty() && (!Number(hold, h) || h < 0))) {
            error = "a tap is X,Y@SECONDS (optionally +HOLD), numbers >= 0, got \"" + item + "\"";
            return std::nullopt;
        }
        out.taps_.push_back({static_cast<float>(x), static_cast<float>(y), t, h});
    }
    return out;
}

double TapInjector::lastRelease() const {
    double last = 0;
    for (const Tap& t : taps_)
        last = std::max(last, t.at + t.hold);
    return last;
}

void TapInjector::Pump(double seconds, Uint32 windowId) {
    for (Tap& t : taps_) {
        auto push = [&](Uint32 type) {
            SDL_Event e{};
            if (type == SDL_MOUSEMOTION) {
                e.motion.type = type;
                e.motion.windowID = windowId;
                e.motion.x = static_cast<Sint32>(std::lround(t.x));
                e.motion.y = static_cast<Sint32>(std::lround(t.y));
                e.motion.state = t.pressed && !t.released ? SDL_BUTTON_LMASK : 0;
            } else {
                e.button.type = type;
                e.button.windowID = windowId;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = static_cast<Sint32>(std::lround(t.x));
                e.button.y = static_cast<Sint32>(std::lround(t.y));
            }
            SDL_PushEvent(&e);
        };
        if (!t.pressed && seconds >= t.at) {
            push(SDL_MOUSEMOTION);
            push(SDL_MOUSEBUTTONDOWN);
            t.pressed = true;
        }
        if (t.pressed && !t.released && seconds >= t.at + t.hold) {
            push(SDL_MOUSEBUTTONUP);
            t.released = true;
        }
    }
}

}  // namespace isle
