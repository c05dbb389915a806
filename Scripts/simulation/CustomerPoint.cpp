/*
 * Serves one customer from the order to the last payment. Awake ties the progress circle to this
 * point, ShowOrder opens the bubble and has the customer post its order, and BubbleReduceAmount
 * and OrderCompleted each take payment for an item. Both payments go through PaymentEffect, which
 * finds the price through currentCustomer, so the customer has to stay bound until the last
 * payment is made. Only OrderCompleted frees the place.
 */
#include "Scripts/simulation/CustomerPoint.h"

#include "Managers/CustomerManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/MoneyEarnedEffect.h"
#include "Scripts/simulation/OrderBubble.h"
#include "Scripts/simulation/PlayerControl.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "Scripts/simulation/ProgressCircle.h"
#include "Scripts/simulation/WaitPoint.h"
#include "platform/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace isle {

ISLE_COMPONENT(CustomerPoint) {
    c.Field("customerManager", &CustomerPoint::customerManager);
    c.Field("customerWaitPoint", &CustomerPoint::customerWaitPoint);
    c.Field("playerWaitPoint", &CustomerPoint::playerWaitPoint);
    c.Field("progressCircle", &CustomerPoint::progressCircle);
    c.Field("coinEffectObj", &CustomerPoint::coinEffectObj);
    c.Field("moneyEarnedEffectObj", &CustomerPoint::moneyEarnedEffectObj);
    c.Field("moneyEffectTransform", &CustomerPoint::moneyEffectTransform);
    c.Field("isUsed", &CustomerPoint::isUsed);
    c.Field("isUnlocked", &CustomerPoint::isUnlocked);
    c.Field("currentCustomer", &CustomerPoint::currentCustomer);
    c.Field("orderBubble", &CustomerPoint::orderBubble);
    c.Field("withPier", &CustomerPoint::withPier);
    c.Field("piers", &CustomerPoint::piers);
    c.Field("orderWaitingTime", &CustomerPoint::orderWaitingTime);
    c.Field("isFixedDirection", &CustomerPoint::isFixedDirection);
    c.Method("ShowOrder", &CustomerPoint::ShowOrder);
}

void CustomerPoint::Awake() {
    if (!progressCircle) return;  // a point without its circle never times an order
    ProgressCircle& circle = *progressCircle;
    circle.customerPoint = this;
    circle.fillingDuration = orderWaitingTime;
    circle.progressCircleSection = ProgressCircleSection::CustomerPoint;
}

void CustomerPoint::Start() {
    if (!withPier) return;
    for (const auto& pier : piers)
        if (pier && !pier->activeInHierarchy()) pier->SetActive(true);
}

void CustomerPoint::ShowOrder() {
    // The worker is taken out and the field cleared at once, so a later round of asking can't find
    // the worker of this one.
    PlayerControl* worker = askingPlayer.get();
    askingPlayer = nullptr;
    if (!currentCustomer) {
        // The customer left while the circle filled: the worker is done asking all the same,
        // and the order-taking task leaves the board with it.
        if (worker && worker->playerStatus == PlayerStatus::AskingOrder) worker->OrderAsked();
        return;
    }
    if (orderBubble) orderBubble->ShowBubble(currentCustomer.get());
    currentCustomer->AddOrderToTask();
    if (SoundManager::instance) SoundManager::instance->PlayBubbleSound();
}

// Without a customer or a station the amount is 0, and the text is still created and shows that 0.
// With a station price of 12, AddMoney gets 12, the text shows 12 and 12 is returned.
int32_t CustomerPoint::PaymentEffect() {
    // The price of the station that made this item, as it stands now.
    const ProductionPoint* station = currentCustomer ? currentCustomer->currentPP.get() : nullptr;
    const int32_t amount = station ? station->productPrice : 0;
    if (customerManager) customerManager->AddMoney(amount);
    if (moneyEarnedEffectObj) {
        Transform* anchor = moneyEffectTransform ? &moneyEffectTransform->transform() : nullptr;
        GameObject& text = Instantiate(*moneyEarnedEffectObj, anchor);
        // Puts the text right on its anchor, whatever offset the template had.
        text.transform().localPosition = Vector3::zero();
        if (auto* effect = text.GetComponent<MoneyEarnedEffect>()) effect->SetEffect(amount);
        Destroy(text, 2);
    }
    return amount;
}

void CustomerPoint::CoinBurst() {
    if (!coinEffectObj) return;
    GameObject& burst = Instantiate(coinEffectObj->gameObject(), transform().parent());
    // The copy hangs under this point's parent, so its place is taken from the template
    // explicitly.
    burst.transform().SetPosition(coinEffectObj->transform().position());
    if (auto* particles = burst.GetComponent<ParticleSystem>()) particles->Play();
    Destroy(burst, 3);
}

// Payment for an item that leaves the order open. The bubble reads the customer's remainingAmount,
// so that count has to be lowered before this call for the new number to show.
void CustomerPoint::BubbleReduceAmount() {
    PaymentEffect();
    if (orderBubble) orderBubble->ReduceAmount();
    CoinBurst();
    if (SoundManager::instance) SoundManager::instance->PlayMoneySound();
}

void CustomerPoint::OrderCompleted() {
    // Has to come before currentCustomer is cleared below: without the customer there is no
    // station to ask, and the payment would be 0.
    PaymentEffect();
    isUsed = false;
    currentCustomer = nullptr;
    if (orderBubble) orderBubble->HideBubble();
    CoinBurst();
    if (SoundManager::instance) SoundManager::instance->PlayMoneySound();
}

}  // namespace isle
