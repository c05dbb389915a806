/*
 * Holds the helpers the scene directors have in common: key reading, the touch hand, saved state,
 * opening points, tweens and staged customers. The functions keep no state between calls and get
 * what they work on as arguments or from the engine. PatternA and PatternB return coroutines that
 * feed a 0 to 1 fraction to a callback, which callers usually combine with Mix. A staged customer
 * is copied first, then placed and sent off by the caller, and HasArrived tells when its walk is
 * over.
 */
#include "Scripts/devtools/CreativeShared.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Managers/CustomerManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/OrderBubble.h"
#include "Scripts/simulation/RandomEmoji.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animation.h"
#include "platform/render/Animator.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace isle::creative {

KeyCode Digit(int digit) {
    // Relies on the digit key codes following each other from Alpha0. Out-of-range digits are
    // clamped, so 12 reads key 9.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + std::clamp(digit, 0, 9));
}

bool Pressed(KeyCode key) {
    return Input::GetKeyDown(key);
}

void FlipHand(GameObject* hand) {
    if (hand) hand->SetActive(!hand->activeSelf());
}

void UpdateHand(GameObject* hand, Canvas* canvas) {
    // A hidden hand neither plays clips nor follows the mouse.
    if (!hand || !hand->activeInHierarchy()) return;
    if (auto* clips = hand->GetComponent<Animation>()) {
        if (Input::GetMouseButtonDown(0))
            clips->Play("Ani_CreativeHand_Touch");
        else if (Input::GetMouseButtonUp(0))
            clips->Play("Ani_CreativeHand_TouchFinish");
    }
    if (!canvas) return;
    auto* rect = canvas->GetComponent<RectTransform>();
    if (!rect) return;
    const Vector3 mouse = Input::mousePosition();
    Vector2 local;
    // When the mouse cannot be mapped onto the canvas plane, the hand stays where it was.
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*rect, {mouse.x, mouse.y}, local))
        return;
    // The mapped point is local to the canvas, so it is turned into a world position first.
    hand->transform().SetPosition(rect->transform().TransformPoint({local.x, local.y, 0}));
}

void WipeStore(bool save) {
    PreferenceStore& store = Engine::current().prefs();
    store.DeleteAll();
    // Without save, the deletion is not flushed here.
    if (save) store.Save();
}

void StoreLevel(const ProductionUpgrade& menu, int level) {
    Engine::current().prefs().SetInt(menu.lvKey, level);
}

void OpenCustomerPoint(CustomerManager& manager, CustomerPoint& point) {
    // An open point is left alone, so repeated key presses do not start its customers twice.
    if (point.isUnlocked) return;
    // Set before the manager is called, so both calls below find the point unlocked.
    point.isUnlocked = true;
    manager.UpdateReadyCustomerPoint();
    manager.StartGenCustomers(&point);
}

// Two passes, so that each box in the list is active before the first one is unlocked. Null
// entries are skipped.
void ShowWorkerBoxes(std::initializer_list<UnlockWorkerBox*> boxes) {
    for (UnlockWorkerBox* box : boxes)
        if (box) box->gameObject().SetActive(true);
    for (UnlockWorkerBox* box : boxes)
        if (box) box->SetUnlocked();
}

namespace {
float Fraction(float elapsed, float duration) {
    // A duration of zero or less counts as finished, which also avoids dividing by zero.
    if (!(duration > 0)) return 1;
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}
}  // namespace

