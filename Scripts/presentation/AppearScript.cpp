#include "Scripts/presentation/AppearScript.h"

#include <algorithm>

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(AppearScript) {
    c.Field("withScaleControl", &AppearScript::withScaleControl);
    c.Field("target_Scale", &AppearScript::target_Scale);
    c.Field("speed", &AppearScript::speed);
}

void AppearScript::Awake() { originalScale = transform().localScale; }

void AppearScript::OnEnable() {
    Vector3 flat{originalScale.x, originalScale.y * 0.1f, originalScale.z};
    transform().localScale = flat;
    StartCoroutine(withScaleControl ? TargetAppearEffectCoro() : AppearEffect());
}

Routine AppearScript::AppearEffect() {
    co_await ScaleTo({0.9f, 1.2f, 0.9f}, speed);
    co_await ScaleTo({1.1f, 0.9f, 1.1f}, speed);
    co_await ScaleTo(originalScale, speed);
}

Routine AppearScript::TargetAppearEffectCoro() {
    transform().localScale = {originalScale.x, originalScale.y * 0.1f, originalScale.z};
    co_await ScaleTo(target_Scale, speed);
    co_await ScaleTo(target_Scale * 1.05f, speed * 1.5f);
    co_await ScaleTo(target_Scale, speed * 1.5f);
}

Routine AppearScript::ScaleTo(Vector3 targetScale, float animSpeed) {
    Vector3 start = transform().localScale;
    float duration = 1.0f / animSpeed;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        transform().localScale = start + (targetScale - start) * std::min(std::max(elapsed / duration, 0.0f), 1.0f);
        co_await NextFrame();
    }
    transform().localScale = targetScale;
}

}  // namespace isle
