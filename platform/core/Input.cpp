/*
 * Records pointer and key changes as held state plus this-frame edges, and answers static queries
 * from the current engine's copy of that state. Feeding comes before the frame, reading during it,
 * and EndFrame after it. Held state survives EndFrame while the edges do not, so skipping that
 * call would show the same press again in the next frame.
 */
#include "platform/core/Input.h"

#include <string>

#include "platform/Engine.h"

namespace isle {

// A repeated press while held moves the pointer but raises no second down edge.
void InputState::PointerDown(Vector2 screen) {
    pointer_ = screen;
    if (!held_) down_ = true;
    held_ = true;
}

// A press and release fed before one frame leave both edges set with held_ false, so a very short
// click is still seen.
void InputState::PointerUp(Vector2 screen) {
    pointer_ = screen;
    if (held_) up_ = true;
    held_ = false;
}

// Auto-repeat is filtered by the held bit: a fresh press takes the byte from 0 to 3, a repeat on a
// held key leaves it at 1.
void InputState::KeyDown(KeyCode k) {
    auto& s = keys_[static_cast<size_t>(k)];
    if (!(s & kHeld)) s |= kDown;
    s |= kHeld;
}

void InputState::KeyUp(KeyCode k) {
    auto& s = keys_[static_cast<size_t>(k)];
    // Tested before the held bit is cleared, or no release would be noticed.
    if (s & kHeld) s |= kUp;
    s &= static_cast<uint8_t>(~kHeld);
}

void InputState::EndFrame() {
    down_ = up_ = false;
    for (auto& s : keys_)
        s &= kHeld;
}

KeyCode KeyCodeFromName(std::string_view name) {
    // Must follow the order of KeyCode, since the index becomes the value; the assert below
    // catches a wrong count but not two swapped names.
    static const char* const names[] = {
        "None",        "Space",       "Return",  "Escape",    "Backspace", "Tab",
        "LeftArrow",   "RightArrow",  "UpArrow", "DownArrow", "Alpha0",    "Alpha1",
        "Alpha2",      "Alpha3",      "Alpha4",  "Alpha5",    "Alpha6",    "Alpha7",
        "Alpha8",      "Alpha9",      "A",       "B",         "C",         "D",
        "E",           "F",           "G",       "H",         "I",         "J",
        "K",           "L",           "M",       "N",         "O",         "P",
        "Q",           "R",           "S",       "T",         "U",         "V",
        "W",           "X",           "Y",       "Z",         "F1",        "F2",
        "F3",          "F4",          "F5",      "F6",        "F7",        "F8",
        "F9",          "F10",         "F11",     "F12",       "LeftShift", "RightShift",
        "LeftControl", "RightControl"};
    static_assert(std::size(names) == static_cast<size_t>(KeyCode::Count));
    // Matching is exact and case-sensitive, so "a" gives None.
    for (size_t i = 1; i < std::size(names); ++i)
        if (name == names[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

Vector3 Input::mousePosition() {
    return Engine::current().input().pointer();
}
bool Input::GetMouseButtonDown(int b) {
    return b == 0 && Engine::current().input().buttonDownThisFrame();
}
bool Input::GetMouseButton(int b) {
    return b == 0 && Engine::current().input().buttonHeld();
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && Engine::current().input().buttonUpThisFrame();
}
bool Input::GetKeyDown(KeyCode k) {
    return Engine::current().input().keyDownThisFrame(k);
}
bool Input::GetKey(KeyCode k) {
    return Engine::current().input().keyHeld(k);
}
bool Input::GetKeyUp(KeyCode k) {
    return Engine::current().input().keyUpThisFrame(k);
}
// The release frame still counts as one touch, so code that polls touches first can see the finger
// lift.
int Input::touchCount() {
    const InputState& in = Engine::current().input();
    return in.buttonHeld() || in.buttonUpThisFrame() ? 1 : 0;
}

int Screen::width() {
    return static_cast<int>(Engine::current().input().screenSize.x);
}
int Screen::height() {
    return static_cast<int>(Engine::current().input().screenSize.y);
}

}  // namespace isle
