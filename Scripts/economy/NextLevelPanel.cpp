/*
 * Sells the passage to the next island and carries it out. The offer opens when isAllUpgraded is
 * set and the wallet covers nextLevelCost; CheckIfUpgradeAvailable combines the two and
 * SetUpgradeAvailable draws the result. Buying sets isPressed, and after a delay LoadNextScene
 * stores the next island, gives up the coins and loads the scene. Apart from that, a first-time
 * tutorial keeps the panel's button hidden until a watched station reaches a set level, then
 * reveals it and pauses the game.
 */
#include "Scripts/economy/NextLevelPanel.h"

#include <algorithm>

#include "Managers/DataManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/economy/MainUpgradePanel.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Animation.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(NextLevelPanel) {
    c.Field("nextLevelPanel", &NextLevelPanel::nextLevelPanel);
    c.Field("moneyManager", &NextLevelPanel::moneyManager);
    c.Field("nextLevelCost", &NextLevelPanel::nextLevelCost);
    c.Field("isUpgradeAvailable", &NextLevelPanel::isUpgradeAvailable);
    c.Field("upgradeAvailableArrow", &NextLevelPanel::upgradeAvailableArrow);
    c.Field("isButtonPressed", &NextLevelPanel::isButtonPressed);
    c.Field("buttonAni", &NextLevelPanel::buttonAni);
    c.Field("isAllUpgraded", &NextLevelPanel::isAllUpgraded);
    c.Field("upgradePriceText", &NextLevelPanel::upgradePriceText);
    c.Field("upgradeButtonImage", &NextLevelPanel::upgradeButtonImage);
    c.Field("upgradeButtonImage_Top", &NextLevelPanel::upgradeButtonImage_Top);
    c.Field("upgradeButton_nor_Sprite_Top", &NextLevelPanel::upgradeButton_nor_Sprite_Top);
    c.Field("upgradeButton_nor_Sprite_Base", &NextLevelPanel::upgradeButton_nor_Sprite_Base);
    c.Field("upgradeButton_NotBuyable_Sprite_Top",
            &NextLevelPanel::upgradeButton_NotBuyable_Sprite_Top);
    c.Field("upgradeButton_NotBuyable_Sprite_Base",
            &NextLevelPanel::upgradeButton_NotBuyable_Sprite_Base);
    c.Field("buttonAni_Purchase", &NextLevelPanel::buttonAni_Purchase);
    c.Field("isButtonPressed_Purchase", &NextLevelPanel::isButtonPressed_Purchase);
    c.Field("nextIslandImage", &NextLevelPanel::nextIslandImage);
    c.Field("upgradeAllText", &NextLevelPanel::upgradeAllText);
    c.Field("withFirstTutorial", &NextLevelPanel::withFirstTutorial);
    c.Field("isTutorialCompleted", &NextLevelPanel::isTutorialCompleted);
    c.Field("nextLvButton", &NextLevelPanel::nextLvButton);
    c.Field("mainUpgradeMask", &NextLevelPanel::mainUpgradeMask);
    c.Field("firstArrow", &NextLevelPanel::firstArrow);
    c.Field("productionUpgrade", &NextLevelPanel::productionUpgrade);
    c.Field("isPressed", &NextLevelPanel::isPressed);
    c.Field("gemRewardAmount", &NextLevelPanel::gemRewardAmount);
    c.Method("CheckIfUpgradeAvailable", &NextLevelPanel::CheckIfUpgradeAvailable);
    c.Method("SetUpgradeAvailable", &NextLevelPanel::SetUpgradeAvailable);
    c.Method("AllUpgraded", &NextLevelPanel::AllUpgraded);
    c.Method("OnPPUpgrade", &NextLevelPanel::OnPPUpgrade);
    c.Method("PointerDown", &NextLevelPanel::PointerDown);
    c.Method("PointerUp", &NextLevelPanel::PointerUp);
    c.Method("PointerExit", &NextLevelPanel::PointerExit);
    c.Method("ShowNextLevelPanel", &NextLevelPanel::ShowNextLevelPanel);
    c.Method("HideNextLevelMenu", &NextLevelPanel::HideNextLevelMenu);
    c.Method("PointerDownPurchase", &NextLevelPanel::PointerDownPurchase);
    c.Method("PointerUpPurchase", &NextLevelPanel::PointerUpPurchase);
    c.Method("PointerExitPurchase", &NextLevelPanel::PointerExitPurchase);
    c.Method("BtnPurchaseNextLevelPressed", &NextLevelPanel::BtnPurchaseNextLevelPressed);
    c.Method("LoadNextScene", &NextLevelPanel::LoadNextScene);
    c.Method("CheckIfTutorial", &NextLevelPanel::CheckIfTutorial);
}

