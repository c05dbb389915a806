#pragma once
// Base of the 2D colliders, which live in the world's x-y plane: the object's world x, y,
// its turn about z and its x, y scale place them (other turns are ignored, as in flat games).
// Joins the engine's PhysicsWorld on enable and leaves it on disable.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class Collider2D : public Component {
  public:
    Vector2 offset;  // local units, relative to the object's origin
    bool isTrigger = false;

    // Whether the world point lies inside (edges included).
    virtual bool OverlapPoint(Vector2 point) const = 0;
    // The entry point of the segment origin + direction * t, t in [0, distance], if any;
    // a segment that starts inside enters at t = 0.
    virtual bool Raycast(Vector2 origin, Vector2 direction, float distance, float& t,
                         Vector2& normal) const = 0;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    int32_t worldSlot_ = -1;
};

}  // namespace isle
