#pragma once
// A station's two menus, one class: the unlock menu buys the station, the station menu buys
// levels (on press, repeating while held), lights stars and opens slots.

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/economy/MoneyManager.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace isle {

class ProductionPoint;
class GameManager;
class TouchManager;
class MainProgression;
class BoxCollider;
class Text;
class Image;
class Animation;
class ProgressBarControl;

// A station milestone.
struct Star {
    // The bar is empty at startLevel and full at targetLevel, where the bonuses are granted.
    int32_t startLevel = 0;
    int32_t targetLevel = 0;
    Ref<Image> starImage;
    bool isExtraPP = false;
    bool isDoublePrice = false;
};

// The station's level after a purchase.
using OnUpgrade = Event<int32_t>;

class ProductionUpgrade : public Component {
  public:
    Ref<ProductionPoint> productionPoint;
    Ref<GameObject> upgradeAvailableArrow;
    Ref<BoxCollider> tapDetectCollider;
    Ref<GameObject> upgradeMenu;
    Ref<GameManager> gameManager;
    Ref<MoneyManager> moneyManager;
    Ref<TouchManager> touchManager;
    Ref<MainProgression> mainProgression;
    std::string lvKey;
    bool isUpgradeAvailable = false;
    bool isMenuShown = false;
    bool isButtonPressed = false;
    float pressingTime = 0;
    float pressInterval = 0.3f;
    int32_t level = 1;
    int32_t upgradeCost = 0;
    std::vector<int32_t> CostList;
    std::vector<int32_t> SellingPriceList;
    int32_t maxLv = 0;
    Ref<Text> level_Text;
    Ref<Text> price_Text;
    Ref<Text> nextPrice_Text;  // optional: the price the next level sells at; hidden at the top
    Ref<Text> duration_Text;
    Ref<Text> upgradeCost_Text;
    Ref<Image> upgradeButtonImage;
    Ref<Image> upgradeButtonImage_Top;
    Ref<Text> upgradeCostMax_Text;
    Ref<Image> upgradeButtonCoinImage;
    std::string upgradeButton_nor_Sprite_Top;
    std::string upgradeButton_NotBuyable_Sprite_Top;
    std::string upgradeButton_nor_Sprite_Base;
    std::string upgradeButton_NotBuyable_Sprite_Base;
    Ref<Animation> buttonAni;
    Ref<GameObject> bonusDoubleProfit;
    Ref<GameObject> bonusNewOutput;
    float bonusPosY_1 = 642;
    float bonusPosY_2 = 784;
    std::vector<Star> stars;
    // Copy of the milestone being worked towards, replaced when its target is reached.
    Star currentStar;
    std::string LightedStarSprite;
    Ref<ProgressBarControl> progressBar;
    // Must be set before Awake, which loads the level only when it is false.
    bool isUnlockMenu = false;
    int64_t unlockCost = 0;
    // Fires after the level is saved, paid for and drawn.
    OnUpgrade onUpgrade;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // isIngame is false only right after a purchase, which also moves the stars and the bar.
    void MenuUpdate(bool isIngame);
    void UnlockMenuUpdate(bool withArrowCheck);
    bool CheckIfUpgrade();
    void SetUpgradeAvailable(bool isAvailable);
    void OnCoinAmountChanged(int64_t amount, bool isAddingMoney);
    void ShowUpgradeMenu();
    void CloseUpgradeMenu();
    void PointerDown();
    void PointerUp();
    void UpgradePressed();
    void UnlockPressed();
    void SetStarAndProgressionBar();
    void SetMaxStars();
    void UpdateStarAndProgressionBar();
    Routine BonusPopUp(Ref<GameObject> popup, float posY, float delay);
    void LoadUpgradeLevel();
    void SaveUpgradeLevel();
    void NewOutput();

  private:
    // Zero means not subscribed.
    OnCoinUpdate::Id coinSubscription_ = 0;
};

}  // namespace isle