namespace {
constexpr const char* kTutorialKey = "nextlevelTutorial";
constexpr int kTutorialLevel = 15;  // the watched station's level that reveals the button

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void PlayButtonFeedback() {
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlaybuttonSound();
        sound->PlayVibrationLight();
    }
}
}  // namespace

int NextLevelPanel::NextIslandIndex(int buildIndex, int sceneCount) {
    // The last scene of the build list is never a target. With 6 scenes, 1 leads to 2 and 3 leads
    // to 4, but from 4 the sum 7 exceeds 6 and the round starts again at 1.
    return buildIndex + 3 > sceneCount ? 1 : buildIndex + 1;
}

void NextLevelPanel::Awake() {
    if (withFirstTutorial)
        CheckIfTutorial();
    else
        isTutorialCompleted = true;
}

void NextLevelPanel::CheckIfTutorial() {
    isTutorialCompleted = Engine::current().prefs().GetInt(kTutorialKey, 0) == 1;
    if (isTutorialCompleted) return;
    SetShown(nextLvButton, false);
    // The station is remembered in watched_, so that unsubscribing reaches the same one even if
    // productionUpgrade is changed later. The id check prevents a second subscription.
    if (productionUpgrade && !upgradeSubscription_) {
        watched_ = productionUpgrade;
        upgradeSubscription_ =
            productionUpgrade->onUpgrade.Subscribe([this](int32_t level) { OnPPUpgrade(level); });
    }
}

void NextLevelPanel::OnPPUpgrade(int32_t amount) {
    // Compared as a range and not for equality, so a jump from level 14 to 16 still triggers the
    // tutorial.
    if (amount < kTutorialLevel) return;
    // The subscription ends with the first hit; otherwise each later level would show the mask and
    // pause the game again.
    if (watched_ && upgradeSubscription_) watched_->onUpgrade.Unsubscribe(upgradeSubscription_);
    upgradeSubscription_ = 0;
    watched_ = nullptr;
    SetShown(nextLvButton, true);
    SetShown(mainUpgradeMask, true);
    SetShown(firstArrow, true);
    Time::SetTimeScale(0);  // until the panel is opened
    // The tutorial counts as completed as soon as it is shown, not when the panel is opened. That
    // is why ShowNextLevelPanel tests withFirstTutorial, and not this flag, before it clears the
    // mask and arrow.
    isTutorialCompleted = true;
    Engine::current().prefs().SetInt(kTutorialKey, 1);
}

void NextLevelPanel::Start() {
    if (moneyManager && !coinSubscription_) {
        coinSubscription_ = moneyManager->onCoinUpdate.Subscribe(
            [this](int64_t amount, bool adding) { OnCoinAmountChanged(amount, adding); });
        subscribedTo_ = moneyManager;
    }
    if (upgradePriceText) upgradePriceText->text = DataManager::CoinFormatting(nextLevelCost);
    // Coin events report changes only, so the balance the island starts with is checked once here.
    CheckIfUpgradeAvailable();
}

void NextLevelPanel::OnDisable() {
    // Only the coin subscription ends here. The one to the watched station lasts until it has
    // fired or the panel is destroyed, so a disabled panel can still reveal its button.
    if (subscribedTo_ && coinSubscription_)
        subscribedTo_->onCoinUpdate.Unsubscribe(coinSubscription_);
    coinSubscription_ = 0;
    subscribedTo_ = nullptr;
}

