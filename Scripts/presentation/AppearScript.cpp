/*
 * Pops an object in by awaiting a chain of scale tweens on its own transform. Awake records the
 * resting scale, then OnEnable picks a sequence: with withScaleControl set it settles at
 * target_Scale, otherwise at originalScale. Appear and TargetAppearEffect start the same sequences
 * on request.
 */
#include "Scripts/presentation/AppearScript.h"

#include "Scripts/presentation/ScaleTween.h"
#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(AppearScript) {
    c.Field("originalScale", &AppearScript::originalScale);
    c.Field("withScaleControl", &AppearScript::withScaleControl);
    c.Field("target_Scale", &AppearScript::target_Scale);
    c.Field("speed", &AppearScript::speed);
    c.Method("Appear", &AppearScript::Appear);
    c.Method("TargetAppearEffect", &AppearScript::TargetAppearEffect);
}

void AppearScript::Awake() {
    // Taken once here and not in OnEnable, where an object disabled halfway through a pop would
    // pass off a squashed scale as its resting one.
    originalScale = transform().localScale;
}

void AppearScript::OnEnable() {
    if (withScaleControl) {
        StartCoroutine(TargetAppearEffectCoro());
        return;
    }
    transform().localScale = {originalScale.x, originalScale.y * 0.1f, originalScale.z};
    StartCoroutine(AppearEffect());
}

void AppearScript::Appear() {
    StartCoroutine(AppearEffect());
}

void AppearScript::TargetAppearEffect() {
    StartCoroutine(TargetAppearEffectCoro());
}

Routine AppearScript::AppearEffect() {
    co_await ScaleTo({0.9f, 1.2f, 0.9f}, speed);
    co_await ScaleTo({1.1f, 0.9f, 1.1f}, speed);
    co_await ScaleTo(originalScale, speed);
}

Routine AppearScript::TargetAppearEffectCoro() {
    transform().localScale = {originalScale.x, originalScale.y * 0.1f, originalScale.z};
    co_await ScaleTo(target_Scale, speed);
    // Overshoots by 5 percent and settles back. At speed 6 the growth takes 1/6 s and these two
    // steps 1/9 s each.
    co_await ScaleTo(target_Scale * 1.05f, speed * 1.5f);
    co_await ScaleTo(target_Scale, speed * 1.5f);
}

Routine AppearScript::ScaleTo(Vector3 targetScale, float animSpeed) {
    return ScaleTween::To(*this, targetScale, animSpeed);
}

}  // namespace isle
