#pragma once
// The user interface's layout, hit test and pointer events over the enabled canvases.
//
// Each frame (engine phase 3) DispatchPointer lays out every canvas, finds the topmost
// graphic under the pointer (enabled, raycastTarget, on an active object, in a canvas drawn
// last) and sends the events to the PointerHandler components (Button among them) of:
//   - enter / exit: each object from the hit up to the root that the pointer entered or left
//     since the last dispatch, innermost first (exits before enters);
//   - down: the first object from the hit upwards that has a handler; it takes the press;
//   - up: the object that took the press, wherever the pointer is;
//   - click: the object that took the press, when the pointer goes up over it (or below it).
// A press and release in one frame make a down, an up and a click.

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

    // Writes every UI transform from its rectangle (see RectTransform); the drawer calls it
    // before reading positions.
    void Layout() const;
    // The root canvases, bottom first.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    // Every graphic on an active object of an enabled canvas, bottom first.
    void ForEachGraphic(const std::function<void(Graphic&)>& fn) const;

    GameObject* hovered() const;  // innermost object under the pointer at the last dispatch
    GameObject* pressed() const;  // the object holding the press

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

  private:
    GameObject* TopmostAt(Vector2 screen) const;  // on the layout as it stands
    static void LayoutTree(GameObject& o, Rect parent, Canvas& canvas);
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
};

}  // namespace isle
