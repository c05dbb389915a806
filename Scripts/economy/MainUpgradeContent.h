#pragma once
// One global upgrade: a row of the global-upgrade panel with a fixed price and one effect,
// bought once, stored under its own key and re-applied on every load.

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/GameTypes.h"
#include "Scripts/economy/MoneyManager.h"
#include "platform/core/Component.h"

namespace isle {

class MainUpgradePanel;
class Text;
class Image;
class Animation;
class CustomerManager;
class UnlockWorkerBox;
class ProductionPoint;
class CustomerControl;
class PlayerControl;

class MainUpgradeContent : public Component {
  public:
    int64_t upgradeCost = 0;            // coins
    Ref<MainUpgradePanel> mainUpgrade;  // the owning panel; set by the panel when created
    Ref<Text> upgradePriceText;
    Ref<Animation> buttonAni;
    Ref<Image> upgradeButtonImage;
    Ref<Image> upgradeButtonImage_Top;
    std::string upgradeButton_nor_Sprite_Top;  // affordable
    std::string upgradeButton_nor_Sprite_Base;
    std::string upgradeButton_NotBuyable_Sprite_Top;
    std::string upgradeButton_NotBuyable_Sprite_Base;
    std::string keystring;  // stored 1 once bought
    bool isUpgradeAvailable = false;
    bool isButtonPressed = false;
    bool isUpgraded = false;
    MainUpgradeType mainUpgradeType = MainUpgradeType::AddOneCustomer;
    Ref<CustomerManager> customerManager;  // AddOneCustomer
    Ref<UnlockWorkerBox> unlockWorkerBox;  // AddOneWorker
    Ref<ProductionPoint> productionPoint;  // xProfit, xProductionSpeed
    int32_t multipleProfitAmount = 1;      // price factor of xProfit and GlobalProfit
    int32_t multipleProductionSpeedAmount = 1;
    int32_t multipleWalkingSpeedAmount = 1;
    Ref<CustomerControl> newCustomer;  // the template AddOneCustomer adds to the flow
    std::vector<Ref<PlayerControl>> workers;
    std::vector<Ref<ProductionPoint>> allPPs;
    Ref<GameObject> tutorialArrow;  // optional

    void OnEnable() override;
    void OnDisable() override;

    // Reads the stored key; a bought row re-applies its effect and hides. True if bought.
    bool CheckIfUpgraded();
    // Applies the effect of `mainUpgradeType`, then hides the row.
    void ExcecueUpgrade();
    bool CheckIfUpgradeAvailable();
    // Shows the price and the affordable or not-buyable button layers.
    void SetUpgradeAvailable();
    void OnCoinAmountChanged(int64_t amount, bool isAddingMoney);
    void PointerDown();
    void PointerUp();
    void PointerExit();
    void UpgradePressed();
    void ShowUpgradeArrow();

    // Listens to the panel's wallet if not already; the panel calls it for rows that were
    // enabled before it was created.
    void Listen();

  private:
    MoneyManager* Wallet() const;
    OnCoinUpdate::Id coinSubscription_ = 0;
    Ref<MoneyManager> subscribedTo_;
};

}  // namespace isle
