#pragma once
// Director of the V2_4 marketing scene: keys zoom in, bring the first customer, add a boat
// customer type with a new point, reveal a worker, open the expansion's slots and walk the
// first worker onto the new land.

#include <vector>

#include "Scripts/devtools/CreativeDirector.h"
#include "platform/base/Math.h"

namespace isle {

class Animator;
class Camera;
class CustomerControl;
class GetProductPoint;
class PlayerControl;

class Creative_Control_V2_4 : public CreativeDirector {
  public:
    Ref<Animator> playerAnimator;
    Ref<Animator> workerAnimator;
    Ref<GameObject> newWorker;
    Ref<GameObject> workerUnlockObj;
    Ref<GameObject> PiersUnlockObj;
    Ref<CustomerControl> newCustomer1;  // template joining the pool
    Ref<GameObject> expandUnlockObj;
    Ref<GameObject> newLandUnlockObj;
    Ref<GameObject> newLand;
    std::vector<Ref<GetProductPoint>> getProductPoints;
    Ref<PlayerControl> playerControl;
    Ref<GameObject> point1;
    Ref<GameObject> point2;
    Ref<Camera> mainCamera;
    float moveSpeed = 5;  // units per second of the scripted walk

    void Start() override;
    void Update() override;

    Routine ZoomInCoro();
    Routine NewLandCoro();
    Routine MoveToPoint(Vector3 target);
};

}  // namespace isle
