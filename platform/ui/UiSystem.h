#pragma once
// The user interface's layout, hit test and pointer events over the enabled canvases.
//
// Each frame (engine phase 3) DispatchPointer finds the topmost graphic under the pointer
// (enabled, raycastTarget, on an active object, in a canvas drawn last) and sends the events to
// the PointerHandler components (Button among them) of:
//   - enter / exit: each object from the hit up to the root that the pointer entered or left
//     since the last dispatch, innermost first (exits before enters);
//   - down: the first object from the hit upwards that has a handler; it takes the press;
//   - up: the object that took the press, wherever the pointer is;
//   - click: the object that took the press, when the pointer goes up over it (or below it).
// A press and release in one frame make a down, an up and a click.
//
// The layout is made when something needs rectangles, never just because a frame began: by a
// hit test (the dispatch when the pointer moved, pressed or released; HitTest, RaycastAll,
// IsPointerOverUI), by Layout (the drawer, Canvas::ForceUpdateCanvases) and by the queries of
// one RectTransform (its corners, ForceUpdateRectTransforms, the screen-point tests), which lay
// out that rectangle's own chain. Each pass steps only rectangles whose inputs changed.
// A still pointer is over what it was over: no layout and no hit test. Where a drawer lays out
// after every frame (LayoutForPaint), the next dispatch reuses that layout and also tests again
// when it moved, added or removed a rectangle under the still pointer (enter and exit follow a
// panel that opens or slides away); without one (headless) such enters and exits are sent at
// the pointer's next move or press. A graphic switched on or off, or turned or scaled by code,
// under a still pointer is seen at its next move or press; presses and releases always test
// afresh.
//
// A transform of a UI object follows its anchoredPosition at the next layout of its rectangle:
// code that writes anchoredPosition and then reads transform().position() calls
// ForceUpdateRectTransforms() in between.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

namespace isle {

class Canvas;
class GameObject;
class Graphic;
class InputState;

class UiSystem {
  public:
    void DispatchPointer(const InputState& input);

    // Whether the current pointer is over any graphic that takes pointer hits.
    bool IsPointerOverUI() const;
    // The object of the topmost graphic at the screen point, nullptr when none.
    GameObject* HitTest(Vector2 screen);
    // Every graphic hit at the point, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;

    // Writes every UI transform from its rectangle (see RectTransform).
    void Layout() const;
    // Layout for the drawer, after a frame. The next frame's dispatch reuses it when nothing but
    // input came in between: a tool that changes the scene meanwhile calls ForgetPaintLayout.
    void LayoutForPaint() const;
    void ForgetPaintLayout() { paintLayout_ = false; }
    // The root canvases, bottom first.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    // Every graphic on an active object of an enabled canvas, bottom first.
    void ForEachGraphic(const std::function<void(Graphic&)>& fn) const;

    // Hit tests the frame dispatch has made, and the layout's version, which moves on with
    // every pass that changes a rectangle (for tests and benchmarks).
    uint64_t dispatchHitTests() const { return dispatchHitTests_; }
    uint64_t layoutVersion() const { return layoutVersion_; }
    uint64_t layoutPasses() const { return layoutPasses_; }  // full passes made

    GameObject* hovered() const;  // innermost object under the pointer at the last dispatch
    GameObject* pressed() const;  // the object holding the press

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

  private:
    GameObject* TopmostAt(Vector2 screen) const;  // on the layout as it stands
    static size_t LayoutTree(GameObject& o, Rect parent, Canvas& canvas, size_t& visited);
    const std::vector<Canvas*>& SortedCanvases() const;  // into drawOrder_

    std::vector<Canvas*> canvases_;
    std::vector<Ref<GameObject>> hoverChain_;  // hit object up to its root, innermost first
    std::vector<Ref<GameObject>> nextChain_;
    Ref<GameObject> press_;
    Vector2 pressPosition_;
    uint64_t enableCounter_ = 0;
    // Scratch lists kept for their capacity, so a frame's dispatch allocates nothing.
    mutable std::vector<Canvas*> drawOrder_;
    mutable std::vector<Graphic*> hitScratch_;
    // What the last layout pass covered; the version moves on whenever a pass changes any
    // rectangle, lays out a different number of them, or another set of canvases.
    mutable uint64_t layoutVersion_ = 0;
    mutable size_t laidOutCount_ = 0;
    mutable std::vector<Canvas*> laidOutCanvases_;
    mutable uint64_t layoutPasses_ = 0;
    // A drawer's layout after the last frame, on a screen of this size (see LayoutForPaint).
    mutable bool paintLayout_ = false;
    mutable Vector2 paintScreen_;
    // The last dispatch's hit test: where the pointer was, over which layout.
    bool hitValid_ = false;
    Vector2 hitPointer_;
    uint64_t hitLayout_ = 0;
    uint64_t dispatchHitTests_ = 0;
};

}  // namespace isle
