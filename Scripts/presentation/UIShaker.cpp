/*
 * Writes the element's position every frame, either the one remembered in Start plus a noise
 * offset or that position alone. Shake merely holds the flag up for a while; Update does the
 * moving.
 */
#include "Scripts/presentation/UIShaker.h"

#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/ui/RectTransform.h"

namespace isle {

ISLE_COMPONENT(UIShaker) {
    c.Field("Amplitude", &UIShaker::Amplitude);
    c.Field("Frequency", &UIShaker::Frequency);
    c.Field("Shaking", &UIShaker::Shaking);
}

void UIShaker::Start() {
    _rectangle = GetComponent<RectTransform>();
    _initialPosition = transform().localPosition;
}

void UIShaker::Update() {
    if (Shaking) {
        float t = Time::time(), A = Amplitude, F = Frequency;
        // The shifts of 0.25 and 0.5 make the axes differ. Subtracting half the amplitude centres
        // the noise: with A = 10, a sample of 0.7 gives 7 - 5 = 2.
        _shakePosition = Vector3{Random::PerlinNoise(-t * F, t * F),
                                 Random::PerlinNoise(-(t + 0.25f) * F, t * F),
                                 Random::PerlinNoise(-(t + 0.5f) * F, t * F)} *
                             A -
                         Vector3::one() * (A / 2);
        transform().localPosition = _initialPosition + _shakePosition;
    } else {
        transform().localPosition = _initialPosition;
    }
}

void UIShaker::OnDisable() {
    transform().localPosition = _initialPosition;
    StopAllCoroutines();
}

Routine UIShaker::Shake(float duration) {
    Shaking = true;
    co_await Seconds(duration);
    Shaking = false;
}

}  // namespace isle
