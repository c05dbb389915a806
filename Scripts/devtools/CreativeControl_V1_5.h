#pragma once
// Director of the V1_5 marketing scene: a line of staged customers walks up, the first one
// orders 99 coconuts; keys pull the camera back and return, reveal a worker, and reveal the
// piers with a zoom-out and an ever wider ring of boats.

#include <cstdint>
#include <vector>

#include "Scripts/devtools/CreativeStagedDirector.h"
#include "platform/base/Math.h"

namespace isle {

// startTransform is the head of the line, posGapZ the gap between its places.
class CreativeControl_V1_5 : public CreativeStagedDirector {
  public:
    Ref<GameObject> newWorker;
    Ref<GameObject> workerUnlockObj;
    Ref<GameObject> PiersUnlockObj;
    std::vector<Ref<GameObject>> Piers;
    float moveDistance = 9;  // units the camera pulls back
    float moveSpeed = 3;     // camera units per second
    float waitTime = 0.5f;   // seconds before the camera returns
    Vector3 originalPosition;
    float zoomOutFieldOfView = 60;  // orthographic size the zoom-out ends on
    float zoomSpeed = 2;            // size units per second
    Vector3 centerPoint;            // set when the ring starts
    float spawnRadius = 10;         // units; grows by one every nine boats
    int32_t numberOfBoats = 30;

    void Start() override;
    void Update() override;

    Routine GenCustomer();
    Routine MoveCameraRoutine();
    Routine ZoomOutCoro();
    Routine GenCircleCustomer();

  private:
    Routine MoveCamera(Vector3 target);
};

}  // namespace isle
