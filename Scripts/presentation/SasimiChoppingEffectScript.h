#pragma once
// The knife at the sashimi station: while enabled it moves next to the fish and chops, one
// stroke about every 1.1 s of game time, squeezing the fish at the end of each stroke.
// Disabling it puts the knife back and hides the fish; so does hiding its whole object mid-chop,
// so that it chops afresh when shown again. An output slot switches it on while it produces.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class SasimiChoppingEffectScript : public Component {
  public:
    Ref<GameObject> fishObj;   // the fish being cut
    Ref<GameObject> knifeObj;  // the knife; a sibling of the fish (positions are local)
    Vector3 knifeStartPos;     // the knife's local pose when created
    Quaternion knifeStartRot;
    bool isChopping = false;  // a chop loop was started and not reset

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void StartCoppingEffect();
    Routine ChoppingCoro();
    Routine FishSqueezeCoro(float duration);

  private:
    Routine ScaleFish(Vector3 from, Vector3 to, float duration);
};

}  // namespace isle
