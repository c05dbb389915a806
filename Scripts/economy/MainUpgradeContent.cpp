/*
 * Sells one upgrade from a panel row and applies its effect. While enabled, the row listens to the
 * wallet of its owning panel and keeps isUpgradeAvailable and the button sprites in step with the
 * balance. A completed press in PointerUp leads to UpgradePressed, which stores the key, pays and
 * runs ExcecueUpgrade; CheckIfUpgraded reaches the same effect from the stored key without paying.
 * Either way the row ends up inactive.
 */
#include "Scripts/economy/MainUpgradeContent.h"

#include "Managers/CustomerManager.h"
#include "Managers/DataManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/render/Animation.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(MainUpgradeContent) {
    c.Field("upgradeCost", &MainUpgradeContent::upgradeCost);
    c.Field("mainUpgrade", &MainUpgradeContent::mainUpgrade);
    c.Field("upgradePriceText", &MainUpgradeContent::upgradePriceText);
    c.Field("buttonAni", &MainUpgradeContent::buttonAni);
    c.Field("upgradeButtonImage", &MainUpgradeContent::upgradeButtonImage);
    c.Field("upgradeButtonImage_Top", &MainUpgradeContent::upgradeButtonImage_Top);
    c.Field("upgradeButton_nor_Sprite_Top", &MainUpgradeContent::upgradeButton_nor_Sprite_Top);
    c.Field("upgradeButton_nor_Sprite_Base", &MainUpgradeContent::upgradeButton_nor_Sprite_Base);
    c.Field("upgradeButton_NotBuyable_Sprite_Top",
            &MainUpgradeContent::upgradeButton_NotBuyable_Sprite_Top);
    c.Field("upgradeButton_NotBuyable_Sprite_Base",
            &MainUpgradeContent::upgradeButton_NotBuyable_Sprite_Base);
    c.Field("keystring", &MainUpgradeContent::keystring);
    c.Field("isUpgradeAvailable", &MainUpgradeContent::isUpgradeAvailable);
    c.Field("isButtonPressed", &MainUpgradeContent::isButtonPressed);
    c.Field("isUpgraded", &MainUpgradeContent::isUpgraded);
    c.Field("mainUpgradeType", &MainUpgradeContent::mainUpgradeType);
    c.Field("customerManager", &MainUpgradeContent::customerManager);
    c.Field("unlockWorkerBox", &MainUpgradeContent::unlockWorkerBox);
    c.Field("productionPoint", &MainUpgradeContent::productionPoint);
    c.Field("multipleProfitAmount", &MainUpgradeContent::multipleProfitAmount);
    c.Field("multipleProductionSpeedAmount", &MainUpgradeContent::multipleProductionSpeedAmount);
    c.Field("multipleWalkingSpeedAmount", &MainUpgradeContent::multipleWalkingSpeedAmount);
    c.Field("newCustomer", &MainUpgradeContent::newCustomer);
    c.Field("workers", &MainUpgradeContent::workers);
    c.Field("allPPs", &MainUpgradeContent::allPPs);
    c.Field("tutorialArrow", &MainUpgradeContent::tutorialArrow);
    c.Method("CheckIfUpgraded", &MainUpgradeContent::CheckIfUpgraded);
    c.Method("ExcecueUpgrade", &MainUpgradeContent::ExcecueUpgrade);
    c.Method("CheckIfUpgradeAvailable", &MainUpgradeContent::CheckIfUpgradeAvailable);
    c.Method("SetUpgradeAvailable", &MainUpgradeContent::SetUpgradeAvailable);
    c.Method("PointerDown", &MainUpgradeContent::PointerDown);
    c.Method("PointerUp", &MainUpgradeContent::PointerUp);
    c.Method("PointerExit", &MainUpgradeContent::PointerExit);
    c.Method("UpgradePressed", &MainUpgradeContent::UpgradePressed);
    c.Method("ShowUpgradeArrow", &MainUpgradeContent::ShowUpgradeArrow);
}

// Null until the panel has set mainUpgrade, and a row without a wallet counts as not affordable.
MoneyManager* MainUpgradeContent::Wallet() const {
    return mainUpgrade ? mainUpgrade->moneyManager.get() : nullptr;
}

// The balance may have changed while the row was not listening, so the flag is computed afresh
// before the button is drawn from it.
void MainUpgradeContent::OnEnable() {
    Listen();
    CheckIfUpgradeAvailable();
    SetUpgradeAvailable();
}

void MainUpgradeContent::Listen() {
    MoneyManager* wallet = Wallet();
    // An id of 0 means not subscribed. The test makes repeated calls harmless, so OnEnable and the
    // panel can both call this without the row hearing each change twice.
    if (!wallet || coinSubscription_) return;
    coinSubscription_ = wallet->onCoinUpdate.Subscribe(
        [this](int64_t amount, bool adding) { OnCoinAmountChanged(amount, adding); });
    // The wallet is remembered because OnDisable must unsubscribe from this very one, even if the
    // panel's reference has changed by then.
    subscribedTo_ = wallet;
}

// The subscribed callback holds a raw `this`, so it must be removed before the row goes away.
// Clearing the id lets Listen subscribe again at the next enable.
void MainUpgradeContent::OnDisable() {
    if (subscribedTo_ && coinSubscription_)
        subscribedTo_->onCoinUpdate.Unsubscribe(coinSubscription_);
    coinSubscription_ = 0;
    subscribedTo_ = nullptr;
}

