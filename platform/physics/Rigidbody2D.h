#pragma once
// A small rigid body in the x-y plane (a dropped coconut): gravity scale, drag, forces and
// impulses, frozen axes. Integrated by the engine's PhysicsWorld at every fixed step; turns
// its object about the world z axis.

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

enum class ForceMode2D : int32_t {
    Force = 0,  // spread over the next step (uses mass)
    Impulse     // at once (uses mass)
};

class Rigidbody2D : public Component {
  public:
    float mass = 1;          // > 0
    float gravityScale = 1;  // multiple of PhysicsWorld::gravity2D
    float drag = 0;          // linear, per second
    float angularDrag = 0.05f;
    bool isKinematic = false;
    Vector2 velocity;           // world units per second
    float angularVelocity = 0;  // degrees per second, counter-clockwise
    bool freezePositionX = false, freezePositionY = false;
    bool freezeRotation = false;

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    Vector2 position() const;
    float rotation() const;  // degrees about z

    void Integrate(float dt, Vector2 gravity);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    Vector2 force_;
    float torque_ = 0;
    int32_t worldSlot_ = -1;
};

}  // namespace isle

ISLE_ENUM_NAMES(isle::ForceMode2D, "Force", "Impulse");
