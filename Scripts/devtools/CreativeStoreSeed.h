#pragma once
// Staged state of a marketing scene whose director sets none up itself: integer values written
// under their keys when the scene is created (put it first in the scene, so the stations and
// slots read them). The scenes run on a store of their own, so nothing of a player's is touched.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace isle {

class CreativeStoreSeed : public Component {
  public:
    std::vector<std::string> keys;
    std::vector<int32_t> values;  // one per key

    void Awake() override;
};

}  // namespace isle
