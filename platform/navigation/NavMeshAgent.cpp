/*
 * Ties a scene object to one agent in the navigation system, with position flowing both ways.
 * OnEnable adds the agent and keeps nav_, and a null nav_ is what the queries read as disabled.
 * OnNavigationPrepare pushes the current fields and any move by hand to the agent;
 * OnNavigationMoved brings the agent's pose back to the object. Both directions share written_,
 * the last agreed position, and tracking_, which says whether it can be compared with the object.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"

namespace isle {

ISLE_COMPONENT(NavMeshAgent) {
    c.Field("speed", &NavMeshAgent::speed);
    c.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    c.Field("acceleration", &NavMeshAgent::acceleration);
    c.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    c.Field("radius", &NavMeshAgent::radius);
    c.Field("height", &NavMeshAgent::height);
    c.Field("autoBraking", &NavMeshAgent::autoBraking);
    c.Field("updatePosition", &NavMeshAgent::updatePosition);
    c.Field("updateRotation", &NavMeshAgent::updateRotation);
    c.Field("isStopped", &NavMeshAgent::isStopped);
    c.Method("ResetPath", &NavMeshAgent::ResetPath);
}

NavAgentParams NavMeshAgent::Params() const {
    return {.speed = speed,
            .acceleration = acceleration,
            .radius = radius,
            .height = height,
            .stoppingDistance = stoppingDistance,
            .autoBraking = autoBraking};
}

void NavMeshAgent::OnEnable() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    nav_ = &engine->navigation();
    written_ = transform().position();
    tracking_ = true;
    agent_ = nav_->AddAgent(written_, Params(), this);
    // NavAgentParams has no stopped flag, so a component enabled with isStopped set has to pass it
    // separately.
    nav_->SetStopped(agent_, isStopped);
}

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->RemoveAgent(agent_);
    // Clearing nav_ also keeps the destructor from removing the same agent again.
    nav_ = nullptr;
    agent_ = {};
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!nav_ || !nav_->IsValid(agent_)) {
        if (!warned_)
            Log::Error("NavMeshAgent on \"" + gameObject().name +
                       "\": SetDestination needs an enabled agent on a navigation mesh");
        // Never reset, so a script that retries every frame logs this once per component.
        warned_ = true;
        return false;
    }
    nav_->SetParams(agent_, Params());  // a speed set just before counts for this walk
    if (!nav_->SetDestination(agent_, target)) return false;
    // Read back from the system rather than copied from target, so destination() can still answer
    // after the agent is gone.
    lastDestination_ = nav_->Destination(agent_);
    return true;
}

Vector3 NavMeshAgent::destination() const {
    if (nav_ && nav_->IsValid(agent_)) return nav_->Destination(agent_);
    return lastDestination_;
}

bool NavMeshAgent::pathPending() const {
    return nav_ && nav_->PathPending(agent_);
}

float NavMeshAgent::remainingDistance() const {
    // Infinity keeps an arrival test against stoppingDistance false while disabled.
    return nav_ ? nav_->RemainingDistance(agent_) : Mathf::Infinity;
}

bool NavMeshAgent::hasPath() const {
    return nav_ && nav_->HasPath(agent_);
}
Vector3 NavMeshAgent::velocity() const {
    return nav_ ? nav_->Velocity(agent_) : Vector3{};
}
Vector3 NavMeshAgent::desiredVelocity() const {
    return nav_ ? nav_->DesiredVelocity(agent_) : Vector3{};
}
bool NavMeshAgent::isOnNavMesh() const {
    return nav_ && nav_->IsOnNavMesh(agent_);
}

Vector3 NavMeshAgent::nextPosition() const {
    return nav_ && nav_->IsValid(agent_) ? nav_->Position(agent_) : transform().position();
}

void NavMeshAgent::ResetPath() {
    if (nav_) nav_->ResetPath(agent_);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!nav_ || !nav_->Warp(agent_, position)) return false;
    if (updatePosition) {
        // Recording the new place stops FollowHand from taking the warp for a move by hand.
        written_ = nav_->Position(agent_);
        transform().SetPosition(written_);
        tracking_ = true;
    }
    return true;
}

// Returns true only when updatePosition is on but tracking_ is not, as after switching it back on.
bool NavMeshAgent::OnNavigationPrepare() {
    nav_->Sync(agent_, Params(), isStopped);
    if (!updatePosition) {
        // Switched back on later, the object jumps to the agent rather than the reverse.
        tracking_ = false;
        return false;
    }
    if (!tracking_) return true;  // to jump there
    FollowHand();
    return false;
}

bool NavMeshAgent::FollowHand() {
    Vector3 now = transform().position();
    // Squared length, so moves up to about 0.0001 units are ignored: 0.00005 gives 2.5e-9 and does
    // not count.
    if ((now - written_).sqrMagnitude() <= 1e-8f) return false;
    nav_->Move(agent_, now);
    written_ = now;
    return true;
}

NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->RemoveAgent(agent_);
}

void NavMeshAgent::OnNavigationMoved(float dt) {
    // Between crowd steps the object may have been moved by hand since it was last written.
    if (updatePosition && tracking_ && FollowHand()) return;
    Vector3 p, v;
    if (!nav_->Pose(agent_, p, v)) return;  // off the mesh the object keeps its own place
    if (updatePosition) {
        // Without tracking, written_ may be out of date, so the position is set even when it
        // equals p.
        if (!tracking_ || p != written_) transform().SetPosition(p);
        written_ = p;
        tracking_ = true;
    }
    if (updateRotation) {
        // Below about 0.001 units/s on the ground plane the heading means little, so the object
        // keeps its rotation.
        if (v.x * v.x + v.z * v.z > 1e-6f) {
            Vector3 forward = transform().rotation() * Vector3::forward();
            float current = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
            float wanted = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
            float step = angularSpeed * dt;
            // DeltaAngle takes the short way round: from 170 to -170 is +20, and at 120 degrees/s
            // with dt 1/60 the step is 2, giving 172.
            float turn = Mathf::Clamp(Mathf::DeltaAngle(current, wanted), -step, step);
            // Only yaw is kept; any pitch or roll on the object is cleared.
            transform().SetRotation(Quaternion::Euler(0, current + turn, 0));
        }
    }
}

}  // namespace isle
