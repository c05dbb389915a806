#include "app/HeadlessRunner.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "Scripts/devtools/DebugControl.h"
#include "app/Autoplayer.h"
#include "app/BalanceChart.h"
#include "app/GameReport.h"
#include "app/IslandCheck.h"
#include "app/ReportFormats.h"
#include "app/ScratchStore.h"
#include "app/StepLoop.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/InputScript.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scenes/SceneLoader.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/ReplacingFile.h"

namespace isle {

std::filesystem::path NavMeshCacheDir(const Options&) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto writable = [&](const fs::path& dir) {
        fs::create_directories(dir, ec);
        return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
    };
    // Beside a build or a copied folder, so that a fresh save (every test and sweep run) still
    // finds the bakes. Never beside an installed program (its scenes in PREFIX/share), nor in
    // the save's folder: a cache is not the player's data, and a scratch store goes away.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const bool installed = !ec && fs::exists(exe.parent_path().parent_path() / "share" /
                                                 "isle-stalls" / "scenes" / "build.json",
                                             ec);
    if (!exe.empty() && !installed && writable(exe.parent_path() / "cache" / "navmesh"))
        return exe.parent_path() / "cache" / "navmesh";
    // The user's cache folder ($XDG_CACHE_HOME, which must be absolute, else ~/.cache).
    fs::path cache;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && fs::path(x).is_absolute())
        cache = x;
    else if (const char* h = std::getenv("HOME"); h && fs::path(h).is_absolute())
        cache = fs::path(h) / ".cache";
    if (!cache.empty() && writable(cache / "isle-stalls" / "navmesh"))
        return cache / "isle-stalls" / "navmesh";
    return {};
}

EngineOptions EngineOptionsFor(const Options& options, ScratchStore& store) {
    EngineOptions eo;
    eo.seed = options.seed;
    // Without a data root, eo.sceneDir stays empty, yet the store is still given a real folder to
    // judge by: the scenes of the source tree.
    if (!options.dataRoot.empty()) eo.sceneDir = options.dataRoot / "scenes";
    eo.dataDir = store.Choose(options, eo.sceneDir.empty()
                                           ? std::filesystem::path(ISLE_SOURCE_DIR) / "scenes"
                                           : eo.sceneDir);
    return eo;
}

void PlayUnseen(Engine& engine) {
    engine.audio().SetSynthesis(false);
    engine.SetPresentation(false);
}

bool OpenFirstScene(Engine& engine, const Options& options, std::string& error) {
    // The flag belongs to the class and not to the engine, so the latest call decides for every
    // engine in the process.
    DebugControl::showPanel = options.debug;
    namespace fs = std::filesystem;
    SceneManager& scenes = engine.scenes();
    std::error_code ec;  // a name too long for the file system reads as no such file
    // Set before the first load, because loading is what bakes.
    engine.navigation().SetBakeCache(NavMeshCacheDir(options));
    std::string buildError;
    // A scene named by path needs no build list; one named by name, or start-up, does.
    bool haveBuild = !options.scene || fs::exists(scenes.sceneDir() / "build.json", ec)
                         ? scenes.LoadBuildList(&buildError)
                         : false;
    // With a scene given, a build list that failed to load is no error: buildError is dropped and
    // the scene may still be found by its file.
    if (options.scene) {
        std::string s = *options.scene;
        bool isPath = fs::path(s).has_extension();
        // An extension makes the argument a path: "a.json" skips this test, while "a" must be in
        // the build list or have a file in the scene folder.
        if (!isPath && scenes.BuildIndexOf(s) < 0 && !fs::exists(scenes.PathOf(s), ec)) {
            error =
                "no scene named \"" + s + "\" (scenes are in " + scenes.sceneDir().string() + ")";
            return false;
        }
        // The working folder wins over the scene folder when both hold the file, since the second
        // is looked at only after the first fails.
        if (isPath && !fs::is_regular_file(s, ec)) {
            // A path may also be relative to the scene folder, as build-list entries are.
            fs::path inScenes = scenes.sceneDir() / s;
            if (fs::path(s).is_relative() && fs::is_regular_file(inScenes, ec)) {
                s = inScenes.string();
            } else {
                error = "no scene file \"" + s + "\" (looked here and in " +
                        scenes.sceneDir().string() + ")";
                return false;
            }
        }
        return scenes.LoadSceneNow(s, &error);
    }
    // Reached only without a named scene, where LoadBuildList was certainly called, so buildError
    // is its message.
    if (!haveBuild) {
        error = buildError;
        return false;
    }
    return scenes.LoadSceneNow(scenes.NameOfBuildIndex(0), &error);
}

