#pragma once
// The task board and customer source of a level: generates a customer for each free customer
// point, holds the tasks idle workers take (oldest first), and passes payments to the wallet.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Scripts/GameTypes.h"
#include "Scripts/simulation/Task.h"
#include "platform/core/Component.h"

namespace isle {

class MoneyManager;
class CustomerControl;
class CustomerPoint;
class ProductionPoint;

class CustomerManager : public Component {
  public:
    Ref<MoneyManager> moneyManager;                        // set in the scene
    std::vector<Ref<CustomerControl>> avaliableCustomers;  // templates; set in the scene
    std::vector<Ref<CustomerPoint>> customerPoints;        // in unlocking order; set in the scene
    std::vector<Ref<ProductionPoint>> productionPoints;    // set in the scene
    float customerMovingSpeed = 2;  // agent speed of every generated customer
    float appearDistance = 15;      // x offset of a new customer from its wait spot
    std::vector<Ref<CustomerControl>> customerList;        // generated and not yet served
    bool isSingleOrder = false;                            // set in the scene
    std::vector<Ref<ProductionPoint>> readyProductPoints;  // unlocked, in productionPoints order
    std::vector<Ref<CustomerPoint>> readyCustomerPoints;   // unlocked, then in unlocking order
    std::vector<std::shared_ptr<Task>> tasks;              // the board, oldest first
    std::vector<Ref<GameObject>> goodEmojis;  // happy emoji templates; set in the scene
    std::vector<Ref<GameObject>> badEmojis;   // unhappy emoji templates; set in the scene

    // Test seam: the unit value behind an order's size. Empty draws Random::value().
    std::function<float()> orderSizeDraw;

    void Start() override;

    void UpdateReadyProductions();
    void UpdateReadyCustomerPoint();
    void StartGenCustomers(CustomerPoint* _customerPoint);
    void GenFirstCustomer();
    Routine GenCustomersCoro();  // started by the caller
    void AddOneCustomer(CustomerControl* newCustomer);
    void AddToTakeOrder(CustomerControl* customerControl);
    void AddOrder(CustomerControl* customerControl);

    // The look-ups give their find back as the result and through the first argument.
    std::shared_ptr<Task> GetTask(std::shared_ptr<Task>& task);
    std::shared_ptr<Task> GetTaskOrderFirst(std::shared_ptr<Task>& task);
    ProductionPoint* GetProductionPoint(Ref<ProductionPoint>& productionPoint,
                                        ProductType productType);
    std::shared_ptr<Task> GetNextTask(std::shared_ptr<Task>& newTask,
                                      const std::shared_ptr<Task>& fromTask);
    void RemoveCompletedTask(const std::shared_ptr<Task>& task);

    void OrderCompleted(CustomerControl* customerControl);
    void AddMoney(int32_t amount);

    // Running totals for reports (not scene data): what the board has seen paid and served.
    struct Ledger {
        int64_t customersServed = 0;
        int64_t itemsPaid = 0;
        int64_t coinsPaid = 0;
    };
    Ledger ledger;

  private:
    bool PossibleToGet(const Task& task);
    float DrawOrderValue();
    std::vector<CustomerControl*> fitting_;  // the templates that suit the point being filled
    void FirstFrame();

    bool firstFrameDone_ = false;

    uint32_t readyCustomerPointsVersion_ = 0;  // bumped by every change of readyCustomerPoints
};

}  // namespace isle
