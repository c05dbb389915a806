#pragma once
// The crate of one output slot: tapping it makes the slot ready to produce.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class GetProductPoint;
class ParticleSystem;
class BoxCollider;
class SpriteRenderer;

class UnlockBoxControl : public Component {
  public:
    Ref<GetProductPoint> getProductPoint;
    bool isAppeared = false;
    Ref<ParticleSystem> smokeEffect;
    Ref<BoxCollider> tapDetectCollider;
    Ref<SpriteRenderer> boxSpriteRenderer;

    void Update() override;
    void SetAppear(GetProductPoint& _getProductPoint);
    void BoxTapped();
    Routine BoxAppearCoro();
    Routine IdleAnimation();
    Routine JumpWithRotation(Vector3 originalScale, Vector3 originalRotation);
    Routine ScaleTo(Vector3 targetScale, float speed);
    Routine ScaleToWithSpeed(Vector3 targetScale, float speed);
};

}  // namespace isle
