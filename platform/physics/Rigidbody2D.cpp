/*
 * Steps a body in the x-y plane: gathered forces, scaled gravity and drag give a new velocity,
 * which then moves the transform while z stays put. Angles are in degrees throughout, so
 * angularVelocity goes into AngleAxis without conversion. Leaving the world discards gathered
 * force and torque but keeps both velocities.
 */
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace isle {

ISLE_COMPONENT(Rigidbody2D) {
    c.Field("mass", &Rigidbody2D::mass);
    c.Field("gravityScale", &Rigidbody2D::gravityScale);
    c.Field("drag", &Rigidbody2D::drag);
    c.Field("angularDrag", &Rigidbody2D::angularDrag);
    c.Field("isKinematic", &Rigidbody2D::isKinematic);
    c.Field("velocity", &Rigidbody2D::velocity);
    c.Field("angularVelocity", &Rigidbody2D::angularVelocity);
    c.Field("freezePositionX", &Rigidbody2D::freezePositionX);
    c.Field("freezePositionY", &Rigidbody2D::freezePositionY);
    c.Field("freezeRotation", &Rigidbody2D::freezeRotation);
}

namespace {
// A zero, negative or NaN mass counts as 1e-6, so the divisions below never meet zero.
float SafeMass(float m) {
    return m > 1e-6f ? m : 1e-6f;
}
}  // namespace

void Rigidbody2D::OnEnable() {
    Engine::current().physics().Add(*this);
}

void Rigidbody2D::OnDisable() {
    Engine::current().physics().Remove(*this);
    force_ = Vector2::zero();
    torque_ = 0;
}

void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    // The push is dropped, not saved for when the body stops being kinematic.
    if (isKinematic) return;
    if (mode == ForceMode2D::Force)
        force_ += f;
    else
        velocity += f / SafeMass(mass);
}

void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (isKinematic) return;
    // Unit inertia per mass; torque in degrees per second squared per unit mass.
    if (mode == ForceMode2D::Force)
        torque_ += t;
    else
        angularVelocity += t / SafeMass(mass);
}

Vector2 Rigidbody2D::position() const {
    Vector3 p = transform().position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return transform().eulerAngles().z;
}

void Rigidbody2D::Integrate(float dt, Vector2 g) {
    // Forces may have been gathered before the flag was set; clearing them keeps them from acting
    // once it is lifted.
    if (isKinematic) {
        force_ = Vector2::zero();
        torque_ = 0;
        return;
    }
    Transform& t = transform();
    // Mass divides the force but not gravity: force.y 4, mass 2, g.y -9.81, gravityScale 0.5 and
    // dt 0.02 change velocity.y by (2 - 4.905) * 0.02 = -0.0581.
    velocity += (force_ / SafeMass(mass) + g * gravityScale) * dt;
    velocity *= 1.0f / (1.0f + std::max(drag, 0.0f) * dt);
    // Zeroed before the move, so gravity cannot build up hidden speed on a frozen axis.
    if (freezePositionX) velocity.x = 0;
    if (freezePositionY) velocity.y = 0;
    Vector3 p = t.position();
    t.SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});

    if (freezeRotation) {
        angularVelocity = 0;
    } else {
        angularVelocity += torque_ / SafeMass(mass) * dt;
        angularVelocity *= 1.0f / (1.0f + std::max(angularDrag, 0.0f) * dt);
        // A body without spin keeps its rotation unwritten; 90 degrees per second over dt 0.02
        // turns it by 1.8 degrees.
        if (angularVelocity != 0)
            t.SetRotation(Quaternion::AngleAxis(angularVelocity * dt, Vector3::forward()) *
                          t.rotation());
    }
    force_ = Vector2::zero();
    torque_ = 0;
}

}  // namespace isle
