/*
 * Turns key presses into the beats of a staged scene. Most beats switch objects on or off at once,
 * while keys 1 and 6 start coroutines that play over the following frames. The walk of key 6 takes
 * the figure away from its own control and navigation agent, then runs MoveToPoint for one point
 * after the other, each leg starting where the last one ended.
 */
#include "Scripts/devtools/Creative_Control_V2_4.h"

#include <algorithm>

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(Creative_Control_V2_4) {
    c.Base<CreativeDirector>();
    c.Field("playerAnimator", &Creative_Control_V2_4::playerAnimator);
    c.Field("workerAnimator", &Creative_Control_V2_4::workerAnimator);
    c.Field("newWorker", &Creative_Control_V2_4::newWorker);
    c.Field("workerUnlockObj", &Creative_Control_V2_4::workerUnlockObj);
    c.Field("PiersUnlockObj", &Creative_Control_V2_4::PiersUnlockObj);
    c.Field("newCustomer1", &Creative_Control_V2_4::newCustomer1);
    c.Field("expandUnlockObj", &Creative_Control_V2_4::expandUnlockObj);
    c.Field("newLandUnlockObj", &Creative_Control_V2_4::newLandUnlockObj);
    c.Field("newLand", &Creative_Control_V2_4::newLand);
    c.Field("getProductPoints", &Creative_Control_V2_4::getProductPoints);
    c.Field("playerControl", &Creative_Control_V2_4::playerControl);
    c.Field("point1", &Creative_Control_V2_4::point1);
    c.Field("point2", &Creative_Control_V2_4::point2);
    c.Field("mainCamera", &Creative_Control_V2_4::mainCamera);
    c.Field("moveSpeed", &Creative_Control_V2_4::moveSpeed);
}

void Creative_Control_V2_4::Start() {
    if (playerAnimator) playerAnimator->speed = 2;
    if (workerAnimator) workerAnimator->speed = 2;
}

// Keys 2 and 3 need customerManager to be set, as they use it unchecked. Scene objects may be left
// empty; their part of the beat is then skipped.
void Creative_Control_V2_4::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(KeyCode::Q)) creative::FlipHand(creativeHand.get());
    if (Pressed(Digit(1))) StartCoroutine(ZoomInCoro());
    if (Pressed(Digit(2))) customerManager->GenFirstCustomer();
    if (Pressed(Digit(3))) {
        if (PiersUnlockObj) PiersUnlockObj->SetActive(false);
        customerManager->AddOneCustomer(newCustomer1.get());
    }
    if (Pressed(Digit(4))) {
        if (workerUnlockObj) workerUnlockObj->SetActive(false);
        if (newWorker) newWorker->SetActive(true);
    }
    if (Pressed(Digit(5))) {
        if (expandUnlockObj) expandUnlockObj->SetActive(false);
        for (auto& slot : getProductPoints)
            if (slot) slot->SetUnlocked();
        // Shows the marker that key 6 hides again, so key 5 is meant to come before key 6.
        if (newLandUnlockObj) newLandUnlockObj->SetActive(true);
    }
    if (Pressed(Digit(6))) {
        if (newLandUnlockObj) newLandUnlockObj->SetActive(false);
        if (newLand) newLand->SetActive(true);
        StartCoroutine(NewLandCoro());
    }
    creative::UpdateHand(creativeHand.get(), parentCanvas.get());
}

Routine Creative_Control_V2_4::ZoomInCoro() {
    Ref<Camera> camera = mainCamera;
    if (!camera) co_return;
    const float start = camera->orthographicSize;
    // The zoom starts from whatever size the camera has at the key press. Without the snap it ends
    // just short of 8.8: at 60 frames a second the last t is about 1 - (1/60) / 1.5 = 0.989. The
    // lambda holds its own reference and tests it, because the camera may go away during the
    // tween.
    co_await creative::PatternB(1.5f, false, [camera, start](float t) {
        if (camera) camera->orthographicSize = creative::Mix(start, 8.8f, t);
    });
}

Routine Creative_Control_V2_4::NewLandCoro() {
    if (!playerControl) co_return;
    // Coroutines, control and agent are all stopped before the walk, because MoveToPoint writes
    // the position itself and they could move the figure against it. Nothing here switches them
    // back on.
    playerControl->StopAllCoroutines();
    playerControl->SetEnabled(false);
    if (NavMeshAgent* agent = playerControl->agent.get()) agent->SetEnabled(false);
    // One trigger covers both legs; "Idle" follows only after the second, so the figure does not
    // stop walking between the points.
    if (playerAnimator) playerAnimator->SetTrigger("Walk");
    if (point1) co_await MoveToPoint(point1->transform().position());
    if (point2) co_await MoveToPoint(point2->transform().position());
    if (playerAnimator) playerAnimator->SetTrigger("Idle");
}

Routine Creative_Control_V2_4::MoveToPoint(Vector3 target) {
    Ref<PlayerControl> worker = playerControl;
    if (!worker) co_return;
    const Vector3 start = worker->transform().position();
    const Quaternion startRotation = worker->transform().rotation();
    const Quaternion facing = Quaternion::LookRotation(target - start);
    const float distance = Vector3::Distance(target, start);
    float elapsed = 0;
    // Progress is the distance covered over the whole leg: with 10 units at moveSpeed 5, f is 0.25
    // after 0.5 seconds and the loop ends at 2 seconds. A leg of length 0 skips the loop, so
    // nothing is divided by zero. moveSpeed must be above 0 for a longer leg to end.
    while (distance > elapsed * moveSpeed) {
        const float f = elapsed * moveSpeed / distance;
        worker->transform().SetPosition(creative::Mix(start, target, std::clamp(f, 0.0f, 1.0f)));
        worker->transform().SetRotation(Quaternion::Slerp(startRotation, facing, f));
        elapsed += Time::deltaTime();
        co_await NextFrame();
        if (!worker) co_return;
    }
    // The last step in the loop falls short of the target, so the exact end is set here.
    worker->transform().SetPosition(target);
    worker->transform().SetRotation(facing);
}

}  // namespace isle
