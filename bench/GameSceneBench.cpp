// The islands at work: the cost of one simulated frame with the stalls busy (the first island
// and the largest), and how many simulated seconds a headless run gets through per wall second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Managers/CustomerManager.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "app/Autoplayer.h"
#include "bench/BusyIsland.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

// Plays the island with the autoplayer until the stalls are busy (every point served, the
// workers fetching), on a store of its own.
struct BusyIsland {
    explicit BusyIsland(float warmSeconds, const char* scene = "GameScene") {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "isle_bench_island";
        std::filesystem::remove_all(dir);
        EngineOptions o;
        o.dataDir = dir;
        engine = std::make_unique<Engine>(o);
        engine->scenes().LoadBuildList();
        ok = engine->scenes().LoadSceneNow(scene);
        for (int f = 0; ok && f < static_cast<int>(warmSeconds * 60); ++f)
            Frame();
    }
    // Every station bought with every output slot ready, so that every product is ordered and
    // every slot can be busy (with OpenEveryPointAndWorker, as late in an island's life).
    void OpenEveryStation() {
        for (ProductionPoint* pp : engine->FindObjectsOfType<ProductionPoint>(true))
            if (!pp->isUnlocked) pp->SetUnlocked();
        for (GetProductPoint* slot : engine->FindObjectsOfType<GetProductPoint>(true)) {
            if (!slot->isUnlocked) slot->SetUnlocked();
            if (!slot->isReady) slot->SetReady();
        }
        for (CustomerManager* board : engine->FindObjectsOfType<CustomerManager>())
            board->UpdateReadyProductions();
    }
    void Frame() {
        player.BeforeFrame(*engine);
        engine->Step(1.0f / 60.0f);
    }
    std::unique_ptr<Engine> engine;
    Autoplayer player{1};
    bool ok = false;
};

void BM_GameSceneFrame(benchmark::State& state) {
    BusyIsland island(static_cast<float>(state.range(0)));
    if (!island.ok) {
        state.SkipWithError("GameScene did not load");
        return;
    }
    OpenEveryPointAndWorker(*island.engine);
    for (int f = 0; f < 60 * 60; ++f)
        island.Frame();  // a minute for the queues to fill
    for (auto _ : state)
        island.Frame();
    state.counters["objects"] = static_cast<double>([&] {
        size_t n = 0;
        island.engine->ForEachObject([&](GameObject&) { ++n; });
        return n;
    }());
}
// Warmed up for 2 and 15 minutes of play (more levels, more stations), then opened up.
BENCHMARK(BM_GameSceneFrame)->Arg(120)->Arg(900)->Unit(benchmark::kMicrosecond);

// The largest island, every station, slot, point and worker open, after a minute of service.
void BM_LargestIslandFrame(benchmark::State& state) {
    BusyIsland island(5, "LagoonIsland");
    if (!island.ok) {
        state.SkipWithError("LagoonIsland did not load");
        return;
    }
    island.OpenEveryStation();
    OpenEveryPointAndWorker(*island.engine);
    for (int f = 0; f < 60 * 60; ++f)
        island.Frame();
    for (auto _ : state)
        island.Frame();
    size_t customers = 0, objects = 0;
    island.engine->ForEachObject([&](GameObject& o) {
        ++objects;
        customers += o.GetComponent<CustomerControl>() != nullptr;
    });
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["customers"] = static_cast<double>(customers);
}
BENCHMARK(BM_LargestIslandFrame)->Unit(benchmark::kMicrosecond);

void BM_HeadlessSimulatedSecondsPerWallSecond(benchmark::State& state) {
    for (auto _ : state) {
        BusyIsland island(0);
        if (!island.ok) {
            state.SkipWithError("GameScene did not load");
            return;
        }
        for (int f = 0; f < 600 * 60; ++f)
            island.Frame();  // ten minutes of play
    }
    // Each iteration is 600 simulated seconds.
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(
        600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace isle
