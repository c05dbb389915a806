/*
 * Holds a crate's lock status, its string key and references to the objects it works with, and
 * declares frame-driven hooks alongside coroutines that take target scales and speeds.
 */
#pragma once
// The crate of an extra worker: tapping it hires the worker for good.

#include <string>

#include "Scripts/GameTypes.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

// Forward declarations are enough because these classes appear only inside Ref; code that calls
// into them needs their full headers.
class ParticleSystem;
class BoxCollider;
class SpriteRenderer;

class UnlockWorkerBox : public Component {
  public:
    Ref<ParticleSystem> smokeEffect;
    Ref<BoxCollider> tapDetectCollider;
    Ref<SpriteRenderer> boxSpriteRenderer;
    GPPStatus gPPStatus = GPPStatus::Not_Unlocked;
    std::string keystring;
    Ref<GameObject> Worker;
    bool withAnimation = true;

    void Awake() override;
    void Update() override;
    void SetUnlocked();
    void GetStatus();
    void SetAppear();
    void BoxTapped();
    Routine BoxAppearCoro();
    Routine IdleAnimation();
    Routine JumpWithRotation(Vector3 originalScale, Vector3 originalRotation);
    Routine ScaleTo(Vector3 targetScale, float speed);
    Routine ScaleToWithSpeed(Vector3 targetScale, float speed);
};

}  // namespace isle
