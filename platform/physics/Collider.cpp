/*
 * Hooks a 3D collider's enable and disable calls to the current engine's physics world, looked up
 * afresh each time.
 */
#include "platform/physics/Collider.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace isle {

ISLE_COMPONENT(Collider) {
    c.Field("isTrigger", &Collider::isTrigger);
}

void Collider::OnEnable() {
    Engine::current().physics().Add(*this);
}
void Collider::OnDisable() {
    Engine::current().physics().Remove(*this);
}

}  // namespace isle
