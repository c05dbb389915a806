#pragma once
// The next-island offer. Only what the station menus and the progress bar rely on is here so
// far: it learns that the island is complete and whether the balance reaches the price.

#include <cstdint>

#include "platform/core/Component.h"

namespace isle {

class MoneyManager;

class NextLevelPanel : public Component {
  public:
    Ref<GameObject> nextLevelPanel;
    Ref<MoneyManager> moneyManager;
    int64_t nextLevelCost = 0;
    bool isUpgradeAvailable = false;
    Ref<GameObject> upgradeAvailableArrow;
    bool isAllUpgraded = false;
    int32_t gemRewardAmount = 5;

    void Start() override;
    void OnDisable() override;
    void CheckIfUpgradeAvailable();
    void SetUpgradeAvailable();
    void AllUpgraded();
    void OnCoinAmountChanged(int64_t amount, bool isAddingMoney);

  private:
    uint32_t coinSubscription_ = 0;
};

}  // namespace isle
