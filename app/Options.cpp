/*
 * Turns the command line into a checked Options value and settles the two folders the program
 * depends on. Flags() is a table whose entries hold both the help text and the function that
 * stores the value, so ParseOptions and UsageText read the same list. ParseOptions applies the
 * arguments from left to right, then CheckCombinations looks at the finished options and refuses
 * flags that do not go together. FindDataRoot and PrepareDataDir work on that result and touch the
 * file system, so they belong after ParseOptions.
 */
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
    // The filter lets signs and exponents through, so "1e3" is accepted as 1000, and it shuts out
    // the leading blanks strtof would skip. It does not check the shape: "1-2" passes here and is
    // caught below.
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // strtof stops at the first character it cannot use, so "1-2" leaves `end` on the '-' and
    // fails the comparison. The finite test refuses "1e99", which overflows a float to infinity.
    return end == s.c_str() + s.size() && std::isfinite(out);
}
// Game seconds from 0 to kMostSeconds. The range is checked on the double: as a float,
// 100000001 rounds to 100000000 and would slip through.
bool ParseSeconds(const std::string& s, float& out) {
    if (!ParseFloat(s, out)) return false;
    const double exact = std::strtod(s.c_str(), nullptr);
    return exact >= 0 && exact <= kMostSeconds;
}
// Takes the whole string as a base 10 integer of the type of `out`. from_chars skips no blanks and
// accepts no '+', and for an unsigned type no '-', so "-1" fails for a seed but would parse as an
// int. An empty string or a number too large for the type sets `ec`, and "12x" leaves `p` short of
// the end.
template <class T>
bool ParseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// One flag: its name, the placeholder of its value, its help, and what it sets.
struct Flag {
    enum class Takes { Nothing, OneValue, Values };  // Values: one or more, up to the next flag
    const char* name;
    const char* alias;  // another spelling, or nullptr
    Takes takes;
    const char* value;  // the value's placeholder in the help
    std::string help;   // lines after the first are continued under it
    // Sets the options from the value (empty for a switch); false with `error` when it is bad.
    bool (*apply)(Options& o, const std::string& v, std::string& error);
};

using T = Flag::Takes;

