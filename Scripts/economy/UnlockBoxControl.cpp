/*
 * Shows a crate over an output slot, keeps it moving until it is tapped, then hands over to the
 * slot. SetAppear stores the slot and starts BoxAppearCoro, which ends by starting the endless
 * IdleAnimation. BoxTapped stops both, resets the crate, leaves smoke behind and calls SetReady on
 * the slot. The flag isAppeared gates both the tap test and the idle loop.
 */
#include "Scripts/economy/UnlockBoxControl.h"

#include <algorithm>
#include <cmath>

#include "Managers/SoundManager.h"
#include "Scripts/economy/TapTest.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

ISLE_COMPONENT(UnlockBoxControl) {
    c.Field("getProductPoint", &UnlockBoxControl::getProductPoint);
    c.Field("isAppeared", &UnlockBoxControl::isAppeared);
    c.Field("smokeEffect", &UnlockBoxControl::smokeEffect);
    c.Field("tapDetectCollider", &UnlockBoxControl::tapDetectCollider);
    c.Field("boxSpriteRenderer", &UnlockBoxControl::boxSpriteRenderer);
    c.Method("BoxTapped", &UnlockBoxControl::BoxTapped);
}

namespace {
constexpr Vector3 kSquash{1.2f, 0.7f, 1.2f};
constexpr float kHopHeight = 1;
}  // namespace

void UnlockBoxControl::Update() {
    if (isAppeared && IsTapped(tapDetectCollider.get())) BoxTapped();
}

void UnlockBoxControl::SetAppear(GetProductPoint& _getProductPoint) {
    getProductPoint = _getProductPoint;
    gameObject().SetActive(true);
    isAppeared = true;
    // Starts the crate almost flat, so the first step of the appearance looks like it springs up.
    if (boxSpriteRenderer) boxSpriteRenderer->transform().localScale = {1, 0.1f, 1};
    StartCoroutine(BoxAppearCoro());
}

void UnlockBoxControl::BoxTapped() {
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlayBoxSound();
        sound->PlayVibrationLight();
    }
    // Cleared first so that the same crate cannot be tapped twice.
    isAppeared = false;
    // The routines write scale and rotation each frame, so they are stopped before the crate is
    // reset for its next appearance.
    StopAllCoroutines();
    if (boxSpriteRenderer) {
        Transform& crate = boxSpriteRenderer->transform();
        crate.localScale = Vector3::one();
        crate.SetEulerAngles({0, 0, 0});
    }
    if (smokeEffect) {
        // The smoke is a separate copy, placed one unit above the box and removed after 5 seconds.
        GameObject& smoke =
            Instantiate(smokeEffect->gameObject(), transform().position() + Vector3{0, 1, 0},
                        smokeEffect->transform().rotation());
        if (auto* particles = smoke.GetComponent<ParticleSystem>()) particles->Play();
        Destroy(smoke, 5);
    }
    gameObject().SetActive(false);
    if (getProductPoint) getProductPoint->SetReady();
}

// Stretch, squash, settle: each step at speed 4 takes about a quarter of a second.
Routine UnlockBoxControl::BoxAppearCoro() {
    co_await ScaleTo({0.9f, 1.2f, 0.9f}, 4);
    co_await ScaleTo({1.1f, 0.9f, 1.1f}, 4);
    co_await ScaleTo(Vector3::one(), 4);
    StartCoroutine(IdleAnimation());
}

Routine UnlockBoxControl::IdleAnimation() {
    if (!boxSpriteRenderer) co_return;
    const Vector3 originalScale = Vector3::one();
    const Vector3 originalRotation = boxSpriteRenderer->transform().eulerAngles();
    // One round lasts about 3.1 seconds: three squashes of roughly 0.43, a hop of 0.8 and a pause
    // of 1.
    while (isAppeared) {
        for (int i = 0; i < 3; ++i) {
            co_await ScaleToWithSpeed(kSquash, 6);
            co_await ScaleToWithSpeed(originalScale, 6);
            co_await Seconds(0.1f);
        }
        co_await JumpWithRotation(originalScale, originalRotation);
        co_await Seconds(1);
    }
}

Routine UnlockBoxControl::JumpWithRotation(Vector3 originalScale, Vector3 originalRotation) {
    (void)originalScale;
    if (!boxSpriteRenderer) co_return;
    constexpr float jumpDuration = 0.8f;
    float elapsed = 0;
    const Vector3 startPosition = boxSpriteRenderer->transform().position();
    while (elapsed < jumpDuration) {
        elapsed += Time::deltaTime();
        const float t = elapsed / jumpDuration;
        Transform& crate = boxSpriteRenderer->transform();
        // Half a sine wave lifts the crate to its full height at t = 0.5, while a whole wave tilts
        // it 15 degrees one way at 0.25 and the other way at 0.75.
        crate.SetPosition(startPosition + Vector3::up() * (kHopHeight * std::sin(Mathf::PI * t)));
        crate.SetEulerAngles(originalRotation + Vector3{0, 0, 15 * std::sin(2 * Mathf::PI * t)});
        co_await NextFrame();
        // The renderer may have gone during the wait, so it is tested before the next use.
        if (!boxSpriteRenderer) co_return;
    }
    // The last step can overshoot t = 1, so the start pose is restored exactly.
    boxSpriteRenderer->transform().SetPosition(startPosition);
    boxSpriteRenderer->transform().SetEulerAngles(originalRotation);
}

Routine UnlockBoxControl::ScaleTo(Vector3 targetScale, float speed) {
    if (!boxSpriteRenderer) co_return;
    const Vector3 start = boxSpriteRenderer->transform().localScale;
    float elapsed = 0;
    do {
        // Speed is the inverse of the duration: at 6 the change takes a sixth of a second.
        elapsed += Time::deltaTime() * speed;
        boxSpriteRenderer->transform().localScale =
            start + (targetScale - start) * std::clamp(elapsed, 0.0f, 1.0f);
        co_await NextFrame();
        if (!boxSpriteRenderer) co_return;
    } while (elapsed < 1);
    boxSpriteRenderer->transform().localScale = targetScale;
}

Routine UnlockBoxControl::ScaleToWithSpeed(Vector3 targetScale, float speed) {
    co_await ScaleTo(targetScale, speed);
}

}  // namespace isle
