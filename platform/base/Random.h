#pragma once
// The game's one source of random numbers: a PCG32 generator behind a static API. Given the
// same seed the same calls return the same values on every platform and compiler, because the
// mapping from raw bits to ranges is written here rather than left to the standard library's
// distributions (whose output differs between implementations).
//
// The source starts seeded with 0; the headless runner seeds it from --seed and the window
// program from the clock. Frame-loop thread only.

#include <cstdint>

#include "platform/base/Math.h"

namespace isle {

class Random {
  public:
    static void InitState(uint64_t seed);

    // The whole generator state, to replay a stretch of draws (tests, debug tools).
    struct State {
        uint64_t state = 0;
        uint64_t increment = 0;
        bool operator==(const State&) const = default;
    };
    static State state();
    static void SetState(State s);

    // Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform between min and max, both reachable; either order of the bounds is accepted.
    static float Range(float min, float max);
    // Uniform in [0, 1], both ends reachable.
    static float value();
    // Uniform over the disc of radius 1.
    static Vector2 insideUnitCircle();
    // Uniform over the ball of radius 1.
    static Vector3 insideUnitSphere();
    // Uniform over the sphere's surface; always of length 1.
    static Vector3 onUnitSphere();
    // Uniform over all rotations.
    static Quaternion rotation();

    // Two-dimensional gradient noise, continuous, roughly 0.5 on average and within [0, 1];
    // the same everywhere and not affected by the seed. Integer points give 0.5.
    static float PerlinNoise(float x, float y);

    // Raw 32 uniform bits (the building block of everything above).
    static uint32_t NextUInt();
};

}  // namespace isle
