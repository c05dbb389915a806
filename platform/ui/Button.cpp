/*
 * Passes pointer events on to the binding lists. Down and up also keep pressed_, while a click
 * goes through Press, so pointer and code share one interactable check; the other four lists run
 * without it.
 */
#include "platform/ui/Button.h"

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(Button) {
    c.Field("interactable", &Button::interactable);
    c.Field("onClick", &Button::onClick);
    c.Field("onPointerDown", &Button::onPointerDown);
    c.Field("onPointerUp", &Button::onPointerUp);
    c.Field("onPointerEnter", &Button::onPointerEnter);
    c.Field("onPointerExit", &Button::onPointerExit);
    c.Method("Press", &Button::Press);
}

namespace {
// By index: a call may add or remove bindings of the list it came from.
void Run(const std::vector<ButtonBinding>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        // Copied first: Invoke may change the list and leave a reference into it dangling.
        ButtonBinding b = list[i];
        b.Invoke();
    }
}
}  // namespace

void Button::Press() {
    if (interactable) Run(onClick);
}

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = true;
    Run(onPointerDown);
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    Run(onPointerUp);
}

void Button::OnPointerClick(const PointerEvent&) {
    Press();
}
void Button::OnPointerEnter(const PointerEvent&) {
    Run(onPointerEnter);
}
void Button::OnPointerExit(const PointerEvent&) {
    Run(onPointerExit);
}
void Button::OnDisable() {
    // A disabled button gets no pointer events, so the release may never arrive to clear this.
    pressed_ = false;
}

}  // namespace isle
