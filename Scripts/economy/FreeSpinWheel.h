#pragma once
// The free spin: a wheel of coin and gem prizes opened from the top bar, free once a day (the
// first spin at once). Spin draws a prize from the game's random numbers and turns the wheel to
// it on real time; the prize is paid and the day's spin spent when the wheel stops, or at once
// when the panel is closed or the scene left mid-turn, so a spin is never lost half-way.

#include <cstdint>
#include <vector>

#include "Scripts/economy/RewardScreen.h"

namespace isle {

class Button;
class Image;
class Text;

class FreeSpinWheel : public RewardScreen {
  public:
    Ref<GameObject> wheel;              // turns about its centre; segment k at k * 360 / n degrees
    std::vector<int64_t> prizeCoins;    // per segment, counter-clockwise from the pointer
    std::vector<int32_t> prizeGems;     // per segment (a segment pays coins or gems or both)
    std::vector<Ref<Text>> prizeTexts;  // each segment's amount
    Ref<Button> spinButton;
    Ref<Image> spinImage;  // greyed while no spin is free
    float spinTime = 4;    // real seconds of a turn
    int32_t turns = 5;     // whole turns before the wheel settles
    bool isSpinning = false;
    int32_t prizeIndex = -1;  // the segment drawn by the last spin

    void Spin();
    void Refresh() override;
    // The wheel's angle (degrees about z) that puts segment `index` under the pointer.
    float RestingAngle(int32_t index) const;
    Routine TurnCoro(float from, float to);

  protected:
    void Opened() override;  // a new opening shows no old win
    void Settle() override;  // closed or left mid-turn: the wheel stops where it was going, pays

  private:
    void Award();  // pays the drawn prize and spends the day's spin
    RoutineHandle turn_;
};

}  // namespace isle
