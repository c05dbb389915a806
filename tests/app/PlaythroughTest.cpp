// A fresh store played headless from start-up, through the comic, into the first island by the
// autoplayer; then the same store again, which must resume where it stopped.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "tests/app/RunIsle.h"

using isle::RunIsle;

namespace {

// The first "name: N" of the report; -1 if there is none.
long long Figure(const std::string& report, const std::string& name) {
    const std::string label = name + ": ";
    for (size_t at = report.find(label); at != std::string::npos; at = report.find(label, at + 1)) {
        size_t digits = at + label.size();
        if (digits < report.size() && report[digits] == '-') ++digits;
        if (digits < report.size() && std::isdigit(static_cast<unsigned char>(report[digits])))
            return std::stoll(report.substr(at + label.size()));
    }
    return -1;
}

class Playthrough : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        store = fs::temp_directory_path() / ("isle_play_" + std::to_string(::getpid()));
        fs::remove_all(store);
        other = store.string() + "_twin";
        fs::remove_all(other);
    }
    void TearDown() override {
        std::filesystem::remove_all(store);
        std::filesystem::remove_all(other);
    }
    std::string Play(const std::filesystem::path& dir, int seconds) {
        int code = -1;
        std::string out = RunIsle("--headless --autoplay --seconds " + std::to_string(seconds) +
                                      " --seed 1 --data-dir " + dir.string(),
                                  code);
        EXPECT_EQ(code, 0) << out;
        return out;
    }
    std::filesystem::path store, other;
};

