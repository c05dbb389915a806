/*
 * Pulses an object's scale while it is enabled. OnEnable works out both ends from the current
 * scale and starts ScaleLoop, which awaits a tween to one end and then to the other.
 */
#include "Scripts/presentation/BiggerAndSmaller.h"

#include "Scripts/presentation/ScaleTween.h"
#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(BiggerAndSmaller) {
    c.Field("effectSpeed", &BiggerAndSmaller::effectSpeed);
    c.Field("targetScale", &BiggerAndSmaller::targetScale);
    c.Field("originalScale", &BiggerAndSmaller::originalScale);
    c.Field("bigScale", &BiggerAndSmaller::bigScale);
    c.Field("smallScale", &BiggerAndSmaller::smallScale);
}

void BiggerAndSmaller::OnEnable() {
    originalScale = transform().localScale;
    bigScale = originalScale * targetScale;
    // Mirrors the big end around 1: a targetScale of 1.05 gives 0.95 here.
    smallScale = originalScale * (2 - targetScale);
    transform().localScale = smallScale;
    scaleEffect = StartCoroutine(ScaleLoop());
}

void BiggerAndSmaller::OnDisable() {
    // The loop stops before the scale is restored, so no tween writes over it. The next OnEnable
    // captures this scale, and without the restore the pulse would drift with each enable.
    StopScaleEffect();
    transform().localScale = originalScale;
}

// The tween is awaited inside the loop, so it stops with it.
void BiggerAndSmaller::StopScaleEffect() {
    if (scaleEffect) StopCoroutine(scaleEffect);
}

Routine BiggerAndSmaller::ScaleLoop() {
    for (;;) {
        co_await AnimateTo(bigScale, effectSpeed);
        co_await AnimateTo(smallScale, effectSpeed);
    }
}

Routine BiggerAndSmaller::AnimateTo(Vector3 targetScale, float speed) {
    return ScaleTween::To(*this, targetScale, speed);
}

}  // namespace isle
