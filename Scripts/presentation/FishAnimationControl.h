#pragma once
// Fish shadows that swim by: every 10 to 19 s of game time the legacy animation cross-fades to
// a random clip aniName + n, n from 1 to maxNum − 1.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace isle {

class Animation;

class FishAnimationControl : public Component {
  public:
    Ref<Animation> _animation;  // the clip player of the fish shadows
    std::string aniName;        // clip name prefix: clips are aniName1, aniName2, ...
    int32_t maxNum = 1;         // exclusive upper bound of the clip number
    bool isActive = true;       // whether the fish swim from their first frame
    RoutineHandle moveCoro;     // the running swim loop, or none

    void Start() override;

    // For scene wiring: switch the swimming on or off (isStartUp: only record the flag).
    void SetFarmActive(bool _isActive, bool isStartUp);
    void CreativeStartSwimming();
    Routine FishContol();

  private:
    void StartSwimming();
};

}  // namespace isle
