/*
 * Animates a crate sprite with coroutines: Idle loops over ScaleTo and Jump, awaiting each to its
 * end before the next begins. The crate can vanish during a wait, so ScaleTo and Jump test it
 * again after every frame.
 */
#include "Scripts/economy/CrateMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/SpriteRenderer.h"

namespace isle {

Routine CrateMotion::Idle(Ref<SpriteRenderer> crate, std::function<bool()> showing, Vector3 squash,
                          float hopHeight) {
    if (!crate) co_return;
    const Vector3 originalScale = Vector3::one();
    const Vector3 originalRotation = crate->transform().eulerAngles();
    // The condition is read once per round of about 3.1 s (three times 0.43 s, the 0.8 s hop and 1
    // s of rest), so a round under way finishes first. Anything `showing` captures must outlive
    // the routine.
    while (showing()) {
        for (int i = 0; i < 3; ++i) {
            co_await ScaleTo(crate, squash, 6);
            co_await ScaleTo(crate, originalScale, 6);
            co_await Seconds(0.1f);
        }
        co_await Jump(crate, originalRotation, hopHeight);
        co_await Seconds(1);
    }
}

Routine CrateMotion::Jump(Ref<SpriteRenderer> crate, Vector3 originalRotation, float hopHeight) {
    if (!crate) co_return;
    constexpr float jumpDuration = 0.8f;
    float elapsed = 0;
    const Vector3 startPosition = crate->transform().position();
    while (elapsed < jumpDuration) {
        elapsed += Time::deltaTime();
        const float t = elapsed / jumpDuration;
        Transform& box = crate->transform();
        // The height peaks at 0.4 s, while the tilt reaches +15 degrees at 0.2 s and -15 at 0.6 s.
        box.SetPosition(startPosition + Vector3::up() * (hopHeight * std::sin(Mathf::PI * t)));
        box.SetEulerAngles(originalRotation + Vector3{0, 0, 15 * std::sin(2 * Mathf::PI * t)});
        co_await NextFrame();
        if (!crate) co_return;
    }
    // The last step can overshoot 0.8 s, so the exact starting pose is restored.
    crate->transform().SetPosition(startPosition);
    crate->transform().SetEulerAngles(originalRotation);
}

Routine CrateMotion::ScaleTo(Ref<SpriteRenderer> crate, Vector3 target, float speed) {
    if (!crate) co_return;
    const Vector3 start = crate->transform().localScale;
    float elapsed = 0;
    // Speed must be positive, or elapsed never reaches 1 and the loop does not end.
    do {
        elapsed += Time::deltaTime() * speed;
        crate->transform().localScale = start + (target - start) * std::clamp(elapsed, 0.0f, 1.0f);
        co_await NextFrame();
        if (!crate) co_return;
    } while (elapsed < 1);
    crate->transform().localScale = target;
}

}  // namespace isle
