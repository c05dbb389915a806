/*
 * Cycles between waiting and floating. ScheduleAppear sets a timer for SetAppear, which shows a
 * look, enables the collider and starts MovingCoro, while Update polls for a tap. An appearance
 * ends either when the drift runs out or in ObjectTapped, and both ends clear isAppeared, hide the
 * look, disable the collider and schedule the next one. Exactly one of them must run per
 * appearance, or the timers would multiply.
 */
#include "Scripts/presentation/FloatingObject.h"

#include <algorithm>

#include "Managers/SoundManager.h"
#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/TapTest.h"
#include "Scripts/simulation/MoneyEarnedEffect.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"

namespace isle {

ISLE_COMPONENT(FloatingObject) {
    c.Field("tapDetectCollider", &FloatingObject::tapDetectCollider);
    c.Field("isAppeared", &FloatingObject::isAppeared);
    c.Field("isTapped", &FloatingObject::isTapped);
    c.Field("coinsReward", &FloatingObject::coinsReward);
    c.Field("minAppearTime", &FloatingObject::minAppearTime);
    c.Field("maxAppearTime", &FloatingObject::maxAppearTime);
    c.Field("moneyManager", &FloatingObject::moneyManager);
    c.Field("floatingObjs", &FloatingObject::floatingObjs);
    c.Field("currentDisplayObj", &FloatingObject::currentDisplayObj);
    c.Field("coinEffectObj", &FloatingObject::coinEffectObj);
    c.Field("moneyEarnedEffectObj", &FloatingObject::moneyEarnedEffectObj);
    c.Field("smokeEffect", &FloatingObject::smokeEffect);
    c.Field("startPosLefts", &FloatingObject::startPosLefts);
    c.Field("startPosRights", &FloatingObject::startPosRights);
    // ScheduleAppear names this method by string, so a rename has to change both places.
    c.Method("SetAppear", &FloatingObject::SetAppear);
    c.Method("ObjectTapped", &FloatingObject::ObjectTapped);
}

namespace {

constexpr float kDriftDistance = 20;  // world units along x, towards the other side
constexpr int kShortestDrift = 30;    // seconds
constexpr int kLongestDrift = 49;     // seconds, inclusive

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// A copy of a particle template under `parent` at `position`, played, gone after `lifetime`.
void Burst(const ParticleSystem& effect, Transform* parent, Vector3 position, float lifetime) {
    GameObject& copy = Instantiate(effect.gameObject(), parent);
    // Set after parenting and in world space, so the parent's own placement does not shift the
    // effect.
    copy.transform().SetPosition(position);
    if (auto* particles = copy.GetComponent<ParticleSystem>()) particles->Play();
    Destroy(copy, lifetime);
}

}  // namespace

void FloatingObject::Start() {
    ScheduleAppear();
}

void FloatingObject::ScheduleAppear() {
    // Integer draw, so the wait is in whole seconds: 30 to 119 with the default bounds.
    Invoke("SetAppear", static_cast<float>(Random::Range(minAppearTime, maxAppearTime)));
}

void FloatingObject::Update() {
    // isAppeared is tested first, so taps are not even looked up while nothing floats.
    if (isAppeared && IsTapped(tapDetectCollider.get())) ObjectTapped();
}

void FloatingObject::SetAppear() {
    if (tapDetectCollider) tapDetectCollider->SetEnabled(true);
    isAppeared = true;
    // Must be cleared for each appearance, otherwise ObjectTapped would return at once and pay
    // nothing.
    isTapped = false;
    // The world origin is the starting point MovingCoro falls back on when it finds no usable
    // entry point.
    transform().SetPosition(Vector3::zero());
    SetDisplayFloatingObj();
    // Ends an earlier drift, since two routines would both set the position each frame.
    StopCoroutine(moving_);
    moving_ = StartCoroutine(MovingCoro());
}

void FloatingObject::SetDisplayFloatingObj() {
    // The old look is hidden before the draw, which may pick the same one again. With an empty
    // list nothing is shown, but the pickup still drifts and can be tapped.
    SetShown(currentDisplayObj, false);
    if (floatingObjs.empty()) return;
    currentDisplayObj =
        floatingObjs[static_cast<size_t>(Random::Range(0, static_cast<int>(floatingObjs.size())))];
    SetShown(currentDisplayObj, true);
}

Routine FloatingObject::MovingCoro() {
    const bool fromRight = Random::value() > 0.5f;
    // The upper bound of the draw is exclusive, hence the + 1 to make 49 s possible.
    const auto duration = static_cast<float>(Random::Range(kShortestDrift, kLongestDrift + 1));
    // A scene that lists entry points on one side only enters from that side.
    const auto& side = (fromRight ? startPosRights : startPosLefts).empty()
                           ? (fromRight ? startPosLefts : startPosRights)
                           : (fromRight ? startPosRights : startPosLefts);
    Vector3 start = transform().position();
    if (!side.empty()) {
        const auto& entry =
            side[static_cast<size_t>(Random::Range(0, static_cast<int>(side.size())))];
        // A null entry keeps the origin as the start.
        if (entry) start = entry->transform().position();
    }
    const Vector3 end = start + Vector3{fromRight ? -kDriftDistance : kDriftDistance, 0, 0};

    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        // Computed from the start and the elapsed share, not added up frame by frame, so rounding
        // does not build up. In a 40 s drift, 10 s gives a share of 0.25, which is 5 units along
        // x.
        transform().SetPosition(start + (end - start) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await NextFrame();
    }
    transform().SetPosition(end);
    // There is no wait from here to the end of the routine, so the whole shutdown happens in one
    // go, and a tap can no longer be accepted once the next appearance is scheduled.
    isAppeared = false;
    SetShown(currentDisplayObj, false);
    if (tapDetectCollider) tapDetectCollider->SetEnabled(false);
    // Missed: the next pickup comes as it would after a tap.
    ScheduleAppear();
}

void FloatingObject::ObjectTapped() {
    // Pays at most once per appearance, even if the method is called again before SetAppear resets
    // the flag.
    if (isTapped) return;
    isAppeared = false;
    isTapped = true;
    // The drift must stop here: if it ran to its end, it would schedule another appearance on top
    // of the one scheduled below.
    StopCoroutine(moving_);

    if (moneyManager) moneyManager->AddCoin(coinsReward);
    // Effects become siblings of this object, not children, so they stay in place when it moves
    // for its next appearance.
    Transform* parent = transform().parent();
    const Vector3 here = transform().position();
    if (moneyEarnedEffectObj) {
        GameObject& amount = Instantiate(*moneyEarnedEffectObj, parent);
        amount.transform().SetPosition(here);
        if (auto* effect = amount.GetComponent<MoneyEarnedEffect>()) effect->SetEffect(coinsReward);
        Destroy(amount, 2);
    }
    if (coinEffectObj) Burst(*coinEffectObj, parent, coinEffectObj->transform().position(), 3);
    // The smoke starts one unit above the pickup, and its copy is removed after 5 s.
    if (smokeEffect) Burst(*smokeEffect, parent, here + Vector3{0, 1, 0}, 5);

    SetShown(currentDisplayObj, false);
    if (SoundManager* sound = SoundManager::instance) sound->PlayMoneySound();
    if (tapDetectCollider) tapDetectCollider->SetEnabled(false);
    ScheduleAppear();
}

}  // namespace isle
