/*
 * Manages a list of one-off global upgrades and shows an arrow while the cheapest one left is
 * affordable. Awake links the rows to the panel, OnEnable listens to the wallet, and Start calls
 * SetContent to separate bought rows from those for sale. From then on coin events and NewUpgrade
 * decide when SetUpgradeAvailable switches the arrow. Until the tutorial is completed, that method
 * also reveals the panel's button and stops game time, and ShowMainUpgradeMenu starts it again.
 */
#include "Scripts/economy/MainUpgradePanel.h"

#include <algorithm>

#include "Managers/SoundManager.h"
#include "Scripts/economy/MainUpgradeContent.h"
#include "platform/Engine.h"
#include "platform/render/Animation.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(MainUpgradePanel) {
    c.Field("mainUpgradePanel", &MainUpgradePanel::mainUpgradePanel);
    c.Field("moneyManager", &MainUpgradePanel::moneyManager);
    c.Field("mainUpgradeContents", &MainUpgradePanel::mainUpgradeContents);
    c.Field("activeMainUpgradeContents", &MainUpgradePanel::activeMainUpgradeContents);
    c.Field("currentLowestCost", &MainUpgradePanel::currentLowestCost);
    c.Field("isAllUpgraded", &MainUpgradePanel::isAllUpgraded);
    c.Field("allUpgradedText", &MainUpgradePanel::allUpgradedText);
    c.Field("isUpgradeAvailable", &MainUpgradePanel::isUpgradeAvailable);
    c.Field("upgradeAvailableArrow", &MainUpgradePanel::upgradeAvailableArrow);
    c.Field("isButtonPressed", &MainUpgradePanel::isButtonPressed);
    c.Field("buttonAni", &MainUpgradePanel::buttonAni);
    c.Field("withFirstTutorial", &MainUpgradePanel::withFirstTutorial);
    c.Field("isTutorialCompleted", &MainUpgradePanel::isTutorialCompleted);
    c.Field("mainUpgradeButton", &MainUpgradePanel::mainUpgradeButton);
    c.Field("mainUpgradeMask", &MainUpgradePanel::mainUpgradeMask);
    c.Field("firstArrow", &MainUpgradePanel::firstArrow);
    c.Field("firstUpgrade", &MainUpgradePanel::firstUpgrade);
    c.Method("SetContent", &MainUpgradePanel::SetContent);
    c.Method("SetUpgradeAvailable", &MainUpgradePanel::SetUpgradeAvailable);
    c.Method("PointerDown", &MainUpgradePanel::PointerDown);
    c.Method("PointerUp", &MainUpgradePanel::PointerUp);
    c.Method("PointerExit", &MainUpgradePanel::PointerExit);
    c.Method("ShowMainUpgradeMenu", &MainUpgradePanel::ShowMainUpgradeMenu);
    c.Method("HideMainUpgradeMenu", &MainUpgradePanel::HideMainUpgradeMenu);
    c.Method("CheckIfTutorial", &MainUpgradePanel::CheckIfTutorial);
}

