/*
 * Takes a customer through its visit as a status machine. SetData places it to one side and sends
 * it to the wait spot; Update polls for arrival, and Waiting then registers it with the manager.
 * Outside calls move it on: AddOrderToTask posts the items, OrderTaked changes the status, and a
 * ReceiveProductMoveCorotine per item flies it in and counts it. The last item triggers
 * OrderCompleted, which tells the point and the manager and sets off the walk away, at whose end
 * Update destroys the object.
 */
#include "Scripts/simulation/CustomerControl.h"

#include "Managers/CustomerManager.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/ProgressCircle.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"

namespace isle {

ISLE_COMPONENT(CustomerControl) {
    c.Field("agent", &CustomerControl::agent);
    c.Field("customerManager", &CustomerControl::customerManager);
    c.Field("customerPoint", &CustomerControl::customerPoint);
    c.Field("productType", &CustomerControl::productType);
    c.Field("productAmount", &CustomerControl::productAmount);
    c.Field("remainingAmount", &CustomerControl::remainingAmount);
    c.Field("customerStatus", &CustomerControl::customerStatus);
    c.Field("currentPlayer", &CustomerControl::currentPlayer);
    c.Field("stackingPoint", &CustomerControl::stackingPoint);
    c.Field("currentStackAmount", &CustomerControl::currentStackAmount);
    c.Field("stackingY", &CustomerControl::stackingY);
    c.Field("currentPP", &CustomerControl::currentPP);
    c.Field("animator", &CustomerControl::animator);
    c.Field("emojiTransform", &CustomerControl::emojiTransform);
    c.Field("emojiHappyChance", &CustomerControl::emojiHappyChance);
    c.Field("currentEmoji", &CustomerControl::currentEmoji);
    c.Field("spindrift", &CustomerControl::spindrift);
    c.Field("isCreative", &CustomerControl::isCreative);
    c.Method("AskingOrder", &CustomerControl::AskingOrder);
    c.Method("AddOrderToTask", &CustomerControl::AddOrderToTask);
    c.Method("OrderTaked", &CustomerControl::OrderTaked);
}

namespace {

// Smooth-stepped quadratic Bezier from s through control c to e.
Vector3 ArcPoint(Vector3 s, Vector3 c, Vector3 e, float t) {
    const float k = Mathf::Clamp01(t);
    // Eases both ends of the flight: a quarter of the time gives u = 0.15625, half gives 0.5.
    const float u = 3 * k * k - 2 * k * k * k;
    // The control point pulls the curve without being reached: with both ends at height 1 and c at
    // 5, the middle is at 0.25 + 2.5 + 0.25 = 3.
    return s * ((1 - u) * (1 - u)) + c * (2 * u * (1 - u)) + e * (u * u);
}

// Depth off the lane, on the side of z the reference lies on.
float DepthOffset(float referenceZ) {
    // A reference of exactly 0 falls to the negative side.
    return referenceZ > 0 ? Random::Range(0.0f, 10.0f) : Random::Range(0.0f, -10.0f);
}

}  // namespace

void CustomerControl::Awake() {
    if (agent) agent->updateRotation = false;
}

void CustomerControl::Start() {
    if (isCreative && animator) animator->SetTrigger("Walk");
}

void CustomerControl::Update() {
    // Both branches change the status or destroy the object, so each acts once. Waiting and
    // OrderTaken match neither, which leaves the customer standing until its order is complete.
    if (customerStatus == CustomerStatus::Enter) {
        if (IsFinishWalk()) Waiting();
    } else if (customerStatus == CustomerStatus::Leaving) {
        if (IsFinishWalk()) Destroy(gameObject());
    }
}

void CustomerControl::SetData(CustomerManager* _CustomerManager, float _movingSpeed,
                              CustomerPoint* _customerPoint, ProductType _productType,
                              int32_t _productAmount) {
    customerManager = _CustomerManager;
    customerPoint = _customerPoint;
    productType = _productType;
    productAmount = _productAmount;
    // Must start equal to productAmount, because ProductReceived recognises the first item by that
    // equality.
    remainingAmount = _productAmount;

    const float d = _CustomerManager->appearDistance;
    const WaitPoint* spot = _customerPoint->customerWaitPoint.get();
    const Vector3 w = spot ? spot->transform().position() : _customerPoint->transform().position();
    // A fixed direction follows the sign of the spot's x, otherwise chance decides. With the spot
    // at x = 3 and d = 20, the start is at 23 or -17.
    float side = -d;
    if (!_customerPoint->isFixedDirection) {
        if (Random::value() > 0.5f) side = d;
    } else if (w.x > 0) {
        side = d;  // from the side the wait spot lies on
    }
    const float depth = DepthOffset(w.z);
    const Vector3 start{w.x + side, w.y, w.z + depth};
    transform().SetPosition(start);

    if (!agent) {
        transform().SetPosition(w);  // nothing to walk with: the customer stands at its spot
        return;
    }
    // Switched on only now, so the agent joins the mesh where the customer was placed.
    agent->SetEnabled(true);
    agent->speed = _movingSpeed;
    agent->SetDestination(w);
}

void CustomerControl::SetCreativeData(CustomerManager* _CustomerManager, float _movingSpeed,
                                      ProductType _productType, int32_t _productAmount) {
    // Sets no point, position or destination, so such a customer may have an empty customerPoint,
    // which the methods below check for.
    customerManager = _CustomerManager;
    productType = _productType;
    productAmount = _productAmount;
    remainingAmount = _productAmount;
    if (agent) agent->speed = _movingSpeed;
}

bool CustomerControl::IsFinishWalk() const {
    if (!agent) return true;  // placed, not walked
    // A path still being computed counts as walking, so a customer just given a destination is not
    // taken as arrived.
    const NavMeshAgent& a = *agent;
    // The remaining distance walks the corridor: asked last, only of a figure that stands.
    return !a.pathPending() && (!a.hasPath() || a.velocity().sqrMagnitude() == 0) &&
           a.remainingDistance() <= a.stoppingDistance;
}

void CustomerControl::Waiting() {
    customerStatus = CustomerStatus::Waiting;
    if (customerManager) customerManager->AddToTakeOrder(this);
    if (animator) animator->SetTrigger("Idle");
    if (spindrift) StartCoroutine(SpindriftSizeCoro(0));
}

Routine CustomerControl::SpindriftSizeCoro(float targetScale) {
    constexpr float kDuration = 0.2f;
    // Shown before growing and hidden only after shrinking, so that the change of size is visible
    // both ways.
    if (targetScale != 0) spindrift->SetActive(true);
    const Vector3 start = spindrift->transform().localScale;
    const Vector3 target{targetScale, targetScale, targetScale};
    float elapsed = 0;
    while (elapsed < kDuration) {
        elapsed += Time::deltaTime();
        // The spray can be gone after a wait, so it is tested again before each use.
        if (!spindrift) co_return;
        spindrift->transform().localScale = Vector3::Lerp(start, target, elapsed / kDuration);
        co_await NextFrame();
    }
    if (!spindrift) co_return;
    spindrift->transform().localScale = target;
    if (targetScale == 0) spindrift->SetActive(false);
}

void CustomerControl::AskingOrder() {
    // The point remembers the worker, who must hear of the end even if this customer leaves.
    if (customerPoint) customerPoint->askingPlayer = currentPlayer;
    ProgressCircle* circle = customerPoint ? customerPoint->progressCircle.get() : nullptr;
    if (circle)
        circle->StartCounting();
    else if (customerPoint)
        customerPoint->ShowOrder();  // no circle to time it: the order is shown at once
}

void CustomerControl::AddOrderToTask() {
    if (customerManager)
        for (int32_t i = 0; i < productAmount; ++i)
            customerManager->AddOrder(this);
    if (currentPlayer) currentPlayer->OrderAsked();
}

void CustomerControl::OrderTaked() {
    customerStatus = CustomerStatus::OrderTaken;
}

Routine CustomerControl::ReceiveProductMoveCorotine(float _duration, Ref<GameObject> moveObj,
                                                    float targetY,
                                                    Ref<ProductionPoint> productionPoint) {
    currentPP = productionPoint;
    Transform& stack = stackingPoint ? stackingPoint->transform() : transform();
    if (moveObj) moveObj->transform().SetParent(&stack, true);
    // The arc is fixed at the start: items thrown close together aim for the same height.
    const Vector3 e = stack.position() + Vector3::up() * (currentStackAmount * stackingY);
    // A missing item starts at its own target, so the arc stays defined; the time still passes and
    // the item is still counted.
    const Vector3 s = moveObj ? moveObj->transform().position() : e;
    // Midway between the ends horizontally, with targetY as the height that bends the arc.
    const Vector3 c{(s.x + e.x) / 2, targetY, (s.z + e.z) / 2};
    float elapsed = 0;
    // Draws first and adds time after the wait, so the first frame shows the item at its starting
    // place. A duration of 0 goes straight to the landing.
    while (elapsed < _duration) {
        if (moveObj) moveObj->transform().SetPosition(ArcPoint(s, c, e, elapsed / _duration));
        co_await NextFrame();
        elapsed += Time::deltaTime();
    }
    if (moveObj) moveObj->transform().SetPosition(e);
    // Raised on landing, so an item thrown after this one has landed aims one stackingY higher:
    // with two stacked at 0.5 each, the next lands 1 above the base.
    currentStackAmount += 1;
    ProductReceived();
}

void CustomerControl::ProductReceived() {
    // True for the first item only, so it must be tested before the subtraction: an order of 3
    // compares 3 with 3, then with 2.
    if (productAmount == remainingAmount && animator) {
        animator->ResetTrigger("Idle");
        animator->SetTrigger("CarryIdle");
    }
    remainingAmount -= 1;
    if (remainingAmount <= 0)
        OrderCompleted();
    else if (customerPoint)
        customerPoint->BubbleReduceAmount();
}

void CustomerControl::OrderCompleted() {
    if (spindrift) StartCoroutine(SpindriftSizeCoro(1));
    ShowGoodEmoji();
    CustomerPoint* point = customerPoint.get();
    // Read before the point is told that the order is over, so the exit side rests on its state
    // during the order.
    const bool fixedDirection = point && point->isFixedDirection;
    const WaitPoint* spot = point ? point->customerWaitPoint.get() : nullptr;
    if (point) point->OrderCompleted();
    if (customerManager) customerManager->OrderCompleted(this);
    // No wait separates this from the new destination, so Update cannot take the old arrival for
    // the end of the exit. Without an agent the walk counts as finished, and the next Update
    // destroys the customer.
    customerStatus = CustomerStatus::Leaving;

    const float d = customerManager ? customerManager->appearDistance : 0;
    const Vector3 p = transform().position();
    // Twice the entry distance: from x = 3 with d = 20 the customer heads for 43 or -37, beyond
    // where it came in.
    float side = -2 * d;
    if (fixedDirection) {
        if (spot && spot->transform().position().x > 0) side = 2 * d;
    } else if (Random::value() > 0.5f) {
        side = 2 * d;
    }
    const float depth = DepthOffset(p.z);
    if (agent) agent->SetDestination({p.x + side, p.y, p.z + depth});

    if (isCreative && animator) {
        animator->ResetTrigger("CarryIdle");
        animator->SetTrigger("CarryWalk");
    }
}

void CustomerControl::ShowGoodEmoji() {
    // Returns on a draw above the chance, so 0.4 shows an emoji for about four customers in ten.
    if (Random::value() > emojiHappyChance) return;
    if (!customerManager || customerManager->goodEmojis.empty()) return;
    const auto& emojis = customerManager->goodEmojis;
    const int i = Random::Range(0, static_cast<int>(emojis.size()));
    const GameObject* original = emojis[static_cast<size_t>(i)].get();
    if (!original) return;
    GameObject& emoji =
        Instantiate(*original, emojiTransform ? &emojiTransform->transform() : &transform());
    // A ring of radius 0.5 to 2 around the anchor, in the horizontal plane.
    Vector2 p;
    // Draws again while too close to the centre: (0.1, 0.2) doubles to (0.2, 0.4), whose length of
    // about 0.45 is under 0.5.
    do {
        p = Random::insideUnitCircle() * 2.0f;
    } while (p.magnitude() < 0.5f);
    emoji.transform().localPosition = {p.x, 0, p.y};
    Destroy(emoji, 5);
    currentEmoji = nullptr;
}

}  // namespace isle
