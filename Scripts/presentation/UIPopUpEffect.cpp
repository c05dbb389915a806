#include "Scripts/presentation/UIPopUpEffect.h"

#include <algorithm>

#include "Scripts/presentation/ScaleTween.h"
#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(UIPopUpEffect) {
    c.Field("withDelay", &UIPopUpEffect::withDelay);
    c.Field("delayTime", &UIPopUpEffect::delayTime);
    c.Field("effectSpeed", &UIPopUpEffect::effectSpeed);
}

void UIPopUpEffect::OnEnable() {
    StartCoroutine(AppearEffect());
}

void UIPopUpEffect::OnDisable() {
    // Only hiding the element ends the runs; a component switched off alone lets them finish.
    if (runs_ > 0 && !gameObject().activeInHierarchy()) transform().localScale = restScale_;
}

Routine UIPopUpEffect::AppearEffect() {
    struct Run {  // counts this run while its frame lives, however it ends
        int& runs;
        ~Run() { --runs; }
    };
    const Vector3 base = transform().localScale;
    // A run begun during another's pop may read 1.03 instead of 1, so just the first one records
    // the rest scale.
    if (runs_ == 0) restScale_ = base;
    ++runs_;
    Run run{runs_};
    if (withDelay) co_await RealSeconds(std::max(delayTime, 0.0f));
    co_await AnimateTo(base * 1.05f, effectSpeed, true);
    co_await AnimateTo(base, effectSpeed, true);
}

Routine UIPopUpEffect::AnimateTo(Vector3 targetScale, float speed, bool useUnscaledTime) {
    return ScaleTween::To(*this, targetScale, speed,
                          useUnscaledTime ? TweenClock::Unscaled : TweenClock::Scaled);
}

}  // namespace isle
