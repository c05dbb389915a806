#pragma once
// The linear scale tween every tween component is built of: from the scale of the moment to
// `target` over 1 / `speed` seconds, advanced once per frame, landing exactly on `target`.

#include "platform/base/Math.h"
#include "platform/routines/Routine.h"

namespace isle {

class Transform;

// `unscaledTime`: advanced by real frame time, so it moves while the game is paused (time
// scale 0); otherwise by scaled frame time, so a pause freezes it. Runs as a step of the
// calling component's routine; the transform belongs to that component's object.
Routine ScaleTween(Transform& transform, Vector3 target, float speed, bool unscaledTime);

}  // namespace isle
