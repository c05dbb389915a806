#pragma once
// Grows a UI element from nothing to full size in 0.1 s of game time each time it is enabled
// (a pause holds it); hidden again at scale 0 when disabled.

#include "platform/core/Component.h"

namespace isle {

class UIAppearScript : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

    Routine AppearCoro();
};

}  // namespace isle
