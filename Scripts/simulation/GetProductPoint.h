#pragma once
// An output slot of a station: one worker at a time stands here while the slot's circle runs
// the station's production time; then one item is made and flies to the worker. Its state is
// saved under `keystring` as a GPPStatus (0 or absent: closed, 1: box shown, 2: ready).

#include <cstdint>
#include <string>

#include "Scripts/GameTypes.h"
#include "platform/core/Component.h"

namespace isle {

class WaitPoint;
class ProgressCircle;
class ProductionPoint;
class PlayerControl;
class UnlockBoxControl;

class GetProductPoint : public Component {
  public:
    Ref<WaitPoint> playerWaitPoint;        // where the worker stands; Left/Right turn its sprite
    Ref<ProgressCircle> progressCircle;    // times one production
    Ref<ProductionPoint> productionPoint;  // the owning station; set by its setup
    Ref<GameObject> productObj;            // item template; set by the station's setup
    float getProductTime = 0;              // seconds; set by the station's setup
    bool isUnlocked = false;               // opened: its box shows, or it is ready
    bool isReady = false;                  // can produce
    bool isUsed = false;                   // claimed by a worker
    std::string keystring;                 // preference key of gPPStatus, one per slot
    GPPStatus gPPStatus = GPPStatus::Not_Unlocked;  // read from the key when created
    Ref<PlayerControl> currentPlayer;               // the worker using the slot; set by the worker
    Ref<UnlockBoxControl> unlockBox;                // tapped to make the slot ready
    Ref<GameObject> productionObj;                  // the slot's equipment, shown once ready
    Ref<Component> getEffectScript;                 // optional; switched on while producing

    void Awake() override;
    void Start() override;

    // Stores the station's values; the price is not kept.
    void GetProductPointSetup(Ref<GameObject> _productObj, int32_t _productPrice,
                              float _getProductTime, Ref<ProductionPoint> _productionPoint);
    // Opens the slot and shows its box.
    void SetUnlocked();
    // Makes the slot ready (the box was tapped).
    void SetReady();
    // One production, for the worker standing here.
    void StartGetProduct();
    // The circle filled: makes the item and hands it to the worker.
    void GetProductComplete();

  private:
    void GetStatus();
};

}  // namespace isle
