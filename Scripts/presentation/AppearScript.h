#pragma once
// A squash-and-stretch pop-in of a world object, replayed every time it is enabled.

#include "platform/Component.h"
#include "platform/Math.h"

namespace isle {

class AppearScript : public Component {
public:
    Vector3 originalScale;
    bool withScaleControl = false;
    Vector3 target_Scale = Vector3::one();
    float speed = 6;

    void Awake() override;
    void OnEnable() override;
    Routine AppearEffect();
    Routine TargetAppearEffectCoro();
    Routine ScaleTo(Vector3 targetScale, float animSpeed);
};

}  // namespace isle
