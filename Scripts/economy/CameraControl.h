#pragma once
// The drag camera: the player drags the view along the island (world z). A drag may pull
// past the resting range by `dragLimit`; on release the camera glides back inside. A press
// on the user interface or on a station does not start a drag. Sits on the main camera.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace isle {

class TouchManager;

class CameraControl : public Component {
  public:
    Ref<TouchManager> touchManager;  // told when a drag starts and ends
    float maxZ = 0;                  // highest resting z, world units
    float minZ = 0;                  // lowest resting z, world units
    float smoothSpeed = 0.125f;      // share of the way to the target per 1/60 s
    float stopThreshold = 0.01f;     // world units from the target where following stops
    float bounceBackSpeed = 1;       // share per second of the glide back into range
    float dragLimit = 2;             // world units a drag may pull past minZ / maxZ
    float dist = 0;                  // depth of the pointer's world point: the camera's z
    Vector3 mouseStart;              // world point grabbed when the drag began (camera's y)
    Vector3 targetPosition;          // where the camera is heading
    bool isStartedDrag = false;
    bool isMoving = false;
    bool isLocked = false;  // ignores input and stays

    void Start() override;
    void Update() override;
    // Takes the current position as the resting target and ends any drag (after the camera
    // was moved by a script).
    void Reset();

  private:
    Vector3 PointerWorldPoint() const;
    bool PressIsOnStation() const;
};

}  // namespace isle
