/*
 * Start records the offset once and LateUpdate reuses it each frame, so the camera keeps the
 * framing it began with.
 */
#include "Scripts/presentation/CameraFollow.h"

#include <algorithm>

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(CameraFollow) {
    c.Field("target", &CameraFollow::target);
    c.Field("smoothSpeed", &CameraFollow::smoothSpeed);
    c.Field("offset", &CameraFollow::offset);
}

void CameraFollow::Start() {
    if (target) offset = transform().position() - target->transform().position();
}

void CameraFollow::LateUpdate() {
    if (!target) return;
    const Vector3 desired = target->transform().position() + offset;
    const Vector3 current = transform().position();
    // With a share of 0.125 and 8 units to go, this frame moves 1 unit.
    transform().SetPosition(current + (desired - current) * std::clamp(smoothSpeed, 0.0f, 1.0f));
}

}  // namespace isle
