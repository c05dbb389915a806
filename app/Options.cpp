#include "app/Options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/InputScript.h"

namespace isle {

namespace {
// Plain decimal only: strtof alone would also take "0x10", "inf" and "nan".
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}
template <class T>
bool ParseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string UsageText() {
    return "usage: isle [--scene NAME] [--data-dir DIR] [--data-root DIR] [--seed N] [--size WxH]\n"
           "            [--screenshot FILE --seconds N] [--record DIR] [--debug]\n"
           "            [--keys K] [--taps T]\n"
           "       isle --headless [--scene NAME] [--seconds N] [--seed N] [--data-dir DIR]\n"
           "            [--autoplay] [--json] [--chart FILE.svg] [--keys K] [--taps T]\n"
           "       isle --headless --autoplay --seeds A-B [--jobs N] [--seconds N] [--json]\n"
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
           "  --chart FILE     write an SVG chart of balance, island progress and purchases\n"
           "  --kill-at N      (crash tests) print the report at N game seconds, then die by "
           "SIGKILL\n"
           "  --seeds A-B      balance sweep: one run per seed (default 4 game hours each), then\n"
           "                   per island the median, 10th and 90th percentile of the time to\n"
           "                   finish it and of coins per minute\n"
           "  --jobs N         runs of a sweep at once, in separate processes (default: one per\n"
           "                   processor)\n"
           "  --data-root DIR  the folder holding scenes/ and assets/ (default: found beside the\n"
           "                   program, in its install prefix, or in the source tree)\n"
           "  --check DIR      check every scene file in DIR and exit\n"
           "  --screenshot F   save the window's picture to F (.png or .bmp) after --seconds of\n"
           "                   game time, then quit\n"
           "  --record DIR     save every frame as numbered PNGs in DIR\n"
           "  --size WxH       window size in pixels (default 540x960)\n"
           "  --debug          show the developers' debug panel on every island (F2 in the "
           "window)\n"
           "  --keys K         press keys at game times, e.g. \"1@2.0,Q@3.5,2@6\" (main-row "
           "digits\n"
           "                   and letters; the marketing scenes' beats)\n"
           "  --taps T         tap the pointer at screen pixels from the top-left at game times,\n"
           "                   e.g. \"270,480@1.5;300,400@3+0.8\" (+S holds S seconds)\n";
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
    std::vector<std::string> given;  // every flag, in order, for the combinations below
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        given.push_back(a);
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
            if (!ParseFloat(v, o.seconds) || !(o.seconds >= 0) || o.seconds > kMostSeconds) {
                error =
                    "--seconds needs a number of seconds from 0 to 100000000, got \"" + v + "\"";
                return std::nullopt;
            }
            o.secondsGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, o.seed)) {
                error = "--seed needs a whole number >= 0, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seeds") {
            if (!value(v)) return std::nullopt;
            const size_t dash = v.find('-');
            std::string last = dash == std::string::npos ? v : v.substr(dash + 1);
            if (!ParseInt(v.substr(0, dash), o.firstSeed) || !ParseInt(last, o.lastSeed) ||
                o.lastSeed < o.firstSeed || o.lastSeed - o.firstSeed >= 100000) {
                error = "--seeds needs a range of seeds FIRST-LAST, e.g. 1-32, got \"" + v + "\"";
                return std::nullopt;
            }
            o.sweep = true;
        } else if (a == "--jobs") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) {
                error = "--jobs needs a number of processes from 1 to 1024, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            // Empty would mean the default folder: the player's own saved game.
            if (v.empty()) {
                error = "--data-dir needs a folder, got \"\"";
                return std::nullopt;
            }
            o.dataDir = v;
            o.dataDirGiven = true;
        } else if (a == "--data-root") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--data-root needs the folder that holds scenes/ and assets/, got \"\"";
                return std::nullopt;
            }
            o.dataRoot = v;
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
        } else if (a == "--kill-at") {
            float at = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseFloat(v, at) || !(at >= 0) || at > kMostSeconds) {
                error =
                    "--kill-at needs a number of seconds from 0 to 100000000, got \"" + v + "\"";
                return std::nullopt;
            }
            o.killAt = at;
        } else if (a == "--chart") {
            if (!value(v)) return std::nullopt;
            o.chart = v;
        } else if (a == "--keys") {
            if (!value(v)) return std::nullopt;
            o.keys = v;
        } else if (a == "--taps") {
            if (!value(v)) return std::nullopt;
            o.taps = v;
        } else {
            error = "unknown flag \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Combinations that cannot be run, or that would quietly leave a flag out.
    auto has = [&](const char* flag) {
        return std::find(given.begin(), given.end(), flag) != given.end();
    };
    if (o.checkDir && !o.help) {
        for (const std::string& g : given)
            if (g.rfind("--", 0) == 0 && g != "--check") {
                error = "--check DIR checks the scene files and exits: it cannot be used with " + g;
                return std::nullopt;
            }
    }
    if (o.sweep) {
        // What a sweep would otherwise drop without a word.
        const std::pair<const char*, const char*> alone[] = {
            {"--data-dir", "every run of a sweep plays on an empty store of its own"},
            {"--chart", "a chart draws one run; chart a seed with --seed N --chart FILE"},
            {"--kill-at", "it kills one run (crash tests), not a sweep"},
            {"--keys", "a sweep's runs are played by the autoplayer alone"},
            {"--taps", "a sweep's runs are played by the autoplayer alone"},
        };
        for (const auto& [flag, why] : alone)
            if (has(flag)) {
                error = std::string(flag) + " cannot be used with --seeds: " + why;
                return std::nullopt;
            }
    }
    if (!o.headless && !o.checkDir) {
        for (const char* flag : {"--autoplay", "--json", "--chart", "--kill-at"})
            if (has(flag)) {
                error = std::string(flag) + " is for runs without a window: use it with --headless";
                return std::nullopt;
            }
    }
    if (o.sweep && !(o.headless && o.autoplay)) {
        error = "--seeds runs the balance sweep: use it with --headless --autoplay";
        return std::nullopt;
    }
    if (o.jobs && !o.sweep) {
        error = "--jobs sets how many seeds of a sweep run at once: use it with --seeds";
        return std::nullopt;
    }
    if (o.headless && (o.screenshot || o.recordDir)) {
        error = std::string(o.screenshot ? "--screenshot" : "--record") +
                " needs the window; it cannot be used with --headless";
        return std::nullopt;
    }
    if (o.screenshot) {
        // The picture's format follows the name: a .jpg holding PNG bytes would mislead.
        const auto ext = std::filesystem::path(*o.screenshot).extension();
        if (ext != ".png" && ext != ".bmp") {
            error =
                "--screenshot writes PNG (or BMP) pictures: give a file name ending in .png, "
                "got \"" +
                *o.screenshot + "\"";
            return std::nullopt;
        }
    }
    if (!InputScript::Parse(o.keys, o.taps, error)) return std::nullopt;
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return o;
}

