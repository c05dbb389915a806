#pragma once
// Director of the T2_1 marketing scene: from a fresh island, keys zoom in on the first
// customer, fill every open point, show the worker boxes and add coins.

#include <vector>

#include "Scripts/devtools/CreativeIslandDirector.h"

namespace isle {

class Camera;
class GetProductPoint;

class CreativeControl_T2_1 : public CreativeIslandDirector {
  public:
    Ref<Camera> mainCamera;  // the main camera when the director is created
    Ref<GetProductPoint> gpp_1;
    Ref<GetProductPoint> gpp_2;

    void Awake() override;
    void Update() override;

    // Pattern B without snap over 1.5 s on the orthographic size, to 6.7.
    Routine CameraZoomIn();
};

}  // namespace isle
