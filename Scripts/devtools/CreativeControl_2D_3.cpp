/*
 * Stages a scene of wandering workers and a rolling wave. Awake does the whole setup, wiping the
 * store before it stores the station level and sending the workers in playerControls off on their
 * walk. Update then reacts to keys, and the same workers keep wandering until key 3 calls
 * FinishCrazy on them. The wave and the camera move in coroutines of their own, so they can run at
 * the same time.
 */
#include "Scripts/devtools/CreativeControl_2D_3.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/CameraControl.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockBoxControl.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_2D_3) {
    c.Base<CreativeIslandDirector>();
    c.Field("mainCamera", &CreativeControl_2D_3::mainCamera);
    c.Field("firstPPBox", &CreativeControl_2D_3::firstPPBox);
    c.Field("playerControls", &CreativeControl_2D_3::playerControls);
    c.Field("newPlayerControls", &CreativeControl_2D_3::newPlayerControls);
    c.Field("Tsunami", &CreativeControl_2D_3::Tsunami);
}

void CreativeControl_2D_3::Awake() {
    mainCamera = Camera::main();
    creative::WipeStore(false);
    moneyManager->ResetCoin();
    PP->SetUnlocked();
    creative::StoreLevel(*pUgrade, 50);
    if (firstPPBox) firstPPBox->gameObject().SetActive(false);
    for (auto& slot : unlockedGPP)
        if (slot) slot->SetReady();
    for (auto& worker : playerControls)
        if (worker) worker->CrazyWalk();
    creative::ShowWorkerBoxes({unlockWorkerBox1.get(), unlockWorkerBox2.get()});
}

void CreativeControl_2D_3::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) StartCoroutine(TsunamiMoveCoro());
    // The routine waits 2 s before its 2 s move, so the camera arrives about 4 s after the key
    // press.
    if (Pressed(Digit(2))) StartCoroutine(SmoothCameraMoveToZ(-19, 2));
    if (Pressed(Digit(3))) {
        for (auto& point : unlockedCustomerPoints)
            if (point) creative::OpenCustomerPoint(*customerManager, *point);
        for (auto& worker : playerControls)
            if (worker) worker->FinishCrazy();
    }
    // This list is separate from the one Awake sets walking, so key 3 does not touch these
    // workers.
    if (Pressed(Digit(4)))
        for (auto& worker : newPlayerControls)
            if (worker) worker->FinishCrazy();
    if (Pressed(KeyCode::Q)) creative::FlipHand(creativeHand.get());
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

Routine CreativeControl_2D_3::TsunamiMoveCoro() {
    Ref<GameObject> wave = Tsunami;
    if (!wave) co_return;
    const Vector3 start = wave->transform().position();
    // The roll covers 2 units towards negative z: a wave at z = 10 ends it at z = 8.
    const Vector3 end = start + Vector3{0, 0, -2};
    co_await creative::PatternA(2, [wave, start, end](float t) {
        if (wave) wave->transform().SetPosition(creative::Mix(start, end, t));
    });
    // Then a slow drift for as long as the scene lives.
    while (wave) {
        // Scaling by the frame time gives 0.1 units per second at any frame rate, or 1 unit in 10
        // s. The position is read afresh each frame, so the drift carries on from where the roll
        // ended.
        wave->transform().SetPosition(wave->transform().position() +
                                      Vector3{0, 0, -1} * (Time::deltaTime() * 0.1f));
        co_await NextFrame();
    }
}

Routine CreativeControl_2D_3::SmoothCameraMoveToZ(float targetZ, float duration) {
    co_await Seconds(2);
    Ref<Camera> camera = mainCamera;
    if (!camera) co_return;
    // Read after the wait, so a camera that was moved in those 2 s still starts from where it
    // stands. Only z changes.
    const Vector3 start = camera->transform().position();
    const Vector3 end{start.x, start.y, targetZ};
    co_await creative::PatternA(duration, [camera, start, end](float t) {
        if (camera) camera->transform().SetPosition(creative::Mix(start, end, t));
    });
    // Reset comes after the last tween step, when the camera already stands at targetZ. A camera
    // without a CameraControl skips it.
    if (camera)
        if (auto* drag = camera->GetComponent<CameraControl>()) drag->Reset();
}

}  // namespace isle
