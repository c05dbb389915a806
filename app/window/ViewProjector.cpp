/*
 * Projects world points to screen pixels from camera values copied once. The constructor stores
 * the pose and half the view height, Project and PixelsPerUnit scale by it, and ProjectStanding
 * corrects Project's result for height above the ground. Later camera changes need a new
 * projector.
 */
#include "app/window/ViewProjector.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace isle {

ViewProjector::ViewProjector(const Camera& camera, float screenWidth, float screenHeight)
    : width_(screenWidth), height_(screenHeight) {
    const Transform& t = camera.transform();
    Quaternion q = t.rotation();
    eye_ = t.position();
    inverse_ = Quaternion::Inverse(q);
    forward_ = q * Vector3::forward();
    right_ = q * Vector3::right();
    up_ = q * Vector3::up();
    orthographic_ = camera.orthographic;
    halfHeight_ = orthographic_ ? camera.orthographicSize
                                : std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Minus infinity lets Visible accept every orthographic depth.
    near_ = orthographic_ ? -Mathf::Infinity : camera.nearClipPlane;
}

ViewProjector::Projected ViewProjector::Project(Vector3 world) const {
    Vector3 local = inverse_ * (world - eye_);
    // The clamp avoids dividing by zero or mirroring points behind the eye. The returned depth
    // stays unclamped, so Visible can still reject them.
    float halfH = orthographic_ ? halfHeight_ : halfHeight_ * std::max(local.z, 1e-4f);
    if (std::fabs(halfH) < 1e-12f) halfH = 1e-12f;
    float halfW = halfH * width_ / height_;
    return {{(0.5f + local.x / (2 * halfW)) * width_, (0.5f - local.y / (2 * halfH)) * height_},
            local.z};
}

ViewProjector::Projected ViewProjector::ProjectStanding(Vector3 world) const {
    Projected p = Project(world);
    // The gap between a full upright unit on screen (straight up, ppu long) and how the camera
    // shows one unit of world height.
    float ppu = PixelsPerUnit(p.depth);
    float across = Vector3::Dot(Vector3::up(), right_), along = Vector3::Dot(Vector3::up(), up_);
    p.point.x -= across * ppu * world.y;
    // Pitched 30 degrees down, along is 0.866: at 72 pixels per unit, a point 2 units high rises
    // another 19 pixels.
    p.point.y -= (1 - along) * ppu * world.y;
    return p;
}

float ViewProjector::PixelsPerUnit(float depth) const {
    float halfH = orthographic_ ? halfHeight_ : halfHeight_ * std::max(depth, 1e-4f);
    return halfH > 1e-12f ? height_ / (2 * halfH) : 0;
}

}  // namespace isle
