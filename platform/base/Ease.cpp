/*
 * Easing curves that map progress from 0 to 1 onto a value that starts at 0 and ends at 1. The
 * functions keep no state, and each clamps its own input through C, so Evaluate can pass `t` on
 * unchecked. The Back and Elastic curves leave the 0 to 1 range on the way, so callers must accept
 * values a little outside it.
 */
#include "platform/base/Ease.h"

#include <cmath>

#include "platform/base/Math.h"

namespace isle::Ease {

namespace {
constexpr float kBack = 1.70158f;  // overshoot of the Back family (about 10 %)
// Each half of InOutBack covers half the distance, which would halve the overshoot; the larger
// factor brings it back to about 10 %.
constexpr float kBackInOut = kBack * 1.525f;
// One full swing per 3 units of `t * 10`, so the elastic curves oscillate with a period of 0.3.
constexpr float kElastic = 2.0f * Mathf::PI / 3.0f;
float C(float t) {
    return Mathf::Clamp01(t);
}
}  // namespace

float Linear(float t) {
    return C(t);
}
float InQuad(float t) {
    t = C(t);
    return t * t;
}
float OutQuad(float t) {
    t = C(t);
    return 1 - (1 - t) * (1 - t);
}
float InOutQuad(float t) {
    t = C(t);
    return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
}
float InCubic(float t) {
    t = C(t);
    return t * t * t;
}
float OutCubic(float t) {
    t = C(t);
    return 1 - std::pow(1 - t, 3.0f);
}
float InOutCubic(float t) {
    t = C(t);
    return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
}
float InSine(float t) {
    return 1 - std::cos(C(t) * Mathf::PI / 2);
}
float OutSine(float t) {
    return std::sin(C(t) * Mathf::PI / 2);
}
float InOutSine(float t) {
    return -(std::cos(Mathf::PI * C(t)) - 1) / 2;
}
float InExpo(float t) {
    t = C(t);
    // The power alone would give 2^-10, about 0.001, at the start instead of 0; OutExpo has the
    // same gap at its end.
    return t == 0 ? 0.0f : std::pow(2.0f, 10 * t - 10);
}
float OutExpo(float t) {
    t = C(t);
    return t == 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
}
float InBack(float t) {
    t = C(t);
    return (kBack + 1) * t * t * t - kBack * t * t;
}
float OutBack(float t) {
    // `u` runs from -1 to 0, which makes this InBack turned around: it peaks near 1.1 at about t =
    // 0.58, then settles to 1.
    float u = C(t) - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    t = C(t);
    if (t < 0.5f) return std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut) / 2;
    return (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
}
float InElastic(float t) {
    t = C(t);
    // The decaying sine misses one end by about 0.0005, so both ends are returned exactly.
    if (t == 0 || t == 1) return t;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
}
float OutElastic(float t) {
    t = C(t);
    if (t == 0 || t == 1) return t;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
}
// Four parabolas of equal steepness, joined where they touch 1. Since n is d squared, the first
// reaches 1 at t = 1 / d; the second, centred on 1.5 / d, dips to 0.75 and is back at 1 at 2 / d.
// Changing one constant alone breaks the joins.
float OutBounce(float t) {
    t = C(t);
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) {
    return 1 - OutBounce(1 - C(t));
}
// The slope is zero at both ends; t = 0.25 gives 0.15625.
float SmoothStep(float t) {
    t = C(t);
    return t * t * (3 - 2 * t);
}

float Evaluate(EaseType type, float t) {
    switch (type) {
        case EaseType::Linear:
            return Linear(t);
        case EaseType::InQuad:
            return InQuad(t);
        case EaseType::OutQuad:
            return OutQuad(t);
        case EaseType::InOutQuad:
            return InOutQuad(t);
        case EaseType::InCubic:
            return InCubic(t);
        case EaseType::OutCubic:
            return OutCubic(t);
        case EaseType::InOutCubic:
            return InOutCubic(t);
        case EaseType::InSine:
            return InSine(t);
        case EaseType::OutSine:
            return OutSine(t);
        case EaseType::InOutSine:
            return InOutSine(t);
        case EaseType::InExpo:
            return InExpo(t);
        case EaseType::OutExpo:
            return OutExpo(t);
        case EaseType::InBack:
            return InBack(t);
        case EaseType::OutBack:
            return OutBack(t);
        case EaseType::InOutBack:
            return InOutBack(t);
        case EaseType::InElastic:
            return InElastic(t);
        case EaseType::OutElastic:
            return OutElastic(t);
        case EaseType::InBounce:
            return InBounce(t);
        case EaseType::OutBounce:
            return OutBounce(t);
        case EaseType::SmoothStep:
            return SmoothStep(t);
    }
    // Reached only by a value that matches no case, such as a number cast to EaseType. Having no
    // default label lets compilers warn when a new enumerator is not handled.
    return Linear(t);
}

}  // namespace isle::Ease
