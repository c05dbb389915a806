#pragma once
// Command-line flags of the isle program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace isle {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool json = false;
    bool help = false;
    bool debug = false;  // the developers' debug panel on every island
    std::optional<std::string> checkDir;
    std::optional<std::string> scene;
    float seconds = 60;
    bool secondsGiven = false;
    uint64_t seed = 1;
    std::filesystem::path dataDir;
    bool dataDirGiven = false;       // false: the default folder, which may fall back to memory
    std::filesystem::path dataRoot;  // holds scenes/ and assets/; empty: FindDataRoot decides
    std::optional<std::string> screenshot;
    std::optional<std::string> recordDir;
    std::optional<std::string> chart;  // headless: an SVG chart of the run
    std::optional<float> killAt;       // headless: print the report, then die by SIGKILL here
    std::string keys;  // --keys "1@2.0,Q@3.5": key presses at game times (see InputScript)
    std::string taps;  // --taps "270,480@1.5;270,700>270,200@3+0.8": taps, holds and drags
    int width = 540;
    int height = 960;
    // --seeds A-B: the balance sweep, one headless autoplay run per seed in parallel processes.
    uint64_t firstSeed = 0, lastSeed = 0;
    bool sweep = false;
    int jobs = 0;  // --jobs N: processes at once; 0: one per processor this process may use
    // --shard K/N: shard K (from 1) of N plays every N-th seed of the range, from the K-th.
    uint64_t shardIndex = 0, shardCount = 0;  // 0: the whole range
    // --merge FILE...: the sweep's report from the JSON reports of its shards.
    std::vector<std::string> mergeFiles;
};

// Parses argv; on a bad flag returns nullopt and sets `error` to a message naming it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// Where the store lives when --data-dir is not given.
std::filesystem::path DefaultDataDir();

// The folder holding scenes/ and assets/: --data-root if given (empty, with `error`, when it has
// no scenes/build.json), else the first of: beside the program (a copied build), the install
// prefix's share/isle-stalls, the source tree it was built from.
std::filesystem::path FindDataRoot(const Options& options, const std::filesystem::path& programDir,
                                   std::string& error);

// Makes sure the store's folder can be used. A folder given with --data-dir that cannot be
// used is an error (false, with `error`); the default folder falls back to memory, with a
// warning, by clearing `options.dataDir`.
bool PrepareDataDir(Options& options, std::string& error);

// The longest run --seconds accepts: its frame count stays far inside a 64-bit counter.
constexpr double kMostSeconds = 1e8;

}  // namespace isle
