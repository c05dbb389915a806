#include "app/BalanceSweep.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/Autoplayer.h"
#include "app/GameReport.h"
#include "app/HeadlessRunner.h"
#include "app/ReportFormats.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/scenes/Scene.h"
#include "platform/scenes/SceneManager.h"

namespace isle {

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// In game seconds: 14400, or 864000 frames of 1/60 s.
constexpr float kDefaultSweepSeconds = 4 * 3600;

// One run's islands as lines of text, from the child process to the sweep.
std::string Encode(const std::vector<IslandRun>& runs) {
    std::ostringstream out;
    out.precision(17);
    for (const IslandRun& r : runs)
        out << r.scene << '\t' << r.enteredAt << '\t' << r.leftAt << '\t' << r.endAt << '\t'
            << r.coinsEarned << '\t' << r.longestUnaffordable << '\t' << r.longestBetweenPurchases
            << '\n';
    return out.str();
}

float SweepSeconds(const Options& options) {
    return options.secondsGiven ? options.seconds : kDefaultSweepSeconds;
}

// One per processor this process may run on: under `taskset -c 8-14` that is 7, not the
// machine's all.
int UsableProcessors() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Prints the figures of `report` as text or JSON; false when standard output took them not.
bool PrintReport(const SweepReport& report, bool json) {
    std::vector<std::vector<IslandRun>> runs;
    for (const SeedRun& r : report.runs)
        runs.push_back(r.islands);
    const auto islands = Summarise(runs);
    if (json)
        std::printf("%s\n", SweepJson(islands, report.header, report.runs).c_str());
    else
        std::printf("%s", SweepText(islands, report.header).c_str());
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

std::vector<IslandRun> Decode(const std::string& text) {
    std::vector<IslandRun> runs;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        IslandRun r;
        if (std::getline(fields, r.scene, '\t') && fields >> r.enteredAt >> r.leftAt >> r.endAt >>
                                                       r.coinsEarned >> r.longestUnaffordable >>
                                                       r.longestBetweenPurchases)
            runs.push_back(r);
    }
    return runs;
}

}  // namespace

std::vector<IslandRun> PlayOneSeed(const Options& options, uint64_t seed, const fs::path& dataDir,
                                   std::string& error) {
    EngineOptions eo;
    eo.seed = seed;
    eo.dataDir = dataDir;
    if (!options.dataRoot.empty()) eo.sceneDir = options.dataRoot / "scenes";
    Engine engine(eo);
    PlayUnseen(engine);
    Options one = options;
    one.seed = seed;
    one.dataDir = dataDir;
    GameReport report(engine);  // the per-island figures are the headless report's
    if (!OpenFirstScene(engine, one, error)) return {};
    Autoplayer player(seed);
    const float seconds = SweepSeconds(options);
    const long frames = std::lround(static_cast<double>(seconds) / kFrame);
    for (long f = 0; f < frames; ++f) {
        player.BeforeFrame(engine);
        engine.Step(kFrame);
        report.AfterFrame();
    }
    report.Finish();
    // The report's islands, in game seconds.
    std::vector<IslandRun> runs;
    for (const IslandFigures& i : report.Islands()) {
        IslandRun r;
        r.scene = i.scene;
        r.enteredAt = i.enteredFrame * static_cast<double>(kFrame);
        r.leftAt = i.finishedFrame >= 0 ? i.finishedFrame * static_cast<double>(kFrame) : -1;
        r.endAt = (i.leftFrame >= 0 ? i.leftFrame : frames) * static_cast<double>(kFrame);
        r.coinsEarned = i.coinsEarned;
        // As the headless report gives them, to the bit.
        r.longestUnaffordable = static_cast<double>(i.longestUnaffordableFrames) / 60.0;
        r.longestBetweenPurchases = static_cast<double>(LongestBetweenPurchases(i, frames)) / 60.0;
        runs.push_back(r);
    }
    return runs;
}

namespace {

// Set by SIGINT or SIGTERM; the handler also writes to stopPipe, so that a signal that comes
// just before the wait for the runs still wakes it.
volatile std::sig_atomic_t stopSignal = 0;
int stopPipe[2] = {-1, -1};

extern "C" void OnSweepSignal(int signal) {
    const int saved = errno;
    stopSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(stopPipe[1], &byte, 1);
    errno = saved;
}

std::string SignalName(int signal) {
    static const std::pair<int, const char*> names[] = {
        {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGKILL, "SIGKILL"}, {SIGSEGV, "SIGSEGV"},
        {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},
        {SIGHUP, "SIGHUP"},   {SIGPIPE, "SIGPIPE"},
    };
    for (const auto& [number, name] : names)
        if (number == signal) return name;
    return "signal " + std::to_string(signal);
}

// How a run's process ended, from its wait status.
std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) return "killed by " + SignalName(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "wait status " + std::to_string(status);
}

