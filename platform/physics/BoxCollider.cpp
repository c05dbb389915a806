#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace isle {

ISLE_COMPONENT(BoxCollider) {
    c.Base<Collider>();
    c.Field("center", &BoxCollider::center);
    c.Field("size", &BoxCollider::size);
}

namespace {
float Axis(const Vector3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
}  // namespace

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // In the box's local space the oriented box is axis-aligned; the map from world to local
    // is affine, so the ray parameter stays the world distance along the unit direction.
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    Vector3 o = t.InverseTransformPoint(ray.origin);
    Vector3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
    Vector3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    Vector3 lo = center - half, hi = center + half;

    float tNear = -Mathf::Infinity, tFar = Mathf::Infinity;
    int nearAxis = -1;
    float nearSign = 0;
    for (int i = 0; i < 3; ++i) {
        float oi = Axis(o, i), di = Axis(d, i), loI = Axis(lo, i), hiI = Axis(hi, i);
        if (std::fabs(di) < 1e-12f) {
            if (oi < loI || oi > hiI) return false;
            continue;
        }
        float t0 = (loI - oi) / di, t1 = (hiI - oi) / di;
        float sign = -1;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > tNear) {
            tNear = t0;
            nearAxis = i;
            nearSign = sign;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    // A ray that starts inside the box does not hit it, as on mainstream engines.
    if (nearAxis < 0 || tNear < 0 || tNear > maxDistance) return false;

    Vector3 localNormal;
    if (nearAxis == 0) localNormal = {nearSign / scale.x, 0, 0};
    if (nearAxis == 1) localNormal = {0, nearSign / scale.y, 0};
    if (nearAxis == 2) localNormal = {0, 0, nearSign / scale.z};
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = tNear;
    hit.point = ray.GetPoint(tNear);
    hit.normal = t.TransformDirection(localNormal).normalized();
    return true;
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    Vector3 half = size * 0.5f;
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = lo * -1.0f;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                       i & 4 ? half.z : -half.z};
        Vector3 w = t.TransformPoint(center + corner);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace isle