// Applies the effect again on each call for a bought row, so it belongs once in a load, after the
// row's targets are in place. A missing key reads as 0 and leaves the row for sale.
bool MainUpgradeContent::CheckIfUpgraded() {
    if (Engine::current().prefs().GetInt(keystring, 0) != 1) return false;
    isUpgraded = true;
    ExcecueUpgrade();
    return true;
}

// Tests neither price nor isUpgraded; both callers settle that first. A target that is not set
// skips its effect, yet the row still hides.
void MainUpgradeContent::ExcecueUpgrade() {
    switch (mainUpgradeType) {
        case MainUpgradeType::AddOneCustomer:
            if (customerManager) customerManager->AddOneCustomer(newCustomer.get());
            break;
        case MainUpgradeType::AddOneWorker:
            // The worker's box shows; the worker joins when the box is tapped.
            if (unlockWorkerBox) unlockWorkerBox->SetUnlocked();
            break;
        case MainUpgradeType::xProfit:
            if (productionPoint) productionPoint->MultipleProductPrice(multipleProfitAmount);
            break;
        case MainUpgradeType::xProductionSpeed:
            if (productionPoint)
                productionPoint->MultipleProductSpeed(multipleProductionSpeedAmount);
            break;
        case MainUpgradeType::xWalkingSpeed:
            for (const auto& worker : workers)
                if (worker) worker->UpdateSpeedMultiplier(multipleWalkingSpeedAmount);
            break;
        case MainUpgradeType::GlobalProfit:
            for (const auto& station : allPPs)
                if (station) station->MultipleProductPrice(multipleProfitAmount);
            break;
    }
    gameObject().SetActive(false);
}

bool MainUpgradeContent::CheckIfUpgradeAvailable() {
    MoneyManager* wallet = Wallet();
    // A balance equal to the price is enough: 500 coins buy an upgrade that costs 500.
    isUpgradeAvailable = wallet && wallet->currentCoin >= upgradeCost;
    return isUpgradeAvailable;
}

// Draws from isUpgradeAvailable without computing it, so the flag must be updated first.
void MainUpgradeContent::SetUpgradeAvailable() {
    if (upgradePriceText) upgradePriceText->text = DataManager::CoinFormatting(upgradeCost);
    if (upgradeButtonImage)
        upgradeButtonImage->sprite = isUpgradeAvailable ? upgradeButton_nor_Sprite_Base
                                                        : upgradeButton_NotBuyable_Sprite_Base;
    if (upgradeButtonImage_Top)
        upgradeButtonImage_Top->sprite =
            isUpgradeAvailable ? upgradeButton_nor_Sprite_Top : upgradeButton_NotBuyable_Sprite_Top;
}

// Compares amount with the price as a whole balance, not as a change. The button is redrawn only
// when the price is crossed in the direction reported: at a price of 500, a rise to 480 does
// nothing, 520 turns it on, 700 does nothing more, and a spend down to 200 turns it off.
void MainUpgradeContent::OnCoinAmountChanged(int64_t amount, bool isAddingMoney) {
    if (isUpgraded) return;
    if (isAddingMoney && !isUpgradeAvailable && amount >= upgradeCost) {
        isUpgradeAvailable = true;
        SetUpgradeAvailable();
    } else if (!isAddingMoney && isUpgradeAvailable && amount < upgradeCost) {
        isUpgradeAvailable = false;
        SetUpgradeAvailable();
    }
}

void MainUpgradeContent::PointerDown() {
    if (buttonAni) buttonAni->Play("Ani_ButtonTap");
    isButtonPressed = true;
}

// Buys only if the press began on this row and the pointer has not left since, because PointerExit
// clears the flag. Coming back before the release does not restore it.
void MainUpgradeContent::PointerUp() {
    if (!isButtonPressed) return;
    isButtonPressed = false;
    if (buttonAni) buttonAni->Play("Ani_ButtonRelease");
    UpgradePressed();
}

void MainUpgradeContent::PointerExit() {
    if (!isButtonPressed) return;
    isButtonPressed = false;
    if (buttonAni) buttonAni->Play("Ani_ButtonRelease");
}

void MainUpgradeContent::UpgradePressed() {
    // Refreshed at every coin change while the panel is open; a press never overspends.
    if (!isUpgradeAvailable || isUpgraded) return;
    if (tutorialArrow) tutorialArrow->SetActive(false);
    // Stored before the spend, whose flush at the end of the frame takes it along: a crash
    // never keeps the coins paid without the upgrade they bought.
    Engine::current().prefs().SetInt(keystring, 1);
    if (MoneyManager* wallet = Wallet()) wallet->ReduceCoin(upgradeCost);
    if (mainUpgrade) mainUpgrade->NewUpgrade(*this);
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlayUpgradeSound();
        sound->PlayVibrationLight();
    }
    // Set before ExcecueUpgrade, so that coin changes and further presses are ignored from the
    // moment the effect is applied.
    isUpgraded = true;
    ExcecueUpgrade();
}

void MainUpgradeContent::ShowUpgradeArrow() {
    if (tutorialArrow) tutorialArrow->SetActive(true);
}

}  // namespace isle
