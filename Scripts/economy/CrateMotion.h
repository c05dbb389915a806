#pragma once
// The crate animations both kinds of box play (the slot box and the worker box): each moves,
// scales and turns only the crate sprite, on scaled game time.

#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"

namespace isle {

class SpriteRenderer;

class CrateMotion {
  public:
    // Three squashes, a hop with a wobble, a pause; again while `showing` holds.
    static Routine Idle(Ref<SpriteRenderer> crate, std::function<bool()> showing, Vector3 squash,
                        float hopHeight);
    // A 0.8 s hop of `hopHeight` units with a +-15 degree wobble, back to where it started.
    static Routine Jump(Ref<SpriteRenderer> crate, Vector3 originalRotation, float hopHeight);
    // Local scale to `target` in 1 / speed seconds, linear.
    static Routine ScaleTo(Ref<SpriteRenderer> crate, Vector3 target, float speed);
};

}  // namespace isle
