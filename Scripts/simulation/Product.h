#pragma once
// Marks an item template with a price. The simulation never reads it: a customer always pays
// the serving station's current price.

#include <cstdint>

#include "platform/core/Component.h"

namespace isle {

class Product : public Component {
  public:
    int32_t price = 0;  // set in the scene
};

}  // namespace isle
