#include "Scripts/presentation/CowMovement.h"

#include <algorithm>

#include "Scripts/presentation/AmbientRandom.h"
#include "platform/Engine.h"
#include "platform/render/Animator.h"

namespace isle {

ISLE_COMPONENT(CowMovement) {
    c.Field("animator", &CowMovement::animator);
    c.Field("walkSpeed", &CowMovement::walkSpeed);
    c.Field("walkAreaRadius", &CowMovement::walkAreaRadius);
    c.Field("idleTime", &CowMovement::idleTime);
    c.Field("standTime", &CowMovement::standTime);
    c.Field("rotationSpeed", &CowMovement::rotationSpeed);
    c.Field("startPosition", &CowMovement::startPosition);
    c.Field("targetPosition", &CowMovement::targetPosition);
    c.Field("targetRotation", &CowMovement::targetRotation);
}

void CowMovement::Start() {
    startPosition = transform().position();
    // Scenery: unseen, the cow stands where it is (its draws are the scenery's own).
    if (Engine::presentationShown()) StartCoroutine(CowBehaviorRoutine());
}

void CowMovement::SetBool(const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
}

Routine CowMovement::CowBehaviorRoutine() {
    for (;;) {
        SetBool("StandIdle", true);
        co_await Seconds(std::max(standTime, 0.0f));
        SetBool("StandIdle", false);
        SetNewTargetPosition();
        SetBool("Walk", true);
        while (Vector3::Distance(transform().position(), targetPosition) > 0.1f) {
            MoveTowardsTarget();
            co_await NextFrame();
        }
        SetBool("Walk", false);
        SetBool("Idle", true);
        co_await Seconds(std::max(idleTime, 0.0f));
        SetBool("Idle", false);
    }
}

void CowMovement::SetNewTargetPosition() {
    const float dx = AmbientRandom::Range(-walkAreaRadius, walkAreaRadius);
    const float dz = AmbientRandom::Range(-walkAreaRadius, walkAreaRadius);
    targetPosition = startPosition + Vector3{dx, 0, dz};
}

void CowMovement::MoveTowardsTarget() {
    Transform& t = transform();
    const Vector3 to = targetPosition - t.position();
    const float length = to.magnitude();
    const Vector3 dir = length > 0.00001f ? to / length : Vector3::zero();
    // A step that would overshoot the target by more than the arrival distance lands on it:
    // long frames or a fast clock would otherwise bounce the cow across its target for ever.
    const float step = walkSpeed * Time::deltaTime();
    t.SetPosition(step - length > 0.1f ? targetPosition : t.position() + dir * step);
    if (dir != Vector3::zero()) targetRotation = Quaternion::LookRotation(dir, Vector3::up());
    t.SetRotation(
        Quaternion::Slerp(t.rotation(), targetRotation, rotationSpeed * Time::deltaTime()));
}

}  // namespace isle
