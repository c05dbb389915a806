/*
 * Walks staged customers to their spots and hangs a copy of the order bubble on each one that
 * arrives. SendToSpot lists a customer in AddedCustomers and starts one IsFinishWalk coroutine for
 * it, so several walks are watched side by side. When a walk ends, the front of that list decides
 * who goes on to StartOrder, so the order of the SendToSpot calls matters and the order of arrival
 * does not.
 */
#include "Scripts/devtools/CreativeStagedDirector.h"

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/OrderBubble.h"
#include "platform/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"

namespace isle {

ISLE_COMPONENT(CreativeStagedDirector) {
    c.Base<CreativeDirector>();
    c.Field("customers", &CreativeStagedDirector::customers);
    c.Field("AddedCustomers", &CreativeStagedDirector::AddedCustomers);
    c.Field("startTransform", &CreativeStagedDirector::startTransform);
    c.Field("numOfCustomer", &CreativeStagedDirector::numOfCustomer);
    c.Field("posGapZ", &CreativeStagedDirector::posGapZ);
    c.Field("_movingSpeed", &CreativeStagedDirector::_movingSpeed);
    c.Field("orderBubble", &CreativeStagedDirector::orderBubble);
    c.Field("playerAnimator", &CreativeStagedDirector::playerAnimator);
    c.Field("workerAnimator", &CreativeStagedDirector::workerAnimator);
}

void CreativeStagedDirector::SendToSpot(CustomerControl& customer, Vector3 spot) {
    if (NavMeshAgent* agent = customer.agent.get()) {
        agent->SetEnabled(true);
        agent->SetDestination(spot);
    }
    AddedCustomers.push_back(&customer);
    StartCoroutine(IsFinishWalk(&customer));
}

Routine CreativeStagedDirector::IsFinishWalk(Ref<CustomerControl> customer) {
    for (;;) {
        // A frame passes before the first test, so a walk is not judged in the same frame that set
        // its destination. The customer may be destroyed during any wait, hence the check after
        // each one.
        co_await NextFrame();
        if (!customer) co_return;
        if (creative::HasArrived(*customer)) break;
    }
    co_await NextFrame();
    if (!customer || !orderBubble) co_return;
    GameObject& copy = Instantiate(orderBubble->gameObject(), &customer->transform());
    copy.transform().SetRotation(Quaternion::identity());
    auto* bubble = copy.GetComponent<OrderBubble>();
    // If A, B and C were sent in that order and C arrives first, C gets a bubble but places no
    // order; A does when it arrives.
    if (bubble && !AddedCustomers.empty() && AddedCustomers.front() == customer.get())
        StartOrder(*bubble);
}

// AddedCustomers must not be empty here, since front() on an empty vector is undefined.
void CreativeStagedDirector::StartOrder(OrderBubble& bubble) {
    CustomerControl* customer = AddedCustomers.front().get();
    if (customer && customerManager)
        creative::HandOverOrder(*customer, *customerManager, bubble, 99);
}

}  // namespace isle
