#pragma once
// Sits on an upgrade-available arrow: each time the arrow is shown it pops in from nothing
// over 0.1 s of game time (of real time while the game is paused), then loops its idle
// animation.

#include "platform/core/Component.h"

namespace isle {

class Animation;

class UpgradeAvailableArrowControl : public Component {
  public:
    Ref<Animation> idleAni;  // the idle loop, played by its default clip

    void OnEnable() override;
    void OnDisable() override;
    Routine AppearCoro();
};

}  // namespace isle
