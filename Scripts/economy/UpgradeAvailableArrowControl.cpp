#include "Scripts/economy/UpgradeAvailableArrowControl.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/render/Animation.h"

namespace isle {

ISLE_COMPONENT(UpgradeAvailableArrowControl) {
    c.Field("idleAni", &UpgradeAvailableArrowControl::idleAni);
}

namespace {
constexpr float kAppearSeconds = 0.1f;
}

void UpgradeAvailableArrowControl::OnEnable() {
    StartCoroutine(AppearCoro());
}

void UpgradeAvailableArrowControl::OnDisable() {
    if (idleAni) idleAni->Stop();
    StopAllCoroutines();
}

Routine UpgradeAvailableArrowControl::AppearCoro() {
    transform().localScale = Vector3::zero();
    const Vector3 start = transform().localScale;
    const Vector3 target = Vector3::one();
    float elapsed = 0;
    do {
        // A tutorial may pause the game the moment it shows an arrow: paused, the arrow pops
        // in on real time instead of waiting as a dot for the game to go on.
        elapsed += Time::timeScale() > 0 ? Time::deltaTime() : Time::unscaledDeltaTime();
        transform().localScale =
            start + (target - start) * std::clamp(elapsed / kAppearSeconds, 0.0f, 1.0f);
        co_await NextFrame();
    } while (elapsed <= kAppearSeconds);
    if (idleAni) idleAni->Play();
}

}  // namespace isle
