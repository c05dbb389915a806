#pragma once
// The rectangle of a UI object, laid out in its parent's rectangle like mainstream engines:
// the anchors pick a sub-rectangle of the parent (fractions, min = max for a point), the
// rectangle is that plus sizeDelta, and anchoredPosition places this rectangle's pivot
// relative to the anchors' reference point (the point of the anchor rectangle at `pivot`).
//
// The object's Transform and anchoredPosition are two views of one position: the UI layout
// (UiSystem's, run by hit tests and before drawing, and this rectangle's own chain by every
// query below) writes transform.localPosition from anchoredPosition when anchoredPosition
// changed or when nothing moved the transform; when code moved the transform instead (a tween
// on localPosition or position()), anchoredPosition is read back from it. So a change is seen
// by the transform at the next layout, which no frame makes by itself: code that writes
// anchoredPosition and then reads transform().position() calls ForceUpdateRectTransforms().
//
// rect() is in the object's local units with the pivot at the origin; on a screen-space
// canvas world units are screen pixels.

#include <array>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace isle {

class Camera;
class Canvas;

class RectTransform : public Component {
  public:
    static constexpr int kObjectSlot = 0;  // found on its object without a search

    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};

    // This rectangle relative to its pivot, in local units.
    Rect rect() const;
    // The parent's rectangle (the canvas's own for a root canvas); zero when there is none.
    Rect parentRect() const;
    // Distance of the lower-left / upper-right corner from the lower-left / upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    enum class Axis { Horizontal, Vertical };
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> worldCorners() const;
    // The same corners in screen pixels.
    std::array<Vector2, 4> screenCorners() const;
    // The canvas this rectangle belongs to (the nearest enabled root canvas above); nullptr
    // outside any canvas.
    Canvas* canvas() const;

    // Writes the transform from anchoredPosition (or reads it back), for this rectangle and
    // the ones above it.
    void ForceUpdateRectTransforms();
    // One layout step for this rectangle alone (parents must be up to date).
    void ApplyLayout();

    // Whether the screen point falls inside the rectangle as drawn (turns and scales included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen);
    // The screen point in the rectangle's local units (pivot at the origin); false when the
    // point does not reach the rectangle's plane (a world-space canvas seen edge-on).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   Vector2& local);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   Vector3& world);

    // The same tests on the layout as it stands (the UiSystem lays out once per query).
    bool LocalPointOf(Vector2 screen, Vector2& local) const;
    bool ContainsLaidOut(Vector2 screen) const;

    void Awake() override;  // the first layout, so copies and loads start in line

  private:
    friend class UiSystem;
    // `ownRoot`: this object's own canvas when it is a root canvas (it sizes the rectangle).
    Rect RectIn(Rect parent, const Canvas* ownRoot) const;
    Rect RectIn(Rect parent) const;
    Vector2 ReferenceIn(Rect parent) const;  // the anchors' reference point, parent units
    // One layout step; false when nothing it writes changed (see the layout's inputs below).
    bool ApplyLayoutIn(Rect parent, Canvas* canvas, const Canvas* ownRoot);
    void ApplyLayoutIn(Rect parent, Canvas* canvas);
    const RectTransform* parentRectTransform() const;
    void SyncChain() const;

    Rect laidOutRect_;           // rect() as of the last layout
    Ref<Canvas> laidOutCanvas_;  // canvas() as of the last layout
    Vector2 syncedAnchored_;
    Vector2 syncedLocal_;
    bool synced_ = false;
    // The inputs of the last layout step that wrote the transform from anchoredPosition: the
    // same inputs again would write the same values, so the step is skipped.
    struct Inputs {
        Rect parent;
        Vector2 sizeDelta, anchorMin, anchorMax, pivot;
        const Canvas* canvas = nullptr;
        bool operator==(const Inputs&) const = default;
    };
    Inputs laidOutFrom_;
    bool settled_ = false;
};

}  // namespace isle
