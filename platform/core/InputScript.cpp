/*
 * Turns the key and tap texts into two time-sorted lists, then replays them into an InputState one
 * frame at a time. Parsing stops at the first bad entry and yields no script at all, so replay can
 * count on finite times of zero or more and on taps that never overlap. Replay keeps its place
 * with one cursor per list, and both only move forward. Run times must therefore not go backwards
 * between feeds, and a script object plays through once.
 */
#include "platform/core/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace isle {

namespace {

// Gives back at least one piece and keeps empty ones: "a,,b" makes three, and a trailing separator
// adds an empty last piece, which the parsers then refuse. The pieces are views into `text`, so
// they must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Copies the text because strtod needs a terminating zero. Comparing `end` with the end of the
// copy refuses trailing characters, as in "2.0s", and isfinite refuses "inf", "nan" and overflow.
// `out` may be written even when the result is false.
bool ParseNumber(std::string_view s, double& out) {
    std::string text(Trim(s));
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// The longest run a script may reach into: far beyond any recording, far inside a double's
// exact seconds.
constexpr double kLatest = 1e7;

}  // namespace

// Relies on KeyCode listing Alpha0 to Alpha9 and A to Z without gaps and in order: 'q' is 16 past
// 'a', so it maps to A + 16, which is Q.
KeyCode InputScript::KeyOf(std::string_view name) {
    if (name.size() != 1) return KeyCode::None;
    const char c = name[0];
    if (c >= '0' && c <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    return KeyCode::None;
}

std::optional<InputScript> InputScript::Parse(std::string_view keys, std::string_view taps,
                                              std::string& error) {
    InputScript script;
    auto time = [&](std::string_view text, std::string_view entry, const char* flag, double& at) {
        if (!ParseNumber(text, at) || at < 0 || at > kLatest) {
            error = std::string(flag) + ": \"" + std::string(entry) +
                    "\" needs a time in seconds from 0 to 10000000 after '@'";
            return false;
        }
        return true;
    };
    if (!Trim(keys).empty()) {
        for (std::string_view raw : Split(keys, ',')) {
            std::string_view entry = Trim(raw);
            size_t at = entry.find('@');
            if (at == std::string_view::npos) {
                error = "--keys: \"" + std::string(entry) +
                        "\" is not KEY@SECONDS (for example 1@2.0 or Q@3.5)";
                return std::nullopt;
            }
            KeyPress press;
            press.key = KeyOf(Trim(entry.substr(0, at)));
            if (press.key == KeyCode::None) {
                error = "--keys: \"" + std::string(Trim(entry.substr(0, at))) +
                        "\" is not a key; keys are the main-row digits 0-9 and the letters A-Z";
                return std::nullopt;
            }
            // The entry was cut at its first '@', so a second one lands in the time text and makes
            // it fail as a number.
            if (!time(entry.substr(at + 1), entry, "--keys", press.at)) return std::nullopt;
            script.keys_.push_back(press);
        }
    }
    std::optional<std::vector<Tap>> parsed = ParseTaps(taps, "--taps", error);
    if (!parsed) return std::nullopt;
    script.taps_ = std::move(*parsed);
    // Feed walks the keys with a single cursor and stops at the first one not yet due, so they
    // must be in time order. The stable sort keeps presses of the same time in the order they were
    // written.
    std::stable_sort(script.keys_.begin(), script.keys_.end(),
                     [](const KeyPress& a, const KeyPress& b) { return a.at < b.at; });
    return script;
}

std::optional<std::vector<InputScript::Tap>> InputScript::ParseTaps(std::string_view text,
                                                                    std::string_view source,
                                                                    std::string& error) {
    std::vector<Tap> taps;
    if (Trim(text).empty()) return taps;
    const std::string from(source);
    // "X,Y" in pixels from the top-left.
    auto point = [](std::string_view s, Vector2& out) {
        std::vector<std::string_view> xy = Split(s, ',');
        double x = 0, y = 0;
        if (xy.size() != 2 || !ParseNumber(xy[0], x) || !ParseNumber(xy[1], y) || x < 0 || y < 0 ||
            x > 100000 || y > 100000)
            return false;
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    };
    for (std::string_view raw : Split(text, ';')) {
        std::string_view entry = Trim(raw);
        auto bad = [&] {
            error = from + ": \"" + std::string(entry) +
                    "\" is not X,Y@SECONDS or X,Y@SECONDS+HOLD (pixels from the top-left, "
                    "for example 270,480@1.5+0.5), nor a drag X,Y>X2,Y2@SECONDS+HOLD";
            return std::nullopt;
        };
        const size_t at = entry.find('@');
        if (at == std::string_view::npos) return bad();
        std::string_view where = entry.substr(0, at);
        const size_t arrow = where.find('>');
        Tap tap;
        // Without an arrow the count is npos, so the whole of `where` is read as the point.
        if (!point(where.substr(0, arrow), tap.point)) return bad();
        // Equal ends are what make drag() false, so a plain tap needs this copy.
        tap.to = tap.point;
        if (arrow != std::string_view::npos && !point(where.substr(arrow + 1), tap.to))
            return bad();
        std::string_view when = entry.substr(at + 1);
        const size_t plus = when.find('+');
        if (plus != std::string_view::npos) {
            // Zero is refused too, since Tap::At divides by the hold.
            if (!ParseNumber(when.substr(plus + 1), tap.hold) || tap.hold <= 0 ||
                tap.hold > kLatest) {
                error = from + ": \"" + std::string(entry) +
                        "\" needs a hold of more than 0 seconds after '+'";
                return std::nullopt;
            }
            when = when.substr(0, plus);
        }
        if (!ParseNumber(when, tap.at) || tap.at < 0 || tap.at > kLatest) {
            error = from + ": \"" + std::string(entry) +
                    "\" needs a time in seconds from 0 to 10000000 after '@'";
            return std::nullopt;
        }
        taps.push_back(tap);
    }
    std::stable_sort(taps.begin(), taps.end(),
                     [](const Tap& a, const Tap& b) { return a.at < b.at; });
    // Once sorted, checking neighbours is enough. A tap at 1.5 with the default hold ends at 1.6,
    // so one at 1.55 is refused, while one starting exactly at the release is allowed.
    for (size_t i = 0; i + 1 < taps.size(); ++i)
        if (taps[i].at + taps[i].hold > taps[i + 1].at) {
            error = from + ": the tap at " + std::to_string(taps[i + 1].at) +
                    " s starts before the one before it is released";
            return std::nullopt;
        }
    return taps;
}

// A drag from y 700 to y 200 with a hold of 1 s is at y 575 after 0.25 s. Clamping keeps a late or
// early frame from overshooting either end.
Vector2 InputScript::Tap::At(double since) const {
    if (!drag()) return point;
    const double share = std::clamp(since / hold, 0.0, 1.0);
    return Vector2::Lerp(point, to, static_cast<float>(share));
}

// The last elements suffice: both lists are sorted, and as taps don't overlap, the last one is
// also released last.
double InputScript::lastEvent() const {
    double last = 0;
    if (!keys_.empty()) last = keys_.back().at;
    if (!taps_.empty()) last = std::max(last, taps_.back().at + taps_.back().hold);
    return last;
}

void InputScript::Feed(InputState& input, double now, float screenHeight) {
    // A tiny margin, so a time written as 2.0 is met by the frame that reaches 2.0 in floats.
    const double due = now + 1e-6;

    // Keys: last feed's presses are released, then this frame's go down.
    for (KeyCode k : held_)
        input.KeyUp(k);
    held_.clear();
    // Takes every press that has come due, so a long frame loses none. Releasing first lets a key
    // scripted for two successive frames go up before it goes down again.
    for (; nextKey_ < keys_.size() && keys_[nextKey_].at <= due; ++nextKey_) {
        input.KeyDown(keys_[nextKey_].key);
        held_.push_back(keys_[nextKey_].key);
    }

    // Pointer.
    if (taps_.empty()) return;
    // Flips y: on a 960 pixel high screen, 700 from the top is 260 from the bottom.
    auto screen = [screenHeight](Vector2 p) { return Vector2{p.x, screenHeight - p.y}; };
    // The cursor moved on at the press, so the held tap is the one before it. Each feed makes at
    // most one press or release, so even a hold shorter than a frame is seen as down in one feed
    // and up in a later one.
    if (pressed_) {
        const Tap& held = taps_[nextTap_ - 1];
        if (held.at + held.hold <= due) {
            input.PointerUp(screen(held.to));
            pressed_ = false;
        } else if (held.drag()) {
            input.SetPointerPosition(screen(held.At(now - held.at)));
        }
        return;
    }
    if (nextTap_ < taps_.size() && taps_[nextTap_].at <= due) {
        input.PointerDown(screen(taps_[nextTap_].point));
        ++nextTap_;
        pressed_ = true;
        return;
    }
    // Gliding from the last release to the next press.
    if (nextTap_ == 0) {
        // Before the first tap the pointer waits at its point. After the last release neither
        // branch runs, and the pointer is left alone.
        input.SetPointerPosition(screen(taps_.front().point));
    } else if (nextTap_ < taps_.size()) {
        const Tap& from = taps_[nextTap_ - 1];
        const Tap& to = taps_[nextTap_];
        const double leave = from.at + from.hold, span = to.at - leave;
        // With a release at 1.6 and the next press at 3.6, a feed at 2.1 gives 0.25. A span of
        // zero would divide by zero, so it goes straight to the next point.
        const float f =
            span > 0 ? static_cast<float>(std::clamp((now - leave) / span, 0.0, 1.0)) : 1;
        input.SetPointerPosition(screen(Vector2::Lerp(from.to, to.point, f)));
    }
}

}  // namespace isle
