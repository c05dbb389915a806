#pragma once
// Frame clocks. Scaled time follows the global time scale (0 pauses the game); unscaled
// time is real time. Headless runs feed a fixed 1/60 s frame, so a run is reproducible.

#include <cstdint>

namespace isle {

class TimeState {
  public:
    float deltaTime = 0;                   // scaled seconds of the last frame
    float unscaledDeltaTime = 0;           // real seconds of the last frame
    double time = 0;                       // scaled seconds since start
    double unscaledTime = 0;               // real seconds since start, of frames cut to the cap
    double realtimeSinceStartup = 0;       // real seconds since start, never cut
    float fixedDeltaTime = 0.02f;          // physics step, seconds of scaled time
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut to this (frame times only)
    float timeScale = 1;                   // >= 0
    int targetFrameRate = -1;              // -1: the platform's default
    uint64_t frameCount = 0;
    double fixedTime = 0;      // scaled time of the last physics step
    bool inFixedStep = false;  // deltaTime reads the fixed step inside FixedUpdate

    void BeginFrame(float realSeconds);
};

// Reads the current engine's clocks (the names game code is written against).
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // clamped to >= 0
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace isle