// The text of the report's section of island `n` (1-based); empty if there is none.
std::string IslandSection(const std::string& report, int n) {
    size_t at = report.find("\nisland " + std::to_string(n) + ": ");
    if (at == std::string::npos) return "";
    size_t end = report.find("\nisland " + std::to_string(n + 1) + ": ", at + 1);
    return report.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The figures of the "island state:" line, in order.
std::vector<long long> StateLine(const std::string& report) {
    std::vector<long long> out;
    size_t at = report.find("island state:");
    size_t end = report.find('\n', at);
    if (at == std::string::npos) return out;
    for (size_t i = at; i < end; ++i)
        if (std::isdigit(static_cast<unsigned char>(report[i])) &&
            !std::isdigit(static_cast<unsigned char>(report[i - 1]))) {
            out.push_back(std::stoll(report.substr(i)));
        }
    return out;
}

TEST_F(Playthrough, FreshStorePlaysTheIslandAndResumesOnTheNextRun) {
    std::string first = Play(store, 150);
    EXPECT_NE(first.find("scene: GameScene"), std::string::npos) << first;
    EXPECT_GE(Figure(first, "scenes entered"), 3) << "start-up, comic, island\n" << first;
    EXPECT_GE(Figure(first, "stations open"), 1) << first;
    EXPECT_GT(Figure(first, "customers served"), 0) << first;
    EXPECT_GT(Figure(first, "levels bought"), 0) << first;
    EXPECT_NE(first.find("coins accounted for: yes"), std::string::npos) << first;

    // The same seed on a fresh store prints the same report, byte for byte.
    EXPECT_EQ(Play(other, 150), first);

    // Again on the same store: no comic, and the island resumes with its balance and levels.
    std::string second = Play(store, 30);
    EXPECT_EQ(Figure(second, "scenes entered"), 2) << "start-up, then straight to the island\n"
                                                   << second;
    EXPECT_GE(Figure(second, "stations open"), Figure(first, "stations open")) << second;
    long long balanceBefore = Figure(first, "balance");
    long long earned = Figure(second, "coins earned");
    long long spent = Figure(second, "coins spent");
    EXPECT_EQ(Figure(second, "balance"), balanceBefore + earned - spent)
        << "the balance carries over exactly\n"
        << first << second;
}

TEST_F(Playthrough, FourHoursFinishTheFirstIslandAndMoveOnTheSameWayTwice) {
    namespace fs = std::filesystem;
    const fs::path chart = store.string() + "_chart.svg";
    const std::string args = " --headless --autoplay --seconds 14400 --seed 1 --data-dir ";
    const char* bin = std::getenv("ISLE_BIN");
    const std::string isle = bin ? bin : ISLE_BINARY_DIR "/isle";
    // Both fresh stores at once: each run is a process of its own.
    FILE* a = popen(
        (isle + args + store.string() + " --chart " + chart.string() + " 2>/dev/null").c_str(),
        "r");
    FILE* b = popen((isle + args + other.string() + " 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(a && b);
    auto drain = [](FILE* p) {
        std::string out;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            out.append(buf.data(), n);
        EXPECT_EQ(pclose(p), 0);
        return out;
    };
    std::string first = drain(a), second = drain(b);

    EXPECT_EQ(first, second) << "same seed, fresh stores: the same report, byte for byte";
    std::string cove = IslandSection(first, 1);
    EXPECT_NE(cove.find("island 1: GameScene"), std::string::npos) << first;
    EXPECT_NE(cove.find("station: Coconut (10)"), std::string::npos) << cove;
    EXPECT_NE(cove.find("star: Coconut star 1"), std::string::npos) << cove;
    EXPECT_NE(cove.find("upgrade: "), std::string::npos) << cove;
    EXPECT_NE(cove.find("next island: "), std::string::npos) << cove;
    EXPECT_NE(cove.find("finished in 0:"), std::string::npos) << cove;
    EXPECT_NE(cove.find("coins per minute:"), std::string::npos) << cove;
    EXPECT_NE(IslandSection(first, 2).find("island 2: MarketScene"), std::string::npos) << first;
    EXPECT_NE(first.find("coins accounted for: yes"), std::string::npos) << first;
    // The waits: a stretch with nothing affordable holds no purchase, so it is never longer than
    // the longest wait between two; Coconut Cove keeps a player who spends at once busy.
    const std::string waits = "longest wait with nothing affordable: ";
    ASSERT_NE(cove.find(waits), std::string::npos) << cove;
    auto seconds = [](const std::string& s, size_t at) {
        return std::stol(s.substr(at)) * 3600 + std::stol(s.substr(at + 2)) * 60 +
               std::stol(s.substr(at + 5));
    };
    const long none = seconds(cove, cove.find(waits) + waits.size());
    const long between = seconds(cove, cove.find("between two purchases: ") + 23);
    EXPECT_GT(none, 0) << cove;
    EXPECT_LE(none, between) << cove;
    EXPECT_LE(none, 5 * 60) << cove;

    std::ifstream in(chart);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u) << "the chart is an SVG picture";
    EXPECT_NE(svg.find("1 Coconut Cove"), std::string::npos)
        << "bands named as the player reads them";
    EXPECT_NE(svg.find("2 Market Harbour"), std::string::npos);
    EXPECT_NE(svg.find("<polyline"), std::string::npos) << "the balance and progress lines";
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    fs::remove(chart);
}

TEST_F(Playthrough, AKilledGameResumesWhereItsStoreStopped) {
    // Killed by SIGKILL twenty minutes into the first island, after its tutorials.
    int code = -1;
    std::string killed = RunIsle(
        "--headless --autoplay --seconds 3000 --kill-at 1300 --seed 1 "
        "--data-dir " +
            store.string(),
        code);
    ASSERT_NE(code, 0) << "the process died";
    ASSERT_NE(killed.find("island state:"), std::string::npos) << killed;
    std::string resumed = RunIsle("--headless --seconds 2 --data-dir " + store.string(), code);
    ASSERT_EQ(code, 0) << resumed;

    EXPECT_EQ(Figure(resumed, "scenes entered"), 2) << "no comic: straight back to the island";
    EXPECT_NE(resumed.find("island 1: GameScene"), std::string::npos) << resumed;
    // Levels: "levels bought: N (TOTAL of ...)" at the kill; the resumed island starts there.
    std::string at = IslandSection(killed, 1), back = IslandSection(resumed, 1);
    long long levelsAtKill = Figure(at, "  levels bought");
    long long levelsBack = std::stoll(back.substr(back.find("levels bought: 0 (") + 18));
    EXPECT_GT(levelsAtKill, 10);
    EXPECT_EQ(levelsBack, levelsAtKill) << "every level is stored when it is paid for";

    // stations, slots ready, workers, customer points, boosts; then both tutorials done.
    std::vector<long long> before = StateLine(killed), after = StateLine(resumed);
    ASSERT_EQ(before.size(), 5u) << killed;
    ASSERT_EQ(after.size(), 5u) << resumed;
    EXPECT_EQ(after[0], before[0]) << "stations";
    EXPECT_LE(before[1] - after[1], 1) << "slots ready: at most a crate tapped just before";
    EXPECT_LE(after[1], before[1]);
    EXPECT_LE(before[2] - after[2], 1) << "workers: at most a box tapped just before";
    EXPECT_LE(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]) << "customer points opened by boosts";
    EXPECT_EQ(after[4], before[4]) << "boosts";
    EXPECT_GT(before[4], 0);
    EXPECT_NE(resumed.find("tutorials done boost island"), std::string::npos) << resumed;

    // The balance is the one of a moment shortly before the kill: purchases are stored as they
    // are paid, earnings at the next timed flush, so only the last earnings may be missing. A
    // headless run outpaces real time, so its timed flush comes after autoFlushPlaySeconds of
    // play; the bound allows five times that, for the minutes cut at the kill and a flush the
    // writer may not have finished when the kill came.
    const size_t window =
        static_cast<size_t>(std::ceil(5 * isle::PreferenceStore().autoFlushPlaySeconds / 60));
    long long balanceAtKill = Figure(killed, "balance");
    long long balanceBack = Figure(resumed, "balance");
    std::string perMinute = at.substr(at.find("coins per minute:"));
    std::vector<long long> minutes;
    for (size_t i = perMinute.find(':') + 1; i < perMinute.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(perMinute[i])) &&
            !std::isdigit(static_cast<unsigned char>(perMinute[i - 1])))
            minutes.push_back(std::stoll(perMinute.substr(i)));
    ASSERT_GE(minutes.size(), window);
    long long lastMinutes = 0;
    for (size_t i = minutes.size() - window; i < minutes.size(); ++i)
        lastMinutes += minutes[i];
    EXPECT_LE(balanceBack, balanceAtKill);
    EXPECT_GE(balanceBack, balanceAtKill - lastMinutes)
        << "lost more than the earnings of the last " << window << " minutes\n"
        << killed << resumed;
}

TEST_F(Playthrough, PickupsTappedOnTheWayAreCountedCoinForCoin) {
    std::string report = Play(store, 600);
    const long long pickups = Figure(report, "pickups tapped");
    EXPECT_GT(pickups, 0) << report;
    EXPECT_EQ(Figure(report, "on pickups"), pickups) << "every tap on a pickup pays\n" << report;
    EXPECT_EQ(Figure(report, "coins earned"), Figure(report, "paid by customers") +
                                                  Figure(report, "by pickups") +
                                                  Figure(report, "other"))
        << report;
    EXPECT_NE(report.find("coins accounted for: yes"), std::string::npos) << report;
}

}  // namespace
