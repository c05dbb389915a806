#include "Scripts/economy/TouchManager.h"

#include "Scripts/economy/ProductionUpgrade.h"

namespace isle {

ISLE_COMPONENT(TouchManager) {
    c.Field("currentPP_Upgrade", &TouchManager::currentPP_Upgrade);
    c.Field("currentTouchType", &TouchManager::currentTouchType);
}

void TouchManager::TouchEffective(TouchType touchType, ProductionUpgrade* productionUpgrade) {
    (void)touchType;  // the source does not change what happens
    ProductionUpgrade* open = currentPP_Upgrade.get();
    currentPP_Upgrade = nullptr;
    // The menu's own close control does not tell us, so the record may still name the menu
    // being opened again; closing it would undo the very tap that opened it.
    if (open && open != productionUpgrade) open->CloseUpgradeMenu();
    if (productionUpgrade) currentPP_Upgrade = productionUpgrade;
}

void TouchManager::TouchEnded(TouchType touchType, ProductionUpgrade* productionUpgrade) {
    (void)touchType;
    if (productionUpgrade) productionUpgrade->CloseUpgradeMenu();
    currentPP_Upgrade = nullptr;
    currentTouchType = TouchType::None;
}

}  // namespace isle
