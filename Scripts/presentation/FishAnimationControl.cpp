/*
 * Swimming is an endless coroutine that picks a clip, waits and picks again. StartSwimming is the
 * single way in, and moveCoro remembers the running loop so that a restart replaces it.
 */
#include "Scripts/presentation/FishAnimationControl.h"

#include "Scripts/presentation/AmbientRandom.h"
#include "platform/Engine.h"
#include "platform/render/Animation.h"

namespace isle {

ISLE_COMPONENT(FishAnimationControl) {
    c.Field("_animation", &FishAnimationControl::_animation);
    c.Field("aniName", &FishAnimationControl::aniName);
    c.Field("maxNum", &FishAnimationControl::maxNum);
    c.Field("isActive", &FishAnimationControl::isActive);
    c.Method("CreativeStartSwimming", &FishAnimationControl::CreativeStartSwimming);
}

void FishAnimationControl::Start() {
    if (isActive) StartSwimming();
}

void FishAnimationControl::StartSwimming() {
    if (_animation) _animation->SetEnabled(true);
    // Without this stop, a second call would leave two loops cross-fading the same animation.
    if (moveCoro) StopCoroutine(moveCoro);
    moveCoro = StartCoroutine(FishContol());
}

Routine FishAnimationControl::FishContol() {
    for (;;) {
        const int seconds = AmbientRandom::Range(10, 20);
        const int n = AmbientRandom::Range(1, maxNum);
        if (_animation) _animation->CrossFade(aniName + std::to_string(n));
        co_await Seconds(static_cast<float>(seconds));
    }
}

void FishAnimationControl::SetFarmActive(bool _isActive, bool isStartUp) {
    isActive = _isActive;
    // On an inactive object only the flag changes; Start reads it if the object has not started
    // yet.
    if (!gameObject().activeInHierarchy()) return;
    if (isActive) {
        if (!isStartUp) StartSwimming();
    } else if (!isStartUp) {
        if (_animation) _animation->SetEnabled(false);
        StopAllCoroutines();
        moveCoro = {};
    }
}

// Starts the loop whatever isActive says, and leaves that flag unchanged.
void FishAnimationControl::CreativeStartSwimming() {
    StartSwimming();
}

}  // namespace isle
