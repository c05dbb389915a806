#pragma once
// Director of the 2D_3 marketing scene: a station at level 50, its workers wandering
// aimlessly and two worker boxes shown; keys roll a wave in, push the camera in, open the
// customer points (the workers get back to work) and settle the new workers.

#include <vector>

#include "Scripts/devtools/CreativeIslandDirector.h"

namespace isle {

class Camera;
class PlayerControl;
class UnlockBoxControl;

class CreativeControl_2D_3 : public CreativeIslandDirector {
  public:
    Ref<Camera> mainCamera;  // the main camera when the director is created
    Ref<UnlockBoxControl> firstPPBox;
    std::vector<Ref<PlayerControl>> playerControls;
    std::vector<Ref<PlayerControl>> newPlayerControls;
    Ref<GameObject> Tsunami;

    void Awake() override;
    void Update() override;

    Routine TsunamiMoveCoro();
    // Waits 2 s, moves the camera to z = targetZ over `duration` (pattern A), then lets the
    // drag camera rest there.
    Routine SmoothCameraMoveToZ(float targetZ, float duration);
};

}  // namespace isle
