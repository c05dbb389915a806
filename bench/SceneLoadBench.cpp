// What a scene load costs as the scene grows: parsing, building and activating a scene of many
// objects (at the top level, or each holding a child), parsing one object of many members, and
// reading a baked navigation mesh back from the cache (checked before Detour sees it). Each
// grows in step with its size: the time per object and per member stays flat down the table.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/scenes/SceneLoader.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

// A scene of `n` objects, each with a name and a position, at the top level or (`children`)
// each holding one child.
std::string ManyObjects(int n, bool children) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += R"({"name": "o)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i % 97) + ", 0, 1]";
        text += children ? R"(, "children": [{"name": "c"}]})" : "}";
    }
    return text + "]}";
}

// A scene whose top level carries `n` extra members besides its objects.
std::string WideTop(int n) {
    std::string text = R"({"objects": [])";
    for (int i = 0; i < n; ++i)
        text += R"(, "k)" + std::to_string(i) + R"(": 1)";
    return text + "}";
}

// Parse, build and activation, into an engine of its own each time: the teardown of the scene
// before is not part of a load.
void BM_LoadSceneOfObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool children = state.range(1) != 0;
    const std::string text = ManyObjects(n, children);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        state.ResumeTiming();
        std::string error;
        if (!engine->scenes().LoadSceneFromText(text, "many.json", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["per object"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n * (children ? 2 : 1)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadSceneOfObjects)
    ->ArgNames({"objects", "children"})
    ->ArgsProduct({{25000, 50000, 100000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ParseOneObjectOfMembers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = WideTop(n);
    for (auto _ : state) {
        std::string error;
        auto doc = SceneDocument::Parse(text, "wide.json", {}, &error);
        if (!doc) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.counters["per member"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseOneObjectOfMembers)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// An island of `n` x `n` stalls on one ground: the mesh (and its entry) grows with n².
void BM_NavMeshCacheRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<NavBox> ground = {
        NavBox::Yawed({0, -0.5f, 0}, {2.0f * n, 0.5f, 2.0f * n}, 0)};
    std::vector<NavBox> stalls;
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            stalls.push_back(NavBox::Yawed({4.0f * x - 2.0f * n + 2, 1, 4.0f * z - 2.0f * n + 2},
                                           {0.8f, 1, 0.8f}, 15.0f * (x + z)));
    NavBuildSettings settings;
    settings.cellSize = 0.2f;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("isle_bench_navcache_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    NavMeshCache cache(dir);
    NavMeshCache::Source source;
    size_t bytes = cache.BakeOrLoad("Bench", ground, stalls, settings, &source).tileData.size();
    for (auto _ : state) {
        NavMeshBakeResult r = cache.BakeOrLoad("Bench", ground, stalls, settings, &source);
        if (source != NavMeshCache::Source::Cached) {
            state.SkipWithError("the entry was not read back");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    state.counters["tile KB"] = static_cast<double>(bytes) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshCacheRead)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace isle
