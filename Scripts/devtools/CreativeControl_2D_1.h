#pragma once
// Director of the 2D_1 marketing scene: a bought station at level 50 with its slots ready;
// keys open the hidden customer points under a camera pull-back, open the hidden slots one by
// one and show the worker boxes.

#include <vector>

#include "platform/core/Component.h"

namespace isle {

class Camera;
class Canvas;
class CustomerManager;
class CustomerPoint;
class GetProductPoint;
class MoneyManager;
class ProductionPoint;
class ProductionUpgrade;
class UnlockWorkerBox;

class CreativeControl_2D_1 : public Component {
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