namespace {
bool HasScenes(const std::filesystem::path& root) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root / "scenes" / "build.json", ec);
}

// Makes and removes a file in `dir`; the reason it cannot, or empty.
std::string WriteProbe(const std::filesystem::path& dir) {
    const std::filesystem::path probe = dir / (".isle-probe-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? std::string() : std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}
}  // namespace

std::filesystem::path FindDataRoot(const Options& options, const std::filesystem::path& programDir,
                                   std::string& error) {
    if (!options.dataRoot.empty()) {
        if (HasScenes(options.dataRoot)) return options.dataRoot;
        error = "--data-root \"" + options.dataRoot.string() +
                "\" has no scenes/build.json: give the folder that holds scenes/ and assets/";
        return {};
    }
    const std::filesystem::path candidates[] = {
        programDir,
        programDir.parent_path() / "share" / "isle-stalls",
        std::filesystem::path(ISLE_SOURCE_DIR),
    };
    for (const auto& c : candidates)
        if (!c.empty() && HasScenes(c)) return c;
    error = "cannot find the game's scenes (looked beside the program in " + programDir.string() +
            ", in " + candidates[1].string() + " and in " + candidates[2].string() +
            "); give the folder that holds scenes/ and assets/ with --data-root";
    return {};
}

bool PrepareDataDir(Options& options, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string problem;
    if (fs::exists(options.dataDir, ec) && !fs::is_directory(options.dataDir, ec)) {
        problem = "is not a folder";
    } else if (fs::create_directories(options.dataDir, ec); ec) {
        problem = "cannot be created (" + ec.message() + ")";
    } else if (!fs::is_directory(options.dataDir, ec)) {
        problem = "is not a folder";
    } else if (::access(options.dataDir.c_str(), R_OK | W_OK | X_OK) != 0) {
        problem = "cannot be written (no rights)";
    } else if (std::string why = WriteProbe(options.dataDir); !why.empty()) {
        // The rights allow it, the place does not (a kernel folder such as /sys/kernel grants
        // root every right and takes no file): only making one tells.
        problem = "cannot be written (" + why + ")";
    }
    if (problem.empty()) return true;
    if (options.dataDirGiven) {
        error = "--data-dir \"" + options.dataDir.string() + "\" " + problem;
        return false;
    }
    std::fprintf(stderr,
                 "isle: warning: the save folder \"%s\" %s; playing without saving this session "
                 "(choose a folder with --data-dir)\n",
                 options.dataDir.string().c_str(), problem.c_str());
    options.dataDir.clear();
    return true;
}

}  // namespace isle