// In the order the help lists them.
std::vector<Flag> Flags() {
    // The table is built anew on each call. The lambdas capture nothing, which is what lets them
    // convert to the plain function pointer in Flag, so whatever a flag changes has to go through
    // `o`. Several return the assignment itself, as in `return o.headless = true`, which sets the
    // option and reports success in one go.
    return {
        {"--headless", nullptr, T::Nothing, "",
         "run without a window on fixed 1/60 s frames and print a report",
         [](Options& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--scene", nullptr, T::OneValue, "NAME",
         "open this scene (a build-list name or a .json path) instead of start-up",
         [](Options& o, const std::string& v, std::string&) {
             o.scene = v;
             return true;
         }},
        {"--seconds", nullptr, T::OneValue, "N",
         "game seconds to run (headless; with --screenshot, when to take it)",
         [](Options& o, const std::string& v, std::string& error) {
             if (!ParseSeconds(v, o.seconds)) {
                 error =
                     "--seconds needs a number of seconds from 0 to 100000000, got \"" + v + "\"";
                 return false;
             }
             // Records that the flag was given, which the number cannot tell: --seconds 60 leaves
             // the same value as the default.
             return o.secondsGiven = true;
         }},
        {"--seed", nullptr, T::OneValue, "N", "seed of the random source (same seed, same run)",
         [](Options& o, const std::string& v, std::string& error) {
             if (ParseInt(v, o.seed)) return true;
             error = "--seed needs a whole number >= 0, got \"" + v + "\"";
             return false;
         }},
        {"--data-dir", nullptr, T::OneValue, "DIR",
         "where the saved game lives (default: " + DefaultDataDir().string() + ")",
         [](Options& o, const std::string& v, std::string& error) {
             // Empty would mean the default folder: the player's own saved game.
             if (v.empty()) {
                 error = "--data-dir needs a folder, got \"\"";
                 return false;
             }
             o.dataDir = v;
             return o.dataDirGiven = true;
         }},
        {"--autoplay", nullptr, T::Nothing, "", "a simple player taps and buys through the pointer",
         [](Options& o, const std::string&, std::string&) { return o.autoplay = true; }},
        {"--json", nullptr, T::Nothing, "", "print the headless report as JSON",
         [](Options& o, const std::string&, std::string&) { return o.json = true; }},
        {"--chart", nullptr, T::OneValue, "FILE",
         "write an SVG chart of balance, island progress and purchases",
         [](Options& o, const std::string& v, std::string&) {
             o.chart = v;
             return true;
         }},
        {"--kill-at", nullptr, T::OneValue, "N",
         "(crash tests) print the report at N game seconds, then die by SIGKILL",
         [](Options& o, const std::string& v, std::string& error) {
             // Parsed into a local first because killAt is an optional: it stays unset unless the
             // number is good, and 0 is a valid moment, distinct from no kill at all.
             float at = 0;
             if (!ParseSeconds(v, at)) {
                 error =
                     "--kill-at needs a number of seconds from 0 to 100000000, got \"" + v + "\"";
                 return false;
             }
             o.killAt = at;
             return true;
         }},
        {"--seeds", nullptr, T::OneValue, "A-B",
         "balance sweep: one run per seed (default 4 game hours each), then\n"
         "per island the median, 10th and 90th percentile of the time to\n"
         "finish it and of coins per minute",
         [](Options& o, const std::string& v, std::string& error) {
             // "1-32" splits into 1 and 32. Without a dash the whole text serves as both ends, so
             // "7" means the single seed 7. A leading dash, as in "-5", leaves an empty first
             // number, which ParseInt refuses.
             const size_t dash = v.find('-');
             std::string last = dash == std::string::npos ? v : v.substr(dash + 1);
             // The order of these tests matters: the seeds are unsigned, so the subtraction has to
             // wait until last < first is ruled out, or it would wrap to a huge number. A
             // difference below 100000 allows at most 100000 seeds, such as 1-100000, and keeps
             // the later last - first + 1 from overflowing.
             if (!ParseInt(v.substr(0, dash), o.firstSeed) || !ParseInt(last, o.lastSeed) ||
                 o.lastSeed < o.firstSeed || o.lastSeed - o.firstSeed >= 100000) {
                 error = "--seeds needs a range of seeds FIRST-LAST, e.g. 1-32, got \"" + v + "\"";
                 return false;
             }
             return o.sweep = true;
         }},
        {"--jobs", nullptr, T::OneValue, "N",
         "runs of a sweep at once, in separate processes (default: one per\n"
         "processor this process may run on)",
         [](Options& o, const std::string& v, std::string& error) {
             // 0 is refused although it parses, since Options uses 0 for one process per processor
             // and CheckCombinations reads a non-zero count as the flag having been given.
             if (ParseInt(v, o.jobs) && o.jobs >= 1 && o.jobs <= 1024) return true;
             error = "--jobs needs a number of processes from 1 to 1024, got \"" + v + "\"";
             return false;
         }},
        {"--shard", nullptr, T::OneValue, "K/N",
         "play shard K of N of the sweep's seeds (K counts from 1): every N-th\n"
         "seed of the range, from its K-th; print the report with --json",
         [](Options& o, const std::string& v, std::string& error) {
             const size_t slash = v.find('/');
             if (slash == std::string::npos || !ParseInt(v.substr(0, slash), o.shardIndex) ||
                 !ParseInt(v.substr(slash + 1), o.shardCount)) {
                 error =
                     "--shard needs K/N, shard K of N counted from 1 (e.g. 2/8), got \"" + v + "\"";
                 return false;
             }
             // The count is settled before the index, so "1/0" is told about the count. A zero
             // must not get through, as it stands for the whole range in Options.
             if (o.shardCount < 1) {
                 error = "--shard \"" + v + "\": a sweep is cut into at least 1 shard";
                 return false;
             }
             if (o.shardIndex < 1 || o.shardIndex > o.shardCount) {
                 const std::string n = std::to_string(o.shardCount);
                 error = "--shard \"" + v + "\": shards count from 1, so the shards of " + n +
                         " are 1/" + n + " to " + n + "/" + n;
                 return false;
             }
             return true;
         }},
        {"--merge", nullptr, T::Values, "FILE...",
         "print the report of a sweep from the --json reports of its shards",
         [](Options& o, const std::string& v, std::string&) {
             // The loop in ParseOptions calls this once per file, so it appends where other flags
             // overwrite. Two --merge flags add up to one list.
             o.mergeFiles.push_back(v);
             return true;
         }},
        {"--data-root", nullptr, T::OneValue, "DIR",
         "the folder holding scenes/ and assets/ (default: found beside the\n"
         "program, in its install prefix, or in the source tree)",
         [](Options& o, const std::string& v, std::string& error) {
             if (v.empty()) {
                 error = "--data-root needs the folder that holds scenes/ and assets/, got \"\"";
                 return false;
             }
             o.dataRoot = v;
             return true;
         }},
        {"--check", nullptr, T::OneValue, "DIR", "check every scene file in DIR and exit",
         [](Options& o, const std::string& v, std::string&) {
             o.checkDir = v;
             return true;
         }},
        {"--screenshot", nullptr, T::OneValue, "F",
         "save the window's picture to F (.png or .bmp) after --seconds of\n"
         "game time, then quit",
         [](Options& o, const std::string& v, std::string&) {
             o.screenshot = v;
             return true;
         }},
        {"--record", nullptr, T::OneValue, "DIR", "save every frame as numbered PNGs in DIR",
         [](Options& o, const std::string& v, std::string&) {
             o.recordDir = v;
             return true;
         }},
        {"--size", nullptr, T::OneValue, "WxH", "window size in pixels (default 540x960)",
         [](Options& o, const std::string& v, std::string& error) {
             size_t x = v.find('x');
             // The separator is a lower-case x, so "540X960" is refused. Both sides may run from
             // 64 to 8192 inclusive, and the lower limit also keeps out the zero and negative
             // sizes that a signed int would parse.
             if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
                 !ParseInt(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                 o.width > 8192 || o.height > 8192) {
                 error = "--size needs WIDTHxHEIGHT in pixels, e.g. 540x960, got \"" + v + "\"";
                 return false;
             }
             return true;
         }},
        {"--debug", nullptr, T::Nothing, "",
         "show the developers' debug panel on every island (F2 in the window)",
         [](Options& o, const std::string&, std::string&) { return o.debug = true; }},
        {"--keys", nullptr, T::OneValue, "K",
         "press keys at run times, e.g. \"1@2.0,Q@3.5,2@6\" (main-row digits\n"
         "and letters; the marketing scenes' beats)",
         [](Options& o, const std::string& v, std::string&) {
             o.keys = v;
             return true;
         }},
        {"--taps", nullptr, T::OneValue, "T",
         "tap the pointer at screen pixels from the top-left at run times,\n"
         "e.g. \"270,480@1.5;300,400@3+0.8\" (+S holds S seconds); a drag\n"
         "X,Y>X2,Y2@S+H moves from one point to the other over the hold",
         [](Options& o, const std::string& v, std::string&) {
             o.taps = v;
             return true;
         }},
        {"--help", "-h", T::Nothing, "", "print this help and exit",
         [](Options& o, const std::string&, std::string&) { return o.help = true; }},
    };
}

// Flags that cannot be run together, or that would quietly leave one out; `given` holds every
// flag in the order given.
bool CheckCombinations(const Options& o, const std::vector<std::string>& given,
                       std::string& error) {
    auto has = [&](const char* flag) {
        return std::find(given.begin(), given.end(), flag) != given.end();
    };
    // The modes that run alone.
    struct Alone {
        bool on;
        const char* flag;
        const char* what;
        const char* allowed;  // the one flag it takes, or nullptr
    };
    const Alone alone[] = {
        {o.checkDir.has_value(), "--check", "--check DIR checks the scene files and exits",
         nullptr},
        {!o.mergeFiles.empty(), "--merge",
         "--merge FILE... prints a sweep's report from the reports of its shards", "--json"},
    };
    for (const Alone& mode : alone) {
        if (!mode.on || o.help) continue;
        // The mode's own flag may be repeated, and --merge may have --json beside it. When both
        // --check and --merge are given, the first entry of the table speaks: --check cannot be
        // used with --merge.
        for (const std::string& g : given)
            if (g.rfind("--", 0) == 0 && g != mode.flag && !(mode.allowed && g == mode.allowed)) {
                error = std::string(mode.what) + ": it cannot be used with " + g;
                return false;
            }
    }
    // This comes before the headless test so that --seeds 1-4 --chart F is told at once why a
    // sweep has no chart, instead of being sent to --headless and then refused again.
    if (o.sweep) {
        // What a sweep would otherwise drop without a word.
        const std::pair<const char*, const char*> dropped[] = {
            {"--data-dir", "every run of a sweep plays on an empty store of its own"},
            {"--chart", "a chart draws one run; chart a seed with --seed N --chart FILE"},
            {"--kill-at", "it kills one run (crash tests), not a sweep"},
            {"--keys", "a sweep's runs are played by the autoplayer alone"},
            {"--taps", "a sweep's runs are played by the autoplayer alone"},
        };
        for (const auto& [flag, why] : dropped)
            if (has(flag)) {
                error = std::string(flag) + " cannot be used with --seeds: " + why;
                return false;
            }
    }
    if (!o.headless && !o.checkDir && o.mergeFiles.empty()) {
        for (const char* flag : {"--autoplay", "--json", "--chart", "--kill-at"})
            if (has(flag)) {
                error = std::string(flag) + " is for runs without a window: use it with --headless";
                return false;
            }
    }
    if (o.sweep && !(o.headless && o.autoplay)) {
        error = "--seeds runs the balance sweep: use it with --headless --autoplay";
        return false;
    }
    // jobs and shardCount start at 0 and their flags accept nothing below 1, so a non-zero value
    // here means that the flag was given.
    if (o.jobs && !o.sweep) {
        error = "--jobs sets how many seeds of a sweep run at once: use it with --seeds";
        return false;
    }
    if (o.shardCount && !o.sweep) {
        error = "--shard plays part of a sweep's seeds: use it with --seeds";
        return false;
    }
    // With more shards than seeds, the last shards would have nothing to play: seeds 1-4 are 4 - 1
    // + 1 = 4 seeds, so --shard 5/5 is refused. Without a sweep the count and both seeds are still
    // 0, and 0 > 1 lets the run pass.
    if (o.shardCount > o.lastSeed - o.firstSeed + 1) {
        error = "--shard " + std::to_string(o.shardIndex) + "/" + std::to_string(o.shardCount) +
                ": seeds " + std::to_string(o.firstSeed) + "-" + std::to_string(o.lastSeed) +
                " are too few for " + std::to_string(o.shardCount) +
                " shards (each shard plays at least one seed)";
        return false;
    }
    if (o.headless && (o.screenshot || o.recordDir)) {
        error = std::string(o.screenshot ? "--screenshot" : "--record") +
                " needs the window; it cannot be used with --headless";
        return false;
    }
    if (o.screenshot) {
        // The picture's format follows the name: a .jpg holding PNG bytes would mislead.
        const auto ext = std::filesystem::path(*o.screenshot).extension();
        if (ext != ".png" && ext != ".bmp") {
            error =
                "--screenshot writes PNG (or BMP) pictures: give a file name ending in .png, "
                "got \"" +
                *o.screenshot + "\"";
            return false;
        }
    }
    // The script is parsed here for its verdict alone, so that bad --keys or --taps text is
    // refused along with the other flags. The parsed result is dropped and Options keeps the two
    // strings as typed.
    return InputScript::Parse(o.keys, o.taps, error).has_value();
}

}  // namespace

