/*
 * Runs a crate that brings in a worker and remembers its state between sessions under keystring.
 * Awake reads the stored status and shows or hides the crate and the worker to match. SetUnlocked
 * moves the status from Not_Unlocked to Unlocked and plays the appearance, and BoxTapped moves it
 * on to Ready. Both store the new status at once, and gPPStatus also gates the tap test and the
 * idle loop.
 */
#include "Scripts/economy/UnlockWorkerBox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Managers/SoundManager.h"
#include "Scripts/economy/TapTest.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

ISLE_COMPONENT(UnlockWorkerBox) {
    c.Field("smokeEffect", &UnlockWorkerBox::smokeEffect);
    c.Field("tapDetectCollider", &UnlockWorkerBox::tapDetectCollider);
    c.Field("boxSpriteRenderer", &UnlockWorkerBox::boxSpriteRenderer);
    c.Field("gPPStatus", &UnlockWorkerBox::gPPStatus);
    c.Field("keystring", &UnlockWorkerBox::keystring);
    c.Field("Worker", &UnlockWorkerBox::Worker);
    c.Field("withAnimation", &UnlockWorkerBox::withAnimation);
    c.Method("SetUnlocked", &UnlockWorkerBox::SetUnlocked);
    c.Method("GetStatus", &UnlockWorkerBox::GetStatus);
    c.Method("SetAppear", &UnlockWorkerBox::SetAppear);
    c.Method("BoxTapped", &UnlockWorkerBox::BoxTapped);
}

namespace {
constexpr Vector3 kSquash{1.3f, 0.7f, 1.3f};
constexpr float kHopHeight = 0.5f;
}  // namespace

void UnlockWorkerBox::Awake() {
    // The status must be read before the switch, which decides from it what is visible.
    GetStatus();
    switch (gPPStatus) {
        case GPPStatus::Not_Unlocked:
            gameObject().SetActive(false);
            break;
        case GPPStatus::Ready:
            // Only the status is stored, so a worker brought in earlier has to be switched on
            // again in each session.
            if (Worker) Worker->SetActive(true);
            gameObject().SetActive(false);
            break;
        case GPPStatus::Unlocked:
            break;  // still showing from an earlier session: tappable, no animation
    }
}

void UnlockWorkerBox::Update() {
    // The status test comes first, so a crate that is not waiting to be opened casts no ray.
    if (gPPStatus == GPPStatus::Unlocked && IsTapped(tapDetectCollider.get())) BoxTapped();
}

void UnlockWorkerBox::GetStatus() {
    // A box with nothing stored reads 0, which passes the range check below.
    const int stored = Engine::current().prefs().GetInt(keystring, 0);
    // The check precedes the cast, so gPPStatus always holds one of the values that the switch in
    // Awake handles. A stored 3, for example, is logged and treated as not unlocked.
    if (stored < 0 || stored > static_cast<int>(GPPStatus::Ready)) {
        Log::Error("UnlockWorkerBox: stored status " + std::to_string(stored) + " under \"" +
                   keystring + "\" is not 0, 1 or 2; the box counts as not unlocked");
        gPPStatus = GPPStatus::Not_Unlocked;
        return;
    }
    gPPStatus = static_cast<GPPStatus>(stored);
}

void UnlockWorkerBox::SetUnlocked() {
    // A box already shown or opened is never shown again.
    if (gPPStatus != GPPStatus::Not_Unlocked) return;
    gameObject().SetActive(true);
    gPPStatus = GPPStatus::Unlocked;
    // Stored before the tap, so a crate left unopened is still there in the next session.
    Engine::current().prefs().SetInt(keystring, static_cast<int>(GPPStatus::Unlocked));
    SetAppear();
}

void UnlockWorkerBox::SetAppear() {
    // Without withAnimation the crate simply stands at its present scale, and the idle loop does
    // not start either, because BoxAppearCoro is what starts it.
    if (!boxSpriteRenderer || !withAnimation) return;
    boxSpriteRenderer->transform().localScale = {1, 0.1f, 1};
    StartCoroutine(BoxAppearCoro());
}

