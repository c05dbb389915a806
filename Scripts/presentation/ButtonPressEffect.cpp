/*
 * Chains three scale tweens into one press effect (narrow and tall, wide and flat, then full size)
 * and keeps its handle so that a new press or a disable can stop it midway.
 */
#include "Scripts/presentation/ButtonPressEffect.h"

#include "Scripts/presentation/ScaleTween.h"
#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(ButtonPressEffect) {
    c.Field("speed", &ButtonPressEffect::speed);
    c.Field("isInEffect", &ButtonPressEffect::isInEffect);
    c.Method("StartPressedEffect", &ButtonPressEffect::StartPressedEffect);
}

void ButtonPressEffect::OnDisable() {
    StopPressEffect();
    // Comes after the stop, which leaves the scale wherever the tween had brought it.
    transform().localScale = Vector3::one();
}

void ButtonPressEffect::StartPressedEffect() {
    StopPressEffect();
    pressEffect = StartCoroutine(PressedEffect());
}

// Stops the step under way with the effect, so the next press starts from where it was.
void ButtonPressEffect::StopPressEffect() {
    if (pressEffect) StopCoroutine(pressEffect);
    isInEffect = false;
}

Routine ButtonPressEffect::PressedEffect() {
    isInEffect = true;
    co_await AnimateTo({0.9f, 1.2f, 0.9f}, speed);
    co_await AnimateTo({1.1f, 0.9f, 1.1f}, speed);
    co_await AnimateTo(Vector3::one(), speed);
    // Reached only when all three steps finish; a press stopped earlier is tidied by
    // StopPressEffect.
    pressEffect = {};
    isInEffect = false;
}

Routine ButtonPressEffect::AnimateTo(Vector3 targetScale, float animSpeed) {
    return ScaleTween::To(*this, targetScale, animSpeed);
}

}  // namespace isle
