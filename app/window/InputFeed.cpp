/*
 * Turns SDL pointer and key events into calls on an InputState. Handle sorts events by type,
 * converts positions with FromWindow or FromNormalized, and keeps the latest in last_ so that
 * Release can end a press without an event of its own. mouseHeld_ and finger_ record what holds
 * the pointer; each is set only while the other is clear, so at most one is set at a time.
 */
#include "app/window/InputFeed.h"

namespace isle {

void InputFeed::SetHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Each range maps by offset, so KeyCode has to list A to Z, Alpha0 to Alpha9 and F1 to F12 in
// unbroken runs: SDLK_c is 2 past SDLK_a and gives A + 2.
KeyCode InputFeed::KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        // Enter is the one number-pad key let through; it counts as Return.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        default:
            return KeyCode::None;
    }
}

// Scales by output size over window size, then flips y. With an 800x600 window and a 1600x1200
// output, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window side of 0 takes scale 1
// instead of dividing by zero.
Vector2 InputFeed::FromWindow(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    float sx = ww > 0 ? static_cast<float>(dw) / ww : 1,
          sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    return {x * sx, static_cast<float>(dh) - y * sy};
}

Vector2 InputFeed::FromNormalized(float x, float y) const {
    int dw = 1, dh = 1;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    return {x * static_cast<float>(dw), static_cast<float>(dh) - y * static_cast<float>(dh)};
}

bool InputFeed::Handle(const SDL_Event& e, InputState& input) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // Ignored events still return true: the result says that the event was input, not that
            // it had an effect.
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) return true;
            last_ = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            input.SetPointerPosition(last_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || finger_ ||
                e.button.button != SDL_BUTTON_LEFT)
                return true;
            last_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseHeld_ = true;
            input.PointerDown(last_);
            return true;
        case SDL_MOUSEBUTTONUP:
            // Requiring mouseHeld_ means that the real button-up arriving after a Release does not
            // send a second PointerUp.
            if (e.button.which == SDL_TOUCH_MOUSEID || !mouseHeld_ ||
                e.button.button != SDL_BUTTON_LEFT)
                return true;
            last_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseHeld_ = false;
            input.PointerUp(last_);
            return true;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ || mouseHeld_) return true;
            finger_ = e.tfinger.fingerId;
            last_ = FromNormalized(e.tfinger.x, e.tfinger.y);
            input.PointerDown(last_);
            return true;
        case SDL_FINGERMOTION:
            // An empty finger_ equals no id, so movement of a second finger, or of one already
            // ended by Release, stops here.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ != e.tfinger.fingerId)
                return true;
            last_ = FromNormalized(e.tfinger.x, e.tfinger.y);
            input.SetPointerPosition(last_);
            return true;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ != e.tfinger.fingerId)
                return true;
            finger_.reset();
            last_ = FromNormalized(e.tfinger.x, e.tfinger.y);
            input.PointerUp(last_);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key repeats as SDL_KEYDOWN; only the first press is passed on.
            if (e.key.repeat) return true;
            KeyCode k = KeyOf(e.key.keysym.sym);
            if (k == KeyCode::None) return true;
            if (e.type == SDL_KEYDOWN)
                input.KeyDown(k);
            else
                input.KeyUp(k);
            return true;
        }
        default:
            return false;
    }
}

// Clears both holders, so calling it again before a new press does nothing.
void InputFeed::Release(InputState& input) {
    if (!pressed()) return;
    mouseHeld_ = false;
    finger_.reset();
    input.PointerUp(last_);
}

}  // namespace isle
