#pragma once
// A worker: a sprite figure that walks by navigation agent and serves customers. Its work
// loop polls ten times a second: idle, it takes the oldest free task from the board; a
// TakeOrder task sends it to the customer point, an Order task to a free ready output slot of
// the product's station, where it waits for the item and then carries it to the customer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/GameTypes.h"
#include "Scripts/simulation/Task.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class NavMeshAgent;
class Animator;
class SpriteRenderer;
class CustomerManager;
class CustomerControl;
class WaitPoint;
class ProductionPoint;
class GetProductPoint;

class PlayerControl : public Component {
  public:
    Ref<NavMeshAgent> agent;  // its rotation update is switched off when created
    PlayerStatus playerStatus = PlayerStatus::Idle;
    Ref<CustomerManager> customerManager;
    Ref<CustomerControl> currentCustomer;  // the customer of the current task
    Ref<WaitPoint> currentWaitPoint;       // the spot walked to or stood at
    Ref<Animator> animator;
    std::shared_ptr<Task> currentTask;            // the task held (the board may drop it meanwhile)
    Ref<ProductionPoint> currentProductionPoint;  // the station of the current Order task
    Ref<GetProductPoint> currentGetProductPoint;  // the slot claimed
    Ref<GameObject> stackingPoint;                // where the carried item sits
    Ref<GameObject> currentHoldingObj;            // the item carried
    float startWalkingSpeed = 0;                  // base speed; the agent's when created
    float walingSpeedMultiplier = 1;              // product of the walking-speed factors bought
    Ref<GameObject> SpriteBody;                   // optional; mirrored by the sign of its x scale
    bool isFlipX = false;                         // facing +x (the body's x scale is negative)
    Ref<GameObject> SpriteHead;
    Ref<SpriteRenderer> SpriteRightHand;  // its sorting order follows the animation
    Vector3 lastPosition;                 // position of the last facing check
    float flipCheckThreshold = 0.01f;     // world units of movement that count for facing
    bool isInIdleAnimation = true;
    std::string lastAnimationState = "Idle";  // the trigger set last

    void Awake() override;
    void Start() override;
    void Update() override;

    // The customer has turned its order into tasks: the TakeOrder task is done.
    void OrderAsked();
    // The slot made `product`: it flies onto the stacking point.
    void GetProductComplete(GameObject& product);
    // Multiplies the walking-speed factor by `amount` and re-applies the speed.
    void UpdateSpeedMultiplier(int32_t amount);
    void ApplySpriteFlip();
    // Random wandering for the marketing scenes; FinishCrazy stops it and restarts the loop.
    void CrazyWalk();
    void FinishCrazy();

    // Steps of the work loop, in the order they are usually reached.
    void SetSpeed();
    Routine PlayerWorkingCoro();
    void LookForTask();
    void OrderFound();
    void AskForOrder();
    void TryGetProduct();
    void GoGetProduct();
    void GetProductFail();
    void StartGetProduct();
    Routine BezierMoveCorotine(float duration, Ref<GameObject> item, float targetY, Vector3 end);
    void DelieverProduct();
    Routine ThrowCoro();
    bool IsFinishWalk() const;
    void CheckSpriteFlip();
    void CheckSpriteFlipToTarget();
    void SpriteAniControl(std::string_view aniName);
    Routine CrazyWalkCoro();

  private:
    void TakeTask(const std::shared_ptr<Task>& task);
    Routine HandOverCoro();  // the throw, the flight to the customer, the task's removal
    void WalkTo(const WaitPoint& spot);
    float AnimationSpeed() const;
};

}  // namespace isle
