/*
 * Plays staged shots from the number keys: a price menu, a crowd walking to a grid of spots, a bar
 * animation and a worker beside a growing floor. FloorCoro is the longest. It awaits MoveNPC and
 * FloorSizeCoro one after the other, so each walk or floor change ends before the next begins.
 * Both helpers read their start from the current state, so each step builds on the one before.
 */
#include "Scripts/devtools/CreativeControl_V1_1.h"

#include <algorithm>
#include <cmath>

#include "Managers/CustomerManager.h"
#include "Scripts/devtools/CreativeShared.h"
#include "Scripts/simulation/CustomerControl.h"
#include "platform/Engine.h"
#include "platform/render/Animation.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace isle {

ISLE_COMPONENT(CreativeControl_V1_1) {
    c.Base<CreativeStagedDirector>();
    c.Field("posGapX", &CreativeControl_V1_1::posGapX);
    c.Field("PriceMenu", &CreativeControl_V1_1::PriceMenu);
    c.Field("barAni", &CreativeControl_V1_1::barAni);
    c.Field("SpeedFloorRender", &CreativeControl_V1_1::SpeedFloorRender);
}

void CreativeControl_V1_1::Start() {
    if (playerAnimator) playerAnimator->speed = 3;
}

void CreativeControl_V1_1::Update() {
    using creative::Digit, creative::Pressed;
    if (Pressed(Digit(1)) && PriceMenu) PriceMenu->SetActive(true);
    if (Pressed(Digit(2))) StartCoroutine(GenCustomer());
    if (Pressed(Digit(3)) && barAni) barAni->Play();
    if (Pressed(Digit(4))) StartCoroutine(FloorCoro());
}

Routine CreativeControl_V1_1::GenCustomer() {
    int col = 0, row = 0;
    for (int i = 0; i < numOfCustomer; ++i) {
        // Tested on each pass, since the loop is spread over many frames and either object may go
        // away in between.
        if (!customerManager || !startTransform) co_return;
        CustomerControl* customer =
            creative::CopyStagedCustomer(customers, *customerManager, _movingSpeed, 99);
        if (customer) {
            customer->transform().SetLocalEulerAngles({0, 180, 0});
            customer->transform().SetPosition({0, 0, 15});
            // The spots fill in rows of five. The eighth customer (i = 7) has col 2 and row 1, so
            // it goes to the start position plus 2 × posGapX in x and 1 × posGapZ in z.
            SendToSpot(*customer, startTransform->transform().position() +
                                      Vector3{col * posGapX, 0, row * posGapZ});
        }
        // Counted even when no copy was made, so a missing customer leaves its spot empty and the
        // others keep theirs.
        if (++col > 4) {
            col = 0;
            ++row;
        }
        co_await Seconds(0.5f);
    }
}

// The first walk shifts the worker 2 × 2 = 4 units to the right. After that, each forward leg of
// 1.5 × 2 = 3 units is matched by one back, so the worker ends in line with where that first walk
// stopped.
Routine CreativeControl_V1_1::FloorCoro() {
    if (!workerAnimator) co_return;
    Ref<Animator> worker = workerAnimator;
    auto trigger = [worker](const char* name) {
        if (worker) worker->SetTrigger(name);
    };
    worker->speed = 0.5f;
    trigger("Walk");
    co_await MoveNPC(Vector3::right(), 2, 2);
    trigger("Idle");
    co_await Seconds(2);
    trigger("Walk");
    co_await MoveNPC(Vector3::forward(), 1.5f, 2);
    trigger("Idle");
    co_await FloorSizeCoro(4);
    trigger("Walk");
    co_await MoveNPC(Vector3::back(), 1.5f, 2);
    co_await FloorSizeCoro(0);
    trigger("Idle");
    co_await Seconds(2);
    trigger("Walk");
    trigger("Walk");
    co_await MoveNPC(Vector3::forward(), 1.5f, 2);
    trigger("Idle");
    co_await FloorSizeCoro(4);
    trigger("Walk");
    co_await MoveNPC(Vector3::back(), 1.5f, 2);
    co_await FloorSizeCoro(0);
    trigger("Idle");
}

Routine CreativeControl_V1_1::MoveNPC(Vector3 direction, float moveDuration, float moveSpeed) {
    if (!workerAnimator) co_return;
    Ref<GameObject> figure = &creative::FigureOf(*workerAnimator).gameObject();
    const Vector3 start = figure->transform().position();
    const Vector3 end = start + direction * (moveDuration * moveSpeed);
    const Quaternion facing = Quaternion::LookRotation(direction);
    co_await creative::PatternB(moveDuration, true, [figure, start, end, facing](float t) {
        if (!figure) return;
        Transform& body = figure->transform();
        body.SetPosition(creative::Mix(start, end, t));
        // Each step turns from the current rotation, so t is a share of the angle still left. With
        // 90 degrees to go, t = 0.1 leaves 81 and then t = 0.2 leaves 64.8, which finishes the
        // turn well before the walk.
        body.SetRotation(Quaternion::Slerp(body.rotation(), facing, t));
    });
    if (!figure) co_return;
    // Setting the exact end keeps small errors from adding up, because the next leg starts from
    // this position.
    figure->transform().SetPosition(end);
    figure->transform().SetRotation(facing);
}

// A change takes 2 s whatever its size: from 0 to 4, the height is 2 after 1 s. The width keeps
// its value.
Routine CreativeControl_V1_1::FloorSizeCoro(float newHeight) {
    if (!SpeedFloorRender) co_return;
    Ref<SpriteRenderer> floor = SpeedFloorRender;
    const Vector2 start = floor->size;
    const Vector2 target{start.x, newHeight};
    float t = 0;
    do {
        t += Time::deltaTime();
        // The cap makes the last step land exactly on the target. If t reaches 2.01, the factor is
        // 1, that size is written, and the loop then ends.
        const float f = std::min(t / 2, 1.0f);
        if (floor) floor->size = {std::lerp(start.x, target.x, f), std::lerp(start.y, target.y, f)};
        co_await NextFrame();
    } while (t <= 2);
}

}  // namespace isle
