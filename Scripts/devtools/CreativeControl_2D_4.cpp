/*
 * Plays a coconut-dropping scene from the number keys. Awake wipes the store before Start stores
 * the level and opens the first slot and points. DropCoconut adds each coconut it creates to
 * droppedCoconuts, which NormalCamera later walks to reset their drawing order and
 * GetAndRemoveRandomDroppedCoconut takes from. GetCoconutComplete ends the worker's wait and
 * starts NormalCamera, which shows the first two worker boxes once the camera has arrived.
 */
#include "Scripts/devtools/CreativeControl_2D_4.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/CameraControl.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/ProgressCircle.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SortingGroup.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_2D_4) {
    c.Base<CreativeDirector>();
    c.Field("moneyManager", &CreativeControl_2D_4::moneyManager);
    c.Field("unlockedGPP", &CreativeControl_2D_4::unlockedGPP);
    c.Field("unlockedCustomerPoints", &CreativeControl_2D_4::unlockedCustomerPoints);
    c.Field("hiddenCustomerPoints", &CreativeControl_2D_4::hiddenCustomerPoints);
    c.Field("firstPPBox", &CreativeControl_2D_4::firstPPBox);
    c.Field("firstUnlock", &CreativeControl_2D_4::firstUnlock);
    c.Field("secondUnlockHelper", &CreativeControl_2D_4::secondUnlockHelper);
    c.Field("firstHiddenGPP", &CreativeControl_2D_4::firstHiddenGPP);
    c.Field("progressCircle", &CreativeControl_2D_4::progressCircle);
    c.Field("targetCameraPosition", &CreativeControl_2D_4::targetCameraPosition);
    c.Field("targetCameraZoom", &CreativeControl_2D_4::targetCameraZoom);
    c.Field("dropCoconutTransform", &CreativeControl_2D_4::dropCoconutTransform);
    c.Field("coconutTemplate", &CreativeControl_2D_4::coconutTemplate);
    c.Field("secondSetUnlocks", &CreativeControl_2D_4::secondSetUnlocks);
    c.Field("droppedCoconuts", &CreativeControl_2D_4::droppedCoconuts);
    // Update passes this same name to Invoke, so the two strings have to stay equal.
    c.Method("DropCoconut", &CreativeControl_2D_4::DropCoconut);
    c.Method("GetCoconutComplete", &CreativeControl_2D_4::GetCoconutComplete);
}

void CreativeControl_2D_4::Awake() {
    creative::WipeStore(true);
}

void CreativeControl_2D_4::Start() {
    moneyManager->ResetCoin();
    PP->SetUnlocked();
    creative::StoreLevel(*pUgrade, 24);
    if (firstPPBox) firstPPBox->gameObject().SetActive(false);
    unlockedGPP->SetReady();
    for (auto& point : unlockedCustomerPoints)
        if (point) creative::OpenCustomerPoint(*customerManager, *point);
}

void CreativeControl_2D_4::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1)) && progressCircle) progressCircle->gameObject().SetActive(false);
    if (Pressed(Digit(2))) {
        DropCoconut();
        // About half of the presses drop a second coconut, 0.1 to 0.3 s after the first, so the
        // drops look less regular.
        if (Random::value() < 0.5f) Invoke("DropCoconut", Random::Range(0.1f, 0.3f));
    }
    if (Pressed(Digit(3))) GetCoconutComplete();
    if (Pressed(Digit(4))) {
        firstHiddenGPP->gameObject().SetActive(true);
        firstHiddenGPP->SetReady();
        firstHiddenGPP->isUnlocked = true;
    }
    if (Pressed(Digit(5)))
        for (auto& box : secondSetUnlocks)
            creative::ShowWorkerBoxes({box.get()});
    // Points whose isUnlocked flag is already set are passed over, so pressing the key again does
    // not open them twice.
    if (Pressed(Digit(6)))
        for (auto& point : hiddenCustomerPoints)
            if (point && !point->isUnlocked) {
                point->gameObject().SetActive(true);
                creative::OpenCustomerPoint(*customerManager, *point);
            }
    if (Pressed(KeyCode::Q)) creative::FlipHand(creativeHand.get());
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

void CreativeControl_2D_4::DropCoconut() {
    if (!dropCoconutTransform || !coconutTemplate) return;
    // A random turn about z keeps coconuts made from one template from looking alike.
    const float angle = Random::Range(0.0f, 360.0f);
    GameObject& coconut =
        Instantiate(*coconutTemplate, dropCoconutTransform->transform().position(),
                    Quaternion::Euler(52, 0, angle));
    // The push is random on both axes, up to 2 each way: rx = 0.5 and ry = -1 give (1, -2). As an
    // impulse it acts at once and not over time. A template without a body is still placed and
    // listed, just not pushed.
    if (auto* body = coconut.GetComponent<Rigidbody2D>()) {
        const float rx = Random::Range(-1.0f, 1.0f);
        const float ry = Random::Range(-1.0f, 1.0f);
        body->AddForce({2 * rx, 2 * ry}, ForceMode2D::Impulse);
    }
    droppedCoconuts.push_back(&coconut);
}

// The new time is set before UpdateGetProductPointSetting is called, so that call already sees it.
// The circle's coroutines are stopped before the slot is completed by hand.
void CreativeControl_2D_4::GetCoconutComplete() {
    PP->getProductTime = 1;
    PP->UpdateGetProductPointSetting();
    if (progressCircle) progressCircle->StopAllCoroutines();
    unlockedGPP->GetProductComplete();
    StartCoroutine(NormalCamera());
}

Routine CreativeControl_2D_4::NormalCamera() {
    Ref<Camera> camera = Camera::main();
    if (!camera) co_return;
    const Vector3 startPosition = camera->transform().position();
    const float startZoom = camera->orthographicSize;
    // The targets are copied into locals so that the [=] step below captures plain values. Naming
    // the members there would capture the director's this pointer instead.
    const Vector3 endPosition = targetCameraPosition;
    const float endZoom = targetCameraZoom;
    // Position and size share one factor, so both arrive together after 1 s.
    co_await creative::PatternB(1, true, [=](float t) {
        if (!camera) return;
        camera->transform().SetPosition(creative::Mix(startPosition, endPosition, t));
        camera->orthographicSize = creative::Mix(startZoom, endZoom, t);
    });
    // If the camera is gone, the routine ends here, and neither the boxes nor the sorting orders
    // are touched.
    if (!camera) co_return;
    if (auto* drag = camera->GetComponent<CameraControl>()) drag->Reset();
    creative::ShowWorkerBoxes({firstUnlock.get()});
    creative::ShowWorkerBoxes({secondUnlockHelper.get()});
    // Entries whose object no longer exists stay in the list, so each is tested before use.
    for (auto& coconut : droppedCoconuts)
        if (coconut)
            if (auto* group = coconut->GetComponent<SortingGroup>()) group->sortingOrder = 0;
}

// Taking a coconut off the list does not destroy it; the object stays in the scene for the caller.
// The result can also be null when the chosen entry's object no longer exists.
GameObject* CreativeControl_2D_4::GetAndRemoveRandomDroppedCoconut() {
    if (droppedCoconuts.empty()) return nullptr;
    // This relies on the integer Range leaving out its upper bound: with 3 coconuts the index is
    // 0, 1 or 2.
    const int index = Random::Range(0, static_cast<int>(droppedCoconuts.size()));
    GameObject* coconut = droppedCoconuts[static_cast<size_t>(index)].get();
    droppedCoconuts.erase(droppedCoconuts.begin() + index);
    return coconut;
}

}  // namespace isle
