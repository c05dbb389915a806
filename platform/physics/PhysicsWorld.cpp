/*
 * Keeps separate ordered lists of 3D colliders, 2D colliders, 3D bodies and 2D bodies, and walks
 * them to answer queries and to step the bodies. A member stores its own list index in worldSlot_,
 * with -1 for absent, and Join and Leave keep index and list in agreement. Step integrates the 3D
 * bodies before the 2D ones and applies the ground height after each body. Queries are linear
 * scans, so their cost grows with the number of enabled colliders.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"

namespace isle {

namespace {
// Membership lists keep their order (queries break ties by it) and each member knows its
// position, so leaving costs one pass over the members after it.
template <class T>
void Join(std::vector<T*>& list, T& item, int32_t& slot) {
    // A repeated Add neither duplicates the member nor changes its rank in ties.
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(&item);
}

// slotOf reaches the private worldSlot_: the lambdas are written inside PhysicsWorld, which the
// components befriend, while this free function has no such access.
template <class T, class SlotOf>
void Leave(std::vector<T*>& list, int32_t& slot, SlotOf slotOf) {
    if (slot < 0) return;
    auto at = static_cast<size_t>(slot);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    // With A, B, C, D in slots 0 to 3, removing B moves C to 1 and D to 2. With stale slots, a
    // later removal would erase the wrong member.
    for (size_t i = at; i < list.size(); ++i)
        slotOf(*list[i]) = static_cast<int32_t>(i);
    slot = -1;
}
}  // namespace

void PhysicsWorld::Add(Collider& c) {
    Join(colliders_, c, c.worldSlot_);
}
void PhysicsWorld::Remove(Collider& c) {
    Leave(colliders_, c.worldSlot_, [](Collider& x) -> int32_t& { return x.worldSlot_; });
}
void PhysicsWorld::Add(Collider2D& c) {
    Join(colliders2D_, c, c.worldSlot_);
}
void PhysicsWorld::Remove(Collider2D& c) {
    Leave(colliders2D_, c.worldSlot_, [](Collider2D& x) -> int32_t& { return x.worldSlot_; });
}
void PhysicsWorld::Add(Rigidbody& b) {
    Join(bodies_, b, b.worldSlot_);
}
void PhysicsWorld::Remove(Rigidbody& b) {
    Leave(bodies_, b.worldSlot_, [](Rigidbody& x) -> int32_t& { return x.worldSlot_; });
}
void PhysicsWorld::Add(Rigidbody2D& b) {
    Join(bodies2D_, b, b.worldSlot_);
}
void PhysicsWorld::Remove(Rigidbody2D& b) {
    Leave(bodies2D_, b.worldSlot_, [](Rigidbody2D& x) -> int32_t& { return x.worldSlot_; });
}

void PhysicsWorld::Step(float dt) {
    // The negated test turns away a NaN step as well as zero and negative ones.
    if (!(dt > 0)) return;
    // A body's component call may switch bodies on or off (an object destroyed mid-step is
    // only gone at the end of the frame), so walk a snapshot by handle.
    stepBodies_.assign(bodies_.begin(), bodies_.end());
    for (auto& r : stepBodies_) {
        Rigidbody* b = r.get();
        // Slot -1 marks a body that left the world earlier in this step, even if its handle still
        // resolves. A 3D body that joins during this loop is not in the snapshot and waits for the
        // next step.
        if (!b || b->worldSlot_ < 0) continue;
        b->Integrate(dt, gravity);
        if (groundHeight) {
            Transform& t = b->transform();
            Vector3 p = t.position();
            // The floor holds the object's origin, not the underside of its shape. A velocity.y of
            // -4 becomes 0, while an upward 3 is kept.
            if (p.y < *groundHeight) {
                t.SetPosition({p.x, *groundHeight, p.z});
                b->velocity.y = std::max(b->velocity.y, 0.0f);
            }
        }
    }
    // Taken after the 3D loop, so 2D bodies switched on or off during it are seen in their new
    // state.
    stepBodies2D_.assign(bodies2D_.begin(), bodies2D_.end());
    for (auto& r : stepBodies2D_) {
        Rigidbody2D* b = r.get();
        if (!b || b->worldSlot_ < 0) continue;
        b->Integrate(dt, gravity2D);
        if (groundHeight) {
            Transform& t = b->transform();
            Vector3 p = t.position();
            if (p.y < *groundHeight) {
                t.SetPosition({p.x, *groundHeight, p.z});
                b->velocity.y = std::max(b->velocity.y, 0.0f);
            }
        }
    }
}

bool PhysicsWorld::Accepts(const Collider& c) const {
    return (queriesHitTriggers || !c.isTrigger) && c.isActiveAndEnabled();
}
bool PhysicsWorld::Accepts(const Collider2D& c) const {
    return (queriesHitTriggers || !c.isTrigger) && c.isActiveAndEnabled();
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // A unit direction makes hit distances world units, comparable with maxDistance whatever
    // length the caller's direction had.
    Ray r{ray.origin, ray.direction.normalized()};
    if (r.direction == Vector3::zero()) return false;
    bool found = false;
    RaycastHit candidate;
    for (const Collider* c : colliders_) {
        if (!Accepts(*c)) continue;
        // Each hit shortens the reach for the colliders that follow. The strict comparison below
        // lets the collider that joined first win a tie, and hit stays untouched when nothing is
        // found.
        float limit = found ? hit.distance : maxDistance;
        if (c->Raycast(r, candidate, limit) && (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance) const {
    std::vector<RaycastHit> hits;
    Ray r{ray.origin, ray.direction.normalized()};
    if (r.direction == Vector3::zero()) return hits;
    RaycastHit h;
    for (const Collider* c : colliders_)
        if (Accepts(*c) && c->Raycast(r, h, maxDistance)) hits.push_back(h);
    // Stable, so equal distances stay in joining order, matching the tie rule of Raycast.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll2D(Vector2 origin, Vector2 direction,
                                                     float distance) const {
    std::vector<RaycastHit2D> hits;
    Vector2 dir = direction.normalized();  // zero stays zero: a point test
    for (const Collider2D* c : colliders2D_) {
        if (!Accepts(*c)) continue;
        float t;
        Vector2 n;
        if (!c->Raycast(origin, dir, distance, t, n)) continue;
        RaycastHit2D h;
        // The list holds non-const pointers; the cast only takes off the const added by the loop
        // variable.
        h.collider = const_cast<Collider2D*>(c);
        h.point = origin + dir * t;
        h.normal = n;
        h.distance = t;
        // A hit 3 units along a cast of 12 gives 0.25; an infinite or zero length has no
        // meaningful ratio.
        h.fraction = std::isfinite(distance) && distance > 0 ? t / distance : 0;
        hits.push_back(h);
    }
    // Colliders that contain the origin tie at distance 0, so the one enabled first leads, whereas
    // OverlapPoint2D prefers the one enabled last.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.distance < b.distance;
    });
    return hits;
}

// Collects and sorts every hit to return the first, so it costs as much as RaycastAll2D.
RaycastHit2D PhysicsWorld::Raycast2D(Vector2 origin, Vector2 direction, float distance) const {
    auto hits = RaycastAll2D(origin, direction, distance);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

RaycastHit2D PhysicsWorld::GetRayIntersection2D(const Ray& ray, float maxDistance) const {
    RaycastHit2D best;
    Vector3 dir = ray.direction.normalized();
    for (const Collider2D* c : colliders2D_) {
        if (!Accepts(*c)) continue;
        // The collider lies in the plane z = its object's z.
        float z = c->transform().position().z;
        float t;
        // A ray running parallel to the plane is tested at its origin alone, and only if that
        // origin lies in the plane.
        if (std::fabs(dir.z) < 1e-9f) {
            if (std::fabs(ray.origin.z - z) > 1e-6f) continue;
            t = 0;
        } else {
            // From z = -10 with dir.z = 0.5, the plane z = 0 is met at t = 20.
            t = (z - ray.origin.z) / dir.z;
        }
        if (t < 0 || t > maxDistance || (best && t >= best.distance)) continue;
        Vector3 p = ray.origin + dir * t;
        if (!c->OverlapPoint({p.x, p.y})) continue;
        best.collider = const_cast<Collider2D*>(c);
        best.point = {p.x, p.y};
        // The reversed ray flattened into x-y; a ray straight along z leaves a zero normal.
        best.normal = Vector2{-dir.x, -dir.y}.normalized();
        best.distance = t;
        best.fraction = std::isfinite(maxDistance) && maxDistance > 0 ? t / maxDistance : 0;
    }
    return best;
}

Collider2D* PhysicsWorld::OverlapPoint2D(Vector2 point) const {
    for (auto it = colliders2D_.rbegin(); it != colliders2D_.rend(); ++it)
        if (Accepts(**it) && (*it)->OverlapPoint(point)) return *it;
    return nullptr;
}

}  // namespace isle
