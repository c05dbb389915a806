#pragma once
// The base of every marketing-scene director: the references each director's scene sets on it
// (the touch hand and its canvas, the task board, the station the scene opens with and its
// menu). A director plays its keys every frame; the scenes name only the directors themselves.

#include "platform/core/Component.h"

namespace isle {

class Canvas;
class CustomerManager;
class ProductionPoint;
class ProductionUpgrade;

class CreativeDirector : public Component {
  public:
    Ref<Canvas> parentCanvas;              // the screen-space canvas the touch hand lives on
    Ref<GameObject> creativeHand;          // the touch hand, with its two clips
    Ref<CustomerManager> customerManager;  // the task board and customer spawner
    Ref<ProductionPoint> PP;               // the station the scene opens with (none in T2_5)
    Ref<ProductionUpgrade> pUgrade;        // its station menu, whose key holds its level

    // Reads the director's keys in their fixed order, then updates the hand.
    void Update() override = 0;
};

}  // namespace isle
