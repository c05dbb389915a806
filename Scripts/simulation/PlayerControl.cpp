/*
 * Moves a worker through its tasks as a state machine on playerStatus. PlayerWorkingCoro polls the
 * status: Idle takes a task, and TakeTask sends it either to OrderFound or to TryGetProduct. The
 * walking states wait for IsFinishWalk, while AskingOrder and WaitingProduct are left only by a
 * call from outside the loop, OrderAsked for the first and GetProductComplete for the second. The
 * item's flight then leads to DelieverProduct, and HandOverCoro ends the order. The steps share
 * currentTask, currentCustomer and currentGetProductPoint, so these have to be set before the
 * status that uses them.
 */
#include "Scripts/simulation/PlayerControl.h"

#include <cmath>

#include "Managers/CustomerManager.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

ISLE_COMPONENT(PlayerControl) {
    c.Field("agent", &PlayerControl::agent);
    c.Field("playerStatus", &PlayerControl::playerStatus);
    c.Field("customerManager", &PlayerControl::customerManager);
    c.Field("currentCustomer", &PlayerControl::currentCustomer);
    c.Field("currentWaitPoint", &PlayerControl::currentWaitPoint);
    c.Field("animator", &PlayerControl::animator);
    c.Field("currentTask", &PlayerControl::currentTask);
    c.Field("currentProductionPoint", &PlayerControl::currentProductionPoint);
    c.Field("currentGetProductPoint", &PlayerControl::currentGetProductPoint);
    c.Field("stackingPoint", &PlayerControl::stackingPoint);
    c.Field("currentHoldingObj", &PlayerControl::currentHoldingObj);
    c.Field("startWalkingSpeed", &PlayerControl::startWalkingSpeed);
    c.Field("walingSpeedMultiplier", &PlayerControl::walingSpeedMultiplier);
    c.Field("SpriteBody", &PlayerControl::SpriteBody);
    c.Field("isFlipX", &PlayerControl::isFlipX);
    c.Field("SpriteHead", &PlayerControl::SpriteHead);
    c.Field("SpriteRightHand", &PlayerControl::SpriteRightHand);
    c.Field("lastPosition", &PlayerControl::lastPosition);
    c.Field("flipCheckThreshold", &PlayerControl::flipCheckThreshold);
    c.Field("isInIdleAnimation", &PlayerControl::isInIdleAnimation);
    c.Field("lastAnimationState", &PlayerControl::lastAnimationState);
    c.Method("OrderAsked", &PlayerControl::OrderAsked);
    c.Method("UpdateSpeedMultiplier", &PlayerControl::UpdateSpeedMultiplier);
    c.Method("ApplySpriteFlip", &PlayerControl::ApplySpriteFlip);
    c.Method("CrazyWalk", &PlayerControl::CrazyWalk);
    c.Method("FinishCrazy", &PlayerControl::FinishCrazy);
}

namespace {
// The wandering area of CrazyWalk: a 10 by 10 box centred on the world origin.
constexpr float kCrazyHalfExtent = 5;
}  // namespace

void PlayerControl::Awake() {
    // A walking-speed upgrade that reached this worker while it was still hidden has already
    // read the base speed (SetSpeed) and sped the agent up; taking the agent's speed again
    // would apply the factor twice once the worker starts.
    if (!agent) {
        // Every move of a worker goes through its agent: without one it stays idle.
        Log::Error("PlayerControl on \"" + gameObject().name + "\" has no agent; it stays idle");
        return;
    }
    if (startWalkingSpeed == 0) startWalkingSpeed = agent->speed;
    // Facing is shown by mirroring the body sprite, so the agent must not turn the object itself.
    agent->updateRotation = false;
    lastPosition = transform().position();
}

void PlayerControl::Start() {
    if (!agent || !customerManager) return;  // nowhere to walk or no board to work from
    StartCoroutine(PlayerWorkingCoro());
    // Applies a multiplier that is already above 1 when the worker starts.
    SetSpeed();
}

void PlayerControl::Update() {
    // While waiting for a product the facing comes from the slot's direction, set by
    // CheckSpriteFlipToTarget, and movement must not override it.
    if (playerStatus != PlayerStatus::Idle && playerStatus != PlayerStatus::WaitingProduct)
        CheckSpriteFlip();
}

// --- Speed ---

