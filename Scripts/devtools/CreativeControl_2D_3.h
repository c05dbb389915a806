#pragma once
// Director of the 2D_3 marketing scene: a station at level 50, its workers wandering
// aimlessly and two worker boxes shown; keys roll a wave in, push the camera in, open the
// customer points (the workers get back to work) and settle the new workers.

#include <vector>

#include "platform/core/Component.h"

namespace isle {

class Camera;
class Canvas;
class CustomerManager;
class CustomerPoint;
class GetProductPoint;
class MoneyManager;
class PlayerControl;
class ProductionPoint;
class ProductionUpgrade;
class UnlockBoxControl;
class UnlockWorkerBox;

class CreativeControl_2D_3 : public Component {
  public:
    Ref<Canvas> parentCanvas;
    Ref<GameObject> creativeHand;
    Ref<ProductionPoint> PP;
    Ref<ProductionUpgrade> pUgrade;
    Ref<MoneyManager> moneyManager;
    Ref<CustomerManager> customerManager;
    std::vector<Ref<GetProductPoint>> unlockedGPP;
    std::vector<Ref<CustomerPoint>> unlockedCustomerPoints;
    std::vector<Ref<CustomerPoint>> hiddenCustomerPoints;
    Ref<UnlockWorkerBox> unlockWorkerBox1;
    Ref<UnlockWorkerBox> unlockWorkerBox2;
    Ref<UnlockWorkerBox> unlockWorkerBox3;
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
