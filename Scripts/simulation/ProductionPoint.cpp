/*
 * Runs a station from locked to bought and supplies its output slots. Awake and Start restore the
 * saved state and choose which menu is enabled; SetUnlocked makes the same switch during play,
 * saves it and opens a slot. The station holds the current item template, price and time and hands
 * them to the slots, while a separate list of ready slots answers requests for a free one. That
 * list is rebuilt on demand, so it must be refreshed after a slot's isReady changes.
 */
#include "Scripts/simulation/ProductionPoint.h"

#include "Managers/CustomerManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/presentation/AppearScript.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "platform/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

ISLE_COMPONENT(ProductionPoint) {
    c.Field("customerManager", &ProductionPoint::customerManager);
    c.Field("productType", &ProductionPoint::productType);
    c.Field("productObj", &ProductionPoint::productObj);
    c.Field("productPrice", &ProductionPoint::productPrice);
    c.Field("getProductTime", &ProductionPoint::getProductTime);
    c.Field("startgetProductTime", &ProductionPoint::startgetProductTime);
    c.Field("getProductPoints", &ProductionPoint::getProductPoints);
    c.Field("readyGetProductPoints", &ProductionPoint::readyGetProductPoints);
    c.Field("keystring", &ProductionPoint::keystring);
    c.Field("isUnlocked", &ProductionPoint::isUnlocked);
    c.Field("isFirstProduct", &ProductionPoint::isFirstProduct);
    c.Field("tableObj", &ProductionPoint::tableObj);
    c.Field("unlockFrame", &ProductionPoint::unlockFrame);
    c.Field("UnlockMenu", &ProductionPoint::UnlockMenu);
    c.Field("productionUpgrade", &ProductionPoint::productionUpgrade);
    c.Field("isFirstChecked", &ProductionPoint::isFirstChecked);
    c.Field("speedMultiplier", &ProductionPoint::speedMultiplier);
    c.Field("priceMultiplier", &ProductionPoint::priceMultiplier);
    c.Method("SetUnlocked", &ProductionPoint::SetUnlocked);
    c.Method("UpdateGetProductPointSetting", &ProductionPoint::UpdateGetProductPointSetting);
    c.Method("UpdateReadyGetProductPoint", &ProductionPoint::UpdateReadyGetProductPoint);
    c.Method("UnlockNewOutputPoint", &ProductionPoint::UnlockNewOutputPoint);
    c.Method("CheckFirstUnlock", &ProductionPoint::CheckFirstUnlock);
    c.Method("MultipleProductSpeed", &ProductionPoint::MultipleProductSpeed);
    c.Method("MultipleProductPrice", &ProductionPoint::MultipleProductPrice);
}

void ProductionPoint::Awake() {
    // Keeps the base time before a speed factor can change it, since MultipleProductSpeed divides
    // this copy and not the current time.
    startgetProductTime = getProductTime;
    // The first station's flag comes from the scene: its product can be ordered before it is
    // bought, which is what prompts the player to buy it.
    if (!isFirstProduct) GetIfUnlocked();
}

void ProductionPoint::GetIfUnlocked() {
    isUnlocked = Engine::current().prefs().GetInt(keystring, 0) ==
                 static_cast<int>(ProductionStatus::Unlocked);
}

void ProductionPoint::Start() {
    // The first station's isUnlocked can be true before the purchase, so the saved value decides
    // here. For the other stations Awake has already loaded it into the flag.
    const bool bought =
        isFirstProduct ? Engine::current().prefs().GetInt(keystring, 0) != 0 : isUnlocked;
    if (bought) {
        if (UnlockMenu) UnlockMenu->SetEnabled(false);
        if (productionUpgrade) productionUpgrade->SetEnabled(true);
        UpdateGetProductPointSetting();
        UpdateReadyGetProductPoint();
        if (tableObj) tableObj->SetActive(true);  // no pop-in on a reload
        if (unlockFrame) unlockFrame->SetActive(false);
    } else {
        if (UnlockMenu) UnlockMenu->SetEnabled(true);
        if (productionUpgrade) productionUpgrade->SetEnabled(false);
        if (unlockFrame) unlockFrame->SetActive(true);
    }
}

