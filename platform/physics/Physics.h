#pragma once
// 3D ray casts against the colliders of the current engine's PhysicsWorld.

#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

namespace isle {

class Component;
class GameObject;

struct RaycastHit {
    Ref<Component> collider;         // the Collider that was hit
    Vector3 point;                   // world space
    Vector3 normal;                  // world space, unit, facing the ray
    float distance = 0;              // along the ray from its origin
    GameObject* gameObject() const;  // the collider's object; nullptr when nothing was hit
};

struct Physics {
    // The nearest enabled collider on an active object that the ray crosses within
    // maxDistance (triggers included unless PhysicsWorld::queriesHitTriggers is off); a ray
    // that starts inside a box does not hit that box.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity);
    // Every collider the ray crosses, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity);
};

}  // namespace isle
