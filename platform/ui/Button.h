#pragma once
// A pressable UI element. Each list of bindings runs on its pointer event, in order:
// onPointerDown / onPointerUp / onPointerEnter / onPointerExit whenever the button (enabled,
// on an active object) gets the event; onClick when the pointer goes up over the same button
// that took the press, and only while `interactable`. The hit itself comes from a Graphic
// (Image or Text) with raycastTarget on the button's object or below it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/ButtonBinding.h"
#include "platform/ui/PointerHandler.h"

namespace isle {

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    std::vector<ButtonBinding> onPointerDown;
    std::vector<ButtonBinding> onPointerUp;
    std::vector<ButtonBinding> onPointerEnter;
    std::vector<ButtonBinding> onPointerExit;

    // Whether the pointer is held on this button now.
    bool isPressed() const { return pressed_; }
    // Runs the onClick bindings as a click would (if interactable).
    void Press();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnDisable() override;

  private:
    bool pressed_ = false;
};

}  // namespace isle
