#pragma once
// An endless gentle pulse of a world object between (2 - targetScale) and targetScale times
// the scale it had when enabled; disabling restores that scale exactly. Game time.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class BiggerAndSmaller : public Component {
  public:
    float effectSpeed = 2;      // each half of the pulse lasts 1 / effectSpeed seconds
    float targetScale = 1.05f;  // factor of the big end of the pulse
    Vector3 originalScale;      // captured when enabled
    Vector3 bigScale;           // originalScale × targetScale
    Vector3 smallScale;         // originalScale × (2 − targetScale)
    RoutineHandle scaleEffect;  // the running pulse loop, or none

    void OnEnable() override;
    void OnDisable() override;

    void StopScaleEffect();
    Routine ScaleLoop();
    Routine AnimateTo(Vector3 targetScale, float speed);
};

}  // namespace isle
