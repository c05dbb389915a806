#pragma once
// Random numbers for the scenery alone (cows, fish shadows, props): a stream of their own, so
// that whether the scenery runs (a headless run may leave it out) never changes the draws the
// service loop sees from the game's random source. Same ranges as Random.

#include <cstdint>

#include "platform/base/Math.h"

namespace isle {

class AmbientRandom {
  public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float min, float max);  // both ends reachable
    static Quaternion rotation();
    // Restarts the stream (tests); it starts from a fixed seed otherwise.
    static void InitState(uint64_t seed);
};

}  // namespace isle
