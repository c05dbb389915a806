/*
 * Update applies a small turn each frame, scaled by the frame's length so that the spin rate does
 * not depend on the frame rate.
 */
#include "Scripts/presentation/Rotate.h"

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(Rotate) {
    c.Field("speed", &Rotate::speed);
    c.Field("eulerAngles", &Rotate::eulerAngles);
    c.Field("isUnscaledDeltaTime", &Rotate::isUnscaledDeltaTime);
}

void Rotate::Update() {
    if (!Engine::presentationShown()) return;  // a turn for the eye only
    const float t = isUnscaledDeltaTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Angles of (0, 90, 0) at speed 2 turn 3.6 degrees about y in a 0.02 s frame.
    transform().Rotate(eulerAngles * speed * t);
}

}  // namespace isle
