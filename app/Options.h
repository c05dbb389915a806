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
    std::optional<std::string> screenshot;
    std::optional<std::string> recordDir;
    int width = 540;
    int height = 960;
};

// Parses argv; on a bad flag returns nullopt and sets `error` to a message naming it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// Where the store lives when --data-dir is not given.
std::filesystem::path DefaultDataDir();

}  // namespace isle
