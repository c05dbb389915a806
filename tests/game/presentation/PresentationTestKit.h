#pragma once
// Shared pieces of the presentation tests: an engine on fixed 1/60 s frames and vector checks.

#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace isle::presentation_test {

constexpr float kFrame = 1.0f / 60.0f;

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    if ((actual - expected).magnitude() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Runs frames until `done` holds (checked after each frame) or `maxFrames` have passed; returns
// the frames run.
template <class Pred>
int RunUntil(Engine& engine, Pred done, int maxFrames = 6000) {
    for (int i = 1; i <= maxFrames; ++i) {
        engine.RunFrames(1);
        if (done()) return i;
    }
    return -1;
}

}  // namespace isle::presentation_test
