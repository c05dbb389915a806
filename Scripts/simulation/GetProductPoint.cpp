/*
 * Keeps the saved stage of one output slot and runs its productions. Awake reads the stage from
 * the preferences and Start shows what belongs to it, while SetUnlocked and SetReady move it on
 * and save it. For a production the worker first enters itself in currentPlayer, then
 * StartGetProduct runs the circle and GetProductComplete passes the new item back to that worker.
 * GetProductPointSetup has to come before the first production, since it supplies the item
 * template and the time.
 */
#include "Scripts/simulation/GetProductPoint.h"

#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/presentation/AppearScript.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/ProgressCircle.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

ISLE_COMPONENT(GetProductPoint) {
    c.Field("playerWaitPoint", &GetProductPoint::playerWaitPoint);
    c.Field("progressCircle", &GetProductPoint::progressCircle);
    c.Field("productionPoint", &GetProductPoint::productionPoint);
    c.Field("productObj", &GetProductPoint::productObj);
    c.Field("getProductTime", &GetProductPoint::getProductTime);
    c.Field("isUnlocked", &GetProductPoint::isUnlocked);
    c.Field("isReady", &GetProductPoint::isReady);
    c.Field("isUsed", &GetProductPoint::isUsed);
    c.Field("keystring", &GetProductPoint::keystring);
    c.Field("gPPStatus", &GetProductPoint::gPPStatus);
    c.Field("currentPlayer", &GetProductPoint::currentPlayer);
    c.Field("unlockBox", &GetProductPoint::unlockBox);
    c.Field("productionObj", &GetProductPoint::productionObj);
    c.Field("getEffectScript", &GetProductPoint::getEffectScript);
    c.Method("SetUnlocked", &GetProductPoint::SetUnlocked);
    c.Method("SetReady", &GetProductPoint::SetReady);
    c.Method("StartGetProduct", &GetProductPoint::StartGetProduct);
    c.Method("GetProductComplete", &GetProductPoint::GetProductComplete);
}

void GetProductPoint::Awake() {
    if (progressCircle) {
        progressCircle->getProductPoint = this;
        progressCircle->progressCircleSection = ProgressCircleSection::GetProductionPoint;
    }
    GetStatus();
    // Only the ready stage sets its flags here. A slot saved as unlocked gets isUnlocked in Start,
    // when SetUnlocked runs again.
    if (gPPStatus == GPPStatus::Ready) {
        isUnlocked = true;
        isReady = true;
    }
}

// A key that was never written reads as 0, which is a closed slot.
void GetProductPoint::GetStatus() {
    gPPStatus = static_cast<GPPStatus>(Engine::current().prefs().GetInt(keystring, 0));
}

void GetProductPoint::Start() {
    if (gPPStatus == GPPStatus::Ready) {
        if (productionObj) productionObj->SetActive(true);  // no pop-in on a reload
    } else if (gPPStatus == GPPStatus::Unlocked)
        SetUnlocked();  // the box shows again
}

// The time is also copied into the circle, which does the actual timing: with 2.5 here the circle
// fills in 2.5 seconds. Changing getProductTime alone afterwards would not reach the circle.
void GetProductPoint::GetProductPointSetup(Ref<GameObject> _productObj, int32_t /*_productPrice*/,
                                           float _getProductTime,
                                           Ref<ProductionPoint> _productionPoint) {
    productObj = _productObj;
    getProductTime = _getProductTime;
    if (progressCircle) progressCircle->fillingDuration = _getProductTime;
    productionPoint = _productionPoint;
}

// Also runs on a reload, where it writes the same stage back. gPPStatus keeps the value read in
// Awake; the flags and the saved preference carry the change.
void GetProductPoint::SetUnlocked() {
    isUnlocked = true;
    if (unlockBox) unlockBox->SetAppear(*this);
    Engine::current().prefs().SetInt(keystring, static_cast<int>(GPPStatus::Unlocked));
}

void GetProductPoint::SetReady() {
    isReady = true;
    Engine::current().prefs().SetInt(keystring, static_cast<int>(GPPStatus::Ready));
    // The pop-in plays when the object becomes active with the effect switched on.
    if (productionObj) {
        if (auto* appear = productionObj->GetComponent<AppearScript>()) appear->SetEnabled(true);
        productionObj->SetActive(true);
    }
    // The station is told last, when isReady is already set and the equipment is active, so what
    // it reads from this slot is up to date.
    if (productionPoint) productionPoint->UpdateReadyGetProductPoint();
}

void GetProductPoint::StartGetProduct() {
    // The effect runs while the item is made, so it is on before the making starts: without a
    // circle the item is there at once and the effect goes off with it, as after a circle.
    if (getEffectScript) getEffectScript->SetEnabled(true);
    if (progressCircle)
        progressCircle->StartCounting();
    else
        GetProductComplete();  // nothing to time it: the item is there at once
}

// Without a worker or a template no item is made, but the effect still goes off. The slot stays
// claimed here: the worker clears isUsed when the item has landed on it.
void GetProductPoint::GetProductComplete() {
    PlayerControl* player = currentPlayer.get();
    if (player && productObj) {
        GameObject& item = Instantiate(*productObj, &player->transform());
        // The item is created under the worker but placed at the slot, so that its flight starts
        // from here.
        item.transform().SetPosition(transform().position());
        player->GetProductComplete(item);
    }
    if (getEffectScript) getEffectScript->SetEnabled(false);
}

}  // namespace isle
