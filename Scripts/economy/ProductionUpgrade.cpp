/*
 * Runs the purchase of a station and of its levels, from tap to stored result. Awake reads the
 * stored level, Start draws the menu and subscribes to coin changes, and after that both purchases
 * and coin events lead back to MenuUpdate or UnlockMenuUpdate. Those refresh isUpgradeAvailable,
 * the flag that gates the button, the hold-to-repeat in Update and the arrow. A level purchase
 * goes through UpgradePressed, which has to charge before it redraws, since upgradeCost belongs to
 * the old level until MenuUpdate recomputes it. onUpgrade fires last, with the new level.
 */
#include "Scripts/economy/ProductionUpgrade.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Managers/DataManager.h"
#include "Managers/GameManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/economy/MainProgression.h"
#include "Scripts/economy/ProgressBarControl.h"
#include "Scripts/economy/TapTest.h"
#include "Scripts/economy/TouchManager.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/base/NumberFormat.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animation.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The component below holds these records twice: the whole list in stars, and a copy of the one in
// progress in currentStar.
ISLE_RECORD(isle::Star) {
    r.Field("startLevel", &isle::Star::startLevel);
    r.Field("targetLevel", &isle::Star::targetLevel);
    r.Field("starImage", &isle::Star::starImage);
    r.Field("isExtraPP", &isle::Star::isExtraPP);
    r.Field("isDoublePrice", &isle::Star::isDoublePrice);
}

