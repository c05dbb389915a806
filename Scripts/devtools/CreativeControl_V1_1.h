#pragma once
// Director of the V1_1 marketing scene: a grid of staged customers walks in, the first one
// orders 99 coconuts; keys show a price panel, play a bar animation and run the speed-floor
// show on the second worker.

#include "Scripts/devtools/CreativeStagedDirector.h"
#include "platform/base/Math.h"

namespace isle {

class Animation;
class SpriteRenderer;

// startTransform anchors the grid, posGapZ is the gap between its rows.
class CreativeControl_V1_1 : public CreativeStagedDirector {
  public:
    float posGapX = 1;  // units across a row
    Ref<GameObject> PriceMenu;
    Ref<Animation> barAni;
    Ref<SpriteRenderer> SpeedFloorRender;

    void Start() override;
    void Update() override;

    Routine GenCustomer();
    Routine FloorCoro();
    // Walks the second worker along `direction` for moveDuration s at moveSpeed units/s.
    Routine MoveNPC(Vector3 direction, float moveDuration, float moveSpeed);
    Routine FloorSizeCoro(float newHeight);
};

}  // namespace isle