namespace {
// Set by SIGINT or SIGTERM: the run stops at the end of the frame, saves and reports.
volatile std::sig_atomic_t stopSignal = 0;
// A signal handler may do little more than assign a volatile sig_atomic_t, so the saving and
// printing are left to the code after the frame loop.
extern "C" void OnStopSignal(int signal) {
    stopSignal = signal;
}
}  // namespace

int RunHeadless(const Options& options) {
    auto wallStart = std::chrono::steady_clock::now();
    // From the start: a signal while the scene loads stops the run before its first frame.
    stopSignal = 0;
    struct sigaction stop = {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    struct sigaction oldInt = {}, oldTerm = {};
    sigaction(SIGINT, &stop, &oldInt);
    sigaction(SIGTERM, &stop, &oldTerm);
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(options.keys, options.taps, error);
    if (!script) {
        std::fprintf(stderr, "isle: %s\n", error.c_str());
        return 2;
    }
    if (options.chart) {
        // Said now rather than after hours of play: a chart that could never be written.
        ReplacingFile probe(*options.chart);
        if (!probe.ok()) {
            std::fprintf(stderr, "isle: --chart: cannot write \"%s\" (%s)\n",
                         options.chart->c_str(), probe.error().c_str());
            return 2;
        }
    }
    ScratchStore store;
    const EngineOptions eo = EngineOptionsFor(options, store);
    Engine engine(eo);
    if (std::optional<long> holder = engine.prefs().heldBy()) {
        // Playing on would be a game whose progress is never kept; one that saved would mix
        // its purchases into the other game's.
        const std::string who =
            *holder > 0 ? "process " + std::to_string(*holder) : "another process";
        std::fprintf(stderr,
                     "isle: the save in \"%s\" is in use by %s; one game per save: wait for "
                     "it to end, or give this run another --data-dir\n",
                     eo.dataDir.c_str(), who.c_str());
        return 2;
    }
    PlayUnseen(engine);
    GameReport report(engine);  // follows every scene from the first
    if (!OpenFirstScene(engine, options, error)) {
        std::fprintf(stderr, "isle: %s\n", error.c_str());
        return 2;
    }
    Autoplayer player(options.seed);
    const float dt = 1.0f / 60.0f;
    const long planned = std::lround(static_cast<double>(options.seconds) / dt);
    long frames = 0;
    const long killFrame = options.killAt ? std::lround(*options.killAt / dt) : -1;
    const Autoplayer* shown = options.autoplay ? &player : nullptr;
    auto printReport = [&] {
        if (options.json)
            std::printf("%s\n", ReportJson(report.Figures(), shown).c_str());
        else
            std::printf("%s", ReportText(report.Figures(), shown).c_str());
    };
    FixedSteps steps;
    StepHooks hooks;
    if (options.autoplay) hooks.beforeStep = [&] { player.BeforeFrame(engine); };
    hooks.afterStep = [&] { report.AfterFrame(); };
    for (; frames < planned && !stopSignal; ++frames) {
        if (frames == killFrame) {
            // A crash in the middle of play: whatever the store has not handed to its writer
            // is lost. What it has handed over is on disk first, as it would be within a few
            // milliseconds in play at real time; a run this fast would otherwise buy several
            // levels in the time of one write, and the kill would land on a different number of
            // them from run to run.
            engine.prefs().WaitIdle();
            report.Finish();
            printReport();
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
        // One frame is one step, taken as the window takes its steps.
        RunDueSteps(engine, steps, steps.stepSeconds(), *script, hooks);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    if (stopSignal)
        std::fprintf(stderr, "isle: stopped by %s after %.1f game seconds; saving and reporting\n",
                     stopSignal == SIGINT ? "SIGINT" : "SIGTERM", frames * dt);
    report.Finish();
    engine.prefs().Save();
    engine.prefs().WaitIdle();

    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    printReport();
    // Standard output may be a file on a full disk too: a report cut short is said, not kept
    // quiet.
    const bool printed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!printed)
        std::fprintf(stderr, "isle: cannot write the report to standard output (%s)\n",
                     std::strerror(errno));
    if (options.chart) {
        std::string why;
        if (!ReplacingFile::Write(*options.chart, BalanceChartSvg(report.Figures()), why)) {
            std::fprintf(stderr,
                         "isle: cannot write the chart to \"%s\" (%s); nothing there was "
                         "changed\n",
                         options.chart->c_str(), why.c_str());
            return 1;
        }
    }
    // Wall-clock figures vary from run to run: they go to standard error.
    std::fprintf(stderr, "wall: %.2f s, %.0f simulated seconds per wall second\n", wall,
                 wall > 0 ? frames * dt / wall : 0.0);
    if (!printed) return 1;
    return stopSignal ? 128 + stopSignal : 0;
}

// Works in two passes: each file by itself, gathering its preference keys, then the keys of the
// build list's islands against each other. Returns 2 if dir is not a folder, 1 if anything failed
// and 0 otherwise.
int RunCheck(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "isle --check: \"%s\" is not a folder\n", dir.c_str());
        return 2;
    }
    EngineOptions eo;
    eo.sceneDir = dir;
    Engine engine(eo);
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the output stable and settles which island
    // counts as the first holder of a shared key.
    std::sort(files.begin(), files.end());
    int bad = 0;
    // The keys of every scene checked, to find two islands of the build list sharing one.
    std::vector<std::tuple<std::string, fs::path, std::vector<IslandKey>>> sceneKeys;
    for (const fs::path& f : files) {
        std::string error;
        bool ok;
        if (f.filename() == "build.json") {
            // A build list names scene files that sit beside it.
            SceneManager list(engine, f.parent_path());
            ok = list.LoadBuildList(&error);
            // Stops at the first scene without a file, so a build list gets one message however
            // many are missing.
            for (int i = 0; ok && i < list.sceneCountInBuildSettings(); ++i) {
                std::string n = list.NameOfBuildIndex(i);
                if (!fs::exists(list.PathOf(n))) {
                    ok = false;
                    error =
                        f.string() + ": scene \"" + n + "\" has no file " + list.PathOf(n).string();
                }
            }
        } else if (auto doc = SceneDocument::ParseFile(f, &error); !doc) {
            ok = false;
        } else {
            // Built, never woken: enough to read every field and reference.
            Scene scratch(doc->sceneName());
            ok = SceneLoader::Build(*doc, scratch, &error);
            std::vector<IslandKey> keys;
            if (ok && !CheckIsland(scratch, keys, error)) {
                ok = false;
                // CheckIsland knows objects but not files, so the path is put in front here.
                error = f.string() + ": " + error;
            }
            // Only scenes that passed on their own take part in the comparison between islands.
            if (ok) sceneKeys.emplace_back(doc->sceneName(), f, std::move(keys));
        }
        if (ok) {
            std::printf("ok    %s\n", f.string().c_str());
        } else {
            ++bad;
            std::printf("FAIL  %s\n", error.c_str());
        }
    }
    SceneManager build(engine, dir);
    if (fs::exists(fs::path(dir) / "build.json") && build.LoadBuildList()) {
        std::map<std::string, std::pair<std::string, std::string>> owner;  // key -> scene, owner
        for (const auto& [name, file, keys] : sceneKeys) {
            // A scene in a subfolder can bear a listed name without being the file the list means,
            // so only files directly in dir are compared.
            if (build.BuildIndexOf(name) < 0 || file.parent_path() != fs::path(dir)) continue;
            // One line per pair of islands: the first shared key and how many there are.
            std::map<std::string, std::pair<std::string, int>> shared;  // other scene -> first
            for (const IslandKey& k : keys) {
                // emplace keeps the first holder of a key. If islands A, B and C all use it, B and
                // C are each reported against A, but not against each other.
                auto [it, fresh] = owner.emplace(k.key, std::pair{name, k.owner});
                if (fresh || it->second.first == name) continue;
                auto& [text, count] = shared[it->second.first];
                // A new entry starts with a count of 0, so the text is written for the first
                // shared key and later ones only raise the count.
                if (count++ == 0)
                    text = "\"" + k.key + "\" (" + it->second.first + " " + it->second.second +
                           ", " + name + " " + k.owner + ")";
            }
            for (const auto& [other, first] : shared) {
                // A sharing pair adds to the same count as a broken file, so it is enough to make
                // the result 1.
                ++bad;
                std::printf("FAIL  %s: islands %s and %s share %d preference keys, the first %s\n",
                            file.string().c_str(), other.c_str(), name.c_str(), first.second,
                            first.first.c_str());
            }
        }
    }
    std::printf("%zu scene files, %d broken\n", files.size(), bad);
    return bad ? 1 : 0;
}

}  // namespace isle
