#pragma once
// Director of the V1_4 marketing scene: keys add coins through the scene's debug panel; the
// touch hand is on or off as the scene sets it.

#include "platform/core/Component.h"

namespace isle {

class Canvas;
class CustomerManager;
class DebugControl;
class ProductionPoint;
class ProductionUpgrade;

class CreativeControl_V1_4 : public Component {
  public:
    Ref<Canvas> parentCanvas;
    Ref<GameObject> creativeHand;
    Ref<CustomerManager> customerManager;
    Ref<ProductionPoint> PP;
    Ref<ProductionUpgrade> pUgrade;

    void Update() override;

  private:
    void AddCoin(int amount);
};

}  // namespace isle
