#pragma once
// Director of the T2_1 marketing scene: from a fresh island, keys zoom in on the first
// customer, fill every open point, show the worker boxes and add coins.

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

class CreativeControl_T2_1 : public Component {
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
    Ref<GetProductPoint> gpp_1;
    Ref<GetProductPoint> gpp_2;

    void Awake() override;
    void Update() override;

    // Pattern B without snap over 1.5 s on the orthographic size, to 6.7.
    Routine CameraZoomIn();
};

}  // namespace isle
