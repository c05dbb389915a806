#pragma once
// Scripted keys and pointer for runs that must give the same frames every time (headless runs,
// recordings, tests). Fed into the frame's InputState before each frame, by run time (seconds
// of play since the start, which go on while the game is paused or sped up).
//
//   keys: "1@2.0,Q@3.5,2@6"        press each key at a run time (s); it is released on the
//                                  next frame. Keys are the main-row digits 0-9 and the
//                                  letters A-Z (either case); presses of one time share a frame.
//   taps: "270,480@1.5;300,400@3+0.8"  press the pointer at screen pixel (x, y), counted from
//                                  the top-left, at a run time, and release it 0.1 s later
//                                  (or after "+S" seconds).
//         "270,700>270,200@2+1"    a drag: pressed at (270, 700), moved evenly to (270, 200)
//                                  over the hold, released there.
//                                  Between taps the pointer glides in a straight line from one
//                                  release to the next press, so whatever follows it moves as a
//                                  hand would. A tap starts after the one before is released.
// Times need not be sorted. Malformed text is refused with a message naming the entry.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Input.h"

namespace isle {

class InputScript {
  public:
    struct KeyPress {
        KeyCode key = KeyCode::None;
        double at = 0;
    };
    struct Tap {
        Vector2 point;  // screen pixels from the top-left
        Vector2 to;     // where it is released: `point`, or the end of a drag
        double at = 0;
        double hold = 0.1;
        bool drag() const { return to.x != point.x || to.y != point.y; }
        // Where the pointer is `since` seconds after the press: a drag moves evenly.
        Vector2 At(double since) const;
    };

    // nullopt with `error` set when either text is malformed; empty texts script nothing.
    static std::optional<InputScript> Parse(std::string_view keys, std::string_view taps,
                                            std::string& error);
    // Taps alone, by time; `source` names where the text came from in `error` ("--taps").
    static std::optional<std::vector<Tap>> ParseTaps(std::string_view text, std::string_view source,
                                                     std::string& error);
    // A key name of the script ("1", "q", "Q"); KeyCode::None for anything else.
    static KeyCode KeyOf(std::string_view name);

    // Feeds what is due by run time `now` (seconds) into `input`; `screenHeight` turns the
    // script's top-left pixels into the input's bottom-left ones.
    void Feed(InputState& input, double now, float screenHeight);

    bool scriptsKeys() const { return !keys_.empty(); }
    bool scriptsPointer() const { return !taps_.empty(); }
    const std::vector<KeyPress>& keys() const { return keys_; }
    const std::vector<Tap>& taps() const { return taps_; }
    // The run time of the last scripted event, or 0.
    double lastEvent() const;

  private:
    std::vector<KeyPress> keys_;  // sorted by time
    std::vector<Tap> taps_;       // sorted by time
    size_t nextKey_ = 0;
    std::vector<KeyCode> held_;  // pressed in the previous feed, released in this one
    size_t nextTap_ = 0;         // the next tap to press
    bool pressed_ = false;       // tap nextTap_ - 1 is held
};

}  // namespace isle
