#pragma once
// SDL's mouse, touch and keyboard events turned into the engine's one pointer and its keys.
//
// A press, hold, drag and release of the left mouse button or of a finger act the same: one
// pointer. SDL is told not to make mouse events from touches nor touches from the mouse, and
// any that still arrive marked as made up (SDL_TOUCH_MOUSEID, SDL_MOUSE_TOUCHID) are dropped,
// so one finger is one pointer; a second finger is ignored while the first is down. Positions
// go from SDL's window points (top-left) to the engine's drawable pixels (bottom-left).

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/base/Math.h"
#include "platform/core/Input.h"

namespace isle {

class InputFeed {
  public:
    // Touch and mouse hints; before SDL_Init.
    static void SetHints();
    // Main-row digits and letters, function keys and a few others; number-pad keys read as
    // nothing, so that a number-pad digit never passes for a main-row one.
    static KeyCode KeyOf(SDL_Keycode key);

    InputFeed(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

    // Feeds one event to `input`; false when the event was not input.
    bool Handle(const SDL_Event& e, InputState& input);
    // Ends a press in progress where the pointer last was (focus lost, window hidden).
    void Release(InputState& input);
    bool pressed() const { return mouseHeld_ || finger_.has_value(); }

  private:
    Vector2 FromWindow(float x, float y) const;      // window points
    Vector2 FromNormalized(float x, float y) const;  // touch: 0..1 of the window

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool mouseHeld_ = false;
    std::optional<SDL_FingerID> finger_;
    Vector2 last_;
};

}  // namespace isle
