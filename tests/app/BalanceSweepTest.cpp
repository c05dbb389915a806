// The balance sweep: figures per island from many runs, and runs that repeat themselves.

#include "app/SweepSummary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/RunIsle.h"

extern char** environ;

namespace isle {
namespace {

// The sweep's output; every sweep here must end well.
std::string RunIsle(const std::string& args) {
    int status = 0;
    std::string out = isle::RunIsle(args, status);
    EXPECT_EQ(status, 0) << "isle " << args;
    return out;
}

IslandRun Island(const char* scene, double entered, double left, double end, int64_t coins,
                 double unaffordable = 0, double between = 0) {
    return {scene, entered, left, end, coins, unaffordable, between};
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
    const SweepRuns all{1, 10, 10, {}, ""};
    EXPECT_NE(SweepText(islands, all).find("0/5"), std::string::npos);
    auto json = nlohmann::json::parse(SweepJson(islands, all));
    EXPECT_TRUE(json["islands"][1]["secondsToFinish"].is_null());
    EXPECT_DOUBLE_EQ(json["islands"][0]["secondsToFinish"]["median"].get<double>(), 3300);
}

// The two waits of every run that reached an island, finished or not: percentiles and the
// worst, in the text (minutes) and the JSON (seconds).
TEST(BalanceSweepTest, TheWaitsPerIslandAreSpreadOverEveryRunThatGotThere) {
    // Runs 1..10 wait 36·i s with nothing affordable and 60·i s between purchases; the tenth
    // never finishes and waits the longest.
    std::vector<std::vector<IslandRun>> runs;
    for (int i = 1; i <= 10; ++i)
        runs.push_back(
            {Island("ReefIsland", 0, i < 10 ? 3000 : -1, 3000, 100, 36.0 * i, 60.0 * i)});
    const auto islands = Summarise(runs);
    ASSERT_EQ(islands.size(), 1u);
    struct Case {
        const char* name;
        Spread got;
        double unit;
    };
    for (const Case& c : {Case{"unaffordable", islands[0].unaffordable, 36},
                          Case{"between purchases", islands[0].betweenPurchases, 60}}) {
        EXPECT_DOUBLE_EQ(c.got.p10, 1.9 * c.unit) << c.name;
        EXPECT_DOUBLE_EQ(c.got.median, 5.5 * c.unit) << c.name;
        EXPECT_DOUBLE_EQ(c.got.p90, 9.1 * c.unit) << c.name;
        EXPECT_DOUBLE_EQ(c.got.worst, 10 * c.unit) << c.name << ": the unfinished run counts";
    }
    const SweepRuns all{1, 10, 10, {}, ""};
    const std::string text = SweepText(islands, all);
    EXPECT_NE(text.find("nothing affordable"), std::string::npos) << text;
    EXPECT_NE(text.find("1.1 / 3.3 / 5.5 (6.0) min"), std::string::npos) << text;
    EXPECT_NE(text.find("1.9 / 5.5 / 9.1 (10.0) min"), std::string::npos) << text;
    const auto json = nlohmann::json::parse(SweepJson(islands, all));
    EXPECT_DOUBLE_EQ(json["islands"][0]["longestUnaffordableSeconds"]["worst"].get<double>(), 360);
    EXPECT_DOUBLE_EQ(json["islands"][0]["longestBetweenPurchasesSeconds"]["median"].get<double>(),
                     330);
}

// Each run's waits in the sweep are the ones its own headless report gives.
TEST(BalanceSweepTest, ARunsWaitsAreThoseOfItsOwnReport) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("isle_waits_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const auto one = nlohmann::json::parse(RunIsle(
        "--headless --autoplay --scene GameScene --seconds 400 --seed 2 --json --data-dir " +
        dir.string()));
    fs::remove_all(dir);
    const auto sweep = nlohmann::json::parse(
        RunIsle("--headless --autoplay --scene GameScene --seconds 400 --seeds 2-2 --json"));
    ASSERT_EQ(sweep["seeds"].size(), 1u);
    const auto& mine = sweep["seeds"][0]["islands"][0];
    const auto& its = one["islands"][0];
    ASSERT_EQ(mine["scene"], its["scene"]);
    EXPECT_GT(its["longestBetweenPurchasesSeconds"].get<double>(), 0);
    for (const char* key : {"longestUnaffordableSeconds", "longestBetweenPurchasesSeconds"})
        EXPECT_EQ(mine[key], its[key]) << key;
    EXPECT_EQ(sweep["islands"][0]["longestUnaffordableSeconds"]["worst"],
              its["longestUnaffordableSeconds"]);
}

