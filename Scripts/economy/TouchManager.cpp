#include "Scripts/economy/TouchManager.h"

#include "Scripts/economy/ProductionUpgrade.h"

namespace isle {

ISLE_COMPONENT(TouchManager) {
    c.Field("currentPP_Upgrade", &TouchManager::currentPP_Upgrade);
    c.Field("currentTouchType", &TouchManager::currentTouchType);
}

void TouchManager::TouchEffective(TouchType touchType, ProductionUpgrade* productionUpgrade) {
    (void)touchType;  // the source does not change what happens
    if (ProductionUpgrade* open = currentPP_Upgrade.get()) {
        currentPP_Upgrade = nullptr;
        open->CloseUpgradeMenu();
    }
    if (productionUpgrade) currentPP_Upgrade = productionUpgrade;
}

}  // namespace isle
