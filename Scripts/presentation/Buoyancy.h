#pragma once
// Keeps a floating body up: while its object is below the water line (world y < 0) it pushes
// the rigid body along the object's own up direction, once per frame. Unseen (the engine's
// presentation off) the prop rests where the scene put it: its body is switched off.

#include "platform/core/Component.h"

namespace isle {

class Rigidbody;

class Buoyancy : public Component {
  public:
    float buoyancy_force = 0;  // newtons
    Ref<Rigidbody> rig;

    void Update() override;
};

}  // namespace isle
