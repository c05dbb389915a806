/*
 * Drives a scene that begins on a wiped store, with no preset of slots or points. Update maps keys
 * to separate steps: the first customer with a camera zoom, then the stream of customers, the
 * worker boxes and coins. The steps do not wait for each other, so their order is up to whoever
 * presses the keys.
 */
#include "Scripts/devtools/CreativeControl_T2_1.h"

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

ISLE_COMPONENT(CreativeControl_T2_1) {
    c.Base<CreativeIslandDirector>();
    c.Field("mainCamera", &CreativeControl_T2_1::mainCamera);
    c.Field("gpp_1", &CreativeControl_T2_1::gpp_1);
    c.Field("gpp_2", &CreativeControl_T2_1::gpp_2);
}

void CreativeControl_T2_1::Awake() {
    creative::WipeStore(false);
    mainCamera = Camera::main();
    creative::WipeStore(false);
}

void CreativeControl_T2_1::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) {
        StartCoroutine(CameraZoomIn());
        customerManager->GenFirstCustomer();
    }
    // The coroutine is started on the manager, so it belongs to that component and not to this
    // director.
    if (Pressed(Digit(2))) customerManager->StartCoroutine(customerManager->GenCustomersCoro());
    if (Pressed(Digit(3)))
        creative::ShowWorkerBoxes(
            {unlockWorkerBox1.get(), unlockWorkerBox2.get(), unlockWorkerBox3.get()});
    if (Pressed(KeyCode::Z)) moneyManager->AddCoin(100);
    if (Pressed(KeyCode::A)) creative::FlipHand(creativeHand.get());
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

Routine CreativeControl_T2_1::CameraZoomIn() {
    Ref<Camera> camera = mainCamera;
    if (!camera) co_return;
    // The end size is fixed, so the start decides how far the view moves: from 10, a factor of 0.5
    // gives 8.35. Only a start above 6.7 zooms in.
    const float start = camera->orthographicSize;
    co_await creative::PatternB(1.5f, false, [camera, start](float t) {
        if (camera) camera->orthographicSize = creative::Mix(start, 6.7f, t);
    });
}

}  // namespace isle