void PlayerControl::SetSpeed() {
    if (!agent) return;
    if (startWalkingSpeed == 0) startWalkingSpeed = agent->speed;
    // A multiplier of 1 leaves the agent's speed alone; the formula below would halve it.
    if (walingSpeedMultiplier == 1) return;
    // Half the factor: a multiplier of 2 gives the base speed, 4 twice it.
    agent->speed = walingSpeedMultiplier * startWalkingSpeed * 0.5f;
    if (animator) animator->speed = walingSpeedMultiplier * 0.5f;
}

// Factors multiply up: 2 and then 2 again give 4, so a base speed of 3 becomes 4 * 3 * 0.5 = 6 and
// the animator runs at 2. The speed is worked out from the base each time, so applying it again
// does not compound it.
void PlayerControl::UpdateSpeedMultiplier(int32_t amount) {
    walingSpeedMultiplier *= static_cast<float>(amount);
    SetSpeed();
}

// --- The work loop ---

Routine PlayerControl::PlayerWorkingCoro() {
    for (;;) {
        switch (playerStatus) {
            case PlayerStatus::Idle:
                LookForTask();
                break;
            case PlayerStatus::OrderFound:
                if (IsFinishWalk()) AskForOrder();
                break;
            case PlayerStatus::GettingProduct:
                if (IsFinishWalk()) StartGetProduct();
                break;
            case PlayerStatus::DeliveringProduct:
                // Awaited, so the loop takes no new task until the item has landed and the old
                // task is removed, even if ThrowCoro has set Idle before that.
                if (IsFinishWalk()) co_await HandOverCoro();
                break;
            case PlayerStatus::AskingOrder:
            case PlayerStatus::WaitingProduct:
                break;  // the progress circles drive these
        }
        co_await Seconds(0.1f);
    }
}

// The throw's waits are divided by this, so they keep pace with a faster animator: at speed 2 the
// item leaves the hand after 0.25 seconds and the throw ends after 0.5. Without an animator the
// speed counts as 1.
float PlayerControl::AnimationSpeed() const {
    return animator ? animator->speed : 1.0f;
}

Routine PlayerControl::HandOverCoro() {
    // 1. Throw; 2. the item leaves the hand half-way through.
    StartCoroutine(ThrowCoro());
    co_await Seconds(0.5f / AnimationSpeed());
    // 3. The customer flies it onto its stack and pays; the loop waits for the landing.
    if (CustomerControl* customer = currentCustomer.get()) {
        // The flight runs as a coroutine of the customer, and the worker only waits on its handle.
        // If the customer is gone the flight is skipped, and the task is still removed below.
        RoutineHandle flight = customer->StartCoroutine(
            customer->ReceiveProductMoveCorotine(1, currentHoldingObj, 5, currentProductionPoint));
        co_await flight;
    }
    // 4. The order task is done.
    currentHoldingObj = nullptr;
    customerManager->RemoveCompletedTask(currentTask);
}

Routine PlayerControl::ThrowCoro() {
    SpriteAniControl("Throw");
    co_await Seconds(1.0f / AnimationSpeed());
    playerStatus = PlayerStatus::Idle;
    SpriteAniControl("Idle");
}

// Straight-line distance to the destination, and strictly below the stopping distance: with 0.5, a
// worker at 0.4 has arrived and one at 0.5 has not. The stopping distance has to be above 0, or no
// walk would ever end.
bool PlayerControl::IsFinishWalk() const {
    return Vector3::Distance(agent->destination(), transform().position()) <
           agent->stoppingDistance;
}

void PlayerControl::LookForTask() {
    std::shared_ptr<Task> task;
    customerManager->GetTask(task);
    // With no free task the worker stays Idle and asks again on the next pass of the loop.
    if (!task) return;
    TakeTask(task);
}

void PlayerControl::TakeTask(const std::shared_ptr<Task>& task) {
    // Marks the task as claimed while this worker holds it; GetProductFail takes the mark back if
    // the product can't be had.
    task->isTaken = true;
    currentTask = task;
    currentCustomer = task->Customer;
    if (task->Tasktype == TaskType::Order)
        TryGetProduct();
    else
        OrderFound();
}

void PlayerControl::WalkTo(const WaitPoint& spot) {
    // AskForOrder leaves the agent switched off, so it is switched on before it gets a new
    // destination.
    agent->SetEnabled(true);
    agent->SetDestination(spot.transform().position());
}

