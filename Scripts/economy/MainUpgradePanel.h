#pragma once
// The global-upgrade panel: its rows, the lowest price still for sale and the arrow over the
// panel's button while that price is affordable, and the first tutorial that pauses the game
// until the player opens the panel. It sits on an object that stays active: the tutorial hides
// the panel's button until the first row is affordable.

#include <cstdint>
#include <limits>
#include <vector>

#include "Scripts/economy/MoneyManager.h"
#include "platform/core/Component.h"

namespace isle {

class MainUpgradeContent;
class Text;
class Animation;

class MainUpgradePanel : public Component {
  public:
    // The store key that says the upgrades tutorial ran (1); the next island's purchase and the
    // tutorial guide read and set it too.
    static constexpr const char* kTutorialKey = "mainupgradeTutorial";

    Ref<GameObject> mainUpgradePanel;  // holds the rows
    Ref<MoneyManager> moneyManager;
    std::vector<Ref<MainUpgradeContent>> mainUpgradeContents;        // every row, display order
    std::vector<Ref<MainUpgradeContent>> activeMainUpgradeContents;  // the rows still for sale
    int64_t currentLowestCost = std::numeric_limits<int64_t>::max();
    bool isAllUpgraded = false;
    Ref<Text> allUpgradedText;
    bool isUpgradeAvailable = false;
    Ref<GameObject> upgradeAvailableArrow;
    bool isButtonPressed = false;
    Ref<Animation> buttonAni;
    bool withFirstTutorial = false;
    bool isTutorialCompleted = false;
    Ref<GameObject> mainUpgradeButton;
    Ref<GameObject> mainUpgradeMask;
    Ref<GameObject> firstArrow;
    Ref<MainUpgradeContent> firstUpgrade;  // the row the tutorial points at in the open panel

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Re-applies the stored rows in list order and lists the others.
    void SetContent();
    void NewUpgrade(MainUpgradeContent& mainUpgradeContent);
    void SetUpgradeAvailable(bool isAvailable);
    void OnCoinAmountChanged(int64_t amount, bool isAddingMoney);
    void PointerDown();
    void PointerUp();
    void PointerExit();
    void ShowMainUpgradeMenu();
    void HideMainUpgradeMenu();
    void CheckIfTutorial();

  private:
    int64_t Balance() const;
    void ShowAllUpgraded();
    OnCoinUpdate::Id coinSubscription_ = 0;
    Ref<MoneyManager> subscribedTo_;
};

}  // namespace isle