// The synopsis at the top is written by hand, while the list below it comes from Flags(). A new
// flag therefore appears in the list by itself but has to be added to the synopsis. Aliases such
// as -h are not printed.
std::string UsageText() {
    std::string out =
        "usage: isle [--scene NAME] [--data-dir DIR] [--data-root DIR] [--seed N] [--size WxH]\n"
        "            [--screenshot FILE --seconds N] [--record DIR] [--debug]\n"
        "            [--keys K] [--taps T]\n"
        "       isle --headless [--scene NAME] [--seconds N] [--seed N] [--data-dir DIR]\n"
        "            [--autoplay] [--json] [--chart FILE.svg] [--keys K] [--taps T]\n"
        "       isle --headless --autoplay --seeds A-B [--jobs N] [--seconds N] [--json]\n"
        "            [--shard K/N]\n"
        "       isle --merge FILE... [--json]\n"
        "       isle --check DIR\n"
        "\n";
    for (const Flag& f : Flags()) {
        std::string named = f.name;
        if (*f.value) named += std::string(" ") + f.value;
        // The help's column, or a line of its own for a name too long for it.
        const size_t column = 19;
        std::string line = "  " + named;
        // At least two blanks separate a name from its help. "  --data-root DIR" is 17 characters,
        // and 17 + 2 just fits the 19; anything longer gets its help on the next line, indented to
        // the same column.
        line += line.size() + 2 <= column ? std::string(column - line.size(), ' ')
                                          : "\n" + std::string(column, ' ');
        for (size_t start = 0;;) {
            // On the last line `end` is npos, so end - start is far more than what is left, and
            // substr stops at the end of the string.
            const size_t end = f.help.find('\n', start);
            line += f.help.substr(start, end - start) + "\n";
            if (end == std::string::npos) break;
            line += std::string(column, ' ');
            start = end + 1;
        }
        out += line;
    }
    return out;
}