void PlayerControl::OrderFound() {
    currentCustomer = currentTask->Customer;
    if (!currentCustomer) {
        OrderAsked();  // the customer is gone: the task goes with it
        return;
    }
    const CustomerPoint* point = currentCustomer->customerPoint.get();
    if (!point) {
        // A customer with no point (the staged crowds of the marketing scenes) has no order to
        // take: the task is dropped rather than holding the worker for good.
        currentCustomer = nullptr;
        OrderAsked();
        return;
    }
    currentCustomer->currentPlayer = this;
    currentCustomer->OrderTaked();
    currentWaitPoint = point ? point->playerWaitPoint : nullptr;
    // A point without a worker spot is walked up to itself.
    const Vector3 spot = currentWaitPoint ? currentWaitPoint->transform().position()
                         : point          ? point->transform().position()
                                          : transform().position();
    // The same distance test as IsFinishWalk, so a worker that would count as arrived asks at
    // once.
    if (!point || Vector3::Distance(spot, transform().position()) < agent->stoppingDistance) {
        AskForOrder();  // already standing there: no walk
        return;
    }
    if (currentWaitPoint) {
        WalkTo(*currentWaitPoint);
    } else {
        agent->SetEnabled(true);
        agent->SetDestination(spot);
    }
    playerStatus = PlayerStatus::OrderFound;
    SpriteAniControl("Walk");
}

void PlayerControl::AskForOrder() {
    agent->SetEnabled(false);
    // Set before the customer is told. If the answer came back within that call, OrderAsked would
    // set Idle, and setting AskingOrder after it would leave the worker stuck in a state the loop
    // does nothing for.
    playerStatus = PlayerStatus::AskingOrder;
    if (!currentCustomer) {
        OrderAsked();
        return;
    }
    currentCustomer->AskingOrder();
    SpriteAniControl("Idle");
}

// The shared way out of an order-taking task, used after a normal asking and also when the
// customer or its point is missing. The task is removed from the board before currentTask is
// cleared, since the board needs it to know which one to drop.
void PlayerControl::OrderAsked() {
    if (customerManager) customerManager->RemoveCompletedTask(currentTask);
    currentCustomer = nullptr;
    currentTask = nullptr;
    currentWaitPoint = nullptr;
    playerStatus = PlayerStatus::Idle;
}

// Needs an unlocked station with a slot to offer; if either is missing the task goes back through
// GetProductFail.
void PlayerControl::TryGetProduct() {
    Ref<ProductionPoint> found;
    ProductionPoint* station = customerManager->GetProductionPoint(found, currentTask->productType);
    if (station && station->isUnlocked) {
        currentProductionPoint = station;
        Ref<GetProductPoint> slot;
        station->GetProductPoint(slot);
        if (slot) {
            currentGetProductPoint = slot;
            GoGetProduct();
            return;
        }
        // Reached only when an unlocked station offered no slot. The task still fails this time,
        // whatever the check does.
        if (station->isFirstProduct) station->CheckFirstUnlock();
    }
    GetProductFail();
}

void PlayerControl::GoGetProduct() {
    GetProductPoint& slot = *currentGetProductPoint;
    // The slot hands its item to currentPlayer, so this has to be set before production starts.
    // isUsed is set at the start of the walk, not on arrival, which keeps the slot claimed on the
    // way.
    slot.currentPlayer = this;
    slot.isUsed = true;
    currentWaitPoint = slot.playerWaitPoint;
    if (currentWaitPoint) {
        WalkTo(*currentWaitPoint);
    } else {
        // No worker spot in the scene: walk up to the slot itself.
        agent->SetEnabled(true);
        agent->SetDestination(slot.transform().position());
    }
    playerStatus = PlayerStatus::GettingProduct;
    SpriteAniControl("Walk");
}

// Gives the task back and tries the one after it. TakeTask can lead back here, so the calls nest
// once per failed task: if A and B find no slot and C is an order to take, A and B are both given
// back and C is started in the same pass.
void PlayerControl::GetProductFail() {
    currentTask->isTaken = false;  // back on the board
    std::shared_ptr<Task> next;
    customerManager->GetNextTask(next, currentTask);
    if (next) {
        TakeTask(next);  // may fail again and move further down the list
        return;
    }
    // currentTask still names the task given back; the next LookForTask replaces it.
    currentProductionPoint = nullptr;
    playerStatus = PlayerStatus::Idle;
}

