/*
 * Tests points and segments against a turned, scaled rectangle by carrying the query into the
 * box's own frame, where the box is axis-aligned around offset. Both queries build a Frame2D from
 * the transform on each call, so nothing is cached and a moved object needs no update. A cast
 * clips its parameter t against the x and y slabs in turn, keeping the latest entry and the
 * earliest exit.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(BoxCollider2D) {
    c.Base<Collider2D>();
    c.Field("size", &BoxCollider2D::size);
}

namespace {
// The object's placement in the x-y plane: position, turn about z, x-y scale.
struct Frame2D {
    Vector2 origin;
    float cosA = 1, sinA = 0;
    Vector2 scale{1, 1};

    explicit Frame2D(const Transform& t) {
        Vector3 p = t.position();
        origin = {p.x, p.y};
        float a = t.eulerAngles().z * Mathf::Deg2Rad;
        cosA = std::cos(a);
        sinA = std::sin(a);
        Vector3 s = t.lossyScale();
        scale = {s.x, s.y};
    }
    // Both queries give up on this before ToLocal divides by the scale, so a box flattened on
    // either axis is never hit.
    bool degenerate() const { return scale.x == 0 || scale.y == 0; }
    Vector2 ToLocalDirection(Vector2 d) const {
        Vector2 r{cosA * d.x + sinA * d.y, -sinA * d.x + cosA * d.y};
        return {r.x / scale.x, r.y / scale.y};
    }
    Vector2 ToLocal(Vector2 p) const { return ToLocalDirection(p - origin); }
    Vector2 ToWorldNormal(Vector2 n) const {
        Vector2 s{n.x / scale.x, n.y / scale.y};
        return Vector2{cosA * s.x - sinA * s.y, sinA * s.x + cosA * s.y}.normalized();
    }
};
}  // namespace

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
    Frame2D f(transform());
    if (f.degenerate()) return false;
    Vector2 l = f.ToLocal(point) - offset;
    return std::fabs(l.x) <= std::fabs(size.x) * 0.5f && std::fabs(l.y) <= std::fabs(size.y) * 0.5f;
}

bool BoxCollider2D::Raycast(Vector2 origin, Vector2 direction, float distance, float& t,
                            Vector2& normal) const {
    Frame2D f(transform());
    if (f.degenerate()) return false;
    Vector2 o = f.ToLocal(origin) - offset;
    // Left unnormalized so that t keeps its world meaning: with scale 2 and direction {1, 0}, d is
    // {0.5, 0}, and a local gap of 1 gives t = 2.
    Vector2 d = f.ToLocalDirection(direction);
    Vector2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    float tNear = -Mathf::Infinity, tFar = Mathf::Infinity;
    Vector2 n;
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, hc[2] = {half.x, half.y};
    for (int i = 0; i < 2; ++i) {
        // Parallel to this slab, the cast either misses or is not limited by it. A zero direction
        // takes this path on both axes, leaving tNear at -infinity, so a contained point ends in
        // the t = 0 branch below.
        if (std::fabs(dc[i]) < 1e-12f) {
            if (std::fabs(oc[i]) > hc[i]) return false;
            continue;
        }
        float t0 = (-hc[i] - oc[i]) / dc[i], t1 = (hc[i] - oc[i]) / dc[i];
        float sign = -1;
        // A cast towards negative values meets the high face first, so the entry normal points the
        // positive way.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > tNear) {
            tNear = t0;
            n = i == 0 ? Vector2{sign, 0} : Vector2{0, sign};
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    if (tFar < 0) return false;  // behind the origin
    if (tNear <= 0) {
        // Starts inside: hit at the origin, facing back along the cast.
        t = 0;
        normal = (direction * -1.0f).normalized();
        return true;
    }
    if (tNear > distance) return false;
    t = tNear;
    normal = f.ToWorldNormal(n);
    return true;
}

}  // namespace isle
