#pragma once
// Director of the 2D_1 marketing scene: a bought station at level 50 with its slots ready;
// keys open the hidden customer points under a camera pull-back, open the hidden slots one by
// one and show the worker boxes.

#include <vector>

#include "Scripts/devtools/CreativeIslandDirector.h"

namespace isle {

class Camera;
class GetProductPoint;

class CreativeControl_2D_1 : public CreativeIslandDirector {
  public:
    Ref<Camera> mainCamera;  // the main camera when the director is created
    std::vector<Ref<GetProductPoint>> HiddenGPP;

    void Awake() override;
    void Update() override;

    void CreativePreset();
    Routine UnlockHiddenCPCoroutine(float interval);
    Routine UnlockHiddenGPPCoroutine();
    void BoxAppear();
    // Waits 2 s, then pattern A over duration × 0.25 s on the orthographic size.
    Routine SmoothCameraZoom(float startSize, float targetSize, float duration);
};

}  // namespace isle
