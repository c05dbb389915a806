#include "Scripts/economy/NextLevelPanel.h"

#include "Scripts/economy/MoneyManager.h"

namespace isle {

ISLE_COMPONENT(NextLevelPanel) {
    c.Field("nextLevelPanel", &NextLevelPanel::nextLevelPanel);
    c.Field("moneyManager", &NextLevelPanel::moneyManager);
    c.Field("nextLevelCost", &NextLevelPanel::nextLevelCost);
    c.Field("isUpgradeAvailable", &NextLevelPanel::isUpgradeAvailable);
    c.Field("upgradeAvailableArrow", &NextLevelPanel::upgradeAvailableArrow);
    c.Field("isAllUpgraded", &NextLevelPanel::isAllUpgraded);
    c.Field("gemRewardAmount", &NextLevelPanel::gemRewardAmount);
    c.Method("CheckIfUpgradeAvailable", &NextLevelPanel::CheckIfUpgradeAvailable);
    c.Method("SetUpgradeAvailable", &NextLevelPanel::SetUpgradeAvailable);
    c.Method("AllUpgraded", &NextLevelPanel::AllUpgraded);
}

void NextLevelPanel::Start() {
    if (moneyManager)
        coinSubscription_ = moneyManager->onCoinUpdate.Subscribe(
            [this](int64_t amount, bool adding) { OnCoinAmountChanged(amount, adding); });
    CheckIfUpgradeAvailable();
}

void NextLevelPanel::OnDisable() {
    if (moneyManager && coinSubscription_)
        moneyManager->onCoinUpdate.Unsubscribe(coinSubscription_);
    coinSubscription_ = 0;
}

void NextLevelPanel::CheckIfUpgradeAvailable() {
    isUpgradeAvailable =
        isAllUpgraded && moneyManager && moneyManager->currentCoin >= nextLevelCost;
    SetUpgradeAvailable();
}

void NextLevelPanel::SetUpgradeAvailable() {
    if (upgradeAvailableArrow) upgradeAvailableArrow->SetActive(isUpgradeAvailable);
}

void NextLevelPanel::AllUpgraded() {
    isAllUpgraded = true;
    CheckIfUpgradeAvailable();
}

void NextLevelPanel::OnCoinAmountChanged(int64_t amount, bool isAddingMoney) {
    (void)amount;
    if (isAddingMoney != isUpgradeAvailable) CheckIfUpgradeAvailable();
}

}  // namespace isle
