#pragma once
// Pointer events of the user interface, for components that want them on their own object:
//   class Knob : public Component, public PointerHandler { void OnPointerDown(...) override; };
// The UiSystem sends them to the enabled components of the object hit (see UiSystem).

#include "platform/base/Math.h"

namespace isle {

class GameObject;

struct PointerEvent {
    Vector2 position;                    // screen pixels now
    Vector2 pressPosition;               // where the current press went down
    GameObject* pointerPress = nullptr;  // the object that took the press, if any
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
};

}  // namespace isle
