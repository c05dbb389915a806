#pragma once
// A pickup that drifts across the water every half minute to two minutes; tapping it before it
// has crossed pays `coinsReward` coins with a coin burst, a smoke puff and a floating amount.
// Whether tapped or not, each appearance schedules the next one, so the pickups keep coming.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace isle {

class BoxCollider;
class MoneyManager;
class ParticleSystem;

class FloatingObject : public Component {
  public:
    Ref<BoxCollider> tapDetectCollider;  // the tap target; enabled only while floating
    bool isAppeared = false;             // floating, and can be tapped
    bool isTapped = false;               // the current appearance was tapped
    int32_t coinsReward = 1;             // coins paid for one tap
    int32_t minAppearTime = 30;          // seconds of scaled time before an appearance, lowest
    int32_t maxAppearTime = 120;         // seconds, exclusive upper bound of that wait
    Ref<MoneyManager> moneyManager;
    std::vector<Ref<GameObject>> floatingObjs;   // the looks; one is shown per appearance
    Ref<GameObject> currentDisplayObj;           // the look shown now, or none
    Ref<ParticleSystem> coinEffectObj;           // coin burst template; bursts play where it stands
    Ref<GameObject> moneyEarnedEffectObj;        // floating amount template (MoneyEarnedEffect)
    Ref<ParticleSystem> smokeEffect;             // smoke puff template
    std::vector<Ref<GameObject>> startPosLefts;  // entry points on the left side
    std::vector<Ref<GameObject>> startPosRights;  // entry points on the right side

    void Start() override;
    void Update() override;

    void SetAppear();
    void SetDisplayFloatingObj();
    void ObjectTapped();
    Routine MovingCoro();

  private:
    void ScheduleAppear();
    RoutineHandle moving_;
};

}  // namespace isle
