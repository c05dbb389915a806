#pragma once
// A standing spot: where a customer waits, or a worker stands to take an order or collect an
// item. Workers turn to face Left or Right spots.

#include "Scripts/GameTypes.h"
#include "platform/core/Component.h"

namespace isle {

class WaitPoint : public Component {
  public:
    Direction direction = Direction::None;  // set in the scene
};

}  // namespace isle
