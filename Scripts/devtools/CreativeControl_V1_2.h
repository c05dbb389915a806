#pragma once
// Director of the V1_2 marketing scene: a station and its slots start with no saved state; each
// key adds one step of a growing island (the station, customer points, workers, more slots).

#include <cstdint>

#include "Scripts/devtools/CreativeDirector.h"

namespace isle {

class GetProductPoint;

class CreativeControl_V1_2 : public CreativeDirector {
  public:
    Ref<GetProductPoint> gpp_1;
    Ref<GetProductPoint> gpp_2;
    Ref<GetProductPoint> gpp_3;
    Ref<GetProductPoint> gpp_4;
    Ref<GameObject> firstCustomerPoint;
    Ref<GameObject> worker1;
    Ref<GameObject> worker2;
    int32_t currentCP = 1;  // index into the manager's customer points of the next to open

    void Awake() override;
    void Update() override;

    // Opens the manager's customer point at currentCP and moves on; past the last, nothing.
    void UnlockNextCP();
};

}  // namespace isle
