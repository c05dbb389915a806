/*
 * Registers the fields 2D colliders share and passes their enable and disable calls to the physics
 * world of whichever engine is current.
 */
#include "platform/physics/Collider2D.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace isle {

ISLE_COMPONENT(Collider2D) {
    c.Field("offset", &Collider2D::offset);
    c.Field("isTrigger", &Collider2D::isTrigger);
}

void Collider2D::OnEnable() {
    Engine::current().physics().Add(*this);
}
void Collider2D::OnDisable() {
    Engine::current().physics().Remove(*this);
}

}  // namespace isle
