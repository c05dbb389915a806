#pragma once
// Director of the 2D_4 marketing scene: a station at level 24 with one slot ready; keys hide
// the slot's circle, drop coconuts from a palm, hand the worker its coconut while the camera
// settles and two worker boxes appear, open a hidden slot, show more boxes and open the
// hidden customer points.

#include <vector>

#include "Scripts/devtools/CreativeDirector.h"
#include "platform/base/Math.h"

namespace isle {

class CustomerPoint;
class GetProductPoint;
class MoneyManager;
class ProgressCircle;
class UnlockBoxControl;
class UnlockWorkerBox;

class CreativeControl_2D_4 : public CreativeDirector {
  public:
    Ref<MoneyManager> moneyManager;
    Ref<GetProductPoint> unlockedGPP;
    std::vector<Ref<CustomerPoint>> unlockedCustomerPoints;
    std::vector<Ref<CustomerPoint>> hiddenCustomerPoints;
    Ref<UnlockBoxControl> firstPPBox;
    Ref<UnlockWorkerBox> firstUnlock;
    Ref<UnlockWorkerBox> secondUnlockHelper;
    Ref<GetProductPoint> firstHiddenGPP;
    Ref<ProgressCircle> progressCircle;
    Vector3 targetCameraPosition;  // where the camera returns to (world)
    float targetCameraZoom = 0;    // the orthographic size it returns to
    Ref<GameObject> dropCoconutTransform;
    Ref<GameObject> coconutTemplate;  // a falling coconut: 2D rigid body, sorting group
    std::vector<Ref<UnlockWorkerBox>> secondSetUnlocks;
    std::vector<Ref<GameObject>> droppedCoconuts;  // created empty with the director

    void Awake() override;
    void Start() override;
    void Update() override;

    void DropCoconut();
    void GetCoconutComplete();
    Routine NormalCamera();
    // A uniformly chosen coconut of the dropped list, taken off it; none when it is empty.
    GameObject* GetAndRemoveRandomDroppedCoconut();
};

}  // namespace isle
