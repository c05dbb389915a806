#include "Scripts/presentation/ScaleTween.h"

#include <algorithm>

#include "platform/Engine.h"

namespace isle {

namespace {
const ScaleTween kTweens;
}  // namespace

float FrameTime(TweenClock clock) {
    return clock == TweenClock::Scaled ? Time::deltaTime() : Time::unscaledDeltaTime();
}

Routine ScaleTween::To(Ref<Component> target, Vector3 to, float speed, TweenClock clock) {
    return kTweens.Run(target, to, 1.0f / speed, 1, clock);
}

Routine ScaleTween::ToAtRate(Ref<Component> target, Vector3 to, float speed) {
    return kTweens.Run(target, to, 1, speed, TweenClock::Scaled);
}

// `rate` 1 counts seconds up to `length`; `length` 1 counts the fraction itself. Either way
// the division and the product by 1 are exact, so each form shows the values it always has.
Routine ScaleTween::Run(Ref<Component> target, Vector3 to, float length, float rate,
                        TweenClock clock) const {
    if (!target) co_return;
    const Vector3 from = target->transform().localScale;
    float elapsed = 0;
    while (length > elapsed) {
        elapsed += FrameTime(clock) * rate;
        target->transform().localScale =
            from + (to - from) * std::clamp(elapsed / length, 0.0f, 1.0f);
        co_await NextFrame();
        if (!target) co_return;
    }
    target->transform().localScale = to;
}

}  // namespace isle