// An empty variable counts as unset; otherwise an empty XDG_DATA_HOME would put the save in the
// current folder. With neither variable set the result is a relative path, so the saved game then
// depends on where the program was started.
std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "isle-stalls";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "isle-stalls";
    return std::filesystem::path(".isle-stalls");
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    const std::vector<Flag> flags = Flags();
    Options o;
    std::vector<std::string> given;  // every flag, in order, for the combinations
    // The loop steps from flag to flag: values are consumed by the ++i further down, so whatever
    // stands at args[i] here must be a flag, and a stray word is reported as unknown. Repeating a
    // flag that takes one value overwrites the first, so the last one wins.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        given.push_back(a);
        const auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) {
            return a == f.name || (f.alias && a == f.alias);
        });
        if (flag == flags.end()) {
            error = "unknown flag \"" + a + "\"";
            return std::nullopt;
        }
        // A value never starts with "--": "--seconds --json" lacks the seconds.
        auto isValue = [&](size_t at) { return at < args.size() && args[at].rfind("--", 0) != 0; };
        if (flag->takes != T::Nothing && !isValue(i + 1)) {
            error = a + " needs a value";
            return std::nullopt;
        }
        // The body runs once for a switch or a single value. For "--merge a.json b.json --json" it
        // runs twice and stops before --json, leaving i on b.json for the outer ++i.
        do {
            const std::string v = flag->takes == T::Nothing ? std::string() : args[++i];
            if (!flag->apply(o, v, error)) return std::nullopt;
        } while (flag->takes == T::Values && isValue(i + 1));
    }
    if (!CheckCombinations(o, given, error)) return std::nullopt;
    // Empty here means that --data-dir was not given, as the flag refuses an empty value. After
    // PrepareDataDir an empty path means something else: nothing is saved.
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return o;
}

