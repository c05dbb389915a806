#pragma once
// The next-island offer: once every station level of the island is bought and the balance
// reaches the island's price, its panel pays a gem reward, forfeits the whole balance and
// loads the next island (after the last one, the first again with a clean store). On the
// tutorial island its button stays hidden until the watched station reaches level 15, so the
// offer sits on an object that stays active, not on its button.

#include <cstdint>
#include <string>

#include "Scripts/economy/MoneyManager.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace isle {

class Text;
class Image;
class Animation;
class ProductionUpgrade;

class NextLevelPanel : public Component {
  public:
    Ref<GameObject> nextLevelPanel;
    Ref<MoneyManager> moneyManager;
    int64_t nextLevelCost = 0;  // a threshold: reaching it is enough, the whole balance goes
    bool isUpgradeAvailable = false;
    Ref<GameObject> upgradeAvailableArrow;
    bool isButtonPressed = false;
    Ref<Animation> buttonAni;
    bool isAllUpgraded = false;
    Ref<Text> upgradePriceText;
    Ref<Image> upgradeButtonImage;
    Ref<Image> upgradeButtonImage_Top;
    std::string upgradeButton_nor_Sprite_Top;
    std::string upgradeButton_nor_Sprite_Base;
    std::string upgradeButton_NotBuyable_Sprite_Top;
    std::string upgradeButton_NotBuyable_Sprite_Base;
    Ref<Animation> buttonAni_Purchase;
    bool isButtonPressed_Purchase = false;
    Ref<Image> nextIslandImage;  // its scene material is the locked look
    Ref<Text> upgradeAllText;    // the hint while the purchase is not yet available
    bool withFirstTutorial = false;
    bool isTutorialCompleted = false;
    Ref<GameObject> nextLvButton;
    Ref<GameObject> mainUpgradeMask;
    Ref<GameObject> firstArrow;
    Ref<ProductionUpgrade> productionUpgrade;  // the station menu the tutorial watches
    bool isPressed = false;                    // bought: the panel stays up
    int32_t gemRewardAmount = 5;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void CheckIfUpgradeAvailable();
    void SetUpgradeAvailable();
    void AllUpgraded();
    void OnCoinAmountChanged(int64_t amount, bool isAddingMoney);
    void OnPPUpgrade(int32_t amount);
    void PointerDown();
    void PointerUp();
    void PointerExit();
    void ShowNextLevelPanel();
    void HideNextLevelMenu();
    void PointerDownPurchase();
    void PointerUpPurchase();
    void PointerExitPurchase();
    void BtnPurchaseNextLevelPressed();
    void LoadNextScene();
    void CheckIfTutorial();

    // The build index that follows island `buildIndex` in a build of `sceneCount` scenes:
    // the next one, or 1 after the last island (the last scene of the build is not an island).
    static int NextIslandIndex(int buildIndex, int sceneCount);

  private:
    OnCoinUpdate::Id coinSubscription_ = 0;
    Ref<MoneyManager> subscribedTo_;
    Event<int32_t>::Id upgradeSubscription_ = 0;
    Ref<ProductionUpgrade> watched_;
};

}  // namespace isle
