/*
 * Runs a crate's tap test, its animations and its opening effects. Update hands a tap to the
 * derived BoxTapped, while BoxAppearCoro plays the pop-in and then starts IdleAnimation, which
 * repeats squashes and JumpWithRotation. These animations write to the transform of
 * boxSpriteRenderer, so running routines have to be stopped before BurstOpen resets it.
 */
#include "Scripts/economy/UnlockBox.h"

#include <cmath>

#include "Managers/SoundManager.h"
#include "Scripts/economy/TapTest.h"
#include "Scripts/presentation/ScaleTween.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

void UnlockBox::Update() {
    if (IsTappable() && IsTapped(tapDetectCollider.get())) BoxTapped();
}

void UnlockBox::BurstOpen() {
    if (boxSpriteRenderer) {
        Transform& crate = boxSpriteRenderer->transform();
        crate.localScale = Vector3::one();
        crate.SetEulerAngles({0, 0, 0});
    }
    if (smokeEffect) {
        GameObject& smoke =
            Instantiate(smokeEffect->gameObject(), transform().position() + Vector3{0, 1, 0},
                        smokeEffect->transform().rotation());
        if (auto* particles = smoke.GetComponent<ParticleSystem>()) particles->Play();
        Destroy(smoke, 5);
    }
}

void UnlockBox::PlayOpenSound() {
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlayBoxSound();
        sound->PlayVibrationLight();
    }
}

Routine UnlockBox::BoxAppearCoro() {
    // At speed 4 each step lasts 0.25 s, so the pop-in takes about 0.75 s.
    co_await ScaleTo({0.9f, 1.2f, 0.9f}, 4);
    co_await ScaleTo({1.1f, 0.9f, 1.1f}, 4);
    co_await ScaleTo(Vector3::one(), 4);
    StartCoroutine(IdleAnimation());
}

Routine UnlockBox::IdleAnimation() {
    if (!boxSpriteRenderer) co_return;
    const Vector3 originalScale = Vector3::one();
    const Vector3 originalRotation = boxSpriteRenderer->transform().eulerAngles();
    // One cycle lasts about 3.1 s: three times 1/6 + 1/6 + 0.1 s, then the 0.8 s hop and 1 s of
    // rest.
    while (IsTappable()) {
        for (int i = 0; i < 3; ++i) {
            co_await ScaleToWithSpeed(squash_, 6);
            co_await ScaleToWithSpeed(originalScale, 6);
            co_await Seconds(0.1f);
        }
        co_await JumpWithRotation(originalScale, originalRotation);
        co_await Seconds(1);
    }
}

Routine UnlockBox::JumpWithRotation(Vector3 originalScale, Vector3 originalRotation) {
    (void)originalScale;
    if (!boxSpriteRenderer) co_return;
    constexpr float jumpDuration = 0.8f;
    float elapsed = 0;
    const Vector3 startPosition = boxSpriteRenderer->transform().position();
    while (elapsed < jumpDuration) {
        elapsed += Time::deltaTime();
        const float t = elapsed / jumpDuration;
        Transform& crate = boxSpriteRenderer->transform();
        // Half a sine wave: the crate is at hopHeight_ at t = 0.5 and back down at t = 1. The
        // wobble runs twice as fast, so it reaches 15 degrees at t = 0.25, 0 at the top and -15 at
        // t = 0.75.
        crate.SetPosition(startPosition + Vector3::up() * (hopHeight_ * std::sin(Mathf::PI * t)));
        crate.SetEulerAngles(originalRotation + Vector3{0, 0, 15 * std::sin(2 * Mathf::PI * t)});
        co_await NextFrame();
        // The crate graphic may have gone during the wait, so it is tested again before the next
        // write.
        if (!boxSpriteRenderer) co_return;
    }
    // The last frame usually overshoots: at 0.81 s the sine is already slightly negative and the
    // crate sits below its start. Setting the exact pose keeps such errors from adding up over
    // many hops.
    boxSpriteRenderer->transform().SetPosition(startPosition);
    boxSpriteRenderer->transform().SetEulerAngles(originalRotation);
}

Routine UnlockBox::ScaleTo(Vector3 targetScale, float speed) {
    return ScaleTween::ToAtRate(boxSpriteRenderer, targetScale, speed);
}

Routine UnlockBox::ScaleToWithSpeed(Vector3 targetScale, float speed) {
    return ScaleTo(targetScale, speed);
}

}  // namespace isle
