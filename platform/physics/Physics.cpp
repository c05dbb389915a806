/*
 * Forwards static ray casts to the physics world of whichever engine is current at the call.
 */
#include "platform/physics/Physics.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace isle {

GameObject* RaycastHit::gameObject() const {
    Component* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    return Engine::current().physics().Raycast(ray, hit, maxDistance);
}

// Runs the full nearest-hit search and drops the details, so it is no cheaper than the overload
// above.
bool Physics::Raycast(const Ray& ray, float maxDistance) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    return Engine::current().physics().RaycastAll(ray, maxDistance);
}

}  // namespace isle
