/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the list that main and allCameras read. The two world-viewport
 * methods hold the projection; the screen versions scale by the pixel size, and the rays are built
 * on top of both.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(Camera) {
    c.Field("orthographic", &Camera::orthographic);
    c.Field("orthographicSize", &Camera::orthographicSize);
    c.Field("fieldOfView", &Camera::fieldOfView);
    c.Field("nearClipPlane", &Camera::nearClipPlane);
    c.Field("farClipPlane", &Camera::farClipPlane);
    c.Field("backgroundColor", &Camera::backgroundColor);
    c.Field("depth", &Camera::depth);
}

namespace {
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    const auto& all = enabledCameras();
    for (Camera* c : all)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // Callers get the live list, so enabling or disabling a camera while looping over it
    // invalidates the loop.
    return enabledCameras();
}

void Camera::OnEnable() {
    enabledCameras().push_back(this);
}

void Camera::OnDisable() {
    auto& all = enabledCameras();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// At least 1, so aspect and the screen conversions do not divide by zero when the screen has no
// size.
int Camera::pixelWidth() const {
    return std::max(Screen::width(), 1);
}
int Camera::pixelHeight() const {
    return std::max(Screen::height(), 1);
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

namespace {
// Half the view's height at one unit in front of a perspective camera.
float TanHalfFov(float fovDeg) {
    return std::tan(fovDeg * 0.5f * Mathf::Deg2Rad);
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
    // With an orthographicSize of 5, a point 2.5 above the axis lands at 0.5 + 2.5 / 10 = 0.75. In
    // perspective the half height grows with depth.
    float halfH = orthographic ? orthographicSize : TanHalfFov(fieldOfView) * local.z;
    // A perspective point level with the camera has depth 0; the tiny value avoids a division by
    // zero and keeps the sign.
    if (std::fabs(halfH) < 1e-12f) halfH = halfH < 0 ? -1e-12f : 1e-12f;
    float halfW = halfH * aspect();
    return {0.5f + local.x / (2 * halfW), 0.5f + local.y / (2 * halfH), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = transform();
    float halfH = orthographic ? orthographicSize : TanHalfFov(fieldOfView) * viewport.z;
    float halfW = halfH * aspect();
    Vector3 local{(viewport.x - 0.5f) * 2 * halfW, (viewport.y - 0.5f) * 2 * halfH, viewport.z};
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()),
            screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The perspective direction runs from the camera to this point, so nearClipPlane must be above
    // 0 there; at 0 the two coincide and no direction is left.
    Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return {onNear, transform().forward().normalized()};
    return {onNear, (onNear - transform().position()).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace isle
