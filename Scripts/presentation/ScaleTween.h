#pragma once
// The scale tween of the UI and world effects and the crates: the local scale of a component's
// object moves in a straight line from where it stands to `to`, one step a frame, and lands
// exactly on `to`. It stops, leaving the scale as it is, once that component is gone (the crates
// tween a child's renderer, which may go before the crate).

#include "platform/base/Math.h"
#include "platform/core/Handle.h"
#include "platform/routines/Routine.h"

namespace isle {

class Component;

// Which frame time a tween adds up: scaled game time stands still while the game is paused,
// real time goes on.
enum class TweenClock { Scaled, Unscaled };
float FrameTime(TweenClock clock);

class ScaleTween {
  public:
    // Over 1 / speed seconds of `clock`: each frame adds the frame time to the time elapsed and
    // shows the scale at elapsed / duration. A speed of 0 never arrives; a negative one lands at
    // once.
    static Routine To(Ref<Component> target, Vector3 to, float speed,
                      TweenClock clock = TweenClock::Scaled);
    // The same length counted as the crates count it, on game time: each frame adds
    // speed × frame time to a fraction that ends at 1. Its last frame may round apart from To's.
    static Routine ToAtRate(Ref<Component> target, Vector3 to, float speed);

  private:
    // The routines are members of one object that lives as long as the program: clang 14
    // cannot emit a free or static coroutine function with debug info under the fuzzing
    // sanitizers' function check ("Cannot represent a difference across sections").
    Routine Run(Ref<Component> target, Vector3 to, float length, float rate,
                TweenClock clock) const;
};

}  // namespace isle
