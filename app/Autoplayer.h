#pragma once
// A simple player for headless runs. It acts only through simulated pointer input (taps and
// holds at screen positions), never by calling components, so the whole tap path runs.

#include <cstdint>

namespace isle {

class Engine;

class Autoplayer {
public:
    explicit Autoplayer(uint64_t seed) : seed_(seed) {}
    void BeforeFrame(Engine& engine);

    int taps = 0;

private:
    uint64_t seed_;
};

}  // namespace isle
