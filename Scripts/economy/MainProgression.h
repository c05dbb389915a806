#pragma once
// The island's progress: station levels bought against the island's total. Counts and tells
// the next-island offer; the offer itself is still minimal.

#include <cstdint>

#include "platform/core/Component.h"

namespace isle {

class Image;
class NextLevelPanel;
class Text;

class MainProgression : public Component {
  public:
    Ref<Image> topBar;
    int32_t totalUpgradesCount = 0;
    int32_t currentUpgradesCount = 0;
    float currentPercentage = 0;
    float currentDisplayPercentage = 0;
    RoutineHandle barProgressCoro;
    Ref<NextLevelPanel> nextLevelPanel;
    Ref<Text> progressText;   // optional: "12 / 40 levels", in the next-island panel
    Ref<Image> progressFill;  // optional: a second bar there, filled at once

    void OnDisable() override;
    void UpgradeAdded(bool isIngame, int32_t amout);
    void ShowProgression(float _time);
    Routine ProgressCoro(float _time);
    void SetMaxFilled();

  private:
    void Fill(float amount);
    void ShowCount();
};

}  // namespace isle
