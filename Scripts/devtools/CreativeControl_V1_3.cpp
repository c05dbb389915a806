/*
 * Plays a staged upgrade sequence from key presses and animates two buttons from pointer events.
 * Key 4 puts both buttons in their ready look, and either upgrade puts them back through
 * ResetButtons before showing its effect. Key 1 gives the front customer a 99-item order and
 * records its agent in allCustomers, the list that key Q later sends away. The pointer handlers
 * run apart from the keys, as coroutines that tween a button's scale on physics steps.
 */
#include "Scripts/devtools/CreativeControl_V1_3.h"

#include <cmath>

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/presentation/UIPopUpEffect.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/OrderBubble.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_V1_3) {
    c.Base<CreativeDirector>();
    c.Field("firstButtonImage", &CreativeControl_V1_3::firstButtonImage);
    c.Field("secondButtonImage", &CreativeControl_V1_3::secondButtonImage);
    c.Field("firstSprite", &CreativeControl_V1_3::firstSprite);
    c.Field("firstSprite_ready", &CreativeControl_V1_3::firstSprite_ready);
    c.Field("secondSprite", &CreativeControl_V1_3::secondSprite);
    c.Field("secondSprite_ready", &CreativeControl_V1_3::secondSprite_ready);
    c.Field("firstPrice", &CreativeControl_V1_3::firstPrice);
    c.Field("secondPrice", &CreativeControl_V1_3::secondPrice);
    c.Field("playerAgent", &CreativeControl_V1_3::playerAgent);
    c.Field("allCustomers", &CreativeControl_V1_3::allCustomers);
    c.Field("powerUpEffect", &CreativeControl_V1_3::powerUpEffect);
    c.Field("worker", &CreativeControl_V1_3::worker);
    c.Field("playerAnimator", &CreativeControl_V1_3::playerAnimator);
    // The pointer handlers are reached from the buttons and not from Update, so they are
    // registered here by name.
    c.Method("PointerEnter", &CreativeControl_V1_3::PointerEnter);
    c.Method("PointerExit", &CreativeControl_V1_3::PointerExit);
    c.Method("PointerClick", &CreativeControl_V1_3::PointerClick);
    c.Method("SetFirstImage", &CreativeControl_V1_3::SetFirstImage);
    c.Method("SetSecondImage", &CreativeControl_V1_3::SetSecondImage);
}

void CreativeControl_V1_3::Start() {
    // Half speed is the slow "before" state; SpeedUpgrade later sets 2, four times as fast.
    if (playerAnimator) playerAnimator->speed = 0.5f;
}

void CreativeControl_V1_3::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1))) ChangeFirstOrder();
    if (Pressed(Digit(2))) SpeedUpgrade();
    if (Pressed(Digit(3))) WorkerUpgrade();
    if (Pressed(Digit(4))) {
        SetFirstImage();
        SetSecondImage();
    }
    if (Pressed(KeyCode::Q)) AllCustomersLeave();
    if (Pressed(KeyCode::A)) creative::FlipHand(creativeHand.get());
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

// Works on the front of the customer list and does nothing when the list or that entry is empty.
// Amounts, bubble label and order board are each set separately here, so a change to the number 99
// has to be made in all of them.
void CreativeControl_V1_3::ChangeFirstOrder() {
    if (customerManager->customerList.empty()) return;
    CustomerControl* customer = customerManager->customerList.front().get();
    if (!customer) return;
    customer->productAmount = 99;
    customer->remainingAmount = 99;
    if (customer->emojiTransform) customer->emojiTransform->transform().localScale = Vector3::one();
    if (CustomerPoint* point = customer->customerPoint.get())
        if (OrderBubble* bubble = point->orderBubble.get())
            if (bubble->orderText) bubble->orderText->text = "99";
    // 98 adds, one fewer than 99: with one order of this customer already on the board the total
    // comes to 99.
    for (int i = 0; i < 98; ++i)
        customerManager->AddOrder(customer);
    // A second press stores the same agent again. AllCustomersLeave then picks a target for it
    // twice, and the later one holds.
    allCustomers.push_back(customer->agent);
}

// Gives both buttons their plain sprite and a red price, the opposite of SetFirstImage and
// SetSecondImage. Both upgrades call it first, so the buttons look unaffordable once one has been
// bought.
void CreativeControl_V1_3::ResetButtons() {
    const Color red{1, 0, 0, 1};
    if (firstButtonImage) firstButtonImage->sprite = firstSprite;
    if (secondButtonImage) secondButtonImage->sprite = secondSprite;
    if (firstPrice) firstPrice->color = red;
    if (secondPrice) secondPrice->color = red;
}

void CreativeControl_V1_3::PowerUpAt(Vector3 position) {
    if (!powerUpEffect) return;
    // The burst appears 1.35 units above the given position and keeps the template's own rotation.
    Instantiate(*powerUpEffect, position + Vector3{0, 1.35f, 0},
                powerUpEffect->transform().rotation());
}

void CreativeControl_V1_3::SpeedUpgrade() {
    ResetButtons();
    if (playerAnimator) PowerUpAt(playerAnimator->transform().position());
    if (playerAnimator) playerAnimator->speed = 2;
    if (playerAgent) {
        playerAgent->speed = 5;
        // At 80 units/s² the agent needs about 5 / 80 = 0.06 s to reach its new speed, so the
        // change shows at once.
        playerAgent->acceleration = 80;
    }
}

