#pragma once
// The engine's physics: the colliders and rigid bodies that are enabled on active objects
// (they join in OnEnable and leave in OnDisable), ray casts against them, and the fixed-step
// integration of the bodies. Our own small code; there are no contacts between bodies.

#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"

namespace isle {

class Collider;
class Collider2D;
class Rigidbody;
class Rigidbody2D;

class PhysicsWorld {
  public:
    Vector3 gravity{0, -9.81f, 0};  // metres per second squared
    Vector2 gravity2D{0, -9.81f};
    bool queriesHitTriggers = true;  // ray casts report trigger colliders too
    // When set, bodies do not sink below y = groundHeight: they stop there and lose their
    // downward speed (a plain floor for dropped things).
    std::optional<float> groundHeight;

    // One fixed step of every enabled, non-kinematic body (Engine calls this).
    void Step(float fixedSeconds);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity) const;
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity) const;
    RaycastHit2D Raycast2D(Vector2 origin, Vector2 direction,
                           float distance = Mathf::Infinity) const;
    std::vector<RaycastHit2D> RaycastAll2D(Vector2 origin, Vector2 direction,
                                           float distance = Mathf::Infinity) const;
    RaycastHit2D GetRayIntersection2D(const Ray& ray, float maxDistance = Mathf::Infinity) const;
    Collider2D* OverlapPoint2D(Vector2 point) const;

    size_t colliderCount() const { return colliders_.size(); }
    size_t collider2DCount() const { return colliders2D_.size(); }
    size_t bodyCount() const { return bodies_.size() + bodies2D_.size(); }

    // Membership, from the components' enable and disable calls.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(Rigidbody2D& b);
    void Remove(Rigidbody2D& b);

  private:
    bool Accepts(const Collider& c) const;
    bool Accepts(const Collider2D& c) const;

    std::vector<Collider*> colliders_;
    std::vector<Collider2D*> colliders2D_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody2D*> bodies2D_;
    std::vector<Ref<Rigidbody>> stepBodies_;  // snapshots for Step, kept for their capacity
    std::vector<Ref<Rigidbody2D>> stepBodies2D_;
};

}  // namespace isle
