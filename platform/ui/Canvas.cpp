/*
 * Maps between screen pixels and canvas space, and fits screen-space canvases to the screen.
 * scaleFactor drives both canvasSize and ApplyScreenPlacement, so the rectangle's size times the
 * object's scale gives the screen size back. Point conversions take their camera from eventCamera,
 * and its nullptr means that world x and y already are pixels. Enabled canvases are registered
 * with the UiSystem, which runs the layout.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace isle {

ISLE_COMPONENT(Canvas) {
    c.Field("renderMode", &Canvas::renderMode);
    c.Field("referenceResolution", &Canvas::referenceResolution);
    c.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    c.Field("sortingOrder", &Canvas::sortingOrder);
    c.Field("worldCamera", &Canvas::worldCamera);
}

namespace {
Vector2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

float Canvas::scaleFactor() const {
    if (!isScreenSpace()) return 1;
    Vector2 screen = ScreenSize();
    // Written as a negated test so that NaN fails it too; a zero size would break the division or
    // the logarithm.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0))
        return 1;
    // A blend of the width and height ratios in log space, so that halving one and doubling
    // the other balance out at 0.5.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    // For a 2160 x 1920 screen and a 1080 x 1920 reference the logs are 1 and 0; at 0.5 the scale
    // is 2^0.5, about 1.41.
    return std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

Vector2 Canvas::canvasSize() const {
    return ScreenSize() / scaleFactor();
}

// Starts at the parent, so this canvas's own enabled state plays no part.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    // Overwritten at each enabled canvas on the way up, so the outermost one wins; with none
    // above, it is this canvas, even if disabled.
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

Camera* Canvas::eventCamera() const {
    if (isScreenSpace()) return nullptr;
    return worldCamera ? worldCamera.get() : Camera::main();
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
    if (const Camera* cam = eventCamera()) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

bool Canvas::ScreenToPlane(Vector2 screen, const Transform& plane, const Camera* camera,
                           Vector3& world) {
    Ray ray = camera ? camera->ScreenPointToRay({screen.x, screen.y, 0})
                     : Ray{{screen.x, screen.y, 0}, Vector3::forward()};
    Vector3 normal = plane.forward();
    float facing = Vector3::Dot(ray.direction, normal);
    // The ray runs almost along the plane, and dividing by so small a value would throw the point
    // far off.
    if (std::fabs(facing) < 1e-6f) return false;
    float t = Vector3::Dot(plane.position() - ray.origin, normal) / facing;
    // Screen space has no camera: the point is under the pixel on either side of z = 0.
    if (camera && t < 0) return false;
    world = ray.GetPoint(t);
    return true;
}

bool Canvas::ScreenToWorldOnPlane(Vector2 screen, const Transform& plane, Vector3& world) const {
    return ScreenToPlane(screen, plane, eventCamera(), world);
}

void Canvas::ApplyScreenPlacement() {
    if (!isScreenSpace()) return;
    Transform& t = transform();
    Vector2 screen = ScreenSize();
    float s = scaleFactor();
    // The rectangle covers the screen whatever its pivot.
    const auto* rt = GetComponent<RectTransform>();
    Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    // The position is that of the pivot: on a 1080 x 1920 screen a centred pivot goes to (540,
    // 960), a pivot of (0, 0) to the corner.
    t.SetPosition({screen.x * pivot.x, screen.y * pivot.y, 0});
    t.SetRotation(Quaternion::identity());
    Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
    // Divides the parent's scale out, so the world scale comes to s: 2 under a parent scaled by 4
    // gives 0.5. A zero parent scale cannot be divided out, so s is used as it is.
    auto per = [s](float p) { return p != 0 ? s / p : s; };
    t.localScale = {per(parentScale.x), per(parentScale.y), per(parentScale.z)};
}

void Canvas::ForceUpdateCanvases() {
    if (auto* e = Engine::currentOrNull()) e->ui().Layout();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Engine::current().ui().Add(*this);
}
void Canvas::OnDisable() {
    Engine::current().ui().Remove(*this);
}

}  // namespace isle
