#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace isle {

namespace {
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
template <class T>
bool ParseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string UsageText() {
    return "usage: isle [--scene NAME] [--data-dir DIR] [--seed N] [--size WxH]\n"
           "            [--screenshot FILE --seconds N] [--record DIR] [--debug]\n"
           "       isle --headless [--scene NAME] [--seconds N] [--seed N] [--data-dir DIR]\n"
           "            [--autoplay] [--json]\n"
           "       isle --check DIR\n"
           "\n"
           "  --headless       run without a window on fixed 1/60 s frames and print a report\n"
           "  --scene NAME     open this scene (a build-list name or a .json path) instead of "
           "start-up\n"
           "  --seconds N      game seconds to run (headless; with --screenshot, when to take it)\n"
           "  --seed N         seed of the random source (same seed, same run)\n"
           "  --data-dir DIR   where the saved game lives (default: " +
           DefaultDataDir().string() +
           ")\n"
           "  --autoplay       a simple player taps and buys through the pointer\n"
           "  --json           print the headless report as JSON\n"
           "  --check DIR      check every scene file in DIR and exit\n"
           "  --screenshot F   save the window's picture to F after --seconds of game time, then "
           "quit\n"
           "  --record DIR     save every frame as numbered PNGs in DIR\n"
           "  --size WxH       window size in pixels (default 540x960)\n"
           "  --debug          show the developers' debug panel on every island (F2 in the "
           "window)\n";
}

std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "isle-stalls";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "isle-stalls";
    return std::filesystem::path(".isle-stalls");
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check") {
            if (!value(v)) return std::nullopt;
            o.checkDir = v;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            o.scene = v;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseFloat(v, o.seconds) || o.seconds < 0) {
                error = "--seconds needs a number of seconds >= 0, got \"" + v + "\"";
                return std::nullopt;
            }
            o.secondsGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, o.seed)) {
                error = "--seed needs a whole number >= 0, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--record") {
            if (!value(v)) return std::nullopt;
            o.recordDir = v;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find('x');
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
                !ParseInt(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels, e.g. 540x960, got \"" + v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown flag \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return o;
}

}  // namespace isle
