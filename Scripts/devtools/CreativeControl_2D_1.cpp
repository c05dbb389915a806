/*
 * Stages a scene that a person drives from the keyboard. Awake wipes the store and then runs
 * CreativePreset, in that order because the preset stores a station level that has to outlast the
 * wipe. From then on Update only reads keys, and the longer effects run as coroutines beside it,
 * so several can overlap.
 */
#include "Scripts/devtools/CreativeControl_2D_1.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_2D_1) {
    c.Base<CreativeIslandDirector>();
    c.Field("mainCamera", &CreativeControl_2D_1::mainCamera);
    c.Field("HiddenGPP", &CreativeControl_2D_1::HiddenGPP);
    c.Method("CreativePreset", &CreativeControl_2D_1::CreativePreset);
    c.Method("BoxAppear", &CreativeControl_2D_1::BoxAppear);
}

void CreativeControl_2D_1::Awake() {
    mainCamera = Camera::main();
    creative::WipeStore(false);
    CreativePreset();
}

void CreativeControl_2D_1::CreativePreset() {
    PP->SetUnlocked();
    creative::StoreLevel(*pUgrade, 50);
    for (auto& slot : unlockedGPP)
        if (slot) slot->SetReady();
    // The objects are switched off here, and UnlockHiddenGPPCoroutine switches them on again.
    for (auto& slot : HiddenGPP)
        if (slot) slot->gameObject().SetActive(false);
    // The first listed point is the one the board fills itself.
    for (size_t i = 1; i < unlockedCustomerPoints.size(); ++i)
        if (CustomerPoint* point = unlockedCustomerPoints[i].get())
            creative::OpenCustomerPoint(*customerManager, *point);
}

void CreativeControl_2D_1::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) StartCoroutine(UnlockHiddenCPCoroutine(1));
    if (Pressed(Digit(2))) StartCoroutine(UnlockHiddenGPPCoroutine());
    if (Pressed(Digit(3))) BoxAppear();
    if (Pressed(KeyCode::Q)) creative::FlipHand(creativeHand.get());
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

Routine CreativeControl_2D_1::UnlockHiddenCPCoroutine(float interval) {
    // The zoom is started and not awaited, so the points open while it runs. With 8 hidden points
    // at 1 s each it is handed 8 s, and SmoothCameraZoom spends 8 × 0.25 = 2 s of that on the
    // tween, after its own wait.
    if (mainCamera) {
        const float size = mainCamera->orthographicSize;
        StartCoroutine(SmoothCameraZoom(
            size, size + 2, interval * static_cast<float>(hiddenCustomerPoints.size())));
    }
    for (size_t i = 0; i < hiddenCustomerPoints.size(); ++i) {
        if (CustomerPoint* point = hiddenCustomerPoints[i].get())
            creative::OpenCustomerPoint(*customerManager, *point);
        // An empty entry still takes its interval, which keeps the run as long as the list size
        // used for the zoom.
        co_await Seconds(interval);
    }
}

Routine CreativeControl_2D_1::SmoothCameraZoom(float startSize, float targetSize, float duration) {
    co_await Seconds(2);
    // The step holds its own Ref and tests it each time, since the camera may go away during the
    // tween.
    Ref<Camera> camera = mainCamera;
    co_await creative::PatternA(duration * 0.25f, [camera, startSize, targetSize](float t) {
        if (camera) camera->orthographicSize = creative::Mix(startSize, targetSize, t);
    });
}

Routine CreativeControl_2D_1::UnlockHiddenGPPCoroutine() {
    for (size_t i = 0; i < HiddenGPP.size(); ++i) {
        if (GetProductPoint* slot = HiddenGPP[i].get()) {
            slot->gameObject().SetActive(true);
            slot->SetUnlocked();
        }
        // Three slots appear at 0, 0.3 and 0.6 s.
        co_await Seconds(0.3f);
    }
}

void CreativeControl_2D_1::BoxAppear() {
    creative::ShowWorkerBoxes(
        {unlockWorkerBox1.get(), unlockWorkerBox2.get(), unlockWorkerBox3.get()});
}

}  // namespace isle
