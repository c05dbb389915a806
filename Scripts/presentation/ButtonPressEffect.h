#pragma once
// Squash and stretch of a pressed button, on game time (a pause holds it). A new press
// restarts it from the scale of the moment.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class ButtonPressEffect : public Component {
  public:
    float speed = 6;            // one step lasts 1 / speed seconds
    bool isInEffect = false;    // the press effect runs
    RoutineHandle pressEffect;  // the running press effect, or none

    void OnDisable() override;

    // Bound to the button's press event.
    void StartPressedEffect();
    void StopPressEffect();
    Routine PressedEffect();
    Routine AnimateTo(Vector3 targetScale, float animSpeed);
};

}  // namespace isle