// The line above the figures says how many runs they come from, which failed and how, and
// whether the sweep was stopped before its end.
TEST(BalanceSweepTest, TheHeaderCountsTheRunsFinishedAndNamesTheFailedOnes) {
    struct Case {
        SweepRuns runs;
        const char* header;
    };
    const Case cases[] = {
        {{1, 8, 8, {}, ""}, "seeds 1-8: 8 of 8 runs finished\n"},
        {{1, 8, 7, {{5, "killed by SIGKILL"}}, ""},
         "seeds 1-8: 7 of 8 runs finished, 1 failed (seed 5: killed by SIGKILL)\n"},
        {{1, 8, 3, {{2, "exit status 2"}}, "SIGINT"},
         "seeds 1-8, stopped by SIGINT: 3 of 8 runs finished, 1 failed (seed 2: exit status 2); "
         "partial figures\n"},
        {{18446744073709551615u, 18446744073709551615u, 1, {}, ""},
         "seeds 18446744073709551615-18446744073709551615: 1 of 1 runs finished\n"},
    };
    for (const Case& c : cases) {
        const std::string text = SweepText({}, c.runs);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.header);
        const auto json = nlohmann::json::parse(SweepJson({}, c.runs));
        EXPECT_EQ(json["runsFinished"], c.runs.finished) << c.header;
        EXPECT_EQ(json["runsFailed"].size(), c.runs.failed.size()) << c.header;
        EXPECT_EQ(json["partial"], !c.runs.stoppedBy.empty()) << c.header;
    }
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

