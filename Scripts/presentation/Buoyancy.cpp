#include "Scripts/presentation/Buoyancy.h"

#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace isle {

ISLE_COMPONENT(Buoyancy) {
    c.Field("buoyancy_force", &Buoyancy::buoyancy_force);
    c.Field("rig", &Buoyancy::rig);
}

void Buoyancy::Update() {
    // A floating prop: unseen, it rests where the scene put it instead of bobbing on the body.
    if (!Engine::presentationShown()) {
        if (rig && rig->enabled()) rig->SetEnabled(false);
        return;
    }
    if (transform().position().y < 0 && rig) rig->AddForce(transform().up() * buoyancy_force);
}

}  // namespace isle
