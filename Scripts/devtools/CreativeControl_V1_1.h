#pragma once
// Director of the V1_1 marketing scene: a grid of staged customers walks in, the first one
// orders 99 coconuts; keys show a price panel, play a bar animation and run the speed-floor
// show on the second worker.

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class Animation;
class Animator;
class Canvas;
class CustomerControl;
class CustomerManager;
class OrderBubble;
class ProductionPoint;
class ProductionUpgrade;
class SpriteRenderer;

class CreativeControl_V1_1 : public Component {
  public:
    Ref<Canvas> parentCanvas;
    Ref<GameObject> creativeHand;
    Ref<CustomerManager> customerManager;
    Ref<ProductionPoint> PP;
    Ref<ProductionUpgrade> pUgrade;
    std::vector<Ref<CustomerControl>> customers;       // templates
    std::vector<Ref<CustomerControl>> AddedCustomers;  // created here, in creation order
    Ref<GameObject> startTransform;                    // anchor of the grid
    int32_t numOfCustomer = 0;
    float posGapX = 1;  // units across a row
    float posGapZ = 1;  // units between rows
    float _movingSpeed = 4;
    Ref<OrderBubble> orderBubble;  // template
    Ref<Animator> playerAnimator;
    Ref<Animator> workerAnimator;
    Ref<GameObject> PriceMenu;
    Ref<Animation> barAni;
    Ref<SpriteRenderer> SpeedFloorRender;

    void Start() override;
    void Update() override;

    Routine GenCustomer();
    Routine FloorCoro();
    // Walks the second worker along `direction` for moveDuration s at moveSpeed units/s.
    Routine MoveNPC(Vector3 direction, float moveDuration, float moveSpeed);
    Routine FloorSizeCoro(float newHeight);
    Routine IsFinishWalk(Ref<CustomerControl> customer);
    void StartOrder(OrderBubble& bubble);
};

}  // namespace isle
