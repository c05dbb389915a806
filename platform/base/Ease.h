#pragma once
// Easing functions of normalised progress t: each maps 0 to 0 and 1 to 1 (Back and Elastic
// overshoot in between). Inputs outside 0..1 are clamped, so callers may pass elapsed/duration
// straight through.

#include <cstdint>

#include "platform/core/FieldTable.h"

namespace isle {

enum class EaseType : int32_t {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    SmoothStep,
};

namespace Ease {
float Linear(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InExpo(float t);
float OutExpo(float t);
float InBack(float t);
float OutBack(float t);  // overshoots to about 1.1 near t = 0.6
float InOutBack(float t);
float InElastic(float t);
float OutElastic(float t);  // springs past 1 and settles
float InBounce(float t);
float OutBounce(float t);
float SmoothStep(float t);  // 3t² − 2t³
// The function named by `type`, for easing chosen in scene data.
float Evaluate(EaseType type, float t);
}  // namespace Ease

}  // namespace isle

ISLE_ENUM_NAMES(isle::EaseType, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic",
                "InOutCubic", "InSine", "OutSine", "InOutSine", "InExpo", "OutExpo", "InBack",
                "OutBack", "InOutBack", "InElastic", "OutElastic", "InBounce", "OutBounce",
                "SmoothStep");