void ProductionPoint::SetUnlocked() {
    Engine::current().prefs().SetInt(keystring, static_cast<int>(ProductionStatus::Unlocked));
    isUnlocked = true;
    if (UnlockMenu) UnlockMenu->SetEnabled(false);
    if (productionUpgrade) productionUpgrade->SetEnabled(true);
    // The slots get their item, price and time before one of them is opened, and the ready list is
    // rebuilt only after that, so a slot that turns ready while opening is already in it.
    UpdateGetProductPointSetting();
    UnlockNewOutputPoint();
    UpdateReadyGetProductPoint();
    if (tableObj) {
        tableObj->SetActive(true);
        // Only a purchase made in play enables the appear script; Start shows the table without
        // it.
        if (auto* appear = tableObj->GetComponent<AppearScript>()) appear->SetEnabled(true);
    }
    if (unlockFrame) unlockFrame->SetActive(false);
    // Comes last, when the flag and the ready list already describe the bought station.
    if (customerManager) customerManager->UpdateReadyProductions();
}

// Closed slots receive the settings too, as the loop skips only empty entries; a slot opened later
// already has them.
void ProductionPoint::UpdateGetProductPointSetting() {
    for (auto& slot : getProductPoints)
        if (slot) slot->GetProductPointSetup(productObj, productPrice, getProductTime, this);
}

void ProductionPoint::UpdateReadyGetProductPoint() {
    // Emptied first, so that repeated calls don't list a slot twice.
    readyGetProductPoints.clear();
    for (auto& slot : getProductPoints)
        if (slot && slot->isReady) readyGetProductPoints.push_back(slot);
}

// Does not claim the slot: until isUsed is set on it, the next call returns the same one. The out
// parameter is cleared first, so an earlier result can't survive when no slot is free.
Ref<GetProductPoint> ProductionPoint::GetProductPoint(Ref<isle::GetProductPoint>& getProductPoint) {
    getProductPoint = nullptr;
    for (auto& slot : readyGetProductPoints)
        if (slot && !slot->isUsed) {
            getProductPoint = slot;
            break;
        }
    return getProductPoint;
}

Ref<GetProductPoint> ProductionPoint::GetProductPoint() {
    // The type needs its namespace here, because inside the class the plain name means the method.
    Ref<isle::GetProductPoint> found;
    return GetProductPoint(found);
}

// With slots open, open, closed, closed, one call opens the third and returns. The ready list is
// left as it was, so the caller refreshes it.
void ProductionPoint::UnlockNewOutputPoint() {
    for (auto& slot : getProductPoints)
        if (slot && !slot->isUnlocked) {
            slot->SetUnlocked();
            return;
        }
}

void ProductionPoint::CheckFirstUnlock() {
    if (isFirstChecked) return;
    // Set before the menu is looked at, so the hint is used up even when the menu is missing or
    // disabled.
    isFirstChecked = true;
    if (UnlockMenu && UnlockMenu->isActiveAndEnabled()) UnlockMenu->UnlockMenuUpdate(true);
}

// The amount must be at least 1, as a zero would stay in the multiplier for good. With a base of 6
// s, factors 2 and then 3 give 6 / 2 = 3 s and then 6 / 6 = 1 s.
void ProductionPoint::MultipleProductSpeed(int32_t amount) {
    speedMultiplier *= amount;
    // Divided by the whole product, so repeated factors compound.
    getProductTime = startgetProductTime / static_cast<float>(speedMultiplier);
    if (productionUpgrade) productionUpgrade->MenuUpdate(true);
    UpdateGetProductPointSetting();
}

// Changes only the factor; the station menu turns it into a new productPrice, so without a menu
// the price stays as it is.
void ProductionPoint::MultipleProductPrice(int32_t amount) {
    priceMultiplier *= amount;
    if (productionUpgrade)
        productionUpgrade->MenuUpdate(true);  // recomputes productPrice with the new factor
}

}  // namespace isle
