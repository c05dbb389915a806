#pragma once
// A soft pop each time a panel element is shown: up by 5 % and back, on real time so that it
// also plays on panels that pause the game.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class UIPopUpEffect : public Component {
  public:
    bool withDelay = false;
    float delayTime = 0;    // real seconds before the pop, when withDelay; >= 0
    float effectSpeed = 5;  // one step lasts 1 / effectSpeed seconds

    void OnEnable() override;
    void OnDisable() override;

    Routine AppearEffect();
    Routine AnimateTo(Vector3 targetScale, float speed, bool useUnscaledTime);

  private:
    // Runs under way and the scale the first of them started from. A pop cut short by hiding
    // the element puts that scale back, so that showing it again does not pop from (and settle
    // at) a scale already 5 % up.
    int runs_ = 0;
    Vector3 restScale_;
};

}  // namespace isle
