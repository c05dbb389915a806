#include "app/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Scripts/devtools/DebugControl.h"
#include "app/Autoplayer.h"
#include "app/GameReport.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/scenes/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

bool OpenFirstScene(Engine& engine, const Options& options, std::string& error) {
    DebugControl::showPanel = options.debug;
    SceneManager& scenes = engine.scenes();
    std::string buildError;
    // A scene named by path needs no build list; one named by name, or start-up, does.
    bool haveBuild = !options.scene || std::filesystem::exists(scenes.sceneDir() / "build.json")
                         ? scenes.LoadBuildList(&buildError)
                         : false;
    if (options.scene) {
        const std::string& s = *options.scene;
        bool isPath = std::filesystem::path(s).has_extension();
        if (!isPath && scenes.BuildIndexOf(s) < 0 && !std::filesystem::exists(scenes.PathOf(s))) {
            error =
                "no scene named \"" + s + "\" (scenes are in " + scenes.sceneDir().string() + ")";
            return false;
        }
        if (isPath && !std::filesystem::exists(s)) {
            error = "no scene file \"" + s + "\"";
            return false;
        }
        return scenes.LoadSceneNow(s, &error);
    }
    if (!haveBuild) {
        error = buildError;
        return false;
    }
    return scenes.LoadSceneNow(scenes.NameOfBuildIndex(0), &error);
}

int RunHeadless(const Options& options) {
    auto wallStart = std::chrono::steady_clock::now();
    EngineOptions eo;
    eo.dataDir = options.dataDir;
    eo.seed = options.seed;
    Engine engine(eo);
    engine.audio().SetSynthesis(false);  // nobody listens: clips keep their lengths, no samples
    std::string error;
    if (!OpenFirstScene(engine, options, error)) {
        std::fprintf(stderr, "isle: %s\n", error.c_str());
        return 2;
    }
    GameReport report;
    Autoplayer player(options.seed);
    const float dt = 1.0f / 60.0f;
    const long frames = std::lround(options.seconds / dt);
    for (long f = 0; f < frames; ++f) {
        if (options.autoplay) player.BeforeFrame(engine);
        engine.Step(dt);
        report.AfterFrame(engine);
    }
    report.Finish(engine);
    engine.prefs().Save();
    engine.prefs().WaitIdle();

    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (options.json) {
        std::printf("%s\n",
                    report.ToJson(engine, frames, options.autoplay ? &player : nullptr).c_str());
    } else {
        std::printf("%s",
                    report.ToText(engine, frames, options.autoplay ? &player : nullptr).c_str());
    }
    // Wall-clock figures vary from run to run: they go to standard error.
    std::fprintf(stderr, "wall: %.2f s, %.0f simulated seconds per wall second\n", wall,
                 wall > 0 ? frames * dt / wall : 0.0);
    return 0;
}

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
    std::sort(files.begin(), files.end());
    int bad = 0;
    for (const fs::path& f : files) {
        std::string error;
        bool ok;
        if (f.filename() == "build.json") {
            // A build list names scene files that sit beside it.
            SceneManager list(engine, f.parent_path());
            ok = list.LoadBuildList(&error);
            for (int i = 0; ok && i < list.sceneCountInBuildSettings(); ++i) {
                std::string n = list.NameOfBuildIndex(i);
                if (!fs::exists(list.PathOf(n))) {
                    ok = false;
                    error =
                        f.string() + ": scene \"" + n + "\" has no file " + list.PathOf(n).string();
                }
            }
        } else {
            ok = SceneManager::CheckSceneFile(f, &error);
        }
        if (ok) {
            std::printf("ok    %s\n", f.string().c_str());
        } else {
            ++bad;
            std::printf("FAIL  %s\n", error.c_str());
        }
    }
    std::printf("%zu scene files, %d broken\n", files.size(), bad);
    return bad ? 1 : 0;
}

}  // namespace isle
