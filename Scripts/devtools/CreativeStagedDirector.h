#pragma once
// The directors of the V1_1 and V1_5 scenes stage their own customers: copies of the templates
// walk from off the island to spots of their own (a grid, a line); each gets an order bubble on
// arrival, and the first one staged orders 99 coconuts from the board.

#include <cstdint>
#include <vector>

#include "Scripts/devtools/CreativeDirector.h"
#include "platform/base/Math.h"

namespace isle {

class Animator;
class CustomerControl;
class OrderBubble;

class CreativeStagedDirector : public CreativeDirector {
  public:
    std::vector<Ref<CustomerControl>> customers;       // templates
    std::vector<Ref<CustomerControl>> AddedCustomers;  // created here, in creation order
    Ref<GameObject> startTransform;                    // where the first spot is
    int32_t numOfCustomer = 0;
    float posGapZ = 1;  // units between rows (V1_1) or places in the line (V1_5)
    float _movingSpeed = 4;
    Ref<OrderBubble> orderBubble;  // template
    Ref<Animator> playerAnimator;
    Ref<Animator> workerAnimator;

    // Waits until `customer` has arrived, then one frame more; gives it a copy of the bubble,
    // and hands the first staged customer's order to the board.
    Routine IsFinishWalk(Ref<CustomerControl> customer);
    void StartOrder(OrderBubble& bubble);

  protected:
    // Enables the staged customer's agent towards `spot`, lists it and watches its walk.
    void SendToSpot(CustomerControl& customer, Vector3 spot);
};

}  // namespace isle