namespace isle {

// Registers members under their names. onUpgrade, coinSubscription_, OnCoinAmountChanged and
// BonusPopUp are left out, so they are reached from code only.
ISLE_COMPONENT(ProductionUpgrade) {
    c.Field("productionPoint", &ProductionUpgrade::productionPoint);
    c.Field("upgradeAvailableArrow", &ProductionUpgrade::upgradeAvailableArrow);
    c.Field("tapDetectCollider", &ProductionUpgrade::tapDetectCollider);
    c.Field("upgradeMenu", &ProductionUpgrade::upgradeMenu);
    c.Field("gameManager", &ProductionUpgrade::gameManager);
    c.Field("moneyManager", &ProductionUpgrade::moneyManager);
    c.Field("touchManager", &ProductionUpgrade::touchManager);
    c.Field("mainProgression", &ProductionUpgrade::mainProgression);
    c.Field("lvKey", &ProductionUpgrade::lvKey);
    c.Field("isUpgradeAvailable", &ProductionUpgrade::isUpgradeAvailable);
    c.Field("isMenuShown", &ProductionUpgrade::isMenuShown);
    c.Field("isButtonPressed", &ProductionUpgrade::isButtonPressed);
    c.Field("pressingTime", &ProductionUpgrade::pressingTime);
    c.Field("pressInterval", &ProductionUpgrade::pressInterval);
    c.Field("level", &ProductionUpgrade::level);
    c.Field("upgradeCost", &ProductionUpgrade::upgradeCost);
    c.Field("CostList", &ProductionUpgrade::CostList);
    c.Field("SellingPriceList", &ProductionUpgrade::SellingPriceList);
    c.Field("maxLv", &ProductionUpgrade::maxLv);
    c.Field("level_Text", &ProductionUpgrade::level_Text);
    c.Field("price_Text", &ProductionUpgrade::price_Text);
    c.Field("nextPrice_Text", &ProductionUpgrade::nextPrice_Text);
    c.Field("duration_Text", &ProductionUpgrade::duration_Text);
    c.Field("upgradeCost_Text", &ProductionUpgrade::upgradeCost_Text);
    c.Field("upgradeButtonImage", &ProductionUpgrade::upgradeButtonImage);
    c.Field("upgradeButtonImage_Top", &ProductionUpgrade::upgradeButtonImage_Top);
    c.Field("upgradeCostMax_Text", &ProductionUpgrade::upgradeCostMax_Text);
    c.Field("upgradeButtonCoinImage", &ProductionUpgrade::upgradeButtonCoinImage);
    c.Field("upgradeButton_nor_Sprite_Top", &ProductionUpgrade::upgradeButton_nor_Sprite_Top);
    c.Field("upgradeButton_NotBuyable_Sprite_Top",
            &ProductionUpgrade::upgradeButton_NotBuyable_Sprite_Top);
    c.Field("upgradeButton_nor_Sprite_Base", &ProductionUpgrade::upgradeButton_nor_Sprite_Base);
    c.Field("upgradeButton_NotBuyable_Sprite_Base",
            &ProductionUpgrade::upgradeButton_NotBuyable_Sprite_Base);
    c.Field("buttonAni", &ProductionUpgrade::buttonAni);
    c.Field("bonusDoubleProfit", &ProductionUpgrade::bonusDoubleProfit);
    c.Field("bonusNewOutput", &ProductionUpgrade::bonusNewOutput);
    c.Field("bonusPosY_1", &ProductionUpgrade::bonusPosY_1);
    c.Field("bonusPosY_2", &ProductionUpgrade::bonusPosY_2);
    c.Field("stars", &ProductionUpgrade::stars);
    c.Field("currentStar", &ProductionUpgrade::currentStar);
    c.Field("LightedStarSprite", &ProductionUpgrade::LightedStarSprite);
    c.Field("progressBar", &ProductionUpgrade::progressBar);
    c.Field("isUnlockMenu", &ProductionUpgrade::isUnlockMenu);
    c.Field("unlockCost", &ProductionUpgrade::unlockCost);
    c.Method("MenuUpdate", &ProductionUpgrade::MenuUpdate);
    c.Method("UnlockMenuUpdate", &ProductionUpgrade::UnlockMenuUpdate);
    c.Method("CheckIfUpgrade", &ProductionUpgrade::CheckIfUpgrade);
    c.Method("SetUpgradeAvailable", &ProductionUpgrade::SetUpgradeAvailable);
    c.Method("ShowUpgradeMenu", &ProductionUpgrade::ShowUpgradeMenu);
    c.Method("CloseUpgradeMenu", &ProductionUpgrade::CloseUpgradeMenu);
    c.Method("PointerDown", &ProductionUpgrade::PointerDown);
    c.Method("PointerUp", &ProductionUpgrade::PointerUp);
    c.Method("UpgradePressed", &ProductionUpgrade::UpgradePressed);
    c.Method("UnlockPressed", &ProductionUpgrade::UnlockPressed);
    c.Method("SetStarAndProgressionBar", &ProductionUpgrade::SetStarAndProgressionBar);
    c.Method("SetMaxStars", &ProductionUpgrade::SetMaxStars);
    c.Method("UpdateStarAndProgressionBar", &ProductionUpgrade::UpdateStarAndProgressionBar);
    c.Method("LoadUpgradeLevel", &ProductionUpgrade::LoadUpgradeLevel);
    c.Method("SaveUpgradeLevel", &ProductionUpgrade::SaveUpgradeLevel);
    c.Method("NewOutput", &ProductionUpgrade::NewOutput);
}

namespace {

// The widget helpers skip an empty reference, so the unlock menu and the station menu can each
// leave out the labels and images they do not have.
void SetText(const Ref<Text>& label, std::string s) {
    if (label) label->text = std::move(s);
}

void SetSprite(const Ref<Image>& image, const std::string& sprite) {
    if (image) image->sprite = sprite;
}

// Switches the whole game object of the element, not just its drawing, so anything else on that
// object goes with it.
template <class T>
void SetShown(const Ref<T>& element, bool shown) {
    if (element) element->gameObject().SetActive(shown);
}

// The production time as the menu shows it: "1.5s", or "3s" for a whole number.
std::string DurationText(float seconds) {
    // NaN and infinity have no integer value to convert to, so they show as "0s".
    if (!std::isfinite(seconds)) seconds = 0;
    // Only an exactly whole value gets the short form. 1.25 becomes 13 tenths and "1.3s", while
    // 2.96 rounds to 30 tenths and reads "3.0s".
    if (seconds == std::trunc(seconds))
        return std::to_string(static_cast<long long>(seconds)) + "s";
    // One decimal, halves away from zero.
    long long tenths = std::llround(static_cast<double>(seconds) * 10.0);
    // The sign is taken off first because integer division drops it: -5 / 10 is 0, and -0.5 would
    // lose its minus.
    std::string sign = tenths < 0 ? "-" : "";
    tenths = tenths < 0 ? -tenths : tenths;
    return sign + std::to_string(tenths / 10) + NumberFormat::DecimalSeparator() +
           std::to_string(tenths % 10) + "s";
}

// A table entry by level; tables shorter than the levels read their last entry.
int32_t LevelEntry(const std::vector<int32_t>& table, int32_t level) {
    if (table.empty()) return 0;
    // Level 1 reads index 0. With three entries, level 7 reads index 2 and level 0 reads index 0.
    // The subtraction is done in 64 bits so that the lowest int32 level cannot overflow.
    const auto i = std::clamp<int64_t>(int64_t{level} - 1, 0, std::ssize(table) - 1);
    return table[static_cast<size_t>(i)];
}

// Prices and costs are whole coins in 32 bits; products of table entries and factors are
// clamped there rather than wrapping (which would be undefined) into nonsense.
int32_t ClampToInt32(double v) {
    // std::clamp would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(v)) return 0;
    // The cast drops the fraction rather than rounding: 22.5 becomes 22.
    return static_cast<int32_t>(
        std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

void PlayButtonFeedback() {
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlaybuttonSound();
        sound->PlayVibrationLight();
    }
}

void PlayUpgradeFeedback() {
    if (SoundManager* sound = SoundManager::instance) {
        sound->PlayUpgradeSound();
        sound->PlayVibrationLight();
    }
}

}  // namespace

// Only the station menu has a stored level. When gameManager is set, its money manager and
// progression replace the references set on this component, and this has to happen before Start,
// which subscribes and reports through them.
void ProductionUpgrade::Awake() {
    if (!isUnlockMenu) LoadUpgradeLevel();
    if (gameManager) {
        moneyManager = gameManager->GetComponent<MoneyManager>();
        mainProgression = gameManager->mainProgression;
    }
}

void ProductionUpgrade::Start() {
    if (isUnlockMenu) {
        if (moneyManager)
            coinSubscription_ = moneyManager->onCoinUpdate.Subscribe(
                [this](int64_t amount, bool adding) { OnCoinAmountChanged(amount, adding); });
        // Only the unlock menu of the first product, with nothing but 0 stored under its key, gets
        // the start grant.
        const bool neverBought =
            productionPoint && productionPoint->isFirstProduct &&
            Engine::current().prefs().GetInt(productionPoint->keystring, 0) == 0;
        if (neverBought && moneyManager) {
            // The start grant: the balance becomes exactly the first station's price.
            moneyManager->currentCoin = 0;
            moneyManager->AddCoin(unlockCost);
            // The arrow is left out of this refresh and hidden afterwards: a coin event raised
            // during the grant would go through UnlockMenuUpdate(true) and could already have
            // shown it.
            UnlockMenuUpdate(false);
            if (upgradeAvailableArrow) upgradeAvailableArrow->SetActive(false);
        } else {
            UnlockMenuUpdate(true);
        }
        return;
    }

    // The cost table decides the top level, whatever value the field was given. With an empty
    // table the range check is skipped and LevelEntry returns 0 for the costs.
    maxLv = static_cast<int32_t>(CostList.size());
    if (maxLv > 0 && (level < 1 || level > maxLv)) {
        // A damaged store must not index past the tables.
        Log::Error("ProductionUpgrade: stored level " + std::to_string(level) + " under \"" +
                   lvKey + "\" is outside 1.." + std::to_string(maxLv) + "; using " +
                   std::to_string(std::clamp(level, 1, maxLv)));
        // The corrected level lives in memory only; the store keeps the old value until the next
        // purchase saves.
        level = std::clamp(level, 1, maxLv);
    }
    if (level < maxLv)
        SetStarAndProgressionBar();
    else
        SetMaxStars();
    // Level 1 is the unbought starting level, so a station at level 4 reports 3 upgrades. Later
    // purchases report 1 each, with true as the first argument.
    if (mainProgression) mainProgression->UpgradeAdded(false, level - 1);
    // Drawn before subscribing, so that the first coin event is compared with a computed
    // upgradeCost and not with its initial 0.
    MenuUpdate(true);
    if (moneyManager)
        coinSubscription_ = moneyManager->onCoinUpdate.Subscribe(
            [this](int64_t amount, bool adding) { OnCoinAmountChanged(amount, adding); });
}

// Opens the menu on a tap and repeats the purchase while the button is held. UpgradePressed
// refreshes isUpgradeAvailable through MenuUpdate, so a hold stops by itself when the coins run
// out or the top level is reached, and goes on if enough coins arrive while the button is still
// down.
void ProductionUpgrade::Update() {
    if (!isMenuShown && IsTapped(tapDetectCollider.get())) ShowUpgradeMenu();
    if (isMenuShown && isButtonPressed && isUpgradeAvailable) {
        pressingTime += Time::deltaTime();
        if (pressingTime > pressInterval) {
            UpgradePressed();
            // Starting again from 0 drops the time beyond the interval, so a slow frame buys one
            // level and not several.
            pressingTime = 0;
        }
    }
}

// Stopping the coroutines cuts BonusPopUp off before it hides its popup, so both popups are hidden
// here by hand. The coin callback captures this, so it must not stay subscribed after the
// component is gone; id 0 means no subscription.
void ProductionUpgrade::OnDisable() {
    StopAllCoroutines();
    if (!isUnlockMenu) {
        if (bonusDoubleProfit && bonusDoubleProfit->activeSelf())
            bonusDoubleProfit->SetActive(false);
        if (bonusNewOutput && bonusNewOutput->activeSelf()) bonusNewOutput->SetActive(false);
    }
    if (moneyManager && coinSubscription_)
        moneyManager->onCoinUpdate.Unsubscribe(coinSubscription_);
    coinSubscription_ = 0;
}

// Recomputes everything that depends on the level and hands the new selling price to the
// production point, so it is more than a redraw: skipping it after a level change would leave the
// station selling at the old price. A table price of 20 with a multiplier of 3 sells at 60.
void ProductionUpgrade::MenuUpdate(bool isIngame) {
    SetText(level_Text, "LEVEL " + std::to_string(level));
    const int32_t multiplier = productionPoint ? productionPoint->priceMultiplier : 1;
    const int32_t productPrice = ClampToInt32(
        static_cast<double>(LevelEntry(SellingPriceList, level)) * static_cast<double>(multiplier));
    if (productionPoint) productionPoint->productPrice = productPrice;
    const float adj = gameManager ? gameManager->upgradeAdj : 1.0f;
    // The product is taken in float, as the cost tables were tuned with it.
    upgradeCost = ClampToInt32(adj * static_cast<float>(LevelEntry(CostList, level)));
    SetText(price_Text, DataManager::CoinFormatting(int64_t{productPrice}));
    SetText(duration_Text, DurationText(productionPoint ? productionPoint->getProductTime : 0));
    maxLv = static_cast<int32_t>(CostList.size());
    if (level < maxLv) {
        const int32_t nextPrice =
            ClampToInt32(static_cast<double>(LevelEntry(SellingPriceList, level + 1)) *
                         static_cast<double>(multiplier));
        SetShown(nextPrice_Text, true);
        SetText(nextPrice_Text, "\u2192 " + DataManager::CoinFormatting(int64_t{nextPrice}));
        SetShown(upgradeButtonCoinImage, true);
        SetShown(upgradeCost_Text, true);
        SetShown(upgradeCostMax_Text, false);
        SetText(upgradeCost_Text, DataManager::CoinFormatting(int64_t{upgradeCost}));
        // This call also sets isUpgradeAvailable, which the arrow update below uses, so it has to
        // come after upgradeCost is computed.
        const bool affordable = CheckIfUpgrade();
        SetSprite(upgradeButtonImage, affordable ? upgradeButton_nor_Sprite_Base
                                                 : upgradeButton_NotBuyable_Sprite_Base);
        SetSprite(upgradeButtonImage_Top,
                  affordable ? upgradeButton_nor_Sprite_Top : upgradeButton_NotBuyable_Sprite_Top);
    } else {
        // Clearing the flag at the top level is what makes PointerDown and the hold in Update stop
        // buying, however many coins there are.
        isUpgradeAvailable = false;
        SetShown(nextPrice_Text, false);
        SetShown(upgradeButtonCoinImage, false);
        SetShown(upgradeCost_Text, false);
        SetShown(upgradeCostMax_Text, true);
        SetSprite(upgradeButtonImage, upgradeButton_NotBuyable_Sprite_Base);
        SetSprite(upgradeButtonImage_Top, upgradeButton_NotBuyable_Sprite_Top);
    }
    SetUpgradeAvailable(isUpgradeAvailable);
    if (!isIngame) UpdateStarAndProgressionBar();
}

// The unlock price is fixed, so only the label, the button look and the flag change. Passing false
// updates the flag but leaves the arrow as it is.
void ProductionUpgrade::UnlockMenuUpdate(bool withArrowCheck) {
    SetText(upgradeCost_Text, DataManager::CoinFormatting(unlockCost));
    const bool affordable = CheckIfUpgrade();
    SetSprite(upgradeButtonImage,
              affordable ? upgradeButton_nor_Sprite_Base : upgradeButton_NotBuyable_Sprite_Base);
    SetSprite(upgradeButtonImage_Top,
              affordable ? upgradeButton_nor_Sprite_Top : upgradeButton_NotBuyable_Sprite_Top);
    if (withArrowCheck) SetUpgradeAvailable(isUpgradeAvailable);
}

// Not a plain query: it stores its answer in isUpgradeAvailable. A balance equal to the price is
// enough, and without a money manager nothing can be bought.
bool ProductionUpgrade::CheckIfUpgrade() {
    const int64_t price = isUnlockMenu ? unlockCost : int64_t{upgradeCost};
    isUpgradeAvailable = moneyManager && moneyManager->currentCoin >= price;
    return isUpgradeAvailable;
}

void ProductionUpgrade::SetUpgradeAvailable(bool isAvailable) {
    isUpgradeAvailable = isAvailable;
    if (upgradeAvailableArrow) upgradeAvailableArrow->SetActive(isAvailable);
}

void ProductionUpgrade::OnCoinAmountChanged(int64_t amount, bool isAddingMoney) {
    // Refresh only when affordability may have flipped.
    const int64_t price = isUnlockMenu ? unlockCost : int64_t{upgradeCost};
    // amount is compared as a whole balance, not as a difference. At a price of 100, a rise to 100
    // refreshes the menu and a further rise to 160 does not. At the top level the flag stays
    // false, so added coins can still trigger a refresh, which sets it to false again.
    const bool flips = isAddingMoney ? (!isUpgradeAvailable && amount >= price)
                                     : (isUpgradeAvailable && amount < price);
    if (!flips) return;
    if (isUnlockMenu)
        UnlockMenuUpdate(true);
    else
        MenuUpdate(true);
}

void ProductionUpgrade::ShowUpgradeMenu() {
    isMenuShown = true;
    // Clears a hold left over from an earlier opening, which would otherwise start buying levels
    // as soon as the menu shows.
    isButtonPressed = false;
    if (upgradeMenu) upgradeMenu->SetActive(true);
    if (touchManager) touchManager->TouchEffective(TouchType::IngameUpgrade, this);
    PlayButtonFeedback();
}

void ProductionUpgrade::CloseUpgradeMenu() {
    PlayButtonFeedback();
    isMenuShown = false;
    if (upgradeMenu) upgradeMenu->SetActive(false);
}

// The tap animation plays even when nothing can be bought. An unlock returns before
// isButtonPressed is set, so it does not start a hold; a level purchase happens at once, and the
// first repeat comes only after more than pressInterval.
void ProductionUpgrade::PointerDown() {
    if (buttonAni) buttonAni->Play("Ani_ButtonTap");
    if (!isUpgradeAvailable || isButtonPressed) return;
    if (isUnlockMenu) {
        UnlockPressed();
        return;
    }
    UpgradePressed();
    isButtonPressed = true;
    pressingTime = 0;
}

void ProductionUpgrade::PointerUp() {
    if (buttonAni) buttonAni->Play("Ani_ButtonRelease");
    isButtonPressed = false;
}

// Does not check the price or the top level itself: callers must have seen isUpgradeAvailable
// true, as PointerDown and Update do.
void ProductionUpgrade::UpgradePressed() {
    level += 1;
    SaveUpgradeLevel();
    // upgradeCost is still the price of the level just left. With costs 10 and 25 and no
    // adjustment, going from level 1 to 2 takes 10, and MenuUpdate then sets 25; redrawing first
    // would charge 25.
    if (moneyManager) moneyManager->ReduceCoin(upgradeCost);
    MenuUpdate(false);
    PlayUpgradeFeedback();
    if (mainProgression) mainProgression->UpgradeAdded(true, 1);
    onUpgrade.Invoke(level);
}

void ProductionUpgrade::UnlockPressed() {
    // Checks the real balance again instead of relying on the flag, so it can also be called
    // without PointerDown.
    if (!moneyManager || moneyManager->currentCoin < unlockCost) return;
    PlayUpgradeFeedback();
    moneyManager->ReduceCoin(unlockCost);
    isUpgradeAvailable = false;
    // The flag and arrow are cleared by hand because the remaining coins may still cover the
    // price: 250 coins less 100 leaves 150, which the coin event does not treat as a change.
    SetUpgradeAvailable(false);
    CloseUpgradeMenu();
    if (productionPoint) productionPoint->SetUnlocked();
}

// Needs stars sorted by rising targetLevel, since it lights stars up to the first target not yet
// reached and makes that one current. With targets 10, 25 and 50 at level 25, two stars are lit
// and the third is current. If all targets are reached, currentStar keeps its previous value.
void ProductionUpgrade::SetStarAndProgressionBar() {
    for (const Star& star : stars) {
        if (star.targetLevel > level) {
            currentStar = star;
            break;
        }
        SetSprite(star.starImage, LightedStarSprite);
    }
    if (progressBar) progressBar->BarSetup(currentStar.startLevel, currentStar.targetLevel, level);
}

void ProductionUpgrade::SetMaxStars() {
    for (const Star& star : stars)
        SetSprite(star.starImage, LightedStarSprite);
    if (progressBar) progressBar->SetMaxFilled();
}

// Runs after each single-level step, so the equality test meets each target once as the level
// passes it. Raising the level by more than one at a time would jump over a star and its reward.
void ProductionUpgrade::UpdateStarAndProgressionBar() {
    if (level != currentStar.targetLevel) {
        if (progressBar) progressBar->ShowProgression(level, 0.2f);
        return;
    }
    if (currentStar.isExtraPP && productionPoint) productionPoint->UnlockNewOutputPoint();
    // isDoublePrice only chooses the popup here; the price itself comes from SellingPriceList in
    // MenuUpdate. When both bonuses apply, the second popup takes the other position 0.2 seconds
    // later; a new output alone takes the first position.
    if (currentStar.isDoublePrice) {
        StartCoroutine(BonusPopUp(bonusDoubleProfit, bonusPosY_1, 0));
        if (currentStar.isExtraPP) StartCoroutine(BonusPopUp(bonusNewOutput, bonusPosY_2, 0.2f));
    } else if (currentStar.isExtraPP) {
        StartCoroutine(BonusPopUp(bonusNewOutput, bonusPosY_1, 0));
    }
    // Must follow the rewards above, because it replaces currentStar with the next milestone.
    SetStarAndProgressionBar();
    // The gem is given from the position of the button image, so without that image no gem is
    // added.
    if (moneyManager && upgradeButtonImage_Top)
        moneyManager->AddGemFromUI(upgradeButtonImage_Top->transform().position(), 1);
}

// The parameters are taken by value because the coroutine outlives the call that started it. The
// popup is checked again after each wait, since it may have been destroyed meanwhile.
Routine ProductionUpgrade::BonusPopUp(Ref<GameObject> popup, float posY, float delay) {
    co_await Seconds(delay);
    if (!popup) co_return;
    if (auto* rect = popup->GetComponent<RectTransform>()) rect->anchoredPosition = {0, posY};
    popup->SetActive(true);
    co_await Seconds(2.5f);
    if (popup) popup->SetActive(false);
}

// A station with nothing stored starts at level 1. lvKey has to differ between stations, or they
// would share one level; the range is checked later, in Start.
void ProductionUpgrade::LoadUpgradeLevel() {
    level = Engine::current().prefs().GetInt(lvKey, 1);
}

void ProductionUpgrade::SaveUpgradeLevel() {
    Engine::current().prefs().SetInt(lvKey, level);
}

// Opens an output point directly, without a star, a popup or a gem.
void ProductionUpgrade::NewOutput() {
    if (productionPoint) productionPoint->UnlockNewOutputPoint();
}

}  // namespace isle
