#pragma once
// Pointer and keyboard state for this frame, fed from outside (the window program, the
// autoplayer, a test) before each frame. Screen positions are pixels from the bottom left.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/base/Math.h"

namespace isle {

enum class KeyCode : uint16_t {
    None = 0,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Count
};

// Parses "A", "Space", "Alpha1", "F1" ...; KeyCode::None if unknown.
KeyCode KeyCodeFromName(std::string_view name);

class InputState {
  public:
    // Feeding, before a frame.
    void SetPointerPosition(Vector2 screen) { pointer_ = screen; }
    void PointerDown(Vector2 screen);
    void PointerUp(Vector2 screen);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    Vector2 screenSize{540, 960};  // pixels

    // Reading, during a frame.
    Vector2 pointer() const { return pointer_; }
    bool buttonHeld() const { return held_; }
    bool buttonDownThisFrame() const { return down_; }
    bool buttonUpThisFrame() const { return up_; }
    bool keyHeld(KeyCode k) const { return keys_[static_cast<size_t>(k)] & kHeld; }
    bool keyDownThisFrame(KeyCode k) const { return keys_[static_cast<size_t>(k)] & kDown; }
    bool keyUpThisFrame(KeyCode k) const { return keys_[static_cast<size_t>(k)] & kUp; }

    // After a frame: the this-frame flags are cleared.
    void EndFrame();

  private:
    static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
    Vector2 pointer_;
    bool held_ = false, down_ = false, up_ = false;
    std::array<uint8_t, static_cast<size_t>(KeyCode::Count)> keys_{};
};

// Reads the current engine's input (the names game code is written against). Button 0 is
// the primary pointer (left mouse button or the first finger).
struct Input {
    static Vector3 mousePosition();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static int touchCount();
};

// Screen size in pixels.
struct Screen {
    static int width();
    static int height();
};

}  // namespace isle
