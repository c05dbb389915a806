#pragma once
// A rectangle in the x-y plane, turned and scaled with its object (see Collider2D).

#include "platform/physics/Collider2D.h"

namespace isle {

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size = Vector2::one();  // local units, before the object's scale

    bool OverlapPoint(Vector2 point) const override;
    bool Raycast(Vector2 origin, Vector2 direction, float distance, float& t,
                 Vector2& normal) const override;
};

}  // namespace isle