std::filesystem::path SweepDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("isle-sweep-test-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Shards run apart (here one after the other) and merged give the whole sweep's report, byte
// for byte, as JSON and as text, whatever order the files come in.
TEST(BalanceSweepTest, TheShardsOfASweepMergeIntoTheWholeSweepsReport) {
    const auto dir = SweepDir("shards");
    const std::string args = "--headless --autoplay --seeds 1-5 --seconds 240 --json";
    const std::string whole = RunIsle(args);
    std::string files;
    for (int k = 3; k >= 1; --k) {
        const auto file = dir / ("shard-" + std::to_string(k) + ".json");
        std::ofstream(file) << RunIsle(args + " --shard " + std::to_string(k) + "/3");
        files.append(" ").append(file.string());
    }
    const auto second = nlohmann::json::parse(RunIsle(args + " --shard 2/3"));
    EXPECT_EQ(second["shard"]["index"], 2);
    ASSERT_EQ(second["seeds"].size(), 2u) << "every third seed from the second";
    EXPECT_EQ(second["seeds"][0]["seed"], 2);
    EXPECT_EQ(second["seeds"][1]["seed"], 5);
    EXPECT_EQ(RunIsle("--merge" + files + " --json"), whole);
    EXPECT_EQ(RunIsle("--merge" + files),
              RunIsle("--headless --autoplay --seeds 1-5 --seconds 240"));
    std::filesystem::remove_all(dir);
}

SweepReport Shard(uint64_t first, uint64_t last, uint64_t k, uint64_t n, double seconds = 600,
                  const std::string& scene = "") {
    SweepRuns h{first, last, 0, {}, "", k, n, seconds, scene};
    std::vector<SeedRun> runs;
    for (uint64_t i = 0; i < h.asked(); ++i)
        runs.push_back({h.SeedAt(i), {Island("GameScene", 1, -1, seconds, 100)}});
    h.finished = runs.size();
    std::string error;
    // As a shard prints it and the merge reads it.
    auto report = ReadSweepJson(SweepJson({}, h, runs), error);
    EXPECT_TRUE(report) << error;
    return report ? *report : SweepReport{};
}

// Reports that are not all of one sweep are refused, naming the files and what differs.
TEST(BalanceSweepTest, MergingRefusesShardsThatDoNotMakeOneSweep) {
    struct Case {
        std::vector<SweepReport> shards;
        const char* says;  // empty: merged
    };
    const Case cases[] = {
        {{Shard(1, 8, 1, 2), Shard(1, 8, 2, 2)}, ""},
        {{Shard(1, 4, 0, 0), Shard(5, 8, 0, 0)}, ""},  // two sweeps side by side are one
        {{Shard(1, 8, 1, 2), Shard(1, 8, 1, 2)},
         "\"a\" and \"b\" both hold seed 1: the shards overlap"},
        {{Shard(1, 8, 1, 2), Shard(1, 8, 2, 4)}, "seeds 4, 8 of 1-8 are in none of the reports"},
        {{Shard(1, 8, 1, 2), Shard(1, 8, 2, 2, 3600)},
         "\"b\" plays 3600 game seconds a run and \"a\" 600"},
        {{Shard(1, 8, 1, 2), Shard(1, 8, 2, 2, 600, "ReefIsland")},
         "\"b\" starts its runs on ReefIsland and \"a\" on the start-up scene"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, SweepReport>> named;
        for (const SweepReport& r : c.shards)
            named.emplace_back(std::string(1, static_cast<char>('a' + named.size())), r);
        std::string error;
        const auto merged = MergeSweeps(named, error);
        EXPECT_EQ(merged.has_value(), !*c.says) << error;
        if (*c.says) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->header.first, 1u);
        EXPECT_EQ(merged->header.last, 8u);
        EXPECT_EQ(merged->header.shardCount, 0u) << "the merge is the whole sweep";
        ASSERT_EQ(merged->runs.size(), 8u);
        for (uint64_t i = 0; i < 8; ++i)
            EXPECT_EQ(merged->runs[i].seed, i + 1) << "in the order of the seeds";
    }
    std::string error;
    EXPECT_FALSE(ReadSweepJson("seeds 1-8: 8 of 8 runs finished\n", error));
    EXPECT_NE(error.find("is not JSON"), std::string::npos) << error;
    EXPECT_FALSE(ReadSweepJson(R"({"firstSeed": 1, "lastSeed": 2, "seconds": 60, "scene": null,
        "runsFinished": 1, "runsFailed": [], "partial": false, "islands": [],
        "seeds": [{"seed": 3, "islands": []}]})",
                               error))
        << "a run of a seed the report was not asked for";
    EXPECT_FALSE(ReadSweepJson(R"({"firstSeed": 1, "lastSeed": 1, "seconds": 60, "scene": null,
        "runsFinished": 1, "runsFailed": [], "partial": false, "islands": [],
        "seeds": [{"seed": 1, "islands": [{"scene": "GameScene", "enteredAt": 0,
        "leftAt": null, "endAt": 60, "coinsEarned": 5}]}]})",
                               error))
        << "an island without its waits";
    EXPECT_NE(error.find("longestUnaffordableSeconds"), std::string::npos) << error;
}

// The default number of jobs is the processors this process may run on, not the machine's.
TEST(BalanceSweepTest, TheDefaultJobsAreTheProcessorsItMayRunOn) {
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::string cpus;
    int count = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && count < 2; ++cpu)
        if (CPU_ISSET(cpu, &mine)) cpus.append(count++ ? "," : "").append(std::to_string(cpu));
    if (std::system("command -v taskset >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "taskset is not installed";
    const char* bin = std::getenv("ISLE_BIN");
    const std::string cmd = "taskset -c " + cpus + " " +
                            std::string(bin ? bin : ISLE_BINARY_DIR "/isle") +
                            " --headless --autoplay --seeds 1-4 --seconds 1 2>&1 >/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        while (size_t n = fread(buf.data(), 1, buf.size(), p))
            out.append(buf.data(), n);
        pclose(p);
    }
    EXPECT_NE(out.find("with " + std::to_string(count) + " jobs"), std::string::npos) << out;
}

