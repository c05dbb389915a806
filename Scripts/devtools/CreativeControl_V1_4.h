#pragma once
// Director of the V1_4 marketing scene: keys add coins through the scene's debug panel; the
// touch hand is on or off as the scene sets it.

#include "Scripts/devtools/CreativeDirector.h"

namespace isle {

class CreativeControl_V1_4 : public CreativeDirector {
  public:
    void Update() override;

  private:
    void AddCoin(int amount);
};

}  // namespace isle
