#pragma once
// Trails a target: each frame moves a fixed share (smoothSpeed, 0..1) of the way to the target
// position plus the offset it had on the first frame. The share is per frame, not per second.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class CameraFollow : public Component {
  public:
    Ref<GameObject> target;
    float smoothSpeed = 0.125f;  // 1 or more: rigid; 0 or less: never moves
    Vector3 offset;              // own position − target position, on the first frame

    void Start() override;
    // After the per-frame calls, routines and navigation have moved the target.
    void LateUpdate() override;
};

}  // namespace isle