// A sweep in a process group of its own, as a terminal starts a job, its output read at the end.
class SweepProcess {
  public:
    explicit SweepProcess(const std::string& args) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        const char* bin = std::getenv("ISLE_BIN");
        const std::string cmd = std::string(bin ? bin : ISLE_BINARY_DIR "/isle") + " " + args;
        const char* argv[] = {"sh", "-c", nullptr, nullptr};
        const std::string exec = "exec " + cmd;
        argv[2] = exec.c_str();
        if (posix_spawn(&pid_, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~SweepProcess() {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    pid_t pid() const { return pid_; }

    // The sweep's runs: the processes whose parent it is.
    std::vector<pid_t> Runs() const {
        std::vector<pid_t> runs;
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(e.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            fields >> state >> parent;
            if (parent == pid_ && state != 'Z') runs.push_back(std::stoi(name));
        }
        return runs;
    }
    // Waits until `n` runs are going; false if the sweep ended first.
    bool AwaitRuns(size_t n) const {
        while (Runs().size() < n) {
            if (kill(pid_, 0) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Everything it printed, and its exit status (128 + N for a signal it died of).
    std::pair<std::string, int> Finish() {
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0)
            out.append(buf, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return {out, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

bool Gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Ctrl-C (SIGINT to the whole group) or SIGTERM to the sweep alone: every run is stopped, its
// store removed, and what was finished printed as partial figures.
TEST(BalanceSweepTest, AStopSignalEndsEveryRunAndPrintsPartialFigures) {
    struct Case {
        int signal;
        bool toGroup;
        int status;
        const char* header;
    };
    const Case cases[] = {
        {SIGINT, true, 130, "seeds 1-3, stopped by SIGINT: 0 of 3 runs finished; partial figures"},
        {SIGTERM, false, 143,
         "seeds 1-3, stopped by SIGTERM: 0 of 3 runs finished; partial figures"},
    };
    for (const Case& c : cases) {
        SweepProcess sweep("--headless --autoplay --seeds 1-3 --jobs 2 --seconds 100000");
        ASSERT_GT(sweep.pid(), 0);
        ASSERT_TRUE(sweep.AwaitRuns(2));
        const std::vector<pid_t> runs = sweep.Runs();
        const auto scratch =
            std::filesystem::temp_directory_path() / ("isle-sweep-" + std::to_string(sweep.pid()));
        kill(c.toGroup ? -sweep.pid() : sweep.pid(), c.signal);
        const auto [out, status] = sweep.Finish();
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.header), std::string::npos) << out;
        for (pid_t run : runs)
            EXPECT_TRUE(Gone(run)) << "run " << run << " still going\n" << out;
        EXPECT_FALSE(std::filesystem::exists(scratch)) << scratch;
    }
}

// A run that dies is named by its seed and how it ended; a range at the top of the seeds ends.
TEST(BalanceSweepTest, AFailedRunIsNamedAndTheLastSeedDoesNotWrap) {
    SweepProcess sweep("--headless --autoplay --seeds 7-7 --seconds 100000");
    ASSERT_TRUE(sweep.AwaitRuns(1));
    kill(sweep.Runs()[0], SIGKILL);
    const auto [out, status] = sweep.Finish();
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("seeds 7-7: 0 of 1 runs finished, 1 failed (seed 7: killed by SIGKILL)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("the run of seed 7 failed (killed by SIGKILL)"), std::string::npos) << out;

    SweepProcess top(
        "--headless --autoplay --seeds 18446744073709551615-18446744073709551615 "
        "--seconds 1");
    const auto [topOut, topStatus] = top.Finish();
    EXPECT_EQ(topStatus, 0) << topOut;
    EXPECT_NE(topOut.find("1 of 1 runs finished"), std::string::npos) << topOut;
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
