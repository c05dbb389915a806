/*
 * Plays a timed ring and reports to its owner at the end. StartCounting shows and resets the ring,
 * then a coroutine scales it up, sweeps the arc and calls Filled, which hides the object and calls
 * the owner chosen by progressCircleSection. The owner must set fillingDuration before the sweep
 * begins.
 */
#include "Scripts/simulation/ProgressCircle.h"

#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

ISLE_COMPONENT(ProgressCircle) {
    c.Field("doneCircle", &ProgressCircle::doneCircle);
    c.Field("currentPercent", &ProgressCircle::currentPercent);
    c.Field("startPercent", &ProgressCircle::startPercent);
    c.Field("endPercent", &ProgressCircle::endPercent);
    c.Field("fillingDuration", &ProgressCircle::fillingDuration);
    c.Field("customerPoint", &ProgressCircle::customerPoint);
    c.Field("getProductPoint", &ProgressCircle::getProductPoint);
    c.Field("progressCircleSection", &ProgressCircle::progressCircleSection);
    c.Method("StartCounting", &ProgressCircle::StartCounting);
    c.Method("StartOver", &ProgressCircle::StartOver);
}

void ProgressCircle::Awake() {
    // A circle that starts hidden wakes inside StartOver, before its first SetCircle.
    materialPropertyBlock = MaterialPropertyBlock{};
    // Starts from the renderer's present values, so writing the block back changes only the arc.
    if (doneCircle) doneCircle->GetPropertyBlock(materialPropertyBlock);
}

void ProgressCircle::SetCircle() {
    materialPropertyBlock.SetFloat("_Arc2", currentPercent);
    if (doneCircle) doneCircle->SetPropertyBlock(materialPropertyBlock);
}

void ProgressCircle::StartOver() {
    // Activated before anything else, so that a hidden circle's Awake has filled the property
    // block and the coroutine starts on an active object.
    gameObject().SetActive(true);
    currentPercent = startPercent;
    SetCircle();
}

void ProgressCircle::StartCounting() {
    StartOver();
    StartCoroutine(FillCircleCoro());
}

Routine ProgressCircle::FillCircleCoro() {
    constexpr float kPopIn = 0.1f;
    // Pop-in; the last pass writes the clamped end, so the scale ends at exactly 1.
    const Vector3 startScale = Vector3::zero();
    const Vector3 targetScale = Vector3::one();
    transform().localScale = startScale;
    float tb = 0;
    // With frames of 0.04 s the scale goes 0.4, 0.8, 1 and the loop ends. This time comes on top
    // of fillingDuration.
    do {
        tb += Time::deltaTime();
        transform().localScale = Vector3::Lerp(startScale, targetScale, tb / kPopIn);
        co_await NextFrame();
    } while (tb <= kPopIn);

    // Sweep, with the values of this moment: a later change of duration waits for the next fill.
    const float duration = fillingDuration;
    const float from = startPercent;
    const float to = endPercent;
    float t = 0;
    do {
        t += Time::deltaTime();
        // A duration of zero goes straight to the end value for one frame instead of dividing by
        // zero. From 360 to 0 over 4 s, the arc stands at 270 after 1 s.
        const float k = duration > 0 ? Mathf::Clamp01(t / duration) : 1.0f;
        currentPercent = from + k * (to - from);
        SetCircle();
        co_await NextFrame();
    } while (t <= duration);
    Filled();
}

void ProgressCircle::Filled() {
    // Hidden before the owner is told, so an owner that starts the circle again from its callback
    // leaves it visible.
    gameObject().SetActive(false);
    if (progressCircleSection == ProgressCircleSection::GetProductionPoint) {
        if (getProductPoint) getProductPoint->GetProductComplete();
    } else if (progressCircleSection == ProgressCircleSection::CustomerPoint) {
        if (customerPoint) customerPoint->ShowOrder();
    }
}

}  // namespace isle