// Does not test the status itself; Update calls it only while the crate is Unlocked.
void UnlockWorkerBox::BoxTapped() {
    // A routine left running would overwrite the scale and rotation reset below.
    StopAllCoroutines();
    if (boxSpriteRenderer) {
        Transform& crate = boxSpriteRenderer->transform();
        crate.localScale = Vector3::one();
        crate.SetEulerAngles({0, 0, 0});
    }
    if (smokeEffect) {
        // The smoke is instantiated as its own object, since the crate is switched off a few lines
        // further down. It is removed after 5 seconds.
        GameObject& smoke =
            Instantiate(smokeEffect->gameObject(), transform().position() + Vector3{0, 1, 0},
                        smokeEffect->transform().rotation());
        if (auto* particles = smoke.GetComponent<ParticleSystem>()) particles->Play();
        Destroy(smoke, 5);
    }
    gPPStatus = GPPStatus::Ready;
    // From now on Awake takes the Ready branch: the worker is shown and the crate stays hidden.
    Engine::current().prefs().SetInt(keystring, static_cast<int>(GPPStatus::Ready));
    if (Worker) Worker->SetActive(true);
    gameObject().SetActive(false);
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlayBoxSound();
        sound->PlayVibrationLight();
    }
}

// Three scale steps at speed 4 give an appearance of about 0.75 seconds before the idle loop takes
// over.
Routine UnlockWorkerBox::BoxAppearCoro() {
    co_await ScaleTo({0.9f, 1.2f, 0.9f}, 4);
    co_await ScaleTo({1.1f, 0.9f, 1.1f}, 4);
    co_await ScaleTo(Vector3::one(), 4);
    StartCoroutine(IdleAnimation());
}

Routine UnlockWorkerBox::IdleAnimation() {
    if (!boxSpriteRenderer) co_return;
    const Vector3 originalScale = Vector3::one();
    const Vector3 originalRotation = boxSpriteRenderer->transform().eulerAngles();
    // The status is tested once per round. A tap does not wait for that, because BoxTapped stops
    // the routine directly.
    while (gPPStatus == GPPStatus::Unlocked) {
        for (int i = 0; i < 3; ++i) {
            // A squash and its return take about a sixth of a second each, followed by a rest of
            // 0.1.
            co_await ScaleToWithSpeed(kSquash, 6);
            co_await ScaleToWithSpeed(originalScale, 6);
            co_await Seconds(0.1f);
        }
        co_await JumpWithRotation(originalScale, originalRotation);
        co_await Seconds(1);
    }
}

Routine UnlockWorkerBox::JumpWithRotation(Vector3 originalScale, Vector3 originalRotation) {
    (void)originalScale;
    if (!boxSpriteRenderer) co_return;
    constexpr float jumpDuration = 0.8f;
    float elapsed = 0;
    // The hop is measured from this position and returns to it, so repeated hops do not make the
    // crate drift.
    const Vector3 startPosition = boxSpriteRenderer->transform().position();
    while (elapsed < jumpDuration) {
        elapsed += Time::deltaTime();
        const float t = elapsed / jumpDuration;
        Transform& crate = boxSpriteRenderer->transform();
        // The height follows half a sine wave: 0 at the start, 0.5 units at t = 0.5 and 0 again at
        // t = 1. The tilt runs through a full wave, so the crate is upright at the top.
        crate.SetPosition(startPosition + Vector3::up() * (kHopHeight * std::sin(Mathf::PI * t)));
        crate.SetEulerAngles(originalRotation + Vector3{0, 0, 15 * std::sin(2 * Mathf::PI * t)});
        co_await NextFrame();
        if (!boxSpriteRenderer) co_return;
    }
    // Frames rarely land exactly on 0.8 seconds, so position and rotation are set back to their
    // starting values.
    boxSpriteRenderer->transform().SetPosition(startPosition);
    boxSpriteRenderer->transform().SetEulerAngles(originalRotation);
}

Routine UnlockWorkerBox::ScaleTo(Vector3 targetScale, float speed) {
    if (!boxSpriteRenderer) co_return;
    const Vector3 start = boxSpriteRenderer->transform().localScale;
    float elapsed = 0;
    // The body runs before the test, so even a very high speed gives one drawn step. Elapsed is
    // clamped for the blend, which keeps a long frame from overshooting the target.
    do {
        elapsed += Time::deltaTime() * speed;
        boxSpriteRenderer->transform().localScale =
            start + (targetScale - start) * std::clamp(elapsed, 0.0f, 1.0f);
        co_await NextFrame();
        if (!boxSpriteRenderer) co_return;
    } while (elapsed < 1);
    // Ends on the exact target, free of rounding from the blend, so the next step starts from a
    // known scale.
    boxSpriteRenderer->transform().localScale = targetScale;
}

Routine UnlockWorkerBox::ScaleToWithSpeed(Vector3 targetScale, float speed) {
    co_await ScaleTo(targetScale, speed);
}

}  // namespace isle
