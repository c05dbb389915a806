/*
 * Clears the saved state of the station and its slots on Awake, then lets number keys add to the
 * island one step at a time. Keys 3 and 5 share UnlockNextCP, which walks the manager's customer
 * points through the counter currentCP. Keys 6, 7 and 9 each ask the station for one more output
 * point. PP, pUgrade and customerManager are used without a check, so the scene must set them.
 */
#include "Scripts/devtools/CreativeControl_V1_2.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_V1_2) {
    c.Base<CreativeDirector>();
    c.Field("gpp_1", &CreativeControl_V1_2::gpp_1);
    c.Field("gpp_2", &CreativeControl_V1_2::gpp_2);
    c.Field("gpp_3", &CreativeControl_V1_2::gpp_3);
    c.Field("gpp_4", &CreativeControl_V1_2::gpp_4);
    c.Field("firstCustomerPoint", &CreativeControl_V1_2::firstCustomerPoint);
    c.Field("worker1", &CreativeControl_V1_2::worker1);
    c.Field("worker2", &CreativeControl_V1_2::worker2);
    c.Field("currentCP", &CreativeControl_V1_2::currentCP);
    c.Method("UnlockNextCP", &CreativeControl_V1_2::UnlockNextCP);
}

void CreativeControl_V1_2::Awake() {
    PreferenceStore& store = Engine::current().prefs();
    store.DeleteKey(PP->keystring);
    store.DeleteKey(pUgrade->lvKey);
    // Slots are optional: an unset one is skipped and the other keys are still deleted.
    for (const Ref<GetProductPoint>* slot : {&gpp_1, &gpp_2, &gpp_3, &gpp_4})
        if (*slot) store.DeleteKey((*slot)->keystring);
}

void CreativeControl_V1_2::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) PP->SetUnlocked();
    if (Pressed(Digit(2))) {
        if (firstCustomerPoint) firstCustomerPoint->SetActive(true);
        // Key 2 serves the front point, index 0, which is why currentCP starts at 1.
        if (!customerManager->customerPoints.empty())
            customerManager->StartGenCustomers(customerManager->customerPoints.front().get());
    }
    if (Pressed(Digit(3))) UnlockNextCP();
    if (Pressed(Digit(4)) && worker1) worker1->SetActive(true);
    if (Pressed(Digit(5))) UnlockNextCP();
    if (Pressed(Digit(6))) PP->UnlockNewOutputPoint();
    if (Pressed(Digit(7))) PP->UnlockNewOutputPoint();
    if (Pressed(Digit(8)) && worker2) worker2->SetActive(true);
    if (Pressed(Digit(9))) PP->UnlockNewOutputPoint();
}

void CreativeControl_V1_2::UnlockNextCP() {
    if (currentCP < 0 || static_cast<size_t>(currentCP) >= customerManager->customerPoints.size())
        return;
    CustomerPoint* point = customerManager->customerPoints[static_cast<size_t>(currentCP)].get();
    // The counter moves before the null check, so an empty entry uses up one press instead of
    // blocking the points after it. With three points, presses open indexes 1 and 2, and a third
    // press finds 3 >= 3 and returns.
    ++currentCP;
    if (!point) return;
    point->isUnlocked = true;
    point->gameObject().SetActive(true);
    customerManager->StartGenCustomers(point);
}

}  // namespace isle
