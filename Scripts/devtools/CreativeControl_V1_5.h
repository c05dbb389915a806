#pragma once
// Director of the V1_5 marketing scene: a line of staged customers walks up, the first one
// orders 99 coconuts; keys pull the camera back and return, reveal a worker, and reveal the
// piers with a zoom-out and an ever wider ring of boats.

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class Animator;
class Canvas;
class CustomerControl;
class CustomerManager;
class OrderBubble;
class ProductionPoint;
class ProductionUpgrade;

class CreativeControl_V1_5 : public Component {
  public:
    Ref<Canvas> parentCanvas;
    Ref<GameObject> creativeHand;
    Ref<CustomerManager> customerManager;
    Ref<ProductionPoint> PP;
    Ref<ProductionUpgrade> pUgrade;
    std::vector<Ref<CustomerControl>> customers;       // templates
    std::vector<Ref<CustomerControl>> AddedCustomers;  // created here, in creation order
    Ref<GameObject> startTransform;                    // head of the line
    int32_t numOfCustomer = 0;
    float posGapZ = 1;  // units between places in the line
    float _movingSpeed = 4;
    Ref<OrderBubble> orderBubble;  // template
    Ref<Animator> playerAnimator;
    Ref<Animator> workerAnimator;
    Ref<GameObject> newWorker;
    Ref<GameObject> workerUnlockObj;
    Ref<GameObject> PiersUnlockObj;
    std::vector<Ref<GameObject>> Piers;
    float moveDistance = 9;  // units the camera pulls back
    float moveSpeed = 3;     // camera units per second
    float waitTime = 0.5f;   // seconds before the camera returns
    Vector3 originalPosition;
    float zoomOutFieldOfView = 60;  // orthographic size the zoom-out ends on
    float zoomSpeed = 2;            // size units per second
    Vector3 centerPoint;            // set when the ring starts
    float spawnRadius = 10;         // units; grows by one every nine boats
    int32_t numberOfBoats = 30;

    void Start() override;
    void Update() override;

    Routine GenCustomer();
    Routine MoveCameraRoutine();
    Routine ZoomOutCoro();
    Routine GenCircleCustomer();
    Routine IsFinishWalk(Ref<CustomerControl> customer);
    void StartOrder(OrderBubble& bubble);

  private:
    Routine MoveCamera(Vector3 target);
};

}  // namespace isle
