#pragma once
// A steady spinner: turns about its own axes by eulerAngles × speed degrees per second, on real
// time with isUnscaledDeltaTime (it keeps turning while the game is paused), else game time.
// Unseen (the engine's presentation off) it stands still.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class Rotate : public Component {
  public:
    float speed = 0;
    Vector3 eulerAngles;  // degrees per second at speed 1
    bool isUnscaledDeltaTime = false;

    void Update() override;
};

}  // namespace isle
