/*
 * Runs a growth routine on each enable; disabling stops it before zeroing the scale, so no later
 * frame can enlarge the hidden element.
 */
#include "Scripts/presentation/UIAppearScript.h"

#include <algorithm>

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(UIAppearScript) {}

void UIAppearScript::OnEnable() {
    StartCoroutine(AppearCoro());
}

void UIAppearScript::OnDisable() {
    StopAllCoroutines();
    transform().localScale = Vector3::zero();
}

Routine UIAppearScript::AppearCoro() {
    constexpr float kDuration = 0.1f;
    transform().localScale = Vector3::zero();
    const Vector3 from = Vector3::zero(), target = Vector3::one();
    float tb = 0;
    // Leaving requires tb above kDuration, by which time the clamp has already written full scale.
    do {
        tb += Time::deltaTime();
        transform().localScale = from + (target - from) * std::clamp(tb / kDuration, 0.0f, 1.0f);
        co_await NextFrame();
    } while (tb <= kDuration);
}

}  // namespace isle
