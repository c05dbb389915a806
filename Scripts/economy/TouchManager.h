#pragma once
// Keeps one station menu open at a time.

#include "Scripts/GameTypes.h"
#include "platform/Component.h"

namespace isle {

class ProductionUpgrade;

class TouchManager : public Component {
public:
    Ref<ProductionUpgrade> currentPP_Upgrade;
    TouchType currentTouchType = TouchType::None;

    // Closes the menu open now, then records `productionUpgrade` (may be none).
    void TouchEffective(TouchType touchType, ProductionUpgrade* productionUpgrade);
};

}  // namespace isle
