#pragma once
// Whole game steps of one fixed length from shown frames of any length. A screen shows frames at
// its own pace (30, 60, 120 or 144 a second, or unevenly); the game always advances by the same
// step, so it plays the same on every screen: the same taps at the same game times give the same
// game. A shown frame runs the steps that became due during it (none, on a fast screen, or
// several on a slow one) and draws the latest state, between its last two steps by alpha().

namespace isle {

class FixedSteps {
  public:
    // At most `maxSteps` a shown frame: after a stall (a debugger, a phone call) the game jumps on
    // by that much and drops the rest instead of racing to catch up.
    explicit FixedSteps(double step = 1.0 / 60.0, int maxSteps = 15)
        : step_(step), maxSteps_(maxSteps) {}

    // Adds a shown frame of `realSeconds` and returns how many steps are due now.
    int Advance(double realSeconds);
    // How far the shown frame lies past the last step, as a share of a step, from 0 up to 1.
    float alpha() const { return static_cast<float>(left_ / step_); }
    // The step as the engine takes it, and as real time counts it.
    float step() const { return static_cast<float>(step_); }
    double stepSeconds() const { return step_; }

  private:
    double step_;  // as real time counts it: 1/60 in a float is a little more than 1/60 s
    int maxSteps_;
    double left_ = 0;  // real seconds gathered that make no whole step yet
};

}  // namespace isle