void CreativeControl_V1_3::WorkerUpgrade() {
    ResetButtons();
    if (worker) {
        // The burst is placed from the worker's transform, which can be read while the worker is
        // still hidden.
        PowerUpAt(worker->transform().position());
        worker->SetActive(true);
    }
}

// Without the button image the price keeps its colour too, so the two do not disagree. The pop-up
// effect is optional.
void CreativeControl_V1_3::SetFirstImage() {
    if (!firstButtonImage) return;
    firstButtonImage->sprite = firstSprite_ready;
    if (auto* pop = firstButtonImage->GetComponent<UIPopUpEffect>()) pop->SetEnabled(true);
    if (firstPrice) firstPrice->color = Color::black();
}

void CreativeControl_V1_3::SetSecondImage() {
    if (!secondButtonImage) return;
    secondButtonImage->sprite = secondSprite_ready;
    if (auto* pop = secondButtonImage->GetComponent<UIPopUpEffect>()) pop->SetEnabled(true);
    if (secondPrice) secondPrice->color = Color::black();
}

// Sends the recorded customers off towards +z, then freezes the player and the worker. Agents that
// are gone are skipped.
void CreativeControl_V1_3::AllCustomersLeave() {
    for (auto& agent : allCustomers) {
        if (!agent) continue;
        // Looks at direct children only, so a bubble nested deeper would stay visible.
        Transform& t = agent->transform();
        for (int i = 0; i < t.childCount(); ++i)
            if (t.GetChild(i).gameObject().name == "OrderBubble")
                t.GetChild(i).gameObject().SetActive(false);
        agent->SetEnabled(true);
        const int n = Random::Range(10, 15);
        const int m = Random::Range(-5, 5);
        // The target is relative to where the agent stands: n = 12 and m = -3 give an offset of
        // (3, 0, 12). As n is at least 10, each agent heads well forward, with a smaller sideways
        // spread.
        agent->SetDestination(t.position() + Vector3{0, 0, static_cast<float>(n)} +
                              Vector3{static_cast<float>(-m), 0, 0});
        agent->updateRotation = true;
    }
    // The front customer's bubble may hang on its customer point and not under the agent, so it is
    // hidden through the point as well.
    if (!customerManager->customerList.empty())
        if (CustomerControl* first = customerManager->customerList.front().get())
            if (CustomerPoint* point = first->customerPoint.get())
                if (point->orderBubble) point->orderBubble->gameObject().SetActive(false);
    // The agent stops driving the player's transform, so the figure stays put while the Idle
    // trigger plays.
    if (playerAgent) {
        playerAgent->updatePosition = false;
        playerAgent->updateRotation = false;
    }
    if (playerAnimator) playerAnimator->SetTrigger("Idle");
    if (worker && worker->activeInHierarchy())
        if (auto* control = worker->GetComponentInParent<PlayerControl>())
            control->SetEnabled(false);
}

void CreativeControl_V1_3::PointerEnter(GameObject& button) {
    StartCoroutine(ScaleCoro(&button, 1.1f, 0.3f, false));
}

void CreativeControl_V1_3::PointerExit(GameObject& button) {
    StartCoroutine(ScaleCoro(&button, 1.0f, 0.1f, false));
}

// Presses to 0.9 and, through the true flag, comes back to (1, 1, 1); hovering has no such return.
void CreativeControl_V1_3::PointerClick(GameObject& button) {
    StartCoroutine(ScaleCoro(&button, 0.9f, 0.05f, true));
}

namespace {
// Direction turned by angle, length interpolated on its own.
Vector3 SlerpScale(Vector3 a, Vector3 b, float t) {
    const float la = a.magnitude(), lb = b.magnitude();
    // A zero vector has no direction to turn from or to, and dividing by its length would fail, so
    // this case blends linearly.
    if (la == 0 || lb == 0) return Vector3::LerpUnclamped(a, b, t);
    const Vector3 ua = a / la, ub = b / lb;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosine = std::clamp(Vector3::Dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    Vector3 direction = ua;
    // For nearly parallel vectors the sine is close to zero, so the division is skipped and the
    // start direction kept. Uniform button scales take this path: from (1, 1, 1) to 1.1 times
    // that, halfway gives 1.05 on each axis.
    if (angle > 1e-5f) {
        const float s = std::sin(angle);
        direction = ua * (std::sin((1 - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    }
    return direction * std::lerp(la, lb, t);
}
}  // namespace

Routine CreativeControl_V1_3::ScaleTowards(Ref<GameObject> button, Vector3 target, float duration) {
    if (!button) co_return;
    const Vector3 start = button->transform().localScale;
    float elapsed = 0;
    // The fraction stays below 1, so the last scale written falls short of the target. With a 0.02
    // s step, a 0.05 s press from 1 to 0.9 writes fractions 0, 0.4 and 0.8 and ends at 0.92. A
    // duration of zero leaves the scale untouched.
    while (elapsed < duration) {
        // The button may be destroyed during the wait between steps, so it is checked again on
        // each pass.
        if (!button) co_return;
        button->transform().localScale = SlerpScale(start, target, elapsed / duration);
        elapsed += Time::fixedDeltaTime();
        co_await NextPhysicsStep();
    }
}

Routine CreativeControl_V1_3::ScaleCoro(Ref<GameObject> button, float targetScale, float duration,
                                        bool selected) {
    co_await ScaleTowards(button, Vector3::one() * targetScale, duration);
    // Starts from the scale the first tween left, as ScaleTowards reads its start when it runs.
    if (selected) co_await ScaleTowards(button, Vector3::one(), duration);
}

}  // namespace isle