void NextLevelPanel::OnDestroy() {
    // The watched station may outlive this panel; it must not call into a panel that is gone.
    if (watched_ && upgradeSubscription_) watched_->onUpgrade.Unsubscribe(upgradeSubscription_);
    upgradeSubscription_ = 0;
}

void NextLevelPanel::CheckIfUpgradeAvailable() {
    // Without a wallet the offer stays closed. MainProgression sets isAllUpgraded directly and
    // then calls this method, so a change to either condition has to pass through here to be seen.
    isUpgradeAvailable =
        isAllUpgraded && moneyManager && moneyManager->currentCoin >= nextLevelCost;
    SetUpgradeAvailable();
}

void NextLevelPanel::SetUpgradeAvailable() {
    if (upgradePriceText) upgradePriceText->text = DataManager::CoinFormatting(nextLevelCost);
    if (isUpgradeAvailable) {
        if (upgradeButtonImage) upgradeButtonImage->sprite = upgradeButton_nor_Sprite_Base;
        if (upgradeButtonImage_Top) upgradeButtonImage_Top->sprite = upgradeButton_nor_Sprite_Top;
        if (nextIslandImage) nextIslandImage->material.clear();  // the island's own look
        if (upgradeAllText) upgradeAllText->gameObject().SetActive(false);
        // The tutorial's arrow is shown again whenever this runs with the offer affordable, even
        // after the tutorial is completed; opening the panel hides it.
        if (withFirstTutorial) SetShown(firstArrow, true);
    } else {
        // The island picture and the hint stay as they are once revealed.
        if (upgradeButtonImage) upgradeButtonImage->sprite = upgradeButton_NotBuyable_Sprite_Base;
        if (upgradeButtonImage_Top)
            upgradeButtonImage_Top->sprite = upgradeButton_NotBuyable_Sprite_Top;
    }
    SetShown(upgradeAvailableArrow, isUpgradeAvailable);
}

void NextLevelPanel::AllUpgraded() {
    isAllUpgraded = true;
    CheckIfUpgradeAvailable();
}

void NextLevelPanel::OnCoinAmountChanged(int64_t amount, bool isAddingMoney) {
    (void)amount;  // the balance is read again
    // Skips the changes that cannot alter the answer: coins added while the offer is open, or
    // spent while it is closed. At a cost of 1000, dropping from 1200 to 900 is spending with the
    // offer open, so it is checked.
    if (isAddingMoney != isUpgradeAvailable) CheckIfUpgradeAvailable();
}

void NextLevelPanel::PointerDown() {
    if (buttonAni) buttonAni->Play("Ani_ButtonTap");
    isButtonPressed = true;
}

void NextLevelPanel::PointerUp() {
    // PointerExit clears the flag, so a release opens the panel only if the pointer stayed on the
    // button since the press.
    if (!isButtonPressed) return;
    isButtonPressed = false;
    if (buttonAni) buttonAni->Play("Ani_ButtonRelease");
    ShowNextLevelPanel();
}

void NextLevelPanel::PointerExit() {
    if (!isButtonPressed) return;
    isButtonPressed = false;
    if (buttonAni) buttonAni->Play("Ani_ButtonRelease");
}

void NextLevelPanel::ShowNextLevelPanel() {
    // Ends the pause set by OnPPUpgrade. It runs on each opening, so the time scale is 1
    // afterwards whatever it was before.
    Time::SetTimeScale(1);
    SetShown(nextLevelPanel, true);
    PlayButtonFeedback();
    if (!withFirstTutorial) return;
    if (mainUpgradeMask && mainUpgradeMask->activeSelf()) mainUpgradeMask->SetActive(false);
    if (firstArrow && firstArrow->activeSelf()) firstArrow->SetActive(false);
}

