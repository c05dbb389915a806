#pragma once
// A small 3D rigid body: gravity, linear and angular drag, forces and impulses, frozen axes.
// Integrated by the engine's PhysicsWorld at every fixed step while enabled; it moves its
// object's transform. No collisions besides PhysicsWorld's optional ground plane.

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

enum class ForceMode : int32_t {
    Force = 0,       // newtons, spread over the next step (uses mass)
    Impulse,         // newton-seconds, at once (uses mass)
    VelocityChange,  // metres per second, at once (ignores mass)
    Acceleration     // metres per second squared, over the next step (ignores mass)
};

class Rigidbody : public Component {
  public:
    float mass = 1;  // kilograms, > 0
    float drag = 0;  // per second; velocity shrinks by 1 / (1 + drag * dt) a step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform only; forces are ignored
    Vector3 velocity;          // world metres per second
    Vector3 angularVelocity;   // world radians per second
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotation = false;

    // Forces and accelerations gather until the next physics step, then clear; impulses and
    // velocity changes act at once. Frozen axes are zeroed when the step applies them.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void MovePosition(Vector3 world);  // placed at the next step
    Vector3 position() const;
    Vector3 accumulatedForce() const { return force_; }

    // One step of dt seconds under `gravity` (PhysicsWorld calls this).
    void Integrate(float dt, Vector3 gravity);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    Vector3 force_, torque_;
    Vector3 movePosition_;
    bool hasMove_ = false;
    int32_t worldSlot_ = -1;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::ForceMode, "Force", "Impulse", "VelocityChange", "Acceleration");
