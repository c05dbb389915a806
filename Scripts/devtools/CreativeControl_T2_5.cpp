/*
 * Drives a scene around an arriving ship, beginning on a wiped store. Key 1 runs ShipMoveInCoro,
 * which moves the ship in and only then starts the customers and the bobbing. The worker boxes and
 * coins have keys of their own and do not depend on the ship.
 */
#include "Scripts/devtools/CreativeControl_T2_5.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/presentation/FloatingControl.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_T2_5) {
    c.Base<CreativeDirector>();
    c.Field("moneyManager", &CreativeControl_T2_5::moneyManager);
    c.Field("unlockWorkerBox1", &CreativeControl_T2_5::unlockWorkerBox1);
    c.Field("unlockWorkerBox2", &CreativeControl_T2_5::unlockWorkerBox2);
    c.Field("unlockWorkerBox3", &CreativeControl_T2_5::unlockWorkerBox3);
    c.Field("Ship", &CreativeControl_T2_5::Ship);
    c.Method("ShowNextBox", &CreativeControl_T2_5::ShowNextBox);
}

void CreativeControl_T2_5::Awake() {
    creative::WipeStore(false);
}

void CreativeControl_T2_5::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) StartCoroutine(ShipMoveInCoro());
    if (Pressed(Digit(2))) ShowNextBox();
    if (Pressed(KeyCode::Z)) moneyManager->AddCoin(100);
    if (Pressed(KeyCode::A)) creative::FlipHand(creativeHand.get());
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

// The return after the first match limits a press to one box. With box 1 unlocked and 2 and 3 not,
// only box 2 is shown. Unset boxes are passed over.
void CreativeControl_T2_5::ShowNextBox() {
    for (UnlockWorkerBox* box :
         {unlockWorkerBox1.get(), unlockWorkerBox2.get(), unlockWorkerBox3.get()})
        if (box && box->gPPStatus == GPPStatus::Not_Unlocked) {
            creative::ShowWorkerBoxes({box});
            return;
        }
}

Routine CreativeControl_T2_5::ShipMoveInCoro() {
    Ref<GameObject> ship = Ship;
    if (!ship) co_return;
    // The place where the ship stands is its destination, and the tween brings it there from 5
    // units along positive x. A ship placed at x = 3 starts at x = 8.
    const Vector3 target = ship->transform().position();
    const Vector3 start = target + Vector3{5, 0, 0};
    co_await creative::PatternB(2, true, [ship, start, target](float t) {
        if (ship)
            ship->transform().SetPosition(creative::Mix(start, target, creative::Smoothstep(t)));
    });
    // The customers wait for the end of the tween, and they come even if the ship has gone by
    // then.
    customerManager->StartCoroutine(customerManager->GenCustomersCoro());
    // Enabled only now, when the tween no longer sets the ship's position.
    if (ship)
        if (auto* bob = ship->GetComponent<FloatingControl>()) bob->SetEnabled(true);
}

}  // namespace isle
