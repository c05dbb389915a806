/*
 * Eases a scale linearly by adding the frame's time before each write, so movement begins at once,
 * then writes the target itself.
 */
#include "Scripts/presentation/ScaleTween.h"

#include <algorithm>

#include "platform/Engine.h"

namespace isle {

Routine ScaleTween(Transform& transform, Vector3 target, float speed, bool unscaledTime) {
    const Vector3 from = transform.localScale;
    const float duration = 1.0f / speed;
    float elapsed = 0;
    while (duration > elapsed) {
        elapsed += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        transform.localScale = from + (target - from) * std::clamp(elapsed / duration, 0.0f, 1.0f);
        co_await NextFrame();
    }
    // Removes rounding error; with zero duration it is the whole tween.
    transform.localScale = target;
}

}  // namespace isle
