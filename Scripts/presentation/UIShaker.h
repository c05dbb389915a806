#pragma once
// Shakes a UI element around its first-frame position with Perlin noise while `Shaking`.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class RectTransform;

class UIShaker : public Component {
  public:
    float Amplitude = 0;
    float Frequency = 0;
    bool Shaking = false;
    Vector3 _initialPosition;
    Vector3 _shakePosition;
    Ref<RectTransform> _rectangle;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    // Runs on whichever component the caller starts it on.
    virtual Routine Shake(float duration);
};

}  // namespace isle
