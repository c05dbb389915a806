/*
 * Computes UI rectangles from anchors, pivot and sizeDelta, and keeps anchoredPosition and the
 * transform in step. SyncChain gathers the rectangles from this object upwards and lays them out
 * from the top down, each one using its parent's fresh laidOutRect_. Corner and point queries run
 * it first, while LocalPointOf and ContainsLaidOut rely on the layout already stored. rect()
 * stands apart: it works from the current fields and reads no stored layout.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(RectTransform) {
    c.Field("anchoredPosition", &RectTransform::anchoredPosition);
    c.Field("sizeDelta", &RectTransform::sizeDelta);
    c.Field("anchorMin", &RectTransform::anchorMin);
    c.Field("anchorMax", &RectTransform::anchorMax);
    c.Field("pivot", &RectTransform::pivot);
}

namespace {
// The object's own canvas when it is the root of a UI tree (its transform is the canvas's).
const Canvas* OwnRootCanvas(const GameObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    // A canvas nested below another enabled one gives nullptr here and is laid out like any other
    // rectangle.
    return c && c->enabled() && c->isRootCanvas() ? c : nullptr;
}

Rect RectOfSize(Vector2 size, Vector2 pivot) {
    // The pivot is the origin: a 200 x 100 size with pivot (0.25, 0.5) starts at (-50, -50).
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
}  // namespace

const RectTransform* RectTransform::parentRectTransform() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    if (OwnRootCanvas(gameObject())) return rect();
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::RectIn(Rect parent) const {
    return RectIn(parent, OwnRootCanvas(gameObject()));
}

Rect RectTransform::RectIn(Rect parent, const Canvas* ownRoot) const {
    // A root canvas ignores its anchors and the parent passed in; its size comes from the screen
    // or, in world space, from sizeDelta.
    if (const Canvas* c = ownRoot)
        return RectOfSize(c->isScreenSpace() ? c->canvasSize() : sizeDelta, pivot);
    // In a parent 400 wide, anchors at 0.25 and 0.75 span 200, and a sizeDelta of 20 makes the
    // width 220. With both anchors at one point, sizeDelta is the whole size.
    Vector2 size{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return RectOfSize(size, pivot);
}

Rect RectTransform::rect() const {
    if (OwnRootCanvas(gameObject())) return RectIn({});
    const RectTransform* p = parentRectTransform();
    // Recurses up to the root canvas or to the first parent without a RectTransform, which counts
    // as an empty rectangle.
    return RectIn(p ? p->rect() : Rect{});
}

Vector2 RectTransform::ReferenceIn(Rect parent) const {
    // With anchors at 0.25 and 0.75 and pivot 0 this gives 0.25; in a parent that starts at -200
    // and is 400 wide, the reference is -100.
    Vector2 at{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
               anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {parent.x + parent.width * at.x, parent.y + parent.height * at.y};
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition - Vector2::Scale(sizeDelta, pivot);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower-left corner and leaves offsetMax alone. With size 100, pivot 0.5 and
    // position 0, offsetMin is -50; setting it to -30 makes the size 80 and the position 10, and
    // offsetMax is still 50.
    Vector2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    // The mirror case: the size grows by the offset and the position by its pivot share, which
    // keeps offsetMin in place.
    sizeDelta += offset;
    anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* p = parentRectTransform();
    Rect parent = p ? p->rect() : Rect{};
    // Solves the size formula of RectIn for sizeDelta: a width of 300 in a parent 400 wide with
    // anchors 0 and 1 needs -100.
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

Canvas* RectTransform::canvas() const {
    // Includes the object's own canvas and ends with the outermost enabled one.
    Canvas* root = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

void RectTransform::ApplyLayoutIn(Rect parent, Canvas* canvas) {
    ApplyLayoutIn(parent, canvas, OwnRootCanvas(gameObject()));
}

bool RectTransform::ApplyLayoutIn(Rect parent, Canvas* canvas, const Canvas* ownRoot) {
    Transform& t = transform();
    if (ownRoot) {
        const Rect rect = RectIn(parent, ownRoot);
        // synced_ is still set if the last step treated this object as an ordinary rectangle,
        // which counts as a change too. Clearing it below makes anchoredPosition win over the
        // canvas's placement should the object stop being a root canvas.
        const bool changed = !(rect == laidOutRect_) || laidOutCanvas_.get() != canvas || synced_;
        laidOutRect_ = rect;
        if (laidOutCanvas_.get() != canvas) laidOutCanvas_ = canvas;
        synced_ = false;  // the canvas places itself
        settled_ = false;
        return changed;
    }
    Vector2 local{t.localPosition.x, t.localPosition.y};
    const Inputs inputs{parent, sizeDelta, anchorMin, anchorMax, pivot, canvas};
    // Settled: the last step wrote the transform from these very inputs and nobody has touched
    // anchoredPosition or the transform since, so this step would write what is there.
    if (settled_ && synced_ && anchoredPosition == syncedAnchored_ && local == syncedLocal_ &&
        inputs == laidOutFrom_ && laidOutCanvas_.get() == canvas)
        return false;
    laidOutRect_ = RectIn(parent, nullptr);
    if (laidOutCanvas_.get() != canvas) laidOutCanvas_ = canvas;
    Vector2 ref = ReferenceIn(parent);
    // anchoredPosition wins on the first step and when both sides changed. Take a reference of 10,
    // an anchoredPosition of 5 and so a local x of 15: if code moves the transform to 40 and
    // leaves anchoredPosition alone, the else branch sets anchoredPosition to 30.
    if (!synced_ || anchoredPosition != syncedAnchored_ || local == syncedLocal_) {
        // anchoredPosition was written (or nothing moved): the transform follows it.
        t.localPosition.x = ref.x + anchoredPosition.x;
        t.localPosition.y = ref.y + anchoredPosition.y;
        settled_ = true;
    } else {
        // Code moved the transform: anchoredPosition follows it.
        anchoredPosition = local - ref;
        settled_ = false;  // the next step writes the transform back from it
    }
    laidOutFrom_ = inputs;
    // Both sides are remembered as they stand after the step, so that the next one can tell which
    // of them was written since.
    syncedAnchored_ = anchoredPosition;
    syncedLocal_ = {t.localPosition.x, t.localPosition.y};
    synced_ = true;
    return true;
}

void RectTransform::ApplyLayout() {
    const RectTransform* p = parentRectTransform();
    ApplyLayoutIn(p && !OwnRootCanvas(gameObject()) ? p->rect() : Rect{}, canvas());
}

// Although const, this writes the transforms and stored layout of the whole chain, so the queries
// that call it do too.
void RectTransform::SyncChain() const {
    // Top-down, so each rectangle sees its parent's final placement.
    std::vector<RectTransform*> chain;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        // An object without a RectTransform cuts the chain, and the rectangle just below it is
        // laid out in an empty parent.
        if (!rt) break;
        chain.push_back(rt);
    }
    Canvas* root = canvas();
    // ApplyLayoutIn only records a root canvas's rectangle, so its transform has to be placed
    // here.
    if (root) root->ApplyScreenPlacement();
    Rect parent;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->ApplyLayoutIn(parent, root);
        // Holds the right rectangle even when the step was skipped as settled.
        parent = (*it)->laidOutRect_;
    }
}

void RectTransform::ForceUpdateRectTransforms() {
    SyncChain();
}

void RectTransform::Awake() {
    SyncChain();
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    SyncChain();
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y, 0})};
}

std::array<Vector2, 4> RectTransform::screenCorners() const {
    auto w = worldCorners();
    // Read after worldCorners, whose SyncChain brings laidOutCanvas_ up to date.
    const Canvas* c = laidOutCanvas_.get();
    std::array<Vector2, 4> out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = c ? c->WorldToScreen(w[i]) : Vector2{w[i].x, w[i].y};
    return out;
}

bool RectTransform::LocalPointOf(Vector2 screen, Vector2& local) const {
    Vector3 world;
    const Canvas* c = laidOutCanvas_.get();
    bool ok = c ? c->ScreenToWorldOnPlane(screen, transform(), world)
                : Canvas::ScreenToPlane(screen, transform(), nullptr, world);
    if (!ok) return false;
    Vector3 l = transform().InverseTransformPoint(world);
    local = {l.x, l.y};
    // Infinity or NaN counts as a miss. local has been written by then, so callers must go by the
    // result.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsLaidOut(Vector2 screen) const {
    Vector2 local;
    // Both parts use the stored layout, so after a change a layout has to run before this call.
    return LocalPointOf(screen, local) && laidOutRect_.Contains(local);
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen) {
    rect.SyncChain();
    return rect.ContainsLaidOut(screen);
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                       Vector2& local) {
    rect.SyncChain();
    return rect.LocalPointOf(screen, local);
}

bool RectTransform::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                       Vector3& world) {
    Vector2 local;
    // Goes through local units and back to world space at z = 0; on a miss, world is left
    // untouched.
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    world = rect.transform().TransformPoint({local.x, local.y, 0});
    return true;
}

}  // namespace isle
