#pragma once
// Base of the 3D colliders. A collider takes part in ray casts while it is enabled and its
// object is active in the hierarchy: it joins the engine's PhysicsWorld on enable and leaves
// it on disable, so queries never scan the scene.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

struct RaycastHit;

class Collider : public Component {
  public:
    bool isTrigger = false;  // ray casts hit triggers too unless PhysicsWorld says otherwise

    // The nearest crossing of `ray` within maxDistance, in world space.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;
    // World-space axis-aligned box around the collider.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    int32_t worldSlot_ = -1;
};

}  // namespace isle