namespace {
// The two patterns as members of an object that lives for the whole program: clang 14 cannot
// emit a free coroutine function with debug info under the fuzzing sanitizers ("Cannot
// represent a difference across sections"); member coroutines build everywhere.
struct Patterns {
    // Advances time before applying, so fraction 0 is never shown for a positive frame time. With
    // duration 1 and frames of 0.25 s it applies 0.25, 0.5, 0.75, 1 and then 1 once more.
    Routine A(float duration, std::function<void(float)> apply, TweenClock clock) const {
        float elapsed = 0;
        while (elapsed < duration) {
            elapsed += FrameTime(clock);
            apply(Fraction(elapsed, duration));
            co_await NextFrame();
        }
        apply(1);
    }
    // Applies before advancing, so it begins at 0: the same timing gives 0, 0.25, 0.5 and 0.75,
    // and the closing 1 comes only with snap. Without snap the value stays short of its end.
    Routine B(float duration, bool snap, std::function<void(float)> apply, TweenClock clock) const {
        float elapsed = 0;
        for (;;) {
            if (elapsed >= duration) break;
            apply(Fraction(elapsed, duration));
            elapsed += FrameTime(clock);
            co_await NextFrame();
        }
        if (snap) apply(1);
    }
};
const Patterns kPatterns;
}  // namespace

Routine PatternA(float duration, std::function<void(float)> apply, TweenClock clock) {
    // The callback is moved into the coroutine's own parameter, so its captures live as long as
    // the tween.
    return kPatterns.A(duration, std::move(apply), clock);
}

Routine PatternB(float duration, bool snap, std::function<void(float)> apply, TweenClock clock) {
    return kPatterns.B(duration, snap, std::move(apply), clock);
}

float Mix(float a, float b, float t) {
    // std::lerp returns exactly b at t = 1, so a tween that ends on 1 lands on its target without
    // rounding error.
    return std::lerp(a, b, t);
}

Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

float Smoothstep(float t) {
    // Eases in and out: 0.25 gives 0.15625 and 0.5 stays 0.5. The input is not clamped and should
    // lie between 0 and 1.
    return t * t * (3 - 2 * t);
}

// Copies a randomly chosen template and binds the copy to the manager. Returns null for an empty
// list or an unset entry, so callers must check. The copy is not positioned here.
CustomerControl* CopyStagedCustomer(const std::vector<Ref<CustomerControl>>& templates,
                                    CustomerManager& manager, float speed, int amount) {
    if (templates.empty()) return nullptr;
    const int index = Random::Range(0, static_cast<int>(templates.size()));
    const CustomerControl* original = templates[static_cast<size_t>(index)].get();
    if (!original) return nullptr;
    auto* customer = Instantiate(original->gameObject()).GetComponent<CustomerControl>();
    customer->SetCreativeData(&manager, speed, ProductType::Coconut, amount);
    if (auto* emoji = customer->GetComponent<RandomEmoji>()) emoji->customerManager = &manager;
    return customer;
}

bool HasArrived(const CustomerControl& customer) {
    const NavMeshAgent* agent = customer.agent.get();
    // A figure without an agent cannot walk, so it counts as arrived and nobody waits for it
    // forever.
    if (!agent) return true;
    // The remaining distance walks the corridor: asked last, only of a figure that stands.
    return !agent->pathPending() && (!agent->hasPath() || agent->velocity().sqrMagnitude() == 0) &&
           agent->remainingDistance() <= agent->stoppingDistance;
}

void HandOverOrder(CustomerControl& customer, CustomerManager& manager, OrderBubble& bubble,
                   int orders) {
    CustomerPoint* point =
        manager.customerPoints.empty() ? nullptr : manager.customerPoints.front().get();
    // Customer, point and bubble are linked to each other so each can be reached from the others.
    // Without a first customer point, the bubble and the orders are still set.
    if (point) {
        customer.customerPoint = point;
        point->currentCustomer = &customer;
        point->orderBubble = &bubble;
    }
    bubble.currentCustomer = &customer;
    for (int i = 0; i < orders; ++i)
        manager.AddOrder(&customer);
}

// Finds the transform to move for an animated model: the agent's object if there is one at or
// above it, else the direct parent, else the animator's own.
Transform& FigureOf(Animator& animator) {
    if (auto* agent = animator.GetComponentInParent<NavMeshAgent>()) return agent->transform();
    if (Transform* parent = animator.transform().parent()) return *parent;
    return animator.transform();
}

}  // namespace isle::creative
