#pragma once
// A squash-and-stretch pop-in of a world object, replayed every time it is enabled.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class AppearScript : public Component {
  public:
    Vector3 originalScale;  // taken from the object when created
    bool withScaleControl = false;
    Vector3 target_Scale = Vector3::one();
    float speed = 6;

    void Awake() override;
    void OnEnable() override;
    // For scene bindings: the pop from the current scale, and the target-scale variant.
    void Appear();
    void TargetAppearEffect();
    Routine AppearEffect();
    Routine TargetAppearEffectCoro();
    Routine ScaleTo(Vector3 targetScale, float animSpeed);
};

}  // namespace isle