namespace {
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

int64_t MainUpgradePanel::Balance() const {
    // Without a wallet the balance counts as 0, so a row with a price above 0 is not affordable.
    return moneyManager ? moneyManager->currentCoin : 0;
}

void MainUpgradePanel::Awake() {
    // This pass links all rows before the next one calls into them, because a row finds its wallet
    // through the panel.
    for (const auto& row : mainUpgradeContents)
        if (row) row->mainUpgrade = this;
    // Rows in a panel that starts open were enabled before they knew their panel.
    for (const auto& row : mainUpgradeContents)
        if (row && row->isActiveAndEnabled()) {
            row->Listen();
            row->CheckIfUpgradeAvailable();
            row->SetUpgradeAvailable();
        }
    if (withFirstTutorial)
        CheckIfTutorial();
    else
        isTutorialCompleted = true;
}

void MainUpgradePanel::CheckIfTutorial() {
    // A key that was never stored reads as 0, so a new game starts with the tutorial open and the
    // button hidden until SetUpgradeAvailable(true).
    isTutorialCompleted = Engine::current().prefs().GetInt(kTutorialKey, 0) == 1;
    if (!isTutorialCompleted) SetShown(mainUpgradeButton, false);
}

void MainUpgradePanel::OnEnable() {
    // An id of 0 means not subscribed. The check keeps a second subscription from being added on
    // top of a live one, which would handle each coin change twice.
    if (!moneyManager || coinSubscription_) return;
    coinSubscription_ = moneyManager->onCoinUpdate.Subscribe(
        [this](int64_t amount, bool adding) { OnCoinAmountChanged(amount, adding); });
    subscribedTo_ = moneyManager;
}

void MainUpgradePanel::OnDisable() {
    // The wallet that was subscribed to is remembered on its own, so the right one is released
    // even if moneyManager has been reassigned. The handler captures `this` and must not stay
    // behind in the event.
    if (subscribedTo_ && coinSubscription_)
        subscribedTo_->onCoinUpdate.Unsubscribe(coinSubscription_);
    coinSubscription_ = 0;
    subscribedTo_ = nullptr;
}

void MainUpgradePanel::Start() {
    SetContent();
}

void MainUpgradePanel::SetContent() {
    // Starting from the largest value lets the first row for sale set the price: rows at 500, 200
    // and 900 end at 200.
    currentLowestCost = std::numeric_limits<int64_t>::max();
    activeMainUpgradeContents.clear();
    for (const auto& row : mainUpgradeContents) {
        // CheckIfUpgraded does more than answer: a bought row re-applies its effect during the
        // call. SetContent is therefore not a plain recount, and NewUpgrade updates the list
        // without it.
        if (!row || row->CheckIfUpgraded()) continue;
        activeMainUpgradeContents.push_back(row);
        currentLowestCost = std::min(currentLowestCost, row->upgradeCost);
    }
    if (activeMainUpgradeContents.empty()) {
        ShowAllUpgraded();
        return;
    }
    SetUpgradeAvailable(Balance() >= currentLowestCost);
}

void MainUpgradePanel::ShowAllUpgraded() {
    isAllUpgraded = true;
    if (allUpgradedText) allUpgradedText->gameObject().SetActive(true);
}

void MainUpgradePanel::NewUpgrade(MainUpgradeContent& mainUpgradeContent) {
    // The row is matched by address. The lowest price is then worked out again, since the bought
    // row may have set it: if 200 goes from 200, 500 and 900, the new lowest is 500, and a balance
    // of 300 hides the arrow.
    std::erase_if(activeMainUpgradeContents, [&](const Ref<MainUpgradeContent>& row) {
        return row.get() == &mainUpgradeContent;
    });
    if (activeMainUpgradeContents.empty()) {
        ShowAllUpgraded();
        // The arrow has to go off here, because OnCoinAmountChanged ignores coin changes once
        // isAllUpgraded is set.
        SetUpgradeAvailable(false);
        return;
    }
    currentLowestCost = std::numeric_limits<int64_t>::max();
    for (const auto& row : activeMainUpgradeContents)
        if (row && !row->isUpgraded)
            currentLowestCost = std::min(currentLowestCost, row->upgradeCost);
    SetUpgradeAvailable(Balance() >= currentLowestCost);
}

void MainUpgradePanel::SetUpgradeAvailable(bool isAvailable) {
    // Without withFirstTutorial this branch is never taken on the panel's normal path, as Awake
    // has already marked the tutorial completed.
    if (isAvailable && !isTutorialCompleted) {
        SetShown(mainUpgradeButton, true);
        SetShown(mainUpgradeMask, true);
        SetShown(firstArrow, true);
        Time::SetTimeScale(0);  // until the panel is opened
    }
    isUpgradeAvailable = isAvailable;
    SetShown(upgradeAvailableArrow, isAvailable);
}

void MainUpgradePanel::OnCoinAmountChanged(int64_t amount, bool isAddingMoney) {
    if (isAllUpgraded) return;
    // Acts only when the balance crosses the lowest price. At a price of 500, going from 450 to
    // 520 turns the arrow on, 520 to 600 changes nothing, and spending down to 480 turns it off. A
    // balance equal to the price counts as affordable.
    if (isAddingMoney && !isUpgradeAvailable && amount >= currentLowestCost)
        SetUpgradeAvailable(true);
    else if (!isAddingMoney && isUpgradeAvailable && amount < currentLowestCost)
        SetUpgradeAvailable(false);
}

void MainUpgradePanel::PointerDown() {
    if (buttonAni) buttonAni->Play("Ani_ButtonTap");
    isButtonPressed = true;
}

void MainUpgradePanel::PointerUp() {
    // A release counts only after a press that PointerExit has not cancelled, so sliding off the
    // button does not open the panel.
    if (!isButtonPressed) return;
    isButtonPressed = false;
    if (buttonAni) buttonAni->Play("Ani_ButtonRelease");
    ShowMainUpgradeMenu();
}

void MainUpgradePanel::PointerExit() {
    if (!isButtonPressed) return;
    isButtonPressed = false;
    if (buttonAni) buttonAni->Play("Ani_ButtonRelease");
}

void MainUpgradePanel::ShowMainUpgradeMenu() {
    SetShown(mainUpgradePanel, true);
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlaybuttonSound();
        sound->PlayVibrationLight();
    }
    // The rest runs on the first opening only. It undoes the pause, mask and arrow from
    // SetUpgradeAvailable and stores the key, so that CheckIfTutorial finds the tutorial completed
    // next time.
    if (isTutorialCompleted) return;
    Time::SetTimeScale(1);
    SetShown(mainUpgradeMask, false);
    SetShown(firstArrow, false);
    Engine::current().prefs().SetInt(kTutorialKey, 1);
    isTutorialCompleted = true;
    if (firstUpgrade) firstUpgrade->ShowUpgradeArrow();
}

void MainUpgradePanel::HideMainUpgradeMenu() {
    SetShown(mainUpgradePanel, false);
    if (SoundManager* sound = SoundManager::instance) sound->PlaybuttonSound();
}

}  // namespace isle
