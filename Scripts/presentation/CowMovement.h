#pragma once
// A cow that wanders around the spot where it started: stands, walks in a straight line to a
// random point of the square of half-width walkAreaRadius around that spot, idles, and again.
// Exactly one of the animator's booleans "StandIdle", "Walk" and "Idle" is on in each phase.
// Unseen (the engine's presentation off) the cow stays where it stands.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class Animator;

class CowMovement : public Component {
  public:
    Ref<Animator> animator;
    float walkSpeed = 2;        // world units per second
    float walkAreaRadius = 5;   // half-width of the square targets are drawn in
    float idleTime = 2;         // seconds of "Idle" after arriving
    float standTime = 1;        // seconds of "StandIdle" before setting off
    float rotationSpeed = 2;    // share of the turn per second (spherical interpolation)
    Vector3 startPosition;      // world position on the first frame
    Vector3 targetPosition;     // current walk target
    Quaternion targetRotation;  // heading turned towards

    void Start() override;

    Routine CowBehaviorRoutine();
    void SetNewTargetPosition();
    void MoveTowardsTarget();

  private:
    void SetBool(const char* name, bool value);
};

}  // namespace isle
