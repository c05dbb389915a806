// A fresh store played headless from start-up, through the comic, into the first island by the
// autoplayer; then the same store again, which must resume where it stopped.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string RunIsle(const std::string& args, int& code) {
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
    int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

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

TEST_F(Playthrough, FreshStorePlaysTheIslandAndResumesOnTheNextRun) {
    std::string first = Play(store, 150);
    EXPECT_NE(first.find("scene: GameScene"), std::string::npos) << first;
    EXPECT_GE(Figure(first, "scenes entered"), 3) << "start-up, comic, island\n" << first;
    EXPECT_GE(Figure(first, "stations open"), 1) << first;
    EXPECT_GT(Figure(first, "customers served"), 0) << first;
    EXPECT_GT(Figure(first, "levels bought"), 0) << first;
    EXPECT_NE(first.find("payments match prices: yes"), std::string::npos) << first;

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

}  // namespace
