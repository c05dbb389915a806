// Drawing frame times and the start-up under a real SDL renderer: the isle_window_bench program
// (app/window builds it). Run it under xvfb-run on a machine
// without a display:
//   xvfb-run -a -s '-screen 0 1280x2000x24' build/release/isle_window_bench
// Each iteration steps the engine one fixed frame (not timed), then draws the frame and waits
// for the renderer to finish it (timed). Scenes: the two islands after the autoplayer has
// played them for $ISLE_BENCH_PLAY simulated seconds (default 300: stations, slots and workers
// bought and busy), and the window fixture filled with a crowd (customers with bubbles,
// workers, stalls, texts and particle bursts), busier than a full island.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/window/FramePainter.h"
#include "app/window/GameWindow.h"
#include "app/window/InputFeed.h"
#include "app/window/SceneBrowser.h"
#include "app/window/WindowStart.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

// Copies of the fixture's figures on a grid over the island.
void AddCrowd(Engine& engine) {
    Scene& scene = engine.scenes().active();
    GameObject* world = scene.FindPath("World");
    if (!world) return;
    struct Copy {
        const char* path;
        int count;
        float y;
    };
    for (const Copy& c : {Copy{"World/Customer", 18, 1.0f}, Copy{"World/Worker", 8, 0.8f},
                          Copy{"World/Station", 6, 1.25f}, Copy{"World/Earned", 12, 3.5f},
                          Copy{"World/Coins", 6, 3.0f}, Copy{"World/Crate", 6, 0.6f}}) {
        GameObject* original = scene.FindPath(c.path);
        if (!original) continue;
        for (int i = 0; i < c.count; ++i) {
            float x = -3.0f + static_cast<float>((i * 7) % 13) * 0.5f;
            float z = -6.0f + static_cast<float>((i * 5 + c.count) % 11) * 1.1f;
            engine.Instantiate(*original, Vector3{x, c.y, z}, original->transform().rotation(),
                               &world->transform());
        }
    }
}

enum class BenchScene { Crowd = 0, FirstIsland, SecondIsland };

void DrawFrames(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto which = static_cast<BenchScene>(state.range(2));
    std::string error;
    bool noDisplay = false;
    GameWindow::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    auto window = GameWindow::Open(settings, error, noDisplay);
    if (!window) {
        state.SkipWithError(("no window: " + error + " (run under xvfb-run)").c_str());
        return;
    }
    Engine engine;
    engine.input().screenSize = window->drawableSize();
    engine.scenes().LoadBuildList();
    std::string scene =
        (std::filesystem::path(ISLE_SOURCE_DIR) / "tests/fixtures/window/WindowScene.json")
            .string();
    if (which == BenchScene::FirstIsland) scene = "GameScene";
    if (which == BenchScene::SecondIsland) scene = "MarketScene";
    if (const char* asked = std::getenv("ISLE_BENCH_SCENE");
        asked && *asked && which == BenchScene::Crowd)
        scene = asked;
    if (!engine.scenes().LoadSceneNow(scene, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Autoplayer player(1);
    const bool island = which != BenchScene::Crowd;
    auto frame = [&] {
        engine.input().screenSize = window->drawableSize();
        if (island) player.BeforeFrame(engine);
        engine.Step(1.0f / 60.0f);
    };
    if (island) {
        const char* play = std::getenv("ISLE_BENCH_PLAY");
        int seconds = play && *play ? std::atoi(play) : 300;
        for (int i = 0; i < seconds * 60; ++i)
            frame();
    } else {
        AddCrowd(engine);
    }
    FramePainter painter(window->renderer(), ArtLibrary::DefaultSpriteDir());
    // Warm up: every sprite rasterised at its size, text laid out.
    for (int i = 0; i < 90; ++i) {
        frame();
        painter.Draw(engine);
        SDL_RenderPresent(window->renderer());
    }
    std::vector<double> ms;
    int rasterFrames = 0, groundFrames = 0;
    uint8_t pixel[4];
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        frame();
        uint64_t start = SDL_GetPerformanceCounter();
        painter.Draw(engine);
        // Reading a pixel waits for the renderer to finish the frame.
        SDL_RenderReadPixels(window->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, pixel, 4);
        SDL_RenderPresent(window->renderer());
        double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000.0);
        rasterFrames += painter.stats().rasterised > 0;
        groundFrames += !painter.stats().groundReused;
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    FramePainter::Stats s = painter.stats();
    state.counters["renderers"] = s.world;
    state.counters["ui"] = s.ui;
    state.counters["draw_calls"] = s.drawCalls;
    // Frames that rasterised art or drew the ground anew: the drawing's own slow frames.
    state.counters["raster_frames"] = rasterFrames;
    state.counters["ground_frames"] = groundFrames;
    state.SetLabel(window->rendererName() + " " + std::filesystem::path(scene).stem().string());
}

BENCHMARK(DrawFrames)
    ->ArgNames({"w", "h", "scene"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int scene : {1, 2, 0})
            b->Args({540, 960, scene})->Args({1080, 1920, scene});
    })
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The window program's start, from nothing to its first frame on screen, per island (the
// navigation bake read back from the cache, as at every start after the first): what the
// program does before its frame loop, then one frame stepped, drawn and shown. Closing is not
// timed.
void StartToFirstFrame(benchmark::State& state) {
    static const char* const kIslands[] = {"GameScene", "MarketScene", "ReefIsland",
                                           "LagoonIsland"};
    const char* island = kIslands[state.range(0)];
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / "isle_window_bench_start";
    auto once = [&](bool timed) {
        std::filesystem::remove_all(store);
        Options options;
        options.scene = island;
        options.dataDir = store;
        options.dataDirGiven = true;
        GameWindow::Settings settings;
        settings.vsync = false;
        std::string error;
        bool noDisplay = false;
        const uint64_t start = SDL_GetPerformanceCounter();
        WindowStart game;
        if (!game.Open(options, settings, error, noDisplay)) {
            state.SkipWithError((error + (noDisplay ? " (run under xvfb-run)" : "")).c_str());
            return false;
        }
        SDL_Renderer* renderer = game.window->renderer();
        FramePainter painter(renderer, ArtLibrary::DefaultSpriteDir());
        InputFeed feed(game.window->window(), renderer);
        SceneBrowser inspector(game.window->window(), renderer);
        game.engine->input().screenSize = game.window->drawableSize();
        game.engine->Step(1.0f / 60.0f);
        painter.Draw(*game.engine);
        uint8_t pixel[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, pixel, 4);
        SDL_RenderPresent(renderer);
        const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                               static_cast<double>(SDL_GetPerformanceFrequency());
        if (timed) state.SetIterationTime(seconds);
        return true;
    };
    if (!once(false)) return;  // fills the bake cache and the file caches
    for (auto _ : state)
        if (!once(true)) return;
    state.SetLabel(island);
}
BENCHMARK(StartToFirstFrame)
    ->ArgName("island")
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace isle
