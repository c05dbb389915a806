#pragma once
// Gives a prop placed many times its own size and heading each time it is enabled: a uniform
// scale with two decimals in minScale..maxScale, and a random turn about the vertical (or any
// rotation, withRotation).

#include "platform/core/Component.h"

namespace isle {

class RandomPlacing : public Component {
  public:
    float minScale = 0.8f;
    float maxScale = 1.2f;
    bool withRotation = false;  // a uniformly random rotation instead of a turn about y

    void OnEnable() override;
};

}  // namespace isle