void NextLevelPanel::HideNextLevelMenu() {
    if (isPressed) return;  // bought: the panel stays until the scene changes
    SetShown(nextLevelPanel, false);
    if (SoundManager* sound = SoundManager::instance) sound->PlaybuttonSound();
}

void NextLevelPanel::PointerDownPurchase() {
    if (buttonAni_Purchase) buttonAni_Purchase->Play("Ani_ButtonTap");
    // The purchase button has a flag of its own, so a press that began on the button that opens
    // the panel cannot end as a purchase.
    isButtonPressed_Purchase = true;
}

void NextLevelPanel::PointerUpPurchase() {
    if (!isButtonPressed_Purchase) return;
    isButtonPressed_Purchase = false;
    if (buttonAni_Purchase) buttonAni_Purchase->Play("Ani_ButtonRelease");
    BtnPurchaseNextLevelPressed();
}

void NextLevelPanel::PointerExitPurchase() {
    if (!isButtonPressed_Purchase) return;
    isButtonPressed_Purchase = false;
    if (buttonAni_Purchase) buttonAni_Purchase->Play("Ani_ButtonRelease");
}

void NextLevelPanel::BtnPurchaseNextLevelPressed() {
    // Once set, isPressed blocks further taps during the delay; a second one would grant the gems
    // again and schedule another scene load. It also keeps HideNextLevelMenu from closing the
    // panel.
    if (isPressed || !isUpgradeAvailable) return;
    isPressed = true;
    // The price is not deducted here. LoadNextScene sets the whole balance to 0 instead, so a
    // player with 1400 coins and a cost of 1000 does not carry the other 400 over.
    if (moneyManager && upgradeButtonImage_Top)
        moneyManager->AddGemFromUI(upgradeButtonImage_Top->transform().position(), gemRewardAmount);
    Log::Info("next level");
    // The method is given by name, so the string has to follow any renaming of LoadNextScene.
    Invoke("LoadNextScene", 1.5f);
}

void NextLevelPanel::LoadNextScene() {
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlayMoneySound();
        sound->PlayVibrationLight();
    }
    Engine& engine = Engine::current();
    PreferenceStore& prefs = engine.prefs();
    SceneManager& scenes = engine.scenes();
    const int i = scenes.active().buildIndex;
    const int n = scenes.sceneCountInBuildSettings();
    const int next = NextIslandIndex(i, n);
    // Repeats the test inside NextIslandIndex, and the two must change together. `next` alone
    // would not do, since 1 is also what follows scene 0.
    const bool wraps = i + 3 > n;  // this was the last island
    // The island reached is written before the balance is forfeited, and both reach the disk
    // in the one flush below: a crash never leaves the coins gone and the island not bought.
    if (wraps) {
        // After the last island the game starts over with a clean store. The intro stays seen:
        // without it the next launch would show the comic and then open the first island
        // whatever island the store had reached by then, where its balance would be given up.
        prefs.DeleteAll();
        // These keys have to be written after DeleteAll, which would wipe them. With both
        // tutorials marked as completed, the new round does not hide the buttons or pause the game
        // for them again.
        prefs.SetInt(MainUpgradePanel::kTutorialKey, 1);
        prefs.SetInt(kTutorialKey, 1);
        prefs.SetInt("isComicShown", 1);
    }
    DataManager* data = DataManager::instance;
    // The island is recorded either way: through DataManager when there is one, or else by writing
    // the key directly.
    if (data) {
        data->buildLvIndex = next;
        data->SaveLastScene();
    } else {
        prefs.SetInt("buildLvIndex", next);
    }
    if (moneyManager) moneyManager->currentCoin = 0;  // no event: the island is left
    // DataManager keeps a balance beside the wallet's, so both are set to 0 before the save.
    if (data) {
        data->currentCoin = 0;
        data->Save();
    } else {
        prefs.Save();
    }
    prefs.DeleteKey("currentCoin");
    if (data) data->withLightDim = true;
    scenes.LoadScene(next);
}

}  // namespace isle
