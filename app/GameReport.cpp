#include "app/GameReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace isle {

void GameReport::BeforeFrame(Engine&) {}

void GameReport::AfterFrame(Engine& engine) {
    const std::string& name = engine.scenes().active().name;
    if (name != lastScene_) {
        ++sceneLoads_;
        lastScene_ = name;
    }
}

void GameReport::Finish(Engine& engine, const Autoplayer&) {
    sceneAtEnd_ = engine.scenes().active().name;
    size_t n = 0;
    engine.ForEachObject([&](GameObject&) { ++n; }, true);
    objectsAtEnd_ = n;
    routinesAtEnd_ = engine.routines().RunningCount();
}

std::string GameReport::ToText(Engine& engine, long frames) const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "scene: %s\n"
                  "frames: %ld (%.1f s of game time)\n"
                  "scenes entered: %d\n"
                  "objects: %zu\n"
                  "routines running: %zu\n",
                  sceneAtEnd_.c_str(), frames, engine.time().time, sceneLoads_, objectsAtEnd_,
                  routinesAtEnd_);
    return buf;
}

std::string GameReport::ToJson(Engine& engine, long frames) const {
    nlohmann::ordered_json j;
    j["scene"] = sceneAtEnd_;
    j["frames"] = frames;
    j["gameSeconds"] = engine.time().time;
    j["scenesEntered"] = sceneLoads_;
    j["objects"] = objectsAtEnd_;
    j["routinesRunning"] = routinesAtEnd_;
    return j.dump(2);
}

}  // namespace isle
