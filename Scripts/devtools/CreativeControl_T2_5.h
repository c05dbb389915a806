#pragma once
// Director of the T2_5 marketing scene: from a fresh island, keys sail a ship in (its
// customers fill every open point and it starts bobbing), show the worker boxes one at a time
// and add coins.

#include "Scripts/devtools/CreativeDirector.h"

namespace isle {

class MoneyManager;
class UnlockWorkerBox;

class CreativeControl_T2_5 : public CreativeDirector {
  public:
    Ref<MoneyManager> moneyManager;
    Ref<UnlockWorkerBox> unlockWorkerBox1;
    Ref<UnlockWorkerBox> unlockWorkerBox2;
    Ref<UnlockWorkerBox> unlockWorkerBox3;
    Ref<GameObject> Ship;  // carries a FloatingControl, enabled on arrival

    void Awake() override;
    void Update() override;

    Routine ShipMoveInCoro();
    // The first of boxes 1, 2, 3 still not unlocked is shown; nothing once all are.
    void ShowNextBox();
};

}  // namespace isle
