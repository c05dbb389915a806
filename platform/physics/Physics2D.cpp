/*
 * Forwards static 2D queries to the physics world of whichever engine is current at the call. A
 * miss comes back as a RaycastHit2D with an empty collider handle, which the bool conversion
 * tests.
 */
#include "platform/physics/Physics2D.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace isle {

GameObject* RaycastHit2D::gameObject() const {
    Component* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

RaycastHit2D::operator bool() const {
    return static_cast<bool>(collider);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
    return Engine::current().physics().Raycast2D(origin, direction, distance);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance) {
    return Engine::current().physics().RaycastAll2D(origin, direction, distance);
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float maxDistance) {
    return Engine::current().physics().GetRayIntersection2D(ray, maxDistance);
}

// Returns a bare pointer, not a handle as in RaycastHit2D, so it must not be kept past the
// collider's lifetime.
Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    return Engine::current().physics().OverlapPoint2D(point);
}

}  // namespace isle