void PlayerControl::StartGetProduct() {
    if (!currentGetProductPoint || !currentProductionPoint) {
        playerStatus = PlayerStatus::Idle;  // a state set in the scene with no slot behind it
        return;
    }
    CheckSpriteFlipToTarget();
    currentGetProductPoint->StartGetProduct();
    // May safely follow the call above: even a slot without a circle, which finishes inside that
    // call, only starts the item's 0.8 second flight, and DeliveringProduct is set when that ends.
    playerStatus = PlayerStatus::WaitingProduct;
    switch (currentProductionPoint->productType) {
        case ProductType::Milk:
        case ProductType::Sashimi:
        case ProductType::Icecream:
            SpriteAniControl("Handling");
            break;
        case ProductType::Coconut:
        case ProductType::Fish:
            SpriteAniControl("Mining");
            break;
    }
}

void PlayerControl::GetProductComplete(GameObject& product) {
    currentHoldingObj = product;
    // The landing place is read once, at the start of the flight, which fits a worker that stands
    // still while it waits. Without a stacking point the item goes to the worker itself.
    Transform& stack = stackingPoint ? stackingPoint->transform() : transform();
    StartCoroutine(BezierMoveCorotine(0.8f, product, 3, stack.position()));
}

// Flies the item along a quadratic curve and then starts the delivery. targetY is the height of
// the control point, not of the peak: from height 0 to height 1 with targetY 3, the middle of the
// curve is at 0.25 * 0 + 0.5 * 3 + 0.25 * 1 = 1.75.
Routine PlayerControl::BezierMoveCorotine(float duration, Ref<GameObject> item, float targetY,
                                          Vector3 end) {
    if (!item) co_return;
    const Vector3 start = item->transform().position();
    const Vector3 control{(start.x + end.x) / 2, targetY, (start.z + end.z) / 2};
    float elapsed = 0;
    while (elapsed < duration) {
        const float c = Mathf::Clamp01(elapsed / duration);
        // Slow at both ends: after 0.2 of 0.8 seconds c is 0.25 and u about 0.16, and at half time
        // both are 0.5.
        const float u = c * c * (3 - 2 * c);  // smooth-step
        const float v = 1 - u;
        if (item)
            item->transform().SetPosition(start * (v * v) + control * (2 * u * v) + end * (u * u));
        co_await NextFrame();
        elapsed += Time::deltaTime();
    }
    // The last frame of the loop stops short of the end, so the item is set exactly on it. An item
    // destroyed in flight skips this, but the slot is still freed and the worker still moves on.
    if (item) {
        item->transform().SetPosition(end);
        item->transform().SetParent(stackingPoint ? &stackingPoint->transform() : &transform(),
                                    true);
    }
    if (currentGetProductPoint) currentGetProductPoint->isUsed = false;  // free for the next worker
    DelieverProduct();
}

void PlayerControl::DelieverProduct() {
    playerStatus = PlayerStatus::DeliveringProduct;
    // The customer is looked up through the task, which the shared pointer keeps alive even if the
    // board has dropped it. With no point to go to, no new destination is set and IsFinishWalk
    // keeps testing the last one.
    const CustomerControl* customer = currentTask ? currentTask->Customer.get() : nullptr;
    const CustomerPoint* point = customer ? customer->customerPoint.get() : nullptr;
    currentWaitPoint = point ? point->playerWaitPoint : nullptr;
    if (currentWaitPoint) {
        WalkTo(*currentWaitPoint);
    } else if (point) {
        agent->SetEnabled(true);
        agent->SetDestination(point->transform().position());
    }
    SpriteAniControl("CarryWalk");
}

// --- Facing and animation ---

void PlayerControl::CheckSpriteFlip() {
    const Vector3 position = transform().position();
    const Vector3 d = position - lastPosition;
    if (d.magnitude() <= flipCheckThreshold) return;  // lastPosition kept: slow drift adds up
    // Movement along z alone passes the check above but does not turn the figure. With a threshold
    // of 0.01, steps of 0.004 in x count on the third one, at 0.012.
    if (std::fabs(d.x) > flipCheckThreshold && (d.x > 0) != isFlipX) {
        isFlipX = d.x > 0;
        ApplySpriteFlip();
    }
    lastPosition = position;
}