namespace {
// The presence of scenes/build.json is what marks a data root. The error_code form makes a path
// that cannot be examined answer false instead of throwing, so FindDataRoot can go on to its next
// candidate.
bool HasScenes(const std::filesystem::path& root) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root / "scenes" / "build.json", ec);
}

// Makes and removes a file in `dir`; the reason it cannot, or empty.
std::string WriteProbe(const std::filesystem::path& dir) {
    const std::filesystem::path probe = dir / (".isle-probe-" + std::to_string(::getpid()));
    // O_EXCL makes open fail rather than touch a file that is already there, and the process id in
    // the name keeps two running programs apart. EEXIST counts as success below, and that file is
    // left alone.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? std::string() : std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}
}  // namespace

std::filesystem::path FindDataRoot(const Options& options, const std::filesystem::path& programDir,
                                   std::string& error) {
    // A folder named by hand is final: if it has no scenes, the search below is not tried, so a
    // mistyped path does not end up running other data.
    if (!options.dataRoot.empty()) {
        if (HasScenes(options.dataRoot)) return options.dataRoot;
        error = "--data-root \"" + options.dataRoot.string() +
                "\" has no scenes/build.json: give the folder that holds scenes/ and assets/";
        return {};
    }
    // With programDir /usr/bin the second candidate is /usr/share/isle-stalls. The order decides
    // which data is used when several exist, and the message below picks its paths by index, so
    // the two must change together.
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
    // The chain runs from simple questions to a real attempt at writing, and the first failure is
    // the one reported. create_directories makes missing parents too; it returns false for a
    // folder that already exists, so its result is ignored and `ec` decides.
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
    // The warning goes to stderr, which keeps it out of whatever the program prints on stdout.
    std::fprintf(stderr,
                 "isle: warning: the save folder \"%s\" %s; playing without saving this session "
                 "(choose a folder with --data-dir)\n",
                 options.dataDir.string().c_str(), problem.c_str());
    options.dataDir.clear();
    return true;
}

}  // namespace isle
