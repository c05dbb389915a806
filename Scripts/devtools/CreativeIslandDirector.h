#pragma once
// The directors of the 2D_1, 2D_2, 2D_3 and T2_1 scenes stage the same island: a wallet, the
// slots made ready at start, the customer points open at start and those a key opens, and three
// worker boxes a key shows.

#include <vector>

#include "Scripts/devtools/CreativeDirector.h"

namespace isle {

class CustomerPoint;
class GetProductPoint;
class MoneyManager;
class UnlockWorkerBox;

class CreativeIslandDirector : public CreativeDirector {
  public:
    Ref<MoneyManager> moneyManager;
    std::vector<Ref<GetProductPoint>> unlockedGPP;           // made ready at start
    std::vector<Ref<CustomerPoint>> unlockedCustomerPoints;  // open at start
    std::vector<Ref<CustomerPoint>> hiddenCustomerPoints;    // opened by a key
    Ref<UnlockWorkerBox> unlockWorkerBox1;
    Ref<UnlockWorkerBox> unlockWorkerBox2;
    Ref<UnlockWorkerBox> unlockWorkerBox3;
};

}  // namespace isle
