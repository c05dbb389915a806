#pragma once
// A box in its object's local space: it moves, turns and scales with the object, and ray
// casts test the oriented box exactly.

#include "platform/physics/Collider.h"

namespace isle {

class BoxCollider : public Collider {
  public:
    Vector3 center;                 // local units, relative to the object's origin
    Vector3 size = Vector3::one();  // local units, before the object's scale

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    Bounds bounds() const override;
};

}  // namespace isle
