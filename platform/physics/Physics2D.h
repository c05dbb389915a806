#pragma once
// 2D queries against the Collider2D components of the current engine's PhysicsWorld.

#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

namespace isle {

class Collider2D;
class Component;
class GameObject;

struct RaycastHit2D {
    Ref<Component> collider;  // the Collider2D that was hit; none when nothing was
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;  // distance / the cast's length (0 for an unbounded cast)
    GameObject* gameObject() const;
    explicit operator bool() const;  // whether anything was hit
};

struct Physics2D {
    // The first collider along the segment; a zero direction tests the origin point alone
    // (what "which 2D object is under this world point" code does).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = Mathf::Infinity);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = Mathf::Infinity);
    // A 3D ray (a camera's, say) against the 2D colliders, which lie in the plane z = the
    // object's z: the nearest collider the ray pierces.
    static RaycastHit2D GetRayIntersection(const Ray& ray, float maxDistance = Mathf::Infinity);
    // The topmost collider containing the point (the most recently enabled); nullptr if none.
    static Collider2D* OverlapPoint(Vector2 point);
};

}  // namespace isle
