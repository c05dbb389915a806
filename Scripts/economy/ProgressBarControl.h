#pragma once
// A two-layer bar between two milestones: the white bar jumps, the top bar follows smoothly.

#include <cstdint>

#include "platform/core/Component.h"

namespace isle {

class Image;

class ProgressBarControl : public Component {
  public:
    Ref<Image> middleWhiteBar;
    Ref<Image> topBar;
    int32_t baseLevel = 0;
    int32_t currentLevel = 0;
    int32_t targetLevel = 0;
    float currentPercentage = 0;
    float currentDisplayPercentage = 0;
    RoutineHandle barProgressCoro;

    void OnDisable() override;

    void BarSetup(int32_t _baselevel, int32_t _targetLevel, int32_t _currentLevel);
    void ShowProgression(int32_t _currentLevel, float _time);
    Routine ProgressCoro(float _time);
    void SetMaxFilled();
};

}  // namespace isle
