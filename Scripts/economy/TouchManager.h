#pragma once
// Keeps at most one station menu open: opening one, or starting a camera drag, closes the
// one open before.

#include "Scripts/GameTypes.h"
#include "platform/core/Component.h"

namespace isle {

class ProductionUpgrade;

class TouchManager : public Component {
  public:
    Ref<ProductionUpgrade> currentPP_Upgrade;
    TouchType currentTouchType = TouchType::None;

    // Closes the recorded menu, then records `productionUpgrade` (may be none).
    void TouchEffective(TouchType touchType, ProductionUpgrade* productionUpgrade);
    // Closes `productionUpgrade` if given and forgets the recorded menu.
    void TouchEnded(TouchType touchType, ProductionUpgrade* productionUpgrade);
};

}  // namespace isle