// The run of one seed, in the child process: its own engine on its own empty store, its
// islands down `out`. Never returns.
[[noreturn]] void PlayInChild(const Options& options, uint64_t seed, const fs::path& dir, int out) {
    // The sweep's handlers were reset in the fork: a run stops as any program does, and the
    // sweep is the one that tidies up.
    close(stopPipe[0]);
    close(stopPipe[1]);
    // The game's information lines ("next level") from 32 runs would bury the figures; errors
    // still reach standard error.
    Log::SetSink([](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error)
            std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
    });
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::string error;
    std::vector<IslandRun> runs = PlayOneSeed(options, seed, dir, error);
    fs::remove_all(dir, ec);
    if (!error.empty())
        std::fprintf(stderr, "isle: seed %llu: %s\n", static_cast<unsigned long long>(seed),
                     error.c_str());
    const std::string text = Encode(runs);
    for (size_t at = 0; at < text.size();) {
        ssize_t n = write(out, text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    close(out);
    std::fflush(stderr);
    _exit(error.empty() ? 0 : 2);
}

}  // namespace

int RunSweep(const Options& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    const int jobs = options.jobs > 0 ? options.jobs : UsableProcessors();
    const fs::path scratch = fs::temp_directory_path() / ("isle-sweep-" + std::to_string(getpid()));

    // Ctrl-C or SIGTERM stops every run, removes their stores and prints what is in so far.
    // Installed whatever was there before: a sweep started in the background of a script
    // (SIGINT ignored) still stops when asked, as a headless run does.
    if (pipe(stopPipe) != 0) {
        std::perror("isle: --seeds: pipe");
        return 1;
    }
    for (int fd : stopPipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    stopSignal = 0;
    struct sigaction stop = {};
    stop.sa_handler = OnSweepSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    struct Child {
        pid_t pid;
        int fd;
        uint64_t seed;
        std::string text;
    };
    std::vector<Child> running;
    std::map<uint64_t, std::vector<IslandRun>> results;
    SweepRuns summary;
    summary.first = options.firstSeed;
    summary.last = options.lastSeed;
    summary.shardIndex = options.shardIndex;
    summary.shardCount = options.shardCount;
    summary.seconds = SweepSeconds(options);
    summary.scene = options.scene.value_or("");
    // Counted, not compared with the last seed: the seed after 2^64 - 1 is 0.
    const uint64_t total = summary.asked();
    uint64_t started = 0;
#ifdef __linux__
    const pid_t sweep = getpid();
#endif
    std::fflush(stdout);
    std::fflush(stderr);
    while ((started < total || !running.empty()) && !stopSignal) {
        // Start runs up to the number of jobs.
        while (started < total && static_cast<int>(running.size()) < jobs && !stopSignal) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) {
                std::perror("isle: --seeds: pipe");
                stopSignal = SIGTERM;  // tidies up as if stopped; the status says it failed
                summary.stoppedBy = "an error";
                break;
            }
            const uint64_t seed = summary.SeedAt(started++);
            // Held back over the fork, so that the run never gets the sweep's signal in the
            // moment before it resets its handlers.
            sigset_t stopSignals, before;
            sigemptyset(&stopSignals);
            sigaddset(&stopSignals, SIGINT);
            sigaddset(&stopSignals, SIGTERM);
            sigprocmask(SIG_BLOCK, &stopSignals, &before);
            pid_t pid = fork();
            if (pid == 0) {
                close(pipeFds[0]);
#ifdef __linux__
                // A sweep that dies without tidying up (SIGKILL) takes its runs with it.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != sweep) _exit(1);
#endif
                signal(SIGINT, SIG_DFL);
                signal(SIGTERM, SIG_DFL);
                sigprocmask(SIG_SETMASK, &before, nullptr);
                PlayInChild(options, seed, scratch / ("seed-" + std::to_string(seed)), pipeFds[1]);
            }
            sigprocmask(SIG_SETMASK, &before, nullptr);
            if (pid < 0) {
                std::perror("isle: --seeds: fork");
                close(pipeFds[0]);
                close(pipeFds[1]);
                stopSignal = SIGTERM;
                summary.stoppedBy = "an error";
                break;
            }
            close(pipeFds[1]);
            running.push_back({pid, pipeFds[0], seed, {}});
        }
        if (stopSignal) break;
        // Read whatever the runs have written; a closed pipe is a finished run.
        std::vector<pollfd> fds;
        for (const Child& c : running)
            fds.push_back({c.fd, POLLIN, 0});
        fds.push_back({stopPipe[0], POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;  // a signal: looked at above
        if (fds.back().revents & POLLIN) {
            char drained[64];
            while (read(stopPipe[0], drained, sizeof drained) > 0) {
            }
        }
        for (size_t i = running.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[i];
            char buf[4096];
            ssize_t n = read(c.fd, buf, sizeof buf);
            if (n > 0) {
                c.text.append(buf, static_cast<size_t>(n));
                continue;
            }
            close(c.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                results[c.seed] = Decode(c.text);
            } else if (!stopSignal) {
                // A Ctrl-C reaches the runs too (one process group): those are stopped, not
                // failed.
                summary.failed.push_back({c.seed, HowItEnded(status)});
                std::fprintf(stderr, "isle: --seeds: the run of seed %llu failed (%s)\n",
                             static_cast<unsigned long long>(c.seed),
                             summary.failed.back().second.c_str());
            }
            running.erase(running.begin() + static_cast<long>(i));
        }
    }
    const int stoppedBy = stopSignal;
    if (stoppedBy) {
        // Stop the runs still going; what they played is not a figure of the sweep.
        for (const Child& c : running)
            kill(c.pid, SIGKILL);
        for (const Child& c : running) {
            close(c.fd);
            waitpid(c.pid, nullptr, 0);
        }
        running.clear();
        if (summary.stoppedBy.empty()) summary.stoppedBy = SignalName(stoppedBy);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    close(stopPipe[0]);
    close(stopPipe[1]);

    SweepReport report;
    report.header = summary;
    report.header.finished = results.size();
    std::sort(report.header.failed.begin(), report.header.failed.end());
    for (auto& [seed, r] : results)
        report.runs.push_back({seed, std::move(r)});
    summary = report.header;
    const bool printed = PrintReport(report, options.json);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::fprintf(stderr, "sweep: %zu runs in %.1f s wall with %d jobs\n", report.runs.size(), wall,
                 jobs);
    if (!printed)
        std::fprintf(stderr, "isle: --seeds: cannot write the figures to standard output (%s)\n",
                     std::strerror(errno));
    if (stoppedBy) {
        std::fprintf(stderr,
                     "isle: --seeds: stopped by %s after %llu of %llu runs; the figures are "
                     "partial\n",
                     summary.stoppedBy.c_str(), static_cast<unsigned long long>(summary.finished),
                     static_cast<unsigned long long>(total));
        return summary.stoppedBy == "an error" ? 1 : 128 + stoppedBy;
    }
    if (!summary.failed.empty()) {
        std::string seeds;
        for (const auto& [seed, how] : summary.failed)
            seeds += (seeds.empty() ? "" : ", ") + std::to_string(seed) + " (" + how + ")";
        std::fprintf(stderr, "isle: --seeds: %zu of %llu runs failed: seed%s %s\n",
                     summary.failed.size(), static_cast<unsigned long long>(total),
                     summary.failed.size() == 1 ? "" : "s", seeds.c_str());
        return 1;
    }
    return printed ? 0 : 1;
}

int RunMerge(const Options& options) {
    std::vector<std::pair<std::string, SweepReport>> shards;
    for (const std::string& file : options.mergeFiles) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad()) {
            std::fprintf(stderr, "isle: --merge: cannot read \"%s\" (%s)\n", file.c_str(),
                         std::strerror(errno));
            return 2;
        }
        std::string error;
        std::optional<SweepReport> report = ReadSweepJson(text.str(), error);
        if (!report) {
            std::fprintf(stderr, "isle: --merge: \"%s\" %s\n", file.c_str(), error.c_str());
            return 2;
        }
        shards.emplace_back(file, std::move(*report));
    }
    std::string error;
    std::optional<SweepReport> merged = MergeSweeps(shards, error);
    if (!merged) {
        std::fprintf(stderr, "isle: --merge: %s\n", error.c_str());
        return 2;
    }
    if (!PrintReport(*merged, options.json)) {
        std::fprintf(stderr, "isle: --merge: cannot write the figures to standard output (%s)\n",
                     std::strerror(errno));
        return 1;
    }
    // As the sweep itself would end: figures that lack runs are no success.
    const SweepRuns& h = merged->header;
    if (!h.stoppedBy.empty() || !h.failed.empty()) {
        std::fprintf(
            stderr, "isle: --merge: %llu of %llu runs finished%s; the figures are partial\n",
            static_cast<unsigned long long>(h.finished), static_cast<unsigned long long>(h.asked()),
            h.stoppedBy.empty() ? "" : (", stopped by " + h.stoppedBy).c_str());
        return 1;
    }
    return 0;
}

}  // namespace isle
