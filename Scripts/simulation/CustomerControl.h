#pragma once
// One customer: walks in from the side to its point's wait spot, posts a TakeOrder task, posts
// one Order task per item once its order is taken, stacks the items thrown to it, pays through
// its point for each, then walks away and destroys itself.

#include <cstdint>

#include "Scripts/GameTypes.h"
#include "platform/core/Component.h"

namespace isle {

class NavMeshAgent;
class Animator;
class CustomerManager;
class CustomerPoint;
class PlayerControl;
class ProductionPoint;

class CustomerControl : public Component {
  public:
    Ref<NavMeshAgent> agent;               // template; rotation update off when created
    Ref<CustomerManager> customerManager;  // set by SetData
    Ref<CustomerPoint> customerPoint;      // set by SetData; bound for life
    ProductType productType = ProductType::Coconut;
    int32_t productAmount = 0;    // items ordered
    int32_t remainingAmount = 0;  // items still to receive
    CustomerStatus customerStatus = CustomerStatus::Enter;
    Ref<PlayerControl> currentPlayer;  // the worker that took the order
    Ref<GameObject> stackingPoint;     // template; received items stack above it
    float currentStackAmount = 0;      // items already stacked
    float stackingY = 0.5f;            // height of one stacked item
    Ref<ProductionPoint> currentPP;    // the station of the item now arriving; its price is paid
    Ref<Animator> animator;            // template
    Ref<GameObject> emojiTransform;    // template; emojis are created under it
    float emojiHappyChance = 0.4f;
    Ref<GameObject> currentEmoji;
    Ref<GameObject> spindrift;  // template, optional spray: hidden while waiting
    bool isCreative = false;    // a marketing-scene customer

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetData(CustomerManager* _CustomerManager, float _movingSpeed,
                 CustomerPoint* _customerPoint, ProductType _productType, int32_t _productAmount);
    void SetCreativeData(CustomerManager* _CustomerManager, float _movingSpeed,
                         ProductType _productType, int32_t _productAmount);
    void AskingOrder();
    void AddOrderToTask();
    // Flies one item onto the stack along an arc through world height targetY, then pays.
    Routine ReceiveProductMoveCorotine(float _duration, Ref<GameObject> moveObj, float targetY,
                                       Ref<ProductionPoint> productionPoint);
    void OrderTaked();

    bool IsFinishWalk() const;
    Routine SpindriftSizeCoro(float targetScale);

  private:
    void Waiting();
    void ProductReceived();
    void OrderCompleted();
    void ShowGoodEmoji();
};

}  // namespace isle
