// What the headless simulator and the start-up pay for: one frame of the busiest island (with
// and without the report), the UI pass with a still and a moving pointer, component look-ups,
// start-up to the first frame (baking the navigation mesh, or reading it back), the program's
// game hour and start-up per island as the README quotes them, and the sweep. The crowd at 10,
// 100 and 1 000 agents is BM_CrowdUpdate (NavigationBench.cpp).
//
// Instructions per frame are counted with callgrind, which repeats them exactly on a loaded
// machine where times swing: valgrind --tool=callgrind build/release/isle --headless --autoplay
// --seconds 3600 --seed 1 --data-dir EMPTY_DIR, total over 216 000 frames.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/simulation/CustomerControl.h"
#include "app/Autoplayer.h"
#include "app/GameReport.h"
#include "bench/BusyIsland.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace isle {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
// The islands of the build list, by benchmark argument.
constexpr const char* kIslands[] = {"GameScene", "MarketScene", "ReefIsland", "LagoonIsland"};

extern "C" char** environ;

// Runs the built program with `args`, its output thrown away; true if it exited with 0.
bool RunIsle(const std::vector<std::string>& args) {
    std::vector<std::string> all{ISLE_BINARY_DIR "/isle"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("isle_speed_bench_" + name);
    fs::remove_all(dir);
    return dir;
}

// The first island late in its life: 15 minutes of autoplay, then every customer point open
// and every worker hired, and a minute for the queues to fill.
struct BusiestIsland {
    BusiestIsland() {
        EngineOptions o;
        o.dataDir = Scratch("island");
        engine = std::make_unique<Engine>(o);
        engine->audio().SetSynthesis(false);
        engine->SetPresentation(false);  // as the headless runner
        engine->navigation().SetBakeCache(Scratch("navcache"));
        report = std::make_unique<GameReport>(*engine);  // follows the island from its load
        engine->scenes().LoadBuildList();
        ok = engine->scenes().LoadSceneNow("GameScene");
        for (int f = 0; ok && f < 900 * 60; ++f)
            Frame(true);
        OpenEveryPointAndWorker(*engine);
        for (int f = 0; ok && f < 60 * 60; ++f)
            Frame(true);
    }
    void Frame(bool withReport) {
        player.BeforeFrame(*engine);
        engine->Step(kFrame);
        if (withReport) report->AfterFrame();
    }
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameReport> report;
    Autoplayer player{1};
    bool ok = false;
};

void BM_HeadlessFrame(benchmark::State& state) {
    static BusiestIsland island;  // built once for both variants
    if (!island.ok) {
        state.SkipWithError("GameScene did not load");
        return;
    }
    const bool withReport = state.range(0) != 0;
    for (auto _ : state)
        island.Frame(withReport);
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(
        kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame)->ArgName("report")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The UI's part of a frame on the busy island's canvases: the pointer still, or moving.
void BM_UiPass(benchmark::State& state) {
    static BusiestIsland island;
    if (!island.ok) {
        state.SkipWithError("GameScene did not load");
        return;
    }
    InputState& input = island.engine->input();
    const bool moving = state.range(0) != 0;
    float x = 100;
    for (auto _ : state) {
        if (moving) {
            x = x > 500 ? 100 : x + 7;
            input.SetPointerPosition({x, 700});
        }
        island.engine->ui().DispatchPointer(input);
    }
}
BENCHMARK(BM_UiPass)->ArgName("moving")->Arg(0)->Arg(1);

class Present : public Component {};
class Absent : public Component {};
class Other : public Component {};

// A look-up on an object of four components: the one asked for last, or none of them.
void BM_GetComponent(benchmark::State& state) {
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    o.AddComponent<Other>();
    o.AddComponent<Other>();
    o.AddComponent<Other>();
    o.AddComponent<Present>();
    const bool hit = state.range(0) != 0;
    for (auto _ : state) {
        if (hit)
            benchmark::DoNotOptimize(o.GetComponent<Present>());
        else
            benchmark::DoNotOptimize(o.GetComponent<Absent>());
    }
}
BENCHMARK(BM_GetComponent)->ArgName("hit")->Arg(1)->Arg(0);

// A search of the busy island by type, as the autoplayer makes several of every frame: a class
// with no component there, the station menus (inactive ones too), or the walking customers.
void BM_FindObjectsOfType(benchmark::State& state) {
    static BusiestIsland island;
    if (!island.ok) {
        state.SkipWithError("GameScene did not load");
        return;
    }
    Engine& engine = *island.engine;
    const int which = static_cast<int>(state.range(0));
    size_t found = 0;
    for (auto _ : state) {
        if (which == 0)
            found = engine.FindObjectsOfType<Absent>(true).size();
        else if (which == 1)
            found = engine.FindObjectsOfType<ProductionUpgrade>(true).size();
        else
            found = engine.FindObjectsOfType<CustomerControl>().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindObjectsOfType)->ArgName("find")->Arg(0)->Arg(1)->Arg(2);

// A fresh engine to the end of the first frame of an island: with the bake read back from the
// cache (as every start after the first), or baked.
void BM_StartupToFirstFrame(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    const fs::path cache = Scratch("startup_cache");
    const char* island = kIslands[state.range(1)];
    auto start = [&] {
        EngineOptions o;
        o.dataDir = Scratch("startup");
        Engine engine(o);
        engine.audio().SetSynthesis(false);
        if (cached) engine.navigation().SetBakeCache(cache);
        engine.scenes().LoadBuildList();
        if (!engine.scenes().LoadSceneNow(island)) return false;
        engine.Step(kFrame);
        return true;
    };
    if (cached && !start()) state.SkipWithError("the island did not load");  // fills the cache
    for (auto _ : state)
        if (!start()) state.SkipWithError("the island did not load");
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgNames({"cached", "island"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// The whole program's start on an island, as a player's or a sweep run's: loading, dynamic
// linking, the scene with its bake read back from the cache beside the program, no frame
// (`isle --headless --autoplay --seconds 0`, a fresh save each time).
void BM_ProgramStartup(benchmark::State& state) {
    const std::string island = kIslands[state.range(0)];
    const std::string save = Scratch("program_startup").string();
    auto start = [&] {
        fs::remove_all(save);
        return RunIsle(
            {"--headless", "--autoplay", "--seconds", "0", "--scene", island, "--data-dir", save});
    };
    if (!start()) state.SkipWithError("the program failed");  // fills the bake cache
    for (auto _ : state)
        if (!start()) state.SkipWithError("the program failed");
    state.SetLabel(island);
}
BENCHMARK(BM_ProgramStartup)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The README's figure: the program plays a game hour on an island from a fresh save (`isle
// --headless --autoplay --seconds 3600 --seed 1`), start-up included.
void BM_ProgramGameHour(benchmark::State& state) {
    const std::string island = kIslands[state.range(0)];
    const std::string save = Scratch("program_hour").string();
    for (auto _ : state) {
        fs::remove_all(save);
        if (!RunIsle({"--headless", "--autoplay", "--seconds", "3600", "--seed", "1", "--scene",
                      island, "--data-dir", save}))
            state.SkipWithError("the program failed");
    }
    state.SetLabel(island);
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(
        3600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProgramGameHour)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The balance sweep as an island designer runs it: 32 seeds of one game hour with 6 runs at
// once, and the README's figure, 32 seeds of four game hours with 12 runs at once or with 2
// (run the program under `taskset -c 0,1` for the figure on two cores).
void BM_Sweep(benchmark::State& state) {
    const std::string cmd = std::string(ISLE_BINARY_DIR "/isle") +
                            " --headless --autoplay --seeds 1-32 --seconds " +
                            std::to_string(3600 * state.range(1)) + " --jobs " +
                            std::to_string(state.range(0)) + " >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the sweep failed");
}
BENCHMARK(BM_Sweep)
    ->ArgNames({"jobs", "hours"})
    ->Args({6, 1})
    ->Args({12, 4})
    ->Args({2, 4})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace isle
