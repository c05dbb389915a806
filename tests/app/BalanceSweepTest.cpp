// The balance sweep: figures per island from many runs, and runs that repeat themselves.

#include "app/SweepSummary.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace isle {
namespace {

std::string RunIsle(const std::string& args) {
    const char* bin = std::getenv("ISLE_BIN");
    std::string cmd =
        std::string(bin ? bin : ISLE_BINARY_DIR "/isle") + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    EXPECT_EQ(pclose(p), 0) << cmd;
    return out;
}

IslandRun Island(const char* scene, double entered, double left, double end, int64_t coins) {
    return {scene, entered, left, end, coins};
}

TEST(BalanceSweepTest, FiguresPerIslandArePercentilesOverTheRunsThatGotThere) {
    // Ten runs finish the first island after 10, 20, ... 100 minutes earning 60 coins a
    // minute times the run's number; the first five reach the second and never finish it.
    std::vector<std::vector<IslandRun>> runs;
    for (int i = 1; i <= 10; ++i) {
        const double finish = 600.0 * i;
        std::vector<IslandRun> run{Island("Startup", 0, 0, 0, 0),
                                   Island("GameScene", 0, finish, finish, 60 * i * 10 * i)};
        if (i <= 5) run.push_back(Island("MarketScene", finish, -1, 7200, 0));
        runs.push_back(run);
    }
    const auto islands = Summarise(runs);
    ASSERT_EQ(islands.size(), 2u) << "the start-up scene is no island";
    const IslandSummary& first = islands[0];
    EXPECT_EQ(first.scene, "GameScene");
    EXPECT_EQ(first.runs, 10);
    EXPECT_EQ(first.finished, 10);
    EXPECT_DOUBLE_EQ(first.finishMedian, 3300);  // between 50 and 60 minutes
    EXPECT_DOUBLE_EQ(first.finishP10, 1140);     // 19 minutes: a tenth of the way from 10 to 100
    EXPECT_DOUBLE_EQ(first.finishP90, 5460);
    EXPECT_DOUBLE_EQ(first.coinsMedian, 330);
    const IslandSummary& second = islands[1];
    EXPECT_EQ(second.scene, "MarketScene");
    EXPECT_EQ(second.runs, 5);
    EXPECT_EQ(second.finished, 0);
    EXPECT_DOUBLE_EQ(second.coinsMedian, 0);
    EXPECT_NE(SweepText(islands, 1, 10).find("0/5"), std::string::npos);
    auto json = nlohmann::json::parse(SweepJson(islands, 1, 10));
    EXPECT_TRUE(json["islands"][1]["secondsToFinish"].is_null());
    EXPECT_DOUBLE_EQ(json["islands"][0]["secondsToFinish"]["median"].get<double>(), 3300);
}

// Same seeds, same figures, however many run at once; each run on a store of its own.
TEST(BalanceSweepTest, ASweepRepeatsItselfWhateverTheNumberOfJobs) {
    const std::string args = "--headless --autoplay --seeds 1-3 --seconds 240 --json";
    const std::string one = RunIsle(args + " --jobs 1");
    const std::string three = RunIsle(args + " --jobs 3");
    EXPECT_EQ(one, three);
    auto json = nlohmann::json::parse(one);
    ASSERT_FALSE(json["islands"].empty()) << one;
    EXPECT_EQ(json["islands"][0]["scene"], "GameScene");
    EXPECT_EQ(json["islands"][0]["runs"], 3);
    EXPECT_GT(json["islands"][0]["coinsPerMinute"]["median"].get<double>(), 0);
}

// A run is the same game however often it is played: same seed, same fresh store, same report.
TEST(BalanceSweepTest, AnAutoplayRunRepeatsItsReportByteForByte) {
    namespace fs = std::filesystem;
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        fs::path dir = fs::temp_directory_path() /
                       ("isle_repeat_" + std::to_string(::getpid()) + "_" + std::to_string(i));
        fs::remove_all(dir);
        reports[i] = RunIsle(
            "--headless --autoplay --scene GameScene --seconds 600 --seed 5 --json "
            "--data-dir " +
            dir.string());
        fs::remove_all(dir);
    }
    EXPECT_FALSE(reports[0].empty());
    EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
}  // namespace isle
