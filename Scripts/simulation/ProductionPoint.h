#pragma once
// A station: makes one product in its output slots once bought. Carries the product's current
// price and production time; the station menu and the global upgrades change them through the
// multipliers. Its unlock state is saved under `keystring` (0 or absent: locked, 1: bought).

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/GameTypes.h"
#include "platform/core/Component.h"

namespace isle {

class CustomerManager;
class GetProductPoint;
class ProductionUpgrade;

class ProductionPoint : public Component {
  public:
    Ref<CustomerManager> customerManager;  // told when the station is bought
    ProductType productType = ProductType::Coconut;
    Ref<GameObject> productObj;     // template of the item made at each production
    int32_t productPrice = 0;       // coins one item earns; kept current by the station menu
    float getProductTime = 0;       // seconds to make one item, after the speed factors
    float startgetProductTime = 0;  // base seconds; copied from getProductTime when created
    std::vector<Ref<isle::GetProductPoint>> getProductPoints;  // output slots, in opening order
    std::vector<Ref<isle::GetProductPoint>> readyGetProductPoints;  // the ready ones, same order
    std::string keystring;  // preference key of the unlock state, one per station
    bool isUnlocked =
        false;  // its product can be ordered; the first station's comes from the scene
    bool isFirstProduct = false;               // the island's first station
    Ref<GameObject> tableObj;                  // optional; shown once bought
    Ref<GameObject> unlockFrame;               // shown while locked
    Ref<ProductionUpgrade> UnlockMenu;         // enabled while locked
    Ref<ProductionUpgrade> productionUpgrade;  // the station menu, enabled once bought
    bool isFirstChecked = false;               // the first-station unlock hint has been given
    int32_t speedMultiplier = 1;               // product of the production-speed factors bought
    int32_t priceMultiplier = 1;               // product of the price factors bought

    void Awake() override;
    void Start() override;

    // The purchase: saves, swaps the menus, opens the first slot, tells the board.
    void SetUnlocked();
    // Pushes item template, price and time into every slot.
    void UpdateGetProductPointSetting();
    // Rebuilds readyGetProductPoints from the slots' isReady flags.
    void UpdateReadyGetProductPoint();
    // The first ready slot nobody has claimed, or none; also written to `getProductPoint`.
    Ref<isle::GetProductPoint> GetProductPoint(Ref<isle::GetProductPoint>& getProductPoint);
    Ref<isle::GetProductPoint> GetProductPoint();
    // Opens the next slot that is still closed (at most one per call).
    void UnlockNewOutputPoint();
    // The one-time hint to buy the first station.
    void CheckFirstUnlock();
    void MultipleProductSpeed(int32_t amount);
    void MultipleProductPrice(int32_t amount);

  private:
    void GetIfUnlocked();
};

}  // namespace isle
