#include "Scripts/presentation/SasimiChoppingEffectScript.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(SasimiChoppingEffectScript) {
    c.Field("fishObj", &SasimiChoppingEffectScript::fishObj);
    c.Field("knifeObj", &SasimiChoppingEffectScript::knifeObj);
    c.Field("knifeStartPos", &SasimiChoppingEffectScript::knifeStartPos);
    c.Field("knifeStartRot", &SasimiChoppingEffectScript::knifeStartRot);
    c.Field("isChopping", &SasimiChoppingEffectScript::isChopping);
}

namespace {

// Normalised linear interpolation along the shorter arc.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Progress(float elapsed, float duration) {
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

}  // namespace

void SasimiChoppingEffectScript::Awake() {
    if (!knifeObj) return;
    Transform& knife = knifeObj->transform();
    knifeStartPos = knife.localPosition;
    knifeStartRot = knife.localRotation;
}

void SasimiChoppingEffectScript::OnEnable() {
    // A scene that leaves out the knife or the fish gets no chop rather than a crash.
    if (!isChopping && knifeObj && fishObj) StartCoppingEffect();
}

// Also when the whole object is hidden mid-chop (its routines end with it): the knife goes back
// and the next activation chops afresh instead of leaving the knife stuck where it was.
void SasimiChoppingEffectScript::OnDisable() {
    if (!isChopping) return;
    isChopping = false;
    StopAllCoroutines();
    if (GameObject* knife = knifeObj.get()) {
        knife->transform().localPosition = knifeStartPos;
        knife->transform().localRotation = knifeStartRot;
    }
    if (GameObject* fish = fishObj.get()) {
        fish->SetActive(false);
        fish->transform().localScale = Vector3::one();
    }
}

void SasimiChoppingEffectScript::StartCoppingEffect() {
    isChopping = true;
    fishObj->SetActive(true);
    StartCoroutine(ChoppingCoro());
}

Routine SasimiChoppingEffectScript::ChoppingCoro() {
    Transform& knife = knifeObj->transform();
    // Approach: next to the fish.
    {
        const Vector3 start = knife.localPosition;
        const Vector3 target = fishObj->transform().localPosition + Vector3{-0.4f, 0.1f, 0};
        float elapsed = 0;
        while (elapsed < 0.2f) {
            elapsed += Time::deltaTime();
            knife.localPosition = Vector3::LerpUnclamped(start, target, Progress(elapsed, 0.2f));
            co_await NextFrame();
        }
    }
    while (isChopping) {
        const Vector3 moveStart = knife.localPosition;
        const Vector3 moveTarget = moveStart + Vector3{0, 0, -0.2f};
        const Quaternion rotStart = knife.localRotation;
        const Quaternion rotTarget = rotStart * Quaternion::Euler(0, 0, 55);
        // Down stroke.
        float elapsed = 0;
        while (elapsed < 0.5f) {
            elapsed += Time::deltaTime();
            const float t = Progress(elapsed, 0.5f);
            knife.localPosition = Vector3::LerpUnclamped(moveStart, moveTarget, t);
            knife.localRotation = Nlerp(rotStart, rotTarget, t);
            co_await NextFrame();
        }
        knife.localRotation = rotTarget;
        co_await Seconds(0.1f);
        // Up stroke, back to the pose of creation.
        elapsed = 0;
        while (elapsed < 0.5f) {
            elapsed += Time::deltaTime();
            const float t = Progress(elapsed, 0.5f);
            knife.localPosition = Vector3::LerpUnclamped(moveTarget, moveStart, t);
            knife.localRotation = Nlerp(rotTarget, knifeStartRot, t);
            co_await NextFrame();
        }
        knife.localPosition = moveStart;
        knife.localRotation = knifeStartRot;
        StartCoroutine(FishSqueezeCoro(0.1f));
    }
}

Routine SasimiChoppingEffectScript::FishSqueezeCoro(float duration) {
    const Vector3 originalScale = fishObj->transform().localScale;
    co_await ScaleFish(originalScale, originalScale * 1.15f, duration);
    co_await ScaleFish(originalScale * 1.15f, originalScale, duration);
}

// One half of the squeeze; the last frame lands exactly on `to`.
Routine SasimiChoppingEffectScript::ScaleFish(Vector3 from, Vector3 to, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        if (fishObj)
            fishObj->transform().localScale =
                Vector3::LerpUnclamped(from, to, Progress(elapsed, duration));
        co_await NextFrame();
    }
    if (fishObj) fishObj->transform().localScale = to;
}

}  // namespace isle
