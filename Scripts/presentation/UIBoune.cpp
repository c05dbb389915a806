/*
 * Animates the element's scale with one top-level routine at a time, whose handle sits in
 * currentAnimation. OnEnable picks that routine from the mode flags, and the loops await
 * DoubleBounce or AnimateTo, which hands each step to ScaleTween. Starting, replaying and
 * disabling all stop the current routine first, so two routines never compete for the same scale.
 */
#include "Scripts/presentation/UIBoune.h"

#include <algorithm>

#include "Scripts/presentation/ScaleTween.h"
#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(UIBoune) {
    c.Field("startScale", &UIBoune::startScale);
    c.Field("stableBiggerSmaller", &UIBoune::stableBiggerSmaller);
    c.Field("keepBounding", &UIBoune::keepBounding);
    c.Field("intervalBouncing", &UIBoune::intervalBouncing);
    c.Field("interval", &UIBoune::interval);
    c.Field("lightRay", &UIBoune::lightRay);
    c.Method("Appear", &UIBoune::Appear);
    c.Method("Stop", &UIBoune::Stop);
}

namespace {
// An absolute scale, not a factor applied to startScale.
constexpr Vector3 kSquash{0.9f, 1.2f, 0.9f};
}

void UIBoune::Awake() {
    const Vector3 scale = transform().localScale;
    // A scale within about 0.00001 of (1, 1, 1) counts as unset and leaves the startScale field as
    // configured.
    if ((scale - Vector3::one()).sqrMagnitude() >= 1e-10f) startScale = scale;
}

void UIBoune::OnEnable() {
    transform().localScale = startScale;
    StopCurrentAnimation();
    // The first flag set wins, so stableBiggerSmaller overrides the other two.
    if (stableBiggerSmaller) {
        currentAnimation = StartCoroutine(StableBiggerSmallerLoop());
    } else if (keepBounding) {
        currentAnimation = StartCoroutine(KeepBounceLoop());
        if (lightRay) lightRay->SetActive(true);
    } else if (intervalBouncing) {
        currentAnimation = StartCoroutine(IntervalBouncingLoop());
    } else {
        currentAnimation = StartCoroutine(AppearEffect());
    }
}

void UIBoune::OnDisable() {
    // Stop before restoring, or a step still running would overwrite the restored scale.
    StopCurrentAnimation();
    if (lightRay) lightRay->SetActive(false);
    transform().localScale = startScale;
}

void UIBoune::Stop() {
    OnDisable();
    SetEnabled(false);
}

// Ignores the mode flags: whichever loop was running is replaced by the entrance and then
// ContinuousBounceLoop.
void UIBoune::Appear() {
    StopCurrentAnimation();
    currentAnimation = StartCoroutine(AppearEffect());
}

// The steps are awaited inside the loop, so stopping the loop stops the step under way too:
// a bounce stopped half-way must not go on to leave the element squashed after the restore.
void UIBoune::StopCurrentAnimation() {
    if (currentAnimation) StopCoroutine(currentAnimation);
}

Routine UIBoune::AppearEffect() {
    co_await AnimateTo({0.9f, 1.25f, 0.9f}, 6, true);
    co_await AnimateTo({1.15f, 0.9f, 1.15f}, 6, true);
    co_await AnimateTo(Vector3::one(), 6, true);
    co_await RealSeconds(3);
    // Hands the handle over to the loop, so that StopCurrentAnimation still reaches it once this
    // routine has ended.
    currentAnimation = StartCoroutine(ContinuousBounceLoop());
}

Routine UIBoune::ContinuousBounceLoop() {
    for (;;) {
        co_await DoubleBounce(2.5f, true);
        co_await RealSeconds(3);
    }
}

Routine UIBoune::IntervalBouncingLoop() {
    for (;;) {
        // The wait comes first, so nothing moves right after enabling; a negative interval counts
        // as 0.
        co_await RealSeconds(static_cast<float>(std::max(interval, 0)));
        co_await DoubleBounce(2.5f, true);
    }
}

Routine UIBoune::KeepBounceLoop() {
    for (;;)
        co_await DoubleBounce(3.5f, true);
}

Routine UIBoune::StableBiggerSmallerLoop() {
    for (;;) {
        co_await AnimateTo({1.1f, 1.1f, 1.1f}, 1.5f, false);
        co_await AnimateTo(startScale, 1.5f, false);
    }
}

// Four steps of 1 / speed seconds each: at 2.5 that is 4 x 0.4 = 1.6 s, ending at startScale.
Routine UIBoune::DoubleBounce(float speed, bool useUnscaledTime) {
    co_await AnimateTo(kSquash, speed, useUnscaledTime);
    co_await AnimateTo(startScale, speed, useUnscaledTime);
    co_await AnimateTo(kSquash, speed, useUnscaledTime);
    co_await AnimateTo(startScale, speed, useUnscaledTime);
}

Routine UIBoune::AnimateTo(Vector3 targetScale, float speed, bool useUnscaledTime) {
    return ScaleTween::To(*this, targetScale, speed,
                          useUnscaledTime ? TweenClock::Unscaled : TweenClock::Scaled);
}

}  // namespace isle
