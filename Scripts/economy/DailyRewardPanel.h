#pragma once
// The daily reward: five gifts, one a day, opened from the top bar's gift button. The saved data
// keeps the days (DataManager's reward timers); this panel shows them, pays the day's coins and
// gems on Collect, and counts down to the next one. The world waits while it is open.

#include <cstdint>
#include <vector>

#include "Scripts/economy/RewardScreen.h"

namespace isle {

class Button;
class Image;
class Text;

class DailyRewardPanel : public RewardScreen {
  public:
    std::vector<int64_t> coinRewards;   // coins of days 1 to 5, scaled to the island
    std::vector<int32_t> gemRewards;    // gems of days 1 to 5
    std::vector<Ref<Image>> dayImages;  // the five day cards: collected, due, to come
    std::vector<Ref<Text>> coinTexts;   // each card's coins
    std::vector<Ref<Text>> gemTexts;    // each card's gems
    Ref<Button> collectButton;          // pressable only while a gift is due
    Ref<Image> collectImage;            // greyed while nothing is due

    void Collect();
    void Refresh() override;  // the badge, the cards and the status from the saved days
};

}  // namespace isle
