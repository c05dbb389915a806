/*
 * Gathers forces on a 3D body between fixed steps and turns them into motion of its transform in
 * Integrate. Continuous modes add to force_ and torque_, which Integrate spends and clears, while
 * instant modes change the velocities on the spot. Leaving the world drops pending forces and
 * moves but keeps the velocities.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace isle {

ISLE_COMPONENT(Rigidbody) {
    c.Field("mass", &Rigidbody::mass);
    c.Field("drag", &Rigidbody::drag);
    c.Field("angularDrag", &Rigidbody::angularDrag);
    c.Field("useGravity", &Rigidbody::useGravity);
    c.Field("isKinematic", &Rigidbody::isKinematic);
    c.Field("velocity", &Rigidbody::velocity);
    c.Field("angularVelocity", &Rigidbody::angularVelocity);
    c.Field("freezePositionX", &Rigidbody::freezePositionX);
    c.Field("freezePositionY", &Rigidbody::freezePositionY);
    c.Field("freezePositionZ", &Rigidbody::freezePositionZ);
    c.Field("freezeRotation", &Rigidbody::freezeRotation);
}

namespace {
// A zero, negative or NaN mass acts as 1e-6, so no division by mass meets zero or reverses a push.
float SafeMass(float m) {
    return m > 1e-6f ? m : 1e-6f;
}
}  // namespace

void Rigidbody::OnEnable() {
    Engine::current().physics().Add(*this);
}

void Rigidbody::OnDisable() {
    Engine::current().physics().Remove(*this);
    force_ = torque_ = Vector3::zero();
    hasMove_ = false;
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            // Integrate divides by mass again, so it cancels: with mass 2, an acceleration of 3 is
            // stored as 6 and applied as 3.
            force_ += f * SafeMass(mass);
            break;
        case ForceMode::Impulse:
            velocity += f / SafeMass(mass);
            break;
        case ForceMode::VelocityChange:
            velocity += f;
            break;
    }
}

// The direction is resolved now, so turning the object before the step does not swing a gathered
// force.
void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (isKinematic) return;
    // Unit inertia per kilogram: enough for spinning props.
    switch (mode) {
        case ForceMode::Force:
            torque_ += t;
            break;
        case ForceMode::Acceleration:
            torque_ += t * SafeMass(mass);
            break;
        case ForceMode::Impulse:
            angularVelocity += t / SafeMass(mass);
            break;
        case ForceMode::VelocityChange:
            angularVelocity += t;
            break;
    }
}

void Rigidbody::MovePosition(Vector3 world) {
    movePosition_ = world;
    hasMove_ = true;
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::Integrate(float dt, Vector3 g) {
    Transform& t = transform();
    // A pending move replaces the starting point, and a non-kinematic body still travels from
    // there: target x = 5 with a final velocity.x of 2 and dt = 0.5 ends at 6.
    Vector3 pos = hasMove_ ? movePosition_ : t.position();
    if (!isKinematic) {
        Vector3 accel = force_ / SafeMass(mass) + (useGravity ? g : Vector3::zero());
        velocity += accel * dt;
        // The factor stays above 0 and at most 1, so strong drag cannot reverse the motion; drag 2
        // with dt = 0.5 halves the speed.
        velocity *= 1.0f / (1.0f + std::max(drag, 0.0f) * dt);
        if (freezePositionX) velocity.x = 0;
        if (freezePositionY) velocity.y = 0;
        if (freezePositionZ) velocity.z = 0;
        pos += velocity * dt;

        if (freezeRotation) {
            angularVelocity = Vector3::zero();
        } else {
            angularVelocity += torque_ / SafeMass(mass) * dt;
            angularVelocity *= 1.0f / (1.0f + std::max(angularDrag, 0.0f) * dt);
            float speed = angularVelocity.magnitude();
            // Too slow a spin gives no dependable axis to divide out. The new turn multiplies from
            // the left, so it is about a world axis.
            if (speed > 1e-7f)
                t.SetRotation(
                    Quaternion::AngleAxis(speed * dt * Mathf::Rad2Deg, angularVelocity / speed) *
                    t.rotation());
        }
    }
    // A kinematic body without a pending move keeps its transform unwritten.
    if (hasMove_ || !isKinematic) t.SetPosition(pos);
    force_ = torque_ = Vector3::zero();
    hasMove_ = false;
}

}  // namespace isle
