#pragma once
// Bounces a button or icon that begs for attention. One of four modes, picked when enabled:
// slow breathing, double bounces back to back with a glow, a double bounce every `interval`
// seconds, or (no mode flag) a squash-and-stretch entrance followed by a double bounce every
// 3 s. All but the breathing run on real time, so they keep moving while the game is paused.

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class UIBoune : public Component {
  public:
    Vector3 startScale = Vector3::one();  // resting scale; the element's own when not (1, 1, 1)
    bool stableBiggerSmaller = false;     // breathe between 1.1 and startScale (scaled time)
    bool keepBounding = false;            // double bounces back to back, lightRay shown
    bool intervalBouncing = false;        // a double bounce every `interval` seconds
    int32_t interval = 2;                 // seconds before each double bounce, >= 0
    Ref<GameObject> lightRay;             // optional glow, shown in the keep-bounce mode only
    RoutineHandle currentAnimation;       // the running top-level loop, or none

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // For scene bindings: replay the entrance, or stop for good (restored and disabled).
    void Appear();
    void Stop();

    void StopCurrentAnimation();
    Routine AppearEffect();
    Routine ContinuousBounceLoop();
    Routine IntervalBouncingLoop();
    Routine KeepBounceLoop();
    Routine StableBiggerSmallerLoop();
    Routine DoubleBounce(float speed, bool useUnscaledTime);
    Routine AnimateTo(Vector3 targetScale, float speed, bool useUnscaledTime);
};

}  // namespace isle
