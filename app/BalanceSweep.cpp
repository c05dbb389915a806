/*
 * Runs the game once per seed in forked child processes and boils the runs down to one summary.
 * The parent keeps up to the job limit of children going, collects what they write to their pipes,
 * and decodes a child's text once its pipe has closed and it has exited with status 0. A child
 * plays its seed through PlayOneSeed, encodes the resulting islands as tab-separated lines and
 * leaves without returning to the sweep loop. Encode and Decode must therefore agree on the order
 * and number of fields. Results are gathered by seed, then summarised and printed after the last
 * child has gone.
 */
#include "app/BalanceSweep.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/Autoplayer.h"
#include "app/GameReport.h"
#include "app/HeadlessRunner.h"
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
    // 17 significant digits are enough for a double to come back from text with exactly the same
    // value.
    out.precision(17);
    for (const IslandRun& r : runs)
        out << r.scene << '\t' << r.enteredAt << '\t' << r.leftAt << '\t' << r.endAt << '\t'
            << r.coinsEarned << '\n';
    return out.str();
}

// Reads the lines in the field order Encode writes. The scene name is taken up to the first tab,
// so it may hold spaces; a line with a missing or unreadable number is dropped and the rest are
// kept.
std::vector<IslandRun> Decode(const std::string& text) {
    std::vector<IslandRun> runs;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        IslandRun r;
        if (std::getline(fields, r.scene, '\t') &&
            fields >> r.enteredAt >> r.leftAt >> r.endAt >> r.coinsEarned)
            runs.push_back(r);
    }
    return runs;
}

}  // namespace

// Returns an empty list with `error` set when the first scene can't be opened. The caller picks
// `dataDir`, which overrides the one in `options`, as `seed` does.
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
    // Built before the first scene opens, because the report learns of a scene from its activation
    // event. Being declared after the engine, it is also destroyed before it, and its destructor
    // still needs the engine to unsubscribe.
    GameReport report(engine);  // the per-island figures are the headless report's
    if (!OpenFirstScene(engine, one, error)) return {};
    Autoplayer player(seed);
    const float seconds = options.secondsGiven ? options.seconds : kDefaultSweepSeconds;
    // Rounded, not truncated: kFrame as a float is slightly more than 1/60, so 14400 / kFrame
    // comes to about 863999.95, which must count as 864000 frames.
    const long frames = std::lround(static_cast<double>(seconds) / kFrame);
    for (long f = 0; f < frames; ++f) {
        // The order within a frame matters: input goes in first, the engine steps, and the report
        // then looks at the outcome.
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
        // Taken from the frame the next island was bought, not the frame the scene changed; -1
        // marks an island that was not finished.
        r.leftAt = i.finishedFrame >= 0 ? i.finishedFrame * static_cast<double>(kFrame) : -1;
        // An island still being played when the run stops has no leaving frame, so it ends at the
        // run's last frame.
        r.endAt = (i.leftFrame >= 0 ? i.leftFrame : frames) * static_cast<double>(kFrame);
        r.coinsEarned = i.coinsEarned;
        runs.push_back(r);
    }
    return runs;
}

// Returns 0 when the runs all succeeded and 1 otherwise. Figures from the successful runs are
// printed even if others failed.
int RunSweep(const Options& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    // hardware_concurrency may report 0 when the count is unknown; at least one job is needed for
    // the loop below to make progress.
    int jobs = options.jobs > 0
                   ? options.jobs
                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The process id keeps sweeps running at the same time out of each other's directories.
    const fs::path scratch = fs::temp_directory_path() / ("isle-sweep-" + std::to_string(getpid()));

    // A run in progress: `fd` is the read end of its pipe, and `text` grows until the pipe closes.
    struct Child {
        pid_t pid;
        int fd;
        uint64_t seed;
        std::string text;
    };
    std::vector<Child> running;
    // Ordered by seed, so the order in which children finish doesn't affect the order handed to
    // Summarise.
    std::map<uint64_t, std::vector<IslandRun>> results;
    int failed = 0;
    uint64_t next = options.firstSeed;
    // A fork copies unwritten stdio buffers, so they are emptied first to keep pending text from
    // being written again by a child.
    std::fflush(stdout);
    std::fflush(stderr);
    while (next <= options.lastSeed || !running.empty()) {
        // Start runs up to the number of jobs.
        while (next <= options.lastSeed && static_cast<int>(running.size()) < jobs) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) {
                std::perror("isle: --seeds: pipe");
                return 1;
            }
            const uint64_t seed = next++;
            pid_t pid = fork();
            if (pid < 0) {
                std::perror("isle: --seeds: fork");
                return 1;
            }
            if (pid == 0) {
                // The run: its own engine on its own empty store, its islands down the pipe.
                close(pipeFds[0]);
                // The game's information lines ("next level") from 32 runs would bury the
                // figures; errors still reach standard error.
                Log::SetSink([](LogLevel level, std::string_view line) {
                    if (level == LogLevel::Error)
                        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()),
                                     line.data());
                });
                const fs::path dir = scratch / ("seed-" + std::to_string(seed));
                std::error_code ec;
                fs::remove_all(dir, ec);
                std::string error;
                std::vector<IslandRun> runs = PlayOneSeed(options, seed, dir, error);
                fs::remove_all(dir, ec);
                if (!error.empty())
                    std::fprintf(stderr, "isle: seed %llu: %s\n",
                                 static_cast<unsigned long long>(seed), error.c_str());
                const std::string text = Encode(runs);
                // A write to a pipe may take just part of the text, so the loop goes on from where
                // the last one stopped.
                for (size_t at = 0; at < text.size();) {
                    ssize_t n = write(pipeFds[1], text.data() + at, text.size() - at);
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                }
                close(pipeFds[1]);
                std::fflush(stderr);
                // _exit skips the exit handlers and static destructors copied from the parent.
                // Status 2 tells the parent to count the run as failed.
                _exit(error.empty() ? 0 : 2);
            }
            // The parent must drop its copy of the write end, or read would not report the end of
            // the pipe when the child exits. Doing so before the next fork also keeps later
            // children from inheriting it.
            close(pipeFds[1]);
            running.push_back({pid, pipeFds[0], seed, {}});
        }
        // Read whatever the runs have written; a closed pipe is a finished run.
        std::vector<pollfd> fds;
        for (const Child& c : running)
            fds.push_back({c.fd, POLLIN, 0});
        // An interrupted poll ends up here too; the next pass rebuilds the list and waits again.
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        // Backwards, because a finished run is erased from `running`: the entries before it keep
        // their index and still match `fds`.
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
            // Collects the exit status and keeps the finished child from lingering as a zombie.
            // The wait is short, as the child closes its pipe just before it exits.
            waitpid(c.pid, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                results[c.seed] = Decode(c.text);
            else
                ++failed;
            running.erase(running.begin() + static_cast<long>(i));
        }
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);

    std::vector<std::vector<IslandRun>> runs;
    for (auto& [seed, r] : results)
        runs.push_back(std::move(r));
    const auto islands = Summarise(runs);
    if (options.json)
        std::printf("%s\n", SweepJson(islands, options.firstSeed, options.lastSeed).c_str());
    else
        std::printf("%s", SweepText(islands, options.firstSeed, options.lastSeed).c_str());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Goes to standard error so that standard output holds just the figures, which matters when
    // they are JSON.
    std::fprintf(stderr, "sweep: %zu runs in %.1f s wall with %d jobs\n", runs.size(), wall, jobs);
    if (failed) {
        std::fprintf(stderr, "isle: --seeds: %d runs failed\n", failed);
        return 1;
    }
    return 0;
}

}  // namespace isle
