#pragma once
// One serving place: holds at most one customer, times the order-taking with its circle, shows
// the order bubble, and takes one payment per delivered item at the station's price of the
// moment.

#include <vector>

#include "platform/core/Component.h"

namespace isle {

class CustomerManager;
class CustomerControl;
class WaitPoint;
class ProgressCircle;
class ParticleSystem;
class OrderBubble;
class PlayerControl;

class CustomerPoint : public Component {
  public:
    Ref<CustomerManager> customerManager;
    Ref<WaitPoint> customerWaitPoint;  // its x decides the side customers come from
    Ref<WaitPoint> playerWaitPoint;    // where a worker takes the order and throws items
    Ref<ProgressCircle> progressCircle;
    Ref<ParticleSystem> coinEffectObj;     // coin burst template; bursts play at its position
    Ref<GameObject> moneyEarnedEffectObj;  // amount text template (MoneyEarnedEffect)
    Ref<GameObject> moneyEffectTransform;  // amount texts are created under it
    bool isUsed = false;                   // a customer is bound
    bool isUnlocked = false;
    Ref<CustomerControl> currentCustomer;
    Ref<OrderBubble> orderBubble;
    bool withPier = false;
    std::vector<Ref<GameObject>> piers;  // shown when the point starts
    float orderWaitingTime = 0;          // seconds; the circle's filling time
    bool isFixedDirection = false;
    Ref<PlayerControl> askingPlayer;  // the worker whose asking the circle times; not scene data

    void Awake() override;
    void Start() override;

    void ShowOrder();
    void BubbleReduceAmount();
    void OrderCompleted();

  private:
    int32_t PaymentEffect();
    void CoinBurst();
};

}  // namespace isle
