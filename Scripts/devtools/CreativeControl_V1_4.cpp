/*
 * Turns key presses into coins, 5000 for key 1, 100 for Z and 500 for X, then updates the touch
 * hand. AddCoin looks the debug panel up on each press and keeps no reference; in a scene without
 * one the keys add nothing.
 */
#include "Scripts/devtools/CreativeControl_V1_4.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/devtools/DebugControl.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_V1_4) {
    c.Base<CreativeDirector>();
}

void CreativeControl_V1_4::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) AddCoin(5000);
    if (Pressed(KeyCode::Z)) AddCoin(100);
    if (Pressed(KeyCode::X)) AddCoin(500);
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

void CreativeControl_V1_4::AddCoin(int amount) {
    // The debug panel of the scene, hidden or not.
    if (auto* panel = Engine::current().FindObjectOfType<DebugControl>(true))
        panel->AddCoin(amount);
}

}  // namespace isle
