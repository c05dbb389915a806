/*
 * Brings up a line of staged customers at start, then runs camera moves, reveals and a ring of
 * arriving boats from key presses. Each longer action is a coroutine, so several can run side by
 * side: key 3 starts the zoom-out and the ring together. Camera tweens go through
 * creative::PatternB with snap on, so they end exactly on their target. Staged figures come from
 * creative::CopyStagedCustomer, are placed here and are then followed by the base class's
 * routines.
 */
#include "Scripts/devtools/CreativeControl_V1_5.h"

#include <cmath>

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/simulation/CustomerControl.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_V1_5) {
    c.Base<CreativeStagedDirector>();
    c.Field("newWorker", &CreativeControl_V1_5::newWorker);
    c.Field("workerUnlockObj", &CreativeControl_V1_5::workerUnlockObj);
    c.Field("PiersUnlockObj", &CreativeControl_V1_5::PiersUnlockObj);
    c.Field("Piers", &CreativeControl_V1_5::Piers);
    c.Field("moveDistance", &CreativeControl_V1_5::moveDistance);
    c.Field("moveSpeed", &CreativeControl_V1_5::moveSpeed);
    c.Field("waitTime", &CreativeControl_V1_5::waitTime);
    c.Field("originalPosition", &CreativeControl_V1_5::originalPosition);
    c.Field("zoomOutFieldOfView", &CreativeControl_V1_5::zoomOutFieldOfView);
    c.Field("zoomSpeed", &CreativeControl_V1_5::zoomSpeed);
    c.Field("centerPoint", &CreativeControl_V1_5::centerPoint);
    c.Field("spawnRadius", &CreativeControl_V1_5::spawnRadius);
    c.Field("numberOfBoats", &CreativeControl_V1_5::numberOfBoats);
}

void CreativeControl_V1_5::Start() {
    if (playerAnimator) playerAnimator->speed = 2;
    if (workerAnimator) workerAnimator->speed = 2;
    StartCoroutine(GenCustomer());
}

void CreativeControl_V1_5::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(KeyCode::Q)) creative::FlipHand(creativeHand.get());
    if (Pressed(Digit(1))) StartCoroutine(MoveCameraRoutine());
    if (Pressed(Digit(2))) {
        if (workerUnlockObj) workerUnlockObj->SetActive(false);
        if (newWorker) newWorker->SetActive(true);
    }
    if (Pressed(Digit(3))) {
        if (PiersUnlockObj) PiersUnlockObj->SetActive(false);
        for (auto& pier : Piers)
            if (pier) pier->SetActive(true);
        StartCoroutine(ZoomOutCoro());
        StartCoroutine(GenCircleCustomer());
    }
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

Routine CreativeControl_V1_5::GenCustomer() {
    for (int i = 0; i < numOfCustomer; ++i) {
        // Checked on each pass because the scene may lose either object during the half-second
        // wait.
        if (!customerManager || !startTransform) co_return;
        // Places run back along -z: with posGapZ 2, the third customer (i = 2) gets the spot 4
        // units behind the head.
        const Vector3 spot = startTransform->transform().position() +
                             Vector3{0, 0, -static_cast<float>(i) * posGapZ};
        CustomerControl* customer =
            creative::CopyStagedCustomer(customers, *customerManager, _movingSpeed, 99);
        // When no copy could be made, the place stays empty but the wait still runs, so later
        // customers keep their timing.
        if (customer) {
            customer->transform().SetLocalEulerAngles({0, 0, 0});
            // Starts 15 units behind its own spot, so each customer has the same distance to walk.
            customer->transform().SetPosition(spot + Vector3{0, 0, -15});
            SendToSpot(*customer, spot);
        }
        co_await Seconds(0.5f);
    }
}

Routine CreativeControl_V1_5::MoveCamera(Vector3 target) {
    Ref<Camera> camera = Camera::main();
    if (!camera) co_return;
    const Vector3 start = camera->transform().position();
    // Turns speed into time: 9 units at 3 units/s take 3 s. A speed of zero or less gives duration
    // 0, and PatternB then jumps straight to the target.
    const float duration = moveSpeed > 0 ? Vector3::Distance(start, target) / moveSpeed : 0;
    co_await creative::PatternB(duration, true, [camera, start, target](float t) {
        // The camera is held by Ref and tested on each call, as it may go away while the tween
        // runs.
        if (camera) camera->transform().SetPosition(creative::Mix(start, target, t));
    });
}

Routine CreativeControl_V1_5::MoveCameraRoutine() {
    Camera* camera = Camera::main();
    if (!camera) co_return;
    // The way back needs the position from before the move, so it is stored first. With the
    // default values the whole trip takes 3 + 0.5 + 3 = 6.5 s.
    originalPosition = camera->transform().position();
    co_await MoveCamera(originalPosition + Vector3{0, 0, -moveDistance});
    co_await Seconds(waitTime);
    co_await MoveCamera(originalPosition);
}

Routine CreativeControl_V1_5::ZoomOutCoro() {
    Ref<Camera> camera = Camera::main();
    if (!camera) co_return;
    const float start = camera->orthographicSize, target = zoomOutFieldOfView;
    // Works for zooming either way through the absolute difference: from size 10 to 60 at 2 per
    // second takes 25 s.
    const float duration = zoomSpeed > 0 ? std::abs(target - start) / zoomSpeed : 0;
    co_await creative::PatternB(duration, true, [camera, start, target](float t) {
        if (camera) camera->orthographicSize = creative::Mix(start, target, t);
    });
}

Routine CreativeControl_V1_5::GenCircleCustomer() {
    // Replaces whatever value the scene gave centerPoint.
    centerPoint = {-0.12f, -0.34f, -0.24f};
    int counter = 0;
    for (int i = 0; i < numberOfBoats; ++i) {
        if (!customerManager) co_return;
        const float angle = Random::Range(0.0f, 2 * Mathf::PI);
        CustomerControl* staged =
            creative::CopyStagedCustomer(customers, *customerManager, _movingSpeed, 99);
        // Kept as a Ref across the wait below, after which the raw pointer could be stale.
        Ref<CustomerControl> customer = staged;
        if (staged) {
            staged->transform().SetPosition(centerPoint + Vector3{spawnRadius * std::cos(angle), 0,
                                                                  spawnRadius * std::sin(angle)});
            if (staged->agent) staged->agent->SetEnabled(true);
            // Facing the centre makes forward point inwards, which the destination below relies
            // on: a boat placed at radius 10 heads for a point about 6 units from the centre.
            staged->transform().LookAt(centerPoint);
        }
        co_await Seconds(0.01f);
        if (customer) {
            Transform& t = customer->transform();
            if (customer->agent) customer->agent->SetDestination(t.position() + t.forward() * 4);
            AddedCustomers.push_back(customer);
            StartCoroutine(IsFinishWalk(customer));
        }
        co_await Seconds(0.15f);
        // The radius grows after each ninth pass. Thirty boats from radius 10 stand nine each at
        // 10, 11 and 12 and three at 13. The field keeps its value, so another run begins at 13.
        if (++counter > 8) {
            counter = 0;
            spawnRadius += 1;
        }
    }
}

}  // namespace isle
