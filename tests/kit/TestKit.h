#pragma once
// What the engine-level suites share: fixed 1/60 s frames, stepping until a condition holds,
// finding objects and components by path, a tap at a world point, vector checks, and loading a
// TestScene through the engine's own scene loader.

#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/base/Math.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "tests/kit/SceneBuilder.h"

namespace isle::kit {

constexpr float kFrame = 1.0f / 60.0f;  // the fixed frame of headless runs and tests

// What RunUntil saw: whether the condition came to hold, and after how many frames.
struct Waited {
    bool held = false;
    int frames = 0;  // stepped before it held (0: it held at once); maxFrames if it never did
    explicit operator bool() const { return held; }
};

// Steps fixed frames until `done` holds, testing it before each frame, for at most `maxFrames`.
template <class Pred>
Waited RunUntil(Engine& engine, Pred done, int maxFrames = 60 * 60) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return {true, frame};
        engine.RunFrames(1);
    }
    return {static_cast<bool>(done()), maxFrames};
}

// The object at `path` from a root of the active scene, or nullptr.
inline GameObject* Find(Engine& engine, const std::string& path) {
    return engine.scenes().active().FindPath(path);
}

// The first `T` on the object at `path` of the active scene, or nullptr.
template <class T>
T* Get(Engine& engine, const std::string& path) {
    GameObject* o = Find(engine, path);
    return o ? o->GetComponent<T>() : nullptr;
}

// A tap at a world point: the button goes down for one frame at its screen point, up the next.
inline void Tap(Engine& engine, Vector3 world) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    engine.input().PointerDown({s.x, s.y});
    engine.RunFrames(1);
    engine.input().PointerUp({s.x, s.y});
    engine.RunFrames(1);
}

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    if ((actual - expected).magnitude() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Makes `scene` the active scene of `engine`, as a scene file of that name would; the loader's
// message on failure.
inline ::testing::AssertionResult Load(Engine& engine, const TestScene& scene) {
    std::string error;
    if (engine.scenes().LoadSceneFromText(scene.Text(), scene.name() + ".json", &error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

// A fixture with an engine and the helpers above on it.
class EngineTest : public ::testing::Test {
  protected:
    GameObject* Find(const std::string& path) { return kit::Find(engine, path); }
    template <class T>
    T* Get(const std::string& path) {
        return kit::Get<T>(engine, path);
    }
    template <class Pred>
    Waited RunUntil(Pred done, int maxFrames = 60 * 60) {
        return kit::RunUntil(engine, done, maxFrames);
    }
    void Tap(Vector3 world) { kit::Tap(engine, world); }

    Engine engine;
};

}  // namespace isle::kit