void PlayerControl::ApplySpriteFlip() {
    if (!SpriteBody) return;
    Vector3& scale = SpriteBody->transform().localScale;
    // Only the sign is set and the size is kept, so calling this twice gives the same result: 1.2
    // becomes -1.2 and stays there while isFlipX is true.
    scale.x = isFlipX ? -std::fabs(scale.x) : std::fabs(scale.x);
}

void PlayerControl::CheckSpriteFlipToTarget() {
    if (!currentGetProductPoint || !currentGetProductPoint->playerWaitPoint) return;
    const Direction direction = currentGetProductPoint->playerWaitPoint->direction;
    // A spot with another direction leaves the worker facing the way it came.
    if (direction != Direction::Left && direction != Direction::Right) return;
    const bool flip = direction == Direction::Right;
    if (flip == isFlipX) return;
    isFlipX = flip;
    ApplySpriteFlip();
}

// Head and hand change only on crossing between idle and any other animation, and the trigger only
// when the name changes. Going from Walk to CarryWalk therefore sets just the trigger, and asking
// for Walk twice does nothing the second time.
void PlayerControl::SpriteAniControl(std::string_view aniName) {
    const bool idle = aniName == "Idle";
    if (idle != isInIdleAnimation) {
        isInIdleAnimation = idle;
        if (SpriteHead)
            SpriteHead->transform().localScale = idle ? Vector3{1, 1, 1} : Vector3{-1, 1, 1};
        if (SpriteRightHand) SpriteRightHand->sortingOrder = idle ? 0 : 3;
    }
    if (aniName != lastAnimationState) {
        // Clears the previous trigger, so that one the animator has not used yet can't fire after
        // the new one.
        if (animator) animator->ResetTrigger(lastAnimationState);
        lastAnimationState = std::string(aniName);
        if (animator) animator->SetTrigger(lastAnimationState);
    }
}

// --- Marketing-scene wandering ---

void PlayerControl::CrazyWalk() {
    StartCoroutine(CrazyWalkCoro());
}

Routine PlayerControl::CrazyWalkCoro() {
    if (!agent) co_return;
    // Set directly and not through SpriteAniControl, so lastAnimationState doesn't know of it and
    // FinishCrazy has to reset this trigger by name.
    if (animator) animator->SetTrigger("CrazyWalk");
    if (SpriteRightHand) SpriteRightHand->sortingOrder = 0;
    for (;;) {
        const float x = Random::Range(-kCrazyHalfExtent, kCrazyHalfExtent);
        const float z = Random::Range(-kCrazyHalfExtent, kCrazyHalfExtent);
        const Vector3 position = transform().position();
        const Vector3 target{Mathf::Clamp(x, -kCrazyHalfExtent, kCrazyHalfExtent), position.y,
                             Mathf::Clamp(z, -kCrazyHalfExtent, kCrazyHalfExtent)};
        agent->SetDestination(target);
        // Faces the target rather than the movement, because Update does not check the facing
        // while the status is Idle. An equal x keeps the current side.
        if (target.x < position.x)
            isFlipX = false;
        else if (target.x > position.x)
            isFlipX = true;
        ApplySpriteFlip();
        // A new target follows after one to two seconds, whether or not the last one was reached.
        co_await Seconds(Random::Range(1.0f, 2.0f));
    }
}

void PlayerControl::FinishCrazy() {
    // Stops the wandering and also a work loop that is still running, so the one started at the
    // end is the only one. It comes before the check below, so the wandering ends even without a
    // customer manager.
    StopAllCoroutines();
    if (!agent || !customerManager) return;
    if (animator) animator->ResetTrigger("CrazyWalk");
    if (SpriteRightHand) SpriteRightHand->sortingOrder = 0;
    // The path is dropped while the agent is still switched on.
    agent->ResetPath();
    agent->SetEnabled(false);
    playerStatus = PlayerStatus::Idle;
    SpriteAniControl("Idle");
    isInIdleAnimation = true;
    lastAnimationState = "Idle";
    isFlipX = false;
    ApplySpriteFlip();
    transform().localScale = Vector3{1, 1, 1};
    // Forgets the distance wandered, which the next facing check would otherwise take for
    // movement.
    lastPosition = transform().position();
    currentCustomer = nullptr;
    currentTask = nullptr;
    currentWaitPoint = nullptr;
    StartCoroutine(PlayerWorkingCoro());
}

}  // namespace isle
