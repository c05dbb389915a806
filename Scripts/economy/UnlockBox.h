#pragma once
// What the two kinds of crate share: the crate graphic with its smoke and tap collider, the
// pop-in, the idle loop that runs while the box is tappable (three squashes, a hop with a
// wobble, a pause), the tap test, and the crate's reset and smoke burst when it opens. A slot
// box (UnlockBoxControl) and a worker box (UnlockWorkerBox) differ in how far the crate squashes
// and hops, in what makes them tappable, and in what opening does.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class BoxCollider;
class ParticleSystem;
class SpriteRenderer;

class UnlockBox : public Component {
  public:
    Ref<ParticleSystem> smokeEffect;        // template of the burst shown on a tap
    Ref<BoxCollider> tapDetectCollider;     // a tap that hits it opens the box
    Ref<SpriteRenderer> boxSpriteRenderer;  // the crate graphic, which every animation moves

    // The tap test, every frame while the box is tappable.
    void Update() override;
    virtual void BoxTapped() = 0;

    // Stretch, squash, rest at speed 4, then the idle loop as a routine of its own.
    Routine BoxAppearCoro();
    // While tappable, tested before each cycle: three squashes at speed 6 with 0.1 s after each,
    // the hop, 1 s of rest.
    Routine IdleAnimation();
    // A 0.8 s hop with one full ±15° wobble, back at its start; `originalScale` is not used.
    Routine JumpWithRotation(Vector3 originalScale, Vector3 originalRotation);
    // The crate's scale to `targetScale` in 1 / speed seconds of game time; the idle loop calls
    // the same step by its other name.
    Routine ScaleTo(Vector3 targetScale, float speed);
    Routine ScaleToWithSpeed(Vector3 targetScale, float speed);

  protected:
    // `squash`: the crate's scale at the bottom of a squash; `hopHeight`: world units.
    UnlockBox(Vector3 squash, float hopHeight) : squash_(squash), hopHeight_(hopHeight) {}
    // Whether a tap opens the box now; the idle loop runs while it holds.
    virtual bool IsTappable() const = 0;
    // The crate back at scale 1 without rotation, and the smoke burst one unit above the box,
    // destroyed after 5 s.
    void BurstOpen();
    // The box sound and a light vibration.
    static void PlayOpenSound();

  private:
    Vector3 squash_;
    float hopHeight_;
};

}  // namespace isle
