#pragma once
// Applies the stored vibration choice to the haptic switch on its first frame.

#include "platform/core/Component.h"

namespace isle {

class GameSetting : public Component {
  public:
    void Start() override;
};

}  // namespace isle
